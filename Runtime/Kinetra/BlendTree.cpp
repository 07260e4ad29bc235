#include "Runtime/Kinetra/BlendTree.h"

namespace kinetra
{
namespace
{
// Children out of order are not followed, so the walk always ends.
uint32_t BlendTreeNodeLeafBound(const BlendTreeConstant& tree, uint32_t index)
{
    const BlendTreeNodeConstant* node = tree.GetNode(index);
    if (node == nullptr)
        return 0;
    const uint32_t own = node->IsLeaf() ? 1u : 0u;
    const uint32_t* children = node->m_ChildIndices.Get();
    uint32_t sum = own;
    uint32_t largestPair = own;
    uint32_t previous = 0;
    for (uint32_t i = 0; children != nullptr && i < node->m_ChildCount; ++i)
    {
        const uint32_t count = children[i] > index ? BlendTreeNodeLeafBound(tree, children[i]) : 0u;
        sum += count;
        if (previous + count > largestPair)
            largestPair = previous + count;
        previous = count;
    }
    return node->m_BlendType != kBlend1d ? sum : largestPair;
}
} // namespace

uint32_t GetBlendTreeMaxLeafCount(const BlendTreeConstant& tree)
{
    return tree.m_NodeCount != 0 ? BlendTreeNodeLeafBound(tree, 0) : 0u;
}

namespace
{
const char* BlendTreeFault(const BlendTreeConstant& tree)
{
    for (uint32_t i = 0; i < tree.m_NodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = tree.GetNode(i);
        if (node == nullptr)
            return "a blend tree node is missing";
        const uint32_t* children = node->m_ChildIndices.Get();
        for (uint32_t c = 0; c < node->m_ChildCount; ++c)
            if (children[c] <= i || children[c] >= tree.m_NodeCount)
                return "a blend tree child index is not after its parent or lies past the nodes";
        if (node->m_ChildCount == 0)
            continue;
        if (node->m_BlendType == kBlend1d)
        {
            const Blend1dDataConstant* data = node->m_Blend1dData.Get();
            if (data == nullptr || data->m_ChildCount != node->m_ChildCount)
                return "a 1D blend node has not one threshold per child";
        }
        else if (node->m_BlendType <= kBlendFreeformCartesian2d)
        {
            const Blend2dDataConstant* data = node->m_Blend2dData.Get();
            const uint64_t n = node->m_ChildCount;
            const bool freeform = node->m_BlendType != kBlendSimpleDirectional2d;
            if (data == nullptr || data->m_ChildCount != n ||
                (node->m_BlendType == kBlendFreeformDirectional2d && data->m_ChildMagnitudeCount != n) ||
                (freeform && (data->m_ChildPairVectorCount != n * n || data->m_ChildPairAvgMagInvCount != n * n ||
                              data->m_ChildNeighborListCount != n)))
                return "a 2D blend node's data does not match its children";
            const MotionNeighborList* lists = data->m_ChildNeighborListArray.Get();
            for (uint32_t l = 0; lists != nullptr && l < data->m_ChildNeighborListCount; ++l)
                for (uint32_t k = 0; k < lists[l].m_NeighborCount; ++k)
                    if (lists[l].m_NeighborArray.Get()[k] >= n)
                        return "a 2D blend neighbour index lies past the children";
        }
    }
    return nullptr;
}
} // namespace

bool CheckBlendTreeConstant(const BlendTreeConstant& tree, std::string& reason)
{
    const char* fault = BlendTreeFault(tree);
    if (fault != nullptr)
        reason = fault;
    return fault == nullptr;
}
} // namespace kinetra
