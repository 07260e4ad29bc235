/*
 * Checks the controller records from their serialized layout up to the runtime data built from
 * them. The first tests fix the type tree, the defaults and the padding, then write a two-state
 * controller to bytes, read it back, and make sure that damaged or truncated bytes give an error
 * and no tree. The later ones build small blend trees to check how many leaves can be active at
 * once, a bound that sizes the animation set made from a controller. Controllers and trees live in
 * chained allocators, while animation sets and their memory are created and destroyed explicitly
 * on a heap allocator.
 */
#include "Runtime/Kinetra/ControllerConstant.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/Tests/ControllerTestSupport.h"
#include "Runtime/Kinetra/Tests/KinetraTestSupport.h"

using namespace kinetra;
using namespace ControllerTests;

namespace
{
// Searches depth first, starting with the node itself, and returns the first node of the given
// type or null. Where a type occurs more than once, the caller has to start from the right subtree
// to get the one it means.
const TypeTree* ControllerTreeNode(const TypeTree& node, const std::string& type)
{
    if (node.m_Type == type)
        return &node;
    for (const auto& child : node.m_Children)
        if (const TypeTree* found = ControllerTreeNode(*child, type))
            return found;
    return nullptr;
}
} // namespace

TEST(ControllerConstant, TypeTreeOfTheControllerRecords)
{
    // The whole dump is compared as one text, so the order, names, types, versions and align marks
    // of the members are all fixed by it. Element counts kept beside the arrays, such as
    // m_LayerCount, do not show up as members: an array's length appears as the size inside its
    // Array node. A deliberate change to the layout has to be made here too.
    EXPECT_EQ(KinetraTests::TypeTreeDump<ControllerConstant>("m_Controller"), R"(m_Controller ControllerConstant
  m_LayerArray vector
    Array Array
      size int
      data OffsetPtr
        data LayerConstant
          m_StateMachineIndex unsigned int
          m_StateMachineMotionSetIndex unsigned int
          m_BodyMask HumanPoseMask
            word0 unsigned int
            word1 unsigned int
          m_SkeletonMask OffsetPtr
            data SkeletonMask
              m_Data vector
                Array Array
                  size int
                  data SkeletonMaskElement
                    m_PathHash unsigned int
                    m_Weight float
          m_Binding unsigned int
          (int&)m_LayerBlendingMode int
          m_DefaultWeight float
          m_IKPass bool
          m_SyncedLayerAffectsTiming bool align
  m_StateMachineArray vector
    Array Array
      size int
      data OffsetPtr
        data StateMachineConstant
          m_StateConstantArray vector
            Array Array
              size int
              data OffsetPtr
                data StateConstant
                  m_TransitionConstantArray vector
                    Array Array
                      size int
                      data OffsetPtr
                        data TransitionConstant
                          m_ConditionConstantArray vector
                            Array Array
                              size int
                              data OffsetPtr
                                data ConditionConstant
                                  m_ConditionMode unsigned int
                                  m_EventID unsigned int
                                  m_EventThreshold float
                                  m_ExitTime float
                          m_DestinationState unsigned int
                          m_ID unsigned int
                          m_UserID unsigned int
                          m_TransitionDuration float
                          m_TransitionOffset float
                          m_Atomic bool
                          m_CanTransitionToSelf bool align
                  m_BlendTreeConstantIndexArray vector
                    Array Array
                      size int
                      data int
                  m_LeafInfoArray vector
                    Array Array
                      size int
                      data LeafInfoConstant
                        m_IDArray vector
                          Array Array
                            size int
                            data unsigned int
                        m_IndexOffset unsigned int
                  m_BlendTreeConstantArray vector
                    Array Array
                      size int
                      data OffsetPtr
                        data BlendTreeConstant
                          m_NodeArray vector
                            Array Array
                              size int
                              data OffsetPtr
                                data BlendTreeNodeConstant v2
                                  m_BlendType unsigned int
                                  m_BlendEventID unsigned int
                                  m_BlendEventYID unsigned int
                                  m_ChildIndices vector
                                    Array Array
                                      size int
                                      data unsigned int
                                  m_Blend1dData OffsetPtr
                                    data Blend2dDataConstant
                                      m_ChildThresholdArray vector
                                        Array Array
                                          size int
                                          data float
                                  m_Blend2dData OffsetPtr
                                    data Blend2dDataConstant
                                      m_ChildPositionArray vector
                                        Array Array
                                          size int
                                          data Vector2f
                                            x float
                                            y float
                                      m_ChildMagnitudeArray vector
                                        Array Array
                                          size int
                                          data float
                                      m_ChildPairVectorArray vector
                                        Array Array
                                          size int
                                          data Vector2f
                                            x float
                                            y float
                                      m_ChildPairAvgMagInvArray vector
                                        Array Array
                                          size int
                                          data float
                                      m_ChildNeighborListArray vector
                                        Array Array
                                          size int
                                          data MotionNeighborList
                                            m_NeighborArray vector
                                              Array Array
                                                size int
                                                data unsigned int
                                  m_ClipID unsigned int
                                  m_ClipIndex unsigned int
                                  m_Duration float
                                  m_CycleOffset float
                                  m_Mirror bool align
                  m_NameID unsigned int
                  m_PathID unsigned int
                  m_TagID unsigned int
                  m_Speed float
                  m_CycleOffset float
                  m_IKOnFeet bool
                  m_Loop bool
                  m_Mirror bool align
          m_AnyStateTransitionConstantArray vector
            Array Array
              size int
              data OffsetPtr
                data TransitionConstant
                  m_ConditionConstantArray vector
                    Array Array
                      size int
                      data OffsetPtr
                        data ConditionConstant
                          m_ConditionMode unsigned int
                          m_EventID unsigned int
                          m_EventThreshold float
                          m_ExitTime float
                  m_DestinationState unsigned int
                  m_ID unsigned int
                  m_UserID unsigned int
                  m_TransitionDuration float
                  m_TransitionOffset float
                  m_Atomic bool
                  m_CanTransitionToSelf bool align
          m_DefaultState unsigned int
          m_MotionSetCount unsigned int
  m_Values OffsetPtr
    data ValueArrayConstant
      m_ValueArray vector
        Array Array
          size int
          data ValueConstant
            m_ID unsigned int
            m_TypeID unsigned int
            m_Type unsigned int
            m_Index unsigned int
  m_DefaultValues OffsetPtr
    data ValueArray
      m_BoolValues vector align
        Array Array align
          size int
          data bool
      m_IntValues vector
        Array Array
          size int
          data int
      m_FloatValues vector
        Array Array
          size int
          data float
      m_PositionValues vector
        Array Array
          size int
          data float4
            x float
            y float
            z float
            w float
      m_QuaternionValues vector
        Array Array
          size int
          data float4
            x float
            y float
            z float
            w float
      m_ScaleValues vector
        Array Array
          size int
          data float4
            x float
            y float
            z float
            w float
)");
}

TEST(ControllerConstant, Vector2NodesCarryTheirFlagAndNodesTheirVersion)
{
    TypeTree root;
    // The builder records the members of the sample into root, so the node's own version ends up
    // on root itself and not on a child.
    TypeTreeBuilder builder(root, 0);
    BlendTreeNodeConstant sample;
    builder.Transfer(sample, "data");
    EXPECT_EQ(2, root.m_Version);
    // The first Vector2f found depth first is the element of m_ChildPositionArray, as the 1D data
    // before it holds only floats.
    const TypeTree* vector = ControllerTreeNode(root, "Vector2f");
    ASSERT_NE(vector, nullptr);
    // Masking first means that the flags of float2 must be set while other bits on the node are
    // left open.
    EXPECT_EQ(uint32_t(float2::kTypeTreeMetaFlags), vector->m_MetaFlag & uint32_t(float2::kTypeTreeMetaFlags));
    // Child 4 is m_Blend1dData, after the two event IDs, the blend type and the child indices.
    // Starting there matters: the 2D data has the same type name, and a search from there could
    // not tell the two apart.
    const TypeTree* threshold = ControllerTreeNode(*root.m_Children[4], "Blend2dDataConstant");
    ASSERT_NE(threshold, nullptr) << "the 1D data is named as the 2D data";
    // The single child is what sets the 1D data apart from the 2D data, which has five arrays
    // under the same type name.
    ASSERT_EQ(1u, threshold->m_Children.size());
    EXPECT_EQ("m_ChildThresholdArray", threshold->m_Children[0]->m_Name);
}

TEST(ControllerConstant, ATwoStateControllerRoundTripsByteForByte)
{
    // Source and target are separate allocators, so the tree read back does not share its storage
    // with the one that was written.
    memory::ChainedAllocator source(4096);
    ControllerConstant* controller = MakeTwoStateController(source);
    const std::vector<uint8_t> bytes = KinetraTests::WriteBlob(*controller, source);

    memory::ChainedAllocator target(4096);
    std::string error;
    ControllerConstant* read = KinetraTests::ReadBlob<ControllerConstant>(bytes, target, error, "m_Controller");
    ASSERT_NE(read, nullptr) << error;
    // Equal bytes show that writing and reading agree, but a member that both leave out would go
    // unnoticed. The values checked below cover some of them directly.
    EXPECT_EQ(bytes, KinetraTests::WriteBlob(*read, target));

    const StateMachineConstant* machine = ConstantAt(read->m_StateMachineArray, read->m_StateMachineCount, 0);
    // These are fatal checks because the next lines dereference the pointer; a plain expectation
    // would go on and crash.
    ASSERT_NE(machine, nullptr);
    // State 1 is the jump state; its first transition is the one looked at below.
    const StateConstant* jump = ConstantAt(machine->m_StateConstantArray, machine->m_StateConstantCount, 1);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(CRC32("Jump"), jump->m_NameID);
    EXPECT_EQ(1.5f, jump->m_Speed);
    EXPECT_EQ(3u, jump->m_LeafInfoArray.Get()[0].m_IndexOffset);
    const TransitionConstant* back = ConstantAt(jump->m_TransitionConstantArray, jump->m_TransitionConstantCount, 0);
    ASSERT_NE(back, nullptr);
    // A new transition has m_Atomic set, so false here can only have come through the bytes.
    EXPECT_FALSE(back->m_Atomic);
    EXPECT_EQ(0.9f, ConstantAt(back->m_ConditionConstantArray, back->m_ConditionConstantCount, 0)->m_ExitTime);
}

TEST(ControllerConstant, NewRecordsStartWithTheirDefaults)
{
    const LayerConstant layer;
    EXPECT_TRUE(layer.m_IKPass);
    // A new layer refers to state machine 0, not to kNoStateMachine, so a layer without a machine
    // has to say so.
    EXPECT_EQ(0u, layer.m_StateMachineIndex);
    const StateConstant state;
    EXPECT_EQ(1.0f, state.m_Speed);
    EXPECT_TRUE(state.m_IKOnFeet);
    EXPECT_FALSE(state.m_Loop);
    EXPECT_TRUE(TransitionConstant().m_Atomic);
    EXPECT_EQ(uint32_t(kConditionIf), ConditionConstant().m_ConditionMode);
    const BlendTreeNodeConstant node;
    // These four start with all bits set and not at 0, because 0 is a usable index or ID: the test
    // trees below give clip ID 0 to a leaf at node 0.
    EXPECT_EQ(0xFFFFFFFFu, node.m_BlendEventID);
    EXPECT_EQ(0xFFFFFFFFu, node.m_BlendEventYID);
    EXPECT_EQ(0xFFFFFFFFu, node.m_ClipID);
    EXPECT_EQ(0xFFFFFFFFu, node.m_ClipIndex);
}

TEST(ControllerConstant, ThreeBoolsArePaddedToAWordBeforeTheInts)
{
    memory::ChainedAllocator allocator(4096);
    ControllerConstant controller;
    AddControllerParameters(controller, allocator);
    const std::vector<uint8_t> bytes = KinetraTests::WriteBlob(*controller.m_DefaultValues.Get(), allocator);
    // The first four words are enough: the bool count, the bools with their padding, the int count
    // and the float count.
    const std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 16);
    // Three bools with values 0, 1, 0 take bytes 4 to 6 and one zero byte fills the word. The int
    // count of 0 then starts at byte 8 and the float count of 1 at byte 12. Without the padding
    // the int count would start at byte 7.
    EXPECT_EQ(head, (std::vector<uint8_t>{3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
}

// Each damage breaks one index of the written tree; the read refuses the tree and says which.
TEST(ControllerConstant, IndicesPastWhatTheyNameAreRefusedOnRead)
{
    // One way to break a sound controller, with a piece of the message that the reader has to give
    // for it.
    struct Case
    {
        const char* name;
        // Changes the controller in memory before it is written, so the bytes are well formed and
        // only the one value is wrong.
        std::function<void(ControllerConstant&)> damage;
        const char* reason;
    };
    // These helpers shorten the path to the records being damaged: the first machine, one of its
    // states, and the root node of the first state's blend tree.
    auto machineOf = [](ControllerConstant& c) { return c.m_StateMachineArray.Get()[0].Get(); };
    auto stateOf = [=](ControllerConstant& c, int i) { return machineOf(c)->m_StateConstantArray.Get()[i].Get(); };
    auto rootOf = [=](ControllerConstant& c)
    { return stateOf(c, 0)->m_BlendTreeConstantArray.Get()[0]->m_NodeArray.Get()[0].Get(); };
    // Most values are the first one past the end: with two states, 2 is no state, and with nodes 0
    // to 3, 4 is no node. Child 0 is different. It exists, but the root is node 0 itself, and a
    // child has to come after its parent; that order is what keeps a walk down the tree from going
    // round in circles. The threshold case leaves the root's child list alone and makes the count
    // of its 1D data disagree with it.
    const Case cases[] = {
        {"default state", [=](ControllerConstant& c) { machineOf(c)->m_DefaultState = 2; }, "default state"},
        {"destination",
         [=](ControllerConstant& c) { stateOf(c, 0)->m_TransitionConstantArray.Get()[0]->m_DestinationState = 2; },
         "destination state"},
        {"child before parent", [=](ControllerConstant& c) { rootOf(c)->m_ChildIndices.Get()[1] = 0; },
         "names child 0"},
        {"child past the nodes", [=](ControllerConstant& c) { rootOf(c)->m_ChildIndices.Get()[2] = 4; },
         "names child 4"},
        {"threshold count", [=](ControllerConstant& c) { rootOf(c)->m_Blend1dData->m_ChildCount = 2; }, "threshold"},
        {"blend tree index", [=](ControllerConstant& c) { stateOf(c, 1)->m_BlendTreeConstantIndexArray.Get()[0] = 1; },
         "blend tree index"},
        {"layer state machine", [](ControllerConstant& c) { c.m_LayerArray.Get()[0]->m_StateMachineIndex = 1; },
         "state machine index"},
        {"layer motion set", [](ControllerConstant& c) { c.m_LayerArray.Get()[0]->m_StateMachineMotionSetIndex = 1; },
         "motion set index"},
        {"parameter slot", [](ControllerConstant& c) { c.m_Values->m_ValueArray.Get()[3].m_Index = 1; },
         "slot lies past"},
    };
    for (const Case& c : cases)
    {
        // Each case builds its own controller, so one damage does not carry over into the next.
        memory::ChainedAllocator source(4096);
        ControllerConstant* controller = MakeTwoStateController(source);
        c.damage(*controller);
        const std::vector<uint8_t> bytes = KinetraTests::WriteBlob(*controller, source);
        memory::ChainedAllocator target(4096);
        std::string error;
        // A refused read has to return null and not a partly filled controller.
        EXPECT_EQ(nullptr, KinetraTests::ReadBlob<ControllerConstant>(bytes, target, error, "m_Controller")) << c.name;
        // The reason may stand anywhere in the message, so the text around it can change without
        // breaking the test.
        EXPECT_NE(std::string::npos, error.find(c.reason)) << c.name << ": " << error;
    }
}

TEST(ControllerConstant, TruncatedTreesGiveAReasonAndNoTree)
{
    memory::ChainedAllocator source(4096);
    const std::vector<uint8_t> bytes = KinetraTests::WriteBlob(*MakeTwoStateController(source), source);
    // A step of 7 shares no factor with the word size of 4, so the cuts fall on every position
    // within a word: 0, 7, 14 and 21 leave 0, 3, 2 and 1. The empty input is included and the full
    // length is not, since that one reads correctly.
    for (size_t length = 0; length < bytes.size(); length += 7)
    {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(length));
        memory::ChainedAllocator target(4096);
        std::string error;
        EXPECT_EQ(nullptr, KinetraTests::ReadBlob<ControllerConstant>(cut, target, error, "m_Controller")) << length;
        EXPECT_FALSE(error.empty()) << length;
    }
}

namespace
{
// Builds a tree from three lists with one entry per node: child indices, blend type, and whether
// the node is a leaf. The length of children sets the node count, so the other two must be at
// least as long. Thresholds and positions are not filled in, which is enough for counting leaves
// but not for blending. The records belong to the allocator and must not be used after it is gone.
BlendTreeConstant* ControllerTestTree(memory::Allocator& allocator, std::vector<std::vector<uint32_t>> children,
                                      std::vector<uint32_t> types, std::vector<bool> leaves)
{
    BlendTreeConstant* tree = memory::NewRecord<BlendTreeConstant>(allocator);
    tree->m_NodeCount = uint32_t(children.size());
    tree->m_NodeArray.Set(NewPointers<BlendTreeNodeConstant>(allocator, tree->m_NodeCount));
    for (uint32_t i = 0; i < tree->m_NodeCount; ++i)
    {
        BlendTreeNodeConstant* node = memory::NewRecord<BlendTreeNodeConstant>(allocator);
        node->m_BlendType = types[i];
        // A leaf is marked by having a clip ID, here simply its node index; all bits set means no
        // clip. A node without children is therefore not a leaf by that alone.
        node->m_ClipID = leaves[i] ? i : 0xFFFFFFFFu;
        node->m_ChildCount = uint32_t(children[i].size());
        // The indices are copied into the allocator because the vectors passed in end with the
        // call.
        node->m_ChildIndices.Set(memory::NewArray<uint32_t>(allocator, node->m_ChildCount, 4));
        for (uint32_t c = 0; c < node->m_ChildCount; ++c)
            node->m_ChildIndices.Get()[c] = children[i][c];
        tree->m_NodeArray.Get()[i].Set(node);
    }
    return tree;
}
} // namespace

TEST(BlendTreeLeafBound, CountsTheLeavesActiveAtOnce)
{
    struct Case
    {
        const char* name;
        // Entry i lists the children of node i, by index into this same list, so {{1, 2}, {}, {}}
        // is a root with two children.
        std::vector<std::vector<uint32_t>> children;
        std::vector<uint32_t> types;
        std::vector<bool> leaves;
        uint32_t bound;
    };
    // A 1D node, type 0, blends at most two of its children at a time, while types 1, 2 and 3
    // count every child. In the mixed tree the leaf gives 1 and the type 3 node gives 3, so the 1D
    // root gets 1 + 3 = 4. In the last case the first child gives 2 and node 4, with neither clip
    // nor children, gives 0, so the bound is 2.
    const Case cases[] = {
        {"empty tree", {}, {}, {}, 0},
        {"one leaf", {{}}, {0}, {true}, 1},
        {"1D over three leaves", {{1, 2, 3}, {}, {}, {}}, {0, 0, 0, 0}, {false, true, true, true}, 2},
        {"2D over four leaves", {{1, 2, 3, 4}, {}, {}, {}, {}}, {1, 0, 0, 0, 0}, {false, true, true, true, true}, 4},
        {"1D over a leaf and a 2D node of three",
         {{1, 2}, {}, {3, 4, 5}, {}, {}, {}},
         {0, 0, 3, 0, 0, 0},
         {false, true, false, true, true, true},
         4},
        {"1D whose first child alone is the largest",
         {{1, 4}, {2, 3}, {}, {}, {}},
         {0, 2, 0, 0, 0},
         {false, false, true, true, false},
         2},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator allocator(4096);
        EXPECT_EQ(c.bound, GetBlendTreeMaxLeafCount(*ControllerTestTree(allocator, c.children, c.types, c.leaves)))
            << c.name;
    }
}

TEST(AnimationSet, MaximumActiveClipsIsTwiceTheLargestLeafBound)
{
    struct Case
    {
        const char* name;
        // Takes the allocator as well, so that a replacement tree can be placed in the same
        // storage as the controller it is attached to.
        std::function<void(ControllerConstant&, memory::Allocator&)> change;
        uint32_t layers;
        uint32_t maxActive;
    };
    // The expected maximum is twice the largest leaf bound, and it does not fall below 2 even with
    // no layer or no state machine. Three leaves under a 1D node have a bound of 2, which gives 4;
    // four leaves under a 2D node have a bound of 4, which gives 8.
    const Case cases[] = {
        {"no layers", [](ControllerConstant& c, memory::Allocator&) { c.m_LayerCount = 0; }, 0, 2},
        {"a layer without state machine",
         [](ControllerConstant& c, memory::Allocator&)
         { c.m_LayerArray.Get()[0]->m_StateMachineIndex = LayerConstant::kNoStateMachine; },
         1, 2},
        {"a 1D tree of three leaves", [](ControllerConstant&, memory::Allocator&) {}, 1, 4},
        {"a 2D tree of four leaves",
         [](ControllerConstant& c, memory::Allocator& a)
         {
             // Only the second state gets the larger tree. The first keeps its 1D tree with a
             // bound of 2, so 8 shows that the largest state decides, not the first one.
             StateConstant* jump = c.m_StateMachineArray.Get()[0]->m_StateConstantArray.Get()[1].Get();
             jump->m_BlendTreeConstantArray.Get()[0].Set(ControllerTestTree(
                 a, {{1, 2, 3, 4}, {}, {}, {}, {}}, {2, 0, 0, 0, 0}, {false, true, true, true, true}));
         },
         1, 8},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator blob(4096);
        ControllerConstant* controller = MakeTwoStateController(blob);
        // The change has to come before the set is created, since the maximum is worked out from
        // the controller at that point.
        c.change(*controller, blob);
        memory::KinetraAllocator heap;
        // The second argument is the number of clips. The set has no clips assigned yet, only room
        // for four.
        AnimationSet* set = CreateAnimationSet(controller, 4, heap);
        // A fatal check leaves the whole test, so the cases after a failing one are not run.
        ASSERT_NE(set, nullptr) << c.name;
        EXPECT_EQ(c.maxActive, set->m_MaxBlendState) << c.name;
        EXPECT_EQ(c.layers, set->m_LayerCount) << c.name;
        // The mask array is there only when there is at least one layer; with none it stays null.
        EXPECT_EQ(c.layers != 0, set->m_DynamicValuesMaskArray != nullptr) << c.name;
        EXPECT_EQ(4u, set->m_ParameterCount) << c.name;
        // Right after creation nothing is bound to a curve or a clip, and -1 marks that in the
        // parameter, clip and gravity weight indices. Zero would not do, because it is a valid
        // index.
        for (uint32_t i = 0; i < set->m_ParameterCount; ++i)
            EXPECT_EQ(-1, set->m_ParameterCurveIndices[i]) << c.name;
        for (uint32_t i = 0; i < set->m_ClipCount; ++i)
            EXPECT_EQ(-1, set->m_ClipConstant[i].m_ClipIndex) << c.name;
        EXPECT_EQ(-1, set->m_GravityWeightIndex);
        // The set goes first, while the controller it was made from is still alive in blob.
        DestroyAnimationSet(set, heap);
    }
}

TEST(AnimationSet, MemoryOfClipsWithoutConstantsHoldsNoClipMemory)
{
    memory::ChainedAllocator blob(4096);
    memory::KinetraAllocator heap;
    AnimationSet* set = CreateAnimationSet(MakeTwoStateController(blob), 3, heap);
    // Made from the set and sized by it, which is why the three clips asked for above come back as
    // its clip count.
    AnimationSetMemory* memory = CreateAnimationSetMemory(set, false, heap);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(3u, memory->m_ClipCount);
    // The array has an entry for each clip, but an entry stays null while its clip has no
    // constant, so users must test it before sampling.
    for (uint32_t i = 0; i < memory->m_ClipCount; ++i)
        EXPECT_EQ(nullptr, memory->m_ClipMemory[i]);
    // The output record exists even though there are no curves to hold; only its value array is
    // null.
    ASSERT_NE(memory->m_ClipOutput, nullptr);
    EXPECT_EQ(0u, memory->m_ClipOutput->m_Count);
    EXPECT_EQ(nullptr, memory->m_ClipOutput->m_Values);
    // The memory is destroyed before the set it was made from, the reverse of the order of
    // creation.
    DestroyAnimationSetMemory(memory, heap);
    DestroyAnimationSet(set, heap);
    // Both destroy functions accept null, so cleanup code need not test for it.
    DestroyAnimationSetMemory(nullptr, heap);
    DestroyAnimationSet(nullptr, heap);
}
