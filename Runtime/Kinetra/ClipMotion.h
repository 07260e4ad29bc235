#pragma once

// Root motion of a playing clip: its motion, root and goal transforms at a
// clip time, the motion delta between two evaluations of a generic rig, and
// the per-layer motion output with its copy, blend and layer operations.

#include <cstdint>

#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/HumanPose.h"

namespace kinetra
{
struct ClipMuscleInput
{
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    int32_t m_TargetIndex = 0;
    float m_TargetTime = 0.0f;
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
};

struct MotionOutput
{
    xform m_DX = xform::Identity();
    xform m_MotionX = xform::Identity();
    xform m_MotionStartX = xform::Identity();
    xform m_MotionStopX = xform::Identity();
    xform m_PrevRootX = xform::Identity();
    xform m_PrevLeftFootX = xform::Identity();
    xform m_PrevRightFootX = xform::Identity();
    xform m_TargetX = xform::Identity();
    float m_GravityWeight = 0.0f;
};

// Clip time of a normalized time under the constant's range, loop flag and
// cycle offset plus the input's.
float ComputeClipMuscleTime(const ClipMuscleConstant& constant, const ClipMuscleInput& input, float n,
                            float& normalized, float& cycles);

xform SampleClipMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
xform SampleClipRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float time);
// goal 0 .. 3 (left foot, right foot, left hand, right hand).
xform SampleClipGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, int goal, float time);

// The rotation about the vertical axis left in q.
float4 QuatYaw(const float4& q);
// Only the vertical turn of a delta rotation, from its y over w.
float4 QuatDeltaYaw(const float4& q);

void EvaluateClipPreviousHumanRoot(const ClipMuscleConstant& constant, const ClipMuscleInput& input,
                                   MotionOutput& output, ClipMemory& memory);
void EvaluateClipGenericMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output,
                               ClipMemory& memory);
// The humanoid pose of the clip's values at the current time, with the root
// and goals seen from the current motion, the motion delta, the previous feet
// and the target transform; call after EvaluateClipPreviousHumanRoot.
void EvaluateClipHumanPose(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const ClipOutput& values,
                           MotionOutput& output, HumanPose& pose, ClipMemory& memory);

// Which parts the operations touch: m the motion, h the humanoid parts under the mask.
void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool motion, bool human,
                      const HumanPoseMask& mask);
void MotionOutputBlend(MotionOutput& destination, const MotionOutput* const* sources, const float* weights,
                       uint32_t count, bool motion, bool human, const HumanPoseMask& mask);
void MotionOutputLerp(MotionOutput& destination, const MotionOutput& source, bool motion, bool human,
                      const HumanPoseMask& mask, float weight);
void MotionOutputAdd(MotionOutput& destination, const MotionOutput& source, bool motion, bool human,
                     const HumanPoseMask& mask, float weight);
} // namespace kinetra
