/*
 * Keeps two extra backgrounds in step with the main menu on top of the base controller's work. A
 * reset shows one of them unconditionally and the other just when the main menu is the next state;
 * removal from the HUD manager hides both.
 */
#include "Game/Hud/QZ_HudMenuBackgroundControllerMainMenu.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/QZ_MenuBackground.h"
#include "Game/Hud/QZ_MenuManager.h"

QZ_HudMenuBackgroundControllerMainMenu::~QZ_HudMenuBackgroundControllerMainMenu() = default;

void QZ_HudMenuBackgroundControllerMainMenu::Reset()
{
    QZ_HudMenuBackgroundController::Reset();
    if (Game::Alive(menuBackgroundOnlyMain))
    {
        // The test looks at the state being switched to, so a reset in the middle of a switch to
        // the main menu already shows this background. Without a living menu manager it is hidden.
        if (Game::Alive(menuManager) && menuManager->GetNextGameState() == GameState::MainMenu)
            menuBackgroundOnlyMain->SetVisible();
        else
            menuBackgroundOnlyMain->SetInvisible();
    }
    if (Game::Alive(menuBackground))
        menuBackground->SetVisible();
}

void QZ_HudMenuBackgroundControllerMainMenu::OnRemovedFromHudManager()
{
    QZ_HudMenuBackgroundController::OnRemovedFromHudManager();
    if (Game::Alive(menuBackgroundOnlyMain))
        menuBackgroundOnlyMain->SetInvisible();
    if (Game::Alive(menuBackground))
        menuBackground->SetInvisible();
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuBackgroundControllerMainMenu, GameRegistration::kModule, "",
                   "QZ_HudMenuBackgroundControllerMainMenu")
{
    using namespace GameRegistration;
    using T = QZ_HudMenuBackgroundControllerMainMenu;
    c.Field("title", &T::title, kLevelData);
    c.Field("menuBackgroundOnlyMain", &T::menuBackgroundOnlyMain, kLevelData);
    c.Field("menuBackground", &T::menuBackground, kLevelData);
    c.Method<&T::IsDoingAnimation>("IsDoingAnimation");
}
