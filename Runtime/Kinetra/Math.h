#pragma once

// The runtime's vector math: four-lane float4 and translation-rotation-scale
// xform, written lane by lane in plain C++ so results are the same bit for bit
// on every instruction set (the build turns fp contraction off). Square-root
// and reciprocal go through an estimate refined by two Newton steps, the way
// the vector units this math was shaped for do it.

#include <cstdint>
#include <cstring>

namespace kinetra
{
struct alignas(16) float4
{
    float x;
    float y;
    float z;
    float w;

    static const char* GetTypeString() { return "float4"; }
    static constexpr size_t kStreamSize = 16;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

// Translation, rotation quaternion (w scalar), scale; all four lanes of each kept.
struct xform
{
    float4 t;
    float4 q;
    float4 s;

    static xform Identity() { return xform{{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}}; }
    static const char* GetTypeString() { return "xform"; }
    static constexpr size_t kStreamSize = 48;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};
static_assert(sizeof(xform) == 48, "three float4");

inline float4 operator+(const float4& a, const float4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline float4 operator-(const float4& a, const float4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline float4 operator*(const float4& a, const float4& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
inline float4 operator*(float k, const float4& a)
{
    return {k * a.x, k * a.y, k * a.z, k * a.w};
}
inline float4 operator-(const float4& a)
{
    return {-a.x, -a.y, -a.z, -a.w};
}
inline bool operator==(const float4& a, const float4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

inline float Dot4(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float Dot3(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// w lane 0.
inline float4 Cross3(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

namespace MathDetail
{
inline uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
inline float FromBits(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
constexpr float kFloatMax = 3.4028235e38f;
inline float Clamp(float v)
{
    return v > kFloatMax ? kFloatMax : (v < -kFloatMax ? -kFloatMax : v);
}
} // namespace MathDetail

// A 1/sqrt(x) good to about 11 bits, like a vector unit's estimate (integer
// seed, one refinement): the same bits on every machine.
inline float RsqrtEstimate(float x)
{
    float r = MathDetail::FromBits(0x5F3759DFu - (MathDetail::Bits(x) >> 1));
    return r * (1.5f - 0.5f * x * r * r);
}
inline float Rsqrt(float x)
{
    float r = RsqrtEstimate(x);
    r = r * (1.5f - 0.5f * x * r * r);
    return r * (1.5f - 0.5f * x * r * r);
}

inline float RcpEstimate(float x)
{
    const uint32_t sign = MathDetail::Bits(x) & 0x80000000u;
    const float a = MathDetail::FromBits(MathDetail::Bits(x) & 0x7FFFFFFFu);
    if (MathDetail::Bits(a) >= 0x7EF311C3u)
        return MathDetail::FromBits(sign);
    float r = MathDetail::FromBits(0x7EF311C3u - MathDetail::Bits(a));
    r = r * (2.0f - a * r);
    return MathDetail::FromBits(MathDetail::Bits(r) | sign);
}
// The estimate and the first refinement are clamped to the float range, so a
// zero scale gives a huge factor rather than a NaN from infinity times zero.
inline float Rcp(float x)
{
    float r = MathDetail::Clamp(RcpEstimate(x));
    r = MathDetail::Clamp(r * (2.0f - x * r));
    return r * (2.0f - x * r);
}
inline float4 Rcp(const float4& v)
{
    return {Rcp(v.x), Rcp(v.y), Rcp(v.z), Rcp(v.w)};
}

inline float4 Normalize(const float4& v)
{
    return Rsqrt(Dot4(v, v)) * v;
}
inline float Length(const float4& v)
{
    return Dot4(v, v) * Rsqrt(Dot4(v, v));
}

// Quaternions: x, y, z vector part, w scalar.
inline float4 QuatConj(const float4& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}
// Hamilton product, a applied after b.
inline float4 QuatMul(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// v rotated by q: (2w² - 1)·v + 2w·(q × v) + 2(q · v)·q, on the xyz lanes (w lane 0).
inline float4 QuatRotate(const float4& q, const float4& v)
{
    const float a = 2.0f * q.w * q.w - 1.0f;
    const float4 c = Cross3(q, v);
    const float d = 2.0f * Dot3(q, v);
    const float b = 2.0f * q.w;
    return {a * v.x + b * c.x + d * q.x, a * v.y + b * c.y + d * q.y, a * v.z + b * c.z + d * q.z, 0.0f};
}
// -1 when the two point into opposite half-spaces, else +1.
inline float SignOfDot(const float4& a, const float4& b)
{
    return Dot4(a, b) < 0.0f ? -1.0f : 1.0f;
}

// The child's xform seen from the parent's space.
inline xform XformMul(const xform& parent, const xform& child)
{
    xform r;
    r.t = parent.t + QuatRotate(parent.q, parent.s * child.t);
    r.q = Normalize(QuatMul(parent.q, child.q));
    r.s = parent.s * child.s;
    return r;
}
// The local xform whose composition under parent gives global.
inline xform XformInvMul(const xform& parent, const xform& global)
{
    xform r;
    r.t = QuatRotate(QuatConj(parent.q), global.t - parent.t) * Rcp(parent.s);
    r.q = Normalize(QuatMul(QuatConj(parent.q), global.q));
    r.s = global.s * Rcp(parent.s);
    return r;
}
} // namespace kinetra
