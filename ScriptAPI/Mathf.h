#pragma once

// OrvexEngine.Mathf: scalar helpers for scripts, all single precision and
// computed in the order written so results are the same on every build.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Host/ScriptRuntime/ClassRegistration.h"

namespace OrvexEngine
{
// A static class: registered abstract and sealed, never instantiated.
class Mathf final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Mathf, ScriptRuntime::Object)
public:
    // Relative tolerance of Approximately (bits 0x358637BD) and its floor 2^-123.
    static constexpr float kApproximatelyScale = std::bit_cast<float>(0x358637BDu);
    static constexpr float kApproximatelyFloor = std::bit_cast<float>(0x02000000u);

    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }

    static float Abs(float f) { return std::fabs(f); }
    // The smallest int has no positive counterpart and stays as it is.
    static int32_t Abs(int32_t value)
    {
        return value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value;
    }

    static float Min(float a, float b) { return a < b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }

    static float Log(float f, float p);

    static float Floor(float f) { return std::floor(f); }
    static float Round(float f) { return std::round(f); } // halves away from zero
    static int32_t FloorToInt(float f) { return ToInt(std::floor(f)); }
    static int32_t CeilToInt(float f) { return ToInt(std::ceil(f)); }
    static int32_t RoundToInt(float f) { return ToInt(Round(f)); }

    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static float Clamp(float value, float min, float max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    static int32_t Clamp(int32_t value, int32_t min, int32_t max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    static float Clamp01(float value)
    {
        if (value < 0.0f)
            return 0.0f;
        if (value > 1.0f)
            return 1.0f;
        return value;
    }

    static float Lerp(float from, float to, float t) { return from + (to - from) * Clamp01(t); }
    static float InverseLerp(float from, float to, float value);
    static float Repeat(float t, float length) { return t - std::floor(t / length) * length; }
    static bool Approximately(float a, float b)
    {
        return std::fabs(b - a) < Max(kApproximatelyScale * Max(std::fabs(a), std::fabs(b)), kApproximatelyFloor);
    }
    // Critically damped spring towards target; currentVelocity is read and written.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);

private:
    // Saturating float-to-int conversion; NaN gives 0.
    static int32_t ToInt(float f)
    {
        if (std::isnan(f))
            return 0;
        if (f >= 2147483648.0f)
            return std::numeric_limits<int32_t>::max();
        if (f <= -2147483648.0f)
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(f);
    }
};
} // namespace OrvexEngine
