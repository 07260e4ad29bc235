#pragma once

// The threaded client's vertex buffers. A ThreadedVBO's real buffer lives on
// the worker: every operation becomes a command about its handle box, and a
// CPU copy of the vertex streams lets a caller map a stream for writing
// without a round trip; the stream's bytes travel at unmap. The dynamic
// buffer assembles each chunk in client memory and ships it on release.

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/VBO.h"

class GfxDeviceClient;

// Holds the real buffer; the worker fills it and frees the box. Atomic: the
// client reads it for the buffer's memory size while the worker may fill it.
struct ThreadedVBOHandle
{
    std::atomic<VBO*> real{nullptr};
};
static_assert(sizeof(ThreadedVBOHandle) == 8, "handle box layout");

// The vertex data record as it travels: the caller's view with its data
// pointer (null when the update carries no bytes).
static_assert(sizeof(VertexDataView) == 88, "vertex data record layout");

class ThreadedVBO : public VBO
{
public:
    explicit ThreadedVBO(GfxDeviceClient& client);
    ~ThreadedVBO() override;

    void UpdateVertexData(const VertexDataView& data) override;
    void UpdateIndexData(const IndexBufferView& indices) override;
    void DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamMapping& out, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    bool IsVertexBufferLost() const override;
    bool IsIndexBufferLost() const override;
    void SetVertexStreamMode(unsigned stream, VertexStreamMode mode) override;
    void SetIndicesDynamic(bool dynamic) override;
    int GetRuntimeMemorySize() const override;
    void MarkBuffersLost() override;

    // Whether updates keep a CPU copy of the streams (they do by default).
    void SetKeepNoCPUCopy(bool value) { m_NoCPUCopy = value; }
    // The device no longer holds the dynamic streams: the owner sends them again.
    void ReleaseDeviceBuffers();
    void UseAsStreamOutput();

    ThreadedVBOHandle* GetHandle() const { return m_Handle; }
    // The bytes of a stream in the CPU copy; null when there is none.
    const uint8_t* GetStreamData(unsigned stream) const;

private:
    // The buffer calls go to when the client does not serialise: its own when
    // it is not threaded, else (the calling thread borrows the context, the
    // worker has run everything before) the one the worker made.
    VBO* Real() const { return m_Real != nullptr ? m_Real : m_Handle->real.load(std::memory_order_acquire); }
    void KeepVertexCopy(const VertexDataView& data);
    void FreeVertexCopy();

    GfxDeviceClient& m_Client;
    ThreadedVBOHandle* m_Handle = nullptr;
    // Set when the client is not threaded.
    VBO* m_Real = nullptr;
    bool m_NoCPUCopy = false;
    bool m_VertexLost = false;
    bool m_IndexLost = false;
    // The CPU copy: the streams whose mode is not 0, at their layout.
    std::vector<uint8_t> m_Copy;
    bool m_HasCopy = false;
    uint32_t m_VertexCount = 0;
};

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client)
        : m_Client(client)
    {
    }

    // Never refuses on the client: the worker's real buffer may.
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, DynamicVBORenderMode renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelBindings& channels) override;

    bool HasChunk() const { return m_HasChunk; }

private:
    GfxDeviceClient& m_Client;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    bool m_HasChunk = false;
};

// The payload of a dynamic chunk's release.
struct GfxWorkerDynamicChunkRecord
{
    uint32_t channelMask, stride, vertexCount, indexCount;
    int32_t renderMode;
};
static_assert(sizeof(GfxWorkerDynamicChunkRecord) == 20, "chunk record layout");

struct GfxWorkerDrawVBORecord
{
    ThreadedVBOHandle* handle;
    uint8_t channels[40];
    uint32_t values[5];
    uint32_t padding;
};
static_assert(sizeof(GfxWorkerDrawVBORecord) == 72, "draw record layout");

struct GfxWorkerStreamRecord
{
    ThreadedVBOHandle* handle;
    int32_t stream;
    int32_t value;
};
static_assert(sizeof(GfxWorkerStreamRecord) == 16, "stream record layout");
