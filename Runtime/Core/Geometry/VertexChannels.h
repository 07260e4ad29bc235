#pragma once

// Default layout of the six vertex channels, and the small vertex helpers that
// every graphics back end shares.

#include <cstddef>
#include <cstdint>

enum ShaderChannel
{
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTangent = 5,
    kShaderChannelCount = 6,
};

// Channel formats as the graphics device numbers them; only the two used by the
// default layout are named here.
enum VertexChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatColor = 2,
};

enum
{
    kMaxVertexStreams = 4
};

// Bytes of one vertex of the channel in its default layout; 0 for an unknown channel.
int VertexChannelDefaultSize(int channel);
// Number of components of the channel in its default layout; 0 for an unknown channel.
int VertexChannelDefaultDimension(int channel);
// Format code of the channel in its default layout; -1 for an unknown channel.
int VertexChannelDefaultFormat(int channel);

// Sum of the default sizes of the channels present in the mask (bit n for channel n).
uint32_t VertexStrideForChannelMask(uint32_t channelMask);

// What a vertex buffer knows of its four streams: which channels each carries and
// how it is used (0 no access, 1 written and kept, 2 dynamic).
struct VertexStreamModes
{
    uint32_t channelMask[kMaxVertexStreams];
    uint8_t mode[kMaxVertexStreams];
};

// True when a stream that carries at least one channel has the given mode.
// The buffer classes of the device layer answer their HasStreamWithMode through this.
bool HasStreamWithMode(const VertexStreamModes& streams, int mode);

// The memory layout of vertex data as the device layer describes it. data is
// null when the bytes are not held in memory (already uploaded and released).
struct VertexStreamLayout
{
    uint32_t channelMask;
    uint32_t offset;
    uint32_t stride;
};

// Where and in which format vertex data holds one channel (formats 0 float,
// 1 half float, 2 packed colour, 3 signed byte). A dimension of 0 leaves the
// channel undescribed: its default format at its default-packed offset.
struct VertexChannelLayout
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;
};

struct VertexDataView
{
    const uint8_t* data;
    uint32_t vertexCount;
    VertexStreamLayout streams[kMaxVertexStreams];
    VertexChannelLayout channels[kShaderChannelCount] = {};
};

// Copies stride x vertex count bytes of the stream, starting at its offset, to
// dest. Does nothing when the vertex data holds no bytes or the index is out of
// range. dest must have room for the whole stream.
void CopyVertexStreamData(const VertexDataView& vertexData, void* dest, int streamIndex);

// Expands quads (a, b, c, d) into the triangles (a, b, c) and (a, c, d). Converts
// min(quadCount, destCapacityBytes / 12) quads and returns the position after the
// last index written (dest itself when nothing fits or quadCount is 0).
uint16_t* ConvertQuadIndicesToTriangles(uint16_t* dest, size_t destCapacityBytes, const uint16_t* quadIndices,
                                        size_t quadCount);
