/*
 * Checks the pulsing menu title, the pause overlay's layout and button handlers, and the player
 * mode button, each against a freshly built game world. Time moves only when a test steps its
 * clock, and the tests call the components' own methods, so each expected number can be worked out
 * by hand. The title tests share one fixture: settings are changed on it first, then it is shown,
 * then it is stepped frame by frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_MenuTitleAndPause.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Rect;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace MenuTitleAndPauseTestsDetail
{
struct TitleScreen
{
    TitleScreen()
    {
        Ref<OrvexEngine::GameObject> go = world.Make("HudTestTitle", world.hud->get_gameObject());
        HudTestContent::GiveMesh(go, HudTestContent::Quad("HudTestTitle", 100.0f, 40.0f),
                                 HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
        // The scale is set before Initialize and is not 1, so the pulse has to multiply the
        // starting scale: a factor of 1.05 must read as 2.1.
        go->get_transform()->set_localScale(Vector3(2.0f, 2.0f, 1.0f));
        title = world.Add<QZ_MenuQuorvantheTitle>(go);
        title->Initialize();
    }
    void Show()
    {
        // A frame of zero length, so no time counts before the first step and the alpha is still
        // exactly at its minimum after showing.
        clock.Frame(0.0);
        world.hud->AddHudElement(title->get_gameObject()->get_name());
    }
    void Frame(double dt)
    {
        // The clock moves first, because the Update that follows has to see this frame's time.
        clock.Frame(dt);
        title->Update();
    }
    Ref<OrvexEngine::Material> Material()
    {
        return ScriptRuntime::As<OrvexEngine::Renderer>(title->get_renderer())->get_material();
    }
    // Members are built in this order and destroyed in reverse, so the world exists before the
    // constructor body fills it and outlives the clock and the title reference.
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    Ref<QZ_MenuQuorvantheTitle> title;
};

// Frame k of a fixed step from the HUD's start.
struct PulseStep
{
    double dt;
    float speed;
    // Phase and direction are the values after the step, unlike the scale below.
    float phase;
    bool up;
    float scaleOfThisFrame; // factor over the initial scale, set before the step
};
} // namespace MenuTitleAndPauseTestsDetail
using namespace MenuTitleAndPauseTestsDetail;

// The pulse is fastest mid-phase and half as fast at its ends; a frame
// longer than a phase clamps to the end and turns round.
TEST(QZ_MenuQuorvantheTitle, PulsesScrollsAndFadesByTheFrameTime)
{
    {
        TitleScreen s;
        s.title->alphaSpeed = 1.0f;
        s.Show();
        EXPECT_NEAR(0.6f, s.title->currentA, 1e-4f);
        // Rows build on each other. In the rising half the rate is speed * (0.5 + phase): 0.1 *
        // 0.5 gives 0.05, then 0.1 * 0.55 adds 0.055. The factor is 1 + 0.05 * phase, taken from
        // the phase before the step, so phase 0.105 shows as 1.00525 one row later.
        const PulseStep steps[] = {
            {0.1, 1.0f, 0.05f, true, 1.0f},
            {0.1, 1.0f, 0.105f, true, 1.0025f},
            {0.3, 20.0f, 1.0f, false, 1.00525f}, // a step of 3.6 phases
            {0.3, 20.0f, 0.0f, true, 1.05f},
        };
        for (const PulseStep& p : steps)
        {
            s.title->scalingSpeed = p.speed;
            s.Frame(p.dt);
            EXPECT_NEAR(p.phase, s.title->currentScaling, 1e-4f) << p.dt;
            EXPECT_EQ(p.up, s.title->scalingUp) << p.dt;
            EXPECT_NEAR(2.0f * p.scaleOfThisFrame, s.title->get_transform()->get_localScale().x, 1e-4f) << p.dt;
        }
    }

    // Alpha between 0.6 and 0.8 at one per second; the offset (three per
    // second here) wraps at 1 and the material gets the value of the frame before.
    const struct
    {
        float alpha;
        // The direction after the frame: it has already turned on the frame that hits a limit.
        bool rising;
        // Each frame adds 3 * 0.125 = 0.375, so 0.75 goes to 1.125 and wraps to 0.125. What is
        // shown is the row above's offsetAfter.
        float offsetShown, offsetAfter;
    } frames[] = {
        {0.725f, true, 0.0f, 0.375f},
        {0.8f, false, 0.375f, 0.75f}, // 0.85 is over the top
        {0.675f, false, 0.75f, 0.125f},
        {0.6f, true, 0.125f, 0.5f}, // 0.55 is under the bottom
    };
    {
        TitleScreen u;
        u.title->alphaSpeed = 1.0f;
        u.Show();
        for (const auto& f : frames)
        {
            u.Frame(0.125);
            EXPECT_NEAR(f.alpha, u.title->currentA, 1e-4f);
            EXPECT_EQ(f.rising, u.title->isAlphaUp);
            // Unlike the offset, the alpha reaches the material in the same frame.
            EXPECT_NEAR(f.alpha, u.Material()->GetFloat(Game::Text(MenuTexts::kTitleAlphaProperty)), 1e-4f);
        }
    }
    // A new title, so the offset starts from 0 again and the same rows can be reused.
    TitleScreen v;
    v.title->offsetDisplacementSpeed = 3.0f;
    v.Show();
    for (const auto& f : frames)
    {
        v.Frame(0.125);
        EXPECT_NEAR(f.offsetShown, v.Material()->GetTextureOffset(Game::Text(MenuTexts::kTitleTextureProperty)).y,
                    1e-4f);
        EXPECT_NEAR(f.offsetAfter, v.title->currentOffset, 1e-4f);
    }
}

TEST(QZ_MenuQuorvantheTitle, WithoutAlphaSpeedTheAlphaStaysAtItsMinimum)
{
    TitleScreen s;
    s.Show();
    // Five frames make 1.25 seconds, enough for the pulse and the scroll to move visibly.
    for (int i = 0; i < 5; i++)
        s.Frame(0.25);
    EXPECT_FLOAT_EQ(0.6f, s.title->currentA);
    EXPECT_GT(s.title->currentScaling, 0.0f) << "the pulse still runs";
    EXPECT_NEAR(0.25f, s.title->currentOffset, 1e-4f) << "and the scroll";
}

TEST(QZ_PauseOnlyGUI, ButtonsResumeQuitOrGoBackBehindTheLoadingScreen)
{
    // On an 800 by 600 area the buttons are centred, 240 + 320 + 240 = 800, and start 180 apart,
    // which leaves gaps of 60.
    const struct
    {
        QZ_PauseOnlyGUI::Control control;
        Rect rect;
    } layout[] = {
        {QZ_PauseOnlyGUI::Control::Picture, Rect(0, 0, 800, 600)},
        {QZ_PauseOnlyGUI::Control::Quit, Rect(240, 90, 320, 120)},
        {QZ_PauseOnlyGUI::Control::Resume, Rect(240, 270, 320, 120)},
        {QZ_PauseOnlyGUI::Control::BackToMenu, Rect(240, 450, 320, 120)},
    };
    for (const auto& l : layout)
    {
        const Rect r = QZ_PauseOnlyGUI::ControlRect(l.control, 800.0f, 600.0f);
        EXPECT_NEAR(l.rect.get_x(), r.get_x(), 1e-3f) << int(l.control);
        EXPECT_NEAR(l.rect.get_y(), r.get_y(), 1e-3f) << int(l.control);
        EXPECT_NEAR(l.rect.get_width(), r.get_width(), 1e-3f) << int(l.control);
        EXPECT_NEAR(l.rect.get_height(), r.get_height(), 1e-3f) << int(l.control);
    }

    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    Ref<QZ_PauseOnlyGUI> overlay = world.MakeWith<QZ_PauseOnlyGUI>("HudTestPauseOverlay");
    overlay->Initialize();
    overlay->OnMouseUp();
    EXPECT_EQ(0.0f, OrvexEngine::Time::get_timeScale());
    overlay->PressResume();
    EXPECT_EQ(1.0f, OrvexEngine::Time::get_timeScale());
    EXPECT_FALSE(overlay->get_enabled());

    // Pausing again stops the time once more, so the check after quitting shows that quitting
    // restores it by itself.
    overlay->OnMouseUp();
    PlayerPrefs::SetInt("HudTestKey", 3);
    overlay->PressQuit();
    EXPECT_EQ(1.0f, OrvexEngine::Time::get_timeScale());
    EXPECT_FALSE(PlayerPrefs::HasKey("HudTestKey")) << "quitting here wipes every preference";
    if (InputManager* input = GetInputManagerPtr())
    {
        EXPECT_TRUE(input->m_QuitRequested);
        // The request is cleared so that it does not stay set in the input manager after this
        // test.
        input->m_QuitRequested = false;
    }

    world.loading->ForceHide();
    // Drops the lines traced so far, leaving only what the back button causes.
    world.TakeTrace();
    overlay->PressBackToMenu();
    EXPECT_EQ(LoadingColor::Black, world.loading->currentLoadingColor);
    // Update runs before the loading screen's LateUpdate, so the loop ends with the screen opaque
    // but the overlay not yet updated since. That is why no level request is expected right after
    // it. The limit of 600 frames, ten seconds, keeps the loop finite.
    for (int i = 0; i < 600 && !world.loading->IsOpaque(); i++)
    {
        overlay->Update();
        clock.Frame(1.0 / 60);
        world.loading->LateUpdate();
    }
    EXPECT_TRUE(world.TraceStartingWith("world.LoadLevel").empty());
    overlay->Update();
    // The second Update must not repeat the request: the trace has to hold exactly one line.
    overlay->Update();
    EXPECT_EQ(std::vector<std::string>{std::string("world.LoadLevel ") + MenuTexts::kMainMenuLevel},
              world.TraceStartingWith("world.LoadLevel"));
}

TEST(QZ_PlayerMode, AStartingButtonAsksForTheFirstLevelOnce)
{
    for (bool starts : {true, false})
    {
        GameTesting::GameWorld world;
        world.menu->InitializeLevel();
        Ref<OrvexEngine::GameObject> go = world.Make("HudTestPlayerMode", world.hud->get_gameObject());
        HudTestContent::GiveMesh(go, HudTestContent::Quad("HudTestPlayerMode", 20.0f, 10.0f),
                                 HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
        Ref<QZ_PlayerModeSingle> b = world.Add<QZ_PlayerModeSingle>(go);
        b->alignment = HudAlignment::Center;
        b->normalMesh = HudTestContent::Quad("HudTestPlayerModeNormal", 20.0f, 10.0f);
        b->touchedMesh = HudTestContent::Quad("HudTestPlayerModeTouched", 24.0f, 12.0f);
        b->doFadeOutAndLoadFirstLevelAfterSelection = starts;
        world.hud->AddHudElement(go->get_name());
        world.TakeTrace();
        HudTestContent::TapByHand(*b);
        EXPECT_EQ(starts, world.menu->doLoadingFirstLevel) << starts;
        EXPECT_EQ(!starts, b->isTouchable) << starts << ": the HUD would deliver a second press";
        // Cleared before the mesh check, so the kept mesh cannot depend on the menu's pending
        // request.
        world.menu->doLoadingFirstLevel = false;
        // Both cases start from the touched mesh. A button that starts the game keeps it when the
        // normal mesh is forced, the other one goes back.
        b->meshFilter->set_sharedMesh(b->touchedMesh);
        b->ForceNormalMesh();
        EXPECT_EQ(starts ? b->touchedMesh : b->normalMesh, b->meshFilter->get_sharedMesh()) << starts;
    }
}
