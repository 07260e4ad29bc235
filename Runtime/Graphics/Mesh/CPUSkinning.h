#pragma once

// Deforms vertices on the CPU: blend shapes first, then bones. The bone step
// takes the packed vector kernels when the stream is exactly position,
// normal, tangent back to back, else the strided scalar kernels here. The
// device runs one job per mesh on the job scheduler (GfxDevice::SkinMesh).

#include "Runtime/GfxDevice/SkinMeshInfo.h"

#include <cstdint>

// The per-job algorithm; any thread.
void DeformSkinnedMesh(SkinMeshInfo& info);
// Job entry: userData is the SkinMeshInfo; the result is null.
void* DeformSkinnedMeshJob(void* userData);
// Makes the device's skinning jobs run DeformSkinnedMesh.
void InstallCPUSkinning();

// False when the packed kernels decline (tangents without normals, or a
// stride other than the packed one); true when done.
bool SkinMeshPacked(const SkinMeshInfo& info, const void* input);
void SkinMeshStrided(const SkinMeshInfo& info, const void* input);

// Area-weighted normals: each triangle's unnormalised cross product added to
// its three vertices, then every normal normalised (zero stays zero).
void RecalculateNormalsFromTriangles(const void* positions, uint32_t positionStride, const int32_t* triangles,
                                     uint32_t vertexCount, uint32_t triangleCount, void* normals,
                                     uint32_t normalStride);
