#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Core/GameLookup.h"
#include "Game/Core/LevelFlowTexts.h"
#include "Game/Core/QZ_IphoneDebugPanel.h"
#include "Game/Hud/QZ_HudElement.h"
#include "Game/Tests/GameTestWorld.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;

namespace QZ_DebugPanelTestsDetail
{
class DebugPanelTest : public ::testing::Test
{
protected:
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    Ref<QZ_IphoneDebugPanel> panel;
    Ref<QZ_HudElement> element;

    void SetUp() override
    {
        element = world.MakeWith<QZ_HudElement>(LevelFlowTexts::kDebugPanelHudElement);
        Ref<OrvexEngine::GameObject> go = world.Make("DebugPanel");
        world.Add<OrvexEngine::GUIText>(go);
        panel = world.Add<QZ_IphoneDebugPanel>(go);
    }
    void Start(int32_t samples)
    {
        panel->numSamples = samples;
        panel->Initialize();
        panel->StartUpdating();
    }
    void Frames(int n, double dt)
    {
        for (int i = 0; i < n; i++)
        {
            clock.Frame(dt);
            panel->Update();
        }
    }
};
} // namespace QZ_DebugPanelTestsDetail
using namespace QZ_DebugPanelTestsDetail;

TEST_F(DebugPanelTest, ItStartsHiddenAndShowsTheFrameRateTerrainsAndTouchesOnlyWhenVisible)
{
    Start(4);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(panel->GetComponent<OrvexEngine::GUIText>()->get_enabled());
    Frames(4, 0.05);
    EXPECT_EQ("", Game::Utf8(panel->GetText())) << "a hidden panel writes nothing";

    panel->SetVisible(true);
    EXPECT_TRUE(panel->GetComponent<OrvexEngine::GUIText>()->get_enabled());
    Frames(8, 0.05);
    EXPECT_NEAR(20.0, panel->fps, 1e-3);
    const std::string text = Game::Utf8(panel->GetText());
    EXPECT_NE(std::string::npos, text.find("20 fps")) << text;
    EXPECT_NE(std::string::npos, text.find("touches: 0")) << text;
    EXPECT_NE(std::string::npos, text.find(LevelFlowTexts::kDebugPanelSeparator)) << text;
}

TEST_F(DebugPanelTest, TheFrameRateIsSampledEveryFewFramesAndKeepsItsLowestWithoutDividingByZero)
{
    struct Case
    {
        int32_t samples;
        float timeScale;
        std::vector<double> frameTimes; // one entry per frame
        double fps, fpsMin;
    };
    const std::vector<Case> cases = {
        {2, 1.0f, {0.05, 0.05, 0.1, 0.1}, 10.0, 10.0}, // 20 fps, then 10: the lowest stays
        {2, 0.0f, {0.05, 0.05}, 0.0, 0.0},             // game time standing still: 0 fps, not infinity
        {0, 1.0f, {0.05, 0.05, 0.05}, 0.0, HUGE_VAL},  // no sample size: never samples
        {-3, 1.0f, {0.05, 0.05, 0.05}, 0.0, HUGE_VAL},
    };
    for (const Case& c : cases)
    {
        panel->fps = 0.0;
        Start(c.samples);
        panel->SetVisible(true);
        // Start right after a sample (when there are samples at all).
        for (int i = 0; i < 10 && c.samples > 0 && OrvexEngine::Time::get_frameCount() % c.samples != 0; i++)
            clock.Frame(0.05);
        panel->timeStart = OrvexEngine::Time::get_time();
        OrvexEngine::Time::set_timeScale(c.timeScale);
        for (double dt : c.frameTimes)
        {
            clock.Frame(dt);
            panel->UpdateFPSLabel();
        }
        EXPECT_NEAR(c.fps, panel->fps, 1e-3) << "samples " << c.samples;
        if (std::isinf(c.fpsMin))
            EXPECT_TRUE(std::isinf(panel->fpsMin)) << "samples " << c.samples;
        else
            EXPECT_NEAR(c.fpsMin, panel->fpsMin, 1e-3) << "samples " << c.samples;
        EXPECT_TRUE(std::isfinite(panel->fps));
        OrvexEngine::Time::set_timeScale(1.0f);
    }
}
