/*
 * Converts between muscle triples and a node's local quaternion, and turns a rotation until its
 * bone axis agrees with a reference. Setting builds a frame rotation from the values, through
 * limits, signs and half tangents or as Euler angles for axes type 3, then wraps it in the axes'
 * pre and post rotations. Getting strips that wrapping first and works back to the values. For
 * types 0 to 2 the getter inverts the setter's formulas, so a change to one needs its counterpart
 * in the other.
 */
#include "Runtime/Kinetra/Muscle.h"

#include <cmath>

namespace kinetra
{
namespace MuscleDetail
{
float UnprojectLane(float v, float low, float high)
{
    // A limit whose sign does not fit its side passes the value through unscaled, which the
    // default limits (1 and -1) do on both sides; a limit of 0 locks the side at 0. With low =
    // -0.6, a v of -0.5 gives 0.5 * -0.6 = -0.3.
    if (v < 0.0f)
        return low < 0.0f ? std::fabs(v) * low : (low > 0.0f ? v : 0.0f);
    return high > 0.0f ? v * high : (high < 0.0f ? v : 0.0f);
}

float ProjectLane(float a, float low, float high)
{
    // Inverse of UnprojectLane: -0.3 against a low of -0.6 gives -0.5 again. A limit of 0 is
    // sorted out before the division and yields 0.
    if (a < 0.0f)
        return low < 0.0f ? a * Rcp(std::fabs(low)) : (low > 0.0f ? a : 0.0f);
    return high > 0.0f ? a * Rcp(high) : (high < 0.0f ? a : 0.0f);
}

float HalfTanLane(float a)
{
    static const float kLow = -1.5707954f;
    static const float kHigh = 1.5707973f;
    float h = a * 0.5f;
    // Just past pi/2 the denominator below crosses zero and the result would flip sign, hence the
    // clamp. For a = pi/2, h is 0.785 and the quotient 0.739 / 0.739, about 1.
    h = h < kLow ? kLow : (h > kHigh ? kHigh : h);
    const float h2 = h * h;
    return (h - 0.0957823f * h2 * h) * Rcp(1.0f - 0.4291162f * h2 + 0.009709937f * h2 * h2);
}

// +1 or -1 from the sign bit alone, so -0 counts as negative.
float SignLane(float s)
{
    return std::signbit(s) ? -1.0f : 1.0f;
}
float4 Signs(const float4& s)
{
    return {SignLane(s.x), SignLane(s.y), SignLane(s.z), SignLane(s.w)};
}

// A w of exactly 0 is taken as 1e-6.
float SafeW(float w)
{
    return w == 0.0f ? 1e-6f : w;
}

const Axes* AxesOf(const Skeleton& skeleton, int32_t node)
{
    // Null stands for a node out of range as well as for one without axes; the callers then use
    // plain half tangents or do nothing.
    if (node < 0 || uint32_t(node) >= skeleton.m_Count)
        return nullptr;
    const int32_t index = skeleton.m_Node.Get()[node].m_AxesId;
    return index >= 0 && uint32_t(index) < skeleton.m_AxesCount ? &skeleton.m_AxesArray.Get()[index] : nullptr;
}

// Rotation of the axes' frame for muscle values, before the pre and post rotations.
float4 FrameRotation(const Axes& axes, const float4& v)
{
    const uint32_t type = axes.m_Type <= 3 ? axes.m_Type : 0;
    if (type == 3)
    {
        // Half-angle product of the turns about x, then y, then z.
        const float cx = std::cos(v.x * 0.5f), sx = std::sin(v.x * 0.5f);
        const float cy = std::cos(v.y * 0.5f), sy = std::sin(v.y * 0.5f);
        const float cz = std::cos(v.z * 0.5f), sz = std::sin(v.z * 0.5f);
        return {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
                cx * cy * cz + sx * sy * sz};
    }
    const float4 t = HalfTan(LimitUnproject(axes.m_Limit, v)) * Signs(axes.m_Sgn);
    float4 r{t.x, t.y, t.z, 1.0f};
    // Type 1 is the swing (0, y, z, 1) times the roll (x, 0, 0, 1), type 2 the roll times the
    // swing; type 0 leaves the lanes uncoupled.
    if (type == 1)
        r = float4{t.x, t.y + t.x * t.z, t.z - t.x * t.y, 1.0f};
    else if (type == 2)
        r = float4{t.x, t.y - t.x * t.z, t.z + t.x * t.y, 1.0f};
    return Normalize(r);
}

float4 BoneAxis(const float4& rotation, const float4& post)
{
    // The result is the unit x axis turned by q, the first column of its rotation matrix.
    const float4 q = Normalize(QuatMul(rotation, post));
    return {2.0f * (q.x * q.x + q.w * q.w - 0.5f), 2.0f * (q.x * q.y + q.w * q.z), 2.0f * (q.x * q.z - q.w * q.y),
            0.0f};
}
} // namespace MuscleDetail

using namespace MuscleDetail;

float4 LimitUnproject(const Limit& limit, const float4& v)
{
    return {UnprojectLane(v.x, limit.m_Min.x, limit.m_Max.x), UnprojectLane(v.y, limit.m_Min.y, limit.m_Max.y),
            UnprojectLane(v.z, limit.m_Min.z, limit.m_Max.z), UnprojectLane(v.w, limit.m_Min.w, limit.m_Max.w)};
}

float4 LimitProject(const Limit& limit, const float4& a)
{
    return {ProjectLane(a.x, limit.m_Min.x, limit.m_Max.x), ProjectLane(a.y, limit.m_Min.y, limit.m_Max.y),
            ProjectLane(a.z, limit.m_Min.z, limit.m_Max.z), ProjectLane(a.w, limit.m_Min.w, limit.m_Max.w)};
}

float4 HalfTan(const float4& a)
{
    return {HalfTanLane(a.x), HalfTanLane(a.y), HalfTanLane(a.z), HalfTanLane(a.w)};
}

void SkeletonSetDoF(const Skeleton& skeleton, SkeletonPose& pose, const float4& values, int32_t node)
{
    if (node < 0 || uint32_t(node) >= pose.m_Count)
        return;
    float4& q = pose.m_X.Get()[node].q;
    const Axes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
    {
        // Without axes the values are half tangents: (1, 0, 0) becomes (1, 0, 0, 1) normalised, a
        // quarter turn about x. SkeletonGetDoF reverses this by dividing by w.
        q = Normalize(float4{values.x, values.y, values.z, 1.0f});
        return;
    }
    const float4 r = FrameRotation(*axes, values);
    q = Normalize(QuatMul(QuatMul(axes->m_PreQ, r), QuatConj(axes->m_PostQ)));
}

float4 SkeletonGetDoF(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    if (node < 0 || uint32_t(node) >= pose.m_Count)
        return float4{0, 0, 0, 0};
    const float4 q = pose.m_X.Get()[node].q;
    const Axes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
    {
        const float inverse = Rcp(SafeW(q.w));
        return {q.x * inverse, q.y * inverse, q.z * inverse, 0.0f};
    }
    const float4 p = Normalize(QuatMul(QuatMul(QuatConj(axes->m_PreQ), q), axes->m_PostQ));
    const uint32_t type = axes->m_Type <= 3 ? axes->m_Type : 0;
    float4 angles{0, 0, 0, 0};
    if (type == 3)
    {
        // s is minus half the sine of the y angle. Near 0.5 in size the x and z turns share one
        // axis and cannot be told apart, so x takes their combined angle and z is 0.
        const float s = p.x * p.z - p.y * p.w;
        const float halfPi = 1.5707964f;
        if (s >= 0.499999f)
            angles = {std::atan2(p.x * p.w - p.y * p.z, -(p.x * p.z + p.y * p.w)), -halfPi, 0, 0};
        else if (s <= -0.499999f)
            angles = {std::atan2(p.x * p.y - p.w * p.z, p.y * p.y + p.w * p.w - 0.5f), halfPi, 0, 0};
        else
            angles = {std::atan2(p.x * p.w + p.y * p.z, p.w * p.w + p.z * p.z - 0.5f), -std::asin(2.0f * s),
                      std::atan2(p.x * p.y + p.w * p.z, p.x * p.x + p.w * p.w - 0.5f), 0};
        float4 result = LimitProject(axes->m_Limit, angles);
        result.w = 0.0f;
        return result;
    }
    const float inverse = Rcp(SafeW(p.w));
    const float4 t{p.x * inverse, p.y * inverse, p.z * inverse, 0.0f};
    // Solves the roll and swing coupling of FrameRotation. For type 1, t = (1, 0.2, 0.1) was
    // turned into y = 0.3, z = -0.1; here (0.3 + 0.1) / 2 gives 0.2 back.
    const float d = Rcp(1.0f + t.x * t.x);
    float4 e = t;
    if (type == 1)
        e = float4{t.x, (t.y - t.x * t.z) * d, (t.z + t.x * t.y) * d, 0.0f};
    else if (type == 2)
        e = float4{t.x, (t.y + t.x * t.z) * d, (t.z - t.x * t.y) * d, 0.0f};
    // The signs are +1 or -1, so multiplying a second time cancels the first.
    e = e * Signs(axes->m_Sgn);
    angles = {2.0f * std::atan(e.x), 2.0f * std::atan(e.y), 2.0f * std::atan(e.z), 0.0f};
    float4 result = LimitProject(axes->m_Limit, angles);
    result.w = 0.0f;
    return result;
}

void SkeletonAlign(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node)
{
    const Axes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
        return;
    const float4 k = BoneAxis(reference, axes->m_PostQ);
    const float4 j = BoneAxis(rotation, axes->m_PostQ);
    // The cross product with w = dot + product of lengths is an unnormalised quaternion for the
    // shortest turn from j to k, without trigonometry. Perpendicular unit axes give sine 1 and w
    // 1, a quarter turn.
    float4 turn = Cross3(j, k);
    turn.w = Dot3(j, k) + std::sqrt(Dot3(j, j) * Dot3(k, k));
    rotation = Normalize(QuatMul(Normalize(turn), rotation));
}
} // namespace kinetra
