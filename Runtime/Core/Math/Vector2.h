/*
 * Provides a plain two-float value with component-wise arithmetic, a dot product, length,
 * interpolation and both exact and tolerant comparison. The free operators build new values, while
 * the compound ones change the left operand and return it, so they can be chained.
 */
#pragma once

// Vector2f: two float32 (x, y).

#include "Runtime/Core/Math/MathUtility.h"

struct Vector2f
{
    // y must directly follow x, because operator[] and GetPtr reach it by stepping from x.
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2f() = default;
    constexpr Vector2f(float inX, float inY)
        : x(inX),
          y(inY)
    {
    }

    // The index must be 0 or 1; it is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    Vector2f& operator+=(const Vector2f& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2f& operator-=(const Vector2f& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vector2f& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2f& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }

    // Exact comparison: 0 equals -0, and a vector holding a NaN is unequal even to itself.
    bool operator==(const Vector2f& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }
};

static_assert(sizeof(Vector2f) == 8, "Vector2f is two packed floats");

inline Vector2f operator+(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x + b.x, a.y + b.y);
}
inline Vector2f operator-(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}
inline Vector2f operator-(const Vector2f& a)
{
    return Vector2f(-a.x, -a.y);
}
inline Vector2f operator*(const Vector2f& a, float s)
{
    return Vector2f(a.x * s, a.y * s);
}
inline Vector2f operator*(float s, const Vector2f& a)
{
    return Vector2f(a.x * s, a.y * s);
}
inline Vector2f operator/(const Vector2f& a, float s)
{
    return Vector2f(a.x / s, a.y / s);
}

inline float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.x + a.y * b.y;
}
inline float SqrMagnitude(const Vector2f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector2f& v)
{
    return std::sqrt(Dot(v, v));
}
// t is not clamped: from 0 to 10, t = 1.5 gives 15.
inline Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t)
{
    return a + (b - a) * t;
}
inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float epsilon = 1e-5f)
{
    // Squaring both sides avoids a root. The test is strict, so an epsilon of 0 rejects even equal
    // vectors.
    return SqrMagnitude(a - b) < epsilon * epsilon;
}
