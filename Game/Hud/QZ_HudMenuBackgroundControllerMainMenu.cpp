#include "Game/Hud/QZ_HudMenuBackgroundControllerMainMenu.h"

#include "Game/Core/GameRegistration.h"

QZ_HudMenuBackgroundControllerMainMenu::~QZ_HudMenuBackgroundControllerMainMenu() = default;

ORVEX_SCRIPT_CLASS(QZ_HudMenuBackgroundControllerMainMenu, GameRegistration::kModule, "",
                   "QZ_HudMenuBackgroundControllerMainMenu")
{
    c.Method<&QZ_HudMenuBackgroundControllerMainMenu::IsDoingAnimation>("IsDoingAnimation");
}
