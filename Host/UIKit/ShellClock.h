#pragma once

// The clock the frame pump runs on. The steady clock follows the machine's
// monotonic time and really waits; the manual clock only moves when told to or
// when the pump waits on it, so headless runs and tests never sleep and every
// run sees the same times.

#include <cstdint>

class ShellClock
{
public:
    virtual ~ShellClock() {}
    // Seconds since the clock started.
    virtual double Now() = 0;
    // Returns once Now() >= seconds (at once when it already is).
    virtual void WaitUntil(double seconds) = 0;
};

class SteadyShellClock : public ShellClock
{
public:
    SteadyShellClock();
    double Now() override;
    void WaitUntil(double seconds) override;

private:
    int64_t m_StartNanoseconds;
};

class ManualShellClock : public ShellClock
{
public:
    explicit ManualShellClock(double start = 0.0)
        : m_Now(start)
    {
    }
    double Now() override { return m_Now; }
    // Jumps forward to the deadline instead of sleeping.
    void WaitUntil(double seconds) override;

    // Time that passes while a frame runs, as a test or a replay says.
    void Advance(double seconds);
    int GetWaitCount() const { return m_WaitCount; }

private:
    double m_Now;
    int m_WaitCount = 0;
};
