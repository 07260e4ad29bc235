#pragma once

// One frame of the whole engine in a fixed order. Optional modules (animator,
// physics, navigation, legacy animation, UI canvas) install their entry points
// into PlayerLoopHooks; subsystems outside this build (graphics device,
// rendering, particles, GUI, screen, ...) are reached through
// PlayerLoopServices. Both tables start empty and the loop skips empty
// entries, so the order of the remaining steps never changes. Main thread.

#include <cstdint>

typedef void (*PlayerLoopFunction)();

struct PlayerLoopHooks
{
    PlayerLoopFunction AnimatorFixedUpdateBegin;
    PlayerLoopFunction AnimatorFixedUpdateEnd;
    PlayerLoopFunction AnimatorUpdateBegin;
    PlayerLoopFunction AnimatorUpdateEnd;
    PlayerLoopFunction LegacyAnimationUpdate;
    PlayerLoopFunction PhysicsBeforeFixedUpdates;
    PlayerLoopFunction PhysicsFixedUpdate;
    PlayerLoopFunction PhysicsAfterFixedUpdates;
    PlayerLoopFunction PhysicsTimeStopped;
    PlayerLoopFunction PhysicsClothUpdate;
    PlayerLoopFunction Physics2DFixedUpdate;
    PlayerLoopFunction Physics2DAfterFixedUpdates;
    PlayerLoopFunction NavigationUpdate;
    PlayerLoopFunction CanvasFrameStart;
    PlayerLoopFunction CanvasScreenSpaceCameraPrepare;
    PlayerLoopFunction CanvasWillRender;
    PlayerLoopFunction CanvasWorldSpacePass;
    PlayerLoopFunction CanvasScreenSpaceCameraPass;
    PlayerLoopFunction CanvasOverlayRender;
};
PlayerLoopHooks& GetPlayerLoopHooks();

// The graphics device as the loop sees it. An empty entry means: valid, never
// inside a frame, nothing to do.
struct PlayerGfxDeviceHooks
{
    bool (*IsValidState)();
    // Tries to recover; true when the device may be used again.
    bool (*HandleInvalidState)();
    bool (*IsInsideFrame)();
    PlayerLoopFunction BeginFrame;
    PlayerLoopFunction EndFrame;
    PlayerLoopFunction PresentFrame;
    PlayerLoopFunction ResetFrameStats;
};

// Steps of subsystems that live outside the player and script layers.
struct PlayerLoopServices
{
    PlayerGfxDeviceHooks device;
    PlayerLoopFunction UpdateProceduralMaterials;
    // Screen size and the cursor-inside-window report of the screen manager.
    int (*GetScreenWidth)();
    int (*GetScreenHeight)();
    void (*SetCursorInsideWindow)(bool inside);
    PlayerLoopFunction UpdateWebStreams;
    PlayerLoopFunction UpdatePreloading;
    PlayerLoopFunction UpdateSceneVisibility;
    PlayerLoopFunction AgeTemporaryRenderTextures;
    PlayerLoopFunction AgeTextMeshGenerators;
    PlayerLoopFunction DeliverPlatformEvents;
    PlayerLoopFunction ProcessGUIInput;
    // Whether a GUI control used the pointer this frame (no GUI: false).
    bool (*IsMouseUsedByGUI)();
    // The script-side mouse event dispatch; called only when the content uses mouse events.
    PlayerLoopFunction SendMouseEvents;
    PlayerLoopFunction BeginParticleUpdate;
    PlayerLoopFunction UpdateLegacyParticles;
    PlayerLoopFunction EndParticleUpdate;
    PlayerLoopFunction UpdateAllRenderers;
    PlayerLoopFunction UpdateSkinnedMeshes;
    PlayerLoopFunction RenderOffscreenCameras;
    PlayerLoopFunction RenderCameras;
    PlayerLoopFunction RepaintGUI;
    PlayerLoopFunction ReleaseIntermediateRenderers;
    // True when a pending resolution or full-screen request was applied.
    bool (*ApplyPendingScreenChanges)();
    PlayerLoopFunction DropProcessedGUIEvents;
    PlayerLoopFunction AdvanceDynamicFontFrame;
    PlayerLoopFunction ProcessShadersWithErrors;
    PlayerLoopFunction RunGameServiceCallback;
};
PlayerLoopServices& GetPlayerLoopServices();

// Per-frame section times in monotonic clock ticks (nanoseconds).
struct FrameTimingStats
{
    uint64_t fixedBehaviourTicks;
    uint64_t physicsTicks;
    uint64_t behaviourTicks;
    uint64_t delayedCallTicks;
    uint64_t skinningTicks;
    uint64_t animationTicks;
    uint64_t renderTicks;
    int32_t fixedStepCount;
};
const FrameTimingStats& GetFrameTimingStats();

// Called with the name of every step the loop itself owns ("TimeManager.Update",
// "BehaviourManager.Update", ...), before it runs; for traces and profiling.
typedef void (*PlayerLoopStepObserver)(const char* step);
void SetPlayerLoopStepObserver(PlayerLoopStepObserver observer);

// One frame. False only when the frame was skipped because the device is lost.
bool PlayerLoop();
bool IsInsidePlayerLoop();
// Set after a frame was drawn, cleared when it is presented.
bool IsFrameRendered();

// Presents the drawn frame and clears the timing statistics.
void PresentRenderedFrame();

// The null graphics device of headless runs: always valid unless a test or a
// replay switches it into the lost state. A lost device recovers on the next
// HandleInvalidState only when marked recoverable.
void InstallNullGfxDevice();
void SetNullGfxDeviceLost(bool lost, bool recoverable);
int GetNullGfxDevicePresentCount();
// Called from the null device's present (the shell counts presents there).
void SetNullGfxDevicePresentCallback(PlayerLoopFunction callback);
