#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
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

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Frames lit by the built-in lit shader, drawn by the ES 2.0 device and by
// the ES 3.0 device (each in processes of its own) against the same
// lighting worked out here, so the two devices' frames agree within the
// tolerance: a forward frame with a hard-shadowed sun and additive point and
// spot lights, and the light pre-pass frame against the forward one.
namespace LitFramesGLContextTests
{
using namespace CameraTests;

std::string ReadBuiltin(const char* file)
{
    std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The built-in shaders the loops look up by file: the pre-pass lighting and
// the two screen-space shadow blurs.
std::map<std::string, Shader*> gBuiltins;

Shader* BuiltinSource(const char* name)
{
    const auto found = gBuiltins.find(name);
    return found != gBuiltins.end() ? found->second : nullptr;
}

ShadowQuality HardShadowsAt50()
{
    ShadowQuality quality;
    quality.shadows = 1;
    quality.shadowDistance = 50;
    return quality;
}

ShadowQuality SoftShadowsAt50()
{
    ShadowQuality quality = HardShadowsAt50();
    quality.shadows = 2;
    return quality;
}

// The built-in attenuation curve of the squared distance over the squared range.
float Falloff(float x)
{
    if (x > 1.0f)
        return 0.0f;
    float f = 1.0f / (25.0f * x + 1.0f);
    if (x >= 0.64000005f)
        f *= 1.0f - (x - 0.64000005f) / 0.35999995f;
    return f;
}

// One shadowing light over the soft-shadow scene: where its umbra and the
// lit wall past the shadow's right edge lie on the row y = 0.
struct SoftShadowCase
{
    const char* what;
    int type;
    bool screenSpace;
    int resolution;
    float umbraX, litX;
};

const SoftShadowCase kSoftShadowCases[] = {
    {"sun, depth map", kLightDirectional, false, 1, 1.5f, 4.0f},
    {"sun, collected on screen", kLightDirectional, true, 3, 1.5f, 4.0f},
    {"spot, depth map", kLightSpot, false, 1, 1.2f, 3.5f},
    {"point, cube map", kLightPoint, false, 2, 1.2f, 3.5f},
};

struct LocalLightSetup
{
    Vector3f position;
    ColorRGBAf color;
    float intensity;
    float range;
    // A spot light points down +z with a 90 degree square cone.
    bool spot;
};

template <int Version>
class LitFrames : public GLES2CameraTest
{
protected:
    int APIVersion() const override { return Version; }
    GfxDeviceGLES20* MakeDevice(const GLFunctions& gl) override
    {
        return Version >= 3 ? new GfxDeviceGLES30(gl) : new GfxDeviceGLES20(gl);
    }

    void SetUp() override
    {
        GLES2CameraTest::SetUp();
        UpdatePrePassSupport(GetGraphicsCaps());
        InitTemporaryRenderTextures();
        SetShadowQualitySource(&HardShadowsAt50);
        for (const char* file :
             {"Internal-PrePassLighting.shader", "Shadow-ScreenBlur.shader", "Shadow-ScreenBlurRotated.shader"})
        {
            const std::string text = ReadBuiltin(file);
            ASSERT_FALSE(text.empty()) << file;
            gBuiltins[file] = &NewShader(text.c_str());
        }
        SetBuiltinShaderSource(&BuiltinSource);
        const std::string lit = ReadBuiltin("Lit-FlatDiffuse.shader");
        ASSERT_FALSE(lit.empty());
        m_Lit = &NewShader(lit.c_str());
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        SetShadowQualitySource(nullptr);
        SetBuiltinShaderSource(nullptr);
        gBuiltins.clear();
        CleanupTemporaryRenderTextures();
        GLES2CameraTest::TearDown();
    }

    // A perspective camera at z = -10 looking down +z (60 degrees).
    Camera& SceneCamera()
    {
        Camera& camera = NewCamera(Vector3f(0, 0, -10));
        camera.SetFov(60);
        camera.SetNear(0.3f);
        camera.SetFar(50);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        return camera;
    }

    MeshRenderer& LitQuad(const Vector3f& centre, float size, const ColorRGBAf& color, const char* name)
    {
        return NewFlatQuad(centre, size, NewMaterial(*m_Lit, color), name);
    }

    // A directional light travelling along (sin 45, 0, cos 45).
    Light& NewSun(float intensity, int shadows)
    {
        GameObject& object = NewGameObject("sun");
        object.GetTransform().SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 4));
        std::string error;
        Light& sun = *static_cast<Light*>(AddComponent(object, ClassID(Light), &error));
        sun.SetType(kLightDirectional);
        sun.SetIntensity(intensity);
        sun.SetShadows(shadows);
        sun.SetShadowStrength(0.75f);
        sun.SetShadowResolution(3);
        return sun;
    }

    Light& NewLocalLight(const LocalLightSetup& setup)
    {
        GameObject& object = NewGameObject(setup.spot ? "spot" : "point");
        object.GetTransform().SetPosition(setup.position);
        std::string error;
        Light& light = *static_cast<Light*>(AddComponent(object, ClassID(Light), &error));
        light.SetType(setup.spot ? kLightSpot : kLightPoint);
        light.SetColor(setup.color);
        light.SetIntensity(setup.intensity);
        light.SetRange(setup.range);
        light.SetSpotAngle(90.0f);
        light.SetRenderMode(kLightRenderModeForcePixel);
        return light;
    }

    // What a local light adds at a point of a surface facing -z.
    static float LocalLight(const LocalLightSetup& setup, const Vector3f& p)
    {
        const Vector3f toLight = setup.position - p;
        if (setup.spot && (std::fabs(toLight.x) > -toLight.z || std::fabs(toLight.y) > -toLight.z))
            return 0.0f;
        return 2.0f * setup.intensity * std::max(0.0f, -toLight.z / Magnitude(toLight)) *
               Falloff(SqrMagnitude(toLight) / (setup.range * setup.range));
    }

    // The world point seen at a pixel's centre, depth units in front of the camera.
    Vector3f WorldAt(Camera& camera, int x, int y, float depth)
    {
        return camera.ViewportToWorldPoint(Vector3f((x + 0.5f) / kSize, (y + 0.5f) / kSize, depth));
    }
    // The pixel where a world point at z appears.
    static int PixelAt(float coordinate, float z)
    {
        return int(std::floor(64.0f + coordinate / ((z + 10.0f) * std::tan(kPI / 6.0f)) * 64.0f));
    }

    std::vector<RGB> ReadFrame()
    {
        std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, rgba.data()));
        std::vector<RGB> frame;
        for (size_t i = 0; i < rgba.size(); i += 4)
            frame.push_back(RGB{rgba[i], rgba[i + 1], rgba[i + 2]});
        return frame;
    }

    // A white wall at z = 0 and a blue square (2 x 2) at z = -2 before it,
    // lit by a dim sun 45 degrees off their normal casting a hard shadow
    // (strength 0.75: the caster's shadow lands at x 1..3, y -1..1), an
    // orange point light and a green spot light added per pixel.
    void ForwardFrameWithHardShadowAndAdditiveLights()
    {
        ASSERT_EQ(Version >= 3 ? kGfxRendererOpenGLES30 : kGfxRendererOpenGLES20, m_Device->GetRenderer());
        Camera& camera = SceneCamera();
        camera.SetRenderingPath(kRenderPathForward);
        const ColorRGBAf white(1, 1, 1, 1), blue(0, 0, 1, 1);
        LitQuad(Vector3f(0, 0, 0), 20, white, "wall");
        LitQuad(Vector3f(0, 0, -2), 2, blue, "caster");
        Renderer::UpdateQueuedRenderers();
        const float sunIntensity = 0.3f;
        NewSun(sunIntensity, kShadowHard);
        const LocalLightSetup locals[] = {
            {Vector3f(2, 0.5f, -3), ColorRGBAf(1, 0.6f, 0.3f, 1), 0.3f, 10.0f, false},
            // Its cone meets the wall at x -8..0, y -4..4.
            {Vector3f(-4, 0, -4), ColorRGBAf(0, 1, 0, 1), 0.4f, 12.0f, true},
        };
        for (const LocalLightSetup& setup : locals)
            NewLocalLight(setup);

        GetRenderManager().RenderCameras();

        struct
        {
            float x, y, z;
            bool shadowed;
            const char* what;
        } const probes[] = {
            {0, 0, -2, false, "the caster"},
            {-0.6f, 0.5f, -2, false, "the caster's left half"},
            {2.4f, 0, 0, true, "the wall in the caster's shadow"},
            {1.8f, 0.6f, 0, true, "the shadow near its top"},
            {2.4f, -0.6f, 0, true, "the shadow near its bottom"},
            {3.6f, 0, 0, false, "past the shadow"},
            {2.4f, 1.6f, 0, false, "above the shadow"},
            {-3, 0, 0, false, "inside the spot's cone"},
            {-4.5f, 2.5f, 0, false, "inside the cone, farther out"},
            {-3, 5, 0, false, "above the cone"},
            {4.5f, -3, 0, false, "the wall's far corner"},
        };
        const float sun = 2.0f * sunIntensity * std::cos(kPI / 4);
        for (const auto& probe : probes)
        {
            const int px = PixelAt(probe.x, probe.z), py = PixelAt(probe.y, probe.z);
            const Vector3f p = WorldAt(camera, px, py, probe.z + 10.0f);
            const ColorRGBAf& albedo = probe.z < 0 ? blue : white;
            float light[3] = {sun * (probe.shadowed ? 0.25f : 1.0f), 0, 0};
            light[1] = light[2] = light[0];
            for (const LocalLightSetup& setup : locals)
            {
                const float added = LocalLight(setup, p);
                light[0] += added * setup.color.r;
                light[1] += added * setup.color.g;
                light[2] += added * setup.color.b;
            }
            auto channel = [](float albedoChannel, float l)
            { return int(std::lround(255.0f * std::min(1.0f, albedoChannel * l))); };
            const RGB expected{channel(albedo.r, light[0]), channel(albedo.g, light[1]), channel(albedo.b, light[2])};
            EXPECT_RGB_NEAR(expected, ReadPixel(px, py), probe.what << " at pixel " << px << "," << py);
        }
        EXPECT_EQ(GetTemporaryRenderTextures()->GetInUseCount(), 0u) << "the shadow map went back to the pool";
    }

    // The light pre-pass frame of a scene at two depths (a wall at z = 0 on
    // the left, a quad at z = -2 on the right) under a directional, a point
    // and a spot light, pixel for pixel against the forward frame. The point
    // and spot lights read the surface depth back from the depth texture.
    //
    // Tolerance: the light buffer is 8-bit and holds exp2(-light), and each
    // light's blend into it rounds again, so a light level up to 1 reads back
    // within about 1.5 of 255 per light; the packed normal adds up to 0.4 %.
    // Five steps cover three lights over one pixel. Pixels where a cone's
    // edge crosses may land on either side in either path.
    void PrePassFrameMatchesTheForwardFrame()
    {
        Camera& camera = SceneCamera();
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0.2f, 1));
        const ColorRGBAf white(1, 1, 1, 1);
        LitQuad(Vector3f(-2.5f, 0, 0), 5.0f, white, "wall");
        LitQuad(Vector3f(2.0f, 0, -2), 2.0f, white, "quad");
        Renderer::UpdateQueuedRenderers();
        Light& main = NewSun(0.25f, kShadowNone);
        main.GetGameObject().GetTransform().SetRotation(Quaternionf(0.5f, 0, 0, 0.8660254f));
        const LocalLightSetup point{Vector3f(0.5f, 0.5f, -3.0f), ColorRGBAf(1, 0.5f, 0.25f, 1), 0.5f, 7.0f, false};
        const LocalLightSetup spot{Vector3f(-2.5f, 0, -3.0f), ColorRGBAf(0.2f, 0.4f, 1, 1), 0.5f, 8.0f, true};
        NewLocalLight(point);
        NewLocalLight(spot);

        camera.SetRenderingPath(kRenderPathForward);
        GetRenderManager().RenderCameras();
        const std::vector<RGB> forward = ReadFrame();
        camera.SetRenderingPath(kRenderPathPrePass);
        GetRenderManager().RenderCameras();
        const std::vector<RGB> prePass = ReadFrame();
        EXPECT_EQ(GetTemporaryRenderTextures()->GetInUseCount(), 0u) << "the loop's textures went back to the pool";

        auto expectMatchesForward = [&](const std::vector<RGB>& frame, const char* what)
        {
            int compared = 0, mismatched = 0;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    // The spot's cone edge on the wall: one unit either side of
                    // its axis for every 3 units of depth, at depth 3 in front of it.
                    const Vector3f onWall = WorldAt(camera, x, y, 10.0f);
                    const float across = std::max(std::fabs(onWall.x - spot.position.x), std::fabs(onWall.y));
                    if (std::fabs(across - 3.0f) < 0.1f)
                        continue;
                    const size_t i = size_t(y) * kSize + size_t(x);
                    ++compared;
                    if (!Near(forward[i], frame[i], 5) && ++mismatched <= 8)
                        ADD_FAILURE() << what << " pixel " << x << "," << y << ": forward " << Describe(forward[i])
                                      << " pre-pass " << Describe(frame[i]);
                }
            EXPECT_EQ(0, mismatched) << what << ": of " << compared << " pixels";
        };
        expectMatchesForward(prePass, "8-bit light buffer");

        // An HDR camera accumulates the light itself, not its exp2 encoding;
        // where the device has no HDR target the camera stays 8-bit.
        camera.SetHDR(true);
        GetRenderManager().RenderCameras();
        const std::vector<RGB> hdr = ReadFrame();
        if (GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES30)
        {
            EXPECT_TRUE(camera.GetUsingHDR()) << "ES 3.0 renders half-float light buffers";
        }
        expectMatchesForward(hdr, camera.GetUsingHDR() ? "HDR light buffer" : "8-bit fallback");
        camera.SetHDR(false);

        // Both frames could agree on nothing lit: the forward one holds the
        // lighting worked out here, on the wall and on the nearer quad.
        struct
        {
            float x, y, z;
            const char* what;
        } const probes[] = {{-1.5f, 1.0f, 0, "the wall"}, {2.5f, 0.4f, -2, "the quad"}, {-3, -1, 0, "the spot's cone"}};
        const float sun = 2.0f * 0.25f * 0.5f;
        for (const auto& probe : probes)
        {
            const int px = PixelAt(probe.x, probe.z), py = PixelAt(probe.y, probe.z);
            const Vector3f p = WorldAt(camera, px, py, probe.z + 10.0f);
            const float fromPoint = LocalLight(point, p), fromSpot = LocalLight(spot, p);
            auto channel = [&](float pointColor, float spotColor)
            { return int(std::lround(255.0f * std::min(1.0f, sun + fromPoint * pointColor + fromSpot * spotColor))); };
            const RGB expected{channel(point.color.r, spot.color.r), channel(point.color.g, spot.color.g),
                               channel(point.color.b, spot.color.b)};
            EXPECT_RGB_NEAR(expected, forward[size_t(py) * kSize + size_t(px)], probe.what);
        }
    }

    // A white wall at z = 0 with a 3 x 3 caster at z = -2 before it, under one
    // shadowing light at a time whose shadow's right edge lies on the wall's
    // row y = 0. Each frame is drawn unshadowed, with hard and with soft
    // shadows: the soft edge passes through values between the shadowed and
    // the lit ones, and the umbra is the hard shadow's value (a quarter of the
    // light).
    void SoftShadowEdgesAreGradientsAroundTheHardUmbra()
    {
        SetShadowQualitySource(&SoftShadowsAt50);
        GetGraphicsCaps().disableSoftShadows = false;
        Camera& camera = SceneCamera();
        camera.SetRenderingPath(kRenderPathForward);
        LitQuad(Vector3f(0, 0, 0), 20, ColorRGBAf(1, 1, 1, 1), "wall");
        LitQuad(Vector3f(-1, 0, -2), 3, ColorRGBAf(0, 0, 1, 1), "caster");
        Renderer::UpdateQueuedRenderers();
        for (const SoftShadowCase& c : kSoftShadowCases)
        {
            GetGraphicsCaps().supportsScreenSpaceShadows = c.screenSpace;
            // The sun's shadow lands at x -0.5..2.5; from (-4, 0, -8) a local
            // light's lands at x -2..2 (the caster hides the wall left of 0.625).
            Light& light =
                c.type == kLightDirectional
                    ? NewSun(0.5f, kShadowNone)
                    : NewLocalLight({Vector3f(-4, 0, -8), ColorRGBAf(1, 1, 1, 1), 1.2f, 30.0f, c.type == kLightSpot});
            light.SetShadowStrength(0.75f);
            light.SetShadowResolution(c.resolution);
            std::vector<RGB> frames[3];
            for (int shadows : {kShadowNone, kShadowHard, kShadowSoft})
            {
                light.SetShadows(shadows);
                GetRenderManager().RenderCameras();
                frames[shadows] = ReadFrame();
            }
            light.SetEnabled(false);
            EXPECT_EQ(GetTemporaryRenderTextures()->GetInUseCount(), 0u) << c.what << ": a shadow texture stayed out";
            CheckSoftShadowEdge(c, frames);
        }
    }
    void CheckSoftShadowEdge(const SoftShadowCase& c, const std::vector<RGB> (&frames)[3])
    {
        const int y = PixelAt(0, 0);
        auto at = [&](int shadows, int x) { return frames[shadows][size_t(y) * kSize + size_t(x)].r; };
        const int umbra = PixelAt(c.umbraX, 0), lit = PixelAt(c.litX, 0);
        ASSERT_GT(at(kShadowNone, umbra), 120) << c.what << ": the wall is too dim to tell a quarter apart";
        EXPECT_NEAR(at(kShadowHard, umbra), at(kShadowNone, umbra) * 0.25f, 2.0f) << c.what << ": the hard umbra";
        EXPECT_NEAR(at(kShadowSoft, umbra), at(kShadowHard, umbra), 2) << c.what << ": the soft umbra";
        EXPECT_NEAR(at(kShadowSoft, lit), at(kShadowNone, lit), 2) << c.what << ": past the penumbra";

        // From the umbra out, the share of light received only grows, and
        // several pixels get part of it.
        int between = 0;
        float previous = 0.0f;
        for (int x = umbra; x <= lit; ++x)
        {
            const float unshadowed = float(at(kShadowNone, x)), soft = float(at(kShadowSoft, x));
            if (soft > unshadowed * 0.25f + 6.0f && soft < unshadowed - 6.0f)
                ++between;
            const float share = soft / unshadowed;
            EXPECT_GE(share, previous - 0.03f) << c.what << ": the penumbra darkens again at pixel " << x;
            previous = share;
        }
        EXPECT_GE(between, 2) << c.what << ": the soft shadow's edge is a step";
    }

    // The level's render settings with a grey ambient; the test clears them.
    void UseAmbientSettings(float grey)
    {
        RenderSettings* settings = static_cast<RenderSettings*>(
            Object::CreateObjectOfClass(ClassID(RenderSettings), 0, kMemBaseObject, kCreateObjectDefault));
        Track(*settings);
        settings->Reset();
        settings->SetAmbientLight(ColorRGBAf(grey, grey, grey, 1));
        SetGameManager(kRenderSettings, settings);
    }

    // A white wall lit head on by a sun of intensity 0.25, under the level's
    // ambient 0.1 and a light probe whose constant term adds 0.25 red: both
    // paths add the ambient and the probe to the sun's 0.5.
    void AmbientAndProbeLightReachTheLitShaderOnBothPaths()
    {
        UseAmbientSettings(0.1f);
        LightProbeData probes;
        probes.positions = {{-50, -50, -50}, {50, -50, -50}, {-50, 50, -50}, {-50, -50, 50}};
        probes.hullRays.assign(4, Vector3f(0, 0, 0));
        for (int i = 0; i < 4; ++i)
        {
            float coefficients[kLightProbeCoefficientCount] = {};
            // The constant basis function is 1 / (2 sqrt(pi)).
            coefficients[0] = 0.25f * 2.0f * std::sqrt(float(M_PI));
            probes.coefficients.insert(probes.coefficients.end(), coefficients,
                                       coefficients + kLightProbeCoefficientCount);
        }
        LightProbeTetrahedron cell;
        for (int i = 0; i < 4; ++i)
            cell.indices[i] = i;
        const float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 9; ++i)
            cell.matrix[i] = matrix[i] / 100.0f;
        probes.tetrahedra.push_back(cell);
        LightProbes::SetSceneLightProbes(&probes);

        Camera& camera = SceneCamera();
        LitQuad(Vector3f(0, 0, 0), 20, ColorRGBAf(1, 1, 1, 1), "wall").SetUseLightProbes(true);
        Renderer::UpdateQueuedRenderers();
        LightProbes::UpdateSceneRendererLightProbes();
        Light& sun = NewSun(0.25f, kShadowNone);
        sun.GetGameObject().GetTransform().SetRotation(Quaternionf::identity());
        for (int path : {kRenderPathForward, kRenderPathPrePass})
        {
            camera.SetRenderingPath(path);
            GetRenderManager().RenderCameras();
            EXPECT_RGB_NEAR((RGB{217, 153, 153}), ReadPixel(64, 64),
                            (path == kRenderPathForward ? "forward" : "light pre-pass"));
        }
        LightProbes::SetSceneLightProbes(nullptr);
        SetGameManager(kRenderSettings, nullptr);
    }

    // A white wall under the level's ambient 0.1, lit head on by a sun of
    // intensity 0.25 in one frame; with the sun switched off the next frame
    // (and a second camera after a lit one) shows the ambient alone, not the
    // sun's light left over from the lit frame.
    void AWallWithoutLightsShowsOnlyTheAmbient()
    {
        UseAmbientSettings(0.1f);
        Camera& camera = SceneCamera();
        camera.SetRenderingPath(kRenderPathForward);
        LitQuad(Vector3f(0, 0, 0), 20, ColorRGBAf(1, 1, 1, 1), "wall");
        Renderer::UpdateQueuedRenderers();
        Light& sun = NewSun(0.25f, kShadowNone);
        sun.GetGameObject().GetTransform().SetRotation(Quaternionf::identity());

        const RGB lit{153, 153, 153}, ambient{26, 26, 26};
        GetRenderManager().RenderCameras();
        EXPECT_RGB_NEAR(lit, ReadPixel(64, 64), "the lit frame");
        sun.SetEnabled(false);
        GetRenderManager().RenderCameras();
        EXPECT_RGB_NEAR(ambient, ReadPixel(64, 64), "the frame after the sun went off keeps its light");

        // Two cameras in one frame: the sun lights only the first one's layer.
        sun.SetEnabled(true);
        sun.SetCullingMask(1u << 8);
        camera.SetDepth(1);
        Camera& first = SceneCamera();
        first.SetRenderingPath(kRenderPathForward);
        first.SetDepth(0);
        first.SetCullingMask(1u << 8);
        LitQuad(Vector3f(0, 0, 0), 20, ColorRGBAf(1, 1, 1, 1), "lit wall").GetGameObject().SetLayer(8);
        camera.SetCullingMask(1u << 0);
        Renderer::UpdateQueuedRenderers();
        GetRenderManager().RenderCameras();
        EXPECT_RGB_NEAR(ambient, ReadPixel(64, 64), "a camera seeing no light after one that saw the sun");
        SetGameManager(kRenderSettings, nullptr);
    }

    Shader* m_Lit = nullptr;
};

using GLES2LitFrames = LitFrames<2>;
using GLES3LitFrames = LitFrames<3>;

TEST_F(GLES2LitFrames, ForwardFrameWithHardShadowAndAdditiveLights)
{
    ForwardFrameWithHardShadowAndAdditiveLights();
}
// ES 3.0 collects the main light's shadow on screen, comparing in the
// sampler; the lit shader's base pass reads the depth map itself when the
// device does not collect.
TEST_F(GLES3LitFrames, ForwardFrameWithHardShadowAndAdditiveLights)
{
    ForwardFrameWithHardShadowAndAdditiveLights();
}
TEST_F(GLES3LitFrames, ForwardFrameWithHardShadowReadFromTheDepthMap)
{
    GetGraphicsCaps().supportsScreenSpaceShadows = false;
    ForwardFrameWithHardShadowAndAdditiveLights();
}
TEST_F(GLES2LitFrames, SoftShadowEdgesAreGradientsAroundTheHardUmbra)
{
    SoftShadowEdgesAreGradientsAroundTheHardUmbra();
}
TEST_F(GLES3LitFrames, SoftShadowEdgesAreGradientsAroundTheHardUmbra)
{
    SoftShadowEdgesAreGradientsAroundTheHardUmbra();
}
TEST_F(GLES2LitFrames, PrePassFrameMatchesTheForwardFrame)
{
    PrePassFrameMatchesTheForwardFrame();
}
TEST_F(GLES3LitFrames, PrePassFrameMatchesTheForwardFrame)
{
    PrePassFrameMatchesTheForwardFrame();
}

TEST_F(GLES2LitFrames, AmbientAndProbeLightReachTheLitShaderOnBothPaths)
{
    AmbientAndProbeLightReachTheLitShaderOnBothPaths();
}

TEST_F(GLES3LitFrames, AmbientAndProbeLightReachTheLitShaderOnBothPaths)
{
    AmbientAndProbeLightReachTheLitShaderOnBothPaths();
}
TEST_F(GLES2LitFrames, AWallWithoutLightsShowsOnlyTheAmbient)
{
    AWallWithoutLightsShowsOnlyTheAmbient();
}

TEST_F(GLES3LitFrames, AWallWithoutLightsShowsOnlyTheAmbient)
{
    AWallWithoutLightsShowsOnlyTheAmbient();
}
} // namespace LitFramesGLContextTests
