#pragma once

// The humanoid IK pass over local and global skeleton poses: head, spine and
// eyes turn towards the pose's look-at target, then each limb reaches for its
// goal in position and rotation. Goals and target are in the global pose's
// space. Everything works in place and allocates nothing.

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanPose.h"

namespace kinetra
{
// End, upper and lower bone of each goal limb.
struct HumanGoalLimb
{
    int end;
    int upper;
    int lower;
};
HumanGoalLimb HumanGoalLimbBones(int goal);

// Constant per goal (left foot, right foot, left hand, right hand).
float4 HumanGetGoalOrientationOffset(int goal);
// Between a node's global rotation and its goal-space rotation, through its axes' post rotation.
float4 HumanGetGoalRotation(const Human& human, int32_t node, const float4& rotation);
float4 HumanGetBoneRotation(const Human& human, int32_t node, const float4& goalRotation);

// Look-at, then position goals, then rotation goals; the global pose must be valid on entry.
void HumanSolveIK(const Human& human, const HumanPose& pose, SkeletonPose& localPose, SkeletonPose& globalPose,
                  SkeletonPose& scratchPose);

// Bends the middle node and swings the top node so that the end node reaches target (weight.x).
void Skeleton2BoneIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& target,
                     SkeletonPose& localPose, SkeletonPose& globalPose, const float4& weight);
// Lengthens both segments (by at most 1 + stretch.x) when the target is near or beyond reach.
void Skeleton2BoneAdjustLength(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, const float4& target,
                               const float4& stretch, SkeletonPose& localPose, SkeletonPose& globalPose);
// The turn to put on the left of the turning bone's global rotation so that
// the looking bone's axis (seen from origin) points at target, scaled by weight.
float4 HumanLookAtRotation(const xform& turningX, const float4& origin, const float4& goalRotation, const float4& axis,
                           const float4& target, float weight);
// Gives the goal's end bone the wanted global rotation and hands its twist to the lower bone.
void HumanSetGoalRotation(const Human& human, const float4& rotation, int goal, SkeletonPose& localPose,
                          SkeletonPose& globalPose, SkeletonPose& scratchPose);
// The lower bone takes the end bone's twist; the end bone keeps its orientation.
void HumanFixEndPoints(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int32_t lowerNode,
                       int32_t endNode);
} // namespace kinetra
