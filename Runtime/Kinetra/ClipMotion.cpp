#include "Runtime/Kinetra/ClipMotion.h"

#include <cmath>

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
    float v[7] = {0, 0, 0, 0, 0, 0, 1};
    for (int k = 0; k < 7; ++k)
    {
        const int32_t curve = constant.m_IndexArray[first + k];
        if (curve >= 0 && clip != nullptr && uint64_t(curve) < clip->GetCurveCount())
            v[k] = SampleClipCurve(*clip, time, memory, uint32_t(curve));
    }
    return xform{{v[0], v[1], v[2], 0}, Normalize(float4{v[3], v[4], v[5], v[6]}), {1, 1, 1, 1}};
}

struct ClipMotionParts
{
    bool dx;
    bool motion;
    bool previous;
    bool target;
};

ClipMotionParts ClipMotionSelect(bool motion, bool human, const HumanPoseMask& mask)
{
    const bool root = human && mask.Test(HumanPoseMask::kRootBit);
    return {motion || root, motion, human && HumanPoseMaskHasLegs(mask), root};
}

// The eight transforms with whether each is selected, in field order.
template <class Output, class Function>
void ClipMotionForEach(Output& output, const ClipMotionParts& parts, Function&& function)
{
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
    if (goal < 0 || goal >= HumanPose::kGoalCount)
        return xform::Identity();
    return ClipMotionSampleSlots(constant, memory, 14 + 7 * goal, time);
}

float4 QuatYaw(const float4& q)
{
    const float4 u = QuatRotate(q, float4{0, 1, 0, 0});
    float4 r = {-u.z, 0.0f, u.x, u.y + Length(u)};
    // Upside down the shortest turn back is any half turn about a level axis.
    if (Dot4(r, r) == 0.0f)
        r = {1, 0, 0, 0};
    return Normalize(QuatMul(Normalize(r), q));
}

float4 QuatDeltaYaw(const float4& q)
{
    const float w = q.w == 0.0f ? 1.0e-6f : q.w;
    return Normalize(float4{0, q.y / w, 0, 1});
}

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
    xform* all[4] = {&start, &stop, &previous, &current};
    for (xform* x : all)
        x->q = QuatYaw(x->q);

    float4 offset = {0, constant.m_Level, 0, 0};
    if (constant.m_KeepOriginalPositionY)
        offset.y = constant.m_Level - start.t.y;
    if (constant.m_KeepOriginalPositionXZ)
    {
        offset.x -= start.t.x;
        offset.z -= start.t.z;
    }
    const float theta = constant.m_OrientationOffsetY * 0.017453292f;
    const float sign = theta > 0.0f ? 1.0f : (theta < 0.0f ? -1.0f : 0.0f);
    float h = sign * ((std::fabs(theta) * 0.5f + 1.5707964f) - 1.5707964f);
    h = h < -1.5707954f ? -1.5707954f : (h > 1.5707954f ? 1.5707954f : h);
    float4 turn = Normalize(float4{0, std::tan(h), 0, 1});
    if (constant.m_KeepOriginalOrientation)
        turn = QuatMul(turn, QuatConj(start.q));
    for (xform* x : all)
    {
        x->t = x->t + offset;
        x->q = Normalize(QuatMul(turn, x->q));
    }
    for (xform* x : {&stop, &previous, &current})
    {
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
    output.m_MotionX = current;
    output.m_MotionStartX = start;
    output.m_MotionStopX = stop;

    xform delta = ClipMotionDelta(constant.m_LoopTime, np, nc, input.m_Time, input.m_PreviousTime, start, stop,
                                  previous, current);
    delta.q = QuatDeltaYaw(delta.q);
    if (constant.m_LoopBlendPositionY)
        delta.t.y = 0.0f;
    if (constant.m_LoopBlendPositionXZ)
    {
        delta.t.x = 0.0f;
        delta.t.z = 0.0f;
    }
    if (constant.m_LoopBlendOrientation)
        delta.q = float4{0, 0, 0, 1};
    output.m_DX = delta;
}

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
                              x.q = x.q + (Dot4(x.q, source.q) < 0.0f ? -w : w) * source.q;
                          });
        if (parts.dx)
            destination.m_GravityWeight += w * sources[i]->m_GravityWeight;
    }
    float rest = 1.0f - sum;
    rest = rest < 0.0f ? 0.0f : (rest > 1.0f ? 1.0f : rest);
    ClipMotionForEach(destination, parts,
                      [rest](xform& x, bool selected, int)
                      {
                          if (selected)
                              x.q = Normalize(x.q + float4{0, 0, 0, rest});
                      });
    if (sum > 0.0f)
        destination.m_GravityWeight = destination.m_GravityWeight / sum;
}

void MotionOutputLerp(MotionOutput& destination, const MotionOutput& source, bool motion, bool human,
                      const HumanPoseMask& mask, float weight)
{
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
    if (parts.dx)
        destination.m_GravityWeight += (source.m_GravityWeight - destination.m_GravityWeight) * weight;
}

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
