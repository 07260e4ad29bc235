#pragma once

// The player layer the shell calls at fixed points of the application's life:
// process start, engine start without and with graphics, the first level, the
// frame (PlayerLoop.h), pause and focus changes, and quit. Main thread.

#include <cstdint>
#include <string>

// Things of the platform layer and of subsystems outside this build; empty
// entries are skipped.
struct PlayerPlatformHooks
{
    // A GPU-support error text ("" when supported).
    std::string (*GetGPUSupportError)();
    // Starts the hardware statistics report; the returned request is released at quit.
    void* (*StartHardwareStatsReport)();
    void (*ReleaseHardwareStatsReport)(void* request);
    // Sets the immediate-mode GUI's default font (instance id, 0 when missing).
    void (*SetDefaultGUIFont)(int instanceID);
    // The shell re-times its display link.
    void (*TargetFrameRateChanged)(int targetFrameRate);
    // Screen manager: forget the cursor inside-window and lock states.
    void (*ResetCursorState)();
    // Touch and accelerometer input, device-orientation notifications.
    void (*ResetPlatformInput)();
};
PlayerPlatformHooks& GetPlayerPlatformHooks();

void PlayerInitializeProcess();
void PlayerCleanupProcess();

// False with a console message when the data folder has no "mainData" or a
// start-up step fails.
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
bool PlayerInitEngineGraphics();
// Loads "mainData" as level 0 and waits until it is integrated. False (with a
// console message) when no object of the level could be loaded.
bool PlayerLoadFirstLevel();
// Always true.
bool PlayerCleanup();

// 0 running, 1 paused, 2 paused in the background.
void SetPlayerPause(int state);
int GetPlayerPause();
void SetPlayerFocus(bool focused);

int GetTargetFrameRate();
void SetTargetFrameRate(int rate);

// Maps the built-in resource names onto the application folder's files.
void RegisterBuiltinResourceFiles(const std::string& applicationFolder);
