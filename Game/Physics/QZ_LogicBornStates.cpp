// The player's state machine: the next state from the body's physical state
// and the mode flags (UpdateState, the first matching check of a state's row
// wins), each state's entry actions (ChangeState), the idle choice with
// blinks, hot and cold idles and sneezes, and the jump particles.

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Physics/PhysicsTexts.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
namespace T = PhysicsTexts;

namespace BornStatesDetail
{
// "No decision": the row's checks go on (a value outside the state list).
constexpr State kUndecided = State(-1);
} // namespace BornStatesDetail

using namespace BornStatesDetail;

// ---- Helpers ---------------------------------------------------------------------------------------

void QZ_LogicBorn::Play(const char* animation)
{
    // The side comes from the body at the moment of the call, so playing the same clip again after
    // a facing change shows it on the new side.
    SetAnimation(Game::Text(animation), physicsComponent->isLookingRight);
}

void QZ_LogicBorn::Play(const char* animation, bool lookingRight, bool reverse)
{
    SetAnimation(Game::Text(animation), lookingRight, reverse);
}

// The sound is tied to the character's effect object. A caller that passes `started` learns
// whether the sound really began; the crash entry needs this to decide on the ramble.
void QZ_LogicBorn::PlaySound(const char* sound, bool* started)
{
    const bool played = gameWorldManager->PlayFx(Game::Text(sound), GetFxGameObject(), true);
    if (started)
        *started = played;
}

// Counterpart of the height change made on entering StickedStart: it brings back the height for a
// body that holds no wall or roof.
void QZ_LogicBorn::RestoreHeight()
{
    physicsComponent->ChangeColliderHeight(physicsHeightWhenNotSticked, Direction::Roof, true);
}

// A slide counts only once it has lasted longer than timeToActivateSlidingState, so a brief slip
// does not change the state. SlideLoop itself ends on IsSliding() alone, without this delay.
bool QZ_LogicBorn::CheckSliding()
{
    return physicsComponent->IsSliding() && physicsComponent->timeSliding > timeToActivateSlidingState;
}

// The chance applies per call, not per second: with autoSneezePerc at 0.01, about one idle update
// in a hundred on a cold level says yes, so a higher update rate means more sneezes.
bool QZ_LogicBorn::CheckIfDoSneezeAuto()
{
    const LevelTemperature temperature = gameWorldManager->GetLevelTemperature();
    if (temperature != LevelTemperature::Cold && temperature != LevelTemperature::VeryCold)
        return false;
    return OrvexEngine::Random::get_value() < autoSneezePerc; // a draw on each call
}

// ---- The idle choice ---------------------------------------------------------------------------------

State QZ_LogicBorn::UpdateIdle()
{
    // Common row of the idle states. The result Idle means that nothing asks for a change, and
    // each caller turns it into its own continuation: stay, go on with its clip or look at further
    // timers.
    QZ_PhysicsCharacter& body = *physicsComponent;
    // The sneeze cooldown runs down only while a state that calls this method is current. It stops
    // at zero: 0.01 left and a step of 0.016 give 0, not a negative rest.
    currentTimeBetweenSneeze = std::max(0.0f, currentTimeBetweenSneeze - OrvexEngine::Time::get_deltaTime());
    const bool moved = body.HasTriedToMove();
    const bool turned = body.HasChangedDirection();
    if (isDead)
        return State::Die;
    if (doTransform)
        return State::DoTransformStart;
    if (doLookAnimation)
        return State::Look;
    if (body.IsOverOutOfTerrainElapsedTime() && enableDie)
        return State::DieByFalling;
    if (learnColor)
        return State::LearnColor;
    if (inStoryTellingMode)
        return State::StoryTellingMode;
    if (body.IsStickedNotFloor())
        return State::StickedStart;
    if (CheckSliding())
        return State::SlideLoop;
    // A body that is rising in its own jump is also in the air, so isJumping keeps it out of Fall.
    if (body.IsOnAir() && !body.isJumping)
        return State::Fall;
    if (jumpButtonPressed)
        return State::JumpStart;
    // Must come before the plain move below, or a step to the other side would start walking
    // without the turn clip.
    if (moved && turned)
        return State::Turn;
    if (moved)
        return State::WalkStart;
    // Asked after the moves, so walking away from an edge is never held up by the border clip.
    if (body.IsAtTerrainBorder())
        return State::IdleBorder;
    if (body.IsOverIce() && body.velocity.x != 0.0f)
        return State::IceStopLoop;
    // Reached only without a move: a facing change alone still plays the turn, but the border clip
    // and the ice stop go first.
    if (turned)
        return State::Turn;
    // The random draw comes first, so it is made even while the cooldown still runs.
    if (CheckIfDoSneezeAuto() && currentTimeBetweenSneeze <= 0.0f)
        return State::Sneeze;
    return State::Idle;
}

State QZ_LogicBorn::UpdateNormalIdle()
{
    // The urgent and movement checks go first; the idle timers below advance only on updates where
    // none of them applies.
    const State chosen = UpdateIdle();
    if (chosen != State::Idle)
        return chosen;
    const float dt = OrvexEngine::Time::get_deltaTime();
    // Capped at the limit, and kept across blinks. With a limit of 10 and a blink every 4 seconds,
    // Idle counts 4, blinks, counts to 8, blinks, and reaches 10 two seconds later; the time spent
    // in IdleBlink is not counted.
    currentIdleTimeBeforeAlternateIdle = std::min(currentIdleTimeBeforeAlternateIdle + dt, idleTimeBeforeAlternateIdle);
    if (currentIdleTimeBeforeAlternateIdle >= idleTimeBeforeAlternateIdle)
    {
        // Cold wins if both flags are set. With neither set the wait has no effect and the blinks
        // go on.
        if (doIdleCold)
            return State::IdleCold;
        if (doIdleHot)
            return State::IdleToHot;
    }
    // A requested sneeze does not wait for the cooldown, which limits only the random ones.
    if (doSneeze)
        return State::Sneeze;
    // Refilled with timeBetweenBlinks on each entry to Idle, so the count starts again after a
    // blink.
    currentTimeBetweenLinksLeft -= dt;
    if (currentTimeBetweenLinksLeft <= 0.0f)
        return State::IdleBlink;
    return State::Idle;
}

// ---- The next state ------------------------------------------------------------------------------------

State QZ_LogicBorn::StickedStartNext()
{
    // Works in three stages: states that break off the clip, then waiting for its end, then a
    // check that the body still holds the surface it started on.
    QZ_PhysicsCharacter& body = *physicsComponent;
    State next = kUndecided;
    if (isDead)
        next = State::Die;
    else if (body.IsOverOutOfTerrainElapsedTime() && enableDie)
        next = State::DieByFalling;
    else if (doTeleportAppear)
        next = State::TeleportAppearStart;
    else if (doTeleportDisappear)
        next = State::TeleportDisappear;
    else if (learnColor)
        next = State::LearnColor;
    else if (inStoryTellingMode)
        next = State::StoryTellingMode;
    else if (body.isJumping)
        next = State::JumpRising;
    else if (!body.IsStickedNotFloor())
        next = State::Fall;
    // Any interruption leaves the wall or roof, so the height is restored before the new state's
    // entry actions run.
    if (next != kUndecided)
    {
        RestoreHeight();
        return next;
    }
    if (!sprite->IsAnimationDone())
        return currentState;
    // The surface recorded on entry must still be held when the clip ends. A body that started on
    // the left wall and now touches only the roof gets Fall, whose row then leads to StickedStart
    // again for the roof.
    switch (stickedStartDirection)
    {
    case Direction::Right:
        return body.isStickedToRight ? State::StickedLoop : State::Fall;
    case Direction::Left:
        return body.isStickedToLeft ? State::StickedLoop : State::Fall;
    case Direction::Roof:
        return body.isStickedToTop ? State::StickedLoop : State::Fall;
    default:
        return State::StickedLoop;
    }
}

State QZ_LogicBorn::StickedLoopNext()
{
    QZ_PhysicsCharacter& body = *physicsComponent;
    // Letting go comes before the checks, so they see the body as it is after the release in this
    // same update. The request is cleared on entering JumpRising or Fall.
    if (jumpButtonPressed)
        body.UnStick();
    // Ties the height change to the choice of the next state, so that a row cannot pick the state
    // and forget the height.
    auto restored = [this](State s)
    {
        RestoreHeight();
        return s;
    };
    if (isDead)
        return restored(State::Die);
    if (body.IsOverOutOfTerrainElapsedTime() && enableDie)
        return restored(State::DieByFalling);
    if (learnColor)
        return restored(State::LearnColor);
    if (doTeleportAppear)
        return State::TeleportAppearStart;
    if (doTeleportDisappear)
        return State::TeleportDisappear;
    if (inStoryTellingMode)
        return restored(State::StoryTellingMode);
    // Asked before the sticking test, so a jump wins even if the body still reports contact with
    // the wall.
    if (body.isJumping)
        return restored(State::JumpRising);
    if (body.IsStickedNotFloor())
        return currentState;
    return restored(State::Fall);
}

// Chooses the next state and returns it without entering it; currentState is not written here.
// Some rows do act on the way, such as sounds, control and gravity, so a call is not a mere query.
State QZ_LogicBorn::UpdateState()
{
    // Must come before every row, since they all read isDead. A Die state already entered is not
    // undone: its case waits for the clip and does not look at the flag.
    if (isDead && gameWorldManager->IsGodModeActivated())
        isDead = false;
    QZ_PhysicsCharacter& body = *physicsComponent;
    const State current = currentState;
    // Read once, so that all steps of a row judge the same input and the same speed. The idle
    // states read theirs again in UpdateIdle.
    const bool moved = body.HasTriedToMove();
    const bool turned = body.HasChangedDirection();
    const bool done = sprite->IsAnimationDone();
    const bool ice = body.IsOverIce();
    const float vx = body.velocity.x;
    const bool facing = body.isLookingRight;

    // The shared checks C1 to C8, each by its number.
    auto check = [&](int n) -> State
    {
        // The numbers only name the conditions; the priority comes from the order in which a row
        // lists them.
        switch (n)
        {
        case 1:
            return isDead ? State::Die : kUndecided;
        case 2:
            return body.IsOverOutOfTerrainElapsedTime() && enableDie ? State::DieByFalling : kUndecided;
        case 3:
            return learnColor ? State::LearnColor : kUndecided;
        case 4:
            return doTeleportAppear ? State::TeleportAppearStart : kUndecided;
        case 5:
            return doTeleportDisappear ? State::TeleportDisappear : kUndecided;
        case 6:
            return inStoryTellingMode ? State::StoryTellingMode : kUndecided;
        case 7:
            return body.IsStickedNotFloor() ? State::StickedStart : kUndecided;
        case 8:
            return CheckSliding() ? State::SlideLoop : kUndecided;
        }
        return kUndecided;
    };
    auto checks = [&](std::initializer_list<int> numbers) -> State
    {
        // Stops at the first hit: with both isDead and learnColor set, the list 1 to 8 gives Die
        // and never asks about the colour.
        for (int n : numbers)
            if (const State s = check(n); s != kUndecided)
                return s;
        return kUndecided;
    };
    // A named list like this keeps its array alive as long as the variable, so passing it to
    // checks() further down is valid.
    const auto c1to8 = {1, 2, 3, 4, 5, 6, 7, 8};
    const auto c1to7 = {1, 2, 3, 4, 5, 6, 7};
    // These four are worked out once before the switch and act as ready values in the rows; unlike
    // the numbered checks, they do not react to changes made later in this call.
    const State bounce = body.isBouncing ? State::Bouncing : kUndecided;
    const State air = body.IsOnAir() && !body.isJumping ? State::Fall : kUndecided;
    // On the ground this ranks below a fall, so walking off an edge while pressing jump gives
    // Fall, and entering Fall drops the request.
    const State jumpReq = jumpButtonPressed ? State::JumpStart : kUndecided;
    const State push = body.isPushingSomething ? State::PushStart : kUndecided;
    // The first decided state of a row.
    auto first = [](std::initializer_list<State> row)
    {
        for (const State s : row)
            if (s != kUndecided)
                return s;
        return kUndecided;
    };
    // On the ground: C1 to C8, then a fall, then a jump request.
    auto groundRow = [&] { return first({checks(c1to8), air, jumpReq}); };
    // Landing or in the air: C1 to C7, then a bounce, then C8.
    auto airRow = [&] { return first({checks(c1to7), bounce, check(8)}); };
    // Standing: C1, a transformation or a look, then C2 to C8, a fall and a jump request.
    auto standingRow = [&]
    {
        // Split from the rest because a transformation or a look must yield to death but goes
        // ahead of everything else, even falling out of the terrain. UpdateIdle keeps the same
        // order.
        if (const State s = check(1); s != kUndecided)
            return s;
        if (doTransform)
            return State::DoTransformStart;
        if (doLookAnimation)
            return State::Look;
        return first({checks({2, 3, 4, 5, 6, 7, 8}), air, jumpReq});
    };
    // A move: a turn when the facing changed, else `onward`.
    auto walkOn = [&](State onward) { return moved ? (turned ? State::Turn : onward) : kUndecided; };
    // For a facing change in the middle of an air clip: the clip is played for the new side and
    // the state stays, so entry actions such as Jump() are not repeated.
    auto replay = [&](const char* animation)
    {
        Play(animation);
        return current;
    };
    // The first decided state of a row, or the current one.
#define BORN_TRY(expr)                                                                                                 \
    if (const State s_ = (expr); s_ != kUndecided)                                                                     \
        return s_;

    // Each case returns on all its paths; labels that stand together share one row on purpose.
    switch (current)
    {
    case State::Idle:
        return UpdateNormalIdle();
    case State::Walk:
        // BORN_TRY returns from UpdateState itself, so the lines after it run only if the whole
        // row was undecided.
        BORN_TRY(groundRow());
        BORN_TRY(push);
        // Asked before the stop and the turn: on ice these are left to IceWalkLoop, which has its
        // own end clip.
        if (ice)
            return State::IceWalkLoop;
        if (!moved)
            return State::Idle;
        if (turned)
            return State::Turn;
        return current;
    case State::Die:
        // The return to the checkpoint waits for the end of the death clip, and the sprite is
        // hidden first so that its last frame does not linger.
        if (done)
        {
            sprite->Disable();
            gameWorldManager->ResetAndReturnToLastCheckPoint(true);
        }
        return current;
    case State::DieByFalling:
        // There is no clip to wait for: entry has already hidden the sprite.
        gameWorldManager->ResetAndReturnToLastCheckPoint(true);
        return current;
    case State::JumpRising:
        BORN_TRY(checks(c1to8));
        // The row has no fall check, because the end of isJumping is what closes the rise, and it
        // leads through JumpTop.
        if (!body.isJumping)
            return State::JumpTop;
        if (turned)
            return replay(T::kAnimRising);
        return current;
    case State::Fall:
        BORN_TRY(airRow());
        // Being off the air is not enough: while the body reports a cancelled bounce, the fall
        // goes on.
        if (!body.IsOnAir() && !body.CancelledBounce())
        {
            // A press made during the fall and still pending at touch-down jumps at once, skipping
            // the landing clip. Automatic movement skips it as well.
            BORN_TRY(jumpReq);
            if (autoMoveActivated)
                return State::Walk;
            return nextLandIsCrash ? State::Crash : State::Landing;
        }
        if (turned)
            return replay(T::kAnimFall);
        return current;
    case State::Landing:
        BORN_TRY(airRow());
        BORN_TRY(jumpReq);
        // Compares with the facing stored on entry, not with this update's change: landing to the
        // right and turning left halfway through the clip still gives Turn at its end.
        if (done)
            return facing != wasLookingRightWhenStartedLanding ? State::Turn : State::Idle;
        return current;
    case State::PushLoop:
        BORN_TRY(groundRow());
        // A turn away from the object skips PushEnd, which would hold movement input until its
        // clip is over.
        if (!body.isPushingSomething && turned)
            return State::Turn;
        if (body.IsAtTerrainBorder())
            return State::PushEnd;
        if (!body.isPushingSomething)
            return State::PushEnd;
        return current;
    case State::SlideLoop:
        // Check 8 is left out, because it would answer SlideLoop again and hide the end of the
        // slide tested below.
        BORN_TRY(checks(c1to7));
        if (!body.IsSliding())
            return State::SlideStop;
        BORN_TRY(air);
        if (learnColor)
            return State::LearnColor;
        return current;
    case State::LearnColor:
        // Only clearing the flag ends this state. Other events, even a death, are seen once Idle
        // runs its own row.
        return learnColor ? current : State::Idle;
    case State::Crash:
        // Done before the row, so control comes back even if the row leaves for another state on
        // the very update the clip ends.
        if (done)
            canControl = true;
        BORN_TRY(airRow());
        BORN_TRY(jumpReq);
        if (done)
            return turned ? State::Turn : State::Idle;
        return current;
    case State::Bouncing:
        BORN_TRY(checks(c1to8));
        if (!body.isBouncing)
            return State::JumpTop;
        if (turned)
            return replay(T::kAnimRising);
        return current;
    case State::JumpStart:
        BORN_TRY(checks(c1to8));
        // Covers a Jump() on entry that did not take off as well as a jump cut short during the
        // start clip; both go to JumpTop.
        if (!body.isJumping)
            return State::JumpTop;
        if (done)
            return State::JumpRising;
        if (turned)
            return replay(T::kAnimJumpStart);
        return current;
    case State::StickedStart:
        return StickedStartNext();
    case State::JumpTop:
        BORN_TRY(checks(c1to8));
        BORN_TRY(bounce);
        // The ground can be met before the clip ends, for example when the jump just reaches a
        // ledge; the landing then skips Fall.
        if (!body.IsOnAir())
            return nextLandIsCrash ? State::Crash : State::Landing;
        if (learnColor)
            return State::LearnColor;
        BORN_TRY(check(2));
        if (done)
            return State::Fall;
        if (turned)
            return replay(T::kAnimJumpTop);
        return current;
    case State::IdleBorder:
        BORN_TRY(groundRow());
        BORN_TRY(walkOn(State::WalkStart));
        // IdleAfterBorder does not ask about the border, but the Idle that follows does. A body
        // left standing at an edge therefore alternates between the border clip and the idle clip.
        if (!body.IsAtTerrainBorder() || done)
            return State::IdleAfterBorder;
        return current;
    case State::PushStart:
        // Storytelling (6) stands before the teleports (4 and 5) here: with both requested, this
        // row gives StoryTellingMode where the usual order would teleport.
        BORN_TRY(checks({1, 2, 3, 6, 4, 5, 7, 8}));
        BORN_TRY(air);
        BORN_TRY(jumpReq);
        if (!body.isPushingSomething)
            return turned ? State::Turn : State::PushEnd;
        if (learnColor)
            return State::LearnColor;
        if (done)
            return State::PushLoop;
        return current;
    case State::PushEnd:
    {
        // Kept in a variable instead of using BORN_TRY, which would return past the step that
        // gives movement input back.
        State next = groundRow();
        if (next == kUndecided && done)
            next = facing != pushStartLookingRight ? State::Turn : State::Idle;
        if (next == kUndecided)
            return current;
        // Entry may have cut movement input, so each way out restores it, except the teleports,
        // which stop the body and take control away themselves.
        if (next != State::TeleportAppearStart && next != State::TeleportDisappear)
            body.EnableInputMovement();
        return next;
    }
    case State::Turn:
        BORN_TRY(groundRow());
        if (done)
        {
            // Entry stored the facing at that time and played the clip for the opposite side. If
            // it was right then and is left now, left is stored and the clip runs once more, this
            // time for the right side.
            if (facing != lookingRightBeforeTurn)
            {
                // The facing changed again during the turn: the turn plays again.
                lookingRightBeforeTurn = facing;
                Play(T::kAnimTurn, !body.isLookingRight);
                return current;
            }
            // A move with a fresh facing change matches none of these three exits, so the state
            // stays for another update.
            if (moved && !turned)
                return State::WalkStart;
            if (!moved && ice && vx != 0.0f)
                return State::IceStopLoop;
            if (!moved)
                return State::Idle;
        }
        return current;
    case State::IceWalkLoop:
        BORN_TRY(groundRow());
        BORN_TRY(push);
        // Leaving the ice and letting go of the direction both end the loop; the end clip then
        // decides between Idle, Walk and a further glide.
        if (!ice || !moved)
            return State::IceWalkEnd;
        if (turned)
            return State::Turn;
        return current;
    case State::IceStopLoop:
        BORN_TRY(standingRow());
        BORN_TRY(push);
        BORN_TRY(walkOn(State::IceWalkStart));
        // The glide lasts until the speed is exactly zero or the ice ends; a small remaining speed
        // keeps the loop going.
        if (!ice || vx == 0.0f)
            return State::IceStopEnd;
        if (turned)
            return State::Turn;
        return current;
    case State::IceStopEnd:
        BORN_TRY(checks(c1to8));
        BORN_TRY(push);
        BORN_TRY(air);
        BORN_TRY(jumpReq);
        BORN_TRY(walkOn(State::WalkStart));
        if (done)
            return State::Idle;
        if (turned)
            return State::Turn;
        return current;
    case State::SlideStop:
        BORN_TRY(airRow());
        BORN_TRY(jumpReq);
        BORN_TRY(walkOn(State::WalkStart));
        if (done)
            return turned ? State::Turn : State::Idle;
        return current;
    case State::IceWalkEnd:
        BORN_TRY(groundRow());
        BORN_TRY(push);
        if (done)
        {
            // Asked only at the end of the clip, so a new step does not cut it short. If the body
            // still moves on ice, Walk passes it on to IceWalkLoop at the next update.
            BORN_TRY(walkOn(State::Walk));
            if (!ice || vx == 0.0f)
                return State::Idle;
            return State::IceStopLoop;
        }
        if (turned)
            return State::Turn;
        return current;
    // The three start clips differ only at their end: IceWalkStart still on ice goes to
    // IceWalkLoop, the others to Walk.
    case State::WalkStart:
    case State::HotToIdle:
    case State::IceWalkStart:
        BORN_TRY(groundRow());
        BORN_TRY(push);
        if (!moved)
            return State::Idle;
        if (learnColor)
            return State::LearnColor;
        if (turned)
            return State::Turn;
        if (done)
            return current == State::IceWalkStart && ice ? State::IceWalkLoop : State::Walk;
        return current;
    case State::WalkEnd:
    case State::IdleAfterBorder:
        // Ending a walk goes on walking; standing after a border starts one.
        if (current == State::WalkEnd)
        {
            BORN_TRY(groundRow());
            BORN_TRY(walkOn(State::Walk));
        }
        else
        {
            BORN_TRY(standingRow());
            BORN_TRY(walkOn(State::WalkStart));
        }
        if (ice && vx != 0.0f)
            return State::IceStopLoop;
        if (turned)
            return State::Turn;
        if (done)
            return State::Idle;
        return current;
    case State::StoryTellingMode:
        // Entry switched gravity off, so it must be on again before Fall, which brings the body
        // down or finds the ground at once.
        if (!inStoryTellingMode)
        {
            body.affectedByGravity = true;
            return State::Fall;
        }
        return current;
    case State::StickedLoop:
        return StickedLoopNext();
    case State::TeleportAppearStart:
        return done ? State::TeleportAppear : current;
    case State::TeleportAppear:
        // Gives back what the entry to TeleportAppearStart took: the body, gravity and control.
        // Doing it only after the second clip keeps the character still while it appears.
        if (done)
        {
            body.Enable();
            body.affectedByGravity = true;
            canControl = true;
            return State::Fall;
        }
        return current;
    // No way out is offered here: both states hold until ChangeState is called with another one.
    case State::TeleportDisappear:
    case State::TransformDone:
        return current;
    case State::DoTransform:
    {
        // At most one transformation sound per update.
        const int32_t frame = sprite->GetCurrentFrame();
        // The flags are needed because the frame stays past its mark: with a mark at 5, frames 5,
        // 6 and 7 would each start the sound. If a slow update jumps past two marks, the second
        // sound follows at the next update.
        if (!hasDoneTransformSound1 && frame >= transformFrameSound1)
        {
            PlaySound(T::kFxCrash);
            hasDoneTransformSound1 = true;
        }
        else if (!hasDoneTransformSound2 && frame >= transformFrameSound2)
        {
            PlaySound(T::kFxCrash);
            hasDoneTransformSound2 = true;
        }
        else if (!hasDoneTransformSound3 && frame >= transformFrameSound3)
        {
            PlaySound(T::kFxTeleport);
            hasDoneTransformSound3 = true;
        }
        return done ? State::TransformDone : current;
    }
    case State::IdleBlink:
    {
        // Uses UpdateIdle rather than UpdateNormalIdle, so the blink and alternate idle timers
        // rest during the blink.
        const State s = UpdateIdle();
        if (s != State::Idle)
            return s;
        return done ? State::Idle : current;
    }
    case State::IdleCold:
    {
        const State s = UpdateIdle();
        if (s != State::Idle)
            return s;
        // This clip has no end of its own. A sneeze leads back to Idle with the waiting time at
        // zero, so the cold idle has to be earned again.
        return doSneeze ? State::Sneeze : current;
    }
    case State::IdleHot:
    {
        const State s = UpdateIdle();
        // Only a plain start of walking gets the transition clip; a turn, a jump or a fall cuts in
        // directly.
        if (s == State::WalkStart)
            return State::HotToIdle;
        return s != State::Idle ? s : current;
    }
    case State::Sneeze:
    {
        // Entry has just set the cooldown, so UpdateIdle does not pick Sneeze again until
        // minimumTimeBetweenSneeze has run down.
        const State s = UpdateIdle();
        if (s != State::Idle)
        {
            // Only an interrupted sneeze cuts its sound; at the regular end of the clip the sound
            // may finish.
            gameWorldManager->StopFx(Game::Text(T::kFxSneeze), GetFxGameObject(), true);
            return s;
        }
        return done ? State::Idle : current;
    }
    case State::IdleToHot:
    {
        const State s = UpdateIdle();
        // The way out depends on how far the clip has come: with the minimum at 10, frame 4 goes
        // straight to WalkStart and frame 12 through HotToIdle.
        if (s == State::WalkStart)
            return sprite->GetCurrentFrame() >= minFrameToSwitchAnimationIdleToHot ? State::HotToIdle
                                                                                   : State::WalkStart;
        if (s != State::Idle)
            return s;
        return done ? State::IdleHot : current;
    }
    case State::DoTransformStart:
        return done ? State::DoTransform : current;
    case State::Look:
        if (done)
        {
            canControl = true;
            return State::Idle;
        }
        return current;
    default:
        OrvexEngine::Debug::Log(
            Game::Text("QZ_LogicBorn " + Game::Utf8(get_name()) + ": no transitions from this state"));
        return current;
    }
#undef BORN_TRY
}

// ---- Entering a state -------------------------------------------------------------------------------------

void QZ_LogicBorn::ChangeState(State state)
{
    // The entry actions run first, while currentState still holds the old state, because some
    // depend on where the character comes from.
    EnterState(state, currentState);
    ChangeBaseState(state);
}

void QZ_LogicBorn::ChangeBaseState(State state)
{
    currentState = state;
    newState = state;
}

// Runs once per change and prepares what UpdateState later relies on: stored facings, cleared
// requests, and the body's height, gravity and control.
void QZ_LogicBorn::EnterState(State state, State previous)
{
    QZ_PhysicsCharacter& body = *physicsComponent;
    const bool facing = body.isLookingRight;
    // Read for every state, so the collision info and its floor entry must exist whatever state is
    // entered. The colour counts only if the floor was really hit.
    const QZ_Collision& floor = body.collisionInfo->Floor->collisionWithTerrain;
    const bool onBrown = floor.hasCollided && floor.collisionColor == TerrainColor::Brown;
    const bool fromSticked = previous == State::StickedStart || previous == State::StickedLoop;
    switch (state)
    {
    case State::Idle:
        // A blink is part of the same rest, so it keeps the waiting time for the hot or cold idle;
        // coming from anywhere else starts it at zero.
        if (previous != State::IdleBlink)
            currentIdleTimeBeforeAlternateIdle = 0.0f;
        currentTimeBetweenLinksLeft = timeBetweenBlinks;
        ForceDirection(MoveDirection::Stop);
        Play(T::kAnimIdle);
        break;
    case State::Walk:
        Play(T::kAnimWalk);
        break;
    case State::Die:
        body.SetForceUnattachAllParticles(true);
        PlaySound(T::kFxDie);
        if (dieAnim == Dying::Smashed)
            Play(T::kAnimDieSmashed);
        else if (dieAnim == Dying::Sucked)
            Play(T::kAnimVanish);
        else
            Play(T::kAnimDie);
        // The body is stopped and taken out of play while the clip goes on; UpdateState waits for
        // the clip before it resets the level.
        Stop();
        body.Disable();
        body.affectedByGravity = false;
        SetCanControl(false);
        break;
    case State::DieByFalling:
        sprite->Disable();
        break;
    case State::JumpRising:
    case State::Fall:
        // Uses up the request, so that only a press made after this point can trigger a jump on
        // landing.
        jumpButtonPressed = false;
        // Leaving a wall or roof does not pass through JumpStart, so its jump sound is played
        // here, also when the body merely drops off.
        if (fromSticked)
            PlaySound(T::kFxJump);
        Play(state == State::Fall ? T::kAnimFall : T::kAnimRising);
        break;
    case State::Landing:
        wasLookingRightWhenStartedLanding = facing;
        if (!onBrown)
            PlaySound(T::kFxLanding);
        Play(T::kAnimLanding);
        break;
    case State::PushLoop:
        // Keeps the side on which the push began, so a change of facing does not mirror the clip.
        Play(T::kAnimPushLoop, pushStartLookingRight);
        break;
    case State::SlideLoop:
        // The side follows the movement, not the facing; zero speed counts as left. It is stored
        // because SlideStop plays when the speed may already be gone.
        Play(T::kAnimSlide, body.velocity.x > 0.0f);
        lastSlideLoopWasRight = body.velocity.x > 0.0f;
        break;
    case State::LearnColor:
        Stop();
        Play(T::kAnimLearnColor);
        break;
    case State::Crash:
        // Used up here, so the next landing is an ordinary one unless the flag is set again.
        nextLandIsCrash = false;
        if (!onBrown)
        {
            // The ramble goes with the sound: on a brown floor, or if the sound did not start,
            // there is none.
            bool started = false;
            PlaySound(T::kFxCrash, &started);
            if (started)
                inputManager->ActivateRamble(RambleType::Crash, false, true, 0.0f);
        }
        Play(T::kAnimCrash);
        SetCanControl(false);
        break;
    case State::Bouncing:
        Play(T::kAnimRising);
        break;
    case State::JumpStart:
        jumpButtonPressed = false;
        Play(T::kAnimJumpStart);
        // The sound has to come after Jump(), since isJumping tells whether the body took off. The
        // particles appear either way.
        body.Jump();
        SpawnJumpParticles();
        if (body.isJumping)
            PlaySound(T::kFxJump);
        break;
    case State::StickedStart:
        // In a corner the roof wins over the walls, and left over right. The choice is stored for
        // the check at the end of the clip.
        if (body.isStickedToTop)
        {
            Play(T::kAnimRoofStart);
            stickedStartDirection = Direction::Roof;
        }
        else if (body.isStickedToLeft)
        {
            // Left and right walls have clips of their own, so both are played with the same side
            // and not mirrored.
            Play(T::kAnimLeftStart, true);
            ForceDirection(MoveDirection::Left);
            stickedStartDirection = Direction::Left;
        }
        else if (body.isStickedToRight)
        {
            Play(T::kAnimRightStart, true);
            ForceDirection(MoveDirection::Right);
            stickedStartDirection = Direction::Right;
        }
        body.ChangeColliderHeight(physicsHeightWhenSticked, Direction::Floor, false);
        break;
    case State::JumpTop:
        jumpButtonPressed = false;
        Play(T::kAnimJumpTop);
        break;
    case State::IdleBorder:
        // The side is that of the border, not of the facing, so the clip fits the edge even when
        // the character looks inward.
        Play(T::kAnimBorder, body.isAtBorderLeft);
        break;
    case State::PushStart:
        pushStartLookingRight = facing;
        Play(T::kAnimPushStart);
        break;
    case State::PushEnd:
        // Only on the ground is movement cut for the clip; a body that has lost the ground keeps
        // its input.
        if (body.IsGrounded())
        {
            body.DisableInputMovement();
            Stop();
        }
        Play(T::kAnimPushEnd, pushStartLookingRight);
        break;
    case State::Turn:
        lookingRightBeforeTurn = facing;
        // Shows the side opposite to the present facing, so the clip begins with the old one.
        Play(T::kAnimTurn, !body.isLookingRight);
        break;
    case State::IceWalkLoop:
        Play(T::kAnimIceWalkLoop);
        break;
    case State::IceStopLoop:
        Play(T::kAnimIceStopLoop);
        break;
    case State::IceWalkEnd:
        Play(T::kAnimIceWalkEnd);
        break;
    case State::WalkStart:
        Play(T::kAnimWalkStart);
        break;
    case State::WalkEnd:
        Play(T::kAnimWalkEnd);
        break;
    case State::IdleCold:
        Play(T::kAnimIdleCold);
        break;
    case State::IdleHot:
        Play(T::kAnimIdleHot);
        break;
    case State::IdleToHot:
        Play(T::kAnimIdleToHot);
        break;
    case State::HotToIdle:
        Play(T::kAnimHotToIdle);
        break;
    case State::TeleportAppear:
        Play(T::kAnimAppear);
        break;
    case State::IceWalkStart:
    case State::IceStopEnd:
        Play(T::kAnimIceStart);
        break;
    case State::SlideStop:
        Play(T::kAnimSlideStop, lastSlideLoopWasRight);
        break;
    case State::StoryTellingMode:
        Play(T::kAnimStoryTelling);
        Stop();
        body.affectedByGravity = false;
        break;
    case State::StickedLoop:
        if (body.isStickedToTop)
            Play(T::kAnimRoofLoop);
        else if (body.isStickedToLeft)
            Play(T::kAnimLeftLoop, true);
        else if (body.isStickedToRight)
            Play(T::kAnimRightLoop, true);
        break;
    case State::IdleAfterBorder:
        ForceDirection(MoveDirection::Stop);
        Play(T::kAnimIdle);
        break;
    case State::TeleportAppearStart:
    case State::TeleportDisappear:
        // The flag of the chosen teleport is cleared at the end; if it stayed set, the next row
        // with check 4 or 5 would teleport again.
        PlaySound(T::kFxTeleport);
        Play(state == State::TeleportAppearStart ? T::kAnimAppearStart : T::kAnimVanish);
        body.affectedByGravity = false;
        Stop();
        body.Disable();
        body.SetOnAir();
        SetCanControl(false);
        (state == State::TeleportAppearStart ? doTeleportAppear : doTeleportDisappear) = false;
        break;
    case State::DoTransform:
        // Cleared for each run, or a second transformation would be silent.
        hasDoneTransformSound1 = hasDoneTransformSound2 = hasDoneTransformSound3 = false;
        Play(T::kAnimVanish);
        Stop();
        SetCanControl(false);
        break;
    // Nothing to do, but the label keeps this state away from the log message of the default case.
    case State::TransformDone:
        break;
    case State::IdleBlink:
        ForceDirection(MoveDirection::Stop);
        Play(T::kAnimBlink);
        break;
    case State::Sneeze:
        // Random and requested sneezes both restart the cooldown and clear a pending request.
        currentTimeBetweenSneeze = minimumTimeBetweenSneeze;
        doSneeze = false;
        Play(T::kAnimSneeze);
        PlaySound(T::kFxSneeze);
        break;
    case State::DoTransformStart:
        Play(T::kAnimBlink);
        Stop();
        SetCanControl(false);
        break;
    case State::Look:
        // Cleared at once, or UpdateIdle would choose Look again as soon as the state returns to
        // Idle.
        doLookAnimation = false;
        ForceDirection(MoveDirection::Stop);
        Play(T::kAnimBlink);
        break;
    default:
        // The message does not stop the change: ChangeState still makes this the current state.
        OrvexEngine::Debug::Log(
            Game::Text("QZ_LogicBorn " + Game::Utf8(get_name()) + ": no entry for state " + LogicStateName(state)));
        break;
    }
}

// ---- Jump particles ---------------------------------------------------------------------------------------

void QZ_LogicBorn::SpawnJumpParticles()
{
    QZ_PhysicsCharacter& body = *physicsComponent;
    const Vector3 bottom = body.GetBottomCenterPosition();
    const float width = body.GetWidth();
    // Everything scales with the body's width: at a width of 40 and a factor of 0.25, the point
    // lies 10 below the feet and the last argument is 20.
    gameWorldManager->InitParticle(ParticleType::JumpStart, OrvexEngine::TextAnchor::UpperCenter,
                                   Vector3(bottom.x, bottom.y - width * widthPercToCenterParticle, -6.65f),
                                   OrvexEngine::Quaternion::get_identity(), width * 0.5f);
}
