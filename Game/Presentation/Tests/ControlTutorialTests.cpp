// The control tutorials on the in-game HUD, per control layout: what each
// stage forbids, takes off the HUD and brings back; the focus mark's delay
// and following; the tilt hint's fades; pausing; and the game start setting
// up the movement tutorial.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/QZ_HudFocusPointLightSpark.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Presentation/Tests/TutorialTestSupport.h"
#include "Game/Presentation/TutorialTexts.h"
#include "Game/Scenes/InLevelCutScenes.h"
#include "Game/Scenes/QZ_LogicTutorialControls.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/HudScene.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Host/UIKit/DeviceModel.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace ControlTutorialTestsDetail
{
constexpr double kControlTutorialDt = 0.125;

// The in-game HUD with a light-and-spark mark, the still player, and one
// tutorial with its trigger body, a barrier child and a hint sprite child.
struct ControlTutorialLevel
{
    explicit ControlTutorialLevel(HudMode mode)
    {
        scene.world.hud->SetHudMode(mode);
        scene.ShowInGameHud();
        parts = PhysicsTesting::SetUpPhysics(scene.world);
        spark = TutorialTesting::MakeLightSpark(scene.world);
    }

    // With a sprite kit the hint is dressed as the level data dresses it: a
    // packed sprite holding both hint animations, its sprite component not
    // started by anyone but the tutorial.
    template <class T>
    Ref<T> Make(bool defaultEnabled = true, SpriteKitTesting::SpriteKitScene* kit = nullptr)
    {
        Ref<OrvexEngine::GameObject> go = scene.world.Make("Tutorial");
        PhysicsTesting::PrepareBody(*go->AddComponent<QZ_PhysicsTrigger>(), Vector3(100.0f, 40.0f, 0.0f), 40.0f, 40.0f);
        Ref<OrvexEngine::GameObject> barrierObject = scene.world.Make(TutorialTexts::kBarrierChild, go);
        barrier = barrierObject->AddComponent<QZ_Physics>();
        PhysicsTesting::PrepareBody(*barrier, Vector3(120.0f, 40.0f, 0.0f), 4.0f, 40.0f);
        Ref<OrvexEngine::GameObject> hint = scene.world.Make("Hint", go);
        hint->get_transform()->set_position(Vector3(100.0f, 60.0f, 0.0f));
        if (kit)
        {
            SpriteKitTesting::TestAtlas atlas =
                kit->MakeAtlas({OrvexEngine::Color(1, 0, 0, 1), OrvexEngine::Color(0, 1, 0, 1)});
            hint->AddComponent<QZ_GraphicsSprite>();
            kit->AddPackedSprite(
                hint, atlas,
                {SpriteKitTesting::SpriteKitScene::MakeAnimation(TutorialTexts::kTiltHintAnimation, atlas.cells, 4, -1),
                 SpriteKitTesting::SpriteKitScene::MakeAnimation(TutorialTexts::kJumpHintAnimation, atlas.cells, 4,
                                                                 -1)});
        }
        else
        {
            hintMaterial = LevelFlowTesting::GiveRenderer(hint);
            hint->AddComponent<QZ_GraphicsSprite>()->Initialize();
        }
        Ref<T> t = go->AddComponent<T>();
        t->initialState = State::Disactivated;
        t->defaultEnabled = defaultEnabled;
        tutorial = Ref<QZ_LogicTutorialControls>(t.Get());
        // The level start sends its start-up to the logic object alone.
        if (kit)
            SendGameMessage(go, GameMessage::Initialize);
        else
            QZ_GameWorldManager::SendMessageInitialize(go);
        QZ_GameWorldManager::SendMessageReset(go);
        return t;
    }
    // The player dies and the level comes back at a checkpoint, the way the
    // world resets it: the player and the tutorial reset, then unpaused.
    void ReturnToCheckPoint(bool starting)
    {
        Ref<QZ_LogicCheckPoint> checkpoint = scene.world.MakeWith<QZ_LogicCheckPoint>(starting ? "Start" : "Later");
        checkpoint->startingCheckPoint = starting;
        scene.world.world->currentCheckPoint = checkpoint;
        QZ_GameWorldManager::SendMessageReset(parts.born->get_gameObject());
        QZ_GameWorldManager::SendMessageReset(tutorial->get_gameObject());
        SendGameMessage(tutorial->get_gameObject(), GameMessage::Unpause);
    }
    void Enter() { tutorial->PhysicsTriggerEnter(Ref<QZ_Physics>(parts.bornBody.Get())); }
    void Leave() { tutorial->PhysicsTriggerExit(Ref<QZ_Physics>(parts.bornBody.Get())); }
    void Frames(int n)
    {
        for (int i = 0; i < n; i++)
        {
            scene.clock.Frame(kControlTutorialDt);
            tutorial->UpdateLogic();
        }
    }
    bool OnHud(const char* name) { return scene.world.hud->HasHudElement(Game::Text(name)); }
    bool HintShown() { return tutorial->accelerometerSprite->IsEnabled(); }
    float HintAlpha()
    {
        return tutorial->accelerometerSprite->GetComponent<OrvexEngine::Renderer>()
            ->get_material()
            ->GetColor(Game::Text(GameTexts::kColorProperty))
            .a;
    }

    HudTesting::HudScene scene;
    PhysicsTesting::PhysicsParts parts;
    Ref<QZ_HudFocusPointLightSpark> spark;
    Ref<QZ_LogicTutorialControls> tutorial;
    Ref<QZ_Physics> barrier;
    Ref<OrvexEngine::Material> hintMaterial;
};

// What a stage leaves: the taught action allowed, the control and the pause
// button on the HUD, the barrier's body enabled, the hint sprite shown.
struct ControlsSeen
{
    bool allowed, control, pause, barrier, hint;
};
std::string DescribeControls(const ControlsSeen& s)
{
    return std::string("allowed ") + (s.allowed ? "1" : "0") + " control " + (s.control ? "1" : "0") + " pause " +
           (s.pause ? "1" : "0") + " barrier " + (s.barrier ? "1" : "0") + " hint " + (s.hint ? "1" : "0");
}
} // namespace ControlTutorialTestsDetail
using namespace ControlTutorialTestsDetail;

// Each layout's three stages for both tutorials: before the trigger, inside
// it and after leaving it. One-finger layouts run no stage at all.
TEST(TutorialControlsTest, EachLayoutForbidsRemovesAndBringsBackItsOwnControls)
{
    const struct Case
    {
        bool jump;
        HudMode mode;
        ControlsSeen before, inside, after;
    } cases[] = {
        {false, HudMode::TwoFingers, {0, 0, 0, 1, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}},
        {false, HudMode::OneFingerLeft, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}},
        {false, HudMode::OneFingerRight, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}},
        {false, HudMode::Accelerometer, {0, 1, 0, 1, 0}, {1, 1, 1, 0, 1}, {1, 1, 1, 0, 1}},
        {false, HudMode::AccelerometerWithJump, {0, 1, 0, 1, 0}, {1, 1, 1, 0, 1}, {1, 1, 1, 0, 1}},
        {true, HudMode::TwoFingers, {0, 0, 1, 1, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}},
        {true, HudMode::OneFingerRight, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}, {1, 1, 1, 1, 0}},
        {true, HudMode::Accelerometer, {0, 1, 1, 1, 0}, {1, 1, 1, 0, 1}, {1, 1, 1, 0, 1}},
        {true, HudMode::AccelerometerWithJump, {0, 0, 1, 1, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.jump ? "jump" : "move") + " in mode " + std::to_string(int(c.mode)));
        ControlTutorialLevel level(c.mode);
        if (c.jump)
            level.Make<QZ_LogicTutorialJump>();
        else
            level.Make<QZ_LogicTutorialMove>();
        const char* control = c.jump ? TutorialTexts::kJump : TutorialTexts::kSlider;
        auto seen = [&]
        {
            Ref<QZ_LogicBorn> born = level.parts.born;
            return ControlsSeen{c.jump ? born->allowJump : born->allowMove, level.OnHud(control),
                                level.OnHud(TutorialTexts::kPause), level.barrier->my_enabled, level.HintShown()};
        };
        level.Frames(2);
        EXPECT_EQ(DescribeControls(c.before), DescribeControls(seen())) << "before the trigger";
        level.Enter();
        level.Frames(2);
        EXPECT_EQ(DescribeControls(c.inside), DescribeControls(seen())) << "inside the trigger";
        level.Leave();
        level.Frames(2);
        EXPECT_EQ(DescribeControls(c.after), DescribeControls(seen()))
            << "after leaving (the hint may still be fading)";
        EXPECT_TRUE(level.tutorial->HasBeenDisActivated()) << "every layout keeps the stage";
        level.Enter();
        level.Frames(2);
        EXPECT_EQ(DescribeControls(c.after), DescribeControls(seen())) << "stages only move forward";
    }
}

// Two fingers: the mark comes 0.5 s after the player enters, with the light
// 200 and the spark 1.1 times that (on an iPad the HUD factor times more),
// and goes when the player leaves.
TEST(TutorialControlsTest, TheFocusMarkComesHalfASecondLateAndGoesWhenThePlayerLeaves)
{
    for (const bool iPad : {false, true})
    {
        SCOPED_TRACE(iPad ? "iPad" : "iPhone");
        DeviceModel::SetDeviceModelOverride(std::string(iPad ? "iPad3,1" : "iPhone5,1"));
        struct Restore
        {
            ~Restore() { DeviceModel::SetDeviceModelOverride(std::nullopt); }
        } restore;
        ControlTutorialLevel level(HudMode::TwoFingers);
        level.scene.world.hud->iPadHudFactor = 1.5f;
        const float s = iPad ? 300.0f : 200.0f;
        level.Make<QZ_LogicTutorialMove>();
        level.Enter();
        level.Frames(1); // the trigger's state change
        level.Frames(1);
        ASSERT_TRUE(level.tutorial->HasBeenActivated());
        EXPECT_EQ(0.0f, level.spark->hudLight->targetScale) << "not at once";
        level.Frames(2);
        EXPECT_EQ(0.0f, level.spark->hudLight->targetScale) << "0.25 s after";
        level.Frames(2);
        EXPECT_EQ(s, level.spark->hudLight->targetScale) << "0.5 s after";
        EXPECT_FLOAT_EQ(1.1f * s, level.spark->spark->targetScale);
        EXPECT_EQ(35.0f, level.spark->spark->rotationSpeed);
        EXPECT_EQ(0.0f, level.spark->hudLight->rotationSpeed);

        level.Leave();
        level.Frames(2);
        EXPECT_EQ(0.0f, level.spark->hudLight->targetScale) << "hidden once the player left";
    }
}

// Tilt control: the hint fades in at its speed inside the trigger; leaving
// with it partly seen fades it out and then switches it off, leaving with it
// transparent switches it off at once.
TEST(TutorialControlsTest, TheTiltHintFadesInAndOutOrGoesAtOnceWhenUnseen)
{
    for (const bool partlySeen : {true, false})
    {
        SCOPED_TRACE(partlySeen ? "partly seen" : "transparent");
        ControlTutorialLevel level(HudMode::Accelerometer);
        // At speed 0 the hint stays transparent.
        level.Make<QZ_LogicTutorialMove>()->alphaTransitionSpeed = partlySeen ? 2.0f : 0.0f;
        level.Enter();
        level.Frames(2);
        ASSERT_TRUE(level.HintShown());
        EXPECT_EQ(partlySeen ? 0.25f : 0.0f, level.HintAlpha()) << "one frame of fade at 2 per second";
        level.Leave();
        level.Frames(1); // the trigger's state change; the fade in goes on
        level.Frames(1);
        if (!partlySeen)
        {
            EXPECT_FALSE(level.HintShown());
            continue;
        }
        // The fade in runs to its end (0.5, 0.75, 1), then it fades out.
        std::vector<float> alphas;
        for (int i = 0; i < 12 && level.HintShown(); i++)
        {
            alphas.push_back(level.HintAlpha());
            level.Frames(1);
        }
        EXPECT_EQ((std::vector<float>{0.75f, 1.0f, 0.75f, 0.5f, 0.25f}), alphas);
        EXPECT_FALSE(level.HintShown()) << "switched off once transparent";
        EXPECT_EQ(0.0f, level.HintAlpha());
    }
}

// Pausing hides the hints; unpausing applies the stage again, unless the
// confirm-back-to-the-menu dialog is up.
TEST(TutorialControlsTest, UnpausingAppliesTheStageAgainExceptUnderTheBackToMenuDialog)
{
    for (const GameState state : {GameState::Playing, GameState::PauseConfirmBackToMainMenu})
    {
        SCOPED_TRACE(int(state));
        ControlTutorialLevel level(HudMode::Accelerometer);
        level.Make<QZ_LogicTutorialMove>();
        level.Enter();
        level.Frames(2);
        ASSERT_TRUE(level.HintShown());
        level.tutorial->Pause();
        EXPECT_FALSE(level.HintShown());
        level.scene.world.menu->currentGameState = state;
        level.tutorial->Unpause();
        EXPECT_EQ(state == GameState::Playing, level.HintShown());
    }
}

// A tutorial switched off by the level data keeps its control away and
// ignores the player until the game start's last step switches it on.
TEST(TutorialControlsTest, TheGameStartSwitchesTheMovementTutorialOn)
{
    ControlTutorialLevel level(HudMode::TwoFingers);
    Ref<QZ_LogicTutorialMove> move = level.Make<QZ_LogicTutorialMove>(false);
    level.Enter();
    level.Frames(2);
    EXPECT_FALSE(move->IsEnabled());
    EXPECT_FALSE(move->HasBeenActivated()) << "switched off, it does not see the player";
    EXPECT_FALSE(level.OnHud(TutorialTexts::kSlider));
    EXPECT_FALSE(level.parts.born->allowMove);
    level.Leave();
    level.Frames(2);

    Ref<QZ_CutSceneW00L01GameStart> cut = level.scene.world.MakeWith<QZ_CutSceneW00L01GameStart>("GameStart");
    cut->Initialize();
    cut->Reset();
    EXPECT_EQ(move, cut->tutorialMove);
    cut->PhysicsTriggerEnter(Ref<QZ_Physics>(level.parts.bornBody.Get()));
    for (int i = 0; i < 400 && cut->GetCurrentState() != State::Step10; i++)
    {
        level.scene.clock.Frame(kControlTutorialDt);
        cut->UpdateLogic();
    }
    ASSERT_EQ(State::Step10, cut->GetCurrentState());
    EXPECT_TRUE(move->IsEnabled());
    EXPECT_FALSE(level.OnHud(TutorialTexts::kSlider)) << "the slider waits for the trigger";
    level.Enter();
    level.Frames(2);
    EXPECT_TRUE(level.OnHud(TutorialTexts::kSlider));
    EXPECT_TRUE(level.parts.born->allowMove);
}

// A hint sprite on a child object gets no start-up of its own: the tutorial
// starts it, so entering the trigger plays the lesson's own animation.
TEST(TutorialControlsTest, AnUnstartedHintSpritePlaysTheLessonsAnimationOnceInside)
{
    for (bool jump : {false, true})
    {
        SCOPED_TRACE(jump ? "jump" : "move");
        SpriteKitTesting::SpriteKitScene kit;
        ControlTutorialLevel level(HudMode::Accelerometer);
        if (jump)
            level.Make<QZ_LogicTutorialJump>(true, &kit);
        else
            level.Make<QZ_LogicTutorialMove>(true, &kit);
        level.Enter();
        level.Frames(2);
        ASSERT_TRUE(level.HintShown());
        const char* expected = jump ? TutorialTexts::kJumpHintAnimation : TutorialTexts::kTiltHintAnimation;
        EXPECT_EQ(expected, Game::Utf8(level.tutorial->accelerometerSprite->GetCurrentAnimation()));
    }
}

// A return to a checkpoint past a lesson, with the player outside its trigger:
// a lesson he has reached keeps its stage (and stays on, if the game start
// switched it on), so he can walk and jump on and the pause button stays. A
// return to the start teaches the lesson again.
TEST(TutorialControlsTest, AReturnToALaterCheckPointKeepsALessonReachedAndTheStartTeachesItAgain)
{
    const struct Case
    {
        bool jump;
        HudMode mode;
        bool leftBeforeDying;
        bool switchedOnLater; // off in the level data, on from the game start
    } cases[] = {
        {false, HudMode::TwoFingers, true, false},
        {false, HudMode::Accelerometer, true, false},
        {false, HudMode::Accelerometer, false, false},
        {false, HudMode::AccelerometerWithJump, true, false},
        {true, HudMode::TwoFingers, true, false},
        {true, HudMode::Accelerometer, false, false},
        {true, HudMode::AccelerometerWithJump, true, false},
        {false, HudMode::TwoFingers, true, true},
        {true, HudMode::AccelerometerWithJump, true, true},
    };
    for (const Case& c : cases)
        for (const bool starting : {false, true})
        {
            SCOPED_TRACE(std::string(c.jump ? "jump" : "move") + " in mode " + std::to_string(int(c.mode)) +
                         (c.leftBeforeDying ? ", left" : ", still inside") +
                         (c.switchedOnLater ? ", switched on later" : "") + (starting ? ", at the start" : ""));
            ControlTutorialLevel level(c.mode);
            if (c.jump)
                level.Make<QZ_LogicTutorialJump>(!c.switchedOnLater);
            else
                level.Make<QZ_LogicTutorialMove>(!c.switchedOnLater);
            if (c.switchedOnLater)
                level.tutorial->Enable();
            const char* control = c.jump ? TutorialTexts::kJump : TutorialTexts::kSlider;
            auto seen = [&]
            {
                Ref<QZ_LogicBorn> born = level.parts.born;
                return ControlsSeen{c.jump ? born->allowJump : born->allowMove, level.OnHud(control),
                                    level.OnHud(TutorialTexts::kPause), level.barrier->my_enabled, level.HintShown()};
            };
            level.Enter();
            level.Frames(2);
            const ControlsSeen inside = seen();
            ASSERT_TRUE(inside.allowed);
            if (c.leftBeforeDying)
            {
                level.Leave();
                level.Frames(2);
            }

            // The player comes back outside the trigger.
            if (!c.leftBeforeDying)
                level.Leave();
            level.ReturnToCheckPoint(starting);
            level.Frames(12);
            if (!starting)
            {
                EXPECT_EQ(DescribeControls(ControlsSeen{true, true, true, false, false}), DescribeControls(seen()))
                    << "the player can go on, the pause button on the HUD, no hint coming back";
                EXPECT_TRUE(level.tutorial->HasBeenDisActivated());
                continue;
            }
            // At the start the lesson waits for the player again, then runs anew.
            EXPECT_FALSE(seen().allowed);
            EXPECT_FALSE(level.tutorial->HasBeenActivated());
            if (c.switchedOnLater)
            {
                EXPECT_FALSE(level.tutorial->IsEnabled()) << "off again until the game start switches it on";
                level.tutorial->Enable();
            }
            level.Enter();
            level.Frames(2);
            EXPECT_EQ(DescribeControls(inside), DescribeControls(seen())) << "taught again from the start";
        }
}
