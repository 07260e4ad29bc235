/*
 * Turns a blend tree and its float parameters into a packed list of weighted clip leaves and one
 * blended duration. EvaluateBlendTree walks the nodes once in index order, handing weight from the
 * root down: ComputeBlendNodeWeights picks the formula for a node's blend type, and the resulting
 * shares, scaled by the node's own weight, go to its children. One pass is enough because children
 * have higher indices than their parents, which CheckBlendTreeConstant tests together with the
 * sizes of the blend data. The arrays for the walk live in a BlendTreeWorkspace, which must hold
 * at least as many nodes as the tree.
 */
#include "Runtime/Kinetra/BlendTree.h"

#include <cmath>
#include <vector>

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Kinetra/ClipMuscleConstant.h"
#include "Runtime/Kinetra/ValueArray.h"

namespace kinetra
{
namespace BlendTreeDetail
{
constexpr float kPi = 3.14159265f;

float Dot(const float2& a, const float2& b)
{
    return a.x * b.x + a.y * b.y;
}
float Length(const float2& a)
{
    return std::sqrt(Dot(a, a));
}
// The comparison is exact, with no tolerance. The directional blends run it before dividing by a
// vector's length, since the zero vector has no direction.
bool IsOrigin(const float2& a)
{
    return a.x == 0.0f && a.y == 0.0f;
}

// The float parameter with this id, when the constant has one.
bool FindFloat(const BlendTreeInput& input, uint32_t id, float& value)
{
    // This is the position in the constant's list of values of every type; m_Index below is the
    // position among the floats alone, so the two must not be swapped.
    const int32_t index = FindValueIndex(input.m_ValuesConstant, id);
    if (index < 0 || input.m_Values == nullptr)
        return false;
    const ValueConstant& constant = input.m_ValuesConstant->m_ValueArray.Get()[index];
    const float* floats = input.m_Values->m_FloatValues.Get();
    // On this and the earlier failure value keeps what the caller put in it.
    if (constant.m_Type != kFloatType || floats == nullptr || constant.m_Index >= input.m_Values->m_FloatCount)
        return false;
    value = floats[constant.m_Index];
    return true;
}

// The 2D data holds a full set of arrays for n children.
bool Has2dArrays(const Blend2dDataConstant& data, uint32_t n)
{
    // The product is taken in 64 bits because 65536 children would wrap to 0 pairs in 32 bits and
    // match an empty array.
    const uint64_t pairs = uint64_t(n) * n;
    return data.m_ChildCount == n && data.m_ChildMagnitudeCount == n && data.m_ChildPairVectorCount == pairs &&
           data.m_ChildPairAvgMagInvCount == pairs && data.m_ChildNeighborListCount == n;
}

// The smallest pair weight over child i's neighbours (itself skipped), from
// start; a pair weight below 0 (or at 0 when zeroRulesOut) gives the child none.
template <class PairWeight>
float NeighbourWeight(const MotionNeighborList& list, uint32_t i, uint32_t n, float start, bool zeroRulesOut,
                      PairWeight&& pairWeight)
{
    // With a start above 0, which both freeform blends pass, zeroRulesOut changes only how soon
    // the loop ends: a pair of 0 would become the minimum anyway. A child without neighbours keeps
    // start.
    float w = start;
    const uint32_t* neighbors = list.m_NeighborArray.Get();
    for (uint32_t k = 0; neighbors != nullptr && k < list.m_NeighborCount; ++k)
    {
        const uint32_t j = neighbors[k];
        if (j == i || j >= n)
            continue;
        const float pair = pairWeight(j);
        if (pair < 0.0f || (zeroRulesOut && pair == 0.0f))
            return 0.0f;
        if (pair < w)
            w = pair;
    }
    return w;
}

// Scales the weights to sum to 1, so 0.6 and 0.2 become 0.75 and 0.25. When the sum is not above 0
// there is nothing to scale, and each of the n children gets 1/n, which also avoids dividing by
// zero.
void Normalise(float* weights, uint32_t n)
{
    float sum = 0.0f;
    for (uint32_t i = 0; i < n; ++i)
        sum += weights[i];
    if (sum > 0.0f)
    {
        const float inverse = 1.0f / sum;
        for (uint32_t i = 0; i < n; ++i)
            weights[i] *= inverse;
    }
    else
        for (uint32_t i = 0; i < n; ++i)
            weights[i] = 1.0f / float(n);
}
} // namespace BlendTreeDetail

// Stops at the first problem and describes it in reason; reason is left untouched when the tree
// passes. Run it before evaluation: the evaluator skips bad child indices and mismatched data
// without reporting them.
bool CheckBlendTreeConstant(const BlendTreeConstant& tree, std::string& reason)
{
    using namespace BlendTreeDetail;
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = tree.GetNode(i);
        if (node == nullptr)
        {
            reason = FormatString("blend tree node %u is missing", unsigned(i));
            return false;
        }
        const uint32_t* children = node->m_ChildIndices.Get();
        // A null child array counts as no children, so the node passes without any blend data
        // being looked at.
        const uint32_t n = children != nullptr ? node->m_ChildCount : 0;
        // A child must come after its parent. This rules out cycles and self references, keeps
        // node 0 from being anyone's child, and lets evaluation run forwards and leaf counting run
        // backwards in one pass each.
        for (uint32_t l = 0; l < n; ++l)
            if (children[l] <= i || children[l] >= tree.m_NodeCount)
            {
                reason = FormatString("blend tree node %u names child %u of %u nodes", unsigned(i),
                                      unsigned(children[l]), unsigned(tree.m_NodeCount));
                return false;
            }
        // Nodes without children and blend types beyond the last 2D one need no threshold or
        // position data, so the data checks below do not apply to them.
        if (n == 0 || node->m_BlendType > kBlendFreeformCartesian2d)
            continue;
        if (node->m_BlendType == kBlend1d)
        {
            const Blend1dDataConstant* data = node->m_Blend1dData.Get();
            if (data == nullptr || data->m_ChildThresholdArray.IsNull() || data->m_ChildCount != n)
            {
                reason = FormatString("blend tree node %u has no threshold for each of its %u children", unsigned(i),
                                      unsigned(n));
                return false;
            }
            continue;
        }
        const Blend2dDataConstant* data = node->m_Blend2dData.Get();
        // The counts are compared before the neighbour lists are read, since the loop below
        // indexes the list array up to n. Once sound turns false both loops stop.
        bool sound = data != nullptr && Has2dArrays(*data, n) && !data->m_ChildPositionArray.IsNull() &&
                     !data->m_ChildMagnitudeArray.IsNull() && !data->m_ChildPairVectorArray.IsNull() &&
                     !data->m_ChildPairAvgMagInvArray.IsNull() && !data->m_ChildNeighborListArray.IsNull();
        for (uint32_t c = 0; sound && c < n; ++c)
        {
            const MotionNeighborList& list = data->m_ChildNeighborListArray.Get()[c];
            const uint32_t* neighbors = list.m_NeighborArray.Get();
            for (uint32_t k = 0; sound && k < list.m_NeighborCount; ++k)
                sound = neighbors != nullptr && neighbors[k] < n;
        }
        if (!sound)
        {
            reason = FormatString("blend tree node %u has 2D data that does not fit its %u children", unsigned(i),
                                  unsigned(n));
            return false;
        }
    }
    return true;
}

// Gives 0 for an index past the end or an empty entry, so a leaf without a clip can still carry
// weight but adds nothing to the duration.
float BlendTreeClipList::ClipLength(uint32_t index) const
{
    if (m_First == nullptr || index >= m_Count)
        return 0.0f;
    // The list is a view over records of m_Stride bytes, each with a clip pointer at the viewed
    // offset. Stepping in bytes lets the pointer sit inside a larger record.
    const auto* entry = reinterpret_cast<const unsigned char*>(m_First) + size_t(index) * m_Stride;
    const ClipMuscleConstant* clip = *reinterpret_cast<const ClipMuscleConstant* const*>(entry);
    return clip != nullptr ? clip->m_StopTime - clip->m_StartTime : 0.0f;
}

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator)
{
    return memory::NewRecord<BlendTreeInput>(allocator);
}

// Frees the record alone; the values and value constant it points to stay with their owner.
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    if (input != nullptr)
        allocator.Deallocate(input);
}

BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator)
{
    BlendTreeOutput* output = memory::NewRecord<BlendTreeOutput>(allocator);
    if (output == nullptr)
        return nullptr;
    output->m_Leaves = memory::NewArray<BlendTreeLeaf>(allocator, leafCapacity, 4);
    // If the leaf array could not be made the capacity stays 0, and EvaluateBlendTree then writes
    // no leaf instead of indexing null.
    output->m_MaxLeafCount = output->m_Leaves != nullptr ? leafCapacity : 0;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->m_Leaves != nullptr)
        allocator.Deallocate(output->m_Leaves);
    allocator.Deallocate(output);
}

// May return a workspace without arrays, either for a capacity of 0 or after a failed allocation.
// A non-null result therefore does not mean it can be evaluated with; m_NodeCount tells.
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCapacity, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = memory::NewRecord<BlendTreeWorkspace>(allocator);
    if (workspace == nullptr || nodeCapacity == 0)
        return workspace;
    workspace->m_NodeWeights = memory::NewArray<float>(allocator, nodeCapacity, 4);
    workspace->m_ChildWeights = memory::NewArray<float>(allocator, nodeCapacity, 4);
    workspace->m_Scratch = memory::NewArray<uint32_t>(allocator, nodeCapacity, 4);
    workspace->m_PairScratch = memory::NewArray<float2>(allocator, nodeCapacity, 4);
    // The capacity is published only when all four arrays exist. With it at 0, evaluation walks no
    // nodes and the destroy function still frees whichever arrays were made.
    if (workspace->m_NodeWeights != nullptr && workspace->m_ChildWeights != nullptr &&
        workspace->m_Scratch != nullptr && workspace->m_PairScratch != nullptr)
        workspace->m_NodeCount = nodeCapacity;
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // Each pointer is tested on its own because a failed create can leave some arrays set and
    // others null. The record goes last, as it holds the pointers.
    for (void* array : {static_cast<void*>(workspace->m_NodeWeights), static_cast<void*>(workspace->m_ChildWeights),
                        static_cast<void*>(workspace->m_Scratch), static_cast<void*>(workspace->m_PairScratch)})
        if (array != nullptr)
            allocator.Deallocate(array);
    allocator.Deallocate(workspace);
}

// Returns how many leaves were written, packed from slot 0 in node order. Leaves beyond the
// output's capacity are dropped along with their share of the duration, and the remaining weights
// are not rescaled.
uint32_t EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                           BlendTreeWorkspace& workspace, const BlendTreeClipList& clips, uint32_t firstClipIndex)
{
    using namespace BlendTreeDetail;
    // Every slot is cleared, not just those about to be reused, so leaves from an earlier, longer
    // result do not linger behind the new ones.
    for (uint32_t s = 0; output.m_Leaves != nullptr && s < output.m_MaxLeafCount; ++s)
        output.m_Leaves[s].m_ID = -1;
    output.m_Duration = 0.0f;

    // A tree larger than the workspace is not walked: its weights have nowhere to go.
    const uint32_t nodeCount = tree.m_NodeCount <= workspace.m_NodeCount ? tree.m_NodeCount : 0;
    uint32_t written = 0;
    if (nodeCount > 0)
    {
        float* nodeWeights = workspace.m_NodeWeights;
        for (uint32_t i = 0; i < nodeCount; ++i)
            nodeWeights[i] = 0.0f;
        // The root owns the full weight. Since parents are visited first, a node's weight is
        // settled by the time the loop reaches it.
        nodeWeights[0] = 1.0f;
        uint32_t leaf = 0;
        for (uint32_t i = 0; i < nodeCount; ++i)
        {
            const BlendTreeNodeConstant* node = tree.GetNode(i);
            if (node == nullptr)
                continue;
            const float w = nodeWeights[i];
            if (node->IsLeaf())
            {
                const float length = clips.ClipLength(firstClipIndex + leaf);
                // The counter moves on even when the leaf has no weight, because clips are matched
                // to leaves by their order in the tree, starting at firstClipIndex. Counting
                // weighted leaves only would pair later leaves with the wrong clips.
                ++leaf;
                // Written as a negated test so that a NaN weight is skipped as well.
                if (!(w > 0.0f) || written >= output.m_MaxLeafCount)
                    continue;
                // The node's m_Duration acts as a signed multiplier on the clip length. A clip of
                // length 2 with a multiplier of -0.5 gives -1: it plays in reverse and counts as
                // length 1 in the blend.
                const float duration = length * node->m_Duration;
                BlendTreeLeaf& slot = output.m_Leaves[written++];
                slot.m_Weight = w;
                slot.m_ID = int32_t(node->m_ClipID);
                slot.m_Reverse = duration < 0.0f;
                slot.m_Mirror = node->m_Mirror;
                slot.m_CycleOffset = node->m_CycleOffset;
                // The sum is a weighted average when the weights add up to 1: lengths 2 and 4 at
                // weights 0.25 and 0.75 give 0.5 + 3 = 3.5.
                output.m_Duration += std::fabs(duration) * w;
                continue;
            }
            const uint32_t* children = node->m_ChildIndices.Get();
            if (children == nullptr || node->m_ChildCount == 0)
                continue;
            float x = 0.0f;
            float y = 0.0f;
            // A 1D node needs only its first parameter; y is neither looked up nor required and
            // stays 0.
            const bool found = FindFloat(input, node->m_BlendEventID, x) &&
                               (node->m_BlendType == kBlend1d || FindFloat(input, node->m_BlendEventYID, y));
            if (found)
                ComputeBlendNodeWeights(*node, workspace, workspace.m_ChildWeights, x, y);
            // Weights multiply down the tree: a share of 0.4 under a node weighing 0.5 becomes
            // 0.2. The bound on l keeps the read inside m_ChildWeights, and the index test keeps
            // weight from flowing back to a node already visited.
            for (uint32_t l = 0; l < node->m_ChildCount && l < nodeCount; ++l)
                if (children[l] > i && children[l] < nodeCount)
                    nodeWeights[children[l]] = workspace.m_ChildWeights[l] * w;
        }
    }
    if (written != 0)
        return written;
    // With no leaf to report the duration is 1 rather than 0, so the result still has a usable
    // length.
    output.m_Duration = 1.0f;
    return 0;
}

void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* childWeights,
                             float x, float y)
{
    using namespace BlendTreeDetail;
    const uint32_t n = node.m_ChildCount;
    // The weight and scratch arrays have one entry per workspace node, so a node with more
    // children than that would overrun them.
    if (n == 0 || n > workspace.m_NodeCount)
        return;
    if (node.m_BlendType == kBlend1d)
    {
        const Blend1dDataConstant* data = node.m_Blend1dData.Get();
        if (data != nullptr && data->m_ChildCount == n)
            ComputeBlend1dWeights(*data, childWeights, x);
        return;
    }
    const Blend2dDataConstant* data = node.m_Blend2dData.Get();
    if (data == nullptr || !Has2dArrays(*data, n))
        return;
    switch (node.m_BlendType)
    {
    case kBlendSimpleDirectional2d:
        ComputeBlendSimpleDirectional2dWeights(*data, childWeights, x, y);
        break;
    case kBlendFreeformDirectional2d:
        // The freeform blends borrow the workspace's scratch arrays, one entry per child. Their
        // contents last only for this call, as the next freeform node overwrites them.
        ComputeBlendFreeformDirectional2dWeights(*data, childWeights, workspace.m_Scratch, workspace.m_PairScratch, x,
                                                 y);
        break;
    case kBlendFreeformCartesian2d:
        ComputeBlendFreeformCartesian2dWeights(*data, childWeights, workspace.m_Scratch, workspace.m_PairScratch, x, y);
        break;
    default:
        break;
    }
}

// Linear blend between the two thresholds around x; thresholds must be in ascending order. With
// thresholds 0, 1 and 3 and x = 2, child 0 gets 0, child 1 gets (2 - 3) / (1 - 3) = 0.5 and child
// 2 gets (2 - 1) / (3 - 1) = 0.5.
void ComputeBlend1dWeights(const Blend1dDataConstant& data, float* childWeights, float x)
{
    const float* t = data.m_ChildThresholdArray.Get();
    const uint32_t n = data.m_ChildCount;
    if (t == nullptr || n == 0)
        return;
    // Clamping gives the end child full weight for inputs outside the range, instead of
    // extrapolating.
    x = x < t[0] ? t[0] : (x > t[n - 1] ? t[n - 1] : x);
    for (uint32_t i = 0; i < n; ++i)
    {
        float w;
        // Children at or below x fade out towards the next threshold, and those above x fade in
        // from the previous one. With thresholds 0, 1, 1 and x = 1, child 1 gets 0 and child 2,
        // being last, gets 1, so the duplicate is not counted twice.
        if (x >= t[i])
        {
            if (i + 1 == n)
                w = 1.0f;
            // Past the next threshold, or on a zero-width interval whose next child takes the weight.
            else if (t[i + 1] < x || t[i + 1] == t[i])
                w = 0.0f;
            else
                w = (x - t[i + 1]) / (t[i] - t[i + 1]);
        }
        else if (i == 0)
            w = 1.0f;
        else if (t[i - 1] > x)
            w = 0.0f;
        else
            w = (x - t[i - 1]) / (t[i] - t[i - 1]);
        childWeights[i] = w;
    }
}

// Finds the child directions on either side of the input and solves for the input as a mix of
// those two positions and the centre. Children other than these get weight only when no child sits
// at the origin.
void ComputeBlendSimpleDirectional2dWeights(const Blend2dDataConstant& data, float* childWeights, float x, float y)
{
    using namespace BlendTreeDetail;
    const float2* positions = data.m_ChildPositionArray.Get();
    const uint32_t n = data.m_ChildCount;
    for (uint32_t i = 0; i < n; ++i)
        childWeights[i] = 0.0f;
    if (positions == nullptr || n == 0)
        return;
    if (n == 1)
    {
        childWeights[0] = 1.0f;
        return;
    }
    const float2 p = {x, y};
    // An input at the origin has no direction to search with, so it goes wholly to a child placed
    // there or, without one, is shared equally.
    if (IsOrigin(p))
    {
        for (uint32_t i = 0; i < n; ++i)
            if (IsOrigin(positions[i]))
            {
                childWeights[i] = 1.0f;
                return;
            }
        for (uint32_t i = 0; i < n; ++i)
            childWeights[i] = 1.0f / float(n);
        return;
    }
    int32_t centre = -1;
    int32_t left = -1;
    int32_t right = -1;
    float bestLeft = -100000.0f;
    float bestRight = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float2& c = positions[i];
        if (IsOrigin(c))
        {
            // Two centres leave no way to tell them apart.
            if (centre >= 0)
            {
                for (uint32_t k = 0; k < n; ++k)
                    childWeights[k] = 0.0f;
                return;
            }
            centre = int32_t(i);
            continue;
        }
        const float length = Length(c);
        const float2 d = {c.x / length, c.y / length};
        // The dot product is not divided by the input's length. That length is the same for every
        // child, so the comparison still favours the smallest angle.
        const float dot = Dot(d, p);
        const float cross = d.x * y - d.y * x;
        // A positive cross product means the input lies counter-clockwise of the child, with x to
        // the right and y up. A child exactly in line with the input gives 0 and falls on the
        // right side, so each side has its own best candidate.
        if (cross > 0.0f)
        {
            if (dot > bestLeft)
            {
                bestLeft = dot;
                left = int32_t(i);
            }
        }
        else if (dot > bestRight)
        {
            bestRight = dot;
            right = int32_t(i);
        }
    }
    float wc = 1.0f;
    // Two opposite neighbours span no triangle with the centre: the input then counts as between
    // neighbours that are missing.
    const float det = left >= 0 && right >= 0
                          ? positions[left].x * positions[right].y - positions[left].y * positions[right].x
                          : 0.0f;
    if (det != 0.0f)
    {
        const float2& a = positions[left];
        const float2& b = positions[right];
        // Cramer's rule for input = wa * a + wb * b. With a = (1, 0), b = (0, 1) and input (0.25,
        // 0.5), det is 1, wa is 0.25, wb is 0.5 and the centre keeps 0.25.
        float wa = (b.y * x - b.x * y) / det;
        float wb = (a.x * y - a.y * x) / det;
        wc = 1.0f - wa - wb;
        if (wc < 0.0f)
        {
            // The input is beyond the line joining the two neighbours. Their sum is above 1 here,
            // so the division is sound: input (1, 1) in the example above gives 1 and 1, scaled to
            // 0.5 each with nothing for the centre.
            const float sum = wa + wb;
            wa /= sum;
            wb /= sum;
            wc = 0.0f;
        }
        else if (wc > 1.0f)
        {
            // Reached when det is negative, meaning the two neighbours are more than half a turn
            // apart across the input. Both solved weights are then zero or below, so the centre
            // takes everything.
            wa = 0.0f;
            wb = 0.0f;
            wc = 1.0f;
        }
        childWeights[left] = wa;
        childWeights[right] = wb;
    }
    // Without a child at the origin the centre's share is spread over all children, neighbours
    // included, which keeps the total at 1. Two children at 0.25 and 0.5 with 0.25 left over end
    // at 0.375 and 0.625.
    if (centre >= 0)
        childWeights[centre] = wc;
    else
        for (uint32_t i = 0; i < n; ++i)
            childWeights[i] += wc / float(n);
}

// Compares children by direction and magnitude rather than by plain distance. Each child is
// weighed against its neighbours, the smallest pair weight wins, and the results are normalised at
// the end.
void ComputeBlendFreeformDirectional2dWeights(const Blend2dDataConstant& data, float* childWeights, uint32_t* scratch,
                                              float2* polar, float x, float y)
{
    using namespace BlendTreeDetail;
    const uint32_t n = data.m_ChildCount;
    const float2* positions = data.m_ChildPositionArray.Get();
    const float* magnitudes = data.m_ChildMagnitudeArray.Get();
    const float2* pairVectors = data.m_ChildPairVectorArray.Get();
    const float* pairInverse = data.m_ChildPairAvgMagInvArray.Get();
    const MotionNeighborList* neighbors = data.m_ChildNeighborListArray.Get();
    if (n == 0 || positions == nullptr || magnitudes == nullptr || pairVectors == nullptr || pairInverse == nullptr ||
        neighbors == nullptr)
        return;
    const float2 p = {x, y};
    const float m = Length(p);
    const bool inputAtOrigin = IsOrigin(p);
    // scratch: whether the child sits at the origin; polar: its angle from the input and magnitude difference.
    for (uint32_t i = 0; i < n; ++i)
    {
        const float2& c = positions[i];
        scratch[i] = IsOrigin(c) ? 1u : 0u;
        float angle = 0.0f;
        if (!inputAtOrigin && scratch[i] == 0)
        {
            float cosine = Dot(c, p) / (m * Length(c));
            // Rounding can push the quotient slightly outside -1..1, where acos returns NaN.
            cosine = cosine < -1.0f ? -1.0f : (cosine > 1.0f ? 1.0f : cosine);
            angle = std::acos(cosine);
            // acos gives only the size of the angle; the cross product supplies its side. For a
            // child at (1, 0) and input (0, 2) the angle is a quarter turn and positive, as the
            // input is counter-clockwise of the child.
            if (c.x * y - c.y * x < 0.0f)
                angle = -angle;
        }
        polar[i] = {angle, m - magnitudes[i]};
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        const float start = 1.0f - std::fabs(std::trunc(polar[i].x)) / kPi;
        childWeights[i] =
            NeighbourWeight(neighbors[i], i, n, start, true,
                            [&](uint32_t j)
                            {
                                // Pair data is stored with i running fastest, so the vector for
                                // child i against child j is at i + j * n. With 4 children, i = 1
                                // and j = 2 give entry 9. Swapping the two would pick the pair
                                // seen from the other child.
                                const size_t q = size_t(i) + size_t(j) * n;
                                float vx = pairVectors[q].x;
                                const float vy = pairVectors[q].y;
                                float ax = polar[i].x;
                                // A child at the origin has no direction of its own, so the angle
                                // part of the pair is taken from the other child's angle to the
                                // input. For an input at the origin, the input's angle is taken to
                                // equal the pair's.
                                if (scratch[i] != 0)
                                    vx = polar[j].x;
                                else if (scratch[j] != 0)
                                    vx = polar[i].x;
                                else if (vx == 0.0f || inputAtOrigin)
                                    ax = vx;
                                // Projects the input's offset from child i onto the pair vector
                                // and divides by its squared length. The weight is 1 at no offset
                                // and falls to 0 when the offset matches the whole pair vector.
                                return 1.0f - (vx * ax + vy * (pairInverse[q] * polar[i].y)) / (vx * vx + vy * vy);
                            });
    }
    Normalise(childWeights, n);
}

// The same smallest-pair scheme as the directional blend, but on plain x and y offsets, so
// direction from the origin plays no part. The unnamed scratch argument is unused here.
void ComputeBlendFreeformCartesian2dWeights(const Blend2dDataConstant& data, float* childWeights, uint32_t*,
                                            float2* offsets, float x, float y)
{
    using namespace BlendTreeDetail;
    const uint32_t n = data.m_ChildCount;
    const float2* positions = data.m_ChildPositionArray.Get();
    const float2* pairVectors = data.m_ChildPairVectorArray.Get();
    const float* pairInverse = data.m_ChildPairAvgMagInvArray.Get();
    const MotionNeighborList* neighbors = data.m_ChildNeighborListArray.Get();
    if (n == 0 || positions == nullptr || pairVectors == nullptr || pairInverse == nullptr || neighbors == nullptr)
        return;
    for (uint32_t i = 0; i < n; ++i)
        offsets[i] = {x - positions[i].x, y - positions[i].y};
    for (uint32_t i = 0; i < n; ++i)
    {
        childWeights[i] = NeighbourWeight(neighbors[i], i, n, 1.0f, false,
                                          [&](uint32_t j)
                                          {
                                              const size_t q = size_t(i) + size_t(j) * n;
                                              // The stored inverse scales the projection of the
                                              // offset on the pair vector. With vector (2, 0),
                                              // factor 0.25 and offset (1, 0), the weight is 1 -
                                              // 0.25 * 2 = 0.5. Inputs behind child i give more
                                              // than 1, which the start value of 1 caps.
                                              return 1.0f - pairInverse[q] * Dot(offsets[i], pairVectors[q]);
                                          });
    }
    // A sound tree always leaves one child weighted; if none is, all share alike.
    Normalise(childWeights, n);
}

// Gives the most leaves the weight formulas can weight at once, which for 1D nodes is fewer than
// the leaves in the tree. It allocates a temporary vector, unlike EvaluateBlendTree.
uint32_t GetBlendTreeMaxLeafCount(const BlendTreeConstant& tree)
{
    const uint32_t n = tree.m_NodeCount;
    if (n == 0)
        return 0;
    // Children come after their parents, so counting from the last node up has every child counted first.
    std::vector<uint32_t> counts(n, 0);
    // The decrement happens in the test, so the unsigned index reaches 0 and stops without
    // wrapping.
    for (uint32_t i = n; i-- > 0;)
    {
        const BlendTreeNodeConstant* node = tree.GetNode(i);
        if (node == nullptr)
            continue;
        uint32_t count = node->IsLeaf() ? 1 : 0;
        const uint32_t* children = node->m_ChildIndices.Get();
        const uint32_t childCount = children != nullptr ? node->m_ChildCount : 0;
        // Repeats the order test of the evaluator, so a child index that gets no weight there adds
        // nothing here.
        const auto childLeaves = [&](uint32_t l)
        { return children[l] > i && children[l] < n ? counts[children[l]] : 0u; };
        if (node->m_BlendType != kBlend1d)
            for (uint32_t l = 0; l < childCount; ++l)
                count += childLeaves(l);
        else
            for (uint32_t l = 0; l < childCount; ++l)
            {
                // A 1D node weights at most two adjacent children, so the largest neighbouring
                // pair is enough. Children holding 1, 3 and 2 leaves give 1, 4 and 5, hence 5,
                // where a 2D node would count all 6.
                const uint32_t pair = childLeaves(l) + (l > 0 ? childLeaves(l - 1) : 0u);
                count = pair > count ? pair : count;
            }
        counts[i] = count;
    }
    // Node 0 is the root, so its count covers the whole tree.
    return counts[0];
}
} // namespace kinetra
