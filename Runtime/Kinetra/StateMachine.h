#pragma once

// The run-time side of a controller's state machines: the memory that
// persists between updates (current and next state, transition progress,
// state times), the per-update input, workspace and output, the update that
// advances state times, starts and completes transitions and consumes
// triggers, and the controller-level pass over every state machine. Nothing
// here allocates during an update.

#include <cstdint>

#include "Runtime/Kinetra/Allocator.h"
#include "Runtime/Kinetra/BlendTree.h"
#include "Runtime/Kinetra/ControllerConstant.h"

namespace kinetra
{
// Transition ids kept in memory: below this, the current state's own transitions.
constexpr uint32_t kAnyStateTransitionBase = 20000;
// A transition requested from outside; it has no constant.
constexpr uint32_t kGotoTransitionId = 30000;

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_TransitionId = 0;
    float m_CurrentStatePreviousTime = 0;
    float m_NextStatePreviousTime = 0;
    float m_CurrentStateDuration = 0;
    float m_NextStateDuration = 0;
    float m_ExitStateDuration = 0;
    float m_TransitionTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionOffset = 0;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_ActiveGotoState = false;
};

// A layer's request to play a state (by name or path id); state id 0 hands a
// starting transition's offset to its destination state.
struct GotoStateInfo
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0;
    float m_TransitionDuration = 0;
    float m_TransitionTime = 0;
    // Seconds.
    float m_TimeOffset = 0;
};

struct StateMachineInput
{
    float m_DeltaTime = 0;
    const ValueArray* m_Values = nullptr;
    // One per motion set.
    const float* m_MotionSetTimingWeightArray = nullptr;
    GotoStateInfo* m_GotoStateInfo = nullptr;
};

struct StateLeaf
{
    // Position in the state's leaf ids plus their index offset: an index into the controller's clips.
    uint32_t m_ClipIndex = 0;
    float m_Weight = 0;
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
};

struct StateLeafList
{
    uint32_t m_Count = 0;
    uint32_t m_Capacity = 0;
    StateLeaf* m_Leaves = nullptr;
};

struct StateOutput
{
    // One per motion set.
    StateLeafList* m_LeafLists = nullptr;
    float m_StateNormalizedTime = 0;
    float m_StatePreviousTime = 0;
    bool m_IKOnFeet = false;
};

struct StateMachineOutput
{
    uint32_t m_MotionSetCount = 0;
    float m_BlendFactor = 0;
    StateOutput m_CurrentState;
    StateOutput m_NextState;
};

// What one motion set's blend tree evaluates with.
struct MotionSetBlendTreeWorkspace
{
    BlendTreeInput* m_Input = nullptr;
    BlendTreeOutput* m_Output = nullptr;
    BlendTreeWorkspace* m_Workspace = nullptr;
};

struct StateMachineWorkspace
{
    uint32_t m_MotionSetCount = 0;
    MotionSetBlendTreeWorkspace* m_BlendTrees = nullptr;
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    // One flag per bool parameter slot, owned by the controller's workspace.
    bool* m_TriggerConsumed = nullptr;
};

struct ConditionInput
{
    const ValueArray* m_Values = nullptr;
    float m_StateTime = 0;
    float m_StatePreviousTime = 0;
};

struct TransitionResult
{
    bool m_Passed = false;
    float m_ExitOvershoot = 0;
};

// The first state whose path or name id is id; -1 when none.
int32_t FindStateIndex(const StateMachineConstant& machine, uint32_t id);
// The constant of a transition id of the state; null for goto requests and unknown ids.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine, const StateConstant* state,
                                                uint32_t transitionId);

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t leafCapacity,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t leafCapacity,
                                             memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

void EvaluateTransitionConditions(const TransitionConstant& transition, const ConditionInput& input,
                                  TransitionResult& result, const ValueArrayConstant& parameters);
// The state's leaves and times into output; answers its duration in seconds (infinite at speed 0).
float EvaluateState(const ValueArrayConstant& parameters, const StateConstant& state, const StateMachineInput& input,
                    StateMachineMemory& memory, StateOutput& output, MotionSetBlendTreeWorkspace* blendTrees,
                    bool isCurrent, const BlendTreeClipList& clips);
// The state's leaf lists; answers its duration at speed 1, weighted over the motion sets.
float EvaluateStateBlendTrees(const StateConstant& state, StateOutput& output, MotionSetBlendTreeWorkspace* blendTrees,
                              const ValueArrayConstant& parameters, const StateMachineInput& input,
                              const BlendTreeClipList& clips);
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                          const BlendTreeClipList& clips);

// The controller's state machines and what they run with, one entry each.
struct StateMachineSet
{
    uint32_t m_StateMachineCount = 0;
    StateMachineMemory** m_Memory = nullptr;
    StateMachineInput* m_Input = nullptr;
    StateMachineOutput** m_Output = nullptr;
    StateMachineWorkspace** m_Workspace = nullptr;
    // Per state machine, one timing weight per motion set.
    float** m_MotionSetWeights = nullptr;
    // One per bool parameter slot.
    uint32_t m_TriggerCount = 0;
    bool* m_TriggerConsumed = nullptr;
};

// One update of every state machine: layer weights feed the motion-set
// timing weights, the layer owning motion set 0 supplies the goto request,
// and triggers consumed by completed transitions are cleared at the end.
// Answers whether any state playing asks for IK on feet.
bool EvaluateStateMachines(const ControllerConstant& controller, StateMachineSet& set, ValueArray& parameters,
                           const float* layerWeights, GotoStateInfo* layerGotos, float deltaTime,
                           const BlendTreeClipList& clips);
} // namespace kinetra
