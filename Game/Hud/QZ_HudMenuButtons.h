#pragma once

// The buttons that move the player between the main menu, play and the pause
// menus: the generic menu button (a released press switches to its stored
// state), the play button (naming and first-run set-up for a new player,
// else a fade into the level selection), resume, and back to the menus
// behind the loading screen.

#include "Game/Base/GameState.h"
#include "Game/Hud/QZ_HudButtonWithText.h"
#include "Game/Widgets/QZ_HudText.h"

class PackedSprite;
class QZ_GameWorldManager;
class QZ_HudFocusPointDarkness;
class QZ_HudFocusPointLightSpark;
class QZ_HudLoading;
class QZ_HudLoadingBall;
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

// The first-run language screen's button, with its neighbour above fixed.
class QZ_HudButtonLanguageFirstTime : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonLanguageFirstTime, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    GameState gameStateWhenPressed;
    bool mInit;

    ~QZ_HudButtonLanguageFirstTime() override;
    void Initialize() override;
    void Reset() override;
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

// The minigame finish screen's way back to the menus, behind the loading screen.
class QZ_HudButtonFinishMainMenuMinigame : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonFinishMainMenuMinigame, QZ_HudButton)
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

    ~QZ_HudButtonFinishMainMenuMinigame() override;
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void Update() override;
};

// The art gallery's way back to the main menu, behind the loading screen.
class QZ_HudButtonLoadLevelArtGallery : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonLoadLevelArtGallery, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_HudFocusPointDarkness> hudFocusDarkness;
    ScriptRuntime::Ref<QZ_HudFocusPointLightSpark> hudFocusLightSpark;
    bool hasBeenActivated;
    bool changeSong;

    ~QZ_HudButtonLoadLevelArtGallery() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void Update() override;
};

// The splash scene's behaviour: loads the boot scene (and through it the main
// scene) in the background while the loading ball turns and the stars play.
class SplashScreenLoader : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(SplashScreenLoader, OrvexEngine::MonoBehaviour)
public:
    bool hasStartedLoading;
    ScriptRuntime::Ref<QZ_HudLoadingBall> hudBall;
    ScriptRuntime::Ref<PackedSprite> hudStars;

    ~SplashScreenLoader() override;
    void Start();
    void Update();
};
