/*
 * Flies a creature from its spawn point to a given place, lets it wander there and then dive in a
 * straight line at the born until it crashes. Enable raises recentEnabled; UpdateState acts on it
 * in Disactivated and goes through Spawn, ReachedPosition, Patrolling, Attack and Crash back to
 * Disactivated, so the same object can be released again. ChangeState does the entry work of each
 * state. positionAfterSpawn must be set before Spawn is entered, because the length of the flight
 * is measured there.
 */
#include "Game/Creatures/QZ_LogicZevirerer.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_ScreenArea.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Creatures/CreatureTexts.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsFlying.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
namespace VT = CreatureTexts;

QZ_LogicZevirerer::~QZ_LogicZevirerer() = default;

void QZ_LogicZevirerer::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    chaseRangeFront = 50.0f;
    chaseRangeBack = 50.0f;
    chaseVisualHeightRange = 50.0f;
    moveToPositionSpeedBase = 80.0f;
    moveToPositionSpeedVariancePerc = 0.25f;
    kamikazedSpeed = 40.0f;
    patrollingSpeed = 1.0f;
    timeToDie = 3.0f;
    recentEnabled = true;
    timeToAttack = 0.5f;
    zPosition = -5.85f;
    // Released by its Dudeved, never by the level.
    initialState = State::Disactivated;
}

void QZ_LogicZevirerer::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSprite>();
    physicsComponent = GetComponent<QZ_PhysicsFlyingCharacter>();
    randomMove = GetComponent<QZ_RandomMove>();
    const char* missing = !Game::Alive(sprite)             ? "sprite"
                          : !Game::Alive(physicsComponent) ? "body"
                          : !Game::Alive(randomMove)       ? "random move"
                                                           : nullptr;
    if (missing)
    {
        isBroken = true;
        OrvexEngine::Debug::Log(
            Game::Text(Game::Utf8(get_name()) + ": missing " + std::string(missing) + ", stays idle"));
    }
    else
    {
        Ref<OrvexEngine::Transform> st = sprite->get_transform();
        Vector3 at = st->get_position();
        at.z = zPosition;
        st->set_position(at);
        RecalculateSeeRangeQuad();
    }
    // Attack counts timeToDie itself down, so the level's value is kept here and put back on each
    // entry into Attack.
    timeToDieNow = timeToDie;
    QZ_Logic::Initialize();
    // Each of these may stay null: without camera or screen map OnCamera answers true, and without
    // the born's body Patrolling never turns into Attack.
    if (Game::Alive(gameWorldManager))
    {
        cam = gameWorldManager->GetGameCamera();
        screenManager = gameWorldManager->GetScreenManager();
        if (Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn(); Game::Alive(born))
            physicsBorn = born->GetBornPhysics();
    }
}

void QZ_LogicZevirerer::SetRandomMoveEnabled(bool enabled)
{
    if (Game::Alive(randomMove))
        randomMove->set_enabled(enabled);
}

// Leaves the creature waiting: with recentEnabled cleared, Disactivated holds until Enable is
// called.
void QZ_LogicZevirerer::Reset()
{
    if (Game::Alive(randomMove))
        randomMove->Reset();
    forceReachPosition = false;
    recentEnabled = false;
    isDead = false;
    kamikazed = false;
    SetRandomMoveEnabled(false);
    moveToPositionSpeed = CalculateMoveToPositionSpeed();
    QZ_Logic::Reset();
}

// Does not change the state; it prepares the body and raises recentEnabled, which Disactivated
// turns into Spawn. The renderer has to come back on here, since entering Disactivated hid it and
// entering Spawn does not show it.
void QZ_LogicZevirerer::Enable()
{
    if (isBroken)
        return;
    kamikazedDir = Vector3::get_zero();
    if (Ref<OrvexEngine::Renderer> r = sprite->GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(true);
    physicsComponent->SetVelocityModifier(Vector3::get_zero());
    physicsComponent->SetPositionWithoutDetectingCollisions(get_transform()->get_position());
    RecalculateSeeRangeQuad();
    recentEnabled = true;
    kamikazed = false;
    SetRandomMoveEnabled(false);
    physicsComponent->Enable();
}

void QZ_LogicZevirerer::Pause()
{
    if (Game::Alive(sprite))
        sprite->Pause();
    if (Game::Alive(randomMove))
        randomMove->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicZevirerer::Unpause()
{
    if (Game::Alive(sprite))
        sprite->Unpause();
    if (Game::Alive(randomMove))
        randomMove->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicZevirerer::KillIt(Dying wayToDie)
{
    QZ_Logic::KillIt(wayToDie);
    isDead = true;
}

// Only an object that carries a QZ_Logic itself gets the message; a logic that sits on a parent
// alone is not enough.
void QZ_LogicZevirerer::ApplyObjectEffect(QZ_Collision col)
{
    if (!Game::Alive(col.otherObject))
        return;
    Ref<OrvexEngine::GameObject> other = col.otherObject->get_gameObject();
    if (other->GetComponent<QZ_Logic>())
        SendGameMessageUpwards(other, GameMessage::KillIt, ScriptRuntime::Box(Dying::Normal));
}

// The direction is not normalized here, so its length scales the speed. A unit direction at a
// speed of 40 gives a velocity of 400.
void QZ_LogicZevirerer::Move(Vector3 direction, float speed)
{
    physicsComponent->velocity = direction * speed * 10.0f;
}

// The variance is the whole spread, half to each side of the base: 80 with 0.25 gives 70 for a
// random value of 0, 80 for 0.5 and 90 for 1.
float QZ_LogicZevirerer::CalculateMoveToPositionSpeed() const
{
    const float r = OrvexEngine::Random::get_value();
    return moveToPositionSpeedBase - (0.5f - r) * moveToPositionSpeedBase * moveToPositionSpeedVariancePerc;
}

// Builds the sight area in offsets of own position minus prey position, as IsInSawRange tests
// them, so the front lies on the mirrored side. With front 80 and back 20, looking right gives a
// centre of -30 and a width of 100, thus -80 to 20: prey is seen up to 80 to the right and 20 to
// the left. The facing is read at the time of the call, so a later turn needs another call.
void QZ_LogicZevirerer::RecalculateSeeRangeQuad()
{
    const bool right = Game::Alive(physicsComponent) && physicsComponent->isLookingRight;
    const float d = right ? (chaseRangeBack - chaseRangeFront) / 2.0f : (chaseRangeFront - chaseRangeBack) / 2.0f;
    seeRangeQuad = QZ_Quad(Vector3(d, 0.0f, 0.0f), chaseRangeFront + chaseRangeBack, chaseVisualHeightRange);
}

// In void mode only the horizontal distance counts, up to half a screen width from the camera. A
// null camera or screen map and other camera modes count as in view; in normal mode, having no
// current screen counts as out of view.
bool QZ_LogicZevirerer::OnCamera()
{
    if (!Game::Alive(cam) || !Game::Alive(screenManager))
        return true;
    const Vector3 at = get_transform()->get_position();
    switch (cam->GetCameraMode())
    {
    case CameraMode::CameraNormal:
    {
        Ref<QZ_ScreenArea> screen = screenManager->CurrentScreen();
        return Game::Alive(screen) &&
               screen->GetQuadWithAddedSides().IsPointInsideQuad(OrvexEngine::Vector2(at.x, at.y));
    }
    case CameraMode::CameraVoid:
        return std::fabs(at.x - cam->get_transform()->get_position().x) <= screenManager->GetScreenWidthFactor() / 2.0f;
    default:
        return true;
    }
}

// A born in its Die state is out of range wherever it is, so no new dive starts at it.
bool QZ_LogicZevirerer::IsInSawRange(Vector3 preyPosition)
{
    if (Game::Alive(gameWorldManager))
        if (Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
            Game::Alive(born) && born->GetCurrentState() == State::Die)
            return false;
    return OnCamera() && seeRangeQuad.IsPointInsideQuad(get_transform()->get_position() - preyPosition);
}

// Steers one frame of the flight and tells whether it is over. The direction comes from the fixed
// spawn point, not the current place, so the path stays a straight line.
bool QZ_LogicZevirerer::MoveToPositionAfterSpawn()
{
    // This is the length of the whole trip, not what is left of it: a target nearer than the
    // margin counts as reached at once, and ReachedPosition then puts the creature on it.
    if (moveToPositionMargin > std::fabs(distanceBetweenTargetAndSpawn))
        return true;
    Vector3 dir = positionAfterSpawn - spawnPosition;
    dir.z = 0.0f;
    dir = dir.get_normalized();
    Vector3 at = get_transform()->get_position();
    // The share of the trip still ahead, 1 at the start and falling towards 0. A tiny trip leaves
    // it at 0 and avoids the division.
    float f = 0.0f;
    if (std::fabs(distanceBetweenTargetAndSpawn) >= 0.001f)
        f = Vector3::Distance(positionAfterSpawn, at) / distanceBetweenTargetAndSpawn;
    // An axis has arrived when it is level with the target or past it in the direction of travel,
    // so a step from 95 to 104 over a target of 100 counts. An axis with equal start and target
    // counts at once.
    const bool xArrived = (positionAfterSpawn.x >= spawnPosition.x && at.x >= positionAfterSpawn.x) ||
                          (spawnPosition.x >= positionAfterSpawn.x && at.x <= positionAfterSpawn.x);
    const bool yArrived = (positionAfterSpawn.y >= spawnPosition.y && at.y >= positionAfterSpawn.y) ||
                          (spawnPosition.y >= positionAfterSpawn.y && at.y <= positionAfterSpawn.y);
    if (xArrived)
    {
        at.x = positionAfterSpawn.x;
        // The finished axis is pinned and dropped without normalizing again, so the other axis
        // keeps its share of the speed.
        dir.x = 0.0f;
    }
    if (yArrived)
    {
        at.y = positionAfterSpawn.y;
        dir.y = 0.0f;
    }
    if (xArrived || yArrived)
        get_transform()->set_position(at);
    // Brakes with the square of the remaining share but keeps a tenth of the speed, so the flight
    // cannot stall short of the target: a speed of 80 is passed on as 80 at the start, 26 halfway
    // and about 8 at the end.
    Move(dir, moveToPositionSpeed * 0.1f + f * f * moveToPositionSpeed * 0.9f);
    return xArrived && yArrived;
}

// Aims once per dive. The first call turns the creature and raises kamikazed; later calls return
// the stored direction, so the dive does not follow a born that moves away. Without the born's
// body the direction is zero and the creature hangs in place, at the longest until timeToDie runs
// out.
Vector3 QZ_LogicZevirerer::CalculateMoveDirKamikazed()
{
    if (kamikazed)
        return kamikazedDir;
    Vector3 dir = Vector3::get_zero();
    if (Game::Alive(physicsBorn))
        dir = physicsBorn->GetCenterPosition() - get_transform()->get_position();
    dir.z = 0.0f;
    dir = dir.get_normalized();
    kamikazed = true;
    // The sprite is taken to point down when unrotated. Straight up is the exact opposite, where
    // FromToRotation has no single axis to turn around and could flip the sprite out of the plane,
    // so the half turn about z is given outright.
    get_transform()->set_rotation(dir == Vector3::get_up() ? Quaternion::Euler(0.0f, 0.0f, 180.0f)
                                                           : Quaternion::FromToRotation(Vector3::get_down(), dir));
    return dir;
}

// Lines the creature up with the surface before the crash animation. A wall contact leaves the
// rotation as it is, and the floor wins when both are hit.
void QZ_LogicZevirerer::RotateByDirection()
{
    if (physicsComponent->collisionInfo->Floor->HasCollided())
        get_transform()->set_rotation(Quaternion::get_identity());
    else if (physicsComponent->collisionInfo->Roof->HasCollided())
        get_transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, 180.0f));
}

State QZ_LogicZevirerer::UpdateState()
{
    if (isBroken)
        return currentState;
    const bool anyContact = physicsComponent->collisionInfo->HasAnyCollision();
    const float dt = OrvexEngine::Time::get_deltaTime();
    switch (currentState)
    {
    case State::Disactivated:
        if (recentEnabled)
        {
            moveToPositionSpeed = CalculateMoveToPositionSpeed();
            recentEnabled = false;
            SetRandomMoveEnabled(false);
            return State::Spawn;
        }
        return currentState;
    case State::Spawn:
        recentEnabled = false;
        if (isDead)
            return State::Crash;
        if (anyContact)
        {
            RotateByDirection();
            return State::Crash;
        }
        // forceReachPosition is tested first, so it ends the flight without another steering step;
        // entering ReachedPosition lowers it again.
        if (forceReachPosition || MoveToPositionAfterSpawn())
        {
            physicsComponent->velocity = Vector3::get_zero();
            physicsComponent->SetVelocityModifier(Vector3::get_zero());
            Move(Vector3::get_zero(), 0.0f);
            return State::ReachedPosition;
        }
        return currentState;
    case State::ReachedPosition:
        return State::Patrolling;
    case State::Patrolling:
    {
        if (isDead)
            return State::Crash;
        State next = currentState;
        // The born has to stay in range for timeToAttack without a break, since a frame out of
        // range zeroes the count. Contacts are looked at only while the born is out of range.
        if (Game::Alive(physicsBorn) && IsInSawRange(physicsBorn->GetPosition()))
        {
            currentTimeToAttack += dt;
            if (currentTimeToAttack >= timeToAttack)
            {
                SetRandomMoveEnabled(false);
                return State::Attack;
            }
        }
        else if (anyContact)
        {
            RotateByDirection();
            return State::Crash;
        }
        else
            currentTimeToAttack = 0.0f;
        Move(randomMove->GetMoveDirection(), patrollingSpeed);
        return next;
    }
    case State::Attack:
        Move(kamikazedDir, kamikazedSpeed);
        timeToDie -= dt;
        // The time limit, 3 s by default, ends a dive that hits nothing.
        if (isDead || timeToDie <= 0.0f || anyContact)
            return State::Crash;
        if (sprite->IsAnimationDone())
            sprite->SetAnimation(Game::Text(VT::kZevirererDiveLoop), true);
        return currentState;
    case State::Crash:
        return sprite->IsAnimationDone() ? State::Disactivated : currentState;
    default:
        return currentState;
    }
}

void QZ_LogicZevirerer::Sound(const char* sound)
{
    if (Game::Alive(gameWorldManager))
        gameWorldManager->PlayFx(Game::Text(sound), GetFxGameObject());
}

// A broken creature skips the entry work, which uses its parts unchecked, and gets the base call
// alone.
void QZ_LogicZevirerer::ChangeState(LogicState state)
{
    if (!isBroken)
        switch (state)
        {
        case State::Spawn:
        {
            sprite->SetAnimation(Game::Text(VT::kZevirererIdle), true);
            kamikazed = false;
            spawnPosition = get_transform()->get_position();
            distanceBetweenTargetAndSpawn = Vector3::Distance(positionAfterSpawn, spawnPosition);
            SetRandomMoveEnabled(false);
            physicsComponent->SetCanMove(true);
            physicsComponent->Enable();
            break;
        }
        case State::ReachedPosition:
        {
            forceReachPosition = false;
            sprite->SetAnimation(Game::Text(VT::kZevirererIdle), true);
            const Vector3 at = get_transform()->get_position();
            // Puts the creature exactly on the target even if the flight was cut short, with z
            // lowered by 0.1. The body gets the same place, so that it and the transform agree.
            const Vector3 place(positionAfterSpawn.x, positionAfterSpawn.y, at.z - 0.1f);
            get_transform()->set_position(place);
            physicsComponent->SetPositionWithoutDetectingCollisions(place);
            break;
        }
        case State::Patrolling:
            currentTimeToAttack = 0.0f;
            sprite->SetAnimation(Game::Text(VT::kZevirererIdle), true);
            SetRandomMoveEnabled(true);
            randomMove->Activate();
            break;
        case State::Attack:
            sprite->SetAnimation(Game::Text(VT::kZevirererDiveStart), true);
            Sound(VT::kZevirererDiveSound);
            timeToDie = timeToDieNow;
            kamikazedDir = CalculateMoveDirKamikazed();
            break;
        case State::Crash:
            sprite->SetAnimation(Game::Text(VT::kZevirererCrash), true);
            Sound(VT::kZevirererCrashSound);
            // Stops the body where it hit while the animation plays; entering Spawn enables it and
            // allows movement again.
            physicsComponent->Disable();
            physicsComponent->SetCanMove(false);
            physicsComponent->velocity = Vector3::get_zero();
            break;
        case State::Disactivated:
            if (Ref<OrvexEngine::Renderer> r = sprite->GetComponent<OrvexEngine::Renderer>())
                r->set_enabled(false);
            physicsComponent->Disable();
            kamikazedDir = Vector3::get_zero();
            break;
        default:
            break;
        }
    QZ_Logic::ChangeState(state);
}

// The ranges, speeds, time limits, margin and depth are level data; the target place and the flags
// are runtime values.
ORVEX_SCRIPT_CLASS(QZ_LogicZevirerer, GameRegistration::kModule, "", "QZ_LogicZevirerer")
{
    using namespace GameRegistration;
    using T = QZ_LogicZevirerer;
    c.Constructor(&T::ScriptConstructor);
    c.Field("physicsComponent", &T::physicsComponent, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("physicsBorn", &T::physicsBorn, kRuntime);
    c.Field("cam", &T::cam, kRuntime);
    c.Field("screenManager", &T::screenManager, kRuntime);
    c.Field("chaseRangeFront", &T::chaseRangeFront, kLevelData);
    c.Field("chaseRangeBack", &T::chaseRangeBack, kLevelData);
    c.Field("chaseVisualHeightRange", &T::chaseVisualHeightRange, kLevelData);
    c.Field("moveToPositionSpeedBase", &T::moveToPositionSpeedBase, kLevelData);
    c.Field("moveToPositionSpeedVariancePerc", &T::moveToPositionSpeedVariancePerc, kLevelData);
    c.Field("moveToPositionSpeed", &T::moveToPositionSpeed, kRuntime);
    c.Field("kamikazedSpeed", &T::kamikazedSpeed, kLevelData);
    c.Field("patrollingSpeed", &T::patrollingSpeed, kLevelData);
    c.Field("spawnPosition", &T::spawnPosition, kRuntime);
    c.Field("positionAfterSpawn", &T::positionAfterSpawn, kRuntime);
    c.Field("kamikazed", &T::kamikazed, kRuntime);
    c.Field("kamikazedDir", &T::kamikazedDir, kRuntime);
    c.Field("timeToDie", &T::timeToDie, kLevelData);
    c.Field("timeToDieNow", &T::timeToDieNow, kRuntime);
    c.Field("forceReachPosition", &T::forceReachPosition, kRuntime);
    c.Field("recentEnabled", &T::recentEnabled, kRuntime);
    c.Field("timeToAttack", &T::timeToAttack, kLevelData);
    c.Field("currentTimeToAttack", &T::currentTimeToAttack, kRuntime);
    c.Field("isDead", &T::isDead, kRuntime);
    c.Field("distanceBetweenTargetAndSpawn", &T::distanceBetweenTargetAndSpawn, kRuntime);
    c.Field("randomMove", &T::randomMove, kRuntime);
    c.Field("moveToPositionMargin", &T::moveToPositionMargin, kLevelData);
    c.Field("zPosition", &T::zPosition, kLevelData);
    c.Method<&T::ApplyObjectEffect>("ApplyObjectEffect");
    c.Method<&T::ActivateDieState>("ActivateDieState");
}
