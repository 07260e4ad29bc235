#pragma once

// The display-link frame pump of the headless shell. The display refreshes at
// 60 Hz; the link fires every `interval` refreshes, so the pump runs at 60,
// 30, 20, 15 ... frames per second. At creation the interval comes from the
// engine's target frame rate with a rate of 0 or less counting as 30 and one
// above 60 as 60 (30 while no rate is set). A rate set later re-times the link
// by the frame-rate change rule instead: 0 or less runs at every refresh.
//
// Frames are timed on an injected clock in whole refreshes, so timing does not
// drift. A frame that overruns its slot is followed by the next one at the
// first refresh after it ended (the link stays paused while a frame runs).
// Main thread only.

#include <cstdint>
#include <functional>

class ShellClock;

constexpr int kDisplayRefreshRate = 60;

// The display-link interval (in refreshes) the link is created with.
int FrameIntervalForTargetFrameRate(int targetFrameRate);
// The interval after the engine changes its target frame rate.
int FrameIntervalForFramerateChange(int targetFrameRate);

class FramePump
{
public:
    typedef std::function<void()> FrameCallback;

    // The first frame is due at once. The clock and callback are borrowed.
    // The engine's target frame rate at creation times the link (-1: not set).
    FramePump(ShellClock& clock, FrameCallback onFrame, int targetFrameRate = -1);

    // Re-times the link by the change rule; takes effect from the gap after
    // the current frame.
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
