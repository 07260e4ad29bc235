#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Shaders/BuiltinShaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The light pre-pass path on real contexts: a perspective camera over a wall
// and a nearer quad (both facing the camera, side by side), lit through the
// pre-pass loop and compared with the forward path's frame or with the
// lighting worked out here.
//
// Tolerance: the light buffer is 8-bit and holds exp2(-light), so a light
// level L <= 1 reads back within 0.5 / 255 / (2^-L ln 2) <= 0.006, about 1.5
// of 255; the packed normal adds up to 0.4 %. Three steps cover both.
namespace
{
using namespace CameraTests;

constexpr int kTolerance = 3;

Shader* gLightingShader = nullptr;

Shader* LightingShaderSource(const char* name)
{
    return std::strcmp(name, "Internal-PrePassLighting.shader") == 0 ? gLightingShader : nullptr;
}

std::string ReadBuiltin(const char* file)
{
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The built-in attenuation curve of the squared distance over the squared range.
float Falloff(float x)
{
    float f = 1.0f / (25.0f * x + 1.0f);
    if (x > 1.0f)
        return 0.0f;
    if (x >= 0.64000005f)
        f *= 1.0f - (x - 0.64000005f) / 0.35999995f;
    return f;
}

struct Sample
{
    int x, y;
    float depth; // distance of the surface from the camera along its view axis
};

// Pixels on the wall (10 units away) and on the nearer quad (8 units away).
const Sample kSamples[] = {{30, 64, 10}, {50, 50, 10}, {60, 80, 10}, {84, 60, 8}, {100, 70, 8}};

class GLES2PrePass : public GLES2CameraTest
{
protected:
    void SetUp() override
    {
        GLES2CameraTest::SetUp();
        // The device set-up decides this; these tests build the device themselves.
        UpdatePrePassSupport(GetGraphicsCaps());
        InitTemporaryRenderTextures();
        const std::string lighting = ReadBuiltin("Internal-PrePassLighting.shader");
        ASSERT_FALSE(lighting.empty());
        gLightingShader = &NewShader(lighting.c_str());
        SetBuiltinShaderSource(&LightingShaderSource);
        ASSERT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop);
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        CleanupTemporaryRenderTextures();
        SetBuiltinShaderSource(nullptr);
        GLES2CameraTest::TearDown();
    }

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

    // Camera at z = -10 looking down +z; a white wall in the z = 0 plane on
    // the left, a white quad at z = 2 on the right.
    Camera& BuildScene(Shader& shader)
    {
        Camera& camera = NewCamera(Vector3f(0, 0, -10));
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0.2f, 1));
        Orvex::Material& white = NewMaterial(shader, ColorRGBAf(1, 1, 1, 1));
        NewFlatQuad(Vector3f(-2.5f, 0, 0), 5.0f, white, "wall");
        m_NearQuad = &NewFlatQuad(Vector3f(2.0f, 0, -2), 2.0f, white, "quad");
        Renderer::UpdateQueuedRenderers();
        return camera;
    }

    Shader& LitShader()
    {
        const std::string text = ReadBuiltin("Lit-FlatDiffuse.shader");
        EXPECT_FALSE(text.empty());
        return NewShader(text.c_str());
    }

    std::vector<RGB> RenderWith(Camera& camera, int path, const std::vector<std::pair<int, int>>& pixels)
    {
        camera.SetRenderingPath(path);
        EXPECT_EQ(path, camera.GetRenderingPath());
        GetRenderManager().RenderCameras();
        std::vector<RGB> out;
        for (const auto& p : pixels)
            out.push_back(ReadPixel(p.first, p.second));
        return out;
    }

    static std::vector<std::pair<int, int>> SamplePixels()
    {
        std::vector<std::pair<int, int>> pixels;
        for (const Sample& s : kSamples)
            pixels.emplace_back(s.x, s.y);
        // Background between and around the quads.
        pixels.emplace_back(70, 64);
        pixels.emplace_back(5, 120);
        return pixels;
    }

    // The world point seen at a pixel centre, depth units in front of the camera.
    Vector3f WorldAt(Camera& camera, const Sample& s)
    {
        return camera.ViewportToWorldPoint(Vector3f((s.x + 0.5f) / kSize, (s.y + 0.5f) / kSize, s.depth));
    }

    MeshRenderer* m_NearQuad = nullptr;
};

TEST_F(GLES2PrePass, DirectionalLightsMatchTheForwardFrame)
{
    Camera& camera = BuildScene(LitShader());
    Light& main = NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.5f, 10.0f);
    main.GetGameObject().GetTransform().SetRotation(Quaternionf(0.5f, 0, 0, 0.8660254f));
    NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 0, 0, 1), 0.25f, 10.0f);

    const auto pixels = SamplePixels();
    const std::vector<RGB> forward = RenderWith(camera, kRenderPathForward, pixels);
    const std::vector<RGB> prePass = RenderWith(camera, kRenderPathPrePass, pixels);
    // Main: colour 2 x 0.5 at cos 60; red: 2 x 0.25 head on.
    const RGB lit{255, 128, 128};
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        EXPECT_TRUE(Near(forward[i], prePass[i], kTolerance))
            << "pixel " << pixels[i].first << "," << pixels[i].second << ": forward " << Describe(forward[i])
            << " pre-pass " << Describe(prePass[i]);
        if (i < std::size(kSamples))
        {
            EXPECT_TRUE(Near(lit, prePass[i], kTolerance)) << "pixel " << i << " " << Describe(prePass[i]);
        }
    }
}

// A light that leaves out the nearer quad's layer: the base pass gives the
// layer a stencil bit, and the light's draw skips the pixels carrying it.
TEST_F(GLES2PrePass, LightSkipsTheLayersItLeavesOut)
{
    Camera& camera = BuildScene(LitShader());
    constexpr int kLayer = 8;
    m_NearQuad->GetGameObject().SetLayer(kLayer);
    Light& main = NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.25f, 10.0f);
    main.GetGameObject().GetTransform().SetRotation(Quaternionf(0.5f, 0, 0, 0.8660254f));
    Light& red = NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 0, 0, 1), 0.25f, 10.0f);
    red.SetCullingMask(~(1u << kLayer));

    const auto pixels = SamplePixels();
    const std::vector<RGB> forward = RenderWith(camera, kRenderPathForward, pixels);
    const std::vector<RGB> prePass = RenderWith(camera, kRenderPathPrePass, pixels);
    for (size_t i = 0; i < std::size(kSamples); ++i)
    {
        // The main light: 2 x 0.25 at cos 60; red: 2 x 0.25 head on, on the wall only.
        const bool wall = kSamples[i].depth == 10;
        const RGB expected{wall ? 191 : 64, 64, 64};
        EXPECT_TRUE(Near(expected, prePass[i], kTolerance))
            << "pixel " << kSamples[i].x << "," << kSamples[i].y << ": got " << Describe(prePass[i]);
        EXPECT_TRUE(Near(forward[i], prePass[i], kTolerance))
            << "pixel " << kSamples[i].x << "," << kSamples[i].y << ": forward " << Describe(forward[i]);
    }
}

// A point light in front of the wall's right half: its volume is drawn as a
// mesh (it crosses neither clip plane), and the light falls off with the
// distance to the surface rebuilt from the depth texture, so the two
// depths of the scene light differently.
TEST_F(GLES2PrePass, PointLightFallsOffWithTheRebuiltSurfacePosition)
{
    Camera& camera = BuildScene(LitShader());
    const Vector3f lightPosition(0.5f, 0.5f, -3.0f);
    const float range = 7.0f;
    NewLight(kLightPoint, lightPosition, ColorRGBAf(1, 0.5f, 0.25f, 1), 0.5f, range);

    const auto pixels = SamplePixels();
    const std::vector<RGB> prePass = RenderWith(camera, kRenderPathPrePass, pixels);
    for (size_t i = 0; i < std::size(kSamples); ++i)
    {
        const Vector3f p = WorldAt(camera, kSamples[i]);
        const Vector3f toLight = lightPosition - p;
        const float lit = std::max(0.0f, -toLight.z / Magnitude(toLight)) *
                          Falloff(SqrMagnitude(toLight) / (range * range)) * 2.0f * 0.5f;
        const RGB expected{int(std::lround(255 * std::min(1.0f, lit))),
                           int(std::lround(255 * std::min(1.0f, lit * 0.5f))),
                           int(std::lround(255 * std::min(1.0f, lit * 0.25f)))};
        EXPECT_TRUE(Near(expected, prePass[i], kTolerance))
            << "pixel " << kSamples[i].x << "," << kSamples[i].y << ": expected " << Describe(expected) << " got "
            << Describe(prePass[i]);
    }
    const RGB background{0, 0, 51};
    for (size_t i = std::size(kSamples); i < pixels.size(); ++i)
        EXPECT_RGB_NEAR(background, prePass[i], "background " << i);
}

// A spot light facing the wall: drawn as its pyramid, lighting only inside
// its square cone, with the same falloff as a point light.
TEST_F(GLES2PrePass, SpotLightLightsInsideItsCone)
{
    Camera& camera = BuildScene(LitShader());
    const Vector3f lightPosition(-2.5f, 0, -4);
    const float range = 8.0f;
    Light& spot = NewLight(kLightSpot, lightPosition, ColorRGBAf(1, 1, 1, 1), 1.0f, range);
    spot.SetSpotAngle(40.0f);
    const float halfWidth = std::tan(20.0f * 3.14159265f / 180.0f);

    std::vector<Sample> samples;
    for (int x : {10, 14, 20, 40, 55, 62})
        for (int y : {40, 64, 88})
            samples.push_back(Sample{x, y, 10});
    std::vector<std::pair<int, int>> pixels;
    for (const Sample& sample : samples)
        pixels.emplace_back(sample.x, sample.y);
    const std::vector<RGB> prePass = RenderWith(camera, kRenderPathPrePass, pixels);
    int inside = 0, outside = 0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const Vector3f toLight = lightPosition - WorldAt(camera, samples[i]);
        const float across = std::max(std::fabs(toLight.x), std::fabs(toLight.y)) / -toLight.z;
        // Right at the cone's edge either side is fine.
        if (std::fabs(across - halfWidth) < 0.03f)
            continue;
        const bool in = across < halfWidth;
        (in ? inside : outside) += 1;
        const float lit =
            in ? -toLight.z / Magnitude(toLight) * Falloff(SqrMagnitude(toLight) / (range * range)) * 2.0f : 0.0f;
        const int v = int(std::lround(255 * std::min(1.0f, lit)));
        EXPECT_TRUE(Near(RGB{v, v, v}, prePass[i], kTolerance))
            << "pixel " << samples[i].x << "," << samples[i].y << (in ? " (inside)" : " (outside)") << ": expected "
            << v << " got " << Describe(prePass[i]);
    }
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
}

// Objects whose shader has no pre-pass passes are handed to the forward
// loop: without lights the frame is the forward path's, pixel for pixel.
TEST_F(GLES2PrePass, UnlitSceneIsIdenticalToTheForwardFrame)
{
    Camera& camera = BuildScene(NewShader(kOpaqueShader));
    NewFlatQuad(Vector3f(0, 1, 1), 3.0f, NewMaterial(NewShader(kTransparentShader), ColorRGBAf(0, 1, 0, 0.5f)),
                "glass");
    Renderer::UpdateQueuedRenderers();
    std::vector<std::pair<int, int>> pixels;
    for (int y = 4; y < kSize; y += 8)
        for (int x = 4; x < kSize; x += 8)
            pixels.emplace_back(x, y);
    const std::vector<RGB> forward = RenderWith(camera, kRenderPathForward, pixels);
    const std::vector<RGB> prePass = RenderWith(camera, kRenderPathPrePass, pixels);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_TRUE(Near(forward[i], prePass[i], 0))
            << "pixel " << pixels[i].first << "," << pixels[i].second << ": forward " << Describe(forward[i])
            << " pre-pass " << Describe(prePass[i]);
}

class GLES3PrePass : public GLES2PrePass
{
protected:
    int APIVersion() const override { return 3; }
    GfxDeviceGLES20* MakeDevice(const GLFunctions& gl) override { return new GfxDeviceGLES30(gl); }

    // The lit shader with just its pre-pass passes.
    Shader& PrePassOnlyLitShader()
    {
        std::string text = ReadBuiltin("Lit-FlatDiffuse.shader");
        for (const char* mode : {"ForwardBase", "ForwardAdd"})
        {
            const size_t tag = text.find(std::string("\"LightMode\"=\"") + mode + "\"");
            EXPECT_NE(std::string::npos, tag) << mode;
            const size_t begin = text.rfind("    Pass {", tag);
            size_t end = text.find("\n    Pass {", tag);
            if (end == std::string::npos)
                end = text.find("\n}\nFallback", tag);
            EXPECT_NE(std::string::npos, end) << mode;
            if (tag == std::string::npos || end == std::string::npos)
                break;
            text.erase(begin, end + 1 - begin);
        }
        return NewShader(text.c_str());
    }
};

// The lit shader with just its pre-pass passes, so nothing is left to the
// forward loop; the frame is checked against the lighting worked out here.
TEST_F(GLES3PrePass, DirectionalLightsLightBothDepths)
{
    ASSERT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
    std::string text = ReadBuiltin("Lit-FlatDiffuse.shader");
    for (const char* mode : {"ForwardBase", "ForwardAdd"})
    {
        const size_t tag = text.find(std::string("\"LightMode\"=\"") + mode + "\"");
        ASSERT_NE(std::string::npos, tag) << mode;
        const size_t begin = text.rfind("    Pass {", tag);
        size_t end = text.find("\n    Pass {", tag);
        if (end == std::string::npos)
            end = text.find("\n}\nFallback", tag);
        ASSERT_NE(std::string::npos, end) << mode;
        text.erase(begin, end + 1 - begin);
    }
    Camera& camera = BuildScene(NewShader(text.c_str()));
    Light& main = NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.25f, 10.0f);
    main.GetGameObject().GetTransform().SetRotation(Quaternionf(0.5f, 0, 0, 0.8660254f));
    NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(0, 1, 0, 1), 0.25f, 10.0f);

    const auto pixels = SamplePixels();
    const std::vector<RGB> prePass = RenderWith(camera, kRenderPathPrePass, pixels);
    // The main light: 2 x 0.25 at cos 60; the green one 2 x 0.25 head on.
    const RGB lit{64, 191, 64};
    for (size_t i = 0; i < std::size(kSamples); ++i)
        EXPECT_TRUE(Near(lit, prePass[i], kTolerance))
            << "pixel " << kSamples[i].x << "," << kSamples[i].y << ": got " << Describe(prePass[i]);
    const RGB background{0, 0, 51};
    for (size_t i = std::size(kSamples); i < pixels.size(); ++i)
        EXPECT_RGB_NEAR(background, prePass[i], "background " << i);
}

// Point lights read the depth texture, so on ES 3.0 too the light falls off
// with the distance to the surface rebuilt from it.
TEST_F(GLES3PrePass, PointLightFallsOffWithTheRebuiltSurfacePosition)
{
    Camera& camera = BuildScene(PrePassOnlyLitShader());
    const Vector3f lightPosition(0.5f, 0.5f, -3.0f);
    const float range = 7.0f;
    NewLight(kLightPoint, lightPosition, ColorRGBAf(1, 0.5f, 0.25f, 1), 0.5f, range);

    const auto pixels = SamplePixels();
    const std::vector<RGB> prePass = RenderWith(camera, kRenderPathPrePass, pixels);
    for (size_t i = 0; i < std::size(kSamples); ++i)
    {
        const Vector3f p = WorldAt(camera, kSamples[i]);
        const Vector3f toLight = lightPosition - p;
        const float lit = std::max(0.0f, -toLight.z / Magnitude(toLight)) *
                          Falloff(SqrMagnitude(toLight) / (range * range)) * 2.0f * 0.5f;
        const RGB expected{int(std::lround(255 * std::min(1.0f, lit))),
                           int(std::lround(255 * std::min(1.0f, lit * 0.5f))),
                           int(std::lround(255 * std::min(1.0f, lit * 0.25f)))};
        EXPECT_TRUE(Near(expected, prePass[i], kTolerance))
            << "pixel " << kSamples[i].x << "," << kSamples[i].y << ": expected " << Describe(expected) << " got "
            << Describe(prePass[i]);
    }
    const RGB background{0, 0, 51};
    for (size_t i = std::size(kSamples); i < pixels.size(); ++i)
        EXPECT_RGB_NEAR(background, prePass[i], "background " << i);
}
} // namespace
