/*
 * Drives a stationary creature through idle, attack, sleep and death. UpdateState picks the next
 * state from the triggers, the burn check, the isDead flag and the state timers, while ChangeState
 * applies what a state needs on entry: animation, sound and which of the two trigger bodies are
 * on. Initialize has to find the sprite, triggers and checker first; if one is missing, isBroken
 * makes both methods skip their work, which is why the state code uses those parts unchecked.
 */
#include "Game/Creatures/QZ_LogicZazirazovu.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/CreatureTexts.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
namespace ZT = CreatureTexts;

QZ_LogicZazirazovu::~QZ_LogicZazirazovu() = default;

void QZ_LogicZazirazovu::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    fallAsleepTime = 5.0f;
    recoverFromAttackTime = 3.0f;
    timeBetweenInhale = 1.2f;
    timeBetweenExhale = 1.5f;
    zPosition = -4.8f;
}

namespace ZazirazovuDetail
{
Ref<QZ_LogicTrigger> ZazirazovuChildTrigger(const Ref<OrvexEngine::Transform>& t, const char* name)
{
    Ref<OrvexEngine::Transform> child = t->Find(Game::Text(name));
    return child ? child->GetComponent<QZ_LogicTrigger>() : nullptr;
}
} // namespace ZazirazovuDetail

void QZ_LogicZazirazovu::Initialize()
{
    using ZazirazovuDetail::ZazirazovuChildTrigger;
    Ref<OrvexEngine::Transform> t = get_transform();
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    killTrigger = GetComponent<QZ_PhysicsTrigger>();
    awakeTrigger = ZazirazovuChildTrigger(t, ZT::kZazirazovuAwakeTrigger);
    sleepTrigger = ZazirazovuChildTrigger(t, ZT::kZazirazovuSleepTrigger);
    activateKillTrigger = ZazirazovuChildTrigger(t, ZT::kZazirazovuActivateKillTrigger);
    activateKillTriggerPhysics =
        Game::Alive(activateKillTrigger) ? activateKillTrigger->GetComponent<QZ_PhysicsTrigger>() : nullptr;
    Ref<OrvexEngine::Transform> checker = t->Find(Game::Text(MechanismTexts::kFireCheckerChild));
    fireChecker = checker ? checker->GetComponent<QZ_ColorChecker>() : nullptr;
    // Only the first missing part is named, in this order: a prefab lacking both its sprite and
    // its checker logs just the sprite.
    const char* missing = !Game::Alive(sprite)                       ? "sprite"
                          : !Game::Alive(killTrigger)                ? "kill trigger"
                          : !Game::Alive(awakeTrigger)               ? ZT::kZazirazovuAwakeTrigger
                          : !Game::Alive(sleepTrigger)               ? ZT::kZazirazovuSleepTrigger
                          : !Game::Alive(activateKillTriggerPhysics) ? ZT::kZazirazovuActivateKillTrigger
                          : !Game::Alive(fireChecker)                ? MechanismTexts::kFireCheckerChild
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
    }
    // Chosen before the base Initialize runs, so the base already finds it; a creature that is no
    // sleeper keeps the initial state it had.
    if (isSleepingZazirazovu)
        initialState = State::SleepInhale;
    QZ_Logic::Initialize();
}

// Makes a dead creature usable again: entering Disactivated had switched the sprite off, so it is
// switched on here. The timers are left alone because ChangeState zeroes each one on entering the
// state that counts it.
void QZ_LogicZazirazovu::Reset()
{
    isDead = false;
    isBurning = false;
    if (Game::Alive(sprite))
        sprite->Enable();
    if (Game::Alive(fireParticle))
    {
        // The fire is sent straight to Disactivated, without the ending animation it gets in Die,
        // and the reference is dropped so that a later death does not touch it again.
        fireParticle->finishParticle = true;
        fireParticle->ChangeState(State::Disactivated);
    }
    fireParticle = nullptr;
    QZ_Logic::Reset();
}

void QZ_LogicZazirazovu::Pause()
{
    if (Game::Alive(sprite))
        sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicZazirazovu::Unpause()
{
    if (Game::Alive(sprite))
        sprite->Unpause();
    QZ_Logic::Unpause();
}

// Only flags the death. The states that read isDead answer with Die on their next update, so
// animation, sound and trigger switches stay in ChangeState. ActivateDieState sets the same flag
// without the base call.
void QZ_LogicZazirazovu::KillIt(Dying wayToDie)
{
    QZ_Logic::KillIt(wayToDie);
    isDead = true;
}

// There is no state check here: the kill trigger itself is the guard, and Attack is the one state
// that switches it on.
void QZ_LogicZazirazovu::PhysicsTriggerStay(Ref<QZ_Physics> col)
{
    if (Game::Alive(col))
        SendGameMessageUpwards(col->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(Dying::Normal));
}

void QZ_LogicZazirazovu::Burning(float perc)
{
    if (Game::Alive(sprite) && Game::Alive(gameWorldManager))
        sprite->SetColor(gameWorldManager->GetBurningColor(perc));
}

// Works out isBurning anew on each call, so the burn ends as soon as the checker is no longer
// Activated. States that depend on isBurning call this first; Die and AttackEnd do not call it and
// keep the last value.
void QZ_LogicZazirazovu::CheckBurning()
{
    fireChecker->checkingColor = true;
    if (fireChecker->GetCurrentState() == State::Activated)
    {
        activateKillTriggerPhysics->ActivateBurnThisFrame();
        isBurning = true;
        activateKillTriggerPhysics->AttachFireParticle();
    }
    else
    {
        isBurning = false;
        activateKillTriggerPhysics->UnattachFireParticle(false);
    }
}

// One half of the breathing cycle; the two sleep states differ just in duration and successor.
// Death outranks waking, and waking outranks the next breath, so fire wakes the creature even in
// the middle of an inhale.
State QZ_LogicZazirazovu::Breathe(float breathTime, LogicState nextBreath)
{
    CheckBurning();
    currentTimeBetweenInhaleAndExhale += OrvexEngine::Time::get_deltaTime();
    if (isDead)
        return State::Die;
    if (awakeTrigger->IsActivated() || isBurning)
        return State::Wake;
    // Both must hold: with 1.2 s set, an animation that ends after 0.8 s still waits for the time,
    // and one of 2 s is played to its end.
    if (sprite->IsAnimationDone() && currentTimeBetweenInhaleAndExhale >= breathTime)
        return nextBreath;
    return currentState;
}

State QZ_LogicZazirazovu::UpdateState()
{
    if (isBroken)
        return currentState;
    const State current = currentState;
    const bool done = sprite->IsAnimationDone();
    switch (current)
    {
    case State::Idle:
    {
        CheckBurning();
        if (isDead)
            return State::Die;
        // Whatever body is inside, the attack starts. The list is searched just to learn whether
        // the born is among them, as the ramble is for that case alone; a null or empty list still
        // leads to Attack.
        if (activateKillTrigger->IsActivated())
        {
            Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
            Ref<ScriptRuntime::List<Ref<QZ_Physics>>> inside = activateKillTrigger->GetObjectsInsideTrigger();
            bool bornInside = false;
            for (int32_t i = 0; Game::Alive(born) && inside && i < inside->Count() && !bornInside; i++)
                bornInside = Ref<QZ_Physics>((*inside)[i]) == Ref<QZ_Physics>(born->GetBornPhysics());
            if (bornInside && Game::Alive(gameWorldManager->GetInputManager()))
                gameWorldManager->GetInputManager()->ActivateRamble(RambleType::Crash, false, true, 0.0f);
            return State::Attack;
        }
        // The quiet has to be unbroken: with 5 s set, a visit to the sleep trigger after 4.9 s
        // puts the count back to zero. Burning disturbs it in the same way.
        if (isSleepingZazirazovu && !sleepTrigger->IsActivated() && !isBurning)
        {
            currentFallAsleepTime += OrvexEngine::Time::get_deltaTime();
            if (currentFallAsleepTime >= fallAsleepTime)
                return State::SleepStart;
        }
        else
            currentFallAsleepTime = 0.0f;
        return current;
    }
    case State::Die:
        return done ? State::Disactivated : current;
    case State::Attack:
        CheckBurning();
        if (isDead)
            return State::Die;
        return done ? State::AttackEnd : current;
    case State::Wake:
        CheckBurning();
        if (isDead)
            return State::Die;
        if (activateKillTrigger->IsActivated())
            return State::Attack;
        return done ? State::Idle : current;
    // Neither the wake trigger nor the burn interrupts this animation; the first Breathe in
    // SleepInhale acts on them.
    case State::SleepStart:
        CheckBurning();
        if (isDead)
            return State::Die;
        return done ? State::SleepInhale : current;
    case State::SleepInhale:
        return Breathe(timeBetweenInhale, State::SleepExhale);
    case State::SleepExhale:
        return Breathe(timeBetweenExhale, State::SleepInhale);
    case State::AttackEnd:
        currentRecoverFromAttackTime += OrvexEngine::Time::get_deltaTime();
        // The time runs on while a body lingers near: with 3 s set and both triggers left after 10
        // s, Idle follows on the next update once the animation is done. isDead is not read here,
        // so a kill during the recovery takes effect from Idle.
        if (done && !awakeTrigger->IsActivated() && !sleepTrigger->IsActivated() &&
            currentRecoverFromAttackTime >= recoverFromAttackTime)
            return State::Idle;
        return current;
    default:
        return current;
    }
}

void QZ_LogicZazirazovu::SetKillTrigger(bool enabled)
{
    if (enabled)
        killTrigger->Enable();
    else
        killTrigger->Disable();
}

void QZ_LogicZazirazovu::SetActivationBody(bool enabled)
{
    if (enabled)
        activateKillTriggerPhysics->Enable();
    else
        activateKillTriggerPhysics->Disable();
}

void QZ_LogicZazirazovu::Play(const char* animation)
{
    sprite->SetAnimation(Game::Text(animation));
}

void QZ_LogicZazirazovu::Sound(const char* sound)
{
    if (Game::Alive(gameWorldManager))
        gameWorldManager->PlayFx(Game::Text(sound), get_gameObject());
}

// Each state handled here sets both trigger bodies itself instead of relying on the state before
// it, so a new state should do the same. The base call is needed on every path, as this code does
// not write currentState.
void QZ_LogicZazirazovu::ChangeState(LogicState state)
{
    if (isBroken)
    {
        QZ_Logic::ChangeState(state);
        return;
    }
    switch (state)
    {
    case State::Idle:
        SetKillTrigger(false);
        currentFallAsleepTime = 0.0f;
        Play(ZT::kZazirazovuIdle);
        SetActivationBody(true);
        break;
    case State::Die:
        if (Game::Alive(fireParticle))
            fireParticle->FinishParticlePerformingAnimation();
        // The dying creature no longer kills, though its sprite stays on until the animation ends
        // and Disactivated switches it off.
        SetKillTrigger(false);
        Play(ZT::kZazirazovuDie);
        Sound(ZT::kZazirazovuDeathSound);
        SetActivationBody(false);
        break;
    case State::Attack:
        SetKillTrigger(true);
        Sound(ZT::kZazirazovuAttackSound);
        Play(ZT::kZazirazovuAttack);
        SetActivationBody(true);
        break;
    case State::Disactivated:
        sprite->Disable();
        SetKillTrigger(false);
        SetActivationBody(false);
        break;
    case State::Wake:
        SetKillTrigger(false);
        Play(ZT::kZazirazovuWake);
        SetActivationBody(true);
        break;
    case State::SleepStart:
        SetKillTrigger(false);
        Play(ZT::kZazirazovuSleepStart);
        SetActivationBody(false);
        break;
    case State::SleepInhale:
    case State::SleepExhale:
    {
        const bool inhale = state == State::SleepInhale;
        // Zeroed at every turn of breath, so each half is timed on its own.
        currentTimeBetweenInhaleAndExhale = 0.0f;
        Play(inhale ? ZT::kZazirazovuInhale : ZT::kZazirazovuExhale);
        Sound(inhale ? ZT::kZazirazovuInhaleSound : ZT::kZazirazovuExhaleSound);
        SetKillTrigger(false);
        SetActivationBody(false);
        break;
    }
    case State::AttackEnd:
        currentRecoverFromAttackTime = 0.0f;
        Play(ZT::kZazirazovuAttackEnd);
        SetKillTrigger(false);
        SetActivationBody(false);
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

// kLevelData marks the values a level supplies, kRuntime those worked out while playing.
// fireParticle is level data even though Reset clears it.
ORVEX_SCRIPT_CLASS(QZ_LogicZazirazovu, GameRegistration::kModule, "", "QZ_LogicZazirazovu")
{
    using namespace GameRegistration;
    using Z = QZ_LogicZazirazovu;
    c.Constructor(&Z::ScriptConstructor);
    c.Field("sprite", &Z::sprite, kRuntime);
    c.Field("killTrigger", &Z::killTrigger, kRuntime);
    c.Field("awakeTrigger", &Z::awakeTrigger, kRuntime);
    c.Field("sleepTrigger", &Z::sleepTrigger, kRuntime);
    c.Field("activateKillTrigger", &Z::activateKillTrigger, kRuntime);
    c.Field("activateKillTriggerPhysics", &Z::activateKillTriggerPhysics, kRuntime);
    c.Field("fireChecker", &Z::fireChecker, kRuntime);
    c.Field("isDead", &Z::isDead, kRuntime);
    c.Field("isBurning", &Z::isBurning, kRuntime);
    c.Field("isSleepingZazirazovu", &Z::isSleepingZazirazovu, kLevelData);
    c.Field("fallAsleepTime", &Z::fallAsleepTime, kLevelData);
    c.Field("currentFallAsleepTime", &Z::currentFallAsleepTime, kRuntime);
    c.Field("recoverFromAttackTime", &Z::recoverFromAttackTime, kLevelData);
    c.Field("currentRecoverFromAttackTime", &Z::currentRecoverFromAttackTime, kRuntime);
    c.Field("timeBetweenInhale", &Z::timeBetweenInhale, kLevelData);
    c.Field("timeBetweenExhale", &Z::timeBetweenExhale, kLevelData);
    c.Field("currentTimeBetweenInhaleAndExhale", &Z::currentTimeBetweenInhaleAndExhale, kRuntime);
    c.Field("zPosition", &Z::zPosition, kLevelData);
    c.Field("fireParticle", &Z::fireParticle, kLevelData);
    c.Method<&Z::PhysicsTriggerStay>("PhysicsTriggerStay");
    c.Method<&Z::Burning>("Burning");
    c.Method<&Z::ActivateDieState>("ActivateDieState");
    c.Method<&Z::CheckBurning>("CheckBurning");
}
