// The Devuradidu runner's Void: it eats the screen exactly while the runner is
// dead, and a level reset puts it back where it started.

#include <gtest/gtest.h>

#include "Game/Minigames/Devuradidu/QZ_DevuradiduActors.h"
#include "Game/Minigames/Devuradidu/QZ_LogicVoidSpriteDevuradidu.h"
#include "Game/Tests/GameTestWorld.h"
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
