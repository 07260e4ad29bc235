/*
 * Gives the application's states, the loading colours and the control modes fixed integer values,
 * and declares all three enums to the script runtime. IsGameStateValue tells whether a raw integer
 * names a state, so a number can be tested before it is cast to GameState.
 */
#pragma once

// The application's game states (the menu manager's); the numbers are fixed:
// stored level data and other classes compare them by value. 27, 28 and 44
// are not used.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

enum class GameState : int32_t
{
    // Zero, so a value-initialised GameState reads as not initialized.
    NotInitialized = 0,
    LoadingPlayMode = 1,
    LoadingMenuMode = 2,
    Playing = 3,
    PauseMainMenu = 4,
    MainMenu = 5,
    SettingsMenu = 6,
    SelectLevelMenuWorld01 = 7,
    SelectProfileMenu = 8,
    Quit = 9,
    KeyboardInputProfileName = 10,
    KeyboardInputProfileNameFirstTime = 11,
    DeleteProfile = 12,
    DeleteProfileConfirmation = 13,
    CutSceneStoryTelling = 14,
    LoadingCutSceneStoryTelling = 15,
    ExtrasMenu = 16,
    SelectLevelMenuWorld02 = 17,
    SelectLevelMenuWorld03 = 18,
    SelectLevelMenuWorld04 = 19,
    SelectLevelMenuWorld05 = 20,
    PauseSettingsMenu = 21,
    PauseConfirmBackToMainMenu = 22,
    PauseConfirmResetLevel = 23,
    SelectControlsFirstTime = 24,
    SelectLanguageFirstTime = 25,
    PauseHudPaletteConfirmResetLevel = 26,
    AddsScreen = 29,
    LoadingNextLevel = 30,
    VoidTransitionInside = 31,
    VoidTransitionOutside = 32,
    Minigame = 33,
    MinigameFinish = 34,
    ConfirmMinigameBackToMainMenu = 35,
    ConfirmMinigameResetLevel = 36,
    MinigamePause = 37,
    ConfirmPauseMinigameBackToMainMenu = 38,
    ConfirmPauseMinigameResetLevel = 39,
    PauseMinigameSettingsMenu = 40,
    ArtGallery = 41,
    QualityOptions = 42,
    PauseQualityOptions = 43,
    Achievements = 45,
    SelectLanguage = 46,
    SelectLanguagePause = 47,
    PauseDisconnectedPad = 48,
    SelectLevelDefault = 49,
};

// A member of the enumeration (27, 28, 44 and values outside 0 to 49 are not).
inline bool IsGameStateValue(int32_t value)
{
    // A cast from int32_t to GameState accepts any number, so the cast can't reveal a bad one. 43
    // and 45 pass here while 44 fails. The bounds and gaps are written by hand: a state added as
    // 50 is rejected until the upper limit is raised.
    return value >= 0 && value <= 49 && value != 27 && value != 28 && value != 44;
}

enum class LoadingColor : int32_t
{
    Black = 0,
    White = 1,
    Red = 2,
};

// Zero is a real mode: a value-initialised HudMode means TwoFingers, not "unset".
enum class HudMode : int32_t
{
    TwoFingers = 0,
    OneFingerLeft = 1,
    OneFingerRight = 2,
    Accelerometer = 3,
    AccelerometerWithJump = 4,
};

ORVEX_SCRIPT_ENUM(GameState, "Assembly-CSharp.dll", "", "GameState")
ORVEX_SCRIPT_ENUM(LoadingColor, "Assembly-CSharp.dll", "", "LoadingColor")
ORVEX_SCRIPT_ENUM(HudMode, "Assembly-CSharp.dll", "", "HudMode")
