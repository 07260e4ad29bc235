// A frame of a painted, partly erased terrain drawn through each OpenGL ES
// device on Mesa's software driver: the terrain's picture with the game's
// brush shader, three blue stamps, the middle one erased. Every pixel sampled
// is known from the stamps' geometry. One process per test (GRAPHICS.md).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Host/EAGL/GLESHost.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Transform.h"

namespace TerrainFrameGLTests
{
using namespace TerrainTesting;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

constexpr int kSize = 64;

struct RGB
{
    int r, g, b;
};

template <int kApi>
class TerrainFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        GLESHostSettings settings;
        settings.apiVersion = kApi;
        settings.width = kSize;
        settings.height = kSize;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        ASSERT_NE(nullptr, result.host) << result.error;
        m_Host = std::move(result.host);
        SetMainGLESHost(m_Host.get());
        GLESHost* host = m_Host.get();
        GLLoadResult loaded = LoadGLFunctions(m_GL, [host](const char* name) { return host->GetProcAddress(name); });
        ASSERT_TRUE(loaded.ok) << loaded.error;
        if (kApi == 3)
            m_Device = std::make_unique<GfxDeviceGLES30>(m_GL);
        else
            m_Device = std::make_unique<GfxDeviceGLES20>(m_GL);
        SetGfxDevice(m_Device.get());
        ASSERT_TRUE(AdoptHostMainFramebuffer(kApi, m_Host->GetMainFramebuffer(), m_Surfaces));
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        if (GetRenderManagerPtr() == nullptr)
            RenderManager::InitializeClass();
        CreateIntermediateRendererPools();
        CreateSceneCullingState();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kSize, kSize));
    }
    void TearDown() override
    {
        m_Scene.reset();
        Renderer::UpdateQueuedRenderers();
        DestroySceneCullingState();
        DestroyIntermediateRendererPools();
        if (m_Device != nullptr)
            ReleaseHostMainFramebuffer(kApi, m_Surfaces);
        SetGfxDevice(nullptr);
        m_Device.reset();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        SetMainGLESHost(nullptr);
        m_Host.reset();
    }

    RGB ReadPixel(int x, int y)
    {
        uint8_t rgba[4] = {};
        EXPECT_TRUE(m_Device->CaptureScreenshot(x, y, 1, 1, rgba));
        return RGB{rgba[0], rgba[1], rgba[2]};
    }

    // The terrain (32 x 32 pixels on as many units, centred on the origin: ground below y = 0)
    // seen by the game camera at two screen pixels per unit; blue stamps of 8 units at pixel
    // columns 6, 16 and 26 of row 6, and a 12-unit eraser over the middle one.
    void DrawPaintedTerrain()
    {
        m_Scene = std::make_unique<TerrainScene>(
            [](TerrainScene& s)
            {
                s.world.brush->brushWidth = 8;
                s.world.brush->brushHeight = 8;
                s.world.brush->eraserWidth = 12;
                s.world.brush->eraserHeight = 12;
            });
        TerrainScene& scene = *m_Scene;
        std::vector<std::string> art(16, std::string(32, '.'));
        for (int i = 0; i < 16; i++)
            art.push_back(std::string(32, '#'));
        m_Terrain = scene.AddTerrain("terrain", art, Vector3(0.0f, 0.0f, 0.0f), Vector2(32.0f, 32.0f));
        scene.StartLevel();
        ASSERT_TRUE(m_Terrain->IsReaded());
        scene.Select(TerrainColor::Blue);
        for (int x : {6, 16, 26})
            ASSERT_LT(0, scene.Stamp(m_Terrain, x, 6, TerrainColor::Blue));
        scene.Select(TerrainColor::Black);
        ASSERT_LT(0, scene.Stamp(m_Terrain, 16, 6, TerrainColor::Black));
        ASSERT_EQ(2, scene.LivePaintQuads(m_Terrain->terrainPainter)) << "the middle stamp's quad is gone";

        GetRenderManager().SetWindowRect(Rectf(0, 0, kSize, kSize)); // the scene sets a screen of its own
        Ref<OrvexEngine::Camera> camera = scene.world.camera->GetComponent<OrvexEngine::Camera>();
        camera->get_transform()->set_position(Vector3(0.0f, 0.0f, -10.0f));
        camera->set_orthographic(true);
        camera->set_orthographicSize(16.0f);
        camera->set_aspect(1.0f);
        Renderer::UpdateQueuedRenderers();
        m_Device->BeginFrame();
        GetRenderManager().RenderCameras();
        m_Device->EndFrame();
    }

    void ExpectTheAnalyticPicture()
    {
        // World (x, y) is screen (2x + 32, 2y + 32). A stamp at column c covers world x from
        // c - 19 to c - 11 and rows 2..10 as y from -13 to -4 (screen 6..24).
        const struct
        {
            int x, y;
            RGB colour;
            const char* what;
        } samples[] = {
            {14, 15, {0, 0, 255}, "the first stamp"},
            {7, 7, {0, 0, 255}, "near its lower left"},
            {21, 23, {0, 0, 255}, "near its upper right"},
            {54, 15, {0, 0, 255}, "the third stamp"},
            {34, 15, {0, 0, 0}, "the erased stamp shows the ground again"},
            {4, 15, {0, 0, 0}, "ground left of the paint"},
            {14, 27, {0, 0, 0}, "ground above the paint"},
            {34, 50, {255, 255, 255}, "empty space"},
            {2, 62, {255, 255, 255}, "empty space in the corner"},
        };
        for (const auto& s : samples)
        {
            const RGB p = ReadPixel(s.x, s.y);
            EXPECT_TRUE(std::abs(p.r - s.colour.r) <= 2 && std::abs(p.g - s.colour.g) <= 2 &&
                        std::abs(p.b - s.colour.b) <= 2)
                << s.what << " at (" << s.x << ", " << s.y << "): got (" << p.r << ", " << p.g << ", " << p.b << ")";
        }
    }

    std::unique_ptr<GLESHost> m_Host;
    GLFunctions m_GL;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GLESMainSurfaces m_Surfaces;
    std::unique_ptr<TerrainScene> m_Scene;
    Ref<QZ_Terrain> m_Terrain;
};

using GLES2TerrainFrame = TerrainFrame<2>;
using GLES3TerrainFrame = TerrainFrame<3>;

TEST_F(GLES2TerrainFrame, PaintedAndPartlyErasedTerrainDrawsItsPictureAndTheRemainingPaint)
{
    DrawPaintedTerrain();
    ExpectTheAnalyticPicture();
}

TEST_F(GLES3TerrainFrame, PaintedAndPartlyErasedTerrainDrawsItsPictureAndTheRemainingPaint)
{
    ASSERT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
    DrawPaintedTerrain();
    ExpectTheAnalyticPicture();
}
} // namespace TerrainFrameGLTests
