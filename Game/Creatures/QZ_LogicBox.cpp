/*
 * Runs two kinds of pushable box and a trigger that breaks the wooden kind. In both boxes
 * UpdateState checks landings, handles sounds and picks the next state, while ChangeState applies
 * what that state needs to the body. A wooden box ends in Crash and a metal one in DieByFalling,
 * and both then call CrashBox, which sends reset messages that lead back into Reset. A box lacking
 * its body or graphics is marked isBroken in Initialize, and its later steps go to the plain
 * QZ_Logic versions.
 */
#include "Game/Creatures/QZ_LogicBox.h"

#include <algorithm>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/CreatureTexts.h"
#include "Game/LevelObjects/QZ_TextDisplay.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
namespace BT = CreatureTexts;

namespace BoxDetail
{
void MoveToDepth(const Ref<OrvexEngine::Transform>& t, float z)
{
    Vector3 at = t->get_position();
    at.z = z;
    t->set_position(at);
}

// The kill message to every body under the box.
void KillBodiesBelow(QZ_PhysicsMovable& body, QZ_Logic::Dying way)
{
    const auto& below = body.collisionInfo->Floor->collisionsWithObjects;
    // The victims are copied out first because a kill may change the contact list while it is
    // being walked.
    std::vector<Ref<QZ_Physics>> victims;
    for (int32_t i = 0; i < below->Count(); i++)
        if (Game::Alive((*below)[i].otherObject))
            victims.push_back((*below)[i].otherObject);
    // Checked again, since killing one victim may have destroyed another.
    for (const Ref<QZ_Physics>& v : victims)
        if (Game::Alive(v))
            v->SendKillIt(int32_t(way));
}

// A landing on green floor does not count as hard, so it makes no impact sound and, for the metal
// box, kills nothing.
bool LandedHard(QZ_PhysicsMovable& body)
{
    return body.collisionInfo->Floor->HasCollided() && !body.HasCollidedWithGreenFloor();
}

// The reset messages in order, each to every one of the objects (once each).
void SendBoxResets(const std::vector<Ref<OrvexEngine::GameObject>>& objects,
                   std::initializer_list<GameMessage> messages)
{
    // The body or sprite may sit on the same object as the box itself; without this filter such an
    // object would be reset several times.
    std::vector<Ref<OrvexEngine::GameObject>> distinct;
    for (const Ref<OrvexEngine::GameObject>& go : objects)
        if (Game::Alive(go) && std::find(distinct.begin(), distinct.end(), go) == distinct.end())
            distinct.push_back(go);
    // Every object gets one message before any gets the next. With objects A and B the order is
    // PreReset A, PreReset B, Reset A, Reset B and so on.
    for (GameMessage m : messages)
        for (const Ref<OrvexEngine::GameObject>& go : distinct)
            SendGameMessage(go, m);
}

// Returns true when a part is missing, which callers store as isBroken; a null name means the box
// is complete.
bool LogBoxMissing(QZ_Logic& box, const char* missing)
{
    if (missing)
        OrvexEngine::Debug::Log(Game::Text(Game::Utf8(box.get_name()) + ": missing " + missing + ", stays idle"));
    return missing != nullptr;
}
} // namespace BoxDetail

// ---- The wooden box -----------------------------------------------------------------------------

QZ_LogicBox::~QZ_LogicBox() = default;

void QZ_LogicBox::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    pushedCrashTime = 2.0f;
    minVelocityYToPlaySound = -50.0f;
    zPosition = -6.7f;
}

void QZ_LogicBox::Initialize()
{
    // Not part of the completeness test below: a box without an audio manager still works
    // silently, so each use checks it.
    audioManager = Game::FindObject<QZ_AudioManager>();
    physics = GetComponentInChildren<QZ_PhysicsMovable>();
    sprite = GetComponentInChildren<QZ_GraphicsSprite>();
    // The body is tested first, so when both parts are missing only the body is named in the log.
    isBroken = BoxDetail::LogBoxMissing(*this, !Game::Alive(physics)  ? "body"
                                               : !Game::Alive(sprite) ? "sprite"
                                                                      : nullptr);
    if (isBroken)
    {
        QZ_Logic::Initialize();
        return;
    }
    // Placed before the displacement controller starts, so the controller begins with the sprite
    // at its final depth.
    BoxDetail::MoveToDepth(sprite->get_transform(), zPosition);
    QZ_LogicWithGraphicsDisplacementController::Initialize();
}

void QZ_LogicBox::Reset()
{
    if (isBroken)
    {
        QZ_Logic::Reset();
        return;
    }
    elapsedCrashTime = 0.0f;
    // Undoes what the states did to the body: Crash disables it and Spawn takes its gravity away.
    physics->Enable();
    // If this stayed set, the next Idle update would break the box again at once.
    isDead = false;
    physics->affectedByGravity = true;
    QZ_LogicWithGraphicsDisplacementController::Reset();
}

// A broken prefab has no displacement to keep.
void QZ_LogicBox::UpdateLogic()
{
    if (isBroken)
        QZ_Logic::UpdateLogic();
    else
        QZ_LogicWithGraphicsDisplacementController::UpdateLogic();
}

void QZ_LogicBox::Pause()
{
    // A broken box can be paused too, and its sprite may be the missing part.
    if (Game::Alive(sprite))
        sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicBox::Unpause()
{
    if (Game::Alive(sprite))
        sprite->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicBox::KillIt(Dying wayToDie)
{
    // Boxes do not break each other.
    if (wayToDie != Dying::Box)
        isDead = true;
    QZ_Logic::KillIt(wayToDie);
}

// Only tints the sprite for the given burning progress; it does not kill the box.
void QZ_LogicBox::Burning(float perc)
{
    if (Game::Alive(sprite) && Game::Alive(gameWorldManager))
        sprite->SetColor(gameWorldManager->GetBurningColor(perc));
}

void QZ_LogicBox::CheckCollisions()
{
    QZ_PhysicsMovable& body = *physics;
    // An older velocity is used because the floor contact may already have stopped the box by the
    // time it is reported.
    const float fallSpeed = body.GetVelocityTwoFramesAgo().y;
    // Any downward speed kills, but the sound also needs a hard landing faster than the threshold.
    // With the default of -50, a box at -30 kills silently and one at -60 is heard as well.
    if (fallSpeed < 0.0f)
        BoxDetail::KillBodiesBelow(body, Dying::Box);
    if (BoxDetail::LandedHard(body) && fallSpeed < minVelocityYToPlaySound && Game::Alive(audioManager))
        audioManager->PlayFx(Game::Text(BT::kBoxImpactSound), GetFxGameObject());
}

bool QZ_LogicBox::OneIsPushing()
{
    return physics->IsBeingPushedLeft() || physics->IsBeingPushedRight();
}

// Advances the squeeze timer and returns true once the box has been squeezed long enough. Both
// sides must be touching something while a push is going on; as soon as one condition fails, the
// timer starts over from zero.
bool QZ_LogicBox::CheckCrashByPush()
{
    QZ_PhysicsMovable& body = *physics;
    if (body.collisionInfo->Left->HasCollided() && body.collisionInfo->Right->HasCollided() && OneIsPushing())
    {
        elapsedCrashTime += OrvexEngine::Time::get_deltaTime();
        if (elapsedCrashTime >= pushedCrashTime)
            return true;
        // With the default of 2 seconds, the squeezed animation starts at 0.5 seconds and the
        // break comes at 2. The name is compared so that the animation is not restarted on each
        // update.
        if (elapsedCrashTime >= pushedCrashTime * 0.25f &&
            Game::Utf8(sprite->GetCurrentAnimation()) != std::string(BT::kBoxSqueezed))
            sprite->SetAnimation(Game::Text(BT::kBoxSqueezed));
        return false;
    }
    elapsedCrashTime = 0.0f;
    if (Game::Utf8(sprite->GetCurrentAnimation()) != std::string(BT::kBoxIdle))
        sprite->SetAnimation(Game::Text(BT::kBoxIdle));
    return false;
}

void QZ_LogicBox::PlaySounds()
{
    if (!Game::Alive(audioManager))
        return;
    // The slide sound needs floor contact and actual sideways movement, so a box pushed against a
    // wall without moving is silent.
    if (!physics->IsOnAir() && physics->GetLastMovement().x != 0.0f)
        audioManager->PlayFx(Game::Text(BT::kBoxSlideSound), GetFxGameObject());
    else
        audioManager->StopFx(Game::Text(BT::kBoxSlideSound), GetFxGameObject());
}

State QZ_LogicBox::UpdateState()
{
    const State current = currentState;
    if (isBroken)
        return current;
    switch (current)
    {
    case State::Idle:
    {
        CheckCollisions();
        QZ_PhysicsMovable& body = *physics;
        // CheckCrashByPush stands first because it also runs the timer and the animation; behind
        // another condition it could be skipped.
        if (CheckCrashByPush() || body.IsOverOutOfTerrainElapsedTime() || isDead ||
            (body.IsSleeping() && body.IsNotOnTerrain()))
        {
            // PlaySounds is not called during Crash, so a slide sound still playing has to be
            // stopped here.
            if (Game::Alive(audioManager))
                audioManager->StopFx(Game::Text(BT::kBoxSlideSound), GetFxGameObject());
            return State::Crash;
        }
        PlaySounds();
        return current;
    }
    case State::Crash:
        if (sprite->IsAnimationDone())
            CrashBox();
        // The resets sent by CrashBox can change currentState during this call. It is read again
        // so that the old Crash value is not returned over the new state.
        return currentState == current ? current : currentState;
    case State::Spawn:
        // Gravity returns only with Idle, so the box hangs in place until the animation has
        // finished.
        if (sprite->IsAnimationDone())
            return State::Idle;
        PlaySounds();
        return current;
    default:
        return current;
    }
}

void QZ_LogicBox::ChangeState(LogicState state)
{
    // A broken box skips the effects, which use its body and sprite unchecked, but still changes
    // state through the base class.
    if (!isBroken)
    {
        switch (state)
        {
        case State::Idle:
            physics->affectedByGravity = true;
            sprite->SetAnimation(Game::Text(BT::kBoxIdle));
            break;
        case State::Crash:
            if (Game::Alive(audioManager))
                audioManager->PlayFx(Game::Text(BT::kBoxImpactSound), GetFxGameObject());
            sprite->SetAnimation(Game::Text(BT::kBoxBreak));
            // Takes the body out of play while the break animation runs; Reset enables it again.
            physics->Disable();
            if (Game::Alive(textToDisactivateWhenBroken))
                textToDisactivateWhenBroken->DisactivateTextEnabler();
            if (Game::Alive(textToActivateWhenBroken))
                textToActivateWhenBroken->ActivateTextEnabler();
            break;
        case State::Spawn:
            // Uses the same animation as the break, with two more arguments set.
            sprite->SetAnimation(Game::Text(BT::kBoxBreak), true, true);
            physics->affectedByGravity = false;
            break;
        default:
            break;
        }
    }
    QZ_Logic::ChangeState(state);
}

// Starts the box over by messages, so that parts living on child objects are reset together with
// it.
void QZ_LogicBox::CrashBox()
{
    BoxDetail::SendBoxResets({get_gameObject(), physics->get_gameObject(), sprite->get_gameObject()},
                             {GameMessage::PreReset, GameMessage::Reset, GameMessage::LateReset});
}

// ---- The metal box ------------------------------------------------------------------------------

QZ_LogicMetalBox::~QZ_LogicMetalBox() = default;

void QZ_LogicMetalBox::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    maxVelocityUnblocked = 25.0f;
    zPosition = -6.7f;
    minVelocityYToPlaySound = -50.0f;
}

void QZ_LogicMetalBox::Initialize()
{
    audioManager = Game::FindObject<QZ_AudioManager>();
    physicsComponent = GetComponentInChildren<QZ_PhysicsMovable>();
    // Any graphics component will do, and it is not kept: apart from its depth, this box never
    // changes its graphics.
    Ref<QZ_GraphicsComponent> graphics = GetComponentInChildren<QZ_GraphicsComponent>();
    isBroken = BoxDetail::LogBoxMissing(*this, !Game::Alive(physicsComponent) ? "body"
                                               : !Game::Alive(graphics)       ? "sprite"
                                                                              : nullptr);
    if (isBroken)
    {
        QZ_Logic::Initialize();
        return;
    }
    BoxDetail::MoveToDepth(graphics->get_transform(), zPosition);
    QZ_LogicWithGraphicsDisplacementController::Initialize();
}

void QZ_LogicMetalBox::Reset()
{
    if (isBroken)
    {
        QZ_Logic::Reset();
        return;
    }
    // The body is made usable before the displacement controller resets.
    physicsComponent->Enable();
    physicsComponent->affectedByGravity = true;
    QZ_LogicWithGraphicsDisplacementController::Reset();
}

void QZ_LogicMetalBox::UpdateLogic()
{
    if (isBroken)
        QZ_Logic::UpdateLogic();
    else
        QZ_LogicWithGraphicsDisplacementController::UpdateLogic();
}

void QZ_LogicMetalBox::CheckCollisions()
{
    QZ_PhysicsMovable& body = *physicsComponent;
    const float fallSpeed = body.GetVelocityTwoFramesAgo().y;
    // Unlike the wooden box, this one kills only on a hard landing, not merely while moving down.
    if (!BoxDetail::LandedHard(body) || fallSpeed >= 0.0f)
        return;
    // The shake depends on PlayFx reporting success, so a landing whose sound is not played does
    // not shake either. The kill below happens at any falling speed.
    if (fallSpeed < minVelocityYToPlaySound && Game::Alive(audioManager) &&
        audioManager->PlayFx(Game::Text(BT::kMetalBoxLandSound), GetFxGameObject()) && Game::Alive(gameWorldManager))
        gameWorldManager->ActivateRamble(RambleType::Piston, true, true, 0.0f);
    BoxDetail::KillBodiesBelow(body, Dying::Smashed);
}

void QZ_LogicMetalBox::PlaySounds()
{
    if (!Game::Alive(audioManager))
        return;
    if (!physicsComponent->IsOnAir() && physicsComponent->GetLastMovement().x != 0.0f)
        audioManager->PlayFx(Game::Text(BT::kMetalBoxSlideSound), GetFxGameObject());
    else
        audioManager->StopFx(Game::Text(BT::kMetalBoxSlideSound), GetFxGameObject());
}

State QZ_LogicMetalBox::UpdateState()
{
    const State current = currentState;
    if (isBroken)
        return current;
    QZ_PhysicsMovable& body = *physicsComponent;
    // Read once before the switch, so both standing states judge the same floor colour.
    const TerrainColor floor = body.collisionInfo->Floor->collisionWithTerrain.collisionColor;
    switch (current)
    {
    case State::DieByFalling:
        // Resets at once, without waiting for an animation as the wooden box does. The state is
        // then read again because the reset may have changed it.
        CrashBox();
        return currentState == current ? current : currentState;
    case State::Blocked:
        CheckCollisions();
        if (body.IsOverOutOfTerrainElapsedTime())
            return State::DieByFalling;
        // Only blue floor frees the box; white does not.
        return floor == TerrainColor::Blue ? State::Unblocked : current;
    case State::Unblocked:
        CheckCollisions();
        if (body.IsOverOutOfTerrainElapsedTime())
            return State::DieByFalling;
        // White keeps a free box free but does not free a blocked one. A box sliding from blue to
        // white stays Unblocked, while one that was Blocked on white stays Blocked.
        if (floor == TerrainColor::White || floor == TerrainColor::Blue)
        {
            PlaySounds();
            return current;
        }
        // Blocked never calls PlaySounds, so the slide sound must end before the box leaves this
        // state.
        if (Game::Alive(audioManager))
            audioManager->StopFx(Game::Text(BT::kMetalBoxSlideSound), GetFxGameObject());
        return State::Blocked;
    default:
        return current;
    }
}

void QZ_LogicMetalBox::ChangeState(LogicState state)
{
    // Blocking works through the body's sideways speed limit: 0 holds the box still, and
    // maxVelocityUnblocked, 25 by default, lets it be pushed. Falling is unaffected, as only x is
    // set.
    if (!isBroken && (state == State::Blocked || state == State::Unblocked))
        physicsComponent->maxVelocityDefault.x = state == State::Blocked ? 0.0f : maxVelocityUnblocked;
    QZ_Logic::ChangeState(state);
}

// Two separate calls, so the box object receives both of its messages before the body receives its
// first. There is no PreReset here, unlike for the wooden box.
void QZ_LogicMetalBox::CrashBox()
{
    BoxDetail::SendBoxResets({get_gameObject()}, {GameMessage::Reset, GameMessage::LateReset});
    BoxDetail::SendBoxResets({physicsComponent->get_gameObject()}, {GameMessage::Reset, GameMessage::LateReset});
}

// ---- The break trigger --------------------------------------------------------------------------

QZ_LogicBreakBoxTrigger::~QZ_LogicBreakBoxTrigger() = default;

// Compares instance ids and skips entries that no longer exist. The box passed in must be alive,
// as it is not checked here.
bool QZ_LogicBreakBoxTrigger::IsBoxToBreak(Ref<QZ_LogicBox> box)
{
    for (size_t i = 0; i < boxesToBreak.Length(); i++)
        if (Game::Alive(boxesToBreak[i]) && boxesToBreak[i]->GetInstanceID() == box->GetInstanceID())
            return true;
    return false;
}

void QZ_LogicBreakBoxTrigger::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    QZ_LogicTrigger::PhysicsTriggerEnter(col);
    if (!Game::Alive(col))
        return;
    // The box logic is looked for on the direct parent of the body that entered. A body without a
    // parent, or whose parent is no wooden box, is ignored.
    Ref<OrvexEngine::Transform> parent = col->get_transform()->get_parent();
    Ref<QZ_LogicBox> box = parent ? parent->GetComponent<QZ_LogicBox>() : nullptr;
    if (!Game::Alive(box))
        return;
    // A missing or empty list lets every wooden box through to the kill.
    if (boxesToBreak && boxesToBreak.Length() > 0 && !IsBoxToBreak(box))
        return;
    // Dying::Normal is not Dying::Box, so KillIt raises isDead and the box breaks at its next Idle
    // update.
    SendGameMessageUpwards(box->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(Dying::Normal));
}

// Burning and CrashBox are registered by name beside the fields. The crash time, sound threshold,
// depth and the two texts are level data; the rest is runtime state.
ORVEX_SCRIPT_CLASS(QZ_LogicBox, GameRegistration::kModule, "", "QZ_LogicBox")
{
    using namespace GameRegistration;
    using B = QZ_LogicBox;
    c.Constructor(&B::ScriptConstructor);
    c.Field("physics", &B::physics, kRuntime);
    c.Field("sprite", &B::sprite, kRuntime);
    c.Field("pushedCrashTime", &B::pushedCrashTime, kLevelData);
    c.Field("elapsedCrashTime", &B::elapsedCrashTime, kRuntime);
    c.Field("isDead", &B::isDead, kRuntime);
    c.Field("minVelocityYToPlaySound", &B::minVelocityYToPlaySound, kLevelData);
    c.Field("audioManager", &B::audioManager, kRuntime);
    c.Field("zPosition", &B::zPosition, kLevelData);
    c.Field("textToDisactivateWhenBroken", &B::textToDisactivateWhenBroken, kLevelData);
    c.Field("textToActivateWhenBroken", &B::textToActivateWhenBroken, kLevelData);
    c.Field("isBroken", &B::isBroken, kRuntime);
    c.Method<&B::Burning>("Burning");
    c.Method<&B::CrashBox>("CrashBox");
}

ORVEX_SCRIPT_CLASS(QZ_LogicMetalBox, GameRegistration::kModule, "", "QZ_LogicMetalBox")
{
    using namespace GameRegistration;
    using M = QZ_LogicMetalBox;
    c.Constructor(&M::ScriptConstructor);
    c.Field("physicsComponent", &M::physicsComponent, kRuntime);
    c.Field("maxVelocityUnblocked", &M::maxVelocityUnblocked, kLevelData);
    c.Field("audioManager", &M::audioManager, kRuntime);
    c.Field("zPosition", &M::zPosition, kLevelData);
    c.Field("minVelocityYToPlaySound", &M::minVelocityYToPlaySound, kLevelData);
    c.Field("isBroken", &M::isBroken, kRuntime);
    c.Method<&M::GetphysicsComponent>("GetphysicsComponent");
    c.Method<&M::CrashBox>("CrashBox");
}

// The list of boxes is the only field this trigger adds.
ORVEX_SCRIPT_CLASS(QZ_LogicBreakBoxTrigger, GameRegistration::kModule, "", "QZ_LogicBreakBoxTrigger")
{
    using namespace GameRegistration;
    c.Field("boxesToBreak", &QZ_LogicBreakBoxTrigger::boxesToBreak, kLevelData);
}
