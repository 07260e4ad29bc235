/*
 * Turns a hand pose's finger muscles into joint rotations and gives names for finger, phalanx and
 * muscle indices. Muscles lie finger by finger, four to a finger, and finger nodes lie finger by
 * finger, three to a finger; the conversion walks both layouts together and skips fingers without
 * a node.
 */
#include "Runtime/Kinetra/Hand.h"

#include "Runtime/Kinetra/Muscle.h"

namespace kinetra
{
const char* FingerName(int finger)
{
    static const char* const kNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
    return finger >= 0 && finger < kFingerCount ? kNames[finger] : "";
}

const char* PhalanxName(int phalanx)
{
    static const char* const kNames[kPhalanxCount] = {"Proximal", "Intermediate", "Distal"};
    return phalanx >= 0 && phalanx < kPhalanxCount ? kNames[phalanx] : "";
}

const char* FingerMuscleName(int muscle)
{
    static const char* const kNames[kFingerMuscleCount] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
    return muscle >= 0 && muscle < kFingerMuscleCount ? kNames[muscle] : "";
}

void HandPoseCopy(const HandPose& source, HandPose& destination)
{
    for (int j = 0; j < HandPose::kDoFCount; ++j)
        destination.m_DoFArray[j] = source.m_DoFArray[j];
}

void HandPoseToSkeletonRotations(const Hand& hand, const Skeleton& skeleton, const HandPose& pose,
                                 SkeletonPose& localPose)
{
    // The stretch muscle of each phalanx; the spread acts on the proximal one only.
    static const int kStretch[kPhalanxCount] = {0, 2, 3};
    for (int f = 0; f < kFingerCount; ++f)
        for (int p = 0; p < kPhalanxCount; ++p)
        {
            const int32_t node = hand.m_HandBoneIndex[f * kPhalanxCount + p];
            if (node < 0)
                continue;
            // For f 2 and p 1 the node is entry 7 and m starts at value 8; kStretch[1] is 2, so
            // the stretch is value 10 and the spread lane stays 0.
            const float* m = pose.m_DoFArray + f * kFingerMuscleCount;
            const float4 values = {0.0f, p == 0 ? m[1] : 0.0f, m[kStretch[p]], 0.0f};
            SkeletonSetDoF(skeleton, localPose, values, node);
        }
}
} // namespace kinetra
