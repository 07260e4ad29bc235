/*
 * Builds, checks and frees skeletons and poses, and converts poses between local and global space,
 * between skeletons and to or from value arrays. Whole-pose conversions rely on parents standing
 * before their children, the order CheckSkeleton tests; the chain versions follow parent links
 * between a node and a stop node instead. Index arrays built by matching ids let a pose of one
 * skeleton be copied into another. Functions that convert write into storage the caller owns, and
 * do not resize it.
 */
#include "Runtime/Kinetra/Skeleton.h"

#include <algorithm>

#include "Runtime/Kinetra/ValueArray.h"

namespace kinetra
{
// Takes the record and its three arrays from one allocator, as a unit: if a needed array fails,
// whatever was obtained is handed back and the result is null. The skeleton then owns the arrays
// until DestroySkeleton, which must get the same allocator.
Skeleton* CreateSkeleton(uint32_t count, uint32_t axesCount, memory::Allocator& allocator)
{
    Skeleton* skeleton = memory::NewRecord<Skeleton>(allocator);
    if (skeleton == nullptr)
        return nullptr;
    Node* nodes = memory::NewArray<Node>(allocator, count, 4);
    uint32_t* ids = memory::NewArray<uint32_t>(allocator, count, 4);
    Axes* axes = memory::NewArray<Axes>(allocator, axesCount, 16);
    // A null array counts as a failure just when its count is not 0, so a skeleton without axes is
    // valid.
    if ((count != 0 && (nodes == nullptr || ids == nullptr)) || (axesCount != 0 && axes == nullptr))
    {
        allocator.Deallocate(axes);
        allocator.Deallocate(ids);
        allocator.Deallocate(nodes);
        allocator.Deallocate(skeleton);
        return nullptr;
    }
    skeleton->m_Count = count;
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    skeleton->m_AxesCount = axesCount;
    skeleton->m_AxesArray.Set(axes);
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    if (!skeleton->m_AxesArray.IsNull())
        allocator.Deallocate(skeleton->m_AxesArray.Get());
    if (!skeleton->m_ID.IsNull())
        allocator.Deallocate(skeleton->m_ID.Get());
    if (!skeleton->m_Node.IsNull())
        allocator.Deallocate(skeleton->m_Node.Get());
    // The record goes last because the array pointers are read from it.
    allocator.Deallocate(skeleton);
}

// Returns the text of the first problem found, so later ones show up after that is mended. For
// node 3, parents -1 to 2 pass, while 3 or 5 are refused.
const char* CheckSkeleton(const Skeleton& skeleton)
{
    if (skeleton.m_Count != 0 && (skeleton.m_Node.IsNull() || skeleton.m_ID.IsNull()))
        return "the skeleton's node or id array is missing";
    if (skeleton.m_AxesCount != 0 && skeleton.m_AxesArray.IsNull())
        return "the skeleton's axes array is missing";
    const Node* nodes = skeleton.m_Node.Get();
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        // Every walk reads the parent's result first, so a parent must come earlier.
        if (nodes[i].m_ParentId < -1 || nodes[i].m_ParentId >= int32_t(i))
            return "a skeleton node's parent does not come before it";
        if (i == 0 && nodes[i].m_ParentId != -1)
            return "the skeleton's first node is not a root";
        if (nodes[i].m_AxesId < -1 || (nodes[i].m_AxesId >= 0 && uint32_t(nodes[i].m_AxesId) >= skeleton.m_AxesCount))
            return "a skeleton node's axes index is out of range";
    }
    return nullptr;
}

// A null skeleton gives an empty pose. If the transform array cannot be allocated the pose is
// still returned, with m_Count 0, so a caller has to look at the count as well as the pointer.
SkeletonPose* CreateSkeletonPose(const Skeleton* skeleton, memory::Allocator& allocator)
{
    SkeletonPose* pose = memory::NewRecord<SkeletonPose>(allocator, 16);
    if (pose == nullptr)
        return nullptr;
    const uint32_t count = skeleton != nullptr ? skeleton->m_Count : 0;
    xform* transforms = memory::NewArray<xform>(allocator, count, 16);
    // Identity everywhere, so the pose can be read before anything is written to it.
    for (uint32_t i = 0; transforms != nullptr && i < count; ++i)
        transforms[i] = xform::Identity();
    pose->m_X.Set(transforms);
    pose->m_Count = transforms != nullptr ? count : 0;
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    if (!pose->m_X.IsNull())
        allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination)
{
    // The shorter pose sets the length; further transforms in the destination keep their values.
    const uint32_t n = std::min(source.m_Count, destination.m_Count);
    if (n != 0)
        std::copy_n(source.m_X.Get(), n, destination.m_X.Get());
}

// Scatters source node k to destination node indices[k]. With indices {2, -1, 0}, node 0 goes to
// 2, node 1 is dropped and node 2 goes to 0. Destination nodes that no entry names are left alone,
// and if two entries name the same one the later wins.
void SkeletonPoseCopyToIndices(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                               const int32_t* indices)
{
    const xform* from = source.m_X.Get();
    xform* to = destination.m_X.Get();
    for (uint32_t k = 0; k < count && k < source.m_Count; ++k)
        if (indices[k] >= 0 && uint32_t(indices[k]) < destination.m_Count)
            to[indices[k]] = from[k];
}

// Linear search; with duplicate ids the lowest index is returned, and -1 means not found.
int32_t SkeletonFindNode(const Skeleton* skeleton, uint32_t id)
{
    if (skeleton == nullptr)
        return -1;
    const uint32_t* ids = skeleton->m_ID.Get();
    for (uint32_t i = 0; ids != nullptr && i < skeleton->m_Count; ++i)
        if (ids[i] == id)
            return int32_t(i);
    return -1;
}

// out needs a.m_Count entries: for each node of a, the index in b of the node with the same id, or
// -1. The cost is the product of the two node counts, so build it once and keep it.
void SkeletonBuildIndexArray(int32_t* out, const Skeleton& a, const Skeleton& b)
{
    const uint32_t* ids = a.m_ID.Get();
    for (uint32_t i = 0; i < a.m_Count; ++i)
        out[i] = SkeletonFindNode(&b, ids[i]);
}

// Inverts an array from SkeletonBuildIndexArray; out needs b.m_Count entries. With indices {2, -1,
// 0} and four nodes in b, out becomes {2, -1, 0, -1}. If several nodes of a map to one node of b,
// the last is kept.
void SkeletonBuildReverseIndexArray(int32_t* out, const int32_t* indices, const Skeleton& a, const Skeleton& b)
{
    // The fill comes first, so out must not share memory with indices.
    std::fill_n(out, b.m_Count, -1);
    for (uint32_t i = 0; i < a.m_Count; ++i)
        if (indices[i] >= 0 && uint32_t(indices[i]) < b.m_Count)
            out[indices[i]] = int32_t(i);
}

// Both poses need at least as many transforms as the skeleton has nodes. l[i] is read before g[i]
// is written, so local and global may be the same pose.
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    const Node* nodes = skeleton.m_Node.Get();
    const xform* l = local.m_X.Get();
    xform* g = global.m_X.Get();
    if (skeleton.m_Count == 0)
        return;
    g[0] = l[0];
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        g[i] = XformMul(g[nodes[i].m_ParentId], l[i]);
}

// Takes the parent's global transform off the node's own. In place, a forward walk would replace a
// parent's global by its local before the children had used it.
void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local)
{
    const Node* nodes = skeleton.m_Node.Get();
    const xform* g = global.m_X.Get();
    xform* l = local.m_X.Get();
    // Back to front, so the walk can also run in place.
    for (uint32_t i = skeleton.m_Count; i-- > 0;)
        l[i] = nodes[i].m_ParentId < 0 ? g[i] : XformInvMul(g[nodes[i].m_ParentId], g[i]);
}

namespace SkeletonDetail
{
// From stopNode (or the first root met on the way up) down to node, so each parent is done first.
template <class Compose>
void WalkDown(const Node* nodes, int32_t node, int32_t stopNode, Compose compose)
{
    int32_t path[64];
    int depth = 0;
    for (int32_t a = node;;)
    {
        const int32_t c = nodes[a].m_ParentId;
        // The buffer holds 64 nodes. On a chain numbered 0 to 99 and walked from 99, it takes 99
        // down to 36, and the recursion composes 0 to 35 before these are unwound.
        if (depth == 64)
        {
            // Deeper than any rig: finish the top of the chain first, recursively.
            WalkDown(nodes, a, stopNode, compose);
            break;
        }
        path[depth++] = a;
        // stopNode itself is part of the path. If it is not an ancestor of node, the walk ends at
        // the root.
        if (c < 0 || a == stopNode)
            break;
        a = c;
    }
    // The node stored last is the topmost, so popping visits parents first.
    while (depth > 0)
        compose(path[--depth]);
}
} // namespace SkeletonDetail

// Refreshes the globals from stopNode down to node and no others. Since stopNode is recomputed
// too, its parent's global must already be up to date unless it is a root.
void SkeletonPoseComputeGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                    int32_t node, int32_t stopNode)
{
    const Node* nodes = skeleton.m_Node.Get();
    const xform* l = local.m_X.Get();
    xform* g = global.m_X.Get();
    SkeletonDetail::WalkDown(nodes, node, stopNode,
                             [&](int32_t a)
                             {
                                 const int32_t c = nodes[a].m_ParentId;
                                 g[a] = c < 0 ? l[a] : XformMul(g[c], l[a]);
                             });
}

// As SkeletonPoseComputeGlobalChain, but for rotations alone: t and s of the global pose keep
// their old values. Normalising at each link stops rounding errors from growing along the chain.
void SkeletonPoseComputeGlobalQChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                     int32_t node, int32_t stopNode)
{
    const Node* nodes = skeleton.m_Node.Get();
    const xform* l = local.m_X.Get();
    xform* g = global.m_X.Get();
    SkeletonDetail::WalkDown(nodes, node, stopNode,
                             [&](int32_t a)
                             {
                                 const int32_t c = nodes[a].m_ParentId;
                                 g[a].q = c < 0 ? l[a].q : Normalize(QuatMul(g[c].q, l[a].q));
                             });
}

namespace SkeletonDetail
{
// From node up to stopNode (or the first root met), each node once.
template <class Visit>
void WalkUp(const Node* nodes, int32_t node, int32_t stopNode, Visit visit)
{
    for (int32_t a = node;;)
    {
        const int32_t c = nodes[a].m_ParentId;
        // Visiting the child before its parent lets the local chains run in place: the parent's
        // global is still intact when the child needs it.
        visit(a, c);
        if (c < 0 || a == stopNode)
            return;
        a = c;
    }
}
} // namespace SkeletonDetail

// Converts stopNode as well, so the global of stopNode's parent is read and must be valid. Nodes
// off the chain keep their locals.
void SkeletonPoseComputeLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                   int32_t node, int32_t stopNode)
{
    const xform* g = global.m_X.Get();
    xform* l = local.m_X.Get();
    SkeletonDetail::WalkUp(skeleton.m_Node.Get(), node, stopNode,
                           [&](int32_t a, int32_t c) { l[a] = c < 0 ? g[a] : XformInvMul(g[c], g[a]); });
}

// Rotations alone, the conjugate of the parent's global serving as its inverse, which holds for
// unit quaternions. The t and s of the locals are not touched.
void SkeletonPoseComputeLocalQChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                    int32_t node, int32_t stopNode)
{
    const xform* g = global.m_X.Get();
    xform* l = local.m_X.Get();
    SkeletonDetail::WalkUp(skeleton.m_Node.Get(), node, stopNode,
                           [&](int32_t a, int32_t c)
                           { l[a].q = c < 0 ? g[a].q : Normalize(QuatMul(QuatConj(g[c].q), g[a].q)); });
}

void ValuesToSkeletonPose(const Skeleton& skeleton, SkeletonPose& pose, const ValueArray& values,
                          const SkeletonPose& defaultPose, const SkeletonTQSMap* bindings, const int32_t* skip,
                          uint32_t firstNode)
{
    xform* x = pose.m_X.Get();
    const xform* d = defaultPose.m_X.Get();
    const float4* t = values.m_PositionValues.Get();
    const float4* q = values.m_QuaternionValues.Get();
    const float4* s = values.m_ScaleValues.Get();
    const uint32_t n = std::min({skeleton.m_Count, pose.m_Count, defaultPose.m_Count});
    for (uint32_t i = firstNode; i < n; ++i)
    {
        // skip has one entry per node, and a value other than -1 leaves the node's transform as it
        // was, without taking the default.
        if (skip != nullptr && skip[i] != -1)
            continue;
        const SkeletonTQSMap& b = bindings[i];
        // The three parts are resolved separately: a binding of T -1, Q 5, S -1 takes the rotation
        // from value 5 and the position and scale from the default pose.
        x[i].t = b.m_TIndex >= 0 && uint32_t(b.m_TIndex) < values.m_PositionCount ? t[b.m_TIndex] : d[i].t;
        x[i].q = b.m_QIndex >= 0 && uint32_t(b.m_QIndex) < values.m_QuaternionCount ? q[b.m_QIndex] : d[i].q;
        x[i].s = b.m_SIndex >= 0 && uint32_t(b.m_SIndex) < values.m_ScaleCount ? s[b.m_SIndex] : d[i].s;
    }
}

// Reverse of ValuesToSkeletonPose, with no default pose: a part whose index is -1 or out of range
// is not stored. If two nodes are bound to one value, the later node's is kept.
void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, ValueArray& values,
                          const SkeletonTQSMap* bindings, const int32_t* skip, uint32_t firstNode)
{
    const xform* x = pose.m_X.Get();
    float4* t = values.m_PositionValues.Get();
    float4* q = values.m_QuaternionValues.Get();
    float4* s = values.m_ScaleValues.Get();
    const uint32_t n = std::min(skeleton.m_Count, pose.m_Count);
    for (uint32_t i = firstNode; i < n; ++i)
    {
        if (skip != nullptr && skip[i] != -1)
            continue;
        const SkeletonTQSMap& b = bindings[i];
        if (b.m_TIndex >= 0 && uint32_t(b.m_TIndex) < values.m_PositionCount)
            t[b.m_TIndex] = x[i].t;
        if (b.m_QIndex >= 0 && uint32_t(b.m_QIndex) < values.m_QuaternionCount)
            q[b.m_QIndex] = x[i].q;
        if (b.m_SIndex >= 0 && uint32_t(b.m_SIndex) < values.m_ScaleCount)
            s[b.m_SIndex] = x[i].s;
    }
}
} // namespace kinetra
