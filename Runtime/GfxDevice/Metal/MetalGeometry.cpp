/*
 * Issues indexed draws along two paths. Index lists given at draw time are copied into the ring's
 * current entry, where DrawFromRing reserves, copies, draws and advances in that order. Quads
 * whose vertices lie in order skip the ring and reuse one static index buffer. StartFrame must
 * pick the entry before a frame's first reservation, since all later steps act on the current
 * entry. If no ring buffer can be made, the splitting loops stop and the result counts just the
 * draws issued.
 */
#include "Runtime/GfxDevice/Metal/MetalGeometry.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Makes no buffers; Reserve does so on first use. The label is kept as a bare pointer, so its
// string must outlive the ring.
MetalFrameBufferRing::MetalFrameBufferRing(std::shared_ptr<mtl::Device> device, size_t initialCapacity,
                                           const char* label)
    : m_Device(std::move(device)),
      m_InitialCapacity(initialCapacity),
      m_Label(label)
{
}

void MetalFrameBufferRing::StartFrame(uint32_t frameIndex, uint32_t completedFrameIndex)
{
    m_Current = frameIndex % 3;
    MetalFrameBuffer& e = m_Entries[m_Current];
    // The signed difference survives wraparound of the counter. An entry last used in frame 4 with
    // frame 3 completed gives 1, so the GPU may still read it; capacity 0 makes the next non-empty
    // Reserve replace the buffer.
    if (e.buffer && int32_t(e.frameIndex - completedFrameIndex) > 0)
        e.capacity = 0;
    e.frameIndex = frameIndex;
    e.writeOffset = 0;
}

uint8_t* MetalFrameBufferRing::Reserve(size_t bytes)
{
    MetalFrameBuffer& e = Current();
    size_t padded = MetalRingPadded(bytes);
    if (!e.buffer || e.writeOffset + padded > e.capacity)
    {
        // Counting the bytes already used sizes the new buffer for the frame's load so far: with
        // capacity 1024 and offset 1008, 100 bytes pad to 112 and give 1120. Earlier data is not
        // copied, as its draws name the old buffer.
        size_t length = std::max(e.writeOffset + padded, m_InitialCapacity);
        auto buffer = m_Device->newBufferWithLength(length);
        if (!buffer)
            return nullptr;
        buffer->label = m_Label;
        e.buffer = std::move(buffer);
        e.capacity = length;
        e.writeOffset = 0;
    }
    // The offset moves in Advance, so a second Reserve before it returns the same bytes.
    return e.buffer->contents() + e.writeOffset;
}

std::shared_ptr<mtl::Buffer> CreateMetalQuadIndexBuffer(mtl::Device& device)
{
    auto buffer = device.newBufferWithLength(size_t(kMetalQuadBufferQuads) * 6 * sizeof(uint16_t));
    if (!buffer)
        return nullptr;
    buffer->label = "QuadIndexBuffer";
    auto* out = reinterpret_cast<uint16_t*>(buffer->contents());
    for (uint32_t k = 0; k < kMetalQuadBufferQuads; ++k)
    {
        // Fits 16 bits: the last quad, 16379, has base 65516 and highest index 65519.
        const uint16_t base = uint16_t(4 * k);
        const uint16_t quad[6] = {uint16_t(base + 1), uint16_t(base + 2), base,
                                  uint16_t(base + 2), uint16_t(base + 3), base};
        std::memcpy(out + 6 * k, quad, sizeof quad);
    }
    return buffer;
}

namespace MetalGeometryFile
{
bool DrawFromRing(mtl::RenderCommandEncoder& encoder, MetalFrameBufferRing& ring, mtl::PrimitiveType type,
                  const uint16_t* indices, size_t count, MetalDrawResult& result)
{
    uint8_t* at = ring.Reserve(count * sizeof(uint16_t));
    if (!at)
        return false;
    std::memcpy(at, indices, count * sizeof(uint16_t));
    // Buffer and offset are read after Reserve, which may replace both, and before Advance moves
    // past this block.
    encoder.drawIndexedPrimitives(type, count, mtl::IndexTypeUInt16, ring.Current().buffer, ring.Current().writeOffset);
    ring.Advance(count * sizeof(uint16_t));
    ++result.draws;
    result.indices += count;
    return true;
}
} // namespace MetalGeometryFile

MetalDrawResult DrawMetalQuadIndices(mtl::RenderCommandEncoder& encoder, MetalFrameBufferRing& ring,
                                     const uint16_t* quadIndices, size_t quadIndexCount)
{
    MetalDrawResult result;
    // 10666 whole quads, or 63996 indices, so no quad straddles two draws.
    const size_t quadsPerDraw = kMetalMaxRingIndices / 6;
    // Indices after the last whole quad are dropped: 10 indices make 2 quads.
    size_t quads = quadIndexCount / 4;
    std::vector<uint16_t> expanded(std::min(quads, quadsPerDraw) * 6);
    for (size_t first = 0; first < quads; first += quadsPerDraw)
    {
        size_t n = std::min(quadsPerDraw, quads - first);
        for (size_t q = 0; q < n; ++q)
        {
            const uint16_t* in = quadIndices + 4 * (first + q);
            const uint16_t tri[6] = {in[0], in[1], in[2], in[0], in[2], in[3]};
            std::memcpy(expanded.data() + 6 * q, tri, sizeof tri);
        }
        if (!MetalGeometryFile::DrawFromRing(encoder, ring, mtl::PrimitiveTypeTriangle, expanded.data(), 6 * n, result))
            break;
    }
    return result;
}

MetalDrawResult DrawMetalIndexList(mtl::RenderCommandEncoder& encoder, MetalFrameBufferRing& ring,
                                   mtl::PrimitiveType type, const uint16_t* indices, size_t indexCount)
{
    MetalDrawResult result;
    // Chunk length and the step to the next chunk's first index.
    size_t length = kMetalMaxRingIndices, step = kMetalMaxRingIndices;
    switch (type)
    {
    case mtl::PrimitiveTypeTriangle:
        length = step = kMetalMaxRingIndices / 3 * 3;
        break;
    case mtl::PrimitiveTypeLine:
        length = step = kMetalMaxRingIndices / 2 * 2;
        break;
    case mtl::PrimitiveTypeTriangleStrip:
        // 100000 strip indices draw as 64000, then 36002 from index 63998: 63998 + 36000
        // triangles, as in the uncut strip. The result counts the repeated indices too.
        step = length - 2;
        break;
    case mtl::PrimitiveTypeLineStrip:
        step = length - 1;
        break;
    default:
        break;
    }
    size_t first = 0;
    while (first < indexCount)
    {
        size_t n = std::min(length, indexCount - first);
        if (!MetalGeometryFile::DrawFromRing(encoder, ring, type, indices + first, n, result))
            break;
        // Without this, a strip of exactly 64000 indices would step to 63998 and draw its last two
        // again.
        if (first + n >= indexCount)
            break;
        first += step;
    }
    return result;
}

MetalDrawResult DrawMetalQuadVertices(mtl::RenderCommandEncoder& encoder,
                                      const std::shared_ptr<mtl::Buffer>& quadIndexBuffer,
                                      const std::shared_ptr<mtl::Buffer>& vertices, size_t vertexOffset, size_t stride,
                                      size_t vertexCount, uint32_t vertexIndex)
{
    MetalDrawResult result;
    size_t quads = vertexCount / 4;
    for (size_t first = 0; first < quads; first += kMetalQuadBufferQuads)
    {
        size_t n = std::min<size_t>(kMetalQuadBufferQuads, quads - first);
        // The shared indices restart at 0, so the vertex offset moves instead: with stride 20, the
        // second draw starts 1310400 bytes further on.
        size_t offset = vertexOffset + first * 4 * stride;
        if (first == 0)
            encoder.setVertexBuffer(vertices, offset, vertexIndex);
        else
            encoder.setVertexBufferOffset(offset, vertexIndex);
        encoder.drawIndexedPrimitives(mtl::PrimitiveTypeTriangle, n * 6, mtl::IndexTypeUInt16, quadIndexBuffer, 0);
        ++result.draws;
        result.indices += n * 6;
    }
    return result;
}
