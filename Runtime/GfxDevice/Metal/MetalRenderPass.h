#pragma once

// The Metal back end's process-wide frame state (there is one Metal device
// per process): the command buffer and render encoder, the current render
// targets, viewport and scissor, the back-buffer surfaces and the frame
// indices, and the plain functions the shell calls. Render passes begin
// lazily: on the first draw or clear after the targets change, with load and
// store actions from the surfaces' discard and no-store flags.

#include "Host/Metal/MetalHost.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

enum MetalSurfaceFlags : uint32_t
{
    kMetalSurfaceMipmaps = 0x02,
    kMetalSurfaceSRGB = 0x04,
    kMetalSurfaceDummy = 0x40,
    kMetalSurfaceAutoMipmaps = 0x80,
};

enum MetalLoadFlag : uint8_t
{
    kMetalLoadKeep = 0,
    kMetalLoadDiscard = 2,
};

enum MetalStoreFlag : uint8_t
{
    kMetalStoreKeep = 0,
    kMetalStoreNone = 1,
};

class RenderSurfaceMetal : public RenderSurfaceBase
{
public:
    uint8_t loadFlag = kMetalLoadKeep;
    uint8_t storeFlag = kMetalStoreKeep;
    std::shared_ptr<mtl::Texture> texture;
    // The resolve texture of a multisampled colour surface, the stencil
    // texture of a depth surface.
    std::shared_ptr<mtl::Texture> secondTexture;
};

// Compared as raw bytes when targets change: always made zero-filled.
struct MetalRenderTargetSet
{
    RenderSurfaceMetal* colors[4];
    RenderSurfaceMetal* depth;
    int32_t count;
    int32_t mipLevel;
    int32_t face;
};
MetalRenderTargetSet MakeMetalRenderTargetSet(int count, RenderSurfaceMetal* const* colors, RenderSurfaceMetal* depth,
                                              int mipLevel, int face);
bool SameMetalRenderTargetSet(const MetalRenderTargetSet& a, const MetalRenderTargetSet& b);

// The descriptor classes, fetched by name from the framework bundle.
enum MetalClassIndex
{
    kMTLDepthStencilDescriptor,
    kMTLStencilDescriptor,
    kMTLRenderPipelineDescriptor,
    kMTLRenderPipelineColorAttachmentDescriptor,
    kMTLRenderPassDescriptor,
    kMTLRenderPassAttachmentDescriptor,
    kMTLRenderPassColorAttachmentDescriptor,
    kMTLRenderPassDepthAttachmentDescriptor,
    kMTLRenderPassStencilAttachmentDescriptor,
    kMTLSamplerDescriptor,
    kMTLVertexDescriptor,
    kMTLVertexAttributeDescriptor,
    kMTLVertexBufferLayoutDescriptor,
    kMTLTextureDescriptor,
    kMetalClassCount
};
extern const char* const kMetalClassNames[kMetalClassCount];
// False when the bundle lacks one of the classes (the table is then incomplete).
bool LoadMetalClasses(const mtl::Bundle& bundle);
const mtl::Class* GetMetalClass(MetalClassIndex index);

template <typename T>
std::shared_ptr<T> NewMetalObject(MetalClassIndex index)
{
    return mtl::New<T>(GetMetalClass(index));
}

enum MetalEncoderState
{
    kMetalPassOwed = 0,
    kMetalPassOpen = 1,
    kMetalPassEnded = 2,
};

enum MetalClearFlags
{
    kMetalClearColor = 1,
    kMetalClearDepth = 2,
    kMetalClearStencil = 4,
};

// What the device does at a frame start: set the back buffer as target and
// start its per-frame rings.
class MetalFrameClient
{
public:
    virtual ~MetalFrameClient() = default;
    virtual void SetBackBufferTargets(RenderSurfaceMetal* color, RenderSurfaceMetal* depth) = 0;
    virtual void StartFrameRings(uint32_t frameIndex) = 0;
};

struct MetalContext
{
    std::shared_ptr<mtl::Device> device;
    // Given by the shell's display surface; re-read at every frame start.
    std::shared_ptr<mtl::CommandQueue> shellQueue;
    std::shared_ptr<mtl::CommandQueue> queue;
    std::shared_ptr<mtl::CommandBuffer> commandBuffer;
    std::shared_ptr<mtl::RenderCommandEncoder> encoder;
    int encoderState = kMetalPassOwed;
    MetalRenderTargetSet targets = {};
    int32_t viewport[4] = {};
    int32_t scissor[4] = {};
    RenderSurfaceMetal backBufferColor;
    RenderSurfaceMetal backBufferDepth;
    // Written by the completion thread; a late value only makes a ring take
    // a fresh buffer.
    std::atomic<uint32_t> frameIndex{0};
    std::atomic<uint32_t> completedFrameIndex{0};
    MetalFrameClient* client = nullptr;
};

MetalContext& GetMetalContext();
// Drops every object of the context (between tests and at device teardown).
void ResetMetalContext();

// The shell's entry points.
void StartFrameRenderingMTL(const RenderSurfaceMetal& color, const RenderSurfaceMetal& depth, uint32_t frameIndex);
std::shared_ptr<mtl::CommandBuffer> TakeCommandBufferMTL();
void FrameCompletedMTL(uint32_t frameIndex);
std::shared_ptr<mtl::CommandBuffer> CurrentCommandBufferMTL();
void SetBackBufferSurfacesMTL(const RenderSurfaceMetal& color, const RenderSurfaceMetal& depth);
void SetRenderTargetsMTL(const MetalRenderTargetSet& targets);
void EndRenderPassMTL();

// Device side.
void RefreshCommandBufferMTL();
void BeginRenderPassMTL(uint32_t clearFlags, const float clearColor[4], float clearDepth, uint32_t clearStencil);
// Begins a pass that loads the targets when none is open; false when no
// pass can be begun (no command buffer, or no target with a texture), and
// the caller skips its work.
bool EnsureRenderPassMTL();
void SetViewportMTL(int x, int y, int width, int height);
void SetScissorMTL(int x, int y, int width, int height);

// Ends the encoder, commits and waits, then reads a region of the surface
// (its resolved image when it has one) into rows bottom-up (the engine's y
// axis points up). False when the surface has no texture, there is no
// command buffer, or the region is outside the surface.
struct MetalReadback
{
    int textureFormat = 0;
    int rowBytes = 0;
    std::vector<uint8_t> rows;
};
bool ReadRegionMTL(RenderSurfaceMetal* surface, int x, int y, int width, int height, MetalReadback& out);
int MetalReadbackTextureFormat(mtl::PixelFormat format);
