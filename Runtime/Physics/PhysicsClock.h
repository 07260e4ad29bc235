#pragma once

// Where physics reads time: the fixed step, the frame's delta time and its
// inverse, the frame time and the time of the last fixed step, and whether a
// fixed step is running. The player installs its time manager here; tests
// install a clock of their own, so runs repeat exactly. Main thread.

class PhysicsClock
{
public:
    virtual ~PhysicsClock() = default;
    virtual float GetFixedDeltaTime() const = 0;
    // Of the clock that runs: the fixed step's inside a fixed step.
    virtual float GetDeltaTime() const = 0;
    virtual float GetInvDeltaTime() const = 0;
    // The frame clock's, whatever runs.
    virtual float GetFrameDeltaTime() const = 0;
    virtual double GetCurTime() const = 0;
    virtual double GetFixedTime() const = 0;
    virtual bool IsInFixedStep() const = 0;
};

// A clock set by hand; also what physics reads while none is installed
// (steps of 0.02 seconds, time 0).
class ManualPhysicsClock final : public PhysicsClock
{
public:
    float GetFixedDeltaTime() const override { return fixedDeltaTime; }
    float GetDeltaTime() const override { return inFixedStep ? fixedDeltaTime : deltaTime; }
    float GetInvDeltaTime() const override
    {
        const float dt = GetDeltaTime();
        return dt > 0.0f ? 1.0f / dt : 0.0f;
    }
    float GetFrameDeltaTime() const override { return deltaTime; }
    double GetCurTime() const override { return time; }
    double GetFixedTime() const override { return fixedTime; }
    bool IsInFixedStep() const override { return inFixedStep; }

    float fixedDeltaTime = 0.02f;
    float deltaTime = 0.02f;
    double time = 0.0;
    double fixedTime = 0.0;
    bool inFixedStep = false;
};

// Borrowed; null puts the manual default back.
void SetPhysicsClock(const PhysicsClock* clock);
const PhysicsClock& GetPhysicsClock();
