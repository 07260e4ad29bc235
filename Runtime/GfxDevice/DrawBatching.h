#pragma once

// Process-wide state of draw batching and CPU skinning (one static batch, one
// dynamic batch and one set of skinning jobs open at a time), implemented once
// in the base device for every back end, and the vertex transform that writes
// dynamically batched meshes.

#include "Runtime/Core/Geometry/VertexChannels.h"
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstdint>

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
