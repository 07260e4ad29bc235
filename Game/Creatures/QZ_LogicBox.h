#pragma once

// Boxes the player pushes around. The wooden box falls on what is under it
// and kills it, breaks when squeezed while pushed, when killed or when it
// falls off the level, and then reassembles at its start. The metal box
// crushes what it falls on and can be pushed only while it stands on ice.
// A break trigger breaks the wooden boxes that enter it.

#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"

class QZ_AudioManager;
class QZ_GraphicsSprite;
class QZ_PhysicsMovable;
class QZ_TextDisplay;

class QZ_LogicBox : public QZ_LogicWithGraphicsDisplacementController
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBox, QZ_LogicWithGraphicsDisplacementController)
public:
    ScriptRuntime::Ref<QZ_PhysicsMovable> physics;
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    float pushedCrashTime; // level data
    float elapsedCrashTime;
    bool isDead;
    float minVelocityYToPlaySound; // level data
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    float zPosition;                                                // level data
    ScriptRuntime::Ref<QZ_TextDisplay> textToDisactivateWhenBroken; // level data
    ScriptRuntime::Ref<QZ_TextDisplay> textToActivateWhenBroken;    // level data
    // A prefab without its body or sprite: logged once, the box stays idle.
    bool isBroken;

    ~QZ_LogicBox() override;
    void ScriptConstructor();

    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    void UpdateLogic() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void KillIt(Dying wayToDie) override;
    void Burning(float perc);
    void CheckCollisions();
    bool CheckCrashByPush();
    bool OneIsPushing();
    void PlaySounds();
    void CrashBox();
};

class QZ_LogicMetalBox : public QZ_LogicWithGraphicsDisplacementController
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicMetalBox, QZ_LogicWithGraphicsDisplacementController)
public:
    ScriptRuntime::Ref<QZ_PhysicsMovable> physicsComponent;
    float maxVelocityUnblocked; // level data
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    float zPosition;               // level data
    float minVelocityYToPlaySound; // level data
    bool isBroken;

    ~QZ_LogicMetalBox() override;
    void ScriptConstructor();

    void Initialize() override;
    void Reset() override;
    void UpdateLogic() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    ScriptRuntime::Ref<QZ_PhysicsMovable> GetphysicsComponent() const { return physicsComponent; }
    void CheckCollisions();
    void PlaySounds();
    void CrashBox();
};

class QZ_LogicBreakBoxTrigger : public QZ_LogicTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBreakBoxTrigger, QZ_LogicTrigger)
public:
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_LogicBox>> boxesToBreak; // level data; empty: every box

    ~QZ_LogicBreakBoxTrigger() override;
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col) override;
    bool IsBoxToBreak(ScriptRuntime::Ref<QZ_LogicBox> box);
};
