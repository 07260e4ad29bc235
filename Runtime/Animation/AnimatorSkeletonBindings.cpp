/*
 * Ties the nodes of an avatar's skeleton to scene transforms by hashed path and copies evaluated
 * poses onto them. Both creation functions first flatten the hierarchy into a list of path hashes;
 * one then fills a slot per skeleton node, the other keeps direct children of the root together
 * with the node each follows. The finished record is registered as user data on its transforms, so
 * it must stay at its address until the destroy function has unregistered it. The apply functions
 * walk the slots and skip empty ones. Local pose writes only leave pending bits, which have to be
 * sent afterwards.
 */
#include "Runtime/Animation/AnimatorSkeletonBindings.h"

#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/Math.h"

namespace
{
// Marks node slots while they are chosen; never left in a finished record.
Transform* const kNodeMarker = reinterpret_cast<Transform*>(~uintptr_t(0));

// Only destruction matters here: slots holding the object are emptied so that later pose writes
// skip them instead of following a dead pointer. Both arrays are scanned because the two kinds of
// record share this callback; the array a record does not use has a count of 0.
void OnBoundTransformEvent(void* userData, Object* object, int eventKind)
{
    if (eventKind != kWillDestroyEvent)
        return;
    AnimatorSkeletonBindings* bindings = static_cast<AnimatorSkeletonBindings*>(userData);
    for (uint32_t i = 0; i < bindings->nodeCount; ++i)
        if (bindings->nodeTransforms[i] == object)
            bindings->nodeTransforms[i] = nullptr;
    for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        if (bindings->exposed[i].transform == object)
            bindings->exposed[i].transform = nullptr;
}

// Registers the callback and record at most once per transform, and accepts the null slots of
// nodes without a transform.
void Watch(Transform* transform, AnimatorSkeletonBindings* bindings)
{
    if (transform != nullptr && !transform->HasEvent(OnBoundTransformEvent, bindings))
        transform->AddEvent(OnBoundTransformEvent, bindings);
}

void Unwatch(Transform* transform, AnimatorSkeletonBindings* bindings)
{
    if (transform != nullptr)
        transform->RemoveEvent(OnBoundTransformEvent, bindings);
}

// Linear search that returns the first position holding the hash. A missing avatar or missing list
// gives -1, the same as an unknown hash, so callers need a single test.
int32_t NameListPosition(const kinetra::AvatarConstant* avatar, uint32_t hash)
{
    const uint32_t* ids = avatar != nullptr ? avatar->m_SkeletonNameIDArray.Get() : nullptr;
    for (uint32_t i = 0; ids != nullptr && i < avatar->m_SkeletonNameIDCount; ++i)
        if (ids[i] == hash)
            return int32_t(i);
    return -1;
}

const kinetra::Skeleton* SkeletonOf(const kinetra::AvatarConstant* avatar)
{
    return avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
}

// The node whose pose an exposed child follows: its skinned mesh's root bone when the skeleton has it.
int32_t ExposedPoseNode(Transform& transform, const kinetra::AvatarConstant* avatar, int32_t ownNode)
{
    // Each missing link (game object, renderer, mesh, root bone hash, skeleton) falls back to the
    // child's own node, which may itself be -1. The own node comes from the name-id list while the
    // bone comes from the skeleton, so both orders must agree for the result to index a pose.
    GameObject* go = transform.GetGameObjectPtr();
    SkinnedMeshRenderer* renderer = go != nullptr ? go->QueryComponent<SkinnedMeshRenderer>() : nullptr;
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    const kinetra::Skeleton* skeleton = SkeletonOf(avatar);
    if (mesh == nullptr || mesh->GetRootBoneNameHash() == 0 || skeleton == nullptr)
        return ownNode;
    const int32_t bone = kinetra::SkeletonFindNode(skeleton, mesh->GetRootBoneNameHash());
    return bone != -1 ? bone : ownNode;
}

// Replaces position and rotation and passes the current scale back in, because the setter takes
// all three. The change is only added to the pending mask; nothing is announced here.
void WriteLocalPose(Transform& transform, const kinetra::xform& x)
{
    const Vector3f position(x.t.x, x.t.y, x.t.z);
    const Quaternionf rotation = NormalizedRotation(x.q.x, x.q.y, x.q.z, x.q.w);
    transform.SetLocalValuesInternal(position, rotation, transform.GetLocalScale());
    int mask = kPositionChanged | kRotationChanged;
    // With an odd number of negative scale axes a new rotation is reported as a scale change too,
    // although the scale value itself stays the same.
    if ((transform.GetScaleKind() & kOddNegativeScaleTransform) != 0)
        mask |= kScaleChanged;
    transform.AddPendingChangeMask(mask);
}
} // namespace

Quaternionf NormalizedRotation(float x, float y, float z, float w)
{
    const kinetra::float4 q{x, y, z, w};
    // A zero quaternion has no direction and normalising it would divide by zero, so it becomes
    // identity. For example (0, 0, 0, 2) gives (0, 0, 0, 1), while (0, 0, 0, 0) takes this branch.
    if (kinetra::Dot4(q, q) == 0.0f)
        return Quaternionf::identity();
    const kinetra::float4 n = kinetra::Normalize(q);
    return Quaternionf(n.x, n.y, n.z, n.w);
}

void CollectTransformsWithPathHash(Transform& transform, uint32_t crcState, std::vector<TransformPathEntry>& list,
                                   const kinetra::AvatarConstant* avatar, bool bySkeleton)
{
    // The unfinished CRC state is handed down and extended by one name per level, so a deep path
    // is never hashed again from the root. Finishing it here yields this transform's hash without
    // disturbing the state its children continue from.
    TransformPathEntry entry;
    entry.pathHash = FinishPathCRC(crcState);
    entry.transform = &transform;
    entry.nodeIndex = bySkeleton ? kinetra::SkeletonFindNode(SkeletonOf(avatar), entry.pathHash)
                                 : NameListPosition(avatar, entry.pathHash);
    list.push_back(entry);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* child = transform.GetChild(i);
        GameObject* go = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        // A child without a game object has no name to hash, so its whole subtree is left out as
        // well.
        if (go == nullptr)
            continue;
        CollectTransformsWithPathHash(*child, ContinuePathCRC(crcState, '/', go->GetName()), list, avatar, bySkeleton);
    }
}

AnimatorSkeletonBindings* CreateSkeletonBindings(Transform& root, const kinetra::AvatarConstant* avatar,
                                                 kinetra::memory::Allocator& allocator)
{
    std::vector<TransformPathEntry> list;
    CollectTransformsWithPathHash(root, kCRC32StartState, list, avatar, true);
    AnimatorSkeletonBindings* bindings = kinetra::memory::NewRecord<AnimatorSkeletonBindings>(allocator);
    if (bindings == nullptr)
        return nullptr;
    // An avatar without a skeleton still yields a record, with no nodes; null is returned only
    // when the record itself cannot be allocated.
    const kinetra::Skeleton* skeleton = SkeletonOf(avatar);
    if (skeleton == nullptr || skeleton->m_Count == 0)
        return bindings;
    bindings->nodeTransforms = kinetra::memory::NewArray<Transform*>(allocator, skeleton->m_Count);
    if (bindings->nodeTransforms == nullptr)
        return bindings;
    bindings->nodeCount = skeleton->m_Count;

    const int32_t* listed = avatar->m_HumanSkeletonIndexArray.Get();
    const uint32_t listedCount = listed != nullptr ? avatar->m_HumanSkeletonIndexCount : 0;
    const kinetra::Node* nodes = skeleton->m_Node.Get();
    // Nodes are marked first and bound afterwards, so only wanted nodes can receive a transform.
    // Nothing is marked when this walk starts, so meeting a marker means the parent links loop,
    // and the walk stops instead of running forever.
    if (listedCount != 0 && nodes != nullptr)
        // The first listed node and its ancestors: the chain from the skeleton root to the human root.
        for (int32_t node = listed[0]; node >= 0 && uint32_t(node) < bindings->nodeCount; node = nodes[node].m_ParentId)
        {
            if (bindings->nodeTransforms[node] == kNodeMarker)
                break;
            bindings->nodeTransforms[node] = kNodeMarker;
        }
    for (uint32_t i = 0; i < listedCount; ++i)
        if (listed[i] >= 0 && uint32_t(listed[i]) < bindings->nodeCount)
            bindings->nodeTransforms[listed[i]] = kNodeMarker;

    // Replacing the marker also closes the slot: if two transforms share a path hash, the first in
    // depth-first order is bound and the later one no longer finds a marker.
    for (const TransformPathEntry& entry : list)
        if (entry.nodeIndex != -1 && bindings->nodeTransforms[entry.nodeIndex] == kNodeMarker)
        {
            bindings->nodeTransforms[entry.nodeIndex] = entry.transform;
            bindings->changeMask = kPositionChanged | kRotationChanged;
        }
    // Marked nodes without a matching transform become null before the next loop, since Watch
    // would call through the marker as if it were a real transform.
    for (uint32_t i = 0; i < bindings->nodeCount; ++i)
        if (bindings->nodeTransforms[i] == kNodeMarker)
            bindings->nodeTransforms[i] = nullptr;
    for (uint32_t i = 0; i < bindings->nodeCount; ++i)
        Watch(bindings->nodeTransforms[i], bindings);
    return bindings;
}

AnimatorSkeletonBindings* CreateExposedTransformBindings(Transform& root, const kinetra::AvatarConstant* avatar,
                                                         kinetra::memory::Allocator& allocator)
{
    std::vector<TransformPathEntry> list;
    CollectTransformsWithPathHash(root, kCRC32StartState, list, avatar, false);
    std::vector<ExposedTransformEntry> kept;
    for (const TransformPathEntry& entry : list)
    {
        // The list covers the whole hierarchy, but only direct children of the root count as
        // exposed. This also drops the root's own entry, as the root is not its own parent.
        if (entry.transform->GetParent() != &root)
            continue;
        ExposedTransformEntry exposed;
        exposed.transform = entry.transform;
        exposed.ownNode = entry.nodeIndex;
        exposed.poseNode = ExposedPoseNode(*entry.transform, avatar, entry.nodeIndex);
        // A child unknown to the name list is still kept when its mesh's root bone gives it a
        // node; it is dropped only if both lookups end in -1.
        if (exposed.poseNode != -1)
            kept.push_back(exposed);
    }
    AnimatorSkeletonBindings* bindings = kinetra::memory::NewRecord<AnimatorSkeletonBindings>(allocator);
    if (bindings == nullptr)
        return nullptr;
    bindings->exposed = kinetra::memory::NewArray<ExposedTransformEntry>(allocator, kept.size());
    if (bindings->exposed != nullptr)
    {
        bindings->exposedCount = uint32_t(kept.size());
        for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        {
            bindings->exposed[i] = kept[i];
            // The record's address is the event's user data, so watching has to wait until the
            // record exists; the temporary list can then go away.
            Watch(kept[i].transform, bindings);
        }
    }
    return bindings;
}

// Events are removed before memory is released, because a transform destroyed later would
// otherwise call back into a freed record. The transforms themselves belong to the scene and are
// left alone.
void DestroySkeletonBindings(AnimatorSkeletonBindings* bindings, kinetra::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    for (uint32_t i = 0; i < bindings->nodeCount; ++i)
        Unwatch(bindings->nodeTransforms[i], bindings);
    for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        Unwatch(bindings->exposed[i].transform, bindings);
    if (bindings->nodeTransforms != nullptr)
        allocator.Deallocate(bindings->nodeTransforms);
    if (bindings->exposed != nullptr)
        allocator.Deallocate(bindings->exposed);
    allocator.Deallocate(bindings);
}

void ApplySkeletonLocalPose(const AnimatorSkeletonBindings& bindings, const kinetra::SkeletonPose& pose)
{
    const kinetra::xform* rows = pose.m_X.Get();
    // Takes the smaller of the pose and slot counts: a pose of 40 rows over 60 nodes writes nodes
    // 1 to 39 and leaves the others as they are.
    const uint32_t count = rows != nullptr && pose.m_Count < bindings.nodeCount ? pose.m_Count : bindings.nodeCount;
    for (uint32_t i = 1; rows != nullptr && i < count; ++i)
        if (Transform* transform = bindings.nodeTransforms[i])
            WriteLocalPose(*transform, rows[i]);
}

void ApplyExposedTransformPose(const AnimatorSkeletonBindings& bindings, const kinetra::SkeletonPose& pose)
{
    const kinetra::xform* rows = pose.m_X.Get();
    for (uint32_t i = 0; rows != nullptr && i < bindings.exposedCount; ++i)
    {
        const ExposedTransformEntry& entry = bindings.exposed[i];
        // The stored node was never checked against this pose's size, so it is tested on each
        // call, along with transforms that were destroyed since creation.
        if (entry.transform == nullptr || entry.poseNode < 0 || uint32_t(entry.poseNode) >= pose.m_Count)
            continue;
        const kinetra::xform& x = rows[entry.poseNode];
        entry.transform->SetPositionAndRotation(Vector3f(x.t.x, x.t.y, x.t.z),
                                                NormalizedRotation(x.q.x, x.q.y, x.q.z, x.q.w));
    }
}
