#include "Host/UIKit/FramePump.h"

#include <cmath>

#include "Host/UIKit/ShellClock.h"

namespace
{
FramePump* gFramerateChangeTarget = nullptr;
} // namespace

int FrameIntervalForTargetFrameRate(int targetFrameRate)
{
    int rate = targetFrameRate;
    if (rate <= 0)
        rate = 30;
    else if (rate > kDisplayRefreshRate)
        rate = kDisplayRefreshRate;
    const int interval = int(float(kDisplayRefreshRate) / float(rate));
    return interval < 1 ? 1 : interval;
}

int FrameIntervalForFramerateChange(int targetFrameRate)
{
    // Unlike creation, a rate of 0 or less set later means every refresh.
    if (targetFrameRate < 1)
        return 1;
    const int interval = int(float(kDisplayRefreshRate) / float(targetFrameRate));
    return interval < 1 ? 1 : interval;
}

FramePump::FramePump(ShellClock& clock, FrameCallback onFrame, int targetFrameRate)
    : m_Clock(clock),
      m_OnFrame(std::move(onFrame)),
      m_Origin(clock.Now()),
      m_Interval(FrameIntervalForTargetFrameRate(targetFrameRate))
{
}

void FramePump::SetTargetFrameRate(int targetFrameRate)
{
    m_Interval = FrameIntervalForFramerateChange(targetFrameRate);
}

double FramePump::GetNextFrameTime() const
{
    return m_Origin + double(m_NextRefresh) / kDisplayRefreshRate;
}

bool FramePump::RunOneFrame()
{
    m_Clock.WaitUntil(GetNextFrameTime());
    const int64_t due = m_NextRefresh;
    bool delivered = false;
    if (!m_Paused)
    {
        m_DeliveredFrames++;
        if (m_OnFrame)
            m_OnFrame();
        delivered = true;
    }

    // The first refresh at or after the frame's end; a hair of tolerance so a
    // frame that ends exactly on a refresh does not lose it to rounding.
    const double elapsedRefreshes = (m_Clock.Now() - m_Origin) * kDisplayRefreshRate;
    const int64_t reached = int64_t(std::ceil(elapsedRefreshes - 1e-6));
    const int64_t next = due + m_Interval;
    m_NextRefresh = reached > next ? reached : next;
    return delivered;
}

void FramePump::Run()
{
    // A stop requested before the loop began still holds.
    while (!m_StopRequested)
        RunOneFrame();
}

void SetFramerateChangeTarget(FramePump* pump)
{
    gFramerateChangeTarget = pump;
}

void NotifyShellFramerateChange(int targetFrameRate)
{
    if (gFramerateChangeTarget != nullptr)
        gFramerateChangeTarget->SetTargetFrameRate(targetFrameRate);
}
