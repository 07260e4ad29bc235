#pragma once

// The stationary creature that strikes what comes close: a body in its
// activation trigger starts an attack, during which its own kill trigger
// kills every body that stays inside. The sleeping kind breathes asleep
// until its wake trigger is activated and falls asleep again when its sleep
// trigger has been left alone for a while. Fire paint on its checker's patch
// makes it burn, which also wakes it.

#include "Game/Base/QZ_Logic.h"

class QZ_ColorChecker;
class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_LogicParticleFire;
class QZ_LogicTrigger;
class QZ_Physics;
class QZ_PhysicsTrigger;

class QZ_LogicZazirazovu : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicZazirazovu, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> killTrigger;
    ScriptRuntime::Ref<QZ_LogicTrigger> awakeTrigger;
    ScriptRuntime::Ref<QZ_LogicTrigger> sleepTrigger;
    ScriptRuntime::Ref<QZ_LogicTrigger> activateKillTrigger;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> activateKillTriggerPhysics;
    ScriptRuntime::Ref<QZ_ColorChecker> fireChecker;
    bool isDead;
    bool isBurning;
    bool isSleepingZazirazovu; // level data
    float fallAsleepTime;      // level data
    float currentFallAsleepTime;
    float recoverFromAttackTime; // level data
    float currentRecoverFromAttackTime;
    float timeBetweenInhale; // level data
    float timeBetweenExhale; // level data
    float currentTimeBetweenInhaleAndExhale;
    float zPosition;                                       // level data
    ScriptRuntime::Ref<QZ_LogicParticleFire> fireParticle; // level data
    // A prefab without its sprite, triggers or checker: logged once, the creature stays idle.
    bool isBroken;

    ~QZ_LogicZazirazovu() override;
    void ScriptConstructor();

    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    void KillIt(Dying wayToDie) override;
    void ActivateDieState() { isDead = true; }
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col);
    void Burning(float perc);
    void CheckBurning();
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

private:
    LogicState Breathe(float breathTime, LogicState nextBreath);
    void SetKillTrigger(bool enabled);
    void SetActivationBody(bool enabled);
    void Play(const char* animation);
    void Sound(const char* sound);
};
