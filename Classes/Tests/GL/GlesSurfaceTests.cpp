/*
 * Runs the GLES surface code on a headless GL context and checks both the framebuffers it builds
 * and the pixels that reach the screen. The fixture creates the host, the surface API and a
 * display connection, in that order, and its hooks record the calls made to the engine in lists
 * shared by the tests. A test builds a surface with Make, clears or draws into the framebuffer the
 * engine would use, presents, and then examines the result. Rendering size and sample count decide
 * the path: straight into the screen framebuffer, through a target texture, or through a
 * multisampled buffer. The GL calls made here need the fixture's context, so the fixture must come
 * first in each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Orvex/DisplayManager.h"
#include "Classes/Orvex/GlesSurface.h"
#include "Host/EAGL/GLESHeaders.h"
#include "Host/EAGL/GLESHost.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"

namespace
{
// The engine's side of the surfaces, recorded: handles are made-up addresses.
std::vector<std::string> gHookCalls;
// Raised by 0x10 before each use, so the first handle is 0x1010. It is not reset between tests, so
// new handles never repeat an old one.
uintptr_t gNextHandle = 0x1000;
// The framebuffer of each pair the surface code registered, in order.
std::vector<uint32_t> gPairFramebuffers;

// Hands an existing surface back unchanged, so a rebuild keeps its handle; a null one gets a new
// address. The addresses must not be dereferenced.
RenderSurfaceBase* FakeSurface(RenderSurfaceBase* existing)
{
    return existing != nullptr ? existing : reinterpret_cast<RenderSurfaceBase*>(gNextHandle += 0x10);
}

GLESSurfaceHooks RecordingHooks()
{
    GLESSurfaceHooks hooks;
    // A nonzero texture is logged as "texture", anything else as "renderbuffer". With both names
    // zero the entry ends in " without storage", which marks a surface that has a handle but no GL
    // object behind it.
    hooks.createColorSurface =
        [](RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer, int w, int h, bool, int samples, bool)
    {
        gHookCalls.push_back("color " + std::string(texture ? "texture " : "renderbuffer ") + std::to_string(w) + "x" +
                             std::to_string(h) + " samples " + std::to_string(samples) +
                             (texture == 0 && renderbuffer == 0 ? " without storage" : ""));
        return FakeSurface(existing);
    };
    // The texture argument is ignored, so a depth surface counts as having storage only when it
    // has a renderbuffer.
    hooks.createDepthSurface =
        [](RenderSurfaceBase* existing, uint32_t, uint32_t renderbuffer, int w, int h, bool, int, bool)
    {
        gHookCalls.push_back("depth " + std::to_string(w) + "x" + std::to_string(h) +
                             (renderbuffer == 0 ? " without storage" : ""));
        return FakeSurface(existing);
    };
    hooks.destroyColorSurface = [](RenderSurfaceBase*) { gHookCalls.push_back("destroy color"); };
    hooks.destroyDepthSurface = [](RenderSurfaceBase*) { gHookCalls.push_back("destroy depth"); };
    // Framebuffers go to a list of their own, which keeps them out of the exact comparisons of
    // gHookCalls.
    hooks.setSurfaceFramebuffer = [](RenderSurfaceBase*, RenderSurfaceBase*, uint32_t framebuffer)
    { gPairFramebuffers.push_back(framebuffer); };
    hooks.setBackBufferSurfaces = [](RenderSurfaceBase*, RenderSurfaceBase*) { gHookCalls.push_back("back buffer"); };
    return hooks;
}

// Owns the chain a surface needs. Each member uses the one declared before it, so the declaration
// order matters for destruction as well.
class SurfaceFixture
{
public:
    explicit SurfaceFixture(int api)
    {
        GLESHostSettings settings;
        settings.apiVersion = api;
        // The host's own size is independent of the screen sizes given to Make.
        settings.width = 8;
        settings.height = 8;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        // An ASSERT macro cannot be used in a constructor, so a failure is reported here and
        // leaves host null. Tests must check host before calling Make, which needs surfaces.
        EXPECT_TRUE(result.error.empty()) << result.error;
        host = std::move(result.host);
        // Clears what an earlier fixture recorded, as these lists outlive it.
        gHookCalls.clear();
        gPairFramebuffers.clear();
        SetGLESSurfaceHooks(api, RecordingHooks());
        if (host)
            surfaces = std::make_unique<GLESDisplaySurfaceAPI>(*host);
    }
    ~SurfaceFixture()
    {
        // The connection frees its surface through the surface API, so it goes first. The hooks
        // are reset after both, so destroy calls still find them, and the host goes last, as a
        // member, after this body.
        display.reset();
        surfaces.reset();
        ResetGLESSurfaceHooks();
    }
    // Builds a connection at scale 1, so width and height are pixels. The reference returned is
    // good until the next Make or the end of the fixture.
    OrvexDisplaySurfaceGLES& Make(float width, float height, int samples, int renderW, int renderH, bool depth24 = true,
                                  bool mainDisplay = false)
    {
        display = std::make_unique<DisplayConnection>(ShellScreen{1, width, height, 1}, surfaces.get());
        // Creates the surface object, so that the main display flag can be set on it before
        // RecreateSurface builds the buffers.
        display->InitRendering();
        display->GetSurface()->isMainDisplaySurface = mainDisplay;
        RenderingSurfaceParams params;
        params.msaaSampleCount = samples;
        params.renderW = renderW;
        params.renderH = renderH;
        params.use24BitDepth = depth24;
        display->RecreateSurface(params);
        return static_cast<OrvexDisplaySurfaceGLES&>(*display->GetSurface());
    }

    std::unique_ptr<GLESHost> host;
    std::unique_ptr<GLESDisplaySurfaceAPI> surfaces;
    std::unique_ptr<DisplayConnection> display;
};

// Leaves the framebuffer bound; the other helpers bind their own and do not rely on it.
void Clear(GLuint framebuffer, float r, float g, float b)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<uint8_t> Read(GLuint framebuffer, int width, int height)
{
    // Four bytes a pixel, so each row is a multiple of four bytes and GL's default pack alignment
    // adds no padding. 1334 x 750 takes 4,002,000 bytes.
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GLint AttachmentType(GLuint framebuffer, GLenum attachment)
{
    // GL_NONE is also what GL reports for an attachment point with nothing attached.
    GLint type = GL_NONE;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    return type;
}
} // namespace

// Rendering at 640 x 360 on a 1334 x 750 screen: a target texture of that
// size is drawn into and copied, stretched, to the screen at present.
TEST(GlesDisplaySurface, LowerRenderingSizeDrawsIntoATargetCopiedToTheScreen)
{
    SurfaceFixture f(3);
    ASSERT_NE(nullptr, f.host);
    OrvexDisplaySurfaceGLES& s = f.Make(1334, 750, 0, 640, 360);
    ASSERT_NE(0u, s.targetColorRT);
    ASSERT_NE(0u, s.targetFramebuffer);
    EXPECT_EQ(0u, s.msaaFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, s.targetFramebuffer);
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    EXPECT_EQ(GL_RENDERBUFFER, AttachmentType(s.targetFramebuffer, GL_DEPTH_ATTACHMENT))
        << "depth goes with the target";
    EXPECT_NE(nullptr, s.systemColorBuffer);
    EXPECT_NE(nullptr, s.systemDepthBuffer);
    // The pair the engine draws into comes first, then the screen's. The screen's depth surface
    // has no storage because the depth buffer is attached to the target.
    EXPECT_EQ(std::vector<std::string>({"color texture 640x360 samples 0", "depth 640x360",
                                        "color renderbuffer 1334x750 samples 1", "depth 1334x750 without storage"}),
              gHookCalls);

    // The screen starts black and the target green, so green on the screen can only have come from
    // the copy.
    Clear(s.systemFramebuffer, 0, 0, 0);
    Clear(s.targetFramebuffer, 0, 1, 0);
    gHookCalls.clear();
    f.display->Present();
    EXPECT_EQ(std::vector<std::string>({"back buffer"}), gHookCalls) << "the screen pair is bound for the copy";
    const std::vector<uint8_t> screen = Read(s.systemFramebuffer, 1334, 750);
    // Probes the first pixel, the start of row 375 (byte 2,001,000) and the last pixel. A copy
    // left at 640 x 360 would miss the last one, so this also shows the stretch.
    for (size_t i : {size_t(0), screen.size() / 2, screen.size() - 4})
    {
        EXPECT_EQ(0, screen[i]) << i;
        EXPECT_EQ(255, screen[i + 1]) << i;
    }
    EXPECT_EQ(1, f.surfaces->GetPresentCount());
}

// At the screen's size without multisampling the engine draws straight into
// the screen framebuffer: no target, no screen handles, nothing copied.
TEST(GlesDisplaySurface, ScreenSizedRenderingUsesTheScreenFramebuffer)
{
    SurfaceFixture f(3);
    ASSERT_NE(nullptr, f.host);
    // Zero for both rendering sizes means the screen's size.
    OrvexDisplaySurfaceGLES& s = f.Make(64, 32, 0, 0, 0);
    EXPECT_EQ(0u, s.targetColorRT);
    EXPECT_EQ(nullptr, s.systemColorBuffer);
    EXPECT_EQ(nullptr, s.systemDepthBuffer);
    EXPECT_EQ(GL_RENDERBUFFER, AttachmentType(s.systemFramebuffer, GL_DEPTH_ATTACHMENT));
    EXPECT_EQ(GLenum(GL_DEPTH24_STENCIL8), s.depthFormat);
    gHookCalls.clear();
    f.display->Present();
    // There is no copy, so the screen pair never has to be bound as the back buffer.
    EXPECT_TRUE(gHookCalls.empty());
}

// Four samples at the screen's size: a multisampled buffer resolved into the
// screen framebuffer at present.
TEST(GlesDisplaySurface, MultisampledBufferIsResolvedIntoTheScreen)
{
    SurfaceFixture f(3);
    ASSERT_NE(nullptr, f.host);
    OrvexDisplaySurfaceGLES& s = f.Make(32, 16, 4, 0, 0);
    ASSERT_NE(0u, s.msaaFramebuffer);
    EXPECT_EQ(0u, s.targetColorRT);
    EXPECT_EQ(4, s.msaaSamples);
    glBindFramebuffer(GL_FRAMEBUFFER, s.msaaFramebuffer);
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    // Black against red: the resolve is the one step that can turn the screen red.
    Clear(s.systemFramebuffer, 0, 0, 0);
    Clear(s.msaaFramebuffer, 1, 0, 0);
    f.display->Present();
    const std::vector<uint8_t> screen = Read(s.systemFramebuffer, 32, 16);
    // The red bytes of the first and last pixels, so the resolve must reach both corners.
    EXPECT_EQ(255, screen[0]);
    EXPECT_EQ(255, screen[screen.size() - 4]);
}

TEST(GlesDisplaySurface, SixteenBitDepthHasNoStencil)
{
    SurfaceFixture f(3);
    ASSERT_NE(nullptr, f.host);
    OrvexDisplaySurfaceGLES& s = f.Make(32, 16, 0, 0, 0, false);
    EXPECT_EQ(GLenum(GL_DEPTH_COMPONENT16), s.depthFormat);
    EXPECT_EQ(GL_RENDERBUFFER, AttachmentType(s.systemFramebuffer, GL_DEPTH_ATTACHMENT));
    // The 16-bit format carries no stencil bits, while the 24-bit one is GL_DEPTH24_STENCIL8 and
    // holds both.
    EXPECT_EQ(GL_NONE, AttachmentType(s.systemFramebuffer, GL_STENCIL_ATTACHMENT));
}

// OpenGL ES 2.0 on Mesa has no multisampled resolve and no blit: the sample
// count is 0, and a rendering size below the screen's still gets its target,
// which the engine's copy brings to the screen.
TEST(GLES2GlesDisplaySurface, NoMultisamplingAndALowerResolutionStillGetsItsTarget)
{
    SurfaceFixture f(2);
    ASSERT_NE(nullptr, f.host);
    EXPECT_FALSE(f.surfaces->SupportsMSAA());
    EXPECT_TRUE(f.surfaces->SupportsDiscard());
    // Asks for four samples on purpose, to see the count come down to 0 while the size of 32 x 16
    // is kept.
    OrvexDisplaySurfaceGLES& s = f.Make(64, 32, 4, 32, 16);
    EXPECT_EQ(0, s.msaaSamples);
    EXPECT_EQ(0u, s.msaaFramebuffer);
    EXPECT_NE(0u, s.targetColorRT) << "the lower resolution was dropped for the screen's";
    EXPECT_EQ(32u, s.targetWidth);
    EXPECT_EQ(16u, s.targetHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, s.targetFramebuffer);
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    glBindFramebuffer(GL_FRAMEBUFFER, s.systemFramebuffer);
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    f.display->Present();
    EXPECT_EQ(1, f.surfaces->GetPresentCount());
}

namespace
{
// A white triangle over the lower left half of the framebuffer bound, whose
// long edge runs through the centres of the pixels on the diagonal.
void DrawLowerLeftTriangle(int size)
{
    // Written in the ES 2.0 shading language, which ES 3.0 contexts accept too.
    const char* vertex = "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }";
    const char* fragment = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";
    const GLuint program = glCreateProgram();
    for (auto [type, text] :
         {std::pair{GLenum(GL_VERTEX_SHADER), vertex}, std::pair{GLenum(GL_FRAGMENT_SHADER), fragment}})
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // The shader is attached, so this only marks it; GL frees it together with the program.
        glDeleteShader(shader);
    }
    // A bound location takes effect at the next link, so this has to come before glLinkProgram.
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    const float corners[] = {-1, -1, 1, -1, -1, 1};
    // With no buffer bound, the pointer below is read from client memory at the draw call, so
    // corners must stay alive until then.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glEnableVertexAttribArray(0);
    // Maps the long edge, x + y = 0, onto the pixel diagonal. At size 16, pixel (3, 12) has its
    // centre at (3.5, 12.5), and the sum of 16 puts it on the edge.
    glViewport(0, 0, size, size);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(0);
    // A program in use is not freed until it is unbound, so this comes before the delete.
    glUseProgram(0);
    glDeleteProgram(program);
}
} // namespace

// The main display's frame, drawn where the engine draws it, reaches the
// host's presented image: with multisampling the pixels the edge crosses
// blend; without, every pixel is either in or out. A sample count above what
// the context offers is cut to its maximum instead of leaving the buffer
// incomplete (and the screen black).
TEST(GlesDisplaySurface, MainDisplayFramesArePresentedWithAndWithoutMultisampling)
{
    // A samples value of -1 stands for the context's maximum, which is known only once a context
    // exists.
    struct Case
    {
        int asked, samples;
        bool blended;
    };
    GLint maxSamples = 0;
    for (const Case& c : {Case{0, 0, false}, Case{4, 4, true}, Case{64, -1, true}})
    {
        SCOPED_TRACE("samples asked " + std::to_string(c.asked));
        SurfaceFixture f(3);
        ASSERT_NE(nullptr, f.host);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // The case that asks for 64 tests the cut only if the context offers fewer.
        ASSERT_GT(64, maxSamples);
        const int size = 16;
        OrvexDisplaySurfaceGLES& s = f.Make(size, size, c.asked, 0, 0, true, true);
        EXPECT_EQ(c.samples < 0 ? maxSamples : c.samples, s.msaaSamples);
        ASSERT_FALSE(gPairFramebuffers.empty());
        // The first pair registered is the one the engine draws into: the multisampled framebuffer
        // if there is one, otherwise the screen's.
        const GLuint drawn = gPairFramebuffers.front();
        EXPECT_EQ(c.asked > 1 ? s.msaaFramebuffer : s.systemFramebuffer, drawn);
        glBindFramebuffer(GL_FRAMEBUFFER, drawn);
        ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        EXPECT_EQ(s.systemFramebuffer, f.host->GetMainFramebuffer().framebuffer) << "the host shows the screen buffer";

        DrawLowerLeftTriangle(size);
        // Turned on before the present whose image is read below.
        f.host->SetPresentReadback(true);
        f.display->Present();
        EXPECT_EQ(1, f.host->GetPresentCount());
        const std::vector<uint8_t>& shown = f.host->GetPresentedImage();
        ASSERT_EQ(size_t(size * size * 4), shown.size());
        // Row 0 is the bottom row. Pixel (15, 15) starts at byte (15 * 16 + 15) * 4 = 1020.
        auto red = [&](int x, int y) { return int(shown[(size_t(y) * size + x) * 4]); };
        EXPECT_EQ(255, red(0, 0)) << "inside";
        EXPECT_EQ(0, red(size - 1, size - 1)) << "outside";
        // Walks the diagonal without its two end pixels, where the triangle's corners meet the
        // edge.
        for (int i = 1; i < size - 1; ++i)
        {
            const int edge = red(i, size - 1 - i);
            // With four samples, one to three of them covered give a red of about 64, 128 or 191,
            // all inside these bounds. With a single sample only 0 or 255 can occur.
            if (c.blended)
                EXPECT_TRUE(edge > 32 && edge < 224) << "edge pixel " << i << ": " << edge;
            else
                EXPECT_TRUE(edge == 0 || edge == 255) << "edge pixel " << i << ": " << edge;
        }
    }
}
