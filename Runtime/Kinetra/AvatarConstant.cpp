/*
 * Checks, builds, repairs and frees the constant that ties an avatar skeleton to its human or root
 * motion skeleton. The ties are index arrays: one entry per node of the source skeleton, naming a
 * node of the target skeleton or -1 for none. CreateAvatarConstant builds them from the skeletons
 * it is given, and Check tests that poses, lengths and indices agree with those skeletons.
 * RepairHumanSkeletonIndexArray rebuilds the human array when its length is off, which Check
 * deliberately lets pass.
 */
#include "Runtime/Kinetra/AvatarConstant.h"

namespace kinetra
{
namespace AvatarConstantDetail
{
uint32_t NodeCount(const Skeleton* skeleton)
{
    return skeleton != nullptr ? skeleton->m_Count : 0;
}

// Every entry -1 or a node below `limit`.
bool IndicesFit(const int32_t* indices, uint32_t count, uint32_t limit)
{
    // The sign is tested before the cast, because -1 cast to unsigned would exceed any limit. With
    // a limit of 0 only -1 is accepted, and a null array has no entries to reject.
    for (uint32_t i = 0; indices != nullptr && i < count; ++i)
        if (indices[i] < -1 || (indices[i] >= 0 && uint32_t(indices[i]) >= limit))
            return false;
    return true;
}

// A pose is either absent or one transform per node.
bool PoseFits(const SkeletonPose* pose, uint32_t nodes)
{
    return pose == nullptr || pose->m_Count == 0 || pose->m_Count == nodes;
}

// A zero count gives null without asking the allocator, so null means either nothing to map or a
// failed allocation.
int32_t* NewIndexArray(uint32_t count, memory::Allocator& allocator)
{
    return count != 0 ? memory::NewArray<int32_t>(allocator, count, 4) : nullptr;
}
} // namespace AvatarConstantDetail

// Stops at the first problem and returns its text. Each skeleton is checked before the poses and
// indices that are measured against its node count.
const char* AvatarConstant::Check() const
{
    using namespace AvatarConstantDetail;
    const Skeleton* skeleton = m_AvatarSkeleton.Get();
    const uint32_t nodes = NodeCount(skeleton);
    if (skeleton != nullptr)
        if (const char* reason = skeleton->Check())
            return reason;
    if (!PoseFits(m_AvatarSkeletonPose.Get(), nodes) || !PoseFits(m_DefaultPose.Get(), nodes))
        return "an avatar pose does not match the avatar skeleton";
    // A count of 0 means the avatar carries no ids, which is allowed.
    if (m_SkeletonNameIDCount != 0 && m_SkeletonNameIDCount != nodes)
        return "the avatar's name ids do not match its skeleton";

    const Human* human = m_Human.Get();
    const uint32_t humanNodes = human != nullptr ? NodeCount(human->m_Skeleton.Get()) : 0;
    if (human != nullptr)
        if (const char* reason = human->Check())
            return reason;
    // Entries are tested against the avatar skeleton, since they name avatar nodes; the length is
    // left to RepairHumanSkeletonIndexArray.
    if (!IndicesFit(m_HumanSkeletonIndexArray.Get(), m_HumanSkeletonIndexCount, nodes))
        return "the human index array names a node the avatar skeleton lacks";
    if (m_HumanSkeletonReverseIndexCount != 0 && m_HumanSkeletonReverseIndexCount != nodes)
        return "the human reverse index array does not match the avatar skeleton";
    // Here the direction is reversed: one entry per avatar node, each naming a human node. With 3
    // human and 10 avatar nodes the array has 10 entries between -1 and 2.
    if (!IndicesFit(m_HumanSkeletonReverseIndexArray.Get(), m_HumanSkeletonReverseIndexCount, humanNodes))
        return "the human reverse index array names a node the human skeleton lacks";

    // -1 stands for no bone. Without an avatar skeleton nodes is 0, so -1 is then the only value
    // that passes.
    if (m_RootMotionBoneIndex < -1 || (m_RootMotionBoneIndex >= 0 && uint32_t(m_RootMotionBoneIndex) >= nodes))
        return "the root motion bone is not a node of the avatar skeleton";
    const Skeleton* rootSkeleton = m_RootMotionSkeleton.Get();
    const uint32_t rootNodes = NodeCount(rootSkeleton);
    if (rootSkeleton != nullptr)
        if (const char* reason = rootSkeleton->Check())
            return reason;
    if (!PoseFits(m_RootMotionSkeletonPose.Get(), rootNodes))
        return "the root motion pose does not match the root motion skeleton";
    if (m_RootMotionSkeletonIndexCount != 0 && m_RootMotionSkeletonIndexCount != rootNodes)
        return "the root motion index array does not match the root motion skeleton";
    if (!IndicesFit(m_RootMotionSkeletonIndexArray.Get(), m_RootMotionSkeletonIndexCount, nodes))
        return "the root motion index array names a node the avatar skeleton lacks";
    return nullptr;
}

bool AvatarHasHuman(const AvatarConstant& constant)
{
    const Human* human = constant.m_Human.Get();
    // A human whose skeleton is missing or empty counts as no human, so callers that get true can
    // follow both pointers.
    return human != nullptr && AvatarConstantDetail::NodeCount(human->m_Skeleton.Get()) > 0;
}

bool AvatarHasRootMotion(const AvatarConstant& constant)
{
    // The comparison is with -1, not with 0, because node 0 may be the root motion bone.
    return AvatarHasHuman(constant) || constant.m_RootMotionBoneIndex != -1;
}

AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex,
                                     const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    using namespace AvatarConstantDetail;
    AvatarConstant* constant = memory::NewRecord<AvatarConstant>(allocator, 16);
    if (constant == nullptr)
        return nullptr;
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(skeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;

    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    // The human takes precedence: the root motion index array is built only when this branch is
    // not taken, even if a root motion bone is given as well.
    if (skeleton != nullptr && NodeCount(humanSkeleton) > 0)
    {
        int32_t* indices = NewIndexArray(humanSkeleton->m_Count, allocator);
        int32_t* reverse = NewIndexArray(skeleton->m_Count, allocator);
        if (indices != nullptr)
        {
            SkeletonBuildIndexArray(indices, *humanSkeleton, *skeleton);
            // The count is stored only together with its array, so a failed allocation leaves the
            // count at 0 rather than promising entries that do not exist.
            constant->m_HumanSkeletonIndexCount = humanSkeleton->m_Count;
            constant->m_HumanSkeletonIndexArray.Set(indices);
        }
        if (indices != nullptr && reverse != nullptr)
        {
            // Reads the forward array, so it has to run after SkeletonBuildIndexArray has filled
            // it.
            SkeletonBuildReverseIndexArray(reverse, indices, *humanSkeleton, *skeleton);
            constant->m_HumanSkeletonReverseIndexCount = skeleton->m_Count;
            constant->m_HumanSkeletonReverseIndexArray.Set(reverse);
        }
    }
    else if (skeleton != nullptr && rootMotionBoneIndex != -1 && NodeCount(rootMotionSkeleton) > 0)
    {
        if (int32_t* indices = NewIndexArray(rootMotionSkeleton->m_Count, allocator))
        {
            SkeletonBuildIndexArray(indices, *rootMotionSkeleton, *skeleton);
            constant->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->m_Count;
            constant->m_RootMotionSkeletonIndexArray.Set(indices);
        }
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    allocator.Deallocate(constant);
}

bool RepairHumanSkeletonIndexArray(AvatarConstant& constant, memory::Allocator& allocator)
{
    Human* human = constant.m_Human.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    const uint32_t count = AvatarConstantDetail::NodeCount(humanSkeleton);
    // Only the length decides. An array of 20 entries for a 25-node human is replaced, while one
    // of 25 is kept without looking at its entries.
    if (count == 0 || constant.m_HumanSkeletonIndexCount == count)
        return false;
    // Allocated before the constant is touched, so a failure leaves the constant as it was. The
    // false returned then looks the same as "nothing to repair".
    int32_t* indices = AvatarConstantDetail::NewIndexArray(count, allocator);
    if (indices == nullptr)
        return false;
    // A missing avatar skeleton maps nothing.
    const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    if (skeleton != nullptr)
        SkeletonBuildIndexArray(indices, *humanSkeleton, *skeleton);
    else
        for (uint32_t i = 0; i < count; ++i)
            indices[i] = -1;
    // Count and array change together, because readers take the count as the length of the array.
    // The array replaced here is not freed.
    constant.m_HumanSkeletonIndexCount = count;
    constant.m_HumanSkeletonIndexArray.Set(indices);
    return true;
}
} // namespace kinetra
