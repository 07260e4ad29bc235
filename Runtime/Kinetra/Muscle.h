#pragma once

// A node's local rotation as up to three normalised muscle values through its
// axes: -1 reaches the lower limit angle, +1 the upper, 0 the zero pose.
// Lane x is the roll about the bone, y and z the swings.

#include <cstdint>

#include "Runtime/Kinetra/Math.h"
#include "Runtime/Kinetra/Skeleton.h"

namespace kinetra
{
// Muscle value to angle and back, per lane, against the limits.
float4 LimitUnproject(const Limit& limit, const float4& values);
float4 LimitProject(const Limit& limit, const float4& angles);
// tan(a / 2), by the rational form the runtime has always used.
float4 HalfTan(const float4& angles);

// Sets the q of the node's xform in the pose from the muscle triple.
void SkeletonSetDoF(const Skeleton& skeleton, SkeletonPose& pose, const float4& values, int32_t node);
// The muscle triple of the node's q in the pose (w lane 0).
float4 SkeletonGetDoF(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);
// Turns rotation so that its bone axis matches the reference's; unchanged for a node without axes.
void SkeletonAlign(const Skeleton& skeleton, const float4& reference, float4& rotation, int32_t node);
} // namespace kinetra
