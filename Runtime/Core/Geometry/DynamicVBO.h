#pragma once

// Base of the per-frame dynamic vertex buffers of the graphics back ends. A user
// asks for a chunk, writes vertices (and indices) into it, releases it with the
// counts it really wrote, then draws it once per pass.

#include <cstdint>

struct VertexChannelBindings;

// Topology of every vertex-buffer draw.
enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStripDeprecated = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

// How a chunk of a dynamic buffer is drawn.
enum DynamicVBORenderMode
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1,
    kDrawQuads = 2,
    kDrawIndexedTriangleStrip = 3,
    kDrawIndexedLines = 4,
    kDrawIndexedPoints = 5,
    // Quads whose indices the caller already turned into triangles.
    kDrawIndexedQuadsAsTriangles = 6,
};

class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;

    // Reserves room for up to maxVertices vertices of the channels in channelMask
    // and maxIndices 16-bit indices; false when the buffer has no room.
    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                          DynamicVBORenderMode renderMode, void** outVertices, void** outIndices) = 0;
    // Closes the chunk; the counts are what was really written.
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const VertexChannelBindings& channels) = 0;
    // Called after the device lost its buffers. Nothing to do unless the back end
    // keeps device buffers of its own.
    virtual void Recreate() {}

    uint32_t GetLastChunkChannelMask() const { return m_LastChunkShaderChannelMask; }
    uint32_t GetLastChunkStride() const { return m_LastChunkStride; }
    uint32_t GetLastChunkVertices() const { return m_LastChunkVertices; }
    uint32_t GetLastChunkIndices() const { return m_LastChunkIndices; }
    DynamicVBORenderMode GetLastRenderMode() const { return m_LastRenderMode; }
    bool IsChunkInProgress() const { return m_LendedChunk; }

protected:
    uint32_t m_LastChunkShaderChannelMask = 0; // bit n for channel n
    uint32_t m_LastChunkStride = 0;            // sum of the channels' default sizes
    uint32_t m_LastChunkVertices = 0;
    uint32_t m_LastChunkIndices = 0;
    DynamicVBORenderMode m_LastRenderMode = kDrawIndexedTriangles;
    bool m_LendedChunk = false;
};
