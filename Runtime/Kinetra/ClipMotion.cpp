/*
 * Computes how a clip moves its object over a step, and blends such results.
 * EvaluateClipGenericMotion handles plain motion curves. For a humanoid,
 * EvaluateClipPreviousHumanRoot first stores the raw root and feet of the previous time in the
 * MotionOutput, and EvaluateClipHumanPose then reads them, replaces the feet and fills in the
 * pose, the step and the target. Times go through ComputeClipMuscleTime, so previous, current and
 * target share one cycle offset. The MotionOutput functions at the end copy, blend, interpolate or
 * add results, touching transforms according to a mask.
 */
#include "Runtime/Kinetra/ClipMotion.h"

#include <cmath>

#include "Runtime/Kinetra/ClipBindings.h"
#include "Runtime/Kinetra/ClipTime.h"
#include "Runtime/Kinetra/ValueArray.h"

namespace kinetra
{
namespace
{
// Seven slots from first: translation x, y, z and rotation x, y, z, w.
xform ClipMotionSampleSlots(const ClipMuscleConstant& constant, ClipMemory& memory, int first, float time)
{
    const Clip* clip = constant.m_Clip.Get();
    // An unbound slot, a missing clip or an index beyond the clip's curves leaves its default, so
    // with nothing bound the result is the identity transform.
    float v[7] = {0, 0, 0, 0, 0, 0, 1};
    for (int k = 0; k < 7; ++k)
    {
        const int32_t curve = constant.m_IndexArray[first + k];
        if (curve >= 0 && clip != nullptr && uint64_t(curve) < clip->GetCurveCount())
            v[k] = SampleClipCurve(*clip, time, memory, uint32_t(curve));
    }
    return xform{{v[0], v[1], v[2], 0}, Normalize(float4{v[3], v[4], v[5], v[6]}), {1, 1, 1, 1}};
}

// Level and orientation offsets, then the loop-blend flags, on motion
// transforms whose first entry is the start (which supplies the kept values).
void ClipMotionApplyOffsets(const ClipMuscleConstant& constant, xform* const* motions, int count)
{
    // This is a reference to the first motion, not a copy. The offset and turn below are taken
    // from its original value, but after the first loop it holds the adjusted start, which is what
    // the loop-blend flags must copy.
    const xform& start = *motions[0];
    float4 offset = {0, constant.m_Level, 0, 0};
    // With level 0.5 and a start height of 2 the offset is -1.5, so the start lands at 0.5 and a
    // motion at 2.3 lands at 0.8.
    if (constant.m_KeepOriginalPositionY)
        offset.y = constant.m_Level - start.t.y;
    if (constant.m_KeepOriginalPositionXZ)
    {
        offset.x -= start.t.x;
        offset.z -= start.t.z;
    }
    const float theta = constant.m_OrientationOffsetY * 0.017453292f;
    // Builds the vertical turn from the tangent of half the angle. An offset of 90 degrees gives h
    // of about 0.785 and tangent 1, and (0, 1, 0, 1) normalized is a 90 degree turn.
    const float sign = theta > 0.0f ? 1.0f : (theta < 0.0f ? -1.0f : 0.0f);
    float h = sign * ((std::fabs(theta) * 0.5f + 1.5707964f) - 1.5707964f);
    // Half of 180 degrees is where the tangent has its pole, so h is held just short of it and the
    // tangent stays finite.
    h = h < -1.5707954f ? -1.5707954f : (h > 1.5707954f ? 1.5707954f : h);
    float4 turn = Normalize(float4{0, std::tan(h), 0, 1});
    // Undoing the start's rotation first leaves the start with exactly the offset turn, and the
    // other motions keep their rotation relative to it.
    if (constant.m_KeepOriginalOrientation)
        turn = QuatMul(turn, QuatConj(start.q));
    // Only rotations are turned; positions are shifted and not rotated about the start.
    for (int i = 0; i < count; ++i)
    {
        motions[i]->t = motions[i]->t + offset;
        motions[i]->q = Normalize(QuatMul(turn, motions[i]->q));
    }
    // Begins at 1 because the start is the source of the copied values.
    for (int i = 1; i < count; ++i)
    {
        xform* x = motions[i];
        if (constant.m_LoopBlendOrientation)
            x->q = start.q;
        if (constant.m_LoopBlendPositionY)
            x->t.y = start.t.y;
        if (constant.m_LoopBlendPositionXZ)
        {
            x->t.x = start.t.x;
            x->t.z = start.t.z;
        }
    }
}

// A loop-blended part of the motion does not move the object.
void ClipMotionLoopBlendDelta(const ClipMuscleConstant& constant, xform& delta)
{
    if (constant.m_LoopBlendPositionY)
        delta.t.y = 0.0f;
    if (constant.m_LoopBlendPositionXZ)
    {
        delta.t.x = 0.0f;
        delta.t.z = 0.0f;
    }
    if (constant.m_LoopBlendOrientation)
        delta.q = float4{0, 0, 0, 1};
}

// The inverse of x: translation -t turned back and divided by the scale.
xform ClipMotionInverse(const xform& x)
{
    const float4 q = QuatConj(x.q);
    const float4 s = Rcp(x.s);
    return xform{QuatRotate(q, -x.t) * s, q, s};
}

// A motion transform taken from a root: its position and vertical turn.
xform ClipMotionFromRoot(const xform& root)
{
    return xform{root.t, QuatYaw(root.q), float4{1, 1, 1, 1}};
}

// A foot seen across the body's plane: x flipped and turned half round the
// axis the goal frame points along.
xform ClipMotionMirrorGoal(const xform& x, const float4& halfTurn)
{
    return xform{float4{-x.t.x, x.t.y, x.t.z, x.t.w},
                 Normalize(QuatMul(float4{x.q.x, -x.q.y, -x.q.z, x.q.w}, halfTurn)), x.s};
}

// Reflects a transform across the plane x = 0: 2 to the right becomes 2 to the left and a vertical
// turn of 30 degrees becomes -30. Applying it twice restores the transform.
void ClipMotionMirror(xform& x)
{
    x.t.x = -x.t.x;
    x.q.y = -x.q.y;
    x.q.z = -x.q.z;
}

// Which groups of MotionOutput transforms an operation touches: the step, the clip's own motion,
// the previous root and feet, and the target.
struct ClipMotionParts
{
    bool dx;
    bool motion;
    bool previous;
    bool target;
};

// The step is selected by either motion or the masked human root. With motion off, human on and a
// mask holding the root but no legs, the step and target are selected and the other two groups are
// not.
ClipMotionParts ClipMotionSelect(bool motion, bool human, const HumanPoseMask& mask)
{
    const bool root = human && mask.Test(HumanPoseMask::kRootBit);
    return {motion || root, motion, human && HumanPoseMaskHasLegs(mask), root};
}

// The eight transforms with whether each is selected, in field order.
template <class Output, class Function>
void ClipMotionForEach(Output& output, const ClipMotionParts& parts, Function&& function)
{
    // The numbers passed here must match the order of the array in ClipMotionField, since callers
    // use them to fetch the same transform from another output.
    function(output.m_DX, parts.dx, 0);
    function(output.m_MotionX, parts.motion, 1);
    function(output.m_MotionStartX, parts.motion, 2);
    function(output.m_MotionStopX, parts.motion, 3);
    function(output.m_PrevRootX, parts.previous, 4);
    function(output.m_PrevLeftFootX, parts.previous, 5);
    function(output.m_PrevRightFootX, parts.previous, 6);
    function(output.m_TargetX, parts.target, 7);
}

xform& ClipMotionField(MotionOutput& output, int index)
{
    xform* fields[8] = {&output.m_DX,        &output.m_MotionX,       &output.m_MotionStartX,   &output.m_MotionStopX,
                        &output.m_PrevRootX, &output.m_PrevLeftFootX, &output.m_PrevRightFootX, &output.m_TargetX};
    return *fields[index];
}
const xform& ClipMotionField(const MotionOutput& output, int index)
{
    // The cast only reuses the lookup above; the result is handed back as const and nothing is
    // written through it.
    return ClipMotionField(const_cast<MotionOutput&>(output), index);
}
} // namespace

float ComputeClipMuscleTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input, float n,
                            float& normalized, float& cycles)
{
    return ComputeClipTime(constant.m_LoopTime, input.m_Reverse, normalized, cycles, n, constant.m_StartTime,
                           constant.m_StopTime, constant.m_CycleOffset + input.m_CycleOffset);
}

xform SampleClipMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    return ClipMotionSampleSlots(constant, memory, 0, time);
}

xform SampleClipRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    return ClipMotionSampleSlots(constant, memory, 7, time);
}

xform SampleClipGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, int goal, float time)
{
    // A goal outside the range gives the identity, as its slots would belong to other channels.
    // Goal 3 reads slots 35 to 41.
    if (goal < 0 || goal >= HumanPose::kGoalCount)
        return xform::Identity();
    return ClipMotionSampleSlots(constant, memory, 14 + 7 * goal, time);
}

// Keeps the vertical turn of a rotation by tipping its up axis back upright along the shortest
// way. The quaternion r is the cross product of the tipped axis with the vertical, with dot
// product plus length as w. For a 90 degree tilt about x, u is (0, 0, 1), r is (-1, 0, 0, 1) and
// the result is the identity.
float4 QuatYaw(const float4& q)
{
    const float4 u = QuatRotate(q, float4{0, 1, 0, 0});
    float4 r = {-u.z, 0.0f, u.x, u.y + Length(u)};
    // Upside down the shortest turn back is any half turn about a level axis.
    if (Dot4(r, r) == 0.0f)
        r = {1, 0, 0, 0};
    return Normalize(QuatMul(Normalize(r), q));
}

// Drops x and z and keeps y / w, the tangent of half the turn. (0, 0.6, 0, 0.8) becomes (0, 0.75,
// 0, 1) and normalizes back to itself; its negation gives the same result. A zero w is replaced so
// the division stays finite.
float4 QuatDeltaYaw(const float4& q)
{
    const float w = q.w == 0.0f ? 1.0e-6f : q.w;
    return Normalize(float4{0, q.y / w, 0, 1});
}

// Stores raw samples that EvaluateClipHumanPose takes as input. It must run before that function
// with the same input, and again before each further call, because the feet are overwritten there
// with converted values.
void EvaluateClipPreviousHumanRoot(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                                   MotionOutput& output, ClipMemory& memory)
{
    float normalized = 0.0f;
    float cycles = 0.0f;
    const float time = ComputeClipMuscleTime(constant, input, input.m_PreviousTime, normalized, cycles);
    output.m_PrevRootX = SampleClipRootX(constant, memory, time);
    output.m_PrevLeftFootX = SampleClipGoalX(constant, memory, 0, time);
    output.m_PrevRightFootX = SampleClipGoalX(constant, memory, 1, time);
}

void EvaluateClipGenericMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output,
                               ClipMemory& memory)
{
    output.m_DX = xform::Identity();
    output.m_MotionX = xform::Identity();
    // Without a curve in the first motion slot only the step and the motion are set, both to
    // identity; the start and stop transforms keep their former contents.
    if (constant.m_IndexArray[0] == -1)
        return;

    float np = 0.0f;
    float nc = 0.0f;
    float cycles = 0.0f;
    const float previousTime = ComputeClipMuscleTime(constant, input, input.m_PreviousTime, np, cycles);
    const float currentTime = ComputeClipMuscleTime(constant, input, input.m_Time, nc, cycles);
    xform start = constant.m_MotionStartX;
    xform stop = constant.m_MotionStopX;
    xform previous = SampleClipMotionX(constant, memory, previousTime);
    xform current = SampleClipMotionX(constant, memory, currentTime);
    // Reduced to vertical turns before the offsets, so the start rotation that may be undone there
    // contains no tilt.
    for (xform* x : {&start, &stop, &previous, &current})
        x->q = QuatYaw(x->q);
    xform* all[4] = {&start, &stop, &previous, &current};
    ClipMotionApplyOffsets(constant, all, 4);
    output.m_MotionX = current;
    output.m_MotionStartX = start;
    output.m_MotionStopX = stop;

    xform delta = ClipMotionDelta(constant.m_LoopTime, np, nc, input.m_Time, input.m_PreviousTime, start, stop,
                                  previous, current);
    // Leaves only the vertical turn in the step, then the loop-blended parts are removed from it.
    delta.q = QuatDeltaYaw(delta.q);
    ClipMotionLoopBlendDelta(constant, delta);
    output.m_DX = delta;
}

// Computes pose, step and target of a humanoid clip. Motion comes from the motion curves when
// there are some, otherwise from the root's position and vertical turn. The root is then expressed
// relative to that motion and the goals relative to the same frame. The values must already hold
// the curves sampled at the input's current time, since they are paired here with motion sampled
// at that time.
void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipOutput& values,
                           MotionOutput& output, HumanPose& pose, ClipMemory& memory)
{
    const HumanPose& delta = constant.m_DeltaPose;
    float np = 0.0f;
    float nc = 0.0f;
    float cycles = 0.0f;
    const float previousTime = ComputeClipMuscleTime(constant, input, input.m_PreviousTime, np, cycles);
    const float currentTime = ComputeClipMuscleTime(constant, input, input.m_Time, nc, cycles);
    const bool hasMotion = ClipHasMotionCurves(constant);
    // Mirroring asked for by both the input and the clip cancels out.
    const bool mirrorSwap = input.m_Mirror != constant.m_Mirror;

    HumanPoseFromClipValues(constant, values.m_Values, pose);
    // Copied because the pose's root is replaced further down, while the raw one is still needed
    // there.
    const xform rootCurrent = pose.m_RootX;
    const xform rootStart = constant.m_StartX;
    // The delta pose is the step from the stop pose to the start pose, so start times its inverse
    // gives the stop. The stop feet below are recovered the same way.
    const xform rootStop = XformMul(constant.m_StartX, ClipMotionInverse(delta.m_RootX));
    xform start = hasMotion ? constant.m_MotionStartX : ClipMotionFromRoot(rootStart);
    xform stop = hasMotion ? constant.m_MotionStopX : ClipMotionFromRoot(rootStop);
    xform previous =
        hasMotion ? SampleClipMotionX(constant, memory, previousTime) : ClipMotionFromRoot(output.m_PrevRootX);
    xform current = hasMotion ? SampleClipMotionX(constant, memory, currentTime) : ClipMotionFromRoot(rootCurrent);

    // A target time of exactly 1 uses the stored stop transforms and needs no sampling.
    const bool targetAtEnd = input.m_TargetTime == 1.0f;
    float nt = 1.0f;
    float targetTime = constant.m_StopTime;
    xform rootTarget = rootStop;
    xform target = stop;
    if (!targetAtEnd)
    {
        targetTime = ComputeClipMuscleTime(constant, input, input.m_TargetTime, nt, cycles);
        rootTarget = SampleClipRootX(constant, memory, targetTime);
        target = hasMotion ? SampleClipMotionX(constant, memory, targetTime) : ClipMotionFromRoot(rootTarget);
    }
    // Callers keep the index within motion .. right hand; anything else must not index past the goals.
    const int32_t targetIndex = input.m_TargetIndex < 0 ? 0 : (input.m_TargetIndex > 5 ? 5 : input.m_TargetIndex);
    // Indices 2 to 5 map to goals 0 to 3. For 0 and 1 the result is negative, meaning that no goal
    // is wanted.
    int targetGoal = targetIndex - 2;
    xform goalTarget = xform::Identity();
    if (targetGoal >= 0)
    {
        if (mirrorSwap)
            targetGoal ^= 1;
        goalTarget = SampleClipGoalX(constant, memory, targetGoal, targetTime);
    }

    if (!hasMotion)
    {
        // Lowers the motion height to the lower foot if that lies below it. The feet are stored
        // relative to the root, so they are multiplied by it first. With the root at 1.0 and the
        // feet at 0.1 and 0.05, the height becomes 0.05. This precedes the offsets, which measure
        // the start's height.
        if (constant.m_HeightFromFeet)
        {
            const auto lowest = [](xform& motion, const xform& root, const xform& left, const xform& right)
            {
                const float l = XformMul(root, left).t.y;
                const float r = XformMul(root, right).t.y;
                motion.t.y = std::fmin(motion.t.y, std::fmin(l, r));
            };
            lowest(start, rootStart, constant.m_LeftFootStartX, constant.m_RightFootStartX);
            lowest(stop, rootStop, XformMul(constant.m_LeftFootStartX, ClipMotionInverse(delta.m_GoalArray[0].m_X)),
                   XformMul(constant.m_RightFootStartX, ClipMotionInverse(delta.m_GoalArray[1].m_X)));
            lowest(previous, output.m_PrevRootX, output.m_PrevLeftFootX, output.m_PrevRightFootX);
            lowest(current, rootCurrent, pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
            lowest(target, rootTarget, SampleClipGoalX(constant, memory, 0, targetTime),
                   SampleClipGoalX(constant, memory, 1, targetTime));
        }
        // The start has to be first, as the offsets are taken from it. Clips with motion curves
        // skip this whole block and keep their motion as sampled.
        xform* all[5] = {&start, &stop, &previous, &current, &target};
        ClipMotionApplyOffsets(constant, all, 5);
    }

    const bool loopPose = constant.m_LoopTime && constant.m_LoopBlend;
    const auto weighted = [](const xform& x, float w) { return XformWeight(x, float4{w, w, w, w}); };
    xform rootDelta = xform::Identity();
    // Kept without the added turns, because rootTarget lies within a single cycle and must be
    // compared with motion of the same cycle.
    const xform targetBeforeCycles = target;
    if (loopPose)
    {
        // The correction that takes the root, as seen from the motion, from its stop value to its
        // start value. Weighted by normalized time it is absent at 0 and complete at 1, so the end
        // of the loop meets the beginning.
        rootDelta = XformMul(ClipMotionInverse(XformRelative(stop, rootStop)), XformRelative(start, rootStart));
        HumanPose share;
        // The pose gets its share by the current normalized time and the previous feet theirs by
        // the previous one; mixing the two would disturb the feet across a step.
        HumanPoseWeight(share, delta, nc);
        HumanPoseAdd(pose, pose, share);
        output.m_PrevLeftFootX = XformMul(output.m_PrevLeftFootX, weighted(delta.m_GoalArray[0].m_X, np));
        output.m_PrevRightFootX = XformMul(output.m_PrevRightFootX, weighted(delta.m_GoalArray[1].m_X, np));
        if (!targetAtEnd)
        {
            const float c = constant.m_CycleOffset + input.m_CycleOffset;
            // Counts the whole cycles between now and the target. With no offset, time 0.9 and
            // target 1.2 give 1 - 0 = 1 turn, so one start-to-stop motion is added to the target.
            const float ahead = std::trunc(input.m_TargetTime + c) - std::trunc(input.m_Time + c);
            // A target far ahead adds nothing a few turns cannot show; the cap keeps the loop bounded.
            const int turns = ahead > 0.0f ? int(std::fmin(ahead, 1024.0f)) : 0;
            const xform cycle = XformRelative(start, stop);
            for (int i = 0; i < turns; ++i)
                target = XformMul(target, cycle);
        }
    }

    // From here the root is relative to the motion, so moving the object by the step and posing it
    // by the root do not count the same travel twice.
    xform root = XformRelative(current, rootCurrent);
    xform previousRoot = XformRelative(previous, output.m_PrevRootX);
    if (loopPose)
    {
        root = XformMul(root, weighted(rootDelta, nc));
        previousRoot = XformMul(previousRoot, weighted(rootDelta, np));
    }
    pose.m_RootX = root;
    // Moves the goals from the root's frame into the motion's frame. The feet of the previous time
    // get the same treatment with the previous root.
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = XformMul(root, goal.m_X);
    output.m_PrevLeftFootX = XformMul(previousRoot, output.m_PrevLeftFootX);
    output.m_PrevRightFootX = XformMul(previousRoot, output.m_PrevRightFootX);
    output.m_MotionX = current;

    xform dx = ClipMotionDelta(constant.m_LoopTime, np, nc, input.m_Time, input.m_PreviousTime, start, stop, previous,
                               current);
    // Motion derived from the root may only turn about the vertical; motion curves keep their full
    // rotation.
    if (!hasMotion)
    {
        dx.q.x = 0.0f;
        dx.q.z = 0.0f;
    }
    const float w = dx.q.w == 0.0f ? 1.0e-6f : dx.q.w;
    // Dividing by w makes it positive, so a rotation and its negation give one result: (0, -0.6,
    // 0, -0.8) ends as (0, 0.6, 0, 0.8).
    dx.q = Normalize(float4{dx.q.x / w, dx.q.y / w, dx.q.z / w, 1.0f});
    if (!hasMotion)
        ClipMotionLoopBlendDelta(constant, dx);
    output.m_DX = dx;

    output.m_TargetX = XformRelative(current, target);
    // Where the root stands relative to the motion at the target time, corrected below for that
    // time with nt rather than nc.
    xform rootRelative = XformRelative(targetBeforeCycles, rootTarget);
    if (loopPose)
    {
        rootRelative = XformMul(rootRelative, weighted(rootDelta, nt));
        if (targetGoal >= 0)
            goalTarget = XformMul(goalTarget, weighted(delta.m_GoalArray[targetGoal].m_X, nt));
    }

    // Mirroring comes after the loop corrections, because the delta pose and root correction are
    // in the clip's unmirrored space.
    if (mirrorSwap)
    {
        HumanPoseMirror(pose);
        ClipMotionMirror(output.m_DX);
        ClipMotionMirror(output.m_TargetX);
        const float4 footTurn = {0, 1, 0, 0};
        // The left foot is saved because it is overwritten before the right one is built from it.
        const xform left = output.m_PrevLeftFootX;
        output.m_PrevLeftFootX = ClipMotionMirrorGoal(output.m_PrevRightFootX, footTurn);
        output.m_PrevRightFootX = ClipMotionMirrorGoal(left, footTurn);
        if (targetIndex >= 1)
            ClipMotionMirror(rootRelative);
        // Indices 2 and 3 are feet and take a half turn about y; the hands, 4 and 5, take one
        // about z.
        if (targetIndex >= 2)
            goalTarget = ClipMotionMirrorGoal(goalTarget, targetIndex <= 3 ? footTurn : float4{0, 0, 1, 0});
    }
    // Chains the target from the motion to the root and then to the goal. Index 0 stops at the
    // motion, 1 adds the root, and 2 to 5 add both.
    if (targetIndex >= 1)
        output.m_TargetX = XformMul(output.m_TargetX, rootRelative);
    if (targetIndex >= 2)
        output.m_TargetX = XformMul(output.m_TargetX, goalTarget);
}

// Copies the selected transforms and leaves the rest of the destination as it was. The gravity
// weight travels with the step.
void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool motion, bool human,
                      const HumanPoseMask& mask)
{
    if (!motion && !human)
        return;
    const ClipMotionParts parts = ClipMotionSelect(motion, human, mask);
    ClipMotionForEach(destination, parts,
                      [&source](xform& x, bool selected, int index)
                      {
                          if (selected)
                              x = ClipMotionField(source, index);
                      });
    if (parts.dx)
        destination.m_GravityWeight = source.m_GravityWeight;
}

// Blends any number of outputs by weight. The destination is cleared before the sources are read,
// so it must not be one of them.
void MotionOutputBlend(MotionOutput& destination, const MotionOutput* const* sources, const float* weights,
                       uint32_t count, bool motion, bool human, const HumanPoseMask& mask)
{
    const ClipMotionParts parts = ClipMotionSelect(motion, human, mask);
    ClipMotionForEach(destination, parts,
                      [](xform& x, bool, int) {
                          x = xform{{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}};
                      });
    destination.m_GravityWeight = 0.0f;
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        sum += w;
        ClipMotionForEach(destination, parts,
                          [&](xform& x, bool selected, int index)
                          {
                              if (!selected)
                                  return;
                              const xform& source = ClipMotionField(*sources[i], index);
                              x.t = x.t + w * source.t;
                              // A quaternion and its negation are the same rotation, so a source
                              // on the opposite side of the sum is subtracted; otherwise the two
                              // would cancel. For the first source the dot product is 0 and the
                              // plain weight applies.
                              x.q = x.q + (Dot4(x.q, source.q) < 0.0f ? -w : w) * source.q;
                          });
        if (parts.dx)
            destination.m_GravityWeight += w * sources[i]->m_GravityWeight;
    }
    // The weight missing from 1 goes to the identity rotation. Weights 0.5 and 0.25 leave 0.25,
    // and weights that add up to more than 1 leave 0. With no sources the rest is 1, so Normalize
    // still gets a valid rotation.
    float rest = 1.0f - sum;
    rest = rest < 0.0f ? 0.0f : (rest > 1.0f ? 1.0f : rest);
    ClipMotionForEach(destination, parts,
                      [rest](xform& x, bool selected, int)
                      {
                          if (selected)
                              x.q = Normalize(x.q + float4{0, 0, 0, rest});
                      });
    // The gravity weight is an average over the weights given, unlike the translations, which stay
    // undivided. Sources of 1 and 0 at weights 0.5 and 0.25 give 0.5 / 0.75, about 0.67.
    if (sum > 0.0f)
        destination.m_GravityWeight = destination.m_GravityWeight / sum;
}

void MotionOutputLerp(MotionOutput& destination, const MotionOutput& source, bool motion, bool human,
                      const HumanPoseMask& mask, float weight)
{
    // Full weight takes the source exactly, and a larger one does not overshoot.
    if (weight >= 1.0f)
    {
        MotionOutputCopy(destination, source, motion, human, mask);
        return;
    }
    const ClipMotionParts parts = ClipMotionSelect(motion, human, mask);
    const float4 w = {weight, weight, weight, weight};
    ClipMotionForEach(destination, parts,
                      [&](xform& x, bool selected, int index)
                      {
                          if (selected)
                              x = XformBlend(x, ClipMotionField(source, index), w);
                      });
    // Moves the gravity weight by the same fraction: from 0.2 towards 0.6 at weight 0.5 gives 0.4.
    if (parts.dx)
        destination.m_GravityWeight += (source.m_GravityWeight - destination.m_GravityWeight) * weight;
}

// Layers a weighted source on top of the destination instead of replacing part of it. The scaled
// transform is applied after the existing one in its frame, and the weight is used as given,
// without clamping.
void MotionOutputAdd(MotionOutput& destination, const MotionOutput& source, bool motion, bool human,
                     const HumanPoseMask& mask, float weight)
{
    const ClipMotionParts parts = ClipMotionSelect(motion, human, mask);
    const float4 w = {weight, weight, weight, weight};
    ClipMotionForEach(destination, parts,
                      [&](xform& x, bool selected, int index)
                      {
                          if (selected)
                              x = XformMul(x, XformWeight(ClipMotionField(source, index), w));
                      });
    if (parts.dx)
        destination.m_GravityWeight += weight * source.m_GravityWeight;
}
} // namespace kinetra
