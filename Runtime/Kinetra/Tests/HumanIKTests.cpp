/*
 * Poses a small standing body, runs the human IK on it and measures where the bones end up. Most
 * tests build a fresh body, fill in a HumanPose with goals or a look-at target and their weights,
 * solve, and then read the global pose for positions and aim or the local pose for the turn a
 * single bone took. The solver works from both poses, so the global one has to match the local one
 * before each solve and is rebuilt after it. A few helpers are also called directly, where a full
 * solve would hide their share of the result.
 */
#include "Runtime/Kinetra/HumanIK.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Kinetra/ChainedAllocator.h"
#include "Runtime/Kinetra/Tests/KinetraTestSupport.h"

using namespace kinetra;

namespace
{
// A standing body, node = bone, every node with plain axes (bone axis x). The
// left arm is straight along -x; the right arm and both legs bend a little.
struct HumanIKBody
{
    // The skeleton and the poses come from this allocator, and the struct makes no destroy call
    // for them; use none of these pointers after the body is gone.
    memory::ChainedAllocator allocator{8192};
    Human human;
    Skeleton* skeleton = nullptr;
    SkeletonPose* rest = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    SkeletonPose* scratch = nullptr;

    HumanIKBody()
    {
        // Each parent has a lower index than its child.
        const int32_t parents[kLastHumanBone] = {-1, 0,  0,  1,  2,  3,  4,  0, 7, 8,  9,  8,
                                                 8,  11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10};
        float4 positions[kLastHumanBone];
        for (int i = 0; i < kLastHumanBone; ++i)
            positions[i] = KinetraTests::kStandingBodyPositions[i];
        // Knees and the right elbow are moved off the line of their limb, because a perfectly
        // straight limb defines no plane to bend in. The left arm is flattened instead, so that a
        // twist along it cannot move the hand.
        positions[kLeftLowerLeg].z = 0.05f;
        positions[kRightLowerLeg].z = 0.05f;
        positions[kLeftLowerArm].z = 0.0f;
        positions[kLeftHand].z = 0.0f;
        positions[kRightLowerArm].z = -0.05f;
        positions[kRightHand].z = 0.0f;
        skeleton = CreateSkeleton(kLastHumanBone, 1, allocator);
        rest = CreateSkeletonPose(skeleton, allocator);
        for (int i = 0; i < kLastHumanBone; ++i)
        {
            skeleton->m_Node.Get()[i].m_ParentId = parents[i];
            skeleton->m_Node.Get()[i].m_AxesId = 0;
            human.m_HumanBoneIndex[i] = i;
            rest->m_X.Get()[i] = xform::Identity();
            // The root keeps its position and the others store the offset from their parent. With
            // identity rotations the offsets simply add up, so the global pose gives back the
            // positions above.
            rest->m_X.Get()[i].t = parents[i] < 0 ? positions[i] : positions[i] - positions[parents[i]];
        }
        human.m_Skeleton.Set(skeleton);
        human.m_SkeletonPose.Set(rest);
        local = CreateSkeletonPose(skeleton, allocator);
        global = CreateSkeletonPose(skeleton, allocator);
        scratch = CreateSkeletonPose(skeleton, allocator);
        SkeletonPoseCopy(*rest, *local);
        SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    }
    void Solve(const HumanPose& pose)
    {
        // Only the local pose is relied on as the result; the global pose is recomputed from it so
        // that G() shows the solved body.
        HumanSolveIK(human, pose, *local, *global, *scratch);
        SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    }
    // Refers into the global pose, which the next Solve overwrites; tests that need the value from
    // before a solve copy it first.
    const xform& G(int bone) const { return global->m_X.Get()[bone]; }
};

float HumanIKDistance(const float4& a, const float4& b)
{
    const float4 d = a - b;
    return std::sqrt(Dot3(d, d));
}

// Angle in radians between two unit rotations. The absolute value makes q and -q count as the same
// rotation, and the cap at 1 keeps rounding from giving acos a value it answers with NaN.
float HumanIKAngle(const float4& a, const float4& b)
{
    const float d = std::fabs(Dot4(a, b));
    return 2.0f * std::acos(d > 1.0f ? 1.0f : d);
}
} // namespace

TEST(HumanIK, NothingAskedLeavesThePosesAlone)
{
    HumanIKBody body;
    HumanPose pose;
    // Targets are filled in but no weight is, so a solver that ignored the weights would move the
    // body and fail the exact comparisons below.
    pose.m_LookAtPosition = {0, 1.6f, 1, 0};
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X.t = {0, 0, 0.5f, 0};
    HumanSolveIK(body.human, pose, *body.local, *body.global, *body.scratch);
    for (int i = 0; i < kLastHumanBone; ++i)
    {
        EXPECT_EQ(body.local->m_X.Get()[i].t, body.rest->m_X.Get()[i].t) << i;
        EXPECT_EQ(body.local->m_X.Get()[i].q, body.rest->m_X.Get()[i].q) << i;
    }
}

TEST(HumanIK, PositionGoalsBringTheLimbEndOnto)
{
    const struct
    {
        int goal;
        int end;
        float4 target;
        float weight;
    } cases[] = {
        {3, kRightHand, {0.55f, 1.3f, 0.1f, 0}, 1.0f},
        {1, kRightFoot, {0.15f, 0.3f, 0.2f, 0}, 1.0f},
        {0, kLeftFoot, {-0.12f, 0.2f, 0.15f, 0}, 1.0f},
    };
    for (const auto& c : cases)
    {
        HumanIKBody body;
        const float4 start = body.G(c.end).t;
        HumanPose pose;
        pose.m_GoalArray[c.goal].m_X.t = c.target;
        pose.m_GoalArray[c.goal].m_WeightT = c.weight;
        body.Solve(pose);
        // Weight 1 gives the target itself; a smaller weight asks for a point on the straight line
        // from where the limb end started.
        const float4 wanted = start + c.weight * (c.target - start);
        EXPECT_LT(HumanIKDistance(body.G(c.end).t, wanted), 2e-4f) << c.goal << " at " << c.weight;
    }
}

TEST(HumanIK, StretchLengthensLimbsNearOrBeyondReach)
{
    // The right arm reaches 2 x 0.255 from its shoulder; stretch 0.05 starts at 95 % of that.
    const float reach = 2.0f * std::sqrt(0.25f * 0.25f + 0.05f * 0.05f);
    const struct
    {
        float ratio;
        // The ramp is eased, not linear: ratio 1.0 lies midway between 0.95 and 1.05 but gets a
        // quarter of the stretch, 1.0125, while 1.05 already gets all of it.
        float factor;
    } cases[] = {{0.9f, 1.0f}, {1.0f, 1.0f + 0.05f * 0.25f}, {1.05f, 1.05f}, {2.0f, 1.05f}};
    for (const auto& c : cases)
    {
        HumanIKBody body;
        const float4 shoulder = body.G(kRightUpperArm).t;
        const float4 target = shoulder + float4{0, -c.ratio * reach, 0, 0};
        const float4 hand = body.local->m_X.Get()[kRightHand].t;
        const float4 elbow = body.local->m_X.Get()[kRightLowerArm].t;
        // Called without the solve, so only the bone offsets change. The hand's z offset of 0.05,
        // for example, becomes 0.050625 at ratio 1.0 and 0.0525 from 1.05 on.
        Skeleton2BoneAdjustLength(*body.skeleton, kRightUpperArm, kRightLowerArm, kRightHand, target,
                                  float4{0.05f, 0.05f, 0.05f, 0.05f}, *body.local, *body.global);
        EXPECT_NEAR(body.local->m_X.Get()[kRightHand].t.z, c.factor * hand.z, 1e-6f) << c.ratio;
        EXPECT_NEAR(body.local->m_X.Get()[kRightLowerArm].t.x, c.factor * elbow.x, 1e-6f) << c.ratio;
    }

    // Beyond reach the arm ends up straight towards the target, 5 % longer.
    HumanIKBody body;
    HumanPose pose;
    const float4 shoulder = body.G(kRightUpperArm).t;
    // One unit down is far out of range: the reach is about 0.51, or 0.535 when fully stretched.
    pose.m_GoalArray[3].m_X.t = shoulder + float4{0, -1, 0, 0};
    pose.m_GoalArray[3].m_WeightT = 1.0f;
    body.human.m_ArmStretch = 0.05f;
    body.Solve(pose);
    const float4 hand = body.G(kRightHand).t;
    EXPECT_NEAR(HumanIKDistance(hand, shoulder), 1.05f * reach, 2e-4f);
    EXPECT_NEAR(hand.x, shoulder.x, 2e-4f);
}

TEST(HumanIK, RotationGoalTurnsTheEndBoneAndTwistsTheLowerOne)
{
    const float4 goal = Normalize(float4{0.6f, 0.2f, -0.1f, 0.7f});
    for (const float weight : {1.0f, 0.5f})
    {
        HumanIKBody body;
        const float4 handBefore = body.G(kLeftHand).t;
        // The goal is given in goal space, not as the bone's own rotation, so the hand is
        // converted the same way before and after the solve.
        const float4 before = HumanGetGoalRotation(body.human, kLeftHand, body.G(kLeftHand).q);
        HumanPose pose;
        pose.m_GoalArray[2].m_X.q = goal;
        pose.m_GoalArray[2].m_WeightR = weight;
        body.Solve(pose);
        const float4 after = HumanGetGoalRotation(body.human, kLeftHand, body.G(kLeftHand).q);
        // A normalised blend from the old rotation. The sign puts the goal on the same side as the
        // start, so the blend takes the shorter way round; at weight 1 it is the goal, up to sign.
        const float4 wanted = Normalize(before + weight * (SignOfDot(before, goal) * goal - before));
        EXPECT_LT(HumanIKAngle(after, wanted), 2e-3f) << weight;
        // Along the straight arm the twist turns the forearm about itself: the hand stays put.
        EXPECT_LT(HumanIKDistance(body.G(kLeftHand).t, handBefore), 1e-5f);
        // This rotation was the identity at rest, so what it holds now came from the solve. A turn
        // purely about the bone axis x leaves y and z at zero, and x above 0.05 means more than
        // about 5.7 degrees.
        const float4 roll = body.local->m_X.Get()[kLeftLowerArm].q;
        EXPECT_GT(std::fabs(roll.x), 0.05f) << "the forearm carries the twist";
        EXPECT_NEAR(roll.y, 0.0f, 1e-5f);
        EXPECT_NEAR(roll.z, 0.0f, 1e-5f);
    }
}

TEST(HumanIK, LookAtRotationTurnsTheLookAxisByWeight)
{
    // A bone at the origin looking along -y; the target lies along +x: a quarter turn about z.
    const struct
    {
        float weight;
        // The weight scales the z part before normalising, which is the tangent of the half angle.
        // Weight 0.5 therefore turns by 2 * atan(0.5), about 53 degrees, not 45.
        float4 turn;
    } cases[] = {
        {1.0f, Normalize(float4{0, 0, 1, 1})},
        {0.5f, Normalize(float4{0, 0, 0.5f, 1})},
        {0.0f, {0, 0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        const float4 r = HumanLookAtRotation(xform::Identity(), float4{0, 0, 0, 0}, float4{0, 0, 0, 1},
                                             float4{0, 1, 0, 0}, float4{2, 0, 0, 0}, c.weight);
        EXPECT_GT(std::fabs(Dot4(r, c.turn)), 1.0f - 1e-6f) << c.weight;
    }
    // Compared without a tolerance, so the offsets must hold these very literals; a computed
    // square root of 0.5 differs from 0.707107f.
    EXPECT_EQ(HumanGetGoalOrientationOffset(0), (float4{0.5f, -0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(HumanGetGoalOrientationOffset(2), (float4{0.707107f, 0, 0.707107f, 0}));
    EXPECT_EQ(HumanGetGoalOrientationOffset(3), (float4{0, 0.707107f, 0, 0.707107f}));
}

TEST(HumanIK, HeadAndEyesTurnTowardsTheTarget)
{
    // The head looks along its -y: straight down at rest. A target ahead and below is reached by the
    // neck and three head passes at full weight; the eyes look along their +x.
    const float4 target = {0.3f, 0.8f, 0.6f, 0};
    HumanIKBody body;
    HumanPose pose;
    pose.m_LookAtPosition = target;
    // Lane x is the clamp and y the body, both off here; z and w drive the head and the eyes.
    pose.m_LookAtWeight = {0, 0, 1, 1};
    body.Solve(pose);
    const xform& head = body.G(kHead);
    // The head is judged from the midpoint between the eyes, not from its own pivot, while each
    // eye further down is judged from its own position.
    const float4 eyes = 0.5f * (body.G(kLeftEye).t + body.G(kRightEye).t);
    const float4 look = QuatRotate(head.q, float4{0, -1, 0, 0});
    const float4 toTarget = target - eyes;
    EXPECT_GT(Dot3(look, toTarget) / std::sqrt(Dot3(toTarget, toTarget)), 0.999f);
    EXPECT_GT(std::fabs(body.local->m_X.Get()[kNeck].q.w), 0.0f);
    // A w below 0.9999 means a turn of more than about 1.6 degrees.
    EXPECT_LT(body.local->m_X.Get()[kNeck].q.w, 0.9999f) << "the neck takes part of the turn";
    for (const int eye : {kLeftEye, kRightEye})
    {
        const xform& x = body.G(eye);
        const float4 axis = QuatRotate(x.q, float4{1, 0, 0, 0});
        const float4 to = target - x.t;
        EXPECT_GT(Dot3(axis, to) / std::sqrt(Dot3(to, to)), 0.9999f) << eye;
    }

    // A clamp lane opens a cone of (1 - x) half turns round the head's forward direction: this
    // target, about 35 degrees off, stays put inside a 90-degree cone and is drawn towards forward by a 9-degree one.
    for (const float clamp : {0.5f, 0.95f})
    {
        HumanIKBody clamped;
        HumanPose limited = pose;
        limited.m_LookAtWeight.x = clamp;
        clamped.Solve(limited);
        // Minus y is the cosine of the angle away from straight down, so a larger value means a
        // smaller turn.
        const float4 turned = QuatRotate(clamped.G(kHead).q, float4{0, -1, 0, 0});
        if (clamp == 0.5f)
            EXPECT_GT(Dot3(turned, look), 1.0f - 1e-5f);
        else
            EXPECT_GT(-turned.y, -look.y + 1e-3f) << "the head turns less far from straight down";
    }

    // The body lane alone turns spine and chest; without a chest the spine turns all the way.
    for (const bool chest : {true, false})
    {
        HumanIKBody torso;
        // Index -1 takes the chest out of the human, but its node stays in the skeleton. Its local
        // rotation can still be read and must be exactly the identity it had at rest.
        if (!chest)
            torso.human.m_HumanBoneIndex[kChest] = -1;
        HumanPose turn;
        turn.m_LookAtPosition = target;
        turn.m_LookAtWeight = {0, 1, 0, 0};
        torso.Solve(turn);
        const float spineTurn = HumanIKAngle(torso.local->m_X.Get()[kSpine].q, float4{0, 0, 0, 1});
        const float chestTurn = HumanIKAngle(torso.local->m_X.Get()[kChest].q, float4{0, 0, 0, 1});
        EXPECT_GT(spineTurn, 0.1f);
        if (chest)
            EXPECT_GT(chestTurn, 0.1f);
        else
            EXPECT_EQ(chestTurn, 0.0f);
    }
}
