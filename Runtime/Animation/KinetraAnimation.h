#pragma once

// What skinning takes from the animator runtime for renderers whose bones are
// no transforms: the animator's global skeleton pose, bone matrices from it (or
// from the avatar's default pose before any evaluation), the job that turns a
// pose into skinning matrices, and the mapping of mesh bone hashes to avatar
// skeleton nodes. The skinning side calls the operations by its own older
// names; each of those forwards to one operation here.

#include <cstdint>

#include "Runtime/Filters/SkinnedMeshServices.h"

class Animator;
namespace kinetra
{
struct SkeletonPose;
}

class KinetraAnimation final : public ISkinningAnimation
{
public:
    const kinetra::SkeletonPose* GetGlobalSpaceSkeletonPose(Animator& animator);
    bool CalculateBoneMatrices(Animator& animator, const uint16_t* indices, int count, Matrix4x4f* out);
    JobFunc GetSkinningJobFunction();
    // False for an animator whose bones are transforms, without an avatar
    // skeleton, or when a hash names no node (logged once per runtime).
    bool PathHashesToIndices(Animator& animator, const uint32_t* hashes, int count, int16_t* out);
    // The job over one AnimatorJobRecord whose avatar data is a global skeleton pose.
    static void* SkinMatricesJob(void* record);

    const void* GetAvatarData(Component& animator) override;
    bool GetBoneWorldMatrices(Component& animator, const uint16_t* indices, int count, Matrix4x4f* out) override;
    JobFunc GetBonePoseJob() override { return GetSkinningJobFunction(); }
    bool MapBoneHashesToSkeleton(Component& animator, const uint32_t* hashes, int count, uint16_t* out) override;
};

// Registered in the skinning slot at the Animator's class initialisation, taken away at its clean-up.
void InstallKinetraAnimation();
void RemoveKinetraAnimation();
