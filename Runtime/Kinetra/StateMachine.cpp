/*
 * Advances the state machines of a controller by one time step. EvaluateStateMachines prepares the
 * input of each machine and runs EvaluateStateMachine, which evaluates the current state, starts a
 * requested or condition-driven transition, evaluates the next state while one runs and finally
 * hands over to it. States play through one blend tree per motion set, whose leaves are copied
 * into the output's lists. Memory carries times, indices and transition progress from step to
 * step, whereas the workspace holds scratch data reused within a step. Triggers are marked as
 * consumed during the step and reset after the last machine has run.
 */
#include "Runtime/Kinetra/StateMachine.h"

#include <cmath>
#include <limits>

namespace kinetra
{
namespace
{
const StateConstant* MachineState(const StateMachineConstant& machine, uint32_t index)
{
    return ConstantAt(machine.m_StateConstantArray, machine.m_StateConstantCount, index);
}

// The parameter's entry in the constant, or null when the controller has none with this id.
const ValueConstant* FindParameter(const ValueArrayConstant& parameters, uint32_t id)
{
    const int32_t index = FindValueIndex(&parameters, id);
    return index >= 0 ? &parameters.m_ValueArray.Get()[index] : nullptr;
}

// The return value says whether the parameter could be read, and value is the reading. Keeping the
// two apart makes an IfNot condition fail on an unreadable parameter instead of taking it for
// false.
bool ReadBoolParameter(const ValueArray& values, const ValueConstant& parameter, bool& value)
{
    if ((parameter.m_Type != kBoolType && parameter.m_Type != kTriggerType) || parameter.m_Index >= values.m_BoolCount)
        return false;
    value = values.m_BoolValues.Get()[parameter.m_Index];
    return true;
}

// Ints convert to float; other kinds have no number to compare.
bool ReadNumberParameter(const ValueArray& values, const ValueConstant& parameter, bool intOnly, float& value)
{
    // intOnly is set for Equals and NotEqual, so a float parameter satisfies neither of them.
    if (parameter.m_Type == kInt32Type && parameter.m_Index < values.m_IntCount)
    {
        value = float(values.m_IntValues.Get()[parameter.m_Index]);
        return true;
    }
    if (!intOnly && parameter.m_Type == kFloatType && parameter.m_Index < values.m_FloatCount)
    {
        value = values.m_FloatValues.Get()[parameter.m_Index];
        return true;
    }
    return false;
}

// Exit time e reached between the previous time p and the time t: once in
// absolute time past 1, once per loop up to 1.
bool ExitTimeReached(float e, float p, float t, float& overshoot)
{
    if (e > 1.0f)
    {
        // Past 1 the exit time is compared with the unwrapped time, so it is met in one step: e =
        // 2.5 with p = 2.4 and t = 2.6 fires with overshoot 0.1.
        if (p < e && e <= t)
        {
            overshoot = t - e;
            return true;
        }
        return false;
    }
    const float fp = std::fmod(p, 1.0f);
    const float ft = std::fmod(t, 1.0f);
    // Window that ends in the present loop. After a wrap, p = 0.8 and t = 1.1 give fp = 0.8 and ft
    // = 0.1, and the window runs from -0.2 to 0.1, so e = 0.05 fires with overshoot 0.05. The
    // lower end is exclusive, because a time landing exactly on e was already reported by the step
    // that reached it.
    if ((fp > ft ? fp - 1.0f : fp) < e && e <= ft)
    {
        overshoot = ft - e;
        return true;
    }
    // Window that starts in the previous loop, for an e near its end. With the same times upper is
    // 1.1, so e = 0.9 fires with overshoot 0.2. This also catches e = 1, which a fraction below 1
    // can never reach.
    const float upper = fp > ft ? ft + 1.0f : ft;
    if (fp < e && e <= upper)
    {
        overshoot = upper - e;
        return true;
    }
    return false;
}

// Tests one condition. overshoot is written when an exit time is met and left alone otherwise, so
// the caller sets it beforehand.
bool ConditionHolds(const ConditionConstant& condition, const ConditionInput& input,
                    const ValueArrayConstant& parameters, float& overshoot)
{
    // Exit time comes first because it needs neither a parameter nor a value array.
    if (condition.m_ConditionMode == kConditionExitTime)
        return ExitTimeReached(condition.m_ExitTime, input.m_StatePreviousTime, input.m_StateTime, overshoot);
    if (condition.m_ConditionMode < kConditionIf || condition.m_ConditionMode > kConditionNotEqual)
        return false;
    const ValueConstant* parameter = FindParameter(parameters, condition.m_EventID);
    // A condition on an unknown parameter fails, whatever its mode, NotEqual included.
    if (parameter == nullptr || input.m_Values == nullptr)
        return false;
    bool flag = false;
    float number = 0;
    switch (condition.m_ConditionMode)
    {
    case kConditionIf:
        return ReadBoolParameter(*input.m_Values, *parameter, flag) && flag;
    case kConditionIfNot:
        return ReadBoolParameter(*input.m_Values, *parameter, flag) && !flag;
    case kConditionGreater:
        return ReadNumberParameter(*input.m_Values, *parameter, false, number) && number > condition.m_EventThreshold;
    case kConditionLess:
        return ReadNumberParameter(*input.m_Values, *parameter, false, number) && number < condition.m_EventThreshold;
    case kConditionEquals:
        return ReadNumberParameter(*input.m_Values, *parameter, true, number) && number == condition.m_EventThreshold;
    case kConditionNotEqual:
        return ReadNumberParameter(*input.m_Values, *parameter, true, number) && number != condition.m_EventThreshold;
    default:
        return false;
    }
}

// Empties the lists by their counts; the leaf storage and its capacity stay for the next
// evaluation.
void ClearStateOutput(StateOutput& output, uint32_t motionSetCount)
{
    for (uint32_t i = 0; output.m_LeafLists != nullptr && i < motionSetCount; ++i)
        output.m_LeafLists[i].m_Count = 0;
    output.m_IKOnFeet = false;
}

bool HasLeaves(const StateOutput& output, uint32_t motionSet)
{
    return output.m_LeafLists != nullptr && output.m_LeafLists[motionSet].m_Count != 0;
}

// The largest tree over the states of the machine. Workspaces of this size fit whichever state is
// evaluated, so none has to be allocated during a step.
uint32_t StateMachineMaxNodeCount(const StateMachineConstant& machine)
{
    uint32_t largest = 0;
    for (uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
    {
        const StateConstant* state = MachineState(machine, s);
        for (uint32_t t = 0; state != nullptr && t < state->m_BlendTreeCount; ++t)
            if (const BlendTreeConstant* tree = ConstantAt(state->m_BlendTreeConstantArray, state->m_BlendTreeCount, t))
                largest = tree->m_NodeCount > largest ? tree->m_NodeCount : largest;
    }
    return largest;
}

StateLeafList* CreateStateLeafLists(uint32_t motionSetCount, uint32_t leafCapacity, memory::Allocator& allocator)
{
    StateLeafList* lists = memory::NewArray<StateLeafList>(allocator, motionSetCount, 8);
    for (uint32_t i = 0; lists != nullptr && i < motionSetCount; ++i)
    {
        lists[i].m_Leaves = memory::NewArray<StateLeaf>(allocator, leafCapacity, 8);
        // A list whose leaves could not be allocated gets capacity 0, and EvaluateStateBlendTrees
        // then stops before its first write.
        lists[i].m_Capacity = lists[i].m_Leaves != nullptr ? leafCapacity : 0;
    }
    return lists;
}

// motionSetCount must be the number the lists were created with, since the array does not store
// it.
void DestroyStateLeafLists(StateLeafList* lists, uint32_t motionSetCount, memory::Allocator& allocator)
{
    if (lists == nullptr)
        return;
    for (uint32_t i = 0; i < motionSetCount; ++i)
        allocator.Deallocate(lists[i].m_Leaves);
    allocator.Deallocate(lists);
}

// Any-state candidates (pass 0), then the state's own (pass 1): how many of
// each pass may interrupt what is running.
void TransitionCandidateCounts(const StateMachineConstant& machine, const StateConstant& state,
                               const StateMachineMemory& memory, uint32_t counts[2])
{
    counts[0] = machine.m_AnyStateTransitionConstantCount;
    counts[1] = state.m_TransitionConstantCount;
    // With nothing running, both groups compete in full.
    if (!memory.m_InTransition)
        return;
    const TransitionConstant* running = GetTransitionConstant(machine, &state, memory.m_TransitionId);
    // An atomic transition cannot be interrupted by a condition. A goto request is handled before
    // these counts are used, so it still can.
    if (running != nullptr && running->m_Atomic)
        counts[0] = counts[1] = 0;
    else if (memory.m_TransitionId < kAnyStateTransitionBase)
        counts[1] = memory.m_TransitionId < counts[1] ? memory.m_TransitionId : counts[1];
    else
    {
        // A running any-state transition yields to earlier any-state ones: at index 3 the
        // candidates are 0 to 2, and the state's own have no say.
        const uint32_t index = memory.m_TransitionId - kAnyStateTransitionBase;
        counts[0] = index < counts[0] ? index : counts[0];
        counts[1] = 0;
    }
}
} // namespace

// The id may be that of the path or of the name. States are searched in order, so an earlier state
// matching by name wins over a later one matching by path.
int32_t FindStateIndex(const StateMachineConstant& machine, uint32_t id)
{
    for (uint32_t i = 0; i < machine.m_StateConstantCount; ++i)
    {
        const StateConstant* state = MachineState(machine, i);
        if (state != nullptr && (state->m_PathID == id || state->m_NameID == id))
            return int32_t(i);
    }
    return -1;
}

// Ids are split into ranges: below kAnyStateTransitionBase they index the state's own transitions,
// from there up to kGotoTransitionId the machine's any-state ones. A goto has no constant behind
// it, so the result is null; callers must expect that.
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine, const StateConstant* state,
                                                uint32_t transitionId)
{
    if (transitionId < kAnyStateTransitionBase)
        return state != nullptr
                   ? ConstantAt(state->m_TransitionConstantArray, state->m_TransitionConstantCount, transitionId)
                   : nullptr;
    if (transitionId < kGotoTransitionId)
        return ConstantAt(machine.m_AnyStateTransitionConstantArray, machine.m_AnyStateTransitionConstantCount,
                          transitionId - kAnyStateTransitionBase);
    return nullptr;
}

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator)
{
    StateMachineMemory* memory = memory::NewRecord<StateMachineMemory>(allocator);
    if (memory == nullptr)
        return nullptr;
    // A new machine starts in its default state, at the times its record is initialised with.
    memory->m_CurrentStateIndex = machine.m_DefaultState;
    memory->m_MotionSetAutoWeightArray.Set(memory::NewArray<float>(allocator, machine.m_MotionSetCount, 4));
    // The count follows the allocation: if the weight array is missing it is 0, and the loops over
    // the weights do nothing.
    memory->m_MotionSetCount = memory->m_MotionSetAutoWeightArray.IsNull() ? 0 : machine.m_MotionSetCount;
    return memory;
}

void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    allocator.Deallocate(memory->m_MotionSetAutoWeightArray.Get());
    allocator.Deallocate(memory);
}

// Gives each motion set an input, an output and a scratch workspace for its blend tree. The
// current and the next state share them one after the other, so leaves have to be copied out
// before the second state is evaluated. A piece that failed to allocate is tolerated:
// EvaluateStateBlendTrees skips that motion set.
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t leafCapacity,
                                                   memory::Allocator& allocator)
{
    StateMachineWorkspace* workspace = memory::NewRecord<StateMachineWorkspace>(allocator);
    if (workspace == nullptr)
        return nullptr;
    const uint32_t nodeCount = StateMachineMaxNodeCount(machine);
    workspace->m_BlendTrees = memory::NewArray<MotionSetBlendTreeWorkspace>(allocator, machine.m_MotionSetCount, 8);
    workspace->m_MotionSetCount = workspace->m_BlendTrees != nullptr ? machine.m_MotionSetCount : 0;
    for (uint32_t i = 0; i < workspace->m_MotionSetCount; ++i)
    {
        workspace->m_BlendTrees[i].m_Input = CreateBlendTreeInput(allocator);
        workspace->m_BlendTrees[i].m_Output = CreateBlendTreeOutput(leafCapacity, allocator);
        workspace->m_BlendTrees[i].m_Workspace = CreateBlendTreeWorkspace(nodeCount, allocator);
    }
    return workspace;
}

void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    for (uint32_t i = 0; i < workspace->m_MotionSetCount; ++i)
    {
        DestroyBlendTreeInput(workspace->m_BlendTrees[i].m_Input, allocator);
        DestroyBlendTreeOutput(workspace->m_BlendTrees[i].m_Output, allocator);
        DestroyBlendTreeWorkspace(workspace->m_BlendTrees[i].m_Workspace, allocator);
    }
    allocator.Deallocate(workspace->m_BlendTrees);
    allocator.Deallocate(workspace);
}

// Holds separate leaf lists for the current and next state, since during a transition both are
// needed at the end of the step.
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t leafCapacity,
                                             memory::Allocator& allocator)
{
    StateMachineOutput* output = memory::NewRecord<StateMachineOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    output->m_MotionSetCount = machine.m_MotionSetCount;
    output->m_CurrentState.m_LeafLists = CreateStateLeafLists(machine.m_MotionSetCount, leafCapacity, allocator);
    output->m_NextState.m_LeafLists = CreateStateLeafLists(machine.m_MotionSetCount, leafCapacity, allocator);
    return output;
}

void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroyStateLeafLists(output->m_CurrentState.m_LeafLists, output->m_MotionSetCount, allocator);
    DestroyStateLeafLists(output->m_NextState.m_LeafLists, output->m_MotionSetCount, allocator);
    allocator.Deallocate(output);
}

// The conditions are joined by and, and the first that fails ends the loop. A transition without
// conditions never passes, so it cannot start here. If several exit times are met, the overshoot
// of the last one stands.
void EvaluateTransitionConditions(const TransitionConstant& transition, const ConditionInput& input,
                                  TransitionResult& result, const ValueArrayConstant& parameters)
{
    result.m_Passed = transition.m_ConditionConstantCount > 0;
    result.m_ExitOvershoot = 0;
    for (uint32_t i = 0; i < transition.m_ConditionConstantCount; ++i)
    {
        result.m_Passed = false;
        const ConditionConstant* condition =
            ConstantAt(transition.m_ConditionConstantArray, transition.m_ConditionConstantCount, i);
        if (condition == nullptr || !ConditionHolds(*condition, input, parameters, result.m_ExitOvershoot))
            return;
        result.m_Passed = true;
    }
}

// Evaluates the state's tree for each motion set, copies the leaves into output and returns the
// timing-weighted duration, before the state's speed is applied. The caller must have emptied the
// lists, as leaves are appended.
float EvaluateStateBlendTrees(const StateConstant& state, StateOutput& output, MotionSetBlendTreeWorkspace* blendTrees,
                              const ValueArrayConstant& parameters, const StateMachineInput& input,
                              const BlendTreeClipList& clips)
{
    const int32_t* treeIndices = state.m_BlendTreeConstantIndexArray.Get();
    const LeafInfoConstant* leafInfos = state.m_LeafInfoArray.Get();
    float duration = 0;
    for (uint32_t i = 0; i < state.m_MotionSetCount; ++i)
    {
        // A negative tree index means that the state plays nothing in this motion set; its list
        // stays empty and it adds no duration.
        const BlendTreeConstant* tree =
            treeIndices[i] >= 0
                ? ConstantAt(state.m_BlendTreeConstantArray, state.m_BlendTreeCount, uint32_t(treeIndices[i]))
                : nullptr;
        MotionSetBlendTreeWorkspace& work = blendTrees[i];
        if (tree == nullptr || work.m_Output == nullptr || work.m_Workspace == nullptr || work.m_Input == nullptr)
            continue;
        // Set again on each call, since the blend tree input is shared between states.
        work.m_Input->m_ValuesConstant = &parameters;
        work.m_Input->m_Values = input.m_Values;
        const LeafInfoConstant& info = leafInfos[i];
        const uint32_t written =
            EvaluateBlendTree(*tree, *work.m_Input, *work.m_Output, *work.m_Workspace, clips, info.m_IndexOffset);

        StateLeafList& list = output.m_LeafLists[i];
        const uint32_t* ids = info.m_IDArray.Get();
        uint32_t searchFrom = 0;
        for (uint32_t l = 0; l < written && l < work.m_Output->m_MaxLeafCount; ++l)
        {
            const BlendTreeLeaf& leaf = work.m_Output->m_Leaves[l];
            // An id of -1 ends the leaves early.
            if (leaf.m_ID == -1)
                break;
            // Leaves and ids are expected in the same order, so the search resumes after the last
            // match. This also separates duplicates: with ids {7, 7, 9}, two leaves of id 7 take
            // slots 0 and 1. A leaf that is not found, or a full list, drops the leaves that
            // follow.
            uint32_t k = searchFrom;
            while (k < info.m_Count && ids[k] != uint32_t(leaf.m_ID))
                ++k;
            if (k == info.m_Count || list.m_Count == list.m_Capacity)
                break;
            searchFrom = k + 1;
            StateLeaf& entry = list.m_Leaves[list.m_Count++];
            // k is the position within this motion set's ids; the offset makes it an index into
            // the common clip list.
            entry.m_ClipIndex = k + info.m_IndexOffset;
            entry.m_Weight = leaf.m_Weight;
            // Two reversals cancel: a reversed leaf in a state with negative speed plays forward.
            // Mirroring on the next line works the same way.
            entry.m_Reverse = leaf.m_Reverse != (state.m_Speed < 0);
            entry.m_Mirror = leaf.m_Mirror != state.m_Mirror;
            entry.m_CycleOffset = leaf.m_CycleOffset + state.m_CycleOffset;
        }

        // Later motion sets that play in this state take their share of the timing first.
        float share = 1;
        for (uint32_t k = state.m_MotionSetCount - 1; k > i; --k)
            if (treeIndices[k] >= 0)
                share *= 1.0f - input.m_MotionSetTimingWeightArray[k];
        // With timing weights {1, 0.25} and durations of 2 s and 1 s, set 0 gives 0.75 * 2 * 1 =
        // 1.5 and set 1 gives 1 * 1 * 0.25, together 1.75 s. A set without a tree takes no share
        // away from the earlier ones.
        duration += share * work.m_Output->m_Duration * input.m_MotionSetTimingWeightArray[i];
    }
    return duration;
}

// Plays one state for the step and returns its duration in seconds. State time is normalised: 1 is
// one full pass, and it keeps growing over the loops. isCurrent selects which pair of time and
// duration in memory is updated, so the same code serves both sides of a transition.
float EvaluateState(const ValueArrayConstant& parameters, const StateConstant& state, const StateMachineInput& input,
                    StateMachineMemory& memory, StateOutput& output, MotionSetBlendTreeWorkspace* blendTrees,
                    bool isCurrent, const BlendTreeClipList& clips)
{
    ClearStateOutput(output, state.m_MotionSetCount);
    output.m_IKOnFeet = state.m_IKOnFeet;
    // The sign of the speed went into the leaves' reverse flags; here the size alone counts, and
    // time runs forward in both cases.
    const float speed = std::fabs(state.m_Speed);
    const float weighted = EvaluateStateBlendTrees(state, output, blendTrees, parameters, input, clips);
    // 2 s of motion at speed 2 last 1 s. Speed 0 gives an infinite duration, so the delta divided
    // by it is 0 and the state stands still.
    const float duration = speed != 0 ? weighted / speed : std::numeric_limits<float>::infinity();
    // Without motion the duration is 0; dividing by 1 instead lets the time advance in plain
    // seconds.
    const float divisor = duration != 0 ? duration : 1.0f;
    float previous;
    float time;
    GotoStateInfo* request = input.m_GotoStateInfo;
    // A pending request with state id 0 names no other state but sets the time of the one being
    // evaluated. The offset is in seconds, so it is divided by this state's duration: from 0.25
    // with 0.1 s and a duration of 0.5 s, the state starts at 0.45.
    if (memory.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        time = request->m_NormalizedTime + request->m_TimeOffset / divisor;
        // Set one delta back, so that exit times see the same window as in a normal step.
        previous = time - input.m_DeltaTime / divisor;
        // Cleared once used, or the other state of the same step, or the next step, would be
        // placed again.
        memory.m_ActiveGotoState = false;
        request->m_TimeOffset = 0;
    }
    else
    {
        previous = isCurrent ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
        time = previous + input.m_DeltaTime / divisor;
    }
    output.m_StateNormalizedTime = time;
    output.m_StatePreviousTime = previous;
    if (isCurrent)
    {
        // The time reached now is the previous time of the next step.
        memory.m_CurrentStatePreviousTime = time;
        memory.m_CurrentStateDuration = duration;
    }
    else
    {
        memory.m_NextStatePreviousTime = time;
        memory.m_NextStateDuration = duration;
    }
    return duration;
}

// Runs one machine for one step. The order matters: the current state comes first because exit
// times and the length of a transition are measured in its time, then a transition may start, then
// the next state is evaluated and the weights are mixed. Completion comes last, so the output of
// the finishing step still contains both states.
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input,
                          StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
                          const BlendTreeClipList& clips)
{
    output.m_BlendFactor = 0;
    // Cleared even if no state is evaluated below, so leaves of the last step cannot linger, above
    // all in the next state.
    ClearStateOutput(output.m_CurrentState, output.m_MotionSetCount);
    ClearStateOutput(output.m_NextState, output.m_MotionSetCount);
    float* autoWeights = memory.m_MotionSetAutoWeightArray.Get();
    const StateConstant* current = MachineState(machine, memory.m_CurrentStateIndex);
    if (current == nullptr || workspace.m_ValuesConstant == nullptr)
    {
        for (uint32_t i = 0; i < memory.m_MotionSetCount; ++i)
            autoWeights[i] = 0;
        return;
    }
    const ValueArrayConstant& parameters = *workspace.m_ValuesConstant;
    EvaluateState(parameters, *current, input, memory, output.m_CurrentState, workspace.m_BlendTrees, true, clips);
    // First as if no transition were running: 1 for a motion set that plays something, 0 for a
    // silent one. The mixing below changes just the sets in which one of the two states plays.
    for (uint32_t i = 0; i < memory.m_MotionSetCount; ++i)
        autoWeights[i] = HasLeaves(output.m_CurrentState, i) ? 1.0f : 0.0f;

    GotoStateInfo* request = input.m_GotoStateInfo;
    bool takenNow = false;
    float overshoot = 0;
    // A request with state id 0 was already used up by EvaluateState above, which lowers the flag.
    // An unknown id gives -1, and the transitions are examined as usual.
    const int32_t requested =
        memory.m_ActiveGotoState && request != nullptr ? FindStateIndex(machine, request->m_StateID) : -1;
    if (requested >= 0)
    {
        memory.m_ActiveGotoState = false;
        // A goto takes precedence over conditions and also breaks into a running transition. The
        // current state stays the source of the blend; the former next state is replaced.
        memory.m_InInterruptedTransition = memory.m_InTransition;
        memory.m_InTransition = true;
        memory.m_NextStateIndex = uint32_t(requested);
        memory.m_TransitionId = kGotoTransitionId;
        memory.m_TransitionDuration = request->m_TransitionDuration;
        memory.m_TransitionOffset = request->m_NormalizedTime;
        memory.m_TransitionTime = request->m_TransitionTime;
        // The transition may begin part of the way in, so the next state's start time is moved on
        // by the same amount.
        memory.m_NextStatePreviousTime = request->m_TransitionTime + request->m_NormalizedTime;
    }
    else if (memory.m_TransitionId != kGotoTransitionId)
    {
        ConditionInput conditions;
        conditions.m_Values = input.m_Values;
        conditions.m_StateTime = output.m_CurrentState.m_StateNormalizedTime;
        conditions.m_StatePreviousTime = output.m_CurrentState.m_StatePreviousTime;
        uint32_t counts[2];
        TransitionCandidateCounts(machine, *current, memory, counts);
        // Any-state transitions are tried before the state's own, and within a group the first
        // that passes wins, so list order is priority.
        for (uint32_t pass = 0; pass < 2 && !takenNow; ++pass)
            for (uint32_t j = 0; j < counts[pass] && !takenNow; ++j)
            {
                const TransitionConstant* transition =
                    pass == 0 ? ConstantAt(machine.m_AnyStateTransitionConstantArray,
                                           machine.m_AnyStateTransitionConstantCount, j)
                              : ConstantAt(current->m_TransitionConstantArray, current->m_TransitionConstantCount, j);
                if (transition == nullptr)
                    continue;
                TransitionResult result;
                EvaluateTransitionConditions(*transition, conditions, result, parameters);
                overshoot = result.m_ExitOvershoot;
                // A transition back to the current state is skipped unless it allows that;
                // otherwise an any-state transition whose condition stays true would keep
                // restarting its own destination.
                if (!result.m_Passed || (!transition->m_CanTransitionToSelf &&
                                         transition->m_DestinationState == memory.m_CurrentStateIndex))
                    continue;
                takenNow = true;
                memory.m_InInterruptedTransition = memory.m_InTransition;
                memory.m_InTransition = true;
                memory.m_NextStateIndex = transition->m_DestinationState;
                // The id records the group as well as the index, in the form GetTransitionConstant
                // takes apart.
                memory.m_TransitionId = pass == 0 ? j + kAnyStateTransitionBase : j;
                memory.m_TransitionDuration = transition->m_TransitionDuration;
                memory.m_TransitionOffset = transition->m_TransitionOffset;
                memory.m_TransitionTime = 0;
                // Passes the start time on to the next state: the request is filled here and
                // EvaluateState reads it further down, in this same step, if its state id is 0.
                memory.m_ActiveGotoState = true;
                if (request != nullptr)
                {
                    *request = GotoStateInfo();
                    request->m_NormalizedTime = memory.m_TransitionOffset;
                    // The overshoot is a fraction of the current state, turned into seconds
                    // because the next state has its own length: 0.05 of a 2 s state is 0.1 s.
                    request->m_TimeOffset = overshoot * memory.m_CurrentStateDuration;
                }
            }
    }

    if (!memory.m_InTransition)
        return;
    const StateConstant* next = MachineState(machine, memory.m_NextStateIndex);
    const float currentDuration = memory.m_CurrentStateDuration != 0 ? memory.m_CurrentStateDuration : 1.0f;
    // Progress is measured in the current state's normalised time: 0.1 s in a 2 s state is 0.05,
    // and with a transition duration of 0.25 that adds 0.2. In the step a condition starts the
    // transition the delta is left out, as the current state has already used it and the overshoot
    // covers the part beyond the exit time. Duration 0 adds 1 and completes at once.
    const float increment = takenNow ? 0.0f : input.m_DeltaTime / currentDuration;
    memory.m_TransitionTime +=
        memory.m_TransitionDuration == 0 ? 1.0f : (increment + overshoot) / memory.m_TransitionDuration;
    output.m_BlendFactor = memory.m_TransitionTime < 0   ? 0.0f
                           : memory.m_TransitionTime > 1 ? 1.0f
                                                         : memory.m_TransitionTime;
    // Uses the same blend tree workspaces as the current state, whose leaves are by now in their
    // own lists.
    if (next != nullptr)
        EvaluateState(parameters, *next, input, memory, output.m_NextState, workspace.m_BlendTrees, false, clips);
    for (uint32_t i = 0; i < memory.m_MotionSetCount; ++i)
    {
        const bool fromCurrent = HasLeaves(output.m_CurrentState, i);
        const bool fromNext = HasLeaves(output.m_NextState, i);
        // A motion set played by one side fades with it: at blend factor 0.3 it weighs 0.7 if it
        // is the current state's and 0.3 if the next one's. Played by both it keeps 1, and by
        // neither 0.
        if (fromCurrent && !fromNext)
            autoWeights[i] = 1.0f - output.m_BlendFactor;
        else if (fromNext && !fromCurrent)
            autoWeights[i] = output.m_BlendFactor;
    }
    if (memory.m_TransitionTime < 1.0f)
        return;

    // Triggers are used up when the transition completes, not when it starts, so one that is
    // interrupted leaves its triggers set. Other machines still see the trigger in this step,
    // because the flag is just marked here and EvaluateStateMachines resets it afterwards. A goto
    // has no constant and consumes nothing.
    if (const TransitionConstant* done = GetTransitionConstant(machine, current, memory.m_TransitionId))
        for (uint32_t i = 0; i < done->m_ConditionConstantCount; ++i)
        {
            const ConditionConstant* condition =
                ConstantAt(done->m_ConditionConstantArray, done->m_ConditionConstantCount, i);
            const ValueConstant* parameter = condition != nullptr && condition->m_ConditionMode == kConditionIf
                                                 ? FindParameter(parameters, condition->m_EventID)
                                                 : nullptr;
            if (parameter != nullptr && parameter->m_Type == kTriggerType && workspace.m_TriggerConsumed != nullptr &&
                input.m_Values != nullptr && parameter->m_Index < input.m_Values->m_BoolCount)
                workspace.m_TriggerConsumed[parameter->m_Index] = true;
        }
    memory.m_InTransition = false;
    memory.m_TransitionTime = 0;
    // Must not stay at kGotoTransitionId, which would keep conditions from being examined. 0 is
    // also a valid transition, so m_InTransition tells whether one runs.
    memory.m_TransitionId = 0;
    memory.m_TransitionDuration = 0;
    memory.m_TransitionOffset = 0;
    memory.m_InInterruptedTransition = false;
    // The next state takes over with its time and duration, so playback continues without a jump.
    memory.m_CurrentStateIndex = memory.m_NextStateIndex;
    memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_CurrentStateDuration = memory.m_NextStateDuration;
    // Reports the full blend for this step; the new current state is first evaluated as such in
    // the next one.
    output.m_BlendFactor = 1.0f;
}

// Steps the machines that have their memory, output and workspace, and returns whether a current
// or next state among them asks for IK on feet. layerWeights and layerGotos are indexed by layer
// and need controller.m_LayerCount entries.
bool EvaluateStateMachines(const ControllerConstant& controller, StateMachineSet& set, ValueArray& parameters,
                           const float* layerWeights, GotoStateInfo* layerGotos, float deltaTime,
                           const BlendTreeClipList& clips)
{
    // The marks are shared by the machines, so they are cleared once, before the first of them
    // runs.
    for (uint32_t i = 0; set.m_TriggerConsumed != nullptr && i < set.m_TriggerCount; ++i)
        set.m_TriggerConsumed[i] = false;
    bool ikOnFeet = false;
    for (uint32_t m = 0; m < set.m_StateMachineCount && m < controller.m_StateMachineCount; ++m)
    {
        const StateMachineConstant* machine =
            ConstantAt(controller.m_StateMachineArray, controller.m_StateMachineCount, m);
        StateMachineMemory* memory = set.m_Memory[m];
        StateMachineOutput* output = set.m_Output[m];
        StateMachineWorkspace* workspace = set.m_Workspace[m];
        if (machine == nullptr || memory == nullptr || output == nullptr || workspace == nullptr)
            continue;
        StateMachineInput& input = set.m_Input[m];
        float* weights = set.m_MotionSetWeights[m];
        input.m_DeltaTime = deltaTime;
        input.m_Values = &parameters;
        input.m_MotionSetTimingWeightArray = weights;
        input.m_GotoStateInfo = nullptr;
        // Motion sets that no layer plays must not influence the timing, hence the reset before
        // the layers fill in theirs.
        for (uint32_t i = 0; i < machine->m_MotionSetCount; ++i)
            weights[i] = 0;
        for (uint32_t l = 0; l < controller.m_LayerCount; ++l)
        {
            const LayerConstant* layer = ConstantAt(controller.m_LayerArray, controller.m_LayerCount, l);
            if (layer == nullptr || layer->m_StateMachineIndex != m ||
                layer->m_StateMachineMotionSetIndex >= machine->m_MotionSetCount)
                continue;
            const uint32_t motionSet = layer->m_StateMachineMotionSetIndex;
            // Motion set 0 leads the timing with weight 1. Another layer on the same machine
            // counts with its layer weight if it affects timing, otherwise with 0.
            weights[motionSet] = motionSet == 0 ? 1.0f : layer->m_SyncedLayerAffectsTiming ? layerWeights[l] : 0.0f;
            // Goto requests are taken from the layer that plays motion set 0; those of layers
            // synced to it are not read.
            if (motionSet == 0)
                input.m_GotoStateInfo = &layerGotos[l];
        }
        workspace->m_TriggerConsumed = set.m_TriggerConsumed;
        EvaluateStateMachine(*machine, input, *output, *memory, *workspace, clips);
        ikOnFeet = ikOnFeet || output->m_CurrentState.m_IKOnFeet || output->m_NextState.m_IKOnFeet;
    }
    bool* flags = parameters.m_BoolValues.Get();
    // Reset after the loop, so one trigger can drive transitions in several machines during the
    // same step. The marks use the index of the bool value, hence both bounds.
    for (uint32_t i = 0; set.m_TriggerConsumed != nullptr && i < set.m_TriggerCount && i < parameters.m_BoolCount; ++i)
        if (set.m_TriggerConsumed[i])
            flags[i] = false;
    return ikOnFeet;
}
} // namespace kinetra
