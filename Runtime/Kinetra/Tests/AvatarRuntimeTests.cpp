/*
 * Builds avatar and controller runtime records from hand-made constants and checks what they
 * contain, how large their buffers are and which optional parts exist. Records creates one full
 * set through the Create functions and releases it in its destructor, so each test only supplies
 * the constants and reads the fields. The constants come from a ChainedAllocator declared first in
 * the test, which therefore outlives everything built from it. The remaining tests cover leaf
 * capacity on its own and the handling of null by the Create and Destroy functions.
 */
#include "Runtime/Kinetra/AvatarRuntime.h"

#include <gtest/gtest.h>

#include "Runtime/Kinetra/Tests/EvaluationTestSupport.h"

using namespace EvaluationTests;

namespace AvatarRuntimeTestsDetail
{
// Owns seven records made from one avatar and one controller. The pointers are raw and the
// destructor releases them, so an instance must not be copied: both copies would destroy the same
// records.
struct Records
{
    memory::Allocator& allocator;
    AvatarInput* input;
    AvatarMemory* memory;
    AvatarWorkspace* workspace;
    AvatarOutput* output;
    ControllerMemory* controllerMemory;
    ControllerWorkspace* controllerWorkspace;

    // The members are initialised in declaration order. The controller records also take the
    // avatar, because it decides whether they get motion and human pose buffers. The true passed
    // for the output stands for an animator that keeps its hierarchy; the last test step of
    // WhatTheAvatarLacksIsLeftOut passes false instead.
    Records(memory::Allocator& a, const AvatarConstant* avatar, const ControllerConstant* controller,
            const AnimationSet* set, const ValueArrayConstant* values)
        : allocator(a),
          input(CreateAvatarInput(avatar, a)),
          memory(CreateAvatarMemory(avatar, a)),
          workspace(CreateAvatarWorkspace(avatar, a)),
          output(CreateAvatarOutput(avatar, true, a)),
          controllerMemory(CreateControllerMemory(controller, avatar, set, values, a)),
          controllerWorkspace(CreateControllerWorkspace(controller, avatar, set, values, a))
    {
    }
    // Releases in the reverse order of creation, with the allocator that created the records.
    ~Records()
    {
        DestroyControllerWorkspace(controllerWorkspace, allocator);
        DestroyControllerMemory(controllerMemory, allocator);
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarInput(input, allocator);
    }
};
} // namespace AvatarRuntimeTestsDetail

using namespace AvatarRuntimeTestsDetail;

TEST(AvatarRuntime, NewRecordsStartFromTheirInitialValues)
{
    memory::ChainedAllocator allocator{1 << 16};
    // An avatar with no skeleton, no human and root bone index -1 is enough here, since the values
    // checked do not depend on a rig.
    AvatarConstant* avatar =
        CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, xform::Identity(), allocator);
    ControllerConstant* controller = ControllerTests::MakeTwoStateController(allocator);
    {
        Records r(allocator, avatar, controller, nullptr, nullptr);
        EXPECT_EQ(r.input->m_DeltaTime, 0.0f);
        EXPECT_EQ(r.input->m_TargetIndex, -1);
        EXPECT_EQ(r.input->m_TargetTime, 1.0f);
        EXPECT_EQ(r.input->m_FeetPivotActive, 1.0f);
        EXPECT_FALSE(r.input->m_StabilizeFeet);
        EXPECT_FALSE(r.input->m_FullPoseToRoot);
        EXPECT_EQ(r.memory->m_PivotWeight, 0.5f);
        EXPECT_TRUE(r.memory->m_FirstEval);
        EXPECT_FALSE(r.memory->m_SkeletonPoseOutputReady);
        // The identity rotation has w = 1; a record that was merely filled with zeros would fail
        // here.
        EXPECT_EQ(r.memory->m_AvatarX.q.w, 1.0f);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(r.memory) % 16, 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(r.workspace) % 16, 0u);

        // The parameters start from the controller's defaults, not zeros.
        ASSERT_NE(r.controllerMemory->m_Values, nullptr);
        // The counts use ASSERT because the lines after them index the arrays. The three bools are
        // the two bool parameters and the trigger, which is stored as a bool as well.
        ASSERT_EQ(r.controllerMemory->m_Values->m_BoolCount, 3u);
        EXPECT_FALSE(r.controllerMemory->m_Values->m_BoolValues.Get()[0]);
        EXPECT_TRUE(r.controllerMemory->m_Values->m_BoolValues.Get()[1]);
        ASSERT_EQ(r.controllerMemory->m_Values->m_FloatCount, 1u);
        EXPECT_EQ(r.controllerMemory->m_Values->m_FloatValues.Get()[0], 0.5f);
        ASSERT_EQ(r.controllerMemory->m_LayerCount, 1u);
        EXPECT_EQ(r.controllerMemory->m_LayerWeights[0], 1.0f);
        ASSERT_EQ(r.controllerMemory->m_StateMachineCount, 1u);
        EXPECT_NE(r.controllerMemory->m_StateMachineMemory[0], nullptr);

        // One trigger and two bools: three consumed flags. Every evaluated-leaf record starts unused.
        EXPECT_EQ(r.controllerWorkspace->m_TriggerCount, 3u);
        // One layer times a leaf capacity of 4, which is two leaves of the 1D blend for each of
        // the two states in a transition.
        ASSERT_EQ(r.controllerWorkspace->m_EvaluatedLeafCapacity, 4u) << "a 1D blend weighs two leaves at once";
        for (uint32_t i = 0; i < r.controllerWorkspace->m_EvaluatedLeafCapacity; ++i)
            EXPECT_EQ(r.controllerWorkspace->m_EvaluatedLeaves[i].m_ClipIndex, -1);
        EXPECT_FALSE(r.controllerWorkspace->m_IKPending);
        EXPECT_FALSE(r.controllerWorkspace->m_WritePending);
    }
}

// The capacity is twice the leaf count of the busiest tree, because a transition plays two states
// at once. Three leaves under a 2D blend give 2 * 3 = 6, the same three under a 1D blend give 2 *
// 2 = 4, and a plain clip gives 2 * 1 = 2. A controller without any state machine still gets 2.
TEST(AvatarRuntime, LeafCapacityIsTwiceTheLargestTreeAndAtLeastTwo)
{
    memory::ChainedAllocator allocator{1 << 16};
    ControllerConstant* pairs = ControllerTests::MakeTwoStateController(allocator);
    // The same three leaves weighed all at once by a 2D blend.
    ControllerConstant* threeLeaves = ControllerTests::MakeTwoStateController(allocator);
    StateMachineConstant* machine = threeLeaves->m_StateMachineArray.Get()[0].Get();
    StateConstant* idle = machine->m_StateConstantArray.Get()[0].Get();
    BlendTreeConstant* tree = idle->m_BlendTreeConstantArray.Get()[0].Get();
    // Changing the type alone is enough, since the tree is only counted and never evaluated here:
    // a 2D node counts all its children, a 1D node only two neighbours.
    tree->m_NodeArray.Get()[0].Get()->m_BlendType = kBlendFreeformCartesian2d;
    ControllerConstant* plain = NewController(
        allocator, {NewStateMachine(allocator, {NewLeafState(allocator, "A", "a", 0, {})})}, {LayerDesc{}});
    ControllerConstant* none = memory::NewRecord<ControllerConstant>(allocator);
    struct Case
    {
        const char* what;
        const ControllerConstant* controller;
        uint32_t capacity;
    };
    for (const Case& c : {Case{"a 2D blend of 3 leaves", threeLeaves, 6}, Case{"a 1D blend of 3 leaves", pairs, 4},
                          Case{"plain clips", plain, 2}, Case{"no state machine", none, 2}})
    {
        // The capacity is asked for twice, without a set and through one, and both ways must
        // agree.
        EXPECT_EQ(ControllerLeafCapacity(c.controller, nullptr), c.capacity) << c.what;
        AnimationSet* set = CreateAnimationSet(c.controller, 4, allocator);
        EXPECT_EQ(ControllerLeafCapacity(c.controller, set), c.capacity) << c.what << " through its set";
        // Neither an avatar nor dynamic values are needed to size the leaf buffers, so both are
        // null.
        ControllerWorkspace* workspace = CreateControllerWorkspace(c.controller, nullptr, set, nullptr, allocator);
        ASSERT_NE(workspace, nullptr);
        EXPECT_EQ(workspace->m_LeafCapacity, c.capacity) << c.what;
        EXPECT_EQ(workspace->m_BlendingBuffers->m_Count, c.capacity) << c.what;
        // The workspace goes before the set it was created with.
        DestroyControllerWorkspace(workspace, allocator);
        DestroyAnimationSet(set, allocator);
    }
}

// Human poses exist only when the human skeleton has nodes. Motion buffers exist for such a human
// or for a generic avatar with a root bone, and root motion poses only for the latter. The dynamic
// value buffers do not depend on the avatar at all.
TEST(AvatarRuntime, WhatTheAvatarLacksIsLeftOut)
{
    memory::ChainedAllocator allocator{1 << 16};
    // These are the dynamic values handed to the controller records, separate from the
    // controller's own parameters set below. Their single float is what each layer's
    // m_DynamicValuesBlending must count.
    ValueArrayConstant* values = NewValuesConstant(allocator, {{CRC32("x"), 0, kFloatType, 0}});
    ControllerConstant* controller =
        NewController(allocator, {NewStateMachine(allocator, {NewLeafState(allocator, "A", "a", 0, {})})},
                      {LayerDesc{}, LayerDesc{}});
    // Parameters without bools or triggers.
    ValueArrayConstant* floats = NewValuesConstant(allocator, {{CRC32("Speed"), 0, kFloatType, 0}});
    controller->m_Values.Set(floats);
    // The defaults must match the layout of the parameters above: one float, no bools. Count and
    // array are set by hand and have to agree.
    ValueArray* defaults = memory::NewRecord<ValueArray>(allocator);
    defaults->m_FloatCount = 1;
    defaults->m_FloatValues.Set(NewValues<float>(allocator, {2.0f}));
    controller->m_DefaultValues.Set(defaults);

    Skeleton* chain = CreateSkeleton(2, 0, allocator);
    chain->m_Node.Get()[1].m_ParentId = 0;
    AvatarConstant* generic = CreateAvatarConstant(chain, CreateSkeletonPose(chain, allocator), nullptr, nullptr,
                                                   nullptr, -1, xform::Identity(), allocator);
    // Built on the same chain as the generic avatar, but with the chain passed a second time and
    // bone 1 named as root bone. Only this difference makes motion and root motion poses appear.
    AvatarConstant* rootBone = CreateAvatarConstant(chain, CreateSkeletonPose(chain, allocator), nullptr, nullptr,
                                                    chain, 1, xform::Identity(), allocator);
    // A human skeleton that exists but has zero nodes must be treated as no human.
    HumanRig empty = MakeHumanRig(allocator, 0);
    HumanRig human = MakeHumanRig(allocator, 3);

    struct Case
    {
        const char* what;
        const AvatarConstant* avatar;
        bool motion;
        bool human;
        bool rootMotionPoses;
    };
    const Case cases[] = {
        {"a generic avatar without root bone", generic, false, false, false},
        {"a generic avatar with a root bone", rootBone, true, false, true},
        {"a humanoid whose human skeleton has no nodes", empty.avatar, false, false, false},
        {"a humanoid of three nodes", human.avatar, true, true, false},
    };
    for (const Case& c : cases)
    {
        // Built anew for every avatar and destroyed at the end of the iteration, so no buffer
        // carries over between cases.
        Records r(allocator, c.avatar, controller, nullptr, values);
        EXPECT_EQ(r.output->m_MotionOutput != nullptr, c.motion) << c.what;
        EXPECT_EQ(r.output->m_HumanPoseBase != nullptr, c.human) << c.what;
        EXPECT_EQ(r.output->m_HumanPoseFull != nullptr, c.human) << c.what;
        EXPECT_EQ(r.output->m_SkeletonPose != nullptr, c.human)
            << c.what << ": a hierarchy needs the pose only for a human";
        EXPECT_EQ(r.workspace->m_HumanLocalPose != nullptr, c.human) << c.what;
        EXPECT_EQ(r.workspace->m_HumanPose != nullptr, c.human) << c.what;
        EXPECT_EQ(r.workspace->m_RootMotionLocalPose != nullptr, c.rootMotionPoses) << c.what;
        const LeafBlendingBuffers& buffers = *r.controllerWorkspace->m_BlendingBuffers;
        EXPECT_EQ(buffers.m_Motions != nullptr, c.motion) << c.what;
        EXPECT_EQ(buffers.m_HumanPoses != nullptr, c.human) << c.what;
        EXPECT_EQ(r.controllerWorkspace->m_LayerMotion != nullptr, c.motion) << c.what;
        EXPECT_EQ(r.controllerWorkspace->m_LayerHumanPose != nullptr, c.human) << c.what;
        // Each of the two layers keeps its own state for an interrupted transition, so both are
        // checked.
        for (uint32_t i = 0; i < r.controllerMemory->m_LayerCount; ++i)
        {
            const BlendingState& state = r.controllerMemory->m_InteruptedTransitionsBlendingStateArray[i];
            EXPECT_EQ(state.m_MotionBlending != nullptr, c.motion) << c.what;
            EXPECT_EQ(state.m_HumanPoseBlending != nullptr, c.human) << c.what;
            ASSERT_NE(state.m_DynamicValuesBlending, nullptr);
            EXPECT_EQ(state.m_DynamicValuesBlending->m_FloatCount, 1u);
        }
        // With neither bools nor triggers there is nothing to flag, and the array stays null
        // instead of being allocated with zero entries.
        EXPECT_EQ(r.controllerWorkspace->m_TriggerCount, 0u) << c.what;
        EXPECT_EQ(r.controllerWorkspace->m_TriggerConsumed, nullptr) << c.what;
        EXPECT_EQ(r.controllerMemory->m_Values->m_FloatValues.Get()[0], 2.0f) << c.what;
        EXPECT_EQ(r.controllerWorkspace->m_EvaluatedLeafCapacity, 4u) << c.what << ": two layers of capacity 2";
    }
    // An optimized animator (no hierarchy) gets the avatar skeleton pose also without a human.
    AvatarOutput* optimized = CreateAvatarOutput(generic, false, allocator);
    ASSERT_NE(optimized->m_SkeletonPose, nullptr);
    // One transform for each of the chain's two nodes.
    EXPECT_EQ(optimized->m_SkeletonPose->m_Count, 2u);
    DestroyAvatarOutput(optimized, allocator);
}

// Every Destroy function accepts null, and the controller Create functions return null for a null
// controller. An animator without a controller can thus go through creation and release without
// special cases, as Records does both unconditionally.
TEST(AvatarRuntime, DestroyingNullDoesNothing)
{
    memory::ChainedAllocator allocator{1 << 16};
    DestroyAvatarInput(nullptr, allocator);
    DestroyAvatarMemory(nullptr, allocator);
    DestroyAvatarWorkspace(nullptr, allocator);
    DestroyAvatarOutput(nullptr, allocator);
    DestroyControllerMemory(nullptr, allocator);
    DestroyControllerWorkspace(nullptr, allocator);
    DestroyLeafBlendingBuffers(nullptr, allocator);
    EXPECT_EQ(CreateControllerMemory(nullptr, nullptr, nullptr, nullptr, allocator), nullptr);
    EXPECT_EQ(CreateControllerWorkspace(nullptr, nullptr, nullptr, nullptr, allocator), nullptr);
}
