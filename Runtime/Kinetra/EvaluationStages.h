#pragma once

// The stages of an animator update after its state machines: every layer
// samples the clips of its current and next state into leaf slots, blends
// them into a layer result and onto the avatar output (values, root motion,
// human poses); then root motion is integrated, the human skeleton built and
// stabilised, IK solved and the human pose retargeted onto the avatar
// skeleton. All buffers come from the runtime records; nothing allocates.

#include <cstdint>

#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/AvatarRuntime.h"

namespace kinetra
{
// Curve maps read here: an animation set clip's binding array 0 holds, per
// value of the generic value constant, the clip curve that drives it (its
// first lane for positions, rotations and scales) or -1.
constexpr int kClipCurveToValueArray = 0;

struct EvaluationContext
{
    // The values the clips animate, and their values at rest.
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    const ValueArray* m_DefaultValues = nullptr;
    // Per layer, whether it may move the root; null lets every layer.
    const bool* m_LayerAffectsRoot = nullptr;
    const AvatarConstant* m_Avatar = nullptr;
    const ControllerConstant* m_Controller = nullptr;
    const AnimationSet* m_AnimationSet = nullptr;
    // Per clip of the set, its curve map; null takes the set's binding arrays.
    const int32_t* const* m_ClipCurveMaps = nullptr;
    // Per avatar skeleton node, its value indices (root-motion extraction of generic rigs); null when unbound.
    const SkeletonTQSMap* m_SkeletonBindings = nullptr;
    // Integer curves index this table (bytes, stride per entry); without one they take the curve value.
    const uint8_t* m_IntTable = nullptr;
    uint32_t m_IntTableStride = 4;
    uint32_t m_IntTableCount = 0;
};

// The state machine pass on the runtime records: parameters, layer weights
// and goto requests from the memory and input; answers the IK-on-feet flag
// and stores it in the workspace.
bool EvaluateControllerStateMachines(const EvaluationContext& context, const AvatarInput& input, AvatarMemory& memory,
                                     AvatarWorkspace& workspace);

void EvaluateLayers(const EvaluationContext& context, const AvatarInput& input, AvatarOutput& output,
                    AvatarMemory& memory, AvatarWorkspace& workspace, AnimationSetMemory* setMemory);
uint32_t EvaluateLayer(const EvaluationContext& context, const AvatarInput& input, uint32_t layerIndex,
                       AvatarMemory& memory, AvatarWorkspace& workspace, ValueArray* directOutput,
                       AnimationSetMemory* setMemory, bool& usedDirectly);
// Leaves of the current (fromCurrent) or next state into slots from slotCount on.
void EvaluateStateLeaves(const EvaluationContext& context, const AvatarInput& input, uint32_t layerIndex,
                         bool fromCurrent, bool additive, uint32_t& slotCount, AvatarWorkspace& workspace,
                         float stateWeight, ValueArray* directOutput, AnimationSetMemory* setMemory);

// An integer curve picks entry (its value truncated) of the table; an entry
// past the table's count leaves the default.
void ValuesFromClipCurves(const ValueArray& defaults, const float* curves, uint32_t curveCount,
                          const int32_t* curveToValue, const ValueArrayConstant& constant, const uint8_t* intTable,
                          uint32_t intTableStride, uint32_t intTableCount, ValueArray& values, ValueArrayMask& written);
void ValuesFromClipDeltas(const ClipMuscleConstant& clip, const int32_t* curveToValue,
                          const ValueArrayConstant& constant, const ValueArrayMask& mask, ValueArray& start,
                          ValueArray& stop);

void BlendLayerMotion(const MotionOutput& layer, uint32_t layerIndex, bool additive, MotionOutput& output, bool motion,
                      bool human, const HumanPoseMask& mask, float weight);
void BlendLayerHumanPose(const Human& human, const HumanPose& layer, uint32_t layerIndex, bool additive,
                         HumanPose& full, HumanPose& base, const HumanPoseMask& mask, float weight);

// (L + 0.25) / (L + R + 0.5) of the two feet's translation speeds, clamped to 0..1.
float FeetPivotWeight(float leftSpeed, float rightSpeed);
// (2·atan(x/w), 2·atan(y/w), 2·atan(z/w)), w = 1e-6 when 0.
float4 QuatToAngleVector(const float4& q);
float4 AngleVectorToQuat(const float4& angles);

void EvaluateAvatarEnd(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                       AvatarMemory& memory, AvatarWorkspace& workspace);
void EvaluateHumanSkeletonPose(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                               AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);
// goal 0 left foot, 1 right foot.
void StabilizeFootGoal(const Human& human, const AvatarInput& input, AvatarMemory& memory,
                       const AvatarWorkspace& workspace, HumanPose& pose, int goal);
void EvaluateAvatarIK(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                      AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);
void EvaluateAvatarRetarget(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                            AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);

// Keeps the root-motion bone where it was while the extracted motion x moves
// the root: rewrites the chain's local values below node 0.
void RemoveMotionFromRootBone(const EvaluationContext& context, AvatarWorkspace& workspace, const xform& x,
                              ValueArray& values);
} // namespace kinetra
