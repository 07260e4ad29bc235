/*
 * Gives a skinning job its one scratch block, bone matrices first and weights behind them, and
 * holds the process-wide pointer to the kernel that deforms vertices. A job is cleared, given its
 * counts and only then allocated, since the counts set the size.
 */
#include "Runtime/GfxDevice/SkinMeshInfo.h"

#include "Runtime/Core/Memory/MemoryMacros.h"

#include <cstring>
#include <type_traits>

namespace
{
SkinMeshKernel gKernel = nullptr;
}

void SkinMeshInfo::Clear()
{
    static_assert(std::is_trivially_copyable_v<SkinMeshInfo>, "skin infos are copied as bytes");
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void SkinMeshInfo::AllocateBuffers()
{
    // Two bones and three weights take 2 x 64 + 3 x 4 = 140 bytes, with the weights starting at
    // byte 128.
    const size_t size = size_t(boneCount) * sizeof(Matrix4x4f) + size_t(blendshapeCount) * sizeof(float);
    if (size == 0)
        return;
    allocatedBuffer = ORVEX_MALLOC_ALIGNED(kMemSkinning, size, 64);
    uint8_t* bytes = static_cast<uint8_t*>(allocatedBuffer);
    cachedPose = boneCount > 0 ? reinterpret_cast<Matrix4x4f*>(bytes) : nullptr;
    blendshapeWeights =
        blendshapeCount > 0 ? reinterpret_cast<float*>(bytes + size_t(boneCount) * sizeof(Matrix4x4f)) : nullptr;
}

void SkinMeshInfo::FreeBuffers()
{
    if (allocatedBuffer != nullptr)
        ORVEX_FREE(kMemSkinning, allocatedBuffer);
    allocatedBuffer = nullptr;
    cachedPose = nullptr;
    blendshapeWeights = nullptr;
}

void SetSkinMeshKernel(SkinMeshKernel kernel)
{
    gKernel = kernel;
}

SkinMeshKernel GetSkinMeshKernel()
{
    return gKernel;
}
