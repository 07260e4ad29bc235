#pragma once

// Blend trees as the runtime plays them: read-only node records whose inner
// nodes weight their children by one or two float parameters and whose leaves
// name clips, the four weight algorithms, and the walk that turns a tree into
// the list of leaves playing this frame. Input, output and workspace are
// caller-owned and sized once; evaluation allocates nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Kinetra/Allocator.h"
#include "Runtime/Kinetra/BlobTransfer.h"

namespace kinetra
{
struct ValueArrayConstant;
struct ValueArray;
struct ClipMuscleConstant;

// Two floats, streamed as a "Vector2f" whose type-tree node carries the vector-value flag.
struct float2
{
    float x = 0.0f;
    float y = 0.0f;

    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr size_t kStreamSize = 8;
    static constexpr int kTypeTreeMetaFlags = 0x200000;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct MotionNeighborList
{
    uint32_t m_NeighborCount = 0;
    OffsetPtr<uint32_t> m_NeighborArray;

    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(m_NeighborCount, m_NeighborArray, "m_NeighborArray", transfer);
    }
};

// One threshold per child, ascending. Files name its node like the 2D data.
struct Blend1dDataConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(m_ChildCount, m_ChildThresholdArray, "m_ChildThresholdArray", transfer);
    }
};

// n children: positions and their lengths, then per pair (i, j) at i + j·n the
// precomputed pair vector and inverse average magnitude, then per child the
// children that bound it.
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

enum BlendTreeType : uint32_t
{
    kBlend1d = 0,
    kBlendSimpleDirectional2d = 1,
    kBlendFreeformDirectional2d = 2,
    kBlendFreeformCartesian2d = 3,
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
    // Multiplies the clip's length; negative plays it backwards.
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;

    bool IsLeaf() const { return m_ClipID != kBlendTreeNoID; }

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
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

// Node 0 is the root; every child's index is greater than its parent's.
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
// parent and in range, and each inner node's data sized for its children
// (neighbours in range). reason names the first fault.
bool CheckBlendTreeConstant(const BlendTreeConstant& tree, std::string& reason);

struct BlendTreeInput
{
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeLeaf
{
    float m_Weight = 0.0f;
    // -1 ends the used slots.
    int32_t m_ID = -1;
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
};

struct BlendTreeOutput
{
    uint32_t m_MaxLeafCount = 0;
    float m_Duration = 0.0f;
    BlendTreeLeaf* m_Leaves = nullptr;
};

struct BlendTreeWorkspace
{
    uint32_t m_NodeCount = 0;
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    uint32_t* m_Scratch = nullptr;
    // Per child its polar coordinates (freeform directional) or its offset from the input (cartesian).
    float2* m_PairScratch = nullptr;
};

// Where the clips of a tree's leaves are: m_First points at the clip pointer
// of entry 0, the next entry's pointer m_Stride bytes further on (a plain
// pointer array, or the clip field of an array of larger entries).
struct BlendTreeClipList
{
    const ClipMuscleConstant* const* m_First = nullptr;
    uint32_t m_Count = 0;
    size_t m_Stride = sizeof(const ClipMuscleConstant*);

    // Stop time minus start time; 0 for an entry without clip or past the end.
    float ClipLength(uint32_t index) const;
};

BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t leafCapacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCapacity, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// Fills the output with the leaves of positive weight, in node order, and the
// weighted duration (1 when no leaf plays); returns how many were written.
// Leaf k of the tree plays clip list entry firstClipIndex + k.
uint32_t EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                           BlendTreeWorkspace& workspace, const BlendTreeClipList& clips, uint32_t firstClipIndex);

// The weights of the node's children by its blend type; other types leave the weights as they were.
void ComputeBlendNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* childWeights,
                             float x, float y);
void ComputeBlend1dWeights(const Blend1dDataConstant& data, float* childWeights, float x);
void ComputeBlendSimpleDirectional2dWeights(const Blend2dDataConstant& data, float* childWeights, float x, float y);
void ComputeBlendFreeformDirectional2dWeights(const Blend2dDataConstant& data, float* childWeights, uint32_t* scratch,
                                              float2* polar, float x, float y);
void ComputeBlendFreeformCartesian2dWeights(const Blend2dDataConstant& data, float* childWeights, uint32_t* scratch,
                                            float2* offsets, float x, float y);

// The most leaves that can play at once (0 for an empty tree).
uint32_t GetBlendTreeMaxLeafCount(const BlendTreeConstant& tree);
} // namespace kinetra
