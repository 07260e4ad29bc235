/*
 * Moves one alpha value toward 0 or 1, depending on fadeOut and on whether the trigger is active,
 * and hands it to the fog layers after the base update. The trigger callbacks change only
 * currentAlpha, and ApplyAlpha makes the change visible. The lightning is switched when a fade
 * passes its end. resetAlpha carries the value across a checkpoint, apart from the running fade.
 */
#include "Game/Creatures/QZ_FadeOutWeather.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Presentation/QZ_LightningBolt.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;

QZ_FadeOutWeather::~QZ_FadeOutWeather() = default;

void QZ_FadeOutWeather::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    currentAlpha = 1.0f;
    fadeOutSpeed = 1.0f;
    fadeOut = false;
    resetAlpha = 1.0f;
}

void QZ_FadeOutWeather::Initialize()
{
    QZ_LogicBornTrigger::Initialize();
    ResetAlpha();
}

void QZ_FadeOutWeather::ResetAlpha()
{
    // Starts with the look for a player outside the area: full layers and lightning with fadeOut
    // on, neither with it off. The layers themselves follow at the next ApplyAlpha.
    currentAlpha = fadeOut ? 1.0f : 0.0f;
    if (Game::Alive(lightingbolt))
    {
        if (fadeOut)
            lightingbolt->Enable();
        else
            lightingbolt->Disable();
    }
}

void QZ_FadeOutWeather::SaveState()
{
    const bool activated = currentState == LogicState::Activated;
    // With fadeOut on, the trigger active and alpha at 0.4 in mid fade, 0 is stored; with fadeOut
    // off the same state stores 1.
    resetAlpha = (fadeOut ? activated : !activated) ? 0.0f : 1.0f;
}

void QZ_FadeOutWeather::LateReset()
{
    QZ_LogicBornTrigger::Reset();
    currentAlpha = resetAlpha;
    ApplyAlpha();
}

void QZ_FadeOutWeather::UpdateFadeIn()
{
    currentAlpha -= fadeOutSpeed * OrvexEngine::Time::get_deltaTime();
    // Alpha falls here, a full fade taking one second at speed 1. Once at 0, each further step
    // dips below and is clamped again, so Disable is called repeatedly.
    if (currentAlpha < 0.0f)
    {
        currentAlpha = 0.0f;
        if (Game::Alive(lightingbolt))
            lightingbolt->Disable();
    }
}

void QZ_FadeOutWeather::UpdateFadeOut()
{
    currentAlpha += fadeOutSpeed * OrvexEngine::Time::get_deltaTime();
    if (currentAlpha > 1.0f)
    {
        currentAlpha = 1.0f;
        if (Game::Alive(lightingbolt))
            lightingbolt->Enable();
    }
}

void QZ_FadeOutWeather::OnUpdateActivated()
{
    if (fadeOut)
        UpdateFadeIn();
    else
        UpdateFadeOut();
}

void QZ_FadeOutWeather::OnUpdateDisactivated()
{
    // A death or a teleport leaves the trigger without flipping the weather.
    if (Game::Alive(gameWorldManager) && Game::Alive(gameWorldManager->GetBorn()))
    {
        const LogicState bornState = gameWorldManager->GetBorn()->GetCurrentState();
        if (bornState == LogicState::Die || bornState == LogicState::TeleportAppear ||
            bornState == LogicState::TeleportAppearStart)
            return;
    }
    if (fadeOut)
        UpdateFadeOut();
    else
        UpdateFadeIn();
}

void QZ_FadeOutWeather::ApplyAlpha()
{
    if (!fogsToFade)
        return;
    for (int32_t i = 0; i < fogsToFade->Count(); i++)
        if (Game::Alive((*fogsToFade)[i]))
            (*fogsToFade)[i]->SetAlpha(currentAlpha);
}

void QZ_FadeOutWeather::UpdateLogic()
{
    QZ_LogicBornTrigger::UpdateLogic();
    ApplyAlpha();
}

ORVEX_SCRIPT_CLASS(QZ_FadeOutWeather, GameRegistration::kModule, "", "QZ_FadeOutWeather")
{
    using namespace GameRegistration;
    using W = QZ_FadeOutWeather;
    c.Constructor(&W::ScriptConstructor);
    c.Field("fogsToFade", &W::fogsToFade, kLevelData);
    // Initialize overwrites this from fadeOut, whatever value it held before.
    c.Field("currentAlpha", &W::currentAlpha, kLevelData);
    c.Field("fadeOutSpeed", &W::fadeOutSpeed, kLevelData);
    c.Field("fadeOut", &W::fadeOut, kLevelData);
    c.Field("lightingbolt", &W::lightingbolt, kLevelData);
    c.Field("resetAlpha", &W::resetAlpha, kLevelData);
    c.Method<&W::LateReset>("LateReset");
    c.Method<&W::ResetAlpha>("ResetAlpha");
}
