#pragma once

// One frame of the whole engine in a fixed order. The player's own steps are
// called directly; the modules a build may leave out or that come later
// (physics, animation, navigation, UI canvas, audio, the graphics device,
// rendering, particles, GUI, text, shaders, screen, platform) are called
// through their module interfaces (ModuleInterfaces/), whose null
// implementations do the harmless default, so the order of the steps never
// changes.
// Main thread.

#include <cstdint>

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
// Module steps are not reported: a module traces itself.
typedef void (*PlayerLoopStepObserver)(const char* step);
void SetPlayerLoopStepObserver(PlayerLoopStepObserver observer);

// One frame. False only when the frame was skipped because the device is lost.
bool PlayerLoop();
bool IsInsidePlayerLoop();
// Set after a frame was drawn, cleared when it is presented.
bool IsFrameRendered();

// Presents the drawn frame and clears the timing statistics.
void PresentRenderedFrame();
