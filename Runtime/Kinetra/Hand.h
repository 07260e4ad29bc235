#pragma once

// Finger vocabulary and the conversion of a hand pose's twenty finger muscles
// into local rotations of the finger nodes.

#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/HumanPose.h"

namespace kinetra
{
constexpr int kFingerCount = 5;
constexpr int kPhalanxCount = 3;
constexpr int kFingerMuscleCount = 4;

// Names by index; an index out of range gives "".
const char* FingerName(int finger);
const char* PhalanxName(int phalanx);
const char* FingerMuscleName(int muscle);

// The 20 muscle values only.
void HandPoseCopy(const HandPose& source, HandPose& destination);
// Sets the rotation of every finger node the hand maps; other nodes and all
// translations and scales are left as they are.
void HandPoseToSkeletonRotations(const Hand& hand, const Skeleton& skeleton, const HandPose& pose,
                                 SkeletonPose& localPose);
} // namespace kinetra
