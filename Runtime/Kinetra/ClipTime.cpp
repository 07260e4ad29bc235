/*
 * Turns a state's normalized time into clip time and finds the root motion between two evaluated
 * transforms. The played fraction that ComputeClipTime reports is what ClipMotionDelta compares to
 * spot a loop wrap.
 */
#include "Runtime/Kinetra/ClipTime.h"

#include <algorithm>
#include <cmath>

namespace kinetra
{
float ComputeClipTime(bool loop, bool reverse, float& normalized, float& cycles, float n, float startTime,
                      float stopTime, float cycleOffset)
{
    float whole = 0.0f;
    const float fraction = std::modf(n + cycleOffset, &whole);
    cycles = whole;
    float m = std::max(n, 0.0f);
    m = loop ? fraction : std::min(m, 1.0f);
    if (reverse)
        m = 1.0f - m;
    normalized = m;
    return startTime + (stopTime - startTime) * m;
}

xform XformRelative(const xform& a, const xform& b)
{
    const float4 inverse = QuatConj(a.q);
    return xform{QuatRotate(inverse, b.t - a.t), Normalize(QuatMul(inverse, b.q)), float4{1, 1, 1, 1}};
}

xform ClipMotionDelta(bool loop, float np, float nc, float time, float previousTime, const xform& start,
                      const xform& stop, const xform& previous, const xform& current)
{
    xform delta = xform::Identity();
    // Going from np 0.9 to nc 0.1 is a jump of 0.8 with nc below np, so current is re-based from
    // start onto stop; 0.1 to 0.9 re-bases it from stop onto start.
    if (loop && std::fabs(nc - np) > 0.5f)
    {
        const xform end =
            nc < np ? XformMul(stop, XformRelative(start, current)) : XformMul(start, XformRelative(stop, current));
        delta = XformRelative(previous, end);
    }
    else if ((loop && nc != np) || (!loop && time != previousTime))
        delta = XformRelative(previous, current);
    delta.s = float4{1, 1, 1, 1};
    return delta;
}
} // namespace kinetra
