// What a moving body does when it touches another body: land on it and
// ride it, be flung off a character, lift a body above it, push and be
// pushed sideways, hand speeds over between two pushable bodies, and stay put
// against a chain of bodies that ends on terrain.

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace MovableContactsDetail
{
// Changes x only. The position is read, edited and written back whole, so y and z stay as they
// were.
void SetBodyX(QZ_Physics& body, float x)
{
    Ref<OrvexEngine::Transform> transform = body.get_transform();
    Vector3 p = transform->get_position();
    p.x = x;
    transform->set_position(p);
}

bool ConnectedToStatic(QZ_Physics& body, Direction d, TerrainColor& color)
{
    return body.IsConnectedToStatic(d, color);
}

bool ConnectedToStatic(QZ_Physics& body, Direction d)
{
    TerrainColor color;
    return body.IsConnectedToStatic(d, color);
}
} // namespace MovableContactsDetail

using namespace MovableContactsDetail;

// Both bodies must have the displacing flag set, otherwise the contact has no effect on this one.
// The alive test stands before the flag is read through the other object, because that body may be
// gone by now.
void QZ_PhysicsMovable::ApplyObjectEffect(QZ_Collision c)
{
    if (!displacesOtherObjectsWhenCollision || !Game::Alive(c.otherObject) ||
        !c.otherObject->displacesOtherObjectsWhenCollision)
        return;
    switch (c.direction)
    {
    case Direction::Floor:
        ApplyObjectEffectFloor(c);
        break;
    case Direction::Roof:
        ApplyObjectEffectRoof(c);
        break;
    case Direction::Left:
        ApplyObjectEffectLeft(c);
        break;
    case Direction::Right:
        ApplyObjectEffectRight(c);
        break;
    }
}

// ---- The chain test -----------------------------------------------------------------------------

bool QZ_PhysicsMovable::IsConnectedToStatic(Direction d, TerrainColor& collisionColor)
{
    // A body that cannot be pushed counts as an anchor itself: it answers Black without any walk.
    if (!IsPushable())
    {
        collisionColor = TerrainColor::Black;
        return true;
    }
    // The marks live on the bodies and are shared by every walk. Marks left from an earlier test
    // would make neighbours look visited and end the chain too soon, so they are cleared here and
    // not in the recursive step.
    physicsManager->UnMarkAllPhysicsObjects();
    return IsConnectedToStaticRec(d, collisionColor);
}

// One step of the walk towards d. With body A touching B and B touching a coloured wall, A finds
// no terrain, passes on to B, and B's wall colour comes back through the same reference. False
// with White means the chain ends loose.
bool QZ_PhysicsMovable::IsConnectedToStaticRec(Direction d, TerrainColor& collisionColor)
{
    collisionColor = TerrainColor::White;
    marked = true;
    // Sticking to something other than a floor anchors the body, whatever lies further along the
    // chain.
    if (IsStickedNotFloor())
    {
        collisionColor = TerrainColor::Black;
        return true;
    }
    const Ref<QZ_CollisionDirection> side = collisionInfo->GetCollisionDirection(d);
    const QZ_Collision& terrain = side->collisionWithTerrain;
    // White terrain does not hold the chain; the walk goes on to the touching bodies.
    if (terrain.hasCollided && terrain.collisionColor != TerrainColor::White)
    {
        collisionColor = terrain.collisionColor;
        return true;
    }
    // Every visited body is marked, so the walk ends; only the first unmarked
    // pushable neighbour is followed.
    for (int32_t i = 0; i < side->GetObjectCount(); i++)
    {
        const Ref<QZ_Physics> other = (*side->collisionsWithObjects)[i].otherObject;
        if (!Game::Alive(other))
            continue;
        if (!other->IsPushable())
        {
            collisionColor = TerrainColor::Black;
            return true;
        }
        // Two bodies that list each other would recurse forever without this skip.
        if (other->marked)
            continue;
        return other->IsConnectedToStaticRec(d, collisionColor);
    }
    return false;
}

// ---- Placements ---------------------------------------------------------------------------------------

void QZ_PhysicsMovable::SetOtherObjectToThisRightBorder(QZ_Collision c)
{
    // The other body is centred half its width beyond this one's edge: with the edge at x 5 and a
    // width of 2, it goes to x 6. If its chain to the right is anchored it stays put, since there
    // is no room to move it that way.
    QZ_Physics& other = *c.otherObject;
    if (!ConnectedToStatic(other, Direction::Right))
        SetBodyX(other, GetCenterRightPosition().x + other.GetWidth() / 2.0f);
}

void QZ_PhysicsMovable::SetOtherObjectToThisLeftBorder(QZ_Collision c)
{
    QZ_Physics& other = *c.otherObject;
    if (!ConnectedToStatic(other, Direction::Left))
        SetBodyX(other, GetCenterLeftPosition().x - other.GetWidth() / 2.0f);
}

// This body ends up on the right of the other, so the room that matters is on its own right side;
// if that is anchored, it does not move.
void QZ_PhysicsMovable::SetThisToOtherObjectRightBorder(QZ_Collision c)
{
    QZ_Physics& other = *c.otherObject;
    if (!ConnectedToStatic(*this, Direction::Right))
        SetBodyX(*this, other.GetCenterRightPosition().x + GetWidth() / 2.0f);
}

void QZ_PhysicsMovable::SetThisToOtherObjectLeftBorder(QZ_Collision c)
{
    QZ_Physics& other = *c.otherObject;
    if (!ConnectedToStatic(*this, Direction::Left))
        SetBodyX(*this, other.GetCenterLeftPosition().x - GetWidth() / 2.0f);
}

// ---- Above and below -----------------------------------------------------------------------------------

void QZ_PhysicsMovable::ApplyObjectEffectFloor(QZ_Collision c)
{
    QZ_Physics& other = *c.otherObject;
    isBouncing = false;
    Ref<OrvexEngine::Transform> transform = OwnTransform();
    Vector3 position = transform->get_position();
    // Rests the bottom edge on the other's top: other at y 3, top bound 1 and own height 2 give 3
    // + 1 + 1 = 5.
    const float newY = other.GetPosition().y + other.quad.topBound + GetHeight() / 2.0f;
    SetBlackMovementFactors();
    QZ_Terrain* terrain = currentTerrain ? currentTerrain.Get() : (wasOnTerrainLastFrame ? lastTerrain.Get() : nullptr);
    // The terrain pixel follows the same vertical jump, cut towards zero to whole pixels: a jump
    // of 0.26 at 10 pixels per unit adds 2. It needs the old position.y, so it must come before
    // the new height is stored.
    if (terrain)
        currentTerrainPixel.y += float(int32_t((newY - position.y) * terrain->worldToTerrainPixelFactor.y));
    // Velocity changes only for a falling body. One that is rising or level is still set on top
    // but keeps its speed.
    if (velocity.y < 0.0f)
    {
        if (other.CanStackObjectsOnTop())
        {
            // Riding: the body moves with what carries it.
            const float a = velocity.x;
            const float b = other.GetVelocity().x;
            float vx;
            // Moving the same way, the faster speed wins: 2 on a carrier at 3 gives 3, along with
            // the carrier's friction. Otherwise the speeds add up: 2 on -3 gives -1, and a body
            // with no sideways speed simply takes the carrier's.
            if (a > 0.0f && b > 0.0f)
            {
                vx = std::max(a, b);
                if (b > a)
                    currentFrictionFactor = other.GetFrictionFactor();
            }
            else if (a < 0.0f && b < 0.0f)
            {
                vx = std::min(a, b);
                if (b < a)
                    currentFrictionFactor = other.GetFrictionFactor();
            }
            else
                vx = a + b;
            velocity = Vector3(vx, 0.0f, velocity.z);
        }
        else
        {
            // Flung off a character's head, away from its centre.
            Vector3 push = physicsManager->autoPushWhenCantStackForce;
            // The configured x is kept when the other body is to the left and negated otherwise,
            // equal x included.
            if (!(other.GetPosition().x < position.x))
                push.x = -push.x;
            velocity = ApplyMaxSpeed(push);
        }
    }
    position.y = newY;
    transform->set_position(position);
    SetGrounded(false);
}

void QZ_PhysicsMovable::ApplyObjectEffectRoof(QZ_Collision c)
{
    // A body anchored from below cannot be pressed down, so nothing here applies, not even
    // OnRoofCollision.
    if (ConnectedToStatic(*this, Direction::Floor))
        return;
    Ref<OrvexEngine::Transform> transform = OwnTransform();
    Vector3 position = transform->get_position();
    // Only a body that has risen since its last position hits the roof; one that something settles
    // on from above is left alone.
    if (position.y <= lastPosition.y)
        return;
    QZ_Physics& other = *c.otherObject;
    position.y = other.GetBottomCenterPosition().y - GetHeight() / 2.0f;
    transform->set_position(position);
    if (velocity.y > 0.0f)
    {
        // The upward speed is handed on before it is zeroed below. A chain anchored above takes no
        // lift, but this body still stops.
        if (CanStackObjectsOnTop() && other.IsPushable() && !ConnectedToStatic(other, Direction::Roof))
            other.AddForce(Vector3(0.0f, velocity.y, 0.0f)); // lifted with this body's speed
        velocity = ApplyMaxSpeed(Vector3(velocity.x, 0.0f, velocity.z));
    }
    OnRoofCollision(c);
}

// ---- Side by side ----------------------------------------------------------------------------------------

void QZ_PhysicsMovable::SideEffect(QZ_Collision c, bool left)
{
    // Shared by both sides; left means the other body is on the left. Three cases follow: the
    // other cannot give way, this is a character steering, or two pushable bodies meet.
    QZ_Physics& other = *c.otherObject;
    const Direction side = left ? Direction::Left : Direction::Right;
    auto placeThis = [&]
    {
        if (left)
            SetThisToOtherObjectRightBorder(c);
        else
            SetThisToOtherObjectLeftBorder(c);
    };
    // Pressing needs steering towards the other body; drifting into it does not count.
    auto pressing = [&]
    { return (left ? accelerationInput.x < 0.0f : accelerationInput.x > 0.0f) && other.isPushable; };

    const bool otherPushable = other.IsPushable();
    TerrainColor blocking = TerrainColor::White;
    if (!otherPushable || ConnectedToStatic(other, side, blocking))
    {
        if (otherPushable && blocking == TerrainColor::Green)
        {
            if (left)
                ApplyGreenEffectLeft();
            else
                ApplyGreenEffectRight();
        }
        else
        {
            // Only speed into the obstacle is cancelled, so a body already moving away keeps its
            // speed.
            if (left ? velocity.x < 0.0f : velocity.x > 0.0f)
                velocity = ApplyMaxSpeed(Vector3(0.0f, velocity.y, velocity.z));
            isPushingSomething = pressing();
        }
        placeThis();
        return;
    }
    if (IsCharacter() && accelerationInput.x != 0.0f)
    {
        const Vector3 v = velocity;
        const Vector3 o = other.GetVelocity();
        float thisX, otherX;
        // With opposite signs the other takes this body's speed and this one takes the sum: 4
        // against -1 leaves the other at 4 and this at 3.
        if ((v.x < 0.0f && 0.0f < o.x) || (v.x > 0.0f && 0.0f > o.x))
        {
            otherX = v.x;
            thisX = v.x + o.x;
        }
        else if (left ? v.x < o.x : v.x > o.x)
        {
            // The push is no faster than the chain beyond the other body allows.
            thisX = otherX = left ? std::max(v.x, GetMaxXVelocityFromLeftConnectedCollisions())
                                  : std::min(v.x, GetMinXVelocityFromRightConnectedCollisions());
        }
        else
            thisX = otherX = v.x;
        other.velocity = other.ApplyMaxSpeed(Vector3(otherX, o.y, o.z));
        velocity = ApplyMaxSpeed(Vector3(thisX, v.y, v.z));
        placeThis();
        isPushingSomething = pressing();
        return;
    }
    // A character that is steering sets both speeds in its own call, so the pair is left to it.
    const bool otherSteering = other.IsCharacter() && other.GetAccelerationInput().x != 0.0f;
    // Each pair is resolved once: the other body may have recorded this one already.
    const Direction mirror = left ? Direction::Right : Direction::Left;
    // Where the signs differ, a second swap would hand the speeds straight back.
    if (IsPushable() && !otherSteering && !other.IsCollisionWithObject(mirror, Ref<QZ_Physics>(this)))
        ApplyTwoPushableHoritzontalCollision(c, side);
}

void QZ_PhysicsMovable::ApplyObjectEffectLeft(QZ_Collision c)
{
    SideEffect(c, true);
}

void QZ_PhysicsMovable::ApplyObjectEffectRight(QZ_Collision c)
{
    SideEffect(c, false);
}

// Exchanges the x speeds, then closes the gap by moving one body. The speeds and limits are read
// first, so the choice of which body moves rests on the values from before the swap.
void QZ_PhysicsMovable::ApplyTwoPushableHoritzontalCollision(QZ_Collision c, Direction d)
{
    const Ref<QZ_Physics>& other = c.otherObject;
    const float a = velocity.x;
    const float b = other->GetVelocity().x;
    const float m1 = GetCurrentMaxVelocity().x;
    const float m2 = other->GetCurrentMaxVelocity().x;
    const Ref<QZ_Physics> self(this);
    if (d == Direction::Left)
    {
        // The other catches up from behind: 1 here and 3 there become 3 and 1. If this body's
        // limit is above 3 it is moved ahead; if not, the other is set back.
        if (a >= 0.0f && b > a)
        {
            SwapVelocities(self, other);
            if (m1 > b)
                SetThisToOtherObjectRightBorder(c);
            else
                SetOtherObjectToThisLeftBorder(c);
        }
        else if (b <= 0.0f && b > a)
        {
            // This body catches up while both go left. At -4, an other body with limit 5 can take
            // the speed and is moved ahead; with limit 3, this one is set back instead.
            SwapVelocities(self, other);
            if (a > -m2)
                SetOtherObjectToThisLeftBorder(c);
            else
                SetThisToOtherObjectRightBorder(c);
        }
        else if (IsDifferentSign(a, b))
        {
            SwapVelocities(self, other);
            // The body that came in slower is the one moved; on a tie it is this one.
            if (std::fabs(a) > std::fabs(b))
                SetOtherObjectToThisLeftBorder(c);
            else
                SetThisToOtherObjectRightBorder(c);
        }
        // Equal speeds, or a gap that opens while both go the same way, match no branch and change
        // nothing.
        return;
    }
    if (d != Direction::Right)
        return;
    // Mirror of the left case: 4 here and 1 ahead become 1 and 4, and the other is moved ahead if
    // its limit is above 4.
    if (b >= 0.0f && a > b)
    {
        SwapVelocities(self, other);
        if (m2 > a)
            SetOtherObjectToThisRightBorder(c);
        else
            SetThisToOtherObjectLeftBorder(c);
    }
    else if (a <= 0.0f && a > b)
    {
        SwapVelocities(self, other);
        if (b > -m1)
            SetThisToOtherObjectLeftBorder(c);
        else
            SetOtherObjectToThisRightBorder(c);
    }
    else if (IsDifferentSign(a, b))
    {
        SwapVelocities(self, other);
        if (std::fabs(a) > std::fabs(b))
            SetOtherObjectToThisRightBorder(c);
        else
            SetThisToOtherObjectLeftBorder(c);
    }
}

// Trades x only; each body keeps its own y and z. Both velocities are copied before either is
// written, and each new one passes through the receiver's ApplyMaxSpeed, so a speed may arrive
// reduced.
void QZ_PhysicsMovable::SwapVelocities(const Ref<QZ_Physics>& a, const Ref<QZ_Physics>& b)
{
    if (!Game::Alive(a) || !Game::Alive(b))
        return;
    const Vector3 va = a->GetVelocity();
    const Vector3 vb = b->GetVelocity();
    a->velocity = a->ApplyMaxSpeed(Vector3(vb.x, va.y, va.z));
    b->velocity = b->ApplyMaxSpeed(Vector3(va.x, vb.y, vb.z));
}

// A neighbour on the left pushes by trying to move right, and the reverse. Both flags are worked
// out afresh, so they drop once no living neighbour tries, and both can be set when squeezed from
// two sides.
void QZ_PhysicsMovable::UpdateBeingPushed()
{
    auto anyTried = [](const Ref<QZ_CollisionDirection>& side, bool towardsRight)
    {
        for (int32_t i = 0; i < side->GetObjectCount(); i++)
        {
            const Ref<QZ_Physics>& other = (*side->collisionsWithObjects)[i].otherObject;
            if (Game::Alive(other) && (towardsRight ? other->hasTriedToMoveRight : other->hasTriedToMoveLeft))
                return true;
        }
        return false;
    };
    isBeingPushedRight = anyTried(collisionInfo->Left, true);
    isBeingPushedLeft = anyTried(collisionInfo->Right, false);
}
