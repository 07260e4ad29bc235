/*
 * Implements four HUD buttons: one that fades its tint in and out, one that switches challenge
 * mode and reloads the level, one that toggles god mode and one that plays a sound when shown. The
 * two mode buttons look up the objects they need in Initialize and skip the base initialization
 * when one is absent. Taps are read in ApplyHudElementEffects; what takes several frames, such as
 * a fade or the wait for the loading screen, is carried on in LateUpdate through flags.
 */
#include "Game/Hud/QZ_HudInGameButtons.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;

// ---- Checkpoint ----------------------------------------------------------------------------------

QZ_HudButtonCheckpoint::~QZ_HudButtonCheckpoint() = default;

// Alpha per second: a full fade in takes 1 second, or 0.2 once pressed, and a fade out 0.2.
void QZ_HudButtonCheckpoint::ScriptConstructor()
{
    apparitionSpeed = 1.0f;
    apparitionSpeedWhenPressed = 5.0f;
    disapparitionSpeed = 5.0f;
}

void QZ_HudButtonCheckpoint::Initialize()
{
    QZ_HudButton::Initialize();
    currentAlpha = OrvexEngine::Color(1.0f, 1.0f, 1.0f, 0.0f);
}

// The whole colour is written, but after Initialize only its alpha changes here. Without a
// renderer or material the alpha still runs on, so hiding and IsOpaque keep working.
void QZ_HudButtonCheckpoint::WriteTint()
{
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(get_renderer());
    if (!renderer)
        return;
    if (Ref<OrvexEngine::Material> material = renderer->get_material())
        material->SetColor(Game::Text(GameTexts::kHudTintProperty), currentAlpha);
}

void QZ_HudButtonCheckpoint::Reset()
{
    QZ_HudButton::Reset();
    // An earlier press may have left a faster speed behind.
    currentApparitionSpeed = apparitionSpeed;
    ForceHide();
    startAnimation = false;
    // ForceHide does not disable the button, so this has to, or it could be tapped while unseen.
    Disable();
}

// The alpha is kept, so a Show during a fade out grows from the value reached.
void QZ_HudButtonCheckpoint::Show()
{
    Enable();
    isHiding = false;
    hidden = false;
    SetRendererEnabled(true);
}

// Starts the fade only. LateUpdate sets hidden once the alpha is 0; until then isHiding keeps taps
// from counting.
void QZ_HudButtonCheckpoint::Hide()
{
    isHiding = true;
}

void QZ_HudButtonCheckpoint::ForceHide()
{
    hidden = true;
    SetRendererEnabled(false);
    currentAlpha.a = 0.0f;
    WriteTint();
}

void QZ_HudButtonCheckpoint::ApplyHudElementEffects()
{
    // Computed anew on each call, so a tap sets it until the next call. A button that is fading
    // out ignores taps.
    startAnimation = isElementPressUpAndFingerReleased() && !isHiding;
    SetTouched(my_enabled && isActivated && !isHiding);
    if (!my_enabled)
        return;
    // Sets the fade in speed only, as fading out reads disapparitionSpeed directly. The value
    // stays after the finger is gone, until the next press or Reset.
    if (isPressDown)
        currentApparitionSpeed = apparitionSpeedWhenPressed;
    else if (isPressUp)
        currentApparitionSpeed = disapparitionSpeed;
}

void QZ_HudButtonCheckpoint::LateUpdate()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (!hidden)
    {
        if (isHiding && currentAlpha.a != 0.0f)
        {
            currentAlpha.a -= disapparitionSpeed * dt;
            // Landing exactly on 0 disables it too: hidden, it must take no tap.
            if (currentAlpha.a <= 0.0f)
            {
                currentAlpha.a = 0.0f;
                Disable();
            }
            WriteTint();
        }
        else if (!isHiding && currentAlpha.a != 1.0f)
        {
            // The clamp matters: the test above and IsOpaque compare with exactly 1. At speed 1
            // and 0.02 seconds a frame, 0.99 would become 1.01 and the fade would never count as
            // finished.
            currentAlpha.a = std::min(1.0f, currentAlpha.a + currentApparitionSpeed * dt);
            WriteTint();
        }
    }
    // Tested after the fade step, since a button just shown still has alpha 0 and would be hidden
    // again before it could grow.
    if (currentAlpha.a == 0.0f)
    {
        hidden = true;
        SetRendererEnabled(false);
    }
    QZ_HudButton::LateUpdate();
}

bool QZ_HudButtonCheckpoint::IsOpaque() const
{
    return !hidden && currentAlpha.a == 1.0f;
}

// ---- Level mode --------------------------------------------------------------------------------

QZ_HudChangeLevelMode::~QZ_HudChangeLevelMode() = default;

void QZ_HudChangeLevelMode::Initialize()
{
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    Ref<OrvexEngine::GameObject> loading = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    hudLoading = Game::Alive(loading) ? loading->GetComponent<QZ_HudLoading>() : nullptr;
    // The other methods use both without a check, so the button is initialized only when they
    // exist. The loading object may also be there without its component, which counts as missing.
    if (!Game::Alive(gameWorldManager) || !hudLoading)
    {
        ReportMissingPart("world manager and loading screen in the scene");
        return;
    }
    QZ_HudButton::Initialize();
}

void QZ_HudChangeLevelMode::Reset()
{
    QZ_HudButton::Reset();
    if (isAddedToHudManager)
        hasBeenActivated = false;
}

// A tap only brings up the loading screen and leaves a flag; LateUpdate changes the mode and
// loads.
void QZ_HudChangeLevelMode::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (!isElementPressUpAndFingerReleased())
        return;
    DoEndLevelStuff();
    hasBeenActivated = true;
}

void QZ_HudChangeLevelMode::DoEndLevelStuff()
{
    hudLoading->Show(true, true, true);
    hudLoading->SetColor(LoadingColor::White);
    // Sound is optional here, unlike the loading screen.
    if (Game::Alive(audioManager))
        audioManager->FadeOutAllFxSounds();
}

void QZ_HudChangeLevelMode::LateUpdate()
{
    QZ_HudButton::LateUpdate();
    // Waits until the loading screen covers the view, so the switch happens behind it.
    if (!hasBeenActivated || !hudLoading->IsOpaque())
        return;
    // Cleared before loading, so one tap gives one reload.
    hasBeenActivated = false;
    QZ_GameWorldManager& world = *gameWorldManager;
    if (world.debugging)
    {
        // Anything but Challenge switches to Challenge, and Challenge goes back to Normal. The
        // flags decide here, and the world's challenge mode is set to match them.
        const bool toChallenge = world.debuggingLevelFlags != LevelFlags::Challenge;
        world.debuggingLevelFlags = toChallenge ? LevelFlags::Challenge : LevelFlags::Normal;
        world.SetChallengeModeActivated(toChallenge);
    }
    else
        world.SetChallengeModeActivated(!world.IsChallengeModeActivated());
    // The same level again, now with the new mode, which therefore has to be set before this call.
    world.LoadLevel(world.GetLoadedLevelName(), false);
}

// ---- God mode ----------------------------------------------------------------------------------

QZ_HudGodMode::~QZ_HudGodMode() = default;

void QZ_HudGodMode::Initialize()
{
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    if (!Game::Alive(gameWorldManager))
    {
        ReportMissingPart("world manager in the scene");
        return;
    }
    // Every scene starts with god mode off.
    gameWorldManager->SetGodMode(false);
    QZ_HudButton::Initialize();
    // The touched look shows whether god mode is on, so it is taken from the world here and after
    // each toggle, not from the finger.
    SetTouched(gameWorldManager->IsGodModeActivated());
}

void QZ_HudGodMode::ApplyHudElementEffects()
{
    if (!isElementPressUpAndFingerReleased())
        return;
    gameWorldManager->SetGodMode(!gameWorldManager->IsGodModeActivated());
    SetTouched(gameWorldManager->IsGodModeActivated());
}

// ---- Unlock mode -------------------------------------------------------------------------------

QZ_HudUnlockMode::~QZ_HudUnlockMode() = default;

void QZ_HudUnlockMode::Initialize()
{
    // May be null; the button then works without a sound.
    soundToPlayWhenShow = GetComponent<QZ_AudioComponent>();
    QZ_HudButtonWithText::Initialize();
}

// Each call plays the sound, even if the button is already showing.
void QZ_HudUnlockMode::Show()
{
    QZ_HudButtonWithText::Show();
    if (soundToPlayWhenShow && Game::Alive(audioManager))
        audioManager->PlayFx(soundToPlayWhenShow->clipName, get_gameObject(), true);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonCheckpoint, GameRegistration::kModule, "", "QZ_HudButtonCheckpoint")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonCheckpoint;
    c.Constructor(&T::ScriptConstructor);
    c.Field("startAnimation", &T::startAnimation, kRuntime);
    c.Field("currentAlpha", &T::currentAlpha, kRuntime);
    c.Field("apparitionSpeed", &T::apparitionSpeed, kLevelData);
    c.Field("apparitionSpeedWhenPressed", &T::apparitionSpeedWhenPressed, kLevelData);
    c.Field("disapparitionSpeed", &T::disapparitionSpeed, kLevelData);
    c.Field("currentApparitionSpeed", &T::currentApparitionSpeed, kRuntime);
    c.Field("isHiding", &T::isHiding, kRuntime);
    c.Method<&T::IsOpaque>("IsOpaque");
}

ORVEX_SCRIPT_CLASS(QZ_HudChangeLevelMode, GameRegistration::kModule, "", "QZ_HudChangeLevelMode")
{
    using namespace GameRegistration;
    using T = QZ_HudChangeLevelMode;
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Method<&T::DoEndLevelStuff>("DoEndLevelStuff");
}

ORVEX_SCRIPT_CLASS(QZ_HudGodMode, GameRegistration::kModule, "", "QZ_HudGodMode")
{
    using namespace GameRegistration;
    c.Field("gameWorldManager", &QZ_HudGodMode::gameWorldManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudUnlockMode, GameRegistration::kModule, "", "QZ_HudUnlockMode")
{
    using namespace GameRegistration;
    c.Field("soundToPlayWhenShow", &QZ_HudUnlockMode::soundToPlayWhenShow, kRuntime);
}
