/*
 * Exercises the headless host through the GLESHost interface on a real EGL context, and the null
 * host in the last test. MakeHost creates a host whose context is left current, so the tests can
 * call GL at once; the two helpers then clear, present and compare pixels. A headless host's
 * destructor leaves no context current, so a test that destroys one host must make another current
 * before drawing with it.
 */
#include <gtest/gtest.h>

#include "Host/EAGL/GLESHeaders.h"
#include "Host/EAGL/GLESHost.h"

#include <cstring>

// Suites named GLES2* run in processes where Mesa caps contexts at ES 2.0;
// the others in processes that get ES 3.x.
namespace
{
// An error is reported here but does not stop the test, so callers check for null themselves. The
// std::move is needed because result.host is a member, which a return statement does not move on
// its own.
std::unique_ptr<GLESHost> MakeHost(int api, bool color32 = true, int width = 32, int height = 16)
{
    GLESHostSettings settings;
    settings.apiVersion = api;
    settings.width = width;
    settings.height = height;
    settings.use32BitColor = color32;
    GLESHostResult result = CreateHeadlessGLESHost(settings);
    EXPECT_TRUE(result.error.empty()) << result.error;
    return std::move(result.host);
}

// Clears the main framebuffer to a colour and checks the pixels that come back,
// which proves the host's FBO is the one bound and complete.
void ExpectClearReadsBack(GLESHost& host, int tolerance)
{
    const GLESMainFramebuffer& fb = host.GetMainFramebuffer();
    ASSERT_NE(0u, fb.framebuffer);
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLint(fb.framebuffer), bound) << "the main framebuffer is not left bound";
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));

    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    std::vector<uint8_t> pixels(size_t(fb.width) * fb.height * 4);
    ASSERT_TRUE(host.ReadMainFramebuffer(0, 0, fb.width, fb.height, pixels.data()));
    // 0.5 in an 8-bit channel is 127.5, expected as 128. The loop runs over bytes, so i = 6 is
    // channel 2 of pixel 1.
    const int expected[4] = {255, 128, 0, 255};
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_NEAR(expected[i % 4], pixels[i], tolerance) << "channel " << i % 4 << " of pixel " << i / 4;
}

// Needs a host that has not presented yet, as the count must end at exactly 2. The first present
// runs with read-back off and must copy nothing; the second must bring the blue drawn in between.
void ExpectPresentReadsBack(GLESHost& host)
{
    const GLESMainFramebuffer& fb = host.GetMainFramebuffer();
    host.Present();
    EXPECT_TRUE(host.GetPresentedImage().empty()) << "a present without read-back copied the frame";
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    host.SetPresentReadback(true);
    host.Present();
    ASSERT_EQ(size_t(fb.width) * fb.height * 4, host.GetPresentedImage().size());
    // The last pixel, at byte 2044 of 2048 for a 32x16 frame, shows that the copy reaches the end.
    const uint8_t* last = &host.GetPresentedImage()[host.GetPresentedImage().size() - 4];
    EXPECT_EQ(0, last[0]);
    EXPECT_EQ(0, last[1]);
    EXPECT_EQ(255, last[2]);
    EXPECT_EQ(2, host.GetPresentCount());
}
} // namespace

TEST(GLES2HeadlessHost, MakesAnES2ContextWhoseMainFramebufferClearsAndReadsBack)
{
    std::unique_ptr<GLESHost> host = MakeHost(2);
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(2, host->GetAPIVersion());
    // The host also accepts a context newer than asked for, so the version text is compared: its
    // first 13 characters would differ for "OpenGL ES 3.2".
    EXPECT_STREQ("OpenGL ES 2.0",
                 std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))).substr(0, 13).c_str());
    EXPECT_TRUE(host->GetMainFramebuffer().is32BitColor);
    EXPECT_TRUE(host->GetMainFramebuffer().is24BitDepth);
    ExpectClearReadsBack(*host, 0);
    ExpectPresentReadsBack(*host);
}

TEST(GLES2HeadlessHost, SixteenBitColourGivesAnRGB565Framebuffer)
{
    std::unique_ptr<GLESHost> host = MakeHost(2, false);
    ASSERT_NE(nullptr, host);
    EXPECT_FALSE(host->GetMainFramebuffer().is32BitColor);
    GLint green = 0;
    glGetIntegerv(GL_GREEN_BITS, &green);
    EXPECT_EQ(6, green);
    // Green has 63 steps in RGB565, so 0.5 is 31.5 and becomes 31 or 32, which reads back as about
    // 125 or 130; both lie within 4 of 128. Alpha has no bits and reads as 255.
    ExpectClearReadsBack(*host, 4);
}

TEST(GLES2HeadlessHost, AnES3RequestFailsWithAReasonWhereOnlyES2IsOffered)
{
    GLESHostSettings settings;
    settings.apiVersion = 3;
    GLESHostResult result = CreateHeadlessGLESHost(settings);
    EXPECT_EQ(nullptr, result.host);
    // Create may stop at making the context or at its version check; both texts contain "OpenGL ES
    // 3".
    EXPECT_NE(std::string::npos, result.error.find("OpenGL ES 3")) << result.error;
}

TEST(GLES3HeadlessHost, MakesAnES3ContextWhoseMainFramebufferClearsAndReadsBack)
{
    std::unique_ptr<GLESHost> host = MakeHost(3);
    ASSERT_NE(nullptr, host);
    EXPECT_EQ(3, host->GetAPIVersion());
    ExpectClearReadsBack(*host, 0);
    ExpectPresentReadsBack(*host);
}

TEST(GLES3HeadlessHost, HostsComeAndGoRepeatedlyAndOneOutlivesAnother)
{
    // Each round takes the display's user count through 1, 2, 1 and 0, so the display is
    // terminated and the next round initializes it anew.
    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<GLESHost> first = MakeHost(3);
        std::unique_ptr<GLESHost> second = MakeHost(2, true, 8, 8);
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        // The second host was made last, so its context is the current one; once it goes, the
        // first must be made current again.
        second.reset();
        ASSERT_TRUE(first->MakeCurrent()) << "destroying one host broke another in round " << round;
        ExpectClearReadsBack(*first, 0);
    }
}

TEST(GLES3HeadlessHost, ReadBackRefusesRectanglesOutsideTheFramebuffer)
{
    std::unique_ptr<GLESHost> host = MakeHost(3, true, 16, 16);
    ASSERT_NE(nullptr, host);
    uint8_t pixels[16 * 16 * 4];
    // Each rectangle breaks one rule: 13 + 4 = 17 passes the edge at 16, while the read at 12
    // below ends exactly on it and is allowed.
    const int rects[][4] = {{-1, 0, 4, 4}, {0, -1, 4, 4}, {13, 0, 4, 4}, {0, 13, 4, 4}, {0, 0, 0, 4}, {0, 0, 17, 1}};
    for (const auto& r : rects)
        EXPECT_FALSE(host->ReadMainFramebuffer(r[0], r[1], r[2], r[3], pixels))
            << r[0] << "," << r[1] << " " << r[2] << "x" << r[3];
    EXPECT_TRUE(host->ReadMainFramebuffer(12, 12, 4, 4, pixels));
}

TEST(GLES3HeadlessHost, SettingsOutsideWhatCanBeMadeAreRefusedWithAReason)
{
    // The first four are refused before EGL is touched; the width 1 << 20 = 1048576 is refused
    // only once a context can tell its limit. Searching the error for the reason shows that the
    // intended check answered.
    struct Case
    {
        int api, width, height;
        const char* reason;
    } cases[] = {
        {1, 8, 8, "version 1"},
        {4, 8, 8, "version 4"},
        {3, 0, 8, "positive size"},
        {3, 8, -2, "positive size"},
        {3, 1 << 20, 8, "largest renderbuffer"},
    };
    for (const Case& c : cases)
    {
        GLESHostSettings settings;
        settings.apiVersion = c.api;
        settings.width = c.width;
        settings.height = c.height;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        EXPECT_EQ(nullptr, result.host);
        EXPECT_NE(std::string::npos, result.error.find(c.reason)) << result.error;
    }
}

TEST(GLES3HeadlessHost, TheMainHostMakesItsContextCurrentAndIsForgottenWhenDestroyed)
{
    EXPECT_FALSE(MakeMainGLESContextCurrent()) << "no main host yet";
    std::unique_ptr<GLESHost> host = MakeHost(3);
    ASSERT_NE(nullptr, host);
    SetMainGLESHost(host.get());
    ReleaseMainGLESContext();
    EXPECT_EQ(nullptr, glGetString(GL_VERSION)) << "the context is still current after release";
    EXPECT_TRUE(MakeMainGLESContextCurrent());
    EXPECT_NE(nullptr, glGetString(GL_VERSION));
    host.reset();
    EXPECT_EQ(nullptr, GetMainGLESHost());
}

// What the engine made is gone; what the host shows (its own framebuffer,
// and a screen framebuffer of the shell with its attachment) still draws.
TEST(GLES3HeadlessHost, ALostContextTakesEveryObjectButTheFramebuffersShown)
{
    std::unique_ptr<GLESHost> host = MakeHost(3);
    ASSERT_NE(nullptr, host);
    GLuint screenColor = 0, screen = 0;
    glGenRenderbuffers(1, &screenColor);
    glBindRenderbuffer(GL_RENDERBUFFER, screenColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 32, 16);
    glGenFramebuffers(1, &screen);
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, screenColor);
    GLESMainFramebuffer shown;
    shown.framebuffer = screen;
    shown.colorRenderbuffer = screenColor;
    shown.width = 32;
    shown.height = 16;

    GLuint texture = 0, buffer = 0, vertexArray = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    // A generated name becomes an object on its first bind; without the binds glIsTexture and its
    // kin would answer false even if nothing had been lost.
    glBindTexture(GL_TEXTURE_2D, texture);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    const GLuint program = glCreateProgram();
    glUseProgram(program);

    // Read before the screen is set, because from then on GetMainFramebuffer returns the screen's
    // record.
    const GLuint ownFramebuffer = host->GetMainFramebuffer().framebuffer;
    host->SetScreenFramebuffer(shown);
    ASSERT_TRUE(host->LoseEngineObjects());
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsBuffer(buffer));
    EXPECT_FALSE(glIsVertexArray(vertexArray));
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsShader(shader));
    EXPECT_FALSE(glIsProgram(program)) << "the program in use survived";
    EXPECT_TRUE(glIsFramebuffer(ownFramebuffer));
    EXPECT_TRUE(glIsFramebuffer(screen));
    EXPECT_TRUE(glIsRenderbuffer(screenColor)) << "the screen's colour buffer went with the engine's objects";
    ExpectClearReadsBack(*host, 0);
    // A record with framebuffer 0 makes the host's own framebuffer the shown one again; binding it
    // is left to the test.
    host->SetScreenFramebuffer(GLESMainFramebuffer());
    glBindFramebuffer(GL_FRAMEBUFFER, ownFramebuffer);
    ExpectClearReadsBack(*host, 0);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST(NullGLESHost, OffersNoContextAndCountsPresents)
{
    std::unique_ptr<GLESHost> host = CreateNullGLESHost();
    EXPECT_EQ(0, host->GetAPIVersion());
    EXPECT_FALSE(host->MakeCurrent());
    EXPECT_EQ(nullptr, host->GetProcAddress("glEnable"));
    EXPECT_EQ(0u, host->GetMainFramebuffer().framebuffer);
    uint8_t pixel[4];
    EXPECT_FALSE(host->ReadMainFramebuffer(0, 0, 1, 1, pixel));
    EXPECT_FALSE(host->LoseEngineObjects());
    host->SetPresentReadback(true);
    // There is no framebuffer to read, so this present is counted and the image stays empty.
    host->Present();
    EXPECT_EQ(1, host->GetPresentCount());
    EXPECT_TRUE(host->GetPresentedImage().empty());
}
