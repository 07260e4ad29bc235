#pragma once

// From a state's normalized time to clip time, and the motion delta between
// two evaluations across a loop wrap.

#include "Runtime/Kinetra/Math.h"

namespace kinetra
{
// n: normalized time; cycleOffset acts only when looping. Returns the clip
// time; normalized gets the played fraction (after reversal), cycles the whole
// cycles of n + cycleOffset.
float ComputeClipTime(bool loop, bool reverse, float& normalized, float& cycles, float n, float startTime,
                      float stopTime, float cycleOffset);

// b seen from a, scale left out.
xform XformRelative(const xform& a, const xform& b);

// The motion from previous (P, at played fraction np) to current (N, at nc)
// for a clip whose motion runs from start (S) to stop (E). A looping clip
// whose fraction jumps by more than half a cycle wrapped: the motion continues
// through the stop (forwards) or the start (backwards) instead of jumping back.
xform ClipMotionDelta(bool loop, float np, float nc, float time, float previousTime, const xform& start,
                      const xform& stop, const xform& previous, const xform& current);
} // namespace kinetra
