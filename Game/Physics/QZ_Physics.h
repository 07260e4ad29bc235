#pragma once

// The game's physics bodies as the game core uses them until the physics
// subsystem lands: their flags, their rectangle and whether they take part in
// the physics frame. Placing a body moves its transform; nothing else moves.

#include "Game/Physics/PhysicsTypes.h"
#include "Game/Physics/QZ_Quad.h"
#include "ScriptAPI/MonoBehaviour.h"

class QZ_PhysicsManager;

class QZ_Physics : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Physics, OrvexEngine::MonoBehaviour)
public:
    bool canActivateTriggers; // level data
    ScriptRuntime::Ref<ScriptRuntime::List<CollisionLayer>> doNotCollisionWith;
    QZ_Quad quad; // relative to the transform
    bool spawnParticles;
    bool isEnabledInPhysics;
    bool isGrounded;

    ~QZ_Physics() override;
    void ScriptConstructor();

    virtual void Enable();
    virtual void Disable();
    bool IsEnabled() const { return isEnabledInPhysics; }
    virtual void SetPositionWithoutDetectingCollisions(OrvexEngine::Vector3 position);
    virtual void SetGrounded(bool grounded);
    bool IsGrounded() const { return isGrounded; }
    OrvexEngine::Vector3 GetPosition();
    OrvexEngine::Vector3 GetCenterPosition();
};

class QZ_PhysicsMovable : public QZ_Physics
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsMovable, QZ_Physics)
public:
    // x: the default maximum horizontal speed (units per second).
    OrvexEngine::Vector3 maxVelocityDefault;
    bool hasBeenGroundedThisFrame; // landed in this frame
    float particleDisplacementY;   // vertical offset of the particles attached to the body

    void ScriptConstructor();
    bool HasBeenGroundedThisFrame() const { return hasBeenGroundedThisFrame; }
    void SetParticleDisplacementY(float displacement) { particleDisplacementY = displacement; }
};

class QZ_PhysicsCharacter : public QZ_PhysicsMovable
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsCharacter, QZ_PhysicsMovable)
};

// A body that only detects: the physics reports the bodies inside it.
class QZ_PhysicsTrigger : public QZ_Physics
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsTrigger, QZ_Physics)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Physics>>> insideTriggerObjects;

    ~QZ_PhysicsTrigger() override;
    bool IsInsideTrigger(ScriptRuntime::Ref<QZ_Physics> p) const;
};
