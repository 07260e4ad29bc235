/*
 * Drives three small state machines built on QZ_Logic: a one-shot flash sprite, a timed fading
 * prompt and a life icon. In each, UpdateState decides from flags, timers or the sprite's progress
 * which state comes next, and ChangeState does the work of entering it, such as choosing an
 * animation or resetting a timer. Requests from outside either raise a flag that a later
 * UpdateState reads or call ChangeState directly. The flash and life logics need Initialize first,
 * since it finds the sprite they use without testing it.
 */
#include "Game/Minigames/QZ_LogicTrophyAnimation.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Minigames/MinigameTexts.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;
using TrophyLogicState = QZ_Logic::LogicState;
namespace MinigameNames = MinigameTexts;

// Defaulted here because the header merely forward declares QZ_GraphicsSprite, and releasing the
// sprite reference needs the complete class.
QZ_LogicTrophyAnimation::~QZ_LogicTrophyAnimation() = default;
QZ_LogicTutorialDevuradidu::~QZ_LogicTutorialDevuradidu() = default;
QZ_LogicLife::~QZ_LogicLife() = default;

// ---- QZ_LogicTrophyAnimation ------------------------------------------------------------------

void QZ_LogicTrophyAnimation::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSprite>();
    QZ_Logic::Initialize();
}

void QZ_LogicTrophyAnimation::Reset()
{
    sprite->Enable();
    QZ_Logic::Reset();
}

void QZ_LogicTrophyAnimation::SetRendererOn(bool on)
{
    GetComponent<OrvexEngine::Renderer>()->set_enabled(on);
}

void QZ_LogicTrophyAnimation::CancelFlash()
{
    SetRendererOn(false);
    // Entering Idle also clears mFlash, so a flash that was requested but has not begun is dropped
    // along with one that is playing.
    ChangeState(TrophyLogicState::Idle);
}

bool QZ_LogicTrophyAnimation::GetAnimationDone() const
{
    return sprite->IsAnimationDone();
}

TrophyLogicState QZ_LogicTrophyAnimation::UpdateState()
{
    switch (currentState)
    {
    case TrophyLogicState::Idle:
        return mFlash ? TrophyLogicState::Walk : TrophyLogicState::Idle;
    case TrophyLogicState::Walk:
        if (sprite->IsAnimationDone())
        {
            // A flash asked for while this one played is dropped.
            mFlash = false;
            return TrophyLogicState::Idle;
        }
        return TrophyLogicState::Walk;
    // Other states hold until ChangeState is called; a request made meanwhile waits in mFlash.
    default:
        return currentState;
    }
}

void QZ_LogicTrophyAnimation::ChangeState(TrophyLogicState state)
{
    if (state == TrophyLogicState::Walk)
    {
        SetRendererOn(true);
        // The request is used up on entry, so it cannot start a second flash once this one ends.
        mFlash = false;
        sprite->SetAnimation(Game::Text(MinigameNames::kFlashAnimation), true);
    }
    else if (state == TrophyLogicState::Idle)
    {
        SetRendererOn(false);
        mFlash = false;
    }
    QZ_Logic::ChangeState(state);
}

// ---- QZ_LogicTutorialDevuradidu ---------------------------------------------------------------

void QZ_LogicTutorialDevuradidu::ScriptConstructor()
{
    // With these values a prompt started by FadeIn from alpha 0 waits 3 seconds, fades in for 1,
    // stays for 4 and fades out for 1, about 9 seconds in all.
    fadeSpeed = 1.0f;
    idleTime = 4.0f;
    activationDelay = 3.0f;
}

void QZ_LogicTutorialDevuradidu::Initialize()
{
    QZ_Logic::Initialize();
}

void QZ_LogicTutorialDevuradidu::SetAlpha(float alpha)
{
    // Writes the whole colour, so a tint set on the material is replaced by white.
    GetComponent<OrvexEngine::Renderer>()->get_material()->SetColor(Game::Text(MinigameNames::kTutorialColorProperty),
                                                                    OrvexEngine::Color(1.0f, 1.0f, 1.0f, alpha));
}

TrophyLogicState QZ_LogicTutorialDevuradidu::UpdateState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    switch (currentState)
    {
    case TrophyLogicState::Idle:
        // currentIdleTime serves both waits, here and in Activated; ChangeState zeroes it on entry
        // to either, or the second wait would be cut short by the first.
        currentIdleTime += dt;
        return currentIdleTime > idleTime ? TrophyLogicState::FadeOut : TrophyLogicState::Idle;
    case TrophyLogicState::Activated:
        currentIdleTime += dt;
        return currentIdleTime > activationDelay ? TrophyLogicState::FadeIn : TrophyLogicState::Activated;
    case TrophyLogicState::FadeIn:
        // Starts from the alpha already there, as neither Activated nor FadeIn resets it. A prompt
        // that is still fully visible therefore passes 1 on its first step and goes straight to
        // Idle.
        currentAlpha += dt * fadeSpeed;
        SetAlpha(currentAlpha);
        if (currentAlpha > 1.0f)
        {
            // The step can overshoot, for example 0.99 + 0.02 = 1.01, so the alpha is brought back
            // to exactly 1 before leaving.
            currentAlpha = 1.0f;
            SetAlpha(1.0f);
            return TrophyLogicState::Idle;
        }
        return TrophyLogicState::FadeIn;
    case TrophyLogicState::FadeOut:
        currentAlpha -= dt * fadeSpeed;
        SetAlpha(currentAlpha);
        // Strictly below zero: an alpha of exactly 0 takes one more step before the prompt becomes
        // Disactivated.
        if (currentAlpha < 0.0f)
        {
            currentAlpha = 0.0f;
            SetAlpha(0.0f);
            return TrophyLogicState::Disactivated;
        }
        return TrophyLogicState::FadeOut;
    default:
        return currentState;
    }
}

// FadeIn and FadeOut have no entry work because they continue from currentAlpha. A FadeOut called
// at alpha 0.4 with speed 1 thus lasts 0.4 seconds rather than jumping to full first.
void QZ_LogicTutorialDevuradidu::ChangeState(TrophyLogicState state)
{
    if (state == TrophyLogicState::Idle)
    {
        // Set here as well as at the end of the fade, since ForceFadeIn enters Idle directly from
        // whatever alpha the prompt has.
        currentAlpha = 1.0f;
        currentIdleTime = 0.0f;
        SetAlpha(1.0f);
    }
    else if (state == TrophyLogicState::Disactivated)
    {
        currentAlpha = 0.0f;
        SetAlpha(0.0f);
    }
    else if (state == TrophyLogicState::Activated)
    {
        currentIdleTime = 0.0f;
    }
    QZ_Logic::ChangeState(state);
}

// ---- QZ_LogicLife -----------------------------------------------------------------------------

namespace
{
void SetLifeRenderer(QZ_GraphicsSprite& icon, bool on)
{
    // An icon without a renderer is left as it is.
    if (Ref<OrvexEngine::Renderer> renderer = icon.GetComponent<OrvexEngine::Renderer>())
        renderer->set_enabled(on);
}
} // namespace

void QZ_LogicLife::Initialize()
{
    sprite = GetComponentInChildren<QZ_GraphicsSprite>();
    sprite->Initialize();
    mCrash = false;
    QZ_Logic::Initialize();
}

void QZ_LogicLife::Pause()
{
    sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicLife::Unpause()
{
    sprite->Unpause();
    QZ_Logic::Unpause();
}

// Brings a crashed icon back: the renderer was switched off when the crash ended, and ChangeState
// alone would not switch it on again.
void QZ_LogicLife::SetEnabled()
{
    SetLifeRenderer(*sprite, true);
    ChangeState(TrophyLogicState::Idle);
}

TrophyLogicState QZ_LogicLife::UpdateState()
{
    if (currentState == TrophyLogicState::Idle)
        return mCrash ? TrophyLogicState::Crash : TrophyLogicState::Idle;
    // Crash has no next state. The icon stays in it, hidden once the animation is done, until
    // SetEnabled or another ChangeState call.
    if (currentState == TrophyLogicState::Crash && sprite->IsAnimationDone())
        SetLifeRenderer(*sprite, false);
    return currentState;
}

void QZ_LogicLife::ChangeState(TrophyLogicState state)
{
    // Spawn looks like Idle, but UpdateState tests mCrash in Idle alone, so a crash requested
    // during Spawn waits.
    if (state == TrophyLogicState::Idle || state == TrophyLogicState::Spawn)
    {
        sprite->SetAnimation(Game::Text(MinigameNames::kLifeIdleAnimation));
    }
    else if (state == TrophyLogicState::Crash)
    {
        sprite->SetAnimation(Game::Text(MinigameNames::kLifeCrashAnimation));
        gameWorldManager->PlayFx(Game::Text(MinigameNames::kLifeCrashSound), GetFxGameObject());
        mCrash = false;
    }
    QZ_Logic::ChangeState(state);
}

ORVEX_SCRIPT_CLASS(QZ_LogicTrophyAnimation, GameRegistration::kModule, "", "QZ_LogicTrophyAnimation")
{
    using namespace GameRegistration;
    c.Field("sprite", &QZ_LogicTrophyAnimation::sprite, kRuntime);
    c.Field("mFlash", &QZ_LogicTrophyAnimation::mFlash, kRuntime);
    c.Method<&QZ_LogicTrophyAnimation::Flash>("Flash");
    c.Method<&QZ_LogicTrophyAnimation::CancelFlash>("CancelFlash");
    c.Method<&QZ_LogicTrophyAnimation::GetAnimationDone>("GetAnimationDone");
    c.Method<&QZ_LogicTrophyAnimation::UpdateOutside>("UpdateOutside");
}

ORVEX_SCRIPT_CLASS(QZ_LogicTutorialDevuradidu, GameRegistration::kModule, "", "QZ_LogicTutorialDevuradidu")
{
    using namespace GameRegistration;
    using T = QZ_LogicTutorialDevuradidu;
    c.Constructor(&T::ScriptConstructor);
    // The three tuning values are level data; the running alpha and timer are runtime state.
    c.Field("fadeSpeed", &T::fadeSpeed, kLevelData);
    c.Field("currentAlpha", &T::currentAlpha, kRuntime);
    c.Field("idleTime", &T::idleTime, kLevelData);
    c.Field("currentIdleTime", &T::currentIdleTime, kRuntime);
    c.Field("activationDelay", &T::activationDelay, kLevelData);
    c.Method<&T::FadeIn>("FadeIn");
    c.Method<&T::ForceFadeIn>("ForceFadeIn");
    c.Method<&T::FadeOut>("FadeOut");
    c.Method<&T::SetAlpha>("SetAlpha");
}

ORVEX_SCRIPT_CLASS(QZ_LogicLife, GameRegistration::kModule, "", "QZ_LogicLife")
{
    using namespace GameRegistration;
    c.Field("sprite", &QZ_LogicLife::sprite, kRuntime);
    c.Field("mCrash", &QZ_LogicLife::mCrash, kRuntime);
    c.Method<&QZ_LogicLife::SetEnabled>("SetEnabled");
    c.Method<&QZ_LogicLife::SetDisabled>("SetDisabled");
}
