#pragma once

// Quaternionf: four float32 in the order x, y, z, w; identity (0, 0, 0, 1).
// Products are Hamilton products: a * b applies b first, then a.
// Euler angles are radians (x, y, z) describing qY(y) * qX(x) * qZ(z): applied
// to a vector, first about z, then x, then y, all about the fixed axes.

#include "Runtime/Core/Math/Vector3.h"

struct Quaternionf
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW)
        : x(inX),
          y(inY),
          z(inZ),
          w(inW)
    {
    }

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    void Set(float inX, float inY, float inZ, float inW)
    {
        x = inX;
        y = inY;
        z = inZ;
        w = inW;
    }

    bool operator==(const Quaternionf& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternionf& q) const { return !(*this == q); }

    Quaternionf& operator+=(const Quaternionf& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        w += q.w;
        return *this;
    }
    Quaternionf& operator-=(const Quaternionf& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        w -= q.w;
        return *this;
    }
    Quaternionf& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Quaternionf& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }
};

static_assert(sizeof(Quaternionf) == 16, "Quaternionf is four packed floats");

// Hamilton product: applies b first, then a.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                       a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Quaternionf operator-(const Quaternionf& a)
{
    return Quaternionf(-a.x, -a.y, -a.z, -a.w);
}
inline Quaternionf operator*(const Quaternionf& a, float s)
{
    return Quaternionf(a.x * s, a.y * s, a.z * s, a.w * s);
}
inline Quaternionf operator*(float s, const Quaternionf& a)
{
    return a * s;
}
inline Quaternionf operator/(const Quaternionf& a, float s)
{
    return Quaternionf(a.x / s, a.y / s, a.z / s, a.w / s);
}

// Four-component dot product.
inline float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float SqrMagnitude(const Quaternionf& q)
{
    return Dot(q, q);
}
inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(Dot(q, q));
}

// (-x, -y, -z, w): the inverse of a unit quaternion.
inline Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}
inline Quaternionf Inverse(const Quaternionf& q)
{
    return Conjugate(q) / SqrMagnitude(q);
}

inline Quaternionf Normalize(const Quaternionf& q)
{
    return q / Magnitude(q);
}

// Identity when the length is below 1e-5 (a degenerate rotation).
inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    float mag = Magnitude(q);
    return mag < 1e-5f ? Quaternionf::identity() : q / mag;
}

inline bool IsFinite(const Quaternionf& q)
{
    return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w);
}

// q and -q are the same rotation, so both count as equal.
inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = 1e-5f)
{
    return SqrMagnitude(a - b) < epsilon * epsilon || SqrMagnitude(a + b) < epsilon * epsilon;
}

// Rotates v by the unit quaternion q (same result as the rotation matrix of q times v).
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                    (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                    (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}

// Rotation of angle radians about the unit axis.
inline Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

// qY(y) * qX(x) * qZ(z), radians.
Quaternionf EulerToQuaternion(const Vector3f& euler);

// Euler angles (radians) of the rotation; see MatrixToEuler for the ranges.
Vector3f QuaternionToEuler(const Quaternionf& q);

// Spherical interpolation along the shorter arc; the near-parallel case falls
// back to a normalized linear blend.
Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t);

// Angle between two rotations, radians.
float QuaternionAngle(const Quaternionf& a, const Quaternionf& b);

// Rotation turning from into to; vectors shorter than 1e-5 give the identity.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);

// As above for vectors already of unit length.
Quaternionf FromToQuaternionUnit(const Vector3f& from, const Vector3f& to);
