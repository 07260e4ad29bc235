/*
 * Runs the small state machines behind the runner's actors. In each, UpdateState answers which
 * state the actor should be in, and ChangeState does the one-off work of entering it, such as
 * starting an animation or a sound. Boxes and coins notice contact themselves and call the player,
 * while spikes reach it through a message; the player then decides between points and death and
 * reports to the minigame controller. InitializeDevuradidu has to run before the player's other
 * methods, because they use the references it fills without checking them.
 */
#include "Game/Minigames/Devuradidu/QZ_DevuradiduActors.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Minigames/Devuradidu/DevuradiduTexts.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/Physics/QZ_Collision.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "ScriptAPI/MessageSender.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using RunnerState = QZ_Logic::LogicState;
namespace DevuradiduNames = DevuradiduTexts;

namespace
{
// Switches the first renderer found among the owner and its children; an actor without one is left
// as it is.
void RunnerChildRenderer(const OrvexEngine::Component& owner, bool on)
{
    if (Ref<OrvexEngine::Renderer> renderer = owner.GetComponentInChildren<OrvexEngine::Renderer>())
        renderer->set_enabled(on);
}

// Without a live world manager the sound is skipped, so the calling state change still completes.
void RunnerSound(QZ_Logic& logic, const char* sound)
{
    if (Game::Alive(logic.gameWorldManager))
        logic.gameWorldManager->PlayFx(Game::Text(sound), logic.GetFxGameObject());
}

// Sprites sit just in front of their obstacle's body.
void RunnerSpriteToFront(const Ref<QZ_GraphicsSprite>& sprite)
{
    // Only z is replaced, and by a fixed value rather than an offset, so calling this again
    // changes nothing.
    Ref<OrvexEngine::Transform> t = sprite->get_transform();
    OrvexEngine::Vector3 p = t->get_position();
    p.z = -6.7f;
    t->set_position(p);
}
} // namespace

// Defined here, where the types behind the Ref members are complete; the header only
// forward-declares most of them.
QZ_LogicPlayerDevuradidu::~QZ_LogicPlayerDevuradidu() = default;
QZ_LogicBoxDevuradidu::~QZ_LogicBoxDevuradidu() = default;
QZ_LogicCoinDevuradidu::~QZ_LogicCoinDevuradidu() = default;
QZ_LogicSpikesDevuradidu::~QZ_LogicSpikesDevuradidu() = default;
QZ_LogicIntroDevuradidu::~QZ_LogicIntroDevuradidu() = default;

// ---- Player -----------------------------------------------------------------------------------

void QZ_LogicPlayerDevuradidu::InitializeDevuradidu(int32_t aPointsBox, int32_t aPointsCoin)
{
    // Stores what a box and a coin are worth and looks up the player's collaborators. The body
    // must exist as a child, since its x is read straight away.
    mPointsBox = aPointsBox;
    mPointsCoin = aPointsCoin;
    physicsComponent = GetComponentInChildren<QZ_PhysicsCharacter>();
    // The x at which UpdateState holds the body from now on.
    mPlayerPositionX = physicsComponent->get_transform()->get_position().x;
    physicsManager = Game::FindObject<QZ_PhysicsManager>();
    sprite = GetComponentInChildren<QZ_GraphicsSpriteWithMultipleAtlas>();
    minigameController = Game::FindObject<QZ_MiniGameController>();
}

void QZ_LogicPlayerDevuradidu::SetChildRenderer(bool on)
{
    RunnerChildRenderer(*this, on);
}

void QZ_LogicPlayerDevuradidu::Reset()
{
    // Undoes what death switched off: the sprite and child renderer hidden by UpdateState, and the
    // body disabled by ChangeState.
    sprite->Enable();
    QZ_LogicWithGraphicsDisplacementController::Reset();
    physicsComponent->Enable();
    sprite->SetRandomFrame();
    physicsComponent->SetIgnoreObjectsCollisions(false);
    SetChildRenderer(true);
}

void QZ_LogicPlayerDevuradidu::Pause()
{
    // The sprite is paused together with the logic because UpdateState waits for the animation's
    // end to leave Attack or to hide the dead player.
    sprite->Pause();
    QZ_LogicWithGraphicsDisplacementController::Pause();
}

void QZ_LogicPlayerDevuradidu::Unpause()
{
    sprite->Unpause();
    QZ_LogicWithGraphicsDisplacementController::Unpause();
}

void QZ_LogicPlayerDevuradidu::Jump()
{
    // No second jump in mid-air. A jump from the ground is accepted during an attack and ends it,
    // so a box touched after that is deadly.
    if (physicsComponent->IsOnAir())
        return;
    physicsComponent->Jump();
    ChangeState(RunnerState::JumpStart);
}

void QZ_LogicPlayerDevuradidu::Attack()
{
    // A repeated press neither restarts the animation nor replays the sound. An attack may also
    // begin in the air; when it ends the state becomes Walk, not JumpStart.
    if (currentState != RunnerState::Attack)
        ChangeState(RunnerState::Attack);
}

void QZ_LogicPlayerDevuradidu::PinchitoMoruno()
{
    // Several spikes can report the same death; the guard keeps the minigame from being finished
    // twice.
    if (currentState != RunnerState::Die)
        ChangeState(RunnerState::Die);
}

void QZ_LogicPlayerDevuradidu::ChocaConCaja()
{
    // The state at the moment of contact decides: in Attack the controller gets mPointsBox, while
    // in Walk or JumpStart the same box kills. The box reports a contact once, so one box cannot
    // score twice between resets.
    if (currentState == RunnerState::Attack)
    {
        RunnerSound(*this, DevuradiduNames::kSmashSound);
        minigameController->SetPuntuation(mPointsBox);
    }
    else
        ChangeState(RunnerState::Die);
}

void QZ_LogicPlayerDevuradidu::ChocaConBonus()
{
    RunnerSound(*this, DevuradiduNames::kCoinSound);
    minigameController->SetPuntuation(mPointsCoin);
}

RunnerState QZ_LogicPlayerDevuradidu::UpdateState()
{
    // Puts the body back on its fixed x in every update, so that neither its own motion nor a push
    // from an obstacle shifts it along the track. Height and depth stay as physics left them.
    Ref<OrvexEngine::Transform> body = physicsComponent->get_transform();
    OrvexEngine::Vector3 p = body->get_position();
    p.x = mPlayerPositionX;
    body->set_position(p);
    switch (currentState)
    {
    // Die has no way out from here: the body stays visible until the animation ends, is then
    // hidden, and comes back with Reset.
    case RunnerState::Die:
        if (sprite->IsAnimationDone())
        {
            sprite->Disable();
            SetChildRenderer(false);
        }
        return RunnerState::Die;
    case RunnerState::Attack:
        return sprite->IsAnimationDone() ? RunnerState::Walk : RunnerState::Attack;
    // Lasts for the whole flight, not just the take-off, and ends on landing whether or not the
    // animation is done.
    case RunnerState::JumpStart:
        return physicsComponent->IsOnAir() ? RunnerState::JumpStart : RunnerState::Walk;
    default:
        return currentState;
    }
}

void QZ_LogicPlayerDevuradidu::ChangeState(RunnerState state)
{
    // The entry work comes first and the base class is told last, whichever state is entered.
    switch (state)
    {
    case RunnerState::Walk:
        sprite->SetAnimation(Game::Text(DevuradiduNames::kRun), false);
        break;
    case RunnerState::Die:
        // Both kinds of death, box and spikes, end the minigame through this case.
        minigameController->FinishMinigame();
        RunnerSound(*this, DevuradiduNames::kDeathSound);
        sprite->SetAnimation(Game::Text(DevuradiduNames::kDeath), true);
        // Takes the dead player's body out of the physics while the death animation still plays.
        physicsComponent->Disable();
        break;
    case RunnerState::Attack:
        sprite->SetAnimation(Game::Text(DevuradiduNames::kAttack), true);
        RunnerSound(*this, DevuradiduNames::kAttackSound);
        break;
    case RunnerState::JumpStart:
        sprite->SetAnimation(Game::Text(DevuradiduNames::kJump), true);
        RunnerSound(*this, DevuradiduNames::kJumpSound);
        break;
    // Nothing in UpdateState leads into or out of this state, so it holds until another one is
    // requested.
    case RunnerState::IceWalkLoop:
        sprite->SetAnimation(Game::Text(DevuradiduNames::kIceWalk), true);
        break;
    default:
        break;
    }
    QZ_LogicWithGraphicsDisplacementController::ChangeState(state);
}

// ---- Box --------------------------------------------------------------------------------------

void QZ_LogicBoxDevuradidu::Initialize()
{
    // The sprite must be found before it is moved to the front, as the helper does not check it.
    // The player may be absent; that is tested at contact.
    physics = GetComponentInChildren<QZ_PhysicsSolidMovable>();
    sprite = GetComponentInChildren<QZ_GraphicsSprite>();
    RunnerSpriteToFront(sprite);
    mPlayer = Game::FindObject<QZ_LogicPlayerDevuradidu>();
    QZ_Logic::Initialize();
}

void QZ_LogicBoxDevuradidu::Reset()
{
    // A reset box has a body but ignores objects, so it can neither kill nor be smashed until
    // EnablePhysics is called.
    physics->Enable();
    physics->SetIgnoreObjectsCollisions(true);
    mCrash = false;
    QZ_Logic::Reset();
}

void QZ_LogicBoxDevuradidu::Pause()
{
    sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicBoxDevuradidu::Unpause()
{
    sprite->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicBoxDevuradidu::EnablePhysics()
{
    // Makes the box able to hit the player; Reset and a crash both leave it ignoring objects.
    physics->Enable();
    physics->SetIgnoreObjectsCollisions(false);
}

void QZ_LogicBoxDevuradidu::DisablePhysics()
{
    physics->Disable();
    physics->SetIgnoreObjectsCollisions(true);
}

bool QZ_LogicBoxDevuradidu::IsCrashFinished() const
{
    // Also true for a box that was never hit: Idle gives true, Crash gives false while the
    // animation runs and true after it.
    return currentState != RunnerState::Crash || sprite->IsAnimationDone();
}

RunnerState QZ_LogicBoxDevuradidu::UpdateState()
{
    if (currentState == RunnerState::Idle)
    {
        // Contact is polled from the body's collision data, and missing data counts as no contact.
        // mCrash makes sure the player is told once, even if the bodies overlap for several
        // updates.
        if (!mCrash && physics->collisionInfo && physics->collisionInfo->HasCollisionsWithObjects())
        {
            mCrash = true;
            if (Game::Alive(mPlayer))
                mPlayer->ChocaConCaja();
        }
        // The crash state is asked for in the same update that found the contact, whether the
        // player smashed the box or died on it.
        return mCrash ? RunnerState::Crash : RunnerState::Idle;
    }
    if (currentState == RunnerState::Crash && sprite->IsAnimationDone())
        RunnerChildRenderer(*this, false);
    return currentState;
}

void QZ_LogicBoxDevuradidu::ChangeState(RunnerState state)
{
    if (state == RunnerState::Crash)
    {
        sprite->SetAnimation(Game::Text(DevuradiduNames::kBoxCrash));
        // The broken box stops colliding at once, while its animation is still playing.
        physics->SetIgnoreObjectsCollisions(true);
    }
    else if (state == RunnerState::Idle)
        sprite->SetAnimation(Game::Text(DevuradiduNames::kBoxIdle));
    QZ_Logic::ChangeState(state);
}

// ---- Coin -------------------------------------------------------------------------------------

void QZ_LogicCoinDevuradidu::Initialize()
{
    // Unlike the box, the coin fetches no physics body: its contact arrives through
    // PhysicsTriggerEnter.
    sprite = GetComponentInChildren<QZ_GraphicsSprite>();
    RunnerSpriteToFront(sprite);
    mPlayer = Game::FindObject<QZ_LogicPlayerDevuradidu>();
    QZ_LogicTrigger::Initialize();
}

void QZ_LogicCoinDevuradidu::Reset()
{
    mCrash = false;
    QZ_LogicTrigger::Reset();
}

void QZ_LogicCoinDevuradidu::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    // One coin pays once. Later entries are dropped before the base trigger hears of them, until
    // Reset clears the flag.
    if (mCrash)
        return;
    QZ_LogicTrigger::PhysicsTriggerEnter(col);
    // The bonus goes to the player found in Initialize, not to an object looked up through col.
    if (Game::Alive(mPlayer))
        mPlayer->ChocaConBonus();
    mCrash = true;
}

RunnerState QZ_LogicCoinDevuradidu::UpdateState()
{
    // The trigger callback only sets mCrash; the state follows here, at the next update, and
    // ChangeState then starts the pick-up animation.
    if (currentState == RunnerState::Idle && mCrash)
        return RunnerState::Crash;
    if (currentState == RunnerState::Crash && sprite->IsAnimationDone())
        RunnerChildRenderer(*this, false);
    return currentState;
}

void QZ_LogicCoinDevuradidu::ChangeState(RunnerState state)
{
    if (state == RunnerState::Crash)
        sprite->SetAnimation(Game::Text(DevuradiduNames::kCoinPickUp));
    else if (state == RunnerState::Idle)
        sprite->SetAnimation(Game::Text(DevuradiduNames::kCoinIdle));
    QZ_LogicTrigger::ChangeState(state);
}

// ---- Spikes -----------------------------------------------------------------------------------

void QZ_LogicSpikesDevuradidu::PhysicsTriggerEnter(Ref<QZ_Physics> col)
{
    // The message climbs from the touching body to its parents, which is how it gets from the
    // player's physics child to the player's logic. Bodies with no handler for it are ignored
    // without an error.
    if (Game::Alive(col))
        col->SendMessageUpwards(Game::Text(DevuradiduNames::kSpikesMessage), nullptr,
                                int32_t(OrvexEngine::SendMessageOptions::DontRequireReceiver));
    QZ_LogicTrigger::PhysicsTriggerEnter(col);
}

// ---- Intro runners ----------------------------------------------------------------------------

void QZ_LogicIntroDevuradidu::Initialize()
{
    sprite = GetComponentInChildren<QZ_GraphicsSpriteWithMultipleAtlas>();
    // Serves as the place Reset returns to and as the origin of the motion in UpdateState.
    mInitialPosition = get_transform()->get_position();
    QZ_Logic::Initialize();
}

void QZ_LogicIntroDevuradidu::Reset()
{
    sprite->Enable();
    QZ_Logic::Reset();
    sprite->SetRandomFrame();
    mDisappear = false;
    // Drawn between 120 and 180 so that the runners spread out. With the deceleration of 50 a
    // runner at 120 turns round after 2.4 seconds, 144 units to the right; one at 180 after 3.6
    // seconds, 324 units away.
    mVelocity = 120.0f + 60.0f * OrvexEngine::Random::get_value();
    mAcceleration = 50.0f;
    get_transform()->set_position(mInitialPosition);
    // Time and position go back together, since the position is computed from the time.
    mTimer = 0.0f;
}

void QZ_LogicIntroDevuradidu::Pause()
{
    sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicIntroDevuradidu::Unpause()
{
    sprite->Unpause();
    QZ_Logic::Unpause();
}

RunnerState QZ_LogicIntroDevuradidu::UpdateState()
{
    lPos = get_transform()->get_position();
    // Dying takes both SetDisappear(true) and an x left of -270; until then the runner keeps
    // walking. Starting from x 0 at speed 120, it passes that point after about 6.5 seconds.
    if (currentState != RunnerState::Die && mDisappear && lPos.x < -270.0f)
        return RunnerState::Die;
    if (currentState == RunnerState::Die)
    {
        // The runner remains in Die after it is hidden; Reset brings the sprite back.
        if (sprite->IsAnimationDone())
        {
            sprite->Disable();
            RunnerChildRenderer(*this, false);
        }
        return RunnerState::Die;
    }
    if (currentState == RunnerState::Walk)
    {
        mTimer += OrvexEngine::Time::get_deltaTime();
        // Computed from the start position and the total time instead of adding up steps, so frame
        // rate does not bend the path. The squared term wins in the end: the runner slows, turns
        // and leaves to the left ever faster.
        lPos.x = mInitialPosition.x + mVelocity * mTimer - 0.5f * mAcceleration * mTimer * mTimer;
        get_transform()->set_position(lPos);
    }
    return currentState;
}

void QZ_LogicIntroDevuradidu::ChangeState(RunnerState state)
{
    if (state == RunnerState::Die)
    {
        // An intro runner's death is only sight and sound; unlike the player's, it does not finish
        // the minigame.
        RunnerSound(*this, DevuradiduNames::kDeathSound);
        sprite->SetAnimation(Game::Text(DevuradiduNames::kDeath), true);
    }
    else if (state == RunnerState::Walk)
        sprite->SetAnimation(Game::Text(DevuradiduNames::kRun), false);
    QZ_Logic::ChangeState(state);
}

ORVEX_SCRIPT_CLASS(QZ_LogicPlayerDevuradidu, GameRegistration::kModule, "", "QZ_LogicPlayerDevuradidu")
{
    using namespace GameRegistration;
    using T = QZ_LogicPlayerDevuradidu;
    c.Field("physicsComponent", &T::physicsComponent, kRuntime);
    c.Field("physicsManager", &T::physicsManager, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("minigameController", &T::minigameController, kRuntime);
    c.Field("mPlayerPositionX", &T::mPlayerPositionX, kRuntime);
    c.Field("mPointsBox", &T::mPointsBox, kRuntime);
    c.Field("mPointsCoin", &T::mPointsCoin, kRuntime);
    c.Method<&T::Jump>("Jump");
    c.Method<&T::Attack>("Attack");
    // This name has to equal kSpikesMessage. If the two differ, the spikes' message finds no
    // receiver, and because none is required the player simply survives.
    c.Method<&T::PinchitoMoruno>("PinchitoMoruno");
    c.Method<&T::ChocaConCaja>("ChocaConCaja");
    c.Method<&T::ChocaConBonus>("ChocaConBonus");
}

ORVEX_SCRIPT_CLASS(QZ_LogicBoxDevuradidu, GameRegistration::kModule, "", "QZ_LogicBoxDevuradidu")
{
    using namespace GameRegistration;
    using T = QZ_LogicBoxDevuradidu;
    c.Field("physics", &T::physics, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("mPlayer", &T::mPlayer, kRuntime);
    c.Field("mCrash", &T::mCrash, kRuntime);
    c.Method<&T::EnablePhysics>("EnablePhysics");
    c.Method<&T::DisablePhysics>("DisablePhysics");
    c.Method<&T::IsCrashFinished>("IsCrashFinished");
}

ORVEX_SCRIPT_CLASS(QZ_LogicCoinDevuradidu, GameRegistration::kModule, "", "QZ_LogicCoinDevuradidu")
{
    using namespace GameRegistration;
    c.Field("sprite", &QZ_LogicCoinDevuradidu::sprite, kRuntime);
    c.Field("mPlayer", &QZ_LogicCoinDevuradidu::mPlayer, kRuntime);
    c.Field("mCrash", &QZ_LogicCoinDevuradidu::mCrash, kRuntime);
    c.Method<&QZ_LogicCoinDevuradidu::PhysicsTriggerEnter>("PhysicsTriggerEnter");
}

ORVEX_SCRIPT_CLASS(QZ_LogicSpikesDevuradidu, GameRegistration::kModule, "", "QZ_LogicSpikesDevuradidu")
{
    c.Method<&QZ_LogicSpikesDevuradidu::PhysicsTriggerEnter>("PhysicsTriggerEnter");
}

ORVEX_SCRIPT_CLASS(QZ_LogicIntroDevuradidu, GameRegistration::kModule, "", "QZ_LogicIntroDevuradidu")
{
    using namespace GameRegistration;
    using T = QZ_LogicIntroDevuradidu;
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("mVelocity", &T::mVelocity, kRuntime);
    c.Field("mAcceleration", &T::mAcceleration, kRuntime);
    c.Field("mTimer", &T::mTimer, kRuntime);
    c.Field("mDisappear", &T::mDisappear, kRuntime);
    c.Field("mInitialPosition", &T::mInitialPosition, kRuntime);
    c.Field("lPos", &T::lPos, kRuntime);
    c.Method<&T::SetDisappear>("SetDisappear");
}
