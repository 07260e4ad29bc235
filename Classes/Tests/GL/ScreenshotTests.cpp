#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Classes/Orvex/Screenshot.h"
#include "Host/EAGL/GLESHeaders.h"
#include "Host/EAGL/GLESHost.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageDecodeTarget.h"
#include "Runtime/Graphics/Image/PNGCodec.h"
#include "Runtime/TestSupport/TempFolder.h"

namespace
{
const int kWidth = 24;
const int kHeight = 12;

std::unique_ptr<GLESHost> MakeHost()
{
    GLESHostSettings settings;
    settings.apiVersion = 3;
    settings.width = kWidth;
    settings.height = kHeight;
    GLESHostResult result = CreateHeadlessGLESHost(settings);
    EXPECT_TRUE(result.error.empty()) << result.error;
    return std::move(result.host);
}

void FillRect(int x, int y, int width, int height, float r, float g, float b, float a = 1.0f)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

Image DecodeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Image image;
    ImageBufferTarget target(image);
    EXPECT_TRUE(LoadPNGIntoTexture(target, bytes.data(), bytes.size())) << path;
    return image;
}

// The colour type byte of a PNG file's header (2: RGB, 6: RGBA).
int PNGColorType(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> head(26);
    in.read(head.data(), std::streamsize(head.size()));
    return in ? int(uint8_t(head[25])) : -1;
}
} // namespace

// The frame's top left corner is the picture's top left corner: the lower
// half is blue, the upper half red, with a green corner at the upper left.
// The lower half was drawn half transparent: the picture is opaque all the
// same, as the window shows it.
TEST(ShellScreenshot, WritesTheFrameTheRightWayUp)
{
    std::unique_ptr<GLESHost> host = MakeHost();
    ASSERT_NE(nullptr, host);
    FillRect(0, 0, kWidth, kHeight / 2, 0, 0, 1, 0.75f);
    FillRect(0, kHeight / 2, kWidth, kHeight / 2, 1, 0, 0);
    FillRect(0, kHeight - 2, 3, 2, 0, 1, 0);
    TestSupport::TempFolder folder;
    const std::string path = folder.Join("frame.png");
    std::string error;
    ASSERT_TRUE(WriteMainFramebufferPNG(*host, path, error)) << error;
    EXPECT_EQ(2, PNGColorType(path)) << "the picture is not opaque RGB";

    Image image = DecodeFile(path);
    ASSERT_EQ(kWidth, image.GetWidth());
    ASSERT_EQ(kHeight, image.GetHeight());
    ASSERT_EQ(int(kTexFormatARGB32), image.GetFormat());
    // Decoded rows are bottom first, as the framebuffer's; pixels are A, R, G, B.
    struct Probe
    {
        int x, y;
        uint8_t r, g, b;
    } probes[] = {
        {0, 0, 0, 0, 255},
        {kWidth - 1, 0, 0, 0, 255},
        {kWidth - 1, kHeight - 1, 255, 0, 0},
        {0, kHeight - 1, 0, 255, 0},
        {3, kHeight - 1, 255, 0, 0},
        {2, kHeight - 2, 0, 255, 0},
        {5, kHeight / 2 - 1, 0, 0, 255},
        {5, kHeight / 2, 255, 0, 0},
    };
    for (const Probe& p : probes)
    {
        const uint8_t* pixel = image.GetRowPtr(p.y) + p.x * 4;
        EXPECT_EQ(255, pixel[0]) << p.x << "," << p.y;
        EXPECT_EQ(p.r, pixel[1]) << p.x << "," << p.y;
        EXPECT_EQ(p.g, pixel[2]) << p.x << "," << p.y;
        EXPECT_EQ(p.b, pixel[3]) << p.x << "," << p.y;
    }
}

TEST(ShellScreenshot, ScreenshotIsTakenAtItsFrameOnly)
{
    std::unique_ptr<GLESHost> host = MakeHost();
    ASSERT_NE(nullptr, host);
    TestSupport::TempFolder folder;
    FrameScreenshot shot(3, folder.Join("third.png"));
    FillRect(0, 0, kWidth, kHeight, 1, 0, 0);
    shot.OnPresent(2, host.get());
    EXPECT_FALSE(std::filesystem::exists(shot.GetPath()));
    FillRect(0, 0, kWidth, kHeight, 0, 1, 0);
    shot.OnPresent(3, host.get());
    ASSERT_TRUE(shot.IsWritten()) << shot.GetError();
    FillRect(0, 0, kWidth, kHeight, 0, 0, 1);
    shot.OnPresent(3, host.get()); // a second present of the same frame (paused frames) keeps the first
    shot.OnPresent(4, host.get());
    Image image = DecodeFile(shot.GetPath());
    ASSERT_TRUE(image.IsValidImage());
    EXPECT_EQ(255, image.GetRowPtr(0)[2]) << "the picture is not the third frame's";
}

// Without GL there are no pixels: the failure is reported and no file is made.
TEST(ShellScreenshot, RunWithoutAFramebufferReportsIt)
{
    TestSupport::TempFolder folder;
    std::unique_ptr<GLESHost> nullHost = CreateNullGLESHost();
    FrameScreenshot shot(1, folder.Join("none.png"));
    shot.OnPresent(1, nullHost.get());
    EXPECT_FALSE(shot.IsWritten());
    EXPECT_NE(std::string::npos, shot.GetError().find("no framebuffer")) << shot.GetError();
    FrameScreenshot noHost(1, folder.Join("none.png"));
    noHost.OnPresent(1, nullptr);
    EXPECT_FALSE(noHost.IsWritten());
    EXPECT_FALSE(std::filesystem::exists(folder.Join("none.png")));
}

// A folder that does not exist cannot take the file; that is an error, not a success.
TEST(ShellScreenshot, UnwritablePathIsAnError)
{
    std::unique_ptr<GLESHost> host = MakeHost();
    ASSERT_NE(nullptr, host);
    TestSupport::TempFolder folder;
    std::string error;
    EXPECT_FALSE(WriteMainFramebufferPNG(*host, folder.Join("missing/frame.png"), error));
    EXPECT_NE(std::string::npos, error.find("No such file or directory")) << "the reason is not named: " << error;
}
