/*
 * Turns controller state and sampled clips into an avatar pose for one update, in stages that
 * share AvatarMemory, which lasts between updates, and AvatarWorkspace, which serves as scratch.
 * EvaluateControllerStateMachines settles states and blend factors. EvaluateLayers then samples
 * the leaves of those states layer by layer and merges values, root motion and human poses into
 * the output. For humans, EvaluateHumanSkeletonPose, EvaluateAvatarIK and EvaluateAvatarRetarget
 * follow in that order, each taking up the human local pose the one before left. EvaluateAvatarEnd
 * commits the root step to memory.
 */
#include "Runtime/Kinetra/EvaluationStages.h"

#include <cmath>
#include <cstring>

#include "Runtime/Kinetra/ClipBindings.h"
#include "Runtime/Kinetra/ClipTime.h"
#include "Runtime/Kinetra/HumanIK.h"
#include "Runtime/Kinetra/HumanSkeleton.h"

namespace kinetra
{
namespace StagesDetail
{
// A weight this close to 1 counts as full, so a lone slot is copied instead of blended even if
// rounding left it at 0.9999999. BlendLeafValues and EvaluateLayer test with the same constant,
// which keeps values, motion and pose on the same path.
constexpr float kFullWeightTolerance = 1e-6f;

const LayerConstant* LayerAt(const ControllerConstant& controller, uint32_t index)
{
    return ConstantAt(controller.m_LayerArray, controller.m_LayerCount, index);
}

// The null test must come first because AvatarHasHuman takes a reference. No avatar simply means
// no human path.
bool StageHasHuman(const AvatarConstant* avatar)
{
    return avatar != nullptr && AvatarHasHuman(*avatar);
}

bool StageHasRootMotion(const AvatarConstant* avatar)
{
    return avatar != nullptr && AvatarHasRootMotion(*avatar);
}

bool HasRootBone(const AvatarConstant* avatar)
{
    return avatar != nullptr && avatar->m_RootMotionBoneIndex != -1;
}

// t is not clamped and the w lane is interpolated as well, so a caller that needs a plain
// direction has to clear w itself.
float4 Lerp(const float4& a, const float4& b, float t)
{
    return a + t * (b - a);
}

float Length3(const float4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Gathers three or four consecutive curves into one vector; lanes past the end of the curves keep
// their fill. With count 10, first 8 and 4 lanes, x and y come from curves 8 and 9 while z and w
// come from fill. first must not be negative, which ValuesFromClipCurves ensures before calling.
float4 ReadLane4(const float* curves, uint32_t count, int32_t first, int lanes, float4 fill)
{
    if (uint64_t(first) + uint64_t(lanes) <= count)
        return lanes == 4 ? float4{curves[first], curves[first + 1], curves[first + 2], curves[first + 3]}
                          : float4{curves[first], curves[first + 1], curves[first + 2], fill.w};
    float lane[4] = {fill.x, fill.y, fill.z, fill.w};
    for (int i = 0; i < lanes; ++i)
        if (uint32_t(first + i) < count)
            lane[i] = curves[first + i];
    return {lane[0], lane[1], lane[2], lane[3]};
}

// The value array and flag of a value constant's entry, by kind.
template <class Visit>
void ForEachValue(const ValueArrayConstant& constant, Visit&& visit)
{
    const ValueConstant* entries = constant.m_ValueArray.Get();
    for (uint32_t i = 0; entries != nullptr && i < constant.m_Count; ++i)
        visit(i, entries[i]);
}

StateOutput* StateOf(StateMachineOutput& output, bool current)
{
    return current ? &output.m_CurrentState : &output.m_NextState;
}

// motionSet is not checked here; EvaluateLayer compares it with m_MotionSetCount before asking. A
// state without leaf lists counts as having no leaves.
bool StateHasLeaves(const StateOutput& state, uint32_t motionSet)
{
    return state.m_LeafLists != nullptr && state.m_LeafLists[motionSet].m_Count > 0;
}

// The foot speeds of the layer's slots raise the workspace maxima.
void RaiseFootSpeeds(const LeafBlendingBuffers& buffers, uint32_t count, float deltaTime, AvatarWorkspace& workspace)
{
    // Takes the fastest foot among the slots, regardless of their blend weights, and keeps raising
    // the same maxima layer after layer until EvaluateLayers resets them. deltaTime must not be 0,
    // which the caller checks. A foot that moves 0.02 in 0.02 seconds has speed 1. A negative
    // deltaTime gives negative speeds, which cannot raise maxima that start at 0.
    for (uint32_t k = 0; k < count; ++k)
    {
        const MotionOutput& motion = *buffers.m_Motions[k];
        const HumanPose& pose = *buffers.m_HumanPoses[k];
        for (int foot = 0; foot < 2; ++foot)
        {
            const xform& p = foot == 0 ? motion.m_PrevLeftFootX : motion.m_PrevRightFootX;
            // The current goal is carried through the root delta first, so that it can be compared
            // with the previous foot in one common frame.
            const xform c = XformMul(motion.m_DX, pose.m_GoalArray[foot].m_X);
            const float4 moved = QuatRotate(QuatConj(p.q), c.t - p.t) * Rcp(p.s);
            const float speedT = Length3(moved) / deltaTime;
            const float speedQ = Length3(QuatToAngleVector(Normalize(QuatMul(QuatConj(p.q), c.q)))) / deltaTime;
            float& maxT = foot == 0 ? workspace.m_LeftFootSpeedT : workspace.m_RightFootSpeedT;
            float& maxQ = foot == 0 ? workspace.m_LeftFootSpeedQ : workspace.m_RightFootSpeedQ;
            maxT = speedT > maxT ? speedT : maxT;
            maxQ = speedQ > maxQ ? speedQ : maxQ;
        }
    }
}

// Merges the first count slots into one value array in one of three ways: no slots give the
// defaults, a single slot of full weight is copied, and anything else is blended. When that single
// slot already is the direct output, even the copy is skipped: usedDirectly is set and
// m_LayerValues is left untouched, so the caller must not read it. If saved is given, the merged
// values and the mask are stored there too.
void BlendLeafValues(const EvaluationContext& context, ControllerWorkspace& cw, uint32_t count, bool additive,
                     ValueArray* directOutput, BlendingState* saved, bool& usedDirectly)
{
    LeafBlendingBuffers& buffers = *cw.m_BlendingBuffers;
    ValueArray& result = *cw.m_LayerValues;
    const ValueArrayMask& mask = *cw.m_LayerMask;
    const ValueArray* source = &result;
    if (count == 0)
    {
        if (context.m_DefaultValues != nullptr)
            ValueArrayMaskedCopy(*context.m_DefaultValues, result, mask);
    }
    else if (count == 1 && std::fabs(buffers.m_Weights[0] - 1.0f) <= kFullWeightTolerance)
    {
        const ValueArray* slot = directOutput != nullptr ? directOutput : buffers.m_Values[0];
        if (directOutput != nullptr)
        {
            usedDirectly = true;
            source = directOutput;
        }
        else
            ValueArrayMaskedCopy(*slot, result, mask);
    }
    else
    {
        // The pointer list has room for 64 slots, so no more than that enter the blend. Slot 0 may
        // live in the direct output and has to be picked up from there. An additive layer passes
        // no defaults, since its slots hold differences rather than full values.
        const ValueArray* inputs[64];
        uint32_t n = count < 64 ? count : 64;
        for (uint32_t k = 0; k < n; ++k)
            inputs[k] = k == 0 && directOutput != nullptr ? directOutput : buffers.m_Values[k];
        ValueArrayBlend(additive ? nullptr : context.m_DefaultValues, result, inputs, buffers.m_Weights, n, mask);
    }
    // Saves from source rather than from result, because after the shortcut above the merged
    // values exist only in the direct output. The mask is stored with them so that a later
    // interrupted transition knows which values were animated.
    if (saved != nullptr && saved->m_DynamicValuesBlending != nullptr && saved->m_DynamicValuesBlendingMask != nullptr)
    {
        ValueArrayMaskedCopy(*source, *saved->m_DynamicValuesBlending, mask);
        ValueArrayMaskCopy(*saved->m_DynamicValuesBlendingMask, mask);
    }
}

// Leaf slot k's value array: the direct output for the first slot of layer 0.
ValueArray* SlotValues(ControllerWorkspace& cw, uint32_t k, ValueArray* directOutput)
{
    // BlendLeafValues repeats this choice when it gathers its inputs. The two must agree, or the
    // blend would read an array that this update did not fill.
    return k == 0 && directOutput != nullptr ? directOutput : cw.m_BlendingBuffers->m_Values[k];
}
} // namespace StagesDetail
using namespace StagesDetail;

// Says where the pivot lies between the feet: 0 is the left foot, 1 the right, and the faster foot
// pushes it towards the other. The formula reduces to (left + 0.25) / (left + right + 0.5), so two
// resting feet give 0.5, while speeds 1 and 0 give 1.25 / 1.5, about 0.83. The added constants
// keep the divisor above zero for non-negative speeds.
float FeetPivotWeight(float leftSpeed, float rightSpeed)
{
    const float w = ((2.0f * leftSpeed + 0.5f) * 0.5f) / (leftSpeed + 0.5f + rightSpeed);
    return w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
}

// Gives one angle per axis as twice the arc tangent of that component over w. A quarter turn about
// x, (0.7071, 0, 0, 0.7071), gives 2 * atan(1) = 1.5708. Because only ratios count, q and -q give
// the same angles. A w of exactly 0 is replaced by a tiny value to avoid dividing by zero, which
// puts the angle close to a half turn.
float4 QuatToAngleVector(const float4& q)
{
    const float w = q.w == 0.0f ? 0.000001f : q.w;
    return {2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w), 0.0f};
}

// Reverses QuatToAngleVector: the tangent of each half angle is the component over w, so w is set
// to 1 and the result normalised. The angles (1.5708, 0, 0) give (1, 0, 0, 1) and then (0.7071, 0,
// 0, 0.7071). Half angles are held at about a quarter turn, so larger angles are treated as
// roughly a half turn.
float4 AngleVectorToQuat(const float4& angles)
{
    auto clampHalf = [](float a, float limit) { return a < -limit ? -limit : (a > limit ? limit : a); };
    const float4 half = {clampHalf(0.5f * angles.x, 1.5707964f), clampHalf(0.5f * angles.y, 1.5707964f),
                         clampHalf(0.5f * angles.z, 1.5707973f), 0.0f};
    return Normalize(float4{std::tan(half.x), std::tan(half.y), std::tan(half.z), 1.0f});
}

// Bundles the per-machine arrays from memory and workspace into one set and advances all state
// machines by the time step. The return value is the feet IK flag, not a success code; false also
// comes back when something required is null. On those early exits workspace.m_IKOnFeet keeps its
// earlier value.
bool EvaluateControllerStateMachines(const EvaluationContext& context, const AvatarInput& input, AvatarMemory& memory,
                                     AvatarWorkspace& workspace)
{
    ControllerMemory* cm = memory.m_ControllerMemory;
    ControllerWorkspace* cw = workspace.m_ControllerWorkspace;
    if (context.m_Controller == nullptr || cm == nullptr || cw == nullptr || cm->m_Values == nullptr)
        return false;
    StateMachineSet set;
    // The smaller count wins because each machine needs an entry both in the lasting memory and in
    // the workspace arrays.
    set.m_StateMachineCount =
        cm->m_StateMachineCount < cw->m_StateMachineCount ? cm->m_StateMachineCount : cw->m_StateMachineCount;
    set.m_Memory = cm->m_StateMachineMemory;
    set.m_Input = cw->m_StateMachineInput;
    set.m_Output = cw->m_StateMachineOutput;
    set.m_Workspace = cw->m_StateMachineWorkspace;
    set.m_MotionSetWeights = cw->m_StateMachineTimingWeights;
    set.m_TriggerCount = cw->m_TriggerCount;
    set.m_TriggerConsumed = cw->m_TriggerConsumed;
    // Without a goto array every layer asks for nothing.
    GotoStateInfo none[16];
    GotoStateInfo* gotos = input.m_GotoStateInfos;
    if (gotos == nullptr || input.m_GotoStateCount < context.m_Controller->m_LayerCount)
    {
        if (context.m_Controller->m_LayerCount > 16)
            return false;
        gotos = none;
    }
    const BlendTreeClipList clips =
        context.m_AnimationSet != nullptr ? AnimationSetClipList(*context.m_AnimationSet) : BlendTreeClipList();
    // The machine outputs filled here hold the leaf lists and blend factors that EvaluateLayers
    // reads, so this stage has to run before it in the same update.
    workspace.m_IKOnFeet = EvaluateStateMachines(*context.m_Controller, set, *cm->m_Values, cm->m_LayerWeights, gotos,
                                                 input.m_DeltaTime, clips);
    return workspace.m_IKOnFeet;
}

// Walks the value constant and gives each valid slot either its sampled curve or its default, so
// the slots it visits hold a defined value whether or not the clip animates them. curveToValue is
// indexed by constant entry and holds the first curve, with negative meaning not animated. written
// is set to true or false for each slot, which clears what an earlier leaf left in the same mask.
// Entries whose slot lies outside the value array are skipped.
void ValuesFromClipCurves(const ValueArray& defaults, const float* curves, uint32_t curveCount,
                          const int32_t* curveToValue, const ValueArrayConstant& constant, const uint8_t* intTable,
                          uint32_t intTableStride, uint32_t intTableCount, ValueArray& values, ValueArrayMask& written)
{
    // The arrays once: a value visit is the inner loop of every leaf.
    float4* positions = values.m_PositionValues.Get();
    float4* rotations = values.m_QuaternionValues.Get();
    float4* scales = values.m_ScaleValues.Get();
    float* floats = values.m_FloatValues.Get();
    int32_t* ints = values.m_IntValues.Get();
    const float4* restPositions = defaults.m_PositionValues.Get();
    const float4* restRotations = defaults.m_QuaternionValues.Get();
    const float4* restScales = defaults.m_ScaleValues.Get();
    const float* restFloats = defaults.m_FloatValues.Get();
    const int32_t* restInts = defaults.m_IntValues.Get();
    bool* writtenPositions = written.m_PositionValues.Get();
    bool* writtenRotations = written.m_QuaternionValues.Get();
    bool* writtenScales = written.m_ScaleValues.Get();
    bool* writtenFloats = written.m_FloatValues.Get();
    bool* writtenInts = written.m_IntValues.Get();
    const ValueConstant* entries = constant.m_ValueArray.Get();
    for (uint32_t i = 0; entries != nullptr && i < constant.m_Count; ++i)
    {
        const ValueConstant& entry = entries[i];
        const int32_t curve = curveToValue != nullptr ? curveToValue[i] : -1;
        const bool mapped = curve >= 0 && uint32_t(curve) < curveCount;
        const uint32_t slot = entry.m_Index;
        switch (entry.m_Type)
        {
        case kPositionType:
            if (slot < values.m_PositionCount)
            {
                positions[slot] = mapped ? ReadLane4(curves, curveCount, curve, 3, {0, 0, 0, 0}) : restPositions[slot];
                writtenPositions[slot] = mapped;
            }
            break;
        case kQuaternionType:
            if (slot < values.m_QuaternionCount)
            {
                // A rotation cut short by the end of the curves is filled from the identity
                // quaternion, so a missing w becomes 1 and not 0.
                rotations[slot] = mapped ? ReadLane4(curves, curveCount, curve, 4, {0, 0, 0, 1}) : restRotations[slot];
                writtenRotations[slot] = mapped;
            }
            break;
        case kScaleType:
            if (slot < values.m_ScaleCount)
            {
                scales[slot] = mapped ? ReadLane4(curves, curveCount, curve, 3, {0, 0, 0, 1}) : restScales[slot];
                writtenScales[slot] = mapped;
            }
            break;
        case kFloatType:
            if (slot < values.m_FloatCount)
            {
                floats[slot] = mapped ? curves[curve] : restFloats[slot];
                writtenFloats[slot] = mapped;
            }
            break;
        case kInt32Type:
            if (slot < values.m_IntCount)
            {
                int32_t value = restInts[slot];
                if (mapped)
                {
                    const float f = curves[curve];
                    // The integer is carried as a float. Converting a float outside the range of
                    // uint32_t is undefined, so anything not above 0, too large or NaN becomes 0;
                    // 4294967040 is the largest float below 2^32. Fractions are cut off, so 2.9
                    // gives 2.
                    const uint32_t index = f > 0.0f && f < 4294967040.0f ? uint32_t(f) : 0u;
                    // Without a table the number itself is the value. With one it selects a row
                    // whose first 4 bytes are the value: stride 8 and index 3 read at byte 24.
                    // memcpy is used because a row need not be aligned for int32_t. An index past
                    // the table keeps the default, yet the slot still counts as written.
                    if (intTable == nullptr)
                        value = int32_t(index);
                    else if (index < intTableCount && intTableStride >= 4)
                        std::memcpy(&value, intTable + uint64_t(intTableStride) * index, 4);
                }
                ints[slot] = value;
                writtenInts[slot] = mapped;
            }
            break;
        default:
            break;
        }
    }
}

// Collects the clip's first and last values for the slots the current leaf animates, so mask must
// already have been filled by ValuesFromClipCurves for this clip. Slots outside the mask keep
// whatever an earlier leaf put there, and users of start and stop must apply the same mask. Slots
// are checked against the counts of start alone, so stop and mask must be at least as large.
// Integers have no start and stop values here.
void ValuesFromClipDeltas(const ClipMuscleConstant& clip, const int32_t* curveToValue,
                          const ValueArrayConstant& constant, const ValueArrayMask& mask, ValueArray& start,
                          ValueArray& stop)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.Get();
    const uint32_t deltaCount = deltas != nullptr ? clip.m_ValueArrayDeltaCount : 0;
    auto lanes = [&](int32_t first, int count, float4 fill, bool fromStop)
    {
        float lane[4] = {fill.x, fill.y, fill.z, fill.w};
        // A vector reaching past the delta array keeps its fill in the missing lanes; with no
        // delta array the count is 0 and the whole fill is returned.
        for (int i = 0; i < count; ++i)
            if (uint32_t(first + i) < deltaCount)
                lane[i] = fromStop ? deltas[first + i].m_Stop : deltas[first + i].m_Start;
        return float4{lane[0], lane[1], lane[2], lane[3]};
    };
    ForEachValue(constant,
                 [&](uint32_t i, const ValueConstant& entry)
                 {
                     const int32_t curve = curveToValue != nullptr ? curveToValue[i] : -1;
                     if (curve < 0)
                         return;
                     const uint32_t slot = entry.m_Index;
                     switch (entry.m_Type)
                     {
                     case kPositionType:
                         if (slot < start.m_PositionCount && mask.m_PositionValues.Get()[slot])
                         {
                             start.m_PositionValues.Get()[slot] = lanes(curve, 3, {0, 0, 0, 0}, false);
                             stop.m_PositionValues.Get()[slot] = lanes(curve, 3, {0, 0, 0, 0}, true);
                         }
                         break;
                     case kQuaternionType:
                         if (slot < start.m_QuaternionCount && mask.m_QuaternionValues.Get()[slot])
                         {
                             start.m_QuaternionValues.Get()[slot] = lanes(curve, 4, {0, 0, 0, 1}, false);
                             stop.m_QuaternionValues.Get()[slot] = lanes(curve, 4, {0, 0, 0, 1}, true);
                         }
                         break;
                     case kScaleType:
                         if (slot < start.m_ScaleCount && mask.m_ScaleValues.Get()[slot])
                         {
                             start.m_ScaleValues.Get()[slot] = lanes(curve, 3, {0, 0, 0, 1}, false);
                             stop.m_ScaleValues.Get()[slot] = lanes(curve, 3, {0, 0, 0, 1}, true);
                         }
                         break;
                     case kFloatType:
                         if (slot < start.m_FloatCount && mask.m_FloatValues.Get()[slot] &&
                             uint32_t(curve) < deltaCount)
                         {
                             start.m_FloatValues.Get()[slot] = deltas[curve].m_Start;
                             stop.m_FloatValues.Get()[slot] = deltas[curve].m_Stop;
                         }
                         break;
                     default:
                         break;
                     }
                 });
}

// Takes the root motion x out of the root bone's animated values, so that moving the avatar by x
// and then playing the values does not move the bone twice. It rebuilds the chain from root to
// bone with the root at identity, notes where the bone is, moves the root to x, and recomputes the
// bone's local transform so that it stays where it was. The values are edited in place, and left
// alone if something needed is missing.
void RemoveMotionFromRootBone(const EvaluationContext& context, AvatarWorkspace& workspace, const xform& x,
                              ValueArray& values)
{
    const AvatarConstant* avatar = context.m_Avatar;
    if (avatar == nullptr || context.m_SkeletonBindings == nullptr || workspace.m_RootMotionLocalPose == nullptr ||
        workspace.m_RootMotionGlobalPose == nullptr || avatar->m_RootMotionSkeleton.IsNull() ||
        avatar->m_RootMotionSkeletonIndexArray.IsNull() || avatar->m_AvatarSkeletonPose.IsNull())
        return;
    const Skeleton& chain = *avatar->m_RootMotionSkeleton.Get();
    const uint32_t count = chain.m_Count;
    if (count == 0 || count > avatar->m_RootMotionSkeletonIndexCount)
        return;
    const int32_t* avatarNodes = avatar->m_RootMotionSkeletonIndexArray.Get();
    const SkeletonPose& rest = *avatar->m_AvatarSkeletonPose.Get();
    SkeletonPose& local = *workspace.m_RootMotionLocalPose;
    SkeletonPose& global = *workspace.m_RootMotionGlobalPose;
    xform* l = local.m_X.Get();
    const uint32_t restCount = rest.m_Count;
    auto valueAt = [&](int32_t index, uint32_t n, const OffsetPtr<float4>& array, float4 fallback)
    { return index >= 0 && uint32_t(index) < n ? array.Get()[index] : fallback; };
    // Entry 0 stands for the root, which is set by hand to identity or x, so reading starts at 1.
    // Components without a value slot fall back to the avatar's rest pose.
    for (uint32_t i = 1; i < count; ++i)
    {
        const int32_t node = avatarNodes[i];
        const xform restX = node >= 0 && uint32_t(node) < restCount ? rest.m_X.Get()[node] : xform::Identity();
        const SkeletonTQSMap& b = node >= 0 ? context.m_SkeletonBindings[node] : SkeletonTQSMap();
        l[i].t = valueAt(b.m_TIndex, values.m_PositionCount, values.m_PositionValues, restX.t);
        l[i].q = valueAt(b.m_QIndex, values.m_QuaternionCount, values.m_QuaternionValues, restX.q);
        l[i].s = valueAt(b.m_SIndex, values.m_ScaleCount, values.m_ScaleValues, restX.s);
    }
    l[0] = xform::Identity();
    SkeletonPoseComputeGlobal(chain, local, global);
    // The chain ends at the root bone, so its last entry is the one to correct. Its global
    // transform must be copied now, because the second pass overwrites the global pose.
    const uint32_t bone = count - 1;
    const xform boneGlobal = global.m_X.Get()[bone];
    // The bone's parent under the moved root; the bone keeps its global place.
    l[0] = x;
    SkeletonPoseComputeGlobal(chain, local, global);
    const int32_t parent = chain.m_Node.Get()[bone].m_ParentId;
    // Worked without rotation or scale for a bone directly below the root: with the bone at z = 5
    // and x at z = 2, the new local z is 3, and root plus local still gives 5. A chain of one node
    // has no parent to work against and is left as it is.
    if (bone > 0 && parent >= 0)
        l[bone] = XformInvMul(global.m_X.Get()[parent], boneGlobal);
    l[0] = xform::Identity();
    for (uint32_t i = 1; i < count; ++i)
    {
        const int32_t node = avatarNodes[i];
        if (node < 0)
            continue;
        // Only components bound to a value slot are stored. Bones between root and root bone get
        // back the values they were read with, since only the last local transform changed.
        const SkeletonTQSMap& b = context.m_SkeletonBindings[node];
        if (b.m_TIndex >= 0 && uint32_t(b.m_TIndex) < values.m_PositionCount)
            values.m_PositionValues.Get()[b.m_TIndex] = l[i].t;
        if (b.m_QIndex >= 0 && uint32_t(b.m_QIndex) < values.m_QuaternionCount)
            values.m_QuaternionValues.Get()[b.m_QIndex] = l[i].q;
        if (b.m_SIndex >= 0 && uint32_t(b.m_SIndex) < values.m_ScaleCount)
            values.m_ScaleValues.Get()[b.m_SIndex] = l[i].s;
    }
}

// Samples each leaf clip of one state and fills one blending slot per leaf with values, motion,
// human pose and weight. slotCount is carried in and out, so the next state's leaves are appended
// behind the current state's and both are blended together. Within a leaf the order is fixed:
// sample the curves, turn them into values and a mask, gather start and stop values, take out the
// motion, and last apply the additive or loop correction.
void EvaluateStateLeaves(const EvaluationContext& context, const AvatarInput& input, uint32_t layerIndex,
                         bool fromCurrent, bool additive, uint32_t& slotCount, AvatarWorkspace& workspace,
                         float stateWeight, ValueArray* directOutput, AnimationSetMemory* setMemory)
{
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    const LayerConstant* layer = LayerAt(*context.m_Controller, layerIndex);
    const AnimationSet* set = context.m_AnimationSet;
    if (layer == nullptr || set == nullptr || setMemory == nullptr || context.m_ValuesConstant == nullptr ||
        context.m_DefaultValues == nullptr || layer->m_StateMachineIndex >= cw.m_StateMachineCount)
        return;
    StateMachineOutput* machineOutput = cw.m_StateMachineOutput[layer->m_StateMachineIndex];
    if (machineOutput == nullptr || layer->m_StateMachineMotionSetIndex >= machineOutput->m_MotionSetCount)
        return;
    const StateOutput& state = *StateOf(*machineOutput, fromCurrent);
    if (state.m_LeafLists == nullptr)
        return;
    const StateLeafList& leaves = state.m_LeafLists[layer->m_StateMachineMotionSetIndex];
    const AvatarConstant* avatar = context.m_Avatar;
    const bool withMotion = StageHasRootMotion(avatar);
    const bool withHuman = StageHasHuman(avatar);
    LeafBlendingBuffers& buffers = *cw.m_BlendingBuffers;

    for (uint32_t l = 0; l < leaves.m_Count; ++l)
    {
        const StateLeaf& leaf = leaves.m_Leaves[l];
        // A leaf that cannot be evaluated is passed over without taking a slot. slotCount is
        // raised only at the end of the loop body, so the slots stay dense and none is left half
        // filled.
        if (leaf.m_ClipIndex >= set->m_ClipCount || slotCount >= buffers.m_Count ||
            leaf.m_ClipIndex >= setMemory->m_ClipCount)
            continue;
        const AnimationSetClip& entry = set->m_ClipConstant[leaf.m_ClipIndex];
        const ClipMuscleConstant* clip = entry.m_Clip;
        ClipMemory* clipMemory = setMemory->m_ClipMemory[leaf.m_ClipIndex];
        if (clip == nullptr || clip->m_Clip.IsNull() || clipMemory == nullptr || setMemory->m_ClipOutput == nullptr)
            continue;
        const uint32_t k = slotCount;

        ClipMuscleInput clipInput;
        clipInput.m_Time = state.m_StateNormalizedTime;
        clipInput.m_PreviousTime = state.m_StatePreviousTime;
        clipInput.m_Reverse = leaf.m_Reverse;
        clipInput.m_Mirror = leaf.m_Mirror;
        clipInput.m_CycleOffset = leaf.m_CycleOffset;
        // Target indices are held to 0 through 5, so -1 becomes 0 and 9 becomes 5.
        clipInput.m_TargetIndex = input.m_TargetIndex < 0 ? 0 : (input.m_TargetIndex > 5 ? 5 : input.m_TargetIndex);
        clipInput.m_TargetTime = input.m_TargetTime;
        MotionOutput* slotMotion = withMotion && buffers.m_Motions != nullptr ? buffers.m_Motions[k] : nullptr;
        HumanPose* slotPose = withHuman && buffers.m_HumanPoses != nullptr ? buffers.m_HumanPoses[k] : nullptr;
        if (slotMotion != nullptr)
        {
            if (withHuman)
                EvaluateClipPreviousHumanRoot(*clip, clipInput, *slotMotion, *clipMemory);
            else
                EvaluateClipGenericMotion(*clip, clipInput, *slotMotion, *clipMemory);
        }

        const float cycleOffset = clip->m_CycleOffset + leaf.m_CycleOffset;
        float fraction = 0;
        float cycles = 0;
        const float clipTime =
            ComputeClipTime(clip->m_LoopTime, leaf.m_Reverse, fraction, cycles, state.m_StateNormalizedTime,
                            clip->m_StartTime, clip->m_StopTime, cycleOffset);
        // The leaves share one sample buffer, so its contents must be turned into values and pose
        // before the next leaf samples over them.
        ClipOutput& curves = *setMemory->m_ClipOutput;
        SampleClip(*clip->m_Clip.Get(), clipTime, *clipMemory, curves);

        ValueArray& values = *SlotValues(cw, k, directOutput);
        // A curve map from the context takes precedence over the one in the animation set. It must
        // match context.m_ValuesConstant, since both are walked with the same index.
        const int32_t* curveToValue = context.m_ClipCurveMaps != nullptr
                                          ? context.m_ClipCurveMaps[leaf.m_ClipIndex]
                                          : entry.m_BindingArrays[kClipCurveToValueArray];
        const uint64_t clipCurves = clip->m_Clip.Get()->GetCurveCount();
        const uint32_t curveCount = clipCurves < curves.m_Count ? uint32_t(clipCurves) : curves.m_Count;
        ValuesFromClipCurves(*context.m_DefaultValues, curves.m_Values, curveCount, curveToValue,
                             *context.m_ValuesConstant, context.m_IntTable, context.m_IntTableStride,
                             context.m_IntTableCount, values, *cw.m_LeafMask);
        // The leaf mask describes this clip alone, while the layer mask becomes the union over the
        // layer's leaves. EvaluateLayer clears the latter before the first leaf.
        ValueArrayMaskOr(*cw.m_LayerMask, *cw.m_LeafMask);

        const bool loopBlend = clip->m_LoopTime && clip->m_LoopBlend;
        if (additive || loopBlend)
            ValuesFromClipDeltas(*clip, curveToValue, *context.m_ValuesConstant, *cw.m_LeafMask, *cw.m_ClipStartValues,
                                 *cw.m_ClipStopValues);

        if (slotMotion != nullptr)
        {
            if (withHuman && slotPose != nullptr)
            {
                EvaluateClipHumanPose(*clip, clipInput, curves, *slotMotion, *slotPose, *clipMemory);
                if (additive)
                {
                    // The root motion is folded into the root before the start pose is subtracted,
                    // so the additive difference includes the travel of the body. The slot's
                    // motion is cleared afterwards, as it would otherwise be counted a second
                    // time.
                    slotPose->m_RootX = XformMul(slotMotion->m_MotionX, slotPose->m_RootX);
                    HumanPose& start = *workspace.m_HumanPose;
                    ClipStartHumanPose(*clip, clip->m_ValueArrayDelta.Get(), clip->m_ValueArrayDeltaCount, start);
                    if (clip->m_Mirror)
                        HumanPoseMirror(start);
                    HumanPoseSub(*slotPose, *slotPose, start);
                    for (HumanGoal& goal : slotPose->m_GoalArray)
                        goal.m_X = xform::Identity();
                    *slotMotion = MotionOutput();
                }
            }
            else if (additive)
                *slotMotion = MotionOutput();
            else if (HasRootBone(avatar))
            {
                // The start and stop values lose their root motion as well, each with its own
                // transform, so the loop correction further down sees only what remains on the
                // bone and not the distance the clip travels.
                RemoveMotionFromRootBone(context, workspace, slotMotion->m_MotionStartX, *cw.m_ClipStartValues);
                RemoveMotionFromRootBone(context, workspace, slotMotion->m_MotionStopX, *cw.m_ClipStopValues);
                RemoveMotionFromRootBone(context, workspace, slotMotion->m_MotionX, values);
            }
            // The gravity weight comes from the clip's own curve only if this leaf wrote it;
            // otherwise the loop flag for height decides between 1 and 0. It has to be read before
            // the subtraction below, which would turn an additive clip's value into a difference.
            const int32_t gravity = set->m_GravityWeightIndex;
            const bool animated = gravity >= 0 && uint32_t(gravity) < values.m_FloatCount &&
                                  uint32_t(gravity) < cw.m_LeafMask->m_FloatCount &&
                                  cw.m_LeafMask->m_FloatValues.Get()[gravity];
            slotMotion->m_GravityWeight =
                animated ? values.m_FloatValues.Get()[gravity] : (clip->m_LoopBlendPositionY ? 1.0f : 0.0f);
        }

        // An additive layer works with the difference from the clip's first values. Otherwise a
        // looping clip gets the difference between its ends weighted by the fraction that
        // ComputeClipTime returned. Additive leaves skip the loop correction even if their clip
        // asks for it.
        if (additive)
            ValueArraySubtract(*cw.m_ClipStartValues, values, *cw.m_LeafMask);
        else if (loopBlend)
            ValueArrayAddWeightedDelta(*cw.m_ClipStartValues, *cw.m_ClipStopValues, values, *cw.m_LeafMask, fraction);

        // The leaf's share within its state times the state's share in the transition: 0.5 in a
        // state at 0.4 gives 0.2.
        const float weight = leaf.m_Weight * stateWeight;
        buffers.m_Weights[k] = weight;
        // When the record list is full the leaf is still blended; only its record is left out.
        if (cw.m_EvaluatedLeafCount < cw.m_EvaluatedLeafCapacity)
        {
            float previousFraction = 0;
            float previousCycles = 0;
            EvaluatedLeaf& record = cw.m_EvaluatedLeaves[cw.m_EvaluatedLeafCount++];
            record.m_ClipIndex = int32_t(leaf.m_ClipIndex);
            record.m_LayerIndex = int32_t(layerIndex);
            record.m_Weight = weight;
            // Clip times within the clip's range: a wrap shows as a later previous time.
            record.m_PreviousTime =
                ComputeClipTime(clip->m_LoopTime, leaf.m_Reverse, previousFraction, previousCycles,
                                state.m_StatePreviousTime, clip->m_StartTime, clip->m_StopTime, cycleOffset);
            record.m_Time = clipTime;
            record.m_Reverse = leaf.m_Reverse;
        }
        ++slotCount;
    }
}

// Evaluates one layer into the workspace's layer values, motion and pose, and returns how many
// slots it used. Slots come from the current state, or from a saved blend if the transition was
// interrupted, followed by the next state. directOutput lets a layer whose only slot has full
// weight write straight into the final array, which is reported through usedDirectly. An early
// return of 0 leaves an empty layer mask but does not clear the layer's values, motion or pose.
uint32_t EvaluateLayer(const EvaluationContext& context, const AvatarInput& input, uint32_t layerIndex,
                       AvatarMemory& memory, AvatarWorkspace& workspace, ValueArray* directOutput,
                       AnimationSetMemory* setMemory, bool& usedDirectly)
{
    usedDirectly = false;
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    ControllerMemory& cm = *memory.m_ControllerMemory;
    const LayerConstant* layer = LayerAt(*context.m_Controller, layerIndex);
    ValueArrayMaskSet(*cw.m_LayerMask, false);
    if (layer == nullptr || layer->m_StateMachineIndex >= cw.m_StateMachineCount ||
        layer->m_StateMachineIndex >= cm.m_StateMachineCount || layerIndex >= cm.m_LayerCount)
        return 0;
    const uint32_t s = layer->m_StateMachineIndex;
    const uint32_t m = layer->m_StateMachineMotionSetIndex;
    StateMachineMemory* machineMemory = cm.m_StateMachineMemory[s];
    StateMachineOutput* machineOutput = cw.m_StateMachineOutput[s];
    if (machineMemory == nullptr || machineOutput == nullptr || m >= machineOutput->m_MotionSetCount)
        return 0;
    const bool additive = layer->m_LayerBlendingMode == 1;
    const float blend = machineOutput->m_BlendFactor;
    BlendingState& saved = cm.m_InteruptedTransitionsBlendingStateArray[layerIndex];
    const AvatarConstant* avatar = context.m_Avatar;
    const bool withMotion = StageHasRootMotion(avatar);
    const bool withHuman = StageHasHuman(avatar);
    const bool motionFlag = HasRootBone(avatar);
    LeafBlendingBuffers& buffers = *cw.m_BlendingBuffers;

    uint32_t k = 0;
    const bool interrupted = machineMemory->m_InInterruptedTransition;
    // The state that was being left is replaced by the blend saved when the transition was cut, so
    // the pose continues without a jump. It takes slot 0 with the remaining weight: at a blend of
    // 0.25 it gets 0.75 and the next state's leaves share 0.25.
    if (interrupted && buffers.m_Count > 0)
    {
        if (saved.m_DynamicValuesBlending != nullptr)
            ValueArrayCopy(*saved.m_DynamicValuesBlending, *buffers.m_Values[0]);
        if (saved.m_DynamicValuesBlendingMask != nullptr)
            ValueArrayMaskOr(*cw.m_LayerMask, *saved.m_DynamicValuesBlendingMask);
        if (withMotion && saved.m_MotionBlending != nullptr && buffers.m_Motions != nullptr)
            MotionOutputCopy(*buffers.m_Motions[0], *saved.m_MotionBlending, motionFlag, withHuman, layer->m_BodyMask);
        if (withHuman && saved.m_HumanPoseBlending != nullptr && buffers.m_HumanPoses != nullptr)
            HumanPoseCopy(*buffers.m_HumanPoses[0], *saved.m_HumanPoseBlending);
        buffers.m_Weights[0] = 1.0f - blend;
        k = 1;
        // The frozen result sits in slot 0, not in the direct output.
        directOutput = nullptr;
    }
    else
    {
        // The current state fades only if there is something to fade to. At a blend of 0.3 it gets
        // 0.7 when the next state has leaves, and stays at 1 when it has none.
        const float weight = StateHasLeaves(machineOutput->m_NextState, m) ? 1.0f - blend : 1.0f;
        EvaluateStateLeaves(context, input, layerIndex, true, additive, k, workspace, weight, directOutput, setMemory);
    }
    // Likewise the next state takes full weight when neither the current state nor a saved blend
    // supplies the rest.
    const float nextWeight = StateHasLeaves(machineOutput->m_CurrentState, m) || interrupted ? blend : 1.0f;
    EvaluateStateLeaves(context, input, layerIndex, false, additive, k, workspace, nextWeight, directOutput, setMemory);
    // With no slots nothing was written to the direct output, so it is dropped and BlendLeafValues
    // uses the layer's own array.
    if (k == 0)
        directOutput = nullptr;

    // An interrupted transition keeps blending from what was saved when it was cut.
    BlendingState* keep = machineMemory->m_InTransition && !interrupted ? &saved : nullptr;
    BlendLeafValues(context, cw, k, additive, k > 0 ? directOutput : nullptr, keep, usedDirectly);

    // Repeats the test in BlendLeafValues, so motion and pose are copied exactly when the values
    // are.
    const bool single = k == 1 && std::fabs(buffers.m_Weights[0] - 1.0f) <= kFullWeightTolerance;
    if (withMotion && cw.m_LayerMotion != nullptr && buffers.m_Motions != nullptr && k > 0)
    {
        if (single)
            MotionOutputCopy(*cw.m_LayerMotion, *buffers.m_Motions[0], motionFlag, withHuman, layer->m_BodyMask);
        else
            MotionOutputBlend(*cw.m_LayerMotion, buffers.m_Motions, buffers.m_Weights, k, motionFlag, withHuman,
                              layer->m_BodyMask);
        if (keep != nullptr && keep->m_MotionBlending != nullptr)
            *keep->m_MotionBlending = *cw.m_LayerMotion;
    }
    if (withHuman && cw.m_LayerHumanPose != nullptr && buffers.m_HumanPoses != nullptr && k > 0)
    {
        if (single)
            HumanPoseCopy(*cw.m_LayerHumanPose, *buffers.m_HumanPoses[0]);
        else
            HumanPoseBlend(*cw.m_LayerHumanPose, buffers.m_HumanPoses, buffers.m_Weights, k);
        if (keep != nullptr && keep->m_HumanPoseBlending != nullptr)
            HumanPoseCopy(*keep->m_HumanPoseBlending, *cw.m_LayerHumanPose);
        // RaiseFootSpeeds divides by the time step, so an update without elapsed time leaves the
        // speeds alone.
        if (input.m_DeltaTime != 0.0f && buffers.m_Motions != nullptr)
            RaiseFootSpeeds(buffers, k, input.m_DeltaTime, workspace);
    }
    if (keep != nullptr)
        keep->m_BlendFactor = blend;
    return k;
}

// The first layer replaces the output whatever its weight, because there is nothing below it to
// blend with. Higher layers add to or blend over it, and a weight of 0 or less leaves it
// unchanged.
void BlendLayerMotion(const MotionOutput& layer, uint32_t layerIndex, bool additive, MotionOutput& output, bool motion,
                      bool human, const HumanPoseMask& mask, float weight)
{
    if (layerIndex == 0)
        output = layer;
    else if (weight > 0.0f)
    {
        if (additive)
            MotionOutputAdd(output, layer, motion, human, mask, weight);
        else
            MotionOutputLerp(output, layer, motion, human, mask, weight);
    }
}

// Keeps two results: full receives each layer with a positive weight, while base receives only
// those whose mask includes the root. A layer for the arms alone thus changes full and leaves base
// as the body pose below it. The first layer goes into both, under its mask.
// EvaluateHumanSkeletonPose later needs the two side by side.
void BlendLayerHumanPose(const Human& human, const HumanPose& layer, uint32_t layerIndex, bool additive,
                         HumanPose& full, HumanPose& base, const HumanPoseMask& mask, float weight)
{
    if (layerIndex == 0)
    {
        HumanPoseCopyMasked(full, layer, mask);
        HumanPoseCopyMasked(base, layer, mask);
        return;
    }
    if (weight <= 0.0f)
        return;
    HumanPoseMask m = mask;
    if (!human.m_HasLeftHand)
        m.Set(HumanPoseMask::kLeftHandBit, false);
    if (!human.m_HasRightHand)
        m.Set(HumanPoseMask::kRightHandBit, false);
    const bool root = m.Test(HumanPoseMask::kRootBit);
    if (additive)
    {
        HumanPoseAddMasked(full, layer, m, weight);
        if (root)
            HumanPoseAddMasked(base, layer, m, weight);
    }
    else
    {
        HumanPoseBlendMasked(full, layer, m, weight);
        if (root)
            HumanPoseBlendMasked(base, layer, m, weight);
    }
}

// Runs the layers from the bottom up and merges each into the output before the next reuses the
// same layer buffers. m_UnwrittenMask tracks which output values no layer has supplied yet, and
// those get defaults at the end. Motion and foot speeds are reset even if the layers cannot run,
// while the dynamic values are then left untouched. For humans with root motion it finishes by
// correcting the step so the pivot holds, and by predicting the next avatar transform.
void EvaluateLayers(const EvaluationContext& context, const AvatarInput& input, AvatarOutput& output,
                    AvatarMemory& memory, AvatarWorkspace& workspace, AnimationSetMemory* setMemory)
{
    ControllerWorkspace* cw = workspace.m_ControllerWorkspace;
    ControllerMemory* cm = memory.m_ControllerMemory;
    const AvatarConstant* avatar = context.m_Avatar;
    const bool withMotion = StageHasRootMotion(avatar) && output.m_MotionOutput != nullptr;
    const bool withHuman =
        StageHasHuman(avatar) && output.m_HumanPoseFull != nullptr && output.m_HumanPoseBase != nullptr;
    if (cw != nullptr)
    {
        if (cw->m_UnwrittenMask != nullptr)
            ValueArrayMaskSet(*cw->m_UnwrittenMask, true);
        // Leaves append to this record list across all layers, so it is emptied once per update
        // and not once per layer.
        cw->m_EvaluatedLeafCount = 0;
    }
    if (withMotion)
        *output.m_MotionOutput = MotionOutput();
    if (withHuman)
        workspace.m_LeftFootSpeedT = workspace.m_LeftFootSpeedQ = workspace.m_RightFootSpeedT =
            workspace.m_RightFootSpeedQ = 0.0f;

    const ControllerConstant* controller = context.m_Controller;
    const bool runLayers = controller != nullptr && cw != nullptr && cm != nullptr && cm->m_StateMachineCount > 0 &&
                           output.m_DynamicValues != nullptr && cw->m_BlendingBuffers != nullptr &&
                           cw->m_LayerValues != nullptr && cw->m_LayerMask != nullptr &&
                           cw->m_UnwrittenMask != nullptr && cw->m_LeafMask != nullptr;
    if (runLayers)
    {
        const uint32_t layerCount =
            controller->m_LayerCount < cm->m_LayerCount ? controller->m_LayerCount : cm->m_LayerCount;
        for (uint32_t i = 0; i < layerCount; ++i)
        {
            const LayerConstant* layer = LayerAt(*controller, i);
            if (layer == nullptr || layer->m_StateMachineIndex == LayerConstant::kNoStateMachine)
                continue;
            // The first layer always has weight 1. Higher layers multiply their set weight by the
            // automatic weight of their motion set, so 0.5 and 0.8 give 0.4; a missing automatic
            // weight counts as 1.
            float w = 1.0f;
            if (i > 0)
            {
                const uint32_t s = layer->m_StateMachineIndex;
                const StateMachineMemory* machine = s < cm->m_StateMachineCount ? cm->m_StateMachineMemory[s] : nullptr;
                const float* autoWeights = machine != nullptr ? machine->m_MotionSetAutoWeightArray.Get() : nullptr;
                const float autoWeight =
                    autoWeights != nullptr && layer->m_StateMachineMotionSetIndex < machine->m_MotionSetCount
                        ? autoWeights[layer->m_StateMachineMotionSetIndex]
                        : 1.0f;
                w = cm->m_LayerWeights[i] * autoWeight;
            }
            bool usedDirectly = false;
            const uint32_t n = EvaluateLayer(context, input, i, memory, workspace,
                                             i == 0 ? output.m_DynamicValues : nullptr, setMemory, usedDirectly);
            const AnimationSet* set = context.m_AnimationSet;
            // The set's layer masks index its own value layout; bindings that
            // bring another layout leave the layer unmasked.
            if (set != nullptr && set->m_DynamicValuesMaskArray != nullptr && i < set->m_LayerCount &&
                set->m_DynamicValuesMaskArray[i] != nullptr &&
                (set->m_DynamicFullValuesConstant == nullptr ||
                 set->m_DynamicFullValuesConstant == context.m_ValuesConstant))
                ValueArrayMaskAnd(*cw->m_LayerMask, *set->m_DynamicValuesMaskArray[i]);
            const bool additive = layer->m_LayerBlendingMode == 1;
            // The values are already in the output, so only the bookkeeping remains: whatever the
            // layer mask does not cover is still unwritten. Values the set's layer mask has just
            // removed fall under this too and are reset to defaults below.
            if (usedDirectly)
            {
                ValueArrayMaskCopy(*cw->m_UnwrittenMask, *cw->m_LayerMask);
                ValueArrayMaskInvert(*cw->m_UnwrittenMask);
            }
            else if (context.m_DefaultValues != nullptr)
                ValueArrayBlendLayer(*context.m_DefaultValues, *cw->m_LayerValues, *cw->m_LayerMask, additive, w,
                                     *output.m_DynamicValues, *cw->m_UnwrittenMask);
            if (withMotion && cw->m_LayerMotion != nullptr)
            {
                // With no slots the first layer wrote no motion, and the buffer may still hold
                // that of an earlier update, so the output is cleared instead.
                if (i == 0 && n == 0)
                    *output.m_MotionOutput = MotionOutput();
                else
                {
                    const bool affects = context.m_LayerAffectsRoot == nullptr || context.m_LayerAffectsRoot[i];
                    BlendLayerMotion(*cw->m_LayerMotion, i, additive, *output.m_MotionOutput,
                                     HasRootBone(avatar) && affects, StageHasHuman(avatar), layer->m_BodyMask, w);
                }
            }
            if (withHuman && cw->m_LayerHumanPose != nullptr)
            {
                if (i == 0 && n == 0)
                {
                    HumanPoseClear(*output.m_HumanPoseFull);
                    HumanPoseClear(*output.m_HumanPoseBase);
                }
                else
                    BlendLayerHumanPose(*avatar->m_Human.Get(), *cw->m_LayerHumanPose, i, additive,
                                        *output.m_HumanPoseFull, *output.m_HumanPoseBase, layer->m_BodyMask, w);
            }
        }
        if (context.m_DefaultValues != nullptr)
            ValueArrayMaskedCopy(*context.m_DefaultValues, *output.m_DynamicValues, *cw->m_UnwrittenMask);
        const AnimationSet* set = context.m_AnimationSet;
        // Controller parameters driven by curves are copied back into the controller's lasting
        // values, where the next call of EvaluateControllerStateMachines reads them. The map has
        // one entry per parameter, so it is used only if the counts match.
        if (set != nullptr && set->m_ParameterCurveIndices != nullptr && context.m_ValuesConstant != nullptr &&
            !controller->m_Values.IsNull() && cm->m_Values != nullptr &&
            set->m_ParameterCount == controller->m_Values.Get()->m_Count)
            ValueArrayCopyByDestinationMap(*context.m_ValuesConstant, *output.m_DynamicValues,
                                           *controller->m_Values.Get(), *cm->m_Values, set->m_ParameterCurveIndices);
    }

    if (withHuman && withMotion)
    {
        MotionOutput& motion = *output.m_MotionOutput;
        if (!memory.m_FirstEval)
        {
            // Must run before the stored weight is replaced below, since the old pivot has to be
            // compared with the same point between the previous feet. The gap on the ground plane
            // is added to the root step, scaled by m_FeetPivotActive. With identity rotation and
            // scale, a stored pivot at x = 0.10, a previous one at 0.08 and a factor of 1 add
            // 0.02. The first update has no stored pivot to compare.
            const float4 previous = Lerp(motion.m_PrevLeftFootX.t, motion.m_PrevRightFootX.t, memory.m_PivotWeight);
            float4 d = memory.m_Pivot - previous;
            d.y = 0.0f;
            d.w = 0.0f;
            motion.m_DX.t = motion.m_DX.t + QuatRotate(motion.m_DX.q, motion.m_DX.s * (input.m_FeetPivotActive * d));
        }
        // The new weight and pivot are kept for the next update.
        memory.m_PivotWeight = FeetPivotWeight(workspace.m_LeftFootSpeedT, workspace.m_RightFootSpeedT);
        memory.m_Pivot = Lerp(output.m_HumanPoseFull->m_GoalArray[0].m_X.t,
                              output.m_HumanPoseFull->m_GoalArray[1].m_X.t, memory.m_PivotWeight);
        // The step is scaled to the size of this human on a copy, so the output keeps the unscaled
        // delta. The result is only a prediction: memory.m_AvatarX does not move until
        // EvaluateAvatarEnd.
        xform dx = motion.m_DX;
        dx.t = avatar->m_Human.Get()->m_Scale * dx.t;
        workspace.m_AvatarNextX = XformMul(memory.m_AvatarX, dx);
    }
}

// Commits the root step by moving the stored avatar transform by this update's delta, taken in the
// avatar's own frame. Call it once per update, since a second call would apply the same step
// again. The human scale is applied just as EvaluateLayers does for m_AvatarNextX, but avatars
// with root motion and no human are covered here too.
void EvaluateAvatarEnd(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                       AvatarWorkspace&)
{
    if (!AvatarHasRootMotion(avatar) || output.m_MotionOutput == nullptr)
        return;
    xform dx = output.m_MotionOutput->m_DX;
    if (AvatarHasHuman(avatar))
        dx.t = avatar.m_Human.Get()->m_Scale * dx.t;
    memory.m_AvatarX = XformMul(memory.m_AvatarX, dx);
}

// Limits how fast a foot goal may leave the place it had in the last update, which keeps planted
// feet from sliding. The allowed speed is that of the avatar plus the fastest speed the clips gave
// this foot, for translation and rotation separately. goal 0 is the left foot, 1 the right. On the
// first update, without elapsed time or with stabilising turned off, only the weights and the side
// offset are set.
void StabilizeFootGoal(const Human& human, const AvatarInput& input, AvatarMemory& memory,
                       const AvatarWorkspace& workspace, HumanPose& pose, int goal)
{
    HumanGoal& g = pose.m_GoalArray[goal];
    // These weights make EvaluateAvatarIK run its solver later in the update, even if the goal
    // itself was not stabilised.
    g.m_WeightT = 1.0f;
    g.m_WeightR = 1.0f;
    const float dt = input.m_DeltaTime;
    xform& footX = goal == 0 ? memory.m_LeftFootX : memory.m_RightFootX;
    if (input.m_StabilizeFeet && !memory.m_FirstEval && dt > 0.0f)
    {
        // p refers to the stored foot and is no copy, so the goal must be fully computed from it
        // before footX is overwritten at the end of this block.
        const xform& p = footX;
        const xform& avatarX = memory.m_AvatarX;
        const xform& next = workspace.m_AvatarNextX;
        const float a = Length3(QuatRotate(QuatConj(avatarX.q), next.t - avatarX.t));
        const float b = Length3(QuatToAngleVector(Normalize(QuatMul(QuatConj(avatarX.q), next.q))));
        float4 d = QuatRotate(QuatConj(p.q), g.m_X.t - p.t);
        float4 r = Normalize(QuatMul(QuatConj(p.q), g.m_X.q));
        float4 e = QuatToAngleVector(r);
        const float speedT = goal == 0 ? workspace.m_LeftFootSpeedT : workspace.m_RightFootSpeedT;
        const float speedQ = goal == 0 ? workspace.m_LeftFootSpeedQ : workspace.m_RightFootSpeedQ;
        float vT = a / dt + speedT;
        // Limits up to 0.1 become 0, which pins the foot in place, and limits above 1 are doubled
        // so fast movement is hardly held back. So 0.05 gives 0, 0.5 stays 0.5 and 1.5 becomes 3.
        vT = vT <= 0.1f ? 0.0f : (vT > 1.0f ? 2.0f * vT : vT);
        const float lengthD = Length3(d);
        // Shortens the move to what the limit allows; the length test avoids a division by zero.
        // With dt 0.02, a limit of 0.5 and a goal 0.03 away, the speed is 1.5, so the move is cut
        // to a third, 0.01.
        if (lengthD > 0.0f)
        {
            const float speed = lengthD / dt;
            d = ((speed < vT ? speed : vT) / speed) * d;
        }
        float vR = b / dt + speedQ;
        // The same scheme in radians per second: below about 10 degrees the foot does not turn,
        // above about 100 the limit doubles.
        vR = vR <= 0.17453292f ? 0.0f : (vR > 1.7453293f ? 2.0f * vR : vR);
        const float lengthE = Length3(e);
        if (lengthE > 0.0f)
        {
            const float speed = lengthE / dt;
            e = ((speed < vR ? speed : vR) / speed) * e;
            r = AngleVectorToQuat(e);
        }
        g.m_X.t = p.t + QuatRotate(p.q, p.s * d);
        g.m_X.q = QuatMul(p.q, r);
        g.m_X.s = p.s;
        footX.t = g.m_X.t;
        footX.q = g.m_X.q;
    }
    // Feet stand apart along their own z axis.
    const float side = (goal == 1 ? 1.0f : -1.0f) * human.m_Scale * human.m_FeetSpacing;
    // The sideways shift is turned with the foot, but only x and z are applied, so the height of
    // the foot does not change. With scale 1 and spacing 0.1 the left foot moves by -0.1 along its
    // z axis.
    const float4 offset = QuatRotate(g.m_X.q, float4{0, 0, side, 0});
    g.m_X.t.x += offset.x;
    g.m_X.t.z += offset.z;
}

// Converts the layered human poses into the human skeleton's local and global poses and then, if
// the state machines asked for feet IK, stabilises both foot goals. With m_FullPoseToRoot the full
// pose replaces base and no second pose is needed. With a single layer base is enough, because
// BlendLayerHumanPose gave both poses the same content. Foot goals are changed only after the
// conversion.
void EvaluateHumanSkeletonPose(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                               AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    if (!AvatarHasHuman(avatar) || controller == nullptr || output.m_HumanPoseFull == nullptr ||
        output.m_HumanPoseBase == nullptr || workspace.m_HumanLocalPose == nullptr ||
        workspace.m_HumanGlobalPose == nullptr || workspace.m_HumanPose == nullptr)
        return;
    const Human& human = *avatar.m_Human.Get();
    HumanPose& full = *output.m_HumanPoseFull;
    HumanPose& base = *output.m_HumanPoseBase;
    const HumanPose* second = nullptr;
    if (input.m_FullPoseToRoot)
        HumanPoseCopy(base, full);
    else if (controller->m_LayerCount >= 2)
    {
        // The second pose is a copy because the full pose itself is also handed to
        // HumanPoseToSkeletonPose as a separate argument.
        HumanPoseCopy(*workspace.m_HumanPose, full);
        second = workspace.m_HumanPose;
    }
    HumanPoseToSkeletonPose(human, base, second, memory.m_AvatarX, full, *workspace.m_HumanLocalPose,
                            *workspace.m_HumanGlobalPose);
    if (workspace.m_IKOnFeet)
    {
        StabilizeFootGoal(human, input, memory, workspace, full, 0);
        StabilizeFootGoal(human, input, memory, workspace, full, 1);
    }
}

// Moves the limbs to the goals and the look-at target in the human local pose, but only if some
// weight is above 0. It needs the local pose from EvaluateHumanSkeletonPose and has to run before
// EvaluateAvatarRetarget reads that pose. Foot goals are remembered and weights cleared even when
// nothing was solved.
void EvaluateAvatarIK(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                      AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    if (!AvatarHasHuman(avatar) || controller == nullptr || output.m_HumanPoseFull == nullptr ||
        workspace.m_HumanLocalPose == nullptr || workspace.m_HumanGlobalPose == nullptr ||
        workspace.m_HumanScratchPose == nullptr || workspace.m_HumanLocalPose->m_Count == 0)
        return;
    const Human& human = *avatar.m_Human.Get();
    HumanPose& full = *output.m_HumanPoseFull;
    workspace.m_HumanLocalPose->m_X.Get()[0] = full.m_RootX;
    bool asked = full.m_LookAtWeight.x > 0.0f || full.m_LookAtWeight.y > 0.0f || full.m_LookAtWeight.z > 0.0f ||
                 full.m_LookAtWeight.w > 0.0f;
    for (const HumanGoal& goal : full.m_GoalArray)
        asked = asked || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f;
    if (asked)
    {
        // The root of the local pose was just replaced, so the global pose has to be rebuilt
        // before the solver uses it.
        SkeletonPoseComputeGlobal(*human.m_Skeleton.Get(), *workspace.m_HumanLocalPose, *workspace.m_HumanGlobalPose);
        HumanSolveIK(human, full, *workspace.m_HumanLocalPose, *workspace.m_HumanGlobalPose,
                     *workspace.m_HumanScratchPose);
    }
    // These become the feet that StabilizeFootGoal measures from in the next update.
    memory.m_LeftFootX = full.m_GoalArray[0].m_X;
    memory.m_RightFootX = full.m_GoalArray[1].m_X;
    // IK requests last one update.
    full.m_LookAtWeight = {0, 0, 0, 0};
    for (HumanGoal& goal : full.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = 0.0f;
}

// Transfers the solved human pose to the avatar's own skeleton. The output starts as the rest pose
// with the avatar transform at its root, and human nodes are then written over it through the
// index array, so avatar nodes without a human counterpart keep their rest transform. The first
// two human nodes are re-expressed on the way, because their parent in the avatar skeleton need
// not lie where the human root does.
void EvaluateAvatarRetarget(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output,
                            AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant*)
{
    if (!AvatarHasHuman(avatar) || output.m_SkeletonPose == nullptr || workspace.m_HumanLocalPose == nullptr ||
        workspace.m_HumanScratchPose == nullptr || avatar.m_AvatarSkeleton.IsNull() ||
        avatar.m_AvatarSkeletonPose.IsNull() || avatar.m_HumanSkeletonIndexArray.IsNull())
        return;
    const Human& human = *avatar.m_Human.Get();
    const Skeleton& humanSkeleton = *human.m_Skeleton.Get();
    const Skeleton& avatarSkeleton = *avatar.m_AvatarSkeleton.Get();
    SkeletonPose& pose = *output.m_SkeletonPose;
    const SkeletonPose& rest = *avatar.m_AvatarSkeletonPose.Get();
    // At least two human nodes are required because entries 0 and 1 of the pose are rewritten
    // below, and each human node needs an index.
    if (pose.m_Count != rest.m_Count || pose.m_Count == 0 || humanSkeleton.m_Count < 2 ||
        avatar.m_HumanSkeletonIndexCount < humanSkeleton.m_Count)
        return;
    const int32_t b = avatar.m_HumanSkeletonIndexArray.Get()[0];
    if (b < 0 || uint32_t(b) >= pose.m_Count)
        return;
    // H in the scratch pose.
    SkeletonPose& h = *workspace.m_HumanScratchPose;
    // Works on a copy, so the twist step and the re-parenting below leave m_HumanLocalPose as the
    // earlier stages produced it.
    SkeletonPoseCopy(*workspace.m_HumanLocalPose, h);
    HumanTwistPose(human, h, *workspace.m_HumanGlobalPose);
    SkeletonPoseCopy(rest, pose);
    pose.m_X.Get()[0] = memory.m_AvatarX;
    // Turns the chain from node b up to the root into global transforms in place, so pose briefly
    // holds a mix of global and local entries until the matching call below.
    SkeletonPoseComputeGlobalChain(avatarSkeleton, pose, pose, b, 0);
    xform* hx = h.m_X.Get();
    // Node 1 must keep its global place while node 0 moves to the avatar's node b. Looking at
    // height alone, node 0 at 1.0 and node 1 at 0.1 above it put node 1 at 1.1; if b lies at 0.2,
    // the new local height is 0.9.
    const xform hipsGlobal = XformMul(hx[0], hx[1]);
    hx[0] = pose.m_X.Get()[b];
    hx[1] = XformInvMul(hx[0], hipsGlobal);
    SkeletonPoseComputeLocalChain(avatarSkeleton, pose, pose, b, 0);
    // Node 0 takes b's local transform once the chain is local again, so the copy that follows
    // writes back to b the value it already has.
    hx[0] = pose.m_X.Get()[b];
    SkeletonPoseCopyToIndices(h, pose, humanSkeleton.m_Count, avatar.m_HumanSkeletonIndexArray.Get());
}
} // namespace kinetra
