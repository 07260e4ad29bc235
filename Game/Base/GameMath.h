#pragma once

// Number conversions and steps the game relies on being the same everywhere.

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
