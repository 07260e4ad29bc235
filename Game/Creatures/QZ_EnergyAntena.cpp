/*
 * Runs a power relay and the rays it launches. On each update the relay reads both receivers,
 * switches the opposite generators, settles a ray direction, and then either launches rays on a
 * timer or puts its heads back to idle. Rays are pooled in antenaRays: a Disactivated one is
 * restarted, and a new one is made only when none is free. Relay and ray meet through isMoving,
 * which a launch sets and the ray's own UpdateState answers by going to Activated. Initialize has
 * to run before any update or reset, because it finds the parts and builds the pool.
 */
#include "Game/Creatures/QZ_EnergyAntena.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_EnergyPoint.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/RotationTypes.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace QZ_EnergyAntenaDetail
{
// A null parent gives null, so lookups can be chained: if a receiver's child is absent, its
// generator and head come out null as well instead of failing here.
Ref<OrvexEngine::Transform> AntenaChild(const Ref<OrvexEngine::Transform>& parent, const char* name)
{
    return parent ? parent->Find(Game::Text(name)) : nullptr;
}

template <class T>
Ref<T> AntenaPart(const Ref<OrvexEngine::Transform>& t)
{
    return t ? t->GetComponent<T>() : nullptr;
}

bool PlaysAnimation(const Ref<QZ_GraphicsSprite>& sprite, const char* name)
{
    return Game::Alive(sprite) && Game::Utf8(sprite->GetCurrentAnimation()) == name;
}
} // namespace QZ_EnergyAntenaDetail
using namespace QZ_EnergyAntenaDetail;

// ---- QZ_EnergyAntena --------------------------------------------------------------------------

QZ_EnergyAntena::~QZ_EnergyAntena() = default;

void QZ_EnergyAntena::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    // Seconds between launches. With the default pool of five this covers a flight of about 1 s (5
    // x 0.2) before more rays are made.
    timeBetweenSpawns = 0.2f;
    currentTimeBetweenSpawns = 0.0f;
    createInitialRays = 5;
    raysDirection = MoveDirection::Stop;
}

void QZ_EnergyAntena::Initialize()
{
    QZ_Logic::Initialize();
    // Each receiver is a child of the relay, and its generator and head are children of that
    // receiver. UpdateState and Reset use these parts without a null check, so the level object
    // has to carry the full set.
    Ref<OrvexEngine::Transform> r1 = AntenaChild(get_transform(), MechanismTexts::kAntenaReciever1);
    Ref<OrvexEngine::Transform> r2 = AntenaChild(get_transform(), MechanismTexts::kAntenaReciever2);
    reciever1 = AntenaPart<QZ_EnergyReciever>(r1);
    reciever2 = AntenaPart<QZ_EnergyReciever>(r2);
    generator1 = AntenaPart<QZ_EnergyGenerator>(AntenaChild(r1, MechanismTexts::kAntenaGenerator1));
    generator2 = AntenaPart<QZ_EnergyGenerator>(AntenaChild(r2, MechanismTexts::kAntenaGenerator2));
    Ref<OrvexEngine::Transform> h1 = AntenaChild(r1, MechanismTexts::kAntenaHead1);
    Ref<OrvexEngine::Transform> h2 = AntenaChild(r2, MechanismTexts::kAntenaHead2);
    node1 = AntenaPart<QZ_Node>(h1);
    node2 = AntenaPart<QZ_Node>(h2);
    antena1Sprite = AntenaPart<QZ_GraphicsSprite>(h1);
    antena2Sprite = AntenaPart<QZ_GraphicsSprite>(h2);
    // A level initialises only the objects that carry a logic; the heads
    // carry none, and an uninitialised sprite neither plays the heads'
    // animations nor reports them, which the relay's sounds depend on.
    for (const Ref<QZ_GraphicsSprite>& head : {antena1Sprite, antena2Sprite})
        if (Game::Alive(head) && !head->IsInitialized())
            head->Initialize();
    // The list must exist before the loop, because CreateRay adds to it. A count of zero or less
    // leaves it empty, and UpdateRays then fills it as launches need.
    antenaRays = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_EnergyAntenaRay>>>();
    for (int32_t i = 0; i < createInitialRays; i++)
        CreateRay();
}

Ref<QZ_EnergyAntenaRay> QZ_EnergyAntena::CreateRay()
{
    Ref<OrvexEngine::GameObject> go = gameWorldManager->CreateGameObject(
        energyAntenaRayPrefab, get_transform()->get_position(), OrvexEngine::Quaternion::Euler(0.0f, 0.0f, 0.0f));
    Ref<QZ_EnergyAntenaRay> ray = go->GetComponent<QZ_EnergyAntenaRay>();
    antenaRays->Add(ray);
    return ray;
}

// Null means that every ray is in flight, which the caller answers by growing the pool.
Ref<QZ_EnergyAntenaRay> QZ_EnergyAntena::FindEmptyAntenaRaySlot()
{
    for (int32_t i = 0; i < antenaRays->Count(); i++)
        if ((*antenaRays)[i]->GetCurrentState() == LogicState::Disactivated)
            return (*antenaRays)[i];
    return nullptr;
}

void QZ_EnergyAntena::DisactivateAllRays()
{
    for (int32_t i = 0; i < antenaRays->Count(); i++)
        (*antenaRays)[i]->isMoving = false;
    // Going back to Stop lets UpdateState choose a side afresh when power returns.
    raysDirection = MoveDirection::Stop;
    const Ref<ScriptRuntime::String> idle = Game::Text(MechanismTexts::kEnergyIdleAnimation);
    antena1Sprite->SetAnimation(idle);
    antena2Sprite->SetAnimation(idle);
}

void QZ_EnergyAntena::UpdateRays()
{
    const Ref<ScriptRuntime::String> active = Game::Text(MechanismTexts::kAntenaActiveAnimation);
    antena1Sprite->SetAnimation(active);
    antena2Sprite->SetAnimation(active);
    if (raysDirection == MoveDirection::Stop)
        return;
    // The sum must pass the interval, and any excess is dropped. At 0.2 s with frames of 0.06 s it
    // runs 0.06, 0.12, 0.18, 0.24, so a ray leaves on the fourth frame.
    currentTimeBetweenSpawns += OrvexEngine::Time::get_deltaTime();
    if (!(currentTimeBetweenSpawns > timeBetweenSpawns))
        return;
    currentTimeBetweenSpawns = 0.0f;
    Ref<QZ_EnergyAntenaRay> ray = FindEmptyAntenaRaySlot();
    if (!ray)
        ray = CreateRay();
    // The heads are read at each launch, so a ray already flying keeps the target it was given.
    const Vector3 head1 = node1->get_transform()->get_position();
    const Vector3 head2 = node2->get_transform()->get_position();
    if (raysDirection == MoveDirection::Left)
        ray->RestartAntenaParameters(head1, head2);
    else
        ray->RestartAntenaParameters(head2, head1);
}

QZ_Logic::LogicState QZ_EnergyAntena::UpdateState()
{
    const bool powered1 = reciever1->IsConnected();
    const bool powered2 = reciever2->IsConnected();
    if (powered1)
    {
        // Called on every powered update. This is harmless, because Enable restarts the path
        // search only when the generator was off.
        generator2->Enable();
        // The direction is chosen only from Stop and then held until both sides are without power.
        // If both gain power in the same update, side 1 is tested first, so the rays go Left, from
        // head 1 to head 2.
        if (raysDirection == MoveDirection::Stop)
            raysDirection = MoveDirection::Left;
    }
    else
        generator2->Disable();
    if (powered2)
    {
        generator1->Enable();
        if (raysDirection == MoveDirection::Stop)
            raysDirection = MoveDirection::Right;
    }
    else
        generator1->Disable();
    if (!powered1 && !powered2)
    {
        // The animation still showing stands for the previous update, so the sound plays once per
        // switch. The test must come before DisactivateAllRays, which changes that animation; the
        // branch below depends on UpdateRays in the same way.
        if (PlaysAnimation(antena1Sprite, MechanismTexts::kAntenaActiveAnimation))
            gameWorldManager->PlayFx(Game::Text(MechanismTexts::kAntenaOffSound), GetFxGameObject());
        DisactivateAllRays();
    }
    else
    {
        if (PlaysAnimation(antena1Sprite, MechanismTexts::kEnergyIdleAnimation))
            gameWorldManager->PlayFx(Game::Text(MechanismTexts::kAntenaOnSound), GetFxGameObject());
        UpdateRays();
    }
    return currentState;
}

void QZ_EnergyAntena::Reset()
{
    QZ_Logic::Reset();
    // A generator's own Reset leaves it enabled. The relay turns both off here, and UpdateState
    // does so again while the opposite receiver has no power.
    generator1->Disable();
    generator2->Disable();
    DisactivateAllRays();
    currentTimeBetweenSpawns = 0.0f;
}

// ---- QZ_EnergyAntenaRay -----------------------------------------------------------------------

QZ_EnergyAntenaRay::~QZ_EnergyAntenaRay() = default;

void QZ_EnergyAntenaRay::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    moveSpeed = 1.0f;
    isMoving = false;
    zPosition = -6.9f;
}

void QZ_EnergyAntenaRay::Initialize()
{
    // ChangeState uses physicsComponent without a check, so this has to be set before the ray's
    // first change of state.
    physicsComponent = GetComponent<QZ_PhysicsTrigger>();
    sprite = GetComponent<QZ_GraphicsSprite>();
    Vector3 p = get_transform()->get_position();
    p.z = zPosition;
    get_transform()->set_position(p);
    QZ_Logic::Initialize();
}

void QZ_EnergyAntenaRay::RestartAntenaParameters(Vector3 from, Vector3 to)
{
    isMoving = true;
    Vector3 d = to - from;
    // With depth left in, part of the unit vector would be spent on z and the ray would cross the
    // screen more slowly: an offset of (30, 0, 40) would give x = 0.6 instead of 1.
    d.z = 0.0f;
    moveDirection = Vector3::Normalize(d);
    toPosition = to;
    physicsComponent->SetPositionWithoutDetectingCollisions(from);
}

bool QZ_EnergyAntenaRay::CheckIfHasArrived()
{
    // A ray whose body is off, asleep or away from readable terrain counts as arrived, which frees
    // it for another launch. ChangeState must therefore enable the body before the first Activated
    // update, or the flight would end at once.
    if (!physicsComponent->IsEnabled() || physicsComponent->IsSleeping() || physicsComponent->IsOnNotReadedTerrain() ||
        physicsComponent->IsOverOutOfTerrainElapsedTime())
        return true;
    const Vector3 p = get_transform()->get_position();
    // Tests for having passed the target, so a long step cannot miss it. One axis is enough: from
    // (0, 0) to (100, 50) the direction is about (0.89, 0.45), and x = 101 ends the flight
    // whatever y is. An axis with no movement is ignored.
    return (moveDirection.x > 0.0f && p.x > toPosition.x) || (moveDirection.x < 0.0f && p.x < toPosition.x) ||
           (moveDirection.y > 0.0f && p.y > toPosition.y) || (moveDirection.y < 0.0f && p.y < toPosition.y);
}

QZ_Logic::LogicState QZ_EnergyAntenaRay::UpdateState()
{
    switch (currentState)
    {
    case LogicState::Disactivated:
        return isMoving ? LogicState::Activated : currentState;
    case LogicState::Activated:
    {
        const Vector3 p = get_transform()->get_position();
        physicsComponent->MoveToPosition(p + moveDirection * (moveSpeed * OrvexEngine::Time::get_deltaTime()));
        const bool arrived = CheckIfHasArrived();
        isMoving = !arrived;
        if (!arrived)
            return currentState;
        SetRendererEnabled(false);
        physicsComponent->Disable();
        return LogicState::Disactivated;
    }
    default:
        return currentState;
    }
}

void QZ_EnergyAntenaRay::SetRendererEnabled(bool enabled)
{
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(enabled);
}

void QZ_EnergyAntenaRay::ChangeState(LogicState state)
{
    // Picture and trigger are switched together, so what can kill is also what can be seen.
    if (state == LogicState::Disactivated)
    {
        isMoving = false;
        SetRendererEnabled(false);
        physicsComponent->Disable();
    }
    else if (state == LogicState::Activated)
    {
        SetRendererEnabled(true);
        physicsComponent->Enable();
    }
    QZ_Logic::ChangeState(state);
}

void QZ_EnergyAntenaRay::Reset()
{
    QZ_Logic::Reset();
    isMoving = false;
    if (Game::Alive(sprite))
        sprite->SetAnimation(Game::Text(MechanismTexts::kEnergyIdleAnimation));
}

// A hit changes neither isMoving nor the state, so one ray can kill several bodies on its way.
void QZ_EnergyAntenaRay::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    // A ray that has arrived is hidden and kills nothing.
    if (Game::Alive(col) && physicsComponent->IsEnabled())
        SendGameMessageUpwards(col->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(Dying::Normal));
}

ORVEX_SCRIPT_CLASS(QZ_EnergyAntena, GameRegistration::kModule, "", "QZ_EnergyAntena")
{
    using namespace GameRegistration;
    using A = QZ_EnergyAntena;
    c.Constructor(&A::ScriptConstructor);
    c.Field("generator1", &A::generator1, kRuntime);
    c.Field("generator2", &A::generator2, kRuntime);
    c.Field("reciever1", &A::reciever1, kRuntime);
    c.Field("reciever2", &A::reciever2, kRuntime);
    c.Field("node1", &A::node1, kRuntime);
    c.Field("node2", &A::node2, kRuntime);
    c.Field("antena1Sprite", &A::antena1Sprite, kRuntime);
    c.Field("antena2Sprite", &A::antena2Sprite, kRuntime);
    c.Field("energyAntenaRayPrefab", &A::energyAntenaRayPrefab, kLevelData);
    c.Field("antenaRays", &A::antenaRays, kRuntime);
    c.Field("timeBetweenSpawns", &A::timeBetweenSpawns, kLevelData);
    c.Field("currentTimeBetweenSpawns", &A::currentTimeBetweenSpawns, kRuntime);
    c.Field("raysDirection", &A::raysDirection, kRuntime);
    c.Field("createInitialRays", &A::createInitialRays, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_EnergyAntenaRay, GameRegistration::kModule, "", "QZ_EnergyAntenaRay")
{
    using namespace GameRegistration;
    using R = QZ_EnergyAntenaRay;
    c.Constructor(&R::ScriptConstructor);
    c.Field("physicsComponent", &R::physicsComponent, kRuntime);
    c.Field("sprite", &R::sprite, kRuntime);
    c.Field("moveSpeed", &R::moveSpeed, kLevelData);
    c.Field("moveDirection", &R::moveDirection, kRuntime);
    c.Field("toPosition", &R::toPosition, kRuntime);
    c.Field("isMoving", &R::isMoving, kRuntime);
    c.Field("zPosition", &R::zPosition, kLevelData);
    c.Method<&R::PhysicsTriggerEnter>("PhysicsTriggerEnter");
}
