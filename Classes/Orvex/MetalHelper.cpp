/*
 * Manages a display's Metal textures and engine handles, and takes a frame from the layer's
 * drawable to the screen. Unlike the other buffers, the screen's colour texture exists only within
 * a frame: StartFrameRendering fetches it with the drawable and EndFrameRendering lets it go.
 * Handles for the screen are therefore dummies at setup and get a real texture when the frame
 * starts. A null targetColorRT or targetAAColorRT means that stage is not used, and the methods
 * choose their path by it. Present has to come before EndFrameRendering, which clears the
 * drawable.
 */
#include "Classes/Orvex/MetalHelper.h"

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
OrvexDisplaySurfaceMTL& MTL(OrvexDisplaySurfaceBase& s)
{
    return static_cast<OrvexDisplaySurfaceMTL&>(s);
}

// The sample count is fixed at 1: the drawable is never multisampled itself, it only receives a
// resolve, a copy or direct drawing.
MetalSurfaceDescriptor SystemDescriptor(const OrvexDisplaySurfaceBase& s)
{
    return {int(s.systemWidth), int(s.systemHeight), 1, 1};
}

MetalSurfaceDescriptor TargetDescriptor(const OrvexDisplaySurfaceBase& s)
{
    return {int(s.targetWidth), int(s.targetHeight), s.msaaSamples, 1};
}
} // namespace

// Comes before the Create methods, which read the device, and in one case the layer, from the
// surface.
void MetalDisplaySurfaceAPI::InitRendering(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceMTL& s = MTL(base);
    s.layer = m_Layer;
    s.device = m_Device;
    s.commandQueue = m_Backend.NewCommandQueue(m_Device);
}

// The format serves as the sign that the layer was configured. The screen texture could not, as it
// is null between frames.
bool MetalDisplaySurfaceAPI::HasSystemBuffer(const OrvexDisplaySurfaceBase& base) const
{
    return static_cast<const OrvexDisplaySurfaceMTL&>(base).colorFormat != 0;
}

void MetalDisplaySurfaceAPI::CreateSystemRenderingSurface(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceMTL& s = MTL(base);
    DestroySystemRenderingSurface(base);
    // No texture is made here, because the layer supplies one with each drawable.
    m_Backend.ConfigureLayer(s.layer, s.device);
    s.colorFormat = kMTLPixelFormatBGRA8Unorm;
}

void MetalDisplaySurfaceAPI::DestroySystemRenderingSurface(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceMTL& s = MTL(base);
    // Non-null only if a frame was started and not yet ended.
    if (s.systemColorTexture != nullptr)
        m_Backend.Release(s.systemColorTexture);
    s.systemColorTexture = nullptr;
}

// The two textures are independent. With both, samples resolve into the target, which is then
// copied to the screen; with only the multisampled one, they resolve into the drawable; with
// neither, the drawable is drawn into directly.
void MetalDisplaySurfaceAPI::CreateRenderingSurface(OrvexDisplaySurfaceBase& base)
{
    DestroyRenderingSurface(base);
    OrvexDisplaySurfaceMTL& s = MTL(base);
    // This platform has no pixel-buffer texture cache: a cached target is a plain texture.
    if (s.targetWidth != s.systemWidth || s.targetHeight != s.systemHeight || s.useTextureCache)
        s.targetColorRT = m_Backend.NewTexture(s.device, kMTLTextureType2D, int(s.targetWidth), int(s.targetHeight),
                                               kMTLPixelFormatBGRA8Unorm, 1, "targetColorRT");
    if (s.msaaSamples > 1)
        s.targetAAColorRT =
            m_Backend.NewTexture(s.device, kMTLTextureType2DMultisample, int(s.targetWidth), int(s.targetHeight),
                                 kMTLPixelFormatBGRA8Unorm, s.msaaSamples, "targetAAColorRT");
}

void MetalDisplaySurfaceAPI::DestroyRenderingSurface(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceMTL& s = MTL(base);
    // Loops over the addresses of the fields, so the null is written to the surface itself and a
    // second call releases nothing.
    for (MetalObject* texture : {&s.targetColorRT, &s.targetAAColorRT})
    {
        if (*texture != nullptr)
            m_Backend.Release(*texture);
        *texture = nullptr;
    }
    s.textureCache = s.cacheTexture = s.cachePixelBuffer = nullptr;
}

// Depth and stencil are separate textures here, made with the same size and sample count as the
// colour buffer they are used with.
void MetalDisplaySurfaceAPI::CreateSharedDepthbuffer(OrvexDisplaySurfaceBase& base)
{
    DestroySharedDepthbuffer(base);
    OrvexDisplaySurfaceMTL& s = MTL(base);
    // The 24-bit setting does not change the Metal formats.
    const bool multisampled = s.msaaSamples > 1;
    // Metal takes more than one sample only with the multisample texture type, so type and count
    // are chosen together. A setting of 4 gives the multisample type with 4; settings of 0 or 1
    // give the plain type with 1.
    const int type = multisampled ? kMTLTextureType2DMultisample : kMTLTextureType2D;
    const int samples = multisampled ? s.msaaSamples : 1;
    s.depthTexture = m_Backend.NewTexture(s.device, type, int(s.targetWidth), int(s.targetHeight),
                                          kMTLPixelFormatDepth32Float, samples, nullptr);
    s.stencilTexture = m_Backend.NewTexture(s.device, type, int(s.targetWidth), int(s.targetHeight),
                                            kMTLPixelFormatStencil8, samples, nullptr);
}

void MetalDisplaySurfaceAPI::DestroySharedDepthbuffer(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceMTL& s = MTL(base);
    for (MetalObject* texture : {&s.depthTexture, &s.stencilTexture})
    {
        if (*texture != nullptr)
            m_Backend.Release(*texture);
        *texture = nullptr;
    }
}

void MetalDisplaySurfaceAPI::CreateEngineSurfaces(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceMTL& s = MTL(base);
    // targetColorRT is passed as the resolve texture. It is null when there is no target, and
    // StartFrameRendering then rebuilds the handle with the drawable's texture in that place.
    if (s.targetAAColorRT != nullptr)
        s.renderColorBuffer = m_Backend.CreateColorSurfaceFromTexture(s.renderColorBuffer, s.targetAAColorRT,
                                                                      s.targetColorRT, TargetDescriptor(s));
    else if (s.targetColorRT != nullptr)
        s.renderColorBuffer =
            m_Backend.CreateColorSurfaceFromTexture(s.renderColorBuffer, s.targetColorRT, nullptr, TargetDescriptor(s));
    else
        // The drawable's texture is attached when each frame starts.
        s.renderColorBuffer = m_Backend.CreateDummySurface(s.renderColorBuffer, true, SystemDescriptor(s));
    s.renderDepthBuffer = m_Backend.CreateDepthSurfaceFromTexture(s.renderDepthBuffer, s.depthTexture, s.stencilTexture,
                                                                  TargetDescriptor(s));
    // A separate screen pair is needed only for the copy from a target. Otherwise the render pair
    // ends in the drawable, and system handles from an earlier setup are destroyed.
    if (s.targetColorRT != nullptr)
    {
        s.systemColorBuffer = m_Backend.CreateDummySurface(s.systemColorBuffer, true, SystemDescriptor(s));
        s.systemDepthBuffer = m_Backend.CreateDummySurface(s.systemDepthBuffer, false, SystemDescriptor(s));
    }
    else
    {
        for (RenderSurfaceBase** handle : {&s.systemColorBuffer, &s.systemDepthBuffer})
        {
            if (*handle != nullptr)
                m_Backend.DestroySurface(*handle);
            *handle = nullptr;
        }
    }
}

void MetalDisplaySurfaceAPI::DestroyEngineSurfaces(OrvexDisplaySurfaceBase& s)
{
    for (RenderSurfaceBase** handle :
         {&s.renderColorBuffer, &s.systemColorBuffer, &s.renderDepthBuffer, &s.systemDepthBuffer})
    {
        if (*handle != nullptr)
            m_Backend.DestroySurface(*handle);
        *handle = nullptr;
    }
}

void MetalDisplaySurfaceAPI::PrepareFrameRendering(OrvexDisplaySurfaceBase& s)
{
    // fetch_add returns the value before the addition, so 1 is added again to get this frame's
    // number: from 41, the counter becomes 42 and 42 is passed on.
    const uint32_t frame = m_FrameCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
    // Falls back to the system pair unless both render handles exist, so colour and depth of
    // different pairs are never mixed.
    if (s.renderColorBuffer != nullptr && s.renderDepthBuffer != nullptr)
        m_Backend.StartFrame(s.renderColorBuffer, s.renderDepthBuffer, frame);
    else
        m_Backend.StartFrame(s.systemColorBuffer, s.systemDepthBuffer, frame);
}

// Fetches the drawable and puts its texture where this setup needs it. Relies on the handles and
// textures from CreateEngineSurfaces and the steps before it.
void MetalDisplaySurfaceAPI::StartFrameRendering(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceMTL& s = MTL(base);
    s.drawable = m_Backend.NextDrawable(s.layer);
    if (s.drawable == nullptr)
        return; // this display draws nothing this frame
    s.systemColorTexture = m_Backend.DrawableTexture(s.drawable);
    // With a target, the drawable is only the destination of the copy, so the system handle gets
    // it and the render handle stays as it was. Without one it becomes the resolve texture of the
    // multisampled buffer, or else the colour buffer itself. TargetDescriptor fits in that last
    // case because both sizes are equal when there is no target.
    if (s.targetColorRT != nullptr)
        s.systemColorBuffer = m_Backend.CreateColorSurfaceFromTexture(s.systemColorBuffer, s.systemColorTexture,
                                                                      nullptr, SystemDescriptor(s));
    else if (s.targetAAColorRT != nullptr)
        s.renderColorBuffer = m_Backend.CreateColorSurfaceFromTexture(s.renderColorBuffer, s.targetAAColorRT,
                                                                      s.systemColorTexture, TargetDescriptor(s));
    else
        s.renderColorBuffer = m_Backend.CreateColorSurfaceFromTexture(s.renderColorBuffer, s.systemColorTexture,
                                                                      nullptr, TargetDescriptor(s));
    if (s.renderColorBuffer != nullptr && s.renderDepthBuffer != nullptr)
        m_Backend.SetBackBufferColorDepthSurfaces(s.renderColorBuffer, s.renderDepthBuffer);
    else
        m_Backend.SetBackBufferColorDepthSurfaces(s.systemColorBuffer, s.systemDepthBuffer);
}

// Must follow Present, which needs the drawable. After a frame that got no drawable both fields
// are null and nothing is released.
void MetalDisplaySurfaceAPI::EndFrameRendering(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceMTL& s = MTL(base);
    for (MetalObject* object : {&s.systemColorTexture, &s.drawable})
    {
        if (*object != nullptr)
            m_Backend.Release(*object);
        *object = nullptr;
    }
}

// Passes the number of the latest frame that PrepareFrameRendering started.
void MetalDisplaySurfaceAPI::TeardownRendering()
{
    m_Backend.CommitCurrentCommandBuffer(m_FrameCounter.load());
}

void MetalDisplaySurfaceAPI::PreparePresent(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceMTL& s = MTL(base);
    // Nothing has to be copied without a target, but the delegate is still called, so it runs once
    // on either path.
    if (s.targetColorRT == nullptr)
    {
        // The render pass resolved the multisampled texture into the drawable.
        CallRenderDelegateSelector(RenderDelegateSelector::kOnFrameResolved);
        return;
    }
    if (s.systemColorBuffer == nullptr || s.systemDepthBuffer == nullptr)
        AssertString("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
    // BlitTargetToScreen is given sizes but no destination, so the screen pair is made current
    // before it.
    m_Backend.SetBackBufferColorDepthSurfaces(s.systemColorBuffer, s.systemDepthBuffer);
    m_Backend.SetRenderTarget(s.systemColorBuffer, s.systemDepthBuffer);
    m_Backend.BlitTargetToScreen(s.targetColorRT, int(s.targetWidth), int(s.targetHeight), int(s.systemWidth),
                                 int(s.systemHeight));
    // Called after the copy, whereas the OpenGL ES surface calls the delegate before it.
    CallRenderDelegateSelector(RenderDelegateSelector::kOnFrameResolved);
}

void MetalDisplaySurfaceAPI::Present(OrvexDisplaySurfaceBase& base)
{
    OrvexDisplaySurfaceMTL& s = MTL(base);
    // The drawable is null when the layer gave none for this frame, and then there is nothing to
    // show.
    if (s.drawable != nullptr)
        m_Backend.PresentDrawable(s.drawable);
}
