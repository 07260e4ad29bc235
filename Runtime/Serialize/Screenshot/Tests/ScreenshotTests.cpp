/*
 * Runs the screenshot code against real files in a temporary folder, with a fake frame source in
 * place of a graphics device. TileFrame paints each pixel with its own origin, so the decoded PNG
 * shows where the pixel came from and whether tiles and rows landed in the right place. Other
 * tests call WriteRGB24PNG directly to check that failed or refused writes leave the path as it
 * was. The file is written on another thread, so the tests that go through a request wait for the
 * writer before they read the file or its log message.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Serialize/Screenshot/Screenshot.h"
#include "Runtime/Serialize/WebFile/Tests/WebFileTestSupport.h"
#include "Runtime/TestSupport/TempFolder.h"

namespace
{
// A result with ok false may still carry the size and colour type, which a failed assertion can
// then print.
struct DecodedPNG
{
    bool ok = false;
    int width = 0;
    int height = 0;
    int colorType = -1;
    int bitDepth = 0;
    std::vector<uint8_t> rgb; // rows top first
};

// A libpng error returns a fresh DecodedPNG, so no half-filled result gets out.
DecodedPNG ReadPNGFrom(FILE* file)
{
    DecodedPNG result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return DecodedPNG();
    }
    png_init_io(png, file);
    png_read_info(png, info);
    result.width = int(png_get_image_width(png, info));
    result.height = int(png_get_image_height(png, info));
    result.colorType = png_get_color_type(png, info);
    result.bitDepth = png_get_bit_depth(png, info);
    result.rgb.resize(size_t(result.width) * result.height * 3);
    std::vector<png_bytep> rows(result.height);
    for (int r = 0; r < result.height; ++r)
        rows[r] = &result.rgb[size_t(r) * result.width * 3];
    // The rows have room for 3 bytes per pixel, so only 8-bit RGB is decoded; other formats leave
    // ok false.
    if (result.colorType == PNG_COLOR_TYPE_RGB && result.bitDepth == 8)
    {
        png_read_image(png, rows.data());
        result.ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

DecodedPNG ReadPNG(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return DecodedPNG();
    DecodedPNG result = ReadPNGFrom(file);
    fclose(file);
    return result;
}

// A frame whose pixels tell which tile render and which window pixel they
// come from: r = column, g = row, b = tile index.
class TileFrame : public ScreenshotFrameSource
{
public:
    TileFrame(int w, int h)
        : width(w),
          height(h)
    {
    }

    void GetWindowRect(int& x, int& y, int& w, int& h) override
    {
        // An origin other than (0, 0) lets a test see that the rectangle reaches the capture call
        // unchanged.
        x = 3;
        y = 4;
        w = width;
        h = height;
    }

    bool CaptureScreenshot(int x, int y, int w, int h, uint8_t* rgba) override
    {
        // Recorded before the failure check, so refused captures are listed too.
        captures.push_back({x, y, w, h});
        if (failCapture)
            return false;
        for (int k = 0; k < h; ++k)
        {
            for (int l = 0; l < w; ++l)
            {
                uint8_t* p = rgba + (size_t(k) * w + l) * 4;
                // Column and row are stored in one byte each, so a frame over 256 pixels wide or
                // high would repeat values.
                p[0] = uint8_t(l);
                p[1] = uint8_t(k);
                p[2] = uint8_t(tile);
                p[3] = 255;
            }
        }
        return true;
    }

    void BeginSuperSizedCapture(int factor) override { events.push_back("begin " + std::to_string(factor)); }
    void RenderTile(int column, int row, int factor) override
    {
        // At factor 2, tile (1, 0) is 1 and tile (0, 1) is 2.
        tile = row * factor + column;
        events.push_back("tile " + std::to_string(column) + "," + std::to_string(row));
    }
    void EndSuperSizedCapture() override { events.push_back("end"); }

    struct Rect
    {
        int x, y, w, h;
    };
    int width;
    int height;
    // Marks pixels captured before any RenderTile call; it lies outside the indices 0 to 3 of a
    // factor 2 shot.
    int tile = 200;
    bool failCapture = false;
    std::vector<Rect> captures;
    // Logs the begin, tile and end calls in order; a plain shot leaves it empty.
    std::vector<std::string> events;
};

class ScreenshotTest : public ::testing::Test
{
protected:
    // Waiting comes first so that no store is still writing when the folder goes away. The frame
    // is a local of the test body and is already destroyed here, so the source must not keep
    // pointing at it.
    void TearDown() override
    {
        WaitForScreenshotWriter();
        SetScreenshotFrameSource(nullptr);
    }
    TestSupport::TempFolder temp{"orvex-screenshot"};
    // Declared after temp because members are initialized in that order and this one reads temp.
    const std::string folder = temp.Path();
};
} // namespace

// Super-size 2 of a 100 x 50 window: a 200 x 100 RGB24 file in which the
// four renders interleave pixel by pixel.
TEST_F(ScreenshotTest, SuperSizedShotInterleavesTilesIntoRGB24PNG)
{
    TileFrame frame(100, 50);
    SetScreenshotFrameSource(&frame);
    const std::string path = folder + "/shot.png";
    RequestScreenshot(path, 2);
    EXPECT_TRUE(IsScreenshotRequested());
    CaptureScreenshotIfRequested();
    EXPECT_FALSE(IsScreenshotRequested());
    WaitForScreenshotWriter();

    // Columns run fastest, and all tiles lie between one begin and one end.
    EXPECT_EQ(frame.events,
              (std::vector<std::string>{"begin 2", "tile 0,0", "tile 1,0", "tile 0,1", "tile 1,1", "end"}));
    ASSERT_EQ(frame.captures.size(), 4u);
    EXPECT_EQ(frame.captures[0].x, 3);
    EXPECT_EQ(frame.captures[0].y, 4);

    const DecodedPNG png = ReadPNG(path);
    ASSERT_TRUE(png.ok) << "not an 8-bit RGB PNG (colour type " << png.colorType << ")";
    ASSERT_EQ(png.width, 200);
    ASSERT_EQ(png.height, 100);
    int wrong = 0;
    // The limit is checked once per row, so a bad row is still reported in full before the loop
    // stops.
    for (int fileRow = 0; fileRow < 100 && wrong < 5; ++fileRow)
    {
        // Captured rows are bottom first; the file's first row is the top.
        const int imageRow = 99 - fileRow;
        for (int column = 0; column < 200; ++column)
        {
            const uint8_t* p = &png.rgb[(size_t(fileRow) * 200 + column) * 3];
            // Undoes the interleaving. Column 5 of file row 0 is image row 99, so i = 1, l = 2, j
            // = 1, k = 49, and the pixel must hold (2, 49, 3).
            const int i = column % 2, l = column / 2, j = imageRow % 2, k = imageRow / 2;
            if (p[0] != l || p[1] != k || p[2] != j * 2 + i)
            {
                ADD_FAILURE() << "pixel (" << column << ", " << imageRow << ") holds tile " << int(p[2]) << " pixel ("
                              << int(p[0]) << ", " << int(p[1]) << ")";
                ++wrong;
            }
        }
    }
}

TEST_F(ScreenshotTest, PlainShotAndFailures)
{
    TileFrame frame(7, 5);
    SetScreenshotFrameSource(&frame);
    const std::string path = folder + "/plain.png";
    // Both requests come before the capture, so only the second is stored. Their factors 0 and 1
    // are both below 2 and mean a plain shot.
    RequestScreenshot(folder + "/replaced.png", 0);
    RequestScreenshot(path, 1);
    CaptureScreenshotIfRequested();
    WaitForScreenshotWriter();
    EXPECT_TRUE(frame.events.empty()) << "a plain shot rendered tiles";
    const DecodedPNG png = ReadPNG(path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 7);
    EXPECT_EQ(png.height, 5);
    // The first pixel of the file is column 0 of captured row 4, the last of 5 rows.
    EXPECT_EQ(png.rgb[0], 0);
    EXPECT_EQ(png.rgb[1], 4) << "top row of the file must be the last captured row";
    EXPECT_FALSE(std::filesystem::exists(folder + "/replaced.png")) << "a replaced request was still stored";

    PreLogCapture logs;
    frame.failCapture = true;
    // No wait is needed for this one: a failed capture logs on the calling thread and starts no
    // writer.
    RequestScreenshot(folder + "/failed.png", 0);
    CaptureScreenshotIfRequested();
    EXPECT_TRUE(logs.Contains("Failed to capture screen shot"));
    EXPECT_FALSE(IsScreenshotRequested()) << "a failed request must still be cleared";

    logs.Clear();
    frame.failCapture = false;
    // The capture works here and the store fails, so the message comes from the writer thread and
    // is checked only after the wait.
    RequestScreenshot(folder + "/no-such-folder/shot.png", 0);
    CaptureScreenshotIfRequested();
    WaitForScreenshotWriter();
    EXPECT_TRUE(logs.Contains("Failed to store screen shot: cannot create a file beside '" + folder +
                              "/no-such-folder/shot.png': No such file or directory"))
        << "the message does not name the reason";
}

namespace
{
// A file that can't be opened gives an empty string.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files may grow to `bytes` only while it lives; a write past it fails
// (EFBIG) instead of ending the process.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, so the object should live only around the write under
    // test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_Saved);
        // By default SIGXFSZ ends the process; when it is ignored, the write returns an error
        // instead.
        m_Handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_Saved;
        // Only the soft limit is lowered: the hard one stays, so the destructor may raise the soft
        // limit back without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal handler, so no write can meet the low limit with
        // the old handler in place.
        setrlimit(RLIMIT_FSIZE, &m_Saved);
        std::signal(SIGXFSZ, m_Handler);
    }

private:
    rlimit m_Saved{};
    void (*m_Handler)(int) = SIG_DFL;
};
} // namespace

// A write that fails half-way (the disk is full, the file may not grow)
// reports why and leaves the picture that was there before, with no stray file.
TEST_F(ScreenshotTest, FailedWriteKeepsTheEarlierPicture)
{
    const std::string path = folder + "/kept.png";
    std::vector<uint8_t> small(4 * 3 * 4, 200);
    std::string error;
    ASSERT_TRUE(WriteRGB24PNG(path, small.data(), 4, 3, &error)) << error;
    // The exact bytes are kept, so the later comparison catches any change, not just a missing
    // file.
    const std::string before = ReadWholeFile(path);

    // Noise does not compress: its PNG is far past the limit.
    std::vector<uint8_t> noise(64 * 64 * 4);
    // A fixed start value gives the same noise on each run.
    uint32_t state = 12345;
    for (uint8_t& byte : noise)
    {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        byte = uint8_t(state >> 24);
    }
    bool written = true;
    {
        // 64 x 64 pixels are 12288 bytes of RGB, far above 256. The inner scope lifts the limit
        // before the checks below.
        FileSizeLimit limit(256);
        written = WriteRGB24PNG(path, noise.data(), 64, 64, &error);
    }
    EXPECT_FALSE(written) << "a write past the size limit reported success";
    EXPECT_FALSE(error.empty()) << "the failure names no reason";
    EXPECT_EQ(before, ReadWholeFile(path)) << "the failed write damaged the earlier picture";
    size_t files = 0;
    // A leftover temporary file would show up here, as its name is kept.png with a suffix.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.path().filename() != "kept.png" ? 1 : 0;
    EXPECT_EQ(0u, files) << "the failed write left its partial file behind";

    // The same pixels are stored once the limit is gone, which shows that the limit caused the
    // failure.
    ASSERT_TRUE(WriteRGB24PNG(path, noise.data(), 64, 64, &error)) << error;
    const DecodedPNG png = ReadPNG(path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(64, png.width) << "a successful write did not replace the earlier picture";
}

// Whatever stands at the path and is no picture file stays as it is: the
// shot is refused by name (run as root, one replaced a device node).
TEST_F(ScreenshotTest, APathHoldingSomethingElseThanAFileIsRefused)
{
    // make puts an entry at path, and may point it at target; kind is the wording expected in the
    // reason. Plain function pointers are enough because the lambdas capture nothing.
    struct Case
    {
        const char* what;
        void (*make)(const std::string& path, const std::string& target);
        const char* kind;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "a FIFO"},
        {"a link to a file",
         [](const std::string& p, const std::string& t) { ASSERT_EQ(symlink(t.c_str(), p.c_str()), 0); }, "a link"},
        {"a link to a device",
         [](const std::string& p, const std::string&) { ASSERT_EQ(symlink("/dev/null", p.c_str()), 0); }, "a link"},
        {"a folder", [](const std::string& p, const std::string&) { std::filesystem::create_directory(p); },
         "a folder"},
    };
    std::vector<uint8_t> pixels(4 * 3 * 4, 90);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/shot.png";
        const std::string target = folder + "/target";
        // Clears the entry of the case before. For a link this removes the link, not what it
        // points to.
        std::filesystem::remove_all(path);
        {
            // The inner scope has no name to hold: the stream is a temporary, closed at the end of
            // the statement, so the text is on disk before the call under test.
            std::ofstream(target) << "kept";
        }
        c.make(path, target);
        // lstat again, so that for a link the inode compared below is the link's own.
        struct stat before;
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        std::string error;
        EXPECT_FALSE(WriteRGB24PNG(path, pixels.data(), 4, 3, &error));
        EXPECT_EQ(error, "'" + path + "' is " + c.kind + ", not a picture file: it is left as it is");
        struct stat after;
        ASSERT_EQ(lstat(path.c_str(), &after), 0) << "the entry at the path is gone";
        // A rename over the path would leave the inode of the new file here.
        EXPECT_EQ(after.st_ino, before.st_ino) << "the entry at the path was replaced";
        // Matters most for the link to a file, where a write that followed the link would have
        // changed this text.
        EXPECT_EQ(ReadWholeFile(target), "kept");
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files += entry.path().filename() != "shot.png" && entry.path().filename() != "target" ? 1 : 0;
        EXPECT_EQ(files, 0u) << "a refused shot left a file behind";
    }
    // A picture already there is replaced as before.
    const std::string picture = folder + "/picture.png";
    {
        // The old content is no PNG at all: the check goes by the kind of entry, and a regular
        // file is enough.
        std::ofstream(picture) << "old";
    }
    std::string error;
    EXPECT_TRUE(WriteRGB24PNG(picture, pixels.data(), 4, 3, &error)) << error;
    EXPECT_TRUE(ReadPNG(picture).ok);
}

TEST(ScreenshotProjectionTests, TileShiftMovesTranslationOrThirdColumn)
{
    Matrix4x4f ortho;
    Matrix4x4f perspective;
    // Each element holds its own index, so a result names the element that moved: Get(0, 3) is 12
    // and Get(1, 2) is 9, as the storage runs column by column.
    for (int i = 0; i < 16; ++i)
        ortho[i] = perspective[i] = float(i);
    // Tile (1, 0) of 4 on a 200 x 100 camera: tx = (0.25 - 0.5) / 100, ty = -0.5 / 50.
    ShiftProjectionForTile(ortho, true, 1, 0, 4, 200.0f, 100.0f);
    // The shift is tx = -0.0025 and ty = -0.01. Orthographic subtracts it, 12 + 0.0025, and
    // perspective adds it, 8 - 0.0025.
    ShiftProjectionForTile(perspective, false, 1, 0, 4, 200.0f, 100.0f);
    EXPECT_FLOAT_EQ(ortho.Get(0, 3), 12.0f + 0.0025f);
    EXPECT_FLOAT_EQ(ortho.Get(1, 3), 13.0f + 0.01f);
    EXPECT_FLOAT_EQ(perspective.Get(0, 2), 8.0f - 0.0025f);
    EXPECT_FLOAT_EQ(perspective.Get(1, 2), 9.0f - 0.01f);
    // Each kind of projection must leave the other kind's column alone.
    EXPECT_FLOAT_EQ(ortho.Get(0, 2), 8.0f) << "orthographic shift touched the third column";
    EXPECT_FLOAT_EQ(perspective.Get(0, 3), 12.0f) << "perspective shift touched the translation";
}
