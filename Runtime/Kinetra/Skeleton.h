#pragma once

// A skeleton is a flat node array, parents before children (node 0 the
// root); a pose is one xform per node, local or global. The conversions read
// the parent's result by index and allocate nothing.

#include <cstdint>

#include "Runtime/Kinetra/Allocator.h"
#include "Runtime/Kinetra/BlobTransfer.h"
#include "Runtime/Kinetra/Math.h"

namespace kinetra
{
struct ValueArray;

struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    static constexpr size_t kStreamSize = 8;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

// Angles (radians) a muscle reaches at -1 and +1, per lane.
struct Limit
{
    float4 m_Min{1, 1, 1, 1};
    float4 m_Max{-1, -1, -1, -1};

    static const char* GetTypeString() { return "Limit"; }
    static constexpr size_t kStreamSize = 32;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

// Muscle axes of a node: the frame's pre and post rotations, lane signs, limits, bone length.
struct Axes
{
    float4 m_PreQ{0, 0, 0, 1};
    float4 m_PostQ{0, 0, 0, 1};
    float4 m_Sgn{1, 1, 1, 1};
    Limit m_Limit;
    float m_Length = 1.0f;
    uint32_t m_Type = 3;

    static const char* GetTypeString() { return "Axes"; }
    static constexpr size_t kStreamSize = 88;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }
};

struct Skeleton
{
    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;

    static const char* GetTypeString() { return "Skeleton"; }
    // The node count is stored twice, before the nodes and before the ids.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(m_Count, m_Node, "m_Node", transfer);
        TransferSharedCountArray(m_Count, m_ID, "m_ID", transfer);
        TransferOffsetArray(m_AxesCount, m_AxesArray, "m_AxesArray", transfer);
    }
    const char* Check() const;
};

struct SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<xform> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferOffsetArray(m_Count, m_X, "m_X", transfer);
    }
};

// Three value indices per node (position, rotation, scale); -1 for none.
struct SkeletonTQSMap
{
    int32_t m_TIndex = -1;
    int32_t m_QIndex = -1;
    int32_t m_SIndex = -1;
};

// A skeleton with count nodes (roots, ids 0) and axesCount default axes, for
// hierarchies made at run time; the caller fills parents and ids.
Skeleton* CreateSkeleton(uint32_t count, uint32_t axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
// Why the skeleton cannot be evaluated (a parent at or after its node, an axes
// index out of range, arrays missing), or null when it is sound.
const char* CheckSkeleton(const Skeleton& skeleton);
inline const char* Skeleton::Check() const
{
    return CheckSkeleton(*this);
}

SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination);
void SkeletonPoseCopyToIndices(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                               const int32_t* indices);

int32_t SkeletonFindNode(const Skeleton* skeleton, uint32_t id);
void SkeletonBuildIndexArray(int32_t* out, const Skeleton& a, const Skeleton& b);
void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* indices, const Skeleton& a, const Skeleton& b);

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t node, int32_t stopNode);
void SkeletonPoseComputeGlobalQChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                     int32_t node, int32_t stopNode);
void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   int32_t node, int32_t stopNode);
void SkeletonPoseComputeLocalQChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                    int32_t node, int32_t stopNode);
// Whole pose, global to local (the root's local is its global).
void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local);

// Between value arrays and poses through per-node bindings. A node is
// written from the values when skip is null or its skip entry is -1; a binding
// of -1 (or out of the value range) takes that part from the default pose.
void ValuesToSkeletonPose(const Skeleton& skeleton, SkeletonPose& pose, const ValueArray& values,
                          const SkeletonPose& defaultPose, const SkeletonTQSMap* bindings, const int32_t* skip,
                          uint32_t firstNode);
void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, ValueArray& values,
                          const SkeletonTQSMap* bindings, const int32_t* skip, uint32_t firstNode);
} // namespace kinetra
