/*
 * Carries out a Metal-like interface in main memory: resources hold real bytes, uploads, blits and
 * mipmap generation work on them, and draws are checked and written down but not rasterised. A
 * device creates resources and queues, a queue creates command buffers, and a command buffer hands
 * out one open encoder at a time. Encoder calls are first checked against the encoder and buffer
 * state, then recorded as text lines on the device. Broken rules go to ReportViolation, while
 * ordinary creation failures come back as null. Committing completes the buffer at once, so its
 * handlers run inside the call.
 */
#include "MetalHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace mtl
{
namespace
{
// Built on first use, so a handler can be installed from other static initialisers. An empty
// handler means that a violation aborts the process.
ViolationHandler& HandlerSlot()
{
    static ViolationHandler handler;
    return handler;
}

// Off until UseRecordingDriver turns it on; CreateSystemDefaultDevice returns null while it is
// off.
bool& RecordingDriverFlag()
{
    static bool on = false;
    return on;
}

// Layout of a format in storage: the pixels one block covers, the bytes it takes, and the smallest
// number of blocks a level has along each axis.
struct BlockInfo
{
    uint32_t blockWidth, blockHeight, blockBytes, minBlocks;
};

// Plain formats: 1x1 blocks of the pixel size.
BlockInfo FormatBlock(PixelFormat format)
{
    switch (format)
    {
    case PixelFormatA8Unorm:
    case PixelFormatR8Unorm:
    case PixelFormatStencil8:
        return {1, 1, 1, 1};
    case PixelFormatR16Unorm:
    case PixelFormatB5G6R5Unorm:
    case PixelFormatABGR4Unorm:
        return {1, 1, 2, 1};
    case PixelFormatRGBA8Unorm:
    case PixelFormatRGBA8Unorm_sRGB:
    case PixelFormatBGRA8Unorm:
    case PixelFormatBGRA8Unorm_sRGB:
    case PixelFormatDepth32Float:
        return {1, 1, 4, 1};
    case PixelFormatRGBA16Float:
        return {1, 1, 8, 1};
    case PixelFormatRGBA32Float:
        return {1, 1, 16, 1};
    case PixelFormatPVRTC_RGB_2BPP:
    case PixelFormatPVRTC_RGB_2BPP_sRGB:
    case PixelFormatPVRTC_RGBA_2BPP:
    case PixelFormatPVRTC_RGBA_2BPP_sRGB:
        // PVRTC levels store at least 2 x 2 blocks, so even a 1 x 1 level takes 2 * 2 * 8 = 32
        // bytes. A 2 bits per pixel block covers 8 x 4 pixels.
        return {8, 4, 8, 2};
    case PixelFormatPVRTC_RGB_4BPP:
    case PixelFormatPVRTC_RGB_4BPP_sRGB:
    case PixelFormatPVRTC_RGBA_4BPP:
    case PixelFormatPVRTC_RGBA_4BPP_sRGB:
        return {4, 4, 8, 2};
    case PixelFormatEAC_R11Unorm:
    case PixelFormatEAC_R11Snorm:
    case PixelFormatETC2_RGB8:
    case PixelFormatETC2_RGB8_sRGB:
    case PixelFormatETC2_RGB8A1:
    case PixelFormatETC2_RGB8A1_sRGB:
        return {4, 4, 8, 1};
    case PixelFormatEAC_RG11Unorm:
    case PixelFormatEAC_RG11Snorm:
    case PixelFormatEAC_RGBA8:
    case PixelFormatEAC_RGBA8_sRGB:
        return {4, 4, 16, 1};
    // A size of 0 bytes marks a format this code cannot store; newTextureWithDescriptor refuses a
    // texture on that basis.
    default:
        return {1, 1, 0, 1};
    }
}

// Rounds up to whole blocks and then applies the minimum: 5 pixels in blocks of 4 give (5 + 3) / 4
// = 2, and 1 pixel gives 1, or 2 for PVRTC.
uint32_t BlocksAcross(uint32_t pixels, uint32_t block, uint32_t minBlocks)
{
    return std::max((pixels + block - 1) / block, minBlocks);
}

std::string Num(uint32_t v)
{
    // Ten digits are the most a 32-bit value needs, so 16 characters leave room for the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%u", v);
    return text;
}

// Lets trace lines mention an unbound slot, written as "none", without a null test at the call.
std::string NameOf(const Resource* r)
{
    return r ? r->name() : std::string("none");
}

const char* PrimitiveName(PrimitiveType type)
{
    static const char* const names[] = {"point", "line", "lineStrip", "triangle", "triangleStrip"};
    // The cast makes a negative value large, so one comparison guards both ends of the table.
    return uint32_t(type) < 5 ? names[type] : "?";
}
} // namespace

// Passing an empty handler brings back the default of printing and aborting.
void SetViolationHandler(ViolationHandler handler)
{
    HandlerSlot() = std::move(handler);
}

// With a handler installed this returns to the caller, so code that reports a violation must
// itself leave before doing the forbidden work. Without one the process aborts here.
void ReportViolation(const std::string& message)
{
    if (HandlerSlot())
    {
        HandlerSlot()(message);
        return;
    }
    std::fprintf(stderr, "GPU API rule broken: %s\n", message.c_str());
    std::abort();
}

// A width of 10 takes 40 bytes in RGBA8, but 3 blocks * 8 = 24 bytes in ETC2_RGB8.
size_t PixelFormatBytesPerRow(PixelFormat format, uint32_t width)
{
    BlockInfo b = FormatBlock(format);
    return size_t(BlocksAcross(width, b.blockWidth, b.minBlocks)) * b.blockBytes;
}

// Counts block rows and not pixel rows: 10 x 10 in ETC2_RGB8 is 24 bytes * 3 rows = 72.
size_t PixelFormatBytesPerImage(PixelFormat format, uint32_t width, uint32_t height)
{
    BlockInfo b = FormatBlock(format);
    return PixelFormatBytesPerRow(format, width) * BlocksAcross(height, b.blockHeight, b.minBlocks);
}

uint32_t PixelFormatBlockHeight(PixelFormat format)
{
    return FormatBlock(format).blockHeight;
}

const char* LoadActionName(LoadAction action)
{
    static const char* const names[] = {"DontCare", "Load", "Clear"};
    return uint32_t(action) < 3 ? names[action] : "?";
}

const char* StoreActionName(StoreAction action)
{
    static const char* const names[] = {"DontCare", "Store", "MultisampleResolve"};
    return uint32_t(action) < 3 ? names[action] : "?";
}

// ---- classes by name

Bundle::Bundle()
{
    // Pairs a class name with a factory, so descriptors can be created from a name known only at
    // run time.
    auto add = [this](const char* name, auto make) { m_Classes.emplace_back(name, make); };
    add("MTLDepthStencilDescriptor", [] { return std::make_shared<DepthStencilDescriptor>(); });
    add("MTLStencilDescriptor", [] { return std::make_shared<StencilDescriptor>(); });
    add("MTLRenderPipelineDescriptor", [] { return std::make_shared<RenderPipelineDescriptor>(); });
    add("MTLRenderPipelineColorAttachmentDescriptor",
        [] { return std::make_shared<RenderPipelineColorAttachmentDescriptor>(); });
    add("MTLRenderPassDescriptor", [] { return std::make_shared<RenderPassDescriptor>(); });
    add("MTLRenderPassAttachmentDescriptor", [] { return std::make_shared<RenderPassAttachmentDescriptor>(); });
    add("MTLRenderPassColorAttachmentDescriptor",
        [] { return std::make_shared<RenderPassColorAttachmentDescriptor>(); });
    add("MTLRenderPassDepthAttachmentDescriptor",
        [] { return std::make_shared<RenderPassDepthAttachmentDescriptor>(); });
    add("MTLRenderPassStencilAttachmentDescriptor",
        [] { return std::make_shared<RenderPassStencilAttachmentDescriptor>(); });
    add("MTLSamplerDescriptor", [] { return std::make_shared<SamplerDescriptor>(); });
    add("MTLVertexDescriptor", [] { return std::make_shared<VertexDescriptor>(); });
    add("MTLVertexAttributeDescriptor", [] { return std::make_shared<VertexAttributeDescriptor>(); });
    add("MTLVertexBufferLayoutDescriptor", [] { return std::make_shared<VertexBufferLayoutDescriptor>(); });
    add("MTLTextureDescriptor", [] { return std::make_shared<TextureDescriptor>(); });
}

// Built once and const afterwards, so the pointers that classNamed returns from it stay valid
// while the program runs.
const Bundle& Bundle::Framework()
{
    static const Bundle bundle;
    return bundle;
}

// The name must match exactly. An unknown name gives null and is not reported as a violation.
const Class* Bundle::classNamed(const std::string& name) const
{
    for (const Class& c : m_Classes)
        if (c.name() == name)
            return &c;
    return nullptr;
}

RenderPassDescriptor::RenderPassDescriptor()
    : Object("MTLRenderPassDescriptor")
{
}

VertexDescriptor::VertexDescriptor()
    : Object("MTLVertexDescriptor")
{
    // The slots are filled here so that callers can write to an attribute or layout without
    // creating it first; sharing one object would make the slots change together.
    for (auto& a : attributes)
        a = std::make_shared<VertexAttributeDescriptor>();
    for (auto& l : layouts)
        l = std::make_shared<VertexBufferLayoutDescriptor>();
}

RenderPipelineDescriptor::RenderPipelineDescriptor()
    : Object("MTLRenderPipelineDescriptor")
{
    // One attachment object per slot, ready to be written without a null test.
    for (auto& c : colorAttachments)
        c = std::make_shared<RenderPipelineColorAttachmentDescriptor>();
}

// ---- resources

Resource::Resource(Device& device, const char* kind)
    : m_Device(&device),
      m_Id(device.nextId(kind))
{
}

// A new buffer holds zeros, so a read before the first write gives a defined result.
Buffer::Buffer(Device& device, size_t length)
    : Resource(device, "buffer"),
      m_Bytes(length, 0)
{
}

TextureDescriptor TextureDescriptor::texture2DDescriptorWithPixelFormat(PixelFormat format, uint32_t width,
                                                                        uint32_t height, bool mipmapped)
{
    TextureDescriptor desc;
    desc.textureType = TextureType2D;
    desc.pixelFormat = format;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.arrayLength = 1;
    desc.sampleCount = 1;
    desc.mipmapLevelCount = 1;
    // Adds one level per halving of the larger side: 256 x 64 halves 8 times and gets 9 levels,
    // the last being 1 x 1.
    if (mipmapped)
        for (uint32_t largest = std::max(width, height); largest > 1; largest >>= 1)
            ++desc.mipmapLevelCount;
    return desc;
}

Texture::Texture(Device& device, const TextureDescriptor& desc)
    : Resource(device, "texture"),
      m_Desc(desc)
{
    // A count of 0 is raised to 1 before the storage is sized, because the slot arithmetic
    // multiplies by it.
    m_Desc.mipmapLevelCount = std::max(1u, m_Desc.mipmapLevelCount);
    uint32_t slices = sliceCount();
    m_Levels.resize(size_t(slices) * m_Desc.mipmapLevelCount);
    // Storage for the whole mip chain is allocated and zeroed up front. A 4 x 4 RGBA8 texture with
    // 3 levels gets 64, 16 and 4 bytes.
    for (uint32_t s = 0; s < slices; ++s)
        for (uint32_t l = 0; l < m_Desc.mipmapLevelCount; ++l)
            storage(l, s).assign(
                PixelFormatBytesPerImage(m_Desc.pixelFormat, levelWidth(l), levelHeight(l)) * levelDepth(l), 0);
}

// A cube has six faces per array element, so an array of 2 cubes has 12 slices. An array length of
// 0 counts as 1.
uint32_t Texture::sliceCount() const
{
    return (m_Desc.textureType == TextureTypeCube ? 6u : 1u) * std::max(1u, m_Desc.arrayLength);
}
// Halves rounding down but stops at 1: a width of 5 gives 5, 2, 1.
uint32_t Texture::levelWidth(uint32_t level) const
{
    return std::max(1u, m_Desc.width >> level);
}
uint32_t Texture::levelHeight(uint32_t level) const
{
    return std::max(1u, m_Desc.height >> level);
}
// Only a 3D texture has depth and shrinks along it. Array elements and cube faces are counted as
// slices instead.
uint32_t Texture::levelDepth(uint32_t level) const
{
    return m_Desc.textureType == TextureType3D ? std::max(1u, m_Desc.depth >> level) : 1u;
}

// The levels of one slice lie together: with 3 levels, slice 2 level 1 is entry 2 * 3 + 1 = 7.
// Nothing is range checked here, so callers validate level and slice first, usually through
// checkRegion.
std::vector<uint8_t>& Texture::storage(uint32_t level, uint32_t slice)
{
    return m_Levels[size_t(slice) * m_Desc.mipmapLevelCount + level];
}
const std::vector<uint8_t>& Texture::storage(uint32_t level, uint32_t slice) const
{
    return m_Levels[size_t(slice) * m_Desc.mipmapLevelCount + level];
}

bool Texture::checkRegion(const Region& region, uint32_t level, uint32_t slice, const char* call) const
{
    // Tested before the region, because the level sizes below mean something only for a level that
    // exists.
    if (level >= m_Desc.mipmapLevelCount || slice >= sliceCount())
    {
        ReportViolation(std::string(call) + ": level " + Num(level) + " or slice " + Num(slice) + " outside " + name());
        return false;
    }
    const Region& r = region;
    // The sums are made in 64 bits, since a large origin plus a size could wrap in 32 bits and
    // look as if it fitted. A region that ends exactly on the edge is accepted.
    if (uint64_t(r.origin.x) + r.size.width > levelWidth(level) ||
        uint64_t(r.origin.y) + r.size.height > levelHeight(level) ||
        uint64_t(r.origin.z) + r.size.depth > levelDepth(level))
    {
        ReportViolation(std::string(call) + ": region outside level " + Num(level) + " of " + name());
        return false;
    }
    // Blits use this check too, so they refuse multisampled textures in the same way.
    if (m_Desc.sampleCount > 1)
    {
        ReportViolation(std::string(call) + ": multisampled texture " + name() + " has no CPU access");
        return false;
    }
    return true;
}

namespace
{
// Copies a region between a tightly stored level and caller memory; block
// formats move whole block rows.
void CopyRegion(const Texture& tex, std::vector<uint8_t>& level, uint32_t levelIndex, const Region& r, uint8_t* user,
                size_t bytesPerRow, size_t bytesPerImage, bool toTexture)
{
    PixelFormat f = tex.pixelFormat();
    uint32_t bh = PixelFormatBlockHeight(f);
    // Two row sizes are in play: levelRow is the stride within the stored level, while rowBytes
    // below is how much of a row the region moves.
    size_t levelRow = PixelFormatBytesPerRow(f, tex.levelWidth(levelIndex));
    size_t levelImage = PixelFormatBytesPerImage(f, tex.levelWidth(levelIndex), tex.levelHeight(levelIndex));
    BlockInfo b = FormatBlock(f);
    size_t rowBytes = PixelFormatBytesPerRow(f, r.size.width);
    // Converts pixels to a byte offset by whole blocks: x = 8 in an ETC2_RGB8 texture is block 2,
    // byte 16.
    size_t xBytes = size_t(r.origin.x / b.blockWidth) * b.blockBytes;
    // Counts block rows, so 16 pixels of height in a format with 4-pixel blocks make 4 passes.
    uint32_t rows = BlocksAcross(r.size.height, bh, b.minBlocks);
    for (uint32_t z = 0; z < r.size.depth; ++z)
        for (uint32_t y = 0; y < rows; ++y)
        {
            // In an RGBA8 level 8 pixels wide, a region at (2, 1) starts at 1 * 32 + 2 * 4 = 40.
            // Caller memory starts at the region's own corner, so it has no such offset.
            size_t at = (r.origin.z + z) * levelImage + (r.origin.y / bh + y) * levelRow + xBytes;
            // Rounding up to whole blocks can make a row reach past the end of the level; such a
            // row is skipped in both directions.
            if (at + rowBytes > level.size())
                continue;
            uint8_t* u = user + z * bytesPerImage + y * bytesPerRow;
            if (toTexture)
                std::memcpy(level.data() + at, u, rowBytes);
            else
                std::memcpy(u, level.data() + at, rowBytes);
        }
}
} // namespace

void Texture::replaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow,
                            size_t bytesPerImage)
{
    // checkRegion has already reported the reason, so this only leaves. The texture is unchanged
    // and nothing is recorded.
    if (!checkRegion(region, level, slice, "replaceRegion"))
        return;
    // Only formats with blocks one pixel high are held to this: an RGBA8 region 10 pixels wide
    // needs at least 40 bytes per row.
    if (bytesPerRow < PixelFormatBytesPerRow(pixelFormat(), region.size.width) &&
        PixelFormatBlockHeight(pixelFormat()) == 1)
    {
        ReportViolation("replaceRegion: bytesPerRow below the region's row size for " + name());
        return;
    }
    // The image pitch matters only for a region deeper than 1, as layer z starts at z *
    // bytesPerImage in the caller's memory.
    if (bytesPerImage == 0)
        bytesPerImage = bytesPerRow * region.size.height;
    // CopyRegion has one pointer for both directions, hence the const_cast; with toTexture true it
    // only reads from it.
    CopyRegion(*this, storage(level, slice), level, region, static_cast<uint8_t*>(const_cast<void*>(bytes)),
               bytesPerRow, bytesPerImage, true);
    device().record("replaceRegion " + name() + " level=" + Num(level) + " slice=" + Num(slice) +
                    " at=" + Num(region.origin.x) + "," + Num(region.origin.y) + " size=" + Num(region.size.width) +
                    "x" + Num(region.size.height));
}

void Texture::getBytes(void* out, size_t bytesPerRow, const Region& region, uint32_t level, uint32_t slice) const
{
    if (!checkRegion(region, level, slice, "getBytes"))
        return;
    // The cast only satisfies CopyRegion's signature: with toTexture false the level is read and
    // not written.
    auto& self = const_cast<Texture&>(*this);
    CopyRegion(*this, self.storage(level, slice), level, region, static_cast<uint8_t*>(out), bytesPerRow,
               bytesPerRow * region.size.height, false);
    device().record("getBytes " + name() + " level=" + Num(level) + " at=" + Num(region.origin.x) + "," +
                    Num(region.origin.y) + " size=" + Num(region.size.width) + "x" + Num(region.size.height));
}

Library::Library(Device& device, std::string source, std::vector<std::string> entryPoints)
    : Resource(device, "library"),
      m_Source(std::move(source)),
      m_EntryPoints(std::move(entryPoints))
{
}

std::shared_ptr<Function> Library::newFunctionWithName(const std::string& name)
{
    // Only names found when the source was scanned can be fetched. Another name gives null without
    // a violation.
    if (std::find(m_EntryPoints.begin(), m_EntryPoints.end(), name) == m_EntryPoints.end())
        return nullptr;
    return std::make_shared<Function>(device(), name);
}

// ---- encoders

CommandEncoder::CommandEncoder(CommandBuffer& buffer, const char* kind)
    : m_Buffer(buffer),
      m_Keep(buffer.weak_from_this().lock()),
      m_Kind(kind)
{
}

// The gate in front of the encoder calls: it reports the broken rule under the name of the call
// and returns false, and the caller then does nothing more.
bool CommandEncoder::checkOpen(const char* call) const
{
    if (m_Ended)
    {
        ReportViolation(std::string(call) + " on a " + m_Kind + " encoder after endEncoding");
        return false;
    }
    // The comparison relies on the status values being in order, so a completed buffer counts as
    // committed too.
    if (m_Buffer.status() >= CommandBufferStatusCommitted)
    {
        ReportViolation(std::string(call) + " into committed " + m_Buffer.name());
        return false;
    }
    return true;
}

void CommandEncoder::trace(const std::string& line) const
{
    m_Buffer.device().record(line);
}

// Ending lets the command buffer open another encoder or be committed. Ending twice is itself a
// violation, because the second call fails checkOpen.
void CommandEncoder::endEncoding()
{
    if (!checkOpen("endEncoding"))
        return;
    m_Ended = true;
    trace(std::string("end ") + m_Kind);
}

RenderCommandEncoder::RenderCommandEncoder(CommandBuffer& buffer, const RenderPassDescriptor& pass)
    : CommandEncoder(buffer, "render"),
      m_Pass(pass)
{
    std::string line = "beginRender";
    // Writes one attachment as slot, texture, load and store action, for example color0(t
    // Clear/Store) for a texture named t. Level and slice appear only if one of them is not 0,
    // which keeps the common line short.
    auto describe = [&line](const char* slot, const RenderPassAttachmentDescriptor& a)
    {
        line += std::string(" ") + slot + "(" + NameOf(a.texture.get()) + " " + LoadActionName(a.loadAction) + "/" +
                StoreActionName(a.storeAction);
        if (a.level || a.slice)
            line += " level=" + Num(a.level) + " slice=" + Num(a.slice);
        if (a.resolveTexture)
            line += " resolve=" + a.resolveTexture->name();
        line += ")";
    };
    for (int i = 0; i < RenderPassDescriptor::kMaxColorAttachments; ++i)
        if (pass.colorAttachments[i] && pass.colorAttachments[i]->texture)
        {
            describe(("color" + Num(uint32_t(i))).c_str(), *pass.colorAttachments[i]);
            // The first colour attachment with a texture sets the target size that scissor
            // rectangles are checked against. The size is that of the attached level: level 1 of a
            // texture 256 wide gives 128.
            if (!m_TargetWidth)
            {
                m_TargetWidth = pass.colorAttachments[i]->texture->levelWidth(pass.colorAttachments[i]->level);
                m_TargetHeight = pass.colorAttachments[i]->texture->levelHeight(pass.colorAttachments[i]->level);
            }
        }
    if (pass.depthAttachment && pass.depthAttachment->texture)
    {
        describe("depth", *pass.depthAttachment);
        // A pass without colour, such as one that draws only depth, takes its size from the depth
        // texture.
        if (!m_TargetWidth)
        {
            m_TargetWidth = pass.depthAttachment->texture->levelWidth(pass.depthAttachment->level);
            m_TargetHeight = pass.depthAttachment->texture->levelHeight(pass.depthAttachment->level);
        }
    }
    if (pass.stencilAttachment && pass.stencilAttachment->texture)
        describe("stencil", *pass.stencilAttachment);
    trace(line);
}

void RenderCommandEncoder::setViewport(const Viewport& v)
{
    if (!checkOpen("setViewport"))
        return;
    char text[128];
    // snprintf cuts the line at the buffer's size, so extreme values can shorten the trace but not
    // overrun the array.
    std::snprintf(text, sizeof text, "setViewport %g,%g %gx%g depth=%g..%g", v.originX, v.originY, v.width, v.height,
                  v.znear, v.zfar);
    trace(text);
}

void RenderCommandEncoder::setScissorRect(const ScissorRect& r)
{
    if (!checkOpen("setScissorRect"))
        return;
    // Added in 64 bits so that x + width cannot wrap. A rectangle touching the edge passes: 0 +
    // 128 on a target 128 wide.
    if (uint64_t(r.x) + r.width > m_TargetWidth || uint64_t(r.y) + r.height > m_TargetHeight)
    {
        ReportViolation("setScissorRect: rectangle outside the " + Num(m_TargetWidth) + "x" + Num(m_TargetHeight) +
                        " target");
        return;
    }
    trace("setScissorRect " + Num(r.x) + "," + Num(r.y) + " " + Num(r.width) + "x" + Num(r.height));
}

void RenderCommandEncoder::setRenderPipelineState(const std::shared_ptr<RenderPipelineState>& state)
{
    if (!checkOpen("setRenderPipelineState"))
        return;
    // Remembered because checkDraw requires a pipeline. Setting null clears it, and the next draw
    // is then a violation.
    m_Pipeline = state;
    trace("setRenderPipelineState " + NameOf(state.get()));
}

// Traced but not kept: a draw does not require a depth-stencil state, only a pipeline.
void RenderCommandEncoder::setDepthStencilState(const std::shared_ptr<DepthStencilState>& state)
{
    if (checkOpen("setDepthStencilState"))
        trace("setDepthStencilState " + NameOf(state.get()));
}

void RenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    if (checkOpen("setStencilReferenceValue"))
        trace("setStencilReferenceValue " + Num(value));
}

void RenderCommandEncoder::setCullMode(uint32_t mode)
{
    if (checkOpen("setCullMode"))
        trace("setCullMode " + Num(mode));
}

void RenderCommandEncoder::setFrontFacingWinding(uint32_t winding)
{
    if (checkOpen("setFrontFacingWinding"))
        trace("setFrontFacingWinding " + Num(winding));
}

void RenderCommandEncoder::setTriangleFillMode(uint32_t mode)
{
    if (checkOpen("setTriangleFillMode"))
        trace("setTriangleFillMode " + Num(mode));
}

void RenderCommandEncoder::setDepthBias(float bias, float slopeScale, float clamp)
{
    if (!checkOpen("setDepthBias"))
        return;
    char text[96];
    std::snprintf(text, sizeof text, "setDepthBias %g %g %g", bias, slopeScale, clamp);
    trace(text);
}

void RenderCommandEncoder::setVertexBuffer(const std::shared_ptr<Buffer>& buffer, size_t offset, uint32_t index)
{
    // An index beyond the slots is dropped with neither a violation nor a trace line.
    if (!checkOpen("setVertexBuffer") || index >= kBufferSlots)
        return;
    // The binding is kept so that setVertexBufferOffset can tell whether there is a buffer to move
    // within. A null buffer empties the slot.
    m_VertexBuffers[index] = buffer;
    trace("setVertexBuffer " + NameOf(buffer.get()) + " offset=" + std::to_string(offset) + " index=" + Num(index));
}

void RenderCommandEncoder::setVertexBufferOffset(size_t offset, uint32_t index)
{
    if (!checkOpen("setVertexBufferOffset") || index >= kBufferSlots)
        return;
    // This violation does not end the call: if the handler returns, the offset is still traced.
    if (!m_VertexBuffers[index])
        ReportViolation("setVertexBufferOffset: no buffer bound at vertex index " + Num(index));
    trace("setVertexBufferOffset " + std::to_string(offset) + " index=" + Num(index));
}

// Fragment buffers have their own slots, so binding index 0 here leaves vertex index 0 as it was.
void RenderCommandEncoder::setFragmentBuffer(const std::shared_ptr<Buffer>& buffer, size_t offset, uint32_t index)
{
    if (!checkOpen("setFragmentBuffer") || index >= kBufferSlots)
        return;
    m_FragmentBuffers[index] = buffer;
    trace("setFragmentBuffer " + NameOf(buffer.get()) + " offset=" + std::to_string(offset) + " index=" + Num(index));
}

void RenderCommandEncoder::setFragmentBufferOffset(size_t offset, uint32_t index)
{
    if (!checkOpen("setFragmentBufferOffset") || index >= kBufferSlots)
        return;
    if (!m_FragmentBuffers[index])
        ReportViolation("setFragmentBufferOffset: no buffer bound at fragment index " + Num(index));
    trace("setFragmentBufferOffset " + std::to_string(offset) + " index=" + Num(index));
}

// Texture bindings are only written to the trace and not stored, so draws do not check them. A
// null texture appears as "none".
void RenderCommandEncoder::setVertexTexture(const std::shared_ptr<Texture>& texture, uint32_t index)
{
    if (checkOpen("setVertexTexture"))
        trace("setVertexTexture " + NameOf(texture.get()) + " index=" + Num(index));
}

void RenderCommandEncoder::setFragmentTexture(const std::shared_ptr<Texture>& texture, uint32_t index)
{
    if (checkOpen("setFragmentTexture"))
        trace("setFragmentTexture " + NameOf(texture.get()) + " index=" + Num(index));
}

void RenderCommandEncoder::setVertexSamplerState(const std::shared_ptr<SamplerState>& sampler, uint32_t index)
{
    if (checkOpen("setVertexSamplerState"))
        trace("setVertexSamplerState " + NameOf(sampler.get()) + " index=" + Num(index));
}

void RenderCommandEncoder::setFragmentSamplerState(const std::shared_ptr<SamplerState>& sampler, uint32_t index)
{
    if (checkOpen("setFragmentSamplerState"))
        trace("setFragmentSamplerState " + NameOf(sampler.get()) + " index=" + Num(index));
}

// Draws need an open encoder and a pipeline. The encoder is tested first, so a draw after
// endEncoding is reported as that and not as a missing pipeline.
bool RenderCommandEncoder::checkDraw(const char* call)
{
    if (!checkOpen(call))
        return false;
    if (!m_Pipeline)
    {
        ReportViolation(std::string(call) + " without a render pipeline state");
        return false;
    }
    return true;
}

// Only the counts are recorded. The vertex range is not compared with the bound buffers.
void RenderCommandEncoder::drawPrimitives(PrimitiveType type, size_t vertexStart, size_t vertexCount)
{
    if (checkDraw("drawPrimitives"))
        trace(std::string("drawPrimitives ") + PrimitiveName(type) + " start=" + std::to_string(vertexStart) +
              " count=" + std::to_string(vertexCount));
}

void RenderCommandEncoder::drawIndexedPrimitives(PrimitiveType type, size_t indexCount, IndexType indexType,
                                                 const std::shared_ptr<Buffer>& indexBuffer, size_t indexBufferOffset)
{
    if (!checkDraw("drawIndexedPrimitives"))
        return;
    size_t indexSize = indexType == IndexTypeUInt32 ? 4 : 2;
    // The null test must come first, because the range test calls length(). The offset must be a
    // multiple of the index size and the range must fit: 36 16-bit indices at offset 12 need 12 +
    // 72 = 84 bytes.
    if (!indexBuffer || indexBufferOffset % indexSize != 0 ||
        indexBufferOffset + indexCount * indexSize > indexBuffer->length())
    {
        ReportViolation("drawIndexedPrimitives: " + std::to_string(indexCount) + " indices at " +
                        std::to_string(indexBufferOffset) + " outside " + NameOf(indexBuffer.get()));
        return;
    }
    trace(std::string("drawIndexedPrimitives ") + PrimitiveName(type) + " count=" + std::to_string(indexCount) +
          (indexSize == 4 ? " u32 " : " u16 ") + indexBuffer->name() + " offset=" + std::to_string(indexBufferOffset));
}

BlitCommandEncoder::BlitCommandEncoder(CommandBuffer& buffer)
    : CommandEncoder(buffer, "blit")
{
    trace("beginBlit");
}

void BlitCommandEncoder::copyFromTexture(const std::shared_ptr<Texture>& source, uint32_t sourceSlice,
                                         uint32_t sourceLevel, Origin sourceOrigin, Size sourceSize,
                                         const std::shared_ptr<Texture>& destination, uint32_t destinationSlice,
                                         uint32_t destinationLevel, Origin destinationOrigin)
{
    if (!checkOpen("copyFromTexture"))
        return;
    // The bytes are moved as they are, with no conversion, so both textures must have the same
    // pixel format.
    if (!source || !destination || source->pixelFormat() != destination->pixelFormat())
    {
        ReportViolation("copyFromTexture: textures missing or of different pixel formats");
        return;
    }
    // Both regions have the same size; only their origins differ.
    Region from{sourceOrigin, sourceSize}, to{destinationOrigin, sourceSize};
    // Both ends are checked before a byte moves, so a refused copy leaves the destination
    // untouched.
    if (!source->checkRegion(from, sourceLevel, sourceSlice, "copyFromTexture") ||
        !destination->checkRegion(to, destinationLevel, destinationSlice, "copyFromTexture"))
        return;
    size_t row = PixelFormatBytesPerRow(source->pixelFormat(), sourceSize.width);
    // The region goes through a temporary packed copy, so source and destination may be the same
    // texture and may even overlap.
    std::vector<uint8_t> bytes(PixelFormatBytesPerImage(source->pixelFormat(), sourceSize.width, sourceSize.height) *
                               sourceSize.depth);
    CopyRegion(*source, source->storage(sourceLevel, sourceSlice), sourceLevel, from, bytes.data(), row,
               row * sourceSize.height, false);
    CopyRegion(*destination, destination->storage(destinationLevel, destinationSlice), destinationLevel, to,
               bytes.data(), row, row * sourceSize.height, true);
    trace("copyFromTexture " + source->name() + " at=" + Num(sourceOrigin.x) + "," + Num(sourceOrigin.y) +
          " size=" + Num(sourceSize.width) + "x" + Num(sourceSize.height) + " to " + destination->name() +
          " at=" + Num(destinationOrigin.x) + "," + Num(destinationOrigin.y));
}

void BlitCommandEncoder::copyFromBuffer(const std::shared_ptr<Buffer>& source, size_t sourceOffset,
                                        size_t sourceBytesPerRow, size_t sourceBytesPerImage, Size sourceSize,
                                        const std::shared_ptr<Texture>& destination, uint32_t destinationSlice,
                                        uint32_t destinationLevel, Origin destinationOrigin)
{
    if (!checkOpen("copyFromBuffer"))
        return;
    Region to{destinationOrigin, sourceSize};
    // A missing buffer or texture ends the call silently, while a bad region has been reported by
    // checkRegion.
    if (!source || !destination || !destination->checkRegion(to, destinationLevel, destinationSlice, "copyFromBuffer"))
        return;
    // A depth of 0 is counted as one image. For example, offset 256 with 1024 bytes per image
    // needs a buffer of at least 1280 bytes.
    if (sourceOffset + sourceBytesPerImage * std::max(1u, sourceSize.depth) > source->length())
    {
        ReportViolation("copyFromBuffer: source range outside " + source->name());
        return;
    }
    CopyRegion(*destination, destination->storage(destinationLevel, destinationSlice), destinationLevel, to,
               source->contents() + sourceOffset, sourceBytesPerRow, sourceBytesPerImage, true);
    trace("copyFromBuffer " + source->name() + " offset=" + std::to_string(sourceOffset) + " to " +
          destination->name() + " level=" + Num(destinationLevel));
}

void BlitCommandEncoder::generateMipmapsForTexture(const std::shared_ptr<Texture>& texture)
{
    if (!checkOpen("generateMipmapsForTexture") || !texture)
        return;
    BlockInfo b = FormatBlock(texture->pixelFormat());
    // The filter averages single bytes, so a format qualifies only if its channels are one byte
    // each. Depth32Float also has 4 bytes per pixel but they form one float, so it is excluded by
    // name.
    bool byteChannels = b.blockWidth == 1 &&
                        (texture->pixelFormat() == PixelFormatA8Unorm || texture->pixelFormat() == PixelFormatR8Unorm ||
                         b.blockBytes == 4) &&
                        texture->pixelFormat() != PixelFormatDepth32Float;
    if (!byteChannels)
    {
        ReportViolation("generateMipmapsForTexture: pixel format " + Num(texture->pixelFormat()) + " of " +
                        texture->name() + " is not filterable here");
        return;
    }
    // Bytes per pixel, which is also the number of channels here.
    uint32_t px = b.blockBytes;
    // Levels are built in rising order because each is made from the one just above it. Level 0 is
    // the source and is not changed.
    for (uint32_t s = 0; s < texture->sliceCount(); ++s)
        for (uint32_t l = 1; l < texture->mipmapLevelCount(); ++l)
        {
            const auto& up = texture->storage(l - 1, s);
            auto& down = texture->storage(l, s);
            uint32_t uw = texture->levelWidth(l - 1), uh = texture->levelHeight(l - 1);
            uint32_t w = texture->levelWidth(l), h = texture->levelHeight(l);
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x)
                    for (uint32_t c = 0; c < px; ++c)
                    {
                        // The clamp matters once a side of the upper level is down to 1 pixel:
                        // going from 4 x 1 to 2 x 1, y0 and y1 are both 0 and that row is counted
                        // twice.
                        uint32_t x0 = std::min(2 * x, uw - 1), x1 = std::min(2 * x + 1, uw - 1);
                        uint32_t y0 = std::min(2 * y, uh - 1), y1 = std::min(2 * y + 1, uh - 1);
                        uint32_t sum = up[(y0 * uw + x0) * px + c] + up[(y0 * uw + x1) * px + c] +
                                       up[(y1 * uw + x0) * px + c] + up[(y1 * uw + x1) * px + c];
                        // Adding 2 rounds to nearest: 10, 10, 11, 11 sum to 42 and give 44 / 4 =
                        // 11, where plain division would give 10. The largest sum, 1020, still
                        // gives 255.
                        down[(y * w + x) * px + c] = uint8_t((sum + 2) / 4);
                    }
        }
    trace("generateMipmapsForTexture " + texture->name());
}

// ---- command buffers

bool CommandBuffer::checkEncodable(const char* call)
{
    if (m_Status >= CommandBufferStatusCommitted)
    {
        ReportViolation(std::string(call) + " on committed " + name());
        return false;
    }
    // m_Open does not keep its encoder alive. One that was released without endEncoding locks to
    // null here and no longer blocks the buffer.
    if (auto open = m_Open.lock(); open && !open->isEnded())
    {
        ReportViolation(std::string(call) + " while another encoder of " + name() + " is open");
        return false;
    }
    return true;
}

std::shared_ptr<RenderCommandEncoder> CommandBuffer::renderCommandEncoderWithDescriptor(
    const RenderPassDescriptor& pass)
{
    // The refusals in this method return null, so with a handler that returns, the caller must
    // test the result before encoding.
    if (!checkEncodable("renderCommandEncoderWithDescriptor"))
        return nullptr;
    // One texture in any slot is enough. A descriptor whose attachments exist but have no texture
    // counts as an empty pass.
    bool any = (pass.depthAttachment && pass.depthAttachment->texture) ||
               (pass.stencilAttachment && pass.stencilAttachment->texture);
    for (const auto& c : pass.colorAttachments)
        any = any || (c && c->texture);
    if (!any)
    {
        ReportViolation("renderCommandEncoderWithDescriptor: a pass without any attachment");
        return nullptr;
    }
    // A resolve writes into a second texture, so a colour slot that asks for one must name it.
    for (const auto& c : pass.colorAttachments)
        if (c && c->texture && c->storeAction == StoreActionMultisampleResolve && !c->resolveTexture)
        {
            ReportViolation("renderCommandEncoderWithDescriptor: multisample resolve without a resolve texture");
            return nullptr;
        }
    auto encoder = std::make_shared<RenderCommandEncoder>(*this, pass);
    // Recorded so that checkEncodable refuses a second encoder, a present or a commit until this
    // one has ended.
    m_Open = encoder;
    return encoder;
}

std::shared_ptr<BlitCommandEncoder> CommandBuffer::blitCommandEncoder()
{
    if (!checkEncodable("blitCommandEncoder"))
        return nullptr;
    auto encoder = std::make_shared<BlitCommandEncoder>(*this);
    m_Open = encoder;
    return encoder;
}

void CommandBuffer::addCompletedHandler(std::function<void(CommandBuffer&)> handler)
{
    // commit runs the handlers itself, so one added later would not be called; it is refused
    // instead.
    if (m_Status >= CommandBufferStatusCommitted)
    {
        ReportViolation("addCompletedHandler on committed " + name());
        return;
    }
    m_Handlers.push_back(std::move(handler));
}

// Goes through the same check as opening an encoder, so it must come after endEncoding and before
// commit. Its only effect is the trace line.
void CommandBuffer::presentDrawable(const std::string& drawable)
{
    if (checkEncodable("presentDrawable"))
        device().record("presentDrawable " + drawable + " on " + name());
}

void CommandBuffer::commit()
{
    if (!checkEncodable("commit"))
        return;
    // Set before the handlers run, so they see a completed buffer and cannot encode into it. The
    // status skips the committed stage, as there is no GPU work to wait for.
    m_Status = CommandBufferStatusCompleted;
    device().record("commit " + name());
    // Moved to a local so that the handlers, and whatever they captured, are released when commit
    // returns. They run in the order they were added.
    auto handlers = std::move(m_Handlers);
    for (auto& h : handlers)
        h(*this);
}

// commit has already finished everything, so there is nothing to wait for; only the order of the
// calls is checked.
void CommandBuffer::waitUntilCompleted()
{
    if (m_Status < CommandBufferStatusCommitted)
        ReportViolation("waitUntilCompleted on uncommitted " + name());
}

// The trace line marks where the buffer was created, which can be well before its commit line.
std::shared_ptr<CommandBuffer> CommandQueue::commandBuffer()
{
    auto buffer = std::make_shared<CommandBuffer>(device());
    device().record("commandBuffer " + buffer->name());
    return buffer;
}

// ---- device

Device::Device(std::string name)
    : m_Name(std::move(name))
{
}

// Numbers run separately for each kind and start at 1, giving buffer1, buffer2, texture1. Names in
// a trace therefore depend only on the order of creation and repeat from run to run.
std::string Device::nextId(const char* kind)
{
    for (auto& [k, n] : m_Created)
        if (k == kind)
            return k + std::to_string(++n);
    m_Created.emplace_back(kind, 1);
    return std::string(kind) + "1";
}

// Counts the ids handed out for a kind and not the objects still alive, since releasing an object
// does not lower it. A kind not yet used gives 0.
int Device::createdCount(const std::string& kind) const
{
    for (auto& [k, n] : m_Created)
        if (k == kind)
            return n;
    return 0;
}

// Counts add up: injecting 1 and then 2 makes the next three creations of that kind fail.
void Device::injectFailure(Failure kind, int count)
{
    m_Failures[int(kind)] += count;
}

// Uses up one injected failure if any is left, so a creation method should ask once per attempt.
bool Device::takeFailure(Failure kind)
{
    if (m_Failures[int(kind)] <= 0)
        return false;
    --m_Failures[int(kind)];
    return true;
}

std::shared_ptr<CommandQueue> Device::newCommandQueue()
{
    return std::make_shared<CommandQueue>(*this);
}

std::shared_ptr<Buffer> Device::newBufferWithLength(size_t length)
{
    // The length is tested first, so a request for 0 bytes returns null without using up an
    // injected failure.
    if (length == 0 || takeFailure(Failure::BufferAllocation))
        return nullptr;
    return std::make_shared<Buffer>(*this, length);
}

std::shared_ptr<Buffer> Device::newBufferWithBytes(const void* bytes, size_t length)
{
    auto buffer = newBufferWithLength(length);
    // With null bytes the buffer is still returned and keeps its zeros.
    if (buffer && bytes)
        std::memcpy(buffer->contents(), bytes, length);
    return buffer;
}

std::shared_ptr<Texture> Device::newTextureWithDescriptor(const TextureDescriptor& desc)
{
    // An injected failure comes before validation, so it returns null without a violation even for
    // a bad descriptor.
    if (takeFailure(Failure::TextureAllocation))
        return nullptr;
    if (desc.width == 0 || desc.height == 0 || desc.pixelFormat == PixelFormatInvalid ||
        FormatBlock(desc.pixelFormat).blockBytes == 0)
    {
        ReportViolation("newTextureWithDescriptor: size " + Num(desc.width) + "x" + Num(desc.height) +
                        " or pixel format " + Num(desc.pixelFormat) + " not valid");
        return nullptr;
    }
    uint32_t largest = std::max(desc.width, desc.height);
    uint32_t levels = 1;
    // Counts the longest mip chain the size allows: 256 x 64 gives 9 levels, down to 1 x 1.
    while (largest >>= 1)
        ++levels;
    // A descriptor may ask for fewer levels than that but not more. Several samples need the
    // multisample type, and that type allows only one level.
    if (desc.mipmapLevelCount > levels || (desc.sampleCount > 1 && desc.textureType != TextureType2DMultisample) ||
        (desc.textureType == TextureType2DMultisample && desc.mipmapLevelCount > 1))
    {
        ReportViolation("newTextureWithDescriptor: level count or sample count does not fit the texture");
        return nullptr;
    }
    return std::make_shared<Texture>(*this, desc);
}

namespace
{
// The entry points a source declares: "vertex|fragment|kernel <type> <name>(",
// the keyword at the start or after a character that is not a word's. Scanned
// by hand: std::regex cost this file a third of its compile time.
bool IsSpace(char c)
{
    // The range from tab to carriage return also covers newline, vertical tab and form feed.
    // Unlike std::isspace, this takes a negative char without undefined behaviour.
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsWordStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsWord(char c)
{
    return IsWordStart(c) || (c >= '0' && c <= '9');
}
// Wider than a name, so that a qualified type such as metal::float4 is read as one word.
bool IsTypeChar(char c)
{
    return IsWord(c) || c == ':' || c == '<' || c == '>';
}

// One declaration starting at `at`: its name, and `end` past its '('.
bool MatchEntryPoint(const std::string& s, size_t at, std::string& name, size_t& end)
{
    size_t i = at;
    bool keyword = false;
    for (const char* word : {"vertex", "fragment", "kernel"})
    {
        size_t length = std::strlen(word);
        // compare shortens the range at the end of the string, so a tail shorter than the keyword
        // simply differs. It would throw for a start past the end, so `at` may be at most the
        // source's length.
        if (s.compare(i, length, word) == 0)
        {
            i += length;
            keyword = true;
            break;
        }
    }
    // Returns whether it moved. The gaps after the keyword and after the type are required, so
    // "vertexMain(" does not count, while the gap before '(' is optional.
    auto skipSpaces = [&]()
    {
        size_t from = i;
        while (i < s.size() && IsSpace(s[i]))
            ++i;
        return i > from;
    };
    if (!keyword || !skipSpaces() || i >= s.size() || !IsWordStart(s[i]))
        return false;
    // Steps over the return type. In "vertex VertexOut main0(" this leaves main0 as the name.
    while (i < s.size() && IsTypeChar(s[i]))
        ++i;
    if (!skipSpaces() || i >= s.size() || !IsWordStart(s[i]))
        return false;
    size_t nameStart = i;
    while (i < s.size() && IsWord(s[i]))
        ++i;
    size_t nameEnd = i;
    skipSpaces();
    // Without a '(' this is not a function declaration. The outputs are set only past this point,
    // so a failed match leaves them alone.
    if (i >= s.size() || s[i] != '(')
        return false;
    name = s.substr(nameStart, nameEnd - nameStart);
    end = i + 1;
    return true;
}

// Declarations in order; each search resumes past the last one found.
std::vector<std::string> EntryPointNames(const std::string& source)
{
    std::vector<std::string> names;
    size_t from = 0;
    for (;;)
    {
        bool found = false;
        for (size_t p = from; p < source.size() && !found; ++p)
        {
            std::string name;
            size_t end = 0;
            // p is the character before a possible keyword, so a keyword at the very start of the
            // source needs its own attempt. The test for a word character keeps "myvertex" from
            // matching inside a longer word.
            if ((p == 0 && MatchEntryPoint(source, 0, name, end)) ||
                (!IsWord(source[p]) && MatchEntryPoint(source, p + 1, name, end)))
            {
                names.push_back(std::move(name));
                // end lies past the '(' and is therefore above 0, so the attempt at position 0 is
                // not repeated and the search moves forward.
                from = end;
                found = true;
            }
        }
        if (!found)
            return names;
    }
}
} // namespace

std::shared_ptr<Library> Device::newLibraryWithSource(const std::string& source, std::string* error)
{
    if (takeFailure(Failure::LibraryCompile))
    {
        // The error text is optional and is written only on failure, so the null result is the
        // signal to test.
        if (error)
            *error = "compilation failed (injected)";
        return nullptr;
    }
    std::vector<std::string> names = EntryPointNames(source);
    // The source is not compiled, only scanned. Finding no entry point is treated as a compile
    // error.
    if (names.empty())
    {
        if (error)
            *error = "no vertex, fragment or kernel function in the source";
        return nullptr;
    }
    return std::make_shared<Library>(*this, source, std::move(names));
}

std::shared_ptr<RenderPipelineState> Device::newRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor& desc,
                                                                                  std::string* error)
{
    // The return type is spelled out because a lambda returning nullptr would otherwise have the
    // type std::nullptr_t, which the callers' returns could not use as a shared_ptr lvalue type.
    auto fail = [error](const char* why) -> std::shared_ptr<RenderPipelineState>
    {
        if (error)
            *error = why;
        return nullptr;
    };
    if (takeFailure(Failure::PipelineCreation))
        return fail("pipeline creation failed (injected)");
    // Reported as an error text and a null result and not as a violation, so a caller can recover
    // from it.
    if (!desc.vertexFunction || !desc.fragmentFunction)
        return fail("a render pipeline needs a vertex and a fragment function");
    return std::make_shared<RenderPipelineState>(*this, desc);
}

// No injected failure applies here or to samplers, so both return an object for any descriptor.
std::shared_ptr<DepthStencilState> Device::newDepthStencilStateWithDescriptor(const DepthStencilDescriptor& desc)
{
    return std::make_shared<DepthStencilState>(*this, desc);
}

std::shared_ptr<SamplerState> Device::newSamplerStateWithDescriptor(const SamplerDescriptor& desc)
{
    return std::make_shared<SamplerState>(*this, desc);
}

// Affects only later calls to CreateSystemDefaultDevice; devices already created go on working.
void UseRecordingDriver(bool on)
{
    RecordingDriverFlag() = on;
}

std::shared_ptr<Device> CreateSystemDefaultDevice()
{
    if (!RecordingDriverFlag())
        return nullptr;
    // Each call makes a new device with its own name counters and injected failures, so two
    // devices do not share state.
    return std::make_shared<Device>();
}
} // namespace mtl
