/*
 * Runs tables of settings through a camera and compares what it reports, logs or leaves in the
 * global keyword set with the row's expected value. The rows of a table share one camera and write
 * to global state, the graphics capabilities and the render manager's environment, so each row
 * sets again the inputs it varies. The fixture turns on the capabilities both tests start from and
 * resets them before the base class takes the scene down.
 */
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <string>

// Whether a camera renders into HDR buffers, and the warnings an HDR camera
// gives at load time when it will not, on the recording device (whose HDR
// format is half float and whose default format is 8-bit); and the soft
// particle keyword its depth-texture step leaves on.
namespace
{
using CameraTests::CameraTest;

// Matched against the log, so a change of wording in the camera's message has to be made here as
// well.
const char* const kMultisampleWarning =
    "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render without "
    "HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.";
const char* const kFormatWarning =
    "HDR RenderTexture format is not supported on this platform. This camera will render without HDR buffers.";

class CameraHDRTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        // The pre-pass rows stop the test if the camera reports another path, so the device has to
        // claim this loop.
        caps.hasPrePassRenderLoop = true;
    }
    void TearDown() override
    {
        // The capabilities are global and the last HDR row leaves half-float support off; without
        // the reset, later tests would inherit that.
        ResetGraphicsCaps();
        CameraTest::TearDown();
    }
};

struct HDRCase
{
    const char* what;
    bool hdr;
    bool halfFloatTargets;
    int antiAliasing;
    int path;
    // Not tied to the warning: the vertex-lit row with 2 samples expects false here and still no
    // message.
    bool usingHDR;
    const char* warning; // what CheckHDRSupport says, if anything
};

TEST_F(CameraHDRTest, UsingHDRNeedsTheRequestTheFormatAndNoForwardMultisampling)
{
    ASSERT_TRUE(RenderTexture::IsEnabled());
    const HDRCase cases[] = {
        {"not asked", false, true, 0, kRenderPathForward, false, nullptr},
        {"forward", true, true, 0, kRenderPathForward, true, nullptr},
        {"pre-pass", true, true, 0, kRenderPathPrePass, true, nullptr},
        {"forward with multisampling", true, true, 4, kRenderPathForward, false, kMultisampleWarning},
        {"pre-pass with multisampling", true, true, 4, kRenderPathPrePass, true, nullptr},
        {"vertex-lit with multisampling", true, true, 2, kRenderPathVertex, false, nullptr},
        {"no half-float targets", true, false, 0, kRenderPathPrePass, false, kFormatWarning},
    };
    Camera& camera = NewCamera(Vector3f(0, 0, -10));
    for (const HDRCase& c : cases)
    {
        GetGraphicsCaps().supportsRTFormat[kRTFormatARGBHalf] = c.halfFloatTargets;
        GetRenderManager().GetEnvironment().antiAliasing = c.antiAliasing;
        camera.SetRenderingPath(c.path);
        ASSERT_EQ(c.path, camera.GetRenderingPath()) << c.what;
        camera.SetHDR(c.hdr);
        EXPECT_EQ(c.usingHDR, camera.GetUsingHDR()) << c.what;

        // Made after the setters and the query, so it holds just what AwakeAfterLoad logs, and
        // made anew for each row.
        LogRecorder logs;
        camera.AwakeAfterLoad(kDidLoadFromDisk);
        if (c.warning != nullptr)
            EXPECT_EQ(1, logs.Count(c.warning)) << c.what << ": " << logs.Last();
        else
            EXPECT_TRUE(logs.Empty()) << c.what << ": " << logs.Last();
    }
}

struct SoftParticlesCase
{
    const char* what;
    bool softParticles;
    int path;
    // By the row labels, 0 asks for nothing, 1 for depth and 2 for depth-normals.
    int depthTextureMode;
    bool depthTargets;
    bool depthStencilTextures;
    bool keyword;
};

// Soft particles read the depth texture: the keyword is on when the quality
// level asks for them and the camera gets a depth texture (the pre-pass path
// always has one).
TEST_F(CameraHDRTest, SoftParticlesNeedADepthTexture)
{
    const SoftParticlesCase cases[] = {
        {"off in the quality level", false, kRenderPathForward, 1, true, true, false},
        {"forward without a depth texture", true, kRenderPathForward, 0, true, true, false},
        {"forward asking for depth", true, kRenderPathForward, 1, true, true, true},
        {"forward asking for depth-normals only", true, kRenderPathForward, 2, true, true, false},
        {"forward without depth render targets", true, kRenderPathForward, 1, false, true, false},
        {"pre-pass", true, kRenderPathPrePass, 0, true, true, true},
        {"pre-pass without depth render targets", true, kRenderPathPrePass, 0, false, false, true},
    };
    Camera& camera = NewCamera(Vector3f(0, 0, -10));
    const int keyword = GetShaderKeywordIndex("SOFTPARTICLES_ON");
    for (const SoftParticlesCase& c : cases)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRTFormat[kRTFormatDepthTexture] = c.depthTargets;
        caps.hasDepthStencilTexture = c.depthStencilTextures;
        GetRenderManager().GetEnvironment().softParticles = c.softParticles;
        camera.SetDepthTextureMode(c.depthTextureMode);
        // Switched on ahead of the step, so a row expecting false passes only if the step turns
        // the keyword off, and a row expecting true shows that it was left on.
        GetGlobalShaderKeywordSet().Enable(keyword);
        CullResults results;
        // The step takes its path from the cull results; no Cull call fills them here.
        results.renderPath = c.path;
        camera.RenderDepthTextures(results);
        EXPECT_EQ(c.keyword, GetGlobalShaderKeywordSet().IsEnabled(keyword)) << c.what;
    }
    // The last row leaves the keyword on and the set is global, so it is switched off for the
    // tests that follow.
    GetGlobalShaderKeywordSet().Disable(keyword);
}
} // namespace
