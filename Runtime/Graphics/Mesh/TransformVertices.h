#pragma once

// The vertex transform of dynamic batching: each vertex's present channels
// written packed in channel order, positions through the whole matrix,
// normals and tangent xyz through its upper 3x3 divided by the length of its
// first column, colour and texture coordinates copied, tangent w copied.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Graphics/Mesh/VertexData.h"

#include <cstdint>

// One iterator per channel (position, normal, colour, uv, uv2, tangent);
// an absent channel has no data. Full-precision formats only.
struct VertexChannelIterators
{
    StrideIterator<uint8_t> channels[kShaderChannelCount];
};

// The channels of vertex first onwards.
VertexChannelIterators MakeVertexChannelIterators(const VertexData& data, uint32_t firstVertex);

// Writes count vertices (count >= 0); returns the end of what was written.
// Interleaved channels in one stream go through the vector kernels; with a
// matrix whose first column is not of unit length their normals would come
// out scaled differently, so those take the scalar path, which divides.
uint8_t* TransformVertices(const VertexChannelIterators& in, uint8_t* out, const Matrix4x4f& matrix, uint32_t count);
// The scalar path alone (the reference of the dispatch above).
uint8_t* TransformVerticesScalar(const VertexChannelIterators& in, uint8_t* out, const Matrix4x4f& matrix,
                                 uint32_t count);
