#pragma once

// Small elements of the pause, minigame and main-menu screens: the buttons
// that restart the level (or minigame) from its last checkpoint behind the
// black loading screen, the rate-the-game button, the share button that opens
// and closes its panel, and the minigame finish label that says whether the
// score earned a medal.

#include <memory>

#include "Game/Hud/QZ_HudMenuButtons.h"
#include "Game/Widgets/QZ_HudText.h"
#include "Game/World/RateApp.h"

class QZ_MiniGameController;

class QZ_HudButtonResetLevel : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonResetLevel, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;
    bool hasBeenActivated; // waiting for the loading screen

    ~QZ_HudButtonResetLevel() override;
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    // Runs on or off the HUD: the wait outlives the pause screen.
    void Update() override;
};

class QZ_HudButtonResetLevelMinigame : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonResetLevelMinigame, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;
    bool hasBeenActivated;

    ~QZ_HudButtonResetLevelMinigame() override;
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void Update() override;
};

class QZ_HudButtonRateAplication : public QZ_HudMenuButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonRateAplication, QZ_HudMenuButton)
public:
    std::unique_ptr<RateApp> rateApp;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;

    ~QZ_HudButtonRateAplication() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
};

// Manages its own look: touched while held or while its panel is open.
class QZ_HudButtonShare : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonShare, QZ_HudButton)
public:
    bool mPulsado; // the sharing panel is open

    ~QZ_HudButtonShare() override;
    void Reset() override;
    void SetTouched(bool) override {}
    void SetSelected(bool) override {}
    void ApplyHudElementEffects() override;
};

class QZ_HudScoreLabel : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudScoreLabel, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_MiniGameController> miniGameController;

    ~QZ_HudScoreLabel() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
};
