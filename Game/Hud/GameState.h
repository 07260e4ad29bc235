#pragma once

// The application's game states (the menu manager's); a state's value is its
// declaration position. The members the game core names are spelled here;
// the others are reached by value until the menus land.

#include <cstdint>

#include "Host/ScriptRuntime/ScriptRuntime.h"

enum class GameState : int32_t
{
    LoadingPlayMode = 1,
    LoadingMenuMode = 2,
    Playing = 3,
    MainMenu = 5,
    CutSceneStoryTelling = 14,
    LoadingCutSceneStoryTelling = 15,
    LoadingNextLevel = 30,
    Minigame = 33,
    PauseQualityOptions = 43,
};

enum class LoadingColor : int32_t
{
    Black = 0,
    White = 1,
    Red = 2,
};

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
