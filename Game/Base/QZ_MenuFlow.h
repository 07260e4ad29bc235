#pragma once

// What the game's lower folders ask of the menu's state machine: the game
// state, the switches the keys and level objects make, and how states are
// classed. Declared here, below everything, and answered by the menu manager
// on top, so a lower folder reaches it without including the HUD.

#include <cstdint>

#include "Game/Base/GameState.h"
#include "Game/Base/QZ_Manager.h"

class QZ_MenuFlow : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_MenuFlow, QZ_Manager)
public:
    ~QZ_MenuFlow() override;

    // False for the play, loading, story-telling, minigame and pause states;
    // true for every other value, also those outside the enumeration.
    static bool IsMenuMode(GameState state);
    static bool IsPauseGameState(GameState state);
    static bool StateNeedsInsideVoidTransition(GameState oldState, GameState newState);
    static bool StateNeedsOutsideVoidTransition(GameState oldState, GameState newState);

    virtual GameState GetGameState() const = 0;
    // A value outside the enumeration is refused with a log line.
    virtual void SetGameState(GameState newGameState) = 0;
    virtual bool IsPlayingGameState() const = 0;
    virtual bool IsLoadingScreenActive() = 0;
    // The level-selection page for the selected profile's progress, or MainMenu
    // when no world is reached; may move the profile's last level played.
    virtual GameState GetDefaultSelectLevelState() = 0;
    virtual void InitializeLevel() = 0;
    virtual void InitializeMinigameController() = 0;
    virtual void SetCurrentLevelNumber(int32_t levelNumber) = 0;
    virtual void SetCurrentInputProfileSlot(int32_t slot) = 0;
    virtual void StartingMenuForFirstTime() = 0;
    // Keeps the paint area and its palette off the HUD when play starts, until the next reset.
    virtual void SetDoNotAddPalette(bool value) = 0;
    virtual void ForceMainMenuOutSideVoid() = 0;
    virtual void OnPauseButtonAction() = 0;
    virtual void OnESCAction() = 0;
};
