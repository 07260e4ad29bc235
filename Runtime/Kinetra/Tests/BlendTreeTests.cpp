/*
 * Checks blend trees from the weight formulas up to the serialized form. BlendTreeBuilder
 * assembles a tree by hand, and its Data2d also feeds the 2D weight functions directly.
 * BlendTreeWalkFixture adds clips, parameters, input, output and workspace so that whole trees can
 * be evaluated. The later tests cover leaf counting, the refusal of inconsistent trees and a write
 * and read round trip. A builder must stay alive as long as its tree is used, because the tree
 * points into the builder's containers.
 */
#include "Runtime/Kinetra/BlendTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/Tests/KinetraTestSupport.h"
#include "Runtime/Kinetra/ValueArray.h"

using namespace kinetra;

namespace
{
// Owns the records of a hand-built tree; deques keep every record in place,
// as the offset pointers need.
struct BlendTreeBuilder
{
    // A node's index is the position of its Leaf, Node1d or Node2d call, and the first call makes
    // the root. Parents name children by index before those children exist, so the calls that
    // follow must come in the order the indices promise.
    std::deque<BlendTreeNodeConstant> nodes;
    std::deque<Blend1dDataConstant> data1d;
    std::deque<Blend2dDataConstant> data2d;
    // Holds child lists as well as neighbour lists, in call order: Children adds one entry, then
    // Data2d adds one for each position. MaxLeafCountAndCheck relies on this order when it damages
    // a child index.
    std::deque<std::vector<uint32_t>> indices;
    std::deque<std::vector<float>> floats;
    std::deque<std::vector<float2>> vectors;
    std::deque<std::unique_ptr<MotionNeighborList[]>> lists;
    // Made by Build, once the number of nodes is known.
    std::unique_ptr<OffsetPtr<BlendTreeNodeConstant>[]> pointers;
    BlendTreeConstant tree;

    // The ID is what the evaluated leaf reports as m_ID; it is neither the node index nor the
    // clip's place in the clip list. A negative duration plays the clip backwards.
    BlendTreeNodeConstant& Leaf(uint32_t clipID, float duration = 1.0f)
    {
        BlendTreeNodeConstant& node = nodes.emplace_back();
        node.m_ClipID = clipID;
        node.m_Duration = duration;
        return node;
    }
    // The count is read before the vector is moved away. The record points at the buffer of the
    // vector now held in the deque, which later additions to the deque leave in place.
    void Children(BlendTreeNodeConstant& node, std::vector<uint32_t> children)
    {
        node.m_ChildCount = uint32_t(children.size());
        node.m_ChildIndices.Set(indices.emplace_back(std::move(children)).data());
    }
    // The parameter is an ID that evaluation looks up among the value constants. Children and
    // thresholds may differ in number; one test uses that to build a tree the check must refuse.
    BlendTreeNodeConstant& Node1d(uint32_t parameter, std::vector<uint32_t> children, std::vector<float> thresholds)
    {
        BlendTreeNodeConstant& node = nodes.emplace_back();
        node.m_BlendEventID = parameter;
        Children(node, std::move(children));
        Blend1dDataConstant& data = data1d.emplace_back();
        // Taken from the thresholds, not from the children, so a short threshold list stays
        // visible to the check.
        data.m_ChildCount = uint32_t(thresholds.size());
        data.m_ChildThresholdArray.Set(floats.emplace_back(std::move(thresholds)).data());
        node.m_Blend1dData.Set(&data);
        return node;
    }
    // Pair data as the gradient-band form has it: v = c_j - c_i and f = 1/|v|²; every child
    // bounded by all the others.
    Blend2dDataConstant& Data2d(std::vector<float2> positions)
    {
        // Read first, as the positions are moved into the deque further down.
        const uint32_t n = uint32_t(positions.size());
        Blend2dDataConstant& data = data2d.emplace_back();
        std::vector<float> magnitudes;
        std::vector<float2> pairs(size_t(n) * n);
        std::vector<float> inverse(size_t(n) * n);
        for (uint32_t i = 0; i < n; ++i)
        {
            magnitudes.push_back(std::sqrt(positions[i].x * positions[i].x + positions[i].y * positions[i].y));
            for (uint32_t j = 0; j < n; ++j)
            {
                const float2 v = {positions[j].x - positions[i].x, positions[j].y - positions[i].y};
                // The vector from child i to child j lies at i + j * n. With two children, 0 to 1
                // is slot 2 and 1 to 0 is slot 1; FreeformWeights overwrites exactly these slots.
                pairs[i + j * n] = v;
                const float squared = v.x * v.x + v.y * v.y;
                // The diagonal and children at the same position have length 0, so they get 0
                // instead of a division by zero.
                inverse[i + j * n] = squared > 0.0f ? 1.0f / squared : 0.0f;
            }
        }
        auto& neighborLists = lists.emplace_back(new MotionNeighborList[n]);
        for (uint32_t i = 0; i < n; ++i)
        {
            std::vector<uint32_t>& others = indices.emplace_back();
            for (uint32_t j = 0; j < n; ++j)
                if (j != i)
                    others.push_back(j);
            // The list is complete before its address is taken, because push_back may move the
            // buffer. A single child gets an empty neighbour list.
            neighborLists[i].m_NeighborCount = uint32_t(others.size());
            neighborLists[i].m_NeighborArray.Set(others.data());
        }
        data.m_ChildCount = n;
        data.m_ChildPositionArray.Set(vectors.emplace_back(std::move(positions)).data());
        data.m_ChildMagnitudeCount = n;
        data.m_ChildMagnitudeArray.Set(floats.emplace_back(std::move(magnitudes)).data());
        data.m_ChildPairVectorCount = n * n;
        data.m_ChildPairVectorArray.Set(vectors.emplace_back(std::move(pairs)).data());
        data.m_ChildPairAvgMagInvCount = n * n;
        data.m_ChildPairAvgMagInvArray.Set(floats.emplace_back(std::move(inverse)).data());
        data.m_ChildNeighborListCount = n;
        data.m_ChildNeighborListArray.Set(neighborLists.get());
        return data;
    }
    // The two parameters are always IDs 1 and 2, for x and y. The tests only count and check trees
    // with such nodes, so no values need to exist for them.
    BlendTreeNodeConstant& Node2d(uint32_t type, std::vector<uint32_t> children, std::vector<float2> positions)
    {
        BlendTreeNodeConstant& node = nodes.emplace_back();
        node.m_BlendType = type;
        node.m_BlendEventID = 1;
        node.m_BlendEventYID = 2;
        Children(node, std::move(children));
        node.m_Blend2dData.Set(&Data2d(std::move(positions)));
        return node;
    }
    // To be called after the last node has been added. A node appended later would not be in the
    // pointer array or the count until Build runs again, which replaces the array.
    const BlendTreeConstant& Build()
    {
        pointers.reset(new OffsetPtr<BlendTreeNodeConstant>[nodes.size()]);
        for (size_t i = 0; i < nodes.size(); ++i)
            pointers[i].Set(&nodes[i]);
        tree.m_NodeCount = uint32_t(nodes.size());
        tree.m_NodeArray.Set(pointers.get());
        return tree;
    }
};

// Compares only as many weights as are expected; entries of the larger weight arrays beyond that
// are not looked at.
void BlendTreeExpectWeights(const float* weights, const std::vector<float>& expected, float tolerance = 1e-6f)
{
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(weights[i], expected[i], tolerance) << "child " << i;
}
} // namespace

TEST(BlendTree, OneDimensionalWeights)
{
    // An input between two thresholds is shared linearly by them. For thresholds -1 and 3 and
    // input 0, the second child gets (0 + 1) / 4 = 0.25 and the first the remaining 0.75. Where
    // two thresholds coincide at 1, the input 1 goes entirely to the later of the two children.
    const struct
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> weights;
    } cases[] = {
        {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}},
        {{0, 1, 2}, -3.0f, {1, 0, 0}}, // clamped to the first threshold
        {{0, 1, 2}, 7.0f, {0, 0, 1}},
        {{0, 1, 2}, 1.0f, {0, 1, 0}},
        {{0, 1, 1, 2}, 1.0f, {0, 0, 1, 0}}, // a zero-width interval hands its weight on
        {{0, 1, 1, 2}, 1.5f, {0, 0, 0.5f, 0.5f}},
        {{-1, 3}, 0.0f, {0.75f, 0.25f}},
    };
    for (const auto& c : cases)
    {
        Blend1dDataConstant data;
        // A local copy gives the record a writable array, and it has to outlive the call below.
        std::vector<float> thresholds = c.thresholds;
        data.m_ChildCount = uint32_t(thresholds.size());
        data.m_ChildThresholdArray.Set(thresholds.data());
        // Filled with -1 so that a weight the function fails to write cannot pass for a zero. Four
        // entries suffice for the longest case.
        float weights[4] = {-1, -1, -1, -1};
        ComputeBlend1dWeights(data, weights, c.x);
        SCOPED_TRACE(c.x);
        BlendTreeExpectWeights(weights, c.weights);
    }
}

TEST(BlendTree, SimpleDirectionalWeights)
{
    const std::vector<float2> fiveWithCentre = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const std::vector<float2> fourAround = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    // With a centre child, an input halfway to (0, 1) splits 0.5 and 0.5 between that child and
    // the centre. Without one, the left-over 0.5 is divided by four: the child at (0, 1) gets 0.5
    // + 0.125 = 0.625 and the others 0.125 each. The input (0.5, 0.5) is half of one neighbour
    // plus half of the other, so nothing is left for the centre. Two children at the centre yield
    // only zeros, and a lone child gets the full weight wherever the input lies.
    const struct
    {
        std::vector<float2> positions;
        float2 input;
        std::vector<float> weights;
    } cases[] = {
        {fiveWithCentre, {0, 0.5f}, {0.5f, 0.5f, 0, 0, 0}},
        {fiveWithCentre, {0.5f, 0.5f}, {0, 0.5f, 0.5f, 0, 0}},
        {fiveWithCentre, {2, 0}, {0, 0, 1, 0, 0}}, // beyond the child: the centre gets nothing
        {fiveWithCentre, {0, 0}, {1, 0, 0, 0, 0}},
        // Without a centre child its share is spread over all children.
        {fourAround, {0, 0.5f}, {0.625f, 0.125f, 0.125f, 0.125f}},
        {fourAround, {0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}},
        {{{0, 0}, {1, 0}, {0, 0}}, {0.3f, 0.2f}, {0, 0, 0}}, // two centres
        {{{2, 2}}, {-1, 0}, {1}},
        // Opposite neighbours span nothing: the input counts as between missing neighbours.
        {{{1, 0}, {-1, 0}}, {0, 1}, {0.5f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        // A new builder for each case owns the arrays that the returned data points to.
        BlendTreeBuilder b;
        const Blend2dDataConstant& data = b.Data2d(c.positions);
        float weights[5] = {-1, -1, -1, -1, -1};
        ComputeBlendSimpleDirectional2dWeights(data, weights, c.input.x, c.input.y);
        SCOPED_TRACE(testing::Message() << c.input.x << ", " << c.input.y);
        BlendTreeExpectWeights(weights, c.weights);
    }
}

// In the freeform blends every child is limited by its neighbours. A pair takes 1 - dot(p - c_i,
// v) * f from child i, the smallest result over all neighbours counts, results below zero become
// zero, and the sum is scaled to 1.
TEST(BlendTree, FreeformWeights)
{
    const float pi = 3.14159265f;
    // Together with 0.5 this is the unit direction at 30 degrees, a third of the way from (1, 0)
    // to (0, 1).
    const float c30 = std::cos(pi / 6.0f);
    // For the Cartesian input (0.5, 0), the child at (1, 0) keeps 0.75, and each of the other
    // three is cut down to 0.25 by its tightest neighbour. The sum is 1.5, so the weights become
    // 0.75 / 1.5 = 0.5 and 0.25 / 1.5 = 1/6. At the origin all four are limited alike and share
    // equally.
    const struct
    {
        uint32_t type;
        std::vector<float2> positions;
        float2 input;
        std::vector<float> weights;
        // Directional pairs: the angle from child i to child j and no magnitude term.
        bool polarPairs;
    } cases[] = {
        // A third of the way round from (1, 0) to (0, 1); the input's length does not matter.
        {kBlendFreeformDirectional2d, {{1, 0}, {0, 1}}, {c30, 0.5f}, {2.0f / 3.0f, 1.0f / 3.0f}, true},
        {kBlendFreeformDirectional2d, {{1, 0}, {0, 1}}, {2, 2}, {0.5f, 0.5f}, true},
        {kBlendFreeformCartesian2d, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}, {1, 0}, {0, 1, 0, 0}, false},
        {kBlendFreeformCartesian2d, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}, {0, 0}, {0.25f, 0.25f, 0.25f, 0.25f}, false},
        {kBlendFreeformCartesian2d,
         {{-1, 0}, {1, 0}, {0, -1}, {0, 1}},
         {0.5f, 0},
         {1.0f / 6.0f, 0.5f, 1.0f / 6.0f, 1.0f / 6.0f},
         false},
    };
    for (const auto& c : cases)
    {
        BlendTreeBuilder b;
        Blend2dDataConstant& data = b.Data2d(c.positions);
        if (c.polarPairs)
        {
            // Data2d has stored plain differences of positions, but the directional function
            // expects angles. From child 0 to child 1 is a quarter turn forward, the other way a
            // quarter turn back. An input at 30 degrees then leaves child 0 with 1 - 30/90 = 2/3.
            float2* pairs = data.m_ChildPairVectorArray.Get();
            pairs[0 + 1 * 2] = {pi / 2.0f, 0};
            pairs[1 + 0 * 2] = {-pi / 2.0f, 0};
        }
        float weights[4] = {-1, -1, -1, -1};
        // The scratch arrays belong to the caller and have one entry for each child; four covers
        // the largest case.
        uint32_t scratch[4];
        float2 pairScratch[4];
        if (c.type == kBlendFreeformDirectional2d)
            ComputeBlendFreeformDirectional2dWeights(data, weights, scratch, pairScratch, c.input.x, c.input.y);
        else
            ComputeBlendFreeformCartesian2dWeights(data, weights, scratch, pairScratch, c.input.x, c.input.y);
        SCOPED_TRACE(testing::Message() << c.type << ": " << c.input.x << ", " << c.input.y);
        // The tolerance is wider than the default because the cosine, the angles and the scaling
        // to a sum of 1 all round.
        BlendTreeExpectWeights(weights, c.weights, 1e-5f);
    }

    // Pairs only a tenth of a radian wide rule out both children: each then gets 1/n.
    BlendTreeBuilder b;
    Blend2dDataConstant& data = b.Data2d({{1, 0}, {0, 1}});
    // Slot 2 leads from child 0 to child 1 and slot 1 back. The input lies about 0.52 radians from
    // child 0 and 1.05 from child 1, both far beyond 0.1, so neither keeps a positive weight and
    // there is no sum to scale by.
    data.m_ChildPairVectorArray.Get()[2] = {0.1f, 0};
    data.m_ChildPairVectorArray.Get()[1] = {-0.1f, 0};
    float weights[2];
    uint32_t scratch[2];
    float2 pairScratch[2];
    ComputeBlendFreeformDirectional2dWeights(data, weights, scratch, pairScratch, c30, 0.5f);
    BlendTreeExpectWeights(weights, {0.5f, 0.5f});
}

namespace
{
// Root 1D over parameter 7 with leaves 10 (duration 1), 11 (backwards, mirrored, offset 0.25) and
// 12 (duration 2) at thresholds 0, 1, 2. The clip list starts one entry early.
struct BlendTreeWalkFixture
{
    BlendTreeBuilder b;
    memory::KinetraAllocator allocator;
    // Entry 0 belongs to no leaf of this tree. Evaluate passes 1 as the tree's first clip, so the
    // leaves 10, 11 and 12 use entries 1, 2 and 3.
    ClipMuscleConstant clipConstants[4];
    const ClipMuscleConstant* clipList[4] = {&clipConstants[0], &clipConstants[1], &clipConstants[2],
                                             &clipConstants[3]};
    ValueArrayConstant* parameters = nullptr;
    ValueArray* values = nullptr;
    BlendTreeInput* input = nullptr;
    BlendTreeOutput* output = nullptr;
    BlendTreeWorkspace* workspace = nullptr;

    BlendTreeWalkFixture()
    {
        // The root becomes node 0, so its children 1, 2 and 3 are the three Leaf calls that
        // follow.
        b.Node1d(7, {1, 2, 3}, {0, 1, 2});
        b.Leaf(10, 1.0f);
        BlendTreeNodeConstant& backwards = b.Leaf(11, -1.0f);
        backwards.m_Mirror = true;
        backwards.m_CycleOffset = 0.25f;
        b.Leaf(12, 2.0f);
        b.Build();
        // The length 100 of the unused entry would show up at once in the blended duration. The
        // leaves last clip length times the size of their own duration: 1 * 1, 2 * 1 and 4 * 2 = 8
        // seconds.
        const float lengths[4] = {100, 1, 2, 4};
        for (int i = 0; i < 4; ++i)
        {
            // Clips start at 0.5, not 0, so that using the stop time in place of stop minus start
            // would give a wrong duration.
            clipConstants[i].m_StartTime = 0.5f;
            clipConstants[i].m_StopTime = 0.5f + lengths[i];
        }
        parameters = CreateValueArrayConstant(kFloatType, 1, allocator);
        // Must equal the root's m_BlendEventID. The tests change this ID to make the parameter
        // unfindable.
        parameters->m_ValueArray.Get()[0].m_ID = 7;
        values = CreateValueArray(parameters, allocator);
        input = CreateBlendTreeInput(allocator);
        // The input only refers to the parameters and values; the destructor releases them
        // separately.
        input->m_ValuesConstant = parameters;
        input->m_Values = values;
        // The output is sized by the leaves that can have weight at once, the workspace by the
        // number of nodes.
        output = CreateBlendTreeOutput(GetBlendTreeMaxLeafCount(b.tree), allocator);
        workspace = CreateBlendTreeWorkspace(b.tree.m_NodeCount, allocator);
    }
    // The input is released before the values and constants it refers to.
    ~BlendTreeWalkFixture()
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        DestroyBlendTreeOutput(output, allocator);
        DestroyBlendTreeInput(input, allocator);
        DestroyValueArray(values, allocator);
        DestroyValueArrayConstant(parameters, allocator);
    }
    // Writes the value by position, so it arrives even when a test has changed the parameter's ID.
    // Output and workspace are reused from call to call, which is how weights can survive into the
    // next evaluation.
    uint32_t Evaluate(float x)
    {
        values->m_FloatValues.Get()[0] = x;
        BlendTreeClipList clips;
        clips.m_First = clipList;
        clips.m_Count = 4;
        return EvaluateBlendTree(b.tree, *input, *output, *workspace, clips, 1);
    }
};
} // namespace

TEST(BlendTree, WalkWritesWeightedLeavesAndDuration)
{
    struct Leaf
    {
        int32_t id;
        float weight;
        bool reverse, mirror;
        float cycleOffset;
    };
    // The duration is the weighted sum of the leaf durations. At 1.5 it is 0.5 * 2 + 0.5 * 8 = 5,
    // and at 0.25 it is 0.75 * 1 + 0.25 * 2 = 1.25. Only leaves with weight are listed, packed
    // from the front in tree order.
    const struct
    {
        float x;
        std::vector<Leaf> leaves;
        float duration;
    } cases[] = {
        // Leaf 10 has no weight yet still moves the later leaves on to their own clips.
        {1.5f, {{11, 0.5f, true, true, 0.25f}, {12, 0.5f, false, false, 0}}, 0.5f * 2 + 0.5f * 8},
        {-3.0f, {{10, 1, false, false, 0}}, 1},
        {0.25f, {{10, 0.75f, false, false, 0}, {11, 0.25f, true, true, 0.25f}}, 0.75f + 0.25f * 2},
    };
    for (const auto& c : cases)
    {
        // A fresh fixture keeps the weights stored by one case out of the next.
        BlendTreeWalkFixture f;
        ASSERT_EQ(f.output->m_MaxLeafCount, 2u);
        SCOPED_TRACE(c.x);
        // The count must be right before the loop indexes the expected leaves and the output side
        // by side.
        ASSERT_EQ(f.Evaluate(c.x), c.leaves.size());
        for (size_t i = 0; i < c.leaves.size(); ++i)
        {
            const BlendTreeLeaf& leaf = f.output->m_Leaves[i];
            EXPECT_EQ(leaf.m_ID, c.leaves[i].id);
            EXPECT_FLOAT_EQ(leaf.m_Weight, c.leaves[i].weight);
            EXPECT_EQ(leaf.m_Reverse, c.leaves[i].reverse);
            EXPECT_EQ(leaf.m_Mirror, c.leaves[i].mirror);
            EXPECT_EQ(leaf.m_CycleOffset, c.leaves[i].cycleOffset);
        }
        // Slots behind the last written leaf are marked with ID -1, so a reader can tell them from
        // played leaves.
        for (size_t i = c.leaves.size(); i < f.output->m_MaxLeafCount; ++i)
            EXPECT_EQ(f.output->m_Leaves[i].m_ID, -1);
        EXPECT_FLOAT_EQ(f.output->m_Duration, c.duration);
    }
}

// When the parameter cannot be found, the node is blended with the weights left in the workspace
// by the last successful evaluation.
TEST(BlendTree, MissingParameterKeepsTheLastWeights)
{
    BlendTreeWalkFixture f;
    // Before any computation the workspace holds no weight: nothing plays and the duration is 1.
    f.parameters->m_ValueArray.Get()[0].m_ID = 8;
    EXPECT_EQ(f.Evaluate(1.5f), 0u);
    EXPECT_EQ(f.output->m_Leaves[0].m_ID, -1);
    EXPECT_EQ(f.output->m_Duration, 1.0f);

    f.parameters->m_ValueArray.Get()[0].m_ID = 7;
    EXPECT_EQ(f.Evaluate(0.25f), 2u);
    // The value 1.5 is written but no longer found, so the result is still that of 0.25: leaf 10
    // with 0.75, and not the leaves 11 and 12.
    f.parameters->m_ValueArray.Get()[0].m_ID = 8;
    ASSERT_EQ(f.Evaluate(1.5f), 2u);
    EXPECT_EQ(f.output->m_Leaves[0].m_ID, 10);
    EXPECT_FLOAT_EQ(f.output->m_Leaves[0].m_Weight, 0.75f);

    // A tree without nodes has no root to start from; it yields no leaves, needs no clips and
    // reports the same default duration of 1.
    BlendTreeConstant empty;
    EXPECT_EQ(EvaluateBlendTree(empty, *f.input, *f.output, *f.workspace, BlendTreeClipList(), 0), 0u);
    EXPECT_EQ(f.output->m_Duration, 1.0f);
    EXPECT_EQ(GetBlendTreeMaxLeafCount(empty), 0u);
}

// The leaf count is the largest number of leaves that can have weight together. A leaf counts 1, a
// 2D node the sum of its children, and a 1D node the largest sum of two neighbouring children.
TEST(BlendTree, MaxLeafCountAndCheck)
{
    // A lone clip: a leaf list of 2 once the controller doubles it for a transition.
    BlendTreeBuilder single;
    single.Leaf(1);
    EXPECT_EQ(GetBlendTreeMaxLeafCount(single.Build()), 1u);

    // A 2D node of three leaves: a list of 6 once doubled.
    BlendTreeBuilder planar;
    planar.Node2d(kBlendFreeformCartesian2d, {1, 2, 3}, {{0, 0}, {1, 0}, {0, 1}});
    for (uint32_t id = 1; id <= 3; ++id)
        planar.Leaf(id);
    EXPECT_EQ(GetBlendTreeMaxLeafCount(planar.Build()), 3u);

    // 1D over a leaf, that 2D node and two more leaves: the busiest neighbouring pair counts.
    BlendTreeBuilder nested;
    // Node 1 is a leaf, node 2 the 2D node with the leaves 3 to 5, and 6 and 7 are the last two
    // leaves. The neighbouring pairs hold 1 + 3, 3 + 1 and 1 + 1 leaves, so the result is 4.
    nested.Node1d(7, {1, 2, 6, 7}, {0, 1, 2, 3});
    nested.Leaf(1);
    nested.Node2d(kBlendSimpleDirectional2d, {3, 4, 5}, {{0, 0}, {1, 0}, {0, 1}});
    for (uint32_t id = 2; id <= 6; ++id)
        nested.Leaf(id);
    const BlendTreeConstant& tree = nested.Build();
    EXPECT_EQ(GetBlendTreeMaxLeafCount(tree), 4u);
    // Shared by all the checks below; each refusal must replace the text with its own reason.
    std::string reason;
    EXPECT_TRUE(CheckBlendTreeConstant(tree, reason)) << reason;

    // Faults a file can carry, each refused with the node named.
    const struct
    {
        // Node 0 naming child 0 would be its own child, and a walk down the tree would never end.
        // Child 8 is one past the last of the eight nodes.
        uint32_t node;
        uint32_t child;
        const char* text;
    } faults[] = {
        {0, 0, "blend tree node 0 names child 0 of 8 nodes"},
        {2, 8, "blend tree node 2 names child 8 of 8 nodes"},
    };
    for (const auto& fault : faults)
    {
        BlendTreeBuilder broken;
        broken.Node1d(7, {1, 2, 6, 7}, {0, 1, 2, 3});
        broken.Leaf(1);
        broken.Node2d(kBlendSimpleDirectional2d, {3, 4, 5}, {{0, 0}, {1, 0}, {0, 1}});
        for (uint32_t id = 2; id <= 6; ++id)
            broken.Leaf(id);
        // The root's child list is indices[0] and that of the 2D node is indices[1], since leaves
        // add no list and Node2d stores its children before the neighbours. The write goes into
        // the buffer the node already points to.
        broken.indices[fault.node == 0 ? 0 : 1][0] = fault.child;
        EXPECT_FALSE(CheckBlendTreeConstant(broken.Build(), reason));
        EXPECT_EQ(reason, fault.text);
    }
    BlendTreeBuilder shortThresholds;
    // Two children but one threshold: the interval between them could not be formed.
    shortThresholds.Node1d(7, {1, 2}, {0});
    shortThresholds.Leaf(1);
    shortThresholds.Leaf(2);
    EXPECT_FALSE(CheckBlendTreeConstant(shortThresholds.Build(), reason));
    EXPECT_EQ(reason, "blend tree node 0 has no threshold for each of its 2 children");
}

TEST(BlendTree, RecordsStreamInFieldOrderAndRoundTrip)
{
    // The text pins field names, types and order, all of which are part of the stored format.
    // Counts have no line of their own, because each array carries its size. The type name
    // Blend2dDataConstant stands under both m_Blend1dData and m_Blend2dData, although the former
    // holds just thresholds.
    const char* expected = R"(m_Tree BlendTreeConstant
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
)";
    EXPECT_EQ(KinetraTests::TypeTreeDump<BlendTreeConstant>("m_Tree"), expected);
    TypeTree root;
    TypeTreeBuilder builder(root, 0);
    Blend2dDataConstant sample;
    builder.Transfer(sample, "m_Blend2dData");
    // Leads from the first field, m_ChildPositionArray, to its Array and there to the second
    // child, the element type; the first child is the size.
    const TypeTree& position = *root.m_Children[0]->m_Children[0]->m_Children[1];
    ASSERT_EQ(position.m_Type, "Vector2f");
    // Masked, so that other flags on the same node do not matter.
    EXPECT_EQ(position.m_MetaFlag & 0x200000u, 0x200000u);

    // Written, read back through the checked reader and written again, the bytes agree and the
    // copy plays like the original.
    BlendTreeWalkFixture f;
    // Holds the tree read back below, so it must live until the last evaluation of the copy.
    memory::ChainedAllocator blobs(4096);
    const std::vector<uint8_t> bytes = KinetraTests::WriteBlob(f.b.tree, blobs);
    std::string error;
    BlendTreeConstant* copy = KinetraTests::ReadBlob<BlendTreeConstant>(bytes, blobs, error, "m_Tree");
    ASSERT_NE(copy, nullptr) << error;
    EXPECT_EQ(KinetraTests::WriteBlob(*copy, blobs), bytes);
    std::string reason;
    EXPECT_TRUE(CheckBlendTreeConstant(*copy, reason)) << reason;
    EXPECT_EQ(f.Evaluate(1.5f), 2u);
    // Kept aside because the next evaluation writes into the same output. The original and the
    // copy can share output and workspace, as both have the same nodes.
    const float duration = f.output->m_Duration;
    BlendTreeClipList clips;
    clips.m_First = f.clipList;
    clips.m_Count = 4;
    EXPECT_EQ(EvaluateBlendTree(*copy, *f.input, *f.output, *f.workspace, clips, 1), 2u);
    EXPECT_EQ(f.output->m_Duration, duration);
    // At 1.5 the leaves are 11 and 12, so the second must be 12 for the copy too.
    EXPECT_EQ(f.output->m_Leaves[1].m_ID, 12);

    // Every truncation is refused without reading past the end.
    for (size_t size = 0; size < bytes.size(); size += 3)
    {
        // The copy has exactly the shortened size, so there are no valid bytes behind the cut that
        // a reader could use unnoticed. The full length is never reached by the loop.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
        memory::ChainedAllocator scratch(1024);
        EXPECT_EQ(KinetraTests::ReadBlob<BlendTreeConstant>(cut, scratch, error, "m_Tree"), nullptr) << size;
    }
}
