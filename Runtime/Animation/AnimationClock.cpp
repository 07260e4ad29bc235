/*
 * Time queries go through one process-wide pointer that is not owned here, so a clock must be
 * replaced or reset before it is destroyed.
 */
#include "Runtime/Animation/AnimationClock.h"

namespace
{
const AnimationClock* gAnimationClock = nullptr;
} // namespace

void SetAnimationClock(const AnimationClock* clock)
{
    gAnimationClock = clock;
}

const AnimationClock* GetAnimationClock()
{
    return gAnimationClock;
}

double GetAnimationTime()
{
    return gAnimationClock != nullptr ? gAnimationClock->GetCurTime() : 0.0;
}

bool IsAnimationInFixedStep()
{
    return gAnimationClock != nullptr && gAnimationClock->IsInFixedStep();
}
