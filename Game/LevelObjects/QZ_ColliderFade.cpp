/*
 * Two logic objects driven by the state machine of their bases: UpdateState picks the next state
 * and ChangeState applies what entering it means. One waits for a trigger, counts down and then
 * switches its own physics body on or off, leaving it so until Reset. The other polls a colour
 * checker and moves between a resting and a lit look, fading an overlay's alpha and stepping the
 * tint of the flies. Initialize has to run before Reset and the updates, because it fetches the
 * components they use directly.
 */
#include "Game/LevelObjects/QZ_ColliderFade.h"

#include <cmath>
#include <numbers>

#include "Game/Base/ColorSteps.h"
#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;

QZ_ColliderFade::~QZ_ColliderFade() = default;
// The header only forward-declares the material, checker and sprite types held by this class;
// their full definitions are included here.
QZ_FireflyLight::~QZ_FireflyLight() = default;

// ---- QZ_ColliderFade ----------------------------------------------------------------------------

void QZ_ColliderFade::Initialize()
{
    physicsComponent = GetComponent<QZ_Physics>();
    QZ_Logic::Initialize();
}

void QZ_ColliderFade::Reset()
{
    // Rewinds the countdown and puts the body in the opposite of its final condition: with
    // colliderAdd it starts without collision and gains it later, otherwise it starts solid and
    // loses it.
    currentTimeToFade = timeToFade;
    if (colliderAdd)
        physicsComponent->Disable();
    else
        physicsComponent->Enable();
    open = false;
    initialState = LogicState::Disactivated;
    QZ_Logic::Reset();
}

QZ_Logic::LogicState QZ_ColliderFade::UpdateState()
{
    if (currentState == LogicState::Disactivated)
        return logicTrigger->IsActivated() ? LogicState::Activated : currentState;
    // The timer is tested before it is reduced, so the change comes one update after it reaches
    // zero. With timeToFade 0.25 and frames of 0.125 s, the first two updates bring it to 0 and
    // the third switches the body. No branch leaves Activated, so only a reset starts the wait
    // again.
    if (currentState == LogicState::Activated)
    {
        // The IsEnabled test lets the switch happen once; the timer goes on falling below zero
        // afterwards without further effect.
        if (physicsComponent->IsEnabled() && currentTimeToFade <= 0.0f && !colliderAdd)
            RemoveCollider();
        if (!physicsComponent->IsEnabled() && currentTimeToFade <= 0.0f && colliderAdd)
            RemoveCollider();
        currentTimeToFade -= OrvexEngine::Time::get_deltaTime();
    }
    return currentState;
}

void QZ_ColliderFade::ChangeState(LogicState state)
{
    QZ_LogicActivableByTriggers::ChangeState(state);
}

void QZ_ColliderFade::RemoveCollider()
{
    // Despite the name this enables the body when colliderAdd is set. It has to stay the exact
    // opposite of the choice made in Reset.
    if (colliderAdd)
        physicsComponent->Enable();
    else
        physicsComponent->Disable();
}

// ---- QZ_FireflyLight ----------------------------------------------------------------------------

void QZ_FireflyLight::ScriptConstructor()
{
    // Starting values for the level data fields. The green and blue parts of activatedColorMin1
    // are 235/255 and 4/255, a yellow that the lit flies swing between and the red of
    // activatedColorMax1.
    fadeSpeed = 1.0f;
    activatedColorMax1 = Color(1.0f, 0.0f, 0.0f, 1.0f);
    activatedColorMin1 = Color(1.0f, 0.92156863f, 0.015686275f, 1.0f);
    disactivatedColor1 = Color(1.0f, 1.0f, 1.0f, 1.0f);
    changeColorSpeed = 1.0f;
}

void QZ_FireflyLight::Initialize()
{
    fliesSprite = GetComponentInChildren<QZ_GraphicsSprite>();
    // The level's start initialises the lamp's own object only: flies on a
    // child would never find their sprite and so never change animation.
    if (Game::Alive(fliesSprite) && !fliesSprite->IsInitialized())
        fliesSprite->Initialize();
    // The child is looked up by name and used at once, so the lamp needs a child of that name
    // carrying a Renderer. The material is kept because SetAlpha writes to it on each update.
    alphaFade = get_transform()
                    ->Find(Game::Text(LevelFlowTexts::kFireflyOverlayChild))
                    ->GetComponent<OrvexEngine::Renderer>()
                    ->get_material();
    colorChecker = GetComponentInChildren<QZ_ColorChecker>();
    QZ_Logic::Initialize();
}

void QZ_FireflyLight::Reset()
{
    QZ_Logic::Reset();
    // Comes after the base reset so that a target colour chosen during it is the one shown at
    // once, without a gradual step.
    ForceToTargetColor();
    // ChangeState copies this value into currentAlpha, so the next fade after a reset starts from
    // 0.
    mAlphaTorchEffect = 0.0f;
    mCounterTorchEffect = 0.0f;
}

void QZ_FireflyLight::ForceToTargetColor()
{
    currentColor = targetColor;
    fliesSprite->SetColor(currentColor);
}

void QZ_FireflyLight::SetAlpha(float a)
{
    // Reads the colour, replaces the alpha and writes it back, so the overlay keeps its red, green
    // and blue.
    const Ref<ScriptRuntime::String> property = Game::Text(GameTexts::kColorProperty);
    Color c = alphaFade->GetColor(property);
    c.a = a;
    alphaFade->SetColor(property, c);
}

void QZ_FireflyLight::ChangeState(LogicState state)
{
    if (state == LogicState::Disactivated)
    {
        fliesSprite->SetAnimation(Game::Text(LevelFlowTexts::kRestAnimation));
        targetColor = disactivatedColor1;
        // The fade starts from the last pulse value, which is what the overlay showed if it was
        // pulsing, so the change has no visible jump.
        currentAlpha = mAlphaTorchEffect;
        // At pi/2 the sine is 1, so the first pulse value is (1 + 1) * 0.05 + 0.9 = 1.0, exactly
        // where the fade in ends.
        mCounterTorchEffect = std::numbers::pi_v<float> / 2.0f;
    }
    else if (state == LogicState::Activated)
    {
        fliesSprite->SetAnimation(Game::Text(LevelFlowTexts::kFireflyLitAnimation));
        targetColor = activatedColorMin1;
        gameWorldManager->PlayFx(Game::Text(LevelFlowTexts::kFireflyLightingSound), GetFxGameObject());
        currentAlpha = mAlphaTorchEffect;
        // At -pi/2 the sine is -1 and the first lit pulse value is (-1 + 1) * 0.2 = 0, where the
        // fade out ends.
        mCounterTorchEffect = -std::numbers::pi_v<float> / 2.0f;
        gameWorldManager->ActivateRamble(RambleType::Fire, true, false, 0.0f);
    }
    QZ_Logic::ChangeState(state);
}

namespace
{
// The colour equality of the engine's colours: every channel within a small distance.
bool FireflyColorsClose(Color a, Color b)
{
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    // Compares squared distances, which needs no square root. The limit of about 1e-10 means a
    // distance of about 0.00001, so even a difference of 1/255 in one channel counts as another
    // colour.
    return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}
} // namespace

QZ_Logic::LogicState QZ_FireflyLight::UpdateState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (currentState == LogicState::Disactivated)
    {
        // Exact comparison works because std::min clamps the fade to precisely 1.0. From then on
        // currentAlpha stays put and the pulse branch runs until the next state change.
        if (currentAlpha != 1.0f)
        {
            currentAlpha = std::min(1.0f, currentAlpha + dt * fadeSpeed);
            SetAlpha(currentAlpha);
        }
        else
        {
            // The sine plus one lies between 0 and 2, so the resting overlay breathes between 0.9
            // and 1.0, once in about 6.28 seconds.
            mAlphaTorchEffect = (std::sin(mCounterTorchEffect) + 1.0f) * 0.05f + 0.9f;
            SetAlpha(mAlphaTorchEffect);
            mCounterTorchEffect += dt;
        }
        // Checking is requested on every update in both states, before the result is read; the
        // lamp therefore also notices when the paint is gone again.
        colorChecker->StartChecking();
        return colorChecker->IsPaintedOfRightColor() ? LogicState::Activated : currentState;
    }
    if (currentState == LogicState::Activated)
    {
        if (currentAlpha != 0.0f)
        {
            currentAlpha = std::max(0.0f, currentAlpha - dt * fadeSpeed);
            SetAlpha(currentAlpha);
        }
        else
        {
            // While lit the overlay is much fainter, pulsing between 0 and 0.4.
            mAlphaTorchEffect = (std::sin(mCounterTorchEffect) + 1.0f) * 0.2f;
            SetAlpha(mAlphaTorchEffect);
            mCounterTorchEffect += dt;
        }
        colorChecker->StartChecking();
        // Turns the target round whenever the tint has arrived at one end, so the lit flies swing
        // between the two colours. Between the ends neither test holds and the target stays as it
        // is. With the default colours green has the longest way, 0.92, or about 0.92 seconds at
        // speed 1.
        if (FireflyColorsClose(currentColor, activatedColorMin1))
            targetColor = activatedColorMax1;
        else if (FireflyColorsClose(currentColor, activatedColorMax1))
            targetColor = activatedColorMin1;
        return colorChecker->IsPaintedOfRightColor() ? currentState : LogicState::Disactivated;
    }
    return currentState;
}

void QZ_FireflyLight::UpdateLogic()
{
    // The base goes first so that a target colour set by a state change in it already steers this
    // frame's colour step.
    QZ_Logic::UpdateLogic();
    UpdateFirefliesColor();
}

void QZ_FireflyLight::UpdateFirefliesColor()
{
    // The step is scaled by the frame time, so the speed of the change does not depend on the
    // frame rate.
    currentColor =
        Game::StepColorTowards(currentColor, targetColor, OrvexEngine::Time::get_deltaTime() * changeColorSpeed);
    fliesSprite->SetColor(currentColor);
}

ORVEX_SCRIPT_CLASS(QZ_ColliderFade, GameRegistration::kModule, "", "QZ_ColliderFade")
{
    using namespace GameRegistration;
    using T = QZ_ColliderFade;
    c.Field("timeToFade", &T::timeToFade, kLevelData);
    // Marked as runtime because Reset derives it from timeToFade; the level sets only the full
    // duration.
    c.Field("currentTimeToFade", &T::currentTimeToFade, kRuntime);
    c.Field("logicTrigger", &T::logicTrigger, kLevelData);
    c.Field("colliderAdd", &T::colliderAdd, kLevelData);
    c.Field("physicsComponent", &T::physicsComponent, kLevelData);
    c.Method<&T::RemoveCollider>("RemoveCollider");
}

ORVEX_SCRIPT_CLASS(QZ_FireflyLight, GameRegistration::kModule, "", "QZ_FireflyLight")
{
    using namespace GameRegistration;
    using T = QZ_FireflyLight;
    c.Constructor(&T::ScriptConstructor);
    c.Field("colorChecker", &T::colorChecker, kRuntime);
    c.Field("fliesSprite", &T::fliesSprite, kRuntime);
    c.Field("alphaFade", &T::alphaFade, kRuntime);
    c.Field("currentAlpha", &T::currentAlpha, kRuntime);
    c.Field("mAlphaTorchEffect", &T::mAlphaTorchEffect, kRuntime);
    c.Field("mCounterTorchEffect", &T::mCounterTorchEffect, kRuntime);
    // Speeds and end colours are level data, while the current colour, target and alphas are
    // worked out during play.
    c.Field("fadeSpeed", &T::fadeSpeed, kLevelData);
    c.Field("activatedColorMax1", &T::activatedColorMax1, kLevelData);
    c.Field("activatedColorMin1", &T::activatedColorMin1, kLevelData);
    c.Field("disactivatedColor1", &T::disactivatedColor1, kLevelData);
    c.Field("changeColorSpeed", &T::changeColorSpeed, kLevelData);
    c.Field("currentColor", &T::currentColor, kRuntime);
    c.Field("targetColor", &T::targetColor, kRuntime);
    c.Method<&T::ForceToTargetColor>("ForceToTargetColor");
    c.Method<&T::SetAlpha>("SetAlpha");
    c.Method<&T::UpdateFirefliesColor>("UpdateFirefliesColor");
}
