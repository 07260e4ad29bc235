#pragma once

// The clock of a replayed run. Every frame starts a fixed time after the one
// before (unless the frame itself ran past that), and every read of the clock
// moves it on by a fixed tick, so a busy wait or a time budget inside a frame
// ends after the same number of reads on every run, and a wait jumps to its
// deadline. A recording runs on the same clock, paced by a real one so that a
// window shows it at its speed.

#include <memory>

#include "Host/UIKit/ShellClock.h"

class ReplayClock : public ShellClock
{
public:
    // frameTime and tick in seconds, both above 0. With a pace clock, a frame
    // also waits until that clock reaches the frame's start.
    ReplayClock(double frameTime, double tick, std::unique_ptr<ShellClock> pace = nullptr);

    double Now() override;
    // The display link's wait for its next frame: the frame starts at the
    // fixed frame time after the last one, or now when that has passed.
    void WaitUntil(double seconds) override;
    // A wait within a frame (a frame limiter's): jumps to the deadline.
    void WaitWithinFrame(double seconds);

    double GetFrameTime() const { return m_FrameTime; }
    double GetTick() const { return m_Tick; }

private:
    double m_Now = 0.0;
    double m_FrameTime;
    double m_Tick;
    std::unique_ptr<ShellClock> m_Pace;
    double m_LastFrameStart = 0.0;
    bool m_Started = false;
};
