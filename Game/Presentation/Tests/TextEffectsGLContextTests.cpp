// The in-level text shader (Content/Game/Shaders/TextEffects.shader) drawn
// through the OpenGL ES 2.0 device on Mesa's software driver. A text's glyphs
// sit wherever the shared font texture had room when they were first asked
// for, which depends on every text shown before; the band of light must not:
// the same text mesh with its glyphs at two places of the font texture draws
// the same pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "Host/EAGL/GLESHost.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Texture.h"
#include "ScriptAPI/Transform.h"

namespace TextEffectsGLTests
{
using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
namespace SR = ScriptRuntime;

// Side of the square target in pixels. The camera's orthographic size is half of it, so one world
// unit covers one pixel and the test can place its sample points by pixel arithmetic.
constexpr int kTextEffectsPixels = 64;

Ref<OrvexEngine::Shader> TextEffectsShader()
{
    return HudTestContent::ContentShader("TextEffects.shader");
}

// A glyph quad `width` wide whose texture coordinates cover the font
// texture's rectangle from (u, v), a quarter of it on each side.
Ref<OrvexEngine::Mesh> GlyphQuad(float width, float u, float v)
{
    Ref<OrvexEngine::Mesh> mesh = OrvexEngine::Mesh::New();
    auto vertices = SR::ArrayRef<Vector3>::New(4);
    auto uv = SR::ArrayRef<Vector2>::New(4);
    auto triangles = SR::ArrayRef<int32_t>::New(6);
    const float w = width * 0.5f;
    // Corners and coordinates run in the same order, from lower left counterclockwise. The
    // positions depend on the width alone, so two quads of one width differ in nothing but their
    // texture coordinates.
    const Vector3 corners[4] = {Vector3(-w, -w, 0.0f), Vector3(w, -w, 0.0f), Vector3(w, w, 0.0f), Vector3(-w, w, 0.0f)};
    const Vector2 coordinates[4] = {Vector2(u, v), Vector2(u + 0.25f, v), Vector2(u + 0.25f, v + 0.25f),
                                    Vector2(u, v + 0.25f)};
    for (size_t i = 0; i < 4; i++)
    {
        vertices[i] = corners[i];
        uv[i] = coordinates[i];
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2, both wound the same way so
    // that culling treats them alike.
    const int32_t order[6] = {0, 1, 2, 0, 2, 3};
    for (size_t i = 0; i < 6; i++)
        triangles[i] = order[i];
    mesh->set_vertices(vertices);
    mesh->set_uv(uv);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

// Brings up a whole GLES 2 stack for each test and takes it down again. Host, functions, device,
// framebuffer and world each rest on the one before, so SetUp builds them in that order and
// TearDown goes backwards.
class GLES2TextEffects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        GLESHostSettings settings;
        settings.apiVersion = 2;
        settings.width = kTextEffectsPixels;
        settings.height = kTextEffectsPixels;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        // A fatal failure leaves SetUp at once and skips the test body, but TearDown still runs.
        // That is why TearDown checks m_Device before it releases the framebuffer.
        ASSERT_NE(nullptr, result.host) << result.error;
        m_Host = std::move(result.host);
        SetMainGLESHost(m_Host.get());
        GLESHost* host = m_Host.get();
        // The functions are looked up through the host just created and must be loaded before the
        // device is built from m_GL.
        GLLoadResult loaded = LoadGLFunctions(m_GL, [host](const char* name) { return host->GetProcAddress(name); });
        ASSERT_TRUE(loaded.ok) << loaded.error;
        m_Device = std::make_unique<GfxDeviceGLES20>(m_GL);
        SetGfxDevice(m_Device.get());
        ASSERT_TRUE(AdoptHostMainFramebuffer(2, m_Host->GetMainFramebuffer(), m_Surfaces));
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        // TearDown leaves the render manager in place, so a later test in the same process finds
        // it and must not create it twice.
        if (GetRenderManagerPtr() == nullptr)
            RenderManager::InitializeClass();
        CreateIntermediateRendererPools();
        CreateSceneCullingState();
        m_World = std::make_unique<GameTesting::GameWorld>(true, kTextEffectsPixels, kTextEffectsPixels);
        Ref<OrvexEngine::Camera> camera = m_World->camera->GetComponent<OrvexEngine::Camera>();
        camera->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
        camera->set_orthographic(true);
        // The orthographic size is half the visible height: 32 gives a view 64 units high, and the
        // aspect of 1 makes it 64 wide as well.
        camera->set_orthographicSize(float(kTextEffectsPixels) / 2.0f);
        camera->set_aspect(1.0f);
    }
    void TearDown() override
    {
        // The world goes first, while the device its meshes, textures and renderers were drawn
        // with still exists. The renderer queue is worked off after it, before the culling state
        // and the pools disappear.
        m_World.reset();
        Renderer::UpdateQueuedRenderers();
        DestroySceneCullingState();
        DestroyIntermediateRendererPools();
        if (m_Device != nullptr)
            ReleaseHostMainFramebuffer(2, m_Surfaces);
        SetGfxDevice(nullptr);
        m_Device.reset();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        // The global pointer is cleared before the host is destroyed, so it never points at a dead
        // object.
        SetMainGLESHost(nullptr);
        m_Host.reset();
    }

    // The text material as the level's: an opaque font texture (so every
    // glyph pixel is covered), the band of light one period across the
    // glyph and offset as the scrolling text leaves it.
    Ref<OrvexEngine::Material> TextMaterial(float glyphWidth)
    {
        Ref<OrvexEngine::Material> material = OrvexEngine::Material::New(TextEffectsShader());
        Ref<OrvexEngine::Texture2D> font = OrvexEngine::Texture2D::New(4, 4);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++)
                font->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, 1.0f));
        font->Apply();
        Ref<OrvexEngine::Texture2D> band = OrvexEngine::Texture2D::New(16, 1);
        // Red climbs from 0 to 1 while green falls from 1 to 0, so texel 3 is 0.2 red and 0.8
        // green. A shift along the band therefore shows in two channels at once.
        for (int x = 0; x < 16; x++)
            band->SetPixel(x, 0, Color(float(x) / 15.0f, 1.0f - float(x) / 15.0f, 0.5f, 1.0f));
        band->Apply();
        material->SetTexture(Game::Text("_FontTex"), font);
        material->SetTexture(Game::Text("_ScrollTex"), band);
        // For a glyph 48 wide the scale is 1/48: a coordinate from -24 to 24 becomes -0.5 to 0.5,
        // and the offset of 0.5 brings it to 0 to 1. The band is crossed once, with no wrap inside
        // the glyph.
        material->SetTextureScale(Game::Text("_ScrollTex"), Vector2(1.0f / glyphWidth, 1.0f));
        material->SetTextureOffset(Game::Text("_ScrollTex"), Vector2(0.5f, 0.0f));
        material->SetColor(Game::Text("_Color"), Color(1.0f, 1.0f, 1.0f, 1.0f));
        return material;
    }

    // The frame with one glyph quad whose coordinates start at (u, v) of the font texture.
    std::vector<uint8_t> DrawGlyphAt(float u, float v)
    {
        // 64 * 0.75 = 48 units, centred, so the glyph fills pixel columns 8 to 55 and leaves a
        // border of 8 on each side.
        const float width = float(kTextEffectsPixels) * 0.75f;
        Ref<OrvexEngine::GameObject> glyph = m_World->Make("glyph");
        HudTestContent::GiveMesh(glyph, GlyphQuad(width, u, v), TextMaterial(width));
        glyph->GetComponent<OrvexEngine::Renderer>()->set_enabled(true);
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(kTextEffectsPixels), float(kTextEffectsPixels)));
        // The glyph's renderer is new since the last frame, so the queue is worked off before the
        // cameras draw.
        Renderer::UpdateQueuedRenderers();
        m_Device->BeginFrame();
        GetRenderManager().RenderCameras();
        m_Device->EndFrame();
        std::vector<uint8_t> rgba(size_t(kTextEffectsPixels) * kTextEffectsPixels * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kTextEffectsPixels, kTextEffectsPixels, rgba.data()));
        // The world outlives this call. A glyph left active would be drawn again in the next
        // frame, at the same place as the next glyph, and spoil the comparison.
        glyph->SetActive(false);
        return rgba;
    }

    // Rows are packed without padding, four bytes to a pixel: (11, 32) starts at byte (32 * 64 +
    // 11) * 4 = 8236. The coordinates are not checked, and the pointer is good only as long as the
    // vector.
    static const uint8_t* Pixel(const std::vector<uint8_t>& rgba, int x, int y)
    {
        return &rgba[(size_t(y) * kTextEffectsPixels + size_t(x)) * 4];
    }

    // Declared in the order they are built, so implicit destruction would also run from the world
    // back to the host.
    std::unique_ptr<GLESHost> m_Host;
    GLFunctions m_GL;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GLESMainSurfaces m_Surfaces;
    std::unique_ptr<GameTesting::GameWorld> m_World;
};

TEST_F(GLES2TextEffects, TheBandOfLightDoesNotFollowTheGlyphsPlaceInTheFontTexture)
{
    const std::vector<uint8_t> first = DrawGlyphAt(0.0f, 0.0f);
    // The second rectangle, 0.5 to 0.75 by 0.75 to 1, shares nothing with the first, which ends at
    // 0.25 both ways.
    const std::vector<uint8_t> moved = DrawGlyphAt(0.5f, 0.75f);
    // The band runs across the glyph: red rises from its left to its right.
    const int row = kTextEffectsPixels / 2;
    // 11 and 52, each three pixels inside the glyph's edges at 8 and 55, clear of the border.
    const int left = kTextEffectsPixels / 8 + 3, right = kTextEffectsPixels - kTextEffectsPixels / 8 - 4;
    // Without this check two empty frames would agree perfectly and the comparison below would
    // prove nothing.
    EXPECT_LT(int(Pixel(first, left, row)[0]) + 60, int(Pixel(first, right, row)[0])) << "no band across the glyph";
    int worst = 0, worstX = -1, worstY = -1;
    for (int y = 0; y < kTextEffectsPixels; y++)
        for (int x = 0; x < kTextEffectsPixels; x++)
            for (int c = 0; c < 3; c++)
            {
                // The whole frame is compared, border included, but alpha is left out. The largest
                // difference is kept with its first position for the message.
                const int d = std::abs(int(Pixel(first, x, y)[c]) - int(Pixel(moved, x, y)[c]));
                if (d > worst)
                {
                    worst = d;
                    worstX = x;
                    worstY = y;
                }
            }
    // Two levels of 255 leave room for rounding in interpolation. A band that moved with the
    // coordinates would differ by far more.
    EXPECT_LE(worst, 2) << "the glyph moved in the font texture changes the light at (" << worstX << ", " << worstY
                        << ")";
}
} // namespace TextEffectsGLTests
