/*
 * Converts single colour channels between gamma and linear with the sRGB curve, and asks a
 * replaceable function which space is active, gamma until one is set.
 */
#include "Runtime/Shaders/ColorSpaceConversion.h"

#include <cmath>

namespace
{
int GammaColorSpace()
{
    return 0;
}

ActiveColorSpaceFunc& ColorSpaceFunc()
{
    static ActiveColorSpaceFunc func = &GammaColorSpace;
    return func;
}
} // namespace

void SetActiveColorSpaceFunc(ActiveColorSpaceFunc func)
{
    ColorSpaceFunc() = func != nullptr ? func : &GammaColorSpace;
}

bool IsActiveColorSpaceLinear()
{
    return ColorSpaceFunc()() == 1;
}

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    // From 1 upwards the offset is dropped; both forms give 1 at 1, so the curve has no jump
    // there.
    return std::pow(value, 2.4f);
}

float LinearToGammaSpace(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return 12.92f * value;
    const float e = std::pow(value, 0.41666f);
    if (value <= 1.0f)
        return 1.055f * e - 0.055f;
    return e;
}
