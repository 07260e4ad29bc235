#pragma once

// The constant of an avatar: the skeleton of all the model's transforms with
// its poses, the optional humanoid description and how its nodes map onto the
// avatar skeleton, and the bone and skeleton that carry root motion.

#include <cstdint>

#include "Runtime/Kinetra/BlobTransfer.h"
#include "Runtime/Kinetra/Human.h"
#include "Runtime/Kinetra/Skeleton.h"

namespace kinetra
{
struct alignas(16) AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX = xform::Identity();
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        TransferOffsetRecord(m_AvatarSkeleton, "m_AvatarSkeleton", transfer);
        TransferOffsetRecord(m_AvatarSkeletonPose, "m_AvatarSkeletonPose", transfer);
        TransferOffsetRecord(m_DefaultPose, "m_DefaultPose", transfer);
        TransferOffsetArray(m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray", transfer);
        TransferOffsetRecord(m_Human, "m_Human", transfer);
        TransferOffsetArray(m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray",
                            transfer);
        TransferOffsetArray(m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndexArray,
                            "m_HumanSkeletonReverseIndexArray", transfer);
        transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
        TransferOffsetRecord(m_RootMotionSkeleton, "m_RootMotionSkeleton", transfer);
        TransferOffsetRecord(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose", transfer);
        TransferOffsetArray(m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndexArray,
                            "m_RootMotionSkeletonIndexArray", transfer);
        transfer.Align();
    }
    // Why the runtime could not use the constant (an unsound skeleton or
    // human, a pose of another size, an index naming a node that does not
    // exist, an id array of the wrong length), or null. The human index array
    // may be short: the avatar repairs it after loading.
    const char* Check() const;
};

// Set when the human is present and its skeleton has nodes.
bool AvatarHasHuman(const AvatarConstant& constant);
// With a human, or a root-motion bone.
bool AvatarHasRootMotion(const AvatarConstant& constant);

// The given records are referenced, not copied (any may be null); the index
// arrays are built from them.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator);
// Frees the index arrays and the record; the skeletons, poses and human stay the caller's.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

// Points the human index array at count fresh entries built from the human
// and avatar skeletons, when its length disagrees with the human skeleton's.
// Answers whether it changed anything.
bool RepairHumanSkeletonIndexArray(AvatarConstant& constant, memory::Allocator& allocator);
} // namespace kinetra
