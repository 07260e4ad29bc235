#pragma once

// The coconut rain: a launcher that shoots pooled coconuts at a fixed velocity
// every second or so, three times as often while the fire checker in front of
// it sees fire paint, and only while its energy receiver (when it has one) is
// powered. A coconut flies as a movable body, bounces on green paint, crashes
// on anything else and kills the body it hits.

#include "Game/Base/QZ_Logic.h"
#include "Game/Physics/QZ_Collision.h"
#include "ScriptAPI/MathTypes.h"

class QZ_Physics;
class QZ_PhysicsMovable;
class QZ_GraphicsSprite;
class QZ_ColorChecker;
class QZ_EnergyReciever;

class QZ_Coconut : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_Coconut, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhysicsMovable> physicsComponent;
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    bool destroyCoconut;
    bool isBurning;
    bool activateCoconut;
    float zPosition;

    ~QZ_Coconut() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void KillIt(Dying wayToDie) override;
    ScriptRuntime::Ref<QZ_PhysicsMovable> GetPhysics() const { return physicsComponent; }
    int32_t GetNumBounces() const;
    void ActivateCoconut() { activateCoconut = true; }
    void Disable() { ChangeState(LogicState::Disactivated); }
    void SetBurning(bool burning);
    void SetOrientation();
    void MakeCrash();
    void ApplyObjectEffect(QZ_Collision o);

private:
    void SetShown(bool shown);
};

class QZ_ZidoRuze : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_ZidoRuze, QZ_Logic)
public:
    float timeBetweenCocos;
    float timeBetweenCocosOnFire;
    float cocosLaunchPower;
    int32_t preCreatedCoconuts;
    float timeBetweenCocosNow;
    OrvexEngine::Vector3 cocosLaunchVelocity;
    bool isBurning;
    ScriptRuntime::Ref<QZ_Physics> physics; // level data
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Coconut>>> launchedCocos;
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    ScriptRuntime::Ref<QZ_ColorChecker> fireChecker;
    ScriptRuntime::Ref<QZ_EnergyReciever> energyReciever;
    ScriptRuntime::Ref<QZ_EnergyReciever> energyRecieverOverride;
    float zPosition;
    float timeRandomizerPerc;
    OrvexEngine::Vector2 coconutStartDisplacement;
    ScriptRuntime::Ref<OrvexEngine::Object> coconutPrefab;

    ~QZ_ZidoRuze() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void CalculateCocosLaunchVelocity();
    ScriptRuntime::Ref<QZ_Coconut> CreateCoconut();
    ScriptRuntime::Ref<QZ_Coconut> FindEmptyCoconutSlot();
    bool CheckConnected();
    void CheckBurning();

private:
    void Shoot();
    void PlayRestAnimation();
};
