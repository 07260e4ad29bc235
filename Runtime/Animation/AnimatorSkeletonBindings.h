#pragma once

// Skeleton nodes of an avatar tied to scene transforms by path hash. With a
// transform hierarchy every node the avatar lists gets the transform at its
// path and receives local poses; without one (an optimised hierarchy) only
// the exposed transforms, the direct children of the avatar root, take part
// and receive world poses. Bound transforms are watched: one being destroyed
// empties its slots.

#include <cstdint>
#include <vector>

#include "Runtime/Kinetra/Allocator.h"

class Transform;
namespace kinetra
{
struct AvatarConstant;
struct SkeletonPose;
} // namespace kinetra

struct TransformPathEntry
{
    // CRC-32 of the '/'-joined names below the root; 0 for the root.
    uint32_t pathHash = 0;
    Transform* transform = nullptr;
    int32_t nodeIndex = -1;
};

struct ExposedTransformEntry
{
    Transform* transform = nullptr;
    // Position in the avatar's node name-id list.
    int32_t ownNode = -1;
    // The skeleton node whose pose it receives.
    int32_t poseNode = -1;
};

struct AnimatorSkeletonBindings
{
    // Hierarchy mode: one transform per skeleton node (null where none is bound).
    uint32_t nodeCount = 0;
    Transform** nodeTransforms = nullptr;
    // Pending-change bits the pose writes leave (position and rotation) when any node is bound.
    uint32_t changeMask = 0;
    // Optimised mode.
    uint32_t exposedCount = 0;
    ExposedTransformEntry* exposed = nullptr;
};

// The transform and, recursively in child order, its descendants. The node
// index comes, by skeleton, from the skeleton node with the path's id, else
// from the path hash's position in the avatar's name-id list.
void CollectTransformsWithPathHash(Transform& transform, uint32_t crcState, std::vector<TransformPathEntry>& list,
                                   const kinetra::AvatarConstant* avatar, bool bySkeleton);

AnimatorSkeletonBindings* CreateSkeletonBindings(Transform& root, const kinetra::AvatarConstant* avatar,
                                                 kinetra::memory::Allocator& allocator);
AnimatorSkeletonBindings* CreateExposedTransformBindings(Transform& root, const kinetra::AvatarConstant* avatar,
                                                         kinetra::memory::Allocator& allocator);
void DestroySkeletonBindings(AnimatorSkeletonBindings* bindings, kinetra::memory::Allocator& allocator);

// Local translation and normalised rotation of every bound node but node 0;
// pending bits only, no notification, no scale.
void ApplySkeletonLocalPose(const AnimatorSkeletonBindings& bindings, const kinetra::SkeletonPose& pose);
// World position and normalised rotation of every exposed transform.
void ApplyExposedTransformPose(const AnimatorSkeletonBindings& bindings, const kinetra::SkeletonPose& pose);

// The spellings the Animator's side uses.
inline AnimatorSkeletonBindings* CreateAvatarBindings(Transform& root, const kinetra::AvatarConstant* avatar,
                                                      kinetra::memory::Allocator& allocator)
{
    return CreateSkeletonBindings(root, avatar, allocator);
}
inline AnimatorSkeletonBindings* CreateExposedAvatarBindings(Transform& root, const kinetra::AvatarConstant* avatar,
                                                             kinetra::memory::Allocator& allocator)
{
    return CreateExposedTransformBindings(root, avatar, allocator);
}
inline void DestroyAvatarBindings(AnimatorSkeletonBindings* bindings, kinetra::memory::Allocator& allocator)
{
    DestroySkeletonBindings(bindings, allocator);
}
inline void CopySkeletonPoseToBoundTransforms(const AnimatorSkeletonBindings& bindings,
                                              const kinetra::SkeletonPose& pose)
{
    ApplySkeletonLocalPose(bindings, pose);
}
inline void WriteExposedTransforms(const AnimatorSkeletonBindings& bindings, const kinetra::SkeletonPose& pose)
{
    ApplyExposedTransformPose(bindings, pose);
}

// Shared with the value bindings: the rotation of a pose or value row, normalised (identity for zero).
struct Quaternionf;
Quaternionf NormalizedRotation(float x, float y, float z, float w);
