/*
 * Mesh draws and dynamic draws both end in the same three steps: make sure a render pass is open,
 * bind the vertex buffers, and let the device choose a descriptor and pipeline from the channel
 * layout and the packed strides. A mesh keeps its buffers between updates, and a missing buffer or
 * a byte count of zero is its sign that there is nothing to draw. Dynamic geometry instead passes
 * through GetChunk, ReleaseChunk and DrawChunk in that order, with a channel mask of zero marking
 * a chunk that must not be drawn.
 */
#include "Runtime/GfxDevice/Metal/MetalVertexBuffers.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"

#include <algorithm>
#include <cstring>

// The results are MTLVertexFormat values, which run consecutively by dimension, so adding the
// dimension to a base picks the right one: three floats give 27 + 3 = 30. A dimension outside the
// listed range gives 0, the invalid format.
uint32_t MetalVertexFormat(int channelFormat, int dimension)
{
    switch (channelFormat)
    {
    case 0: // float
        return dimension >= 1 && dimension <= 4 ? uint32_t(27 + dimension) : 0;
    case 1: // half
        return dimension >= 2 && dimension <= 4 ? uint32_t(23 + dimension) : 0;
    case 2: // four unsigned bytes of colour
        return 9;
    case 3: // bytes
        return dimension >= 2 && dimension <= 4 ? uint32_t(dimension - 1) : 0;
    default:
        return 0;
    }
}

namespace MetalVertexBuffersFile
{
// Reuses the buffer when its length fits exactly, else makes a new one with the bytes.
void FillBuffer(mtl::Device& device, std::shared_ptr<mtl::Buffer>& buffer, const void* bytes, size_t length)
{
    // An exact fit is overwritten in place, so the buffer object stays the same for whoever holds
    // it. With null bytes the old contents are kept, and the caller is expected to fill them
    // through the mapped pointer.
    if (buffer && buffer->length() == length)
    {
        if (bytes)
            std::memcpy(buffer->contents(), bytes, length);
        return;
    }
    buffer = device.newBufferWithBytes(bytes, length);
}
} // namespace MetalVertexBuffersFile

void MetalVBO::UpdateVertexData(const VertexDataView& data)
{
    // Cleared first because the loop only ORs strides in; bits of an earlier layout would
    // otherwise survive.
    m_PackedStrides = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        m_Streams[s] = data.streams[s];
        const size_t size = size_t(data.streams[s].stride) * data.vertexCount;
        // A stream without stride or vertices gives up its buffer, which is how the bind and map
        // code recognise an unused stream.
        if (size == 0)
        {
            m_Buffers[s].reset();
            continue;
        }
        const uint8_t* bytes = data.data ? data.data + data.streams[s].offset : nullptr;
        MetalVertexBuffersFile::FillBuffer(m_Device.GetMetalDevice(), m_Buffers[s], bytes, size);
        // Each stream owns one byte, so strides must stay below 256. Strides of 24 and 12 in
        // streams 0 and 1 pack to 0x0C18.
        m_PackedStrides |= (data.streams[s].stride & 0xFF) << (8 * s);
    }
    std::memcpy(m_Channels, data.channels, sizeof m_Channels);
    m_VertexCount = data.vertexCount;
}

void MetalVBO::UpdateIndexData(const IndexBufferView& indices)
{
    if (!indices.indices || indices.count == 0)
    {
        m_IndexBuffer.reset();
        m_IndexBytes = 0;
        return;
    }
    m_IndexBytes = size_t(indices.count) * 2;
    MetalVertexBuffersFile::FillBuffer(m_Device.GetMetalDevice(), m_IndexBuffer, indices.indices, m_IndexBytes);
    // A failed allocation is recorded as no indices, so DrawVBO returns early and the memory
    // figure does not count bytes that were never stored.
    if (!m_IndexBuffer)
        m_IndexBytes = 0;
}

bool MetalVBO::MapVertexStream(VertexStreamMapping& out, unsigned stream)
{
    if (stream >= kMaxVertexStreams || !m_Buffers[stream])
    {
        ConsolePrintf("metal: attempt to map null vertex buffer\n");
        return false;
    }
    // The pointer leads straight into the shared Metal buffer, so writes need no copy back and
    // unmapping has nothing to do.
    out.data = m_Buffers[stream]->contents();
    out.channelMask = m_Streams[stream].channelMask;
    out.stride = m_Streams[stream].stride;
    out.vertexCount = m_VertexCount;
    return true;
}

// Sums the packed strides rather than asking the buffers. With strides 24 and 12, 100 vertices and
// 300 indices the result is 600 + 100 * 36 = 4200 bytes.
int MetalVBO::GetRuntimeMemorySize() const
{
    uint32_t strides = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        strides += (m_PackedStrides >> (8 * s)) & 0xFF;
    return int(m_IndexBytes + size_t(m_VertexCount) * strides);
}

// False means that no draw may be encoded. The pass comes first because the vertex buffers are
// bound on its encoder.
bool MetalVBO::BindForDraw(const VertexChannelBindings& channels)
{
    if (!EnsureRenderPassMTL())
        return false;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_Buffers[s])
            m_Device.BindVertexBufferMTL(m_Buffers[s], 0, s);
    const MetalVertexDescriptorEntry* entry =
        m_Device.GetMeshVertexDescriptorMTL(channels, m_Channels, m_PackedStrides);
    return m_Device.PrepareDrawMTL(entry, channels);
}

void MetalVBO::DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t, uint32_t vertexCount)
{
    if (m_IndexBytes == 0)
        return;
    if (!m_Buffers[0] || !m_IndexBuffer)
    {
        ConsolePrintf("metal: VB or IB is null\n");
        return;
    }
    // Never read past the stored indices.
    if (size_t(firstIndexByte) + size_t(indexCount) * 2 > m_IndexBytes)
        return;
    if (!BindForDraw(channels))
        return;
    // Fetched only after BindForDraw, since that call may have opened the pass this encoder
    // belongs to.
    mtl::RenderCommandEncoder& encoder = *GetMetalContext().encoder;
    // Metal has no quad primitive, so the stored indices are expanded to triangles through the
    // index ring, and the statistics count the expanded indices.
    if (topology == kPrimitiveQuads)
    {
        const auto* quads = reinterpret_cast<const uint16_t*>(m_IndexBuffer->contents() + firstIndexByte);
        const MetalDrawResult r = DrawMetalQuadIndices(encoder, m_Device.GetIndexRing(), quads, indexCount);
        m_Device.AddDrawStats(kPrimitiveTriangles, uint32_t(r.indices), vertexCount);
        return;
    }
    encoder.drawIndexedPrimitives(mtl::PrimitiveType(MetalPrimitiveType(topology)), indexCount, mtl::IndexTypeUInt16,
                                  m_IndexBuffer, firstIndexByte);
    m_Device.AddDrawStats(topology, indexCount, vertexCount);
}

void MetalVBO::DrawCustomIndexed(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t, uint32_t, uint32_t drawVertexCount)
{
    if (!m_Buffers[0])
    {
        ConsolePrintf("metal: VB is null\n");
        return;
    }
    // The cheap checks stand before BindForDraw so that an empty draw neither opens a pass nor
    // binds anything.
    if (!indices || indexCount == 0 || !BindForDraw(channels))
        return;
    mtl::RenderCommandEncoder& encoder = *GetMetalContext().encoder;
    MetalDrawResult r;
    if (topology == kPrimitiveQuads)
        r = DrawMetalQuadIndices(encoder, m_Device.GetIndexRing(), indices, indexCount);
    else
        r = DrawMetalIndexList(encoder, m_Device.GetIndexRing(), mtl::PrimitiveType(MetalPrimitiveType(topology)),
                               indices, indexCount);
    m_Device.AddDrawStats(topology == kPrimitiveQuads ? kPrimitiveTriangles : topology, uint32_t(r.indices),
                          drawVertexCount);
}

bool DynamicMetalVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                               DynamicVBORenderMode renderMode, void** outVertices, void** outIndices)
{
    m_Locked = true;
    m_ChannelMask = channelMask;
    m_Mode = renderMode;
    m_Stride = VertexStrideForChannelMask(channelMask);
    if (maxVertices == 0)
        maxVertices = 8;
    MetalFrameBufferRing& vertices = m_Device.GetVertexRing();
    // Room is reserved for the maximum, but the ring moves on only in ReleaseChunk, by what was
    // really written. Buffer and offset are remembered here because that advance changes the
    // ring's write position before DrawChunk runs.
    uint8_t* v = vertices.Reserve(size_t(m_Stride) * maxVertices);
    m_VertexBuffer = vertices.Current().buffer;
    m_VertexStart = vertices.Current().writeOffset;
    if (outVertices)
        *outVertices = v;
    uint8_t* i = nullptr;
    // Strips are drawn without indices and quads use the device's shared quad indices, so both get
    // a null index pointer even when the caller asked for index space.
    if (maxIndices > 0 && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads)
    {
        MetalFrameBufferRing& indices = m_Device.GetIndexRing();
        i = indices.Reserve(size_t(maxIndices) * 2);
        m_IndexBuffer = indices.Current().buffer;
        m_IndexStart = indices.Current().writeOffset;
    }
    if (outIndices)
        *outIndices = i;
    // A failed reservation gives no chunk; the caller draws nothing.
    if (!v || (maxIndices > 0 && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads && !i))
    {
        m_Locked = false;
        m_ChannelMask = 0;
        return false;
    }
    return true;
}

void DynamicMetalVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_Locked = false;
    m_VertexCount = actualVertices;
    m_IndexCount = actualIndices;
    const bool unindexed = m_Mode == kDrawTriangleStrip || m_Mode == kDrawQuads;
    if (actualVertices > 0 && (unindexed || actualIndices > 0))
    {
        // Only the used part is consumed: 4 vertices of 76 bytes move the ring by 304, whatever
        // maximum was reserved. An empty chunk moves nothing, so its space is handed out again.
        m_Device.GetVertexRing().Advance(size_t(actualVertices) * m_Stride);
        if (!unindexed)
            m_Device.GetIndexRing().Advance(size_t(actualIndices) * 2);
    }
    else
        m_ChannelMask = 0;
}

void DynamicMetalVBO::DrawChunk(const VertexChannelBindings& channels)
{
    if (m_ChannelMask == 0 || m_VertexCount == 0 || !m_VertexBuffer)
        return;
    if (!EnsureRenderPassMTL())
        return;
    m_Device.BindVertexBufferMTL(m_VertexBuffer, m_VertexStart, 0);
    // The default layout: the mask's channels packed in order in stream 0.
    VertexChannelLayout layout[kShaderChannelCount] = {};
    uint32_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        // Channels absent from the mask take no space. With bits 0 and 2 set, channel 2 starts
        // right after channel 0, so writers must pack vertices in ascending channel order.
        if (!(m_ChannelMask & (1u << c)))
            continue;
        layout[c] = {0, uint8_t(offset), uint8_t(VertexChannelDefaultFormat(c)),
                     uint8_t(VertexChannelDefaultDimension(c))};
        offset += uint32_t(VertexChannelDefaultSize(c));
    }
    const MetalVertexDescriptorEntry* entry = m_Device.GetMeshVertexDescriptorMTL(channels, layout, m_Stride & 0xFF);
    // Fails, for instance, when no pipeline could be made for the current state; the chunk is then
    // skipped and not counted.
    if (!m_Device.PrepareDrawMTL(entry, channels))
        return;
    mtl::RenderCommandEncoder& encoder = *GetMetalContext().encoder;
    auto indexed = [&](mtl::PrimitiveType type)
    {
        if (m_IndexBuffer && m_IndexCount > 0)
            encoder.drawIndexedPrimitives(type, m_IndexCount, mtl::IndexTypeUInt16, m_IndexBuffer, m_IndexStart);
    };
    switch (m_Mode)
    {
    case kDrawTriangleStrip:
        encoder.drawPrimitives(mtl::PrimitiveTypeTriangleStrip, 0, m_VertexCount);
        m_Device.AddDrawStats(kPrimitiveTriangleStripDeprecated, m_VertexCount, m_VertexCount);
        break;
    case kDrawQuads:
    {
        std::shared_ptr<mtl::Buffer> quadIndices = m_Device.GetQuadIndexBuffer();
        if (!quadIndices)
            return;
        // More than one quad buffer's worth is drawn in several parts.
        const MetalDrawResult r =
            DrawMetalQuadVertices(encoder, quadIndices, m_VertexBuffer, m_VertexStart, m_Stride, m_VertexCount, 1);
        // The helper received the encoder and the vertex buffer directly, so the device's record
        // of stream 0 may no longer match the encoder. Forgetting it forces the next draw to bind
        // again.
        m_Device.ForgetVertexBinding(0);
        m_Device.AddDrawStats(kPrimitiveTriangles, uint32_t(r.indices), m_VertexCount);
        break;
    }
    case kDrawIndexedTriangleStrip:
        indexed(mtl::PrimitiveTypeTriangleStrip);
        m_Device.AddDrawStats(kPrimitiveTriangleStripDeprecated, m_IndexCount, m_VertexCount);
        break;
    case kDrawIndexedLines:
        indexed(mtl::PrimitiveTypeLine);
        m_Device.AddDrawStats(kPrimitiveLines, m_IndexCount, m_VertexCount);
        break;
    case kDrawIndexedPoints:
        indexed(mtl::PrimitiveTypePoint);
        m_Device.AddDrawStats(kPrimitivePoints, m_IndexCount, m_VertexCount);
        break;
    case kDrawIndexedTriangles:
    case kDrawIndexedQuadsAsTriangles:
        indexed(mtl::PrimitiveTypeTriangle);
        m_Device.AddDrawStats(kPrimitiveTriangles, m_IndexCount, m_VertexCount);
        break;
    default:
        indexed(mtl::PrimitiveTypeTriangle);
        m_Device.AddDrawStats(GfxPrimitiveType(-1), m_IndexCount, m_VertexCount);
        break;
    }
}
