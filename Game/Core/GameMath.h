#pragma once

// Number conversions the game relies on being the same everywhere.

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
