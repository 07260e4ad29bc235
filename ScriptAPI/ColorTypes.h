/*
 * Does colour arithmetic on floats and converts to and from a compact byte form. Color's
 * comparison goes through Vector4, and the C++ operators forward to the op_ statics that scripts
 * call, so both languages get the same results. Between the two types, Color32's converting
 * constructor and its operator Color do the work, and both op_Implicit overloads just call them.
 */
#pragma once

// Script-side colours: OrvexEngine.Color (four floats, never clamped except on
// the way to Color32) and Color32 (four bytes; read as one word, r is the low
// byte). Arithmetic is inline single precision, as for the vectors.

#include <cmath>
#include <cstdint>

#include "Host/ScriptRuntime/ClassRegistration.h"
#include "ScriptAPI/MathTypes.h"

namespace OrvexEngine
{
struct Color
{
    ORVEX_SCRIPT_VALUE(Color)
public:
    float r, g, b, a;

    // Leaves the channels unset in a plain "Color c;", whereas "Color{}" zeroes them, alpha
    // included.
    Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_)
        : r(r_),
          g(g_),
          b(b_),
          a(a_)
    {
    }
    constexpr Color(float r_, float g_, float b_)
        : r(r_),
          g(g_),
          b(b_),
          a(1.0f)
    {
    }

    // Stands in for a constructor on storage that already exists, so it must set every channel.
    void Construct(float r_, float g_, float b_, float a_)
    {
        r = r_;
        g = g_;
        b = b_;
        a = a_;
    }
    void Construct(float r_, float g_, float b_) { Construct(r_, g_, b_, 1.0f); }

    static Color get_red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static Color get_green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static Color get_blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static Color get_white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // Not pure yellow: green is 235/255 and blue is 4/255.
    static Color get_yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static Color get_cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static Color get_magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static Color get_gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static Color get_grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }

    // t clamped to [0, 1]; alpha blends too.
    static Color Lerp(Color a, Color b, float t)
    {
        t = Mathf::Clamp01(t);
        // Channels outside [0, 1] are kept. From 0.2 to 0.6 at t = 0.5: 0.2 + 0.4 * 0.5 = 0.4.
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }

    // Alpha is summed too, so two opaque colours give alpha 2.
    static Color op_Addition(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    // Alpha scales as well: white times 0.5 has alpha 0.5.
    static Color op_Multiply(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }
    static Color op_Multiply(float f, Color c) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }
    // Same rule and tolerance as Vector4.
    static bool op_Equality(Color lhs, Color rhs) { return Vector4(lhs) == Vector4(rhs); }
    static bool op_Inequality(Color lhs, Color rhs) { return Vector4(lhs) != Vector4(rhs); }
    static Vector4 op_Implicit(Color c) { return {c.r, c.g, c.b, c.a}; }

    operator Vector4() const { return op_Implicit(*this); }

    bool Equals(Ref<ScriptRuntime::Object> other) const;
    int32_t GetHashCode() const { return Vector4Hash(r, g, b, a); }
    Ref<ScriptRuntime::String> ToString() const;
};

struct Color32
{
    ORVEX_SCRIPT_VALUE(Color32)
public:
    uint8_t r, g, b, a;

    Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_)
        : r(r_),
          g(g_),
          b(b_),
          a(a_)
    {
    }
    // Implicit both ways, as in scripts.
    Color32(const Color& c)
        : r(ToByte(c.r)),
          g(ToByte(c.g)),
          b(ToByte(c.b)),
          a(ToByte(c.a))
    {
    }
    // Dividing by 255 maps 255 to exactly 1 and 128 to about 0.502.
    operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    void Construct(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) { *this = Color32(r_, g_, b_, a_); }

    static Color32 op_Implicit(Color c) { return Color32(c); }
    static Color op_Implicit(Color32 c) { return Color(c); }

    // Below 0 gives 0, above 1 gives 255, else value * 255 truncated; NaN gives 0.
    static uint8_t ToByte(float value)
    {
        // The range tests come first because converting a float that does not fit a byte is
        // undefined behaviour.
        if (value < 0.0f)
            return 0;
        if (value > 1.0f)
            return 255;
        // NaN fails both comparisons above, so it needs its own test before the cast.
        if (std::isnan(value))
            return 0;
        // Truncates, does not round: 0.5 * 255 = 127.5 gives 127, and just 1.0 reaches 255 here.
        return static_cast<uint8_t>(value * 255.0f);
    }

    Ref<ScriptRuntime::String> ToString() const;
};

// As these are plain functions, not templates, a Color32 operand converts to Color first and the
// result is a Color.
inline Color operator+(Color x, Color y)
{
    return Color::op_Addition(x, y);
}
inline Color operator*(Color c, float f)
{
    return Color::op_Multiply(c, f);
}
inline Color operator*(float f, Color c)
{
    return Color::op_Multiply(f, c);
}
inline bool operator==(Color x, Color y)
{
    return Color::op_Equality(x, y);
}
inline bool operator!=(Color x, Color y)
{
    return Color::op_Inequality(x, y);
}

// Stops the build if a new field or padding changes the layout: four floats make 16 bytes, four
// uint8_t make 4.
static_assert(sizeof(Color) == 16 && sizeof(Color32) == 4, "packed channels");
} // namespace OrvexEngine
