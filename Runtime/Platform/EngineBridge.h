#pragma once

// The flat border between the application shell and the engine: plain
// functions with plain arguments, both ways. The shell calls the engine's
// start-up, frame, pause, focus and input functions; the engine calls the
// shell back through the Notify functions, which reach the callbacks the shell
// installed. Main thread only.
//
// The engine side lives in its own library (orvex_enginebridge) so that the
// shell's tests can link a recording engine in its place.

#include <cstdint>

// ---- shell to engine -------------------------------------------------------

// Run-time initialisation and the command line; always true.
bool EngineParseCommandLine(int argc, char** argv);
// Script runtime and the engine without graphics for the data folder, then
// the orientation set-up. Prints "   %s\n" with the reason and ends the
// process with status 1 on failure.
void StartEngineWithoutGraphics(const char* dataFolder);
// Graphics device for the selected API, shell callback, engine graphics,
// sensors. Ends the process with status 1 on failure.
void StartEngineGraphics();
// The first level and the frame statistics. Ends the process with status 1
// when the first level loads nothing.
void StartEngineContent();
// Called on the main thread between the steps of a load that blocks it
// (the first level's), so the shell can keep its loading screen turning;
// null for none.
void SetEngineLoadWaitCallback(void (*callback)());
void ShutdownEngine();

// One player loop unless paused; a quit request from the game shuts the
// engine down and ends the process with status 0 after the frame.
void RunEngineFrame();
void RunPausedEngineFrame();
// Motion, the touch frame with the mouse emulation, game controllers; nothing
// while any pause state is set.
void ProcessShellInput();
// The context lost its objects (a test of the player forces this): the next
// frame finds the device's state invalid and reloads every resource.
void NotifyEngineGfxContextLost();
void SetEngineFocus(bool focused);
// Pause state 2 (and the preferences written to disk) or running.
void SetEnginePaused(bool paused);
// Only pause state 2 counts.
bool IsEnginePaused();
// The engine's target frame rate: 0 or less gives 30, above 60 gives 60.
int GetShellTargetFrameRate();
// The player setting allows the API (2, 3, 4): -1 (automatic) or not below it.
bool IsRenderingAPIAllowed(int api);

bool GetSettingUse32BitDisplayBuffer();
bool GetSettingUse24BitDepthBuffer();
bool GetSettingUseOSAutorotation();
int GetSettingTargetResolution();
int GetSettingAccelerometerFrequency();
// The current quality level's sample count clamped to 0..4, else the default.
int GetQualityAntiAliasing(int defaultValue);

// The quality level's sample count, clamped to 0..4.
int ClampAntiAliasing(int samples);
// The rules above on plain values, for the shell and its tests.
int ShellTargetFrameRateFor(int targetFrameRate);
bool IsRenderingAPIAllowedBySetting(int targetGraphics, int api);

// ---- engine to shell -------------------------------------------------------

// The rendering API the shell chose: 2 OpenGL ES 2.0, 3 OpenGL ES 3.0, 4
// Metal; 0 before the choice and when none could be made.
int OrvexSelectedRenderingAPI();

// Per-frame statistics the device hands to the present callback. The shell
// does not read them.
struct OrvexFrameStats
{
    uint64_t frameTiming[7];
    uint64_t deviceCounters[2];
    uint32_t frameTimingLast;
    uint64_t drawCalls;
    uint32_t batches, triangles, vertices;
    uint64_t memory;
    uint32_t textures, buffers, renderTextures;
};

struct ShellCallbacks
{
    void (*gfxInited)() = nullptr;
    void (*present)(const OrvexFrameStats* stats) = nullptr;
    // The shell's sensor start and per-frame motion read (may be null).
    void (*startMotionUpdates)() = nullptr;
    void (*pollMotion)() = nullptr;
    // Before the process ends on a quit request from the game.
    void (*willQuit)() = nullptr;
    // The graphics device is about to go: the shell lets go of the engine's
    // surfaces over its buffers.
    void (*gfxWillShutdown)() = nullptr;
    // The game asked for the screen full or windowed (Screen.SetResolution):
    // a window system shell fills the display with its window or gives the
    // window back, at width x height when both are given (0: as it is).
    void (*screenModeRequested)(int width, int height, bool fullScreen) = nullptr;
};

void SetShellCallbacks(const ShellCallbacks& callbacks);
const ShellCallbacks& GetShellCallbacks();

void NotifyShellGfxInited();
void NotifyShellPresent(const OrvexFrameStats* stats);
void NotifyShellScreenModeRequested(int width, int height, bool fullScreen);
// NotifyShellFramerateChange is the frame pump's (Host/UIKit/FramePump.h).
