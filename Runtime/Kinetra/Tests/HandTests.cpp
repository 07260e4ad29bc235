/*
 * Checks how finger muscle values become phalanx rotations on a skeleton, and how hand names are
 * looked up by index. The main test fills a pose with a recognisable transform, applies a hand
 * pose to it, and compares each mapped node with a quaternion worked out from that finger's own
 * muscles. Whatever the call must leave alone is compared with the same fill.
 */
#include "Runtime/Kinetra/Hand.h"

#include <gtest/gtest.h>

using namespace kinetra;

TEST(Hand, VocabularyByIndex)
{
    EXPECT_STREQ(FingerName(0), "Thumb");
    EXPECT_STREQ(FingerName(4), "Little");
    // One past the last finger: the lookup must still return a C string, since EXPECT_STREQ does
    // not take null as equal to text.
    EXPECT_STREQ(FingerName(5), "");
    EXPECT_STREQ(PhalanxName(1), "Intermediate");
    EXPECT_STREQ(PhalanxName(-1), "");
    EXPECT_STREQ(FingerMuscleName(1), "Spread");
    EXPECT_STREQ(FingerMuscleName(3), "3 Stretched");
}

TEST(Hand, FingerMusclesTurnTheirOwnPhalanges)
{
    // Node 1 + bone for the four fingers after the thumb; the thumb has no nodes.
    memory::KinetraAllocator allocator;
    Skeleton* skeleton = CreateSkeleton(16, 0, allocator);
    SkeletonPose* pose = CreateSkeletonPose(skeleton, allocator);
    Hand hand;
    for (int bone = 3; bone < kHandBoneCount; ++bone)
        hand.m_HandBoneIndex[bone] = 1 + bone;
    // Not the identity, so a node left alone can be told from one that was reset.
    const float4 marker = Normalize(float4{0.1f, 0.2f, 0.3f, 0.9f});
    for (uint32_t i = 0; i < pose->m_Count; ++i)
    {
        pose->m_X.Get()[i].q = marker;
        pose->m_X.Get()[i].t = {float(i), 0, 0, 0};
    }
    HandPose handPose;
    // Each muscle gets its own value, so reading a neighbour's slot shows: finger 1 has 0.25, 0.3,
    // 0.35 and 0.4 in slots 4 to 7.
    for (int j = 0; j < HandPose::kDoFCount; ++j)
        handPose.m_DoFArray[j] = 0.05f * float(j + 1);
    HandPoseToSkeletonRotations(hand, *skeleton, handPose, *pose);

    for (int node = 0; node < 4; ++node)
        EXPECT_EQ(pose->m_X.Get()[node].q, marker) << "node " << node << " belongs to no finger bone";
    const struct
    {
        int phalanx;
        int stretch; // muscle within the finger
        bool spread;
    } cases[] = {{0, 0, true}, {1, 2, false}, {2, 3, false}};
    for (int finger = 1; finger < kFingerCount; ++finger)
        for (const auto& c : cases)
        {
            const int node = 1 + finger * kPhalanxCount + c.phalanx;
            const float* m = handPose.m_DoFArray + finger * kFingerMuscleCount;
            // Nodes without axes take the plain form of the muscle triple.
            const float4 expected = Normalize(float4{0, c.spread ? m[1] : 0.0f, m[c.stretch], 1});
            const float4 q = pose->m_X.Get()[node].q;
            EXPECT_NEAR(q.x, expected.x, 1e-6f);
            EXPECT_NEAR(q.y, expected.y, 1e-6f) << finger << "/" << c.phalanx;
            EXPECT_NEAR(q.z, expected.z, 1e-6f) << finger << "/" << c.phalanx;
            EXPECT_NEAR(q.w, expected.w, 1e-6f);
            EXPECT_EQ(pose->m_X.Get()[node].t.x, float(node));
        }

    HandPose copy;
    // Set before the copy and expected to be there after it.
    copy.m_Grab = 0.5f;
    HandPoseCopy(handPose, copy);
    EXPECT_EQ(copy.m_DoFArray[19], handPose.m_DoFArray[19]);
    EXPECT_EQ(copy.m_Grab, 0.5f);
    DestroySkeletonPose(pose, allocator);
    DestroySkeleton(skeleton, allocator);
}
