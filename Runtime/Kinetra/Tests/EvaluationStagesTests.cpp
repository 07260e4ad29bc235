/*
 * Runs the evaluation stages on small records built in memory and compares the results with values
 * worked out by hand. Controller tests go through StageRig: a test sets the controller and
 * animation set, calls Build, and Update then runs the state machines, whose outputs in the
 * workspace the layers read. The pivot, foot, IK and retargeting tests call their stages directly
 * on poses filled in by hand. Memory carries state from one evaluation to the next, the workspace
 * holds intermediate results and the output takes the final ones, so several tests edit memory to
 * set up a particular history.
 */
#include "Runtime/Kinetra/EvaluationStages.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Kinetra/Tests/EvaluationTestSupport.h"

using namespace EvaluationTests;

namespace EvaluationStagesTestsDetail
{
// Values "a" and "b" (floats 0, 1) with rest values 10 and 7.
struct StageRig
{
    // Declared first, so it exists before the constructor body uses it and is destroyed after the
    // other members. The raw pointers below refer to records made from it and are not deleted one
    // by one.
    memory::ChainedAllocator allocator{1 << 16};
    ValueArrayConstant* values = nullptr;
    ValueArray* defaults = nullptr;
    AvatarConstant* avatar = nullptr;
    // The controller and the set stay null until the test assigns them. Both are needed before
    // Build, which reads the layer count and sizes the memories from them.
    ControllerConstant* controller = nullptr;
    AnimationSet* set = nullptr;
    AnimationSetMemory* setMemory = nullptr;
    AvatarInput* input = nullptr;
    AvatarMemory* memory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    EvaluationContext context;

    StageRig()
    {
        // The last column is the float slot, which is also the index that Value takes.
        values = NewValuesConstant(allocator, {{CRC32("a"), 0, kFloatType, 0}, {CRC32("b"), 0, kFloatType, 1}});
        defaults = CreateValueArray(values, allocator);
        defaults->m_FloatValues.Get()[0] = 10;
        defaults->m_FloatValues.Get()[1] = 7;
        // No skeleton and no human are given, so these tests deal with plain float values; the -1
        // stands where the root-bone test passes the index of its hips.
        avatar = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform::Identity(), allocator);
    }
    // A clip of one value per curve, held for one second.
    ClipMuscleConstant* Still(std::vector<float> curveValues)
    {
        const uint32_t n = uint32_t(curveValues.size());
        // Samples are laid out frame by frame, so {2, 1} becomes {2, 1, 2, 1}: two equal frames at
        // one frame per second, and interpolating between them changes nothing. Inserting from the
        // untouched parameter keeps the source range valid while samples grows.
        std::vector<float> samples = curveValues;
        samples.insert(samples.end(), curveValues.begin(), curveValues.end());
        return NewDenseClip(allocator, n, 2, 1.0f, samples, true);
    }
    void Build()
    {
        setMemory = CreateAnimationSetMemory(set, false, allocator);
        input = CreateAvatarInput(avatar, allocator);
        // One goto record for a layer, with the count set to match.
        input->m_GotoStateInfos = memory::NewArray<GotoStateInfo>(allocator, controller->m_LayerCount, 8);
        input->m_GotoStateCount = controller->m_LayerCount;
        memory = CreateAvatarMemory(avatar, allocator);
        workspace = CreateAvatarWorkspace(avatar, allocator);
        output = CreateAvatarOutput(avatar, true, allocator);
        // Value reads this array, so it has the same layout as the values constant and must be in
        // place before the first Update.
        output->m_DynamicValues = CreateValueArray(values, allocator);
        // The controller's memory and workspace hang off the avatar's, so they come after those
        // two have been created.
        memory->m_ControllerMemory = CreateControllerMemory(controller, avatar, set, values, allocator);
        workspace->m_ControllerWorkspace = CreateControllerWorkspace(controller, avatar, set, values, allocator);
        context.m_ValuesConstant = values;
        context.m_DefaultValues = defaults;
        context.m_Avatar = avatar;
        context.m_Controller = controller;
        context.m_AnimationSet = set;
    }
    void Update(float dt)
    {
        input->m_DeltaTime = dt;
        // The order matters: this call fills m_StateMachineOutput with the states and leaves to
        // play, and EvaluateLayers reads it.
        EvaluateControllerStateMachines(context, *input, *memory, *workspace);
        EvaluateLayers(context, *input, *output, *memory, *workspace, setMemory);
    }
    float Value(int i) const { return output->m_DynamicValues->m_FloatValues.Get()[i]; }
    ControllerWorkspace& Workspace() const { return *workspace->m_ControllerWorkspace; }
    ControllerMemory& Memory() const { return *memory->m_ControllerMemory; }
};

// The clip's name doubles as the state's name. The index must be the clip's position in the list
// given to NewAnimationSet, as "c0" is 0 and "c1" is 1.
StateMachineConstant* OneClipMachine(memory::Allocator& allocator, const char* clip, uint32_t index)
{
    return NewStateMachine(allocator, {NewLeafState(allocator, clip, clip, index, {})});
}
} // namespace EvaluationStagesTestsDetail

using namespace EvaluationStagesTestsDetail;

TEST(EvaluationStages, ASingleFullWeightClipWritesTheOutputDirectlyAndTheRestTakesItsDefaults)
{
    StageRig rig;
    rig.controller = NewController(rig.allocator, {OneClipMachine(rig.allocator, "c0", 0)}, {LayerDesc{}});
    // The last argument has a row for the clip with an entry for a value: "a" reads curve 0 and
    // "b" has -1, no curve.
    rig.set = NewAnimationSet(rig.allocator, rig.controller, {rig.Still({3})}, {{0, -1}});
    rig.Build();
    rig.Update(0.1f);
    EXPECT_EQ(rig.Value(0), 3.0f);
    EXPECT_EQ(rig.Value(1), 7.0f) << "b is not animated";
    // Had the clip gone through the layer result, a 3 would stand here.
    EXPECT_EQ(rig.Workspace().m_LayerValues->m_FloatValues.Get()[0], 0.0f) << "no copy through the layer result";
    ASSERT_EQ(rig.Workspace().m_EvaluatedLeafCount, 1u);
    EXPECT_EQ(rig.Workspace().m_EvaluatedLeaves[0].m_ClipIndex, 0);
    EXPECT_EQ(rig.Workspace().m_EvaluatedLeaves[0].m_Weight, 1.0f);
}

// The first layer always gives a = 2 and b = 1. At weight 0.5 the second pulls a to 2 + 0.5 * (6 -
// 2) = 4, and the mask keeps its 9 away from b. The additive clip holds 5, and 5 less its first
// frame is 0.
TEST(EvaluationStages, LayersBlendByWeightMaskAndMode)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        float weight;
        std::vector<float> second;
        float a;
        float b;
    };
    const Case cases[] = {
        {"override at 0.5 lerps a halfway; b is masked off", 0, 0.5f, {6, 9}, 4.0f, 1.0f},
        {"override at 1", 0, 1.0f, {6, 9}, 6.0f, 1.0f},
        {"override at 0 changes nothing", 0, 0.0f, {6, 9}, 2.0f, 1.0f},
        {"an additive clip that does not move changes nothing", 1, 1.0f, {5, 5}, 2.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        // A new rig for the case, so no state time or memory carries over from the one before.
        StageRig rig;
        // The first layer is described with weight 0 and still counts in full: a is 2 even when
        // the second layer adds nothing.
        rig.controller = NewController(rig.allocator,
                                       {OneClipMachine(rig.allocator, "c0", 0), OneClipMachine(rig.allocator, "c1", 1)},
                                       {LayerDesc{0, 0.0f}, LayerDesc{1, c.weight, c.mode}});
        rig.set =
            NewAnimationSet(rig.allocator, rig.controller, {rig.Still({2, 1}), rig.Still(c.second)}, {{0, 1}, {0, 1}});
        // Only the slot of "a" is switched on; the mask goes into entry 1, for the second layer,
        // before Build reads the set.
        ValueArrayMask* onlyA = CreateValueArrayMask(rig.values, rig.allocator);
        onlyA->m_FloatValues.Get()[0] = true;
        rig.set->m_DynamicValuesMaskArray[1] = onlyA;
        rig.Build();
        rig.Update(0.1f);
        EXPECT_FLOAT_EQ(rig.Value(0), c.a) << c.what;
        EXPECT_FLOAT_EQ(rig.Value(1), c.b) << c.what;
        // The mask was hung in by hand from the rig's allocator, so the slot is emptied before the
        // rig goes out of scope.
        rig.set->m_DynamicValuesMaskArray[1] = nullptr;
    }
}

TEST(EvaluationStages, AnAdditiveClipAddsItsMotionSinceItsFirstFrame)
{
    StageRig rig;
    rig.controller =
        NewController(rig.allocator, {OneClipMachine(rig.allocator, "c0", 0), OneClipMachine(rig.allocator, "c1", 1)},
                      {LayerDesc{0}, LayerDesc{1, 1.0f, 1}});
    // The additive clip rises from 5 to 7 over its second.
    rig.set =
        NewAnimationSet(rig.allocator, rig.controller,
                        {rig.Still({2}), NewDenseClip(rig.allocator, 1, 2, 1.0f, {5, 7}, false)}, {{0, -1}, {0, -1}});
    rig.Build();
    rig.Update(0.5f);
    // The time is read back from the state machine instead of being assumed. At time t the clip
    // stands at 5 + 2t, and less its first frame of 5 this leaves 2t on top of the base layer's 2.
    const StateMachineOutput& machine = *rig.Workspace().m_StateMachineOutput[1];
    const float t = machine.m_CurrentState.m_StateNormalizedTime;
    EXPECT_NEAR(rig.Value(0), 2.0f + 2.0f * t, 1e-5f);
    // At t = 0 the comparison above would hold even if the additive layer did nothing.
    EXPECT_GT(t, 0.0f);
}

// Loop blending spreads the gap between the last and first frame over the loop. The gap is 1 here,
// so f is taken off the raw value at fraction f: at 0.25 the raw 0.5 becomes 0.25, at 0.75 the raw
// 1 becomes 0.25, and near 1 the result is close to 0.
TEST(EvaluationStages, ALoopBlendedClipMeetsItsStartAtTheLoopEnd)
{
    StageRig rig;
    rig.controller = NewController(rig.allocator, {OneClipMachine(rig.allocator, "c0", 0)}, {LayerDesc{}});
    // 0 -> 1 over the first half second, then held: a loop that would jump back from 1 to 0.
    rig.set = NewAnimationSet(rig.allocator, rig.controller,
                              {NewDenseClip(rig.allocator, 1, 3, 2.0f, {0, 1, 1}, true, true)}, {{0, -1}});
    rig.Build();
    // Six steps of 0.125 reach 0.75 and the last, 0.2499, stops at 0.9999. A full 0.25 would
    // arrive at the wrap, where the end of the loop could no longer be told from its start.
    for (int step = 0; step < 7; ++step)
    {
        rig.Update(step == 6 ? 0.2499f : 0.125f);
        const StateMachineOutput& machine = *rig.Workspace().m_StateMachineOutput[0];
        const float n = machine.m_CurrentState.m_StateNormalizedTime;
        const float f = n - float(int(n));
        // The curve as sampled, without loop blending: twice the fraction up to 0.5, then 1.
        const float raw = f < 0.5f ? 2.0f * f : 1.0f;
        EXPECT_NEAR(rig.Value(0), raw - f, 1e-4f) << "at " << f;
    }
    const StateMachineOutput& machine = *rig.Workspace().m_StateMachineOutput[0];
    EXPECT_NEAR(machine.m_CurrentState.m_StateNormalizedTime, 0.9999f, 1e-4f);
    EXPECT_NEAR(rig.Value(0), 0.0f, 2e-4f) << "the loop's end meets its start";
}

TEST(EvaluationStages, AnInterruptedTransitionBlendsFromTheFrozenResult)
{
    StageRig rig;
    StateMachineConstant* machine = NewStateMachine(
        rig.allocator, {NewLeafState(rig.allocator, "A", "c0", 0, {}), NewLeafState(rig.allocator, "B", "c1", 1, {})});
    rig.controller = NewController(rig.allocator, {machine}, {LayerDesc{}});
    rig.set = NewAnimationSet(rig.allocator, rig.controller, {rig.Still({1}), rig.Still({5})}, {{0, -1}, {0, -1}});
    rig.Build();
    // The state machine stage is not run in this test. Its memory and output are written by hand,
    // which fixes the blend factor and the interruption exactly; the references are taken after
    // Build because that creates what they refer to.
    StateMachineMemory& memory = *rig.Memory().m_StateMachineMemory[0];
    StateMachineOutput& output = *rig.Workspace().m_StateMachineOutput[0];
    BlendingState& saved = rig.Memory().m_InteruptedTransitionsBlendingStateArray[0];
    // Makes a state play one clip, given by its index in the set, at full weight.
    auto play = [&](StateOutput& state, uint32_t clip)
    {
        state.m_LeafLists[0].m_Count = 1;
        state.m_LeafLists[0].m_Leaves[0] = StateLeaf{clip, 1.0f, false, false, 0.0f};
    };
    play(output.m_CurrentState, 0);
    play(output.m_NextState, 1);
    output.m_BlendFactor = 0.25f;
    memory.m_InTransition = true;

    // A running transition from A to B; its result is kept.
    EvaluateLayers(rig.context, *rig.input, *rig.output, *rig.memory, *rig.workspace, rig.setMemory);
    // 0.75 * 1 + 0.25 * 5 = 2, the value the next steps expect to find kept.
    EXPECT_FLOAT_EQ(rig.Value(0), 0.75f * 1 + 0.25f * 5);
    EXPECT_FLOAT_EQ(saved.m_DynamicValuesBlending->m_FloatValues.Get()[0], 2.0f);

    // Interrupted: the kept 2 blends towards B, never A again, and stays frozen.
    memory.m_InInterruptedTransition = true;
    // Expected are 0.5 * 2 + 0.5 * 5 = 3.5 and 0.25 * 2 + 0.75 * 5 = 4.25. Two passes are needed:
    // blending from A again would already give 3 in the first, while overwriting the kept value
    // with 3.5 would show in the second as 4.625.
    for (float blend : {0.5f, 0.75f})
    {
        output.m_BlendFactor = blend;
        EvaluateLayers(rig.context, *rig.input, *rig.output, *rig.memory, *rig.workspace, rig.setMemory);
        EXPECT_FLOAT_EQ(rig.Value(0), (1 - blend) * 2 + blend * 5) << blend;
        EXPECT_FLOAT_EQ(saved.m_DynamicValuesBlending->m_FloatValues.Get()[0], 2.0f);
    }
}

TEST(EvaluationStages, CurvesFillValuesByKindAndMarkWhatTheyWrite)
{
    memory::ChainedAllocator allocator{1 << 14};
    ValueArrayConstant* constant = NewValuesConstant(allocator, {{1, 0, kPositionType, 0},
                                                                 {2, 0, kQuaternionType, 0},
                                                                 {3, 0, kScaleType, 0},
                                                                 {4, 0, kFloatType, 0},
                                                                 {5, 0, kInt32Type, 0},
                                                                 {6, 0, kFloatType, 1}});
    ValueArray* defaults = CreateValueArray(constant, allocator);
    // Unusual defaults, so that a value left at its default differs from one left at zero.
    defaults->m_FloatValues.Get()[1] = 8;
    defaults->m_IntValues.Get()[0] = -3;
    ValueArray* values = CreateValueArray(constant, allocator);
    ValueArrayMask* mask = CreateValueArrayMask(constant, allocator);
    const float curves[] = {1, 2, 3, 0.5f, 0.5f, 0.5f, 0.5f, 4, 5, 6, 9, 2.7f};
    // An entry is the first curve of its value: the position takes curves 0 to 2, the quaternion 3
    // to 6, the scale 7 to 9, the float 10 and the integer 11. The second float is unmapped.
    const int32_t map[] = {0, 3, 7, 10, 11, -1};
    const int32_t table[] = {100, 200, 300};
    uint8_t bytes[sizeof(table)];
    std::memcpy(bytes, table, sizeof(table));

    // The integer curve is an index into the table, whose entries are 4 bytes each, 3 in number.
    // Its 2.7 is cut to 2 and picks 300; rounding up to 3 would miss the table.
    ValuesFromClipCurves(*defaults, curves, 12, map, *constant, bytes, 4, 3, *values, *mask);
    const float4 p = values->m_PositionValues.Get()[0];
    // Three curves fill three lanes. The fourth is set to 0 for a position and, below, to 1 for a
    // scale.
    EXPECT_EQ((std::vector<float>{p.x, p.y, p.z, p.w}), (std::vector<float>{1, 2, 3, 0}));
    const float4 q = values->m_QuaternionValues.Get()[0];
    EXPECT_EQ((std::vector<float>{q.x, q.y, q.z, q.w}), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    const float4 s = values->m_ScaleValues.Get()[0];
    EXPECT_EQ((std::vector<float>{s.x, s.y, s.z, s.w}), (std::vector<float>{4, 5, 6, 1}));
    EXPECT_EQ(values->m_FloatValues.Get()[0], 9.0f);
    EXPECT_EQ(values->m_IntValues.Get()[0], 300) << "entry 2 of the table";
    EXPECT_EQ(values->m_FloatValues.Get()[1], 8.0f) << "unmapped: the default";
    EXPECT_TRUE(mask->m_PositionValues.Get()[0]);
    EXPECT_TRUE(mask->m_IntValues.Get()[0]);
    EXPECT_FALSE(mask->m_FloatValues.Get()[1]);

    // A map naming a curve past the clip's reads as unmapped.
    const int32_t outside[] = {40, -1, -1, -1, -1, 12};
    ValuesFromClipCurves(*defaults, curves, 12, outside, *constant, nullptr, 4, 0, *values, *mask);
    EXPECT_FALSE(mask->m_PositionValues.Get()[0]);
    EXPECT_EQ(values->m_FloatValues.Get()[1], 8.0f);
    EXPECT_EQ(values->m_IntValues.Get()[0], -3);

    // An integer curve naming an entry past the table keeps the default instead of reading beyond it.
    const float far[] = {1, 2, 3, 0.5f, 0.5f, 0.5f, 0.5f, 4, 5, 6, 9, 3.0f};
    // The last curve is now 3, one past table entries 0 to 2. The mask is still set, because it
    // tells that a curve is mapped and not that the table had an entry for it.
    ValuesFromClipCurves(*defaults, far, 12, map, *constant, bytes, 4, 3, *values, *mask);
    EXPECT_EQ(values->m_IntValues.Get()[0], -3);
    EXPECT_TRUE(mask->m_IntValues.Get()[0]);
}

// The expected weights fit (left + 0.25) / (left + right + 0.5): 1 and 0 give 1.25 / 1.5 =
// 0.8333333, and 3 and 1 give 3.25 / 4.5 = 0.7222222. Two still feet give 0.25 / 0.5 = 0.5 rather
// than a division by zero.
TEST(EvaluationStages, TheFeetPivotLeansTowardsTheFasterFoot)
{
    struct Case
    {
        float left;
        float right;
        float weight;
    };
    for (const Case& c : {Case{0, 0, 0.5f}, Case{1, 0, 0.8333333f}, Case{0, 1, 0.1666667f}, Case{3, 1, 0.7222222f}})
        EXPECT_NEAR(FeetPivotWeight(c.left, c.right), c.weight, 1e-6f) << c.left << " " << c.right;
}

TEST(EvaluationStages, StillFeetPivotOnTheirMidpointAndMoveTheRootByThePivotShift)
{
    memory::ChainedAllocator allocator{1 << 16};
    HumanRig rig = MakeHumanRig(allocator, 3);
    AvatarInput* input = CreateAvatarInput(rig.avatar, allocator);
    AvatarMemory* memory = CreateAvatarMemory(rig.avatar, allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(rig.avatar, allocator);
    AvatarOutput* output = CreateAvatarOutput(rig.avatar, true, allocator);
    // The context gets an avatar but no controller, values or set, so the goals written below are
    // what the pivot is computed from.
    EvaluationContext context;
    context.m_Avatar = rig.avatar;
    output->m_HumanPoseFull->m_GoalArray[0].m_X.t = float4{2, 1, 0, 0};
    output->m_HumanPoseFull->m_GoalArray[1].m_X.t = float4{4, 3, 2, 0};

    EvaluateLayers(context, *input, *output, *memory, *workspace, nullptr);
    EXPECT_EQ(memory->m_PivotWeight, 0.5f);
    // Halfway between the goals (2, 1, 0) and (4, 3, 2).
    EXPECT_EQ((std::vector<float>{memory->m_Pivot.x, memory->m_Pivot.y, memory->m_Pivot.z}),
              (std::vector<float>{3, 2, 1}));
    EXPECT_EQ(output->m_MotionOutput->m_DX.t.x, 0.0f) << "a first evaluation has no history";

    // Cleared by hand so that the following evaluations count as having a previous pivot.
    memory->m_FirstEval = false;
    struct Case
    {
        float active;
        float x;
    };
    // The activity scales the correction: 1 gives 3, 0.5 gives 1.5. The case with 0 follows the
    // one with 1, so it also shows that an earlier correction is not kept.
    for (const Case& c : {Case{1.0f, 3.0f}, Case{0.0f, 0.0f}, Case{0.5f, 1.5f}})
    {
        input->m_FeetPivotActive = c.active;
        // An evaluation stores a new pivot, so the previous one is put back before the next case.
        memory->m_Pivot = float4{3, 2, 1, 0};
        EvaluateLayers(context, *input, *output, *memory, *workspace, nullptr);
        const float4 dx = output->m_MotionOutput->m_DX.t;
        EXPECT_FLOAT_EQ(dx.x, c.x) << c.active;
        EXPECT_EQ(dx.y, 0.0f) << "the pivot shift stays horizontal";
        // The pivot is 3 along x and 1 along z, so z moves a third as far as x.
        EXPECT_FLOAT_EQ(dx.z, c.x / 3.0f) << c.active;
        EXPECT_FLOAT_EQ(workspace->m_AvatarNextX.t.x, c.x) << "the next avatar transform takes the corrected motion";
    }
}

TEST(EvaluationStages, AStillAvatarKeepsAPlantedFootWhereItWas)
{
    memory::ChainedAllocator allocator{1 << 18};
    AvatarConstant* avatar = MakeBipedAvatar(allocator);
    Human& human = *avatar->m_Human.Get();
    human.m_FeetSpacing = 0.1f;
    AvatarInput* input = CreateAvatarInput(avatar, allocator);
    AvatarMemory* memory = CreateAvatarMemory(avatar, allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(avatar, allocator);
    // With this step a speed of 2 covers 0.2, and the doubled allowance of 0.4 is what the last
    // case expects.
    input->m_DeltaTime = 0.1f;
    struct Case
    {
        const char* what;
        bool stabilize;
        bool firstEval;
        float speed;
        float x;
    };
    // The last left foot at x 0, the new goal at x 1; the feet sit 0.1 apart along z (here x after the turn).
    const Case cases[] = {
        {"without stabilising the goal stands", false, false, 0.0f, 1.0f},
        {"a first evaluation has no last foot", true, true, 0.0f, 1.0f},
        {"still feet stay planted", true, false, 0.0f, 0.0f},
        {"a foot moving at 2 per second may go 0.4 (doubled) of the 1", true, false, 2.0f, 0.4f},
    };
    for (const Case& c : cases)
    {
        input->m_StabilizeFeet = c.stabilize;
        memory->m_FirstEval = c.firstEval;
        memory->m_LeftFootX = xform::Identity();
        workspace->m_LeftFootSpeedT = c.speed;
        // The goal is changed in place, so the case starts from a fresh pose.
        HumanPose pose;
        pose.m_GoalArray[0].m_X.t = float4{1, 0, 0, 0};
        // A quarter turn about y: the foot's z axis points along x.
        pose.m_GoalArray[0].m_X.q = float4{0, 0.70710677f, 0, 0.70710677f};
        // Giving the last foot the goal's rotation leaves no turn to correct. Otherwise holding
        // the foot back would also turn its z axis, and the spacing would no longer lie along x.
        if (c.stabilize && !c.firstEval)
            memory->m_LeftFootX.q = pose.m_GoalArray[0].m_X.q;
        StabilizeFootGoal(human, *input, *memory, *workspace, pose, 0);
        // The spacing moves the left goal by -0.1 along the foot's own z axis, which is x here,
        // whether or not the foot was stabilised.
        EXPECT_NEAR(pose.m_GoalArray[0].m_X.t.x, c.x - 0.1f, 1e-5f) << c.what;
        EXPECT_EQ(pose.m_GoalArray[0].m_WeightT, 1.0f) << c.what;
        EXPECT_EQ(pose.m_GoalArray[0].m_WeightR, 1.0f) << c.what;
    }
}

TEST(EvaluationStages, IKGoalsLastOneUpdate)
{
    memory::ChainedAllocator allocator{1 << 18};
    AvatarConstant* avatar = MakeBipedAvatar(allocator);
    ControllerConstant* controller = ControllerTests::MakeTwoStateController(allocator);
    AvatarInput* input = CreateAvatarInput(avatar, allocator);
    AvatarMemory* memory = CreateAvatarMemory(avatar, allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(avatar, allocator);
    AvatarOutput* output = CreateAvatarOutput(avatar, false, allocator);
    HumanPose& full = *output->m_HumanPoseFull;
    full.m_GoalArray[0].m_X.t = float4{0.2f, 0.1f, 0.3f, 0};
    // Only the left foot gets a position weight. The right goal has none set here, yet its
    // position is remembered as well.
    full.m_GoalArray[0].m_WeightT = 1;
    full.m_GoalArray[1].m_X.t = float4{-0.2f, 0.1f, 0.3f, 0};
    full.m_LookAtWeight = float4{1, 0, 0, 0};
    EvaluateAvatarIK(*avatar, *input, *output, *memory, *workspace, controller);
    EXPECT_EQ(memory->m_LeftFootX.t.x, 0.2f) << "the feet are remembered after the solve";
    EXPECT_EQ(memory->m_RightFootX.t.x, -0.2f);
    // The solve resets the weights in the pose it was given, so a goal has to be requested again
    // for the next update.
    EXPECT_EQ(full.m_GoalArray[0].m_WeightT, 0.0f) << "the request is spent";
    EXPECT_EQ((std::vector<float>{full.m_LookAtWeight.x, full.m_LookAtWeight.y}), (std::vector<float>{0, 0}));

    // Without a request the next update leaves the skeleton as it is.
    SkeletonPose& local = *workspace->m_HumanLocalPose;
    // A marker no solve would produce: if the second call still moved this node, the 7 would be
    // gone.
    local.m_X.Get()[3].t = float4{7, 7, 7, 0};
    EvaluateAvatarIK(*avatar, *input, *output, *memory, *workspace, controller);
    EXPECT_EQ(local.m_X.Get()[3].t.x, 7.0f);
}

TEST(EvaluationStages, TakingTheMotionOffTheRootBoneKeepsTheBoneInPlace)
{
    memory::ChainedAllocator allocator{1 << 16};
    // Root, hips (the root-motion bone) and a spine under it; the chain is root and hips.
    Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
    Skeleton* chain = CreateSkeleton(2, 0, allocator);
    const char* names[] = {"", "Hips", "Hips/Spine"};
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Node i hangs from node i - 1, which makes the root's parent -1.
        skeleton->m_Node.Get()[i].m_ParentId = int32_t(i) - 1;
        skeleton->m_ID.Get()[i] = CRC32(names[i]);
        if (i < 2)
        {
            chain->m_Node.Get()[i].m_ParentId = int32_t(i) - 1;
            chain->m_ID.Get()[i] = CRC32(names[i]);
        }
    }
    // The 1 is the index of the hips, the bone whose motion is taken off.
    AvatarConstant* avatar = CreateAvatarConstant(skeleton, CreateSkeletonPose(skeleton, allocator), nullptr, nullptr,
                                                  chain, 1, xform::Identity(), allocator);
    ASSERT_EQ(avatar->m_RootMotionSkeletonIndexCount, 2u);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(avatar, allocator);
    ASSERT_NE(workspace->m_RootMotionLocalPose, nullptr);
    ValueArrayConstant* constant =
        NewValuesConstant(allocator, {{CRC32("Hips"), 0, kPositionType, 0}, {CRC32("Hips"), 1, kQuaternionType, 0}});
    // Indexed by skeleton node: entry 1, the hips, takes position slot 0 and quaternion slot 0,
    // and the other nodes keep the unbound defaults.
    SkeletonTQSMap bindings[3];
    bindings[1].m_TIndex = 0;
    bindings[1].m_QIndex = 0;
    EvaluationContext context;
    context.m_Avatar = avatar;
    context.m_SkeletonBindings = bindings;

    struct Case
    {
        const char* what;
        xform motion;
    };
    const float h = 0.70710677f;
    const Case cases[] = {
        {"a step along x", xform{{3, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 1}}},
        {"a quarter turn and a step", xform{{0, 0, 2, 0}, {0, h, 0, h}, {1, 1, 1, 1}}},
    };
    for (const Case& c : cases)
    {
        // The call rewrites the values in place, so the case gets its own array.
        ValueArray* values = CreateValueArray(constant, allocator);
        // The hips start 1 along x, 0.9 up and turned 45 degrees about z, so an error in the order
        // of rotation and translation would show.
        const xform hips{{1, 0.9f, 0, 0}, {0, 0, 0.38268343f, 0.9238795f}, {1, 1, 1, 1}};
        values->m_PositionValues.Get()[0] = hips.t;
        values->m_QuaternionValues.Get()[0] = hips.q;
        RemoveMotionFromRootBone(context, *workspace, c.motion, *values);
        xform moved = xform::Identity();
        moved.t = values->m_PositionValues.Get()[0];
        moved.q = values->m_QuaternionValues.Get()[0];
        // Putting the motion back on top must give the original hips. For the step along x the
        // bone goes from 1 to -2, and 3 - 2 is 1 again.
        const xform global = XformMul(c.motion, moved);
        for (int lane = 0; lane < 3; ++lane)
        {
            EXPECT_NEAR((&global.t.x)[lane], (&hips.t.x)[lane], 1e-5f) << c.what << " position lane " << lane;
            // A quaternion and its negative are the same rotation, hence the absolute value.
            EXPECT_NEAR(std::fabs(Dot4(global.q, hips.q)), 1.0f, 1e-5f) << c.what << " rotation";
        }
    }
}

TEST(EvaluationStages, RetargetingPlacesTheHumanBonesOnTheAvatarSkeleton)
{
    memory::ChainedAllocator allocator{1 << 18};
    AvatarConstant* avatar = MakeBipedAvatar(allocator);
    ControllerConstant* controller = ControllerTests::MakeTwoStateController(allocator);
    AvatarInput* input = CreateAvatarInput(avatar, allocator);
    AvatarMemory* memory = CreateAvatarMemory(avatar, allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(avatar, allocator);
    AvatarOutput* output = CreateAvatarOutput(avatar, true, allocator);
    // The avatar stands at x 5 in the world; the pose's root is given in the avatar's space.
    memory->m_AvatarX.t = float4{5, 0, 0, 0};
    for (float rootX : {0.0f, 0.5f})
    {
        // The stages change the poses they work on, so both are cleared before the root is set
        // again.
        HumanPoseClear(*output->m_HumanPoseFull);
        HumanPoseClear(*output->m_HumanPoseBase);
        output->m_HumanPoseFull->m_RootX.t = float4{rootX, 1, 0, 0};
        output->m_HumanPoseBase->m_RootX.t = float4{rootX, 1, 0, 0};
        // The order is fixed: this builds the human skeleton's pose in the workspace, IK adjusts
        // it there, and retargeting writes the result to the output skeleton.
        EvaluateHumanSkeletonPose(*avatar, *input, *output, *memory, *workspace, controller);
        EvaluateAvatarIK(*avatar, *input, *output, *memory, *workspace, controller);
        EvaluateAvatarRetarget(*avatar, *input, *output, *memory, *workspace, controller);
        const SkeletonPose& pose = *output->m_SkeletonPose;
        ASSERT_EQ(pose.m_Count, uint32_t(kLastHumanBone + 1));
        const xform* x = pose.m_X.Get();
        EXPECT_EQ((std::vector<float>{x[0].t.x, x[0].t.y, x[0].t.z}), (std::vector<float>{5, 0, 0}))
            << "the root node is the avatar";
        // With the root at 0.5, a position measured in the world would come out at 5.5.
        EXPECT_NEAR(x[1].t.x, rootX, 1e-5f) << "the hips follow the pose's root relative to the avatar, not the world";
        EXPECT_NEAR(x[1].t.z, 0.0f, 1e-5f);
        EXPECT_GT(x[1].t.y, 0.0f);
        // Zero muscles: every bone below the hips keeps its rest place and turns nowhere.
        for (int i = 2; i <= kLastHumanBone; ++i)
        {
            // In this biped a bone rests 0.1 above its parent.
            EXPECT_NEAR(x[i].t.y, 0.1f, 1e-5f) << i;
            EXPECT_NEAR(std::fabs(x[i].q.w), 1.0f, 1e-5f) << i;
        }
    }
}
