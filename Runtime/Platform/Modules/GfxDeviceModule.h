#pragma once

// The graphics device behind the player's IPlayerGfxDevice slot: the frame's
// begin and end, the validity checks and the per-frame statistics reach the
// process's main device; the present goes to the shell, which shows every
// display, with the frame's statistics record. Without a main device (before
// graphics start, after shutdown) the null device's answers stand in.
// Main thread.

#include "Runtime/Platform/EngineBridge.h"
#include "Runtime/Player/ModuleInterfaces/IPlayerGfxDevice.h"

struct FrameTimingStats;
class GfxDeviceStats;

class GfxDeviceModule : public NullPlayerGfxDevice
{
public:
    bool IsValidState() override;
    bool HandleInvalidState() override;
    bool IsInsideFrame() override;
    void BeginFrame() override;
    void EndFrame() override;
    // Fills the frame's statistics and hands them to the shell's present.
    void PresentFrame() override;
    void ResetFrameStats() override;
    void FinishRendering() override;
};

// The record the shell's present receives: the player loop's section times,
// then the device's counters of the frame.
OrvexFrameStats MakeOrvexFrameStats(const FrameTimingStats& timing, const GfxDeviceStats& device);
