#pragma once

// The display-link frame pump of the headless shell. The display refreshes at
// 60 Hz; the link fires every `interval` refreshes, where the interval comes
// from the engine's target frame rate: a rate of 0 or less counts as 30, a
// rate above 60 as 60, and the interval is (int)(60 / rate), at least 1. So
// the pump runs at 60, 30, 20, 15 ... frames per second, 30 while no rate is
// set.
//
// Frames are timed on an injected clock in whole refreshes, so timing does not
// drift. A frame that overruns its slot is followed by the next one at the
// first refresh after it ended (the link stays paused while a frame runs).
// Main thread only.

#include <cstdint>
#include <functional>

class ShellClock;

constexpr int kDisplayRefreshRate = 60;

// The display-link interval (in refreshes) for a target frame rate.
int FrameIntervalForTargetFrameRate(int targetFrameRate);

class FramePump
{
public:
    typedef std::function<void()> FrameCallback;

    // The first frame is due at once. The clock and callback are borrowed.
    FramePump(ShellClock& clock, FrameCallback onFrame);

    // Re-times the link; takes effect from the gap after the current frame.
    void SetTargetFrameRate(int targetFrameRate);
    int GetFrameInterval() const { return m_Interval; }
    // Seconds between two frames at the current interval.
    double GetFrameDuration() const { return double(m_Interval) / kDisplayRefreshRate; }

    // A paused link keeps its timing but delivers no frames.
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }

    // Waits for the next due refresh, then runs one frame unless paused.
    // False when the frame was not delivered (paused).
    bool RunOneFrame();
    // Runs frames until Stop is called (from a frame or another callback).
    void Run();
    void Stop() { m_StopRequested = true; }
    bool IsStopRequested() const { return m_StopRequested; }

    int64_t GetDeliveredFrameCount() const { return m_DeliveredFrames; }
    // Clock time at which the next frame is due.
    double GetNextFrameTime() const;

private:
    ShellClock& m_Clock;
    FrameCallback m_OnFrame;
    double m_Origin;           // clock time of refresh 0
    int64_t m_NextRefresh = 0; // refresh index the next frame is due at
    int m_Interval;
    bool m_Paused = false;
    bool m_StopRequested = false;
    int64_t m_DeliveredFrames = 0;
};

// The application delegate's frame-rate change callback: re-times the pump
// that is installed (none: nothing happens). The engine calls it whenever its
// target frame rate is set.
void SetFramerateChangeTarget(FramePump* pump);
void NotifyShellFramerateChange(int targetFrameRate);
