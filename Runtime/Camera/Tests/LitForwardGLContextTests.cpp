#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace LitForwardGLContextTests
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

// The attenuation curve the lit shaders apply, of the squared distance over
// the squared range.
float Falloff(float x)
{
    if (x > 1.0f)
        return 0.0f;
    float f = 1.0f / (25.0f * x + 1.0f);
    if (x >= 0.64000005f)
        f *= 1.0f - (x - 0.64000005f) / 0.35999995f;
    return f;
}

// A white wall at z = 0 seen by an orthographic camera (one unit per pixel,
// the wall's centre at pixel 64) lit only by one point or spot light on the
// camera side of the wall, straight in front of its centre. Each pixel's
// value depends on where on the wall it is: the cosine towards the light
// times the attenuation of its distance; a spot light (90 degree square cone
// pointing at the wall) also cuts the light off at its cone's edge.
TEST_F(GLES2LitForward, PointAndSpotLightsFallOffAcrossAWall)
{
    struct Case
    {
        const char* name;
        int type;
        float lightZ;
        float range;
        // Pixel columns along row 63 (half a unit off the wall's centre line).
        std::vector<int> columns;
    };
    const Case cases[] = {
        {"point", kLightPoint, -8.0f, 40.0f, {64, 68, 72, 80, 90, 100, 110, 127}},
        {"point, short range", kLightPoint, -3.0f, 10.0f, {64, 66, 70, 72, 73, 80, 100}},
        // The cone reaches the wall 8 units around its centre: columns 56..71.
        {"spot", kLightSpot, -8.0f, 40.0f, {64, 66, 70, 71, 72, 74, 80, 100, 55, 56}},
    };
    Camera& camera = NewCamera(Vector3f(0, 0, -20), 64.0f);
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    const std::string text = ReadBuiltinShader("Lit-FlatDiffuse.shader");
    ASSERT_FALSE(text.empty());
    NewFlatQuad(Vector3f(0, 0, 0), 128, NewMaterial(NewShader(text.c_str()), ColorRGBAf(1, 1, 1, 1)), "wall");
    Renderer::UpdateQueuedRenderers();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light& light = NewLight(c.type, Vector3f(0, 0, c.lightZ), ColorRGBAf(1, 1, 1, 1), 1.0f, c.range);
        light.SetSpotAngle(90.0f);
        light.SetRenderMode(kLightRenderModeForcePixel);
        GetRenderManager().RenderCameras();

        const float y = 0.5f;
        for (int column : c.columns)
        {
            const float x = float(column) + 0.5f - 64.0f;
            const float z = -c.lightZ;
            const float d2 = x * x + y * y + z * z;
            float value = 2.0f * (z / std::sqrt(d2)) * Falloff(d2 / (c.range * c.range));
            if (c.type == kLightSpot && (std::fabs(x) > z || std::fabs(y) > z))
                value = 0.0f;
            const int v = int(std::lround(255.0f * std::min(value, 1.0f)));
            EXPECT_RGB_NEAR((RGB{v, v, v}), ReadPixel(column, 63), "column " << column);
        }
        light.SetEnabled(false);
    }
}
} // namespace LitForwardGLContextTests
