/*
 * Runs the life of a sprite particle as a small state machine, from hidden and idle through
 * playing and back to hidden. StartParticle and FinishParticle enter a state at once through the
 * virtual ChangeState, while UpdateState only works out the next state and returns it. The two
 * sides share the startParticle and finishParticle flags, so which entry action clears a flag
 * decides whether a particle stays idle or starts again. The fire, sticked and paint kinds reuse
 * the audio, renderer and turning helpers and replace the steps that differ. Initialize has to
 * come first, because later calls use the sprite without a null test.
 */
#include "Game/LevelObjects/QZ_LogicParticle.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ParticleState = QZ_Logic::LogicState;

// Defined here and not in the header, where the types behind several Ref members are only forward
// declared.
QZ_LogicParticle::~QZ_LogicParticle() = default;
QZ_LogicParticleFire::~QZ_LogicParticleFire() = default;
QZ_LogicParticleSticked::~QZ_LogicParticleSticked() = default;
QZ_LogicParticlePaint::~QZ_LogicParticlePaint() = default;

void QZ_LogicParticle::ScriptConstructor()
{
    initialState = ParticleState::Disactivated;
    isLookingRight = true;
}

void QZ_LogicParticle::Initialize()
{
    // The authored scale and rotation are kept so that Reset can undo whatever a use of the
    // particle did to them.
    initScale = get_transform()->get_localScale();
    audioPlayedWhenCreated = GetComponent<QZ_AudioComponent>();
    // Fetched before the base Initialize, so the sprite is already in place should the base call
    // one of the overrides that use it.
    sprite = GetComponent<QZ_GraphicsSprite>();
    QZ_Logic::Initialize();
    initRot = get_transform()->get_localRotation();
    movingDirection = Vector3(0.0f, 0.0f, 0.0f);
    movingSpeed = 0.0f;
}

// Returns the particle to its authored look and clears motion, turning and the finish request.
// Speed, direction and rotation set for one use do not survive it, so set them after Reset.
// Neither startParticle nor isLookingRight is touched directly here.
void QZ_LogicParticle::Reset()
{
    sprite->ResetToDefaultDimensions();
    get_transform()->set_localScale(initScale);
    // Of the methods here only Reset clears this flag. Left set, the next play would be answered
    // with Disactivated on its first update.
    finishParticle = false;
    get_transform()->set_localRotation(initRot);
    rotationSpeed = 0.0f;
    movingDirection = Vector3(0.0f, 0.0f, 0.0f);
    movingSpeed = 0.0f;
    StopAudio();
    QZ_Logic::Reset();
}

void QZ_LogicParticle::Pause()
{
    // The animation is held together with the logic; if it ran on, it could be done by the time of
    // Unpause and end the particle early.
    sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicParticle::Unpause()
{
    sprite->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicParticle::TurnByRotationSpeed()
{
    // The speed is scaled by frame time to be independent of frame rate: 90 degrees per second
    // over a 0.02 s frame turns 1.8 degrees. Zero skips the transform call.
    if (rotationSpeed != 0.0f)
        get_transform()->Rotate(Vector3(0.0f, 0.0f, 1.0f), rotationSpeed * OrvexEngine::Time::get_deltaTime());
}

void QZ_LogicParticle::SetRendererEnabled(bool enabled)
{
    // The lookup goes through the kept reference, with the lambda saying how to find the
    // component. A particle without a renderer is accepted and nothing is switched.
    const Ref<OrvexEngine::Renderer>& renderer = m_Renderer.OfOwn(
        *this, [](const QZ_LogicParticle& self) { return self.GetComponent<OrvexEngine::Renderer>(); });
    if (renderer)
        renderer->set_enabled(enabled);
}

// Turns and moves the particle, then returns the state it should be in next. The value equals
// currentState when nothing changes; entering the new state is left to ChangeState.
QZ_Logic::LogicState QZ_LogicParticle::UpdateState()
{
    TurnByRotationSpeed();
    switch (currentState)
    {
    case ParticleState::Disactivated:
        // A start flag that is still set here leads back into playing, which is why entering
        // Disactivated has to clear it.
        return startParticle ? ParticleState::PerformingAnimation : currentState;
    case ParticleState::PerformingAnimation:
    {
        Ref<OrvexEngine::Transform> transform = get_transform();
        // The direction is not normalised, so its length scales the speed. Direction (1, 0, 0) at
        // speed 5 over a 0.02 s frame moves 0.1 along x; (2, 0, 0) would move 0.2.
        transform->set_position(transform->get_position() +
                                movingDirection * (movingSpeed * OrvexEngine::Time::get_deltaTime()));
        // The || binds tighter than the ?:, so either the animation's end or a finish request ends
        // the particle. The move above is still applied on that last frame.
        return sprite->IsAnimationDone() || finishParticle ? ParticleState::Disactivated : currentState;
    }
    default:
        return currentState;
    }
}

// Hides the particle and silences a looping sound; a one-shot sound may ring out. With
// resetScaleAndStart the start flag is cleared and the authored scale restored; without it both
// are left as they are.
void QZ_LogicParticle::EnterDisactivated(bool resetScaleAndStart)
{
    StopAudioIfLoop();
    if (resetScaleAndStart)
        startParticle = false;
    // Facing falls back to right after each use, so a caller that wants left must set it again
    // before the next start.
    isLookingRight = true;
    SetRendererEnabled(false);
    if (resetScaleAndStart)
        get_transform()->set_localScale(initScale);
}

void QZ_LogicParticle::EnterPerformingAnimation(bool checkFxEnabled)
{
    // With checkFxEnabled the sound depends on the world manager's setting; without it the sound
    // plays regardless. The visuals start either way.
    if (!checkFxEnabled || gameWorldManager->IsPlayFXEnabled())
        PlayAudioWhenCreated();
    SetRendererEnabled(true);
    sprite->StopAnimation();
    sprite->SetAnimation(particleAnimation, isLookingRight, false);
}

// Runs the entry action of the two states this kind uses, then passes the state to the base. Any
// other state goes straight to the base.
void QZ_LogicParticle::ChangeState(LogicState state)
{
    if (state == ParticleState::Disactivated)
        EnterDisactivated(true);
    else if (state == ParticleState::PerformingAnimation)
        EnterPerformingAnimation(true);
    QZ_Logic::ChangeState(state);
}

// Empty level hooks: the base kind has nothing to prepare or release per level, and the paint kind
// overrides both.
void QZ_LogicParticle::InitializeLevel() {}

void QZ_LogicParticle::EndLevel() {}

// Enters the state directly, so sound and animation begin within this call and not at the next
// update. The virtual ChangeState lets the sticked kind use this same method with its own entry
// action.
void QZ_LogicParticle::StartParticle()
{
    startParticle = true;
    ChangeState(ParticleState::PerformingAnimation);
}

Ref<QZ_GraphicsSprite> QZ_LogicParticle::GetSprite() const
{
    return sprite;
}

// Ends the particle at once, whatever its animation is doing. The finish flag stays set
// afterwards, so Reset is needed before the particle is started again.
void QZ_LogicParticle::FinishParticle()
{
    finishParticle = true;
    ChangeState(ParticleState::Disactivated);
}

bool QZ_LogicParticle::IsActive() const
{
    // Both halves are needed: the base kind keeps startParticle set while it plays, whereas fire
    // and sticked clear it on entry and count as active through their state alone.
    return startParticle || currentState != ParticleState::Disactivated;
}

void QZ_LogicParticle::SetMoving(Vector3 direction, float speed)
{
    movingDirection = direction;
    movingSpeed = speed;
}

void QZ_LogicParticle::SetLookingRight(bool lookingRight)
{
    isLookingRight = lookingRight;
    // A running animation is set again so the new facing shows at once. After a finished one only
    // the flag changes, and the next SetAnimation picks it up.
    if (!sprite->IsAnimationDone())
        sprite->SetAnimation(sprite->GetCurrentAnimation(), isLookingRight, false);
}

// Replaces what the sprite shows now but leaves particleAnimation alone, so the next entry into
// PerformingAnimation plays the configured one again.
void QZ_LogicParticle::SetAnimation(Ref<String> animation)
{
    sprite->SetAnimation(animation, isLookingRight, false);
}

void QZ_LogicParticle::SetRandomFrame()
{
    sprite->SetRandomFrame();
}

void QZ_LogicParticle::PlayAudioWhenCreated()
{
    if (!audioPlayedWhenCreated)
        return;
    // Stopping the same clip on the same object first keeps a quick restart from layering two
    // copies of the sound. Particles without an audio component stay silent.
    gameWorldManager->StopFx(audioPlayedWhenCreated->clipName, GetFxGameObject());
    gameWorldManager->PlayFx(audioPlayedWhenCreated->clipName, GetFxGameObject());
}

void QZ_LogicParticle::StopAudioIfLoop()
{
    if (audioPlayedWhenCreated && audioPlayedWhenCreated->isLoop)
        gameWorldManager->StopFx(audioPlayedWhenCreated->clipName, GetFxGameObject());
}

// Stops loops and one-shots alike, unlike StopAudioIfLoop; Reset uses it so no sound carries over
// into the next use.
void QZ_LogicParticle::StopAudio()
{
    if (audioPlayedWhenCreated)
        gameWorldManager->StopFx(audioPlayedWhenCreated->clipName, GetFxGameObject());
}

// ---- Fire ---------------------------------------------------------------------------

void QZ_LogicParticleFire::ScriptConstructor()
{
    animationStart = Game::Text(GameTexts::kFireStart);
    animationEnd = Game::Text(GameTexts::kFireEnd);
}

void QZ_LogicParticleFire::Reset()
{
    QZ_LogicParticle::Reset();
    // This flag belongs to the fire kind, so the base Reset does not know it; left set, it would
    // end the next fire's loop on its first update.
    finishParticlePerformingAnimation = false;
}

// Steps through start, loop and end animations. finishParticle cuts any of them short and goes
// straight to Disactivated, while finishParticlePerformingAnimation lets the end animation play.
// Unlike the base kind, this one does not apply movingDirection.
QZ_Logic::LogicState QZ_LogicParticleFire::UpdateState()
{
    TurnByRotationSpeed();
    switch (currentState)
    {
    case ParticleState::Disactivated:
        return startParticle ? ParticleState::PerformingAnimationStart : currentState;
    case ParticleState::PerformingAnimationStart:
        if (finishParticle)
            return ParticleState::Disactivated;
        return sprite->IsAnimationDone() ? ParticleState::PerformingAnimation : currentState;
    case ParticleState::PerformingAnimation:
        if (finishParticle)
            return ParticleState::Disactivated;
        // A request made during the start animation is not lost: the start plays out, the loop is
        // entered, and the next update here moves on to the end animation.
        return finishParticlePerformingAnimation ? ParticleState::PerformingAnimationEnd : currentState;
    case ParticleState::PerformingAnimationEnd:
        // A start flag set while the fire is dying down takes priority and lights it again without
        // passing through Disactivated.
        if (startParticle)
            return ParticleState::PerformingAnimationStart;
        return sprite->IsAnimationDone() || finishParticle ? ParticleState::Disactivated : currentState;
    default:
        return currentState;
    }
}

void QZ_LogicParticleFire::ChangeState(LogicState state)
{
    switch (state)
    {
    case ParticleState::Disactivated:
        // The start flag was already cleared when the start animation began, so it needs no
        // clearing here. The scale is kept until Reset.
        StopAudioIfLoop();
        isLookingRight = true;
        SetRendererEnabled(false);
        break;
    case ParticleState::PerformingAnimation:
        SetRendererEnabled(true);
        sprite->SetAnimation(particleAnimation, isLookingRight, false);
        // Beginning the loop at a random frame keeps several fires from flickering in step.
        sprite->SetRandomFrame();
        break;
    case ParticleState::PerformingAnimationStart:
        // Played with the start animation and without asking IsPlayFXEnabled; the loop and end
        // states do not play it again.
        PlayAudioWhenCreated();
        SetRendererEnabled(true);
        sprite->SetAnimation(animationStart, isLookingRight, false);
        // Consumed here, because a flag still set in PerformingAnimationEnd or Disactivated would
        // light the fire again.
        startParticle = false;
        break;
    case ParticleState::PerformingAnimationEnd:
        // The request is used up on entry, so a fire restarted from its end animation loops until
        // it is asked to stop again.
        finishParticlePerformingAnimation = false;
        SetRendererEnabled(true);
        sprite->SetAnimation(animationEnd, isLookingRight, false);
        break;
    default:
        break;
    }
    QZ_Logic::ChangeState(state);
}

// Overrides the base start, which would enter PerformingAnimation and skip the start animation.
void QZ_LogicParticleFire::StartParticle()
{
    startParticle = true;
    ChangeState(ParticleState::PerformingAnimationStart);
}

// ---- Sticked --------------------------------------------------------------------------

void QZ_LogicParticleSticked::ScriptConstructor()
{
    walkAnimation = Game::Text(GameTexts::kStickedWalk);
}

QZ_Logic::LogicState QZ_LogicParticleSticked::UpdateState()
{
    TurnByRotationSpeed();
    switch (currentState)
    {
    case ParticleState::Disactivated:
        return startParticle ? ParticleState::PerformingAnimation : currentState;
    case ParticleState::PerformingAnimation:
        // The end of the animation is not looked at: this kind stays until finishParticle is set.
        // It also leaves out the movement step of the base kind.
        return finishParticle ? ParticleState::Disactivated : currentState;
    default:
        return currentState;
    }
}

void QZ_LogicParticleSticked::ChangeState(LogicState state)
{
    if (state == ParticleState::Disactivated)
        EnterDisactivated(false);
    else if (state == ParticleState::PerformingAnimation)
    {
        PlayAudioWhenCreated();
        SetRendererEnabled(true);
        sprite->SetAnimation(particleAnimation, isLookingRight, false);
        // Without this, FinishParticle would leave the flag set and the next update in
        // Disactivated would ask to play again.
        startParticle = false;
    }
    QZ_Logic::ChangeState(state);
}

// ---- Paint ------------------------------------------------------------------------------

void QZ_LogicParticlePaint::Initialize()
{
    QZ_LogicParticle::Initialize();
    brushManager = Game::FindObject<QZ_BrushManager>();
}

// Gives the renderer the world's paint material when it has no live one; a material that is still
// alive is kept.
void QZ_LogicParticlePaint::InitializeLevel()
{
    Ref<OrvexEngine::Renderer> renderer = GetComponent<OrvexEngine::Renderer>();
    if (renderer && !Game::Alive(renderer->get_sharedMaterial()))
        renderer->set_sharedMaterial(gameWorldManager->GetWorldPaintParticleMaterial());
}

// Drops the material reference, so the next InitializeLevel finds none and asks the world manager
// again.
void QZ_LogicParticlePaint::EndLevel()
{
    if (Ref<OrvexEngine::Renderer> renderer = GetComponent<OrvexEngine::Renderer>())
        renderer->set_sharedMaterial(nullptr);
}

// The quoted names are how the runtime knows these members, so they should stay the same when a
// C++ member is renamed. The three methods marked kVirtual are those that derived kinds can
// override.
ORVEX_SCRIPT_CLASS(QZ_LogicParticle, GameRegistration::kModule, "", "QZ_LogicParticle")
{
    using namespace GameRegistration;
    using T = QZ_LogicParticle;
    c.Constructor(&T::ScriptConstructor);
    c.Field("particleAnimation", &T::particleAnimation, kLevelData);
    c.Field("maxScale", &T::maxScale, kLevelData);
    c.Field("minScale", &T::minScale, kLevelData);
    c.Field("finishParticle", &T::finishParticle, kRuntime);
    c.Field("isLookingRight", &T::isLookingRight, kRuntime);
    c.Field("initScale", &T::initScale, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Field("startParticle", &T::startParticle, kRuntime);
    c.Field("initRot", &T::initRot, kRuntime);
    c.Field("rotationSpeed", &T::rotationSpeed, kRuntime);
    c.Field("audioPlayedWhenCreated", &T::audioPlayedWhenCreated, kRuntime);
    c.Field("movingDirection", &T::movingDirection, kRuntime);
    c.Field("movingSpeed", &T::movingSpeed, kRuntime);
    c.Field("persistent", &T::persistent, kRuntime);
    c.Method<&T::InitializeLevel>("InitializeLevel", kVirtual);
    c.Method<&T::EndLevel>("EndLevel", kVirtual);
    c.Method<&T::StartParticle>("StartParticle", kVirtual);
    c.Method<&T::FinishParticle>("FinishParticle");
    c.Method<&T::IsActive>("IsActive");
    c.Method<&T::IsPersistent>("IsPersistent");
    c.Method<&T::SetMoving>("SetMoving");
    c.Method<&T::SetLookingRight>("SetLookingRight");
}

ORVEX_SCRIPT_CLASS(QZ_LogicParticleFire, GameRegistration::kModule, "", "QZ_LogicParticleFire")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_LogicParticleFire::ScriptConstructor);
    c.Field("animationStart", &QZ_LogicParticleFire::animationStart, kLevelData);
    c.Field("animationEnd", &QZ_LogicParticleFire::animationEnd, kLevelData);
    c.Field("finishParticlePerformingAnimation", &QZ_LogicParticleFire::finishParticlePerformingAnimation, kRuntime);
    c.Method<&QZ_LogicParticleFire::FinishParticlePerformingAnimation>("FinishParticlePerformingAnimation");
}

ORVEX_SCRIPT_CLASS(QZ_LogicParticleSticked, GameRegistration::kModule, "", "QZ_LogicParticleSticked")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_LogicParticleSticked::ScriptConstructor);
    c.Field("walkAnimation", &QZ_LogicParticleSticked::walkAnimation, kLevelData);
    c.Method<&QZ_LogicParticleSticked::SetStickedDirection>("SetStickedDirection");
}

// Only the added field is listed; the overridden level hooks are registered as virtual by the base
// class.
ORVEX_SCRIPT_CLASS(QZ_LogicParticlePaint, GameRegistration::kModule, "", "QZ_LogicParticlePaint")
{
    using namespace GameRegistration;
    c.Field("brushManager", &QZ_LogicParticlePaint::brushManager, kRuntime);
}
