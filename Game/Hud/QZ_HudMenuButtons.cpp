#include "Game/Hud/QZ_HudMenuButtons.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "Game/Core/QZ_GameWorldManager.h"
#include "Game/Core/QZ_ProfileManager.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudFocusPointDarkness.h"
#include "Game/Hud/QZ_HudFocusPointLightSpark.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;

namespace HudMenuButtonsDetail
{
Ref<QZ_HudLoading> LoadingScreen()
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    return Game::Alive(go) ? go->GetComponent<QZ_HudLoading>() : nullptr;
}
} // namespace HudMenuButtonsDetail

// ---- The generic menu button -------------------------------------------------------------------

QZ_HudMenuButton::~QZ_HudMenuButton() = default;

void QZ_HudMenuButton::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudButton::Initialize();
}

void QZ_HudMenuButton::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased())
        menuManager->SetGameState(gameStateWhenPressed);
}

// ---- Resume ------------------------------------------------------------------------------------------

QZ_HudButtonPauseResumeGame::~QZ_HudButtonPauseResumeGame() = default;

void QZ_HudButtonPauseResumeGame::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudButtonWithText::Initialize();
}

void QZ_HudButtonPauseResumeGame::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased())
        menuManager->SetGameStateBeforePause();
}

// ---- Play ------------------------------------------------------------------------------------------------

QZ_HudButtonPlayGame::~QZ_HudButtonPlayGame() = default;

void QZ_HudButtonPlayGame::Initialize()
{
    profileManager = Game::FindObject<QZ_ProfileManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    menuManager = Game::FindObject<QZ_MenuManager>();
    hudLoading = HudMenuButtonsDetail::LoadingScreen();
    QZ_HudText::Initialize();
}

void QZ_HudButtonPlayGame::Reset()
{
    QZ_HudText::Reset();
    hasBeenActivated = false;
}

void QZ_HudButtonPlayGame::ApplyHudElementEffects()
{
    QZ_HudText::ApplyHudElementEffects();
    if (!isElementPressUpAndFingerReleased() || hasBeenActivated)
        return;
    if (profileManager->SelectedProfileIsEmptyOrCorrupted())
        menuManager->SetGameState(GameState::KeyboardInputProfileNameFirstTime);
    else if (profileManager->GetSelectedProfileLevel() == 0 ||
             menuManager->GetDefaultSelectLevelState() == GameState::MainMenu)
        menuManager->SetGameState(GameState::SelectControlsFirstTime);
    else if (hudLoading)
    {
        hudLoading->SetColor(LoadingColor::Black);
        hudLoading->Show(true, true);
        hasBeenActivated = true;
    }
}

void QZ_HudButtonPlayGame::Update()
{
    QZ_HudText::Update();
    if (!hasBeenActivated || !hudLoading || !hudLoading->IsOpaque())
        return;
    hasBeenActivated = false;
    gameWorldManager->LoadLevel(Game::Text(MenuTexts::kLevelSelectionScene), false,
                                menuManager->GetDefaultSelectLevelState());
}

// ---- Back to the menus -------------------------------------------------------------------------

QZ_HudButtonPauseBackToMainMenu::~QZ_HudButtonPauseBackToMainMenu() = default;

void QZ_HudButtonPauseBackToMainMenu::Initialize()
{
    hudLoading = HudMenuButtonsDetail::LoadingScreen();
    menuManager = Game::FindObject<QZ_MenuManager>();
    profileManager = Game::FindObject<QZ_ProfileManager>();
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    hudFocusDarkness = Game::FindObject<QZ_HudFocusPointDarkness>();
    hudFocusLightSpark = Game::FindObject<QZ_HudFocusPointLightSpark>();
    QZ_HudText::Initialize();
}

void QZ_HudButtonPauseBackToMainMenu::Reset()
{
    QZ_HudText::Reset();
    // Its press sound plays over the paused world.
    if (Game::Alive(gameWorldManager) && soundOnPressed)
        gameWorldManager->PreventFxFromPausing(soundOnPressed, get_gameObject());
}

void QZ_HudButtonPauseBackToMainMenu::ApplyHudElementEffects()
{
    QZ_HudText::ApplyHudElementEffects();
    if (!isElementPressUpAndFingerReleased() || hasBeenActivated)
        return;
    OrvexEngine::Time::set_timeScale(1.0f);
    if (Ref<QZ_AudioManager> audio = Game::FindObject<QZ_AudioManager>())
        audio->StopAllVoiceAndFx();
    if (hudLoading)
    {
        hudLoading->SetColor(LoadingColor::Black);
        hudLoading->Show(true, true);
    }
    hasBeenActivated = true;
    gameWorldManager->FadeOutSong();
}

void QZ_HudButtonPauseBackToMainMenu::Update()
{
    if (!isInitialized)
        return;
    QZ_HudText::Update();
    if (!hasBeenActivated || !hudLoading || !hudLoading->IsOpaque())
        return;
    hasBeenActivated = false;
    if (Game::Alive(hudFocusDarkness))
        hudFocusDarkness->ForceHide();
    if (Game::Alive(hudFocusLightSpark))
        hudFocusLightSpark->ForceHide();
    profileManager->CheckColorEventsClearedLevelsAndGetColors();
    profileManager->SaveGame();
    const bool fromMinigame = menuManager->GetGameStateBeforePause() == GameState::Minigame;
    const GameState state = fromMinigame ? GameState::ExtrasMenu : menuManager->GetDefaultSelectLevelState();
    const char* scene =
        !fromMinigame && state == GameState::MainMenu ? MenuTexts::kMainMenuLevel : MenuTexts::kLevelSelectionScene;
    levelName = Game::Text(scene);
    gameWorldManager->LoadLevel(levelName, true, state);
}

ORVEX_SCRIPT_CLASS(QZ_HudMenuButton, GameRegistration::kModule, "", "QZ_HudMenuButton")
{
    using namespace GameRegistration;
    c.Field("menuManager", &QZ_HudMenuButton::menuManager, kRuntime);
    c.Field("gameStateWhenPressed", &QZ_HudMenuButton::gameStateWhenPressed, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonPauseResumeGame, GameRegistration::kModule, "", "QZ_HudButtonPauseResumeGame")
{
    using namespace GameRegistration;
    c.Field("menuManager", &QZ_HudButtonPauseResumeGame::menuManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonPlayGame, GameRegistration::kModule, "", "QZ_HudButtonPlayGame")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonPlayGame;
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonPauseBackToMainMenu, GameRegistration::kModule, "", "QZ_HudButtonPauseBackToMainMenu")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonPauseBackToMainMenu;
    c.Field("levelName", &T::levelName, kRuntime);
    c.Field("hasBeenActivated", &T::hasBeenActivated, kRuntime);
    c.Field("nextLevelFlags", &T::nextLevelFlags, kLevelData);
    c.Field("hudLoading", &T::hudLoading, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("hudFocusDarkness", &T::hudFocusDarkness, kRuntime);
    c.Field("hudFocusLightSpark", &T::hudFocusLightSpark, kRuntime);
}
