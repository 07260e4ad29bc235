#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
using namespace CameraTests;

std::string ReadBuiltinShader(const char* name)
{
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GLES2LitForward : public GLES2CameraTest
{
protected:
    Light& NewLight(int type, const Vector3f& position, const ColorRGBAf& color, float intensity, float range)
    {
        GameObject& go = NewGameObject("light");
        go.GetTransform().SetPosition(position);
        std::string error;
        Light& light = *static_cast<Light*>(AddComponent(go, ClassID(Light), &error));
        light.SetType(type);
        light.SetColor(color);
        light.SetIntensity(intensity);
        light.SetRange(range);
        return light;
    }

    void DrawWhiteWall()
    {
        const std::string text = ReadBuiltinShader("Lit-FlatDiffuse.shader");
        ASSERT_FALSE(text.empty());
        Shader& shader = NewShader(text.c_str());
        NewFlatQuad(Vector3f(0, 0, 0), 128, NewMaterial(shader, ColorRGBAf(1, 1, 1, 1)), "wall");
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().RenderCameras();
    }
};

// A white wall at z = 0 facing an orthographic camera, lit by a dim white
// main light 60 degrees off the wall's normal (base pass) and a red light
// straight on (additive pass).
TEST_F(GLES2LitForward, MainAndAdditionalDirectionalLightsLightAWall)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Light& main = NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.5f, 10.0f);
    main.GetGameObject().GetTransform().SetRotation(Quaternionf(0.5f, 0, 0, 0.8660254f));
    NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 0, 0, 1), 0.25f, 10.0f);
    DrawWhiteWall();

    // Main: colour 2 x 0.5 at cos 60; red: 2 x 0.25 head on.
    const RGB expected{int(std::lround(255 * (0.5f + 0.5f))), int(std::lround(255 * 0.5f)),
                       int(std::lround(255 * 0.5f))};
    for (const auto& p : {std::pair{10, 10}, std::pair{64, 64}, std::pair{120, 30}})
        EXPECT_RGB_NEAR(expected, ReadPixel(p.first, p.second), "pixel " << p.first << "," << p.second);
}
} // namespace
