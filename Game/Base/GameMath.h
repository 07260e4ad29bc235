#pragma once

// Number conversions and steps the game relies on being the same everywhere.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Game
{
// Rounds toward zero into an int, saturating at the int range; NaN gives 0
// (a plain cast of such values is undefined).
inline int32_t SaturatingTruncate(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace Game

// The value moved toward the target by at most `step`, landing exactly on it.
inline float MoveTowardsTarget(float value, float target, float step)
{
    if (std::fabs(target - value) <= step)
        return target;
    return value < target ? value + step : value - step;
}

// A breathing phase's step over `advance` (the frame's time by the speed):
// fastest in the middle of the phase, half as fast at its ends, and never less
// than `minShare` of the advance.
inline float BreathingStep(float advance, float phase, float minShare)
{
    return std::max(advance * (0.5f + 0.5f * (1.0f - 2.0f * std::fabs(0.5f - phase))), advance * minShare);
}

// The phase moved by `step` toward the end it runs to; at 0 and at 1 it lands
// exactly and turns.
inline void BouncePhase(float& phase, bool& rising, float step)
{
    if (rising)
    {
        phase += step;
        if (phase >= 1.0f)
        {
            phase = 1.0f;
            rising = false;
        }
    }
    else
    {
        phase -= step;
        if (phase <= 0.0f)
        {
            phase = 0.0f;
            rising = true;
        }
    }
}
