#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/PropertySheet.h"

#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>

namespace HaloGLContextTests
{
using namespace CameraTests;

Shader* gHaloShader = nullptr;

Shader* HaloShaderSource(const char* name)
{
    return std::strcmp(name, "Internal-Halo.shader") == 0 ? gHaloShader : nullptr;
}

std::string ReadBuiltin(const char* file)
{
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A camera at the origin looking down +z over a grey background, and the
// level's halo manager with the built-in halo shader and falloff texture.
class GLES2Halo : public GLES2CameraTest
{
protected:
    void SetUp() override
    {
        GLES2CameraTest::SetUp();
        const std::string text = ReadBuiltin("Internal-Halo.shader");
        ASSERT_FALSE(text.empty());
        gHaloShader = &NewShader(text.c_str());
        SetBuiltinShaderSource(&HaloShaderSource);
        InitializeBuiltinTextures();
        ASSERT_NE(nullptr, GetHaloFalloffTexture());
        Tintforge::GlobalPropertySheet->SetTexture(FastPropertyName("_HaloFalloff").index, GetHaloFalloffTexture());

        Object* object = Object::CreateObjectOfClass(ClassID(HaloManager), 0, kMemBaseObject, kCreateObjectDefault);
        Track(*object);
        m_Halos = static_cast<HaloManager*>(object);
        m_Halos->AwakeAfterLoad(kDefaultAwakeFromLoad);

        Camera& camera = NewCamera(Vector3f(0, 0, 0));
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1));
        camera.SetCullingMask(1u);
    }
    void TearDown() override
    {
        SetBuiltinShaderSource(nullptr);
        CleanupBuiltinTextures();
        gHaloShader = nullptr;
        GLES2CameraTest::TearDown();
    }

    HaloManager* m_Halos = nullptr;
};

TEST_F(GLES2Halo, AHaloAddsItsColourInARoundDiscThatFadesNearTheCamera)
{
    const int handle = m_Halos->AddHalo();
    const ColorRGBA32 colour(200, 100, 50, 255);
    // Radius 1 at distance 5 (60 degree view): about 22 pixels.
    m_Halos->UpdateHalo(handle, Vector3f(0, 0, 5), colour, 1u, 1.0f);
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{250, 150, 100}), ReadPixel(64, 64), "the halo's centre adds its full colour");
    EXPECT_RGB_NEAR((RGB{50, 50, 50}), ReadPixel(94, 64), "beyond the radius");
    EXPECT_RGB_NEAR((RGB{50, 50, 50}), ReadPixel(82, 82), "inside the square, outside the disc");
    const RGB between = ReadPixel(75, 64);
    EXPECT_GT(between.r, 55) << "half way out the halo still glows";
    EXPECT_LT(between.r, 245) << "half way out the halo is dimmer than at its centre";

    // At one and a half radii the colour is scaled by 129/256.
    m_Halos->UpdateHalo(handle, Vector3f(0, 0, 1.5f), colour, 1u, 1.0f);
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{50 + 100, 50 + 50, 50 + 25}), ReadPixel(64, 64), "fading near the camera");

    // Nearer than its radius, or on a layer the camera does not show: gone.
    m_Halos->UpdateHalo(handle, Vector3f(0, 0, 0.9f), colour, 1u, 1.0f);
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{50, 50, 50}), ReadPixel(64, 64), "nearer than its radius");
    m_Halos->UpdateHalo(handle, Vector3f(0, 0, 5), colour, 2u, 1.0f);
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{50, 50, 50}), ReadPixel(64, 64), "on a hidden layer");
}

TEST_F(GLES2Halo, TwoHalosInOneBatchAreBothDrawnAndOverlapsAdd)
{
    const int left = m_Halos->AddHalo();
    const int right = m_Halos->AddHalo();
    // One unit is about 22 pixels at this distance: the centres are 1.2
    // radii apart, so each halo reaches past the middle but not the other.
    m_Halos->UpdateHalo(left, Vector3f(-0.6f, 0, 5), ColorRGBA32(100, 0, 0, 255), 1u, 1.0f);
    m_Halos->UpdateHalo(right, Vector3f(0.6f, 0, 5), ColorRGBA32(0, 0, 100, 255), 1u, 1.0f);
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{150, 50, 50}), ReadPixel(51, 64), "left halo's centre");
    EXPECT_RGB_NEAR((RGB{50, 50, 150}), ReadPixel(77, 64), "right halo's centre");
    const RGB middle = ReadPixel(64, 64);
    EXPECT_GT(middle.r, 50) << "the left halo reaches the middle";
    EXPECT_GT(middle.b, 50) << "the right halo reaches the middle";
}
// A light with its halo flag shows a halo at its position, coloured by its
// colour times the level's halo strength and its intensity, as big as the
// strength times its range; the halo follows the light and goes away with
// the flag, the light or its game object.
TEST_F(GLES2Halo, ALightShowsItsHaloWhileItIsOnAndDrawsIt)
{
    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::CreateObjectOfClass(ClassID(RenderSettings), 0, kMemBaseObject, kCreateObjectDefault));
    Track(*settings);
    settings->Reset();
    settings->SetHaloStrength(0.5f);
    SetGameManager(kRenderSettings, settings);
    SetGameManager(kHaloManager, m_Halos);

    GameObject& go = NewGameObject("lamp");
    go.GetTransform().SetPosition(Vector3f(0, 0, 5));
    std::string error;
    Light* light = static_cast<Light*>(AddComponent(go, ClassID(Light), &error));
    ASSERT_NE(light, nullptr) << error;
    light->SetColor(ColorRGBAf(1, 0.5f, 0.25f, 1));
    light->SetIntensity(1.0f);
    // Halo radius 0.5 x 2 = 1: about 22 pixels at this distance.
    light->SetRange(2.0f);

    const RGB background{50, 50, 50};
    // (1, 0.5, 0.25) x 0.5 x 1 as bytes, added to the background.
    const RGB halo{50 + 128, 50 + 64, 50 + 32};
    struct Step
    {
        const char* what;
        std::function<void()> change;
        RGB centre, right;
    };
    const Step steps[] = {
        {"no halo flag", [] {}, background, background},
        {"halo flag set", [&] { light->SetDrawHalo(true); }, halo, background},
        {"light moved right", [&] { go.GetTransform().SetPosition(Vector3f(1.2f, 0, 5)); }, background, halo},
        {"halo flag cleared", [&] { light->SetDrawHalo(false); }, background, background},
        {"halo flag set again", [&] { light->SetDrawHalo(true); }, background, halo},
        {"light disabled", [&] { light->SetEnabled(false); }, background, background},
        {"light enabled", [&] { light->SetEnabled(true); }, background, halo},
        {"game object deactivated", [&] { go.SetActive(false); }, background, background},
        {"game object activated", [&] { go.SetActive(true); }, background, halo},
        {"moved to a layer the camera hides", [&] { go.SetLayer(5); }, background, background},
        {"moved back to a layer it sees", [&] { go.SetLayer(0); }, background, halo},
    };
    for (const Step& step : steps)
    {
        step.change();
        GetRenderManager().RenderCameras();
        EXPECT_RGB_NEAR(step.centre, ReadPixel(64, 64), step.what << ", the view's centre");
        EXPECT_RGB_NEAR(step.right, ReadPixel(90, 64), step.what << ", 1.2 units right");
    }
    EXPECT_EQ(1u, m_Halos->GetHalos().size()) << "one halo however often it came and went";
    SetGameManager(kHaloManager, nullptr);
    SetGameManager(kRenderSettings, nullptr);
}
} // namespace HaloGLContextTests
