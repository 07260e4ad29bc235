#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/PropertySheet.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace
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
} // namespace
