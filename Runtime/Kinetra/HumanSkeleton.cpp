/*
 * Turns muscle values into joint rotations through a table that gives each bone its muscles, then
 * places the hips and the root. HumanPoseToSkeletonPose runs the sequence: scale and place root
 * and goals, start from the rest pose, fold the muscles of unmapped bones into mapped ones, set
 * the rotations, and derive the body frame from the resulting global pose. HumanTwistPose works on
 * a finished local pose and passes part of each limb segment's roll down to the next.
 */
#include "Runtime/Kinetra/HumanSkeleton.h"

#include "Runtime/Kinetra/Hand.h"
#include "Runtime/Kinetra/Muscle.h"

namespace kinetra
{
namespace
{
// Gives -1 both for a bone number out of range and for a bone the human does not map, so callers
// need a single test.
int32_t HumanSkeletonNode(const Human& human, int bone)
{
    return bone >= 0 && bone < kLastHumanBone ? human.m_HumanBoneIndex[bone] : -1;
}

float HumanSkeletonAxisLength(const Skeleton& skeleton, int32_t node)
{
    if (node < 0 || uint32_t(node) >= skeleton.m_Count)
        return 0.0f;
    const int32_t axes = skeleton.m_Node.Get()[node].m_AxesId;
    return axes >= 0 && uint32_t(axes) < skeleton.m_AxesCount ? skeleton.m_AxesArray.Get()[axes].m_Length : 0.0f;
}
} // namespace

// Muscles of a bone lie in the pose as z, then y, then x, skipping lanes it lacks: bone 1 has 18,
// 19, 20, while bone 3 has z in 21 and roll in 22 with no y.
HumanBoneMuscles HumanBoneMuscleLanes(int bone)
{
    // Per bone the roll (x), then the y and z lanes.
    static const HumanBoneMuscles kLanes[kLastHumanBone] = {
        {-1, -1, -1}, {20, 19, 18}, {28, 27, 26}, {22, -1, 21}, {30, -1, 29}, {-1, 24, 23}, {-1, 32, 31}, {2, 1, 0},
        {5, 4, 3},    {8, 7, 6},    {11, 10, 9},  {-1, 35, 34}, {-1, 44, 43}, {38, 37, 36}, {47, 46, 45}, {40, -1, 39},
        {49, -1, 48}, {-1, 42, 41}, {-1, 51, 50}, {-1, -1, 25}, {-1, -1, 33}, {-1, 13, 12}, {-1, 15, 14}, {-1, 17, 16}};
    return bone >= 0 && bone < kLastHumanBone ? kLanes[bone] : HumanBoneMuscles{-1, -1, -1};
}

void HumanSetBoneDoF(const Human& human, const HumanPose& pose, SkeletonPose& localPose, int bone)
{
    const int32_t node = HumanSkeletonNode(human, bone);
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (node < 0 || skeleton == nullptr)
        return;
    const HumanBoneMuscles lanes = HumanBoneMuscleLanes(bone);
    // A lane without a muscle is passed as 0.
    auto m = [&pose](int muscle) { return muscle >= 0 ? pose.m_DoFArray[muscle] : 0.0f; };
    SkeletonSetDoF(*skeleton, localPose, float4{m(lanes.x), m(lanes.y), m(lanes.z), 0.0f}, node);
}

void HumanPoseToSkeletonRotations(const Human& human, const HumanPose& pose, SkeletonPose& localPose)
{
    for (int bone = 1; bone < kLastHumanBone; ++bone)
        HumanSetBoneDoF(human, pose, localPose, bone);
    const Skeleton* skeleton = human.m_Skeleton.Get();
    if (skeleton == nullptr)
        return;
    if (human.m_HasLeftHand && human.m_LeftHand.Get() != nullptr)
        HandPoseToSkeletonRotations(*human.m_LeftHand.Get(), *skeleton, pose.m_LeftHandPose, localPose);
    if (human.m_HasRightHand && human.m_RightHand.Get() != nullptr)
        HandPoseToSkeletonRotations(*human.m_RightHand.Get(), *skeleton, pose.m_RightHandPose, localPose);
}

// Only muscles are moved, so this must run before they are turned into rotations; an unmapped bone
// has no node and its values would be lost.
void HumanTransferMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    float* m = pose.m_DoFArray;
    // Clearing the source makes a second call harmless. With no neck, a neck muscle of 0.3 and its
    // counterpart of 0.2 become 0 and 0.5.
    auto fold = [m](int to, int from, float share)
    {
        m[to] += share * m[from];
        m[from] = 0.0f;
    };
    if (human.m_HumanBoneIndex[kNeck] == -1)
        for (int k = 0; k < 3; ++k)
            fold(9 + k, 6 + k, 1.0f);
    if (human.m_HumanBoneIndex[kChest] == -1)
        for (int k = 0; k < 3; ++k)
            fold(0 + k, 3 + k, 1.0f);
    if (human.m_HumanBoneIndex[kLeftShoulder] == -1)
    {
        fold(36, 34, 0.15f);
        fold(37, 35, 0.28125f);
    }
    if (human.m_HumanBoneIndex[kRightShoulder] == -1)
    {
        fold(45, 43, 0.15f);
        fold(46, 44, 0.28125f);
    }
}

// work is overwritten before second is read, so the two must be different poses. On return
// globalPose still holds the state from before the hips and root were placed and has to be
// recomputed before it is used as the global form of localPose.
void HumanPoseToSkeletonPose(const Human& human, const HumanPose& source, const HumanPose* second, const xform& avatarX,
                             HumanPose& work, SkeletonPose& localPose, SkeletonPose& globalPose)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const SkeletonPose* rest = human.m_SkeletonPose.Get();
    const float k = human.m_Scale;
    HumanPoseCopy(work, source, false);
    // The human's scale applies before avatarX, so the avatar's own position is not scaled by it.
    work.m_RootX.t = k * work.m_RootX.t;
    work.m_RootX = XformMul(avatarX, work.m_RootX);
    const HumanPose& goals = second != nullptr ? *second : source;
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        xform x = goals.m_GoalArray[g].m_X;
        x.t = k * x.t;
        x = XformMul(avatarX, x);
        if (g < 2 && skeleton != nullptr)
        {
            // Goals hold the ankle; the foot node's axes know how far the sole's tip lies ahead.
            const float length =
                HumanSkeletonAxisLength(*skeleton, HumanSkeletonNode(human, g == 0 ? kLeftFoot : kRightFoot));
            // Moves the goal along its own negative x axis. x.s carries the avatar's scale, so a
            // length of 0.1 under a scale of 2 shifts it by 0.2.
            x.t = x.t + QuatRotate(x.q, float4{-length * x.s.x, 0, 0, 0});
        }
        work.m_GoalArray[g].m_X = x;
    }
    if (skeleton == nullptr || rest == nullptr)
        return;
    // Starting from the rest pose gives bones that no muscle drives a defined rotation.
    SkeletonPoseCopy(*rest, localPose);
    HumanTransferMissingBoneMuscles(human, work);
    HumanPoseToSkeletonRotations(human, work, localPose);
    SkeletonPoseComputeGlobal(*skeleton, localPose, globalPose);

    const int32_t hips = HumanSkeletonNode(human, kHips);
    if (hips >= 0 && uint32_t(hips) < localPose.m_Count)
    {
        // The mass centre depends on where every limb is, which is why the muscles were applied
        // and the global pose computed first. The hips are then stored relative to the body frame,
        // and node 0 receives the root transform below.
        const float4 centre = HumanComputeMassCenter(human, globalPose);
        const float4 inverse = QuatConj(HumanComputeOrientation(human, globalPose));
        const xform& g = globalPose.m_X.Get()[hips];
        xform& l = localPose.m_X.Get()[hips];
        l.t = QuatRotate(inverse, g.t - centre);
        l.q = Normalize(QuatMul(inverse, g.q));
        l.s = g.s;
    }
    if (second != nullptr)
    {
        // The hips are not touched by this pass, so they keep the placement worked out from
        // source's muscles while the other mapped bones take second's.
        HumanPoseCopy(work, *second, true);
        HumanTransferMissingBoneMuscles(human, work);
        HumanPoseToSkeletonRotations(human, work, localPose);
    }
    if (localPose.m_Count > 0)
        localPose.m_X.Get()[0] = work.m_RootX;
}

void HumanFixTwist(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int upperBone, int lowerBone,
                   const float4& weight)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const int32_t upper = HumanSkeletonNode(human, upperBone);
    const int32_t lower = HumanSkeletonNode(human, lowerBone);
    if (skeleton == nullptr || upper < 0 || lower < 0 || uint32_t(upper) >= localPose.m_Count ||
        uint32_t(lower) >= localPose.m_Count || scratchPose.m_Count < localPose.m_Count)
        return;
    const Node* nodes = skeleton->m_Node.Get();
    xform* local = localPose.m_X.Get();
    xform* scratch = scratchPose.m_X.Get();
    // Rotations of the chain upper .. lower relative to upper's parent.
    auto relative = [&]()
    {
        int32_t chain[64];
        int count = 0;
        for (int32_t n = lower; n >= 0 && count < 64; n = nodes[n].m_ParentId)
        {
            chain[count++] = n;
            if (n == upper)
                break;
        }
        if (count == 0 || chain[count - 1] != upper)
            return false;
        const int32_t parent = nodes[upper].m_ParentId;
        if (parent >= 0)
            scratch[parent].q = {0, 0, 0, 1};
        float4 q = {0, 0, 0, 1};
        for (int i = count - 1; i >= 0; --i)
        {
            q = Normalize(QuatMul(q, local[chain[i]].q));
            scratch[chain[i]].q = q;
        }
        return true;
    };
    if (!relative())
        return;
    // Both values must be saved before the upper bone changes: kept is the orientation the lower
    // bone gets back, before is the reference passed to SkeletonAlign.
    const float4 kept = scratch[lower].q;
    const float4 before = local[upper].q;
    float4 muscles = SkeletonGetDoF(*skeleton, localPose, upper);
    // Only the roll is scaled. With weight 0.25 a roll of 0.8 becomes 0.2, and the rest ends up in
    // the lower bone's local rotation.
    muscles.x = weight.x * muscles.x;
    SkeletonSetDoF(*skeleton, localPose, muscles, upper);
    SkeletonAlign(*skeleton, before, local[upper].q, upper);
    // Refreshes the chain with the changed upper bone, which also overwrites lower's entry; hence
    // kept is written back before the local rotation is solved against the new parent.
    relative();
    scratch[lower].q = kept;
    const int32_t lowerParent = nodes[lower].m_ParentId;
    local[lower].q = Normalize(QuatMul(QuatConj(scratch[lowerParent].q), kept));
}

// Within each limb the outer pair comes first. Were the upper arm handled before the forearm, the
// roll it passes down would be counted as the forearm's own, scaled again and partly pushed on to
// the hand.
void HumanTwistPose(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose)
{
    const struct
    {
        int upper;
        int lower;
        float weight;
    } pairs[] = {
        {kLeftLowerArm, kLeftHand, human.m_ForeArmTwist},   {kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist},
        {kRightLowerArm, kRightHand, human.m_ForeArmTwist}, {kRightUpperArm, kRightLowerArm, human.m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, human.m_LegTwist},       {kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, human.m_LegTwist},     {kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist}};
    for (const auto& pair : pairs)
        HumanFixTwist(human, localPose, scratchPose, pair.upper, pair.lower,
                      float4{pair.weight, pair.weight, pair.weight, pair.weight});
}
} // namespace kinetra
