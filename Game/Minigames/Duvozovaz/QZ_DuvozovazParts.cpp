/*
 * Runs the parts that strike: an arm and a head that cycle through Alert, AttackStart and
 * AttackEnd, an eye that follows a target inside an ellipse, and the volume that reports which
 * bodies are in it. Attack() raises a flag, a later UpdateState() answers with AttackStart, and
 * ChangeState() sets the animation and the trigger. During the strike, stay messages lead to
 * StrikeKill() and the impact frame is passed to the game logic. The head first calls its eye back
 * and waits for it. Initialize() must come first, because later methods use the sprite, trigger
 * and eye unchecked.
 */
#include "Game/Minigames/Duvozovaz/QZ_DuvozovazParts.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Minigames/Duvozovaz/DuvozovazTexts.h"
#include "Game/Minigames/Duvozovaz/QZ_MiniGameDuvozovazLogic.h"
#include "Game/Physics/TriggerOccupants.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using StrikeState = QZ_Logic::LogicState;
namespace StrikeNames = DuvozovazTexts;

QZ_LogicDuvozovazArmDuvozovaz::~QZ_LogicDuvozovazArmDuvozovaz() = default;
QZ_LogicDuvozovazHeadDuvozovaz::~QZ_LogicDuvozovazHeadDuvozovaz() = default;
QZ_LogicDuvozovazEyeDuvozovaz::~QZ_LogicDuvozovazEyeDuvozovaz() = default;
QZ_PhysicsTriggerDuvozovaz::~QZ_PhysicsTriggerDuvozovaz() = default;

namespace
{
// Replaces the world z and keeps x and y. With the constructor defaults the head lies at -4.55,
// the arm at -4.6 and the eye at -4.65, so the three never share a depth unless level data says
// so.
void StrikeSpriteToZ(const Ref<QZ_GraphicsSpriteWithMultipleAtlas>& sprite, float z)
{
    Vector3 p = sprite->get_transform()->get_position();
    p.z = z;
    sprite->get_transform()->set_position(p);
}

// The smash effect; a rumble follows when it played.
void StrikeSmash(QZ_Logic& part, float rumble)
{
    if (Game::Alive(part.gameWorldManager) &&
        part.gameWorldManager->PlayFx(Game::Text(StrikeNames::kSmashSound), part.get_gameObject()))
        part.gameWorldManager->ActivateRamble(RambleType::Piston, true, true, rumble);
}

// A creature standing inside the volume during the kill window is smashed.
void StrikeKill(const Ref<QZ_Physics>& col, StrikeState state, const QZ_GraphicsSpriteWithMultipleAtlas& sprite,
                const DuvozovazStrike& strike)
{
    // A body in the air is spared, so a creature that has jumped survives inside the volume. The
    // state test is needed because the trigger is also enabled during Alert, when stays must not
    // kill.
    if (!Game::Alive(col) || col->IsOnAir() || state != StrikeState::AttackStart)
        return;
    const int32_t frame = sprite.GetCurrentFrame();
    // Both ends belong to the window: if it ran from 5 to 7, frames 5, 6 and 7 would kill while 4
    // and 8 would not. A body that stays through several of these frames is sent KillIt more than
    // once.
    if (frame < strike.firstKillFrame || frame > strike.lastKillFrame)
        return;
    SendGameMessageUpwards(col->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(QZ_Logic::Dying::Smashed));
}

void StrikeImpact(QZ_MiniGameDuvozovazLogic* logic, const QZ_GraphicsSpriteWithMultipleAtlas& sprite,
                  const DuvozovazStrike& strike)
{
    // The logic may be null when the scene has none, and the strike then goes on without a report.
    // A sprite frame that lasts several updates reports on each of them.
    if (logic && sprite.GetCurrentFrame() == strike.impactFrame)
        logic->SetPicarEnSuelo();
}
} // namespace

// ---- Arm --------------------------------------------------------------------------------------

void QZ_LogicDuvozovazArmDuvozovaz::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    // A default that level data can replace, since the field is registered as kLevelData;
    // Initialize() applies whichever value is in place by then.
    zPosition = -4.6f;
}

void QZ_LogicDuvozovazArmDuvozovaz::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    attackTrigger = GetComponentInChildren<QZ_PhysicsTriggerDuvozovaz>();
    // Later methods use both without a check, so a part that lacks one stops here. The game logic
    // found below is optional and is tested wherever it is used.
    if (!sprite || !attackTrigger)
        ScriptRuntime::RaiseNullReferenceException();
    StrikeSpriteToZ(sprite, zPosition);
    mGameLogic = Game::FindObject<QZ_MiniGameDuvozovazLogic>();
    QZ_Logic::Initialize();
}

void QZ_LogicDuvozovazArmDuvozovaz::Reset()
{
    // Drops a strike that was asked for but not begun, which an Alert update after the reset could
    // otherwise start.
    isAttacking = false;
    QZ_Logic::Reset();
}

void QZ_LogicDuvozovazArmDuvozovaz::Pause()
{
    // The strike states end when their animation is done, so the sprite has to be held together
    // with the logic.
    sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicDuvozovazArmDuvozovaz::Unpause()
{
    sprite->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicDuvozovazArmDuvozovaz::Attack()
{
    // Stays up until ChangeState() enters Alert. A second call during a strike therefore does not
    // queue another one, yet it is still counted below.
    isAttacking = true;
    // Every attack counts towards the round's accuracy, whatever input made it.
    if (Game::Alive(mGameLogic))
        mGameLogic->CountAttack();
}

StrikeState QZ_LogicDuvozovazArmDuvozovaz::UpdateState()
{
    // Names the next state, with currentState meaning no change; animation and trigger are left to
    // ChangeState().
    switch (currentState)
    {
    case StrikeState::AttackStart:
        // Checked before the test for the end of the animation, so an impact on the last frame is
        // still reported on the update that leaves AttackStart.
        StrikeImpact(mGameLogic.Get(), *sprite, kStrike);
        if (!sprite->IsAnimationDone())
            return currentState;
        StrikeSmash(*this, 2.5f);
        return StrikeState::AttackEnd;
    case StrikeState::AttackEnd:
        return sprite->IsAnimationDone() ? StrikeState::Alert : currentState;
    case StrikeState::Alert:
        return isAttacking ? StrikeState::AttackStart : currentState;
    default:
        return currentState;
    }
}

void QZ_LogicDuvozovazArmDuvozovaz::ChangeState(StrikeState state)
{
    switch (state)
    {
    case StrikeState::AttackStart:
        sprite->SetAnimation(Game::Text(StrikeNames::kAttack), isRightArm);
        attackTrigger->Enable();
        break;
    case StrikeState::AttackEnd:
        sprite->SetAnimation(Game::Text(StrikeNames::kAttackEnd), isRightArm);
        // The volume is off only during AttackEnd. Disabling it sends exits and empties its lists,
        // so a body still there when Alert enables it again is reported as a new entry.
        attackTrigger->Disable();
        break;
    case StrikeState::Alert:
        // Without this the next Alert update would see the old request and the arm would strike
        // again and again.
        isAttacking = false;
        sprite->SetAnimation(Game::Text(StrikeNames::kRest), isRightArm);
        attackTrigger->Enable();
        break;
    default:
        break;
    }
    // Reached for every state, including those the switch does not handle, so the base class hears
    // of each change.
    QZ_Logic::ChangeState(state);
}

void QZ_LogicDuvozovazArmDuvozovaz::PhysicsTriggerStay(Ref<QZ_Physics> col)
{
    // The volume messages its parent object, which is how a body gets here when the volume is a
    // direct child of the arm.
    StrikeKill(col, currentState, *sprite, kStrike);
}

// ---- Head -------------------------------------------------------------------------------------

void QZ_LogicDuvozovazHeadDuvozovaz::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    zPosition = -4.55f;
}

void QZ_LogicDuvozovazHeadDuvozovaz::Initialize()
{
    // Finds an arm by two names in turn and then searches below that point. A missing step gives
    // null instead of raising, so a head without one of its arms still initializes.
    const auto arm = [&](const char* const path[2]) -> Ref<QZ_LogicDuvozovazArmDuvozovaz>
    {
        Ref<OrvexEngine::Transform> t = get_transform()->Find(Game::Text(path[0]));
        t = t ? t->Find(Game::Text(path[1])) : nullptr;
        return t ? t->GetComponentInChildren<QZ_LogicDuvozovazArmDuvozovaz>() : nullptr;
    };
    vedededezArm1 = arm(StrikeNames::kArm1Path);
    vedededezArm2 = arm(StrikeNames::kArm2Path);
    Ref<OrvexEngine::Transform> eye = get_transform()->Find(Game::Text(StrikeNames::kEye));
    vedededezEye = eye ? eye->GetComponent<QZ_LogicDuvozovazEyeDuvozovaz>() : nullptr;
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    attackTrigger = GetComponent<QZ_PhysicsTrigger>();
    // The eye is required as well, because UpdateState() and ChangeState() call it unchecked. The
    // arms are left out of this test and can be null.
    if (!sprite || !attackTrigger || !vedededezEye)
        ScriptRuntime::RaiseNullReferenceException();
    StrikeSpriteToZ(sprite, zPosition);
    mGameLogic = Game::FindObject<QZ_MiniGameDuvozovazLogic>();
    QZ_Logic::Initialize();
}

void QZ_LogicDuvozovazHeadDuvozovaz::Reset()
{
    isAttacking = false;
    QZ_Logic::Reset();
}

void QZ_LogicDuvozovazHeadDuvozovaz::Pause()
{
    sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicDuvozovazHeadDuvozovaz::Unpause()
{
    sprite->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicDuvozovazHeadDuvozovaz::Attack()
{
    isAttacking = true;
    if (Game::Alive(mGameLogic))
        mGameLogic->CountAttack();
}

StrikeState QZ_LogicDuvozovazHeadDuvozovaz::UpdateState()
{
    switch (currentState)
    {
    case StrikeState::AttackStart:
        StrikeImpact(mGameLogic.Get(), *sprite, kStrike);
        return sprite->IsAnimationDone() ? StrikeState::AttackEnd : currentState;
    case StrikeState::AttackEnd:
        return sprite->IsAnimationDone() ? StrikeState::Alert : currentState;
    case StrikeState::Alert:
        if (!isAttacking)
            return currentState;
        // Repeated on each Alert update while the request is up. An eye that is still on its way
        // delays the strike but does not cancel it, as isAttacking stays raised in the meantime.
        vedededezEye->ReturnToCenter();
        return vedededezEye->IsAtCenter() ? StrikeState::AttackStart : currentState;
    default:
        return currentState;
    }
}

void QZ_LogicDuvozovazHeadDuvozovaz::ChangeState(StrikeState state)
{
    switch (state)
    {
    case StrikeState::AttackStart:
        vedededezEye->Hide();
        sprite->SetAnimation(Game::Text(StrikeNames::kAttack));
        // The head sounds its smash as the strike begins, whereas the arm does so once its strike
        // animation has ended; the rumble value is higher here, 3.1 against 2.5.
        StrikeSmash(*this, 3.1f);
        attackTrigger->Enable();
        break;
    case StrikeState::AttackEnd:
        // Hidden in this state too, so the eye stays out of sight until Alert shows it, even if
        // AttackEnd was entered directly.
        vedededezEye->Hide();
        sprite->SetAnimation(Game::Text(StrikeNames::kAttackEnd));
        attackTrigger->Disable();
        break;
    case StrikeState::Alert:
        vedededezEye->Show();
        vedededezEye->SetFree();
        isAttacking = false;
        sprite->SetAnimation(Game::Text(StrikeNames::kRest));
        attackTrigger->Enable();
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

void QZ_LogicDuvozovazHeadDuvozovaz::PhysicsTriggerStay(Ref<QZ_Physics> col)
{
    StrikeKill(col, currentState, *sprite, kStrike);
}

// ---- Eye --------------------------------------------------------------------------------------

void QZ_LogicDuvozovazEyeDuvozovaz::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    elipseX = 40.0f;
    elipseY = 20.0f;
    maxEyeMovementDistanceX = 150.0f;
    // Gives the limits the same proportions as the ellipse: 150 * 20 / 40 = 75. elipseX is a
    // divisor and must not be zero.
    maxEyeMovementDistanceY = maxEyeMovementDistanceX * elipseY / elipseX;
    moveSpeed = 1.0f;
    zPosition = -4.65f;
}

void QZ_LogicDuvozovazEyeDuvozovaz::Initialize()
{
    QZ_Logic::Initialize();
    center = get_transform()->get_position();
    // Worked out again because level data may have changed the three values after the constructor
    // used them.
    maxEyeMovementDistanceY = maxEyeMovementDistanceX * elipseY / elipseX;
    // The eye starts as its own target. Standing at the centre it then has no x or y offset, so
    // UpdateFollow() keeps it there until another target is set.
    targetTransform = get_transform();
    Vector3 p = center;
    p.z = zPosition;
    get_transform()->set_position(p);
}

void QZ_LogicDuvozovazEyeDuvozovaz::Reset()
{
    QZ_Logic::Reset();
    ForceToCenter();
}

void QZ_LogicDuvozovazEyeDuvozovaz::ForceToCenter()
{
    get_transform()->set_position(center);
    // Keeps the eye in Center, which would go back to Idle on its next update if the flag were
    // down.
    returnToCenter = true;
}

StrikeState QZ_LogicDuvozovazEyeDuvozovaz::UpdateState()
{
    switch (currentState)
    {
    case StrikeState::Idle:
        // Runs before the flag is read, so the eye takes one more step after its target on the
        // update that calls it back.
        UpdateFollow();
        return returnToCenter ? StrikeState::ReturningToCenter : currentState;
    case StrikeState::ReturningToCenter:
        // The recall can be withdrawn on the way; the eye then follows again without having
        // reached the centre.
        if (!returnToCenter)
            return StrikeState::Idle;
        return UpdateReturnToCenter() ? StrikeState::Center : currentState;
    case StrikeState::Center:
        return returnToCenter ? currentState : StrikeState::Idle;
    default:
        return currentState;
    }
}

void QZ_LogicDuvozovazEyeDuvozovaz::ChangeState(StrikeState state)
{
    // Makes the flag agree with the state being entered. Otherwise a direct change to Idle with
    // the flag still up would turn back to ReturningToCenter on the next update.
    if (state == StrikeState::Idle || state == StrikeState::ReturningToCenter)
        returnToCenter = state != StrikeState::Idle;
    else if (state == StrikeState::Center)
        ForceToCenter();
    QZ_Logic::ChangeState(state);
}

void QZ_LogicDuvozovazEyeDuvozovaz::UpdateFollow()
{
    if (!targetTransform)
        return;
    const Vector3 d = targetTransform->get_position() - center;
    // With x as the first argument the angle is measured from the y axis, which is why sine goes
    // with x and cosine with y below. Example with the default sizes: an offset of (75, 75) gives
    // 45 degrees, a = 0.5 and b = 1, so the eye aims about (14.1, 14.1) from the centre. The caps
    // at 1 keep far targets from pulling it outside the ellipse.
    const float angle = std::atan2(d.x, d.y);
    const float a = std::min(1.0f, std::fabs(d.x) / maxEyeMovementDistanceX);
    const float b = std::min(1.0f, std::fabs(d.y) / maxEyeMovementDistanceY);
    MoveToWantedPosition(center + Vector3(a * elipseX * std::sin(angle), b * elipseY * std::cos(angle), 0.0f));
}

bool QZ_LogicDuvozovazEyeDuvozovaz::MoveToWantedPosition(Vector3 wanted)
{
    Ref<OrvexEngine::Transform> t = get_transform();
    const Vector3 from = t->get_position();
    // Leaving here also avoids normalizing a zero vector.
    if (from == wanted)
        return true;
    Vector3 towards = wanted - from;
    towards.z = 0.0f;
    // moveSpeed is in units per second, so the pace does not depend on the frame rate: at speed 1,
    // a frame of 0.02 s moves the eye 0.02 units.
    const Vector3 step = towards.get_normalized() * (moveSpeed * OrvexEngine::Time::get_deltaTime());
    Vector3 to = from + step;
    // A step past the wanted coordinate stops on it.
    if ((from.x - wanted.x) * (to.x - wanted.x) <= 0.0f)
        to.x = wanted.x;
    // The product is zero or negative when the step reaches or crosses the wanted value. From 0 to
    // 3 with 2 wanted gives -2 * 1 = -2, so y stops at 2. Each axis is held on its own.
    if ((from.y - wanted.y) * (to.y - wanted.y) <= 0.0f)
        to.y = wanted.y;
    t->set_position(to);
    return to == wanted;
}

void QZ_LogicDuvozovazEyeDuvozovaz::Hide()
{
    // Switches off drawing alone; the eye keeps its state and goes on moving while hidden. An
    // object without a renderer is left as it is.
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(false);
}

void QZ_LogicDuvozovazEyeDuvozovaz::Show()
{
    if (Ref<OrvexEngine::Renderer> r = GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(true);
}

// ---- Attack volume of an arm ------------------------------------------------------------------

void QZ_PhysicsTriggerDuvozovaz::Initialize()
{
    canActivateTriggers = false;
    // The two lists run in parallel: entry i of stillInsideTrigger belongs to body i, so both must
    // grow, shrink and clear together. Until they exist, the methods below that change them leave
    // them alone.
    insideTriggerObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_Physics>>>();
    stillInsideTrigger = ScriptRuntime::New<ScriptRuntime::List<bool>>();
    QZ_Physics::Initialize();
}

void QZ_PhysicsTriggerDuvozovaz::Tell(GameMessage message, const Ref<QZ_Physics>& body)
{
    // Each side is told about the other: the body's object receives this volume, the parent
    // receives the body. The parent is told even when the body is no longer alive, so its handler
    // has to check, as StrikeKill() does.
    if (Game::Alive(body))
        SendGameMessage(body->get_gameObject(), message, Ref<ScriptRuntime::Object>(this));
    if (Ref<OrvexEngine::Transform> parent = get_transform()->get_parent())
        SendGameMessage(parent->get_gameObject(), message, Ref<ScriptRuntime::Object>(body.Get()));
}

void QZ_PhysicsTriggerDuvozovaz::NotifyOverlaping(Ref<QZ_Physics> other)
{
    if (!Game::Alive(other) || !insideTriggerObjects)
        return;
    // When full cover is asked for, a body that overlaps in part is treated like one that does not
    // touch: it is not added, and its mark is not renewed.
    if (coverCompletelyToTrigger && !quad.CompleteOverlaps(other->quad, GetPosition(), other->GetPosition()))
        return;
    // Bodies are matched by instance id, so each has one entry however often it is reported.
    for (int32_t i = 0; i < insideTriggerObjects->Count(); i++)
        if (Ref<QZ_Physics> inside = (*insideTriggerObjects)[i];
            inside && inside->GetInstanceID() == other->GetInstanceID())
        {
            Tell(GameMessage::PhysicsTriggerStay, other);
            (*stillInsideTrigger)[i] = true;
            return;
        }
    // Listed before the messages go out, so a handler that calls IsInsideTrigger() already finds
    // the body. A newcomer gets Enter and then Stay from the same report.
    insideTriggerObjects->Add(other);
    stillInsideTrigger->Add(true);
    Tell(GameMessage::PhysicsTriggerEnter, other);
    Tell(GameMessage::PhysicsTriggerStay, other);
}

void QZ_PhysicsTriggerDuvozovaz::LateUpdate()
{
    // No sweep takes place while paused, so a lack of overlap reports during the pause is not
    // taken for bodies leaving.
    if (!isPaused && insideTriggerObjects)
        TriggerOccupants::Sweep(insideTriggerObjects, stillInsideTrigger,
                                [this](const Ref<QZ_Physics>& body) { Tell(GameMessage::PhysicsTriggerExit, body); });
    QZ_Physics::LateUpdate();
}

void QZ_PhysicsTriggerDuvozovaz::Disable()
{
    QZ_Physics::Disable();
    if (!insideTriggerObjects)
        return;
    // Loops over a snapshot because an exit handler may change the list while the messages are
    // being sent.
    for (const Ref<QZ_Physics>& body : TriggerOccupants::Snapshot(insideTriggerObjects))
    {
        if (Game::Alive(body))
            SendGameMessage(body->get_gameObject(), GameMessage::PhysicsTriggerExit, Ref<ScriptRuntime::Object>(this));
        SendGameMessage(get_gameObject(), GameMessage::PhysicsTriggerExit, Ref<ScriptRuntime::Object>(body.Get()));
    }
    insideTriggerObjects->Clear();
    stillInsideTrigger->Clear();
}

void QZ_PhysicsTriggerDuvozovaz::Reset()
{
    QZ_PhysicsSolidMovable::Reset();
    // Empties the lists without sending exits, unlike Disable(). A body that is still inside is
    // then announced with a fresh Enter at its next overlap.
    if (insideTriggerObjects)
    {
        insideTriggerObjects->Clear();
        stillInsideTrigger->Clear();
    }
}

bool QZ_PhysicsTriggerDuvozovaz::IsInsideTrigger(Ref<QZ_Physics> p) const
{
    // Answers from the list, so a body that has moved out still counts as inside until it is
    // swept.
    return TriggerOccupants::Contains(insideTriggerObjects, p);
}

// ---- Registration -----------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_LogicDuvozovazArmDuvozovaz, GameRegistration::kModule, "", "QZ_LogicDuvozovazArmDuvozovaz")
{
    using namespace GameRegistration;
    using T = QZ_LogicDuvozovazArmDuvozovaz;
    // The quoted names are independent of the C++ members, so renaming a member does not rename
    // what level data and messages look up.
    c.Constructor(&T::ScriptConstructor);
    c.Field("mGameLogic", &T::mGameLogic, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("attackTrigger", &T::attackTrigger, kRuntime);
    c.Field("isAttacking", &T::isAttacking, kRuntime);
    c.Field("isRightArm", &T::isRightArm, kLevelData);
    c.Field("zPosition", &T::zPosition, kLevelData);
    c.Method<&T::Attack>("Attack");
    c.Method<&T::SetAlert>("SetAlert");
    c.Method<&T::PhysicsTriggerEnter>("PhysicsTriggerEnter");
    c.Method<&T::PhysicsTriggerStay>("PhysicsTriggerStay");
}

ORVEX_SCRIPT_CLASS(QZ_LogicDuvozovazHeadDuvozovaz, GameRegistration::kModule, "", "QZ_LogicDuvozovazHeadDuvozovaz")
{
    using namespace GameRegistration;
    using T = QZ_LogicDuvozovazHeadDuvozovaz;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mGameLogic", &T::mGameLogic, kRuntime);
    // The arms and the eye are runtime fields because Initialize() finds them in the hierarchy and
    // overwrites whatever they held.
    c.Field("vedededezArm1", &T::vedededezArm1, kRuntime);
    c.Field("vedededezArm2", &T::vedededezArm2, kRuntime);
    c.Field("vedededezEye", &T::vedededezEye, kRuntime);
    c.Field("attackTrigger", &T::attackTrigger, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("isAttacking", &T::isAttacking, kRuntime);
    c.Field("zPosition", &T::zPosition, kLevelData);
    c.Method<&T::Attack>("Attack");
    c.Method<&T::PhysicsTriggerEnter>("PhysicsTriggerEnter");
    c.Method<&T::PhysicsTriggerStay>("PhysicsTriggerStay");
}

ORVEX_SCRIPT_CLASS(QZ_LogicDuvozovazEyeDuvozovaz, GameRegistration::kModule, "", "QZ_LogicDuvozovazEyeDuvozovaz")
{
    using namespace GameRegistration;
    using T = QZ_LogicDuvozovazEyeDuvozovaz;
    c.Constructor(&T::ScriptConstructor);
    c.Field("elipseX", &T::elipseX, kLevelData);
    c.Field("elipseY", &T::elipseY, kLevelData);
    c.Field("maxEyeMovementDistanceX", &T::maxEyeMovementDistanceX, kLevelData);
    // Runtime, unlike the sizes around it, because Initialize() derives it from them; a stored
    // value would be overwritten.
    c.Field("maxEyeMovementDistanceY", &T::maxEyeMovementDistanceY, kRuntime);
    c.Field("moveSpeed", &T::moveSpeed, kLevelData);
    c.Field("returnToCenter", &T::returnToCenter, kRuntime);
    c.Field("center", &T::center, kRuntime);
    c.Field("targetTransform", &T::targetTransform, kRuntime);
    c.Field("zPosition", &T::zPosition, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_PhysicsTriggerDuvozovaz, GameRegistration::kModule, "", "QZ_PhysicsTriggerDuvozovaz")
{
    using namespace GameRegistration;
    using T = QZ_PhysicsTriggerDuvozovaz;
    c.Field("insideTriggerObjects", &T::insideTriggerObjects, kRuntime);
    c.Field("stillInsideTrigger", &T::stillInsideTrigger, kRuntime);
    // The one setting of the volume that comes from level data; the lists and the pause flag are
    // working state.
    c.Field("coverCompletelyToTrigger", &T::coverCompletelyToTrigger, kLevelData);
    c.Field("isPaused", &T::isPaused, kRuntime);
}
