/*
 * Tests indices in a compiled controller against the counts of the arrays they name. Check walks
 * the state machines down through their states, blend trees and transitions, then the layers, then
 * the parameters. The checking helpers return null for success or a reason text, and the first
 * reason found is passed straight up and ends the walk.
 */
#include "Runtime/Kinetra/ControllerConstant.h"

#include <string>

namespace kinetra
{
namespace
{
// Bool and trigger parameters share the bool slots. UINT32_MAX marks an unknown type, which the
// caller must test before comparing a slot index, because any smaller index would pass that
// comparison.
uint32_t ControllerValueSlotCount(const ValueArray& values, uint32_t type)
{
    switch (type)
    {
    case kFloatType:
        return values.m_FloatCount;
    case kInt32Type:
        return values.m_IntCount;
    case kBoolType:
    case kTriggerType:
        return values.m_BoolCount;
    case kPositionType:
        return values.m_PositionCount;
    case kQuaternionType:
        return values.m_QuaternionCount;
    case kScaleType:
        return values.m_ScaleCount;
    default:
        return UINT32_MAX;
    }
}

const char* CheckControllerTransition(const TransitionConstant* transition, uint32_t stateCount)
{
    if (transition == nullptr)
        return "a transition is missing";
    // Destinations index the states of the machine that holds the transition, so a stateCount of 0
    // rejects every transition; with 3 states, 0 to 2 pass.
    if (transition->m_DestinationState >= stateCount)
        return "a transition's destination state lies past the states";
    for (uint32_t i = 0; i < transition->m_ConditionConstantCount; ++i)
        if (ConstantAt(transition->m_ConditionConstantArray, transition->m_ConditionConstantCount, i) == nullptr)
            return "a transition condition is missing";
    return nullptr;
}

const char* CheckControllerState(const StateConstant* state, const StateMachineConstant& machine)
{
    if (state == nullptr)
        return "a state is missing";
    if (state->m_MotionSetCount > machine.m_MotionSetCount)
        return "a state has more motion sets than its state machine";
    const int32_t* treeIndices = state->m_BlendTreeConstantIndexArray.Get();
    // With two blend trees, -1, 0 and 1 pass while -2 and 2 fail; -1 means the state plays nothing
    // in that motion set. The sign is tested before the cast, which would turn -1 into a huge
    // unsigned value.
    for (uint32_t i = 0; i < state->m_MotionSetCount; ++i)
        if (treeIndices[i] < -1 || (treeIndices[i] >= 0 && uint32_t(treeIndices[i]) >= state->m_BlendTreeCount))
            return "a state's blend tree index lies past its blend trees";
    for (uint32_t i = 0; i < state->m_BlendTreeCount; ++i)
    {
        const BlendTreeConstant* tree = ConstantAt(state->m_BlendTreeConstantArray, state->m_BlendTreeCount, i);
        if (tree == nullptr)
            return "a blend tree is missing";
        // The reason outlives the call only until the next check on this thread; readers format it at once.
        thread_local std::string treeFault;
        if (!CheckBlendTreeConstant(*tree, treeFault))
            return treeFault.c_str();
    }
    for (uint32_t i = 0; i < state->m_TransitionConstantCount; ++i)
        if (const char* reason = CheckControllerTransition(
                ConstantAt(state->m_TransitionConstantArray, state->m_TransitionConstantCount, i),
                machine.m_StateConstantCount))
            return reason;
    return nullptr;
}

const char* CheckControllerStateMachine(const StateMachineConstant* machine)
{
    if (machine == nullptr)
        return "a state machine is missing";
    // A machine without states is accepted whatever its default state says, as no index could be
    // valid there.
    if (machine->m_StateConstantCount != 0 && machine->m_DefaultState >= machine->m_StateConstantCount)
        return "a state machine's default state lies past its states";
    for (uint32_t i = 0; i < machine->m_AnyStateTransitionConstantCount; ++i)
        if (const char* reason = CheckControllerTransition(
                ConstantAt(machine->m_AnyStateTransitionConstantArray, machine->m_AnyStateTransitionConstantCount, i),
                machine->m_StateConstantCount))
            return reason;
    for (uint32_t i = 0; i < machine->m_StateConstantCount; ++i)
        if (const char* reason = CheckControllerState(
                ConstantAt(machine->m_StateConstantArray, machine->m_StateConstantCount, i), *machine))
            return reason;
    return nullptr;
}
} // namespace

const char* ControllerConstant::Check() const
{
    for (uint32_t i = 0; i < m_StateMachineCount; ++i)
        if (const char* reason = CheckControllerStateMachine(ConstantAt(m_StateMachineArray, m_StateMachineCount, i)))
            return reason;
    for (uint32_t i = 0; i < m_LayerCount; ++i)
    {
        const LayerConstant* layer = ConstantAt(m_LayerArray, m_LayerCount, i);
        if (layer == nullptr)
            return "a layer is missing";
        // This test has to precede the lookup: ConstantAt would return null for kNoStateMachine
        // and the layer would be reported as a bad index. The motion set index is skipped too,
        // having no machine to be measured against.
        if (layer->m_StateMachineIndex == LayerConstant::kNoStateMachine)
            continue;
        const StateMachineConstant* machine =
            ConstantAt(m_StateMachineArray, m_StateMachineCount, layer->m_StateMachineIndex);
        if (machine == nullptr)
            return "a layer's state machine index lies past the state machines";
        if (layer->m_StateMachineMotionSetIndex >= machine->m_MotionSetCount)
            return "a layer's motion set index lies past its state machine's motion sets";
    }
    const ValueArrayConstant* values = m_Values.Get();
    const ValueArray* defaults = m_DefaultValues.Get();
    // Both records are required even when the controller has no parameters.
    if (values == nullptr || defaults == nullptr)
        return "the parameters or their default values are missing";
    const ValueConstant* entries = values->m_ValueArray.Get();
    for (uint32_t i = 0; i < values->m_Count; ++i)
    {
        const uint32_t slots = ControllerValueSlotCount(*defaults, entries[i].m_Type);
        if (slots == UINT32_MAX)
            return "a parameter has an unknown type";
        // m_Index counts within the slots of its own type: a trigger with m_Index 2 needs an
        // m_BoolCount of at least 3.
        if (entries[i].m_Index >= slots)
            return "a parameter's slot lies past its default values";
    }
    return nullptr;
}
} // namespace kinetra
