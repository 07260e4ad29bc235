/*
 * Implements the real clock, counting seconds from its construction, and the manual clock's moves,
 * which never go backwards.
 */
#include "Host/UIKit/ShellClock.h"

#include <chrono>
#include <thread>

namespace
{
int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

SteadyShellClock::SteadyShellClock()
    : m_StartNanoseconds(SteadyNanoseconds())
{
}

double SteadyShellClock::Now()
{
    // Subtracting while both are integers keeps nanoseconds that a double would round away in a
    // count above 2^53.
    return double(SteadyNanoseconds() - m_StartNanoseconds) * 1e-9;
}

void SteadyShellClock::WaitUntil(double seconds)
{
    // sleep_for can wake early; loop until the deadline has really passed.
    for (double now = Now(); now < seconds; now = Now())
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds - now));
}

void ManualShellClock::WaitUntil(double seconds)
{
    // Counts the call even when the deadline has already passed.
    m_WaitCount++;
    if (seconds > m_Now)
        m_Now = seconds;
}

void ManualShellClock::Advance(double seconds)
{
    if (seconds > 0.0)
        m_Now += seconds;
}
