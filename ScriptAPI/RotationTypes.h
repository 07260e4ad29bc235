#pragma once

// Script-side rotation and matrix value types (OrvexEngine.Quaternion,
// Matrix4x4), laid out like the engine's own: floats in declaration order.
// Angles of the public members are degrees; the Internal_ helpers work in
// radians, as the engine core does.

#include <cstdint>
#include <string>
#include <string_view>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/MathTypes.h"

namespace OrvexEngine
{
using ScriptRuntime::Ref;

struct Quaternion
{
    ORVEX_SCRIPT_VALUE(Quaternion)
public:
    static constexpr float kEpsilon = 1e-6f;

    float x, y, z, w;

    Quaternion() = default;
    constexpr Quaternion(float inX, float inY, float inZ, float inW)
        : x(inX),
          y(inY),
          z(inZ),
          w(inW)
    {
    }
    void Ctor(float inX, float inY, float inZ, float inW) { *this = Quaternion(inX, inY, inZ, inW); }

    static Quaternion get_identity() { return Quaternion(0.0f, 0.0f, 0.0f, 1.0f); }
    static float Dot(Quaternion a, Quaternion b);
    // Hamilton product: the result applies rhs first, then lhs.
    static Quaternion op_Multiply(Quaternion lhs, Quaternion rhs);
    // Rotation through the matrix of a unit quaternion.
    static Vector3 op_Multiply(Quaternion rotation, Vector3 point);
    // Only !=: q and -q, one rotation, still count as different.
    static bool op_Inequality(Quaternion lhs, Quaternion rhs);

    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 eulerDegrees);
    Vector3 get_eulerAngles() const;
    void ToAngleAxis(float& angle, Vector3& axis) const;
    static Quaternion FromToRotation(Vector3 fromDirection, Vector3 toDirection);
    // The conjugate; a non-unit quaternion keeps its length.
    static Quaternion Inverse(Quaternion rotation);

    static Quaternion Internal_FromEulerRad(Vector3 euler);
    static Vector3 Internal_ToEulerRad(Quaternion rotation);
    static void Internal_ToAxisAngleRad(Quaternion q, Vector3& axis, float& angle);

    bool Equals(Ref<ScriptRuntime::Object> other) const;
    int32_t GetHashCode() const;
    Ref<ScriptRuntime::String> ToString() const;
};

inline Quaternion operator*(Quaternion lhs, Quaternion rhs)
{
    return Quaternion::op_Multiply(lhs, rhs);
}
inline Vector3 operator*(Quaternion rotation, Vector3 point)
{
    return Quaternion::op_Multiply(rotation, point);
}
inline bool operator!=(Quaternion lhs, Quaternion rhs)
{
    return Quaternion::op_Inequality(lhs, rhs);
}

// Column-major: m<row><column>, stored column by column (index row + 4 * column).
struct Matrix4x4
{
    ORVEX_SCRIPT_VALUE(Matrix4x4)
public:
    float m00, m10, m20, m30;
    float m01, m11, m21, m31;
    float m02, m12, m22, m32;
    float m03, m13, m23, m33;

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);
    // Only the combined index is checked: (4, 0) reaches m01.
    float get_Item(int32_t row, int32_t column) const { return get_Item(row + column * 4); }
    void set_Item(int32_t row, int32_t column, float value) { set_Item(row + column * 4, value); }
    Vector4 GetColumn(int32_t i) const;
    void SetColumn(int32_t i, Vector4 v);
    Vector4 GetRow(int32_t i) const;
    void SetRow(int32_t i, Vector4 v);

    static Matrix4x4 get_zero();
    static Matrix4x4 get_identity();
    static Matrix4x4 Scale(Vector3 v);
    static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s);
    void SetTRS(Vector3 pos, Quaternion q, Vector3 s) { *this = TRS(pos, q, s); }
    // Zero matrix when m is singular.
    static Matrix4x4 Inverse(Matrix4x4 m);
    Matrix4x4 get_inverse() const { return Inverse(*this); }
    static bool Invert(Matrix4x4 in, Matrix4x4& dest);
    static Matrix4x4 Transpose(Matrix4x4 m);
    Matrix4x4 get_transpose() const { return Transpose(*this); }
    bool get_isIdentity() const;
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // fov in degrees.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);

    Vector3 MultiplyPoint(Vector3 v) const;
    Vector3 MultiplyPoint3x4(Vector3 v) const;
    Vector3 MultiplyVector(Vector3 v) const;

    static Matrix4x4 op_Multiply(Matrix4x4 lhs, Matrix4x4 rhs);
    static Vector4 op_Multiply(Matrix4x4 lhs, Vector4 v);
    static bool op_Equality(Matrix4x4 lhs, Matrix4x4 rhs);
    static bool op_Inequality(Matrix4x4 lhs, Matrix4x4 rhs) { return !op_Equality(lhs, rhs); }

    bool Equals(Ref<ScriptRuntime::Object> other) const;
    int32_t GetHashCode() const;
    Ref<ScriptRuntime::String> ToString() const;
    Ref<ScriptRuntime::String> ToString(Ref<ScriptRuntime::String> format) const;

    const float* Data() const { return &m00; }
    float* Data() { return &m00; }
};

inline Matrix4x4 operator*(Matrix4x4 lhs, Matrix4x4 rhs)
{
    return Matrix4x4::op_Multiply(lhs, rhs);
}
inline Vector4 operator*(Matrix4x4 lhs, Vector4 v)
{
    return Matrix4x4::op_Multiply(lhs, v);
}
inline bool operator==(Matrix4x4 lhs, Matrix4x4 rhs)
{
    return Matrix4x4::op_Equality(lhs, rhs);
}
inline bool operator!=(Matrix4x4 lhs, Matrix4x4 rhs)
{
    return !Matrix4x4::op_Equality(lhs, rhs);
}

static_assert(sizeof(Quaternion) == 16 && sizeof(Matrix4x4) == 64, "packed floats");

// Value-type helpers shared by the rotation, geometry and transform classes:
// short names over the vector types' own members, plus what those lack.
namespace ValueMath
{
inline Vector3 V3(float x, float y, float z)
{
    return Vector3{x, y, z};
}
inline Vector3 Add(Vector3 a, Vector3 b)
{
    return a + b;
}
inline Vector3 Sub(Vector3 a, Vector3 b)
{
    return a - b;
}
inline Vector3 Mul(Vector3 a, float d)
{
    return a * d;
}
inline float Dot(Vector3 a, Vector3 b)
{
    return Vector3::Dot(a, b);
}
inline Vector3 Cross(Vector3 a, Vector3 b)
{
    return V3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Divided by the length when that is above 1e-5, else zero.
inline Vector3 Normalize(Vector3 v)
{
    return Vector3::Normalize(v);
}
// The vector == rule: squared difference below 1e-5 squared.
inline bool NearlyEqual(Vector3 a, Vector3 b)
{
    return Vector3::op_Equality(a, b);
}
inline bool NearlyEqual(Vector4 a, Vector4 b)
{
    return Vector4::op_Equality(a, b);
}
// Float equality of the class library: NaN equals NaN, 0 equals -0.
using OrvexEngine::FloatEquals;
// The 32-bit pattern read as a signed integer.
inline int32_t FloatHash(float f)
{
    return FloatBitsHash(f);
}
inline int32_t HashVector3(Vector3 v)
{
    return v.GetHashCode();
}
inline int32_t HashVector4(Vector4 v)
{
    return Vector4Hash(v.x, v.y, v.z, v.w);
}

// One float in a class-library number format ("F2", "E3", "G", "N0" ...); an
// empty format is "G". An unknown format raises System.FormatException.
std::string FormatSingle(float value, std::string_view format);
// "(x, y, z)" with one decimal, as a Vector3 prints itself.
std::string FormatVector3(Vector3 v);
// The same with each component formatted by format.
std::string FormatVector3(Vector3 v, std::string_view format);
} // namespace ValueMath
} // namespace OrvexEngine
