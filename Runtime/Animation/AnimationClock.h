#pragma once

// Where animation reads time: the time manager's current time (the fixed
// time inside a fixed step, else the frame time) and whether a fixed step is
// running. The player installs its time manager here; tests install a clock
// of their own, so runs with fixed steps repeat exactly. Main thread.

class AnimationClock
{
public:
    virtual ~AnimationClock() = default;
    virtual double GetCurTime() const = 0;
    virtual bool IsInFixedStep() const = 0;
};

// Borrowed; null (the default) reads as time 0 outside fixed steps.
void SetAnimationClock(const AnimationClock* clock);
const AnimationClock* GetAnimationClock();
double GetAnimationTime();
bool IsAnimationInFixedStep();

// A clock set by hand.
class ManualAnimationClock final : public AnimationClock
{
public:
    double GetCurTime() const override { return time; }
    bool IsInFixedStep() const override { return inFixedStep; }

    double time = 0.0;
    bool inFixedStep = false;
};
