/*
 * Checks how surface requests are routed to the hook tables that the ES 2 and ES 3 devices
 * install. Recording hooks take the devices' place: they log their calls as text in gCalls, and
 * the create hooks keep new surfaces in gSurfaces, whose order gives them their names. The lists
 * and the hook tables outlive a single test, so SetUp empties the lists and installs both tables,
 * and TearDown removes the hooks again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"

#include <memory>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace
{
std::vector<std::string> gCalls;
// Owns the surfaces the hooks make. The destroy hooks only log, so a pointer keeps its name until
// the next SetUp.
std::vector<std::unique_ptr<RenderSurfaceBase>> gSurfaces;

// Names follow the order of creation, starting at surface1. A pointer that is not in the list
// gives "null" just as a null one does.
std::string Name(const RenderSurfaceBase* surface)
{
    for (size_t i = 0; i < gSurfaces.size(); ++i)
        if (gSurfaces[i].get() == surface)
            return "surface" + std::to_string(i + 1);
    return "null";
}

// As a template argument, the API number can be used in the lambdas without a capture, and it
// marks which table a colour call came through.
template <int Api>
GLESSurfaceHooks RecordingHooks()
{
    GLESSurfaceHooks hooks;
    hooks.createColorSurface = [](RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer, int w, int h,
                                  bool is32, int samples, bool backBuffer) -> RenderSurfaceBase*
    {
        // Only a null surface leads to a new one; an existing one is logged and returned as it is,
        // which lets a test tell an update from a creation.
        if (existing == nullptr)
        {
            gSurfaces.push_back(std::make_unique<RenderSurfaceBase>());
            existing = gSurfaces.back().get();
        }
        gCalls.push_back("es" + std::to_string(Api) + " color " + Name(existing) + " tex " + std::to_string(texture) +
                         " rb " + std::to_string(renderbuffer) + " " + std::to_string(w) + "x" + std::to_string(h) +
                         (is32 ? " 32" : " 16") + " samples " + std::to_string(samples) + (backBuffer ? " back" : ""));
        return existing;
    };
    // The parameters without a name are left out of the log, so tests see only the renderbuffer
    // and the depth size.
    hooks.createDepthSurface = [](RenderSurfaceBase* existing, uint32_t, uint32_t renderbuffer, int, int, bool is24,
                                  int, bool) -> RenderSurfaceBase*
    {
        if (existing == nullptr)
        {
            gSurfaces.push_back(std::make_unique<RenderSurfaceBase>());
            existing = gSurfaces.back().get();
        }
        gCalls.push_back("depth " + Name(existing) + " rb " + std::to_string(renderbuffer) + (is24 ? " 24" : " 16"));
        return existing;
    };
    hooks.destroyColorSurface = [](RenderSurfaceBase* s) { gCalls.push_back("destroy color " + Name(s)); };
    hooks.destroyDepthSurface = [](RenderSurfaceBase* s) { gCalls.push_back("destroy depth " + Name(s)); };
    hooks.setSurfaceFramebuffer = [](RenderSurfaceBase* c, RenderSurfaceBase* d, uint32_t fbo)
    { gCalls.push_back("framebuffer " + Name(c) + " " + Name(d) + " " + std::to_string(fbo)); };
    hooks.setBackBufferSurfaces = [](RenderSurfaceBase* c, RenderSurfaceBase* d)
    { gCalls.push_back("back buffer " + Name(c) + " " + Name(d)); };
    return hooks;
}

class GLESSurfaceHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCalls.clear();
        gSurfaces.clear();
        SetGLESSurfaceHooks(2, RecordingHooks<2>());
        SetGLESSurfaceHooks(3, RecordingHooks<3>());
    }
    void TearDown() override { ResetGLESSurfaceHooks(); }
};
} // namespace

TEST_F(GLESSurfaceHooksTest, TheHostsMainFramebufferBecomesTheBackBufferOfTheAPIsDevice)
{
    GLESMainFramebuffer fb;
    // Framebuffer, colour and depth get different numbers, so a mix-up between them would show in
    // the log.
    fb.framebuffer = 3;
    fb.colorRenderbuffer = 1;
    fb.depthRenderbuffer = 2;
    fb.width = 320;
    fb.height = 200;
    fb.is32BitColor = true;
    fb.is24BitDepth = true;
    GLESMainSurfaces surfaces;
    ASSERT_TRUE(AdoptHostMainFramebuffer(3, fb, surfaces));
    EXPECT_THAT(gCalls, ElementsAre("es3 color surface1 tex 0 rb 1 320x200 32 samples 1 back", "depth surface2 rb 2 24",
                                    "framebuffer surface1 surface2 3", "back buffer surface1 surface2"));
    gCalls.clear();
    // The surfaces from the first call are passed in again with a new width, so the create hook
    // receives them as existing.
    fb.width = 640;
    ASSERT_TRUE(AdoptHostMainFramebuffer(3, fb, surfaces));
    EXPECT_EQ("es3 color surface1 tex 0 rb 1 640x200 32 samples 1 back", gCalls[0])
        << "the surfaces are updated, not remade";
    gCalls.clear();
    ReleaseHostMainFramebuffer(3, surfaces);
    EXPECT_THAT(gCalls, ElementsAre("destroy color surface1", "destroy depth surface2"));
    // Clearing the pointer matters because a later adoption with the same struct would otherwise
    // pass on a destroyed surface.
    EXPECT_EQ(nullptr, surfaces.color);
}

TEST_F(GLESSurfaceHooksTest, APIsOneAndTwoGoToTheES2DeviceTheRestToTheES3One)
{
    for (int api : {1, 2, 3, 4})
    {
        gCalls.clear();
        RenderSurfaceBase* surface = CreateColorSurfaceGLES(api, nullptr, 9, 0, 8, 8, false, 1, false);
        ASSERT_NE(nullptr, surface);
        // The log entry starts with the table's mark: API 1 must give "es2" and API 4 "es3".
        EXPECT_EQ(api <= 2 ? "es2" : "es3", gCalls[0].substr(0, 3)) << "api " << api;
    }
}

TEST_F(GLESSurfaceHooksTest, WithoutABackEndTheShellIsToldAndNothingIsMade)
{
    // Undoes what SetUp installed, so that the calls below find no hooks.
    ResetGLESSurfaceHooks();
    PreLogCapture log;
    GLESMainSurfaces surfaces;
    EXPECT_FALSE(AdoptHostMainFramebuffer(2, GLESMainFramebuffer(), surfaces));
    EXPECT_TRUE(log.Contains("No OpenGL ES device has installed its surface hooks"));
    EXPECT_EQ(nullptr, surfaces.color);
    // Nothing is checked afterwards; the call just has to return with no hooks and no surface.
    DestroyColorSurfaceGLES(2, nullptr);
}
