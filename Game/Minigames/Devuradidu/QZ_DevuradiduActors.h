/*
 * Declares the actors as logic classes that share one pattern: Initialize or InitializeDevuradidu
 * finds the child components, Reset prepares a run, and UpdateState and ChangeState drive the
 * states. Boxes and coins hold a reference to the player and call its Choca methods, so scoring
 * and death are decided in the player alone. Spikes hold no such reference and use a message
 * instead.
 */
#pragma once

// The Devuradidu runner's actors: the player creature running on the spot
// (jump, attack, death), the pooled boxes it smashes or dies on, the coins,
// the spikes, and the intro runners that cross the screen during the intro.

#include "Game/Base/QZ_Logic.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "ScriptAPI/MathTypes.h"

class QZ_PhysicsCharacter;
class QZ_PhysicsManager;
class QZ_PhysicsSolidMovable;
class QZ_GraphicsSprite;
class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_MiniGameController;
class QZ_Physics;

// Has no Initialize of its own here; its references and point values come from
// InitializeDevuradidu.
class QZ_LogicPlayerDevuradidu : public QZ_LogicWithGraphicsDisplacementController
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicPlayerDevuradidu, QZ_LogicWithGraphicsDisplacementController)
public:
    ScriptRuntime::Ref<QZ_PhysicsCharacter> physicsComponent;
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    ScriptRuntime::Ref<QZ_MiniGameController> minigameController;
    // Written back to the body in every update; changing it moves the runner along x.
    float mPlayerPositionX;
    int32_t mPointsBox;
    int32_t mPointsCoin;

    ~QZ_LogicPlayerDevuradidu() override;
    void InitializeDevuradidu(int32_t aPointsBox, int32_t aPointsCoin);
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    // Ignored in the air; otherwise replaces the current state, an attack included.
    void Jump();
    void Attack();
    // Killed by spikes.
    void PinchitoMoruno();
    // Touched a box: smashed while attacking, otherwise deadly.
    void ChocaConCaja();
    // Touched a coin.
    void ChocaConBonus();

private:
    void SetChildRenderer(bool on);
};

class QZ_LogicBoxDevuradidu : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBoxDevuradidu, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhysicsSolidMovable> physics;
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    ScriptRuntime::Ref<QZ_LogicPlayerDevuradidu> mPlayer;
    // Contact already handled; set at the first hit and cleared by Reset.
    bool mCrash;

    ~QZ_LogicBoxDevuradidu() override;
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    // Needed after each Reset before the box can collide with the player.
    void EnablePhysics();
    void DisablePhysics();
    // False only while the crash animation is running.
    bool IsCrashFinished() const;
};

class QZ_LogicCoinDevuradidu : public QZ_LogicTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicCoinDevuradidu, QZ_LogicTrigger)
public:
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    ScriptRuntime::Ref<QZ_LogicPlayerDevuradidu> mPlayer;
    bool mCrash; // taken already

    ~QZ_LogicCoinDevuradidu() override;
    void Initialize() override;
    void Reset() override;
    // Sets mCrash and pays the bonus; the animation waits for the next UpdateState.
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col) override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
};

// Keeps no state of its own, so the same spikes can report one contact after another.
class QZ_LogicSpikesDevuradidu : public QZ_LogicTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicSpikesDevuradidu, QZ_LogicTrigger)
public:
    ~QZ_LogicSpikesDevuradidu() override;
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col) override;
    LogicState UpdateState() override { return currentState; }
};

// Follows a decelerating path from mInitialPosition, first right and then back to the left, and
// dies off to the left once told to disappear.
class QZ_LogicIntroDevuradidu : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicIntroDevuradidu, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    float mVelocity;
    float mAcceleration;
    // Seconds spent walking since Reset; together with the two values above it fixes the x
    // position.
    float mTimer;
    bool mDisappear;
    OrvexEngine::Vector3 mInitialPosition;
    // Working copy of the position, read afresh at the start of UpdateState.
    OrvexEngine::Vector3 lPos;

    ~QZ_LogicIntroDevuradidu() override;
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    // Only gives permission to die; the runner still has to reach the left limit.
    void SetDisappear(bool aDisappear) { mDisappear = aDisappear; }
};
