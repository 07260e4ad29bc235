#pragma once

// The vertices of one mesh: up to six channels spread over up to four streams
// inside one memory block. Streams follow one another, each on a 16-byte
// boundary, each interleaving its channels in channel order; the block holds
// 16 bytes past the data so vector kernels may load whole registers.

#include "Runtime/Core/Geometry/VertexChannels.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Formats of a channel's components.
enum VertexFormat : uint8_t
{
    kVertexFormatFloat = 0,
    kVertexFormatFloat16 = 1,
    // One packed r, g, b, a unit (dimension 1).
    kVertexFormatColor = 2,
    // Unsigned, read as b / 255 * 2 - 1.
    kVertexFormatByte = 3,
    kVertexFormatCount = 4,
};

enum
{
    kChannelMaskVertex = 1 << kShaderChannelVertex,
    kChannelMaskNormal = 1 << kShaderChannelNormal,
    kChannelMaskColor = 1 << kShaderChannelColor,
    kChannelMaskTexCoord0 = 1 << kShaderChannelTexCoord0,
    kChannelMaskTexCoord1 = 1 << kShaderChannelTexCoord1,
    kChannelMaskTangent = 1 << kShaderChannelTangent,
    kChannelMaskAll = 63,
};

// Indices are 16 bits.
constexpr uint32_t kMaxMeshVertexCount = 65535;

// Bytes per component; 0 for an unknown format.
int VertexFormatSize(int format);

struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    // Components; 0 = channel absent.
    uint8_t dimension;

    bool IsValid() const { return dimension != 0; }
    bool operator==(const ChannelInfo& o) const
    {
        return stream == o.stream && offset == o.offset && format == o.format && dimension == o.dimension;
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};

struct StreamInfo
{
    // Channels stored in the stream; 0 = empty.
    uint32_t channelMask;
    // Byte offset of the stream in the data block.
    uint32_t offset;
    // Carried, not interpreted.
    uint16_t frequency;
    uint8_t stride;
    uint8_t dividerOp;

    bool operator==(const StreamInfo& o) const
    {
        return channelMask == o.channelMask && offset == o.offset && frequency == o.frequency && stride == o.stride &&
               dividerOp == o.dividerOp;
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(channelMask, "channelMask");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(stride, "stride");
        transfer.Transfer(dividerOp, "dividerOp");
        transfer.Transfer(frequency, "frequency");
    }
};

// Which channels each of the four streams holds.
struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

// Position, normal, tangent in stream 0; colour, uv, uv2 in stream 1.
extern const VertexStreamsLayout kVertexStreamsLayoutSkinned;
extern const VertexStreamsLayout kVertexStreamsLayoutSingle;

struct ChannelFormat
{
    uint8_t format;
    uint8_t dimension;
};

// (format, dimension) per channel.
struct VertexChannelFormats
{
    ChannelFormat channels[kShaderChannelCount];
};

// Table 0: full precision; 1 and 2: the reduced tables of stream compression
// levels 1 and 2. Any other index gives table 0.
const VertexChannelFormats& GetVertexChannelFormats(int streamCompression);

// A channel's first vertex and the distance to the next; data is null when
// the channel is absent.
template <class T>
struct StrideIterator
{
    uint8_t* data = nullptr;
    uint32_t stride = 0;

    T& operator[](size_t i) const { return *reinterpret_cast<T*>(data + i * stride); }
    bool IsValid() const { return data != nullptr; }
};

class VertexData
{
public:
    VertexData();
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Computes the layout; the data block is left as it is.
    void UpdateStreams(uint32_t channels, uint32_t vertexCount, const VertexStreamsLayout& layout,
                       const VertexChannelFormats& formats);
    // New layout, keeping the values of channels present before and after
    // (converted when the format changes).
    void Resize(uint32_t vertexCount, uint32_t channels, const VertexStreamsLayout& layout,
                const VertexChannelFormats& formats);
    // Replaces the block with a zeroed one of m_DataSize (+16) bytes.
    void AllocateZeroed();
    void FreeData();
    void Swap(VertexData& other);

    bool IsLayoutCompatible(const VertexStreamsLayout& layout) const;
    bool FormatsEqual(const VertexChannelFormats& formats) const;
    VertexChannelFormats GetChannelFormats() const;

    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int channel) const { return (m_CurrentChannels & (1u << channel)) != 0; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint64_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo* GetStreams() const { return m_Streams; }

    // Address of the channel's first vertex, or null when it is absent or no
    // block exists.
    uint8_t* GetChannelPointer(int channel) const;
    uint32_t GetChannelStride(int channel) const;
    template <class T>
    StrideIterator<T> MakeStrideIterator(int channel) const
    {
        return StrideIterator<T>{GetChannelPointer(channel), GetChannelStride(channel)};
    }

    // The view the device layer takes (stream masks, offsets and strides).
    VertexDataView GetView() const;

    // Reads a layout and data block written by Transfer. False (and an empty
    // vertex data) when the stored table or block does not fit the layout its
    // masks and formats produce; reason says why.
    bool ReadLayoutAndData(uint32_t currentChannels, uint32_t vertexCount, const ChannelInfo* channels,
                           size_t channelCount, const StreamInfo* streams, size_t streamCount, const uint8_t* data,
                           uint32_t dataSize, std::string& reason);

private:
    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint64_t m_VertexSize;
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    uint32_t m_DataSize;
};

// Copies the channels of the mask for count vertices from one layout to
// another, converting Float16 and Byte to Float; other conversions log
// "Unsupported conversion of vertex formats" and leave the channel zero.
void CopyVertexChannels(uint32_t count, uint32_t channels, const StreamInfo* srcStreams, const ChannelInfo* srcChannels,
                        const uint8_t* srcData, const StreamInfo* dstStreams, const ChannelInfo* dstChannels,
                        uint8_t* dstData);

// Reads up to 4 components of a vertex's channel as floats, whatever its
// format; returns the channel's dimension (0 when absent).
int ReadChannelFloats(const VertexData& data, int channel, uint32_t vertex, float* out);
// Writes dimension components, converting to the channel's format.
void WriteChannelFloats(VertexData& data, int channel, uint32_t vertex, const float* values);
