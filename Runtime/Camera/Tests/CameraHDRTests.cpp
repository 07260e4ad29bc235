#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"

#include <string>

// Whether a camera renders into HDR buffers, and the warnings an HDR camera
// gives at load time when it will not, on the recording device (whose HDR
// format is half float and whose default format is 8-bit).
namespace
{
using CameraTests::CameraTest;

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
        caps.hasPrePassRenderLoop = true;
    }
    void TearDown() override
    {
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

        LogRecorder logs;
        camera.AwakeAfterLoad(kDidLoadFromDisk);
        if (c.warning != nullptr)
            EXPECT_EQ(1, logs.Count(c.warning)) << c.what << ": " << logs.Last();
        else
            EXPECT_TRUE(logs.Empty()) << c.what << ": " << logs.Last();
    }
}
} // namespace
