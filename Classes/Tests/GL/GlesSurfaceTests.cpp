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
uintptr_t gNextHandle = 0x1000;

RenderSurfaceBase* FakeSurface(RenderSurfaceBase* existing)
{
    return existing != nullptr ? existing : reinterpret_cast<RenderSurfaceBase*>(gNextHandle += 0x10);
}

GLESSurfaceHooks RecordingHooks()
{
    GLESSurfaceHooks hooks;
    hooks.createColorSurface =
        [](RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer, int w, int h, bool, int samples, bool)
    {
        gHookCalls.push_back("color " + std::string(texture ? "texture " : "renderbuffer ") + std::to_string(w) + "x" +
                             std::to_string(h) + " samples " + std::to_string(samples) +
                             (texture == 0 && renderbuffer == 0 ? " without storage" : ""));
        return FakeSurface(existing);
    };
    hooks.createDepthSurface =
        [](RenderSurfaceBase* existing, uint32_t, uint32_t renderbuffer, int w, int h, bool, int, bool)
    {
        gHookCalls.push_back("depth " + std::to_string(w) + "x" + std::to_string(h) +
                             (renderbuffer == 0 ? " without storage" : ""));
        return FakeSurface(existing);
    };
    hooks.destroyColorSurface = [](RenderSurfaceBase*) { gHookCalls.push_back("destroy color"); };
    hooks.destroyDepthSurface = [](RenderSurfaceBase*) { gHookCalls.push_back("destroy depth"); };
    hooks.setSurfaceFramebuffer = [](RenderSurfaceBase*, RenderSurfaceBase*, uint32_t) {};
    hooks.setBackBufferSurfaces = [](RenderSurfaceBase*, RenderSurfaceBase*) { gHookCalls.push_back("back buffer"); };
    return hooks;
}

class SurfaceFixture
{
public:
    explicit SurfaceFixture(int api)
    {
        GLESHostSettings settings;
        settings.apiVersion = api;
        settings.width = 8;
        settings.height = 8;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        EXPECT_TRUE(result.error.empty()) << result.error;
        host = std::move(result.host);
        gHookCalls.clear();
        SetGLESSurfaceHooks(api, RecordingHooks());
        if (host)
            surfaces = std::make_unique<GLESDisplaySurfaceAPI>(*host);
    }
    ~SurfaceFixture()
    {
        display.reset();
        surfaces.reset();
        ResetGLESSurfaceHooks();
    }
    OrvexDisplaySurfaceGLES& Make(float width, float height, int samples, int renderW, int renderH, bool depth24 = true)
    {
        display = std::make_unique<DisplayConnection>(ShellScreen{1, width, height, 1}, surfaces.get());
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

void Clear(GLuint framebuffer, float r, float g, float b)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<uint8_t> Read(GLuint framebuffer, int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

GLint AttachmentType(GLuint framebuffer, GLenum attachment)
{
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
    EXPECT_EQ(std::vector<std::string>({"color texture 640x360 samples 0", "depth 640x360",
                                        "color renderbuffer 1334x750 samples 1", "depth 1334x750 without storage"}),
              gHookCalls);

    Clear(s.systemFramebuffer, 0, 0, 0);
    Clear(s.targetFramebuffer, 0, 1, 0);
    gHookCalls.clear();
    f.display->Present();
    EXPECT_EQ(std::vector<std::string>({"back buffer"}), gHookCalls) << "the screen pair is bound for the copy";
    const std::vector<uint8_t> screen = Read(s.systemFramebuffer, 1334, 750);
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
    OrvexDisplaySurfaceGLES& s = f.Make(64, 32, 0, 0, 0);
    EXPECT_EQ(0u, s.targetColorRT);
    EXPECT_EQ(nullptr, s.systemColorBuffer);
    EXPECT_EQ(nullptr, s.systemDepthBuffer);
    EXPECT_EQ(GL_RENDERBUFFER, AttachmentType(s.systemFramebuffer, GL_DEPTH_ATTACHMENT));
    EXPECT_EQ(GLenum(GL_DEPTH24_STENCIL8), s.depthFormat);
    gHookCalls.clear();
    f.display->Present();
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
    Clear(s.systemFramebuffer, 0, 0, 0);
    Clear(s.msaaFramebuffer, 1, 0, 0);
    f.display->Present();
    const std::vector<uint8_t> screen = Read(s.systemFramebuffer, 32, 16);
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
    EXPECT_EQ(GL_NONE, AttachmentType(s.systemFramebuffer, GL_STENCIL_ATTACHMENT));
}

// OpenGL ES 2.0 on Mesa has no multisampled resolve and no blit: the sample
// count is 0 and frames are drawn at the screen's size.
TEST(GLES2GlesDisplaySurface, NoMultisamplingAndScreenSizedRendering)
{
    SurfaceFixture f(2);
    ASSERT_NE(nullptr, f.host);
    EXPECT_FALSE(f.surfaces->SupportsMSAA());
    EXPECT_TRUE(f.surfaces->SupportsDiscard());
    OrvexDisplaySurfaceGLES& s = f.Make(64, 32, 4, 32, 16);
    EXPECT_EQ(0, s.msaaSamples);
    EXPECT_EQ(0u, s.msaaFramebuffer);
    EXPECT_EQ(0u, s.targetColorRT);
    EXPECT_EQ(64u, s.targetWidth);
    glBindFramebuffer(GL_FRAMEBUFFER, s.systemFramebuffer);
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    f.display->Present();
    EXPECT_EQ(1, f.surfaces->GetPresentCount());
}
