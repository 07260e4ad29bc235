#pragma once

// The walking shooter: while the player is in its range it keeps a probe
// shot running towards the player's body; when the probe reaches the
// player it attacks, and at the striking frame a beam is drawn from its
// muzzle to the player (who dies) or to where the probe was blocked (and
// nobody dies). It may stand, turn now and then, or sleep until its wake
// trigger fires, letting the player walk through it while asleep.

#include "Game/Creatures/QZ_LogicDevuradidu.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"

class QZ_LogicTrigger;
class QZ_ProbeShot;

// The beam: its own object's renderer, stretched between two points, fading out.
class QZ_LogicVadizudadaShoot : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVadizudadaShoot, QZ_Logic)
public:
    float currentAlpha;
    bool isHiding;
    float hideSpeed; // level data: alpha lost per second

    ~QZ_LogicVadizudadaShoot() override;
    void ScriptConstructor();
    void SetDimensions(OrvexEngine::Vector3 p1, OrvexEngine::Vector3 p2, float width, float z);
    void Show();
    void Hide() { isHiding = true; }
    void ForceHide();
    void UpdateAlpha();
    void Reset() override;
    LogicState UpdateState() override;

private:
    void SetRendererEnabled(bool enabled);
};

// Wakes sleeping creatures: only the player, grounded and moving and not on brown paint.
class QZ_LogicSleepingTrigger : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicSleepingTrigger, QZ_LogicBornTrigger)
public:
    ~QZ_LogicSleepingTrigger() override;
    bool CanActivateTrigger(ScriptRuntime::Ref<QZ_Physics> p) override;
};

class QZ_LogicVadizudada : public QZ_LogicDevuradidu
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVadizudada, QZ_LogicDevuradidu)
public:
    float chaseRangeFront; // level data
    float losingTarget;
    float timeStatic; // level data
    float timeAttack; // level data
    float timeCount;
    float timeCAttack;
    ScriptRuntime::Ref<QZ_LogicTrigger> awakeTrigger;
    ScriptRuntime::Ref<QZ_ProbeShot> probe;
    ScriptRuntime::Ref<QZ_LogicVadizudadaShoot> shoot;
    bool staticVadizudada;   // level data
    bool turnableVadizudada; // level data
    float timeToTurn;        // level data
    float totTimeToTurn;
    bool sleeperVadizudada; // level data
    float timeToSleep;      // level data
    float totTimeToSleep;
    int32_t killBornFrame;            // level data
    float timeBetweenInhaleAndExhale; // level data
    float currentTimeBetweenInhaleAndExhale;
    CollisionLayer bornPhysicsLayer;
    int32_t unattachParticleSkidFrame; // level data
    bool triedToKill;
    OrvexEngine::Vector3 probeShotStartInitialPositionLeft; // level data
    float probeParticlesSize;                               // level data
    float shootWidth;                                       // level data
    bool lastProbeResult;

    ~QZ_LogicVadizudada() override;
    void ScriptConstructor();

    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void PlayWalkFx() override {}

    bool IsInSawRange(OrvexEngine::Vector3 preyPosition);
    void UpdateProbe();
    QZ_Quad RecalculateShootRangeQuad();
    bool CheckIfWake();
    void PlayWalkSound();
    bool IsInShootRange(OrvexEngine::Vector3 preyPosition);
    bool CheckLost(OrvexEngine::Vector3 preyPosition);
    bool TimeHappened();
    bool TimeAttackExpired();
    void BreakForSkiding();

private:
    bool ProbePositive();
    bool Fell();
    LogicState UpdateAttack();
    LogicState UpdateIdle();
    LogicState Breathe(LogicState nextBreath);
    // Out of a slide or off a wall once grounded and free: the walk (or the stand) again.
    LogicState UpdateRecovering();
    void SetPlayerCollision(bool collide);
};
