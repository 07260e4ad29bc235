#pragma once

// One mesh's CPU skinning job: source vertices, bone matrices, per-vertex
// bone influences and blend-shape weights, and where the result goes. The
// device runs the jobs of a frame on the job scheduler (GfxDevice::SkinMesh);
// the mesh layer installs the kernel that deforms the vertices.

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

class GPUSkinningInfo;

struct SkinMeshInfo
{
    // 1, 2 or 4 (0 without bone skinning).
    int32_t bonesPerVertex;
    const void* compactSkin;
    int32_t boneCount;
    const void* inVertices;
    void* outVertices;
    int32_t inStride;
    int32_t outStride;
    int32_t normalOffset;
    int32_t tangentOffset;
    bool skinNormals;
    bool skinTangents;
    int32_t vertexCount;
    // Owner of the matrices and weights below.
    void* allocatedBuffer;
    Matrix4x4f* cachedPose;
    float* blendshapeWeights;
    int32_t blendshapeCount;
    const void* blendshapes;
    // The job runs on the GPU instead.
    bool onGPU;
    GPUSkinningInfo* gpuSkinningInfo;

    // Every field zero.
    void Clear();
    // boneCount x 64 + blendshapeCount x 4 bytes, 64-byte aligned, under the
    // skinning label; matrices first, then weights.
    void AllocateBuffers();
    void FreeBuffers();
};

// Deforms info.inVertices into info.outVertices; runs on job threads.
typedef void (*SkinMeshKernel)(SkinMeshInfo& info);
void SetSkinMeshKernel(SkinMeshKernel kernel);
SkinMeshKernel GetSkinMeshKernel();
