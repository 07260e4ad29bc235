/*
 * Keeps one render pass at a time on the context's command buffer. Setting targets closes the open
 * pass and marks a new one as owed; EnsureRenderPassMTL or a clear then begins it, turning the
 * surfaces' one-shot load and store flags into attachment actions. Viewport and scissor are stored
 * in the context and replayed into each new encoder. A frame needs StartFrameRenderingMTL first,
 * for the command buffer and back buffer, and ends when TakeCommandBufferMTL hands that buffer
 * over. ReadRegionMTL instead commits the buffer in mid-frame and waits for it.
 */
#include "Runtime/GfxDevice/Metal/MetalRenderPass.h"

#include "Runtime/GfxDevice/TextureFormat.h"

#include <algorithm>
#include <cstring>

// Must keep the order of MetalClassIndex: LoadMetalClasses stores the class of name i at index i,
// so a swapped pair would still compile but create the wrong descriptors.
const char* const kMetalClassNames[kMetalClassCount] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
};

namespace MetalRenderPassFile
{
// Null until LoadMetalClasses has run, and null afterwards for each class the bundle lacks.
const mtl::Class* g_Classes[kMetalClassCount];

bool HasTexture(const RenderSurfaceMetal* surface)
{
    return surface && surface->texture;
}

mtl::LoadAction LoadActionFor(bool clear, const RenderSurfaceMetal& surface)
{
    // A clear wins over the discard flag, since discarding would leave the attachment undefined
    // instead of cleared.
    if (clear)
        return mtl::LoadActionClear;
    return surface.loadFlag == kMetalLoadDiscard ? mtl::LoadActionDontCare : mtl::LoadActionLoad;
}

void GenerateAutoMipmaps(MetalContext& ctx)
{
    // Looks at colour target 0 alone, and needs both mipmap flags. Metal allows one active encoder
    // per command buffer, so callers end the render encoder first, and they must do so while the
    // target is still set.
    RenderSurfaceMetal* first = ctx.targets.colors[0];
    const uint32_t both = kMetalSurfaceAutoMipmaps | kMetalSurfaceMipmaps;
    if (!HasTexture(first) || (first->flags & both) != both || !ctx.commandBuffer)
        return;
    auto blit = ctx.commandBuffer->blitCommandEncoder();
    if (!blit)
        return;
    blit->generateMipmapsForTexture(first->texture);
    blit->endEncoding();
}

void ApplyViewportAndScissor(MetalContext& ctx)
{
    if (!ctx.encoder)
        return;
    // A new encoder starts with Metal's own defaults, so the stored rectangles have to be sent to
    // each one. Depth range is fixed at 0 to 1.
    ctx.encoder->setViewport({double(float(ctx.viewport[0])), double(float(ctx.viewport[1])),
                              double(float(ctx.viewport[2])), double(float(ctx.viewport[3])), 0.0, 1.0});
    ctx.encoder->setScissorRect(
        {uint32_t(ctx.scissor[0]), uint32_t(ctx.scissor[1]), uint32_t(ctx.scissor[2]), uint32_t(ctx.scissor[3])});
}
} // namespace MetalRenderPassFile

MetalRenderTargetSet MakeMetalRenderTargetSet(int count, RenderSurfaceMetal* const* colors, RenderSurfaceMetal* depth,
                                              int mipLevel, int face)
{
    MetalRenderTargetSet set;
    // Clears padding too, which the memcmp in SameMetalRenderTargetSet also reads: with 8-byte
    // pointers the fields take 52 bytes of a 56-byte struct.
    std::memset(&set, 0, sizeof set);
    count = std::clamp(count, 0, 4);
    // A null array gives null entries but keeps the count.
    for (int i = 0; i < count; ++i)
        set.colors[i] = colors ? colors[i] : nullptr;
    set.depth = depth;
    set.count = count;
    set.mipLevel = mipLevel;
    set.face = std::clamp(face, 0, 5);
    return set;
}

bool SameMetalRenderTargetSet(const MetalRenderTargetSet& a, const MetalRenderTargetSet& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool LoadMetalClasses(const mtl::Bundle& bundle)
{
    bool all = true;
    for (int i = 0; i < kMetalClassCount; ++i)
    {
        MetalRenderPassFile::g_Classes[i] = bundle.classNamed(kMetalClassNames[i]);
        // The loop goes on after a miss, so the remaining classes are still stored.
        all = all && MetalRenderPassFile::g_Classes[i];
    }
    return all;
}

const mtl::Class* GetMetalClass(MetalClassIndex index)
{
    return MetalRenderPassFile::g_Classes[index];
}

MetalContext& GetMetalContext()
{
    static MetalContext context;
    return context;
}

void ResetMetalContext()
{
    // Fields are reset one by one because the atomics make the context non-assignable.
    MetalContext& ctx = GetMetalContext();
    ctx.device.reset();
    ctx.shellQueue.reset();
    ctx.queue.reset();
    ctx.commandBuffer.reset();
    ctx.encoder.reset();
    ctx.encoderState = kMetalPassOwed;
    // Goes through the maker so that the cleared set is zero-filled like every set it gets
    // compared with.
    ctx.targets = MakeMetalRenderTargetSet(0, nullptr, nullptr, 0, 0);
    std::fill(std::begin(ctx.viewport), std::end(ctx.viewport), 0);
    std::fill(std::begin(ctx.scissor), std::end(ctx.scissor), 0);
    ctx.backBufferColor = RenderSurfaceMetal();
    ctx.backBufferDepth = RenderSurfaceMetal();
    ctx.backBufferDepth.colorSurface = false;
    ctx.backBufferColor.backBuffer = ctx.backBufferDepth.backBuffer = true;
    ctx.frameIndex.store(0, std::memory_order_relaxed);
    ctx.completedFrameIndex.store(0, std::memory_order_relaxed);
    ctx.client = nullptr;
}

void RefreshCommandBufferMTL()
{
    MetalContext& ctx = GetMetalContext();
    if (ctx.shellQueue)
        ctx.queue = ctx.shellQueue;
    // A buffer already in use is kept, even if the shell's queue has just changed. Without a queue
    // it stays null and no pass can begin.
    if (!ctx.commandBuffer && ctx.queue)
        ctx.commandBuffer = ctx.queue->commandBuffer();
}

void SetBackBufferSurfacesMTL(const RenderSurfaceMetal& color, const RenderSurfaceMetal& depth)
{
    MetalContext& ctx = GetMetalContext();
    // Copies into the context's own surfaces, so their addresses stay fixed and targets already
    // pointing at them see the new textures. The role flags come after the copy, which would
    // overwrite them.
    ctx.backBufferColor = color;
    ctx.backBufferDepth = depth;
    ctx.backBufferColor.colorSurface = true;
    ctx.backBufferDepth.colorSurface = false;
    ctx.backBufferColor.backBuffer = ctx.backBufferDepth.backBuffer = true;
}

void StartFrameRenderingMTL(const RenderSurfaceMetal& color, const RenderSurfaceMetal& depth, uint32_t frameIndex)
{
    MetalContext& ctx = GetMetalContext();
    RefreshCommandBufferMTL();
    SetBackBufferSurfacesMTL(color, depth);
    // Set after the copy above, which brings the shell's flags along. The frame's first pass then
    // skips loading old contents unless it clears; that pass resets the flags, so later passes
    // load.
    ctx.backBufferColor.loadFlag = kMetalLoadDiscard;
    ctx.backBufferDepth.loadFlag = kMetalLoadDiscard;
    if (ctx.client)
        ctx.client->SetBackBufferTargets(&ctx.backBufferColor, &ctx.backBufferDepth);
    else
    {
        RenderSurfaceMetal* colors[1] = {&ctx.backBufferColor};
        SetRenderTargetsMTL(MakeMetalRenderTargetSet(1, colors, &ctx.backBufferDepth, 0, 0));
    }
    if (ctx.client)
        ctx.client->StartFrameRings(frameIndex);
    ctx.frameIndex.store(frameIndex, std::memory_order_relaxed);
}

std::shared_ptr<mtl::CommandBuffer> TakeCommandBufferMTL()
{
    MetalContext& ctx = GetMetalContext();
    // The shell commits it: an open pass must be closed first.
    EndRenderPassMTL();
    // The move leaves the context without a buffer, so the next RefreshCommandBufferMTL makes a
    // new one. Until then passes cannot begin.
    return std::move(ctx.commandBuffer);
}

void FrameCompletedMTL(uint32_t frameIndex)
{
    GetMetalContext().completedFrameIndex.store(frameIndex, std::memory_order_relaxed);
}

std::shared_ptr<mtl::CommandBuffer> CurrentCommandBufferMTL()
{
    return GetMetalContext().commandBuffer;
}

void SetRenderTargetsMTL(const MetalRenderTargetSet& targets)
{
    MetalContext& ctx = GetMetalContext();
    // Must run before the assignment: it builds mipmaps for the old targets and then nulls entries
    // in ctx.targets, which would damage the new set.
    EndRenderPassMTL();
    ctx.targets = targets;
    ctx.encoderState = kMetalPassOwed;
    RenderSurfaceMetal* first = targets.colors[0];
    // Bounds the shift count, as shifting a 32-bit value by 32 or more is undefined. A 1024 x 512
    // surface at mip 2 gives 256 x 128.
    int shift = std::clamp(int(targets.mipLevel), 0, 31);
    int w = first ? int(first->width >> shift) : 0;
    int h = first ? int(first->height >> shift) : 0;
    const int32_t rect[4] = {0, 0, w, h};
    // Every target change resets both rectangles, so custom ones must be set afterwards. With no
    // first colour surface they become empty.
    std::copy(rect, rect + 4, ctx.viewport);
    std::copy(rect, rect + 4, ctx.scissor);
}

// Expects no open pass, since Metal allows one active encoder per command buffer. On failure the
// encoder state is left unchanged, which is how EnsureRenderPassMTL notices.
void BeginRenderPassMTL(uint32_t clearFlags, const float clearColor[4], float clearDepth, uint32_t clearStencil)
{
    using namespace MetalRenderPassFile;
    MetalContext& ctx = GetMetalContext();
    auto pass = NewMetalObject<mtl::RenderPassDescriptor>(kMTLRenderPassDescriptor);
    if (!pass || !ctx.commandBuffer)
        return;
    const MetalRenderTargetSet& t = ctx.targets;
    bool any = false;
    for (int i = 0; i < t.count && i < 4; ++i)
    {
        RenderSurfaceMetal* s = t.colors[i];
        if (!HasTexture(s))
            continue;
        auto a = NewMetalObject<mtl::RenderPassColorAttachmentDescriptor>(kMTLRenderPassColorAttachmentDescriptor);
        a->texture = s->texture;
        a->slice = uint32_t(t.face);
        a->level = uint32_t(t.mipLevel);
        a->clearColor = {double(clearColor[0]), double(clearColor[1]), double(clearColor[2]), double(clearColor[3])};
        a->loadAction = LoadActionFor(clearFlags & kMetalClearColor, *s);
        a->storeAction = s->storeFlag == kMetalStoreNone ? mtl::StoreActionDontCare : mtl::StoreActionStore;
        // A multisampled surface always resolves, even when not stored.
        if (s->samples > 1)
        {
            a->storeAction = mtl::StoreActionMultisampleResolve;
            a->resolveTexture = s->secondTexture;
        }
        // Keeps the target's own index, so skipped surfaces leave gaps and shader colour outputs
        // still match.
        pass->colorAttachments[i] = a;
        // The flags apply to one pass. They are reset after the actions above have read them, so a
        // later pass on this surface loads and stores by default.
        s->loadFlag = kMetalLoadKeep;
        s->storeFlag = kMetalStoreKeep;
        any = true;
    }
    RenderSurfaceMetal* d = t.depth;
    // Depth and stencil get no resolve here, so multisampled contents are dropped at the end of
    // the pass, whatever the store flag says.
    auto depthStore = [](const RenderSurfaceMetal& s)
    { return s.storeFlag == kMetalStoreNone || s.samples > 1 ? mtl::StoreActionDontCare : mtl::StoreActionStore; };
    if (HasTexture(d))
    {
        auto a = NewMetalObject<mtl::RenderPassDepthAttachmentDescriptor>(kMTLRenderPassDepthAttachmentDescriptor);
        a->texture = d->texture;
        a->slice = uint32_t(t.face);
        a->clearDepth = double(clearDepth);
        a->loadAction = LoadActionFor(clearFlags & kMetalClearDepth, *d);
        a->storeAction = depthStore(*d);
        pass->depthAttachment = a;
        any = true;
    }
    // Stencil has its own texture and is attached even when the depth texture is missing.
    if (d && d->secondTexture)
    {
        auto a = NewMetalObject<mtl::RenderPassStencilAttachmentDescriptor>(kMTLRenderPassStencilAttachmentDescriptor);
        a->texture = d->secondTexture;
        a->slice = uint32_t(t.face);
        a->clearStencil = clearStencil;
        a->loadAction = LoadActionFor(clearFlags & kMetalClearStencil, *d);
        a->storeAction = depthStore(*d);
        pass->stencilAttachment = a;
        any = true;
    }
    // Waits until both attachments are built: they share these flags, and an earlier reset would
    // make stencil load where depth discards.
    if (d)
    {
        d->loadFlag = kMetalLoadKeep;
        d->storeFlag = kMetalStoreKeep;
    }
    // No target with storage (the targets were dropped when the last pass
    // ended, or are dummies): no pass, and the caller's draw is skipped.
    if (!any)
        return;
    ctx.encoder = ctx.commandBuffer->renderCommandEncoderWithDescriptor(*pass);
    if (!ctx.encoder)
        return;
    // Marked open once the encoder exists, so a failed creation is tried again at the next draw.
    ctx.encoderState = kMetalPassOpen;
    ApplyViewportAndScissor(ctx);
}

bool EnsureRenderPassMTL()
{
    MetalContext& ctx = GetMetalContext();
    if (ctx.encoderState != kMetalPassOpen)
    {
        const float black[4] = {0, 0, 0, 0};
        // With no clear flags, the colour, depth and stencil values passed here go unused.
        BeginRenderPassMTL(0, black, 1.0f, 0);
    }
    return ctx.encoderState == kMetalPassOpen && ctx.encoder;
}

void EndRenderPassMTL()
{
    MetalContext& ctx = GetMetalContext();
    if (ctx.encoderState != kMetalPassOpen)
        return;
    // Tested apart from the state, because ReadRegionMTL drops the encoder without changing the
    // state.
    if (ctx.encoder)
        ctx.encoder->endEncoding();
    ctx.encoder.reset();
    // Sits between ending the encoder, which the blit requires, and nulling colour target 0, which
    // the blit reads.
    MetalRenderPassFile::GenerateAutoMipmaps(ctx);
    ctx.encoderState = kMetalPassEnded;
    // So that setting the same targets again counts as a change.
    ctx.targets.colors[0] = nullptr;
    ctx.targets.depth = nullptr;
}

void SetViewportMTL(int x, int y, int width, int height)
{
    MetalContext& ctx = GetMetalContext();
    const int32_t rect[4] = {x, y, width, height};
    // Stored even with no open pass; BeginRenderPassMTL then applies it to the next encoder.
    std::copy(rect, rect + 4, ctx.viewport);
    if (ctx.encoderState == kMetalPassOpen && ctx.encoder)
        ctx.encoder->setViewport(
            {double(float(x)), double(float(y)), double(float(width)), double(float(height)), 0.0, 1.0});
}

void SetScissorMTL(int x, int y, int width, int height)
{
    MetalContext& ctx = GetMetalContext();
    const int32_t rect[4] = {x, y, width, height};
    std::copy(rect, rect + 4, ctx.scissor);
    // Nothing is clamped here, and Metal requires the rectangle to lie inside the render target,
    // so callers must clip it first.
    if (ctx.encoderState == kMetalPassOpen && ctx.encoder)
        ctx.encoder->setScissorRect({uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height)});
}

int MetalReadbackTextureFormat(mtl::PixelFormat format)
{
    if (format == mtl::PixelFormatRGBA16Float)
        return kTexFormatRGBAHalf;
    if (format == mtl::PixelFormatRGBA8Unorm || format == mtl::PixelFormatRGBA8Unorm_sRGB)
        return kTexFormatRGBA32;
    // Every other pixel format is reported as BGRA32, without a failure value.
    return kTexFormatBGRA32;
}

bool ReadRegionMTL(RenderSurfaceMetal* surface, int x, int y, int width, int height, MetalReadback& out)
{
    MetalContext& ctx = GetMetalContext();
    // Zero is the keep value of both flags, so the next pass on these targets loads what was drawn
    // so far and stores its result.
    if (RenderSurfaceMetal* first = ctx.targets.colors[0])
        first->loadFlag = first->storeFlag = 0;
    if (RenderSurfaceMetal* depth = ctx.targets.depth)
        depth->loadFlag = depth->storeFlag = 0;
    if (ctx.encoder)
    {
        ctx.encoder->endEncoding();
        ctx.encoder.reset();
    }
    // Recorded before the commit, so the mipmaps belong to the same finished work.
    MetalRenderPassFile::GenerateAutoMipmaps(ctx);
    if (!ctx.commandBuffer)
        return false;
    ctx.commandBuffer->commit();
    // getBytes copies on the CPU and does not wait for the GPU, so the work must be complete
    // first. From here on the command buffer is gone, even when the function returns false.
    ctx.commandBuffer->waitUntilCompleted();
    // The buffer is spent; the caller asks for a new one.
    ctx.commandBuffer.reset();
    if (!surface)
        return false;
    const std::shared_ptr<mtl::Texture>& source = surface->secondTexture ? surface->secondTexture : surface->texture;
    if (!source || x < 0 || y < 0 || width <= 0 || height <= 0 || uint32_t(x + width) > source->width() ||
        uint32_t(y + height) > source->height())
        return false;
    out.textureFormat = MetalReadbackTextureFormat(source->pixelFormat());
    out.rowBytes = TextureFormatRowBytes(width, out.textureFormat);
    std::vector<uint8_t> topDown(size_t(out.rowBytes) * size_t(height));
    // Metal counts rows from the top, the caller from the bottom. In a texture 100 high, y 10 and
    // height 20 start at row 70 and cover rows 70 to 89.
    source->getBytes(
        topDown.data(), size_t(out.rowBytes),
        mtl::MakeRegion2D(uint32_t(x), source->height() - uint32_t(y + height), uint32_t(width), uint32_t(height)), 0);
    out.rows.resize(topDown.size());
    // Reverses the rows: in that example output row 0 comes from topDown row 19, which is texture
    // row 89.
    for (int r = 0; r < height; ++r)
        std::memcpy(out.rows.data() + size_t(r) * out.rowBytes, topDown.data() + size_t(height - 1 - r) * out.rowBytes,
                    size_t(out.rowBytes));
    return true;
}
