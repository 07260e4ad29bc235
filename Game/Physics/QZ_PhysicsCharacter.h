#pragma once

// Characters: movable bodies steered by a direction request each frame
// (left, right or stop, at a fraction of full speed) and a jump, that keep
// their facing, jump off the ground and off sticky walls and roofs, and block
// their own input for a while after leaving a wall. The player's body, the
// minigame character and the Vizozuz are characters.

#include "Game/Physics/QZ_PhysicsMovable.h"

class QZ_PhysicsCharacter : public QZ_PhysicsMovable
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsCharacter, QZ_PhysicsMovable)
public:
    float jumpSpeed;
    float unstickSpeedFromRoof;
    float unstickSpeedX;
    float unstickSpeedY;
    float unStickingTime;
    float jumpWhileStickedModifier;
    bool isUnsticking;
    float timeSinceUnstick;
    MoveDirection lastMovingDirection;
    MoveDirection lastInputDirection;
    bool hasChangedDirection;
    float moveAcceleration;
    bool isLookingRight;
    bool defaultLookingRight;
    Vector3 inputMovement; // x in [-1, 1] times the relative speed; one frame
    bool disableInputMovement;
    float currentTimeSinceUnsticked; // seconds left in which a wall jump cannot be steered

    ~QZ_PhysicsCharacter() override;
    void ScriptConstructor();

    virtual void Jump();

    void Reset() override;
    void Initialize() override;
    void PreReset() override;
    bool IsCharacter() override { return true; }
    OrvexEngine::Color GetDebugLinesColor() override;
    void ApplyNonTraspassableTerrainEffectRoof(QZ_Collision c) override;
    void ApplyObjectEffectRoof(QZ_Collision c) override;
    bool CanStackObjectsOnTop() override { return false; }
    void UpdateControlVars() override;
    Vector3 CalculateAccelerationInput() override;

    void SetNextMovement(MoveDirection newDirection) { SetNextMovement(newDirection, 1.0f); }
    void SetNextMovement(MoveDirection newDirection, float relativeSpeed);
    void UnStick();
    void EnableInputMovement() { disableInputMovement = false; }
    void DisableInputMovement() { disableInputMovement = true; }
    void CheckDirection(MoveDirection d);
    bool HasChangedDirection() const { return hasChangedDirection; }
    static float MovementDirectionToFloat(MoveDirection d);
    static MoveDirection FloatToMovementDirection(float x);

protected:
    // The character's jump off the ground or an edge.
    void CharacterJump();
    void CharacterReset();
};

// The player character's body.
class QZ_PhysicsBorn : public QZ_PhysicsCharacter
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsBorn, QZ_PhysicsCharacter)
public:
    float godModeJumpSpeed;

    void ScriptConstructor();
    // In god mode the body jumps at any time, also in the air.
    void Jump() override;
    void Reset() override;
    OrvexEngine::Color GetDebugLinesColor() override;
    void DoFireParticleEffects() override;
};

class QZ_PhysicsCharacterDevuradiduMinigame : public QZ_PhysicsCharacter
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsCharacterDevuradiduMinigame, QZ_PhysicsCharacter)
public:
    void ApplyObjectEffectRoof(QZ_Collision) override {}
};

// The Vizozuz creature's body: paint under its feet is plain ground for it.
class QZ_PhysicsVizozuz : public QZ_PhysicsCharacter
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsVizozuz, QZ_PhysicsCharacter)
public:
    void ApplyColorEffect(QZ_Collision c) override;
};
