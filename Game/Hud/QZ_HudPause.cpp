/*
 * Drives the in-game pause button: a press plays its sound and a released tap asks the menu
 * manager for the pause menu state. Both managers are looked up in Initialize and used unchecked
 * afterwards, so Initialize has to succeed before Reset or the press handling runs.
 */
#include "Game/Hud/QZ_HudPause.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudSlider.h"
#include "Game/Hud/QZ_MenuManager.h"

QZ_HudPause::~QZ_HudPause() = default;

void QZ_HudPause::ScriptConstructor()
{
    fixedScale = true;
    soundOnPressed = Game::Text(MenuTexts::kPauseSound);
}

void QZ_HudPause::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    // A missing manager ends the setup here, before the base class is initialized.
    if (!Game::Alive(menuManager) || !Game::Alive(gameWorldManager))
    {
        ReportMissingPart("menu and world managers in the scene");
        return;
    }
    QZ_HudHideByAlpha::Initialize();
    SetFoil(false);
}

void QZ_HudPause::SetFoil(bool foil)
{
    HudControls::SetFoil(*this, isFoil, foil, foilMesh, normalMesh);
}

void QZ_HudPause::Reset()
{
    QZ_HudHideByAlpha::Reset();
    gameWorldManager->PreventFxFromPausing(soundOnPressed, get_gameObject());
}

void QZ_HudPause::PlaySound()
{
    gameWorldManager->PlayFx(soundOnPressed, get_gameObject(), true);
}

void QZ_HudPause::ApplyHudElementEffects()
{
    // Worked out from the current state on each call, so the pressed mesh goes once the button is
    // disabled or no longer activated.
    SetFoil(my_enabled && isActivated);
    if (my_enabled && isPressDown)
        PlaySound();
    // The pause waits for the finger to lift, while the sound above starts on the way down.
    if (isElementPressUpAndFingerReleased())
        menuManager->SetGameState(GameState::PauseMainMenu);
}

ORVEX_SCRIPT_CLASS(QZ_HudPause, GameRegistration::kModule, "", "QZ_HudPause")
{
    using namespace GameRegistration;
    using T = QZ_HudPause;
    c.Constructor(&T::ScriptConstructor);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("foilMesh", &T::foilMesh, kLevelData);
    c.Field("normalMesh", &T::normalMesh, kLevelData);
    c.Field("isFoil", &T::isFoil, kRuntime);
    c.Field("soundOnPressed", &T::soundOnPressed, kLevelData);
    c.Method<&T::SetFoil>("SetFoil");
    c.Method<&T::PlaySound>("PlaySound");
}
