#pragma once

// The main menu's background controller as the state machine asks it: the
// void transitions between the main menu and its sub-menus wait while it
// animates, and it never does, so a transition completes inside its switch.

#include "Game/Hud/QZ_HudElement.h"

class QZ_HudMenuBackgroundControllerMainMenu : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuBackgroundControllerMainMenu, QZ_HudElement)
public:
    ~QZ_HudMenuBackgroundControllerMainMenu() override;
    bool IsDoingAnimation() const { return false; }
};
