/*
 * Runs a launcher and the pool of coconuts it shoots, each with its own state machine. In both,
 * UpdateState picks the next state and ChangeState does the work of entering it. The launcher
 * waits in Idle, shoots on entering Spawn, and stays in Disconnected while its energy receiver has
 * no connection. A coconut goes from Disactivated to Attack and back, usually through Crash, and
 * Disactivated is also what marks it as free in launchedCocos. Shoot prepares a free coconut and
 * sets activateCoconut, which the coconut's own update then turns into a flight.
 */
#include "Game/Creatures/QZ_ZidoRuze.h"

#include <cmath>
#include <numbers>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_EnergyPoint.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Resources.h"
#include "ScriptAPI/RotationTypes.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace ZidoRuzeDetail
{
// Only z changes; x and y are read back from the transform so that the object stays where the
// level put it.
void ZidoRuzeDepth(const Ref<QZ_GraphicsSprite>& sprite, float z)
{
    if (!Game::Alive(sprite))
        return;
    Ref<OrvexEngine::Transform> t = sprite->get_transform();
    const Vector3 p = t->get_position();
    t->set_position(Vector3(p.x, p.y, z));
}
void ZidoRuzeAnimation(const Ref<QZ_GraphicsSprite>& sprite, const char* name)
{
    if (Game::Alive(sprite))
        sprite->SetAnimation(Game::Text(name));
}
} // namespace ZidoRuzeDetail

using namespace ZidoRuzeDetail;

QZ_Coconut::~QZ_Coconut() = default;
QZ_ZidoRuze::~QZ_ZidoRuze() = default;

// ---- QZ_Coconut -------------------------------------------------------------------------------

void QZ_Coconut::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    zPosition = -7.05f;
}

void QZ_Coconut::Initialize()
{
    physicsComponent = GetComponent<QZ_PhysicsMovable>();
    sprite = GetComponent<QZ_GraphicsSprite>();
    ZidoRuzeDepth(sprite, zPosition);
    QZ_Logic::Initialize();
}

void QZ_Coconut::Reset()
{
    QZ_Logic::Reset();
    SetBurning(false);
    // A launch still waiting is dropped here, which is why Shoot resets the coconut before it sets
    // this flag.
    activateCoconut = false;
}

int32_t QZ_Coconut::GetNumBounces() const
{
    return Game::Alive(physicsComponent) ? physicsComponent->GetNumBounces() : 0;
}

void QZ_Coconut::SetBurning(bool burning)
{
    // The tint is touched only when the value changes, while the flag below is stored even without
    // a sprite because ApplyObjectEffect reads it.
    if (Game::Alive(sprite) && burning != isBurning)
        sprite->SetColor(burning ? OrvexEngine::Color(1.0f, 0.5f, 0.0f, 1.0f) : OrvexEngine::Color(1, 1, 1, 1));
    isBurning = burning;
}

void QZ_Coconut::SetOrientation()
{
    // This vector points backwards along the flight, and the coconut's local down is turned
    // towards it, so its top faces the way it moves. Moving right gives (-1, 0, 0), a turn of -90
    // degrees about z.
    Vector3 v = physicsComponent->GetLastMovement() * -1.0f;
    v.z = 0.0f;
    v = v.get_normalized();
    Ref<OrvexEngine::Transform> t = get_transform();
    if (v == Vector3(0.0f, 1.0f, 0.0f))
        t->Rotate(Vector3(0.0f, 0.0f, 180.0f));
    else
        t->set_rotation(Quaternion::FromToRotation(Vector3(0.0f, -1.0f, 0.0f), v));
}

// Stops the body completely, for a crash and for a coconut put away. Entering Attack undoes it by
// enabling the body and turning gravity back on.
void QZ_Coconut::MakeCrash()
{
    if (!Game::Alive(physicsComponent))
        return;
    physicsComponent->affectedByGravity = false;
    physicsComponent->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
    physicsComponent->Disable();
}

void QZ_Coconut::SetShown(bool shown)
{
    // Only the drawing is switched, so the object stays in the pool for the next shot.
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(shown);
}

void QZ_Coconut::KillIt(Dying wayToDie)
{
    QZ_Logic::KillIt(wayToDie);
    // The flag is acted on by the next update in Attack, which turns it into a crash. Entering
    // Attack clears it, so a kill left over from an earlier flight does not end the new one.
    destroyCoconut = true;
}

// The way of dying follows the state the coconut was launched in, so a burning one passes on
// FireZidoruze and any other Normal.
void QZ_Coconut::ApplyObjectEffect(QZ_Collision o)
{
    if (Game::Alive(o.otherObject))
        SendGameMessageUpwards(o.otherObject->get_gameObject(), GameMessage::KillIt,
                               ScriptRuntime::Box(isBurning ? Dying::FireZidoruze : Dying::Normal));
}

QZ_Logic::LogicState QZ_Coconut::UpdateState()
{
    switch (currentState)
    {
    case LogicState::Disactivated:
        if (!activateCoconut)
            return currentState;
        // The request is used up here, so one shot gives one flight.
        activateCoconut = false;
        return LogicState::Attack;
    case LogicState::Attack:
    {
        SetOrientation();
        QZ_PhysicsMovable& body = *physicsComponent;
        const bool touching = body.collisionInfo->HasAnyCollision();
        const bool still = body.GetVelocity() == Vector3(0.0f, 0.0f, 0.0f);
        // These cases crash whatever the terrain colour: a kill, coming to rest against something,
        // or touching an object.
        if (destroyCoconut || (still && touching) || body.collisionInfo->HasCollisionsWithObjects())
            return LogicState::Crash;
        // A coconut that has left the terrain for too long or fallen asleep is put away directly,
        // without the crash sound or animation.
        if (body.IsOverOutOfTerrainElapsedTime() || body.IsSleeping())
            return LogicState::Disactivated;
        if (!touching)
            return currentState;
        // The first side with a terrain hit decides, in this order, and the rest are not looked
        // at. A coconut touching a white floor and a wall of a crashing colour flies on, because
        // the floor comes first.
        for (Direction d : {Direction::Floor, Direction::Roof, Direction::Left, Direction::Right})
        {
            const QZ_Collision& terrain = body.collisionInfo->GetCollisionDirection(d)->collisionWithTerrain;
            if (terrain.hasCollided)
                return terrain.collisionColor != TerrainColor::White && terrain.collisionColor != TerrainColor::Green
                           ? LogicState::Crash
                           : currentState;
        }
        return currentState;
    }
    case LogicState::Crash:
        // The coconut is not free for another shot until its crash animation has ended; without a
        // sprite it is free at once.
        return !Game::Alive(sprite) || sprite->IsAnimationDone() ? LogicState::Disactivated : currentState;
    default:
        return currentState;
    }
}

void QZ_Coconut::ChangeState(LogicState state)
{
    if (state == LogicState::Attack)
    {
        ZidoRuzeAnimation(sprite, MechanismTexts::kCoconutFlyingAnimation);
        destroyCoconut = false;
        physicsComponent->Enable();
        physicsComponent->affectedByGravity = true;
        SetShown(true);
    }
    else if (state == LogicState::Crash)
    {
        if (Game::Alive(gameWorldManager))
            gameWorldManager->PlayFx(Game::Text(MechanismTexts::kCoconutCrashSound), GetFxGameObject());
        ZidoRuzeAnimation(sprite, MechanismTexts::kCoconutCrashAnimation);
        MakeCrash();
    }
    else if (state == LogicState::Disactivated)
    {
        SetShown(false);
        // Needed here as well, because this state can be reached straight from Attack or from the
        // launcher's Reset without passing through Crash.
        MakeCrash();
    }
    QZ_Logic::ChangeState(state);
}

// ---- QZ_ZidoRuze ------------------------------------------------------------------------------

void QZ_ZidoRuze::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    timeBetweenCocos = 1.0f;
    timeBetweenCocosOnFire = 0.33f;
    cocosLaunchPower = 100.0f;
    preCreatedCoconuts = 5;
    zPosition = -7.1f;
    timeRandomizerPerc = 0.1f;
}

void QZ_ZidoRuze::Initialize()
{
    // A prefab set in the level takes precedence over the default resource.
    if (!coconutPrefab)
        coconutPrefab = OrvexEngine::Resources::Load(Game::Text(MechanismTexts::kCoconutPrefabPath));
    physics = GetComponent<QZ_Physics>();
    sprite = GetComponent<QZ_GraphicsSprite>();
    ZidoRuzeDepth(sprite, zPosition);
    // The override allows a receiver outside the launcher's own children. With neither,
    // CheckConnected counts the launcher as connected.
    energyReciever =
        Game::Alive(energyRecieverOverride) ? energyRecieverOverride : GetComponentInChildren<QZ_EnergyReciever>();
    // The checker child is optional; without it CheckBurning reports no fire.
    if (Ref<OrvexEngine::Transform> child = get_transform()->Find(Game::Text(MechanismTexts::kFireCheckerChild)))
        fireChecker = child->GetComponent<QZ_ColorChecker>();
    // The direction is taken from the rotation once, so turning the launcher later does not turn
    // its shots.
    CalculateCocosLaunchVelocity();
    launchedCocos = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Coconut>>>();
    QZ_Logic::Initialize();
    // The pool is filled last, since CreateCoconut needs the prefab, the list and the game world.
    for (int32_t i = 0; i < preCreatedCoconuts; i++)
        CreateCoconut();
}

void QZ_ZidoRuze::CalculateCocosLaunchVelocity()
{
    float angle = 0.0f;
    Vector3 axis;
    get_transform()->get_rotation().ToAngleAxis(angle, axis);
    // The angle comes in degrees and without a sign, so the z axis supplies the sign before the
    // change to radians. With a power of 100, no rotation shoots straight down at (0, -100, 0),
    // and 90 degrees about +z shoots right at (100, 0, 0).
    const float a = angle * axis.z * std::numbers::pi_v<float> / 180.0f;
    cocosLaunchVelocity = Vector3(std::sin(a), -std::cos(a), 0.0f) * cocosLaunchPower;
}

// Each coconut made here joins launchedCocos, so it can be found again for later shots. The result
// is null when the prefab, the game world or the coconut component is missing.
Ref<QZ_Coconut> QZ_ZidoRuze::CreateCoconut()
{
    if (!coconutPrefab || !Game::Alive(gameWorldManager))
    {
        OrvexEngine::Debug::LogError(Game::Text("QZ_ZidoRuze " + Game::Utf8(get_name()) + " has no coconut to shoot"));
        return nullptr;
    }
    Ref<OrvexEngine::GameObject> go = gameWorldManager->CreateGameObject(coconutPrefab, get_transform()->get_position(),
                                                                         Quaternion::Euler(0.0f, 180.0f, 0.0f));
    Ref<QZ_Coconut> coconut = go ? go->GetComponent<QZ_Coconut>() : nullptr;
    if (coconut)
        launchedCocos->Add(coconut);
    return coconut;
}

// Null means that no living coconut is free, and Shoot then makes a new one. The pool therefore
// grows with demand: with five made at the start and all in flight, the sixth is created and kept.
Ref<QZ_Coconut> QZ_ZidoRuze::FindEmptyCoconutSlot()
{
    for (int32_t i = 0; i < launchedCocos->Count(); i++)
        if (Game::Alive((*launchedCocos)[i]) && (*launchedCocos)[i]->GetCurrentState() == LogicState::Disactivated)
            return (*launchedCocos)[i];
    return nullptr;
}

bool QZ_ZidoRuze::CheckConnected()
{
    return !Game::Alive(energyReciever) || energyReciever->isConnected;
}

void QZ_ZidoRuze::PlayRestAnimation()
{
    ZidoRuzeAnimation(sprite, isBurning ? MechanismTexts::kZidoRuzeBurningAnimation : MechanismTexts::kIdleAnimation);
}

void QZ_ZidoRuze::CheckBurning()
{
    const bool wasBurning = isBurning;
    if (Game::Alive(fireChecker))
    {
        fireChecker->checkingColor = true;
        isBurning = fireChecker->GetCurrentState() == LogicState::Activated;
    }
    else
        isBurning = false;
    if (currentState == LogicState::Spawn)
        return;
    if (isBurning && !wasBurning)
    {
        ZidoRuzeAnimation(sprite, MechanismTexts::kZidoRuzeBurningAnimation);
        // Catching fire can only shorten the current wait. With the default 0.33, a remaining 0.8
        // drops to 0.33, while 0.2 stays as it is.
        if (timeBetweenCocosNow > timeBetweenCocosOnFire)
            timeBetweenCocosNow = timeBetweenCocosOnFire;
    }
    else if (!isBurning && wasBurning)
        ZidoRuzeAnimation(sprite, MechanismTexts::kIdleAnimation);
}

void QZ_ZidoRuze::Reset()
{
    isBurning = false;
    // Coconuts in flight are hidden and stopped, which also makes them free for the first shots
    // after the reset. The list is checked because Initialize creates it.
    if (launchedCocos)
        for (int32_t i = 0; i < launchedCocos->Count(); i++)
            if (Game::Alive((*launchedCocos)[i]))
                (*launchedCocos)[i]->ChangeState(LogicState::Disactivated);
    QZ_Logic::Reset();
}

void QZ_ZidoRuze::Pause()
{
    if (Game::Alive(sprite))
        sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_ZidoRuze::Unpause()
{
    if (Game::Alive(sprite))
        sprite->Unpause();
    QZ_Logic::Unpause();
}

QZ_Logic::LogicState QZ_ZidoRuze::UpdateState()
{
    switch (currentState)
    {
    case LogicState::Idle:
        timeBetweenCocosNow -= OrvexEngine::Time::get_deltaTime();
        // The connection is tested before the countdown's result, so a launcher that loses its
        // energy does not shoot even if its wait has just ended.
        if (!CheckConnected())
            return LogicState::Disconnected;
        CheckBurning();
        return timeBetweenCocosNow <= 0.0f ? LogicState::Spawn : currentState;
    case LogicState::Spawn:
        // The next wait starts only after the shot animation, so the time between two shots is the
        // animation's length plus the wait.
        return !Game::Alive(sprite) || sprite->IsAnimationDone() ? LogicState::Idle : currentState;
    case LogicState::Disconnected:
        if (Game::Alive(physics) && !physics->IsSleeping())
        {
            CheckBurning();
            // CheckBurning may have started another animation, so the sprite is paused again after
            // it.
            if (Game::Alive(sprite))
                sprite->Pause();
        }
        if (!CheckConnected())
            return currentState;
        if (Game::Alive(sprite))
            sprite->Unpause();
        // Entering Idle sets a fresh wait, so a reconnected launcher does not fire at once.
        return LogicState::Idle;
    default:
        return currentState;
    }
}

void QZ_ZidoRuze::Shoot()
{
    Ref<QZ_Coconut> coconut = FindEmptyCoconutSlot();
    if (coconut)
    {
        // A reused coconut may still carry the fire, flags and motion of its last flight, so its
        // logic and its body are both reset before anything new is set on them.
        coconut->Reset();
        coconut->physicsComponent->Reset();
        coconut->get_transform()->Rotate(Vector3(0.0f, 180.0f, 0.0f));
    }
    else
        coconut = CreateCoconut();
    if (!coconut)
        return;
    const Vector3 p = get_transform()->get_position();
    QZ_PhysicsMovable& body = *coconut->physicsComponent;
    // The coconut is placed directly, so the jump from where its last flight ended is not taken as
    // a move that could hit something.
    body.SetPositionWithoutDetectingCollisions(
        Vector3(p.x + coconutStartDisplacement.x, p.y + coconutStartDisplacement.y, 0.05f));
    // The launcher's physics is used without a check, because ChangeState has made sure it is
    // alive before calling Shoot.
    body.disableAutoSleeping = physics->disableAutoSleeping;
    // The coconut keeps the launcher's fire as it was at the moment of the shot; later changes do
    // not reach it in flight.
    coconut->SetBurning(isBurning);
    // This must come after the coconut's Reset, which clears the flag. The flight itself begins
    // when the coconut's own update sees it.
    coconut->activateCoconut = true;
    body.SetVelocity(cocosLaunchVelocity);
    // The flag is held by the game world, so launchers firing in the same frame play the shot
    // sound once between them.
    if (!gameWorldManager->GetPlayedZidoruzeShotThisFrame())
    {
        gameWorldManager->PlayFx(Game::Text(MechanismTexts::kZidoRuzeShotSound), GetFxGameObject());
        gameWorldManager->SetPlayedZidoruzeShotThisFrame(true);
    }
}

void QZ_ZidoRuze::ChangeState(LogicState state)
{
    const float t = isBurning ? timeBetweenCocosOnFire : timeBetweenCocos;
    if (state == LogicState::Idle)
    {
        // The random part only lengthens the wait: 1 second with 0.1 gives 1.0 to 1.1 seconds, and
        // a burning launcher's 0.33 gives up to 0.363. This keeps launchers with equal settings
        // from firing in step.
        timeBetweenCocosNow = t + t * timeRandomizerPerc * OrvexEngine::Random::get_value();
        PlayRestAnimation();
    }
    else if (state == LogicState::Disconnected)
    {
        timeBetweenCocosNow = t;
        // The rest animation is chosen before the pause, so the sprite freezes on it and not on a
        // shot.
        PlayRestAnimation();
        if (Game::Alive(sprite))
            sprite->Pause();
    }
    else if (state == LogicState::Spawn)
    {
        // A sleeping launcher, or one on an unread terrain, only plays the shot.
        if (Game::Alive(physics) && !physics->IsSleeping() && !physics->IsOnNotReadedTerrain())
            Shoot();
        ZidoRuzeAnimation(sprite, isBurning ? MechanismTexts::kZidoRuzeBurningShotAnimation
                                            : MechanismTexts::kZidoRuzeShotAnimation);
    }
    QZ_Logic::ChangeState(state);
}

// ---- Registration -----------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_Coconut, GameRegistration::kModule, "", "QZ_Coconut")
{
    using namespace GameRegistration;
    using C = QZ_Coconut;
    c.Constructor(&C::ScriptConstructor);
    c.Field("physicsComponent", &C::physicsComponent, kRuntime);
    c.Field("sprite", &C::sprite, kRuntime);
    c.Field("destroyCoconut", &C::destroyCoconut, kRuntime);
    c.Field("isBurning", &C::isBurning, kRuntime);
    c.Field("activateCoconut", &C::activateCoconut, kRuntime);
    c.Field("zPosition", &C::zPosition, kLevelData);
    c.Method<&C::GetNumBounces>("GetNumBounces");
    c.Method<&C::ApplyObjectEffect>("ApplyObjectEffect");
    c.Method<&C::ActivateCoconut>("ActivateCoconut");
    c.Method<&C::SetBurning>("SetBurning");
}

// Pace, power and pool size are level data, while the current wait and the launch velocity worked
// out from them are runtime fields.
ORVEX_SCRIPT_CLASS(QZ_ZidoRuze, GameRegistration::kModule, "", "QZ_ZidoRuze")
{
    using namespace GameRegistration;
    using Z = QZ_ZidoRuze;
    c.Constructor(&Z::ScriptConstructor);
    c.Field("timeBetweenCocos", &Z::timeBetweenCocos, kLevelData);
    c.Field("timeBetweenCocosOnFire", &Z::timeBetweenCocosOnFire, kLevelData);
    c.Field("cocosLaunchPower", &Z::cocosLaunchPower, kLevelData);
    c.Field("preCreatedCoconuts", &Z::preCreatedCoconuts, kLevelData);
    c.Field("timeBetweenCocosNow", &Z::timeBetweenCocosNow, kRuntime);
    c.Field("cocosLaunchVelocity", &Z::cocosLaunchVelocity, kRuntime);
    c.Field("isBurning", &Z::isBurning, kRuntime);
    c.Field("physics", &Z::physics, kLevelData);
    c.Field("launchedCocos", &Z::launchedCocos, kRuntime);
    c.Field("sprite", &Z::sprite, kRuntime);
    c.Field("fireChecker", &Z::fireChecker, kRuntime);
    c.Field("energyReciever", &Z::energyReciever, kRuntime);
    c.Field("energyRecieverOverride", &Z::energyRecieverOverride, kLevelData);
    c.Field("zPosition", &Z::zPosition, kLevelData);
    c.Field("timeRandomizerPerc", &Z::timeRandomizerPerc, kLevelData);
    c.Field("coconutStartDisplacement", &Z::coconutStartDisplacement, kLevelData);
    c.Field("coconutPrefab", &Z::coconutPrefab, kLevelData);
    c.Method<&Z::CheckConnected>("CheckConnected");
}
