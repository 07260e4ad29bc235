/*
 * Tests whether a target can be reached by sending child physics bodies towards it and reading
 * their contacts. The owner supplies both ends with SetProbeParameters, and each update that may
 * advance uses up canUpdateProbeThisFrame. The states run InitializeProbe, DoingProbeShot,
 * CalculatingResults, ResultsCalculated and round again, with the set-up and the evaluation done
 * in ChangeState. The fast mode puts the first body straight on the target; the slow mode moves a
 * chain of bodies along the line step by step.
 */
#include "Game/LevelObjects/QZ_ProbeShot.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_ProbeShot::~QZ_ProbeShot() = default;

void QZ_ProbeShot::ScriptConstructor()
{
    incrPerFrameWhenSlow = 10.0f;
    distanceBetweenParticles = 30.0f;
    particleSize = 30.0f;
    maxDistance = 1000.0f;
    minDistanceBetweenPhysicsLaunched = 30.0f;
}

// Both ends must be set before a shot starts, because the shooting point and the target are read
// through them without a check.
void QZ_ProbeShot::SetProbeParameters(Ref<OrvexEngine::Transform> from, Ref<QZ_Physics> to)
{
    fromObject = std::move(from);
    toObject = std::move(to);
}

Vector3 QZ_ProbeShot::GetTargetPosition()
{
    // Read afresh on each call, so a running shot follows a target that moves.
    return toObject->GetCenterPosition();
}

Vector3 QZ_ProbeShot::ShootingPoint()
{
    return fromObject->get_position() + transformDisplacement;
}

void QZ_ProbeShot::Initialize()
{
    InitializePhysicsComponent();
    // A displacement set before Initialize is lost.
    transformDisplacement = Vector3(0.0f, 0.0f, 0.0f);
    QZ_Logic::Initialize();
}

void QZ_ProbeShot::InitializePhysicsComponent()
{
    // Counts the matching direct children first and then fills an array of exactly that size, so
    // it has no empty slots. Child order becomes launch order, and element 0 is the leading body.
    Ref<OrvexEngine::Transform> transform = get_transform();
    const int32_t children = transform->get_childCount();
    int32_t count = 0;
    for (int32_t i = 0; i < children; i++)
        count += transform->GetChild(i)->GetComponent<QZ_PhysicsMovable>() ? 1 : 0;
    physicsComponents = ScriptRuntime::ArrayRef<Ref<QZ_PhysicsMovable>>::New(size_t(count));
    size_t next = 0;
    for (int32_t i = 0; i < children; i++)
        if (Ref<QZ_PhysicsMovable> body = transform->GetChild(i)->GetComponent<QZ_PhysicsMovable>())
        {
            // A level scene initialises logic objects only, not the plain
            // bodies under this one; a body left so has no contacts to read.
            if (!body->collisionInfo)
                body->Initialize();
            body->spawnParticles = false;
            physicsComponents[next++] = body;
        }
}

void QZ_ProbeShot::Reset()
{
    // Slow mode is switched off as well, so it has to be chosen again after each reset.
    disactivate = false;
    probeResult = false;
    canUpdateProbeThisFrame = false;
    isSlowModeActivated = false;
    currentPhysicsLaunched = 0;
    QZ_Logic::Reset();
}

void QZ_ProbeShot::LateReset()
{
    // Needs the array built by InitializePhysicsComponent.
    DisableAllPhysicComponents();
}

void QZ_ProbeShot::DisableAllPhysicComponents()
{
    for (size_t i = 0; i < physicsComponents.Length(); i++)
        physicsComponents[i]->Disable();
}

QZ_Logic::LogicState QZ_ProbeShot::UpdateState()
{
    // Takes precedence over everything else, including a request to advance.
    if (disactivate)
        return LogicState::Disactivated;
    // Without a request the probe drops to ResultsCalculated from whatever state it is in, even in
    // mid-shot. The next request then starts a new shot.
    if (!canUpdateProbeThisFrame)
        return LogicState::ResultsCalculated;
    canUpdateProbeThisFrame = false;
    switch (currentState)
    {
    // A request does not lead out of this state. An update without one does, through the return
    // above, once disactivate is cleared.
    case LogicState::Disactivated:
        DisableAllPhysicComponents();
        return currentState;
    case LogicState::InitializeProbe:
        return LogicState::DoingProbeShot;
    case LogicState::DoingProbeShot:
        // Stays here over as many updates as the shot needs.
        return DoProbeShot() ? LogicState::CalculatingResults : currentState;
    case LogicState::ResultsCalculated:
        // The probe starts again while its owner keeps asking.
        return LogicState::InitializeProbe;
    case LogicState::CalculatingResults:
        return LogicState::ResultsCalculated;
    default:
        return currentState;
    }
}

// The work is tied to entering a state, so InitProbeShot and CalculateProbeResults run once per
// transition and not once per update.
void QZ_ProbeShot::ChangeState(LogicState state)
{
    if (state == LogicState::Disactivated)
        DisableAllPhysicComponents();
    else if (state == LogicState::InitializeProbe)
        InitProbeShot();
    else if (state == LogicState::CalculatingResults)
        CalculateProbeResults();
    QZ_Logic::ChangeState(state);
}

void QZ_ProbeShot::InitNextProbeShotPhysics()
{
    // When all bodies are out, further launches do nothing and the shot goes on with those in
    // flight.
    if (size_t(currentPhysicsLaunched) >= physicsComponents.Length())
        return;
    Ref<QZ_PhysicsMovable> body = physicsComponents[size_t(currentPhysicsLaunched)];
    body->Enable();
    // Moves the body to the start without registering contacts on the way.
    body->SetPositionWithoutDetectingCollisions(ShootingPoint());
    currentPhysicsLaunched++;
}

void QZ_ProbeShot::InitProbeShot()
{
    // Launches the body at currentPhysicsLaunched. That is the leading one when the counter is 0,
    // as Reset and CalculateProbeResults leave it.
    InitNextProbeShotPhysics();
    probeResult = false;
    const Vector3 from = ShootingPoint();
    // Depth is dropped here because the direction is worked out in x and y only.
    initShotPosition = Vector3(from.x, from.y, 0.0f);
    distanceSinceLastPhysicsLaunched = 0.0f;
    currentDistance = 0.0f;
    // At least 1, so that a probe without bodies does not divide by zero.
    const float bodies = float(std::max<size_t>(physicsComponents.Length(), 1));
    // Spreads the bodies over the distance to the target, but no closer than the minimum. With 5
    // bodies and a minimum of 30, a distance of 600 gives a spacing of 120, while a distance of
    // 100 would give 20 and is raised to 30.
    distanceBetweenPhysicsLaunched =
        std::max(minDistanceBetweenPhysicsLaunched, Vector3::Distance(from, GetTargetPosition()) / bodies);
    hasCollidedWithTarget = false;
}

void QZ_ProbeShot::UpdatePhysicsLaunched(float incr)
{
    distanceSinceLastPhysicsLaunched += incr;
    if (distanceSinceLastPhysicsLaunched >= distanceBetweenPhysicsLaunched)
    {
        // Any excess is dropped: with steps of 10 and a spacing of 25 a body leaves every 30
        // units.
        distanceSinceLastPhysicsLaunched = 0.0f;
        InitNextProbeShotPhysics();
    }
}

bool QZ_ProbeShot::DoProbeShot()
{
    // With no bodies the shot ends at once, and since nothing can hit the target the result is
    // false.
    if (physicsComponents.Length() == 0)
        return true;
    Ref<OrvexEngine::Transform> first = physicsComponents[0]->get_transform();
    if (!isSlowModeActivated)
    {
        // The shot lasts until an update finds a contact on one of the bodies.
        first->set_position(GetTargetPosition());
        return CheckCollisions();
    }
    const Vector3 target = GetTargetPosition();
    direction = Vector3(target.x - initShotPosition.x, target.y - initShotPosition.y, 0.0f).get_normalized();
    // A fixed length per update, not scaled by frame time. The z part is 0, so the bodies keep the
    // depth they started with.
    const Vector3 step = direction * incrPerFrameWhenSlow;
    // Comes before the loop, so a body launched now already takes this update's step.
    UpdatePhysicsLaunched(incrPerFrameWhenSlow);
    currentDistance += incrPerFrameWhenSlow;
    for (size_t i = 0; i < physicsComponents.Length(); i++)
        if (physicsComponents[i]->IsEnabled())
        {
            Ref<OrvexEngine::Transform> t = physicsComponents[i]->get_transform();
            t->set_position(t->get_position() + step);
        }
    // The range is used up: with the defaults of 10 and 1000 this happens at the 100th step. The
    // leading body is put on the target, and CalculateProbeResults makes the last contact check.
    if (currentDistance >= maxDistance)
    {
        first->set_position(target);
        return true;
    }
    return CheckCollisions();
}

bool QZ_ProbeShot::CheckCollisions()
{
    bool collided = false;
    // Stops at the first body with a contact, whose position becomes the possible end of the ray.
    // Later bodies are not examined in this call.
    for (size_t i = 0; i < physicsComponents.Length() && !collided; i++)
        if (CheckCollisions(int32_t(i)))
        {
            lastCollisionPosition = physicsComponents[i]->get_transform()->get_position();
            collided = true;
        }
    return collided;
}

bool QZ_ProbeShot::CheckCollisions(int32_t index)
{
    Ref<QZ_PhysicsMovable> body = physicsComponents[size_t(index)];
    const QZ_CollisionsInfo& info = *body->collisionInfo;
    int32_t hits = 0;
    // Terrain and objects on all four sides count alike, so an obstacle ends the shot just as the
    // target does.
    for (const Ref<QZ_CollisionDirection>& side : {info.Floor, info.Roof, info.Left, info.Right})
        hits += (side->collisionWithTerrain.hasCollided ? 1 : 0) + side->GetObjectCount();
    // Once true it stays true until the next InitProbeShot, so a target hit is not lost if the
    // contact has gone by the time of evaluation.
    hasCollidedWithTarget = hasCollidedWithTarget || body->HasCollidedWithObject(toObject);
    return hits > 0;
}

void QZ_ProbeShot::CalculateProbeResults()
{
    // Contacts are read once more while the bodies are still enabled.
    CheckCollisions();
    probeResult = hasCollidedWithTarget;
    DisableAllPhysicComponents();
    currentPhysicsLaunched = 0;
    initialRayPosition = ShootingPoint();
    // The ray ends at the target on a hit, otherwise where a body last met something.
    finalRayPosition = hasCollidedWithTarget ? GetTargetPosition() : lastCollisionPosition;
}

// The fields marked as level data are the five that ScriptConstructor presets; the others are
// working state.
ORVEX_SCRIPT_CLASS(QZ_ProbeShot, GameRegistration::kModule, "", "QZ_ProbeShot")
{
    using namespace GameRegistration;
    using T = QZ_ProbeShot;
    c.Constructor(&T::ScriptConstructor);
    c.Field("physicsComponents", &T::physicsComponents, kRuntime);
    c.Field("destroyCoconut", &T::destroyCoconut, kRuntime);
    c.Field("isBurning", &T::isBurning, kRuntime);
    c.Field("probeResult", &T::probeResult, kRuntime);
    c.Field("fromObject", &T::fromObject, kRuntime);
    c.Field("toObject", &T::toObject, kRuntime);
    c.Field("canUpdateProbeThisFrame", &T::canUpdateProbeThisFrame, kRuntime);
    c.Field("incrPerFrameWhenSlow", &T::incrPerFrameWhenSlow, kLevelData);
    c.Field("direction", &T::direction, kRuntime);
    c.Field("transformDisplacement", &T::transformDisplacement, kRuntime);
    c.Field("currentDistance", &T::currentDistance, kRuntime);
    c.Field("hasCollidedWithTarget", &T::hasCollidedWithTarget, kRuntime);
    c.Field("distanceBetweenParticles", &T::distanceBetweenParticles, kLevelData);
    c.Field("particleSize", &T::particleSize, kLevelData);
    c.Field("initialRayPosition", &T::initialRayPosition, kRuntime);
    c.Field("finalRayPosition", &T::finalRayPosition, kRuntime);
    c.Field("disactivate", &T::disactivate, kRuntime);
    c.Field("currentDrawnParticle", &T::currentDrawnParticle, kRuntime);
    c.Field("initShotPosition", &T::initShotPosition, kRuntime);
    c.Field("maxDistance", &T::maxDistance, kLevelData);
    c.Field("distanceSinceLastPhysicsLaunched", &T::distanceSinceLastPhysicsLaunched, kRuntime);
    c.Field("currentPhysicsLaunched", &T::currentPhysicsLaunched, kRuntime);
    c.Field("distanceBetweenPhysicsLaunched", &T::distanceBetweenPhysicsLaunched, kRuntime);
    c.Field("minDistanceBetweenPhysicsLaunched", &T::minDistanceBetweenPhysicsLaunched, kLevelData);
    c.Field("lastCollisionPosition", &T::lastCollisionPosition, kRuntime);
    c.Field("isSlowModeActivated", &T::isSlowModeActivated, kRuntime);
    c.Method<&T::SetProbeParameters>("SetProbeParameters");
    c.Method<&T::SetFromTransformDisplacement>("SetFromTransformDisplacement");
    c.Method<&T::SetSlowMode>("SetSlowMode");
    c.Method<&T::UpdateProbe>("UpdateProbe");
    c.Method<&T::GetProbeResult>("GetProbeResult");
    c.Method<&T::GetInitialRayPosition>("GetInitialRayPosition");
    c.Method<&T::GetFinalRayPosition>("GetFinalRayPosition");
    c.Method<&T::GetTargetPosition>("GetTargetPosition");
    c.Method<&T::Disactivate>("Disactivate");
    c.Method<&T::LateReset>("LateReset");
    c.Method<&T::InitializePhysicsComponent>("InitializePhysicsComponent");
    c.Method<&T::DisableAllPhysicComponents>("DisableAllPhysicComponents");
    c.Method<&T::InitProbeShot>("InitProbeShot");
    c.Method<&T::InitNextProbeShotPhysics>("InitNextProbeShotPhysics");
    c.Method<&T::UpdatePhysicsLaunched>("UpdatePhysicsLaunched");
    c.Method<&T::DoProbeShot>("DoProbeShot");
    c.Method<&T::CalculateProbeResults>("CalculateProbeResults");
}
