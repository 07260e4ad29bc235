/*
 * Keeps a simulated time that moves by reads and waits, while an optional real clock holds each
 * frame back until its start.
 */
#include "Host/UIKit/ReplayClock.h"

#include <algorithm>

ReplayClock::ReplayClock(double frameTime, double tick, std::unique_ptr<ShellClock> pace)
    : m_FrameTime(frameTime),
      m_Tick(tick),
      m_Pace(std::move(pace))
{
}

double ReplayClock::Now()
{
    m_Now += m_Tick;
    return m_Now;
}

void ReplayClock::WaitUntil(double seconds)
{
    double start = std::max(m_Now, seconds);
    // With a frame time of 0.03, a last start of 1.00 and a call for 1.01, the frame starts at
    // 1.03; the first frame has no earlier start to count from.
    if (m_Started)
        start = std::max(start, m_LastFrameStart + m_FrameTime);
    m_Now = start;
    m_LastFrameStart = start;
    m_Started = true;
    if (m_Pace)
        m_Pace->WaitUntil(start);
}

void ReplayClock::WaitWithinFrame(double seconds)
{
    m_Now = std::max(m_Now, seconds);
}
