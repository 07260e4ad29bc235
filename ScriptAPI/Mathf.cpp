/*
 * Registers the scalar math helpers for scripts and implements the logarithm to a base, the
 * inverse interpolation and the damped spring. The functions keep no state between calls: the
 * spring's velocity lives in the caller's variable, which has to be handed back on the next step
 * for the motion to continue smoothly.
 */
#include "ScriptAPI/Mathf.h"

namespace SR = ScriptRuntime;
using OrvexEngine::Mathf;

ORVEX_SCRIPT_CLASS(OrvexEngine::Mathf, "OrvexEngine.dll", "OrvexEngine", "Mathf")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Abstract | SR::ClassAttr::Sealed);
    c.Method<&Mathf::Sin>("Sin");
    c.Method<&Mathf::Cos>("Cos");
    c.Method<&Mathf::Tan>("Tan");
    c.Method<&Mathf::Atan2>("Atan2");
    c.Method<&Mathf::Sqrt>("Sqrt");
    c.Method<&Mathf::Pow>("Pow");
    c.Method<static_cast<float (*)(float)>(&Mathf::Abs)>("Abs");
    c.Method<static_cast<int32_t (*)(int32_t)>(&Mathf::Abs)>("Abs");
    c.Method<static_cast<float (*)(float, float)>(&Mathf::Min)>("Min");
    c.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Mathf::Min)>("Min");
    c.Method<static_cast<float (*)(float, float)>(&Mathf::Max)>("Max");
    c.Method<static_cast<int32_t (*)(int32_t, int32_t)>(&Mathf::Max)>("Max");
    c.Method<&Mathf::Log>("Log");
    c.Method<&Mathf::Floor>("Floor");
    c.Method<&Mathf::Round>("Round");
    c.Method<&Mathf::FloorToInt>("FloorToInt");
    c.Method<&Mathf::CeilToInt>("CeilToInt");
    c.Method<&Mathf::RoundToInt>("RoundToInt");
    c.Method<&Mathf::Sign>("Sign");
    c.Method<static_cast<float (*)(float, float, float)>(&Mathf::Clamp)>("Clamp");
    c.Method<static_cast<int32_t (*)(int32_t, int32_t, int32_t)>(&Mathf::Clamp)>("Clamp");
    c.Method<&Mathf::Clamp01>("Clamp01");
    c.Method<&Mathf::Lerp>("Lerp");
    c.Method<&Mathf::InverseLerp>("InverseLerp");
    c.Method<&Mathf::Repeat>("Repeat");
    c.Method<&Mathf::Approximately>("Approximately");
    c.Method<&Mathf::SmoothDamp>("SmoothDamp");
}

namespace OrvexEngine
{
float Mathf::Log(float f, float p)
{
    // The class library's logarithm to a base, in double precision.
    const double a = f;
    const double newBase = p;
    if (std::isnan(a))
        return f;
    if (std::isnan(newBase))
        return p;
    // The logarithm of 1 is 0, so f = 8 would be divided by zero and give an infinity; the answer
    // is NaN instead.
    if (newBase == 1.0)
        return std::numeric_limits<float>::quiet_NaN();
    // These bases have infinite logarithms, which would turn an ordinary f into a zero. f = 1
    // passes, since 0 is its logarithm anyway.
    if (a != 1.0 && (newBase == 0.0 || newBase == std::numeric_limits<double>::infinity()))
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::log(a) / std::log(newBase));
}

float Mathf::InverseLerp(float from, float to, float value)
{
    if (from < to)
    {
        if (value < from)
            return 0.0f;
        if (value > to)
            return 1.0f;
        return (value - from) / (to - from);
    }
    if (from > to)
    {
        if (value < to)
            return 1.0f;
        if (value > from)
            return 0.0f;
        // Descending range: the share is measured from the lower bound and flipped. From 20 to 10,
        // the value 12.5 gives 1 - 2.5 / 10 = 0.75.
        return 1.0f - (value - to) / (from - to);
    }
    return 0.0f; // equal bounds, or a NaN bound
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime)
{
    // Keeps omega finite for a zero or negative time. A NaN also becomes 0.0001, because Max
    // returns its second argument when the comparison fails.
    smoothTime = Max(smoothTime, 0.0001f);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x): x = 1 gives 1 / 2.715 = 0.3683 against 0.3679.
    const float e = 1.0f / (1.0f + x + x * 0.48f * x + x * (x * (x * 0.235f)));
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance is how maxSpeed takes effect: from 0 to 100 with maxSpeed 10 and
    // smoothTime 1, change is -10 and this step aims at 10.
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float shiftedTarget = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    float output = shiftedTarget + e * (change + temp);
    // Detects overshoot of the real target, not the shifted one: 9 towards 10 landing on 10.2, or
    // 11 towards 10 landing on 9.8.
    if ((target - current > 0.0f) == (output > target))
    {
        output = target;
        // A zero step (a paused game) sitting on the target would leave 0/0 in the
        // velocity and poison every later step; it stands still instead.
        currentVelocity = deltaTime == 0.0f ? 0.0f : (target - target) / deltaTime;
    }
    else
        currentVelocity = e * (currentVelocity - omega * temp);
    return output;
}
} // namespace OrvexEngine
