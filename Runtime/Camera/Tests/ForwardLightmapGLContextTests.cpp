// Each draw of the forward loop binds its renderer's lightmap.

#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
using namespace CameraTests;

// Shows the lightmap the draw has bound.
const char* kLightmapShader = "Shader \"Test/ShowLightmap\" { SubShader { Pass { ZWrite Off Cull Off"
                              " SetTexture [orvex_Lightmap] { combine texture } } } }";

class GLES2ForwardLightmaps : public GLES2CameraTest
{
protected:
    void TearDown() override
    {
        // The slot is emptied before the base teardown, so the manager context does not keep
        // pointing at this test's LightmapSettings.
        SetGameManager(kLightmapSettings, nullptr);
        GLES2CameraTest::TearDown();
    }
};

TEST_F(GLES2ForwardLightmaps, EachDrawShowsItsRendererLightmap)
{
    LightmapSettings* lightmaps = static_cast<LightmapSettings*>(
        Object::CreateObjectOfClass(ClassID(LightmapSettings), 0, kMemBaseObject, kCreateObjectDefault));
    Track(*lightmaps);
    // SetLightmapIndex below picks from this array: index 0 is red, index 1 is blue, and neither
    // matches the green background.
    LightmapSettings::LightmapArray sets(2);
    sets[0].m_Lightmap = &NewFlatTexture(ColorRGBAf(1, 0, 0, 1));
    sets[1].m_Lightmap = &NewFlatTexture(ColorRGBAf(0, 0, 1, 1));
    lightmaps->SetLightmaps(sets);
    SetGameManager(kLightmapSettings, lightmaps);

    // A half height of 64 units on 128 pixels makes one unit one pixel, with pixel x = world x +
    // 64: the left quad covers x 16 to 48, the right one 80 to 112.
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 1, 0, 1));
    Orvex::Material& material = NewMaterial(NewShader(kLightmapShader), ColorRGBAf(1, 1, 1, 1));
    // Same material and shader: only the lightmap tells the draws apart.
    MeshRenderer& left = NewFlatQuad(Vector3f(-32, 0, 0), 32, material, "left");
    MeshRenderer& right = NewFlatQuad(Vector3f(32, 0, 0), 32, material, "right");
    // The indices run against creation order, so a draw that kept the previous lightmap or counted
    // up from 0 would show a wrong colour.
    left.SetLightmapIndex(1);
    right.SetLightmapIndex(0);
    Renderer::UpdateQueuedRenderers();

    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{0, 0, 255}), ReadPixel(32, 64), "left quad, lightmap 1");
    EXPECT_RGB_NEAR((RGB{255, 0, 0}), ReadPixel(96, 64), "right quad, lightmap 0");
    EXPECT_RGB_NEAR((RGB{0, 255, 0}), ReadPixel(64, 120), "background");

    // No UpdateQueuedRenderers call follows: the next RenderCameras has to pick up the new index
    // by itself.
    right.SetLightmapIndex(1);
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{0, 0, 255}), ReadPixel(96, 64), "right quad, now lightmap 1");
}
} // namespace
