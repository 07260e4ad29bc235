/*
 * Does the arithmetic on whole poses: copying, adding, subtracting, weighting, mirroring and
 * blending. Transforms combine through quaternion products or normalised sums, while muscles are
 * plain floats handled lane by lane. HumanPoseSub yields a difference that HumanPoseAdd or
 * HumanPoseAddMasked can lay back over a base pose. What gets written is the root, the goal
 * transforms and the muscles of body and hands; the destination's look-at values, goal weights and
 * remaining hand fields stay as they were.
 */
#include "Runtime/Kinetra/HumanPose.h"

#include <utility>

namespace kinetra
{
namespace
{
// The callable is a template parameter so that it may capture, as the weight in HumanPoseWeight
// does; the plain function pointer of HumanPoseMuscleLoop only takes lambdas without captures.
template <class Function>
void ForEachPoseMuscle(HumanPose& pose, Function&& function)
{
    for (float& value : pose.m_DoFArray)
        function(value);
    for (float& value : pose.m_LeftHandPose.m_DoFArray)
        function(value);
    for (float& value : pose.m_RightHandPose.m_DoFArray)
        function(value);
}

// (t, q) weighted from identity; the scale becomes 1.
xform HumanPoseWeightedXform(const xform& x, float weight)
{
    // Scaling x, y, z but not w multiplies the tangent of the half angle by the weight, so the
    // angle itself is not quite linear. A 90 degree turn about x, (0.707, 0, 0, 0.707), at weight
    // 0.5 becomes (0.354, 0, 0, 0.707) before normalising, a turn of about 53 degrees.
    xform r;
    r.t = weight * x.t;
    r.q = Normalize(float4{x.q.x * weight, x.q.y * weight, x.q.z * weight, x.q.w});
    r.s = {1, 1, 1, 1};
    return r;
}

xform HumanPoseLerpXform(const xform& from, const xform& to, float weight)
{
    xform r;
    r.t = from.t + weight * (to.t - from.t);
    // q and -q are the same rotation. Flipping the target into the hemisphere of the start makes
    // the blend take the short way round and keeps the sum from cancelling out.
    const float4 target = SignOfDot(from.q, to.q) * to.q;
    r.q = Normalize(from.q + weight * (target - from.q));
    r.s = from.s + weight * (to.s - from.s);
    return r;
}

// Each lane is read before it is written and no other lane is looked at, so destination may be the
// same pose as a or b.
void HumanPoseMuscleLoop(HumanPose& destination, const HumanPose& a, const HumanPose& b, float (*op)(float, float))
{
    for (int j = 0; j < HumanPose::kDoFCount; ++j)
        destination.m_DoFArray[j] = op(a.m_DoFArray[j], b.m_DoFArray[j]);
    for (int j = 0; j < HandPose::kDoFCount; ++j)
    {
        destination.m_LeftHandPose.m_DoFArray[j] = op(a.m_LeftHandPose.m_DoFArray[j], b.m_LeftHandPose.m_DoFArray[j]);
        destination.m_RightHandPose.m_DoFArray[j] =
            op(a.m_RightHandPose.m_DoFArray[j], b.m_RightHandPose.m_DoFArray[j]);
    }
}

xform HumanPoseSubXform(const xform& a, const xform& b)
{
    // Expresses a in the frame of b, so XformMul(b, result) gives a's translation and rotation
    // back as long as b has unit scale. Scale takes no part in the difference and is set to 1.
    const float4 inverse = QuatConj(b.q);
    xform r;
    r.t = QuatRotate(inverse, a.t - b.t);
    r.q = Normalize(QuatMul(inverse, a.q));
    r.s = {1, 1, 1, 1};
    return r;
}
} // namespace

void HumanPoseClear(HumanPose& pose)
{
    pose.m_RootX = xform::Identity();
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = xform::Identity();
    ForEachPoseMuscle(pose, [](float& value) { value = 0.0f; });
}

// With musclesOnly the destination keeps its own root and goals; HumanPoseToSkeletonPose relies on
// this when it loads a second set of muscles into a pose whose root is already placed.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    HumanPoseMuscleLoop(destination, source, source, [](float a, float) { return a; });
    if (musclesOnly)
        return;
    destination.m_RootX = source.m_RootX;
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        destination.m_GoalArray[g].m_X = source.m_GoalArray[g].m_X;
}

// Parts outside the mask are reset to identity or zero, unlike in HumanPoseBlendMasked, which
// leaves them alone.
void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (mask.IsFull())
    {
        HumanPoseCopy(destination, source, false);
        return;
    }
    destination.m_RootX = mask.Test(HumanPoseMask::kRootBit) ? source.m_RootX : xform::Identity();
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        destination.m_GoalArray[g].m_X =
            mask.Test(HumanPoseMask::kFirstGoalBit + g) ? source.m_GoalArray[g].m_X : xform::Identity();
    for (int j = 0; j < HumanPose::kDoFCount; ++j)
        destination.m_DoFArray[j] = mask.Test(HumanPoseMask::kFirstMuscleBit + j) ? source.m_DoFArray[j] : 0.0f;
    const bool left = mask.Test(HumanPoseMask::kLeftHandBit);
    const bool right = mask.Test(HumanPoseMask::kRightHandBit);
    for (int j = 0; j < HandPose::kDoFCount; ++j)
    {
        destination.m_LeftHandPose.m_DoFArray[j] = left ? source.m_LeftHandPose.m_DoFArray[j] : 0.0f;
        destination.m_RightHandPose.m_DoFArray[j] = right ? source.m_RightHandPose.m_DoFArray[j] : 0.0f;
    }
}

// The order matters for transforms: b is applied in the space of a. To undo HumanPoseSub(d, a, b),
// the base goes first, as in HumanPoseAdd(r, b, d).
void HumanPoseAdd(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    destination.m_RootX = XformMul(a.m_RootX, b.m_RootX);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        destination.m_GoalArray[g].m_X = XformMul(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    HumanPoseMuscleLoop(destination, a, b, [](float x, float y) { return x + y; });
}

void HumanPoseSub(HumanPose& destination, const HumanPose& a, const HumanPose& b)
{
    destination.m_RootX = HumanPoseSubXform(a.m_RootX, b.m_RootX);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        destination.m_GoalArray[g].m_X = HumanPoseSubXform(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    HumanPoseMuscleLoop(destination, a, b, [](float x, float y) { return x - y; });
}

void HumanPoseWeight(HumanPose& destination, const HumanPose& source, float weight)
{
    destination.m_RootX = HumanPoseWeightedXform(source.m_RootX, weight);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        destination.m_GoalArray[g].m_X = HumanPoseWeightedXform(source.m_GoalArray[g].m_X, weight);
    // The root and goals were already written with their weighted values, so only the muscles may
    // be copied here; a full copy would overwrite them.
    HumanPoseCopy(destination, source, true);
    ForEachPoseMuscle(destination, [weight](float& value) { value *= weight; });
}

// Reflects the pose across the plane x = 0. Applying it twice gives the first pose back, apart
// from rounding and the normalising of goal rotations.
void HumanPoseMirror(HumanPose& pose)
{
    // The first 18 lanes belong to bones without a left or right twin. By the table in
    // HumanBoneMuscleLanes they are stored as z, y, x or as z, y; the z lanes keep their sign, and
    // the y and roll lanes change it.
    static constexpr float kBodySigns[18] = {1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int j = 0; j < 18; ++j)
        pose.m_DoFArray[j] *= kBodySigns[j];
    // Paired limbs trade lanes without a sign change: 34-42 with 43-51 here, 18-25 with 26-33
    // below.
    for (int j = 0; j < 9; ++j)
        std::swap(pose.m_DoFArray[34 + j], pose.m_DoFArray[43 + j]);
    for (int j = 0; j < 8; ++j)
        std::swap(pose.m_DoFArray[18 + j], pose.m_DoFArray[26 + j]);

    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    const float4 flipT = {-1, 1, 1, 1};
    // Reflecting a rotation across x = 0 keeps the x and w parts of its quaternion and negates y
    // and z.
    const float4 flipQ = {1, -1, -1, 1};
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        x.t = x.t * flipT;
        // The foot and hand frames are not symmetric themselves: turn them half a revolution back.
        const float4 turn = g < 2 ? float4{0, 1, 0, 0} : float4{0, 0, 1, 0};
        x.q = Normalize(QuatMul(x.q * flipQ, turn));
    }
    pose.m_RootX.t = pose.m_RootX.t * flipT;
    pose.m_RootX.q = pose.m_RootX.q * flipQ;
    for (int j = 0; j < HandPose::kDoFCount; ++j)
        std::swap(pose.m_LeftHandPose.m_DoFArray[j], pose.m_RightHandPose.m_DoFArray[j]);
}

// The destination is cleared before the inputs are read, so it must not be one of the poses.
// Weights are not normalised: muscles with a weight sum of 0.5 end up halfway to zero. A count of
// 0 gives zero muscles and translations with identity rotations.
void HumanPoseBlend(HumanPose& destination, const HumanPose* const* poses, const float* weights, uint32_t count)
{
    const float4 zero = {0, 0, 0, 0};
    xform* targets[1 + HumanPose::kGoalCount] = {&destination.m_RootX};
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        targets[1 + g] = &destination.m_GoalArray[g].m_X;
    for (xform* x : targets)
        *x = xform{zero, zero, zero};
    ForEachPoseMuscle(destination, [](float& value) { value = 0.0f; });

    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const HumanPose& pose = *poses[i];
        const float w = weights[i];
        sum += w;
        for (int j = 0; j < HumanPose::kDoFCount; ++j)
            destination.m_DoFArray[j] += w * pose.m_DoFArray[j];
        for (int j = 0; j < HandPose::kDoFCount; ++j)
        {
            destination.m_LeftHandPose.m_DoFArray[j] += w * pose.m_LeftHandPose.m_DoFArray[j];
            destination.m_RightHandPose.m_DoFArray[j] += w * pose.m_RightHandPose.m_DoFArray[j];
        }
        for (int k = 0; k < 1 + HumanPose::kGoalCount; ++k)
        {
            const xform& source = k == 0 ? pose.m_RootX : pose.m_GoalArray[k - 1].m_X;
            xform& x = *targets[k];
            x.t = x.t + w * source.t;
            // The sum starts as a zero quaternion, whose dot product is 0 and whose sign is
            // therefore +1, so the first pose sets the hemisphere and later ones are flipped to
            // match it.
            x.q = x.q + (SignOfDot(x.q, source.q) * w) * source.q;
            x.s = x.s + w * source.s;
        }
    }
    // Weight missing from 1 goes to the identity rotation; without it, normalising would blow a
    // lone low-weight pose up to its full turn. One pose turned 90 degrees about x at weight 0.25
    // sums to (0.177, 0, 0, 0.177), gains 0.75 in w and ends as a turn of about 22 degrees.
    float rest = 1.0f - sum;
    rest = rest < 0.0f ? 0.0f : (rest > 1.0f ? 1.0f : rest);
    for (xform* x : targets)
        x->q = Normalize(x->q + float4{0, 0, 0, rest});
}

void HumanPoseBlendMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight)
{
    // Written as a negated comparison so that a NaN weight also returns here.
    if (!(weight > 0.0f))
        return;
    // From weight 1 upwards the source is copied exactly, which avoids rounding and keeps larger
    // weights from overshooting. Below that, 0.2 blended towards 0.6 at weight 0.25 gives 0.3.
    const bool full = weight >= 1.0f;
    auto blend = [full, weight](float& d, float s) { d = full ? s : (1.0f - weight) * d + weight * s; };
    for (int j = 0; j < HumanPose::kDoFCount; ++j)
        if (mask.Test(HumanPoseMask::kFirstMuscleBit + j))
            blend(destination.m_DoFArray[j], source.m_DoFArray[j]);
    for (int j = 0; j < HandPose::kDoFCount; ++j)
    {
        if (mask.Test(HumanPoseMask::kLeftHandBit))
            blend(destination.m_LeftHandPose.m_DoFArray[j], source.m_LeftHandPose.m_DoFArray[j]);
        if (mask.Test(HumanPoseMask::kRightHandBit))
            blend(destination.m_RightHandPose.m_DoFArray[j], source.m_RightHandPose.m_DoFArray[j]);
    }
    auto blendX = [full, weight](xform& d, const xform& s) { d = full ? s : HumanPoseLerpXform(d, s, weight); };
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        if (mask.Test(HumanPoseMask::kFirstGoalBit + g))
            blendX(destination.m_GoalArray[g].m_X, source.m_GoalArray[g].m_X);
    if (mask.Test(HumanPoseMask::kRootBit))
        blendX(destination.m_RootX, source.m_RootX);
}

// The weight has no upper limit here: a weight of 2 adds the muscles twice.
void HumanPoseAddMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask, float weight)
{
    if (!(weight > 0.0f))
        return;
    for (int j = 0; j < HumanPose::kDoFCount; ++j)
        if (mask.Test(HumanPoseMask::kFirstMuscleBit + j))
            destination.m_DoFArray[j] += weight * source.m_DoFArray[j];
    for (int j = 0; j < HandPose::kDoFCount; ++j)
    {
        if (mask.Test(HumanPoseMask::kLeftHandBit))
            destination.m_LeftHandPose.m_DoFArray[j] += weight * source.m_LeftHandPose.m_DoFArray[j];
        if (mask.Test(HumanPoseMask::kRightHandBit))
            destination.m_RightHandPose.m_DoFArray[j] += weight * source.m_RightHandPose.m_DoFArray[j];
    }
    // The weighted transform goes on the right, so the offset acts in the goal's own space, and
    // its unit scale leaves the destination's scale unchanged.
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        if (mask.Test(HumanPoseMask::kFirstGoalBit + g))
            destination.m_GoalArray[g].m_X =
                XformMul(destination.m_GoalArray[g].m_X, HumanPoseWeightedXform(source.m_GoalArray[g].m_X, weight));
    if (mask.Test(HumanPoseMask::kRootBit))
        destination.m_RootX = XformMul(destination.m_RootX, HumanPoseWeightedXform(source.m_RootX, weight));
}

bool HumanPoseMaskHasLegs(const HumanPoseMask& mask)
{
    // Mask bits sit one above muscle indices, so 19-34 stand for muscles 18-33, eight per side. A
    // single clear bit makes the answer false.
    for (int bit = 19; bit <= 34; ++bit)
        if (!mask.Test(bit))
            return false;
    return true;
}
} // namespace kinetra
