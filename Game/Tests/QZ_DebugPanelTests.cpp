/*
 * Tests the on-screen debugging aids: the frame rate panel with its toggle key, the beta text on
 * the HUD, the skip-level button and the animation label beside a creature. The fixture builds a
 * game world, a clock moved by hand and the panel, and leaves the panel uninitialised until a test
 * calls Start. Expected frame rates follow from the frame lengths each test feeds to the clock.
 * Results are read back from text components, public fields and the world's call trace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/LevelObjects/QZ_LogicChangeLevel.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "Game/World/QZ_AnimationAndStateDebugger.h"
#include "Game/World/QZ_HudBetaDebug.h"
#include "Game/World/QZ_IphoneDebugPanel.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

namespace QZ_DebugPanelTestsDetail
{
// The HUD element is made under a fixed name and not handed to the panel, so that name is the only
// link the fixture gives between the two. The GUIText goes on the object before the panel does,
// and the tests read the panel's visibility back from it.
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
    void TearDown() override { TextMeshGenerator::Flush(); } // the layouts of the texts written
    // The sample size is set before Initialize and StartUpdating, so both run with it in place. A
    // test may call this again on the same panel, as the sampling test does once per case.
    void Start(int32_t samples)
    {
        panel->numSamples = samples;
        panel->Initialize();
        panel->StartUpdating();
    }
    // One frame in which the panel's key goes down (or, with press false, stays up).
    void KeyFrame(bool press)
    {
        InputManager& keys = ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
        // Closes the previous input frame before the key changes, so the state set next belongs to
        // a new frame.
        keys.InputEndFrame();
        keys.SetKeyState(int(QZ_IphoneDebugPanel::kToggleKey), press);
        keys.ProcessInput();
        clock.Frame(0.05);
        panel->Update();
        // Releases the key after the update, so the next call starts with the key up and its press
        // counts as a new one, not as a key held down.
        keys.SetKeyState(int(QZ_IphoneDebugPanel::kToggleKey), false);
    }
    // The clock moves before each update, so the panel sees the new time and frame count when it
    // runs.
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
    // Among eight consecutive frames two have a count divisible by 4, wherever the count stands,
    // so one whole sample is certain to fall inside: 4 frames in 0.2 s are 20 fps.
    Frames(8, 0.05);
    EXPECT_NEAR(20.0, panel->fps, 1e-3);
    const std::string text = Game::Utf8(panel->GetText());
    EXPECT_NE(std::string::npos, text.find("20 fps")) << text;
    EXPECT_NE(std::string::npos, text.find("touches: 0")) << text;
    EXPECT_NE(std::string::npos, text.find(LevelFlowTexts::kDebugPanelSeparator)) << text;
}

// The panel's key shows and hides it (and its skip button) only while the
// world manager is debugging, one change a press.
TEST_F(DebugPanelTest, ItsKeyShowsAndHidesItOnlyWhileTheWorldIsDebugging)
{
    Start(4);
    world.world->debugging = false;
    KeyFrame(true);
    EXPECT_FALSE(panel->IsVisible()) << "not debugging: the key does nothing";
    world.world->debugging = true;
    // An idle frame once debugging is on. Had the ignored press been remembered, it would show the
    // panel here and the next press would hide it again, failing the check that follows.
    KeyFrame(false);
    KeyFrame(true);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_TRUE(panel->GetComponent<OrvexEngine::GUIText>()->get_enabled());
    EXPECT_FALSE(element->IsHidden()) << "the skip button shows with it";
    KeyFrame(false);
    EXPECT_TRUE(panel->IsVisible()) << "once per press";
    EXPECT_NE(std::string::npos, Game::Utf8(panel->GetText()).find("fps"));
    KeyFrame(true);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_TRUE(element->IsHidden());
}

TEST_F(DebugPanelTest, TheFrameRateIsSampledEveryFewFramesAndKeepsItsLowestWithoutDividingByZero)
{
    // fps and fpsMin are what the panel must hold after the last of frameTimes. HUGE_VAL is
    // infinity, the lowest rate as it stands before any sample is taken.
    struct Case
    {
        int32_t samples;
        float timeScale;
        std::vector<double> frameTimes; // one entry per frame
        double fps, fpsMin;
    };
    // The rate is the sample size over the game time since the last sample: 2 frames in 0.05 +
    // 0.05 s give 20, the next 2 in 0.1 + 0.1 s give 10.
    const std::vector<Case> cases = {
        {2, 1.0f, {0.05, 0.05, 0.1, 0.1}, 10.0, 10.0}, // 20 fps, then 10: the lowest stays
        {2, 0.0f, {0.05, 0.05}, 0.0, 0.0},             // game time standing still: 0 fps, not infinity
        {0, 1.0f, {0.05, 0.05, 0.05}, 0.0, HUGE_VAL},  // no sample size: never samples
        {-3, 1.0f, {0.05, 0.05, 0.05}, 0.0, HUGE_VAL},
    };
    for (const Case& c : cases)
    {
        // The cases share one panel, so fps is cleared by hand; a case that takes no sample would
        // otherwise keep the value of the case before. fpsMin is left alone: the second case ends
        // at 0 and the third expects infinity, so Start has to restore it.
        panel->fps = 0.0;
        Start(c.samples);
        panel->SetVisible(true);
        // Start right after a sample (when there are samples at all).
        for (int i = 0; i < 10 && c.samples > 0 && OrvexEngine::Time::get_frameCount() % c.samples != 0; i++)
            clock.Frame(0.05);
        panel->timeStart = OrvexEngine::Time::get_time();
        // Set after the aligning frames and after timeStart is taken, so the scale affects the
        // measured frames alone.
        OrvexEngine::Time::set_timeScale(c.timeScale);
        for (double dt : c.frameTimes)
        {
            clock.Frame(dt);
            panel->UpdateFPSLabel();
        }
        EXPECT_NEAR(c.fps, panel->fps, 1e-3) << "samples " << c.samples;
        // Infinity minus infinity is not a number, so a tolerance cannot compare two infinite
        // values and they get a check of their own.
        if (std::isinf(c.fpsMin))
            EXPECT_TRUE(std::isinf(panel->fpsMin)) << "samples " << c.samples;
        else
            EXPECT_NEAR(c.fpsMin, panel->fpsMin, 1e-3) << "samples " << c.samples;
        EXPECT_TRUE(std::isfinite(panel->fps));
        // The scale is set through a static call and outlives the case, so it is put back here.
        OrvexEngine::Time::set_timeScale(1.0f);
    }
}

TEST_F(DebugPanelTest, TheBetaTextShowsLevelLogScreenAndTheLastSecondsFramesAndRewritesOnAChange)
{
    Ref<QZ_HudBetaDebug> beta = world.world->hudBetaDebug;
    ASSERT_TRUE(Game::Alive(beta));
    beta->Initialize();
    // The text is written only while the element is on the HUD, so it is added before the first
    // SetLastLog.
    world.hud->AddHudElement(Game::Text("HudBetaDebug"));
    ASSERT_TRUE(beta->isAddedToHudManager);
    world.world->loadLevelName = Game::Text("Level303");
    auto text = [&] { return Game::Utf8(beta->textMesh->get_text()); };
    beta->SetLastLog(Game::Text("door opened"));
    const std::string screen = std::to_string(world.world->GetCurrentScreenNumber());
    EXPECT_NE(std::string::npos, text().find("level: Level303\nlog: door opened\nscreen: " + screen)) << text();
    EXPECT_NE(std::string::npos, text().find("fps: 0")) << text();
    // Four frames of a quarter second make one full second.
    for (int i = 0; i < 4; i++)
    {
        // A quarter is exact in binary, so four of them add up to exactly 1.0 s with no rounding
        // to push the count into a fifth frame.
        clock.Frame(0.25);
        beta->Update();
    }
    EXPECT_EQ(4, beta->actualFPS);
    EXPECT_NE(std::string::npos, text().find("fps: 4")) << text();
    // Unforced, the text is only rewritten when the screen changed.
    beta->lastLog = Game::Text("quiet");
    // The field was set directly, without SetLastLog, which rewrites at once. This fifth quarter
    // only begins the next second, so no new frame count is due either.
    clock.Frame(0.25);
    beta->Update();
    EXPECT_EQ(std::string::npos, text().find("quiet")) << "rewritten without a change";
    // A screen number that differs from the current one makes the next update see a change; that
    // update then stores the real number.
    beta->lastScreenId = 99;
    clock.Frame(0.25);
    beta->Update();
    EXPECT_NE(std::string::npos, text().find("log: quiet")) << text();
    EXPECT_EQ(world.world->GetCurrentScreenNumber(), beta->lastScreenId);
    // Off the HUD it writes nothing and forgets the screen.
    world.hud->RemoveHudElement(Game::Text("HudBetaDebug"));
    beta->SetLastLog(Game::Text("unseen"));
    EXPECT_EQ(std::string::npos, text().find("unseen"));
    EXPECT_EQ(-1, beta->lastScreenId);
}

TEST_F(DebugPanelTest, TheSkipButtonForcesTheLevelChangeOnlyOnceReleased)
{
    Ref<QZ_LogicBorn> born = world.MakeBorn("Born");
    world.world->SetBorn(born, BornType::Born);
    Ref<OrvexEngine::GameObject> exitObject = world.Make("Exit");
    world.Add<QZ_PhysicsTrigger>(exitObject);
    Ref<QZ_LogicChangeLevel> exit = world.Add<QZ_LogicChangeLevel>(exitObject);
    exit->initialState = QZ_Logic::LogicState::Disactivated;
    exit->levelName = Game::Text("Level102");
    exit->Initialize();
    exit->Reset();
    Ref<QZ_HudDebugPanel> button = world.MakeWith<QZ_HudDebugPanel>("SkipLevel");
    button->my_enabled = true;
    // Drops what the setup traced, so the checks below see only calls made by the button. The exit
    // was reset in its deactivated state, so the change has to be forced through.
    world.TakeTrace();
    button->ApplyHudElementEffects();
    EXPECT_TRUE(world.TraceStartingWith("changeLevel.DoChangeLevel").empty()) << "changed without a release";
    button->isPressUp = true;
    button->ApplyHudElementEffects();
    EXPECT_EQ(1u, world.TraceStartingWith("changeLevel.DoChangeLevel Exit").size());
}

TEST_F(DebugPanelTest, TheAnimationDebuggerWritesTheAnimationBesideItsBodyAfterTheQuietFrames)
{
    SpriteKitTesting::SpriteKitScene kit;
    Ref<OrvexEngine::GameObject> creature = world.Make("Creature");
    creature->get_transform()->set_position(OrvexEngine::Vector3(500.0f, 100.0f, 2.0f));
    const SpriteKitTesting::TestAtlas atlas = kit.MakeAtlas({OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)});
    kit.AddPackedSprite(creature, atlas,
                        {SpriteKitTesting::SpriteKitScene::MakeAnimation("Walk", atlas.cells, 10.0f, -1)});
    Ref<QZ_GraphicsSprite> sprite = world.Add<QZ_GraphicsSprite>(creature);
    sprite->Initialize();
    Ref<QZ_PhysicsCharacter> body = world.Add<QZ_PhysicsCharacter>(creature);
    Ref<QZ_AnimationAndStateDebugger> debugger = world.Add<QZ_AnimationAndStateDebugger>(creature);
    debugger->myFont = LevelFlowTesting::MakeFont();
    debugger->myFontMaterial = LevelFlowTesting::MakeMaterial();
    debugger->Initialize();
    Ref<OrvexEngine::GameObject> label = debugger->textMeshComponent->get_gameObject();
    EXPECT_EQ(LevelFlowTexts::kDebuggerTextObject, Game::Utf8(label->get_name()));
    EXPECT_NEAR(0.7f, label->get_transform()->get_localScale().x, 1e-6f);
    EXPECT_EQ(QZ_AnimationAndStateDebugger::kCharacterSize, debugger->textMeshComponent->get_characterSize())
        << "drawn at the size of the world's texts";
    // Stops one frame short of kQuietFrames. The update there must write nothing; one more frame
    // brings the count to kQuietFrames, the first at which text appears.
    while (OrvexEngine::Time::get_frameCount() < QZ_AnimationAndStateDebugger::kQuietFrames - 1)
        clock.Frame(0.02);
    sprite->SetAnimation(Game::Text("Walk"));
    debugger->Update();
    EXPECT_EQ("", Game::Utf8(debugger->textMeshComponent->get_text())) << "shown in the quiet frames";
    clock.Frame(0.02);
    debugger->Update();
    const std::string expected = std::string("anim: Walk\nframes: ") + std::to_string(atlas.cells.size());
    EXPECT_EQ(expected, Game::Utf8(debugger->textMeshComponent->get_text()));
    // The creature stands at (500, 100, 2): the label goes 200 to the left and 60 up, and keeps
    // the depth.
    EXPECT_EQ(OrvexEngine::Vector3(300.0f, 160.0f, 2.0f), label->get_transform()->get_position());
    EXPECT_EQ(debugger->myFontMaterial, debugger->meshRendererComponent->get_sharedMaterial());
    // The colour is read from the material handed in, so the debugger tints that very object.
    EXPECT_EQ(OrvexEngine::Color(1.0f, 0.0f, 0.0f, 1.0f), debugger->myFontMaterial->get_color());
    // The label is an object the debugger made for itself, so the test destroys it by hand.
    OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(label));
}

// The level's debuggers follow the panel when the level is reset: a level
// loaded while the panel is up shows its creature's debugger, and without
// the panel a debugger the level data left on is switched off.
TEST_F(DebugPanelTest, ALevelsAnimationDebuggersFollowThePanelAtItsReset)
{
    Start(20);
    Ref<OrvexEngine::GameObject> creature = world.Make("Creature");
    Ref<QZ_AnimationAndStateDebugger> debugger = world.Add<QZ_AnimationAndStateDebugger>(creature);
    struct Case
    {
        bool panelShown;
        bool debuggerBefore;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}})
    {
        // The panel is switched first and the debugger second. Whatever SetVisible does to the
        // debugger is overwritten by the case's starting state, so the final state can only come
        // from Reset.
        panel->SetVisible(c.panelShown);
        debugger->set_enabled(c.debuggerBefore);
        panel->Reset();
        EXPECT_EQ(c.panelShown, debugger->get_enabled())
            << "panel shown " << c.panelShown << ", debugger on before " << c.debuggerBefore;
    }
}
