#pragma once

// The menu manager as the game core uses it until the menus land: the game
// state, and the state changes' level handlers (a play, minigame or
// story-telling state entered from its loading state initialises the level, a
// menu state entered from the menu loading state initialises the menu scene,
// the main menu asks for the rate prompt).

#include <memory>

#include "Game/Core/QZ_Manager.h"
#include "Game/Hud/GameState.h"

class QZ_GameWorldManager;
class RateApp;

class QZ_MenuManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_MenuManager, QZ_Manager)
public:
    GameState gameState;
    int32_t currentLevelNumber;
    int32_t currentInputProfileSlot;
    bool startingMenuForFirstTime;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;

    ~QZ_MenuManager() override;
    void Initialize() override;

    GameState GetGameState() const { return gameState; }
    void SetGameState(GameState state);
    // False for the play, loading, story-telling, minigame and pause states;
    // true for every other value, also those outside the list.
    static bool IsMenuMode(GameState state);
    // The states a pause menu shows in.
    static bool IsPauseGameState(GameState state);
    // The loading screen is up.
    bool IsLoadingScreenActive();
    bool IsPlayingGameState() const;
    void SetCurrentLevelNumber(int32_t levelNumber);
    // The slot the profile menus and the name keyboard work on.
    void SetCurrentInputProfileSlot(int32_t slot) { currentInputProfileSlot = slot; }
    void ForceMainMenuOutSideVoid();
    void StartingMenuForFirstTime();
    void InitializeLevel();
    void CheckPromptRateApplication();
    RateApp* GetRateApp() const { return m_RateApp.get(); }

private:
    std::unique_ptr<RateApp> m_RateApp;
};
