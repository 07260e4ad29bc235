/*
 * Tests animation state machines at three levels: the conditions of a single transition, one
 * machine evaluated directly, and a whole controller pass. Tests set parameter values, sometimes
 * place the machine in the middle of a transition by hand, run an update, and then read the
 * memory, the output and the triggers. StateMachineMemory carries the current state and running
 * transition from one update to the next, so a test that needs a fresh start creates a new one.
 * The constants live in chained allocators, while memory, workspace and output come from a heap
 * allocator and are destroyed explicitly.
 */
#include "Runtime/Kinetra/StateMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/ChainedAllocator.h"
#include "Runtime/Kinetra/Crc32.h"
#include "Runtime/Kinetra/Tests/ControllerTestSupport.h"

using namespace kinetra;
using namespace ControllerTests;

namespace
{
// Parameters of the condition cases: "Flag" (bool, true), "Off" (bool, false), "Speed" (float 0.5), "Lives" (int 3).
struct StateMachineTestParameters
{
    // Constants and values are both placed in this allocator and are not destroyed one by one, so
    // it has to outlive their users.
    memory::ChainedAllocator allocator{4096};
    ValueArrayConstant* constant = nullptr;
    ValueArray* values = nullptr;

    StateMachineTestParameters()
    {
        constant = memory::NewRecord<ValueArrayConstant>(allocator);
        constant->m_Count = 4;
        // The last number of an entry is the index within the array of its own type, not within
        // this list: "Off" is bool 1, while "Speed" and "Lives" are both at 0 of their arrays.
        constant->m_ValueArray.Set(NewValues<ValueConstant>(allocator, {{CRC32("Flag"), 0, kBoolType, 0},
                                                                        {CRC32("Off"), 0, kBoolType, 1},
                                                                        {CRC32("Speed"), 0, kFloatType, 0},
                                                                        {CRC32("Lives"), 0, kInt32Type, 0}}));
        // These arrays have to follow the indices above: bool 0 is "Flag" and bool 1 is "Off".
        values = memory::NewRecord<ValueArray>(allocator);
        values->m_BoolCount = 2;
        values->m_BoolValues.Set(NewValues<bool>(allocator, {true, false}));
        values->m_FloatCount = 1;
        values->m_FloatValues.Set(NewValues<float>(allocator, {0.5f}));
        values->m_IntCount = 1;
        values->m_IntValues.Set(NewValues<int32_t>(allocator, {3}));
    }
};

// A machine of states without motion sets (each lasting one second): state 0
// has four transitions to state 1, on the bools "T0" .. "T3"; two any-state
// transitions lead to state 2 on "A0" and "A1".
struct CandidateMachine
{
    memory::ChainedAllocator allocator{4096};
    StateMachineConstant* machine = nullptr;
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;

    CandidateMachine()
    {
        // The position in this list is also the index of the bool. The any-state transitions below
        // rely on it when they take their names from 4 on.
        const char* names[] = {"T0", "T1", "T2", "T3", "A0", "A1"};
        parameters = memory::NewRecord<ValueArrayConstant>(allocator);
        parameters->m_Count = 6;
        ValueConstant* entries = memory::NewArray<ValueConstant>(allocator, 6, 8);
        for (uint32_t i = 0; i < 6; ++i)
            entries[i] = {CRC32(names[i]), 0, kBoolType, i};
        parameters->m_ValueArray.Set(entries);
        values = memory::NewRecord<ValueArray>(allocator);
        values->m_BoolCount = 6;
        // Tests that set just one or two of these bools rely on the others being false.
        values->m_BoolValues.Set(memory::NewArray<bool>(allocator, 6, 4));

        machine = memory::NewRecord<StateMachineConstant>(allocator);
        // With a single motion set, the tests pass a timing weight array of one element.
        machine->m_MotionSetCount = 1;
        machine->m_StateConstantCount = 3;
        machine->m_StateConstantArray.Set(NewPointers<StateConstant>(allocator, 3));
        for (uint32_t s = 0; s < 3; ++s)
        {
            StateConstant* state = memory::NewRecord<StateConstant>(allocator);
            state->m_NameID = CRC32(("S" + std::to_string(s)).c_str());
            machine->m_StateConstantArray.Get()[s].Set(state);
        }
        StateConstant* first = machine->m_StateConstantArray.Get()[0].Get();
        first->m_TransitionConstantCount = 4;
        first->m_TransitionConstantArray.Set(NewPointers<TransitionConstant>(allocator, 4));
        for (uint32_t j = 0; j < 4; ++j)
        {
            TransitionConstant* t =
                NewTransition(allocator, 1, 10, {NewCondition(allocator, kConditionIf, names[j], 0, 0)});
            // A transition that is not atomic may be interrupted. A test that needs an atomic one
            // sets the flag again. The duration of 10 is far longer than one update, so a started
            // transition is still running afterwards.
            t->m_Atomic = false;
            first->m_TransitionConstantArray.Get()[j].Set(t);
        }
        machine->m_AnyStateTransitionConstantCount = 2;
        machine->m_AnyStateTransitionConstantArray.Set(NewPointers<TransitionConstant>(allocator, 2));
        for (uint32_t j = 0; j < 2; ++j)
        {
            TransitionConstant* t =
                NewTransition(allocator, 2, 10, {NewCondition(allocator, kConditionIf, names[4 + j], 0, 0)});
            t->m_Atomic = false;
            machine->m_AnyStateTransitionConstantArray.Get()[j].Set(t);
        }
    }
    // Gives access to a transition of state 0, so that a test can change it before evaluating the
    // machine.
    TransitionConstant* StateTransition(uint32_t j)
    {
        return machine->m_StateConstantArray.Get()[0]->m_TransitionConstantArray.Get()[j].Get();
    }
};
} // namespace

TEST(StateMachineConditions, ExitTimesFireOncePerLoopOrOnceAbove1)
{
    struct Case
    {
        float exit, previous, time;
        bool passes;
        float overshoot;
    };
    // An exit time up to 1 repeats in every loop: 0.05 is passed between 0.9 and 1.1 because the
    // second loop reaches it at 1.05, leaving 0.05 of overshoot. An exit time above 1 counts whole
    // time instead: 2.5 fires between 2.4 and 2.6, but not a loop later between 3.4 and 3.6.
    const Case cases[] = {
        {0.75f, 0.7f, 0.8f, true, 0.05f}, {0.05f, 0.9f, 1.1f, true, 0.05f}, {0.75f, 1.7f, 1.8f, true, 0.05f},
        {0.75f, 0.8f, 0.9f, false, 0},    {0.75f, 0.6f, 0.7f, false, 0},    {2.5f, 2.4f, 2.6f, true, 0.1f},
        {2.5f, 3.4f, 3.6f, false, 0},     {2.5f, 0.4f, 0.6f, false, 0},
    };
    StateMachineTestParameters parameters;
    memory::ChainedAllocator allocator(4096);
    for (const Case& c : cases)
    {
        // The exit time is the last argument of the condition; it needs no parameter name, hence
        // the null.
        TransitionConstant* transition =
            NewTransition(allocator, 0, 0, {NewCondition(allocator, kConditionExitTime, nullptr, 0, c.exit)});
        ConditionInput input;
        input.m_Values = parameters.values;
        input.m_StatePreviousTime = c.previous;
        input.m_StateTime = c.time;
        TransitionResult result;
        EvaluateTransitionConditions(*transition, input, result, *parameters.constant);
        EXPECT_EQ(c.passes, result.m_Passed) << c.exit << " from " << c.previous << " to " << c.time;
        // The overshoot is checked just for cases that pass; the zeros in the other rows are
        // placeholders.
        if (c.passes)
        {
            EXPECT_NEAR(c.overshoot, result.m_ExitOvershoot, 1e-5f) << c.exit;
        }
    }
}

TEST(StateMachineConditions, ModesReadTheirParameterKinds)
{
    struct Case
    {
        const char* name;
        // Mode, parameter name and threshold; the bool modes are given a threshold of 0.
        std::vector<std::tuple<uint32_t, const char*, float>> conditions;
        bool passes;
    };
    // A condition whose mode does not fit the parameter's type fails instead of converting: equals
    // on the float 0.5 is false even against 0.5. Greater does accept an int and compares it as a
    // float, so 3 passes against 2.5. An empty list of conditions does not pass either, which
    // leaves such a transition unable to start this way.
    const Case cases[] = {
        {"no condition", {}, false},
        {"bool set", {{kConditionIf, "Flag", 0}}, true},
        {"bool clear", {{kConditionIfNot, "Off", 0}}, true},
        {"set bool asked clear", {{kConditionIfNot, "Flag", 0}}, false},
        {"float greater", {{kConditionGreater, "Speed", 0.4f}}, true},
        {"float less", {{kConditionLess, "Speed", 0.4f}}, false},
        {"int greater as float", {{kConditionGreater, "Lives", 2.5f}}, true},
        {"int equals", {{kConditionEquals, "Lives", 3}}, true},
        {"int not equal", {{kConditionNotEqual, "Lives", 3}}, false},
        {"equals on a float", {{kConditionEquals, "Speed", 0.5f}}, false},
        {"greater on a bool", {{kConditionGreater, "Flag", 0}}, false},
        {"missing parameter", {{kConditionIf, "Absent", 0}}, false},
        {"mode 0", {{0, "Flag", 0}}, false},
        {"mode 8", {{8, "Flag", 0}}, false},
        {"all must hold", {{kConditionIf, "Flag", 0}, {kConditionLess, "Speed", 0.4f}}, false},
        {"both hold", {{kConditionIf, "Flag", 0}, {kConditionEquals, "Lives", 3}}, true},
    };
    StateMachineTestParameters parameters;
    for (const Case& c : cases)
    {
        memory::ChainedAllocator allocator(4096);
        TransitionConstant* transition = NewTransition(allocator, 0, 0, {});
        // The condition list is filled in afterwards because its length differs from case to case.
        // Count and array have to be set together, with a pointer for each condition counted.
        transition->m_ConditionConstantCount = uint32_t(c.conditions.size());
        transition->m_ConditionConstantArray.Set(
            NewPointers<ConditionConstant>(allocator, uint32_t(c.conditions.size())));
        for (size_t i = 0; i < c.conditions.size(); ++i)
            transition->m_ConditionConstantArray.Get()[i].Set(NewCondition(allocator, std::get<0>(c.conditions[i]),
                                                                           std::get<1>(c.conditions[i]),
                                                                           std::get<2>(c.conditions[i]), 0));
        // The state times keep their defaults, since no case here has an exit time condition.
        ConditionInput input;
        input.m_Values = parameters.values;
        TransitionResult result;
        EvaluateTransitionConditions(*transition, input, result, *parameters.constant);
        EXPECT_EQ(c.passes, result.m_Passed) << c.name;
    }
}

TEST(StateMachine, RunningTransitionsLimitWhatMayInterruptThem)
{
    // The situation before one update and the transition expected after it. Ids from 20000 up are
    // any-state transitions, so 20001 is the second of them, on "A1".
    struct Case
    {
        const char* name;
        bool inTransition;
        uint32_t runningId;
        bool runningAtomic;
        const char* enabled;
        uint32_t expectedId;
    };
    // While a state transition runs, those with a lower index and the any-state ones may replace
    // it, but a higher one may not. While an any-state transition runs, a lower any-state one may
    // replace it and a state transition may not. An atomic transition lets none of them in.
    const Case cases[] = {
        {"idle: the last state transition", false, 0, false, "T3", 3},
        {"idle: an any-state transition", false, 0, false, "A1", 20001},
        {"state transition 2: a lower one", true, 2, false, "T1", 1},
        {"state transition 2: itself", true, 2, false, "T2", 2},
        {"state transition 2: a higher one", true, 2, false, "T3", 2},
        {"state transition 2: any state", true, 2, false, "A1", 20001},
        {"atomic transition 2: a lower one", true, 2, true, "T0", 2},
        {"atomic transition 2: any state", true, 2, true, "A0", 2},
        {"any-state 1: a lower any-state", true, 20001, false, "A0", 20000},
        {"any-state 1: a state transition", true, 20001, false, "T0", 20001},
    };
    for (const Case& c : cases)
    {
        CandidateMachine m;
        // Only transition 2 needs the flag, as it is the running one in both atomic rows.
        m.StateTransition(2)->m_Atomic = c.runningAtomic;
        // Sets the one bool whose id matches the enabled name and clears the rest, so exactly one
        // transition has its condition met.
        for (uint32_t i = 0; i < 6; ++i)
            m.values->m_BoolValues.Get()[i] = m.parameters->m_ValueArray.Get()[i].m_ID == CRC32(c.enabled);
        memory::KinetraAllocator heap;
        StateMachineMemory* memory = CreateStateMachineMemory(*m.machine, heap);
        StateMachineWorkspace* workspace = CreateStateMachineWorkspace(*m.machine, 2, heap);
        StateMachineOutput* output = CreateStateMachineOutput(*m.machine, 2, heap);
        // The evaluation takes parameter values through its input but their descriptions through
        // the workspace, so this has to be set before the call.
        workspace->m_ValuesConstant = m.parameters;
        // Places the machine inside a transition without having run it. The next state has to
        // agree with the id: any-state transitions lead to state 2, the others to state 1.
        memory->m_InTransition = c.inTransition;
        memory->m_TransitionId = c.runningId;
        memory->m_NextStateIndex = c.runningId >= kAnyStateTransitionBase ? 2 : 1;
        memory->m_TransitionDuration = 10;
        GotoStateInfo request;
        const float weights[1] = {1};
        StateMachineInput input;
        input.m_DeltaTime = 0.1f;
        input.m_Values = m.values;
        input.m_MotionSetTimingWeightArray = weights;
        input.m_GotoStateInfo = &request;
        EvaluateStateMachine(*m.machine, input, *output, *memory, *workspace, BlendTreeClipList());
        // Holds in the idle rows too, because the update starts a transition there, and 0.1 s is
        // too short to finish one of duration 10.
        EXPECT_TRUE(memory->m_InTransition) << c.name;
        EXPECT_EQ(c.expectedId, memory->m_TransitionId) << c.name;
        // Only a change from one running transition to another counts as an interruption. Starting
        // from idle does not, nor does the transition being matched by its own condition again.
        EXPECT_EQ(c.inTransition && c.expectedId != c.runningId, memory->m_InInterruptedTransition) << c.name;
        DestroyStateMachineOutput(output, heap);
        DestroyStateMachineWorkspace(workspace, heap);
        DestroyStateMachineMemory(memory, heap);
    }
}

TEST(StateMachine, ASelfTransitionWithoutPermissionIsPassedOver)
{
    CandidateMachine m;
    // Transition 0 now leads from state 0 back to state 0. With "T0" and "T1" both set it would
    // come first by order, so arriving at transition 1 shows that it was passed over.
    m.StateTransition(0)->m_DestinationState = 0;
    m.values->m_BoolValues.Get()[0] = true;
    m.values->m_BoolValues.Get()[1] = true;
    memory::KinetraAllocator heap;
    StateMachineMemory* memory = CreateStateMachineMemory(*m.machine, heap);
    StateMachineWorkspace* workspace = CreateStateMachineWorkspace(*m.machine, 2, heap);
    StateMachineOutput* output = CreateStateMachineOutput(*m.machine, 2, heap);
    workspace->m_ValuesConstant = m.parameters;
    GotoStateInfo request;
    const float weights[1] = {1};
    StateMachineInput input{0.1f, m.values, weights, &request};
    EvaluateStateMachine(*m.machine, input, *output, *memory, *workspace, BlendTreeClipList());
    EXPECT_EQ(1u, memory->m_TransitionId) << "transition 0 leads back to its own state";
    m.StateTransition(0)->m_CanTransitionToSelf = true;
    // The first run left transition 1 in progress, so the memory is created anew to begin idle in
    // state 0. Output and workspace are used again as they are.
    DestroyStateMachineMemory(memory, heap);
    memory = CreateStateMachineMemory(*m.machine, heap);
    EvaluateStateMachine(*m.machine, input, *output, *memory, *workspace, BlendTreeClipList());
    EXPECT_EQ(0u, memory->m_TransitionId);
    DestroyStateMachineOutput(output, heap);
    DestroyStateMachineWorkspace(workspace, heap);
    DestroyStateMachineMemory(memory, heap);
}

namespace
{
// The two-state controller run through the controller pass, one state machine.
struct TwoStateRun
{
    memory::ChainedAllocator allocator{4096};
    memory::KinetraAllocator heap;
    ControllerConstant* controller = nullptr;
    StateMachineConstant* machine = nullptr;
    ValueArray* values = nullptr;
    StateMachineMemory* memory = nullptr;
    StateMachineOutput* output = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineInput input;
    // Starts at 0 so that a later 1 must have been written by the update.
    float weights[1] = {0};
    float* weightArrays[1] = {weights};
    bool consumed[3] = {false, false, false};
    GotoStateInfo gotos[1];
    float layerWeights[1] = {1};
    StateMachineSet set;

    // The duration goes into the first transition of state 0 before anything is evaluated. It
    // counts in lengths of the state, so 0.5 is half a second for a state of one second.
    explicit TwoStateRun(float duration)
    {
        controller = MakeTwoStateController(allocator);
        machine = controller->m_StateMachineArray.Get()[0].Get();
        machine->m_StateConstantArray.Get()[0]->m_TransitionConstantArray.Get()[0]->m_TransitionDuration = duration;
        // These are the controller's own default values, not a copy. Each run builds its own
        // controller, so triggers set in one do not reach another.
        values = controller->m_DefaultValues.Get();
        memory = CreateStateMachineMemory(*machine, heap);
        output = CreateStateMachineOutput(*machine, 4, heap);
        workspace = CreateStateMachineWorkspace(*machine, 4, heap);
        workspace->m_ValuesConstant = controller->m_Values.Get();
        // The set describes arrays with one element per machine; with one machine, the address of
        // a single member will do. It therefore points into this object, which must not be copied
        // or moved once built.
        set.m_StateMachineCount = 1;
        set.m_Memory = &memory;
        set.m_Input = &input;
        set.m_Output = &output;
        set.m_Workspace = &workspace;
        set.m_MotionSetWeights = weightArrays;
        // The count must match the size of the consumed array.
        set.m_TriggerCount = 3;
        set.m_TriggerConsumed = consumed;
    }
    ~TwoStateRun()
    {
        DestroyStateMachineWorkspace(workspace, heap);
        DestroyStateMachineOutput(output, heap);
        DestroyStateMachineMemory(memory, heap);
    }
    // Runs one pass over the controller. Memory and values carry over, so repeated calls advance
    // the same machine.
    bool Update(float dt = 0.1f, const BlendTreeClipList& clips = BlendTreeClipList())
    {
        return EvaluateStateMachines(*controller, set, *values, layerWeights, gotos, dt, clips);
    }
    // Bool 0 is the trigger that starts the transition from state 0 to state 1.
    bool Trigger() const { return values->m_BoolValues.Get()[0]; }
};
} // namespace

TEST(StateMachine, ATransitionOfNoDurationConsumesItsTriggerInTheSameUpdate)
{
    // With a duration of 0 the transition starts and completes within a single update.
    TwoStateRun run(0);
    run.values->m_BoolValues.Get()[0] = true;
    EXPECT_TRUE(run.Update()) << "Idle and Jump keep IK on feet";
    EXPECT_EQ(1u, run.memory->m_CurrentStateIndex);
    EXPECT_FALSE(run.memory->m_InTransition);
    EXPECT_EQ(1.0f, run.output->m_BlendFactor);
    EXPECT_FALSE(run.Trigger());
    // The output still describes the transition that just ended: the current state holds the
    // leaves of Idle and the next state those of Jump, and the blend factor of 1 gives Jump the
    // full weight. The memory, by contrast, has already moved to state 1.
    EXPECT_EQ(2u, run.output->m_CurrentState.m_LeafLists[0].m_Count) << "Idle's three leaves at Speed 0.5: two";
    EXPECT_EQ(1u, run.output->m_NextState.m_LeafLists[0].m_Count);
    EXPECT_EQ(3u, run.output->m_NextState.m_LeafLists[0].m_Leaves[0].m_ClipIndex) << "Leap, after Idle's three clips";
}

TEST(StateMachine, ATriggerStaysSetUntilItsTransitionCompletes)
{
    TwoStateRun run(0.5f);
    run.values->m_BoolValues.Get()[0] = true;
    int updates = 0;
    // The loop tests at its end because the machine is not yet in a transition before the first
    // update. The bound of 20 ends it if the transition never completes.
    do
    {
        run.Update();
        ++updates;
        // The trigger has to remain set through the update that starts the transition and those
        // that continue it, and be cleared in the very update that completes it.
        EXPECT_EQ(run.memory->m_InTransition, run.Trigger()) << "update " << updates;
    } while (run.memory->m_InTransition && updates < 20);
    EXPECT_FALSE(run.memory->m_InTransition);
    EXPECT_EQ(1u, run.memory->m_CurrentStateIndex);
    // Five steps of 0.1 cover 0.5, and the starting update makes six. A seventh is allowed because
    // the steps may add up to slightly less than 0.5 in floats.
    EXPECT_GE(updates, 6) << "0.5 of a one-second state at 0.1 s per update, after the starting one";
    EXPECT_LE(updates, 7);
}

TEST(StateMachine, AGotoRequestPlaysItsStateAndConsumesNoTrigger)
{
    TwoStateRun run(0.5f);
    run.values->m_BoolValues.Get()[0] = true;
    // The flag in the memory and the state id in the request go together. The ordinary transition
    // has its trigger set as well, but it would last 0.5, so ending in state 1 without a running
    // transition shows that the request was followed.
    run.memory->m_ActiveGotoState = true;
    run.gotos[0].m_StateID = CRC32("Base Layer.Jump");
    run.gotos[0].m_TransitionDuration = 0;
    run.Update();
    EXPECT_EQ(1u, run.memory->m_CurrentStateIndex);
    EXPECT_FALSE(run.memory->m_InTransition);
    EXPECT_TRUE(run.Trigger()) << "a completed goto transition consumes no trigger";

    // No trigger is set in this run, so a transition could only come from the request, and the
    // name matches no state.
    TwoStateRun unknown(0.5f);
    unknown.memory->m_ActiveGotoState = true;
    unknown.gotos[0].m_StateID = CRC32("Base Layer.Swim");
    unknown.Update();
    EXPECT_EQ(0u, unknown.memory->m_CurrentStateIndex) << "a state the machine lacks is ignored";
    EXPECT_FALSE(unknown.memory->m_InTransition);
}

TEST(StateMachine, SpeedReversesLeavesAndZeroFreezesTime)
{
    struct Case
    {
        float speed;
        bool reversed;
        float time;
    };
    // A negative speed does not make the time run backwards: the time advances by 0.1 all the
    // same, and the leaf carries a reverse flag. A speed of 0 holds the time at 0 without that
    // flag.
    const Case cases[] = {{1, false, 0.1f}, {-1, true, 0.1f}, {0, false, 0}};
    for (const Case& c : cases)
    {
        TwoStateRun run(0.5f);
        run.machine->m_StateConstantArray.Get()[0]->m_Speed = c.speed;
        run.Update();
        EXPECT_EQ(c.reversed, run.output->m_CurrentState.m_LeafLists[0].m_Leaves[0].m_Reverse) << c.speed;
        EXPECT_FLOAT_EQ(c.time, run.output->m_CurrentState.m_StateNormalizedTime) << c.speed;
    }
}

TEST(StateMachine, StateTimesFollowTheLengthsOfTheSetsClips)
{
    TwoStateRun run(0.5f);
    memory::KinetraAllocator heap;
    AnimationSet* clipSet = CreateAnimationSet(run.controller, 4, heap);
    // Three clips for Idle and one for Jump, in the order of their clip indices.
    const float lengths[4] = {2, 4, 8, 1};
    ClipMuscleConstant* clips[4];
    for (uint32_t i = 0; i < 4; ++i)
    {
        clips[i] = memory::NewRecord<ClipMuscleConstant>(run.allocator);
        // Starting at 1 tells a length from a stop time: the first two clips stop at 3 and 5,
        // which would average 4 instead of the expected 3.
        clips[i]->m_StartTime = 1;
        clips[i]->m_StopTime = 1 + lengths[i];
        clipSet->m_ClipConstant[i].m_Clip = clips[i];
    }
    // Speed 0.5 weights Stand (2 s) and Walk (4 s) by half each: a state of 3 s.
    run.Update(0.3f, AnimationSetClipList(*clipSet));
    // 0.5 * 2 + 0.5 * 4 = 3 seconds, and an update of 0.3 s is 0.1 of that.
    EXPECT_FLOAT_EQ(3.0f, run.memory->m_CurrentStateDuration);
    EXPECT_FLOAT_EQ(0.1f, run.output->m_CurrentState.m_StateNormalizedTime);
    // Two of Idle's three clips carry weight at this speed, so the list skips the third, and the
    // leaves refer to clips 0 and 1.
    const StateLeafList& leaves = run.output->m_CurrentState.m_LeafLists[0];
    ASSERT_EQ(2u, leaves.m_Count);
    EXPECT_EQ(0u, leaves.m_Leaves[0].m_ClipIndex);
    EXPECT_EQ(1u, leaves.m_Leaves[1].m_ClipIndex);
    EXPECT_FLOAT_EQ(0.5f, leaves.m_Leaves[1].m_Weight);
    EXPECT_EQ(1.0f, run.weights[0]) << "motion set 0 always times its machine";
    DestroyAnimationSet(clipSet, heap);
}

TEST(StateMachine, AnInterruptedTransitionConsumesNoneOfItsTriggers)
{
    CandidateMachine m;
    // The fixture makes plain bools; as triggers they can be consumed. The type changes, but the
    // values stay in the same bool array.
    for (uint32_t i = 0; i < 6; ++i)
        m.parameters->m_ValueArray.Get()[i].m_Type = kTriggerType;
    // A duration of 0 lets transition 1 complete in the same update in which it interrupts.
    m.StateTransition(1)->m_TransitionDuration = 0;
    bool* triggers = m.values->m_BoolValues.Get();
    triggers[1] = triggers[2] = true;
    memory::KinetraAllocator heap;
    StateMachineMemory* memory = CreateStateMachineMemory(*m.machine, heap);
    StateMachineWorkspace* workspace = CreateStateMachineWorkspace(*m.machine, 2, heap);
    StateMachineOutput* output = CreateStateMachineOutput(*m.machine, 2, heap);
    // One flag per bool, by the same index, so "T1" is reported at 1 and "T2" at 2.
    bool consumed[6] = {};
    workspace->m_ValuesConstant = m.parameters;
    workspace->m_TriggerConsumed = consumed;
    // Transition 2 runs, started by "T2"; "T1" interrupts it and completes at once.
    memory->m_InTransition = true;
    // These fields have to agree with each other: transition 2 leads to state 1, and its duration
    // keeps it from finishing by itself in this update.
    memory->m_TransitionId = 2;
    memory->m_NextStateIndex = 1;
    memory->m_TransitionDuration = 10;
    GotoStateInfo request;
    const float weights[1] = {1};
    StateMachineInput input{0.1f, m.values, weights, &request};
    // Both triggers are set, but transition 1 has the lower index and may interrupt transition 2.
    // It completes at once, leaving the machine in state 1.
    EvaluateStateMachine(*m.machine, input, *output, *memory, *workspace, BlendTreeClipList());
    EXPECT_FALSE(memory->m_InTransition);
    EXPECT_EQ(1u, memory->m_CurrentStateIndex);
    EXPECT_TRUE(consumed[1]) << "the completed transition's trigger";
    EXPECT_FALSE(consumed[2]) << "the interrupted transition's trigger stays set";
    DestroyStateMachineOutput(output, heap);
    DestroyStateMachineWorkspace(workspace, heap);
    DestroyStateMachineMemory(memory, heap);
}
