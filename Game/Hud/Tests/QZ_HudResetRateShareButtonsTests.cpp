/*
 * Builds real HUD buttons and score labels in a test world, operates them by hand, and checks the
 * state they leave in the menu, loading screen, alert and world managers. An element is made as a
 * child of the HUD's object, registered by name with AddHudElement, then driven through a tap or
 * direct frame calls. The reset test depends on frame order, because its button acts in two
 * stages: the release starts the loading screen, and a later Update finishes the job once that
 * screen is opaque. The score tests depend on whether the minigame exists before or after the
 * label goes on the HUD.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudResetRateShareButtons.h"
#include "Game/LevelObjects/QZ_LogicChangeLevel.h"
#include "Game/Minigames/MinigameTexts.h"
#include "Game/Minigames/QZ_HudPuntuationMinigame.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/Tests/PresentationTestContent.h"
#include "Host/UIKit/AlertView.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;

namespace HudResetRateShareButtonsTestsDetail
{
// A button of the class with a mesh and a text child, centred.
template <class T>
Ref<T> MakeResetButton(GameTesting::GameWorld& world, const std::string& name)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 20.0f, 10.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    // The mesh and the text child are in place before the component is added and before the
    // element goes on the HUD, so whichever of these steps sets the element up finds both.
    Ref<OrvexEngine::TextMesh> text = world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, go));
    text->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<T> b = world.Add<T>(go);
    b->alignment = HudAlignment::Center;
    world.hud->AddHudElement(go->get_name());
    return b;
}

// The pause over a running level, a level change already triggered; the
// button pressed and released, then frames of the loading screen.
template <class T>
void CheckResetSequence(const char* form)
{
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;
    world.menu->SetGameState(GameState::Playing);
    // The pause is entered from Playing because the end of the sequence expects the menu to be
    // back in Playing.
    world.menu->SetGameState(GameState::PauseMainMenu);
    // With time stopped beforehand, the scale of 1 expected after the tap can come only from the
    // tap itself.
    OrvexEngine::Time::set_timeScale(0.0f);
    Ref<QZ_LogicChangeLevel> change = world.MakeWith<QZ_LogicChangeLevel>("HudTestChangeLevel");
    change->hasBeenActivated = true;
    // Starts from a hidden loading screen, so that hidden being false after the tap shows that the
    // button brought it up.
    world.loading->ForceHide();
    Ref<T> b = MakeResetButton<T>(world, std::string("HudTestReset") + form);
    world.TakeTrace();

    HudTestContent::TapByHand(*b);
    EXPECT_EQ(1.0f, OrvexEngine::Time::get_timeScale()) << form;
    // hasBeenActivated marks a reset still waiting for the black screen: the release sets it, and
    // the Update that finds the screen opaque clears it.
    EXPECT_TRUE(b->hasBeenActivated) << form;
    EXPECT_FALSE(change->hasBeenActivated) << form << ": the triggered level change goes on";
    EXPECT_EQ(LoadingColor::Black, world.loading->currentLoadingColor) << form;
    EXPECT_FALSE(world.loading->hidden) << form;

    // The limit keeps a screen that never turns opaque from hanging the test: 600 frames of 1/60 s
    // are ten seconds, after which the assertion below the loop fails.
    int framesToOpaque = 0;
    for (; framesToOpaque < 600 && !world.loading->IsOpaque(); framesToOpaque++)
    {
        // The button updates before the clock and the fade move on, so it sees the screen as the
        // previous frame left it. The loop therefore ends right after the LateUpdate that made the
        // screen opaque, before the button has had an Update with it.
        b->Update();
        EXPECT_EQ(GameState::PauseMainMenu, world.menu->GetGameState()) << form << ": acted before the black";
        clock.Frame(1.0 / 60);
        world.loading->LateUpdate();
    }
    // A fatal assertion leaves just this helper, so the test still goes on to its second button
    // class.
    ASSERT_TRUE(world.loading->IsOpaque()) << form;
    // A screen that was opaque from the start would give 0 here, and one that jumped to black in a
    // single frame would give 1.
    EXPECT_GT(framesToOpaque, 1) << form << ": the loading screen did not fade in";
    // The first Update with an opaque screen: this one call has to end the pause, return to
    // Playing and start the return to the checkpoint.
    b->Update();
    EXPECT_FALSE(b->hasBeenActivated) << form;
    EXPECT_EQ(GameState::Playing, world.menu->GetGameState()) << form;
    EXPECT_FALSE(world.world->IsPaused()) << form;
    EXPECT_TRUE(world.world->isReturningToLastCheckPoint) << form;
    // The count is taken after the reset has finished. The screen stays opaque during the next two
    // updates, as LateUpdate is no longer called, so a button that forgot to clear its flag would
    // add further lines.
    const size_t unpaused = world.TraceStartingWith("world.Unpause").size();
    b->Update();
    b->Update();
    EXPECT_EQ(unpaused, world.TraceStartingWith("world.Unpause").size())
        << form << ": a later black screen triggered the button again";
}

// The alert stub is a free function without state of its own, so it reports the number of calls
// and the last button list through these globals. A test that uses it has to zero the count first.
int gAlertCalls = 0;
std::vector<std::string> gAlertButtons;
// Answers at once with a fixed 2 instead of showing anything; the rate test looks for the same
// number in lastAnswer.
int AnswerRate(const std::string&, const std::string&, const std::vector<std::string>& buttons)
{
    gAlertCalls++;
    gAlertButtons = buttons;
    return 2;
}
} // namespace HudResetRateShareButtonsTestsDetail
using namespace HudResetRateShareButtonsTestsDetail;

TEST(QZ_HudButtonResetLevel, RestartsFromTheCheckpointOnceTheLoadingScreenIsBlack)
{
    // The strings serve as labels: they complete the object's name and mark failure messages. Both
    // classes get the same mesh and text child, and each call builds its own world.
    CheckResetSequence<QZ_HudButtonResetLevel>("text");
    CheckResetSequence<QZ_HudButtonResetLevelMinigame>("mesh");
}

TEST(QZ_HudButtonRateAplication, ShowsThePromptAtOnceAndSwitchesItsState)
{
    GameTesting::GameWorld world;
    PresentationTesting::PresentationContent content;
    content.AddGameTexts();
    world.text->LoadTextPack(GameTesting::Text("Menu"));
    world.world->SetTimePlayed(0.0f);
    // Starts in a state other than gameStateWhenPressed, so that arriving at MainMenu proves the
    // button switched it.
    world.menu->SetGameState(GameState::SettingsMenu);
    Ref<OrvexEngine::GameObject> go = world.Make("HudTestRate", world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad("HudTestRate", 20.0f, 10.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<QZ_HudButtonRateAplication> b = world.Add<QZ_HudButtonRateAplication>(go);
    b->gameStateWhenPressed = GameState::MainMenu;
    world.hud->AddHudElement(go->get_name());
    gAlertCalls = 0;
    // The presenter is global, so it is installed just around the tap and taken out again before
    // the checks. This works because the prompt is answered within the tap.
    SetAlertPresenter(&AnswerRate);
    HudTestContent::TapByHand(*b);
    SetAlertPresenter(nullptr);
    EXPECT_EQ(1, gAlertCalls) << "forced: no hour of play needed";
    EXPECT_EQ(3u, gAlertButtons.size());
    EXPECT_EQ(2, b->rateApp->lastAnswer);
    EXPECT_EQ(GameState::MainMenu, world.menu->GetGameState());
}

TEST(QZ_HudButtonShare, EachReleaseOpensOrClosesThePanel)
{
    GameTesting::GameWorld world;
    // The panel's elements exist in the world but are not put on the HUD here, so the count below
    // starts at 0 and rises only if the button adds them.
    for (const char* name : MenuTexts::kShareButtons)
        world.MakeWith<QZ_HudElement>(name, world.hud->get_gameObject());
    Ref<OrvexEngine::GameObject> go = world.Make("HudTestShare", world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad("HudTestShare", 20.0f, 10.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<QZ_HudButtonShare> b = world.Add<QZ_HudButtonShare>(go);
    b->normalMesh = HudTestContent::Quad("HudTestShareNormal", 20.0f, 10.0f);
    b->touchedMesh = HudTestContent::Quad("HudTestShareTouched", 22.0f, 11.0f);
    world.hud->AddHudElement(go->get_name());
    auto panelOn = [&]
    {
        int on = 0;
        for (const char* name : MenuTexts::kShareButtons)
            on += world.hud->HasHudElement(Game::Text(name)) ? 1 : 0;
        return on;
    };
    auto shown = [&] { return b->meshFilter->get_sharedMesh(); };
    EXPECT_EQ(b->normalMesh, shown());

    // A held finger is imitated by setting the flags without a release: the look changes, but the
    // panel must not open yet. The flag is then dropped without applying effects, which leaves the
    // first tap as the first release.
    b->my_enabled = b->isActivated = true;
    b->ApplyHudElementEffects();
    EXPECT_EQ(b->touchedMesh, shown()) << "held";
    b->isActivated = false;
    HudTestContent::TapByHand(*b);
    EXPECT_EQ(3, panelOn());
    EXPECT_TRUE(b->mPulsado);
    b->ApplyHudElementEffects();
    EXPECT_EQ(b->touchedMesh, shown()) << "open";
    HudTestContent::TapByHand(*b);
    EXPECT_EQ(0, panelOn());
    b->ApplyHudElementEffects();
    EXPECT_EQ(b->normalMesh, shown()) << "closed";

    // The third tap opens the panel again. Reset then returns the flag and the mesh to closed
    // while the three elements stay, so after a Reset the flag no longer tells whether the panel
    // is on the HUD.
    HudTestContent::TapByHand(*b);
    b->Reset();
    EXPECT_FALSE(b->mPulsado);
    EXPECT_EQ(b->normalMesh, shown());
    EXPECT_EQ(3, panelOn()) << "Reset leaves the panel's elements where they are";
}

TEST(QZ_HudScoreLabel, SaysWhetherTheScoreEarnedAMedal)
{
    // The limit is inclusive: with bronze at 1000 points, 999 earns no medal and exactly 1000
    // does.
    const struct
    {
        int32_t score;
        const char* text;
    } cases[] = {
        {999, MenuTexts::kScoreLabelNoMedal},
        {1000, MenuTexts::kScoreLabelMedal},
        {1001, MenuTexts::kScoreLabelMedal},
        {0, MenuTexts::kScoreLabelNoMedal},
    };
    for (const auto& k : cases)
    {
        GameTesting::GameWorld world;
        Ref<QZ_MiniGameController> controller = world.MakeWith<QZ_MiniGameController>("HudTestMinigame");
        // The points are set before the label is made, because the label picks its text when it
        // goes on the HUD.
        controller->mBronzeMedalPoints = 1000.0f;
        controller->mPuntuation = k.score;
        Ref<QZ_HudScoreLabel> label = MakeResetButton<QZ_HudScoreLabel>(world, "HudTestScoreLabel");
        EXPECT_EQ(k.text, Game::Utf8(label->textID)) << k.score;
    }
}

// The HUD outlives the scenes, so the finish screen's labels are set up in a
// scene without a minigame. Put on the HUD once a minigame runs, they read
// that minigame's score: its medal text and its points, not nothing and 0.
TEST(QZ_HudScoreLabel, LabelsSetUpBeforeTheMinigameReadItsScore)
{
    GameTesting::GameWorld world;
    Ref<QZ_HudScoreLabel> label = MakeResetButton<QZ_HudScoreLabel>(world, "HudTestScoreLabel");
    Ref<QZ_HudPuntuationMinigame> points = MakeResetButton<QZ_HudPuntuationMinigame>(world, "HudTestPoints");
    // Confirms that both labels finished their setup without a controller; otherwise the later
    // checks would pass through a first setup instead of a second showing.
    ASSERT_TRUE(label->isInitialized && points->isInitialized);
    // Taking the labels off and adding them again is what makes them read the controller, which
    // did not exist the first time.
    world.hud->RemoveHudElement(Game::Text("HudTestScoreLabel"));
    world.hud->RemoveHudElement(Game::Text("HudTestPoints"));

    Ref<QZ_MiniGameController> controller = world.MakeWith<QZ_MiniGameController>("HudTestMinigame");
    controller->mBronzeMedalPoints = 1000.0f;
    controller->mPuntuation = 2450;
    world.hud->AddHudElement(Game::Text("HudTestScoreLabel"));
    world.hud->AddHudElement(Game::Text("HudTestPoints"));
    EXPECT_EQ(MenuTexts::kScoreLabelMedal, Game::Utf8(label->textID));
    EXPECT_EQ("2" + std::string(MinigameTexts::kThousandsSeparator) + "450", Game::Utf8(points->textMesh->get_text()));
}
