/*
 * Draws launch splash frames into headless GL hosts and compares the pixels read back with
 * expected colours. The first tests call the drawing and loading functions directly, using a small
 * picture of four coloured quarters in which any turn or flip shows up. The later ones run a whole
 * app controller against a mock engine, a manual clock and a null driver, and count which frames
 * were presented. The spinner is one global instance, so tests that show it themselves hide it
 * again before any assertion can end them early. Each host must exist before GL is called.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Classes/Orvex/GlesHelper.h"
#include "Classes/OrvexAppController.h"
#include "Classes/ShellEnvironment.h"
#include "Classes/Tests/MockEngine.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/SplashView.h"
#include "Host/EAGL/GLESHeaders.h"
#include "Host/EAGL/GLESHost.h"
#include "Host/UIKit/ShellClock.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Image/PNGCodec.h"
#include "Runtime/TestSupport/TempFolder.h"

namespace
{
using Rgb = std::array<int, 3>;
// The four colours differ in at least one full channel, so a quarter in the wrong place cannot
// pass within the tolerance of ExpectNear.
const Rgb kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255}, kWhite = {255, 255, 255};
const Rgb kBlack = {0, 0, 0};

// A failed creation is recorded here without ending the test, and the pointer may then be null.
// That is why callers assert on it before drawing.
std::unique_ptr<GLESHost> MakeHost(int api, int width, int height)
{
    GLESHostSettings settings;
    settings.apiVersion = api;
    settings.width = width;
    settings.height = height;
    GLESHostResult result = CreateHeadlessGLESHost(settings);
    EXPECT_TRUE(result.error.empty()) << result.error;
    // The host is a member of a local, not a local itself, so it would not be moved out
    // implicitly, and a unique_ptr cannot be copied.
    return std::move(result.host);
}

// The pixel x, y counted from the top left corner.
Rgb PixelFromTop(GLESHost& host, int x, int y)
{
    // The framebuffer's rows start at the bottom, hence the flip: on a screen 32 high, y = 8 from
    // the top reads row 23. Alpha is read but dropped.
    uint8_t p[4] = {};
    EXPECT_TRUE(host.ReadMainFramebuffer(x, host.GetMainFramebuffer().height - 1 - y, 1, 1, p));
    return {p[0], p[1], p[2]};
}

// Allows a difference of 2 per channel for rounding in blending and filtering. The label and
// channel number tell apart the many calls made from loops.
void ExpectNear(const Rgb& expected, const Rgb& actual, const std::string& where)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(expected[c], actual[c], 2) << where << " channel " << c;
}

// A picture of four coloured quarters: red top left, green top right, blue
// bottom left, white bottom right (rows from the bottom).
SplashPicture Quarters(int width, int height)
{
    SplashPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Row 0 is the bottom one, so the upper half has the larger y. With 4 x 4 pixels, rows
            // 2 and 3 are the top, and pixel (3, 2) is green and starts at byte (2 * 4 + 3) * 4 =
            // 44.
            const bool top = y >= height / 2, left = x < width / 2;
            const Rgb& c = top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
            uint8_t* p = &picture.rgba[(size_t(y) * width + x) * 4];
            p[0] = uint8_t(c[0]), p[1] = uint8_t(c[1]), p[2] = uint8_t(c[2]), p[3] = 255;
        }
    return picture;
}

// One turn of the view, with the colour expected in each quarter of the screen, named as seen on
// the screen and not as in the picture. The bounds are the view's own size before it is turned.
struct PictureCase
{
    const char* name;
    int screenWidth, screenHeight;
    float boundsWidth, boundsHeight;
    int orientation; // the view's rotation
    Rgb topLeft, topRight, bottomLeft, bottomRight;
};

// The picture fills the view's bounds, turned as UIKit turns a view: a
// positive angle is clockwise on the screen.
const PictureCase kPictureCases[] = {
    {"upright", 32, 32, 32, 32, 1, kRed, kGreen, kBlue, kWhite},
    {"upside down", 32, 32, 32, 32, 2, kWhite, kBlue, kGreen, kRed},
    {"quarter clockwise", 32, 32, 32, 32, 3, kBlue, kRed, kWhite, kGreen},
    {"quarter anticlockwise", 32, 32, 32, 32, 4, kGreen, kWhite, kRed, kBlue},
    {"tall bounds on a wide screen", 40, 20, 20, 40, 3, kBlue, kRed, kWhite, kGreen},
};

// Takes the four orientations on a square screen, then a view of 20 x 40 that covers a screen of
// 40 x 20 only once it is turned. A quarter turn clockwise carries red from the top left to the
// top right, as the table expects.
void DrawsThePictureTurnedByTheView(int api)
{
    const SplashPicture picture = Quarters(4, 4);
    // Contexts are slow to make: one per screen size, each frame draws it whole.
    std::unique_ptr<GLESHost> host;
    for (const PictureCase& c : kPictureCases)
    {
        // The first four cases share the 32 x 32 host; only the last, of 40 x 20, makes a second
        // one.
        if (!host || host->GetMainFramebuffer().width != c.screenWidth ||
            host->GetMainFramebuffer().height != c.screenHeight)
        {
            // Assignment alone would make the new host first and destroy the old one afterwards,
            // so two contexts would be alive at once.
            host.reset();
            host = MakeHost(api, c.screenWidth, c.screenHeight);
        }
        // A failed assertion returns from this helper only. Its callers do nothing after it, so
        // the test ends there as well.
        ASSERT_NE(nullptr, host);
        SplashFrame frame;
        frame.picture = &picture;
        frame.boundsWidth = c.boundsWidth;
        frame.boundsHeight = c.boundsHeight;
        frame.transform = SplashRotation(c.orientation);
        frame.screenWidth = float(c.screenWidth);
        frame.screenHeight = float(c.screenHeight);
        ASSERT_TRUE(DrawSplashFrame(*host, frame)) << c.name;
        // Samples the middle of each quarter, far from the seams where neighbouring colours could
        // mix: 8 and 24 on a 32 pixel side, 10 and 30 across a 40 pixel one.
        const int qx = c.screenWidth / 4, qy = c.screenHeight / 4;
        ExpectNear(c.topLeft, PixelFromTop(*host, qx, qy), std::string(c.name) + " top left");
        ExpectNear(c.topRight, PixelFromTop(*host, 3 * qx, qy), std::string(c.name) + " top right");
        ExpectNear(c.bottomLeft, PixelFromTop(*host, qx, 3 * qy), std::string(c.name) + " bottom left");
        ExpectNear(c.bottomRight, PixelFromTop(*host, 3 * qx, 3 * qy), std::string(c.name) + " bottom right");
    }
}

// Every state the splash sets, as the engine's device would have left it.
struct GLStateSnapshot
{
    GLint framebuffer, viewport[4], program, arrayBuffer, activeTexture, texture, alignment, blendSrc, blendDst;
    GLint blendEquation, vertexArray, attribBuffer, attribSize, attribStride, attribEnabled;
    GLboolean blend, scissor, depth, cull, mask[4];
    GLfloat clear[4];
    void* attribPointer;

    // Reads the state of the current context. The caller says whether it is ES 3, since not every
    // query exists in ES 2.
    static GLStateSnapshot Take(bool es3)
    {
        // Zeroed first, so that a field which is not queried, such as the vertex array on ES 2,
        // compares equal in two snapshots.
        GLStateSnapshot s = {};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
        // This is the binding of the active unit only; other units have to be checked separately.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &s.alignment);
        glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDst);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEquation);
        // ES 2 has no such query in its core. It would raise GL_INVALID_ENUM there, which the
        // test's later glGetError check would report.
        if (es3)
            glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vertexArray);
        // On ES 3 the attribute's state belongs to the bound vertex array, so these values match
        // only if the same array is bound again and its attribute 0 is as before.
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &s.attribBuffer);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_SIZE, &s.attribSize);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &s.attribStride);
        glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &s.attribEnabled);
        glGetVertexAttribPointerv(0, GL_VERTEX_ATTRIB_ARRAY_POINTER, &s.attribPointer);
        s.blend = glIsEnabled(GL_BLEND);
        s.scissor = glIsEnabled(GL_SCISSOR_TEST);
        s.depth = glIsEnabled(GL_DEPTH_TEST);
        s.cull = glIsEnabled(GL_CULL_FACE);
        glGetBooleanv(GL_COLOR_WRITEMASK, s.mask);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clear);
        return s;
    }
};

// Uses expectations that do not stop, so one run names every piece of state that differs. The
// first loop takes the fields that have four components.
void ExpectSameState(const GLStateSnapshot& a, const GLStateSnapshot& b)
{
    EXPECT_EQ(a.framebuffer, b.framebuffer);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(a.viewport[i], b.viewport[i]);
        EXPECT_EQ(a.mask[i], b.mask[i]);
        EXPECT_EQ(a.clear[i], b.clear[i]);
    }
    EXPECT_EQ(a.program, b.program);
    EXPECT_EQ(a.arrayBuffer, b.arrayBuffer);
    EXPECT_EQ(a.activeTexture, b.activeTexture);
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(a.alignment, b.alignment);
    EXPECT_EQ(a.blendSrc, b.blendSrc);
    EXPECT_EQ(a.blendDst, b.blendDst);
    EXPECT_EQ(a.blendEquation, b.blendEquation);
    EXPECT_EQ(a.vertexArray, b.vertexArray);
    EXPECT_EQ(a.attribBuffer, b.attribBuffer);
    EXPECT_EQ(a.attribSize, b.attribSize);
    EXPECT_EQ(a.attribStride, b.attribStride);
    EXPECT_EQ(a.attribEnabled, b.attribEnabled);
    EXPECT_EQ(a.attribPointer, b.attribPointer);
    EXPECT_EQ(a.blend, b.blend);
    EXPECT_EQ(a.scissor, b.scissor);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.cull, b.cull);
}

// The device's state cache stays true: what it set is there after the splash.
void LeavesTheDeviceStateAsFound(int api)
{
    // The setup below moves the state away from GL's defaults, so that resetting to defaults
    // instead of restoring would be noticed. The viewport, for instance, is neither at the origin
    // nor the size of the screen.
    std::unique_ptr<GLESHost> host = MakeHost(api, 32, 32);
    ASSERT_NE(nullptr, host);
    const bool es3 = api >= 3;
    GLuint vertexArray = 0, buffer = 0, textures[2] = {};
    if (es3)
    {
        glGenVertexArrays(1, &vertexArray);
        // Bound before the attribute is set up, so that the attribute is recorded in this array
        // and not in the default one.
        glBindVertexArray(vertexArray);
    }
    glGenBuffers(1, &buffer);
    // glVertexAttribPointer stores the buffer bound at the time of the call, so the binding comes
    // first. The pointer 4 is then a byte offset into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(4));
    glEnableVertexAttribArray(0);
    glGenTextures(2, textures);
    // Each of the first two units gets its own texture, and unit 1 stays active. A splash that
    // draws through unit 0 has to put back both that binding and the active unit.
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    // Covers columns 2 to 21 and rows 3 to 12 from the bottom. The pixel checked at the end, (24,
    // 4) from the top, is in row 27, so it turns green only if the splash sets a viewport of its
    // own.
    glViewport(2, 3, 20, 10);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ONE, GL_SRC_ALPHA);
    glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_FUNC_ADD);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    // Taken after the whole setup and right before the splash, so that any difference comes from
    // the splash.
    const GLStateSnapshot before = GLStateSnapshot::Take(es3);

    const SplashPicture picture = Quarters(4, 4);
    ActivityIndicator::Show(32, 32, 1);
    SplashFrame frame;
    frame.picture = &picture;
    frame.boundsWidth = frame.boundsHeight = frame.screenWidth = frame.screenHeight = 32;
    frame.spinner = ActivityIndicator::Instance();
    // The result is kept so that the spinner is hidden before the assertion, which may return and
    // leave the global instance to later tests.
    const bool drawn = DrawSplashFrame(*host, frame);
    ActivityIndicator::Hide();
    ASSERT_TRUE(drawn);

    ExpectSameState(before, GLStateSnapshot::Take(es3));
    // Covers the setup, the splash and both snapshots, as GL keeps an error flag until it is read.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    GLint unit0 = 0;
    // Changes the active unit, so it has to come after the snapshots are compared. They saw only
    // unit 1's texture; this checks the one on unit 0.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &unit0);
    EXPECT_EQ(GLint(textures[0]), unit0);
    // What the splash drew is there even though the mask above hides green.
    ExpectNear(kGreen, PixelFromTop(*host, 24, 4), "top right");
}
} // namespace

TEST(ShellSplashView, DrawsThePictureTurnedByTheView)
{
    DrawsThePictureTurnedByTheView(3);
}

// The same cases in an ES 2 context. The separate suite name lets a test filter pick one API.
TEST(GLES2ShellSplashView, DrawsThePictureTurnedByTheView)
{
    DrawsThePictureTurnedByTheView(2);
}

TEST(ShellSplashView, LeavesTheDeviceStateAsFound)
{
    LeavesTheDeviceStateAsFound(3);
}

// Here no vertex array is made, so attribute 0 is part of the context's own state.
TEST(GLES2ShellSplashView, LeavesTheDeviceStateAsFound)
{
    LeavesTheDeviceStateAsFound(2);
}

// The spinner's leading spoke is full white (grey for style 2), the one
// opposite it faded; one turn a second, clockwise from the top.
TEST(ShellSplashView, SpinnerTurnsOverTheScreenCentre)
{
    // Expected brightness at three places on the spinner's ring: 12, 6 and 3 o'clock.
    struct Case
    {
        int style;
        double time;
        int radius; // where a spoke's middle lies, pixels from the centre
        int top, bottom, right;
    };
    // A spoke k steps behind the leading one, out of twelve, has brightness 1 - 0.75 * k / 11. The
    // opposite one has k = 6, giving 255 * 0.591 = 151; k = 3 gives 203 and k = 9 gives 99. At 0 s
    // the lead is at the top, so the right-hand spoke, three steps ahead of it, counts as nine
    // behind.
    const int lead = 255, opposite = 151, quarter = int(255 * (1.0f - 0.75f * 3 / 11) + 0.5f);
    const Case cases[] = {
        {0, 0.0, 14, lead, opposite, int(255 * (1.0f - 0.75f * 9 / 11) + 0.5f)}, {0, 0.5, 14, opposite, lead, quarter},
        {0, 0.25, 14, quarter, int(255 * (1.0f - 0.75f * 9 / 11) + 0.5f), lead}, {1, 1.5, 8, opposite, lead, quarter},
        {2, 0.0, 8, 128, 75, int(127.5f * (1.0f - 0.75f * 9 / 11) + 0.5f)},
    };
    std::unique_ptr<GLESHost> host = MakeHost(3, 64, 64);
    ASSERT_NE(nullptr, host);
    for (const Case& c : cases)
    {
        ActivityIndicator::Show(64, 64, c.style);
        SplashFrame frame;
        // No picture is set, so the spokes lie on black and their brightness can be read directly.
        frame.boundsWidth = frame.boundsHeight = frame.screenWidth = frame.screenHeight = 64;
        frame.spinner = ActivityIndicator::Instance();
        frame.time = c.time;
        const bool drawn = DrawSplashFrame(*host, frame);
        ActivityIndicator::Hide();
        ASSERT_TRUE(drawn);
        const std::string where = "style " + std::to_string(c.style) + " at " + std::to_string(c.time) + "s";
        // With 64 pixels the centre falls between pixels 31 and 32, so the two probes mirror each
        // other: radius 14 gives rows 18 and 45. One channel is enough, as the spokes are white or
        // grey.
        EXPECT_NEAR(c.top, PixelFromTop(*host, 31, 32 - c.radius)[1], 3) << where << " top";
        EXPECT_NEAR(c.bottom, PixelFromTop(*host, 31, 31 + c.radius)[1], 3) << where << " bottom";
        EXPECT_NEAR(c.right, PixelFromTop(*host, 31 + c.radius, 31)[1], 3) << where << " right";
        // The spokes form a ring, so the centre has to stay empty.
        ExpectNear(kBlack, PixelFromTop(*host, 31, 31), where + " centre");
    }
}

TEST(ShellSplashView, LoadsAPictureBottomRowFirst)
{
    TestSupport::TempFolder folder;
    const std::string path = folder.Path() + "/picture.png";
    // Rows from the bottom: blue below, red above.
    uint8_t pixels[2 * 2 * 4] = {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 128, 255, 0, 0, 128};
    // The 8 is the length of a row in bytes, two pixels of four. The red row's alpha of 128 also
    // shows that loading keeps alpha and does not multiply the colour by it.
    ASSERT_TRUE(EncodeImageToPNGFile(ImageReference(2, 2, 8, kTexFormatRGBA32, pixels), path));
    SplashPicture picture;
    std::string error;
    ASSERT_TRUE(LoadSplashPicture(path, picture, error)) << error;
    EXPECT_EQ(2, picture.width);
    EXPECT_EQ(2, picture.height);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + sizeof(pixels)), picture.rgba);

    // The temporary stream is closed at the end of the statement, so the text is on disk before it
    // is loaded.
    std::ofstream(folder.Path() + "/text.png") << "not a picture";
    for (const char* name : {"/missing.png", "/text.png"})
    {
        // A new picture for each name, so that being empty says something about this load. The
        // error string is reused, but each pass looks for its own file name in it.
        SplashPicture none;
        EXPECT_FALSE(LoadSplashPicture(folder.Path() + name, none, error)) << name;
        EXPECT_TRUE(none.IsEmpty()) << name;
        EXPECT_NE(std::string::npos, error.find(name)) << error;
    }
}

namespace
{
// Gives each test a fresh folder for launch pictures and the parts a controller is built from.
// Controllers are locals of the test bodies, so they are destroyed before these members.
class SplashControllerTest : public ::testing::Test
{
protected:
    SplashControllerTest()
    {
        MockEngine::Reset();
        // The launch pictures of a 7.0 or later system.
        SetOSVersionFlags("8.2");
    }
    // A destructor also runs when a failed assertion ends the test early, so the next test does
    // not inherit the keyboard delegate.
    ~SplashControllerTest() override { KeyboardDelegate::Release(); }

    // Writes the four quarters at 8 x 8, with rows of 32 bytes, under a launch picture's name
    // without its extension. The picture is const, so the encoder gets a copy it can point into.
    void WritePicture(const std::string& name)
    {
        const SplashPicture picture = Quarters(8, 8);
        std::vector<uint8_t> pixels = picture.rgba;
        ASSERT_TRUE(EncodeImageToPNGFile(ImageReference(8, 8, 32, kTexFormatRGBA32, pixels.data()),
                                         folder.Path() + "/" + name + ".png"));
    }
    // Launch, activation and the deferred start of graphics and content.
    void Start(OrvexAppController& controller)
    {
        // A failure here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(controller.DidFinishLaunching(folder.Path().c_str()));
        controller.DidBecomeActive();
        controller.RunLoopTurn();
    }

    TestSupport::TempFolder folder;
    ManualShellClock clock;
    NullShellDriver driver;
    HeadlessGLESRendering rendering{true};
};
} // namespace

// While the first level loads the screen shows the launch picture that fits
// the window's shape, with the spinner over it; the game's frames replace it.
TEST_F(SplashControllerTest, ShowsThePictureOfTheWindowShapeWhileLoading)
{
    struct Case
    {
        int width, height;
        const char* picture;
    };
    for (const Case& c :
         {Case{64, 48, "LaunchImage-700-Landscape~ipad"}, Case{48, 64, "LaunchImage-700-Portrait~ipad"}})
    {
        // Both shapes run in one test, so the reset in the fixture's constructor covers only the
        // first launch.
        MockEngine::Reset();
        WritePicture(c.picture);
        driver.Initialize(c.width, c.height);
        OrvexAppController controller(driver, rendering, clock);
        // Style 0 puts the spokes 14 pixels from the centre, which the spoke probe below relies
        // on: in a 64 x 48 window it reads (31, 10), just left of the middle and so over the red
        // quarter.
        controller.SetActivityIndicatorStyle(0);
        ASSERT_TRUE(controller.DidFinishLaunching(folder.Path().c_str()));
        ASSERT_NE(nullptr, controller.GetSplashScreen());
        EXPECT_EQ(c.picture, controller.GetSplashScreen()->GetImageName());
        controller.DidBecomeActive();
        controller.RunLoopTurn();

        // The clock stands still during this start, so the spinner never moves on and a single
        // splash frame is enough.
        EXPECT_EQ(1, controller.GetSplashFramesShown()) << c.picture;
        GLESHost* host = GetMainGLESHost();
        ASSERT_NE(nullptr, host);
        EXPECT_EQ(1, host->GetPresentCount()) << "the splash is shown before any frame of the game";
        // The only present so far was the splash, so the framebuffer still holds its pixels
        // although its view is already gone.
        ExpectNear(kRed, PixelFromTop(*host, 2, 2), std::string(c.picture) + " top left");
        ExpectNear(kWhite, PixelFromTop(*host, c.width - 3, c.height - 3), std::string(c.picture) + " bottom right");
        // The leading spoke, at the top, over the red quarter.
        ExpectNear(kWhite, PixelFromTop(*host, c.width / 2 - 1, c.height / 2 - 14), std::string(c.picture) + " spoke");
        EXPECT_EQ(nullptr, controller.GetSplashScreen()) << "the game's view replaced the splash";
        EXPECT_EQ(nullptr, ActivityIndicator::Instance());
        controller.WillTerminate();
        // Leaves the next pass with its own picture alone in the folder.
        std::filesystem::remove(folder.Path() + "/" + c.picture + ".png");
    }
}

namespace
{
// The console hook is a plain function without a context argument, so the captured text has to be
// global.
std::string gConsole;
// Appends every message, cutting each to 511 characters, which vsnprintf always terminates.
int CaptureConsole(int, const char* format, va_list args)
{
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    gConsole += line;
    return 0;
}
} // namespace

// Without a picture or a spinner there is nothing to show; a damaged picture
// is said so.
TEST_F(SplashControllerTest, NothingToShowPresentsNoSplashFrame)
{
    std::ofstream(folder.Path() + "/LaunchImage-700-Landscape~ipad.png") << "not a picture";
    // The order matters: the first pass moves the damaged file aside and the second moves it back.
    // The other way round, the rename would find no file to move and throw.
    for (bool damaged : {false, true})
    {
        SCOPED_TRACE(damaged ? "damaged picture" : "no picture");
        if (!damaged)
            std::filesystem::rename(folder.Path() + "/LaunchImage-700-Landscape~ipad.png", folder.Path() + "/other");
        else
            std::filesystem::rename(folder.Path() + "/other", folder.Path() + "/LaunchImage-700-Landscape~ipad.png");
        MockEngine::Reset();
        driver.Initialize(64, 48);
        OrvexAppController controller(driver, rendering, clock);
        gConsole.clear();
        SetConsoleHook(CaptureConsole);
        Start(controller);
        // Start can fail without leaving the test, so the hook is removed either way.
        SetConsoleHook(nullptr);
        EXPECT_EQ(0, controller.GetSplashFramesShown());
        EXPECT_EQ(0, GetMainGLESHost()->GetPresentCount());
        // Checks both directions: the message appears for the damaged file, while a missing
        // picture is not reported.
        EXPECT_EQ(damaged, gConsole.find("The launch picture is not shown") != std::string::npos) << gConsole;
        controller.WillTerminate();
    }
}

// A first level that takes a while to load keeps the spinner turning: between
// the steps of the load a new splash picture is shown each time the leading
// spoke moves on (twelve times a second), and none in between.
TEST_F(SplashControllerTest, SpinnerTurnsWhileTheFirstLevelLoads)
{
    driver.Initialize(64, 48);
    OrvexAppController controller(driver, rendering, clock);
    controller.SetActivityIndicatorStyle(0);
    ASSERT_TRUE(controller.DidFinishLaunching(folder.Path().c_str()));
    GLESHost* host = GetMainGLESHost();
    ASSERT_NE(nullptr, host);
    // Switched on before the first present, so that the load callback can already fetch the first
    // splash picture.
    host->SetPresentReadback(true);
    // The steps listed below count from zero; another starting time would shift where the spoke
    // moves on.
    ASSERT_EQ(0.0, clock.Now());
    // Eight steps 1/32 s apart: the leading spoke moves on at the third, the
    // sixth and the eighth (1/12, 2/12 and 3/12 s).
    std::vector<int> newPictureAt;
    std::vector<std::vector<uint8_t>> pictures;
    // Runs inside the mock engine's load, after the first splash frame was presented, and
    // therefore begins by keeping that picture. It has to be set before the controller becomes
    // active.
    MockEngine::GetState().duringLoad = [&]
    {
        pictures.push_back(host->GetPresentedImage());
        for (int step = 1; step <= 8; ++step)
        {
            // 1/32 is exact in binary, so the eighth step lands on exactly 0.25 s, which is 3/12.
            // The third step is at 0.094 s, just past 1/12, and the sixth at 0.188 s, past 2/12.
            clock.Advance(1.0 / 32.0);
            const int before = host->GetPresentCount();
            ASSERT_NE(nullptr, MockEngine::LoadWaitCallback());
            // Stands in for the engine calling back between load steps. The present count before
            // and after shows whether this call drew a new picture.
            MockEngine::LoadWaitCallback()();
            if (host->GetPresentCount() != before)
            {
                newPictureAt.push_back(step);
                pictures.push_back(host->GetPresentedImage());
            }
        }
    };
    controller.DidBecomeActive();
    controller.RunLoopTurn();

    EXPECT_EQ(std::vector<int>({3, 6, 8}), newPictureAt);
    // The frame shown before the load began and the three drawn during it.
    EXPECT_EQ(4, controller.GetSplashFramesShown());
    EXPECT_EQ(nullptr, MockEngine::LoadWaitCallback()) << "nothing is drawn once the load is over";
    ASSERT_EQ(4u, pictures.size());
    for (size_t i = 1; i < pictures.size(); ++i)
    {
        // Equal sizes first, so that the inequality below can only come from the pixels.
        ASSERT_EQ(pictures[0].size(), pictures[i].size());
        EXPECT_NE(pictures[i - 1], pictures[i]) << "the spinner moved on for picture " << i;
    }
    controller.WillTerminate();
}
