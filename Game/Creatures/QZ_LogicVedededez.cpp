/*
 * Runs a guardian as four cooperating state machines: a head that decides, an eye and two arms. In
 * each part UpdateState only names the next state, while ChangeState does the work of entering it:
 * animation, zone switch, sound and counters. The head finds the other parts among its children in
 * Initialize, then steers them by setting flags, which each part reads in its own UpdateState, so
 * an order takes effect when that part's current state looks at it. Trigger callbacks latch
 * isAttacking, and later state entries clear it. A head or arm that lacks something it needs sets
 * isBroken, and its callbacks and state logic then do nothing.
 */
#include "Game/Creatures/QZ_LogicVedededez.h"

#include <cmath>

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
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
namespace ET = CreatureTexts;

namespace VedededezParts
{
// Tells whether the zone's own position lies in the screen area the player is in now, so a
// guardian in a neighbouring screen does not strike. Only the zone's position is tested, not its
// extent, and z is dropped.
bool BornInsideScreen(const Ref<QZ_GameWorld>& world, const Ref<QZ_CameraControl>& camera,
                      const Ref<QZ_ScreenMap>& screens, const Ref<QZ_PhysicsTrigger>& zone)
{
    // In this camera mode the screen test is skipped altogether, even when the zone or the screen
    // map is missing.
    if (Game::Alive(camera) && camera->GetCameraMode() == CameraMode::CameraVoid)
        return true;
    // Outside that mode a missing world, map or zone counts as not on screen, so the callers
    // neither attack nor kill.
    if (!Game::Alive(world) || !Game::Alive(screens) || !Game::Alive(zone))
        return false;
    Ref<QZ_ScreenArea> screen = screens->ScreenAt(world->GetBornPosition(), true);
    const Vector3 at = zone->GetPosition();
    return Game::Alive(screen) && screen->GetQuad().IsPointInsideQuad(Vector2(at.x, at.y));
}

void SetZone(const Ref<QZ_PhysicsTrigger>& zone, bool on)
{
    if (on)
        zone->Enable();
    else
        zone->Disable();
}

// The world must be live on entry, since it is dereferenced before anything is tested; only its
// input manager may be missing.
void Rumble(const Ref<QZ_GameWorld>& world, float seconds)
{
    if (Game::Alive(world->GetInputManager()))
        world->ActivateRamble(RambleType::Duvozovaz, true, true, seconds);
}

void LogMissing(const Ref<OrvexEngine::Object>& self, const char* missing)
{
    OrvexEngine::Debug::Log(
        Game::Text(Game::Utf8(self->get_name()) + ": missing " + std::string(missing) + ", stays idle"));
}

// A null parent gives null, so lookups can be nested and a missing holder simply yields a missing
// child.
Ref<OrvexEngine::Transform> VedededezChild(const Ref<OrvexEngine::Transform>& t, const char* name)
{
    return t ? t->Find(Game::Text(name)) : nullptr;
}
} // namespace VedededezParts

using namespace VedededezParts;

// ---- The eye ------------------------------------------------------------------------

QZ_LogicVedededezEye::~QZ_LogicVedededezEye() = default;

// Starting values; the fields registered as level data below can be given others per level.
// elipseX and elipseY are the half-widths of the ellipse that UpdateFollow keeps the eye in.
void QZ_LogicVedededezEye::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    elipseX = 40.0f;
    elipseY = 20.0f;
    maxEyeMovementDistanceX = 150.0f;
    moveSpeed = 1.0f;
    zPosition = -4.65f;
}

void QZ_LogicVedededezEye::Initialize()
{
    QZ_Logic::Initialize();
    Ref<OrvexEngine::Transform> t = get_transform();
    // The rest position is taken before z is changed below, and all following is measured from it,
    // so moving the object later does not move the ellipse.
    center = t->get_position();
    // Derived so that both axes have the same ratio of player distance to eye travel: with the
    // defaults 150 * 20 / 40 = 75. elipseX must not be zero.
    maxEyeMovementDistanceY = maxEyeMovementDistanceX * elipseY / elipseX;
    // Without a live player and physics body the target is not set, and UpdateFollow then leaves
    // the eye where it is.
    if (Game::Alive(gameWorldManager))
        if (Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn(); Game::Alive(born) && born->GetBornPhysics())
            targetTransform = born->GetBornPhysics()->get_transform();
    Vector3 at = center;
    at.z = zPosition;
    t->set_position(at);
}

void QZ_LogicVedededezEye::Reset()
{
    QZ_Logic::Reset();
    ForceToCenter();
}

// Jumps to the centre without the gradual move and leaves the request standing, so the eye stays
// there until SetFree or an entry into Idle clears it.
void QZ_LogicVedededezEye::ForceToCenter()
{
    get_transform()->set_position(center);
    returnToCenter = true;
}

void QZ_LogicVedededezEye::SetRendererEnabled(bool enabled)
{
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(enabled);
}

void QZ_LogicVedededezEye::Hide()
{
    SetRendererEnabled(false);
}

void QZ_LogicVedededezEye::Show()
{
    SetRendererEnabled(true);
}

// Takes one step of moveSpeed * deltaTime straight towards the wanted point and returns true once
// the position equals it. The step lies in the x-y plane and leaves z alone.
bool QZ_LogicVedededezEye::MoveToWantedPosition(Vector3 wanted)
{
    Ref<OrvexEngine::Transform> t = get_transform();
    const Vector3 old = t->get_position();
    if (old == wanted)
        return true;
    // The direction is normalized so that speed does not depend on distance. The clamping below
    // works per axis: going from x 0 to 0.01 with a step of 0.02 would overshoot, so x lands on
    // 0.01 instead of swinging around the target.
    Vector3 dir(wanted.x - old.x, wanted.y - old.y, 0.0f);
    dir = dir.get_normalized();
    Vector3 now = old + dir * (moveSpeed * OrvexEngine::Time::get_deltaTime());
    // An axis the step passes lands on the wanted coordinate.
    if ((old.x <= wanted.x && now.x >= wanted.x) || (old.x >= wanted.x && now.x <= wanted.x))
        now.x = wanted.x;
    if ((old.y <= wanted.y && now.y >= wanted.y) || (old.y >= wanted.y && now.y <= wanted.y))
        now.y = wanted.y;
    t->set_position(now);
    return now == wanted;
}

// Maps the player's offset from the centre to a point in the ellipse and moves one step towards
// it. With the defaults, a player 75 to the right gives a = 0.5 and a wanted x offset of 0.5 * 40
// = 20; from 150 onwards it stays at 40.
void QZ_LogicVedededezEye::UpdateFollow()
{
    if (!targetTransform)
        return;
    const Vector3 d = targetTransform->get_position() - center;
    // The arguments are x first, so the angle is measured from the y axis; that is why x uses the
    // sine and y the cosine below. Swapping only one of the two would mirror the eye's movement.
    const float angle = std::atan2(d.x, d.y);
    // Capped at 1 so that a distant player cannot pull the eye out of the ellipse. fabs drops the
    // sign, which comes back through the sine and cosine.
    const float a = std::min(1.0f, std::fabs(d.x) / maxEyeMovementDistanceX);
    const float b = std::min(1.0f, std::fabs(d.y) / maxEyeMovementDistanceY);
    MoveToWantedPosition(center + Vector3(a * elipseX * std::sin(angle), b * elipseY * std::cos(angle), 0.0f));
}

// Follows in Idle, travels back in ReturningToCenter and waits in Center. The flag returnToCenter
// drives it from outside: the head can repeat its request on each update without restarting
// anything, and clearing the flag sends the eye back to Idle from either of the other two states.
State QZ_LogicVedededezEye::UpdateState()
{
    switch (currentState)
    {
    case State::Idle:
        UpdateFollow();
        return returnToCenter ? State::ReturningToCenter : currentState;
    case State::ReturningToCenter:
        if (!returnToCenter)
            return State::Idle;
        return MoveToWantedPosition(center) ? State::Center : currentState;
    case State::Center:
        return returnToCenter ? currentState : State::Idle;
    default:
        return currentState;
    }
}

// Keeps returnToCenter in line with the state being entered. If Center were entered with the flag
// down, the next UpdateState would return to Idle at once and the head could miss that the eye had
// arrived.
void QZ_LogicVedededezEye::ChangeState(LogicState state)
{
    switch (state)
    {
    case State::Idle:
        returnToCenter = false;
        break;
    case State::ReturningToCenter:
        returnToCenter = true;
        break;
    case State::Center:
        ForceToCenter();
        break;
    default:
        break;
    }
    // currentState is not written in this file, so the base call has to be made for every state,
    // including those the switch ignores.
    QZ_Logic::ChangeState(state);
}

ORVEX_SCRIPT_CLASS(QZ_LogicVedededezEye, GameRegistration::kModule, "", "QZ_LogicVedededezEye")
{
    using namespace GameRegistration;
    using T = QZ_LogicVedededezEye;
    c.Constructor(&T::ScriptConstructor);
    c.Field("elipseX", &T::elipseX, kLevelData);
    c.Field("elipseY", &T::elipseY, kLevelData);
    c.Field("maxEyeMovementDistanceX", &T::maxEyeMovementDistanceX, kLevelData);
    // Marked runtime because Initialize computes it from the other three values and would
    // overwrite anything set here.
    c.Field("maxEyeMovementDistanceY", &T::maxEyeMovementDistanceY, kRuntime);
    c.Field("moveSpeed", &T::moveSpeed, kLevelData);
    c.Field("returnToCenter", &T::returnToCenter, kRuntime);
    c.Field("center", &T::center, kRuntime);
    c.Field("targetTransform", &T::targetTransform, kRuntime);
    c.Field("zPosition", &T::zPosition, kLevelData);
}

// ---- The arms -----------------------------------------------------------------------

QZ_LogicVedededezArm::~QZ_LogicVedededezArm() = default;

// Starting values, in seconds for the recuperation and in animation frames for the kill limits.
// The two air limits are inclusive while killObjectFrame is exclusive; see PhysicsTriggerStay.
void QZ_LogicVedededezArm::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    recuperationTime = 5.0f;
    zPosition = -4.6f;
    killObjectFrame = 8;
    killFrameOnAirMin = 5;
    killFrameOnAirMax = 14;
}

// Looks up sprite and zone before the base Initialize, so isBroken is already settled if that call
// leads to a state change. The world is read only after the base call.
void QZ_LogicVedededezArm::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    attackTrigger = GetComponent<QZ_PhysicsTrigger>();
    if (!Game::Alive(sprite) || !Game::Alive(attackTrigger))
    {
        isBroken = true;
        LogMissing(Ref<OrvexEngine::Object>(this), !Game::Alive(sprite) ? "sprite" : "attack zone");
    }
    else
    {
        Ref<OrvexEngine::Transform> st = sprite->get_transform();
        Vector3 at = st->get_position();
        at.z = zPosition;
        st->set_position(at);
    }
    QZ_Logic::Initialize();
    if (Game::Alive(gameWorldManager))
    {
        gameCamera = gameWorldManager->GetGameCamera();
        screenManager = gameWorldManager->GetScreenManager();
    }
}

void QZ_LogicVedededezArm::Reset()
{
    // The orders from the head are dropped together with the arm's own attack request, so nothing
    // from before the reset can start a strike. isSleepInhale goes back to true so that a new
    // sleep begins with an inhale.
    isAlert = isStunt = isSleep = isAttacking = false;
    isSleepInhale = true;
    QZ_Logic::Reset();
    playedSound = false;
}

void QZ_LogicVedededezArm::Pause()
{
    // The sprite is tested because a broken arm may have none, and pausing still has to reach the
    // base.
    if (Game::Alive(sprite))
        sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicVedededezArm::Unpause()
{
    if (Game::Alive(sprite))
        sprite->Unpause();
    QZ_Logic::Unpause();
}

bool QZ_LogicVedededezArm::BornInsideScreen()
{
    return VedededezParts::BornInsideScreen(gameWorldManager, gameCamera, screenManager, attackTrigger);
}

// Only asks for an attack; UpdateState starts it when the current state allows. There is no
// matching clear on leaving the zone, so a body that merely passes through still sets off the
// strike.
void QZ_LogicVedededezArm::PhysicsTriggerEnter(Ref<QZ_Physics>)
{
    if (!isBroken && BornInsideScreen())
        isAttacking = true;
}

// Renews the attack request while a body remains in the zone, which matters because entering Idle,
// Wake or Alert clears it. During AttackStart it also kills, depending on the animation frame.
void QZ_LogicVedededezArm::PhysicsTriggerStay(Ref<QZ_Physics> col)
{
    if (isBroken || !BornInsideScreen())
        return;
    isAttacking = true;
    if (currentState != State::AttackStart || !Game::Alive(col))
        return;
    const int32_t frame = sprite->GetCurrentFrame();
    // With the defaults a grounded body dies from frame 9 on, since the test is a strict
    // greater-than 8, while an airborne one dies in frames 5 to 14. At frame 6 a jumper is hit and
    // a walker is not; at frame 15 it is the other way round.
    if (!col->IsOnAir())
    {
        if (frame > killObjectFrame)
            SendGameMessageUpwards(col->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(Dying::Smashed));
    }
    else if (frame >= killFrameOnAirMin && frame <= killFrameOnAirMax)
        SendGameMessageUpwards(col->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(Dying::Normal));
}

// Picks the next state from the head's flags, the arm's own attack request and the end of the
// animation. The order of the tests is the priority: stunt comes before sleep, and sleep before
// attack. From AttackStart to AttackEnd no flag is read, so a strike once begun runs to its end
// and orders given meanwhile wait.
State QZ_LogicVedededezArm::UpdateState()
{
    if (isBroken)
        return currentState;
    const bool done = sprite->IsAnimationDone();
    switch (currentState)
    {
    case State::Idle:
    case State::Wake:
        if (isStunt)
            return State::Stunt;
        if (isSleep)
            return SleepState();
        if (isAttacking)
            return State::AttackStart;
        // Idle needs the alert order, whereas Wake moves on when its animation ends, whatever
        // isAlert says. If the arm is not meant to be alert, the Alert state sends it back down.
        if (currentState == State::Idle ? isAlert : done)
            return State::IdleToAlert;
        return currentState;
    case State::SleepInhale:
    case State::SleepExhale:
        if (isStunt)
            return State::Stunt;
        if (!isSleep)
            return State::Wake;
        // The arm keeps no breathing clock; it takes whichever breath the head last ordered, which
        // keeps both arms in step with the head.
        return SleepState();
    case State::Stunt:
        // After its own strike the arm also comes through here. If the head has not ordered a
        // stunt, it leaves for Alert on the next update, having had its attack request cleared on
        // entry.
        if (!isStunt)
            return State::Alert;
        return isSleep ? SleepState() : currentState;
    // Sleep is not looked at during these two transitions; the order is picked up in the Idle or
    // Alert state that follows.
    case State::IdleToAlert:
    case State::AlertToIdle:
        if (isStunt)
            return State::Stunt;
        if (isAttacking)
            return State::AttackStart;
        if (done)
            return currentState == State::IdleToAlert ? State::Alert : State::Idle;
        return currentState;
    case State::Alert:
        if (isStunt)
            return State::Stunt;
        if (isSleep)
            return SleepState();
        if (!isAlert)
            return State::AlertToIdle;
        return isAttacking ? State::AttackStart : currentState;
    case State::AttackStart:
        // Greater-or-equal, because an update may skip the exact frame, and playedSound then keeps
        // the sound to once per strike. This 8 is a literal of its own: changing killObjectFrame
        // in level data does not move the sound.
        if (!playedSound && sprite->GetCurrentFrame() >= 8)
        {
            playedSound = true;
            if (Game::Alive(gameWorldManager) &&
                gameWorldManager->PlayFx(Game::Text(ET::kVedededezAttackSound), GetFxGameObject()))
                Rumble(gameWorldManager, 0.1f);
        }
        return done ? State::RecuperationFromAttack : currentState;
    case State::RecuperationFromAttack:
        // Counts down from the recuperationTime loaded on entry, so with the default the arm rests
        // for about five seconds before it lifts.
        currentRecuperationTime -= OrvexEngine::Time::get_deltaTime();
        return currentRecuperationTime <= 0.0f ? State::AttackEnd : currentState;
    case State::AttackEnd:
        return done ? State::Stunt : currentState;
    default:
        return currentState;
    }
}

void QZ_LogicVedededezArm::Play(const char* animation)
{
    sprite->SetAnimation(Game::Text(animation), isRightArm);
}

// Entry work for each state. The zone is on in Idle, Wake, Alert and AttackStart and off while
// sleeping, stunned, resting, lifting or changing between idle and alert. A broken arm skips all
// this, since sprite or zone may be null, but still passes the state to the base.
void QZ_LogicVedededezArm::ChangeState(LogicState state)
{
    if (!isBroken)
        switch (state)
        {
        case State::Idle:
        case State::Wake:
        case State::Alert:
            Play(state == State::Idle   ? ET::kVedededezIdle
                 : state == State::Wake ? ET::kVedededezWake
                                        : ET::kVedededezAlert);
            isAttacking = false;
            SetZone(attackTrigger, true);
            break;
        case State::SleepInhale:
        case State::SleepExhale:
            Play(state == State::SleepInhale ? ET::kVedededezInhale : ET::kVedededezExhale);
            SetZone(attackTrigger, false);
            break;
        case State::Stunt:
            Play(ET::kVedededezStunt);
            SetZone(attackTrigger, false);
            isAttacking = false;
            break;
        case State::AttackStart:
            Play(ET::kVedededezAttack);
            // Rearmed on each strike; without this only the first one after a reset would be
            // heard.
            playedSound = false;
            SetZone(attackTrigger, true);
            break;
        case State::RecuperationFromAttack:
            currentRecuperationTime = recuperationTime;
            Play(ET::kVedededezArmRest);
            SetZone(attackTrigger, false);
            break;
        case State::AttackEnd:
            Play(ET::kVedededezArmLift);
            SetZone(attackTrigger, false);
            break;
        case State::IdleToAlert:
        case State::AlertToIdle:
            Play(state == State::IdleToAlert ? ET::kVedededezArmIdleToAlert : ET::kVedededezArmAlertToIdle);
            isAttacking = false;
            SetZone(attackTrigger, false);
            break;
        default:
            break;
        }
    QZ_Logic::ChangeState(state);
}

ORVEX_SCRIPT_CLASS(QZ_LogicVedededezArm, GameRegistration::kModule, "", "QZ_LogicVedededezArm")
{
    using namespace GameRegistration;
    using T = QZ_LogicVedededezArm;
    c.Constructor(&T::ScriptConstructor);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("attackTrigger", &T::attackTrigger, kRuntime);
    c.Field("isAlert", &T::isAlert, kRuntime);
    c.Field("isStunt", &T::isStunt, kRuntime);
    c.Field("isSleep", &T::isSleep, kRuntime);
    c.Field("isSleepInhale", &T::isSleepInhale, kRuntime);
    c.Field("isAttacking", &T::isAttacking, kRuntime);
    c.Field("isRightArm", &T::isRightArm, kLevelData);
    c.Field("currentRecuperationTime", &T::currentRecuperationTime, kRuntime);
    c.Field("recuperationTime", &T::recuperationTime, kLevelData);
    c.Field("zPosition", &T::zPosition, kLevelData);
    c.Field("killObjectFrame", &T::killObjectFrame, kLevelData);
    c.Field("killFrameOnAirMin", &T::killFrameOnAirMin, kLevelData);
    c.Field("killFrameOnAirMax", &T::killFrameOnAirMax, kLevelData);
    c.Field("playedSound", &T::playedSound, kRuntime);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("screenManager", &T::screenManager, kRuntime);
    // The trigger callbacks are not virtual overrides, so these entries expose them by name;
    // renaming a method means keeping the string that callers use.
    c.Method<&T::PhysicsTriggerEnter>("PhysicsTriggerEnter");
    c.Method<&T::PhysicsTriggerStay>("PhysicsTriggerStay");
}

// ---- The head -----------------------------------------------------------------------

QZ_LogicVedededezHead::~QZ_LogicVedededezHead() = default;

void QZ_LogicVedededezHead::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    stuntTime = 2.0f;
    fallAsleepTime = 5.0f;
    timeBetweenInhale = 1.2f;
    timeBetweenExhale = 1.5f;
    zPosition = -4.55f;
}

// Collects the parts by child name, each arm sitting one level deeper under its holder.
// UpdateState and ChangeState use these references without testing them, so everything is checked
// once here and a gap disables the head through isBroken.
void QZ_LogicVedededezHead::Initialize()
{
    const Ref<OrvexEngine::Transform> t = get_transform();
    auto arm = [&](const char* holder, const char* name) -> Ref<QZ_LogicVedededezArm>
    {
        Ref<OrvexEngine::Transform> a = VedededezChild(VedededezChild(t, holder), name);
        return a ? a->GetComponent<QZ_LogicVedededezArm>() : nullptr;
    };
    auto trigger = [&](const char* name) -> Ref<QZ_LogicTrigger>
    {
        Ref<OrvexEngine::Transform> c = VedededezChild(t, name);
        return c ? c->GetComponent<QZ_LogicTrigger>() : nullptr;
    };
    vedededezArm1 = arm(ET::kVedededezArm1Holder, ET::kVedededezArm1);
    vedededezArm2 = arm(ET::kVedededezArm2Holder, ET::kVedededezArm2);
    Ref<OrvexEngine::Transform> eye = VedededezChild(t, ET::kVedededezEye);
    vedededezEye = eye ? eye->GetComponent<QZ_LogicVedededezEye>() : nullptr;
    alertTrigger = trigger(ET::kVedededezAlertTrigger);
    awakeTrigger = trigger(ET::kVedededezAwakeTrigger);
    sleepTrigger = trigger(ET::kVedededezSleepTrigger);
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    attackTrigger = GetComponent<QZ_PhysicsTrigger>();
    // Names only the first missing part in this order; after that one is restored, another may be
    // reported.
    const char* missing = !Game::Alive(sprite)          ? "sprite"
                          : !Game::Alive(attackTrigger) ? "attack zone"
                          : !Game::Alive(vedededezArm1) ? ET::kVedededezArm1
                          : !Game::Alive(vedededezArm2) ? ET::kVedededezArm2
                          : !Game::Alive(vedededezEye)  ? ET::kVedededezEye
                          : !Game::Alive(alertTrigger)  ? ET::kVedededezAlertTrigger
                          : !Game::Alive(awakeTrigger)  ? ET::kVedededezAwakeTrigger
                          : !Game::Alive(sleepTrigger)  ? ET::kVedededezSleepTrigger
                                                        : nullptr;
    if (missing)
    {
        // Stops the head alone: the arms test their own isBroken and can still strike by
        // themselves.
        isBroken = true;
        LogMissing(Ref<OrvexEngine::Object>(this), missing);
    }
    else
    {
        Ref<OrvexEngine::Transform> st = sprite->get_transform();
        Vector3 at = st->get_position();
        at.z = zPosition;
        st->set_position(at);
    }
    // Set before the base Initialize so that the sleeping start is in place when that call runs.
    if (isSleepingVedededez)
        initialState = State::SleepInhale;
    QZ_Logic::Initialize();
    if (Game::Alive(gameWorldManager))
    {
        gameCamera = gameWorldManager->GetGameCamera();
        screenManager = gameWorldManager->GetScreenManager();
    }
}

void QZ_LogicVedededezHead::Reset()
{
    isAttacking = false;
    QZ_Logic::Reset();
    // PlayStuntSound keeps this sound going for the whole stunt, so a reset in the middle of one
    // has to stop it.
    if (Game::Alive(gameWorldManager))
        gameWorldManager->StopFx(Game::Text(ET::kVedededezStuntSound), GetFxGameObject());
}

void QZ_LogicVedededezHead::Pause()
{
    if (Game::Alive(sprite))
        sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicVedededezHead::Unpause()
{
    if (Game::Alive(sprite))
        sprite->Unpause();
    QZ_Logic::Unpause();
}

bool QZ_LogicVedededezHead::BornInsideScreen()
{
    return VedededezParts::BornInsideScreen(gameWorldManager, gameCamera, screenManager, attackTrigger);
}

void QZ_LogicVedededezHead::PhysicsTriggerEnter(Ref<QZ_Physics>)
{
    if (!isBroken && BornInsideScreen())
        isAttacking = true;
}

// Unlike the arms, the head has no frame window: a body in its zone is killed at any point of
// AttackStart, whether grounded or airborne.
void QZ_LogicVedededezHead::PhysicsTriggerStay(Ref<QZ_Physics> col)
{
    if (isBroken || !BornInsideScreen())
        return;
    isAttacking = true;
    if (currentState == State::AttackStart && Game::Alive(col))
        SendGameMessageUpwards(col->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(Dying::Smashed));
}

// Called on every update of the stunt, so it starts the sound only when it is not already playing;
// otherwise the copies would pile up or restart.
void QZ_LogicVedededezHead::PlayStuntSound()
{
    const Ref<ScriptRuntime::String> name = Game::Text(ET::kVedededezStuntSound);
    if (Game::Alive(gameWorldManager) && !gameWorldManager->IsFxPlaying(name, GetFxGameObject()))
        gameWorldManager->PlayFx(name, GetFxGameObject());
}

bool QZ_LogicVedededezHead::CentreEye()
{
    vedededezEye->ReturnToCenter();
    return vedededezEye->IsAtCenter();
}

// Shared by both breaths. The next one needs the animation finished and breathTime elapsed since
// entry: with 1.2 seconds, a 0.8 second animation holds its end for 0.4 more, while a 2 second one
// plays out first. Waking is tested before that, so it can cut a breath short.
State QZ_LogicVedededezHead::Breathe(float breathTime, LogicState nextBreath)
{
    currentTimeBetweenInhaleAndExhale += OrvexEngine::Time::get_deltaTime();
    if (awakeTrigger->IsActivated())
        return State::Wake;
    if (sprite->IsAnimationDone() && currentTimeBetweenInhaleAndExhale >= breathTime)
        return nextBreath;
    return currentState;
}

// Picks the head's next state. A strike runs AttackStart, AttackEnd, Stunt and then Alert, and the
// stunt is the pause before another can begin. States that wait for the eye return currentState
// until CentreEye succeeds and ask again on the next update.
State QZ_LogicVedededezHead::UpdateState()
{
    if (isBroken)
        return currentState;
    const bool done = sprite->IsAnimationDone();
    switch (currentState)
    {
    case State::Idle:
        if (isAttacking)
            return State::AttackStart;
        if (isSleepingVedededez)
        {
            // The doze-off time adds up only while sleepTrigger is not activated, and an
            // activation seen in Idle starts it again from zero. The eye is asked to centre only
            // once fallAsleepTime is reached, as the && skips the call before that.
            if (!sleepTrigger->IsActivated())
            {
                currentFallAsleepTime += OrvexEngine::Time::get_deltaTime();
                if (currentFallAsleepTime >= fallAsleepTime && CentreEye())
                    return State::SleepInhale;
            }
            else
                currentFallAsleepTime = 0.0f;
        }
        return alertTrigger->IsActivated() ? State::Alert : currentState;
    case State::Wake:
        if (isAttacking)
            return State::AttackStart;
        return done ? State::Alert : currentState;
    case State::SleepInhale:
        return Breathe(timeBetweenInhale, State::SleepExhale);
    case State::SleepExhale:
        return Breathe(timeBetweenExhale, State::SleepInhale);
    case State::Stunt:
        PlayStuntSound();
        currentStuntTime += OrvexEngine::Time::get_deltaTime();
        return currentStuntTime >= stuntTime ? State::Alert : currentState;
    case State::AttackStart:
        return done ? State::AttackEnd : currentState;
    case State::AttackEnd:
        return done ? State::Stunt : currentState;
    case State::Alert:
    {
        Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
        // A dead player keeps the head alert even when the trigger is no longer activated.
        const bool playerDead = Game::Alive(born) && born->GetCurrentState() == State::Die;
        if (!alertTrigger->IsActivated() && !playerDead)
            return CentreEye() ? State::Idle : currentState;
        // The attack waits for the eye to reach its centre, because entering AttackStart hides it.
        // isAttacking stays set meanwhile, so the request is not lost.
        if (isAttacking)
            return CentreEye() ? State::AttackStart : currentState;
        return currentState;
    }
    default:
        OrvexEngine::Debug::Log(
            Game::Text(Game::Utf8(get_name()) + ": unexpected state " + LogicStateName(currentState)));
        return currentState;
    }
}

// Gives both arms the same order through a member pointer. It fits only setters with a single
// bool, which is why the sleep order, with its two values, has a helper of its own.
void QZ_LogicVedededezHead::Arms(void (QZ_LogicVedededezArm::*order)(bool), bool value)
{
    ((*vedededezArm1).*order)(value);
    ((*vedededezArm2).*order)(value);
}

void QZ_LogicVedededezHead::ArmsSleep(bool sleep, bool inhale)
{
    vedededezArm1->SetSleep(sleep, inhale);
    vedededezArm2->SetSleep(sleep, inhale);
}

void QZ_LogicVedededezHead::Play(const char* animation)
{
    sprite->SetAnimation(Game::Text(animation), true);
}

// Entry work for the head and the place where the arms get their orders: Idle calls off the alert,
// Wake ends their sleep, each breath is passed on, Stunt stuns them, and Alert both alerts them
// and lifts the stunt. Leaving out one of these would strand the arms in their old behaviour.
void QZ_LogicVedededezHead::ChangeState(LogicState state)
{
    if (!isBroken)
    {
        const Ref<OrvexEngine::GameObject> fx = GetFxGameObject();
        // The eye is drawn only in Alert. States not named here leave its visibility unchanged.
        if (state == State::Alert)
            vedededezEye->Show();
        else if (state == State::Idle || state == State::Wake || state == State::SleepInhale ||
                 state == State::SleepExhale || state == State::Stunt || state == State::AttackStart ||
                 state == State::AttackEnd)
            vedededezEye->Hide();
        switch (state)
        {
        case State::Idle:
            isAttacking = false;
            Play(ET::kVedededezIdle);
            SetZone(attackTrigger, true);
            Arms(&QZ_LogicVedededezArm::SetAlert, false);
            break;
        case State::Wake:
            isAttacking = false;
            Play(ET::kVedededezWake);
            SetZone(attackTrigger, true);
            ArmsSleep(false, true);
            break;
        case State::SleepInhale:
        case State::SleepExhale:
        {
            const bool inhale = state == State::SleepInhale;
            // Cleared on every breath, since Breathe measures from the moment of entry.
            currentTimeBetweenInhaleAndExhale = 0.0f;
            Play(inhale ? ET::kVedededezInhale : ET::kVedededezExhale);
            gameWorldManager->PlayFx(Game::Text(inhale ? ET::kVedededezInhaleSound : ET::kVedededezExhaleSound), fx);
            SetZone(attackTrigger, false);
            ArmsSleep(true, inhale);
            break;
        }
        case State::Stunt:
            // The zone is not touched here: UpdateState reaches Stunt only from AttackEnd, which
            // has already switched it off. Alert switches it on again.
            isAttacking = false;
            Play(ET::kVedededezStunt);
            currentStuntTime = 0.0f;
            Arms(&QZ_LogicVedededezArm::SetStunt, true);
            break;
        case State::AttackStart:
            Play(ET::kVedededezAttack);
            // The rumble depends on PlayFx reporting success, and lasts twice as long as an arm's,
            // 0.2 against 0.1 seconds.
            if (gameWorldManager->PlayFx(Game::Text(ET::kVedededezAttackSound), fx))
                Rumble(gameWorldManager, 0.2f);
            SetZone(attackTrigger, true);
            break;
        case State::AttackEnd:
            Play(ET::kVedededezAttackEnd);
            SetZone(attackTrigger, false);
            break;
        case State::Alert:
            gameWorldManager->StopFx(Game::Text(ET::kVedededezStuntSound), fx);
            // Withdraws the centring request made before the strike or the sleep; without it the
            // eye would remain at its centre instead of following the player.
            vedededezEye->SetFree();
            isAttacking = false;
            Play(ET::kVedededezAlert);
            SetZone(attackTrigger, true);
            Arms(&QZ_LogicVedededezArm::SetAlert, true);
            Arms(&QZ_LogicVedededezArm::SetStunt, false);
            break;
        default:
            break;
        }
    }
    QZ_Logic::ChangeState(state);
}

ORVEX_SCRIPT_CLASS(QZ_LogicVedededezHead, GameRegistration::kModule, "", "QZ_LogicVedededezHead")
{
    using namespace GameRegistration;
    using T = QZ_LogicVedededezHead;
    c.Constructor(&T::ScriptConstructor);
    c.Field("vedededezArm1", &T::vedededezArm1, kRuntime);
    c.Field("vedededezArm2", &T::vedededezArm2, kRuntime);
    c.Field("vedededezEye", &T::vedededezEye, kRuntime);
    c.Field("alertTrigger", &T::alertTrigger, kRuntime);
    c.Field("awakeTrigger", &T::awakeTrigger, kRuntime);
    c.Field("sleepTrigger", &T::sleepTrigger, kRuntime);
    c.Field("attackTrigger", &T::attackTrigger, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("stuntTime", &T::stuntTime, kLevelData);
    c.Field("currentStuntTime", &T::currentStuntTime, kRuntime);
    c.Field("isSleepingVedededez", &T::isSleepingVedededez, kLevelData);
    c.Field("fallAsleepTime", &T::fallAsleepTime, kLevelData);
    c.Field("currentFallAsleepTime", &T::currentFallAsleepTime, kRuntime);
    c.Field("isAttacking", &T::isAttacking, kRuntime);
    c.Field("timeBetweenInhale", &T::timeBetweenInhale, kLevelData);
    c.Field("timeBetweenExhale", &T::timeBetweenExhale, kLevelData);
    c.Field("currentTimeBetweenInhaleAndExhale", &T::currentTimeBetweenInhaleAndExhale, kRuntime);
    c.Field("zPosition", &T::zPosition, kLevelData);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("screenManager", &T::screenManager, kRuntime);
    c.Method<&T::PhysicsTriggerEnter>("PhysicsTriggerEnter");
    c.Method<&T::PhysicsTriggerStay>("PhysicsTriggerStay");
    c.Method<&T::PlayStuntSound>("PlayStuntSound");
}
