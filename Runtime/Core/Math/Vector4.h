/*
 * Supplies a packed four-float value with basic component-wise arithmetic, exact comparison and a
 * dot product over all four components. It can be built from a Vector3f plus a separate w.
 */
#pragma once

// Vector4f: four float32 (x, y, z, w).

#include "Runtime/Core/Math/Vector3.h"

struct Vector4f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4f() = default;
    constexpr Vector4f(float inX, float inY, float inZ, float inW)
        : x(inX),
          y(inY),
          z(inZ),
          w(inW)
    {
    }
    // In homogeneous coordinates w is 1 for a point and 0 for a direction, so (1, 2, 3) as a point
    // becomes (1, 2, 3, 1).
    constexpr Vector4f(const Vector3f& v, float inW)
        : x(v.x),
          y(v.y),
          z(v.z),
          w(inW)
    {
    }

    // Index 3 is w; the range 0 to 3 is not checked.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    bool operator==(const Vector4f& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vector4f& v) const { return !(*this == v); }
};

static_assert(sizeof(Vector4f) == 16, "Vector4f is four packed floats");

inline Vector4f operator+(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Vector4f operator-(const Vector4f& a, const Vector4f& b)
{
    return Vector4f(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Vector4f operator*(const Vector4f& a, float s)
{
    return Vector4f(a.x * s, a.y * s, a.z * s, a.w * s);
}
inline float Dot(const Vector4f& a, const Vector4f& b)
{
    // w takes part, so two points with w = 1 get an extra 1 in the sum.
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
