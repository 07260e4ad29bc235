#pragma once

// Script-side vector value types of the engine (OrvexEngine.Vector2 ... Vector4).
// Plain data laid out as the engine marshals them: floats in declaration order,
// no padding. The engine passes them by address (ScriptingInvocation::AddStruct)
// and reads their fields by offset.
//
// All arithmetic is inline single precision in the order written (the build has
// no fast-math and no contraction), so results agree bit for bit everywhere.
// The script-named members (get_x, op_Addition, ...) are what the registration
// exposes; C++ code uses the ordinary operators, which compute the same.

#include <bit>
#include <cmath>
#include <cstdint>

#include "Host/ScriptRuntime/ClassRegistration.h"
#include "ScriptAPI/Mathf.h"

namespace ScriptRuntime
{
class String;
}

namespace OrvexEngine
{
using ScriptRuntime::Ref;

// 1e-5: a Vector3 whose length is not above it normalises to zero.
inline constexpr float kVectorEpsilon = std::bit_cast<float>(0x3727C5ACu);
// kVectorEpsilon squared in single precision, one step below the float nearest
// 1e-10: vectors and colours whose squared distance is below it compare equal.
inline constexpr float kVectorEqualityTolerance = std::bit_cast<float>(0x2EDBE6FEu);

// Composite format text shared by Vector4 and Quaternion.
inline constexpr const char* kVector4FormatText = "({0:F1}, {1:F1}, {2:F1}, {3:F1})";

// Hash of a float component: its bit pattern as a signed int.
inline int32_t FloatBitsHash(float f)
{
    return std::bit_cast<int32_t>(f);
}
// h(x) ^ (h(y) << 2) ^ (h(z) >> 2) ^ (h(w) >> 1), shifts on signed ints.
inline int32_t ShiftLeftHash(int32_t h, int n)
{
    return static_cast<int32_t>(static_cast<uint32_t>(h) << n);
}
inline int32_t Vector4Hash(float x, float y, float z, float w)
{
    return FloatBitsHash(x) ^ ShiftLeftHash(FloatBitsHash(y), 2) ^ (FloatBitsHash(z) >> 2) ^ (FloatBitsHash(w) >> 1);
}
// The class library's float equality: NaN equals NaN, otherwise ==.
inline bool FloatEquals(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

struct Vector3;

struct Vector2
{
    ORVEX_SCRIPT_VALUE(Vector2)
public:
    float x, y;

    static constexpr float kEpsilon = kVectorEpsilon;

    Vector2() = default;
    constexpr Vector2(float x_, float y_)
        : x(x_),
          y(y_)
    {
    }
    // Implicit both ways, as in scripts: z is dropped, or added as 0.
    Vector2(const Vector3& v);
    operator Vector3() const;

    void Construct(float x_, float y_)
    {
        x = x_;
        y = y_;
    }

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static Vector2 get_zero() { return {0.0f, 0.0f}; }
    static Vector2 get_one() { return {1.0f, 1.0f}; }
    static Vector2 get_up() { return {0.0f, 1.0f}; }

    float get_sqrMagnitude() const { return x * x + y * y; }
    float get_magnitude() const { return std::sqrt(get_sqrMagnitude()); }
    static float SqrMagnitude(Vector2 a) { return a.get_sqrMagnitude(); }
    static float Distance(Vector2 a, Vector2 b);
    static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    static Vector2 op_Addition(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    static Vector2 op_Subtraction(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    static Vector2 op_Multiply(Vector2 a, float d) { return {a.x * d, a.y * d}; }
    static Vector2 op_Division(Vector2 a, float d) { return {a.x / d, a.y / d}; }
    static bool op_Equality(Vector2 lhs, Vector2 rhs);
    static bool op_Inequality(Vector2 lhs, Vector2 rhs);
    static Vector2 op_Implicit(Vector3 v);
    static Vector3 op_Implicit(Vector2 v);

    bool Equals(Ref<ScriptRuntime::Object> other) const;
    int32_t GetHashCode() const { return FloatBitsHash(x) ^ ShiftLeftHash(FloatBitsHash(y), 2); }
    Ref<ScriptRuntime::String> ToString() const;
};

struct Vector3
{
    ORVEX_SCRIPT_VALUE(Vector3)
public:
    float x, y, z;

    static constexpr float kEpsilon = kVectorEpsilon;

    Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_)
        : x(x_),
          y(y_),
          z(z_)
    {
    }
    constexpr Vector3(float x_, float y_)
        : x(x_),
          y(y_),
          z(0.0f)
    {
    }

    void Construct(float x_, float y_, float z_)
    {
        x = x_;
        y = y_;
        z = z_;
    }
    void Construct(float x_, float y_) { Construct(x_, y_, 0.0f); }

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static Vector3 get_zero() { return {0.0f, 0.0f, 0.0f}; }
    static Vector3 get_one() { return {1.0f, 1.0f, 1.0f}; }
    static Vector3 get_forward() { return {0.0f, 0.0f, 1.0f}; }
    static Vector3 get_back() { return {0.0f, 0.0f, -1.0f}; }
    static Vector3 get_up() { return {0.0f, 1.0f, 0.0f}; }
    static Vector3 get_down() { return {0.0f, -1.0f, 0.0f}; }
    static Vector3 get_right() { return {1.0f, 0.0f, 0.0f}; }
    static Vector3 get_left() { return {-1.0f, 0.0f, 0.0f}; }

    float get_sqrMagnitude() const { return x * x + y * y + z * z; }
    float get_magnitude() const { return std::sqrt(get_sqrMagnitude()); }
    static float SqrMagnitude(Vector3 a) { return a.get_sqrMagnitude(); }
    static float Magnitude(Vector3 a) { return a.get_magnitude(); }

    // Divided by its length when that is above kEpsilon, else zero (NaN included).
    static Vector3 Normalize(Vector3 value)
    {
        const float length = Magnitude(value);
        if (length > kEpsilon)
            return {value.x / length, value.y / length, value.z / length};
        return get_zero();
    }
    Vector3 get_normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    static float Dot(Vector3 lhs, Vector3 rhs) { return lhs.x * rhs.x + lhs.y * rhs.y + lhs.z * rhs.z; }
    static float Distance(Vector3 a, Vector3 b);
    static Vector3 Lerp(Vector3 from, Vector3 to, float t)
    {
        t = Mathf::Clamp01(t);
        return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
    }
    // Per component; a NaN comparison takes the right operand.
    static Vector3 Min(Vector3 l, Vector3 r)
    {
        return {l.x < r.x ? l.x : r.x, l.y < r.y ? l.y : r.y, l.z < r.z ? l.z : r.z};
    }
    static Vector3 Max(Vector3 l, Vector3 r)
    {
        return {l.x > r.x ? l.x : r.x, l.y > r.y ? l.y : r.y, l.z > r.z ? l.z : r.z};
    }

    static Vector3 op_Addition(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static Vector3 op_Subtraction(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    static Vector3 op_UnaryNegation(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    static Vector3 op_Multiply(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
    static Vector3 op_Multiply(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
    static Vector3 op_Division(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
    static bool op_Equality(Vector3 lhs, Vector3 rhs);
    static bool op_Inequality(Vector3 lhs, Vector3 rhs);

    bool Equals(Ref<ScriptRuntime::Object> other) const;
    int32_t GetHashCode() const
    {
        return FloatBitsHash(x) ^ ShiftLeftHash(FloatBitsHash(y), 2) ^ (FloatBitsHash(z) >> 2);
    }
    Ref<ScriptRuntime::String> ToString() const;
    // Each component through the class library's float formatting, then into the text.
    Ref<ScriptRuntime::String> ToString(Ref<ScriptRuntime::String> format) const;
};

struct Vector4
{
    ORVEX_SCRIPT_VALUE(Vector4)
public:
    float x, y, z, w;

    static constexpr float kEpsilon = kVectorEpsilon;

    Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_)
        : x(x_),
          y(y_),
          z(z_),
          w(w_)
    {
    }

    void Construct(float x_, float y_, float z_, float w_)
    {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static Vector4 get_zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    float get_sqrMagnitude() const { return Dot(*this, *this); }
    static float SqrMagnitude(Vector4 a) { return a.get_sqrMagnitude(); }

    static Vector4 op_Subtraction(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
    static Vector4 op_Division(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    static bool op_Equality(Vector4 lhs, Vector4 rhs);
    static bool op_Inequality(Vector4 lhs, Vector4 rhs);

    bool Equals(Ref<ScriptRuntime::Object> other) const;
    int32_t GetHashCode() const { return Vector4Hash(x, y, z, w); }
    Ref<ScriptRuntime::String> ToString() const;
};

static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16, "packed floats");

inline Vector2::Vector2(const Vector3& v)
    : x(v.x),
      y(v.y)
{
}
inline Vector2::operator Vector3() const
{
    return {x, y, 0.0f};
}
inline Vector2 Vector2::op_Implicit(Vector3 v)
{
    return Vector2(v);
}
inline Vector3 Vector2::op_Implicit(Vector2 v)
{
    return Vector3(v);
}

// Natural operators for C++ callers; they compute exactly what the script members do.
inline Vector2 operator+(Vector2 a, Vector2 b)
{
    return Vector2::op_Addition(a, b);
}
inline Vector2 operator-(Vector2 a, Vector2 b)
{
    return Vector2::op_Subtraction(a, b);
}
inline Vector2 operator*(Vector2 a, float d)
{
    return Vector2::op_Multiply(a, d);
}
inline Vector2 operator/(Vector2 a, float d)
{
    return Vector2::op_Division(a, d);
}
inline bool operator==(Vector2 a, Vector2 b)
{
    return Vector2::op_Equality(a, b);
}
inline bool operator!=(Vector2 a, Vector2 b)
{
    return Vector2::op_Inequality(a, b);
}

inline Vector3 operator+(Vector3 a, Vector3 b)
{
    return Vector3::op_Addition(a, b);
}
inline Vector3 operator-(Vector3 a, Vector3 b)
{
    return Vector3::op_Subtraction(a, b);
}
inline Vector3 operator-(Vector3 a)
{
    return Vector3::op_UnaryNegation(a);
}
inline Vector3 operator*(Vector3 a, float d)
{
    return Vector3::op_Multiply(a, d);
}
inline Vector3 operator*(float d, Vector3 a)
{
    return Vector3::op_Multiply(d, a);
}
inline Vector3 operator/(Vector3 a, float d)
{
    return Vector3::op_Division(a, d);
}
inline bool operator==(Vector3 a, Vector3 b)
{
    return Vector3::op_Equality(a, b);
}
inline bool operator!=(Vector3 a, Vector3 b)
{
    return Vector3::op_Inequality(a, b);
}

inline Vector4 operator-(Vector4 a, Vector4 b)
{
    return Vector4::op_Subtraction(a, b);
}
inline Vector4 operator/(Vector4 a, float d)
{
    return Vector4::op_Division(a, d);
}
inline bool operator==(Vector4 a, Vector4 b)
{
    return Vector4::op_Equality(a, b);
}
inline bool operator!=(Vector4 a, Vector4 b)
{
    return Vector4::op_Inequality(a, b);
}

// Equality from the sum of squared differences; a NaN makes both tests false.
inline float Vector2::Distance(Vector2 a, Vector2 b)
{
    return (a - b).get_magnitude();
}
inline bool Vector2::op_Equality(Vector2 lhs, Vector2 rhs)
{
    return SqrMagnitude(lhs - rhs) < kVectorEqualityTolerance;
}
inline bool Vector2::op_Inequality(Vector2 lhs, Vector2 rhs)
{
    return SqrMagnitude(lhs - rhs) >= kVectorEqualityTolerance;
}
inline float Vector3::Distance(Vector3 a, Vector3 b)
{
    return (a - b).get_magnitude();
}
inline bool Vector3::op_Equality(Vector3 lhs, Vector3 rhs)
{
    return SqrMagnitude(lhs - rhs) < kVectorEqualityTolerance;
}
inline bool Vector3::op_Inequality(Vector3 lhs, Vector3 rhs)
{
    return SqrMagnitude(lhs - rhs) >= kVectorEqualityTolerance;
}
inline bool Vector4::op_Equality(Vector4 lhs, Vector4 rhs)
{
    return SqrMagnitude(lhs - rhs) < kVectorEqualityTolerance;
}
inline bool Vector4::op_Inequality(Vector4 lhs, Vector4 rhs)
{
    return SqrMagnitude(lhs - rhs) >= kVectorEqualityTolerance;
}
} // namespace OrvexEngine
