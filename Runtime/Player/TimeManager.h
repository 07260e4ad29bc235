/*
 * Holds a fixed clock, a frame clock and an active clock as three separate copies of the same
 * small struct; the current time and delta getters read the active copy. The serialized settings
 * are the working fields themselves, so loading one writes straight into the fixed clock's delta,
 * the time scale or the step limit. Delayed calls get their time through an adapter that calls
 * back into the manager and so see the same active clock as other readers.
 */
#pragma once

// The engine's clocks: a frame clock that follows real time once per frame
// (scaled and clamped) and a fixed clock that advances in equal steps for the
// fixed-step loop. Readers see whichever is active. Main thread only.

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class TimeManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(TimeManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct ClockState
    {
        double time = 0.0;
        double previousTime = 0.0;
        float delta = 0.0f;
        float inverseDelta = 0.0f;
    };

    TimeManager(MemLabelId label, ObjectCreationMode mode);
    ~TimeManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Update();
    bool StepFixedTime();
    void ResetTime();
    void SetTimeScale(float scale);
    void DidLoadLevel();
    // Only raises the flag; no clock value changes in this call.
    void MarkPaused() { m_PausePending = true; }
    double GetRealtimeSinceStartup() const;

    double GetCurTime() const { return m_ActiveClock.time; }
    float GetDeltaTime() const { return m_ActiveClock.delta; }
    float GetInvDeltaTime() const { return m_ActiveClock.inverseDelta; }
    float GetFixedDeltaTime() const { return m_FixedClock.delta; }
    // Writes the fixed clock alone. The active clock is a separate copy, so GetDeltaTime keeps its
    // value after this call, while GetFixedDeltaTime shows the new one at once.
    void SetFixedDeltaTime(float seconds) { m_FixedClock.delta = seconds; }
    float GetMaximumTimestep() const { return m_MaximumAllowedTimestep; }
    void SetMaximumTimestep(float seconds) { m_MaximumAllowedTimestep = seconds; }
    // The offset is added, so it has to be negative to count from a later start: time 15.0 with
    // offset -12.5 gives 2.5.
    double GetTimeSinceLevelLoad() const { return m_ActiveClock.time + m_LevelLoadOffset; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_FrameCount; }
    double GetUnscaledTime() const { return m_UnscaledTime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDelta; }
    float GetTimeScale() const { return m_TimeScale; }
    bool IsUsingFixedTimeStep() const { return m_InFixedStep; }

    // Both clock getters return references to live state. Copy the struct to keep values across an
    // update.
    const ClockState& GetFrameClock() const { return m_FrameClock; }
    const ClockState& GetFixedClock() const { return m_FixedClock; }

    // What the delayed-call queue reads: current time and frame count.
    const DelayedCallClock& GetDelayedCallClock() const { return m_DelayedCallClock; }

private:
    class CallClock : public DelayedCallClock
    {
    public:
        explicit CallClock(const TimeManager& owner)
            : m_Owner(owner)
        {
        }
        double GetCurTime() const override { return m_Owner.GetCurTime(); }
        int GetFrameCount() const override { return m_Owner.GetFrameCount(); }

    private:
        const TimeManager& m_Owner;
    };

    void AdvanceFrameClock(double newTime);

    ClockState m_FixedClock;
    ClockState m_FrameClock;
    ClockState m_ActiveClock;
    // The three pending flags start true, so a new manager begins with a reset and a pause
    // outstanding.
    bool m_ResetPending = true;
    bool m_PausePending = true;
    bool m_FixedResetPending = true;
    int m_FrameCount = 0;
    double m_TimeOrigin = 0.0;
    double m_RealTimeOrigin = 0.0;
    double m_LevelLoadOffset = 0.0;
    double m_UnscaledTime = 0.0;
    double m_UnscaledDelta = 0.0;
    bool m_InFixedStep = false;
    float m_TimeScale = 1.0f;
    float m_MaximumAllowedTimestep = 1.0f / 3.0f;
    // Refers back to the manager that contains it, so it can't outlive its owner. Its constructor
    // only stores the reference and reads nothing from the manager.
    CallClock m_DelayedCallClock{*this};
};

template <class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    // Reading and writing share this one routine, so both meet the fields in the same order, the
    // base class first.
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedClock.delta, "Fixed Timestep", 2048);
    transfer.Transfer(m_MaximumAllowedTimestep, "Maximum Allowed Timestep", 2048);
    transfer.Transfer(m_TimeScale, "m_TimeScale", 2048);
}

// The manager in global-manager slot 7.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();

// Adds the class to the engine's class list (before the registry is built).
void RegisterTimeManagerClass();
