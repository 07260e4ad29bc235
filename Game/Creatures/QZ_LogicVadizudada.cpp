/*
 * Drives a creature that patrols, stands or sleeps, looks for the born with a probe shot and kills
 * with a beam. UpdateState moves the creature, tests its senses and returns the next state, while
 * ChangeState does the work of entering one: animation, sound, probe mode and collision layers.
 * The two rely on each other, since what an entry switches on, such as the probe's slow mode or
 * the ignored born layer, is switched off by the update that leaves the state. The beam fades by
 * itself once the attack has started it, and the sleeping trigger decides which bodies may
 * activate it.
 */
#include "Game/Creatures/QZ_LogicVadizudada.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_ScreenArea.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Creatures/CreatureTexts.h"
#include "Game/LevelObjects/QZ_ProbeShot.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Quaternion;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
namespace AT = CreatureTexts;

// ---- The beam -----------------------------------------------------------------------

QZ_LogicVadizudadaShoot::~QZ_LogicVadizudadaShoot() = default;

void QZ_LogicVadizudadaShoot::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    hideSpeed = 2.0f;
}

// Stretches and turns the beam so that it spans p1 to p2. From (0, 0) to (30, 40) it gets length
// 50 and centre (15, 20).
void QZ_LogicVadizudadaShoot::SetDimensions(Vector3 p1, Vector3 p2, float width, float z)
{
    Ref<OrvexEngine::Transform> t = get_transform();
    t->set_localScale(Vector3(Vector3::Distance(p1, p2), width, 1.0f));
    t->set_position(Vector3((p1.x + p2.x) / 2.0f, (p1.y + p2.y) / 2.0f, z));
    const Vector3 d = (p1 - p2).get_normalized();
    // The half turn about y mirrors the x axis, so d.x is negated to make up for it. A beam going
    // straight right has d = (-1, 0) and so an angle of 0.
    t->set_rotation(Quaternion::Euler(0.0f, 180.0f, std::atan2(d.y, -d.x) * 180.0f / 3.14159265f));
}

void QZ_LogicVadizudadaShoot::SetRendererEnabled(bool enabled)
{
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(enabled);
}

// Leaves the beam at full alpha with no fade running; the caller sets isHiding afterwards to start
// one.
void QZ_LogicVadizudadaShoot::Show()
{
    SetRendererEnabled(true);
    currentAlpha = 1.0f;
    UpdateAlpha();
    isHiding = false;
}

void QZ_LogicVadizudadaShoot::ForceHide()
{
    SetRendererEnabled(false);
    currentAlpha = 0.0f;
    UpdateAlpha();
    isHiding = false;
}

void QZ_LogicVadizudadaShoot::UpdateAlpha()
{
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        if (Ref<OrvexEngine::Material> m = r->get_material())
        {
            // The colour is read back first so that only its alpha changes and the tint itself is
            // kept.
            const Ref<ScriptRuntime::String> tint = Game::Text(AT::kVadizudadaBeamTint);
            OrvexEngine::Color c = m->GetColor(tint);
            c.a = currentAlpha;
            m->SetColor(tint, c);
        }
}

void QZ_LogicVadizudadaShoot::Reset()
{
    QZ_Logic::Reset();
    ForceHide();
}

State QZ_LogicVadizudadaShoot::UpdateState()
{
    if (isHiding)
    {
        // At a hideSpeed of 2 and 0.02 s a frame, alpha drops by 0.04 each time, so a beam shown
        // at 1 fades out in half a second, or about 25 frames.
        currentAlpha -= OrvexEngine::Time::get_deltaTime() * hideSpeed;
        if (currentAlpha <= 0.0f)
        {
            currentAlpha = 0.0f;
            ForceHide();
        }
    }
    UpdateAlpha();
    return QZ_Logic::UpdateState();
}

ORVEX_SCRIPT_CLASS(QZ_LogicVadizudadaShoot, GameRegistration::kModule, "", "QZ_LogicVadizudadaShoot")
{
    using namespace GameRegistration;
    using T = QZ_LogicVadizudadaShoot;
    c.Constructor(&T::ScriptConstructor);
    c.Field("currentAlpha", &T::currentAlpha, kRuntime);
    c.Field("isHiding", &T::isHiding, kRuntime);
    c.Field("hideSpeed", &T::hideSpeed, kLevelData);
}

// ---- The sleeping trigger -----------------------------------------------------------

QZ_LogicSleepingTrigger::~QZ_LogicSleepingTrigger() = default;

// A body counts only while it is grounded and moving, and not when the floor under it is brown.
// The base trigger's own test has to pass as well.
bool QZ_LogicSleepingTrigger::CanActivateTrigger(Ref<QZ_Physics> p)
{
    if (!Game::Alive(p) || !p->IsGrounded() || !p->isMoving)
        return false;
    const QZ_Collision& floor = p->collisionInfo->Floor->collisionWithTerrain;
    if (floor.hasCollided && floor.collisionColor == TerrainColor::Brown)
        return false;
    return QZ_LogicBornTrigger::CanActivateTrigger(p);
}

ORVEX_SCRIPT_CLASS(QZ_LogicSleepingTrigger, GameRegistration::kModule, "", "QZ_LogicSleepingTrigger") {}

// ---- The creature -------------------------------------------------------------------

QZ_LogicVadizudada::~QZ_LogicVadizudada() = default;

void QZ_LogicVadizudada::ScriptConstructor()
{
    QZ_LogicDevuradidu::ScriptConstructor();
    chaseRangeFront = 200.0f;
    losingTarget = 1.0f;
    timeStatic = 3.0f;
    timeAttack = 1.0f;
    timeToTurn = 3.0f;
    timeToSleep = 2.0f;
    killBornFrame = 13;
    timeBetweenInhaleAndExhale = 1.5f;
    unattachParticleSkidFrame = 6;
    // Measured for a creature that looks left; UpdateAttack flips the sign of x when it looks
    // right.
    probeShotStartInitialPositionLeft = Vector3(-40.0f, 0.0f, 0.0f);
    probeParticlesSize = 20.0f;
    shootWidth = 10.0f;
}

void QZ_LogicVadizudada::Initialize()
{
    Ref<QZ_PhysicsCharacter> body = GetComponentInChildren<QZ_PhysicsCharacter>();
    if (Game::Alive(body))
        if (Ref<OrvexEngine::Transform> child = body->get_transform()->Find(Game::Text(AT::kVadizudadaAwakeTrigger)))
            awakeTrigger = child->GetComponent<QZ_LogicTrigger>();
    // With a parent, the search starts there, so the probe may sit beside this object as well as
    // below it.
    Ref<OrvexEngine::Transform> parent = get_transform()->get_parent();
    probe = parent ? parent->GetComponentInChildren<QZ_ProbeShot>() : GetComponentInChildren<QZ_ProbeShot>();
    shoot = GetComponentInChildren<QZ_LogicVadizudadaShoot>();
    totTimeToTurn = timeToTurn;
    totTimeToSleep = timeToSleep;
    // The base start-up may set isBroken, so the checks below come after it and leave an already
    // broken creature without a second log line.
    QZ_LogicDevuradidu::Initialize();
    // Names the first missing piece. The awake trigger is required only of a sleeper, because
    // nothing else needs it to get up.
    const char* missing = isBroken                                          ? nullptr // logged by the walker
                          : !Game::Alive(probe)                             ? "probe shot"
                          : !Game::Alive(shoot)                             ? "beam"
                          : sleeperVadizudada && !Game::Alive(awakeTrigger) ? AT::kVadizudadaAwakeTrigger
                                                                            : nullptr;
    if (missing)
    {
        isBroken = true;
        OrvexEngine::Debug::Log(
            Game::Text(Game::Utf8(get_name()) + ": missing " + std::string(missing) + ", stays idle"));
    }
    if (isBroken)
        return;
    Ref<QZ_LogicBorn> born = Game::Alive(gameWorldManager) ? gameWorldManager->GetBorn() : nullptr;
    Ref<QZ_PhysicsCharacter> bornBody = Game::Alive(born) ? born->GetBornPhysics() : nullptr;
    probe->SetProbeParameters(physicsComponent->get_transform(), bornBody);
    probe->particleSize = probeParticlesSize;
    RecalculateShootRangeQuad();
    // The layer is taken from the born's body when there is one, because SetPlayerCollision must
    // put exactly that layer on the ignore list.
    if (Game::Alive(bornBody))
        bornPhysicsLayer = bornBody->collisionLayer;
    else
        bornPhysicsLayer = CollisionLayer::Born;
}

void QZ_LogicVadizudada::Reset()
{
    // With both countdowns at zero, the first idle update that reaches them turns the creature or
    // sends it to sleep at once, instead of after a full period.
    totTimeToSleep = 0.0f;
    totTimeToTurn = 0.0f;
    // A broken creature may have no beam or probe, so neither is touched.
    if (!isBroken)
    {
        shoot->ForceHide();
        // The x offset is left out of the probe's origin; UpdateAttack adds it to the start of the
        // beam alone.
        probe->SetFromTransformDisplacement(
            Vector3(0.0f, probeShotStartInitialPositionLeft.y, probeShotStartInitialPositionLeft.z));
    }
    QZ_LogicDevuradidu::Reset();
}

// ---- Senses -------------------------------------------------------------------------

QZ_Quad QZ_LogicVadizudada::RecalculateShootRangeQuad()
{
    // The box is kept relative to the body and lies wholly in front of it. With a range of 200 its
    // centre is at 100 and it covers x from 0 to 200 when looking right, or -200 to 0 when looking
    // left. It has to be rebuilt whenever the facing changes.
    const float x = physicsComponent->isLookingRight ? chaseRangeFront / 2.0f : -chaseRangeFront / 2.0f;
    chaseRangeQuad = QZ_Quad(Vector3(x, 0.0f, 0.0f), chaseRangeFront, chaseVisualHeightRange);
    return chaseRangeQuad;
}

// The screen test is about the creature's own position, not the prey's: off the current screen and
// its added sides it sees nothing. Without a live screen the answer is false.
bool QZ_LogicVadizudada::IsInSawRange(Vector3 preyPosition)
{
    const Vector3 at = physicsComponent->GetPosition();
    Ref<QZ_ScreenArea> screen = Game::Alive(screenManager) ? screenManager->CurrentScreen() : nullptr;
    return Game::Alive(screen) && screen->GetQuadWithAddedSides().IsPointInsideQuad(Vector2(at.x, at.y)) &&
           chaseRangeQuad.IsPointInsideQuad(preyPosition - at);
}

void QZ_LogicVadizudada::UpdateProbe()
{
    // Out of range the probe is not advanced, so its state and result stay as they were.
    if (IsInSawRange(gameWorldManager->GetBornPosition()))
        probe->UpdateProbe();
}

bool QZ_LogicVadizudada::CheckIfWake()
{
    // Fire wakes the creature whatever the trigger says. Otherwise the trigger must be active and
    // the born on the same screen.
    if (isBurning)
        return true;
    if (!Game::Alive(awakeTrigger) || !Game::Alive(screenManager))
        return false;
    return screenManager->SameScreen(physicsComponent->GetPosition(), gameWorldManager->GetBornPosition()) &&
           awakeTrigger->IsActivated();
}

void QZ_LogicVadizudada::PlayWalkSound()
{
    // This is called on every walking update, so the sound starts again only once it has stopped
    // playing.
    if (!gameWorldManager->IsFxPlaying(Game::Text(AT::kVadizudadaWalkSound), GetFxGameObject()))
        PlaySound(AT::kVadizudadaWalkSound);
}

bool QZ_LogicVadizudada::IsInShootRange(Vector3 preyPosition)
{
    return chaseRangeQuad.IsPointInsideQuad(preyPosition - physicsComponent->GetPosition());
}

// Prey is lost only after more than one second in a row outside the box, since any moment inside
// refills the timer. In steps of 0.25 s it reads 0 after four updates, which is not yet lost, and
// -0.25 after the fifth.
bool QZ_LogicVadizudada::CheckLost(Vector3 preyPosition)
{
    if (IsInShootRange(preyPosition))
        losingTarget = 1.0f;
    else
        losingTarget -= OrvexEngine::Time::get_deltaTime();
    return losingTarget < 0.0f;
}

namespace VadizudadaDetail
{
// Returns true once per period and starts again from zero, dropping any overshoot: at period 3, a
// count of 2.99 plus 0.02 gives true and leaves 0, not 0.01. Each caller passes its own counter.
bool VadizudadaPeriodPassed(float& count, float period)
{
    count += OrvexEngine::Time::get_deltaTime();
    if (count < period)
        return false;
    count = 0.0f;
    return true;
}
} // namespace VadizudadaDetail

bool QZ_LogicVadizudada::TimeHappened()
{
    return VadizudadaDetail::VadizudadaPeriodPassed(timeCount, timeStatic);
}

bool QZ_LogicVadizudada::TimeAttackExpired()
{
    return VadizudadaDetail::VadizudadaPeriodPassed(timeCAttack, timeAttack);
}

void QZ_LogicVadizudada::BreakForSkiding()
{
    physicsComponent->velocity.x /= 3.0f;
}

// A probe still under way does not count, nor does a hit while the creature is already touching
// the born.
bool QZ_LogicVadizudada::ProbePositive()
{
    return probe->GetCurrentState() == State::ResultsCalculated && probe->probeResult && !HasCollidedWithBorn();
}

bool QZ_LogicVadizudada::Fell()
{
    return physicsComponent->IsOverOutOfTerrainElapsedTime();
}

void QZ_LogicVadizudada::SetPlayerCollision(bool collide)
{
    Ref<ScriptRuntime::List<CollisionLayer>> layers = physicsComponent->doNotCollisionWith;
    int32_t at = -1;
    for (int32_t i = 0; i < layers->Count() && at < 0; i++)
        if ((*layers)[i] == bornPhysicsLayer)
            at = i;
    // An index below zero means the layer is not ignored, so collision is already on. Leaving
    // early when nothing would change keeps the layer from being added twice and spares the
    // recalculation.
    if (collide == (at < 0))
        return;
    if (collide)
        layers->RemoveAt(at);
    else
        layers->Add(bornPhysicsLayer);
    // The ignore list has changed, so the collisions worked out from it must be worked out again.
    physicsManager->SetIDAndPrecalculateCollisions(physicsComponent);
}

// ---- State machine ------------------------------------------------------------------

State QZ_LogicVadizudada::UpdateIdle()
{
    UpdateProbe();
    KillBornIfCollided();
    StopMovement();
    if (isDead)
        return State::Die;
    if (Fell())
        return State::DieByFalling;
    // An attack comes before the countdowns, which stand still on an update that ends here.
    if (ProbePositive())
        return State::Attack;
    const float dt = OrvexEngine::Time::get_deltaTime();
    // A burning sleeper behaves like one that does not sleep, so it cannot doze off again while on
    // fire.
    if (!sleeperVadizudada || isBurning)
    {
        if (!staticVadizudada || turnableVadizudada)
        {
            totTimeToTurn -= dt;
            if (totTimeToTurn <= 0.0f)
            {
                totTimeToTurn = timeToTurn;
                // A walker is flipped here, a static creature in ChangeState when Turn begins.
                // Doing both for the same creature would turn it back to where it was.
                if (!staticVadizudada)
                    ForceChangeDirection();
                return State::Turn;
            }
        }
    }
    else
    {
        totTimeToSleep -= dt;
        if (totTimeToSleep <= 0.0f)
        {
            totTimeToSleep = timeToSleep;
            return State::SleepStart;
        }
    }
    // The body can change direction without passing through Turn, and the range box must then
    // follow it.
    if (physicsComponent->HasChangedDirection())
    {
        SetAnimationFacing(AT::kVadizudadaIdle, true);
        RecalculateShootRangeQuad();
    }
    StopMovement();
    return currentState;
}

State QZ_LogicVadizudada::UpdateAttack()
{
    // Unlike in the other states, the probe runs here even if the born has left the range box.
    probe->UpdateProbe();
    StopMovement();
    KillBornIfCollided();
    QZ_PhysicsCharacter& body = *physicsComponent;
    const bool dead = isDead, fell = Fell(), sliding = body.IsSliding(), sticked = body.IsStickedNotFloor();
    if (dead || fell || sliding || sticked)
    {
        // Entering Attack put the probe in slow mode, so each way out of the state has to end it.
        probe->SetSlowMode(false);
        return dead ? State::Die : fell ? State::DieByFalling : sliding ? State::SlideLoop : State::StickedLoop;
    }
    // The end of the animation is not enough: the shot must have been tried, so an attack that
    // runs its course fires before it ends.
    if (sprite->IsAnimationDone() && triedToKill)
    {
        probe->SetSlowMode(false);
        return staticVadizudada ? State::Idle : State::Walk;
    }
    // Keeps the latest finished result, because the probe may be in the middle of a new one when
    // the beam is due. Entering Attack sets it to true, so if no probe finishes in time the shot
    // counts as a hit.
    if (probe->GetCurrentState() == State::ResultsCalculated)
        lastProbeResult = probe->probeResult;
    // Fires once per attack, on the first update at or past killBornFrame. Testing for that exact
    // frame could miss it when the animation skips one.
    if (triedToKill || sprite->GetCurrentFrame() < killBornFrame)
        return currentState;
    triedToKill = true;
    Vector3 end = probe->GetFinalRayPosition();
    if (lastProbeResult)
    {
        if (Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn(); Game::Alive(born))
            SendGameMessageUpwards(born->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(Dying::Normal));
        // A hit draws the beam to the target; a miss keeps the end of the ray.
        end = probe->GetTargetPosition();
    }
    Vector3 start = probe->GetInitialRayPosition();
    // With the default x of -40, a ray starting at 100 gives a beam starting at 140 when looking
    // right and at 60 when looking left.
    start.x += body.isLookingRight ? -probeShotStartInitialPositionLeft.x : probeShotStartInitialPositionLeft.x;
    shoot->SetDimensions(start, end, shootWidth, sprite->get_transform()->get_position().z + 0.01f);
    shoot->Show();
    // This must come after Show, which clears the flag.
    shoot->isHiding = true;
    return currentState;
}

// Serves both halves of the breathing cycle. ChangeState restarts the timer for each breath, and a
// breath ends only when its animation is done and the minimum time has passed.
State QZ_LogicVadizudada::Breathe(LogicState nextBreath)
{
    KillBornIfCollided();
    currentTimeBetweenInhaleAndExhale += OrvexEngine::Time::get_deltaTime();
    const bool dead = isDead, fell = Fell();
    if (dead || fell || CheckIfWake())
    {
        // Sleeping turned collision with the born off, so it is restored on every way out of
        // sleep, but not between two breaths.
        SetPlayerCollision(true);
        return dead ? State::Die : fell ? State::DieByFalling : State::Wake;
    }
    if (sprite->IsAnimationDone() && currentTimeBetweenInhaleAndExhale >= timeBetweenInhaleAndExhale)
        return nextBreath;
    return currentState;
}

State QZ_LogicVadizudada::UpdateRecovering()
{
    KillBornIfCollided();
    StopMovement();
    if (isDead)
        return State::Die;
    if (Fell())
        return State::DieByFalling;
    const QZ_PhysicsCharacter& body = *physicsComponent;
    // Sliding or sticking ends only when the body stands on the ground and does neither.
    if (body.IsGrounded() && !body.IsSliding() && !body.IsStickedNotFloor())
        return staticVadizudada ? State::Idle : State::Walk;
    return currentState;
}

State QZ_LogicVadizudada::UpdateState()
{
    const State current = currentState;
    QZ_PhysicsCharacter& body = *physicsComponent;
    const bool done = sprite->IsAnimationDone();
    switch (current)
    {
    case State::Idle:
        return UpdateIdle();
    case State::Walk:
    {
        // Taken before the movement below, which may turn the body round at a border.
        const bool facing = body.isLookingRight;
        PlayWalkSound();
        UpdateProbe();
        UpdateIsAtBorder();
        StopIfBorder();
        DoWalkMovement();
        KillBornIfCollided();
        const bool dead = isDead, fell = Fell();
        State next = current;
        if (dead)
            next = State::Die;
        else if (fell)
            return State::DieByFalling;
        else if (body.IsOverIce())
            next = State::IceWalkLoop;
        else if (body.HasChangedDirection())
        {
            // Puts back the facing from before the move, so the creature pauses in Idle looking
            // the old way and the countdown there makes the visible turn.
            ForceDirection(facing ? MoveDirection::Right : MoveDirection::Left);
            next = State::Idle;
        }
        else if (ProbePositive())
            next = State::Attack;
        if (next != current)
            StopSound(AT::kVadizudadaWalkSound);
        return next;
    }
    case State::Die:
        // An ordinary death plays its animation to the end, while a fall goes straight to
        // Disactivated.
        return done ? State::Disactivated : current;
    case State::DieByFalling:
        return State::Disactivated;
    case State::Attack:
        return UpdateAttack();
    case State::Disactivated:
        return current;
    case State::Wake:
    case State::Turn:
        KillBornIfCollided();
        if (isDead)
            return State::Die;
        if (Fell())
            return State::DieByFalling;
        if (!done)
            return current;
        // Waking leads to Idle even for a walker; after a turn, only a static creature goes there.
        return current == State::Wake || staticVadizudada ? State::Idle : State::Walk;
    case State::IceWalkLoop:
    {
        PlayWalkSound();
        UpdateProbe();
        StopIfBorder();
        DoWalkMovement();
        KillBornIfCollided();
        State next = current;
        if (isDead)
            next = State::Die;
        else if (Fell())
            next = State::DieByFalling;
        else if (body.IsOverIce())
        {
            // On ice a change of direction leads to a skid, not to the pause that Walk takes.
            if (body.HasChangedDirection())
                next = State::Skid;
            else if (ProbePositive())
            {
                StopMovement();
                next = State::Attack;
            }
        }
        else
            next = State::Walk;
        if (next != current)
            StopSound(AT::kVadizudadaWalkSound);
        return next;
    }
    case State::Skid:
    {
        KillBornIfCollided();
        StopMovement();
        // Particles are held on the body during the first frames of the skid, 0 to 5 by default.
        // Leaving the state lifts the block, even if death cuts the skid short.
        body.SetBlockUnattachParticle(sprite->GetCurrentFrame() < unattachParticleSkidFrame);
        State next = current;
        if (isDead)
            next = State::Die;
        else if (Fell())
            next = State::DieByFalling;
        else if (done)
            next = staticVadizudada ? State::Idle : body.IsOverIce() ? State::IceWalkLoop : State::Walk;
        if (next != current)
            body.SetBlockUnattachParticle(false);
        return next;
    }
    case State::SleepStart:
        KillBornIfCollided();
        if (isDead)
            return State::Die;
        if (Fell())
            return State::DieByFalling;
        if (CheckIfWake())
            return State::Wake;
        return done ? State::SleepInhale : current;
    case State::SleepInhale:
        return Breathe(State::SleepExhale);
    case State::SleepExhale:
        return Breathe(State::SleepInhale);
    case State::SlideLoop:
    case State::StickedLoop:
        return UpdateRecovering();
    default:
        LogUnexpectedState(current);
        return current;
    }
}

void QZ_LogicVadizudada::ChangeState(LogicState state)
{
    // The parts used below may be null in a broken creature, so it only records the state.
    if (isBroken)
    {
        QZ_Logic::ChangeState(state);
        return;
    }
    QZ_PhysicsCharacter& body = *physicsComponent;
    switch (state)
    {
    case State::Idle:
        SetAnimationFacing(AT::kVadizudadaIdle, false);
        RecalculateShootRangeQuad();
        break;
    case State::Walk:
    case State::IceWalkLoop:
        PlayWalkSound();
        SetAnimationFacing(AT::kVadizudadaWalk, false);
        // Going between Walk and IceWalkLoop keeps the current patrol node; a new one is chosen
        // only when walking starts from another state.
        if (currentState != State::Walk && currentState != State::IceWalkLoop)
            patrol->SetNodeWithCurrentDirection(body.GetPosition(), body.isLookingRight);
        RecalculateShootRangeQuad();
        break;
    case State::Die:
        body.Disable();
        probe->Disactivate();
        SetAnimationFacing(AT::kVadizudadaDie, false);
        PlaySound(AT::kVadizudadaDeathSound);
        break;
    case State::DieByFalling:
        probe->Disactivate();
        PlaySound(AT::kVadizudadaDeathSound);
        break;
    case State::Attack:
        probe->SetSlowMode(true);
        PlaySound(AT::kVadizudadaAttackSound);
        SetAnimationFacing(AT::kVadizudadaAttack, false);
        triedToKill = false;
        // Stands until the probe finishes a ray during this attack.
        lastProbeResult = true;
        break;
    case State::Disactivated:
        HideAndStop();
        break;
    case State::Wake:
        EnablePhysicsAndCheckPossibleCollisions();
        PlaySound(AT::kVadizudadaTurnSound);
        SetAnimationFacing(AT::kVadizudadaWake, false);
        break;
    case State::Turn:
    case State::Skid:
        PlaySound(AT::kVadizudadaTurnSound);
        if (staticVadizudada)
            ForceChangeDirection();
        SetAnimationFacing(state == State::Turn ? AT::kVadizudadaTurn : AT::kVadizudadaSkid, true);
        // Comes after the flip above, so the box is built for the new facing.
        RecalculateShootRangeQuad();
        break;
    case State::SleepStart:
        SetAnimationFacing(AT::kVadizudadaSleepStart, false);
        break;
    case State::SleepInhale:
    case State::SleepExhale:
    {
        const bool inhale = state == State::SleepInhale;
        body.Enable();
        // Runs again at each breath, but does nothing when the layer is already ignored.
        SetPlayerCollision(false);
        currentTimeBetweenInhaleAndExhale = 0.0f;
        SetAnimationFacing(inhale ? AT::kVadizudadaInhale : AT::kVadizudadaExhale, false);
        PlaySound(inhale ? AT::kVadizudadaInhaleSound : AT::kVadizudadaExhaleSound);
        break;
    }
    default:
        break;
    }
    // The base call comes last because the Walk case above still needs currentState to hold the
    // state being left.
    QZ_Logic::ChangeState(state);
}

ORVEX_SCRIPT_CLASS(QZ_LogicVadizudada, GameRegistration::kModule, "", "QZ_LogicVadizudada")
{
    using namespace GameRegistration;
    using V = QZ_LogicVadizudada;
    c.Constructor(&V::ScriptConstructor);
    c.Field("chaseRangeFront", &V::chaseRangeFront, kLevelData);
    c.Field("losingTarget", &V::losingTarget, kRuntime);
    c.Field("timeStatic", &V::timeStatic, kLevelData);
    c.Field("timeAttack", &V::timeAttack, kLevelData);
    c.Field("timeCount", &V::timeCount, kRuntime);
    c.Field("timeCAttack", &V::timeCAttack, kRuntime);
    // The trigger, the probe and the beam are runtime fields because Initialize looks them up
    // itself.
    c.Field("awakeTrigger", &V::awakeTrigger, kRuntime);
    c.Field("probe", &V::probe, kRuntime);
    c.Field("shoot", &V::shoot, kRuntime);
    c.Field("staticVadizudada", &V::staticVadizudada, kLevelData);
    c.Field("turnableVadizudada", &V::turnableVadizudada, kLevelData);
    c.Field("timeToTurn", &V::timeToTurn, kLevelData);
    c.Field("totTimeToTurn", &V::totTimeToTurn, kRuntime);
    c.Field("sleeperVadizudada", &V::sleeperVadizudada, kLevelData);
    c.Field("timeToSleep", &V::timeToSleep, kLevelData);
    c.Field("totTimeToSleep", &V::totTimeToSleep, kRuntime);
    c.Field("killBornFrame", &V::killBornFrame, kLevelData);
    c.Field("timeBetweenInhaleAndExhale", &V::timeBetweenInhaleAndExhale, kLevelData);
    c.Field("currentTimeBetweenInhaleAndExhale", &V::currentTimeBetweenInhaleAndExhale, kRuntime);
    c.Field("bornPhysicsLayer", &V::bornPhysicsLayer, kRuntime);
    c.Field("unattachParticleSkidFrame", &V::unattachParticleSkidFrame, kLevelData);
    c.Field("triedToKill", &V::triedToKill, kRuntime);
    c.Field("probeShotStartInitialPositionLeft", &V::probeShotStartInitialPositionLeft, kLevelData);
    c.Field("probeParticlesSize", &V::probeParticlesSize, kLevelData);
    c.Field("shootWidth", &V::shootWidth, kLevelData);
    c.Field("lastProbeResult", &V::lastProbeResult, kRuntime);
    c.Method<&V::PlayWalkSound>("PlayWalkSound");
}
