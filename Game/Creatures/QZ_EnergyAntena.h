#pragma once

// A relay of two receiver-and-generator pairs: power reaching one side
// switches on the generator of the other, and while it relays, deadly rays
// fly from the head on the powered side to the other head.

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Logic.h"

class QZ_EnergyGenerator;
class QZ_EnergyReciever;
class QZ_EnergyAntenaRay;
class QZ_GraphicsSprite;
class QZ_Node;
class QZ_Physics;
class QZ_PhysicsTrigger;

class QZ_EnergyAntena : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_EnergyAntena, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_EnergyGenerator> generator1;
    ScriptRuntime::Ref<QZ_EnergyGenerator> generator2;
    ScriptRuntime::Ref<QZ_EnergyReciever> reciever1;
    ScriptRuntime::Ref<QZ_EnergyReciever> reciever2;
    ScriptRuntime::Ref<QZ_Node> node1;
    ScriptRuntime::Ref<QZ_Node> node2;
    ScriptRuntime::Ref<QZ_GraphicsSprite> antena1Sprite;
    ScriptRuntime::Ref<QZ_GraphicsSprite> antena2Sprite;
    ScriptRuntime::Ref<OrvexEngine::Object> energyAntenaRayPrefab; // level data
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_EnergyAntenaRay>>> antenaRays;
    float timeBetweenSpawns; // level data
    float currentTimeBetweenSpawns;
    MoveDirection raysDirection;
    int32_t createInitialRays; // level data

    ~QZ_EnergyAntena() override;
    void ScriptConstructor();
    void Initialize() override;
    ScriptRuntime::Ref<QZ_EnergyAntenaRay> CreateRay();
    ScriptRuntime::Ref<QZ_EnergyAntenaRay> FindEmptyAntenaRaySlot();
    void DisactivateAllRays();
    void UpdateRays();
    LogicState UpdateState() override;
    void Reset() override;
};

class QZ_EnergyAntenaRay : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_EnergyAntenaRay, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhysicsTrigger> physicsComponent;
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    float moveSpeed; // level data
    OrvexEngine::Vector3 moveDirection;
    OrvexEngine::Vector3 toPosition;
    bool isMoving;
    float zPosition; // level data

    ~QZ_EnergyAntenaRay() override;
    void ScriptConstructor();
    void Initialize() override;
    void RestartAntenaParameters(OrvexEngine::Vector3 fromAntenaPosition, OrvexEngine::Vector3 toAntenaPosition);
    bool CheckIfHasArrived();
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void Reset() override;
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col);
    bool IsMoving() const { return isMoving; }

private:
    void SetRendererEnabled(bool enabled);
};
