#pragma once

// Vertex buffers of the OpenGL ES 3.0 device. Every GL buffer comes from the
// data-buffer pool. A mesh keeps a CPU copy of each stream and of its
// indices, so quads are expanded at draw time and a lost context is rebuilt
// from the copies. A stream the GPU may still read is never written in
// place: mapping moves it on through a ring of three buffers. A mesh's
// attribute layouts are kept in a small cache of vertex-array objects, so a
// repeated draw binds one object instead of re-pointing every attribute.
// DynamicGLES3VBO hands out per-frame chunks: small ones are drawn from
// client memory, larger ones from pooled buffers. Main thread only.

#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstdint>
#include <vector>

class DataBufferGLES30;
class GfxDeviceGLES30;
struct VertexChannelBindings;

enum VertexAttributeFormatGLES30 : uint8_t
{
    kAttributeFormatFloat = 0,
    kAttributeFormatHalf = 1,
    kAttributeFormatUByte = 2,
    kAttributeFormatSByte = 3,
};

// What one draw feeds each of the 11 attributes: attribute 0 position, 1
// colour, 2 normal, 3..10 texture coordinates 0..7.
struct VertexAttributeSetGLES30
{
    enum
    {
        kAttributeCount = 11
    };
    struct Attribute
    {
        uint64_t offset = 0; // byte offset in the buffer, or a pointer when the buffer is 0
        GLuint buffer = 0;
        uint16_t stride = 0;
        uint8_t format = kAttributeFormatFloat;
        uint8_t count = 0;
        bool operator==(const Attribute& other) const = default;
    };
    uint32_t enabled = 0;
    Attribute attributes[kAttributeCount];

    void Set(int index, GLuint buffer, uint64_t offset, uint8_t format, uint8_t count, uint16_t stride);
    bool operator==(const VertexAttributeSetGLES30& other) const;
};

// Points the attributes of the set and enables exactly them. mask holds what
// the bound vertex-array object has enabled (updated); lastBuffer the
// GL_ARRAY_BUFFER binding (updated; GL_ARRAY_BUFFER is left bound to it).
void ApplyVertexAttributeSetGLES30(const GLFunctions& gl, const VertexAttributeSetGLES30& set, uint32_t& mask,
                                   GLuint& lastBuffer);

// Vertex-array objects made, found again and deleted, over the process.
struct VertexArrayCountsGLES30
{
    uint64_t made = 0;
    uint64_t reused = 0;
    uint64_t deleted = 0;
};
VertexArrayCountsGLES30& GetVertexArrayCountsGLES30();

class GLES3VBO : public VBO
{
public:
    enum
    {
        kRingSize = 3,
        // Attribute layouts kept as vertex-array objects per mesh.
        kMaxVertexArrays = 8,
    };

    explicit GLES3VBO(GfxDeviceGLES30& device);
    ~GLES3VBO() override;

    void UpdateVertexData(const VertexDataView& data) override;
    void UpdateIndexData(const IndexBufferView& indices) override;
    void DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    // After a lost context: every buffer and vertex-array name is forgotten
    // (never deleted) and the buffers are made again from the CPU copies.
    void Recreate() override;
    bool MapVertexStream(VertexStreamMapping& out, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    bool IsVertexBufferLost() const override { return false; }
    bool HasClientVertexData() const override { return false; }
    bool HasClientIndexData() const override { return true; }
    // Bytes each buffer was last given, whatever larger buffer the pool handed out.
    int GetRuntimeMemorySize() const override;

    // Gives every buffer back to the pool and deletes the vertex-array objects.
    void ReleaseBuffers();
    // The buffer transform-feedback skinning writes stream 0 into (its GL name).
    GLuint GetTransformFeedbackBuffer();

    // The pass that wrote the stream's current buffer is done with it.
    void RecordStreamUse(unsigned stream);
    uint32_t GetStreamStride(unsigned stream) const
    {
        return stream < kMaxVertexStreams ? m_Streams[stream].stride : 0;
    }

    const DataBufferGLES30* GetStreamBuffer(unsigned stream) const;
    const DataBufferGLES30* GetIndexBuffer() const { return m_IndexBuffer; }
    int GetRingIndex(unsigned stream) const { return m_Rings[stream].index; }
    size_t GetVertexArrayCount() const { return m_VertexArrays.size(); }

private:
    struct StreamRing
    {
        DataBufferGLES30* buffers[kRingSize] = {};
        int index = 0;
        std::vector<uint8_t> cpu;
    };
    struct VertexArray
    {
        VertexAttributeSetGLES30 set;
        GLuint name = 0;
        uint64_t lastUse = 0;
    };

    int32_t StreamKind(unsigned stream) const;
    int32_t IndexKind() const;
    void ReleaseVertexArrays();
    void ForgetVertexArrays();
    void BindVertexArray(const VertexAttributeSetGLES30& set);
    void DrawIndexed(const VertexChannelBindings& channels, DataBufferGLES30& indexBuffer, uint32_t firstIndexByte,
                     uint32_t indexCount, GfxPrimitiveType topology, uint32_t vertexCount);

    GfxDeviceGLES30& m_Device;
    StreamRing m_Rings[kMaxVertexStreams];
    uint32_t m_VertexCount = 0;
    std::vector<uint16_t> m_Indices;
    DataBufferGLES30* m_IndexBuffer = nullptr;
    std::vector<uint16_t> m_QuadScratch;
    std::vector<VertexArray> m_VertexArrays;
    uint64_t m_DrawCounter = 0;
};

class DynamicGLES3VBO : public DynamicVBO
{
public:
    explicit DynamicGLES3VBO(GfxDeviceGLES30& device);
    ~DynamicGLES3VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, DynamicVBORenderMode renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelBindings& channels) override;
    // After a lost context: the chunk's and the quad buffer's names are forgotten.
    void Recreate() override;

    // The buffers the last chunk is drawn from (none: client memory).
    const DataBufferGLES30* GetChunkVertexBuffer() const { return m_VertexBuffer; }
    const DataBufferGLES30* GetChunkIndexBuffer() const { return m_IndexBuffer; }
    const DataBufferGLES30* GetQuadIndexBuffer() const { return m_QuadIndexBuffer; }

    // Chunks below this many bytes stay in client memory.
    static constexpr uint32_t kBufferThreshold = 1024;

private:
    void DropChunkBuffers();
    DataBufferGLES30* QuadIndexBuffer(uint32_t vertices);

    GfxDeviceGLES30& m_Device;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    DataBufferGLES30* m_VertexBuffer = nullptr;
    DataBufferGLES30* m_IndexBuffer = nullptr;
    DataBufferGLES30* m_QuadIndexBuffer = nullptr;
    bool m_VerticesMapped = false;
    bool m_IndicesMapped = false;
    uint32_t m_VertexBytes = 0;
    uint32_t m_IndexBytes = 0;
};
