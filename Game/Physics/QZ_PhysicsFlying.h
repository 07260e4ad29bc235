#pragma once

// Flying bodies: movables that are not pulled down and do not slide; they
// move by their own input and a lent velocity only. The flying character is
// steered by a free two-dimensional request that holds until the next one.

#include "Game/Physics/QZ_PhysicsMovable.h"

class QZ_PhysicsFlying : public QZ_PhysicsMovable
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsFlying, QZ_PhysicsMovable)
public:
    void Move() override;
};

class QZ_PhysicsFlyingCharacter : public QZ_PhysicsFlying
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsFlyingCharacter, QZ_PhysicsFlying)
public:
    MoveDirection lastMovingDirection;
    MoveDirection lastInputDirection;
    bool hasChangedDirection;
    float moveAcceleration;
    bool isLookingRight;
    Vector3 inputMovement; // x and y both used

    void ScriptConstructor();
    void SetNextMovement(Vector3 nextMovement) { SetNextMovement(nextMovement, 1.0f); }
    void SetNextMovement(Vector3 nextMovement, float relativeSpeed);
    void CheckDirection(MoveDirection d);
    Vector3 CalculateAccelerationInput() override { return inputMovement * moveAcceleration; }
    static MoveDirection FloatToMovementDirection(float x);
    bool IsCharacter() override { return true; }
    OrvexEngine::Color GetDebugLinesColor() override { return OrvexEngine::Color(1.0f, 0.4f, 0.2f); }
};
