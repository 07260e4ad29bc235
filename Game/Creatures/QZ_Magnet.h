#pragma once

// An electricity consumer: while its receiver is powered it pulls every body
// inside its trigger area towards itself, weaker with distance, through one
// acceleration modifier of each body, and shows a turning wave sprite.

#include "Game/Base/QZ_Logic.h"
#include "ScriptAPI/RotationTypes.h"

class QZ_Physics;
class QZ_PhysicsTrigger;
class QZ_EnergyReciever;
class QZ_GraphicsSprite;

class QZ_Magnet : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_Magnet, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhysicsTrigger> physicsTrigger;
    ScriptRuntime::Ref<QZ_EnergyReciever> energyReciever;
    ScriptRuntime::Ref<QZ_GraphicsSprite> magnetWaveSprite;
    int32_t accelerationModifierId;
    float maxDistance;
    float magnetPower;
    float rotationSpeed;
    OrvexEngine::Quaternion initRotation;
    float magnetWavesDisplacement;

    ~QZ_Magnet() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    OrvexEngine::Vector3 CalculateCurrentAcceleration(OrvexEngine::Vector3 objectPosition);
    static bool IsAffectedByMagnets(const ScriptRuntime::Ref<QZ_Physics>& p);
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col);
    void PhysicsTriggerExit(ScriptRuntime::Ref<QZ_Physics> col);

private:
    bool IsPowered() const;
};
