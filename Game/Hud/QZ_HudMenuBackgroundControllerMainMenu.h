#pragma once

// The main menu's background controller: it centres the camera and blocks
// touches like a world screen's, but fades nothing. The state machine polls
// IsDoingAnimation during the void transitions between the main menu and its
// sub-menus; it never animates, so a transition completes inside its switch.

#include "Game/Hud/QZ_HudMenuBackgroundController.h"

class QZ_HudMenuBackgroundControllerMainMenu : public QZ_HudMenuBackgroundController
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuBackgroundControllerMainMenu, QZ_HudMenuBackgroundController)
public:
    ScriptRuntime::Ref<QZ_MenuBackground> title; // stored only
    ScriptRuntime::Ref<QZ_MenuBackground> menuBackgroundOnlyMain;
    ScriptRuntime::Ref<QZ_MenuBackground> menuBackground;

    ~QZ_HudMenuBackgroundControllerMainMenu() override;
    void Reset() override;
    void OnRemovedFromHudManager() override;
    void UpdateBackgroundStuff() override {}
    bool IsDoingAnimation() const { return false; }
};
