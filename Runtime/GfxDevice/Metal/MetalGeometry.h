#pragma once

// Per-frame buffer rings and the index-draw helpers of the Metal back end.
// Index data given at draw time and quads expanded to triangles go through
// a shared ring of three buffers (one per frame in flight). Draws larger
// than one reservation (64 000 indices) or than the shared quad index buffer
// (16 380 quads) are split into several Metal draws, never cut short.

#include "Host/Metal/MetalHost.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Rounds every block written into a ring so the next offset stays a valid
// vertex and index buffer offset.
constexpr size_t kMetalRingAlignment = 16;
inline size_t MetalRingPadded(size_t bytes)
{
    return (bytes + kMetalRingAlignment - 1) & ~(kMetalRingAlignment - 1);
}

struct MetalFrameBuffer
{
    std::shared_ptr<mtl::Buffer> buffer;
    size_t capacity = 0;
    size_t writeOffset = 0;
    uint32_t frameIndex = 0;
};

class MetalFrameBufferRing
{
public:
    MetalFrameBufferRing(std::shared_ptr<mtl::Device> device, size_t initialCapacity, const char* label);
    // Selects entry frame mod 3; an entry a frame in flight still reads gets
    // a fresh buffer at its next reservation.
    void StartFrame(uint32_t frameIndex, uint32_t completedFrameIndex);
    // Room for `bytes` at Current().writeOffset (the buffer may be replaced);
    // null when no buffer could be made.
    uint8_t* Reserve(size_t bytes);
    void Advance(size_t bytes) { Current().writeOffset += MetalRingPadded(bytes); }
    MetalFrameBuffer& Current() { return m_Entries[m_Current]; }

private:
    std::shared_ptr<mtl::Device> m_Device;
    MetalFrameBuffer m_Entries[3];
    size_t m_Current = 0;
    size_t m_InitialCapacity;
    const char* m_Label;
};

constexpr size_t kMetalMaxRingIndices = 64000;
constexpr uint32_t kMetalQuadBufferQuads = 16380;

// Quad k as 4k+1, 4k+2, 4k, 4k+2, 4k+3, 4k.
std::shared_ptr<mtl::Buffer> CreateMetalQuadIndexBuffer(mtl::Device& device);

struct MetalDrawResult
{
    int draws = 0;
    size_t indices = 0; // indices handed to Metal in all
};

// Expands a quad index list (0,1,2 and 0,2,3 of each quad) through the ring,
// at most 64 000 triangle indices per draw.
MetalDrawResult DrawMetalQuadIndices(mtl::RenderCommandEncoder& encoder, MetalFrameBufferRing& ring,
                                     const uint16_t* quadIndices, size_t quadIndexCount);

// Copies index lists through the ring in chunks of at most 64 000 indices,
// cut where the primitive type allows (strips overlap by two indices and
// start at even positions so that their winding holds).
MetalDrawResult DrawMetalIndexList(mtl::RenderCommandEncoder& encoder, MetalFrameBufferRing& ring,
                                   mtl::PrimitiveType type, const uint16_t* indices, size_t indexCount);

// Draws vertexCount / 4 quads of vertices bound at `vertexIndex` starting at
// `vertexOffset` with the shared quad index buffer, moving the vertex
// buffer's offset for every 16 380 quads.
MetalDrawResult DrawMetalQuadVertices(mtl::RenderCommandEncoder& encoder,
                                      const std::shared_ptr<mtl::Buffer>& quadIndexBuffer,
                                      const std::shared_ptr<mtl::Buffer>& vertices, size_t vertexOffset, size_t stride,
                                      size_t vertexCount, uint32_t vertexIndex);
