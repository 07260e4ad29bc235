#pragma once

// A human pose turned into local and global poses of the human skeleton:
// bone rotations from muscles, the hips placed in the body frame of mass
// centre and orientation, and the roll of arms and legs shared between the
// upper and lower segments.

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanPose.h"

namespace kinetra
{
// The muscle driving each lane (x roll, y, z) of a human bone, -1 for none.
struct HumanBoneMuscles
{
    int x;
    int y;
    int z;
};
HumanBoneMuscles HumanBoneMuscleLanes(int bone);

void HumanSetBoneDoF(const Human& human, const HumanPose& pose, SkeletonPose& localPose, int bone);
// Bones 1 to 23 (never the hips), then the hands the human has.
void HumanPoseToSkeletonRotations(const Human& human, const HumanPose& pose, SkeletonPose& localPose);
// Muscles of an unmapped neck, chest or shoulder move to the bones that carry them.
void HumanTransferMissingBoneMuscles(const Human& human, HumanPose& pose);
// work receives the pose with root and goals in avatar space; second, when
// given, supplies the goals and a second pass of muscles.
void HumanPoseToSkeletonPose(const Human& human, const HumanPose& source, const HumanPose* second, const xform& avatarX,
                             HumanPose& work, SkeletonPose& localPose, SkeletonPose& globalPose);
// Keeps weight.x of the upper bone's roll; the lower bone keeps its orientation.
void HumanFixTwist(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int upperBone, int lowerBone,
                   const float4& weight);
void HumanTwistPose(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose);
} // namespace kinetra
