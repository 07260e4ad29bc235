/*
 * Lays a mesh's vertex channels out in streams within one zero-filled block and moves values
 * between such layouts. UpdateStreams derives the channel and stream tables from a channel mask, a
 * stream layout and formats; a value's address is then stream offset plus channel offset plus
 * vertex times stride. It does not touch the block, so AllocateZeroed has to follow it, while
 * Resize and ReadLayoutAndData do both steps themselves. Resize carries old values over, through
 * CopyVertexChannels when the tables differ. ReadLayoutAndData rebuilds the layout from stored
 * masks and formats before it accepts the stored bytes.
 */
#include "Runtime/Graphics/Mesh/VertexData.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/EngineUtilities/HalfConversion.h"

#include <algorithm>
#include <cstring>
#include <utility>

const VertexStreamsLayout kVertexStreamsLayoutSingle = {{kChannelMaskAll, 0, 0, 0}};
// With format table 0, stream 0 has a stride of 12, 24 or 40 bytes for position, plus normal, plus
// tangent. Those are the packed strides PackedSkin in VectorKernelsSSE.cpp works on.
const VertexStreamsLayout kVertexStreamsLayoutSkinned = {
    {kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTangent,
     kChannelMaskColor | kChannelMaskTexCoord0 | kChannelMaskTexCoord1, 0, 0}};

namespace
{
// Rows follow the shader channel index. A vertex with all six channels takes 60 bytes in table 0,
// 40 in table 1 and 32 in table 2. The reduced normals have four components, so every channel's
// size stays a multiple of four bytes.
const VertexChannelFormats kFormatTables[3] = {
    {{{kVertexFormatFloat, 3},
      {kVertexFormatFloat, 3},
      {kVertexFormatColor, 1},
      {kVertexFormatFloat, 2},
      {kVertexFormatFloat, 2},
      {kVertexFormatFloat, 4}}},
    {{{kVertexFormatFloat, 3},
      {kVertexFormatFloat16, 4},
      {kVertexFormatColor, 1},
      {kVertexFormatFloat16, 2},
      {kVertexFormatFloat16, 2},
      {kVertexFormatFloat16, 4}}},
    {{{kVertexFormatFloat, 3},
      {kVertexFormatByte, 4},
      {kVertexFormatColor, 1},
      {kVertexFormatFloat16, 2},
      {kVertexFormatFloat16, 2},
      {kVertexFormatByte, 4}}},
};

constexpr uint32_t kBlockSlack = 16;
constexpr size_t kBlockAlignment = 32;

// The slack is zeroed along with the data, and a dataSize of 0 still requests 16 bytes. Since the
// block starts on a 32-byte boundary, streams at multiples of 16 are aligned to 16 in memory too.
uint8_t* AllocateBlock(uint32_t dataSize)
{
    const size_t size = size_t(dataSize) + kBlockSlack;
    uint8_t* block = static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kMemVertexData, size, kBlockAlignment));
    std::memset(block, 0, size);
    return block;
}

// Rounds up to a multiple of 16: 200 becomes 208, and 208 stays.
inline uint32_t AlignUp16(uint64_t value)
{
    return uint32_t((value + 15) & ~uint64_t(15));
}
} // namespace

int VertexFormatSize(int format)
{
    switch (format)
    {
    case kVertexFormatFloat:
    // A colour counts as one four-byte component, which is why its dimension is 1 and not 4.
    case kVertexFormatColor:
        return 4;
    case kVertexFormatFloat16:
        return 2;
    case kVertexFormatByte:
        return 1;
    default:
        return 0;
    }
}

const VertexChannelFormats& GetVertexChannelFormats(int streamCompression)
{
    if (streamCompression < 0 || streamCompression > 2)
        return kFormatTables[0];
    return kFormatTables[streamCompression];
}

VertexData::VertexData()
    : m_Channels(),
      m_Streams(),
      m_VertexSize(0),
      m_Data(nullptr),
      m_CurrentChannels(0),
      m_VertexCount(0),
      m_DataSize(0)
{
}

VertexData::~VertexData()
{
    FreeData();
}

// Five vertices with all channels in the skinned layout and table 0: stream 0 has stride 40 and
// ends at 200, stream 1 starts at 208 with stride 20, and the data size is 308. The end is not
// padded. Stream masks must not share a channel, or its later entry replaces the earlier one.
void VertexData::UpdateStreams(uint32_t channels, uint32_t vertexCount, const VertexStreamsLayout& layout,
                               const VertexChannelFormats& formats)
{
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint64_t runningOffset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        // Clears the old entry first, so a stream left without channels has mask, offset and
        // stride 0.
        stream = StreamInfo();
        stream.channelMask = channels & layout.channelMasks[s];
        if (stream.channelMask == 0)
            continue;
        m_CurrentChannels |= stream.channelMask;
        uint32_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((stream.channelMask & (1u << c)) == 0)
                continue;
            const ChannelFormat& f = formats.channels[c];
            // The channel's offset is the stride summed so far. Six channels of at most four
            // 4-byte components make 96 bytes, so offsets and strides fit in 8 bits.
            m_Channels[c] = ChannelInfo{uint8_t(s), uint8_t(stride), f.format, f.dimension};
            stride += uint32_t(VertexFormatSize(f.format)) * f.dimension;
        }
        stream.stride = uint8_t(stride);
        stream.offset = AlignUp16(runningOffset);
        runningOffset = uint64_t(stream.offset) + uint64_t(vertexCount) * stride;
        // Sums the strides only; the padding between streams is not part of the vertex size.
        m_VertexSize += stride;
    }
    // Resets absent channels to dimension 0. Stale entries would also defeat the table comparison
    // in Resize.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    m_DataSize = uint32_t(runningOffset);
}

void VertexData::Resize(uint32_t vertexCount, uint32_t channels, const VertexStreamsLayout& layout,
                        const VertexChannelFormats& formats)
{
    // UpdateStreams overwrites the tables in place, yet the old block can only be read through the
    // old ones, so they are copied first.
    ChannelInfo oldChannels[kShaderChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const uint32_t oldSize = m_DataSize;
    uint8_t* oldData = m_Data;

    UpdateStreams(channels, vertexCount, layout, formats);

    // Equal tables put each vertex of each channel at the same byte offset as before, so no
    // per-channel copy is needed.
    if (oldData != nullptr && std::memcmp(oldChannels, m_Channels, sizeof(oldChannels)) == 0 &&
        std::memcmp(oldStreams, m_Streams, sizeof(oldStreams)) == 0)
    {
        // Only the count changed and only stream 0 is used: one copy of the
        // prefix, the grown tail zero.
        m_Data = AllocateBlock(m_DataSize);
        // The smaller size bounds the copy both ways: shrinking cuts the end off, growing leaves
        // the rest of the new block zero.
        std::memcpy(m_Data, oldData, std::min(oldSize, m_DataSize));
        ORVEX_FREE(kMemVertexData, oldData);
        return;
    }
    m_Data = AllocateBlock(m_DataSize);
    if (oldData != nullptr)
    {
        // Only channels present on both sides are copied, and only for vertices that exist in
        // both. Added channels and added vertices keep the block's zeros.
        CopyVertexChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldStreams, oldChannels,
                           oldData, m_Streams, m_Channels, m_Data);
        ORVEX_FREE(kMemVertexData, oldData);
    }
}

// Takes its size from the last UpdateStreams call, so the layout must be set before this.
void VertexData::AllocateZeroed()
{
    FreeData();
    m_Data = AllocateBlock(m_DataSize);
}

void VertexData::FreeData()
{
    if (m_Data != nullptr)
        ORVEX_FREE(kMemVertexData, m_Data);
    // Clearing the pointer makes a second call harmless. The layout tables and counts stay as they
    // were, but GetChannelPointer returns null until a new block exists.
    m_Data = nullptr;
}

// Exchanges the blocks by pointer without copying vertices, so an address obtained earlier now
// belongs to the other object.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

// A subset test per stream: absent channels do not matter, and empty data fits any layout.
// Position and normal in stream 0 fit both predefined layouts, while a colour in stream 0 does not
// fit the skinned one.
bool VertexData::IsLayoutCompatible(const VertexStreamsLayout& layout) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if ((m_Streams[s].channelMask & ~layout.channelMasks[s]) != 0)
            return false;
    return true;
}

// Compares present channels only, so data without channels equals any table.
bool VertexData::FormatsEqual(const VertexChannelFormats& formats) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!HasChannel(c))
            continue;
        if (m_Channels[c].format != formats.channels[c].format ||
            m_Channels[c].dimension != formats.channels[c].dimension)
            return false;
    }
    return true;
}

// Absent channels come back with dimension 0. Before using the result to add a channel, fill in
// that channel's entry, or it takes up no bytes.
VertexChannelFormats VertexData::GetChannelFormats() const
{
    VertexChannelFormats formats;
    for (int c = 0; c < kShaderChannelCount; ++c)
        formats.channels[c] = ChannelFormat{m_Channels[c].format, m_Channels[c].dimension};
    return formats;
}

uint8_t* VertexData::GetChannelPointer(int channel) const
{
    if (m_Data == nullptr || !HasChannel(channel))
        return nullptr;
    const ChannelInfo& info = m_Channels[channel];
    return m_Data + m_Streams[info.stream].offset + info.offset;
}

// This is the stride of the whole stream the channel lies in, not the size of the channel.
uint32_t VertexData::GetChannelStride(int channel) const
{
    if (!HasChannel(channel))
        return 0;
    return m_Streams[m_Channels[channel].stream].stride;
}

// The view takes the current block pointer and copies the tables, so it has to be fetched again
// after Resize, FreeData or Swap.
VertexDataView VertexData::GetView() const
{
    VertexDataView view;
    view.data = m_Data;
    view.vertexCount = m_VertexCount;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        view.streams[s] = VertexStreamLayout{m_Streams[s].channelMask, m_Streams[s].offset, m_Streams[s].stride};
    for (int c = 0; c < kShaderChannelCount; ++c)
        view.channels[c] = VertexChannelLayout{m_Channels[c].stream, m_Channels[c].offset, m_Channels[c].format,
                                               m_Channels[c].dimension};
    return view;
}

bool VertexData::ReadLayoutAndData(uint32_t currentChannels, uint32_t vertexCount, const ChannelInfo* channels,
                                   size_t channelCount, const StreamInfo* streams, size_t streamCount,
                                   const uint8_t* data, uint32_t dataSize, std::string& reason)
{
    // The object is emptied before any check, so each early return leaves it without channels or
    // block. The arguments must therefore not point into this object's own tables or data.
    FreeData();
    UpdateStreams(0, 0, kVertexStreamsLayoutSingle, GetVertexChannelFormats(0));

    // Indices are 16 bits: no mesh has more vertices, and a count without
    // channels needs no bytes, so the size check alone would not catch it.
    if (vertexCount > kMaxMeshVertexCount)
    {
        reason = "it claims " + std::to_string(vertexCount) + " vertices";
        return false;
    }
    VertexStreamsLayout layout = {};
    bool anyMask = false;
    // Any other stream count leaves the masks at zero, and the data is then read as a single
    // stream in the full-precision formats of table 0.
    if (streamCount == kMaxVertexStreams)
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            // Only the masks are taken from the stored streams. Stored offsets and strides are
            // ignored, since UpdateStreams computes them again.
            layout.channelMasks[s] = streams[s].channelMask & kChannelMaskAll;
            anyMask |= layout.channelMasks[s] != 0;
        }
    VertexChannelFormats formats = GetVertexChannelFormats(0);
    if (anyMask)
    {
        if (channelCount != kShaderChannelCount)
        {
            reason = "its vertex streams name channels but it has no channel table";
            return false;
        }
        for (int c = 0; c < kShaderChannelCount; ++c)
            formats.channels[c] = ChannelFormat{channels[c].format, channels[c].dimension};
    }
    else
        layout = kVertexStreamsLayoutSingle;

    uint32_t used = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        // A bit already in used was claimed by an earlier stream. The channel table has room for
        // one place per channel, so such a layout could not be represented.
        if ((layout.channelMasks[s] & used) != 0)
        {
            reason = "a vertex channel lies in two streams";
            return false;
        }
        used |= layout.channelMasks[s];
    }
    // Drops channels that no stream holds; the checks below then cover only channels that will
    // really be laid out.
    currentChannels &= used;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((currentChannels & (1u << c)) == 0)
            continue;
        const ChannelFormat& f = formats.channels[c];
        // Four is the limit because CopyVertexChannels converts through a buffer of four floats.
        if (f.format >= kVertexFormatCount || f.dimension < 1 || f.dimension > 4)
        {
            reason = "vertex channel " + std::to_string(c) + " has format " + std::to_string(f.format) + " with " +
                     std::to_string(f.dimension) + " components";
            return false;
        }
        // Positions and colours are read in place as floats and packed bytes.
        if ((c == kShaderChannelVertex && (f.format != kVertexFormatFloat || f.dimension != 3)) ||
            (c == kShaderChannelColor && (f.format != kVertexFormatColor || f.dimension != 1)) ||
            (c != kShaderChannelColor && f.format == kVertexFormatColor))
        {
            reason = "vertex channel " + std::to_string(c) + " has a format it cannot be read in";
            return false;
        }
    }

    // The size check in 64 bits: a huge count must not wrap into a match.
    uint64_t total = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        uint64_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
            if ((currentChannels & layout.channelMasks[s] & (1u << c)) != 0)
                stride += uint64_t(VertexFormatSize(formats.channels[c].format)) * formats.channels[c].dimension;
        // This must follow the same rule as UpdateStreams: align the start of each stream that has
        // channels, not the end. Two streams of strides 40 and 20 with five vertices need 208 +
        // 100 = 308 bytes.
        if (stride != 0)
            total = ((total + 15) & ~uint64_t(15)) + stride * vertexCount;
    }
    if (total != dataSize)
    {
        reason = "its vertex data holds " + std::to_string(dataSize) + " bytes where its layout of " +
                 std::to_string(vertexCount) + " vertices needs " + std::to_string(total);
        return false;
    }
    UpdateStreams(currentChannels, vertexCount, layout, formats);
    m_Data = AllocateBlock(m_DataSize);
    // With no bytes to copy, data may be null, and memcpy must not be given a null pointer.
    if (dataSize > 0)
        std::memcpy(m_Data, data, dataSize);
    return true;
}

// Walks channel by channel, so either side may interleave or split its streams differently. The
// two blocks must be separate, as values are copied with memcpy.
void CopyVertexChannels(uint32_t count, uint32_t channels, const StreamInfo* srcStreams, const ChannelInfo* srcChannels,
                        const uint8_t* srcData, const StreamInfo* dstStreams, const ChannelInfo* dstChannels,
                        uint8_t* dstData)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channels & (1u << c)) == 0)
            continue;
        const ChannelInfo& si = srcChannels[c];
        const ChannelInfo& di = dstChannels[c];
        const uint8_t* src = srcData + srcStreams[si.stream].offset + si.offset;
        uint8_t* dst = dstData + dstStreams[di.stream].offset + di.offset;
        const uint32_t srcStride = srcStreams[si.stream].stride;
        const uint32_t dstStride = dstStreams[di.stream].stride;
        if (si.format == di.format)
        {
            // Copies the components both sides have. Further destination components are not
            // written and keep what the block held, zero in a fresh one.
            const size_t bytes = size_t(VertexFormatSize(si.format)) * std::min(si.dimension, di.dimension);
            for (uint32_t v = 0; v < count; ++v)
                std::memcpy(dst + size_t(v) * dstStride, src + size_t(v) * srcStride, bytes);
            continue;
        }
        if (di.format != kVertexFormatFloat || (si.format != kVertexFormatFloat16 && si.format != kVertexFormatByte))
        {
            ErrorString("Unsupported conversion of vertex formats");
            continue;
        }
        // A four-component half normal going to three floats loses its fourth component. In the
        // other direction, the missing components are written as 0 from the cleared buffer.
        const int common = std::min(si.dimension, di.dimension);
        for (uint32_t v = 0; v < count; ++v)
        {
            const uint8_t* in = src + size_t(v) * srcStride;
            float out[4] = {0, 0, 0, 0};
            for (int k = 0; k < common; ++k)
            {
                if (si.format == kVertexFormatFloat16)
                {
                    uint16_t half;
                    std::memcpy(&half, in + k * 2, 2);
                    // memcpy reads the half without needing the address to be aligned for
                    // uint16_t.
                    out[k] = HalfToFloat(half);
                }
                else
                    out[k] = float(in[k]) / 255.0f * 2.0f - 1.0f;
            }
            std::memcpy(dst + size_t(v) * dstStride, out, size_t(di.dimension) * sizeof(float));
        }
    }
}

// vertex is not compared with the vertex count, so it has to be in range. out needs room for as
// many floats as the channel has components, up to four.
int ReadChannelFloats(const VertexData& data, int channel, uint32_t vertex, float* out)
{
    const uint8_t* at = data.GetChannelPointer(channel);
    if (at == nullptr)
        return 0;
    at += size_t(vertex) * data.GetChannelStride(channel);
    const ChannelInfo& info = data.GetChannel(channel);
    for (int k = 0; k < info.dimension && k < 4; ++k)
    {
        switch (info.format)
        {
        case kVertexFormatFloat:
            std::memcpy(&out[k], at + k * 4, 4);
            break;
        case kVertexFormatFloat16:
        {
            uint16_t half;
            std::memcpy(&half, at + k * 2, 2);
            out[k] = HalfToFloat(half);
            break;
        }
        case kVertexFormatByte:
            out[k] = float(at[k]) / 255.0f * 2.0f - 1.0f;
            break;
        default:
            out[k] = float(at[k]) / 255.0f;
            break;
        }
    }
    return info.dimension;
}

// Does nothing when the channel is absent or no block exists. values must hold as many floats as
// the channel has components, up to four.
void WriteChannelFloats(VertexData& data, int channel, uint32_t vertex, const float* values)
{
    uint8_t* at = data.GetChannelPointer(channel);
    if (at == nullptr)
        return;
    at += size_t(vertex) * data.GetChannelStride(channel);
    const ChannelInfo& info = data.GetChannel(channel);
    for (int k = 0; k < info.dimension && k < 4; ++k)
    {
        switch (info.format)
        {
        case kVertexFormatFloat:
            std::memcpy(at + k * 4, &values[k], 4);
            break;
        case kVertexFormatFloat16:
        {
            const uint16_t half = FloatToHalf(values[k]);
            std::memcpy(at + k * 2, &half, 2);
            break;
        }
        case kVertexFormatByte:
            // Maps -1..1 to 0..255, clamping first and adding 0.5 to round to nearest. -1 gives 0
            // and 1 gives 255, but 0 gives 128, which reads back as about 0.004: zero has no exact
            // byte.
            at[k] = uint8_t(std::clamp((values[k] + 1.0f) * 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f);
            break;
        default:
            at[k] = uint8_t(std::clamp(values[k], 0.0f, 1.0f) * 255.0f + 0.5f);
            break;
        }
    }
}
