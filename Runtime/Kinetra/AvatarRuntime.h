#pragma once

// The per-animator records an update runs on: what the caller sets before an
// update (input), what persists between updates (avatar and controller
// memory), the scratch space every update rewrites (workspaces) and what an
// update produces (output). Everything is sized for the worst case here so
// the stages never allocate; every create has a destroy that frees what it
// made and accepts null.

#include <cstdint>

#include "Runtime/Kinetra/Allocator.h"
#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ClipMotion.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/StateMachine.h"

namespace kinetra
{
struct ControllerMemory;
struct ControllerWorkspace;

struct AvatarInput
{
    // One per controller layer, zeroed; the animator owns the array.
    GotoStateInfo* m_GotoStateInfos = nullptr;
    uint32_t m_GotoStateCount = 0;
    float m_DeltaTime = 0;
    // Body target 0..5 whose transform the clips report.
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1;
    float m_FeetPivotActive = 1;
    bool m_StabilizeFeet = false;
    // Kept for the animator: a state time forced from outside.
    bool m_ForceStateTime = false;
    float m_StateTime = 0;
    bool m_FullPoseToRoot = false;
};

struct alignas(16) AvatarMemory
{
    ControllerMemory* m_ControllerMemory = nullptr;
    xform m_AvatarX = xform::Identity();
    xform m_LeftFootX = xform::Identity();
    xform m_RightFootX = xform::Identity();
    float4 m_Pivot = {0, 0, 0, 0};
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

struct alignas(16) AvatarWorkspace
{
    SkeletonPose* m_HumanLocalPose = nullptr;
    SkeletonPose* m_HumanGlobalPose = nullptr;
    SkeletonPose* m_HumanScratchPose = nullptr;
    SkeletonPose* m_RootMotionLocalPose = nullptr;
    SkeletonPose* m_RootMotionGlobalPose = nullptr;
    HumanPose* m_HumanPose = nullptr;
    ControllerWorkspace* m_ControllerWorkspace = nullptr;
    xform m_AvatarNextX = xform::Identity();
    float m_LeftFootSpeedT = 0;
    float m_LeftFootSpeedQ = 0;
    float m_RightFootSpeedT = 0;
    float m_RightFootSpeedQ = 0;
    bool m_IKOnFeet = false;
};

struct AvatarOutput
{
    ValueArray* m_DynamicValues = nullptr;
    SkeletonPose* m_SkeletonPose = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    // Root-affecting and full human poses.
    HumanPose* m_HumanPoseBase = nullptr;
    HumanPose* m_HumanPoseFull = nullptr;
};

// A layer's result kept while a transition runs, so an interruption blends from it.
struct BlendingState
{
    ValueArray* m_DynamicValuesBlending = nullptr;
    ValueArrayMask* m_DynamicValuesBlendingMask = nullptr;
    MotionOutput* m_MotionBlending = nullptr;
    HumanPose* m_HumanPoseBlending = nullptr;
    float m_BlendFactor = 0;
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    StateMachineMemory** m_StateMachineMemory = nullptr;
    uint32_t m_LayerCount = 0;
    BlendingState* m_InteruptedTransitionsBlendingStateArray = nullptr;
    float* m_LayerWeights = nullptr;
    ValueArray* m_Values = nullptr;
};

struct LeafBlendingBuffers
{
    uint32_t m_Count = 0;
    ValueArray** m_Values = nullptr;
    MotionOutput** m_Motions = nullptr;
    HumanPose** m_HumanPoses = nullptr;
    float* m_Weights = nullptr;
};

// One clip a layer played in the last update: the event range the animator fires.
struct EvaluatedLeaf
{
    int32_t m_ClipIndex = -1;
    int32_t m_LayerIndex = 0;
    float m_Weight = 0;
    float m_PreviousTime = 0;
    float m_Time = 0;
    bool m_Reverse = false;
};

struct ControllerWorkspace
{
    uint32_t m_StateMachineCount = 0;
    StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    StateMachineOutput** m_StateMachineOutput = nullptr;
    // What the state machine pass runs with: inputs and per-machine timing weights.
    StateMachineInput* m_StateMachineInput = nullptr;
    float** m_StateMachineTimingWeights = nullptr;

    uint32_t m_MotionSetCount = 0;
    float* m_MotionSetAutoWeightArray = nullptr;

    uint32_t m_LeafCapacity = 0;
    LeafBlendingBuffers* m_BlendingBuffers = nullptr;

    ValueArray* m_LayerValues = nullptr;
    MotionOutput* m_LayerMotion = nullptr;
    HumanPose* m_LayerHumanPose = nullptr;

    uint32_t m_EvaluatedLeafCount = 0;
    uint32_t m_EvaluatedLeafCapacity = 0;
    EvaluatedLeaf* m_EvaluatedLeaves = nullptr;

    ValueArray* m_ClipStartValues = nullptr;
    ValueArray* m_ClipStopValues = nullptr;
    ValueArrayMask* m_LeafMask = nullptr;
    ValueArrayMask* m_LayerMask = nullptr;
    ValueArrayMask* m_UnwrittenMask = nullptr;

    uint32_t m_TriggerCount = 0;
    bool* m_TriggerConsumed = nullptr;

    bool m_IKPending = false;
    bool m_WritePending = false;
};

AvatarInput* CreateAvatarInput(const AvatarConstant* avatar, memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarMemory* CreateAvatarMemory(const AvatarConstant* avatar, memory::Allocator& allocator);
void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant* avatar, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
AvatarOutput* CreateAvatarOutput(const AvatarConstant* avatar, bool hasTransformHierarchy,
                                 memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

ControllerMemory* CreateControllerMemory(const ControllerConstant* controller, const AvatarConstant* avatar,
                                         const AnimationSet* set, const ValueArrayConstant* values,
                                         memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* controller, const AvatarConstant* avatar,
                                               const AnimationSet* set, const ValueArrayConstant* values,
                                               memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
// Slot value arrays are made from values.
LeafBlendingBuffers* CreateLeafBlendingBuffers(uint32_t slotCount, bool withMotion, bool withHuman,
                                               const ValueArrayConstant* values, memory::Allocator& allocator);
void DestroyLeafBlendingBuffers(LeafBlendingBuffers* buffers, memory::Allocator& allocator);

// Twice the most leaves any blend tree of the controller weights at once, at least 2.
uint32_t ControllerLeafCapacity(const ControllerConstant* controller, const AnimationSet* set);
} // namespace kinetra
