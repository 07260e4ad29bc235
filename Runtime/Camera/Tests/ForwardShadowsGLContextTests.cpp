#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/ShadowCollection.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"
#include "Runtime/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Shadows in forward frames drawn with the built-in lit shader: additive spot
// and point lights casting through their own maps, and the main directional
// light's shadow collected on screen matching the shadow read straight from
// its depth map.

namespace ForwardShadowsGLContextTests
{
using namespace CameraTests;

int gProjection = 1;

ShadowQuality HardShadowsAt50()
{
    ShadowQuality quality;
    quality.shadows = 1;
    quality.shadowDistance = 50;
    quality.shadowProjection = gProjection;
    quality.shadowCascades = 1;
    return quality;
}

std::vector<uint8_t> ReadFrame(GfxDeviceGLES20& device, int size)
{
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, size, size, pixels.data()));
    return pixels;
}

class GLES2ForwardShadows : public GLES2CameraTest
{
protected:
    void SetUp() override
    {
        GLES2CameraTest::SetUp();
        InitTemporaryRenderTextures();
        SetShadowQualitySource(&HardShadowsAt50);
    }
    void TearDown() override
    {
        SetShadowQualitySource(nullptr);
        SetBuiltinShaderSource(nullptr);
        gFixture = nullptr;
        gProjection = 1;
        CleanupTemporaryRenderTextures();
        GLES2CameraTest::TearDown();
    }

    // A perspective camera at z = -10 looking down +z, a white lit wall at
    // z = 0 and a blue lit 2x2 quad before it at (casterX, 0, -2).
    void BuildScene(float casterX)
    {
        Camera& camera = NewCamera(Vector3f(0, 0, -10));
        m_Camera = &camera;
        camera.SetFov(60);
        camera.SetNear(0.3f);
        camera.SetFar(50);
        camera.SetRenderingPath(kRenderPathForward);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/Lit-FlatDiffuse.shader", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty());
        Shader& lit = NewShader(text.str().c_str());
        m_Wall = &NewFlatQuad(Vector3f(0, 0, 0), 20, NewMaterial(lit, ColorRGBAf(1, 1, 1, 1)), "wall");
        m_Caster = &NewFlatQuad(Vector3f(casterX, 0, -2), 2, NewMaterial(lit, ColorRGBAf(0, 0, 1, 1)), "caster");
        Renderer::UpdateQueuedRenderers();
    }

    Light& NewLight(int type, const Vector3f& position, const Quaternionf& rotation)
    {
        GameObject& go = NewGameObject("light");
        go.GetTransform().SetPosition(position);
        go.GetTransform().SetRotation(rotation);
        std::string error;
        Light* light = static_cast<Light*>(AddComponent(go, ClassID(Light), &error));
        EXPECT_NE(light, nullptr) << error;
        light->SetType(type);
        light->SetShadowStrength(0.75f);
        light->SetShadowResolution(3);
        return *light;
    }

    // The pixel of a point on the plane z (one pixel is (z + 10) tan 30 / 64).
    static int PixelAt(float x, float z)
    {
        const float halfHeight = (z + 10.0f) * std::tan(kPI / 6.0f);
        return int(std::lround(64.0f + x / halfHeight * 64.0f));
    }

    // The collection shader straight from its source file.
    static Shader* CollectionShader(const char* name)
    {
        if (std::string(name) != "Internal-PrePassCollectShadows.shader")
            return nullptr;
        if (gFixture->m_Collection == nullptr)
        {
            std::ifstream in(std::string(ORVEX_BUILTIN_CONTENT) + "/" + name, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            gFixture->m_Collection = &gFixture->NewShader(text.str().c_str());
        }
        return gFixture->m_Collection;
    }
    static GLES2ForwardShadows* gFixture;
    Shader* m_Collection = nullptr;

    Camera* m_Camera = nullptr;
    MeshRenderer* m_Wall = nullptr;
    MeshRenderer* m_Caster = nullptr;
};

GLES2ForwardShadows* GLES2ForwardShadows::gFixture = nullptr;

// A spot or point light 4 units before the wall, the caster half way: its
// shadow on the wall is twice its size, at x 0..4 and y -2..2, the caster
// itself hiding the inner part from the camera. Shadowed wall pixels keep a
// quarter of the light they get without shadows; every other pixel keeps
// all of it.
TEST_F(GLES2ForwardShadows, AdditiveSpotAndPointLightsShadowTheWall)
{
    BuildScene(1.0f);
    struct
    {
        int type;
        const char* what;
    } const lights[] = {{kLightSpot, "spot"}, {kLightPoint, "point"}};
    struct
    {
        float x, y;
        bool shadowed;
        const char* what;
    } const probes[] = {
        {3.2f, 0, true, "right of the caster"}, {1, 1.7f, true, "above the caster"},
        {1, -1.7f, true, "below the caster"},   {-2, 0, false, "left of the shadow"},
        {1, 2.6f, false, "above the shadow"},   {-1.5f, -2, false, "lower left"},
    };
    for (const auto& l : lights)
    {
        SCOPED_TRACE(l.what);
        Light& light = NewLight(l.type, Vector3f(0, 0, -4), Quaternionf::identity());
        light.SetRange(20.0f);
        light.SetSpotAngle(120.0f);
        light.SetRenderMode(kLightRenderModeForcePixel);

        light.SetShadows(kShadowNone);
        GetRenderManager().RenderCameras();
        std::vector<RGB> unshadowed;
        for (const auto& p : probes)
            unshadowed.push_back(ReadPixel(PixelAt(p.x, 0), PixelAt(p.y, 0)));

        light.SetShadows(kShadowHard);
        GetRenderManager().RenderCameras();
        for (size_t i = 0; i < std::size(probes); ++i)
        {
            const RGB before = unshadowed[i];
            ASSERT_GT(before.r, 40) << probes[i].what << ": the light reaches the probe";
            const RGB expected = probes[i].shadowed
                                     ? RGB{int(std::lround(before.r * 0.25f)), int(std::lround(before.g * 0.25f)),
                                           int(std::lround(before.b * 0.25f))}
                                     : before;
            EXPECT_RGB_NEAR(expected, ReadPixel(PixelAt(probes[i].x, 0), PixelAt(probes[i].y, 0)), probes[i].what);
        }
        const RGB caster = ReadPixel(PixelAt(1, -2), PixelAt(0, -2));
        EXPECT_EQ(caster.r, 0) << "the caster stays blue";
        EXPECT_GT(caster.b, 40) << "the caster is lit, not shadowed by itself";
        EXPECT_EQ(GetTemporaryRenderTextures()->GetInUseCount(), 0u) << "the light's map went back to the pool";
        EXPECT_TRUE(GetGlobalShaderKeywordSet().IsEnabled(GetShaderKeywordIndex("SHADOWS_OFF")));
        light.SetEnabled(false);
    }
}

// Without the receivers' flag neither an additive light nor the main light
// draws a shadow on the wall, while the caster still receives.
TEST_F(GLES2ForwardShadows, WallThatReceivesNoShadowsStaysLit)
{
    BuildScene(1.0f);
    struct
    {
        int type;
        const char* what;
    } const lights[] = {{kLightSpot, "additive spot"}, {kLightDirectional, "main directional"}};
    for (const auto& l : lights)
    {
        SCOPED_TRACE(l.what);
        Light& light = NewLight(l.type, Vector3f(0, 0, -4), AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 8));
        light.SetRange(20.0f);
        light.SetSpotAngle(120.0f);
        light.SetRenderMode(kLightRenderModeForcePixel);
        m_Wall->SetReceiveShadows(true);
        light.SetShadows(kShadowNone);
        GetRenderManager().RenderCameras();
        const std::vector<uint8_t> unshadowed = ReadFrame(*m_Device, kSize);

        light.SetShadows(kShadowHard);
        GetRenderManager().RenderCameras();
        EXPECT_FALSE(ReadFrame(*m_Device, kSize) == unshadowed) << "the receiving wall shows the shadow";

        m_Wall->SetReceiveShadows(false);
        GetRenderManager().RenderCameras();
        EXPECT_TRUE(ReadFrame(*m_Device, kSize) == unshadowed);
        light.SetEnabled(false);
    }
}

// The main directional light's shadow collected on screen (through the lit
// shader's collector pass, with the split spheres of the stable fit or the
// split distances of the close fit picking the cascade) gives the frame the
// depth-map path draws.
TEST_F(GLES2ForwardShadows, ScreenSpaceShadowMatchesTheShadowMapResult)
{
    BuildScene(0.0f);
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 4));
    sun.SetShadows(kShadowHard);

    const int full = int(std::lround(255.0f * std::cos(kPI / 4)));
    const int dark = int(std::lround(255.0f * std::cos(kPI / 4) * 0.25f));
    for (int projection : {1, 0})
    {
        SCOPED_TRACE("projection " + std::to_string(projection));
        gProjection = projection;
        GetGraphicsCaps().supportsScreenSpaceShadows = false;
        GetRenderManager().RenderCameras();
        const std::vector<uint8_t> fromMap = ReadFrame(*m_Device, kSize);
        EXPECT_RGB_NEAR((RGB{dark, dark, dark}), ReadPixel(PixelAt(2.4f, 0), 64), "the depth map's shadow");

        GetGraphicsCaps().supportsScreenSpaceShadows = true;
        GetRenderManager().RenderCameras();
        const std::vector<uint8_t> collected = ReadFrame(*m_Device, kSize);
        EXPECT_RGB_NEAR((RGB{dark, dark, dark}), ReadPixel(PixelAt(2.4f, 0), 64), "the collected shadow");
        EXPECT_RGB_NEAR((RGB{full, full, full}), ReadPixel(PixelAt(3.6f, 0), 64), "past the collected shadow");
        // Edge pixels may round the other way; nothing else differs.
        int differing = 0;
        for (size_t i = 0; i < fromMap.size(); ++i)
            if (std::abs(int(fromMap[i]) - int(collected[i])) > 2)
                ++differing;
        EXPECT_LE(differing, 3 * 2 * 16) << "at most the shadow's two edges, 16 rows, three channels";
        EXPECT_EQ(GetTemporaryRenderTextures()->GetInUseCount(), 0u);
    }
}

// The light's shadow bias pushes its casters away from it in the map: the
// caster 2 units before the wall (2.83 along the light) shadows it with a
// small bias and not with one past that distance.
TEST_F(GLES2ForwardShadows, ACasterWithinItsLightsShadowBiasOfTheWallCastsNoShadow)
{
    BuildScene(0.0f);
    Light& sun = NewLight(kLightDirectional, Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 4));
    sun.SetShadows(kShadowHard);
    const bool screenSpace = GetGraphicsCaps().supportsScreenSpaceShadows;
    GetGraphicsCaps().supportsScreenSpaceShadows = false;
    const int full = int(std::lround(255.0f * std::cos(kPI / 4)));
    const int dark = int(std::lround(255.0f * std::cos(kPI / 4) * 0.25f));
    const struct
    {
        float bias;
        int expected;
    } cases[] = {{0.05f, dark}, {3.0f, full}};
    for (const auto& c : cases)
    {
        sun.SetShadowBias(c.bias);
        GetRenderManager().RenderCameras();
        EXPECT_RGB_NEAR((RGB{c.expected, c.expected, c.expected}), ReadPixel(PixelAt(2.4f, 0), 64),
                        "the wall behind the caster, shadow bias " << c.bias);
    }
    GetGraphicsCaps().supportsScreenSpaceShadows = screenSpace;
}

// The collection the light pre-pass uses: each pixel's surface rebuilt from
// the camera's depth texture, so the caster (in the depth texture too) stays
// lit and only the wall behind it is darkened, by 1 - strength.
TEST_F(GLES2ForwardShadows, ShadowsCollectedFromTheDepthTextureDarkenOnlyTheShadowedSurface)
{
    BuildScene(0.0f);
    gFixture = this;
    SetBuiltinShaderSource(&CollectionShader);
    Camera& camera = *m_Camera;
    ShadowLight light;
    light.rotation = AxisAngleToQuaternion(Vector3f(0, 1, 0), kPI / 4);
    light.shadowStrength = 0.75f;

    // The camera's depth, drawn with the lit shader's caster pass.
    TemporaryRenderTextures& pool = *GetTemporaryRenderTextures();
    RenderTexture* depth = pool.Get(kSize, kSize, kRTDepth24, kRTFormatDepthTexture, 0, kTempRTReadWriteLinear);
    ASSERT_NE(depth, nullptr);
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(depth);
    device.Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(1, 1, 1, 1), 1.0f, 0);
    camera.SetupRender(0);
    device.SetViewMatrix(camera.GetWorldToCameraMatrix());
    for (MeshRenderer* quad : {m_Wall, m_Caster})
    {
        Orvex::Material* material =
            dynamic_pptr_cast<Orvex::Material>(FindObjectByInstanceID(quad->GetMaterialInstanceID(0)));
        ASSERT_NE(material, nullptr);
        const VertexChannelBindings* channels =
            material->SetShadowCasterPass(material->GetShader()->GetRuntimeShader()->GetActiveSubShaderIndex());
        ASSERT_NE(channels, nullptr);
        device.SetWorldMatrix(quad->GetTransform().GetLocalToWorldMatrix());
        quad->Render(0, *channels);
    }
    depth->SetGlobalProperty("_CameraDepthTexture");

    CullResults results;
    camera.Cull(results);
    ShadowCullContext context;
    SetupShadowCullContext(camera, results, context);
    ShadowBounds receivers;
    for (const VisibleNode& node : results.visibleNodes)
        receivers.Encapsulate(node.worldAABB);
    ShadowReceiverData receiving;
    RenderTexture* map = RenderShadowMap(context, light, receivers, receiving);
    ASSERT_NE(map, nullptr);
    camera.SetupRender(0);
    RenderTexture* collected = CollectShadowsFromDepthTexture(camera, light, map, receiving);
    ASSERT_NE(collected, map);
    EXPECT_EQ(pool.GetInUseCount(), 2u) << "the map went back to the pool; the depth and the collection remain";
    EXPECT_TRUE(GetGlobalShaderKeywordSet().IsEnabled(GetShaderKeywordIndex("SHADOWS_SCREEN")));
    ImageFilters::Blit(collected, nullptr);

    struct
    {
        float x, y, z;
        int red;
        const char* what;
    } const probes[] = {
        {2.4f, 0, 0, 64, "wall in the caster's shadow"},
        {3.6f, 0, 0, 255, "wall past the shadow"},
        {2.4f, 1.6f, 0, 255, "wall above the shadow"},
        {-3, 0, 0, 255, "wall on the far side"},
        {0, 0, -2, 255, "the caster itself"},
    };
    for (const auto& probe : probes)
        EXPECT_NEAR(ReadPixel(PixelAt(probe.x, probe.z), PixelAt(probe.y, probe.z)).r, probe.red, 2) << probe.what;
    RenderTexture::SetActive(nullptr);
    pool.Release(collected);
    pool.Release(depth);
    SetNoShadowKeywords();
}
} // namespace ForwardShadowsGLContextTests
