/*
 * Holds the common state and default behaviour of a body that moves over terrain: its box,
 * position history, contacts, terrain, burning and fire particles. Initialize finds the managers
 * and creates the contact store; Enable, Disable and Reset call it themselves if it has not run.
 * UpdateControlVars does the per-frame bookkeeping: it shifts the history of position and
 * velocity, then advances the falling, burning and resizing state. Many virtual operations are
 * neutral here, returning zero or doing nothing, and the shared code calls them so that derived
 * bodies can change the result. The closing block registers the members with the script runtime by
 * name.
 */
#include "Game/Physics/QZ_Physics.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_ParticleItem.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace PhysicsBodyDetail
{
const Vector3 kZero(0.0f, 0.0f, 0.0f);

float DeltaTime()
{
    return OrvexEngine::Time::get_deltaTime();
}

// The colour-effect message of a contact colour; Count for a colour that has none.
GameMessage ColorEffectMessage(TerrainColor color)
{
    switch (color)
    {
    case TerrainColor::Object:
        return GameMessage::ApplyObjectEffect;
    // Solid black and the colour that can be neither crossed nor painted share one effect, so a
    // receiver of the message has to read the collision's own colour to tell them apart.
    case TerrainColor::Black:
    case TerrainColor::NonTraspasableNonPaintable:
        return GameMessage::ApplyBlackEffect;
    case TerrainColor::Blue:
        return GameMessage::ApplyBlueEffect;
    case TerrainColor::Red:
        return GameMessage::ApplyRedEffect;
    case TerrainColor::Green:
        return GameMessage::ApplyGreenEffect;
    case TerrainColor::Brown:
        return GameMessage::ApplyBrownEffect;
    case TerrainColor::White:
        return GameMessage::ApplyWhiteEffect;
    case TerrainColor::Yellow:
        return GameMessage::ApplyYellowEffect;
    }
    // The switch has no default, so a colour without a case lands here. Count serves as the "no
    // message" value, and ApplyColorEffect tests for it before it sends anything.
    return GameMessage::Count;
}
} // namespace PhysicsBodyDetail

using namespace PhysicsBodyDetail;

QZ_Physics::~QZ_Physics() = default;

// Gives the fields their starting values before any manager is known, so nothing here may touch
// physicsManager or the contacts.
void QZ_Physics::ScriptConstructor()
{
    id = -1;
    my_enabled = true;
    affectedByGravity = true;
    affectedByMagnets = true;
    displacesOtherObjectsWhenCollision = true;
    isPushable = true;
    canActivateTriggers = true;
    physicsWidth = 10.0f;
    physicsHeight = 10.0f;
    default_Enabled = true;
    collisionLayer = CollisionLayer::Standard;
    // The list has to exist even when it excludes no layer, because CanCollisionWith walks it
    // without a null check.
    doNotCollisionWith = ScriptRuntime::New<ScriptRuntime::List<CollisionLayer>>();
    changeHeightDirection = Direction::Floor;
    changeWidthDirection = Direction::Left;
    progressiveColliderChangeSpeed = 100.0f;
    fireParticleSize = 25.0f;
    sizeVariation = 2.0f;
    particleDisplacementHeightPerc = 0.4f;
    particleDisplacementHeightPercVariation = 0.05f;
    xPositionVariation = 2.0f;
    spawnParticles = true;
    skipFrames = 4;
    // Built after physicsWidth and physicsHeight are set, since it copies the 10 by 10 default
    // size from them. Initialize builds it again through the virtual CalculatePhysicsDimensions.
    quad = QZ_Quad::Make(kZero, physicsWidth, physicsHeight);
}

// ---- Base versions of the virtual operations -------------------------------------------

Vector3 QZ_Physics::GetAccelerationInput()
{
    return kZero;
}

float QZ_Physics::GetFrictionFactor()
{
    return physicsManager->blackFrictionFactor;
}

// This and the next two queries split the terrain state into three cases, of which the base
// versions answer true to exactly one: no terrain, a terrain whose data is not read yet, and a
// terrain that is read.
bool QZ_Physics::IsNotOnTerrain()
{
    return !currentTerrain;
}

bool QZ_Physics::IsOnNotReadedTerrain()
{
    return currentTerrain && !currentTerrain->IsReaded();
}

bool QZ_Physics::IsOnReadedTerrain()
{
    return currentTerrain && currentTerrain->IsReaded();
}

// The comparison includes equality because UpdateOutSideTerrainStatus holds the timer at exactly
// the maximum. With a strict comparison this would turn false again as soon as the timer was
// capped.
bool QZ_Physics::IsOverOutOfTerrainElapsedTime()
{
    return elapsedTimeOutOfTerrain >= physicsManager->maxElapsedTimeOutOfTerrain;
}

OrvexEngine::Color QZ_Physics::GetDebugLinesColor()
{
    return OrvexEngine::Color(1.0f, 0.5f, 1.0f);
}

// The colour is written whatever the answer is, so a caller may read it even after false. The
// answer comes from the virtual IsPushable, not from the isPushable field; the base IsPushable
// returns false, so a plain body counts as static on every side.
bool QZ_Physics::IsConnectedToStatic(Direction, TerrainColor& collisionColor)
{
    collisionColor = TerrainColor::Black;
    return !IsPushable();
}

bool QZ_Physics::IsConnectedToStaticRec(Direction d, TerrainColor& collisionColor)
{
    // The qualified call bypasses any override of IsConnectedToStatic, so this version stays a
    // single step and cannot be led into a derived class's search through its neighbours.
    return QZ_Physics::IsConnectedToStatic(d, collisionColor);
}

void QZ_Physics::NotifyOverlaping(Ref<QZ_Physics>) {}
void QZ_Physics::LateUpdate() {}
void QZ_Physics::UpdateBounceStuff() {}
void QZ_Physics::UpdateGraphicsDisplacement() {}
void QZ_Physics::DoFireParticleEffects() {}

void QZ_Physics::ChangeColliderHeight(float newHeight, Direction direction, bool progressive, bool updateTargetHeight)
{
    ResizeCollider(true, newHeight, direction, progressive, updateTargetHeight);
}

void QZ_Physics::ChangeColliderWidth(float newWidth, Direction direction, bool progressive, bool updateTargetWidth)
{
    ResizeCollider(false, newWidth, direction, progressive, updateTargetWidth);
}

// Shared by both axes. A non-progressive call resizes at once; a progressive one leaves the box
// alone and, with updateTarget, only stores the goal that ProgressiveResize approaches frame by
// frame. The direction is stored only together with the target, so the small steps made by
// ProgressiveResize do not alter either.
void QZ_Physics::ResizeCollider(bool vertical, float newSize, Direction direction, bool progressive, bool updateTarget)
{
    const float before = vertical ? quad.height : quad.width;
    // An unchanged size skips the move, the terrain lookup and the collision request, yet the
    // target below is still stored.
    if (!progressive && newSize != before)
    {
        (vertical ? physicsHeight : physicsWidth) = newSize;
        // The box is recalculated through the virtual method, so a derived body may end up with
        // another size than newSize. The shift below therefore uses the measured difference
        // between before and after.
        quad = CalculatePhysicsDimensions();
        const float after = vertical ? quad.height : quad.width;
        // The box grows by the same amount on both sides of its centre, so moving it by half the
        // growth pins one edge. Growing from 10 to 14 towards Roof gives 2: the bottom stays at 5
        // below the old centre and the top goes from 5 to 9 above it. Shrinking gives a negative
        // half and moves the body the other way.
        const float half = (after - before) / 2.0f;
        Ref<OrvexEngine::Transform> transform = OwnTransform();
        Vector3 position = transform->get_position();
        // The chosen edge moves: the opposite one stays where it was.
        if (vertical && direction == Direction::Roof)
            position.y += half;
        else if (vertical && direction == Direction::Floor)
            position.y -= half;
        else if (!vertical && direction == Direction::Right)
            position.x += half;
        else if (!vertical && direction == Direction::Left)
            position.x -= half;
        transform->set_position(position);
        if (CanUpdateTerrainStuff())
        {
            if (vertical)
                currentTerrainPixel.y += half * currentTerrain->worldToTerrainPixelFactor.y;
            else
                currentTerrainPixel.x += half * currentTerrain->worldToTerrainPixelFactor.x;
        }
        // The shift that comes from resizing is taken into the position history here, so that
        // UpdateControlVars does not later mistake it for movement.
        lastPosition = transform->get_position();
        CalculateCurrentTerrain();
        // Since lastPosition already equals the new position, the position comparison would not
        // ask for a collision check. The changed box can touch new things, so the check is
        // requested directly.
        hasToCheckCollisions = true;
    }
    if (updateTarget)
    {
        (vertical ? targetHeight : targetWidth) = newSize;
        (vertical ? changeHeightDirection : changeWidthDirection) = direction;
    }
}

// Creates the flames on the first call and restarts finished ones on later calls. The particle
// list is created by Initialize only when numberOfFireParticles is above 0 at that time, so
// raising the number from 0 afterwards is not enough to use this.
void QZ_Physics::AttachFireParticle()
{
    if (numberOfFireParticles < 1 || !spawnParticles)
        return;
    if (fireParticleList->Count() == 0)
    {
        const int32_t n = numberOfFireParticles;
        const float w = quad.width;
        // Spreads the flames over the middle 60 percent of the width. With three flames and a
        // width of 10, start is -3 and step is 3, giving offsets -3, 0 and 3. A single flame is
        // handled apart, as n - 1 would make the step divide by zero.
        const float start = n == 1 ? 0.0f : -0.3f * w;
        const float step = n == 1 ? 0.0f : 0.6f * w / float(n - 1);
        for (int32_t i = 0; i < n; i++)
        {
            // Flames shrink with their distance from the middle index. For three flames the spread
            // is 1, 0, 1 and the factor 0.75, 1, 0.75, so a fireParticleSize of 25 gives 18.75, 25
            // and 18.75 before the random part is added.
            const int32_t spread = std::abs(i - n / 2);
            const float size =
                (0.5f / float(spread + 1) + 0.5f) * fireParticleSize + OrvexEngine::Random::get_value() * sizeVariation;
            Ref<QZ_ParticleItem> particle = gameWorldManager->InitParticle(
                ParticleType::Fire, OrvexEngine::TextAnchor::UpperCenter, OwnTransform()->get_position(),
                OrvexEngine::Quaternion::get_identity(), size);
            // Only the first flame keeps its sound, so a wide body does not play the same fire
            // sound several times at once.
            if (i > 0)
                particle->StopAudio();
            // The list keeps the component found under the fire class name rather than the
            // returned particle itself. Code that reads the list tests each entry with Alive
            // before using it.
            fireParticleList->Add(ScriptRuntime::As<QZ_ParticleItem>(
                Game::ComponentNamed(particle->get_gameObject(), QZ_ParticleItem::kFireClass)));
            const Ref<QZ_GraphicsSprite> sprite = particle->GetSprite();
            // A particle without a sprite gets height 0, which also removes the vertical offset
            // and its random variation, so that flame starts at the bottom of the body.
            const float h = sprite ? sprite->GetHeight() : 0.0f;
            const float x = start + step * float(i) + xPositionVariation * (0.5f - OrvexEngine::Random::get_value());
            const float y = h * particleDisplacementHeightPerc +
                            h * particleDisplacementHeightPercVariation * (0.5f - OrvexEngine::Random::get_value());
            fireSpriteDisplacementList->Add(Vector2(x, y));
        }
    }
    else
    {
        for (int32_t i = 0; i < fireParticleList->Count(); i++)
        {
            const Ref<QZ_ParticleItem>& particle = (*fireParticleList)[i];
            if (!Game::Alive(particle))
                continue;
            const QZ_Logic::LogicState state = particle->GetCurrentState();
            // Flames that are ending or already off are started again; those still burning are
            // left alone, so repeated calls do not restart their animation.
            if (state == QZ_Logic::LogicState::PerformingAnimationEnd || state == QZ_Logic::LogicState::Disactivated)
                particle->StartParticle();
        }
    }
    UpdateFireParticlePosition();
}

// Places each flame relative to the current bottom centre, so it has to run again whenever the
// body moves or changes size. It returns quietly for a body that never had flames, whose lists
// were not created.
void QZ_Physics::UpdateFireParticlePosition()
{
    if (!fireParticleList || !fireSpriteDisplacementList)
        return;
    const Vector3 bottom = GetBottomCenterPosition();
    // Flames and offsets are matched by index, and the shorter list sets the limit so that neither
    // is read past its end.
    const int32_t count = std::min(fireParticleList->Count(), fireSpriteDisplacementList->Count());
    for (int32_t i = 0; i < count; i++)
    {
        const Ref<QZ_ParticleItem>& particle = (*fireParticleList)[i];
        if (!Game::Alive(particle))
            continue;
        const Vector2 offset = (*fireSpriteDisplacementList)[i];
        // The small step in z keeps a flame from sharing the exact depth of the body.
        // particleDisplacementY shifts all flames together and is cleared by Reset.
        particle->get_transform()->set_position(
            Vector3(bottom.x + offset.x, bottom.y + offset.y + particleDisplacementY, bottom.z - 0.01f));
    }
}

// With force the flames end at once. Without it the release takes several calls: the first starts
// the closing animation, later ones wait and keep the flames on the body, and the call that finds
// the first flame switched off finishes the rest and empties the list.
void QZ_Physics::UnattachFireParticle(bool force)
{
    if (!fireParticleList || fireParticleList->Count() == 0)
        return;
    // Clearing the list is what lets a later AttachFireParticle create new flames, because it
    // creates them only when the list is empty.
    auto finishAll = [this]
    {
        for (int32_t i = 0; i < fireParticleList->Count(); i++)
            if (Game::Alive((*fireParticleList)[i]))
                (*fireParticleList)[i]->FinishParticle();
        fireParticleList->Clear();
    };
    if (force)
    {
        finishAll();
        return;
    }
    UpdateFireParticlePosition();
    // The first flame stands for the whole group. If it is no longer alive it counts as switched
    // off, so a destroyed particle cannot hold up the release for ever.
    const Ref<QZ_ParticleItem> first = (*fireParticleList)[0];
    const QZ_Logic::LogicState firstState =
        Game::Alive(first) ? first->GetCurrentState() : QZ_Logic::LogicState::Disactivated;
    if (firstState == QZ_Logic::LogicState::Disactivated)
        finishAll();
    else if (firstState != QZ_Logic::LogicState::PerformingAnimationEnd)
        for (int32_t i = 0; i < fireParticleList->Count(); i++)
            if (Game::Alive((*fireParticleList)[i]))
                (*fireParticleList)[i]->FinishParticlePerformingAnimation();
}

void QZ_Physics::SetForceUnattachAllParticles(bool unattach)
{
    UnattachFireParticle(unattach);
}

void QZ_Physics::ForceUnAttachAllParticles()
{
    UnattachFireParticle(true);
}

namespace
{
// Only objects with a logic are sent the initialise message: a body on any
// other object (a plain trigger area, a box's child body) meets its first
// reset or switch uninitialised, and initialises itself then.
void InitializeIfNeeded(QZ_Physics& body)
{
    // The contact store doubles as the sign that Initialize has run, as nothing else in this code
    // creates it.
    if (!body.collisionInfo)
        body.Initialize();
}
} // namespace

// Leaves the body enabled whatever my_enabled said before; Reset is the step that applies
// default_Enabled.
void QZ_Physics::Initialize()
{
    id = -1;
    elapsedTimeOutOfTerrain = 0.0f;
    // Has to come before the Enable call below. Enable calls InitializeIfNeeded, which would start
    // Initialize again without end if collisionInfo were still null.
    collisionInfo = ScriptRuntime::New<QZ_CollisionsInfo>();
    collisionInfo->Initialize();
    gameWorldManager = Game::FindObject<QZ_GameWorld>();
    screenManager = Game::FindObject<QZ_ScreenMap>();
    // Also needed before Enable, which registers the body with this manager.
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    SaveNewInitialTransform();
    quad = CalculatePhysicsDimensions();
    marked = false;
    enabledThisFrame = false;
    SaveState();
    currentTerrainPixel = Vector2(0.0f, 0.0f);
    isGrounded = false;
    Enable();
    // The starting size is taken from the calculated box, not from physicsWidth and physicsHeight,
    // so a derived body's own calculation decides what Reset later restores.
    initWidth = quad.width;
    initHeight = quad.height;
    if (numberOfFireParticles > 0)
    {
        fireParticleList = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_ParticleItem>>>();
        fireSpriteDisplacementList = ScriptRuntime::New<ScriptRuntime::List<Vector2>>();
    }
}

void QZ_Physics::SetAccelerationModifier(int32_t, Vector3) {}

// Zero means that a plain body cannot be moved along. In ChainLimit such a body at the right end
// of a pushed chain brings the limit down to 0.
Vector3 QZ_Physics::GetCurrentMaxVelocity()
{
    return kZero;
}

// The base body has no speed limit and returns its input. The shared code passes even a zero
// velocity through here, so a derived body can decide what standing still means for it.
Vector3 QZ_Physics::ApplyMaxSpeed(Vector3 v)
{
    return v;
}

QZ_Quad QZ_Physics::CalculatePhysicsDimensions()
{
    return QZ_Quad::Make(kZero, physicsWidth, physicsHeight);
}

// Looks up the terrain under the bottom centre, with the previous terrain and pixel as the
// starting point. A null result means that the body is off the terrain; currentTerrain then
// becomes null, while lastPositionOnTerrain keeps the last good place for
// UpdateOutSideTerrainStatus.
void QZ_Physics::CalculateCurrentTerrain()
{
    Vector2 pixel = currentTerrainPixel;
    Ref<QZ_Terrain> found = physicsManager->CalculateCurrentTerrain(GetBottomCenterPosition(), currentTerrain, pixel);
    currentTerrainPixel = pixel;
    isOnTerrainThisFrame = found != nullptr;
    // Has to follow the assignment of isOnTerrainThisFrame, which it reads.
    SetHasBeenOnTerrainOnce();
    if (found)
        lastPositionOnTerrain = OwnTransform()->get_position();
    currentTerrain = found;
}

// Only ever switches the flag on. It stays set when the body leaves the terrain, until Reset
// clears it.
void QZ_Physics::SetHasBeenOnTerrainOnce()
{
    if (isOnTerrainThisFrame)
        hasBeenOnTerrainOnce = true;
}

bool QZ_Physics::CanUpdateTerrainStuff()
{
    return currentTerrain && currentTerrain->IsReaded();
}

// The velocity is cleared on every call, but the contacts and the manager are touched only when
// the body was enabled, so a repeated call does not unregister it twice.
void QZ_Physics::Disable()
{
    InitializeIfNeeded(*this);
    velocity = ApplyMaxSpeed(kZero);
    if (my_enabled)
    {
        collisionInfo->ResetAllCollisions();
        physicsManager->DisablePhysicsObject(Ref<QZ_Physics>(this));
    }
    my_enabled = false;
}

// The timer, velocity and contacts are cleared only on a change from disabled to enabled, so
// calling this on an active body does not stop it.
void QZ_Physics::Enable()
{
    InitializeIfNeeded(*this);
    if (!my_enabled)
    {
        elapsedTimeOutOfTerrain = 0.0f;
        velocity = ApplyMaxSpeed(kZero);
        collisionInfo->ResetAllCollisions();
    }
    my_enabled = true;
    // Runs even when the body was already enabled. Initialize depends on this, because my_enabled
    // is true by default before the manager has ever heard of the body.
    physicsManager->EnablePhysicsObject(Ref<QZ_Physics>(this));
}

bool QZ_Physics::CanStackObjectsOnTop()
{
    return true;
}

void QZ_Physics::PreReset()
{
    // The base SetGrounded does nothing, so this matters only to bodies that override it. Reset
    // later clears isGrounded itself.
    SetGrounded(true);
}

// Returns the body to its starting size, place and enabled state. The size comes first because
// resizing can move the body and look up terrain; the starting position is set near the end and
// overrides that move.
void QZ_Physics::Reset()
{
    InitializeIfNeeded(*this);
    hasBeenOnTerrainOnce = false;
    // Updating the target as well stops an unfinished progressive resize, which would otherwise go
    // on from the restored size.
    ChangeColliderHeight(initHeight, changeHeightDirection, false, true);
    ChangeColliderWidth(initWidth, changeWidthDirection, false, true);
    ResetRedStuff();
    if (default_Enabled)
        Enable();
    else
        Disable();
    isOnTerrain = false;
    elapsedTimeOutOfTerrain = 0.0f;
    isOutOfTerrain = true;
    isOnTerrainThisFrame = false;
    disactivateGravityTemporarily = false;
    quad = CalculatePhysicsDimensions();
    Ref<OrvexEngine::Transform> transform = OwnTransform();
    lastPosition = transform->get_position();
    canMove = true;
    isMoving = false;
    lastMovement = kZero;
    isStickedToLeft = isStickedToRight = isStickedToTop = isStickedFloor = false;
    wasStickedToTop = wasStickedToLeft = wasStickedToRight = false;
    hasToRecalculateStickPixel = false;
    velocityBeforeSticked = kZero;
    isPushingSomething = false;
    lastPositionOnTerrain = transform->get_position();
    particleDisplacementY = 0.0f;
    marked = false;
    isGrounded = false;
    framesForGrounding = physicsManager->framesForGrounding;
    justStartedFalling = false;
    wasOnTerrainBeforeStartedFalling = false;
    timeToStartFalling = 0.0f;
    isOverIce = wasOverIce = false;
    collisionInfo->ResetAllCollisions();
    velocity = lastVelocity = lastVelocityTwoFramesAgo = velocityModifier = acceleration = kZero;
    redCounter = 0.0f;
    // For a body disabled above, the base Disable now only passes zero velocity through
    // ApplyMaxSpeed again, after the line above wrote plain zero.
    if (!my_enabled)
        Disable();
    // Looks up the terrain at the starting place, so isOnTerrainThisFrame and
    // hasBeenOnTerrainOnce, cleared above, may be true again after this line.
    SetPositionWithoutDetectingCollisions(initPos);
    if (fireParticleList)
        fireParticleList->Clear();
    SetForceUnattachAllParticles(false);
    // Read after the move, so that the body counts as having been on the terrain of its starting
    // place and not of the place it was reset from.
    wasOnTerrainLastFrame = currentTerrain != nullptr;
    // Has to stay behind the size changes, as ResizeCollider sets this flag when the size really
    // changes.
    hasToCheckCollisions = false;
}

bool QZ_Physics::HasToCheckCollisions()
{
    return hasToCheckCollisions;
}

void QZ_Physics::SetGrounded(bool) {}
void QZ_Physics::SetOnAir() {}
void QZ_Physics::Move() {}
void QZ_Physics::CheckCollisionsWithTerrain() {}
void QZ_Physics::ResetAllCollisionsWithTerrain() {}
void QZ_Physics::SaveState() {}

bool QZ_Physics::IsTrigger()
{
    return false;
}

bool QZ_Physics::IsPushable()
{
    return false;
}

bool QZ_Physics::IsCharacter()
{
    return false;
}

void QZ_Physics::UpdateBrownStuff() {}

// Once-per-frame bookkeeping. The older values are shifted before the newer ones are written, and
// a second call in the same frame would erase the movement, because lastPosition would already
// equal the position.
void QZ_Physics::UpdateControlVars()
{
    Ref<OrvexEngine::Transform> transform = OwnTransform();
    const Vector3 position = transform->get_position();
    // Old position minus new, so the sign is opposite to the motion: going from x 3 to x 5 gives
    // -2.
    lastMovement = lastPosition - position;
    isMoving = lastPosition != position;
    // Taken before the resizing below, which can run the terrain lookup and overwrite
    // isOnTerrainThisFrame.
    wasOnTerrainLastFrame = isOnTerrainThisFrame;
    // The order matters: with these two lines swapped, both fields would hold the current
    // velocity.
    lastVelocityTwoFramesAgo = lastVelocity;
    lastVelocity = velocity;
    hasToCheckCollisions = position != lastPosition;
    lastPosition = position;
    if (justStartedFalling)
    {
        timeToStartFalling -= DeltaTime();
        // The flag ends only when the time is below zero, so a remainder of exactly 0 keeps it for
        // one more call.
        if (timeToStartFalling < 0.0f)
            justStartedFalling = false;
    }
    UpdateRedCounter();
    // The resizing comes after hasToCheckCollisions is computed above. Earlier, the collision
    // check it requests would be overwritten by the plain position comparison.
    ProgressiveResize(true);
    ProgressiveResize(false);
    if (framesForGrounding > 0)
        framesForGrounding--;
}

// Brings one dimension a step closer to its target. With speed 100 and a frame of 0.02 seconds a
// step is 2, so a height of 10 with target 20 becomes 12. It passes the step as final, without
// updating the target, so the goal and its direction are kept.
void QZ_Physics::ProgressiveResize(bool vertical)
{
    const float target = vertical ? targetHeight : targetWidth;
    const float current = vertical ? quad.height : quad.width;
    if (target == current)
        return;
    // The step follows the sign of the speed. With a positive speed a smaller target is reached in
    // one go, by the rule below. A step may also pass the target: from 10 towards 11 it gives 12,
    // and the next call, now pointing away from 11, lands on it.
    const float candidate = current + DeltaTime() * progressiveColliderChangeSpeed;
    // A step that goes away from the target lands on it at once.
    const bool awayFromTarget = (target < current && candidate > current) || (target > current && candidate < current);
    const float next = awayFromTarget ? target : candidate;
    if (vertical)
        ChangeColliderHeight(next, changeHeightDirection, false, false);
    else
        ChangeColliderWidth(next, changeWidthDirection, false, false);
}

// ---- Burning -----------------------------------------------------------------------------

void QZ_Physics::SendBurning(float perc)
{
    SendGameMessageUpwards(get_gameObject(), GameMessage::Burning, ScriptRuntime::Box(perc));
}

void QZ_Physics::SendKillIt(int32_t wayToDie)
{
    SendGameMessageUpwards(get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(QZ_Logic::Dying(wayToDie)));
}

// Sends a share of 0 as well as clearing the counter, so that whoever shows the burning is told
// that it has stopped.
void QZ_Physics::ResetRedStuff()
{
    SendBurning(0.0f);
    redCounter = 0.0f;
    redApplyed = false;
}

bool QZ_Physics::CanBeBurnt()
{
    return true;
}

// Heats the body while it is being burnt and cools it otherwise. With a kill time of 2 and frames
// of 0.5 seconds, four burning calls send 0.25, 0.5, 0.75 and 1, and the fourth also sends the
// kill message. redKillTime is used as a divisor and so must not be 0.
void QZ_Physics::UpdateRedCounter()
{
    const float killTime = physicsManager->redKillTime;
    if (redCounter > 0.0f && !redApplyed && CanBeBurnt())
    {
        // Stopping at 0 makes the last cooling call report exactly 0; after that the counter is no
        // longer above 0 and nothing more is sent.
        redCounter = std::max(0.0f, redCounter - DeltaTime());
        SendBurning(redCounter / killTime);
    }
    else if (redApplyed)
    {
        redCounter += DeltaTime();
        if (redCounter >= killTime)
        {
            redCounter = killTime;
            SendKillIt(int32_t(QZ_Logic::Dying::Fire));
        }
        // The burn mark holds for one call only. Whatever burns the body has to set it again
        // before the next call, or the body starts to cool.
        redApplyed = false;
        SendBurning(redCounter / killTime);
    }
}

// Places the body without treating the jump as movement. Only x and y are taken from the argument;
// the present z is kept, so the depth of the body does not change.
void QZ_Physics::SetPositionWithoutDetectingCollisions(Vector3 position)
{
    // A body placed before its Initialize has no manager, contacts or terrain yet.
    const bool initialized = Game::Alive(physicsManager);
    // Other bodies may still list this one as a contact from its old place, so those entries are
    // removed before it moves.
    if (initialized)
        physicsManager->RemoveCollisionsWithThisObjectFromOtherObjects(Ref<QZ_Physics>(this));
    isMoving = false;
    Ref<OrvexEngine::Transform> transform = OwnTransform();
    transform->set_position(Vector3(position.x, position.y, transform->get_position().z));
    if (initialized)
        CalculateCurrentTerrain();
}

void QZ_Physics::AddForce(Vector3 force)
{
    velocity = velocity + force;
}

// Passes the whole collision with the message, so a receiver also gets what was hit. Object
// contacts take this path too, as TerrainColor::Object has a message of its own.
void QZ_Physics::ApplyColorEffect(QZ_Collision collision)
{
    const GameMessage message = ColorEffectMessage(collision.collisionColor);
    if (message == GameMessage::Count)
        return;
    SendGameMessage(get_gameObject(), message, ScriptRuntime::Box(collision));
}

// ---- Non-virtual operations -----------------------------------------------------------------

Ref<QZ_PhysicsManager> QZ_Physics::GetPhysicsManager() const
{
    return physicsManager;
}

void QZ_Physics::SetIgnoreObjectsCollisions(bool activated)
{
    // Leaves early when nothing changes, which spares the manager a new calculation of this body's
    // collisions.
    if (ignoreObjectCollisions == activated)
        return;
    ignoreObjectCollisions = activated;
    RecalculateCollisionsLayers();
}

void QZ_Physics::RecalculateCollisionsLayers()
{
    physicsManager->SetIDAndPrecalculateCollisions(Ref<QZ_Physics>(this));
}

// Decides from this body's settings alone, its exclusion list and its ignore flag, so asking the
// other body may give another answer. The argument must not be null.
bool QZ_Physics::CanCollisionWith(const Ref<QZ_Physics>& p)
{
    // Triggers are exempt: a body that ignores objects can still enter a trigger area, and a
    // trigger with this flag still notices bodies.
    if (ignoreObjectCollisions && !IsTrigger() && !p->IsTrigger())
        return false;
    for (int32_t i = 0; i < doNotCollisionWith->Count(); i++)
        if ((*doNotCollisionWith)[i] == p->collisionLayer)
            return false;
    // A body never collides with itself. The comparison uses the instance number of the object,
    // not the id field, which starts at -1 for all bodies.
    return GetInstanceID() != p->GetInstanceID();
}

Vector3 QZ_Physics::GetPosition()
{
    return OwnTransform()->get_position();
}

// This getter and those below add an offset of the box to the transform's position at the time of
// the call. Rotation and scale play no part, so the box stays upright.
Vector3 QZ_Physics::GetCenterPosition()
{
    return GetPosition() + quad.GetCenterPosition();
}
Vector3 QZ_Physics::GetBottomCenterPosition()
{
    return GetPosition() + quad.GetBottomCenterPosition();
}
Vector3 QZ_Physics::GetTopCenterPosition()
{
    return GetPosition() + quad.GetTopCenterPosition();
}
Vector3 QZ_Physics::GetCenterLeftPosition()
{
    return GetPosition() + quad.GetCenterLeftPosition();
}
Vector3 QZ_Physics::GetCenterRightPosition()
{
    return GetPosition() + quad.GetCenterRightPosition();
}
Vector3 QZ_Physics::GetTopLeftPosition()
{
    return GetPosition() + quad.GetTopLeftPosition();
}
Vector3 QZ_Physics::GetTopRightPosition()
{
    return GetPosition() + quad.GetTopRightPosition();
}
Vector3 QZ_Physics::GetBottomLeftPosition()
{
    return GetPosition() + quad.GetBottomLeftPosition();
}
Vector3 QZ_Physics::GetBottomRightPosition()
{
    return GetPosition() + quad.GetBottomRightPosition();
}

namespace PhysicsBodyDetail
{
// The limits of a pushed chain, each step one body further along the side; a
// chain longer than every body there is (contacts that form a ring) ends.
float ChainLimit(QZ_Physics& body, Direction side, int32_t depth)
{
    const Ref<QZ_CollisionDirection> contacts = body.collisionInfo->GetCollisionDirection(side);
    const float own = side == Direction::Right ? body.GetCurrentMaxVelocity().x : -body.GetCurrentMaxVelocity().x;
    if (contacts->GetObjectCount() == 0 || depth <= 0)
        return own;
    float limit = 0.0f;
    bool first = true;
    for (int32_t i = 0; i < contacts->GetObjectCount(); i++)
    {
        const Ref<QZ_Physics>& other = (*contacts->collisionsWithObjects)[i].otherObject;
        if (!Game::Alive(other))
            continue;
        const float value = ChainLimit(*other, side, depth - 1);
        // The first living neighbour is taken as it is, because the initial 0 is only a
        // placeholder and would win every comparison to the right.
        if (first)
            limit = value;
        else if (side == Direction::Right ? (value >= 0.0f && value < limit) : (value <= 0.0f && value < limit))
            limit = value;
        first = false;
    }
    // If every contact was dead the placeholder must not be returned, as it would read as a
    // blocked chain; the body's own limit is used instead.
    return first ? own : limit;
}

// Counts the bodies in the manager's three lists, plus one. With two bodies touching in a ring the
// bound is 3, so the walk visits A, B, A, B and then stops at depth 0.
int32_t ChainDepthBound(QZ_PhysicsManager& manager)
{
    return manager.enabledPhysicsObjects->Count() + manager.sleepingPhysicsObjects->Count() +
           manager.disabledPhysicsObjects->Count() + 1;
}
} // namespace PhysicsBodyDetail

float QZ_Physics::GetMinXVelocityFromRightConnectedCollisions()
{
    return ChainLimit(*this, Direction::Right, ChainDepthBound(*physicsManager));
}

float QZ_Physics::GetMaxXVelocityFromLeftConnectedCollisions()
{
    return ChainLimit(*this, Direction::Left, ChainDepthBound(*physicsManager));
}

bool QZ_Physics::IsSleeping()
{
    return physicsManager->IsSleeping(Ref<QZ_Physics>(this));
}

// Switching gravity off also drops the vertical speed, since a falling body would otherwise keep
// sinking at its old speed. Switching it back on leaves the velocity as it is.
void QZ_Physics::SetGravityTemporarilyDisactivated(bool value)
{
    disactivateGravityTemporarily = value;
    if (value)
        velocity = ApplyMaxSpeed(Vector3(velocity.x, 0.0f, velocity.z));
}

// Moves this frame's ice mark into the previous one and clears it, so contact with ice has to set
// isOverIce again each frame.
void QZ_Physics::UpdateIceStuff()
{
    wasOverIce = isOverIce;
    isOverIce = false;
}

// Compares instance numbers and skips empty entries in the list. A null argument gives false, so
// it never matches a contact that has no object.
bool QZ_Physics::IsCollisionWithObject(const Ref<QZ_CollisionDirection>& colli, const Ref<QZ_Physics>& o) const
{
    if (!o)
        return false;
    const int32_t wanted = o->GetInstanceID();
    for (int32_t i = 0; i < colli->GetObjectCount(); i++)
    {
        const Ref<QZ_Physics>& other = (*colli->collisionsWithObjects)[i].otherObject;
        if (other && other->GetInstanceID() == wanted)
            return true;
    }
    return false;
}

bool QZ_Physics::IsCollisionWithObject(Direction d, const Ref<QZ_Physics>& o) const
{
    return IsCollisionWithObject(collisionInfo->GetCollisionDirection(d), o);
}

bool QZ_Physics::HasCollidedWithObject(const Ref<QZ_Physics>& o) const
{
    return IsCollisionWithObject(Direction::Floor, o) || IsCollisionWithObject(Direction::Roof, o) ||
           IsCollisionWithObject(Direction::Left, o) || IsCollisionWithObject(Direction::Right, o);
}

// Gives the height of the body's lower edge as the sort value, so bodies can be ordered by how low
// they stand.
float QZ_Physics::CalculateCheckCollisionsOrder()
{
    return GetBottomCenterPosition().y;
}

// Records the contact before its effect is sent, so that receivers of the message already find it
// in collisionInfo. A null otherObject is still recorded on this side, and only the mirror step is
// left out.
void QZ_Physics::AddCollisionWithObject(Direction d, Ref<QZ_Physics> otherObject)
{
    const QZ_Collision contact =
        collisionInfo->GetCollisionDirection(d)->AddCollision(TerrainColor::Object, otherObject);
    ApplyColorEffect(contact);
    // The mirror contact goes on a body that does not record its own side;
    // recorded there without a mirror back, so two such bodies cannot call
    // each other without end.
    if (otherObject && !otherObject->HasToCheckCollisions())
    {
        const QZ_Collision mirror = otherObject->collisionInfo->GetCollisionDirection(kOppositeDirection[int32_t(d)])
                                        ->AddCollision(TerrainColor::Object, Ref<QZ_Physics>(this));
        otherObject->ApplyColorEffect(mirror);
    }
}

// Measures how long a body has been away from the terrain. It waits until neither this frame nor
// the last one was on terrain, so a gap of a single frame does not count.
void QZ_Physics::UpdateOutSideTerrainStatus()
{
    if (!my_enabled || isOnTerrainThisFrame || wasOnTerrainLastFrame)
        return;
    // Time counts only at or below the height where the terrain was last touched, so a body above
    // that height, as in a jump, starts again from 0. A body without gravity need not come down,
    // so its time runs at any height.
    if (OwnTransform()->get_position().y <= lastPositionOnTerrain.y || !affectedByGravity)
        elapsedTimeOutOfTerrain += DeltaTime();
    else
        elapsedTimeOutOfTerrain = 0.0f;
    if (elapsedTimeOutOfTerrain > physicsManager->maxElapsedTimeOutOfTerrain)
    {
        // Capped at the maximum, so the next frame's step exceeds it again and the test below is
        // repeated. With a maximum of 2, a time of 1.9 plus 0.2 becomes 2, which
        // IsOverOutOfTerrainElapsedTime already accepts.
        elapsedTimeOutOfTerrain = physicsManager->maxElapsedTimeOutOfTerrain;
        // A body that has not touched terrain since its last reset is not reported as having left
        // it.
        isOutOfTerrain = hasBeenOnTerrainOnce;
    }
}

// Prints only for a body that the world reports as born, and stays silent before Initialize has
// found the world.
void QZ_Physics::printC(Ref<ScriptRuntime::String> text)
{
    if (gameWorldManager && gameWorldManager->IsBorn(Ref<QZ_Physics>(this)))
        OrvexEngine::MonoBehaviour::print(Ref<ScriptRuntime::Object>(text));
}

// Makes the present place the one that Reset returns to. Initialize calls it, and a later call
// moves the starting point.
void QZ_Physics::SaveNewInitialTransform()
{
    Ref<OrvexEngine::Transform> transform = OwnTransform();
    initPos = transform->get_position();
    initScale = transform->get_localScale();
    initRotation = transform->get_rotation();
}

// Takes the level sizes as the new starting size, where Initialize uses the calculated box. The
// targets are set along with them, so ProgressiveResize brings the box to these sizes if it
// differs, and Reset restores the same values.
void QZ_Physics::SaveNewInitialDimensions()
{
    CalculatePhysicsDimensions();
    targetWidth = initWidth = physicsWidth;
    targetHeight = initHeight = physicsHeight;
}

// The strings are the names under which the script side finds the members, and they repeat the C++
// spelling, unusual ones included. Internal helpers such as ResizeCollider and ProgressiveResize
// are not listed.
ORVEX_SCRIPT_CLASS(QZ_Physics, GameRegistration::kModule, "", "QZ_Physics")
{
    using namespace GameRegistration;
    using P = QZ_Physics;
    c.Constructor(&P::ScriptConstructor);
    c.Field("physicsManager", &P::physicsManager, kRuntime);
    c.Field("screenManager", &P::screenManager, kRuntime);
    c.Field("gameWorldManager", &P::gameWorldManager, kRuntime);
    c.Field("id", &P::id, kRuntime);
    c.Field("initPos", &P::initPos, kRuntime);
    c.Field("initScale", &P::initScale, kRuntime);
    c.Field("initRotation", &P::initRotation, kRuntime);
    c.Field("lastPosition", &P::lastPosition, kRuntime);
    // kLevelData and kRuntime separate the fields that a level sets from those that the running
    // game fills in, so a field that changes its role needs its mark changed as well.
    c.Field("my_enabled", &P::my_enabled, kLevelData);
    c.Field("affectedByGravity", &P::affectedByGravity, kLevelData);
    c.Field("disactivateGravityTemporarily", &P::disactivateGravityTemporarily, kRuntime);
    c.Field("affectedByMagnets", &P::affectedByMagnets, kLevelData);
    c.Field("canMove", &P::canMove, kRuntime);
    c.Field("displacesOtherObjectsWhenCollision", &P::displacesOtherObjectsWhenCollision, kLevelData);
    c.Field("isPushable", &P::isPushable, kLevelData);
    c.Field("enabledThisFrame", &P::enabledThisFrame, kRuntime);
    c.Field("quad", &P::quad, kRuntime);
    c.Field("isMoving", &P::isMoving, kRuntime);
    c.Field("lastMovement", &P::lastMovement, kRuntime);
    c.Field("hasTriedToMoveLeft", &P::hasTriedToMoveLeft, kRuntime);
    c.Field("hasTriedToMoveRight", &P::hasTriedToMoveRight, kRuntime);
    c.Field("hasToRecalculateStickPixel", &P::hasToRecalculateStickPixel, kRuntime);
    c.Field("isStickedToLeft", &P::isStickedToLeft, kRuntime);
    c.Field("isStickedToRight", &P::isStickedToRight, kRuntime);
    c.Field("isStickedToTop", &P::isStickedToTop, kRuntime);
    c.Field("isStickedFloor", &P::isStickedFloor, kRuntime);
    c.Field("wasStickedToTop", &P::wasStickedToTop, kRuntime);
    c.Field("wasStickedToLeft", &P::wasStickedToLeft, kRuntime);
    c.Field("wasStickedToRight", &P::wasStickedToRight, kRuntime);
    c.Field("velocityBeforeSticked", &P::velocityBeforeSticked, kRuntime);
    c.Field("canActivateTriggers", &P::canActivateTriggers, kLevelData);
    c.Field("isPushingSomething", &P::isPushingSomething, kRuntime);
    c.Field("canTryPushing", &P::canTryPushing, kRuntime);
    c.Field("lastPositionOnTerrain", &P::lastPositionOnTerrain, kRuntime);
    c.Field("marked", &P::marked, kRuntime);
    c.Field("currentTerrain", &P::currentTerrain, kRuntime);
    c.Field("currentTerrainPixel", &P::currentTerrainPixel, kRuntime);
    c.Field("isGrounded", &P::isGrounded, kRuntime);
    c.Field("justStartedFalling", &P::justStartedFalling, kRuntime);
    c.Field("wasOnTerrainBeforeStartedFalling", &P::wasOnTerrainBeforeStartedFalling, kRuntime);
    c.Field("timeToStartFalling", &P::timeToStartFalling, kRuntime);
    c.Field("isOnTerrain", &P::isOnTerrain, kRuntime);
    c.Field("isOverIce", &P::isOverIce, kRuntime);
    c.Field("wasOverIce", &P::wasOverIce, kRuntime);
    c.Field("isOutOfTerrain", &P::isOutOfTerrain, kRuntime);
    c.Field("elapsedTimeOutOfTerrain", &P::elapsedTimeOutOfTerrain, kRuntime);
    c.Field("isOnTerrainThisFrame", &P::isOnTerrainThisFrame, kRuntime);
    c.Field("wasOnTerrainLastFrame", &P::wasOnTerrainLastFrame, kRuntime);
    c.Field("collisionInfo", &P::collisionInfo, kRuntime);
    c.Field("physicsWidth", &P::physicsWidth, kLevelData);
    c.Field("physicsHeight", &P::physicsHeight, kLevelData);
    c.Field("velocity", &P::velocity, kRuntime);
    c.Field("lastVelocity", &P::lastVelocity, kRuntime);
    c.Field("lastVelocityTwoFramesAgo", &P::lastVelocityTwoFramesAgo, kRuntime);
    c.Field("velocityModifier", &P::velocityModifier, kRuntime);
    c.Field("acceleration", &P::acceleration, kRuntime);
    c.Field("default_Enabled", &P::default_Enabled, kLevelData);
    c.Field("disableAutoSleeping", &P::disableAutoSleeping, kLevelData);
    c.Field("hasToCheckCollisions", &P::hasToCheckCollisions, kRuntime);
    c.Field("collisionLayer", &P::collisionLayer, kLevelData);
    c.Field("doNotCollisionWith", &P::doNotCollisionWith, kLevelData);
    c.Field("redApplyed", &P::redApplyed, kRuntime);
    c.Field("redCounter", &P::redCounter, kRuntime);
    c.Field("ignoreTerrainCollisions", &P::ignoreTerrainCollisions, kLevelData);
    c.Field("ignoreObjectCollisions", &P::ignoreObjectCollisions, kLevelData);
    c.Field("disableCollisionsFromFloor", &P::disableCollisionsFromFloor, kLevelData);
    c.Field("ignoreCheckGroundedForRed", &P::ignoreCheckGroundedForRed, kLevelData);
    c.Field("targetHeight", &P::targetHeight, kRuntime);
    c.Field("targetWidth", &P::targetWidth, kRuntime);
    c.Field("changeHeightDirection", &P::changeHeightDirection, kLevelData);
    c.Field("changeWidthDirection", &P::changeWidthDirection, kLevelData);
    c.Field("initWidth", &P::initWidth, kRuntime);
    c.Field("initHeight", &P::initHeight, kRuntime);
    c.Field("progressiveColliderChangeSpeed", &P::progressiveColliderChangeSpeed, kLevelData);
    c.Field("framesForGrounding", &P::framesForGrounding, kRuntime);
    c.Field("fireParticleList", &P::fireParticleList, kRuntime);
    c.Field("fireSpriteDisplacementList", &P::fireSpriteDisplacementList, kRuntime);
    c.Field("numberOfFireParticles", &P::numberOfFireParticles, kLevelData);
    c.Field("fireParticleSize", &P::fireParticleSize, kLevelData);
    c.Field("sizeVariation", &P::sizeVariation, kLevelData);
    c.Field("particleDisplacementHeightPerc", &P::particleDisplacementHeightPerc, kLevelData);
    c.Field("particleDisplacementHeightPercVariation", &P::particleDisplacementHeightPercVariation, kLevelData);
    c.Field("xPositionVariation", &P::xPositionVariation, kLevelData);
    c.Field("spawnParticles", &P::spawnParticles, kLevelData);
    c.Field("particleDisplacementY", &P::particleDisplacementY, kRuntime);
    c.Field("hasBeenOnTerrainOnce", &P::hasBeenOnTerrainOnce, kRuntime);
    c.Field("skipFrames", &P::skipFrames, kLevelData);

    // The methods in this first group carry kVirtual; those after the blank line do not.
    c.Method<&P::GetAccelerationInput>("GetAccelerationInput", kVirtual);
    c.Method<&P::GetFrictionFactor>("GetFrictionFactor", kVirtual);
    c.Method<&P::IsNotOnTerrain>("IsNotOnTerrain", kVirtual);
    c.Method<&P::IsOnNotReadedTerrain>("IsOnNotReadedTerrain", kVirtual);
    c.Method<&P::IsOnReadedTerrain>("IsOnReadedTerrain", kVirtual);
    c.Method<&P::IsOverOutOfTerrainElapsedTime>("IsOverOutOfTerrainElapsedTime", kVirtual);
    c.Method<&P::GetDebugLinesColor>("GetDebugLinesColor", kVirtual);
    c.Method<&P::IsConnectedToStatic>("IsConnectedToStatic", kVirtual);
    c.Method<&P::IsConnectedToStaticRec>("IsConnectedToStaticRec", kVirtual);
    c.Method<&P::NotifyOverlaping>("NotifyOverlaping", kVirtual);
    c.Method<&P::LateUpdate>("LateUpdate", kVirtual);
    c.Method<&P::UpdateBounceStuff>("UpdateBounceStuff", kVirtual);
    c.Method<&P::UpdateGraphicsDisplacement>("UpdateGraphicsDisplacement", kVirtual);
    // ChangeColliderHeight and ChangeColliderWidth are overloaded, so the cast picks the version
    // by its parameters. The four-argument versions are virtual, and the three-argument ones are
    // registered further down under the same names without that mark.
    c.Method<static_cast<void (P::*)(float, Direction, bool, bool)>(&P::ChangeColliderHeight)>("ChangeColliderHeight",
                                                                                               kVirtual);
    c.Method<&P::DoFireParticleEffects>("DoFireParticleEffects", kVirtual);
    c.Method<&P::AttachFireParticle>("AttachFireParticle", kVirtual);
    c.Method<&P::SetForceUnattachAllParticles>("SetForceUnattachAllParticles", kVirtual);
    c.Method<&P::ForceUnAttachAllParticles>("ForceUnAttachAllParticles", kVirtual);
    c.Method<static_cast<void (P::*)(float, Direction, bool, bool)>(&P::ChangeColliderWidth)>("ChangeColliderWidth",
                                                                                              kVirtual);
    c.Method<&P::Initialize>("Initialize", kVirtual);
    c.Method<&P::SetAccelerationModifier>("SetAccelerationModifier", kVirtual);
    c.Method<&P::GetCurrentMaxVelocity>("GetCurrentMaxVelocity", kVirtual);
    c.Method<&P::ApplyMaxSpeed>("ApplyMaxSpeed", kVirtual);
    c.Method<&P::CalculatePhysicsDimensions>("CalculatePhysicsDimensions", kVirtual);
    c.Method<&P::CalculateCurrentTerrain>("CalculateCurrentTerrain", kVirtual);
    c.Method<&P::SetHasBeenOnTerrainOnce>("SetHasBeenOnTerrainOnce", kVirtual);
    c.Method<&P::CanUpdateTerrainStuff>("CanUpdateTerrainStuff", kVirtual);
    c.Method<&P::Disable>("Disable", kVirtual);
    c.Method<&P::Enable>("Enable", kVirtual);
    c.Method<&P::CanStackObjectsOnTop>("CanStackObjectsOnTop", kVirtual);
    c.Method<&P::PreReset>("PreReset", kVirtual);
    c.Method<&P::Reset>("Reset", kVirtual);
    c.Method<&P::HasToCheckCollisions>("HasToCheckCollisions", kVirtual);
    c.Method<&P::SetGrounded>("SetGrounded", kVirtual);
    c.Method<&P::SetOnAir>("SetOnAir", kVirtual);
    c.Method<&P::Move>("Move", kVirtual);
    c.Method<&P::CheckCollisionsWithTerrain>("CheckCollisionsWithTerrain", kVirtual);
    c.Method<&P::ResetAllCollisionsWithTerrain>("ResetAllCollisionsWithTerrain", kVirtual);
    c.Method<&P::SaveState>("SaveState", kVirtual);
    c.Method<&P::IsTrigger>("IsTrigger", kVirtual);
    c.Method<&P::IsPushable>("IsPushable", kVirtual);
    c.Method<&P::IsCharacter>("IsCharacter", kVirtual);
    c.Method<&P::UpdateBrownStuff>("UpdateBrownStuff", kVirtual);
    c.Method<&P::UpdateControlVars>("UpdateControlVars", kVirtual);
    c.Method<&P::ResetRedStuff>("ResetRedStuff", kVirtual);
    c.Method<&P::CanBeBurnt>("CanBeBurnt", kVirtual);
    c.Method<&P::UpdateRedCounter>("UpdateRedCounter", kVirtual);
    c.Method<&P::SetPositionWithoutDetectingCollisions>("SetPositionWithoutDetectingCollisions", kVirtual);
    c.Method<&P::AddForce>("AddForce", kVirtual);
    c.Method<&P::ApplyColorEffect>("ApplyColorEffect", kVirtual);

    c.Method<&P::GetPhysicsManager>("GetPhysicsManager");
    c.Method<&P::SetIgnoreObjectsCollisions>("SetIgnoreObjectsCollisions");
    c.Method<&P::RecalculateCollisionsLayers>("RecalculateCollisionsLayers");
    c.Method<&P::CanCollisionWith>("CanCollisionWith");
    c.Method<&P::GetCollisionLayer>("GetCollisionLayer");
    c.Method<&P::GetPosition>("GetPosition");
    c.Method<&P::GetLastPosition>("GetLastPosition");
    c.Method<&P::IsOverIce>("IsOverIce");
    c.Method<&P::IsOnTerrain>("IsOnTerrain");
    c.Method<&P::IsOnAir>("IsOnAir");
    c.Method<&P::JustStartedFallingButIsGrounded>("JustStartedFallingButIsGrounded");
    c.Method<&P::IsGrounded>("IsGrounded");
    c.Method<&P::GetLastMovement>("GetLastMovement");
    c.Method<&P::GetCurrentTerrainPixel>("GetCurrentTerrainPixel");
    c.Method<&P::GetCurrentTerrain>("GetCurrentTerrain");
    c.Method<&P::IsInsideTerrain>("IsInsideTerrain");
    c.Method<&P::GetHeight>("GetHeight");
    c.Method<&P::GetWidth>("GetWidth");
    c.Method<static_cast<void (P::*)(float, Direction, bool)>(&P::ChangeColliderHeight)>("ChangeColliderHeight");
    c.Method<static_cast<void (P::*)(float, Direction, bool)>(&P::ChangeColliderWidth)>("ChangeColliderWidth");
    c.Method<&P::GetCenterPosition>("GetCenterPosition");
    c.Method<&P::GetBottomCenterPosition>("GetBottomCenterPosition");
    c.Method<&P::GetTopCenterPosition>("GetTopCenterPosition");
    c.Method<&P::GetCenterLeftPosition>("GetCenterLeftPosition");
    c.Method<&P::GetCenterRightPosition>("GetCenterRightPosition");
    c.Method<&P::GetTopLeftPosition>("GetTopLeftPosition");
    c.Method<&P::GetTopRightPosition>("GetTopRightPosition");
    c.Method<&P::GetBottomLeftPosition>("GetBottomLeftPosition");
    c.Method<&P::GetBottomRightPosition>("GetBottomRightPosition");
    c.Method<&P::GetLastCenterPosition>("GetLastCenterPosition");
    c.Method<&P::GetLastBottomCenterPosition>("GetLastBottomCenterPosition");
    c.Method<&P::GetLastTopCenterPosition>("GetLastTopCenterPosition");
    c.Method<&P::GetLastCenterLeftPosition>("GetLastCenterLeftPosition");
    c.Method<&P::GetLastCenterRightPosition>("GetLastCenterRightPosition");
    c.Method<&P::GetLastTopLeftPosition>("GetLastTopLeftPosition");
    c.Method<&P::GetLastTopRightPosition>("GetLastTopRightPosition");
    c.Method<&P::GetLastBottomLeftPosition>("GetLastBottomLeftPosition");
    c.Method<&P::GetLastBottomRightPosition>("GetLastBottomRightPosition");
    c.Method<&P::GetVelocity>("GetVelocity");
    c.Method<&P::GetLastVelocity>("GetLastVelocity");
    c.Method<&P::GetVelocityTwoFramesAgo>("GetVelocityTwoFramesAgo");
    c.Method<&P::SetVelocity>("SetVelocity");
    c.Method<&P::GetVelocityModifier>("GetVelocityModifier");
    c.Method<&P::SetVelocityModifier>("SetVelocityModifier");
    c.Method<&P::GetMinXVelocityFromRightConnectedCollisions>("GetMinXVelocityFromRightConnectedCollisions");
    c.Method<&P::GetMaxXVelocityFromLeftConnectedCollisions>("GetMaxXVelocityFromLeftConnectedCollisions");
    c.Method<&P::IsEnabled>("IsEnabled");
    c.Method<&P::CanMove>("CanMove");
    c.Method<&P::SetCanMove>("SetCanMove");
    c.Method<&P::IsSleeping>("IsSleeping");
    c.Method<&P::SetGravityTemporarilyDisactivated>("SetGravityTemporarilyDisactivated");
    c.Method<&P::IsGravityTemporarilyDisactivated>("IsGravityTemporarilyDisactivated");
    c.Method<&P::SetFramesForGrounding>("SetFramesForGrounding");
    c.Method<&P::IsStickedNotFloor>("IsStickedNotFloor");
    c.Method<&P::WasStickedNotFloor>("WasStickedNotFloor");
    c.Method<&P::UpdatePushingStuff>("UpdatePushingStuff");
    c.Method<&P::UpdateIceStuff>("UpdateIceStuff");
    c.Method<&P::ActivateBurnThisFrame>("ActivateBurnThisFrame");
    c.Method<&P::HasCollidedWithObject>("HasCollidedWithObject");
    c.Method<&P::CalculateCheckCollisionsOrder>("CalculateCheckCollisionsOrder");
    c.Method<&P::AddCollisionWithObject>("AddCollisionWithObject");
    c.Method<&P::UpdateOutSideTerrainStatus>("UpdateOutSideTerrainStatus");
    c.Method<&P::printC>("printC");
    c.Method<&P::SaveNewInitialTransform>("SaveNewInitialTransform");
    c.Method<&P::SaveNewInitialDimensions>("SaveNewInitialDimensions");
}
