/*
 * Integrates flying bodies with a plain velocity step and turns a two-dimensional request into
 * that step's acceleration. SetNextMovement stores the scaled request and updates the facing; Move
 * later reads the request through CalculateAccelerationInput. Nothing here clears it, so a stop
 * has to be sent as a zero vector.
 */
#include "Game/Physics/QZ_PhysicsFlying.h"

#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;

void QZ_PhysicsFlying::Move()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    // No gravity, no sliding, no acceleration modifiers.
    accelerationInput = CalculateAccelerationInput();
    acceleration = accelerationInput;
    // Only x is scaled by the factor; vertical input keeps its full strength.
    acceleration.x *= currentAccelerationFactor;
    velocity = velocity + acceleration * dt;
    velocity = ApplyFriction(velocity);
    velocity = ApplyMaxSpeed(velocity);
    lastAppliedVelocity = velocity;
    // No stuck-to-wall freeze and no start-up frame skipping.
    ScriptRuntime::Ref<OrvexEngine::Transform> transform = get_transform();
    // The lent velocity is added after friction and the speed cap, and does not build up in
    // velocity.
    transform->set_position(transform->get_position() + (velocity + velocityModifier) * dt);
}

void QZ_PhysicsFlyingCharacter::ScriptConstructor()
{
    moveAcceleration = 1000.0f;
}

MoveDirection QZ_PhysicsFlyingCharacter::FloatToMovementDirection(float x)
{
    if (x > 0.0f)
        return MoveDirection::Right;
    if (x < 0.0f)
        return MoveDirection::Left;
    return MoveDirection::Stop;
}

void QZ_PhysicsFlyingCharacter::SetNextMovement(Vector3 nextMovement, float relativeSpeed)
{
    inputMovement = nextMovement * relativeSpeed;
    lastInputDirection = FloatToMovementDirection(inputMovement.x);
    // CheckDirection reads inputMovement, so the scaled request must be stored first: x of -1 at
    // speed 0.5 gives -0.5 and Left.
    CheckDirection(lastInputDirection);
}

void QZ_PhysicsFlyingCharacter::CheckDirection(MoveDirection d)
{
    // A stop or a purely vertical request leaves lastMovingDirection alone, so Right, Stop, Right
    // does not flip the facing.
    if (inputMovement.x == 0.0f)
    {
        hasChangedDirection = false;
        return;
    }
    hasChangedDirection = lastMovingDirection != d;
    // Flipped rather than set from d, so isLookingRight must already match lastMovingDirection.
    if (hasChangedDirection)
        isLookingRight = !isLookingRight;
    lastMovingDirection = d;
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsFlying, GameRegistration::kModule, "", "QZ_PhysicsFlying") {}

ORVEX_SCRIPT_CLASS(QZ_PhysicsFlyingCharacter, GameRegistration::kModule, "", "QZ_PhysicsFlyingCharacter")
{
    using namespace GameRegistration;
    using F = QZ_PhysicsFlyingCharacter;
    c.Constructor(&F::ScriptConstructor);
    c.Field("lastMovingDirection", &F::lastMovingDirection, kRuntime);
    c.Field("lastInputDirection", &F::lastInputDirection, kRuntime);
    c.Field("hasChangedDirection", &F::hasChangedDirection, kRuntime);
    c.Field("moveAcceleration", &F::moveAcceleration, kLevelData);
    c.Field("isLookingRight", &F::isLookingRight, kRuntime);
    c.Field("inputMovement", &F::inputMovement, kRuntime);
    c.Method<static_cast<void (F::*)(Vector3)>(&F::SetNextMovement)>("SetNextMovement");
    c.Method<static_cast<void (F::*)(Vector3, float)>(&F::SetNextMovement)>("SetNextMovement");
    c.Method<&F::CheckDirection>("CheckDirection");
    c.Method<&F::FloatToMovementDirection>("FloatToMovementDirection");
}
