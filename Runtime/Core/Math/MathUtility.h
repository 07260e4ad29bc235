#pragma once

// Scalar helpers shared by the math value types. Constants are single precision
// on purpose: callers compare results bit for bit across platforms.

#include <cmath>
#include <cstdint>
#include <cstring>

constexpr float kPI = 3.1415927f;
constexpr float kTwoPI = 6.2831855f;
constexpr float kHalfPI = 1.5707964f;
// One ulp above the float nearest to pi/180 (bits 0x3C8EFA36); degree
// conversions of rotations use exactly this factor.
constexpr float kDeg2Rad = 0.017453294f;
constexpr float kRad2Deg = 57.29578f;

inline float Sqr(float v)
{
    return v * v;
}

inline float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v)
{
    return Clamp(v, 0.0f, 1.0f);
}

inline float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Strict: |a - b| < epsilon.
inline bool CompareApproximately(float a, float b, float epsilon = 1e-6f)
{
    return std::fabs(a - b) < epsilon;
}

inline uint32_t FloatToBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

inline float BitsToFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// Finite means the exponent bits are not all ones (so neither NaN nor infinity);
// read from the bits so that it holds whatever the compiler assumes about NaN.
inline bool IsFinite(float f)
{
    return (FloatToBits(f) & 0x7F800000u) != 0x7F800000u;
}
