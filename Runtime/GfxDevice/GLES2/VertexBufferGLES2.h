#pragma once

// Vertex buffers of the OpenGL ES 2.0 device. GLES2VBO keeps a CPU copy of
// its vertices and its own copy of the indices: quads are expanded from it at
// draw time and, after a lost context, the buffers are made again with their
// data. DynamicGLES2VBO hands out per-frame chunks, drawn from client memory
// or from a small ring of stream buffers as the capability record says.
// Channels inside a stream sit in channel order at their default sizes.

#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/VBO.h"

#include <vector>

class GfxDeviceGLES20;

// Shader input -> attribute location (-1 none): 1 position, 2 colour, 3 normal,
// 5..12 texture coordinates 0..7.
int VertexInputToAttributeGLES2(int input);
// Disables every attribute below maxAttributes and forgets the enabled mask.
void DisableAllVertexAttributesGLES2();

// Where each channel of interleaved or streamed vertex data lies.
struct ChannelSourcesGLES2
{
    const uint8_t* pointer[kShaderChannelCount] = {};
    uint32_t stride[kShaderChannelCount] = {};
    bool present[kShaderChannelCount] = {};
    // 0: the channel's default components and type.
    GLint components[kShaderChannelCount] = {};
    GLenum type[kShaderChannelCount] = {};
};

// Enables and points the attributes the bindings use at the sources; a
// channel the data lacks leaves its attribute off.
void SetupVertexAttributesGLES2(GfxDeviceGLES20& device, const VertexChannelBindings& bindings,
                                const ChannelSourcesGLES2& sources);

class GLES2VBO : public VBO
{
public:
    explicit GLES2VBO(GfxDeviceGLES20& device);
    ~GLES2VBO() override;

    void UpdateVertexData(const VertexDataView& data) override;
    // Copies the indices.
    void UpdateIndexData(const IndexBufferView& indices) override;
    void DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamMapping& out, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    bool IsVertexBufferLost() const override { return m_UsesVertexBuffer && m_VertexBuffer == 0; }
    bool IsIndexBufferLost() const override { return m_UsesIndexBuffer && m_IndexBuffer == 0; }
    bool HasClientVertexData() const override { return m_VertexBuffer == 0; }
    bool HasClientIndexData() const override { return m_IndexBuffer == 0; }
    int GetRuntimeMemorySize() const override { return 0; }
    void MarkBuffersLost() override;

    // Deletes the GL buffers (the CPU copies stay).
    void ReleaseBuffers();

private:
    void UploadVertexBuffer(bool reallocate);
    void UploadIndexBuffer();
    ChannelSourcesGLES2 GetChannelSources(bool fromBuffer) const;
    void Draw(const VertexChannelBindings& channels, GLuint indexBuffer, const void* indices, uint32_t indexCount,
              GfxPrimitiveType topology, uint32_t vertexCount);

    GfxDeviceGLES20& m_Device;
    std::vector<uint8_t> m_Vertices;
    uint32_t m_VertexCount = 0;
    VertexChannelLayout m_Channels[kShaderChannelCount] = {};
    std::vector<uint16_t> m_Indices;
    std::vector<uint16_t> m_QuadScratch;
    GLuint m_VertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    size_t m_VertexBufferSize = 0;
    bool m_UsesVertexBuffer = true;
    bool m_UsesIndexBuffer = true;
};

class DynamicGLES2VBO : public DynamicVBO
{
public:
    explicit DynamicGLES2VBO(GfxDeviceGLES20& device);
    ~DynamicGLES2VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, DynamicVBORenderMode renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelBindings& channels) override;
    // Buffer names are forgotten (the context that held them is gone).
    void Recreate() override;

private:
    enum
    {
        kMaxQuads = 16380,
        kRingSize = 8,
    };
    GLuint NextBuffer(GLuint* ring, size_t* sizes, int& index, GLenum target, const void* data, size_t bytes);
    // Advances to the ring's next buffer and binds it, grown to hold bytes
    // (from data) when it is smaller; true when it grew.
    bool BindNextBuffer(GLuint* ring, size_t* sizes, int& index, GLenum target, size_t bytes, const void* data);
    // The next buffer of the ring, grown to hold bytes and mapped for
    // writing (its old contents dropped); null when it cannot be mapped.
    void* MapNextBuffer(GLuint* ring, size_t* sizes, int& index, GLenum target, size_t bytes);
    bool CanMapChunks() const;
    // The kept buffer holding the staged indices when an earlier chunk had
    // the same ones (uploaded the second time they are seen); 0 otherwise.
    GLuint KeptIndexBuffer(uint32_t count);

    // Index lists seen lately, each with its buffer once it repeats.
    struct KeptIndices
    {
        std::vector<uint16_t> indices;
        GLuint buffer = 0;
        bool uploaded = false;
    };
    enum
    {
        kKeptIndexSlots = 4,
    };

    GfxDeviceGLES20& m_Device;
    std::vector<uint8_t> m_VertexBlock;
    std::vector<uint16_t> m_IndexBlock;
    std::vector<uint16_t> m_QuadIndices;
    GLuint m_QuadIndexBuffer = 0;
    GLuint m_VertexRing[kRingSize] = {};
    size_t m_VertexRingSizes[kRingSize] = {};
    int m_VertexRingIndex = 0;
    GLuint m_IndexRing[kRingSize] = {};
    size_t m_IndexRingSizes[kRingSize] = {};
    int m_IndexRingIndex = 0;
    bool m_UseClientVertices = true;
    bool m_UseClientIndices = true;
    // The chunk is written straight into the current ring buffers, mapped.
    bool m_VerticesMapped = false;
    bool m_IndicesMapped = false;
    uint32_t m_ChunkVertexCapacity = 0;
    uint32_t m_ChunkIndexCapacity = 0;
    KeptIndices m_KeptIndices[kKeptIndexSlots];
    int m_NextKeptIndexSlot = 0;
};
