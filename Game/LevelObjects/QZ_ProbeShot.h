#pragma once

// Whether a shot from a point of a shooting creature would reach a target
// body through the game's own physics: a row of invisible bodies (the
// children's movable bodies) is launched from the shooting point toward the
// target and the collisions the physics finds for them are watched. It runs
// only in frames whose owner asks for it (UpdateProbe); the result shows in
// ResultsCalculated, with the ray to draw.

#include "Game/Base/QZ_Logic.h"
#include "Host/ScriptRuntime/ManagedArray.h"

namespace OrvexEngine
{
class Transform;
}
class QZ_Physics;
class QZ_PhysicsMovable;

class QZ_ProbeShot : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_ProbeShot, QZ_Logic)
public:
    using Vector3 = OrvexEngine::Vector3;

    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_PhysicsMovable>> physicsComponents; // in child order
    bool destroyCoconut;                                                              // carried for the owner
    bool isBurning;                                                                   // carried for the owner
    bool probeResult;
    ScriptRuntime::Ref<OrvexEngine::Transform> fromObject;
    ScriptRuntime::Ref<QZ_Physics> toObject;
    bool canUpdateProbeThisFrame;
    float incrPerFrameWhenSlow;
    Vector3 direction;
    Vector3 transformDisplacement;
    float currentDistance;
    bool hasCollidedWithTarget;
    float distanceBetweenParticles; // drawing settings for the owner
    float particleSize;
    Vector3 initialRayPosition;
    Vector3 finalRayPosition;
    bool disactivate;
    int32_t currentDrawnParticle; // drawing counter for the owner
    Vector3 initShotPosition;
    float maxDistance;
    float distanceSinceLastPhysicsLaunched;
    int32_t currentPhysicsLaunched;
    float distanceBetweenPhysicsLaunched;
    float minDistanceBetweenPhysicsLaunched;
    Vector3 lastCollisionPosition;
    bool isSlowModeActivated;

    ~QZ_ProbeShot() override;
    void ScriptConstructor();

    void SetProbeParameters(ScriptRuntime::Ref<OrvexEngine::Transform> from, ScriptRuntime::Ref<QZ_Physics> to);
    void SetFromTransformDisplacement(Vector3 displacement) { transformDisplacement = displacement; }
    void SetSlowMode(bool slow) { isSlowModeActivated = slow; }
    // To be called in every frame the owner wants probing.
    void UpdateProbe() { canUpdateProbeThisFrame = true; }
    bool GetProbeResult() const { return currentState == LogicState::ResultsCalculated && probeResult; }
    Vector3 GetInitialRayPosition() const { return initialRayPosition; }
    Vector3 GetFinalRayPosition() const { return finalRayPosition; }
    Vector3 GetTargetPosition();
    void Disactivate() { disactivate = true; }

    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    // One of the level reset's messages.
    void LateReset();

    void InitializePhysicsComponent();
    void DisableAllPhysicComponents();
    bool CheckCollisions();
    bool CheckCollisions(int32_t index);
    void InitProbeShot();
    void InitNextProbeShotPhysics();
    void UpdatePhysicsLaunched(float incr);
    // Whether the probe has ended.
    bool DoProbeShot();
    void CalculateProbeResults();

private:
    Vector3 ShootingPoint();
};
