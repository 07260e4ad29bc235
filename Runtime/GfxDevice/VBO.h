#pragma once

// A mesh's vertex streams and indices on a graphics device. Every back end
// derives its own; the device creates them (GfxDevice::CreateVBO), keeps them
// in its VBO list and deletes them (GfxDevice::DeleteVBO). Only the thread
// that owns the graphics context calls a VBO.

#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Core/Geometry/VertexChannels.h"

#include <cstdint>

struct VertexChannelBindings;

// A link of an intrusive circular list; a lone node points at itself.
struct GfxListNode
{
    GfxListNode* prev = this;
    GfxListNode* next = this;
    void* owner = nullptr;

    GfxListNode() = default;
    GfxListNode(const GfxListNode&) = delete;
    GfxListNode& operator=(const GfxListNode&) = delete;

    bool IsLinked() const { return next != this; }
    // Unlinks first when linked elsewhere.
    void InsertAfter(GfxListNode& position);
    void Unlink();
};

// Write access to one stream between MapVertexStream and UnmapVertexStream.
struct VertexStreamMapping
{
    void* data = nullptr;
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
};

// 16-bit indices handed to a VBO (borrowed for the call).
struct IndexBufferView
{
    const uint16_t* indices = nullptr;
    uint32_t count = 0;
};

// How a stream is used: 0 no CPU access, 1 written and kept, 2 rewritten often.
enum VertexStreamMode : uint8_t
{
    kStreamModeNoAccess = 0,
    kStreamModeWritePersist = 1,
    kStreamModeDynamic = 2,
};

class VBO
{
public:
    VBO();
    // Unlinks the VBO from its device's list.
    virtual ~VBO();

    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    virtual void UpdateVertexData(const VertexDataView& data) = 0;
    virtual void UpdateIndexData(const IndexBufferView& indices) = 0;
    // Draws indexCount stored indices from firstIndexByte. firstVertex is not
    // read by the GL back ends; vertexCount feeds the statistics.
    virtual void DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                         GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) = 0;
    // Draws with indices the caller supplies, which address vertices
    // [vertexRangeBegin, vertexRangeEnd); drawVertexCount feeds the statistics.
    virtual void DrawCustomIndexed(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                                   GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                   uint32_t drawVertexCount) = 0;
    // Rebuilds GPU storage after the context was lost.
    virtual void Recreate() {}
    virtual bool MapVertexStream(VertexStreamMapping& out, unsigned stream) = 0;
    virtual void UnmapVertexStream(unsigned stream) = 0;
    virtual bool IsVertexStreamMapped(unsigned stream) const
    {
        return stream < kMaxVertexStreams && m_IsStreamMapped[stream];
    }
    virtual bool IsVertexBufferLost() const = 0;
    virtual bool IsIndexBufferLost() const { return false; }
    virtual bool HasClientVertexData() const { return false; }
    virtual bool HasClientIndexData() const { return false; }
    virtual void UnloadSourceVertices() {}
    // Only a threaded client acts on these two.
    virtual void SetThreadedFlag(bool) {}
    virtual void SetVertexStreamMode(unsigned stream, VertexStreamMode mode)
    {
        if (stream < kMaxVertexStreams)
            m_StreamModes[stream] = mode;
    }
    virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    // GPU bytes held.
    virtual int GetRuntimeMemorySize() const = 0;
    // Called for every VBO after the context was lost: GPU names are forgotten, not deleted.
    virtual void MarkBuffersLost() {}
    virtual void ThreadedOperation() {}

    VertexStreamMode GetVertexStreamMode(unsigned stream) const { return VertexStreamMode(m_StreamModes[stream]); }
    bool AreIndicesDynamic() const { return m_IndicesDynamic; }
    uint8_t GetMeshFlags() const { return m_MeshFlags; }
    void SetMeshFlags(uint8_t flags) { m_MeshFlags = flags; }
    GfxListNode& GetListNode() { return m_ListNode; }

protected:
    VertexStreamLayout m_Streams[kMaxVertexStreams];
    uint8_t m_StreamModes[kMaxVertexStreams];
    bool m_IsStreamMapped[kMaxVertexStreams];
    uint8_t m_MeshFlags = 0;
    bool m_IndicesDynamic = false;

private:
    GfxListNode m_ListNode;
};
