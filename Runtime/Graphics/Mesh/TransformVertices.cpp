/*
 * Packs a range of mesh vertices into one output stream while transforming them. TransformVertices
 * is the dispatcher: FitsKernels checks whether the input layout matches what a vector kernel can
 * read, and picks the table entry; any other layout goes to TransformVerticesScalar, which handles
 * each channel by itself. Both paths write the same packed layout and return the position just
 * past it, so a caller can chain calls into one buffer.
 */
#include "Runtime/Graphics/Mesh/TransformVertices.h"

#include "Runtime/Graphics/Mesh/VectorKernels.h"

#include <cmath>
#include <cstring>

namespace
{
// Packed size of each channel, indexed by channel number; the scalar path advances its output by
// these, so the order must match the channel enumeration.
const int kChannelBytes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};

// A first column of length 2 gives 0.5. A collapsed column (length 1e-6 or less) gives 1, which
// avoids dividing by zero.
float DirectionScale(const Matrix4x4f& m)
{
    const float length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    return length > 1e-6f ? 1.0f / length : 1.0f;
}

// The kernels read position with the normal right behind it, the extra
// channels (colour, uv, uv2) back to back, and everything one stride apart.
bool FitsKernels(const VertexChannelIterators& in, int& group, int& extraBytes)
{
    const StrideIterator<uint8_t>* c = in.channels;
    if (!c[kShaderChannelVertex].IsValid())
        return false;
    const uint32_t stride = c[kShaderChannelVertex].stride;
    const uint8_t* next = c[kShaderChannelVertex].data + 12;
    const bool normal = c[kShaderChannelNormal].IsValid();
    const bool tangent = c[kShaderChannelTangent].IsValid();
    // No kernel group has a tangent without a normal.
    if (tangent && !normal)
        return false;
    if (normal)
    {
        if (c[kShaderChannelNormal].data != next || c[kShaderChannelNormal].stride != stride)
            return false;
        next += 12;
    }
    extraBytes = 0;
    for (int channel = kShaderChannelColor; channel <= kShaderChannelTexCoord1; ++channel)
    {
        if (!c[channel].IsValid())
            continue;
        // Absent channels leave no gap: with position, normal, colour and uv, colour must start at
        // byte 24 and uv at 28, giving extraBytes 12. The largest sum, 4 + 8 + 8 = 20, selects the
        // last table entry.
        if (c[channel].data != next + extraBytes || c[channel].stride != stride)
            return false;
        extraBytes += kChannelBytes[channel];
    }
    // The tangent may lie anywhere, as the kernels get its own pointer, but they step it by the
    // shared stride.
    if (tangent && c[kShaderChannelTangent].stride != stride)
        return false;
    group = tangent ? kTransformGroupPNT : (normal ? kTransformGroupPN : kTransformGroupP);
    return true;
}
} // namespace

VertexChannelIterators MakeVertexChannelIterators(const VertexData& data, uint32_t firstVertex)
{
    VertexChannelIterators it;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        it.channels[c] = data.MakeStrideIterator<uint8_t>(c);
        if (it.channels[c].IsValid())
            it.channels[c].data += size_t(firstVertex) * it.channels[c].stride;
    }
    return it;
}

uint8_t* TransformVerticesScalar(const VertexChannelIterators& in, uint8_t* out, const Matrix4x4f& matrix,
                                 uint32_t count)
{
    const float scale = DirectionScale(matrix);
    for (uint32_t v = 0; v < count; ++v)
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const StrideIterator<uint8_t>& channel = in.channels[c];
            if (!channel.IsValid())
                continue;
            const uint8_t* at = &channel[v];
            Vector3f xyz;
            std::memcpy(&xyz, at, 12);
            switch (c)
            {
            case kShaderChannelVertex:
                xyz = matrix.MultiplyPoint3(xyz);
                std::memcpy(out, &xyz, 12);
                break;
            case kShaderChannelNormal:
            case kShaderChannelTangent:
                xyz = matrix.MultiplyVector3(xyz) * scale;
                std::memcpy(out, &xyz, 12);
                if (c == kShaderChannelTangent)
                    std::memcpy(out + 12, at + 12, 4);
                break;
            default:
                std::memcpy(out, at, size_t(kChannelBytes[c]));
                break;
            }
            out += kChannelBytes[c];
        }
    return out;
}

uint8_t* TransformVertices(const VertexChannelIterators& in, uint8_t* out, const Matrix4x4f& matrix, uint32_t count)
{
    // The kernels test for the end only after a vertex, so an empty range would still write one.
    if (count == 0)
        return out;
    int group = 0;
    int extraBytes = 0;
    const bool directions = in.channels[kShaderChannelNormal].IsValid() || in.channels[kShaderChannelTangent].IsValid();
    // Position-only input stays on the kernels whatever the matrix scale.
    if (!FitsKernels(in, group, extraBytes) || (directions && DirectionScale(matrix) != 1.0f))
        return TransformVerticesScalar(in, out, matrix, count);
    const StrideIterator<uint8_t>& position = in.channels[kShaderChannelVertex];
    const uint8_t* extra = position.data + (group == kTransformGroupP ? 12 : 24);
    GetVectorKernels().transformVertices[group][extraBytes / 4](
        position.data, position.data + size_t(position.stride) * count, extra, matrix, out, int(position.stride),
        in.channels[kShaderChannelTangent].data);
    // Must equal what the chosen kernel writes per vertex: PNT with colour and uv is 12 + 12 + 12
    // + 16 = 52.
    const int outSize = 12 + (group != kTransformGroupP ? 12 : 0) + extraBytes + (group == kTransformGroupPNT ? 16 : 0);
    return out + size_t(outSize) * count;
}
