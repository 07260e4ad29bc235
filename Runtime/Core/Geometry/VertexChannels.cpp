/*
 * Holds the default layout of the vertex channels in one table and answers size, dimension, format
 * and stride queries from it. The remaining functions are independent helpers that check stream
 * modes, copy one stream's bytes and turn quad indices into triangle indices. Nothing here keeps
 * state between calls.
 */
#include "Runtime/Core/Geometry/VertexChannels.h"

#include <cstring>

namespace
{
struct ChannelDefault
{
    int size;
    int dimension;
    int format;
};

// Indexed by ShaderChannel, so the rows must stay in the order of that enum.
const ChannelDefault kChannelDefaults[kShaderChannelCount] = {
    {12, 3, kChannelFormatFloat}, // position
    {12, 3, kChannelFormatFloat}, // normal
    {4, 1, kChannelFormatColor},  // colour, one packed 32-bit value
    {8, 2, kChannelFormatFloat},  // first texture coordinate
    {8, 2, kChannelFormatFloat},  // second texture coordinate
    {16, 4, kChannelFormatFloat}, // tangent
};

bool IsValidChannel(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount;
}
} // namespace

int VertexChannelDefaultSize(int channel)
{
    return IsValidChannel(channel) ? kChannelDefaults[channel].size : 0;
}

int VertexChannelDefaultDimension(int channel)
{
    return IsValidChannel(channel) ? kChannelDefaults[channel].dimension : 0;
}

int VertexChannelDefaultFormat(int channel)
{
    // The fallback is -1 and not 0, because 0 is the valid code for float.
    return IsValidChannel(channel) ? kChannelDefaults[channel].format : -1;
}

uint32_t VertexStrideForChannelMask(uint32_t channelMask)
{
    uint32_t stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        // Bits above the last channel are never tested, so they add nothing. For example, 0x0D
        // gives 12 + 4 + 8 = 24.
        if (channelMask & (1u << channel))
            stride += kChannelDefaults[channel].size;
    }
    return stride;
}

bool HasStreamWithMode(const VertexStreamModes& streams, int mode)
{
    for (int i = 0; i < kMaxVertexStreams; ++i)
    {
        // A stream without channels is skipped, because its mode describes no data.
        if (streams.channelMask[i] != 0 && streams.mode[i] == mode)
            return true;
    }
    return false;
}

void CopyVertexStreamData(const VertexDataView& vertexData, void* dest, int streamIndex)
{
    if (vertexData.data == nullptr || streamIndex < 0 || streamIndex >= kMaxVertexStreams)
        return;
    const VertexStreamLayout& stream = vertexData.streams[streamIndex];
    // Widening the stride first keeps the product from wrapping at 32 bits where size_t is 64 bits
    // wide.
    size_t bytes = size_t(stream.stride) * vertexData.vertexCount;
    // An empty stream returns without touching dest.
    if (bytes != 0)
        std::memcpy(dest, vertexData.data + stream.offset, bytes);
}

uint16_t* ConvertQuadIndicesToTriangles(uint16_t* dest, size_t destCapacityBytes, const uint16_t* quadIndices,
                                        size_t quadCount)
{
    // Six 16-bit indices per quad.
    size_t quads = destCapacityBytes / 12;
    if (quadCount < quads)
        quads = quadCount;
    for (size_t q = 0; q < quads; ++q)
    {
        // Each quad reads four indices but writes six, so dest must not overlap quadIndices; in
        // place, the first quad would overwrite the start of the second before it is read.
        const uint16_t* quad = quadIndices + q * 4;
        dest[0] = quad[0];
        dest[1] = quad[1];
        dest[2] = quad[2];
        dest[3] = quad[0];
        dest[4] = quad[2];
        dest[5] = quad[3];
        dest += 6;
    }
    // dest has moved six places per quad, so the caller can continue writing here or subtract its
    // start pointer to get the index count.
    return dest;
}
