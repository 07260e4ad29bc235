#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
using CameraTests::CameraTest;

// What the loops hand the shaders before each object: its LOD fade and
// inverse scale in orvex_Scale, and whether it is fading.
TEST_F(CameraTest, LODFadeAndInverseScaleReachTheShaders)
{
    const struct
    {
        float fade;
        bool keyword;
    } cases[] = {{0.999f, false}, {1.0f, true}, {0.0f, true}, {0.5f, true}};
    GfxDevice& device = GetGfxDevice();
    const int keyword = GetShaderKeywordIndex("ENABLE_LOD_FADE");
    for (const auto& c : cases)
    {
        SetLODFadeAndInverseScale(device, c.fade, 0.25f);
        const Vector4f scale = device.GetBuiltinParamValues().GetInstanceVectorParam(kShaderInstanceVecScale);
        EXPECT_EQ(scale, Vector4f(0, 0, c.fade, 0.25f)) << "fade " << c.fade;
        EXPECT_EQ(GetGlobalShaderKeywordSet().IsEnabled(keyword), c.keyword) << "fade " << c.fade;
    }
    GetGlobalShaderKeywordSet().Disable(keyword);
}
} // namespace
