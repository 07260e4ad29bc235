/*
 * Supplies skinning with bone matrices from an Animator's pose and maps bone path hashes to
 * skeleton indices. The functions that take a Component cast it and forward to those that take an
 * Animator. Matrices come from the animator's global pose, or from a temporary default pose while
 * there is none. The skinning job works from its record alone, with the pose passed as untyped
 * avatar data. One static object does all this and is reached through the ISkinningAnimation
 * module slot.
 */
#include "Runtime/Animation/KinetraAnimation.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Kinetra/AvatarConstant.h"

namespace
{
KinetraAnimation gKinetraAnimation;

Matrix4x4f KinetraBoneMatrix(const kinetra::xform& x)
{
    Matrix4x4f m;
    // Normalized because a rotation that isn't of unit length would distort the matrix.
    const Quaternionf q = Normalize(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
    m.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), q, Vector3f(x.s.x, x.s.y, x.s.z));
    return m;
}

// Indices past the pose give identity rather than a read out of range.
void KinetraFillBoneMatrices(const kinetra::SkeletonPose& pose, const uint16_t* indices, int count, Matrix4x4f* out)
{
    const kinetra::xform* x = pose.m_X.Get();
    for (int i = 0; i < count; ++i)
        out[i] = indices[i] < pose.m_Count ? KinetraBoneMatrix(x[indices[i]]) : Matrix4x4f();
}
} // namespace

const kinetra::SkeletonPose* KinetraAnimation::GetGlobalSpaceSkeletonPose(Animator& animator)
{
    return animator.GetGlobalSkeletonPose();
}

// out must have room for count matrices. It is filled whenever the result is true and left
// untouched when it is false.
bool KinetraAnimation::CalculateBoneMatrices(Animator& animator, const uint16_t* indices, int count, Matrix4x4f* out)
{
    if (const kinetra::SkeletonPose* pose = GetGlobalSpaceSkeletonPose(animator))
    {
        KinetraFillBoneMatrices(*pose, indices, count, out);
        return true;
    }
    // Before any evaluation: the default pose placed at the animator's transform.
    const kinetra::AvatarConstant* constant = animator.GetAvatarConstant();
    // The avatar's own asset is used just when the animator has no constant yet.
    if (constant == nullptr)
        if (Avatar* avatar = animator.GetAvatar())
            constant = avatar->GetAsset();
    const kinetra::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr || skeleton->m_Count == 0)
        return false;
    // The temporary pose must go back to this same allocator. Past the null test below there is no
    // early return, so DestroySkeletonPose is reached.
    kinetra::memory::KinetraAllocator allocator(kMemTempAlloc);
    kinetra::SkeletonPose* pose = kinetra::CreateSkeletonPose(skeleton, allocator);
    if (pose == nullptr)
        return false;
    // Copied just when both poses have the same number of bones; otherwise the pose keeps what
    // CreateSkeletonPose gave it.
    const kinetra::SkeletonPose* defaults = constant->m_DefaultPose.Get();
    if (defaults != nullptr && defaults->m_Count == pose->m_Count)
        kinetra::SkeletonPoseCopy(*defaults, *pose);
    if (Transform* transform = animator.GetGameObjectPtr() != nullptr ? animator.GetTransformPtr() : nullptr)
    {
        const Vector3f t = transform->GetPosition();
        const Quaternionf q = transform->GetRotation();
        const Vector3f s = transform->GetLossyScale();
        // Replaces the first bone with the animator's world placement. This has to precede the
        // global computation, which carries it down to the bones below. The test for m_Count 0
        // above makes sure the entry exists.
        pose->m_X.Get()[0] = kinetra::xform{{t.x, t.y, t.z, 0}, {q.x, q.y, q.z, q.w}, {s.x, s.y, s.z, 1}};
    }
    // The pose is both source and destination, so the local values are gone afterwards.
    kinetra::SkeletonPoseComputeGlobal(*skeleton, *pose, *pose);
    KinetraFillBoneMatrices(*pose, indices, count, out);
    kinetra::DestroySkeletonPose(pose, allocator);
    return true;
}

JobFunc KinetraAnimation::GetSkinningJobFunction()
{
    return &KinetraAnimation::SkinMatricesJob;
}

// The null result carries no meaning; the matrices in the record are the output. The record, its
// arrays and its pose must stay alive until the job is done.
void* KinetraAnimation::SkinMatricesJob(void* data)
{
    AnimatorJobRecord& record = *static_cast<AnimatorJobRecord*>(data);
    const kinetra::SkeletonPose* pose = static_cast<const kinetra::SkeletonPose*>(record.avatarData);
    if (pose == nullptr || record.outMatrices == nullptr)
        return nullptr;
    KinetraFillBoneMatrices(*pose, record.skeletonIndices, record.boneCount, record.outMatrices);
    for (int i = 0; i < record.boneCount; ++i)
    {
        // Read from right to left, the product applies the bind pose, then the bone, then the
        // root. Without bind poses the result is the bone's placement under the root.
        Matrix4x4f placed = record.rootMatrix * record.outMatrices[i];
        record.outMatrices[i] = record.bindPoses != nullptr ? placed * record.bindPoses[i] : placed;
    }
    return nullptr;
}

// On failure out can be partly filled: if the third hash isn't found, the first two entries are
// already written.
bool KinetraAnimation::PathHashesToIndices(Animator& animator, const uint32_t* hashes, int count, int16_t* out)
{
    if (animator.GetHasTransformHierarchy())
        return false;
    const kinetra::AvatarConstant* constant = animator.GetAvatarConstant();
    const kinetra::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return false;
    for (int i = 0; i < count; ++i)
    {
        const int32_t node = kinetra::SkeletonFindNode(skeleton, hashes[i]);
        // 32767 is the largest index an int16_t holds; 32768 would be stored as a negative number,
        // so it is refused like a missing node.
        if (node < 0 || node > INT16_MAX)
        {
            // Renderers retry the mapping every frame; one report per runtime is enough.
            if (animator.TakeBoneMappingErrorReport())
            {
                Avatar* avatar = animator.GetAvatar();
                ErrorStringObject(FormatString("The input bones do not match the skeleton of the Avatar(%s).\n"
                                               "Please check if the Avatar is generated in optimized mode, or if the "
                                               "Avatar is valid for the attached SkinnedMeshRenderer.",
                                               avatar != nullptr ? avatar->GetName() : ""),
                                  avatar != nullptr ? avatar->GetInstanceID() : 0);
            }
            return false;
        }
        out[i] = int16_t(node);
    }
    return true;
}

// The pointer is null when the animator has no global pose. SkinMatricesJob casts it back to a
// SkeletonPose, so the type returned here must match that cast.
const void* KinetraAnimation::GetAvatarData(Component& animator)
{
    return GetGlobalSpaceSkeletonPose(static_cast<Animator&>(animator));
}

bool KinetraAnimation::GetBoneWorldMatrices(Component& animator, const uint16_t* indices, int count, Matrix4x4f* out)
{
    return CalculateBoneMatrices(static_cast<Animator&>(animator), indices, count, out);
}

bool KinetraAnimation::MapBoneHashesToSkeleton(Component& animator, const uint32_t* hashes, int count, uint16_t* out)
{
    // The indices written lie between 0 and 32767, which have the same bits in int16_t and
    // uint16_t, so the array can be viewed as either.
    return PathHashesToIndices(static_cast<Animator&>(animator), hashes, count, reinterpret_cast<int16_t*>(out));
}

void InstallKinetraAnimation()
{
    GetModuleSlot<ISkinningAnimation>().Set(&gKinetraAnimation);
}

void RemoveKinetraAnimation()
{
    // Clears the slot just when it still holds this object, so another implementation registered
    // since then stays in place.
    if (GetModuleSlot<ISkinningAnimation>().GetRegistered() == &gKinetraAnimation)
        GetModuleSlot<ISkinningAnimation>().Set(nullptr);
}
