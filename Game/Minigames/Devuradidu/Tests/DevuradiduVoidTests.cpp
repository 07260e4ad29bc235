// The Devuradidu runner's Void: it eats the screen exactly while the runner is
// dead, and a level reset puts it back where it started; on the runner's one
// screen in the camera's Void mode it comes in, holds the camera and eats the
// view, run after run.

#include <gtest/gtest.h>

#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/Minigames/Devuradidu/QZ_DevuradiduActors.h"
#include "Game/Minigames/Devuradidu/QZ_LogicVoidSpriteDevuradidu.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/SpriteKit/SpriteBase.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using VoidRunnerState = QZ_Logic::LogicState;

TEST(DevuradiduVoid, ItEatsTheScreenExactlyWhileTheRunnerIsDead)
{
    GameTesting::GameWorld world;
    Ref<QZ_LogicPlayerDevuradidu> runner = world.MakeWith<QZ_LogicPlayerDevuradidu>("DevuradiduPlayer");
    Ref<QZ_LogicVoidSpriteDevuradidu> voidSprite = world.MakeWith<QZ_LogicVoidSpriteDevuradidu>("Void");
    voidSprite->Initialize();
    ASSERT_EQ(voidSprite->devuradidu.Get(), runner.Get());
    const struct
    {
        VoidRunnerState state;
        bool eats;
    } cases[] = {{VoidRunnerState::Walk, false},
                 {VoidRunnerState::Attack, false},
                 {VoidRunnerState::JumpStart, false},
                 {VoidRunnerState::Die, true}};
    for (const auto& c : cases)
    {
        runner->currentState = c.state;
        EXPECT_EQ(voidSprite->ChangeToVoidEatScreenState(), c.eats) << LogicStateName(c.state);
    }
    // The level's own player dying or a level change does not decide for the runner's Void.
    runner->currentState = VoidRunnerState::Walk;
    voidSprite->ForceEatScreen();
    EXPECT_FALSE(voidSprite->ChangeToVoidEatScreenState());
}

TEST(DevuradiduVoid, WithoutARunnerItHoldsAndAResetPutsItBack)
{
    GameTesting::GameWorld world;
    Ref<QZ_LogicVoidSpriteDevuradidu> voidSprite = world.MakeWith<QZ_LogicVoidSpriteDevuradidu>("Void");
    voidSprite->initialState = VoidRunnerState::Disactivated;
    voidSprite->Initialize();
    EXPECT_FALSE(voidSprite->ChangeToVoidEatScreenState());
    // Where the level's resolution pass found it.
    voidSprite->initialPosition = OrvexEngine::Vector3(-300.0f, 10.0f, 0.0f);
    voidSprite->get_transform()->set_position(OrvexEngine::Vector3(120.0f, 10.0f, 0.0f));
    voidSprite->hasDoneVoidStart = true;
    voidSprite->ChangeState(VoidRunnerState::Chase);
    voidSprite->Reset();
    EXPECT_EQ(voidSprite->get_transform()->get_position().x, -300.0f);
    EXPECT_EQ(voidSprite->GetCurrentState(), VoidRunnerState::Disactivated);
    EXPECT_FALSE(voidSprite->hasDoneVoidStart);
}

namespace DevuradiduVoidTestsDetail
{
constexpr float kRunnerVoidWidth = 96.0f;

// The runner's one screen in the camera's Void mode: a single centre at the
// camera, the runner's Void (waiting to be started, as the scene sets it)
// with its sprite and kill trigger, the runner, and the level's own player
// alive beside them.
struct RunnerVoidLevel
{
    RunnerVoidLevel()
        : level(CreatureTesting::GroundArt(128, 16, 4))
    {
        GameTesting::GameWorld& world = level.scene.world;
        world.camera->ForceCameraPos(OrvexEngine::Vector3(0.0f, 0.0f, 0.0f));
        world.camera->cameraMode = QZ_GameCamera::CameraMode::CameraVoid;
        world.screens->screenWidthFactorInPixels = 480.0f; // as the game's screen manager has it
        world.screens->screenCentersSortedByX->Clear();
        world.screens->screenCentersSortedByX->Add(OrvexEngine::Vector3(0.0f, 0.0f, 0.0f));
        runner = world.MakeWith<QZ_LogicPlayerDevuradidu>("DevuradiduPlayer");
        runner->currentState = VoidRunnerState::Walk;
        Ref<OrvexEngine::GameObject> root = world.Make("Void");
        level.AddKitSprite(root, {{"Void", 1, 12.0f, true}}, kRunnerVoidWidth, 320.0f)->Initialize();
        Ref<OrvexEngine::GameObject> killObject = world.Make("KillTrigger", root);
        PhysicsTesting::PrepareBody(*killObject->AddComponent<QZ_PhysicsTrigger>(),
                                    OrvexEngine::Vector3(0.0f, 0.0f, 0.0f), 40.0f, 320.0f);
        voidSprite = root->AddComponent<QZ_LogicVoidSpriteDevuradidu>();
        voidSprite->initialState = VoidRunnerState::Disactivated;
        world.camera->voidSprite1 = voidSprite;
        voidSprite->Initialize();
        voidSprite->Reset();
        world.camera->LateReset();
    }
    OrvexEngine::Vector3 Camera() const { return level.scene.world.camera->get_transform()->get_position(); }
    // The left edge of the Void's sprite.
    float SpriteLeft() const
    {
        Ref<OrvexEngine::Transform> t = voidSprite->get_transform();
        for (int32_t i = 0; i < t->GetChildCount(); i++)
            if (Ref<SpriteBase> kitSprite = t->GetChild(i)->GetComponent<SpriteBase>())
                return t->GetChild(i)->get_position().x - kitSprite->width / 2.0f;
        ADD_FAILURE() << "the Void has no sprite";
        return 0.0f;
    }
    float HalfView() const { return QZ_ConfigurationManager::GetInstance().GetGameSize().x / 2.0f; }
    void Frame()
    {
        level.scene.clock.Frame(CreatureTesting::CreatureScene::kFrameTime);
        level.scene.world.camera->UpdateCamera();
        voidSprite->UpdateLogic();
    }
    // Frames until the state (at most the limit); the frames it took, or -1.
    int FramesUntil(VoidRunnerState state, int limit)
    {
        for (int i = 1; i <= limit; i++)
        {
            Frame();
            EXPECT_EQ(Camera().x, 0.0f) << "the camera left the runner's one screen";
            EXPECT_EQ(Camera().y, 0.0f) << "the camera left the runner's one screen";
            if (voidSprite->GetCurrentState() == state)
                return i;
        }
        return -1;
    }

    CreatureTesting::CreatureScene level;
    Ref<QZ_LogicPlayerDevuradidu> runner;
    Ref<QZ_LogicVoidSpriteDevuradidu> voidSprite;
};
} // namespace DevuradiduVoidTestsDetail

TEST(DevuradiduVoid, OnTheRunnersOneScreenItComesInHoldsTheCameraAndEatsTheScreenAfterTheDeath)
{
    DevuradiduVoidTestsDetail::RunnerVoidLevel v;
    ASSERT_FLOAT_EQ(DevuradiduVoidTestsDetail::kRunnerVoidWidth, v.voidSprite->spriteSizeX);
    for (int pass = 0; pass < 2; pass++)
    {
        SCOPED_TRACE(pass == 0 ? "the first run" : "the run after a restart");
        // Not started: it waits out of the view.
        EXPECT_EQ(v.FramesUntil(VoidRunnerState::Idle, 30), -1);
        EXPECT_LE(v.SpriteLeft() + v.voidSprite->spriteSizeX, v.Camera().x - v.HalfView());

        // Started (as the runner's logic does at play's start): the entry sweep,
        // then the chase with its sprite from the basic view's left edge, the
        // camera still.
        v.voidSprite->InitVoid();
        ASSERT_NE(v.FramesUntil(VoidRunnerState::VoidStart, 5), -1);
        ASSERT_NE(v.FramesUntil(VoidRunnerState::Chase, 300), -1);
        EXPECT_EQ(v.FramesUntil(VoidRunnerState::VoidEatScreen, 60), -1) << "it ate the living runner's screen";
        EXPECT_FLOAT_EQ(v.SpriteLeft(), v.Camera().x - 240.0f);

        // The runner dead: it eats the whole view and rests there.
        v.runner->currentState = VoidRunnerState::Die;
        // (its next step picks the state, the one after enters it)
        EXPECT_NE(v.FramesUntil(VoidRunnerState::VoidEatScreen, 2), -1);
        ASSERT_NE(v.FramesUntil(VoidRunnerState::VoidEatScreenEnded, 300), -1);
        EXPECT_FLOAT_EQ(v.voidSprite->currentPositionOffset, 2.0f * v.HalfView());
        EXPECT_GE(v.SpriteLeft() + v.voidSprite->spriteSizeX, v.Camera().x + v.HalfView())
            << "the view's right edge is not under the Void";
        EXPECT_EQ(v.FramesUntil(VoidRunnerState::VoidEatScreen, 10), -1);

        // A restart puts it back out of the view, to come in again from the start.
        v.runner->currentState = VoidRunnerState::Walk;
        v.voidSprite->Reset();
        v.level.scene.world.camera->LateReset();
        EXPECT_EQ(v.voidSprite->GetCurrentState(), VoidRunnerState::Disactivated);
        EXPECT_FALSE(v.voidSprite->hasDoneVoidStart);
    }
}
