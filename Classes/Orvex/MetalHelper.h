#pragma once

// The Metal render surface of a display: the layer's drawable acquired once
// per frame, an offscreen target when the rendering size differs from the
// screen's, a multisampled colour texture, depth and stencil textures, and
// the engine's handles over them; the frame counter passed to the engine and
// echoed back when the frame's command buffer completes.
//
// Linux has no Metal: the shell reports no Metal device and never selects
// this API. What Metal and the engine's Metal device would do is the
// MetalBackend below, which this platform does not implement; the surface
// code decides which textures and handles exist, in what order frames start,
// present and end.

#include <atomic>
#include <cstdint>

#include "Classes/Orvex/DisplayManager.h"

typedef void* MetalObject; // a texture, drawable, layer, device or queue

struct OrvexDisplaySurfaceMTL : OrvexDisplaySurfaceBase
{
    MetalObject layer;
    MetalObject device;
    MetalObject commandQueue;
    MetalObject drawable; // this frame's, null between frames
    MetalObject systemColorTexture;
    MetalObject targetColorRT;
    MetalObject targetAAColorRT;
    MetalObject depthTexture;   // format 252
    MetalObject stencilTexture; // format 253
    unsigned colorFormat;       // 80 once the screen buffer exists
    unsigned extraFormat;
};

struct MetalSurfaceDescriptor
{
    int width = 0, height = 0, samples = 1, flag = 1;
};

constexpr unsigned kMTLPixelFormatBGRA8Unorm = 80;
constexpr unsigned kMTLPixelFormatDepth32Float = 252;
constexpr unsigned kMTLPixelFormatStencil8 = 253;
constexpr int kMTLTextureType2D = 2;
constexpr int kMTLTextureType2DMultisample = 4;

// Metal and the engine's Metal device.
class MetalBackend
{
public:
    virtual ~MetalBackend() {}
    virtual MetalObject NewCommandQueue(MetalObject device) = 0;
    // presentsWithTransaction off, drawsAsynchronously on, opaque black, the
    // device, BGRA8 and not framebuffer-only.
    virtual void ConfigureLayer(MetalObject layer, MetalObject device) = 0;
    virtual MetalObject NewTexture(MetalObject device, int type, int width, int height, unsigned format, int samples,
                                   const char* label) = 0;
    virtual void Release(MetalObject object) = 0;
    virtual MetalObject NextDrawable(MetalObject layer) = 0; // null when none is available
    virtual MetalObject DrawableTexture(MetalObject drawable) = 0;
    virtual void PresentDrawable(MetalObject drawable) = 0; // on the current command buffer

    // The engine's side.
    virtual RenderSurfaceBase* CreateColorSurfaceFromTexture(RenderSurfaceBase* existing, MetalObject texture,
                                                             MetalObject resolve, const MetalSurfaceDescriptor& d) = 0;
    virtual RenderSurfaceBase* CreateDepthSurfaceFromTexture(RenderSurfaceBase* existing, MetalObject depth,
                                                             MetalObject stencil, const MetalSurfaceDescriptor& d) = 0;
    virtual RenderSurfaceBase* CreateDummySurface(RenderSurfaceBase* existing, bool color,
                                                  const MetalSurfaceDescriptor& d) = 0;
    virtual void DestroySurface(RenderSurfaceBase* surface) = 0;
    virtual void StartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t frame) = 0;
    virtual void SetBackBufferColorDepthSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
    virtual void SetRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth) = 0;
    // Commits this frame's command buffer (false: there is none) with a
    // handler that reports the frame number once it completes.
    virtual bool CommitCurrentCommandBuffer(uint32_t frame) = 0;
    virtual void BlitTargetToScreen(MetalObject texture, int tw, int th, int sw, int sh) = 0;
};

class MetalDisplaySurfaceAPI : public DisplaySurfaceAPI
{
public:
    MetalDisplaySurfaceAPI(MetalBackend& backend, MetalObject device, MetalObject layer)
        : m_Backend(backend),
          m_Device(device),
          m_Layer(layer)
    {
    }

    int GetAPI() const override { return 4; }
    bool SupportsMSAA() const override { return true; }
    OrvexDisplaySurfaceBase* AllocateSurface() override { return new OrvexDisplaySurfaceMTL(); }
    void FreeSurface(OrvexDisplaySurfaceBase* surface) override
    {
        delete static_cast<OrvexDisplaySurfaceMTL*>(surface);
    }
    void InitRendering(OrvexDisplaySurfaceBase& surface) override;
    bool HasSystemBuffer(const OrvexDisplaySurfaceBase& surface) const override;
    void CreateSystemRenderingSurface(OrvexDisplaySurfaceBase& surface) override;
    void DestroySystemRenderingSurface(OrvexDisplaySurfaceBase& surface) override;
    void CreateRenderingSurface(OrvexDisplaySurfaceBase& surface) override;
    void DestroyRenderingSurface(OrvexDisplaySurfaceBase& surface) override;
    void CreateSharedDepthbuffer(OrvexDisplaySurfaceBase& surface) override;
    void DestroySharedDepthbuffer(OrvexDisplaySurfaceBase& surface) override;
    void CreateEngineSurfaces(OrvexDisplaySurfaceBase& surface) override;
    void DestroyEngineSurfaces(OrvexDisplaySurfaceBase& surface) override;
    void PreparePresent(OrvexDisplaySurfaceBase& surface) override;
    void Present(OrvexDisplaySurfaceBase& surface) override;
    void PrepareFrameRendering(OrvexDisplaySurfaceBase& mainSurface) override;
    void StartFrameRendering(OrvexDisplaySurfaceBase& surface) override;
    void EndFrameRendering(OrvexDisplaySurfaceBase& surface) override;
    void TeardownRendering() override;

    uint32_t GetFrameCounter() const { return m_FrameCounter.load(); }

private:
    MetalBackend& m_Backend;
    MetalObject m_Device;
    MetalObject m_Layer;
    std::atomic<uint32_t> m_FrameCounter{0};
};
