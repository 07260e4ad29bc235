#pragma once

// Process-wide state of draw batching and CPU skinning (one static batch, one
// dynamic batch and one set of skinning jobs open at a time), implemented once
// in the base device for every back end, and the vertex transform that writes
// dynamically batched meshes.

#include "Runtime/Core/Geometry/VertexChannels.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

enum
{
    // Indices of the static batch buffer.
    kStaticBatchMaxIndices = 49152,
};

// Frees the static batch buffer and forgets open batches and pending skin jobs.
void ResetDrawBatchingState();

// Primitive count of n indices of a topology (triangles n / 3, strip n - 2,
// quads n / 4 x 2, lines n / 2, line strip n - 1, points n; 0 otherwise).
int GetPrimitiveCountForIndices(int topology, int indexCount);

// Writes vertexCount vertices from firstVertex, with only the channels of
// channelMask packed in channel order at their default sizes: positions
// transformed as points, normals and tangents (xyz) as directions divided by
// the length of the matrix's first column (when above 1e-6), the rest copied.
// Returns the end of what was written.
uint8_t* TransformVertices(const Matrix4x4f& matrix, const VertexDataView& vertices, uint32_t channelMask,
                           uint32_t firstVertex, uint32_t vertexCount, uint8_t* out);

// What to do for one output channel of every vertex, worked out once per mesh.
struct BatchChannelStep
{
    enum Kind : uint8_t
    {
        kCopy,
        kPoint,
        kDirection,
        kTangent,
        kZero,
    };
    const uint8_t* base;
    uint32_t stride;
    uint8_t size;
    Kind kind;
};

// The steps of every vertex for one view and channel set; the bases point at
// vertex 0, so one plan serves any first vertex.
struct BatchVertexPlan
{
    BatchChannelStep steps[kShaderChannelCount];
    int stepCount = 0;
    // Sprites and unlit meshes: a moved position followed by copied channels.
    bool pointThenCopies = false;
    // Of those, a position and one uv set alone: the sprite's own loop.
    bool pointAndUv = false;
    // Of such a plan whose uv follows the position in one stream, the first
    // vertices whose z is a zero (up to 16), read when a batch first takes
    // the plan: a batch's meshes do not change while it is open.
    uint32_t flatVertices = 0;
};

// A baked scale as the batch found it: whether its product with a matrix is
// the matrix's columns times its diagonal (see DrawBatching.cpp).
struct BatchScaleForm
{
    const Matrix4x4f* scale = nullptr;
    bool diagonal = false;
    // The entries the form was read from, when it was read.
    bool read = false;
    float entries[16] = {};
#if defined(__SSE2__)
    __m128 entry[3];
#endif
};

// A plan kept by a caller that batches one view many times: made on the
// view's first mesh, read on the rest. A plan is worked out from the view's
// data pointer, vertex count and streams, the channel set and the z of the
// first vertices; the slot keeps the first four, and a later batch that finds
// them the same counts the flat vertices again and keeps the rest. A new slot
// (batch 0) is always made. The form of the last baked scale its meshes had
// holds for one batch, and is kept with a copy of that scale.
struct DynamicBatchPlanSlot
{
    uint64_t batch = 0;
    const uint8_t* data = nullptr;
    uint32_t vertexCount = 0;
    uint32_t channelMask = 0;
    VertexStreamLayout streams[kMaxVertexStreams] = {};
    BatchVertexPlan plan;
    BatchScaleForm scale;
#if defined(__SSE2__)
    // Of a plan flat at its first four vertices, their x and y each in every
    // lane and their uv bytes, read with the flat vertices.
    __m128 quadX[4];
    __m128 quadY[4];
    uint64_t quadUv[4];
#endif
};

// A mesh's vertex and index views as a dynamic batch reads them, with the
// plan made by the first of its draws in the batch.
struct DynamicBatchSource
{
    VertexDataView vertices = {};
    IndexBufferView indices = {};
    DynamicBatchPlanSlot plan;
};

// a * b as MultiplyMatrices4x4 makes it, bit for bit: each lane of a result
// column sums a's columns weighted by b's column in the same order, without
// contraction. Inline: a batch of scaled renderers makes one a mesh.
#if defined(__SSE2__)
// The product's columns, for a caller that uses them at once.
inline void MultiplyScaledColumns(const Matrix4x4f& a, const Matrix4x4f& b, __m128 out[4])
{
    const __m128 a0 = _mm_loadu_ps(a.m_Data), a1 = _mm_loadu_ps(a.m_Data + 4);
    const __m128 a2 = _mm_loadu_ps(a.m_Data + 8), a3 = _mm_loadu_ps(a.m_Data + 12);
    for (int c = 0; c < 4; ++c)
    {
        const __m128 w = _mm_loadu_ps(b.m_Data + 4 * c);
        const __m128 sum01 = _mm_add_ps(_mm_mul_ps(a0, _mm_shuffle_ps(w, w, _MM_SHUFFLE(0, 0, 0, 0))),
                                        _mm_mul_ps(a1, _mm_shuffle_ps(w, w, _MM_SHUFFLE(1, 1, 1, 1))));
        const __m128 sum012 = _mm_add_ps(sum01, _mm_mul_ps(a2, _mm_shuffle_ps(w, w, _MM_SHUFFLE(2, 2, 2, 2))));
        out[c] = _mm_add_ps(sum012, _mm_mul_ps(a3, _mm_shuffle_ps(w, w, _MM_SHUFFLE(3, 3, 3, 3))));
    }
}
#endif

inline void MultiplyScaled(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
#if defined(__SSE2__)
    __m128 columns[4];
    MultiplyScaledColumns(a, b, columns);
    for (int c = 0; c < 4; ++c)
        _mm_storeu_ps(out.m_Data + 4 * c, columns[c]);
#else
    MultiplyMatrices4x4(a, b, out);
#endif
}

// One mesh of GfxDevice::DynamicBatchMeshes: DynamicBatchMesh's arguments,
// the matrix being matrix * scale when there is a scale, and the views and
// plan slot those of the source.
struct DynamicBatchMeshDraw
{
    const Matrix4x4f* matrix;
    // A scale baked into the mesh's copy, when the draw reads the original.
    const Matrix4x4f* scale;
    DynamicBatchSource* source;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t firstIndexByte;
    uint32_t indexCount;
};

// What the device found of a run of draws that its caller keeps as it is
// (the draws and their sources' views) from one call to the next: made on
// the first call given it, made again after Forget. Vertex and scale
// contents, matrices and the batch's room are still looked at per call.
struct DynamicBatchRunProof
{
    bool made = false;
    // The leading draws that are quads: four vertices from the first, six
    // indices inside their buffer.
    uint32_t quads = 0;
    // The sources of those draws, each once.
    std::vector<DynamicBatchSource*> sources;

    void Forget() { made = false; }
};

// Each draw in turn through the device's DynamicBatchMesh, for the paths
// that take their meshes one at a time.
template <class Device>
void DynamicBatchMeshesOneByOne(Device& device, const DynamicBatchMeshDraw* draws, size_t count)
{
    for (size_t d = 0; d < count; ++d)
    {
        const DynamicBatchMeshDraw& draw = draws[d];
        Matrix4x4f scaled;
        if (draw.scale != nullptr)
            MultiplyScaled(*draw.matrix, *draw.scale, scaled);
        DynamicBatchSource& source = *draw.source;
        device.DynamicBatchMesh(draw.scale != nullptr ? scaled : *draw.matrix, source.vertices, draw.firstVertex,
                                draw.vertexCount, source.indices, draw.firstIndexByte, draw.indexCount, &source.plan);
    }
}
