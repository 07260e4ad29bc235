// A frame of the in-game HUD drawn through the OpenGL ES 2.0 device on Mesa's
// software driver, on a screen of the game's shape and on a taller one with
// black bands: the slider, the jump button, the folded palette with its paint
// counter, a text and a sprite element. Each element's rectangle is found in the
// pixels and compared with where its alignment and offsets put it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Game/Tests/HudScene.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Host/EAGL/GLESHost.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/IntermediateRenderer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/SceneCullingState.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Transform.h"

namespace HudFrameGLTests
{
using HudTestContent::Layout;
using HudTestContent::Palette;
using OrvexEngine::Color;
using OrvexEngine::Vector2;
using ScriptRuntime::Ref;

struct RGB
{
    int r, g, b;
};

struct PixelRect
{
    float left, right, bottom, top;
};

class GLES2HudFrame : public ::testing::Test
{
protected:
    void StartDevice(int width, int height)
    {
        m_Width = width;
        m_Height = height;
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(1024);
        GLESHostSettings settings;
        settings.apiVersion = 2;
        settings.width = width;
        settings.height = height;
        GLESHostResult result = CreateHeadlessGLESHost(settings);
        ASSERT_NE(nullptr, result.host) << result.error;
        m_Host = std::move(result.host);
        SetMainGLESHost(m_Host.get());
        GLESHost* host = m_Host.get();
        GLLoadResult loaded = LoadGLFunctions(m_GL, [host](const char* name) { return host->GetProcAddress(name); });
        ASSERT_TRUE(loaded.ok) << loaded.error;
        m_Device = std::make_unique<GfxDeviceGLES20>(m_GL);
        SetGfxDevice(m_Device.get());
        ASSERT_TRUE(AdoptHostMainFramebuffer(2, m_Host->GetMainFramebuffer(), m_Surfaces));
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        if (GetRenderManagerPtr() == nullptr)
            RenderManager::InitializeClass();
        CreateIntermediateRendererPools();
        CreateSceneCullingState();
    }
    void TearDown() override
    {
        m_Scene.reset();
        Renderer::UpdateQueuedRenderers();
        DestroySceneCullingState();
        DestroyIntermediateRendererPools();
        if (m_Device != nullptr)
            ReleaseHostMainFramebuffer(2, m_Surfaces);
        SetGfxDevice(nullptr);
        m_Device.reset();
        ResetGraphicsProcessState();
        SetPhysicalMemoryMBOverride(-1);
        SetMainGLESHost(nullptr);
        m_Host.reset();
    }

    // The in-game HUD after a few frames, drawn by the HUD camera.
    void DrawInGameHud()
    {
        m_Scene = std::make_unique<HudTesting::HudScene>(m_Width, m_Height);
        HudTesting::HudScene& scene = *m_Scene;
        scene.MakeBorn();
        scene.ShowInGameHud();
        // Half the paint left: the counter stands half as tall as its bar.
        scene.world.brush->maxPainting = 100.0f;
        scene.world.brush->remainingPainting = 50.0f;
        scene.content.Palette()->SetRemainingPainting(0.5f);
        for (int i = 0; i < 5; i++)
            scene.Frame();
        GetRenderManager().SetWindowRect(Rectf(0, 0, float(m_Width), float(m_Height)));
        Ref<OrvexEngine::Camera> camera = scene.world.camera->GetComponent<OrvexEngine::Camera>();
        camera->set_aspect(float(m_Width) / float(m_Height));
        Renderer::UpdateQueuedRenderers();
        m_Device->BeginFrame();
        GetRenderManager().RenderCameras();
        m_Device->EndFrame();
    }

    RGB ReadPixel(int x, int y)
    {
        uint8_t rgba[4] = {};
        EXPECT_TRUE(m_Device->CaptureScreenshot(x, y, 1, 1, rgba));
        return RGB{rgba[0], rgba[1], rgba[2]};
    }
    // The flat colours are told apart by their channels, each well clear of
    // the others and of the background (0.16, 0.25, 0.4).
    static bool Is(const RGB& p, const Color& c)
    {
        return std::abs(float(p.r) / 255.0f - c.r) <= 0.2f && std::abs(float(p.g) / 255.0f - c.g) <= 0.2f &&
               std::abs(float(p.b) / 255.0f - c.b) <= 0.2f;
    }

    // HUD units (from the game area's lower left corner) to pixels, from the
    // game and the visible sizes alone.
    PixelRect ToPixels(float left, float bottom, float width, float height)
    {
        QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
        const Vector2 game = configuration.GetGameSize();
        const Vector2 visible = configuration.GetGamePlusBordersSize();
        const float sx = float(m_Width) / visible.x;
        const float sy = float(m_Height) / visible.y;
        const float bx = (visible.x - game.x) / 2.0f;
        const float by = (visible.y - game.y) / 2.0f;
        return PixelRect{(bx + left) * sx, (bx + left + width) * sx, (by + bottom) * sy, (by + bottom + height) * sy};
    }

    // The run of the colour through the expected rectangle's centre, both ways.
    void ExpectRectangle(const char* what, const Color& colour, const PixelRect& want)
    {
        const int cx = int((want.left + want.right) / 2.0f);
        const int cy = int((want.bottom + want.top) / 2.0f);
        const RGB centre = ReadPixel(cx, cy);
        ASSERT_TRUE(Is(centre, colour)) << what << " is not at its centre (" << cx << ", " << cy << "): got ("
                                        << centre.r << ", " << centre.g << ", " << centre.b << ")";
        int left = cx, right = cx, bottom = cy, top = cy;
        while (left > 0 && Is(ReadPixel(left - 1, cy), colour))
            left--;
        while (right < m_Width - 1 && Is(ReadPixel(right + 1, cy), colour))
            right++;
        while (bottom > 0 && Is(ReadPixel(cx, bottom - 1), colour))
            bottom--;
        while (top < m_Height - 1 && Is(ReadPixel(cx, top + 1), colour))
            top++;
        EXPECT_NEAR(want.left, float(left), 2.0f) << what << " left";
        EXPECT_NEAR(want.right, float(right + 1), 2.0f) << what << " right";
        EXPECT_NEAR(want.bottom, float(bottom), 2.0f) << what << " bottom";
        EXPECT_NEAR(want.top, float(top + 1), 2.0f) << what << " top";
    }

    // The run of the colour along a row (or a column) through the given line.
    void ExpectRun(const char* what, const Color& colour, float from, float to, float at, bool across)
    {
        const int line = int(at);
        const int mid = int((from + to) / 2.0f);
        auto read = [&](int i) { return across ? ReadPixel(i, line) : ReadPixel(line, i); };
        const int limit = across ? m_Width : m_Height;
        ASSERT_TRUE(Is(read(mid), colour)) << what << " is not where it belongs";
        int low = mid, high = mid;
        while (low > 0 && Is(read(low - 1), colour))
            low--;
        while (high < limit - 1 && Is(read(high + 1), colour))
            high++;
        EXPECT_NEAR(from, float(low), 2.0f) << what << " start";
        EXPECT_NEAR(to, float(high + 1), 2.0f) << what << " end";
    }

    void ExpectTheInGameHud()
    {
        using L = Layout;
        const Vector2 game = QZ_ConfigurationManager::GetInstance().GetGameSize();
        ExpectRectangle("the slider", Palette::Slider(),
                        ToPixels(L::kSliderOffset, L::kSliderOffset, L::kSliderWidth, L::kSliderHeight));
        ExpectRectangle("the jump button", Palette::Jump(),
                        ToPixels(game.x - L::kJumpOffset - L::kJumpSize, L::kJumpOffset, L::kJumpSize, L::kJumpSize));
        ExpectRectangle("the sprite", Palette::Sprite(),
                        ToPixels(L::kSpriteOffsetX, L::kSpriteOffsetY + L::kSliderHeight + L::kSliderOffset,
                                 L::kSpriteWidth, L::kSpriteHeight));
        // "Hello" in the box font: five glyph squares in a row, from the
        // text's anchor at its upper left corner.
        ExpectRectangle("the text", Palette::Text(),
                        ToPixels(game.x - L::kTextOffsetX, game.y - L::kTextOffsetY - HudTestContent::kGlyph,
                                 5.0f * HudTestContent::kGlyph, HudTestContent::kGlyph));
        // The palette, measured across its lower strip below the bars and
        // down its right part beside them.
        const PixelRect palette = ToPixels(0.0f, game.y - L::kFoldedSize, L::kFoldedSize, L::kFoldedSize);
        const PixelRect strip = ToPixels(0.0f, game.y - L::kFoldedSize, L::kFoldedSize,
                                         L::kFoldedSize - L::kCounterOffsetY - L::kBarHeight);
        ExpectRun("the folded palette across", Palette::Folded(), palette.left, palette.right,
                  (strip.bottom + strip.top) / 2.0f, true);
        // The counter keeps its bar's bottom edge and stands half as tall with half the paint left.
        const float barBottom = game.y - L::kCounterOffsetY - L::kBarHeight;
        ExpectRectangle("the paint counter", Palette::Counter(),
                        ToPixels(L::kCounterOffsetX, barBottom, L::kBarWidth, L::kBarHeight * 0.5f));
        const PixelRect beside = ToPixels(L::kEmptyOffsetX + L::kBarWidth, 0.0f, 0.0f, 0.0f);
        ExpectRun("the folded palette down", Palette::Folded(), palette.bottom, palette.top,
                  (beside.left + palette.right) / 2.0f, false);
    }

    int m_Width = 0, m_Height = 0;
    std::unique_ptr<GLESHost> m_Host;
    GLFunctions m_GL;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    GLESMainSurfaces m_Surfaces;
    std::unique_ptr<HudTesting::HudScene> m_Scene;
};

TEST_F(GLES2HudFrame, InGameHudOnAScreenOfTheGamesShape)
{
    StartDevice(240, 160);
    DrawInGameHud();
    ExpectTheInGameHud();
}

TEST_F(GLES2HudFrame, InGameHudOnAFourByThreeScreenWithBlackBands)
{
    StartDevice(240, 180);
    DrawInGameHud();
    ExpectTheInGameHud();
    // The bands above and below the game area are black, the game area's edge is not.
    const PixelRect area = ToPixels(0.0f, 0.0f, 0.0f, QZ_ConfigurationManager::GetInstance().GetGameSize().y);
    ASSERT_GT(area.bottom, 4.0f);
    for (int y : {1, int(area.bottom) - 2, int(area.top) + 2, m_Height - 2})
        EXPECT_TRUE(Is(ReadPixel(m_Width / 2, y), Palette::Border())) << "no black band at row " << y;
    EXPECT_FALSE(Is(ReadPixel(m_Width / 2, int(area.bottom) + 2), Palette::Border()));
}
// On a screen wider than the game the game area widens and the distortion
// overlays stand over its two side bands (each overlay two border widths
// wide, its material drawing the band), leaving the middle free.
TEST_F(GLES2HudFrame, DistortionBordersCoverTheSideBandsOfAWideScreen)
{
    StartDevice(284, 160);
    DrawInGameHud();
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    const float visible = configuration.GetGamePlusBordersSize().x;
    const float border = (visible - configuration.GetBasicGameSize().x) / 2.0f;
    ASSERT_GT(border, 20.0f);
    const float sx = float(m_Width) / visible;
    const int row = m_Height / 2;
    for (float x :
         {1.0f, border / 2.0f, border - 1.0f, visible - border + 1.0f, visible - border / 2.0f, visible - 1.0f})
        EXPECT_TRUE(Is(ReadPixel(int(x * sx), row), Palette::Border())) << "no band at " << x;
    for (float x : {2.0f * border + 10.0f, visible / 2.0f, visible - 2.0f * border - 10.0f})
        EXPECT_FALSE(Is(ReadPixel(int(x * sx), row), Palette::Border())) << "a band inside the game at " << x;
}
} // namespace HudFrameGLTests
