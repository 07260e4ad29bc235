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
    int32_t framesForGrounding;

    ~QZ_Physics() override;
    void ScriptConstructor();

    virtual void Enable();
    virtual void Disable();
    bool IsEnabled() const { return isEnabledInPhysics; }
    virtual void SetPositionWithoutDetectingCollisions(OrvexEngine::Vector3 position);
    virtual void SetGrounded(bool grounded);
    void SetFramesForGrounding(int32_t frames) { framesForGrounding = frames; }
    OrvexEngine::Vector3 GetPosition();
    OrvexEngine::Vector3 GetCenterPosition();
};

class QZ_PhysicsMovable : public QZ_Physics
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsMovable, QZ_Physics)
public:
    // x: the default maximum horizontal speed (units per second).
    OrvexEngine::Vector3 maxVelocityDefault;
    bool isOnAir;
    int32_t terrainRecalculations;

    void ScriptConstructor();
    virtual void SetOnAir();
    // The least form has no terrain to find: it counts the requests.
    virtual void CalculateCurrentTerrain() { terrainRecalculations++; }
};

class QZ_PhysicsCharacter : public QZ_PhysicsMovable
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsCharacter, QZ_PhysicsMovable)
public:
    MoveDirection nextMovement;
    float nextRelativeSpeed;

    // Relative speed 0 only turns the body.
    void SetNextMovement(MoveDirection direction, float relativeSpeed)
    {
        nextMovement = direction;
        nextRelativeSpeed = relativeSpeed;
    }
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
