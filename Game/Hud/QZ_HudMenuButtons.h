#pragma once

// The buttons that move the player between the main menu, play and the pause
// menus: the generic menu button (a released press switches to its stored
// state), the play button (naming and first-run set-up for a new player,
// else a fade into the level selection), resume, and back to the menus
// behind the loading screen.

#include "Game/Hud/GameState.h"
#include "Game/Hud/QZ_HudButtonWithText.h"
#include "Game/Hud/QZ_HudText.h"

class QZ_GameWorldManager;
class QZ_HudFocusPointDarkness;
class QZ_HudFocusPointLightSpark;
class QZ_HudLoading;
class QZ_MenuManager;
class QZ_ProfileManager;

class QZ_HudMenuButton : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuButton, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    GameState gameStateWhenPressed;

    ~QZ_HudMenuButton() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
};

class QZ_HudButtonPauseResumeGame : public QZ_HudButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonPauseResumeGame, QZ_HudButtonWithText)
public:
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;

    ~QZ_HudButtonPauseResumeGame() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
};

class QZ_HudButtonPlayGame : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonPlayGame, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    bool hasBeenActivated;
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;

    ~QZ_HudButtonPlayGame() override;
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void Update() override;
};

class QZ_HudButtonPauseBackToMainMenu : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonPauseBackToMainMenu, QZ_HudText)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> levelName;
    bool hasBeenActivated;
    int32_t nextLevelFlags; // stored only
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_HudFocusPointDarkness> hudFocusDarkness;
    ScriptRuntime::Ref<QZ_HudFocusPointLightSpark> hudFocusLightSpark;

    ~QZ_HudButtonPauseBackToMainMenu() override;
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void Update() override;
};
