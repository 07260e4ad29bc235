#pragma once

// The player layer the shell calls at fixed points of the application's life:
// process start, engine start without and with graphics, the first level, the
// frame (PlayerLoop.h), pause and focus changes, and quit. The platform layer,
// the screen, the GUI and the graphics device are reached through their module
// interfaces (ModuleInterfaces/). Main thread.

#include <cstdint>
#include <string>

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
