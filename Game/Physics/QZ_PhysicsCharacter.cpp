/*
 * Turns a character's movement requests into acceleration, jumps and push-offs from painted
 * surfaces. SetNextMovement stores a request in inputMovement, CalculateAccelerationInput scales
 * it, and UpdateControlVars clears it, so walking needs a fresh request after each control update.
 * UnStick from a wall starts two separate timers: one blocks steering and counts down in
 * SetNextMovement, the other blocks sticking and counts up in UpdateControlVars. The player's body
 * varies jumping and resetting, and the Vizozuz alters floor colours before the shared colour
 * handling runs.
 */
#include "Game/Physics/QZ_PhysicsCharacter.h"

#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;

QZ_PhysicsCharacter::~QZ_PhysicsCharacter() = default;

// The unstick speeds are positive magnitudes; UnStick supplies the signs. unStickingTime is in
// seconds, since it is compared with summed frame times.
void QZ_PhysicsCharacter::ScriptConstructor()
{
    jumpSpeed = 1000.0f;
    unstickSpeedFromRoof = 20.0f;
    unstickSpeedX = 200.0f;
    unstickSpeedY = 500.0f;
    unStickingTime = 0.5f;
    jumpWhileStickedModifier = 1.0f;
    moveAcceleration = 1000.0f;
}

float QZ_PhysicsCharacter::MovementDirectionToFloat(MoveDirection d)
{
    if (d == MoveDirection::Left)
        return -1.0f;
    if (d == MoveDirection::Right)
        return 1.0f;
    return 0.0f;
}

// There is no dead zone and the magnitude is lost: 0.001 gives Right just as 1 does, and exact
// zero gives Stop.
MoveDirection QZ_PhysicsCharacter::FloatToMovementDirection(float x)
{
    if (x > 0.0f)
        return MoveDirection::Right;
    if (x < 0.0f)
        return MoveDirection::Left;
    return MoveDirection::Stop;
}

void QZ_PhysicsCharacter::SetNextMovement(MoveDirection newDirection, float relativeSpeed)
{
    // Keeps the direction as requested, even when the lock below turns the movement into Stop.
    lastInputDirection = newDirection;
    // Pushed neighbours see the attempt even when the request is cancelled below.
    hasTriedToMoveLeft = newDirection == MoveDirection::Left;
    hasTriedToMoveRight = newDirection == MoveDirection::Right;
    // Despite its name this holds the seconds left, and it runs down here, once per call. Being
    // reduced before the test, it frees the call that uses it up: with 0.3 s left and 0.2 s
    // frames, the first call is blocked at 0.1 and the second steers.
    if (currentTimeSinceUnsticked > 0.0f)
        currentTimeSinceUnsticked -= OrvexEngine::Time::get_deltaTime();
    float x;
    if (IsStickedNotFloor() || currentTimeSinceUnsticked > 0.0f)
    {
        // Passing Stop on to CheckDirection also keeps the facing unchanged while steering is
        // blocked.
        newDirection = MoveDirection::Stop;
        x = 0.0f;
    }
    else
        x = MovementDirectionToFloat(newDirection);
    // relativeSpeed is not clamped here. Left at 0.5 gives -0.5, which the default
    // moveAcceleration of 1000 turns into an acceleration of -500.
    inputMovement.x = x * relativeSpeed;
    CheckDirection(newDirection);
}

void QZ_PhysicsCharacter::CheckDirection(MoveDirection d)
{
    switch (d)
    {
    case MoveDirection::Stop:
        // lastMovingDirection survives a stop, so Left, Stop, Right still reports a change on the
        // Right request.
        hasChangedDirection = false;
        break;
    case MoveDirection::Right:
        hasChangedDirection = lastMovingDirection == MoveDirection::Left;
        lastMovingDirection = MoveDirection::Right;
        isLookingRight = true;
        break;
    case MoveDirection::Left:
        hasChangedDirection = lastMovingDirection == MoveDirection::Right;
        lastMovingDirection = MoveDirection::Left;
        isLookingRight = false;
        break;
    }
}

Vector3 QZ_PhysicsCharacter::CalculateAccelerationInput()
{
    // Sticking is tested again because the body may have stuck after the request was stored.
    if (disableInputMovement || IsSliding() || IsStickedNotFloor())
        return Vector3(0.0f, 0.0f, 0.0f);
    return inputMovement * moveAcceleration;
}

void QZ_PhysicsCharacter::CharacterJump()
{
    // justStartedFalling still allows a jump during the short glide after leaving the ground. The
    // fields are read directly, so framesForGrounding, which IsGrounded() also accepts, does not
    // permit one.
    if (!(isGrounded || justStartedFalling) || IsSliding() || isJumping || isBouncing)
        return;
    isJumping = true;
    SetOnAir();
    // The jump adds to the vertical speed the character has.
    const float boost = isStickedFloor ? jumpSpeed * jumpWhileStickedModifier : jumpSpeed;
    velocity = ApplyMaxSpeed(velocity + Vector3(0.0f, boost, 0.0f));
}

void QZ_PhysicsCharacter::Jump()
{
    CharacterJump();
}

// Does nothing unless stuck to the roof or a wall. Leaving the roof replaces the whole velocity,
// dropping sideways speed, and neither blocks steering nor counts as a jump.
void QZ_PhysicsCharacter::UnStick()
{
    if (isStickedToTop)
    {
        isStickedToTop = false;
        velocity = ApplyMaxSpeed(Vector3(0.0f, -unstickSpeedFromRoof, 0.0f));
    }
    else if (isStickedToLeft || isStickedToRight)
    {
        // Read before the flag is cleared, because the side also decides the push: with the
        // defaults, leaving a left wall gives x 200 and y 500, a right wall x -200.
        const bool fromLeft = isStickedToLeft;
        currentTimeSinceUnsticked = physicsManager->timeUntilCanControlAfterUnsticked;
        (fromLeft ? isStickedToLeft : isStickedToRight) = false;
        isJumping = true;
        SetOnAir();
        // Away from the wall.
        velocity = ApplyMaxSpeed(Vector3(fromLeft ? unstickSpeedX : -unstickSpeedX, unstickSpeedY, velocity.z));
    }
    else
        return;
    // It cannot stick again at once to the paint it just left.
    isUnsticking = true;
    enableSticking = false;
    timeSinceUnstick = 0.0f;
}

void QZ_PhysicsCharacter::UpdateControlVars()
{
    inputMovement = Vector3(0.0f, 0.0f, 0.0f); // a request holds for one frame
    // The jump ends at its highest point, not on landing; until then CharacterJump refuses
    // another.
    if (velocity.y <= 0.0f)
        isJumping = false;
    // Sliding sets the facing first, so a wall the body is stuck to, tested afterwards, wins.
    if (isSlidingLeft)
    {
        isLookingRight = false;
        lastMovingDirection = MoveDirection::Left;
    }
    else if (isSlidingRight)
    {
        isLookingRight = true;
        lastMovingDirection = MoveDirection::Right;
    }
    // Stuck to a wall, the character looks away from it.
    if (isStickedToLeft)
        isLookingRight = true;
    else if (isStickedToRight)
        isLookingRight = false;
    if (isUnsticking)
    {
        timeSinceUnstick += OrvexEngine::Time::get_deltaTime();
        // With the default 0.5 s and frames of 0.2 s, the sum goes 0.2, 0.4, 0.6, so sticking
        // returns on the third update.
        if (timeSinceUnstick >= unStickingTime)
        {
            enableSticking = true;
            isUnsticking = false;
        }
    }
    QZ_PhysicsMovable::UpdateControlVars();
}

void QZ_PhysicsCharacter::ApplyNonTraspassableTerrainEffectRoof(QZ_Collision c)
{
    QZ_PhysicsMovable::ApplyNonTraspassableTerrainEffectRoof(c);
    isJumping = false;
}

void QZ_PhysicsCharacter::ApplyObjectEffectRoof(QZ_Collision c)
{
    QZ_PhysicsMovable::ApplyObjectEffectRoof(c);
    // Only a body rising in the air loses its jump; one touched from above while grounded or
    // descending keeps the flag. The position is read after the base call, so any move made there
    // counts.
    if (!isGrounded && OwnTransform()->get_position().y > lastPosition.y)
        isJumping = false;
}

void QZ_PhysicsCharacter::Initialize()
{
    QZ_PhysicsMovable::Initialize();
    // Remembers the facing the character starts with, which PreReset restores.
    defaultLookingRight = isLookingRight;
}

void QZ_PhysicsCharacter::PreReset()
{
    SetGrounded(true);
    isLookingRight = defaultLookingRight;
    hasChangedDirection = false;
    // Matching the facing means a first step that way is not reported as a turn, while a step the
    // other way is.
    lastMovingDirection = isLookingRight ? MoveDirection::Right : MoveDirection::Left;
}

void QZ_PhysicsCharacter::CharacterReset()
{
    disableInputMovement = false;
    currentTimeSinceUnsticked = 0.0f;
    isUnsticking = false;
    QZ_PhysicsMovable::Reset();
}

void QZ_PhysicsCharacter::Reset()
{
    CharacterReset();
}

OrvexEngine::Color QZ_PhysicsCharacter::GetDebugLinesColor()
{
    return OrvexEngine::Color(1.0f, 0.4f, 0.2f);
}

// ---- The player's body -------------------------------------------------------------------------

void QZ_PhysicsBorn::ScriptConstructor()
{
    godModeJumpSpeed = 0.05f;
}

void QZ_PhysicsBorn::Jump()
{
    // In god mode the grounded, sliding, jumping and bouncing checks are skipped, so the player
    // can jump repeatedly in mid-air. While stuck to a wall or the roof, the ordinary jump and its
    // checks apply instead.
    if (gameWorldManager && gameWorldManager->IsGodModeActivated() && !IsStickedNotFloor())
    {
        isJumping = true;
        // Subtracting a downward, negative gravity cancels one frame of it and leaves a small
        // rise: with gravity -10 and a 0.02 s frame, y becomes (0.05 + 10) * 0.02 = 0.201.
        SetOnAir();
        // Set, not added: repeated jumps in the air each start anew.
        velocity = ApplyMaxSpeed(Vector3(
            velocity.x, (godModeJumpSpeed - CalculateAccelerationGravity().y) * OrvexEngine::Time::get_deltaTime(),
            velocity.z));
        return;
    }
    CharacterJump();
}

void QZ_PhysicsBorn::Reset()
{
    // Must come before the facing is set, so that nothing in the shared reset can override it.
    CharacterReset();
    // The player always restarts facing right.
    lastMovingDirection = MoveDirection::Right;
    isLookingRight = true;
}

OrvexEngine::Color QZ_PhysicsBorn::GetDebugLinesColor()
{
    return OrvexEngine::Color(1.0f, 1.0f, 0.0f);
}

void QZ_PhysicsBorn::DoFireParticleEffects()
{
    gameWorldManager->ActivateRamble(RambleType::Fire, false, true, 0.0f);
}

// ---- The Vizozuz ---------------------------------------------------------------------------------

void QZ_PhysicsVizozuz::ApplyColorEffect(QZ_Collision c)
{
    // Walls and roof keep their colours; just the floor is treated as black.
    if (c.direction == Direction::Floor)
    {
        switch (c.collisionColor)
        {
        case TerrainColor::Blue:
        case TerrainColor::Red:
        case TerrainColor::Yellow:
        case TerrainColor::Green:
        case TerrainColor::Brown:
            c.collisionColor = TerrainColor::Black;
            // c is a copy, so the stored floor contact is changed as well; otherwise later readers
            // of collisionInfo would still find the original colour.
            collisionInfo->Floor->collisionWithTerrain.collisionColor = TerrainColor::Black;
            break;
        default:
            break;
        }
    }
    QZ_PhysicsCharacter::ApplyColorEffect(c);
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsCharacter, GameRegistration::kModule, "", "QZ_PhysicsCharacter")
{
    using namespace GameRegistration;
    using C = QZ_PhysicsCharacter;
    c.Constructor(&C::ScriptConstructor);
    c.Field("jumpSpeed", &C::jumpSpeed, kLevelData);
    c.Field("unstickSpeedFromRoof", &C::unstickSpeedFromRoof, kLevelData);
    c.Field("unstickSpeedX", &C::unstickSpeedX, kLevelData);
    c.Field("unstickSpeedY", &C::unstickSpeedY, kLevelData);
    c.Field("unStickingTime", &C::unStickingTime, kLevelData);
    c.Field("jumpWhileStickedModifier", &C::jumpWhileStickedModifier, kLevelData);
    c.Field("isUnsticking", &C::isUnsticking, kRuntime);
    c.Field("timeSinceUnstick", &C::timeSinceUnstick, kRuntime);
    c.Field("lastMovingDirection", &C::lastMovingDirection, kRuntime);
    c.Field("lastInputDirection", &C::lastInputDirection, kRuntime);
    c.Field("hasChangedDirection", &C::hasChangedDirection, kRuntime);
    c.Field("moveAcceleration", &C::moveAcceleration, kLevelData);
    c.Field("isLookingRight", &C::isLookingRight, kLevelData);
    c.Field("defaultLookingRight", &C::defaultLookingRight, kRuntime);
    c.Field("inputMovement", &C::inputMovement, kRuntime);
    c.Field("disableInputMovement", &C::disableInputMovement, kRuntime);
    c.Field("currentTimeSinceUnsticked", &C::currentTimeSinceUnsticked, kRuntime);
    // A call through this pointer is dispatched virtually, so the player's body runs its own Jump.
    c.Method<&C::Jump>("Jump", kVirtual);
    // Both overloads share one script name; the casts pick which one each line registers.
    c.Method<static_cast<void (C::*)(MoveDirection)>(&C::SetNextMovement)>("SetNextMovement");
    c.Method<static_cast<void (C::*)(MoveDirection, float)>(&C::SetNextMovement)>("SetNextMovement");
    c.Method<&C::UnStick>("UnStick");
    c.Method<&C::EnableInputMovement>("EnableInputMovement");
    c.Method<&C::DisableInputMovement>("DisableInputMovement");
    c.Method<&C::CheckDirection>("CheckDirection");
    c.Method<&C::HasChangedDirection>("HasChangedDirection");
    c.Method<&C::MovementDirectionToFloat>("MovementDirectionToFloat");
    c.Method<&C::FloatToMovementDirection>("FloatToMovementDirection");
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsBorn, GameRegistration::kModule, "", "QZ_PhysicsBorn")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_PhysicsBorn::ScriptConstructor);
    c.Field("godModeJumpSpeed", &QZ_PhysicsBorn::godModeJumpSpeed, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsCharacterDevuradiduMinigame, GameRegistration::kModule, "",
                   "QZ_PhysicsCharacterDevuradiduMinigame")
{
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsVizozuz, GameRegistration::kModule, "", "QZ_PhysicsVizozuz") {}
