// The movable body's state, its movement step (accelerations into a new
// position), friction, the speed limit and the colour factor sets, the
// grounded, on-air and just-started-falling transitions, and its reset.

#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Physics/QZ_PhysicsMovable.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_ParticleItem.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace MovableStepDetail
{
// Moves a body by summing its accelerations into a velocity, slowing and limiting that velocity,
// and adding it to the position. The surface decides three factors, for top speed, friction and
// horizontal acceleration, and they stay in force until another set replaces them. Ground contact
// and its loss switch the flags that hold gravity back for a moment at an edge and fix the height
// a bounce may reach. State of the previous frame, such as the last terrain and pixel, must be
// saved before the new terrain is worked out, because border crossings are found by comparing the
// two.
const Vector3 kNoVector(0.0f, 0.0f, 0.0f);

// Speeds and accelerations here are per second, so each step is scaled by the length of the
// current frame.
float StepTime()
{
    return OrvexEngine::Time::get_deltaTime();
}
} // namespace MovableStepDetail

using namespace MovableStepDetail;

QZ_PhysicsMovable::~QZ_PhysicsMovable() = default;

void QZ_PhysicsMovable::ScriptConstructor()
{
    slidingAcceleration = 1000.0f;
    enableSticking = true;
}

// ---- Accelerations, friction and the speed limit -----------------------------------------

Vector3 QZ_PhysicsMovable::CalculateAccelerationGravity()
{
    // A body that has just walked off an edge hangs for a moment: gravity stays off until this
    // flag is cleared.
    if (justStartedFalling)
        return kNoVector;
    // Being stuck to the floor overrides both switches, so such a body is still pulled down when
    // gravity is disabled for it.
    if ((disactivateGravityTemporarily || !affectedByGravity) && !isStickedFloor)
        return kNoVector;
    return Vector3(0.0f, -physicsManager->gravity, 0.0f);
}

// Zero here and registered as virtual, so a derived body can supply steering. Move asks for it in
// every step.
Vector3 QZ_PhysicsMovable::CalculateAccelerationInput()
{
    return kNoVector;
}

// Left is tested first and wins if both flags are set.
Vector3 QZ_PhysicsMovable::CalculateAccelerationSliding()
{
    if (isSlidingLeft)
        return Vector3(-slidingAcceleration, 0.0f, 0.0f);
    if (isSlidingRight)
        return Vector3(slidingAcceleration, 0.0f, 0.0f);
    return kNoVector;
}

// Setting the same id again replaces the old value instead of adding to it. Move does not clear
// the entries, so a modifier keeps acting until it is overwritten or Reset replaces the
// dictionary.
void QZ_PhysicsMovable::SetAccelerationModifier(int32_t modifierId, Vector3 a)
{
    accelerationModifiers->set_Item(modifierId, a);
}

// The id must have been set before; an unknown one raises an argument exception instead of
// returning zero.
Vector3 QZ_PhysicsMovable::GetAccelerationModifier(int32_t modifierId)
{
    Vector3 a;
    if (!accelerationModifiers->TryGetValue(modifierId, a))
        ScriptRuntime::RaiseArgumentException("The given key was not present in the dictionary.");
    return a;
}

// Entries of (5, 0, 0) and (-2, 3, 0) give (3, 3, 0); an empty dictionary gives zero.
Vector3 QZ_PhysicsMovable::GetAccelerationFromModifiers()
{
    Vector3 sum = kNoVector;
    for (const auto& entry : accelerationModifiers->Entries())
        sum = sum + entry.second;
    return sum;
}

Vector3 QZ_PhysicsMovable::ApplyFriction(Vector3 v)
{
    // For a while after hitting a green side the surface's own friction is replaced, so the ground
    // does not decide how fast the rebound dies down.
    const float f = neglectFrictionAfterCollisionWithGreenSidesTime > 0.0f
                        ? physicsManager->afterGreenCollisionFrictionFactor
                        : currentFrictionFactor;
    // A constant deceleration that never reverses the direction.
    if (v.x < 0.0f)
        v.x = std::min(0.0f, v.x + f * StepTime());
    else if (v.x > 0.0f)
        v.x = std::max(0.0f, v.x - f * StepTime());
    return v;
}

// The surface factor scales only the horizontal limit; falling and rising speeds keep their
// default limit on every colour.
Vector3 QZ_PhysicsMovable::GetCurrentMaxVelocity()
{
    return Vector3(maxVelocityDefault.x * currentMaxVelocityFactor, maxVelocityDefault.y, maxVelocityDefault.z);
}

// Limits each axis on its own, in both directions, and sets z to zero so that a body cannot drift
// in depth. A limit of 0 holds that axis still.
Vector3 QZ_PhysicsMovable::ApplyMaxSpeed(Vector3 v)
{
    const Vector3 m = GetCurrentMaxVelocity();
    return Vector3(std::min(std::max(v.x, -m.x), m.x), std::min(std::max(v.y, -m.y), m.y), 0.0f);
}

float QZ_PhysicsMovable::GetFrictionFactor()
{
    return currentFrictionFactor;
}

// The two values are multiplied into the horizontal limit, so if either is zero no push could move
// the body sideways.
bool QZ_PhysicsMovable::IsPushable()
{
    return currentMaxVelocityFactor > 0.0f && maxVelocityDefault.x > 0.0f;
}

// ---- Colour factor sets ---------------------------------------------------------------------

void QZ_PhysicsMovable::SetWhiteMovementFactors()
{
    // In the air the body keeps the horizontal speed it had, relative to its limit.
    const float speed = std::fabs(lastAppliedVelocity.x);
    // With a default limit of 200 and a last speed of 150 the factor is 0.75, which makes the
    // limit 150 again. A default of 0 skips the division; the limit is then 0 whatever the factor.
    currentMaxVelocityFactor = maxVelocityDefault.x == 0.0f ? speed : speed / maxVelocityDefault.x;
    // Sets a lower bound so that a body leaving the ground slowly can still be moved in the air.
    // With a black factor of 0.5 and the default limit of 200, a last speed of 50 gives 0.25,
    // which is raised to 0.5.
    if (currentMaxVelocityFactor < physicsManager->blackMaxVelocityFactor)
        currentMaxVelocityFactor = physicsManager->blackMaxVelocityFactor;
    currentFrictionFactor = physicsManager->whiteFrictionFactor;
    currentAccelerationFactor = physicsManager->whiteAccelerationFactor;
}

// Ground sets use fixed factors from the physics manager, unlike the white set, whose speed limit
// depends on the last movement.
void QZ_PhysicsMovable::SetBlackMovementFactors()
{
    currentMaxVelocityFactor = physicsManager->blackMaxVelocityFactor;
    currentFrictionFactor = physicsManager->blackFrictionFactor;
    currentAccelerationFactor = physicsManager->blackAccelerationFactor;
}

void QZ_PhysicsMovable::SetBlueMovementFactors()
{
    currentMaxVelocityFactor = physicsManager->blueMaxVelocityFactor;
    currentFrictionFactor = physicsManager->blueFrictionFactor;
    currentAccelerationFactor = physicsManager->blueAccelerationFactor;
}

void QZ_PhysicsMovable::SetBrownMovementFactors()
{
    currentMaxVelocityFactor = physicsManager->brownMaxVelocityFactor;
    currentFrictionFactor = physicsManager->brownFrictionFactor;
    currentAccelerationFactor = physicsManager->brownAccelerationFactor;
}

// A mix of two sets: the speed limit of black with the friction and acceleration of white.
void QZ_PhysicsMovable::SetStickedMovementFactors()
{
    currentMaxVelocityFactor = physicsManager->blackMaxVelocityFactor;
    currentFrictionFactor = physicsManager->whiteFrictionFactor;
    currentAccelerationFactor = physicsManager->whiteAccelerationFactor;
}

// ---- The movement step ------------------------------------------------------------------------

void QZ_PhysicsMovable::Move()
{
    const float dt = StepTime();
    // Each part is kept in its own field as well as in the sum, so the contributions can be looked
    // at separately after the step.
    accelerationInput = CalculateAccelerationInput();
    // A bounce off a green wall cannot be steered against.
    if (neglectFrictionAfterCollisionWithGreenSidesTime > 0.0f)
        accelerationInput.x = 0.0f;
    accelerationGravity = CalculateAccelerationGravity();
    accelerationSliding = CalculateAccelerationSliding();
    // Kept apart from the sum because its vertical part is tested on its own further down.
    const Vector3 m = GetAccelerationFromModifiers();
    acceleration = accelerationInput + accelerationSliding + accelerationGravity + m;
    // Scales everything horizontal, including sliding and modifiers, but not gravity. With a
    // factor of 0.5, an x sum of 1000 becomes 500 while y stays as it is.
    acceleration.x *= currentAccelerationFactor;
    // Velocity is updated before the position, so this frame's acceleration already counts in this
    // frame's movement.
    velocity = velocity + acceleration * dt;
    // Friction comes after acceleration, so a body at rest starts moving only if its acceleration
    // is greater than the friction: 500 against 200 leaves 300, while 100 against 200 leaves it
    // standing.
    velocity = ApplyFriction(velocity);
    // The limit comes last, so the velocity carried into the next frame never exceeds it.
    velocity = ApplyMaxSpeed(velocity);
    // The modifier is added after the limit and is not stored in velocity. With a limit of 200 and
    // a modifier of 100 the body moves at 300, and falls back to 200 as soon as the modifier is
    // gone. A body stuck to the floor ignores it.
    Vector3 applied = isStickedFloor ? velocity : velocity + velocityModifier;
    Ref<OrvexEngine::Transform> transform = OwnTransform();
    Vector3 position = transform->get_position();
    // Something is pushing the body down, so a bounce in progress ends here and may not aim higher
    // than the present position.
    if (velocityModifier.y < 0.0f || m.y < 0.0f)
    {
        targetBounceHeight = position.y;
        isBouncing = false;
    }
    // Stuck to a wall or roof, the body stays in place. Clearing velocity too keeps gravity from
    // building up over the frames and throwing it down at release.
    if (IsStickedNotFloor())
    {
        applied = kNoVector;
        velocity = ApplyMaxSpeed(kNoVector);
    }
    // SetWhiteMovementFactors reads this when the body leaves the ground, so the speed it keeps in
    // the air includes the modifier.
    lastAppliedVelocity = applied;
    // While frames are being skipped only the vertical movement is carried out; the horizontal
    // part of those frames is dropped, not made up later.
    if (skipFrames > 0)
    {
        position.y += applied.y * dt;
        skipFrames--;
    }
    else
        position = position + applied * dt;
    // The position is written once, after all cases, so no intermediate place reaches the
    // transform.
    transform->set_position(position);
}

// ---- Grounded, falling and on air ---------------------------------------------------------------

void QZ_PhysicsMovable::SetGrounded(bool onTerrain)
{
    // Only the change from air to ground runs this part. A body that stays on the ground does not
    // raise hasBeenGroundedThisFrame again.
    if (!isGrounded)
    {
        isGrounded = true;
        justStartedFalling = false;
        hasBeenGroundedThisFrame = true;
    }
    // Updated on every contact, not just on landing, because a body can pass from terrain to an
    // object without leaving the ground.
    isOnTerrain = onTerrain;
    wasOnTerrainBeforeStartedFalling = onTerrain;
    // A bounce never rises above the last floor touched.
    targetBounceHeight = OwnTransform()->get_position().y;
}

void QZ_PhysicsMovable::SetOnAir()
{
    // Crossing from one terrain to the next may lose the floor for a frame; the body then stays
    // grounded instead of starting a fall.
    if (isGrounded && !hasChangedTerrainThisFrame)
    {
        // A jump gets gravity at once. The short hang in the air is only for bodies that run off
        // an edge.
        if (isJumping)
            justStartedFalling = false;
        else
        {
            // A bounce also skips the hang. In the remaining case the waiting time is set here,
            // with a separate value for a body that was over ice.
            justStartedFalling = !isBouncing;
            if (justStartedFalling)
                timeToStartFalling =
                    wasOverIce ? physicsManager->timeToStartFallingOnIce : physicsManager->timeToStartFalling;
        }
        isGrounded = false;
        // Comes at the moment of leaving the ground, while lastAppliedVelocity still holds the
        // speed of the last ground step.
        SetWhiteMovementFactors();
    }
    isOnTerrain = false;
}

// ---- Terrain tracking -------------------------------------------------------------------------

void QZ_PhysicsMovable::CalculateCurrentTerrain()
{
    // The base class has to run first, since the comparison below needs the terrain of this frame.
    QZ_Physics::CalculateCurrentTerrain();
    // A change counts only when the body was on a terrain in both frames: id 3 followed by 4 is a
    // change, while coming in from outside is not.
    if (wasOnTerrainLastFrame && isOnTerrainThisFrame)
        hasChangedTerrainThisFrame = currentTerrain->id != lastCalculatedTerrainId;
    else if (!wasOnTerrainLastFrame && isOnTerrainThisFrame)
        lastTerrainPixel = currentTerrainPixel; // entering from outside sweeps from where it enters
    // Without a terrain there is nothing to have changed to, so a flag left over from before is
    // cleared.
    if (!currentTerrain)
        hasChangedTerrainThisFrame = false;
    // Saved after the comparison, or the id would be compared with itself. The value -1 stands for
    // no terrain.
    lastCalculatedTerrainId = currentTerrain ? currentTerrain->id : -1;
}

// Also true if the body was on a terrain in the last frame but that terrain is no longer known.
bool QZ_PhysicsMovable::IsNotOnTerrain()
{
    return !currentTerrain || (wasOnTerrainLastFrame && !lastTerrain);
}

// Falls back to the last terrain in the frame in which the body has just left it. With neither
// terrain the answer is false.
bool QZ_PhysicsMovable::IsOnNotReadedTerrain()
{
    if (currentTerrain)
        return !currentTerrain->IsReaded();
    if (wasOnTerrainLastFrame && lastTerrain)
        return !lastTerrain->IsReaded();
    return false;
}

// Not the opposite of IsOnNotReadedTerrain: away from any terrain both return false, so a caller
// cannot use one as the negation of the other.
bool QZ_PhysicsMovable::IsOnReadedTerrain()
{
    if (currentTerrain)
        return currentTerrain->IsReaded();
    if (wasOnTerrainLastFrame && lastTerrain)
        return lastTerrain->IsReaded();
    return false;
}

OrvexEngine::Color QZ_PhysicsMovable::GetDebugLinesColor()
{
    return OrvexEngine::Color(1.0f, 0.5f, 1.0f);
}

void QZ_PhysicsMovable::ChangeColliderHeight(float newHeight, Direction direction, bool progressive,
                                             bool updateTargetHeight)
{
    QZ_Physics::ChangeColliderHeight(newHeight, direction, progressive, updateTargetHeight);
    // The next terrain pass must not sweep from the old size.
    if (!progressive)
        lastTerrainPixel = currentTerrainPixel;
}

// Treats the last pixel as the height change does: an immediate resize moves it along, a
// progressive one leaves it alone.
void QZ_PhysicsMovable::ChangeColliderWidth(float newWidth, Direction direction, bool progressive,
                                            bool updateTargetWidth)
{
    QZ_Physics::ChangeColliderWidth(newWidth, direction, progressive, updateTargetWidth);
    if (!progressive)
        lastTerrainPixel = currentTerrainPixel;
}

void QZ_PhysicsMovable::ApplyVelocityCorrection()
{
    // Our content puts no engine rigid body on bodies: there is nothing to correct.
}

// ---- Life cycle ----------------------------------------------------------------------------

void QZ_PhysicsMovable::Initialize()
{
    graphicsComponent = GetComponent<QZ_GraphicsComponent>();
    // Created before the base class initializes, so code called from there can already set or sum
    // modifiers.
    accelerationModifiers = ScriptRuntime::New<ScriptRuntime::Dictionary<int32_t, Vector3>>();
    QZ_Physics::Initialize();
}

void QZ_PhysicsMovable::Enable()
{
    QZ_Physics::Enable();
    // A body enabled at a new place must not bounce towards a height left from its earlier one.
    targetBounceHeight = OwnTransform()->get_position().y;
}

void QZ_PhysicsMovable::SetPositionWithoutDetectingCollisions(Vector3 position)
{
    // The base call moves the body first; the lines below then take the new place as the old one
    // too, so the next terrain pass does not sweep along the jump.
    QZ_Physics::SetPositionWithoutDetectingCollisions(position);
    // The body arrives at rest, without the speed it had before the move.
    velocity = ApplyMaxSpeed(kNoVector);
    lastPosition = OwnTransform()->get_position();
    lastTerrainPixel = currentTerrainPixel;
    targetBounceHeight = lastPosition.y;
}

void QZ_PhysicsMovable::Reset()
{
    // The base class resets first, because currentTerrain is read right after it and again further
    // down.
    QZ_Physics::Reset();
    lastCalculatedTerrainId = currentTerrain ? currentTerrain->id : -1;
    timeSliding = 0.0f;
    neglectFrictionAfterCollisionWithGreenSidesTime = 0.0f;
    hasTriedToMoveLeft = hasTriedToMoveRight = false;
    isAtBorderLeft = isAtBorderRight = false;
    appliedRedLastFrame = false;
    numBounces = 0;
    isJumping = false;
    // Must be zero before SetWhiteMovementFactors is called below, or the speed from before the
    // reset would set the new limit. With zero, the factor comes out as the black one whenever
    // that is positive.
    lastAppliedVelocity = kNoVector;
    terrainAngle = roofTerrainAngle = 0;
    isBeingPushedRight = isBeingPushedLeft = false;
    isBouncing = false;
    isSlidingLeft = isSlidingRight = false;
    lastNonCorrectedBounceSpeed = 0.0f;
    hasBeenGroundedThisFrame = hasCollisionedWithTerrainRoofThisFrame = hasChangedTerrainThisFrame = false;
    blockUnattachIceParticle = blockUnattachStickedFloorParticle = blockUnattachStickedParticle = false;
    cancelBounce = cancelledBounce = false;
    isLessThanQuarterHeightCollisionLeft = isLessThanQuarterHeightCollisionRight = false;
    isLessThanQuarterHeightCollisionLeftTop = isLessThanQuarterHeightCollisionRightTop = false;
    enableSticking = true;
    SetWhiteMovementFactors();
    acceleration = accelerationInput = accelerationGravity = accelerationSliding = kNoVector;
    // A fresh dictionary drops every modifier, so a wind or push set earlier does not act on the
    // restarted body.
    accelerationModifiers = ScriptRuntime::New<ScriptRuntime::Dictionary<int32_t, Vector3>>();
    lastTerrain = currentTerrain;
    // The bounce height goes back to the starting position, not to where the body was when it was
    // reset.
    targetBounceHeight = lastNonCorrectedBounceHeight = initPos.y;
    UnattachIceParticle();
    UnattachStickedFloorParticle();
    // One 60-Hz step's worth of speed against gravity, plus the level's initial vertical speed.
    velocity = -CalculateAccelerationGravity() * 0.0166f + Vector3(0.0f, physicsManager->initYVelocity, 0.0f);
    // With old and new pixel equal, the first terrain pass after a reset has no distance to sweep.
    lastTerrainPixel = currentTerrainPixel;
    CalculateInitialCheckBrownPixels();
}

// Prepares the body for the next pass: it saves this frame's results as the previous ones, clears
// the flags that last one frame, matches the particles to the surface state and then lets the base
// class do the same for its own fields.
void QZ_PhysicsMovable::UpdateControlVars()
{
    // Taken before a new terrain pass overwrites currentTerrainPixel; the sweep runs from this
    // pixel to the new one.
    lastTerrainPixel = currentTerrainPixel;
    hasBeenGroundedThisFrame = hasCollisionedWithTerrainRoofThisFrame = hasChangedTerrainThisFrame = false;
    // Stops at zero: 0.01 s left with a step of 0.02 s gives 0, not a negative time. At zero Move
    // accepts steering again and ApplyFriction returns to the surface's factor.
    neglectFrictionAfterCollisionWithGreenSidesTime =
        std::max(0.0f, neglectFrictionAfterCollisionWithGreenSidesTime - StepTime());
    // IsNotOnTerrain and the two read checks use this when the body has no current terrain.
    lastTerrain = currentTerrain;
    // The particles follow the state in every frame, so changing isOverIce is enough and no
    // separate call is needed when the ice begins or ends.
    if (isOverIce)
        AttachIceParticle();
    else
        UnattachIceParticle();
    if (isStickedFloor)
        AttachStickedFloorParticle();
    else
        UnattachStickedFloorParticle();
    // A body stuck to a wall or roof shows no fire, even while red is applied.
    if (redApplyed && !IsStickedNotFloor())
        AttachFireParticle();
    else
        UnattachFireParticle(false);
    // Starting a jump or a bounce, or sticking to something, ends the hang at an edge early, so
    // gravity is no longer held back by it.
    justStartedFalling = justStartedFalling && !isJumping && !isBouncing && !IsStickedNotFloor();
    isLessThanQuarterHeightCollisionLeft = isLessThanQuarterHeightCollisionRight = false;
    isLessThanQuarterHeightCollisionLeftTop = isLessThanQuarterHeightCollisionRightTop = false;
    // Copied before the base update at the end, so it holds the red state of the frame just
    // finished.
    appliedRedLastFrame = redApplyed;
    ignoreNextUnstick = false;
    UpdateBeingPushed();
    QZ_Physics::UpdateControlVars();
}

// A body in free fall does not burn unless the grounded check is switched off for it. A disabled
// body and one stuck to a wall or roof count as burnable without touching the ground.
bool QZ_PhysicsMovable::CanBeBurnt()
{
    return IsGrounded() || ignoreCheckGroundedForRed || !my_enabled || IsStickedNotFloor();
}

// The base counter is not updated during a jump, so it stands still and goes on after landing.
void QZ_PhysicsMovable::UpdateRedCounter()
{
    if (isJumping)
        return;
    QZ_Physics::UpdateRedCounter();
}

// Makes the fields and methods known to the script system by name. The strings are separate from
// the C++ names, so renaming a member does not change the registered name, and a new field is not
// known there until it is added here.
ORVEX_SCRIPT_CLASS(QZ_PhysicsMovable, GameRegistration::kModule, "", "QZ_PhysicsMovable")
{
    using namespace GameRegistration;
    using M = QZ_PhysicsMovable;
    c.Constructor(&M::ScriptConstructor);
    c.Field("isAtBorderLeft", &M::isAtBorderLeft, kRuntime);
    c.Field("isAtBorderRight", &M::isAtBorderRight, kRuntime);
    c.Field("isJumping", &M::isJumping, kRuntime);
    c.Field("lastTerrainPixel", &M::lastTerrainPixel, kRuntime);
    // One of the few fields marked as level data; most of the others are runtime state that the
    // code above works out or resets.
    c.Field("slidingAcceleration", &M::slidingAcceleration, kLevelData);
    c.Field("currentFrictionFactor", &M::currentFrictionFactor, kRuntime);
    c.Field("currentAccelerationFactor", &M::currentAccelerationFactor, kRuntime);
    c.Field("currentMaxVelocityFactor", &M::currentMaxVelocityFactor, kRuntime);
    c.Field("maxVelocityDefault", &M::maxVelocityDefault, kLevelData);
    c.Field("accelerationInput", &M::accelerationInput, kRuntime);
    c.Field("accelerationGravity", &M::accelerationGravity, kRuntime);
    c.Field("accelerationSliding", &M::accelerationSliding, kRuntime);
    c.Field("accelerationModifiers", &M::accelerationModifiers, kRuntime);
    c.Field("lastCalculatedTerrainId", &M::lastCalculatedTerrainId, kRuntime);
    c.Field("terrainAngle", &M::terrainAngle, kRuntime);
    c.Field("roofTerrainAngle", &M::roofTerrainAngle, kRuntime);
    c.Field("neglectFrictionAfterCollisionWithGreenSidesTime", &M::neglectFrictionAfterCollisionWithGreenSidesTime,
            kRuntime);
    c.Field("lastTerrain", &M::lastTerrain, kRuntime);
    c.Field("isBouncing", &M::isBouncing, kRuntime);
    c.Field("isSlidingLeft", &M::isSlidingLeft, kRuntime);
    c.Field("isSlidingRight", &M::isSlidingRight, kRuntime);
    c.Field("targetBounceHeight", &M::targetBounceHeight, kRuntime);
    c.Field("lastNonCorrectedBounceHeight", &M::lastNonCorrectedBounceHeight, kRuntime);
    c.Field("lastNonCorrectedBounceSpeed", &M::lastNonCorrectedBounceSpeed, kRuntime);
    c.Field("lastAppliedVelocity", &M::lastAppliedVelocity, kRuntime);
    c.Field("hasBeenGroundedThisFrame", &M::hasBeenGroundedThisFrame, kRuntime);
    c.Field("hasCollisionedWithTerrainRoofThisFrame", &M::hasCollisionedWithTerrainRoofThisFrame, kRuntime);
    c.Field("hasChangedTerrainThisFrame", &M::hasChangedTerrainThisFrame, kRuntime);
    c.Field("iceParticle", &M::iceParticle, kRuntime);
    c.Field("iceSpriteDisplacement", &M::iceSpriteDisplacement, kRuntime);
    c.Field("forceUnattachIceParticle", &M::forceUnattachIceParticle, kRuntime);
    c.Field("blockUnattachIceParticle", &M::blockUnattachIceParticle, kRuntime);
    c.Field("stickedFloorParticle", &M::stickedFloorParticle, kRuntime);
    c.Field("stickedFloorSpriteDisplacement", &M::stickedFloorSpriteDisplacement, kRuntime);
    c.Field("forceUnattachStickedFloorParticle", &M::forceUnattachStickedFloorParticle, kRuntime);
    c.Field("blockUnattachStickedFloorParticle", &M::blockUnattachStickedFloorParticle, kRuntime);
    c.Field("forceUnattachStickedParticle", &M::forceUnattachStickedParticle, kRuntime);
    c.Field("blockUnattachStickedParticle", &M::blockUnattachStickedParticle, kRuntime);
    c.Field("ignoreNextUnstick", &M::ignoreNextUnstick, kRuntime);
    c.Field("stickedParticle", &M::stickedParticle, kRuntime);
    c.Field("stickedSpriteDisplacement", &M::stickedSpriteDisplacement, kRuntime);
    c.Field("cancelBounce", &M::cancelBounce, kRuntime);
    c.Field("cancelledBounce", &M::cancelledBounce, kRuntime);
    c.Field("graphicsComponent", &M::graphicsComponent, kRuntime);
    c.Field("isLessThanQuarterHeightCollisionLeft", &M::isLessThanQuarterHeightCollisionLeft, kRuntime);
    c.Field("isLessThanQuarterHeightCollisionRight", &M::isLessThanQuarterHeightCollisionRight, kRuntime);
    c.Field("isLessThanQuarterHeightCollisionLeftTop", &M::isLessThanQuarterHeightCollisionLeftTop, kRuntime);
    c.Field("isLessThanQuarterHeightCollisionRightTop", &M::isLessThanQuarterHeightCollisionRightTop, kRuntime);
    c.Field("timeSliding", &M::timeSliding, kRuntime);
    c.Field("enableSticking", &M::enableSticking, kLevelData);
    c.Field("appliedRedLastFrame", &M::appliedRedLastFrame, kRuntime);
    c.Field("terrainPixelToCheckForBrown", &M::terrainPixelToCheckForBrown, kRuntime);
    c.Field("possibleTerrainPixelToCheckForBrownLeft", &M::possibleTerrainPixelToCheckForBrownLeft, kRuntime);
    c.Field("possibleTerrainPixelToCheckForBrownRight", &M::possibleTerrainPixelToCheckForBrownRight, kRuntime);
    c.Field("possibleTerrainPixelToCheckForBrownTop", &M::possibleTerrainPixelToCheckForBrownTop, kRuntime);
    c.Field("isBeingPushedRight", &M::isBeingPushedRight, kRuntime);
    c.Field("isBeingPushedLeft", &M::isBeingPushedLeft, kRuntime);
    c.Field("preventFromStickingToWall", &M::preventFromStickingToWall, kLevelData);
    c.Field("numBounces", &M::numBounces, kRuntime);

    // This group is registered as virtual; a method that derived scripts are to override belongs
    // here.
    c.Method<&M::AttachIceParticle>("AttachIceParticle", kVirtual);
    c.Method<&M::AttachStickedFloorParticle>("AttachStickedFloorParticle", kVirtual);
    c.Method<&M::ApplyVelocityCorrection>("ApplyVelocityCorrection", kVirtual);
    c.Method<&M::ApplyBrownEffect>("ApplyBrownEffect", kVirtual);
    c.Method<&M::ApplyBlackEffect>("ApplyBlackEffect", kVirtual);
    c.Method<&M::ApplyYellowEffect>("ApplyYellowEffect", kVirtual);
    c.Method<&M::ApplyRedEffect>("ApplyRedEffect", kVirtual);
    c.Method<&M::ApplyBlueEffect>("ApplyBlueEffect", kVirtual);
    c.Method<&M::ApplyWhiteEffect>("ApplyWhiteEffect", kVirtual);
    c.Method<&M::ApplyObjectEffectFloor>("ApplyObjectEffectFloor", kVirtual);
    c.Method<&M::ApplyObjectEffectLeft>("ApplyObjectEffectLeft", kVirtual);
    c.Method<&M::ApplyObjectEffectRight>("ApplyObjectEffectRight", kVirtual);
    c.Method<&M::ApplyObjectEffectRoof>("ApplyObjectEffectRoof", kVirtual);
    c.Method<&M::ApplyGreenEffect>("ApplyGreenEffect", kVirtual);
    c.Method<&M::ApplyNonTraspassableTerrainEffectRoof>("ApplyNonTraspassableTerrainEffectRoof", kVirtual);
    c.Method<&M::ApplyNonTraspassableTerrainEffectLeft>("ApplyNonTraspassableTerrainEffectLeft", kVirtual);
    c.Method<&M::ApplyNonTraspassableTerrainEffectRight>("ApplyNonTraspassableTerrainEffectRight", kVirtual);
    c.Method<&M::ApplyTraspassableTerrainEffectFloor>("ApplyTraspassableTerrainEffectFloor", kVirtual);
    c.Method<&M::CalculateAccelerationInput>("CalculateAccelerationInput", kVirtual);
    c.Method<&M::CalculateAccelerationSliding>("CalculateAccelerationSliding", kVirtual);

    // The methods from here on are registered without the virtual mark.
    c.Method<&M::ApplyObjectEffect>("ApplyObjectEffect");
    c.Method<&M::CalculateAccelerationGravity>("CalculateAccelerationGravity");
    c.Method<&M::GetAccelerationModifier>("GetAccelerationModifier");
    c.Method<&M::GetAccelerationFromModifiers>("GetAccelerationFromModifiers");
    c.Method<&M::ApplyFriction>("ApplyFriction");
    c.Method<&M::HasBeenGroundedThisFrame>("HasBeenGroundedThisFrame");
    c.Method<&M::HasChangedTerrainThisFrame>("HasChangedTerrainThisFrame");
    c.Method<&M::IsSliding>("IsSliding");
    c.Method<&M::HasTriedToMove>("HasTriedToMove");
    c.Method<&M::GetTargetBounceHeight>("GetTargetBounceHeight");
    c.Method<&M::SetTargetBounceHeight>("SetTargetBounceHeight");
    c.Method<&M::SetParticleDisplacementY>("SetParticleDisplacementY");
    c.Method<&M::IsOnPhysicsTerrain>("IsOnPhysicsTerrain");
    c.Method<&M::IsBeingPushedRight>("IsBeingPushedRight");
    c.Method<&M::IsBeingPushedLeft>("IsBeingPushedLeft");
    c.Method<&M::GetNumBounces>("GetNumBounces");
    c.Method<&M::CancelledBounce>("CancelledBounce");
    c.Method<&M::IsAtTerrainBorder>("IsAtTerrainBorder");
    c.Method<&M::HasCollidedWithGreenFloor>("HasCollidedWithGreenFloor");
    c.Method<&M::SetSticked>("SetSticked");
    c.Method<&M::SetEnableSticking>("SetEnableSticking");
    c.Method<&M::SetCancelBounce>("SetCancelBounce");
    c.Method<&M::AttachStickedParticle>("AttachStickedParticle");
    c.Method<&M::UnattachStickedParticle>("UnattachStickedParticle");
    c.Method<&M::UpdateStickedParticlePosition>("UpdateStickedParticlePosition");
    c.Method<&M::SetBlockUnattachParticle>("SetBlockUnattachParticle");
}
