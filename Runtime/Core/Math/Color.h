/*
 * Two plain colour value types with exact per-channel comparison, plus a blend for the float one.
 * Nothing here clamps a channel or converts between the two.
 */
#pragma once

// Colours: ColorRGBAf holds four float32 channels (r, g, b, a); ColorRGBA32
// packs four bytes r, g, b, a in that memory order.

#include "Runtime/Core/Math/MathUtility.h"

#include <cstdint>

struct ColorRGBAf
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr ColorRGBAf() = default;
    // Alpha defaults to 1 here, while the default constructor leaves it at 0.
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f)
        : r(inR),
          g(inG),
          b(inB),
          a(inA)
    {
    }

    // Steps from r through the adjacent channels, so the declaration order matters and i must be 0
    // to 3; nothing checks it.
    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }
    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }

    bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }
};

static_assert(sizeof(ColorRGBAf) == 16, "ColorRGBAf is four packed floats");

// Alpha is blended like the others and t is not clamped: from 0 to 1 with t = 1.5 gives 1.5.
inline ColorRGBAf Lerp(const ColorRGBAf& x, const ColorRGBAf& y, float t)
{
    return ColorRGBAf(Lerp(x.r, y.r, t), Lerp(x.g, y.g, t), Lerp(x.b, y.b, t), Lerp(x.a, y.a, t));
}

struct ColorRGBA32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA)
        : r(inR),
          g(inG),
          b(inB),
          a(inA)
    {
    }

    bool operator==(const ColorRGBA32& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }
};

static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is four packed bytes");
