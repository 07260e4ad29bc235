#pragma once

// Metal has no mutable render state: blending lives in pipeline objects,
// depth and stencil in depth-stencil objects, sampling in sampler objects.
// These caches build each object once per distinct key and keep it for the
// device's lifetime. Every key is a zero-filled byte record compared with
// memcmp, so padding never splits equal keys.

#include "Host/Metal/MetalHost.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Orders byte records for the ordered maps.
template <typename Key>
struct MetalKeyLess
{
    bool operator()(const Key& a, const Key& b) const { return std::memcmp(&a, &b, sizeof(Key)) < 0; }
};

template <typename Key>
Key MakeZeroedMetalKey()
{
    Key key;
    std::memset(static_cast<void*>(&key), 0, sizeof key);
    return key;
}

// Engine enumerations to Metal values.
uint32_t MetalPrimitiveType(int topology);
uint32_t MetalBlendOperation(int op);
uint32_t MetalBlendFactor(int factor);
uint32_t MetalCompareFunction(int func);
uint32_t MetalStencilOperation(int op);
uint32_t MetalCullMode(int cull);
void MetalSamplerFilters(int filterMode, uint32_t& minMag, uint32_t& mip);
uint32_t MetalAddressMode(int wrapMode);

// A texture entry's sampling parameters, in comparison order.
struct MetalSamplerKey
{
    uint8_t filterMode; // 0 point, 1 bilinear, 2 trilinear
    uint8_t wrapMode;   // 0 repeat, 1 clamp
    uint8_t anisotropy;
    uint8_t flags;
};

struct MetalDepthStencilKey
{
    const DeviceDepthState* depth;
    const DeviceStencilState* stencil;
    uint8_t invertedProjection;
};

// The vertex layout a pipeline is built for (filled by the vertex-buffer code).
struct MetalVertexDescriptorEntry
{
    std::shared_ptr<mtl::VertexDescriptor> descriptor;
};

struct MetalPipelineKey
{
    const void* vertexProgram;
    const void* fragmentProgram;
    const MetalVertexDescriptorEntry* vertexDescriptor;
    const DeviceBlendState* blend;
    uint64_t colorFormats[4];
    uint64_t depthFormat;
    uint64_t stencilFormat;
    int32_t fogVariant;
    int32_t sampleCount;
    uint8_t depthWrite;
    uint8_t hasStencil;
};

// Finds a program's function for a fog variant; none when it has none.
using MetalFunctionLookup = std::function<std::shared_ptr<mtl::Function>(const void* program, int fogVariant)>;

class MetalStateCaches
{
public:
    explicit MetalStateCaches(std::shared_ptr<mtl::Device> device);

    // Stored copies, valid until the caches are destroyed.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state);
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state);
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state);
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state);

    // A pipeline Metal refuses is logged once and cached as none.
    std::shared_ptr<mtl::RenderPipelineState> GetPipelineState(const MetalPipelineKey& key, int colorTargetCount,
                                                               const MetalFunctionLookup& functions);
    // frontAndBackExchanged: the older systems' rule, where the faces swap
    // under an inverted projection.
    std::shared_ptr<mtl::DepthStencilState> GetDepthStencilState(const DeviceDepthState* depth,
                                                                 const DeviceStencilState* stencil, bool inverted,
                                                                 bool olderSystem = false);
    std::shared_ptr<mtl::SamplerState> GetSamplerState(const MetalSamplerKey& key);

    size_t PipelineCount() const { return m_Pipelines.size(); }
    size_t DepthStencilCount() const { return m_DepthStencils.size(); }
    size_t SamplerCount() const { return m_Samplers.size(); }

private:
    template <typename Source, typename Device>
    static const Device* Intern(std::map<Source, std::unique_ptr<Device>, MetalKeyLess<Source>>& cache,
                                const Source& state);

    std::shared_ptr<mtl::Device> m_Device;
    std::map<GfxBlendState, std::unique_ptr<DeviceBlendState>, MetalKeyLess<GfxBlendState>> m_Blend;
    std::map<GfxDepthState, std::unique_ptr<DeviceDepthState>, MetalKeyLess<GfxDepthState>> m_Depth;
    std::map<GfxStencilState, std::unique_ptr<DeviceStencilState>, MetalKeyLess<GfxStencilState>> m_Stencil;
    std::map<GfxRasterState, std::unique_ptr<DeviceRasterState>, MetalKeyLess<GfxRasterState>> m_Raster;
    std::map<MetalPipelineKey, std::shared_ptr<mtl::RenderPipelineState>, MetalKeyLess<MetalPipelineKey>> m_Pipelines;
    std::map<MetalDepthStencilKey, std::shared_ptr<mtl::DepthStencilState>, MetalKeyLess<MetalDepthStencilKey>>
        m_DepthStencils;
    std::map<MetalSamplerKey, std::shared_ptr<mtl::SamplerState>, MetalKeyLess<MetalSamplerKey>> m_Samplers;
};

// Fog values for the patched shaders: 32 bytes per distinct setting
// (fogParams as four floats, then the colour as four halves) in 32 KiB
// buffers. A buffer is written over only once the frames that read it are
// complete; otherwise the ring moves to another buffer.
class MetalFogRing
{
public:
    static constexpr uint32_t kBufferSize = 32 * 1024;
    static constexpr uint32_t kStride = 32;

    explicit MetalFogRing(std::shared_ptr<mtl::Device> device);
    // True when the values were new and written at Offset().
    bool Write(const GfxFogParams& fog, uint32_t frameIndex, uint32_t completedFrameIndex);
    uint32_t Offset() const { return m_Offset; }
    const std::shared_ptr<mtl::Buffer>& Buffer() const { return m_Buffers[m_Current].buffer; }
    size_t BufferCount() const { return m_Buffers.size(); }
    // The vectors of the last write (fogParams, colour).
    const float* Params() const { return m_Last; }

private:
    struct Slot
    {
        std::shared_ptr<mtl::Buffer> buffer;
        uint32_t lastFrame = 0;
        bool used = false;
    };
    std::shared_ptr<mtl::Device> m_Device;
    std::vector<Slot> m_Buffers;
    size_t m_Current = 0;
    uint32_t m_Offset = 0;
    float m_Last[8];
};
