#pragma once

// Mesh geometry on Metal: per-mesh vertex and index buffers (MetalVBO) in
// CPU-shared Metal buffers, the device's per-frame dynamic buffer for
// batched and generated geometry (DynamicMetalVBO), and the vertex
// descriptors that say how a mesh's channels feed the shader inputs.

#include "Host/Metal/MetalHost.h"
#include "Runtime/GfxDevice/Metal/MetalStateCache.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <cstdint>
#include <memory>

class GfxDeviceMetal;

// MTLVertexFormat for a channel format and dimension; 0 when Metal has none.
uint32_t MetalVertexFormat(int channelFormat, int dimension);
// Zero-filled record compared as bytes: the strides first, then the bindings,
// the six channel descriptions and the two texture-generation masks.
struct MetalMeshVertexKey
{
    uint32_t packedStrides;
    uint32_t targetMap;
    uint32_t sourceMap;
    uint8_t channels[kVertexInputCount];
    uint8_t padding[3];
    uint32_t channelDescs[kShaderChannelCount];
    uint32_t texGenPositionMask;
    uint32_t texGenNormalMask;
};

class MetalVBO : public VBO
{
public:
    explicit MetalVBO(GfxDeviceMetal& device)
        : m_Device(device)
    {
    }
    void UpdateVertexData(const VertexDataView& data) override;
    void UpdateIndexData(const IndexBufferView& indices) override;
    void DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& channels, const uint16_t* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    bool MapVertexStream(VertexStreamMapping& out, unsigned stream) override;
    void UnmapVertexStream(unsigned) override {}
    bool IsVertexBufferLost() const override { return false; }
    int GetRuntimeMemorySize() const override;

    const std::shared_ptr<mtl::Buffer>& StreamBuffer(int stream) const { return m_Buffers[stream]; }
    const std::shared_ptr<mtl::Buffer>& IndexBuffer() const { return m_IndexBuffer; }

private:
    bool BindForDraw(const VertexChannelBindings& channels);

    GfxDeviceMetal& m_Device;
    std::shared_ptr<mtl::Buffer> m_Buffers[kMaxVertexStreams];
    std::shared_ptr<mtl::Buffer> m_IndexBuffer;
    size_t m_IndexBytes = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_PackedStrides = 0;
    VertexChannelLayout m_Channels[kShaderChannelCount] = {};
};

class DynamicMetalVBO : public DynamicVBO
{
public:
    explicit DynamicMetalVBO(GfxDeviceMetal& device)
        : m_Device(device)
    {
    }
    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, DynamicVBORenderMode renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelBindings& channels) override;

private:
    GfxDeviceMetal& m_Device;
    uint32_t m_ChannelMask = 0;
    DynamicVBORenderMode m_Mode = kDrawIndexedTriangles;
    uint32_t m_Stride = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    size_t m_VertexStart = 0;
    size_t m_IndexStart = 0;
    std::shared_ptr<mtl::Buffer> m_VertexBuffer;
    std::shared_ptr<mtl::Buffer> m_IndexBuffer;
    bool m_Locked = false;
};
