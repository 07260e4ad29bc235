/*
 * Writes deformed vertices by running blend shapes into a temporary buffer and then blending bone
 * matrices over the result. DeformSkinnedMesh drives both steps: it offers the input to
 * SkinMeshPacked and turns to SkinMeshStrided when that declines. All the state of a run travels
 * in SkinMeshInfo, and the source vertices are only read. RecalculateNormalsFromTriangles stands
 * apart and rebuilds normals from positions and indices.
 */
#include "Runtime/Graphics/Mesh/CPUSkinning.h"

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Graphics/Mesh/BlendShapes.h"
#include "Runtime/Graphics/Mesh/SkinningBlend.h"
#include "Runtime/Graphics/Mesh/VectorKernels.h"

#include <cmath>
#include <cstring>

namespace
{
// Copies bytes because offsets and strides come from the caller and need not suit the alignment of
// a float.
inline Vector3f LoadVector(const uint8_t* at)
{
    Vector3f v;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

inline void StoreVector(uint8_t* at, const Vector3f& v)
{
    std::memcpy(at, &v, sizeof(v));
}

// Blends one matrix per vertex from its influences and moves the enabled channels with it. The
// bone count and channels are template parameters, so the loop does not test them per vertex.
// Bytes of the output vertex outside these channels are not written.
template <int kBones, bool kNormals, bool kTangents>
void SkinStrided(const SkinMeshInfo& info, const void* input)
{
    // Bytes of compactSkin per vertex: 4 for one bone, 16 for two, 32 for four. A wrong size here
    // would shift the influences of every vertex after the first.
    constexpr int kRecord = kBones == 1 ? 4 : kBones * 8;
    const uint8_t* in = static_cast<const uint8_t*>(input);
    uint8_t* out = static_cast<uint8_t*>(info.outVertices);
    const uint8_t* influence = static_cast<const uint8_t*>(info.compactSkin);
    for (int v = 0; v < info.vertexCount; ++v)
    {
        float b[16];
        BlendBoneMatrices<kBones>(info.cachedPose, influence, b);
        const Matrix4x4f& m = *reinterpret_cast<const Matrix4x4f*>(b);
        StoreVector(out, m.MultiplyPoint3(LoadVector(in)));
        // Directions take MultiplyVector3 instead of MultiplyPoint3, and the result is stored
        // without being normalised again.
        if constexpr (kNormals)
            StoreVector(out + info.normalOffset, m.MultiplyVector3(LoadVector(in + info.normalOffset)));
        if constexpr (kTangents)
        {
            StoreVector(out + info.tangentOffset, m.MultiplyVector3(LoadVector(in + info.tangentOffset)));
            // The tangent's fourth float is not part of the direction, so it is carried over
            // unchanged.
            std::memcpy(out + info.tangentOffset + 12, in + info.tangentOffset + 12, 4);
        }
        in += info.inStride;
        out += info.outStride;
        influence += kRecord;
    }
}

// Tangents without normals fall into the first case and are not skinned, the combination
// SkinMeshPacked declines.
template <int kBones>
void SkinStridedByChannels(const SkinMeshInfo& info, const void* input)
{
    if (!info.skinNormals)
        SkinStrided<kBones, false, false>(info, input);
    else if (!info.skinTangents)
        SkinStrided<kBones, true, false>(info, input);
    else
        SkinStrided<kBones, true, true>(info, input);
}
} // namespace

bool SkinMeshPacked(const SkinMeshInfo& info, const void* input)
{
    if (info.vertexCount == 0)
        return true;
    // There is no packed variant for this combination; false sends the caller to the strided
    // kernels.
    if (info.skinTangents && !info.skinNormals)
        return false;
    const int variant = info.skinTangents ? kSkinVariantPNT : (info.skinNormals ? kSkinVariantPN : kSkinVariantP);
    // Position and normal take 12 bytes each and the tangent 16, hence 12, 24 or 40. The kernels
    // receive no stride or offsets, so the layout has to match exactly.
    const int packedStride = variant == kSkinVariantPNT ? 40 : (variant == kSkinVariantPN ? 24 : 12);
    if (info.inStride != packedStride || info.outStride != packedStride ||
        (info.skinNormals && info.normalOffset != 12) || (info.skinTangents && info.tangentOffset != 24))
        return false;
    // True although nothing is written: a bone count without a packed row is not passed on to the
    // strided kernels.
    const int row = SkinPackedBonesRow(info.bonesPerVertex);
    if (row < 0)
        return true;
    const uint8_t* begin = static_cast<const uint8_t*>(input);
    // The kernel takes the input as a begin and end pointer; 100 vertices with tangents span 4000
    // bytes.
    GetVectorKernels().skinPacked[row][variant](info.cachedPose, begin, begin + size_t(packedStride) * info.vertexCount,
                                                info.compactSkin, info.outVertices);
    return true;
}

void SkinMeshStrided(const SkinMeshInfo& info, const void* input)
{
    switch (info.bonesPerVertex)
    {
    case 1:
        SkinStridedByChannels<1>(info, input);
        break;
    case 2:
        SkinStridedByChannels<2>(info, input);
        break;
    case 4:
        SkinStridedByChannels<4>(info, input);
        break;
    default:
        break;
    }
}

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    // Sized by the input stride, so the plain copies below need an output laid out like the input.
    const size_t bytes = size_t(info.inStride) * size_t(info.vertexCount);
    const bool bones = info.boneCount > 0;
    const bool shapes = info.blendshapeCount > 0 && info.blendshapes != nullptr;
    if (!bones && !shapes)
    {
        std::memcpy(info.outVertices, info.inVertices, bytes);
        return;
    }
    const void* input = info.inVertices;
    void* blended = nullptr;
    if (shapes)
    {
        // The blended copy keeps the input's stride and offsets, so the bone step can read it in
        // place of inVertices.
        blended = ORVEX_MALLOC_ALIGNED(kMemTempAlloc, bytes + 16, 16);
        BlendShapeInput blend;
        blend.vertices = info.inVertices;
        blend.stride = uint32_t(info.inStride);
        blend.vertexCount = uint32_t(info.vertexCount);
        blend.normalOffset = uint32_t(info.normalOffset);
        blend.tangentOffset = uint32_t(info.tangentOffset);
        blend.hasNormals = info.skinNormals;
        blend.hasTangents = info.skinTangents;
        blend.weights = info.blendshapeWeights;
        blend.weightCount = uint32_t(info.blendshapeCount);
        blend.data = static_cast<const BlendShapeData*>(info.blendshapes);
        ApplyBlendShapes(blend, blended);
        // With no bone step to follow, the blended vertices are already the result.
        if (!bones)
            std::memcpy(info.outVertices, blended, bytes);
        input = blended;
    }
    if (bones && !SkinMeshPacked(info, input))
        SkinMeshStrided(info, input);
    if (blended != nullptr)
        ORVEX_FREE(kMemTempAlloc, blended);
}

void* DeformSkinnedMeshJob(void* userData)
{
    DeformSkinnedMesh(*static_cast<SkinMeshInfo*>(userData));
    return nullptr;
}

void InstallCPUSkinning()
{
    SetSkinMeshKernel(DeformSkinnedMesh);
}

// Both strides are in bytes, so positions and normals may be interleaved in one buffer.
void RecalculateNormalsFromTriangles(const void* positions, uint32_t positionStride, const int32_t* triangles,
                                     uint32_t vertexCount, uint32_t triangleCount, void* normals, uint32_t normalStride)
{
    const uint8_t* p = static_cast<const uint8_t*>(positions);
    uint8_t* n = static_cast<uint8_t*>(normals);
    // The normals serve as running sums, so they have to start from zero.
    for (uint32_t v = 0; v < vertexCount; ++v)
        StoreVector(n + size_t(v) * normalStride, Vector3f(0, 0, 0));
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        const int32_t a = triangles[t * 3], b = triangles[t * 3 + 1], c = triangles[t * 3 + 2];
        // The unsigned cast catches negative indices as well, since -1 becomes 4294967295. The
        // whole triangle is dropped if one corner is out of range.
        if (uint32_t(a) >= vertexCount || uint32_t(b) >= vertexCount || uint32_t(c) >= vertexCount)
            continue;
        const Vector3f pa = LoadVector(p + size_t(a) * positionStride);
        const Vector3f e1 = LoadVector(p + size_t(b) * positionStride) - pa;
        const Vector3f e2 = LoadVector(p + size_t(c) * positionStride) - pa;
        // Its length is twice the triangle's area, which gives the weighting: legs of 1 and 2 at a
        // right angle add a vector of length 2. A triangle that repeats a vertex adds zero.
        const Vector3f cross(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
        for (int32_t index : {a, b, c})
        {
            uint8_t* at = n + size_t(index) * normalStride;
            StoreVector(at, LoadVector(at) + cross);
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        uint8_t* at = n + size_t(v) * normalStride;
        const Vector3f sum = LoadVector(at);
        const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
        // Vertices without a usable triangle keep a zero normal; dividing by their length would
        // give NaN.
        if (length > 0.0f)
            StoreVector(at, sum * (1.0f / length));
    }
}
