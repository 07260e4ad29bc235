/*
 * Defines the three-float value that the vector helpers work on, with small operations inline and
 * the ones that need fallbacks only declared here. Lengths all derive from Dot, so Magnitude,
 * Normalize and NormalizeSafe share its float range; NormalizeRobust rescales first and avoids
 * that limit. Values are plain data with no ownership or hidden state.
 */
#pragma once

// Vector3f: three float32 (x, y, z), the position/direction/scale value type.

#include "Runtime/Core/Math/MathUtility.h"

struct Vector3f
{
    // Order and packing matter: operator[] and GetPtr step from x to y and z.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ)
        : x(inX),
          y(inY),
          z(inZ)
    {
    }

    // Valid for 0 to 2 only, with no check. NormalizeRobust relies on it to address the largest
    // component by number.
    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    void Set(float inX, float inY, float inZ)
    {
        x = inX;
        y = inY;
        z = inZ;
    }

    Vector3f& operator+=(const Vector3f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // A zero divisor is not caught and produces infinities or NaN.
    Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    bool operator==(const Vector3f& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    // Only declared here because the type is still incomplete inside its own body; the inline
    // constexpr definitions follow the struct.
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

inline constexpr Vector3f Vector3f::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3f Vector3f::xAxis{1.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::yAxis{0.0f, 1.0f, 0.0f};
inline constexpr Vector3f Vector3f::zAxis{0.0f, 0.0f, 1.0f};

// Code that passes GetPtr on as a float array depends on there being no padding.
static_assert(sizeof(Vector3f) == 12, "Vector3f is three packed floats");

inline Vector3f operator+(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vector3f operator-(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vector3f operator-(const Vector3f& a)
{
    return Vector3f(-a.x, -a.y, -a.z);
}
inline Vector3f operator*(const Vector3f& a, float s)
{
    return Vector3f(a.x * s, a.y * s, a.z * s);
}
inline Vector3f operator*(float s, const Vector3f& a)
{
    return Vector3f(a.x * s, a.y * s, a.z * s);
}
inline Vector3f operator/(const Vector3f& a, float s)
{
    return Vector3f(a.x / s, a.y / s, a.z / s);
}

// Component-wise product.
inline Vector3f Scale(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

inline float Dot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The result is perpendicular to both inputs: x cross y gives z, (0, 0, 1). Swapping the operands
// flips the sign, and parallel inputs give zero.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline float SqrMagnitude(const Vector3f& v)
{
    return Dot(v, v);
}
inline float Magnitude(const Vector3f& v)
{
    // The squares overflow float once a component passes about 1.8e19, making the length infinite.
    return std::sqrt(Dot(v, v));
}

// Plain division by the length; the caller guarantees a non-zero vector.
inline Vector3f Normalize(const Vector3f& v)
{
    return v / Magnitude(v);
}

// Returns defaultV when the length is not above epsilon.
inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& defaultV = Vector3f::zero, float epsilon = 1e-5f)
{
    // A vector such as (0, 3e-6, 4e-6) has length 5e-6 and yields defaultV. A NaN length fails the
    // comparison and does the same. With the default arguments the result is then zero, not a unit
    // vector.
    float mag = Magnitude(v);
    return mag > epsilon ? v / mag : defaultV;
}

// t is not clamped, so values outside 0 to 1 extrapolate along the line.
inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    return a + (b - a) * t;
}

inline Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}
// Each axis is chosen separately, so the result may equal neither input: (1, 5, 0) and (3, 2, 0)
// give (1, 2, 0). If either value on an axis is NaN, b's is taken.
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}
inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}

// Squared distance against squared epsilon.
inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = 1e-5f)
{
    // With the default epsilon the limit is 1e-10, so a difference of 1e-6 on one axis, squared to
    // 1e-12, passes.
    return SqrMagnitude(a - b) < epsilon * epsilon;
}

inline bool IsFinite(const Vector3f& v)
{
    // Calls the scalar overload for each component; one infinity or NaN is enough to fail.
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}

// A unit vector perpendicular to n.
Vector3f OrthoNormalVector(const Vector3f& n);

// Normalizes a and makes b a unit vector orthogonal to it (Gram-Schmidt with fallbacks).
void OrthoNormalize(Vector3f* a, Vector3f* b);

// Unit vector of v and 1/|v|, scaled by the largest component first so that
// huge inputs do not overflow; a (near) zero vector gives (0, 1, 0) and 0.
Vector3f NormalizeRobust(const Vector3f& v, float& outInvLength);
