// What each paint colour does to a moving body: plain ground, ice, fire,
// electricity, bouncy green (with the bounce height control), sticky brown
// (with the watched pixel), and the particles that stick to a body.

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_ParticleItem.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Quaternion;
using OrvexEngine::TextAnchor;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace MovableColorsDetail
{
// Terrain angles are whole degrees, while std::sin and std::cos take radians.
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

// The bounce normal of a slope: tilted only inside the bounce-angle range.
Vector3 BounceNormal(int32_t angle, const QZ_PhysicsManager& manager)
{
    // The range is tested on the size of the angle, so both slope directions behave alike. At 30
    // degrees inside the range the normal is (-0.5, 0.87, 0), at -30 it is (0.5, 0.87, 0); outside
    // the range it points straight up.
    const int32_t a = std::abs(angle);
    if (manager.minTerrainBounceAngle <= a && a <= manager.maxTerrainBounceAngle)
        return Vector3(std::sin(-float(angle) * kDegreesToRadians), std::cos(float(a) * kDegreesToRadians), 0.0f);
    return Vector3(0.0f, 1.0f, 0.0f);
}

Vector3 WithZ(Vector3 v, float z)
{
    return Vector3(v.x, v.y, z);
}
} // namespace MovableColorsDetail

using namespace MovableColorsDetail;

// ---- Plain colours ------------------------------------------------------------------------------

void QZ_PhysicsMovable::ApplyWhiteEffect(QZ_Collision c)
{
    if (c.direction == Direction::Floor)
        ApplyTraspassableTerrainEffectFloor();
    // These are written for every direction, not only the floor, and after the floor effect, so
    // they override any factors it sets.
    currentFrictionFactor = physicsManager->whiteFrictionFactor;
    currentAccelerationFactor = physicsManager->whiteAccelerationFactor;
}

void QZ_PhysicsMovable::ApplyBlackEffect(QZ_Collision c)
{
    if (c.direction == Direction::Floor)
        SetBlackMovementFactors();
    ApplyNonTraspassableTerrainEffect(c);
}

void QZ_PhysicsMovable::ApplyYellowEffect(QZ_Collision c)
{
    if (c.direction == Direction::Floor)
        SetBlackMovementFactors();
    ApplyNonTraspassableTerrainEffect(c);
}

void QZ_PhysicsMovable::ApplyBlueEffect(QZ_Collision c)
{
    // The ice factors follow this call, so whatever the solid-ground effect sets on a floor cannot
    // replace them.
    ApplyNonTraspassableTerrainEffect(c);
    if (c.direction == Direction::Floor)
    {
        SetBlueMovementFactors();
        isOverIce = true;
    }
}

void QZ_PhysicsMovable::ApplyRedEffect(QZ_Collision c)
{
    if (c.direction == Direction::Floor)
        SetBlackMovementFactors();
    // Set on contact from any direction, while the movement factors above change only on a floor.
    redApplyed = true;
    // The fire effects start on the first step of contact only.
    if (!appliedRedLastFrame)
        DoFireParticleEffects();
    ApplyNonTraspassableTerrainEffect(c);
}

// ---- Green, bouncy paint ------------------------------------------------------------------------

void QZ_PhysicsMovable::ApplyGreenEffect(QZ_Collision c)
{
    switch (c.direction)
    {
    case Direction::Floor:
        ApplyGreenEffectFloor();
        break;
    case Direction::Roof:
        ApplyGreenEffectRoof(c);
        break;
    case Direction::Left:
        ApplyGreenEffectLeft();
        break;
    case Direction::Right:
        ApplyGreenEffectRight();
        break;
    }
}

void QZ_PhysicsMovable::PlaceBounceParticle(Vector3 position, int32_t anchor, float rotationZ, float scale)
{
    // Only the splash is skipped; the callers have already changed the velocity and still count
    // the bounce.
    if (!spawnParticles)
        return;
    gameWorldManager->InitParticle(ParticleType::Bounce, TextAnchor(anchor), position,
                                   Quaternion::Euler(0.0f, 0.0f, rotationZ), scale);
}

void QZ_PhysicsMovable::ApplyGreenEffectFloor()
{
    const float y = OwnTransform()->get_position().y;
    // A body that has risen since the last step is leaving the floor; handling this contact would
    // bounce or land it again.
    if (y > lastPosition.y)
        return;
    const float minSpeed = physicsManager->minVelocityToBounceY;
    // Falling speed is negative, hence the minus sign. With a minimum of 3, a velocity of -4
    // bounces, while -3 or -2 lands.
    const bool fastEnough = velocity.y < -minSpeed;
    if (!isGrounded && !cancelBounce && fastEnough)
    {
        SetWhiteMovementFactors();
        // The bounce counts as touching ground for this step, which also keeps the green side
        // handlers from acting on the same contact.
        isBouncing = isGrounded = hasBeenGroundedThisFrame = true;
        // On flat ground a fall of (0, -10) leaves as (0, 12). On a 30 degree slope inside the
        // bounce range it leaves as (-5, 10.4), both before the speed limit.
        const Vector3 n = BounceNormal(terrainAngle, *physicsManager);
        const Vector3 v = velocity;
        // It leaves 1.2 times as fast as it arrived, tilted by the slope.
        velocity = ApplyMaxSpeed(Vector3(v.x - v.y * n.x, std::max(-1.2f * v.y * n.y, 0.0f), v.z - v.y * n.z));
        // The slope scales the height above the contact point (scaling the
        // world y itself would set a body far from y = 0 down by hundreds of units).
        const float above = targetBounceHeight - y;
        // From y = 2 with a target of 10 and n.y = 0.5, the 8 units above become 4 and the new
        // target is 6. If the target lies below the contact, the minimum keeps it unchanged
        // instead of pulling it upwards.
        targetBounceHeight = y + std::min(above, above * n.y);
        lastNonCorrectedBounceHeight = y;
        // Taken after ApplyMaxSpeed, so the rise is scaled from the speed the body really has.
        lastNonCorrectedBounceSpeed = velocity.y;
        PlaceBounceParticle(WithZ(GetBottomCenterPosition(), GetBottomCenterPosition().z - 0.01f),
                            int32_t(TextAnchor::UpperCenter), float(terrainAngle), quad.width);
        numBounces++;
        return;
    }
    // Too slow, already grounded or cancelled: it lands as on plain ground.
    cancelledBounce = cancelBounce && !isGrounded && fastEnough;
    // Landing uses the factors of plain solid ground; white ones are used only when the body takes
    // off again.
    SetBlackMovementFactors();
    SetGrounded(true);
    // Only downward speed is removed; sideways speed carries on along the ground.
    if (velocity.y < 0.0f)
        velocity = ApplyMaxSpeed(Vector3(velocity.x, 0.0f, velocity.z));
}

void QZ_PhysicsMovable::ApplyGreenEffectRoof(QZ_Collision c)
{
    // Mirror of the floor test: a body that has dropped since the last step is already leaving the
    // roof.
    if (OwnTransform()->get_position().y < lastPosition.y)
        return;
    OnRoofCollision(c);
    SetBlackMovementFactors();
    // Set before any side contact is handled, so that the same corner does not also give a
    // sideways bounce.
    hasCollisionedWithTerrainRoofThisFrame = true;
    const Vector3 n = BounceNormal(roofTerrainAngle, *physicsManager);
    const Vector3 v = velocity;
    // The upward speed turns into the same downward speed: no gain.
    velocity = ApplyMaxSpeed(Vector3(v.x - v.y * n.x, std::min(-v.y, 0.0f), v.z - v.y * n.z));
    // The rise ended at the roof, so UpdateBounceStuff must not go on pushing the body towards the
    // old target height.
    isBouncing = false;
    const Vector3 top = GetTopCenterPosition();
    // The extra half turn points the splash down, away from the roof.
    PlaceBounceParticle(WithZ(top, top.z - 0.01f), int32_t(TextAnchor::LowerCenter), float(roofTerrainAngle) + 180.0f,
                        quad.width);
    numBounces++;
}

void QZ_PhysicsMovable::ApplyGreenEffectLeft()
{
    // In a corner the floor or roof reaction wins, and the side adds no second bounce.
    if (hasBeenGroundedThisFrame || hasCollisionedWithTerrainRoofThisFrame)
        return;
    const float minSpeed = physicsManager->minGreenSidesBounceVelocity;
    Vector3 v = velocity;
    // With a minimum of 3, a speed of -1 becomes 3 and -5 becomes 10. A body already leaving at 4
    // keeps its speed, so repeated contact does not double it again.
    if (std::fabs(v.x) < minSpeed)
        v.x = minSpeed;
    else if (v.x < 0.0f)
        v.x = -2.0f * v.x;
    velocity = ApplyMaxSpeed(v);
    // Without this time, ground friction could eat the sideways push straight after the bounce.
    neglectFrictionAfterCollisionWithGreenSidesTime = physicsManager->timeToNeglectFrictionAfterCollisionWithGreenSides;
    const Vector3 edge = GetCenterLeftPosition();
    PlaceBounceParticle(Vector3(edge.x + 0.39f * quad.height / 2.0f, edge.y, edge.z - 0.01f),
                        int32_t(TextAnchor::MiddleCenter), 270.0f, quad.height / 2.0f);
    numBounces++;
}

void QZ_PhysicsMovable::ApplyGreenEffectRight()
{
    if (hasBeenGroundedThisFrame || hasCollisionedWithTerrainRoofThisFrame)
        return;
    const float minSpeed = physicsManager->minGreenSidesBounceVelocity;
    Vector3 v = velocity;
    // Same rule as on the left with the signs turned: for a minimum of 3, a speed of 1 becomes -3,
    // 5 becomes -10, and -4 stays.
    if (std::fabs(v.x) < minSpeed)
        v.x = -minSpeed;
    else if (v.x > 0.0f)
        v.x = -2.0f * v.x;
    velocity = ApplyMaxSpeed(v);
    neglectFrictionAfterCollisionWithGreenSidesTime = physicsManager->timeToNeglectFrictionAfterCollisionWithGreenSides;
    const Vector3 edge = GetCenterRightPosition();
    PlaceBounceParticle(Vector3(edge.x - 0.39f * quad.height / 2.0f, edge.y, edge.z - 0.01f),
                        int32_t(TextAnchor::MiddleCenter), 90.0f, quad.height / 2.0f);
    numBounces++;
}

void QZ_PhysicsMovable::UpdateBounceStuff()
{
    Ref<OrvexEngine::Transform> transform = OwnTransform();
    Vector3 position = transform->get_position();
    if (!isBouncing)
    {
        // The highest point since the target was last set; the next bounce returns to it.
        if (position.y > targetBounceHeight)
            targetBounceHeight = position.y;
        return;
    }
    const float minSpeed = physicsManager->minVelocityToBounceY;
    float s;
    // Overshoot is cut back to exactly the target, and the zero speed lets the body start falling
    // from there.
    if (position.y > targetBounceHeight)
    {
        isBouncing = false;
        position.y = targetBounceHeight;
        transform->set_position(position);
        s = 0.0f;
    }
    else if (velocity.y > minSpeed || acceleration.y < accelerationGravity.y)
        s = velocity.y;
    else
    {
        // The minimum speed carries the body up to the target, unless it is accelerating downwards
        // harder than gravity, which the branch above leaves alone.
        s = minSpeed; // the bounce never stalls below the target
        // A downward velocityModifier works against the rise, so the bounce is given up instead of
        // being held up by the minimum speed.
        if (velocityModifier.y < 0.0f)
            isBouncing = false;
    }
    // Read again because the overshoot branch may have moved the body.
    const float y = transform->get_position().y;
    const float span = targetBounceHeight - lastNonCorrectedBounceHeight;
    // The allowed speed shrinks with the height left. With a reference speed of 20 at height 0 and
    // a target of 10, it is 20 at y = 1, 12 at y = 5 and 2 at y = 10. The 0.1 keeps a little speed
    // at the top, and the zero test avoids dividing by an empty span.
    const float allowed = span == 0.0f
                              ? lastNonCorrectedBounceSpeed * 0.1f
                              : lastNonCorrectedBounceSpeed * (std::min(0.9f, (targetBounceHeight - y) / span) + 0.1f);
    if (s > allowed)
        // The coming gravity step is paid in advance.
        velocity.y = std::min(lastNonCorrectedBounceSpeed,
                              allowed - CalculateAccelerationGravity().y * OrvexEngine::Time::get_deltaTime());
    else
    {
        // The speed is within its limit, so this point becomes the new reference for the rest of
        // the rise.
        lastNonCorrectedBounceSpeed = s;
        lastNonCorrectedBounceHeight = y;
        velocity.y = s;
    }
}

void QZ_PhysicsMovable::SetCancelBounce(bool cancel)
{
    cancelBounce = cancel;
    // Setting the cancel flag keeps the record of an earlier cancelled bounce; only lifting it
    // clears that record.
    if (!cancel)
        cancelledBounce = false;
}

// ---- Brown, sticky paint ---------------------------------------------------------------------------

void QZ_PhysicsMovable::ApplyBrownEffect(QZ_Collision c)
{
    ApplyNonTraspassableTerrainEffect(c);
    isBouncing = false;
    // Height gained before touching brown paint no longer counts towards the next green bounce.
    targetBounceHeight = OwnTransform()->get_position().y;
    // Read before SetSticked changes the flags; it lets a stuck body hold on over a low step and
    // keeps the splash from repeating.
    const bool wasStuck = WasStickedNotFloor();
    bool stuck = false;
    switch (c.direction)
    {
    case Direction::Floor:
        SetBrownMovementFactors();
        isStickedFloor = true;
        break;
    case Direction::Roof:
        // A grounded body touching a brown roof stays on its feet.
        if (!IsGrounded() && enableSticking)
            stuck = SetSticked(Direction::Roof, false);
        break;
    case Direction::Left:
        if (isLessThanQuarterHeightCollisionLeft && !wasStuck)
            break; // a low step, not a wall
        // Roof sticking has priority: a wall touched while hanging does not take over.
        if (!isStickedToTop && enableSticking)
            stuck = SetSticked(Direction::Left, false);
        break;
    case Direction::Right:
        if (isLessThanQuarterHeightCollisionRight && !wasStuck)
            break;
        if (!isStickedToTop && enableSticking)
            stuck = SetSticked(Direction::Right, false);
        break;
    }
    // The splash belongs to the moment of sticking, so a body that was already stuck gets none.
    if (!stuck || wasStuck || !spawnParticles)
        return;
    // A one-off splash where the body stuck; the body does not keep it.
    if (isStickedToTop)
    {
        const Vector3 top = GetTopCenterPosition();
        gameWorldManager->InitParticle(ParticleType::Sticked, TextAnchor::MiddleCenter, WithZ(top, top.z - 0.01f),
                                       Quaternion::Euler(0.0f, 0.0f, float(roofTerrainAngle) + 180.0f), quad.width);
    }
    else if (isStickedToLeft)
    {
        const Vector3 edge = GetCenterLeftPosition();
        gameWorldManager->InitParticle(ParticleType::Sticked, TextAnchor::MiddleCenter,
                                       Vector3(edge.x + quad.height / 2.0f, edge.y, edge.z),
                                       Quaternion::Euler(0.0f, 0.0f, 270.0f), quad.height / 2.0f);
    }
    else if (isStickedToRight)
    {
        const Vector3 edge = GetCenterRightPosition();
        gameWorldManager->InitParticle(ParticleType::Sticked, TextAnchor::MiddleCenter,
                                       Vector3(edge.x - quad.height / 2.0f, edge.y, edge.z),
                                       Quaternion::Euler(0.0f, 0.0f, 90.0f), quad.height / 2.0f);
    }
}

bool QZ_PhysicsMovable::SetSticked(Direction stickingDirection, bool ignoreNextUnstickValue)
{
    // Refusal comes before any change, so the velocity and the stuck flags stay as they were.
    if (!enableSticking || preventFromStickingToWall)
        return false;
    ignoreNextUnstick = ignoreNextUnstickValue;
    auto stickToRoof = [this]
    {
        // The watched pixel must match the side that holds the body, or the paint check would
        // release it for the wrong spot.
        terrainPixelToCheckForBrown = possibleTerrainPixelToCheckForBrownTop;
        isStickedToTop = true;
        isStickedToLeft = isStickedToRight = false;
    };
    switch (stickingDirection)
    {
    case Direction::Right:
        // A contact in the top quarter of the body sticks it to the roof.
        if (isLessThanQuarterHeightCollisionRightTop)
            stickToRoof();
        else
        {
            terrainPixelToCheckForBrown = possibleTerrainPixelToCheckForBrownRight;
            // While held to the roof the flags stay as they are, so the roof and a side are never
            // both set here.
            if (!isStickedToTop)
            {
                isStickedToRight = true;
                isStickedToLeft = false;
            }
        }
        break;
    case Direction::Left:
        if (isLessThanQuarterHeightCollisionLeftTop)
            stickToRoof();
        else
        {
            terrainPixelToCheckForBrown = possibleTerrainPixelToCheckForBrownLeft;
            if (!isStickedToTop)
            {
                isStickedToLeft = true;
                isStickedToRight = false;
            }
        }
        break;
    case Direction::Roof:
        stickToRoof();
        break;
    case Direction::Floor:
        break;
    }
    // Sticking stops the body completely, sideways as well as vertically.
    velocity = ApplyMaxSpeed(Vector3(0.0f, 0.0f, 0.0f));
    SetOnAir(); // a stuck body is not grounded
    // Comes after SetOnAir, so the stuck factors are the last ones written.
    SetStickedMovementFactors();
    return true;
}

void QZ_PhysicsMovable::UpdateBrownStuff()
{
    // A rebuilt state has fresh pixels, so the paint check waits for a later step.
    if (RecalculateStickingIfNeeded())
        return;
    // A stuck body that has just come onto terrain looks up that terrain first and then repeats
    // the collision pass against it.
    if (isOnTerrainThisFrame && !wasOnTerrainLastFrame && IsStickedNotFloor())
    {
        CalculateCurrentTerrain();
        CheckCollisionsWithTerrain();
    }
    // Saved before the paint check below, so a body released in this step still counts as stuck in
    // the previous one.
    wasStickedToTop = isStickedToTop;
    wasStickedToLeft = isStickedToLeft;
    wasStickedToRight = isStickedToRight;
    // The paint can be read only from terrain that is loaded for reading. While a checkpoint
    // removes all paintings, the check is suspended so that the body is not dropped by it.
    if (!ignoreNextUnstick && !gameWorldManager->IsPerformingCheckPointRemoveAllPaintings() && IsStickedNotFloor() &&
        currentTerrain && currentTerrain->IsReaded())
    {
        // The paint under the watched pixel was erased or painted over. A
        // watched pixel past the picture's edge reads the edge pixel.
        const int32_t x = currentTerrain->CorrectX(int32_t(terrainPixelToCheckForBrown.x));
        const int32_t y = currentTerrain->CorrectY(int32_t(terrainPixelToCheckForBrown.y));
        if (currentTerrain->GetColor(x, y) != TerrainColor::Brown)
            isStickedToTop = isStickedToLeft = isStickedToRight = false;
    }
    // A sleeping body keeps its exemption until it wakes; otherwise it would be used up before the
    // body moves again.
    if (!IsSleeping())
        ignoreNextUnstick = false;
    // Floor sticking lasts for one contact: ApplyBrownEffect must set it again while the body
    // stands on brown.
    isStickedFloor = false;
}

bool QZ_PhysicsMovable::RecalculateStickingIfNeeded()
{
    // If the terrain is not ready or the body sleeps, the request stays pending and is tried again
    // on a later call.
    if (!hasToRecalculateStickPixel || !currentTerrain || !currentTerrain->IsReaded() || IsSleeping())
        return false;
    // Must run before SetSticked, which copies one of these pixels as the watched one.
    CalculateInitialCheckBrownPixels();
    if (isStickedToTop)
    {
        // Cleared first, so if SetSticked refuses, the body ends up free instead of keeping an old
        // flag.
        isStickedToTop = isStickedToLeft = isStickedToRight = false;
        SetSticked(Direction::Roof, ignoreNextUnstick);
    }
    else if (isStickedToLeft)
    {
        isStickedToTop = isStickedToLeft = isStickedToRight = false;
        SetSticked(Direction::Left, ignoreNextUnstick);
    }
    else if (isStickedToRight)
    {
        isStickedToTop = isStickedToLeft = isStickedToRight = false;
        SetSticked(Direction::Right, ignoreNextUnstick);
    }
    hasToRecalculateStickPixel = false;
    // Exempts the rebuilt state from the next paint check, so the body is not released at once.
    ignoreNextUnstick = true;
    return true;
}

void QZ_PhysicsMovable::CalculateInitialCheckBrownPixels()
{
    // Without readable terrain no pixel can be worked out; the flag makes
    // RecalculateStickingIfNeeded do it later.
    if (!currentTerrain || !currentTerrain->IsReaded())
    {
        hasToRecalculateStickPixel = true;
        return;
    }
    const Vector2 f = currentTerrain->worldToTerrainPixelFactor;
    // Treated as the bottom centre of the box: the top adds the full height, the sides half the
    // width. For a box 1 wide and 2 high at 10 pixels per unit and p = (100, 50), the top is (100,
    // 71), the right (106, 50) and the left (94, 50).
    const Vector2 p = currentTerrainPixel;
    // One pixel beyond the box.
    possibleTerrainPixelToCheckForBrownTop = p + Vector2(0.0f, quad.height * f.y + 1.0f);
    possibleTerrainPixelToCheckForBrownRight = p + Vector2(quad.width / 2.0f * f.x + 1.0f, 0.0f);
    possibleTerrainPixelToCheckForBrownLeft = p + Vector2(-quad.width / 2.0f * f.x - 1.0f, 0.0f);
}

// ---- Attached particles ------------------------------------------------------------------------------

void QZ_PhysicsMovable::FollowBodyParticle(const Ref<QZ_ParticleItem>& particle, Vector2 displacement, bool inverted)
{
    // The reference can be null or outlive its particle, so both cases end here.
    if (!Game::Alive(particle))
        return;
    const Vector3 bottom = GetBottomCenterPosition();
    const bool movingLeft = velocity.x < 0.0f;
    // The offset is applied against the movement: with 0.4 and a body at x = 5, the particle sits
    // at 5.4 when moving left and 4.6 when moving right.
    const float x = movingLeft ? bottom.x + displacement.x : bottom.x - displacement.x;
    particle->get_transform()->set_position(
        Vector3(x, bottom.y + displacement.y + particleDisplacementY, bottom.z - 0.01f));
    // The ice trail looks the way the body moves; the sticky-floor one the other way.
    const bool lookingLeft = inverted ? !movingLeft : movingLeft;
    // Equality here means it faces the wrong way, so the setter runs only when a turn is needed.
    if (particle->IsLookingRight() == lookingLeft)
        particle->SetLookingRight(!lookingLeft);
}

namespace MovableColorsDetail
{
Ref<QZ_ParticleItem> MakeFollowingParticle(QZ_PhysicsMovable& body, ParticleType type, float widthFactor,
                                           float heightFactor, Vector2& displacement)
{
    // The position is a placeholder; the calling Attach method places the particle through
    // FollowBodyParticle right afterwards.
    Ref<QZ_ParticleItem> particle = body.gameWorldManager->InitParticle(
        type, TextAnchor::UpperCenter, Vector3(0.0f, 0.0f, 0.0f), Quaternion::get_identity(), body.quad.width);
    const Ref<QZ_GraphicsSprite> sprite = particle->GetSprite();
    // A sprite 2 wide and 1 high with factors 0.2 and 0.45 gives (0.4, 0.45). Without a sprite the
    // particle sits at the bottom centre itself.
    displacement =
        sprite ? Vector2(sprite->GetWidth() * widthFactor, sprite->GetHeight() * heightFactor) : Vector2(0.0f, 0.0f);
    return particle;
}
} // namespace MovableColorsDetail

void QZ_PhysicsMovable::AttachIceParticle()
{
    if (!spawnParticles)
        return;
    // A trail needs movement. At zero horizontal speed it is removed, or left where it is while
    // removal is blocked.
    if (velocity.x == 0.0f)
    {
        UnattachIceParticle();
        return;
    }
    // Made once and reused while the reference is held; with the ban flag set and no particle, the
    // follow call below does nothing.
    if (!iceParticle && !forceUnattachIceParticle)
        iceParticle = MakeFollowingParticle(*this, ParticleType::Ice, 0.2f, 0.45f, iceSpriteDisplacement);
    FollowBodyParticle(iceParticle, iceSpriteDisplacement, false);
}

void QZ_PhysicsMovable::UnattachIceParticle()
{
    if (!iceParticle || blockUnattachIceParticle)
        return;
    if (Game::Alive(iceParticle))
        iceParticle->FinishParticle();
    // Dropped even if the particle has already died, because a held reference would keep
    // AttachIceParticle from making a new one.
    iceParticle = nullptr;
}

void QZ_PhysicsMovable::AttachStickedFloorParticle()
{
    if (!spawnParticles)
        return;
    // Same rule as the ice trail: a standing body leaves no sticky trail.
    if (velocity.x == 0.0f)
    {
        UnattachStickedFloorParticle();
        return;
    }
    if (!stickedFloorParticle && !forceUnattachStickedFloorParticle)
        stickedFloorParticle =
            MakeFollowingParticle(*this, ParticleType::StickedFloor, 0.27f, 0.38f, stickedFloorSpriteDisplacement);
    FollowBodyParticle(stickedFloorParticle, stickedFloorSpriteDisplacement, true);
}

void QZ_PhysicsMovable::UnattachStickedFloorParticle()
{
    if (!stickedFloorParticle || blockUnattachStickedFloorParticle)
        return;
    if (Game::Alive(stickedFloorParticle))
        stickedFloorParticle->FinishParticle();
    // Clearing the reference is what allows a new trail once the body moves again.
    stickedFloorParticle = nullptr;
}

void QZ_PhysicsMovable::AttachStickedParticle(Direction d)
{
    if (!spawnParticles)
        return;
    // The placement is worked out only at creation; later calls just pass on the direction.
    if (!stickedParticle && !forceUnattachStickedParticle)
    {
        Vector3 position;
        TextAnchor anchor = TextAnchor::MiddleCenter;
        float rotation = 0.0f;
        float scale = quad.height / 2.0f;
        // Every direction other than Roof and Right is placed as a left wall contact.
        if (d == Direction::Roof)
        {
            const Vector3 top = GetTopCenterPosition();
            position = WithZ(top, top.z - 0.01f);
            anchor = TextAnchor::LowerCenter;
            rotation = float(roofTerrainAngle) + 180.0f;
            scale = quad.width;
        }
        else if (d == Direction::Right)
        {
            const Vector3 edge = GetCenterRightPosition();
            // Set half a body height in from the wall: with a height of 2 and the edge at x = 5,
            // it sits at x = 4 with a scale of 1.
            position = Vector3(edge.x - quad.height / 2.0f, edge.y, edge.z);
            rotation = 90.0f;
        }
        else
        {
            const Vector3 edge = GetCenterLeftPosition();
            position = Vector3(edge.x + quad.height / 2.0f, edge.y, edge.z);
            rotation = 270.0f;
        }
        Ref<QZ_ParticleItem> made = gameWorldManager->InitParticle(ParticleType::Sticked, anchor, position,
                                                                   Quaternion::Euler(0.0f, 0.0f, rotation), scale);
        // What is kept is the sticked component of the new particle's object, since
        // SetStickedDirection is called on it.
        stickedParticle = ScriptRuntime::As<QZ_ParticleItem>(
            Game::ComponentNamed(made->get_gameObject(), QZ_ParticleItem::kStickedClass));
        // It follows the body from where it was placed.
        const Vector3 bottom = GetBottomCenterPosition();
        // Measured from the bottom centre because UpdateStickedParticlePosition adds it back to
        // that same point.
        stickedSpriteDisplacement = Vector2(position.x - bottom.x, position.y - bottom.y);
    }
    if (Game::Alive(stickedParticle))
        stickedParticle->SetStickedDirection(d);
}

void QZ_PhysicsMovable::UnattachStickedParticle(bool)
{
    // The block flag wins here too, even over the forced removals below.
    if (!stickedParticle || blockUnattachStickedParticle)
        return;
    if (Game::Alive(stickedParticle))
        stickedParticle->FinishParticle();
    stickedParticle = nullptr;
}

void QZ_PhysicsMovable::UpdateStickedParticlePosition()
{
    // Safe to call with no particle attached; it then changes nothing.
    if (!Game::Alive(stickedParticle))
        return;
    const Vector3 bottom = GetBottomCenterPosition();
    stickedParticle->get_transform()->set_position(
        Vector3(bottom.x + stickedSpriteDisplacement.x, bottom.y + stickedSpriteDisplacement.y + particleDisplacementY,
                bottom.z - 0.01f));
}

void QZ_PhysicsMovable::SetBlockUnattachParticle(bool block)
{
    // Covers the ice, sticky floor and sticked particles together; the fire particle has no flag
    // here.
    blockUnattachIceParticle = blockUnattachStickedFloorParticle = blockUnattachStickedParticle = block;
}

void QZ_PhysicsMovable::SetForceUnattachAllParticles(bool unattach)
{
    UnattachFireParticle(unattach);
    // Set before the removals, so no new particle can be attached while the ban holds.
    forceUnattachIceParticle = forceUnattachStickedFloorParticle = forceUnattachStickedParticle = unattach;
    if (unattach)
    {
        UnattachIceParticle();
        UnattachStickedFloorParticle();
        UnattachStickedParticle(true);
    }
}

void QZ_PhysicsMovable::ForceUnAttachAllParticles()
{
    // The three calls below still respect their block flags, so a blocked particle survives this.
    UnattachFireParticle(true);
    UnattachIceParticle();
    UnattachStickedFloorParticle();
    UnattachStickedParticle(true);
}
