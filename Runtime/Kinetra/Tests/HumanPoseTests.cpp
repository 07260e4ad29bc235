/*
 * Checks the operations on whole human poses: weighted blend, masked override and copy, mirroring,
 * subtracting, adding and scaling by a weight. Apart from the mask test, each test builds its
 * inputs from one seeded sample, runs an operation and compares the result channel by channel or
 * through a whole-pose comparison with a tolerance. Operations that undo each other are checked as
 * pairs: mirroring twice, and subtracting then adding, have to lead back to the start. The tests
 * share no state, so their order does not matter.
 */
#include "Runtime/Kinetra/HumanPose.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kinetra;

namespace
{
float4 HumanPoseTestQuat(float x, float y, float z, float w)
{
    return Normalize(float4{x, y, z, w});
}

// A pose with every channel distinct, rotations unit length.
HumanPose HumanPoseTestSample(float seed)
{
    // Translations, rotations and muscles shift with the seed, so two seeds give two different
    // poses. The goal weights do not depend on it: goal 2 has 0.2 and 0.4 in each sample.
    HumanPose pose;
    pose.m_RootX = {{seed, 2 * seed, -seed, 0}, HumanPoseTestQuat(0.1f, seed, 0.3f, 0.9f), {1, 1, 1, 1}};
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        const float k = seed + 0.1f * float(g + 1);
        pose.m_GoalArray[g].m_X = {{k, -k, 0.5f * k, 0}, HumanPoseTestQuat(k, 0.2f, -0.4f, 0.8f), {1, 1, 1, 1}};
        pose.m_GoalArray[g].m_WeightT = 0.1f * float(g);
        pose.m_GoalArray[g].m_WeightR = 0.2f * float(g);
    }
    for (int j = 0; j < HumanPose::kDoFCount; ++j)
        pose.m_DoFArray[j] = seed + 0.01f * float(j);
    for (int j = 0; j < HandPose::kDoFCount; ++j)
    {
        // The left hand falls with the index and the right hand rises, so a swap of hands shows.
        // For seed 0.35, muscle 4 is 0.27 on the left and 0.47 on the right.
        pose.m_LeftHandPose.m_DoFArray[j] = seed - 0.02f * float(j);
        pose.m_RightHandPose.m_DoFArray[j] = seed + 0.03f * float(j);
    }
    return pose;
}

// A tolerance of 0 asks for equal values, for channels that have to pass through untouched.
void ExpectNear4(const float4& a, const float4& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

// Compares translations, rotations and the muscles of body and hands. Scales and goal weights are
// left out, so a test that depends on them has to check them itself.
void ExpectPosesNear(const HumanPose& a, const HumanPose& b, float tolerance)
{
    ExpectNear4(a.m_RootX.t, b.m_RootX.t, tolerance);
    // A quaternion and its negative are the same rotation, so a is first brought to the sign of b.
    // Otherwise q against -q would fail although the poses agree.
    ExpectNear4(SignOfDot(a.m_RootX.q, b.m_RootX.q) * a.m_RootX.q, b.m_RootX.q, tolerance);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        ExpectNear4(a.m_GoalArray[g].m_X.t, b.m_GoalArray[g].m_X.t, tolerance);
        const float4 qa = a.m_GoalArray[g].m_X.q;
        ExpectNear4(SignOfDot(qa, b.m_GoalArray[g].m_X.q) * qa, b.m_GoalArray[g].m_X.q, tolerance);
    }
    for (int j = 0; j < HumanPose::kDoFCount; ++j)
        EXPECT_NEAR(a.m_DoFArray[j], b.m_DoFArray[j], tolerance) << j;
    for (int j = 0; j < HandPose::kDoFCount; ++j)
    {
        EXPECT_NEAR(a.m_LeftHandPose.m_DoFArray[j], b.m_LeftHandPose.m_DoFArray[j], tolerance);
        EXPECT_NEAR(a.m_RightHandPose.m_DoFArray[j], b.m_RightHandPose.m_DoFArray[j], tolerance);
    }
}
} // namespace

// The mask is two words: 32 bits in the first and 27 in the second make 59. The legs take bits 19
// to 34, a range that crosses from the first word into the second.
TEST(HumanPose, FullMaskHasFiftyNineBitsAndLegsNeedAllSixteen)
{
    const HumanPoseMask full = HumanPoseMask::Full();
    EXPECT_EQ(full.m_Words[0], 0xFFFFFFFFu);
    EXPECT_EQ(full.m_Words[1], 0x07FFFFFFu);
    EXPECT_TRUE(HumanPoseMaskHasLegs(full));
    // The first leg bit, one from the middle and the last one. Clearing a single one has to make
    // the legs incomplete.
    for (int bit : {19, 26, 34})
    {
        HumanPoseMask mask = full;
        mask.Set(bit, false);
        EXPECT_FALSE(HumanPoseMaskHasLegs(mask)) << bit;
        EXPECT_FALSE(mask.IsFull());
    }
    // The sixteen leg bits are enough by themselves; no bit outside the range is needed.
    HumanPoseMask legs;
    for (int bit = 19; bit <= 34; ++bit)
        legs.Set(bit);
    EXPECT_TRUE(HumanPoseMaskHasLegs(legs));
}

TEST(HumanPose, BlendOfOnePoseAtHalfWeightCompletesRotationWithIdentity)
{
    const HumanPose a = HumanPoseTestSample(0.4f);
    const HumanPose* poses[] = {&a};
    const float weights[] = {0.5f};
    HumanPose out;
    HumanPoseBlend(out, poses, weights, 1);
    for (int j = 0; j < HumanPose::kDoFCount; ++j)
        EXPECT_FLOAT_EQ(out.m_DoFArray[j], 0.5f * a.m_DoFArray[j]);
    EXPECT_FLOAT_EQ(out.m_RightHandPose.m_DoFArray[7], 0.5f * a.m_RightHandPose.m_DoFArray[7]);
    // The w lane of the sample's rotation is positive, so it already lies on the identity's side
    // and the expected sum needs no sign flip.
    ExpectNear4(out.m_RootX.q, Normalize(0.5f * a.m_RootX.q + float4{0, 0, 0, 0.5f}), 1e-6f);
    ExpectNear4(out.m_RootX.t, 0.5f * a.m_RootX.t, 1e-6f);
    ExpectNear4(out.m_RootX.s, float4{0.5f, 0.5f, 0.5f, 0.5f}, 0.0f); // scale is not completed
}

// The negated rotations make b the same pose as a. Summed as they stand, 0.5 * q and 0.5 * -q
// cancel to zero, which has no direction to normalise, so the blend has to turn one of them round
// first.
TEST(HumanPose, BlendFlipsOpposedRotationsIntoOneHemisphere)
{
    HumanPose a = HumanPoseTestSample(0.2f);
    HumanPose b = a;
    b.m_RootX.q = -a.m_RootX.q;
    b.m_GoalArray[2].m_X.q = -a.m_GoalArray[2].m_X.q;
    const HumanPose* poses[] = {&a, &b};
    const float weights[] = {0.5f, 0.5f};
    HumanPose out;
    HumanPoseBlend(out, poses, weights, 2);
    ExpectNear4(out.m_RootX.q, a.m_RootX.q, 1e-6f);
    ExpectNear4(out.m_GoalArray[2].m_X.q, a.m_GoalArray[2].m_X.q, 1e-6f);
}

TEST(HumanPose, OverrideBlendAtFullAndZeroWeight)
{
    const HumanPose source = HumanPoseTestSample(0.7f);
    const HumanPose before = HumanPoseTestSample(-0.3f);
    // Goal 0, muscle 6 and the left hand get no bit. They sit next to masked channels and have to
    // keep their old values, which catches a bit index that is off by one.
    HumanPoseMask mask;
    mask.Set(HumanPoseMask::kRootBit);
    mask.Set(HumanPoseMask::kFirstMuscleBit + 5);
    mask.Set(HumanPoseMask::kFirstGoalBit + 1);
    mask.Set(HumanPoseMask::kRightHandBit);

    HumanPose untouched = before;
    HumanPoseBlendMasked(untouched, source, mask, 0.0f);
    ExpectPosesNear(untouched, before, 0.0f);

    HumanPose full = before;
    HumanPoseBlendMasked(full, source, mask, 1.0f);
    EXPECT_EQ(full.m_RootX.q, source.m_RootX.q);
    EXPECT_EQ(full.m_GoalArray[1].m_X.t, source.m_GoalArray[1].m_X.t);
    EXPECT_EQ(full.m_GoalArray[0].m_X.t, before.m_GoalArray[0].m_X.t);
    EXPECT_EQ(full.m_DoFArray[5], source.m_DoFArray[5]);
    EXPECT_EQ(full.m_DoFArray[6], before.m_DoFArray[6]);
    EXPECT_EQ(full.m_RightHandPose.m_DoFArray[3], source.m_RightHandPose.m_DoFArray[3]);
    EXPECT_EQ(full.m_LeftHandPose.m_DoFArray[3], before.m_LeftHandPose.m_DoFArray[3]);

    HumanPose half = before;
    HumanPoseBlendMasked(half, source, mask, 0.5f);
    // Muscle 5 is -0.25 before and 0.75 in the source, so half way is 0.25.
    EXPECT_FLOAT_EQ(half.m_DoFArray[5], 0.5f * (before.m_DoFArray[5] + source.m_DoFArray[5]));
    ExpectNear4(half.m_RootX.t, 0.5f * (before.m_RootX.t + source.m_RootX.t), 1e-6f);
}

// Unlike the masked blend, the masked copy does not keep the target's unmasked translations,
// rotations and muscles: they go back to the values of a default pose.
TEST(HumanPose, CopyMaskedWithOnlyTheRootResetsTheRest)
{
    const HumanPose source = HumanPoseTestSample(0.6f);
    HumanPose out = HumanPoseTestSample(-0.5f);
    HumanPoseMask rootOnly;
    rootOnly.Set(HumanPoseMask::kRootBit);
    HumanPoseCopyMasked(out, source, rootOnly);
    EXPECT_EQ(out.m_RootX.t, source.m_RootX.t);
    EXPECT_EQ(out.m_RootX.q, source.m_RootX.q);
    HumanPose cleared;
    cleared.m_RootX = source.m_RootX;
    ExpectPosesNear(out, cleared, 0.0f);
    // Goal weights are not part of the copy.
    EXPECT_EQ(out.m_GoalArray[3].m_WeightT, 0.1f * 3.0f);

    HumanPose all = HumanPoseTestSample(-0.5f);
    HumanPoseCopyMasked(all, source, HumanPoseMask::Full());
    ExpectPosesNear(all, source, 0.0f);
}

TEST(HumanPose, MirrorSwapsSidesAndTwiceRestoresThePose)
{
    const HumanPose original = HumanPoseTestSample(0.35f);
    HumanPose once = original;
    HumanPoseMirror(once);
    EXPECT_EQ(once.m_RightHandPose.m_DoFArray[4], original.m_LeftHandPose.m_DoFArray[4]);
    // The pairs checked here lie 9 apart for the arms and 8 apart for the legs. With seed 0.35,
    // muscle 43 receives 0.69 from muscle 34.
    EXPECT_EQ(once.m_DoFArray[43], original.m_DoFArray[34]); // left arm into right
    EXPECT_EQ(once.m_DoFArray[18], original.m_DoFArray[26]); // right leg into left
    EXPECT_EQ(once.m_DoFArray[1], -original.m_DoFArray[1]);
    EXPECT_EQ(once.m_DoFArray[12], original.m_DoFArray[12]); // eyes stay with their eye
    EXPECT_EQ(once.m_GoalArray[0].m_X.t.x, -original.m_GoalArray[1].m_X.t.x);
    // Goal 0 has rotation weight 0 and goal 1 has 0.2, so this equality shows that the weights
    // stay in place while the goal transforms change sides.
    EXPECT_EQ(once.m_GoalArray[0].m_WeightR, original.m_GoalArray[0].m_WeightR);
    EXPECT_EQ(once.m_RootX.t.x, -original.m_RootX.t.x);

    HumanPose twice = once;
    HumanPoseMirror(twice);
    ExpectPosesNear(twice, original, 1e-6f);
}

TEST(HumanPose, SubtractThenAddRestoresThePose)
{
    const HumanPose a = HumanPoseTestSample(0.45f);
    const HumanPose b = HumanPoseTestSample(-0.15f);
    HumanPose delta;
    // The result comes first, then the pose, then the base taken away from it. Each muscle of the
    // delta is about 0.45 - (-0.15) = 0.6.
    HumanPoseSub(delta, a, b);
    HumanPose back;
    HumanPoseAdd(back, b, delta);
    ExpectPosesNear(back, a, 2e-6f);

    // Weight 1 is the pose itself; weight 0 the rest pose.
    HumanPose same;
    HumanPoseWeight(same, a, 1.0f);
    ExpectPosesNear(same, a, 1e-6f);
    HumanPose rest;
    HumanPoseWeight(rest, a, 0.0f);
    ExpectPosesNear(rest, HumanPose(), 1e-7f);

    // Adding a delta at weight 1 through the additive blend lands on the same pose.
    HumanPose layered = b;
    // This form adds in place, so the target has to hold the base pose b before the call.
    HumanPoseAddMasked(layered, delta, HumanPoseMask::Full(), 1.0f);
    ExpectPosesNear(layered, a, 2e-6f);
}
