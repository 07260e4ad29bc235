#pragma once

// The constant records of blend trees: a tree of nodes whose inner nodes mix
// their children by one or two float parameters and whose leaves name clips.
// Node 0 is the root; every child index is greater than its parent's.

#include <cstdint>
#include <string>

#include "Runtime/Kinetra/BlobTransfer.h"

namespace kinetra
{
enum BlendTreeType : uint32_t
{
    kBlend1d = 0,
    kBlendSimpleDirectional2d = 1,
    kBlendFreeformDirectional2d = 2,
    kBlendFreeformCartesian2d = 3
};

// A child position on the blend plane.
struct float2
{
    float x = 0;
    float y = 0;

    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr size_t kStreamSize = 8;
    // Stored files mark the node so; readers of the type tree rely on it.
    static constexpr uint32_t kTypeTreeMetaFlag = 0x200000;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
            transfer.GetCurrent()->m_MetaFlag |= kTypeTreeMetaFlag;
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

// One threshold per child, ascending. Files name its node type as the 2D data's.
struct Blend1dDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    static constexpr size_t kStreamSize = 4;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(m_ChildCount, m_ChildThresholdArray, "m_ChildThresholdArray", transfer);
    }
};

struct MotionNeighborList
{
    uint32_t m_NeighborCount = 0;
    OffsetPtr<uint32_t> m_NeighborArray;

    static const char* GetTypeString() { return "MotionNeighborList"; }
    // The least one takes: its count.
    static constexpr size_t kStreamSize = 4;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(m_NeighborCount, m_NeighborArray, "m_NeighborArray", transfer);
    }
};

// Per child (n): position and its length, neighbours; per pair (i + j * n): vector and inverse factor.
struct Blend2dDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<float2> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<float2> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    static constexpr size_t kStreamSize = 20;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(m_ChildCount, m_ChildPositionArray, "m_ChildPositionArray", transfer);
        TransferOffsetArray(m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeArray", transfer);
        TransferOffsetArray(m_ChildPairVectorCount, m_ChildPairVectorArray, "m_ChildPairVectorArray", transfer);
        TransferOffsetArray(m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray",
                            transfer);
        TransferOffsetArray(m_ChildNeighborListCount, m_ChildNeighborListArray, "m_ChildNeighborListArray", transfer);
    }
};

constexpr uint32_t kBlendTreeNoID = 0xFFFFFFFFu;

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlend1d;
    uint32_t m_BlendEventID = kBlendTreeNoID;
    uint32_t m_BlendEventYID = kBlendTreeNoID;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    uint32_t m_ClipID = kBlendTreeNoID;
    uint32_t m_ClipIndex = kBlendTreeNoID;
    float m_Duration = 0;
    float m_CycleOffset = 0;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    // The least one takes: ten words, the child count, the data counts and the padded flag.
    static constexpr size_t kStreamSize = 60;
    bool IsLeaf() const { return m_ClipID != kBlendTreeNoID; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
            transfer.SetVersion(2);
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        TransferOffsetArray(m_ChildCount, m_ChildIndices, "m_ChildIndices", transfer);
        TransferOffsetRecord(m_Blend1dData, "m_Blend1dData", transfer);
        TransferOffsetRecord(m_Blend2dData, "m_Blend2dData", transfer);
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_ClipIndex, "m_ClipIndex");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
    }
};

struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;

    const BlendTreeNodeConstant* GetNode(uint32_t index) const
    {
        const OffsetPtr<BlendTreeNodeConstant>* nodes = m_NodeArray.Get();
        return nodes != nullptr && index < m_NodeCount ? nodes[index].Get() : nullptr;
    }

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetPtrArray(m_NodeCount, m_NodeArray, "m_NodeArray", transfer);
    }
};

// Whether the tree can be walked: every node present, children after their
// parent and in range, each inner node's data sized for its children
// (neighbours in range). reason names the first fault.
bool CheckBlendTreeConstant(const BlendTreeConstant& tree, std::string& reason);

// Upper bound of the leaves one evaluation of the tree can weight at once (0 for an empty tree).
uint32_t GetBlendTreeMaxLeafCount(const BlendTreeConstant& tree);
} // namespace kinetra
