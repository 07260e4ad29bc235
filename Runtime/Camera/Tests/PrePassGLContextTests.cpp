#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/ProbeInterpolation.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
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
namespace PrePassGLContextTests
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

    // The lit shader without the passes of the given light modes.
    Shader& LitShaderWithout(std::initializer_list<const char*> modes)
    {
        std::string text = ReadBuiltin("Lit-FlatDiffuse.shader");
        for (const char* mode : modes)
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

    // The lit shader with just its pre-pass passes.
    Shader& PrePassOnlyLitShader() { return LitShaderWithout({"ForwardBase", "ForwardAdd"}); }

    // A white wall at z = 0 and a blue 2 x 2 caster at z = -2 under a sun 45
    // degrees off their normal casting a hard shadow (strength 0.75).
    Camera& SunShadowScene(Shader& wallShader, Shader& casterShader);
    // The probes of that scene: the shadow lands at x 1..3, y -1..1.
    struct SunShadowProbe
    {
        int x, y;
        RGB expected;
        const char* what;
    };
    static std::vector<SunShadowProbe> SunShadowProbes();
    // A white wall at z = 0 (20 x 20) and a white 2 x 2 caster before it, lit
    // by a white light of intensity 1 that casts a hard shadow (strength 0.75).
    Camera& LocalLightShadowScene(int type, const Vector3f& casterCentre, const Vector3f& lightPosition, float range,
                                  Light*& light);
    // A point light's cube-map shadow in a pre-pass frame against the
    // forward frame and the lighting worked out here.
    void CheckPointLightShadowAgainstTheForwardFrame();

    // The shadow casters drawn into shadow maps during one frame of the path.
    int ShadowCasterDraws(Camera& camera, int path)
    {
        camera.SetRenderingPath(path);
        m_Device->ResetFrameStats();
        GetRenderManager().RenderCameras();
        return m_Device->GetFrameStats().shadowCasters;
    }

    MeshRenderer* m_NearQuad = nullptr;
    MeshRenderer* m_Wall = nullptr;
    MeshRenderer* m_Caster = nullptr;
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

Camera& GLES2PrePass::SunShadowScene(Shader& wallShader, Shader& casterShader)
{
    SetShadowQualitySource(&HardShadowsAt50);
    Camera& camera = NewCamera(Vector3f(0, 0, -10));
    camera.SetFov(60);
    camera.SetNear(0.3f);
    camera.SetFar(50);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    m_Wall = &NewFlatQuad(Vector3f(0, 0, 0), 20, NewMaterial(wallShader, ColorRGBAf(1, 1, 1, 1)), "plane");
    m_Caster = &NewFlatQuad(Vector3f(0, 0, -2), 2, NewMaterial(casterShader, ColorRGBAf(0, 0, 1, 1)), "caster");
    Renderer::UpdateQueuedRenderers();
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.5f, 10.0f);
    sun.GetGameObject().GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 4));
    sun.SetShadowStrength(0.75f);
    sun.SetShadowResolution(3);
    sun.SetShadows(kShadowHard);
    return camera;
}

std::vector<GLES2PrePass::SunShadowProbe> GLES2PrePass::SunShadowProbes()
{
    // World x on the wall (z = 0) or on the caster (z = -2) to a pixel.
    const auto pixelAt = [](float x, float z)
    {
        const float halfHeight = (z + 10.0f) * std::tan(kPI / 6.0f);
        return int(std::lround(64.0f + x / halfHeight * 64.0f));
    };
    // Colour 2 x 0.5 at cos 45; a quarter of it in the shadow.
    const int full = int(std::lround(255.0f * std::cos(kPI / 4)));
    const int dark = int(std::lround(255.0f * std::cos(kPI / 4) * 0.25f));
    return {
        {pixelAt(2.4f, 0), 64, {dark, dark, dark}, "the caster's shadow"},
        {pixelAt(2.4f, 0), pixelAt(0.7f, 0), {dark, dark, dark}, "near the shadow's top"},
        {pixelAt(3.6f, 0), 64, {full, full, full}, "past the shadow"},
        {pixelAt(2.4f, 0), pixelAt(1.6f, 0), {full, full, full}, "above the shadow"},
        {pixelAt(-3, 0), 64, {full, full, full}, "the far side"},
        {pixelAt(0, -2), pixelAt(0, -2), {0, 0, full}, "the caster"},
    };
}

// A white wall lit by a directional light 45 degrees off its normal, a blue
// piece before it casting a hard shadow (strength 0.75): the pre-pass renders
// the light's map, collects it over the screen from its own depth texture and
// dims the light's draw there, as the forward frame dims its base pass.
TEST_F(GLES2PrePass, MainLightsHardShadowMatchesTheForwardFrame)
{
    Shader& lit = LitShader();
    Camera& camera = SunShadowScene(lit, lit);
    const std::vector<SunShadowProbe> probes = SunShadowProbes();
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

// Without the collection shader the main light's map cannot be read on
// screen: the light is drawn unshadowed and its map goes back to the pool.
TEST_F(GLES2PrePass, MainLightWithoutTheCollectionShaderIsDrawnUnshadowed)
{
    gBuiltins.erase("Internal-PrePassCollectShadows.shader");
    Shader& prePassOnly = PrePassOnlyLitShader();
    Camera& camera = SunShadowScene(prePassOnly, prePassOnly);
    std::vector<SunShadowProbe> probes = SunShadowProbes();
    std::vector<std::pair<int, int>> pixels;
    for (const SunShadowProbe& probe : probes)
        pixels.emplace_back(probe.x, probe.y);
    const std::vector<RGB> got = RenderWith(camera, kRenderPathPrePass, pixels);
    const RGB& unshadowed = probes[2].expected;
    for (size_t i = 0; i < probes.size(); ++i)
    {
        const RGB expected = i + 1 == probes.size() ? probes[i].expected : unshadowed;
        EXPECT_TRUE(Near(expected, got[i], kTolerance)) << probes[i].what << ": got " << Describe(got[i]);
    }
    EXPECT_EQ(0u, GetTemporaryRenderTextures()->GetInUseCount()) << "the map was kept";
    EXPECT_TRUE(GetGlobalShaderKeywordSet().IsEnabled(GetShaderKeywordIndex("SHADOWS_OFF")));
}

// The pre-pass renders the main light's map for its own lights; the forward
// loop that draws the objects it leaves over renders another only for
// receivers among them, since this device's receivers read the map itself.
TEST_F(GLES2PrePass, MainLightsMapIsRenderedOnceUnlessLeftOversReceiveItsShadow)
{
    Shader& prePassOnly = PrePassOnlyLitShader();
    Shader& forwardOnly = LitShaderWithout({"PrePassBase", "PrePassFinal"});
    Camera& camera = SunShadowScene(prePassOnly, prePassOnly);
    Orvex::Material& wallMaterial =
        *dynamic_pptr_cast<Orvex::Material>(FindObjectByInstanceID(m_Wall->GetMaterialInstanceID(0)));
    ASSERT_EQ(ShadowCasterDraws(camera, kRenderPathForward), 2) << "the forward frame draws wall and caster once";

    const struct
    {
        Shader* wall;
        int maps;
        const char* what;
    } cases[] = {
        {&prePassOnly, 1, "every object drawn by the pre-pass"},
        {&forwardOnly, 2, "the receiving wall left to the forward loop"},
    };
    const std::vector<SunShadowProbe> probes = SunShadowProbes();
    for (const auto& c : cases)
    {
        wallMaterial.SetShader(c.wall);
        EXPECT_EQ(ShadowCasterDraws(camera, kRenderPathPrePass), 2 * c.maps) << c.what;
        for (const SunShadowProbe& probe : probes)
            EXPECT_TRUE(Near(probe.expected, ReadPixel(probe.x, probe.y), kTolerance))
                << c.what << ", " << probe.what << ": got " << Describe(ReadPixel(probe.x, probe.y));
        EXPECT_EQ(0u, GetTemporaryRenderTextures()->GetInUseCount()) << c.what << ": a shadow map was kept";
    }
}

Camera& GLES2PrePass::LocalLightShadowScene(int type, const Vector3f& casterCentre, const Vector3f& lightPosition,
                                            float range, Light*& light)
{
    SetShadowQualitySource(&HardShadowsAt50);
    Camera& camera = NewCamera(Vector3f(0, 0, -10));
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Shader& lit = LitShader();
    NewFlatQuad(Vector3f(0, 0, 0), 20, NewMaterial(lit, ColorRGBAf(1, 1, 1, 1)), "wall");
    NewFlatQuad(casterCentre, 2, NewMaterial(lit, ColorRGBAf(1, 1, 1, 1)), "caster");
    Renderer::UpdateQueuedRenderers();
    light = &NewLight(type, lightPosition, ColorRGBAf(1, 1, 1, 1), 1.0f, range);
    light->SetShadowStrength(0.75f);
    light->SetShadowResolution(3);
    light->SetShadows(kShadowHard);
    return camera;
}

void GLES2PrePass::CheckPointLightShadowAgainstTheForwardFrame()
{
    const Vector3f lightPosition(0, 0, -4);
    const float range = 20.0f;
    Light* bulb = nullptr;
    Camera& camera = LocalLightShadowScene(kLightPoint, Vector3f(1, 0, -2), lightPosition, range, bulb);
    // Drawn per pixel by the forward frame too.
    bulb->SetRenderMode(kLightRenderModeForcePixel);

    // The light is 4 units before the wall and the caster half way, so the
    // shadow is the caster doubled: x 0..4, y -2..2. From the camera the
    // caster hides x 0..2.5, y -1.25..1.25 of it.
    const struct
    {
        Vector3f at;
        bool shadowed;
        const char* what;
    } probes[] = {
        {{3.2f, 0, 0}, true, "shadow right of the caster"}, {{1, 1.7f, 0}, true, "shadow above the caster"},
        {{1, -1.7f, 0}, true, "shadow below the caster"},   {{4.6f, 0, 0}, false, "past the shadow's right edge"},
        {{1, 2.5f, 0}, false, "above the shadow"},          {{-0.6f, 0, 0}, false, "left of the shadow"},
        {{-3, 3, 0}, false, "towards another cube face"},   {{1, 0, -2}, false, "the caster"},
    };
    std::vector<std::pair<int, int>> pixels;
    for (const auto& probe : probes)
    {
        const Vector3f viewport = camera.WorldToViewportPoint(probe.at);
        pixels.emplace_back(int(viewport.x * kSize), int(viewport.y * kSize));
    }
    const std::vector<RGB> forward = RenderWith(camera, kRenderPathForward, pixels);
    const std::vector<RGB> prePass = RenderWith(camera, kRenderPathPrePass, pixels);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        const Vector3f p = camera.ViewportToWorldPoint(
            Vector3f((pixels[i].first + 0.5f) / kSize, (pixels[i].second + 0.5f) / kSize, probes[i].at.z + 10.0f));
        const Vector3f toLight = lightPosition - p;
        const float light = -toLight.z / Magnitude(toLight) * Falloff(SqrMagnitude(toLight) / (range * range)) * 2.0f *
                            (probes[i].shadowed ? 0.25f : 1.0f);
        const int v = int(std::lround(255 * std::min(1.0f, light)));
        EXPECT_TRUE(Near(RGB{v, v, v}, prePass[i], kTolerance))
            << probes[i].what << ": expected " << v << " got " << Describe(prePass[i]);
        EXPECT_TRUE(Near(forward[i], prePass[i], kTolerance))
            << probes[i].what << ": forward " << Describe(forward[i]) << " pre-pass " << Describe(prePass[i]);
    }
    EXPECT_EQ(0u, GetTemporaryRenderTextures()->GetInUseCount()) << "the point light's cube map was kept";
}

TEST_F(GLES2PrePass, PointLightsCubeMapShadowMatchesTheForwardFrame)
{
    CheckPointLightShadowAgainstTheForwardFrame();
}

// A spot light's shadow: its depth map is read by the lighting draw through
// the light's projection, dimming the wall behind a caster within the cone.
TEST_F(GLES2PrePass, SpotLightsShadowDimsTheWallBehindTheCaster)
{
    const Vector3f lightPosition(-2, 0, -6);
    const float range = 20.0f;
    Light* spot = nullptr;
    Camera& camera = LocalLightShadowScene(kLightSpot, Vector3f(0, 0, -3), lightPosition, range, spot);
    spot->SetSpotAngle(90.0f);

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

// Pre-pass passes that show the final pass's inputs: the light from the
// light buffer plus the constant spherical-harmonics term of each channel.
const char* const kShowFinalPassLightingShader = R"(Shader "Test/ShowFinalPassLighting" {
SubShader {
    Pass {
        Tags { "LightMode"="PrePassBase" }
        Cull Off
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
void main() { gl_FragData[0] = vec4(0.5, 0.5, 0.0, 0.0); }
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode"="PrePassFinal" }
        Cull Off ZWrite Off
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
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
uniform mediump vec4 orvex_SHAr;
uniform mediump vec4 orvex_SHAg;
uniform mediump vec4 orvex_SHAb;
void main() {
    highp vec3 light = -log2(max(texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb, vec3(1.0 / 65536.0)));
    gl_FragData[0] = vec4(light + vec3(orvex_SHAr.w, orvex_SHAg.w, orvex_SHAb.w), 1.0);
}
#endif
"
            }
        }
    }
}
})";

// Probes 4 units apart along each axis from the origin, each lit by a
// constant term only: half red, half green, half blue and black.
LightProbeData HalfBrightProbeCorner()
{
    const float size = 4.0f;
    LightProbeData data;
    data.positions = {{0, 0, 0}, {size, 0, 0}, {0, size, 0}, {0, 0, size}};
    data.hullRays.assign(data.positions.size(), Vector3f(0, 0, 0));
    // Over the constant basis function 1 / (2 sqrt(pi)).
    const float toCoefficient = 2.0f * std::sqrt(kPI);
    for (int probe = 0; probe < 4; ++probe)
        for (int k = 0; k < kLightProbeCoefficientCount; ++k)
            data.coefficients.push_back(k == probe ? 0.5f * toCoefficient : 0.0f);
    LightProbeTetrahedron cell;
    const float rows[9] = {-1, -1, -1, 1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
        cell.indices[i] = i;
    for (int i = 0; i < 9; ++i)
        cell.matrix[i] = rows[i] / size;
    data.tetrahedra.push_back(cell);
    return data;
}

// The final pass takes the ambient colour as its constant
// spherical-harmonics term and adds each object's probe lighting to it. A
// baked light, whose light the probes hold, skips the objects lit by probes;
// a realtime-only light lights them too.
TEST_F(GLES2PrePass, FinalPassAddsTheAmbientAndEachObjectsProbeLighting)
{
    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::CreateObjectOfClass(ClassID(RenderSettings), 0, kMemBaseObject, kCreateObjectDefault));
    Track(*settings);
    settings->Reset();
    const ColorRGBAf ambient(0.1f, 0.2f, 0.3f, 1);
    settings->SetAmbientLight(ambient);
    SetGameManager(kRenderSettings, settings);
    const LightProbeData probes = HalfBrightProbeCorner();
    LightProbes::SetSceneLightProbes(&probes);

    Camera& camera = NewCamera(Vector3f(0, 0, -10));
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Orvex::Material& material = NewMaterial(NewShader(kShowFinalPassLightingShader), ColorRGBAf(1, 1, 1, 1));
    // Head on: 2 x 0.1.
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.1f, 10.0f);
    const float light = 0.2f;
    const struct
    {
        float x;
        bool useProbes;
        float probe[3];
        const char* what;
    } quads[] = {
        {-3, false, {0, 0, 0}, "without probes"},
        {0, true, {0.5f, 0, 0}, "on probe 0"},
        {2, true, {0.25f, 0.25f, 0}, "half way to probe 1"},
    };
    std::vector<std::pair<int, int>> pixels;
    for (const auto& quad : quads)
    {
        NewFlatQuad(Vector3f(quad.x, 0, 0), 1.5f, material, quad.what).SetUseLightProbes(quad.useProbes);
        const Vector3f viewport = camera.WorldToViewportPoint(Vector3f(quad.x, 0, 0));
        pixels.emplace_back(int(viewport.x * kSize), int(viewport.y * kSize));
    }
    Renderer::UpdateQueuedRenderers();
    LightProbes::UpdateSceneRendererLightProbes();

    const struct
    {
        int mode;
        bool baked;
        const char* what;
    } lights[] = {
        {kLightmappingRealtimeOnly, false, "realtime-only light"},
        {kLightmappingAuto, true, "baked light"},
    };
    for (const auto& l : lights)
    {
        sun.SetLightmappingMode(l.mode);
        sun.SetActuallyLightmapped(l.baked);
        const std::vector<RGB> got = RenderWith(camera, kRenderPathPrePass, pixels);
        for (size_t i = 0; i < std::size(quads); ++i)
        {
            const float direct = quads[i].useProbes && l.baked ? 0.0f : light;
            const auto channel = [&](int c, float a)
            { return int(std::lround(255.0f * std::min(1.0f, direct + quads[i].probe[c] + a))); };
            const RGB expected{channel(0, ambient.r), channel(1, ambient.g), channel(2, ambient.b)};
            EXPECT_TRUE(Near(expected, got[i], kTolerance)) << l.what << ", " << quads[i].what << ": expected "
                                                            << Describe(expected) << " got " << Describe(got[i]);
        }
    }
    LightProbes::SetSceneLightProbes(nullptr);
    SetGameManager(kRenderSettings, nullptr);
}

// Objects of one state are drawn as one batch in the base pass and again in
// the final pass; with a material each they are drawn one by one. The
// picture is the same.
TEST_F(GLES2PrePass, ObjectsOfOneStateAreBatchedInTheBaseAndFinalPasses)
{
    Camera& camera = NewCamera(Vector3f(0, 0, -10));
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Shader& lit = PrePassOnlyLitShader();
    NewLight(kLightDirectional, Vector3f(0, 0, 0), ColorRGBAf(1, 1, 1, 1), 0.25f, 10.0f);
    std::vector<MeshRenderer*> quads;
    std::vector<Orvex::Material*> own;
    std::vector<std::pair<int, int>> pixels;
    for (float x : {-3.0f, -1.0f, 1.0f, 3.0f})
    {
        quads.push_back(&NewFlatQuad(Vector3f(x, 0, 0), 1.5f, NewMaterial(lit, ColorRGBAf(1, 1, 1, 1)), "quad"));
        own.push_back(
            dynamic_pptr_cast<Orvex::Material>(FindObjectByInstanceID(quads.back()->GetMaterialInstanceID(0))));
        const Vector3f viewport = camera.WorldToViewportPoint(Vector3f(x, 0, 0));
        pixels.emplace_back(int(viewport.x * kSize), int(viewport.y * kSize));
    }
    Renderer::UpdateQueuedRenderers();

    const struct
    {
        bool shared;
        int batchedDraws;
        const char* what;
    } cases[] = {
        {true, 2 * 4, "one material"},
        {false, 0, "a material each"},
    };
    // White lit head on at 2 x 0.25.
    const RGB expected{128, 128, 128};
    for (const auto& c : cases)
    {
        for (size_t i = 0; i < quads.size(); ++i)
            quads[i]->SetMaterialInstanceID((c.shared ? own[0] : own[i])->GetInstanceID(), 0);
        m_Device->ResetFrameStats();
        const std::vector<RGB> got = RenderWith(camera, kRenderPathPrePass, pixels);
        EXPECT_EQ(c.batchedDraws, m_Device->GetFrameStats().batchedDrawCalls) << c.what;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(Near(expected, got[i], kTolerance)) << c.what << ", quad " << i << ": " << Describe(got[i]);
    }
}

class GLES3PrePass : public GLES2PrePass
{
protected:
    int APIVersion() const override { return 3; }
    GfxDeviceGLES20* MakeDevice(const GLFunctions& gl) override { return new GfxDeviceGLES30(gl); }
};

// The lit shader with just its pre-pass passes, so nothing is left to the
// forward loop; the frame is checked against the lighting worked out here.
TEST_F(GLES3PrePass, DirectionalLightsLightBothDepths)
{
    ASSERT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
    Camera& camera = BuildScene(PrePassOnlyLitShader());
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

TEST_F(GLES3PrePass, PointLightsCubeMapShadowMatchesTheForwardFrame)
{
    CheckPointLightShadowAgainstTheForwardFrame();
}

// Every object drawn by the pre-pass: its map is the frame's only one, as in
// the forward frame. Point-filtered maps, read by the forward receivers
// themselves, as in the forward lit frames on this device.
TEST_F(GLES3PrePass, MainLightsMapIsRenderedOnce)
{
    GetGraphicsCaps().supportsScreenSpaceShadows = false;
    Shader& prePassOnly = PrePassOnlyLitShader();
    Camera& camera = SunShadowScene(prePassOnly, prePassOnly);
    const int forward = ShadowCasterDraws(camera, kRenderPathForward);
    EXPECT_EQ(forward, 2) << "the forward frame draws wall and caster once";
    EXPECT_EQ(ShadowCasterDraws(camera, kRenderPathPrePass), forward);
    for (const SunShadowProbe& probe : SunShadowProbes())
        EXPECT_TRUE(Near(probe.expected, ReadPixel(probe.x, probe.y), kTolerance))
            << probe.what << ": got " << Describe(ReadPixel(probe.x, probe.y));
}
} // namespace PrePassGLContextTests
