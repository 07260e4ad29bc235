#pragma once

// What skinned mesh renderers need from modules that sit above them or may be
// absent: the animator's skeleton (the animation module) and the player's
// settings and cloth simulation (the player and physics modules). Each is a
// module slot whose null implementation does the harmless default; the
// owning module registers the real one at start-up.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"

#include <cstdint>

namespace Orvex
{
class Component;
}
using Orvex::Component;
class Object;

// One Animator-driven renderer's bone matrices, computed by the animation
// module's bone-pose job: out[i] = rootMatrix x pose(skeletonIndices[i]) x bindPoses[i].
struct AnimatorJobRecord
{
    // The Animator's evaluated avatar data (owned by the animation module).
    const void* avatarData;
    const uint16_t* skeletonIndices;
    Matrix4x4f rootMatrix;
    int32_t boneCount;
    // Null when the mesh has none.
    const Matrix4x4f* bindPoses;
    Matrix4x4f* outMatrices;
};

// The animation module's operations skinning calls, with an Animator (class 95).
class ISkinningAnimation
{
public:
    virtual ~ISkinningAnimation() = default;
    // The Animator's evaluated avatar data, or null.
    virtual const void* GetAvatarData(Component& animator) = 0;
    // Local-to-world matrices of the skeleton nodes.
    virtual bool GetBoneWorldMatrices(Component& animator, const uint16_t* skeletonIndices, int count,
                                      Matrix4x4f* out) = 0;
    // The job run once per AnimatorJobRecord (userData), or null.
    virtual JobFunc GetBonePoseJob() = 0;
    // False when the Animator has no avatar or a hash is not in its skeleton.
    virtual bool MapBoneHashesToSkeleton(Component& animator, const uint32_t* hashes, int count, uint16_t* out) = 0;
};

class NullSkinningAnimation : public ISkinningAnimation
{
public:
    const void* GetAvatarData(Component&) override { return nullptr; }
    bool GetBoneWorldMatrices(Component&, const uint16_t*, int, Matrix4x4f*) override { return false; }
    JobFunc GetBonePoseJob() override { return nullptr; }
    bool MapBoneHashesToSkeleton(Component&, const uint32_t*, int, uint16_t*) override { return false; }
};

ORVEX_DEFINE_MODULE_SLOT(ISkinningAnimation, NullSkinningAnimation)

// Settings and cloth: the player's quality level and player settings, the
// play state, and the physics module's cloth.
class ISkinningHost
{
public:
    virtual ~ISkinningHost() = default;
    // Bones per vertex of the current quality level (1, 2 or 4).
    virtual int GetBlendWeights() = 0;
    // The player setting "gpuSkinning".
    virtual bool GetGPUSkinning() = 0;
    virtual bool IsWorldPlaying() = 0;
    // Hands skinned vertices to the cloth (stride bytes per vertex; normals
    // and tangents point inside vertices, or are null).
    virtual void SetSkinnedClothVertices(Object& cloth, const void* vertices, const void* normals, const void* tangents,
                                         int stride) = 0;
};

class NullSkinningHost : public ISkinningHost
{
public:
    // Without quality settings every influence the mesh carries is used.
    int GetBlendWeights() override { return 4; }
    bool GetGPUSkinning() override { return false; }
    bool IsWorldPlaying() override { return true; }
    void SetSkinnedClothVertices(Object&, const void*, const void*, const void*, int) override {}
};

ORVEX_DEFINE_MODULE_SLOT(ISkinningHost, NullSkinningHost)
