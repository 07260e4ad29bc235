#pragma once

// Small stateless kernels under every hot path of rendering: matrix copies and
// products, strided vertex transforms for dynamic batching, sprite vertex
// transforms and packed skinning. Each kernel exists twice: the 4-wide SSE
// version (namespace VectorKernels) and a plain scalar reference beside it
// (namespace ReferenceKernels) that tests hold the vector one to. Results agree
// within a few units in the last place: the vector code sums in another order.
//
// Layouts: Matrix4x4f column-major; positions and normals 3 floats, tangents 4
// (w copied, never transformed); influence records 4 bytes (1 bone: int32
// index), 16 bytes (2 bones: 2 weights, 2 indices) or 32 bytes (4 bones).
// Every vertex loop tests its end after a vertex: callers pass at least one.

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

// Strided vertex transform: (input begin, input end, extra bytes of the first
// vertex, matrix, output, input stride, tangent of the first vertex). Output per
// vertex: position', [normal'], extra bytes, [tangent'], packed.
typedef void (*TransformVerticesStridedFunc)(const void* inBegin, const void* inEnd, const void* extra,
                                             const Matrix4x4f& matrix, void* out, int inStride, const void* tangent);
// Sprite vertices (20 bytes: position, uv) to position', [normal], colour, uv, [tangent].
typedef void (*TransformSpriteVerticesFunc)(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* out,
                                            uint32_t color);
// Packed skinning: (bone matrices, input begin, input end, influences, output).
typedef void (*SkinPackedFunc)(const Matrix4x4f* bones, const void* inBegin, const void* inEnd, const void* influences,
                               void* out);

enum
{
    kTransformGroupP = 0,
    kTransformGroupPN = 1,
    kTransformGroupPNT = 2,
    kTransformGroupCount = 3,
    // Entries by extra bytes / 4: 0, 4, 8, 12, 16, 20.
    kTransformExtraCount = 6,
    kSkinVariantP = 0,
    kSkinVariantPN = 1,
    kSkinVariantPNT = 2,
};

// One set of entry points; both implementations publish one.
struct VectorKernelTable
{
    void (*CopyMatrix4x4f)(const Matrix4x4f& source, Matrix4x4f& destination);
    void (*TransposeMatrix4x4f)(const Matrix4x4f& source, Matrix4x4f& destination);
    // out = a x b; out may be a or b.
    void (*MultiplyMatrices4x4)(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
    // out[i] = base x a[i] x b[i] for count >= 1; out may be a.
    void (*MultiplyMatrixArrayWithBase4x4)(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                           Matrix4x4f* out, int count);
    // [group][extra bytes / 4], in the published order P0..P20, PN0..PN20, PNT0..PNT20.
    TransformVerticesStridedFunc transformVertices[kTransformGroupCount][kTransformExtraCount];
    // TransformSpriteVertices, TransformSpriteVerticesN, TransformSpriteVerticesNT.
    TransformSpriteVerticesFunc transformSpriteVertices[3];
    // [1, 2, 4 bones][P, PN, PNT].
    SkinPackedFunc skinPacked[3][3];
};

// What the engine runs: the SSE2 kernels, with the 2- and 4-bone packed
// skinning kernels of VectorKernelsAVX.cpp on CPUs with AVX.
const VectorKernelTable& GetVectorKernels();
// The SSE2 kernels alone (what a CPU without AVX runs).
const VectorKernelTable& GetBaselineVectorKernels();
// The scalar references.
const VectorKernelTable& GetReferenceKernels();

// Row of skinPacked for 1, 2 or 4 bones per vertex; -1 for anything else.
int SkinPackedBonesRow(int bonesPerVertex);

#define ORVEX_DECLARE_VECTOR_KERNELS                                                                                   \
    void CopyMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination);                                            \
    void TransposeMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination);                                       \
    void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);                               \
    void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,              \
                                        Matrix4x4f* out, int count);                                                   \
    ORVEX_DECLARE_TRANSFORM_GROUP(P)                                                                                   \
    ORVEX_DECLARE_TRANSFORM_GROUP(PN)                                                                                  \
    ORVEX_DECLARE_TRANSFORM_GROUP(PNT)                                                                                 \
    void TransformSpriteVertices(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* out,          \
                                 uint32_t color);                                                                      \
    void TransformSpriteVerticesN(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* out,         \
                                  uint32_t color);                                                                     \
    void TransformSpriteVerticesNT(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* out,        \
                                   uint32_t color);                                                                    \
    ORVEX_DECLARE_SKIN(SkinPacked1BoneP)                                                                               \
    ORVEX_DECLARE_SKIN(SkinPacked1BonePN)                                                                              \
    ORVEX_DECLARE_SKIN(SkinPacked1BonePNT)                                                                             \
    ORVEX_DECLARE_SKIN(SkinPacked2BonesP)                                                                              \
    ORVEX_DECLARE_SKIN(SkinPacked2BonesPN)                                                                             \
    ORVEX_DECLARE_SKIN(SkinPacked2BonesPNT)                                                                            \
    ORVEX_DECLARE_SKIN(SkinPacked4BonesP)                                                                              \
    ORVEX_DECLARE_SKIN(SkinPacked4BonesPN)                                                                             \
    ORVEX_DECLARE_SKIN(SkinPacked4BonesPNT)

#define ORVEX_DECLARE_TRANSFORM(NAME)                                                                                  \
    void NAME(const void* inBegin, const void* inEnd, const void* extra, const Matrix4x4f& matrix, void* out,          \
              int inStride, const void* tangent);
#define ORVEX_DECLARE_TRANSFORM_GROUP(G)                                                                               \
    ORVEX_DECLARE_TRANSFORM(TransformVertices##G##0)                                                                   \
    ORVEX_DECLARE_TRANSFORM(TransformVertices##G##4)                                                                   \
    ORVEX_DECLARE_TRANSFORM(TransformVertices##G##8)                                                                   \
    ORVEX_DECLARE_TRANSFORM(TransformVertices##G##12)                                                                  \
    ORVEX_DECLARE_TRANSFORM(TransformVertices##G##16)                                                                  \
    ORVEX_DECLARE_TRANSFORM(TransformVertices##G##20)
#define ORVEX_DECLARE_SKIN(NAME)                                                                                       \
    void NAME(const Matrix4x4f* bones, const void* inBegin, const void* inEnd, const void* influences, void* out);

namespace VectorKernels
{
ORVEX_DECLARE_VECTOR_KERNELS
}

namespace ReferenceKernels
{
ORVEX_DECLARE_VECTOR_KERNELS
}

namespace VectorKernelsAVX
{
ORVEX_DECLARE_SKIN(SkinPacked2BonesP)
ORVEX_DECLARE_SKIN(SkinPacked2BonesPN)
ORVEX_DECLARE_SKIN(SkinPacked2BonesPNT)
ORVEX_DECLARE_SKIN(SkinPacked4BonesP)
ORVEX_DECLARE_SKIN(SkinPacked4BonesPN)
ORVEX_DECLARE_SKIN(SkinPacked4BonesPNT)
} // namespace VectorKernelsAVX

#undef ORVEX_DECLARE_VECTOR_KERNELS
#undef ORVEX_DECLARE_TRANSFORM_GROUP
#undef ORVEX_DECLARE_TRANSFORM
#undef ORVEX_DECLARE_SKIN
