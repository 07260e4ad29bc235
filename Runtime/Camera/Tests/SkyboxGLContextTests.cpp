/*
 * Renders cameras that clear to a skybox and compares pixels read back with the colours of the
 * test shaders. The tests put a material in gSky, and the installed lookup function Sky hands it
 * out when a frame is rendered, so a test can change or remove the sky between two frames without
 * touching the camera. The fixture swaps the lookup in SetUp and puts the earlier one back in
 * TearDown, because it outlives a single test.
 */
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Camera/Skybox.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
using namespace CameraTests;

// One flat colour per face, in face order: +Z red, -Z green, +X blue,
// -X yellow, +Y magenta, -Y cyan.
const char* kSixFaces = "Shader \"Test/SixFaces\" { SubShader { Tags { \"Queue\"=\"Background\" }"
                        " Pass { ZWrite Off Cull Off Color (1,0,0,1) }"
                        " Pass { ZWrite Off Cull Off Color (0,1,0,1) }"
                        " Pass { ZWrite Off Cull Off Color (0,0,1,1) }"
                        " Pass { ZWrite Off Cull Off Color (1,1,0,1) }"
                        " Pass { ZWrite Off Cull Off Color (1,0,1,1) }"
                        " Pass { ZWrite Off Cull Off Color (0,1,1,1) } } }";
const char* kOneColour = "Shader \"Test/OneColour\" { SubShader { Pass { ZWrite Off Cull Off Color (1,0.5,0,1) } } }";
// Writes depth, so the skybox drawn after it stays behind.
const char* kDepthWriting = "Shader \"Test/DepthWhite\" { SubShader { Pass { Cull Off Color (1,1,1,1) } } }";

Orvex::Material* gSky = nullptr;

Orvex::Material* Sky()
{
    return gSky;
}

class GLES2Skybox : public GLES2CameraTest
{
protected:
    void SetUp() override
    {
        GLES2CameraTest::SetUp();
        // Read before the next line overwrites it; TearDown has nothing else to restore from.
        m_SavedLookup = GetSkyboxMaterialLookup();
        SetSkyboxMaterialLookup(&Sky);
    }
    void TearDown() override
    {
        SetSkyboxMaterialLookup(m_SavedLookup);
        // Cleared so that no later test starts out with this test's material.
        gSky = nullptr;
        GLES2CameraTest::TearDown();
    }
    SkyboxMaterialLookup m_SavedLookup = nullptr;

    // A perspective camera at the origin whose far plane is far nearer than
    // the cube (ten times the far distance).
    Camera& SkyCamera()
    {
        Camera& camera = NewCamera(Vector3f(0, 0, 0));
        camera.SetNear(0.3f);
        camera.SetFar(1.0f);
        camera.SetClearFlags(kCameraClearSkybox);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return camera;
    }
    Orvex::Material& NewShaderMaterial(const char* text)
    {
        // Registered with Track, so the tests hold a reference and do not delete the material
        // themselves.
        Orvex::Material* material = Orvex::Material::CreateMaterial(&NewShader(text), 0);
        Track(*material);
        return *material;
    }
};

TEST_F(GLES2Skybox, EachViewingDirectionShowsItsFacesColour)
{
    Camera& camera = SkyCamera();
    gSky = &NewShaderMaterial(kSixFaces);
    const Vector3f up(0, 1, 0), right(1, 0, 0);
    // Each view is a multiple of 90 degrees from +Z: a quarter turn about up faces +X, and a
    // negative quarter turn about right faces +Y.
    const float quarter = kHalfPI;
    struct
    {
        Quaternionf rotation;
        RGB expected;
        const char* what;
    } const views[] = {
        {Quaternionf::identity(), {255, 0, 0}, "+Z"},
        {AxisAngleToQuaternion(up, 2 * quarter), {0, 255, 0}, "-Z"},
        {AxisAngleToQuaternion(up, quarter), {0, 0, 255}, "+X"},
        {AxisAngleToQuaternion(up, -quarter), {255, 255, 0}, "-X"},
        {AxisAngleToQuaternion(right, -quarter), {255, 0, 255}, "+Y"},
        {AxisAngleToQuaternion(right, quarter), {0, 255, 255}, "-Y"},
    };
    for (const auto& view : views)
    {
        camera.GetGameObject().GetTransform().SetRotation(view.rotation);
        GetRenderManager().RenderCameras();
        // Two pixels away from the centre are read as well, so a face that covers only part of the
        // view, or a neighbouring face showing at the side, fails the test.
        for (const auto& pixel : {std::pair{64, 64}, std::pair{20, 20}, std::pair{110, 100}})
            EXPECT_RGB_NEAR(view.expected, ReadPixel(pixel.first, pixel.second),
                            std::string("looking ") + view.what + " at " + std::to_string(pixel.first) + "," +
                                std::to_string(pixel.second));
    }
}

TEST_F(GLES2Skybox, AOnePassSkyFillsTheViewBehindTheOpaqueScene)
{
    SkyCamera();
    gSky = &NewShaderMaterial(kOneColour);
    // 0.2 wide at 0.5 in front: the middle third of the picture.
    NewFlatQuad(Vector3f(0, 0, 0.5f), 0.2f, NewShaderMaterial(kDepthWriting), "white");
    Renderer::UpdateQueuedRenderers();
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{255, 255, 255}), ReadPixel(64, 64), "the opaque quad");
    EXPECT_RGB_NEAR((RGB{255, 128, 0}), ReadPixel(5, 5), "sky in a corner");
    // Column 64 runs through the quad, but row 120 is far outside the middle third.
    EXPECT_RGB_NEAR((RGB{255, 128, 0}), ReadPixel(64, 120), "sky above the quad");

    // The clear flags still ask for a skybox; only the lookup's answer changes to null, and the
    // corner goes from orange to the black background.
    gSky = nullptr;
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{0, 0, 0}), ReadPixel(5, 5), "without a material the background colour stays");
}
} // namespace
