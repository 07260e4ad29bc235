#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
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

// The built-in shaders the loop looks up, by resource name.
std::map<std::string, Shader*> gBuiltins;

Shader* BuiltinShaderSource(const char* name)
{
    auto found = gBuiltins.find(name);
    return found != gBuiltins.end() ? found->second : nullptr;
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
        for (const char* file : {"Internal-PrePassLighting.shader", "Internal-PrePassCollectShadows.shader"})
        {
            const std::string text = ReadBuiltin(file);
            ASSERT_FALSE(text.empty()) << file;
            gBuiltins[file] = &NewShader(text.c_str());
        }
        SetBuiltinShaderSource(&BuiltinShaderSource);
        ASSERT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop);
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        CleanupTemporaryRenderTextures();
        SetBuiltinShaderSource(nullptr);
        SetShadowQualitySource(nullptr);
        SetLightQualitySource(nullptr);
        gBuiltins.clear();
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

ShadowQuality HardShadowsAt50()
{
    ShadowQuality quality;
    quality.shadows = 1;
    quality.shadowDistance = 50;
    return quality;
}

// A white wall lit by a directional light 45 degrees off its normal, a blue
// piece before it casting a hard shadow (strength 0.75): the pre-pass renders
// the light's map, collects it over the screen from its own depth texture and
// dims the light's draw there, as the forward frame dims its base pass.
TEST_F(GLES2PrePass, MainLightsHardShadowMatchesTheForwardFrame)
{
    SetShadowQualitySource(&HardShadowsAt50);
    Camera& camera = NewCamera(Vector3f(0, 0, -10));
    camera.SetFov(60);
    camera.SetNear(0.3f);
    camera.SetFar(50);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Shader& lit = LitShader();
    NewFlatQuad(Vector3f(0, 0, 0), 20, NewMaterial(lit, ColorRGBAf(1, 1, 1, 1)), "plane");
    NewFlatQuad(Vector3f(0, 0, -2), 2, NewMaterial(lit, ColorRGBAf(0, 0, 1, 1)), "caster");
    Renderer::UpdateQueuedRenderers();
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.5f, 10.0f);
    sun.GetGameObject().GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 4));
    sun.SetShadowStrength(0.75f);
    sun.SetShadowResolution(3);
    sun.SetShadows(kShadowHard);

    // World x on the wall (z = 0) or on the caster (z = -2) to a pixel.
    const auto pixelAt = [](float x, float z)
    {
        const float halfHeight = (z + 10.0f) * std::tan(kPI / 6.0f);
        return int(std::lround(64.0f + x / halfHeight * 64.0f));
    };
    // Colour 2 x 0.5 at cos 45; a quarter of it in the shadow.
    const int full = int(std::lround(255.0f * std::cos(kPI / 4)));
    const int dark = int(std::lround(255.0f * std::cos(kPI / 4) * 0.25f));
    const struct
    {
        int x, y;
        RGB expected;
        const char* what;
    } probes[] = {
        {pixelAt(2.4f, 0), 64, {dark, dark, dark}, "the caster's shadow"},
        {pixelAt(2.4f, 0), pixelAt(0.7f, 0), {dark, dark, dark}, "near the shadow's top"},
        {pixelAt(3.6f, 0), 64, {full, full, full}, "past the shadow"},
        {pixelAt(2.4f, 0), pixelAt(1.6f, 0), {full, full, full}, "above the shadow"},
        {pixelAt(-3, 0), 64, {full, full, full}, "the far side"},
        {pixelAt(0, -2), pixelAt(0, -2), {0, 0, full}, "the caster"},
    };
    std::vector<std::pair<int, int>> pixels;
    for (const auto& probe : probes)
        pixels.emplace_back(probe.x, probe.y);
    const std::vector<RGB> forward = RenderWith(camera, kRenderPathForward, pixels);
    const std::vector<RGB> prePass = RenderWith(camera, kRenderPathPrePass, pixels);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        EXPECT_TRUE(Near(probes[i].expected, prePass[i], kTolerance))
            << probes[i].what << ": pre-pass " << Describe(prePass[i]);
        EXPECT_TRUE(Near(forward[i], prePass[i], kTolerance))
            << probes[i].what << ": forward " << Describe(forward[i]) << " pre-pass " << Describe(prePass[i]);
    }
    EXPECT_EQ(0u, GetTemporaryRenderTextures()->GetInUseCount()) << "a shadow texture was kept after the frame";
    EXPECT_TRUE(GetGlobalShaderKeywordSet().IsEnabled(GetShaderKeywordIndex("SHADOWS_OFF")))
        << "shadow keywords left on after the frame";
}

// A spot light's shadow: its depth map is read by the lighting draw through
// the light's projection, dimming the wall behind a caster within the cone.
TEST_F(GLES2PrePass, SpotLightsShadowDimsTheWallBehindTheCaster)
{
    SetShadowQualitySource(&HardShadowsAt50);
    Camera& camera = NewCamera(Vector3f(0, 0, -10));
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Shader& lit = LitShader();
    NewFlatQuad(Vector3f(0, 0, 0), 20, NewMaterial(lit, ColorRGBAf(1, 1, 1, 1)), "wall");
    NewFlatQuad(Vector3f(0, 0, -3), 2, NewMaterial(lit, ColorRGBAf(1, 1, 1, 1)), "caster");
    Renderer::UpdateQueuedRenderers();
    const Vector3f lightPosition(-2, 0, -6);
    const float range = 20.0f;
    Light& spot = NewLight(kLightSpot, lightPosition, ColorRGBAf(1, 1, 1, 1), 1.0f, range);
    spot.SetSpotAngle(90.0f);
    spot.SetShadowStrength(0.75f);
    spot.SetShadowResolution(3);
    spot.SetShadows(kShadowHard);

    // Seen from the light the caster (x, y in -1..1 at z = -3) covers x in
    // 0..4 and y in -2..2 on the wall; the camera sees the wall past x = 1.43.
    const struct
    {
        Vector3f onWall;
        bool shadowed;
    } probes[] = {
        {{2.7f, 0, 0}, true},
        {{2.2f, -1.2f, 0}, true},
        {{2.7f, 2.8f, 0}, false},
        {{-4, 0, 0}, false},
    };
    std::vector<std::pair<int, int>> pixels;
    for (const auto& probe : probes)
    {
        const Vector3f viewport = camera.WorldToViewportPoint(probe.onWall);
        pixels.emplace_back(int(viewport.x * kSize), int(viewport.y * kSize));
    }
    const std::vector<RGB> prePass = RenderWith(camera, kRenderPathPrePass, pixels);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        const Vector3f p = camera.ViewportToWorldPoint(
            Vector3f((pixels[i].first + 0.5f) / kSize, (pixels[i].second + 0.5f) / kSize, 10.0f));
        const Vector3f toLight = lightPosition - p;
        const float light = -toLight.z / Magnitude(toLight) * Falloff(SqrMagnitude(toLight) / (range * range)) * 2.0f *
                            (probes[i].shadowed ? 0.25f : 1.0f);
        const int v = int(std::lround(255 * std::min(1.0f, light)));
        EXPECT_TRUE(Near(RGB{v, v, v}, prePass[i], kTolerance))
            << "wall at " << probes[i].onWall.x << "," << probes[i].onWall.y
            << (probes[i].shadowed ? " (in the shadow)" : " (lit)") << ": expected " << v << " got "
            << Describe(prePass[i]);
    }
    EXPECT_EQ(0u, GetTemporaryRenderTextures()->GetInUseCount()) << "the spot light's map was kept after the frame";
}

// Shows the depth-and-normals texture: a transparent quad over the view
// copies it to the screen.
const char* const kShowDepthNormalsShader = R"(Shader "Test/ShowDepthNormals" {
SubShader {
    Tags { "Queue"="Transparent" }
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthNormalsTexture;
uniform highp vec4 _ScreenParams;
void main() { gl_FragData[0] = texture2D(_CameraDepthNormalsTexture, gl_FragCoord.xy / _ScreenParams.xy); }
#endif
"
            }
        }
    }
}
})";

// A camera asking for the depth-and-normals texture gets the wall's normal
// (facing the camera) and its linear depth there, and the cleared value
// where nothing was drawn.
TEST_F(GLES2PrePass, DepthNormalsTextureHoldsTheViewNormalAndLinearDepth)
{
    for (const char* file : {"Internal-CombineDepthNormals.shader"})
        gBuiltins[file] = &NewShader(ReadBuiltin(file).c_str());
    Camera& camera = NewCamera(Vector3f(0, 0, -10));
    camera.SetFar(40);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera.SetDepthTextureMode(2);
    NewFlatQuad(Vector3f(-2.5f, 0, 0), 5.0f, NewMaterial(LitShader(), ColorRGBAf(1, 1, 1, 1)), "wall");
    NewFlatQuad(Vector3f(0, 0, -9), 4.0f, NewMaterial(NewShader(kShowDepthNormalsShader), ColorRGBAf(1, 1, 1, 1)),
                "show");
    Renderer::UpdateQueuedRenderers();

    // Depth 10 of 40: 0.25 in 8-bit parts: 0.25 - 0.75 / 255 and 0.75.
    const RGB wall{128, 128, 63};
    const RGB nothing{128, 128, 255};
    const std::vector<RGB> got = RenderWith(camera, kRenderPathPrePass, {{30, 64}, {50, 40}, {100, 64}});
    EXPECT_RGB_NEAR(wall, got[0], "the wall");
    EXPECT_RGB_NEAR(wall, got[1], "the wall lower down");
    EXPECT_RGB_NEAR(nothing, got[2], "where nothing was drawn");

    // Without the request no texture is made, and the forward quad sees none.
    camera.SetDepthTextureMode(0);
    Tintforge::GlobalPropertySheet->SetTexture(FastPropertyName("_CameraDepthNormalsTexture").index, nullptr);
    const std::vector<RGB> without = RenderWith(camera, kRenderPathPrePass, {{30, 64}});
    EXPECT_FALSE(Near(wall, without[0], kTolerance)) << "a depth-normals texture was made unasked";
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
