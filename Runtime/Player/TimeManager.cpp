/*
 * Keeps a frame clock that follows real time through clamping and scaling, and a fixed clock that
 * catches up with it in equal steps. Update moves the frame clock once per frame; StepFixedTime is
 * then called until it returns false, and the active clock is the fixed one during a step and the
 * frame one after. Flags set by ResetTime and DidLoadLevel make the next update hold time and the
 * one after advance a nominal frame.
 */
#include "Runtime/Player/TimeManager.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/SystemInfo.h"

IMPLEMENT_CLASS(TimeManager)
IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

namespace
{
const float kNominalFrameDelta = 0.02f;
const float kMinimumFrameDelta = 1e-5f;

// Deltas up to 1e-5, zero included, give 1, so a stopped clock doesn't divide by zero.
float InverseOf(float delta)
{
    return delta > kMinimumFrameDelta ? 1.0f / delta : 1.0f;
}
} // namespace

TimeManager::TimeManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    // ResetTime divides by this delta, so it has to be set first.
    m_FixedClock.delta = kNominalFrameDelta;
    ResetTime();
}

TimeManager::~TimeManager() = default;

void TimeManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_FixedClock.inverseDelta = 1.0f / m_FixedClock.delta;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    // NaN fails both comparisons; treat it as the smallest step, not as a valid one.
    if (!(m_FixedClock.delta >= 1e-4f))
        m_FixedClock.delta = 1e-4f;
    if (m_FixedClock.delta > 10.0f)
        m_FixedClock.delta = 10.0f;
    if (!(m_MaximumAllowedTimestep >= m_FixedClock.delta))
        m_MaximumAllowedTimestep = m_FixedClock.delta;
}

void TimeManager::AdvanceFrameClock(double newTime)
{
    m_FrameClock.previousTime = m_FrameClock.time;
    m_FrameClock.time = newTime;
    m_FrameClock.delta = float(newTime - m_FrameClock.previousTime);
    m_FrameClock.inverseDelta = InverseOf(m_FrameClock.delta);
    m_ActiveClock = m_FrameClock;
    // Later real time continues from the clamped or scaled clock.
    m_TimeOrigin = GetTimeSinceStartup() - m_FrameClock.time;
}

void TimeManager::Update()
{
    ORVEX_ASSERT_MAIN_THREAD();
    m_FrameCount++;
    // The pause flag stays set here, so after a reset the next update takes the nominal frame
    // below.
    if (m_ResetPending)
    {
        m_ResetPending = false;
        return;
    }
    if (m_PausePending)
    {
        m_PausePending = false;
        AdvanceFrameClock(m_FrameClock.time + m_TimeScale * kNominalFrameDelta);
        return;
    }

    double now = GetTimeSinceStartup();
    double gameElapsed = now - m_TimeOrigin;
    double realElapsed = now - m_RealTimeOrigin;
    m_UnscaledDelta = realElapsed - m_UnscaledTime;
    m_UnscaledTime = realElapsed;

    // Real seconds since the frame clock last moved, because the origin is kept so that now minus
    // origin equalled the game time then.
    double d = gameElapsed - m_FrameClock.time;
    if (d > m_MaximumAllowedTimestep)
        AdvanceFrameClock(m_FrameClock.time + m_MaximumAllowedTimestep * m_TimeScale);
    else if (d < 1e-5)
        AdvanceFrameClock(m_FrameClock.time + m_TimeScale * kMinimumFrameDelta);
    else if (std::fabs(m_TimeScale - 1.0f) < 1e-6f)
    {
        // At scale 1 the time is taken from the origin itself and not summed from float deltas, so
        // rounding doesn't build up.
        m_FrameClock.previousTime = m_FrameClock.time;
        m_FrameClock.time = gameElapsed;
        m_FrameClock.delta = float(d);
        m_FrameClock.inverseDelta = InverseOf(m_FrameClock.delta);
        m_ActiveClock = m_FrameClock;
    }
    else
        AdvanceFrameClock(m_FrameClock.time + float(d) * m_TimeScale);
}

// Runs at most one step and must be called until it returns false, which puts the frame clock back
// as the active one. A pending reset grants one step that leaves the fixed time unchanged, even
// when the frame clock has no room for it.
bool TimeManager::StepFixedTime()
{
    double next = m_FixedClock.time + m_FixedClock.delta;
    if (next > m_FrameClock.time)
    {
        if (!m_FixedResetPending)
        {
            m_ActiveClock = m_FrameClock;
            m_InFixedStep = false;
            return false;
        }
        m_FixedClock.previousTime = m_FixedClock.time;
    }
    else
    {
        m_FixedClock.previousTime = m_FixedClock.time;
        if (!m_FixedResetPending)
            m_FixedClock.time = next;
    }
    m_ActiveClock = m_FixedClock;
    m_InFixedStep = true;
    m_FixedResetPending = false;
    return true;
}

void TimeManager::ResetTime()
{
    m_FrameClock.time = 0.0;
    m_FrameClock.previousTime = 0.0;
    m_FrameClock.delta = kNominalFrameDelta;
    m_FrameClock.inverseDelta = 1.0f / kNominalFrameDelta;
    m_FixedClock.time = 0.0;
    m_FixedClock.previousTime = 0.0;
    m_FixedClock.inverseDelta = 1.0f / m_FixedClock.delta;
    m_ActiveClock = m_FrameClock;
    m_ResetPending = true;
    m_PausePending = true;
    m_FixedResetPending = true;
    m_FrameCount = 0;
    double now = GetTimeSinceStartup();
    m_TimeOrigin = now;
    m_RealTimeOrigin = now;
    m_UnscaledTime = 0.0;
    m_UnscaledDelta = 0.0;
    m_LevelLoadOffset = 0.0;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

void TimeManager::DidLoadLevel()
{
    // The fixed reset flag is left alone, so a level load grants no extra fixed step, unlike
    // ResetTime.
    m_LevelLoadOffset = -m_FrameClock.time;
    m_ResetPending = true;
    m_PausePending = true;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return GetTimeSinceStartup() - m_RealTimeOrigin;
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetGameManager(kTimeManager));
}

TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}

void RegisterTimeManagerClass()
{
    // A second call finds the callbacks registered and does nothing.
    if (!ClassCallbacksRegistered(ClassID(TimeManager)))
        RegisterClassCallbacks(ClassID(TimeManager), TimeManager::RegisterClass, nullptr, nullptr, nullptr);
}
