/*
 * Turns engine texture data and render-surface requests into Metal textures, keeps them in entries
 * found by TextureID, and binds them to an encoder. An upload looks up the pixel format, keeps the
 * entry's texture if its shape still matches or registers a new one, then sends the levels through
 * WriteLevel(), which converts pixels where the upload layout differs. Surfaces with an ID
 * register in the same table, so MetalTextureBinder finds them like uploaded textures. The binder
 * takes filter settings from the entry, gets a sampler from MetalStateCaches and skips bindings it
 * remembers.
 */
#include "Runtime/GfxDevice/Metal/MetalTextures.h"

#include "Runtime/GfxDevice/Metal/MetalRenderPass.h"
#include "Runtime/GfxDevice/Metal/MetalStateCache.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <algorithm>
#include <cstring>

// The result names the layout to upload in, then the linear and the sRGB pixel format. When that
// layout differs from f, the data must be converted first: RGB24 comes back as RGBA32. Formats
// without a separate sRGB form here repeat the linear one, so asking for sRGB changes nothing.
MetalTextureFormatInfo GetMetalTextureFormat(int f)
{
    using namespace mtl;
    switch (f)
    {
    case kTexFormatAlpha8:
        return {f, PixelFormatA8Unorm, PixelFormatA8Unorm};
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
        return {kTexFormatRGBA4444, PixelFormatABGR4Unorm, PixelFormatABGR4Unorm};
    case kTexFormatRGB24:
    case kTexFormatARGB32:
    case kTexFormatBGR24:
    case kTexFormatRGBA32:
        return {kTexFormatRGBA32, PixelFormatRGBA8Unorm, PixelFormatRGBA8Unorm_sRGB};
    case kTexFormatARGBFloat:
        return {f, PixelFormatRGBA32Float, PixelFormatRGBA32Float};
    case kTexFormatRGB565:
        return {f, PixelFormatB5G6R5Unorm, PixelFormatB5G6R5Unorm};
    case kTexFormatAlpha16:
        return {f, PixelFormatR16Unorm, PixelFormatR16Unorm};
    case kTexFormatBGRA32:
        return {f, PixelFormatBGRA8Unorm, PixelFormatBGRA8Unorm_sRGB};
    case kTexFormatRGBAHalf:
        return {f, PixelFormatRGBA16Float, PixelFormatRGBA16Float};
    case kTexFormatPVRTC_RGB2:
        return {f, PixelFormatPVRTC_RGB_2BPP, PixelFormatPVRTC_RGB_2BPP_sRGB};
    case kTexFormatPVRTC_RGBA2:
        return {f, PixelFormatPVRTC_RGBA_2BPP, PixelFormatPVRTC_RGBA_2BPP_sRGB};
    case kTexFormatPVRTC_RGB4:
        return {f, PixelFormatPVRTC_RGB_4BPP, PixelFormatPVRTC_RGB_4BPP_sRGB};
    case kTexFormatPVRTC_RGBA4:
        return {f, PixelFormatPVRTC_RGBA_4BPP, PixelFormatPVRTC_RGBA_4BPP_sRGB};
    case 41:
        return {f, PixelFormatEAC_R11Unorm, PixelFormatEAC_R11Unorm};
    case 42:
        return {f, PixelFormatEAC_R11Snorm, PixelFormatEAC_R11Snorm};
    case 43:
        return {f, PixelFormatEAC_RG11Unorm, PixelFormatEAC_RG11Unorm};
    case 44:
        return {f, PixelFormatEAC_RG11Snorm, PixelFormatEAC_RG11Snorm};
    case 45:
        return {f, PixelFormatETC2_RGB8, PixelFormatETC2_RGB8_sRGB};
    case 46:
        return {f, PixelFormatETC2_RGB8A1, PixelFormatETC2_RGB8A1_sRGB};
    case 47:
        return {f, PixelFormatEAC_RGBA8, PixelFormatEAC_RGBA8_sRGB};
    default:
        return {f, PixelFormatInvalid, PixelFormatInvalid};
    }
}

// rt indexes a table of raw Metal format numbers, where 0 means there is no format for that entry.
// Out-of-range values end the same way, and CreateSurfaceTexture() refuses both.
mtl::PixelFormat GetMetalRenderTextureFormat(int rt, bool srgb)
{
    static const uint32_t linear[21] = {80,  0,   115, 0,  40, 42, 41,  70,  90, 92, 0,
                                        125, 105, 65,  55, 25, 10, 123, 103, 53, 80};
    if (rt < 0 || rt > 20)
        return mtl::PixelFormatInvalid;
    uint32_t f = linear[rt];
    // For these three formats Metal numbers the sRGB form one higher, so 80 becomes 81. The others
    // ignore the request.
    if (srgb && (f == 80 || f == 70 || f == 10))
        ++f;
    return mtl::PixelFormat(f);
}

// Expects tightly packed rows, and dst must hold width * height pixels of dstFormat. False means
// the pair of formats has no conversion; nothing has been written then, since an unknown source
// format fails at the first pixel.
bool ConvertMetalUploadImage(const uint8_t* src, int srcFormat, int width, int height, uint8_t* dst, int dstFormat)
{
    size_t pixels = size_t(width) * size_t(height);
    if (dstFormat == kTexFormatRGBA32)
    {
        for (size_t i = 0; i < pixels; ++i)
        {
            uint8_t* o = dst + 4 * i;
            switch (srcFormat)
            {
            case kTexFormatRGB24:
                o[0] = src[3 * i], o[1] = src[3 * i + 1], o[2] = src[3 * i + 2], o[3] = 255;
                break;
            case kTexFormatBGR24:
                o[0] = src[3 * i + 2], o[1] = src[3 * i + 1], o[2] = src[3 * i], o[3] = 255;
                break;
            // Bytes A R G B move to R G B A: 80 10 20 30 becomes 10 20 30 80.
            case kTexFormatARGB32:
                o[0] = src[4 * i + 1], o[1] = src[4 * i + 2], o[2] = src[4 * i + 3], o[3] = src[4 * i];
                break;
            case kTexFormatRGBA32:
                std::memcpy(o, src + 4 * i, 4);
                break;
            default:
                return false;
            }
        }
        return true;
    }
    if (dstFormat == kTexFormatRGBA4444 && (srcFormat == kTexFormatARGB4444 || srcFormat == kTexFormatRGBA4444))
    {
        for (size_t i = 0; i < pixels; ++i)
        {
            uint16_t v;
            std::memcpy(&v, src + 2 * i, 2);
            // Rotates the 16-bit value by four bits, which carries alpha from the top to the
            // bottom: 0xF123 becomes 0x123F.
            if (srcFormat == kTexFormatARGB4444)
                v = uint16_t((v << 4) | (v >> 12));
            std::memcpy(dst + 2 * i, &v, 2);
        }
        return true;
    }
    return false;
}

MetalTextureStore::MetalTextureStore(std::shared_ptr<mtl::Device> device, int maxTextureSize)
    : m_Device(std::move(device)),
      m_MaxTextureSize(maxTextureSize)
{
}

// external counts only when the entry is new. An existing entry keeps its flags and sampling
// settings and just receives the new texture, so replacing a texture does not undo SetParams().
void MetalTextureStore::Register(TextureID id, std::shared_ptr<mtl::Texture> texture, bool external)
{
    auto& entry = m_Entries[id];
    if (!entry)
    {
        entry = std::make_unique<MetalTextureEntry>();
        entry->flags = external ? kMetalEntryExternal : 0;
    }
    entry->texture = std::move(texture);
}

// Drops the entry without touching m_Allocations or m_ExternalBytes; an uploaded 2D or 3D texture
// has to go through Delete() to have its bytes taken off.
bool MetalTextureStore::Unregister(TextureID id)
{
    return m_Entries.erase(id) != 0;
}

MetalTextureEntry* MetalTextureStore::Find(TextureID id)
{
    auto it = m_Entries.find(id);
    return it == m_Entries.end() ? nullptr : it->second.get();
}

// An ID without an entry is ignored, so the texture has to be registered or uploaded first.
void MetalTextureStore::SetParams(TextureID id, int filter, int wrap, int anisotropy, bool hasMipmaps)
{
    MetalTextureEntry* e = Find(id);
    if (!e)
        return;
    e->filterMode = uint8_t(filter);
    e->wrapMode = uint8_t(wrap);
    // Without the clamp the byte would wrap, turning 300 into 44.
    e->anisotropy = uint8_t(std::clamp(anisotropy, 0, 255));
    e->flags = uint8_t((e->flags & ~kMetalEntryMipmaps) | (hasMipmaps ? kMetalEntryMipmaps : 0));
}

bool MetalTextureStore::BindVideoPlaceholder(TextureID id)
{
    // One small texture is shared by the IDs that ask for it. If it cannot be made the pointer
    // stays empty, so the next call tries again.
    if (!m_VideoPlaceholder)
    {
        constexpr uint32_t kSize = 4;
        m_VideoPlaceholder =
            m_Device->newTextureWithDescriptor(mtl::TextureDescriptor::texture2DDescriptorWithPixelFormat(
                mtl::PixelFormatBGRA8Unorm, kSize, kSize, false));
        if (!m_VideoPlaceholder)
            return false;
        // A new texture's contents are undefined: until the first camera
        // frame the video shows black, as the readable video textures do.
        uint8_t black[kSize * kSize * 4] = {};
        for (uint32_t i = 0; i < kSize * kSize; ++i)
            black[i * 4 + 3] = 0xFF;
        m_VideoPlaceholder->replaceRegion(mtl::MakeRegion2D(0, 0, kSize, kSize), 0, black, kSize * 4);
    }
    Register(id, m_VideoPlaceholder, false);
    SetParams(id, kTexFilterBilinear, kTexWrapClamp, 1, false);
    return true;
}

// Writes one level of one slice or depth plane. data holds just that image in format; the caller
// moves it on to the next. False means the conversion is not supported.
bool MetalTextureStore::WriteLevel(mtl::Texture& texture, const uint8_t* data, int format, int width, int height,
                                   int uploadFormat, int level, int slice, uint32_t depthIndex)
{
    std::vector<uint8_t> converted;
    if (format != uploadFormat)
    {
        converted.resize(size_t(ComputeTextureImageSize(width, height, uploadFormat)));
        if (!ConvertMetalUploadImage(data, format, width, height, converted.data(), uploadFormat))
            return false;
        data = converted.data();
    }
    // Relies on the PVRTC values lying next to each other, RGB2 first and RGBA4 last.
    bool pvrtc = uploadFormat >= kTexFormatPVRTC_RGB2 && uploadFormat <= kTexFormatPVRTC_RGBA4;
    size_t rowBytes = pvrtc ? 0 : size_t(ComputeTextureImageSize(width, 1, uploadFormat));
    size_t imageBytes = pvrtc ? 0 : size_t(ComputeTextureImageSize(width, height, uploadFormat));
    // Block rows: the stand-in (as Metal) takes the bytes of one row of blocks.
    if (IsCompressedTextureFormat(uploadFormat))
        rowBytes = mtl::PixelFormatBytesPerRow(texture.pixelFormat(), uint32_t(width));
    mtl::Region region = mtl::MakeRegion2D(0, 0, uint32_t(width), uint32_t(height));
    region.origin.z = depthIndex;
    texture.replaceRegion(region, uint32_t(level), uint32_t(slice), data, rowBytes, imageBytes);
    return true;
}

bool MetalTextureStore::Upload2D(TextureID id, const uint8_t* data, int dataSize, int width, int height, int format,
                                 int mipCount, int baseLevel, bool srgb)
{
    MetalTextureFormatInfo info = GetMetalTextureFormat(format);
    mtl::PixelFormat pixel = srgb ? info.srgb : info.linear;
    mipCount = std::max(1, mipCount);
    int skip = std::clamp(baseLevel, 0, mipCount - 1);
    // Drops fewer levels while the first one kept would be under 8 pixels on a side. 64 by 16 with
    // baseLevel 3 would start at 8 by 2, then 16 by 4, and settles on 32 by 8, so skip is 1.
    while (skip > 0 && (std::max(1, width >> skip) < 8 || std::max(1, height >> skip) < 8))
        --skip;
    // The size limit comes second and so wins over the requested level: 8192 by 8192 with
    // baseLevel 0, a limit of 2048 and enough levels gives skip 2.
    while (skip < mipCount - 1 &&
           (std::max(1, width >> skip) > m_MaxTextureSize || std::max(1, height >> skip) > m_MaxTextureSize))
        ++skip;
    for (int i = 0; i < skip; ++i)
    {
        int size = ComputeTextureImageSize(width, height, format);
        data += size;
        dataSize -= size;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    mipCount -= skip;
    static const uint8_t kPlaceholder[4] = {0xFF, 0x80, 0x80, 0xFF};
    // There were too few levels to get under the limit, so a single ARGB32 pixel replaces the
    // image. The format lookup has to be repeated, or pixel would still describe the old data.
    if (width > m_MaxTextureSize || height > m_MaxTextureSize)
    {
        data = kPlaceholder;
        dataSize = 4;
        width = height = 1;
        format = kTexFormatARGB32;
        mipCount = 1;
        info = GetMetalTextureFormat(format);
        pixel = srgb ? info.srgb : info.linear;
    }
    if (pixel == mtl::PixelFormatInvalid || !data)
        return false;

    MetalTextureEntry* entry = Find(id);
    // Another size, format or level count needs another texture: writing the
    // new levels into the old one would cut or misread them.
    bool fits = entry && entry->texture && entry->texture->pixelFormat() == pixel &&
                entry->texture->width() == uint32_t(width) && entry->texture->height() == uint32_t(height) &&
                entry->texture->mipmapLevelCount() == uint32_t(mipCount) &&
                entry->texture->textureType() == mtl::TextureType2D;
    if (!fits)
    {
        mtl::TextureDescriptor desc;
        desc.textureType = mtl::TextureType2D;
        desc.pixelFormat = pixel;
        desc.width = uint32_t(width);
        desc.height = uint32_t(height);
        desc.mipmapLevelCount = uint32_t(mipCount);
        // The new texture is made before the old one is given up, so on failure the entry and the
        // byte count are unchanged.
        auto texture = m_Device->newTextureWithDescriptor(desc);
        if (!texture)
            return false;
        if (entry && entry->texture)
        {
            // A texture that was never counted, such as the video placeholder, is looked up as 0
            // bytes, so the total does not change, and erase() removes the lookup's own record
            // again.
            m_ExternalBytes -= m_Allocations[entry->texture.get()];
            m_Allocations.erase(entry->texture.get());
        }
        // A full mip chain adds about a third, since 1 + 1/4 + 1/16 and so on approaches 4/3. Any
        // count above 1 uses this estimate.
        size_t bytes = size_t(double(ComputeUploadImageSize(width, height, format)) * (mipCount > 1 ? 1.33 : 1.0));
        m_Allocations[texture.get()] = bytes;
        m_ExternalBytes += bytes;
        Register(id, texture, false);
        entry = Find(id);
    }
    for (int level = 0; level < mipCount; ++level)
    {
        int size = ComputeTextureImageSize(width, height, format);
        // Data that ends early leaves the remaining levels unwritten, and the call still returns
        // true.
        if (size > dataSize)
            break;
        if (!WriteLevel(*entry->texture, data, format, width, height, info.uploadFormat, level, 0))
            return false;
        data += size;
        dataSize -= size;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    return true;
}

// Expects all depth planes of level 0, then all planes of level 1, and so on. There is no sRGB
// choice and no level dropping as in Upload2D().
bool MetalTextureStore::Upload3D(TextureID id, const uint8_t* data, int dataSize, int width, int height, int depth,
                                 int format, int mipCount)
{
    const MetalTextureFormatInfo info = GetMetalTextureFormat(format);
    if (info.linear == mtl::PixelFormatInvalid || !data || width <= 0 || height <= 0 || depth <= 0)
        return false;
    mipCount = std::max(1, mipCount);
    MetalTextureEntry* entry = Find(id);
    const bool fits = entry && entry->texture && entry->texture->textureType() == mtl::TextureType3D &&
                      entry->texture->pixelFormat() == info.linear && entry->texture->width() == uint32_t(width) &&
                      entry->texture->height() == uint32_t(height) && entry->texture->depth() == uint32_t(depth) &&
                      entry->texture->mipmapLevelCount() == uint32_t(mipCount);
    if (!fits)
    {
        mtl::TextureDescriptor desc;
        desc.textureType = mtl::TextureType3D;
        desc.pixelFormat = info.linear;
        desc.width = uint32_t(width);
        desc.height = uint32_t(height);
        desc.depth = uint32_t(depth);
        desc.mipmapLevelCount = uint32_t(mipCount);
        auto texture = m_Device->newTextureWithDescriptor(desc);
        if (!texture)
            return false;
        if (entry && entry->texture)
        {
            m_ExternalBytes -= m_Allocations[entry->texture.get()];
            m_Allocations.erase(entry->texture.get());
        }
        const size_t bytes =
            size_t(double(ComputeUploadImageSize(width, height, format)) * depth * (mipCount > 1 ? 1.33 : 1.0));
        m_Allocations[texture.get()] = bytes;
        m_ExternalBytes += bytes;
        Register(id, texture, false);
        entry = Find(id);
    }
    for (int level = 0; level < mipCount; ++level)
    {
        const int size = ComputeTextureImageSize(width, height, format);
        for (int z = 0; z < depth; ++z)
        {
            // Short data counts as success once at least one plane is written; if not even the
            // first fits, the result is false.
            if (size > dataSize)
                return level > 0 || z > 0;
            if (!WriteLevel(*entry->texture, data, format, width, height, info.uploadFormat, level, 0, uint32_t(z)))
                return false;
            data += size;
            dataSize -= size;
        }
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        depth = std::max(1, depth / 2);
    }
    return true;
}

// Changes a rectangle in an existing texture and never creates one. The texture's own pixel format
// is not compared with format, so the caller has to pass one that matches it.
bool MetalTextureStore::UploadSubData2D(TextureID id, const uint8_t* data, int mipLevel, int x, int y, int width,
                                        int height, int format)
{
    MetalTextureEntry* entry = Find(id);
    if (!entry || !entry->texture || !data || width <= 0 || height <= 0)
        return false;
    MetalTextureFormatInfo info = GetMetalTextureFormat(format);
    std::vector<uint8_t> converted;
    if (format != info.uploadFormat)
    {
        converted.resize(size_t(ComputeTextureImageSize(width, height, info.uploadFormat)));
        if (!ConvertMetalUploadImage(data, format, width, height, converted.data(), info.uploadFormat))
            return false;
        data = converted.data();
    }
    mtl::Region region = mtl::MakeRegion2D(uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height));
    if (!entry->texture->checkRegion(region, uint32_t(mipLevel), 0, "UploadSubData2D"))
        return false;
    entry->texture->replaceRegion(region, uint32_t(mipLevel), data,
                                  size_t(TextureFormatRowBytes(width, info.uploadFormat)));
    return true;
}

// data holds six faces, faceDataSize bytes apart, each with its levels from the largest down. No
// total length is given, so the caller has to supply all six in full.
bool MetalTextureStore::UploadCube(TextureID id, const uint8_t* data, int faceDataSize, int size, int format,
                                   int mipCount, bool srgb)
{
    MetalTextureFormatInfo info = GetMetalTextureFormat(format);
    mtl::PixelFormat pixel = srgb ? info.srgb : info.linear;
    if (pixel == mtl::PixelFormatInvalid || !data || size <= 0)
        return false;
    int block =
        (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4) ? 16 : TextureFormatBlockSize(format);
    int levelsToBlock = 1;
    for (int s = size; s > block; s /= 2)
        ++levelsToBlock;
    int levels = mipCount < levelsToBlock ? 1 : mipCount - levelsToBlock + 1;
    MetalTextureEntry* entry = Find(id);
    if (!entry || !entry->texture || entry->texture->textureType() != mtl::TextureTypeCube ||
        entry->texture->width() != uint32_t(size) || entry->texture->pixelFormat() != pixel ||
        entry->texture->mipmapLevelCount() != uint32_t(levels))
    {
        mtl::TextureDescriptor desc;
        desc.textureType = mtl::TextureTypeCube;
        desc.pixelFormat = pixel;
        desc.width = desc.height = uint32_t(size);
        desc.mipmapLevelCount = uint32_t(levels);
        auto texture = m_Device->newTextureWithDescriptor(desc);
        if (!texture)
            return false;
        Register(id, texture, false);
        entry = Find(id);
    }
    for (int face = 0; face < 6; ++face)
    {
        // Each face starts from its own offset, not where the last one stopped, so levels that
        // were not uploaded do not shift the next face. With faceDataSize 1000, face 2 starts at
        // 2000.
        const uint8_t* at = data + size_t(face) * size_t(faceDataSize);
        int s = size;
        for (int level = 0; level < levels; ++level)
        {
            if (!WriteLevel(*entry->texture, at, format, s, s, info.uploadFormat, level, face))
                return false;
            at += ComputeTextureImageSize(s, s, format);
            s = std::max(1, s / 2);
        }
    }
    return true;
}

void MetalTextureStore::Delete(TextureID id)
{
    MetalTextureEntry* entry = Find(id);
    if (!entry)
        return;
    if (entry->texture)
    {
        // The byte count is kept under the texture's address, so it has to be settled before the
        // entry, and with it the pointer, goes away.
        m_ExternalBytes -= m_Allocations[entry->texture.get()];
        m_Allocations.erase(entry->texture.get());
    }
    m_Entries.erase(id);
}

// Works from the size, samples and flags already set in the record. A refused format returns
// before the record is touched; a failed allocation leaves both textures empty.
bool MetalTextureStore::CreateSurfaceTexture(RenderSurfaceMetal& surface, mtl::PixelFormat format, int dimension)
{
    if (format == mtl::PixelFormatInvalid)
        return false;
    mtl::TextureDescriptor desc;
    desc.textureType = dimension == kTexDimCUBE ? mtl::TextureTypeCube
                       : surface.samples >= 2   ? mtl::TextureType2DMultisample
                                                : mtl::TextureType2D;
    desc.width = surface.width;
    desc.height = surface.height;
    desc.pixelFormat = format;
    desc.mipmapLevelCount = (surface.flags & kMetalSurfaceMipmaps)
                                ? uint32_t(ComputeMipLevelCount(int(surface.width), int(surface.height), 1))
                                : 1u;
    desc.sampleCount = uint32_t(std::min(surface.samples, 4));
    surface.texture = m_Device->newTextureWithDescriptor(desc);
    surface.secondTexture.reset();
    if (!surface.texture)
        return false;
    if (surface.textureID)
        Register(surface.textureID, surface.texture, false);
    return true;
}

namespace MetalTexturesFile
{
// Puts the arguments into range: negative sides become 0 and samples end up between 1 and 4. A
// dummy keeps no other flag and is not given the ID, so it never enters the texture table.
std::unique_ptr<RenderSurfaceMetal> MakeSurfaceRecord(TextureID id, int width, int height, int samples, uint32_t flags,
                                                      bool color)
{
    auto s = std::make_unique<RenderSurfaceMetal>();
    s->colorSurface = color;
    s->width = uint32_t(std::max(0, width));
    s->height = uint32_t(std::max(0, height));
    if (flags & kMetalSurfaceDummy)
    {
        s->flags = kMetalSurfaceDummy;
        s->samples = 1;
        return s;
    }
    s->samples = std::clamp(samples, 1, 4);
    s->flags = flags;
    s->textureID = id;
    return s;
}

mtl::TextureDescriptor DescriptorOf(const mtl::Texture& t)
{
    mtl::TextureDescriptor d;
    d.textureType = t.textureType();
    d.pixelFormat = t.pixelFormat();
    d.width = t.width();
    d.height = t.height();
    d.mipmapLevelCount = t.mipmapLevelCount();
    d.sampleCount = t.sampleCount();
    return d;
}
} // namespace MetalTexturesFile

// The record is returned even when no texture could be made, so callers must look at its texture
// rather than at the returned pointer.
std::unique_ptr<RenderSurfaceMetal> MetalTextureStore::CreateColorSurface(TextureID id, int width, int height,
                                                                          int samples, int dimension,
                                                                          int renderTextureFormat, uint32_t flags)
{
    auto s = MetalTexturesFile::MakeSurfaceRecord(id, width, height, samples, flags, true);
    if (s->flags & kMetalSurfaceDummy)
        return s;
    if (!CreateSurfaceTexture(*s, GetMetalRenderTextureFormat(renderTextureFormat, flags & kMetalSurfaceSRGB),
                              dimension))
        return s;
    // Pairs the multisampled texture with a plain 2D one of equal size and format. Type and count
    // are changed together, as the copied type may be the multisample one. ResolveColorSurface()
    // later hands this second texture on.
    if (s->samples > 1)
    {
        mtl::TextureDescriptor d = MetalTexturesFile::DescriptorOf(*s->texture);
        d.sampleCount = 1;
        d.textureType = mtl::TextureType2D;
        s->secondTexture = m_Device->newTextureWithDescriptor(d);
    }
    return s;
}

// depthFormat 0 gives a record without textures, 2 adds a stencil texture, and other values give
// depth alone. Here secondTexture holds stencil, not a single-sample copy target as for colour
// surfaces.
std::unique_ptr<RenderSurfaceMetal> MetalTextureStore::CreateDepthSurface(TextureID id, int width, int height,
                                                                          int samples, int dimension, int depthFormat,
                                                                          uint32_t flags)
{
    auto s = MetalTexturesFile::MakeSurfaceRecord(id, width, height, samples, flags, false);
    if ((s->flags & kMetalSurfaceDummy) || depthFormat == 0)
        return s;
    if (!CreateSurfaceTexture(*s, mtl::PixelFormatDepth32Float, dimension))
        return s;
    if (depthFormat == 2)
    {
        mtl::TextureDescriptor d = MetalTexturesFile::DescriptorOf(*s->texture);
        d.pixelFormat = mtl::PixelFormatStencil8;
        s->secondTexture = m_Device->newTextureWithDescriptor(d);
    }
    return s;
}

// A back buffer is left in place and the caller's pointer stays set; in the other cases the
// pointer is empty afterwards.
void MetalTextureStore::DestroySurface(std::unique_ptr<RenderSurfaceMetal>& surface)
{
    if (!surface || surface->backBuffer)
        return;
    if (surface->textureID)
    {
        Delete(surface->textureID);
        Unregister(surface->textureID);
    }
    surface.reset();
}

// No pixels are copied here: destination shares the source's single-sample texture. The source
// therefore needs a secondTexture, which CreateColorSurface() makes only for more than one sample.
void MetalTextureStore::ResolveColorSurface(RenderSurfaceMetal& source, RenderSurfaceMetal& destination)
{
    destination.texture = source.secondTexture;
    if (destination.textureID)
        Register(destination.textureID, destination.texture, false);
}

// Forgets what was bound by storing an ID of all ones and no sampler, so the next SetTexture()
// does not match. Metal encoders start with nothing bound, so this is needed whenever a new
// encoder begins.
void MetalTextureBinder::Invalidate()
{
    for (auto& stage : m_Bound)
        for (Binding& b : stage)
            b = {~TextureID(0), nullptr};
}

// False means a stage or unit out of range, or an ID with no entry. Stages other than 1 and 2 are
// recorded but send nothing to the encoder.
bool MetalTextureBinder::SetTexture(mtl::RenderCommandEncoder& encoder, int stage, int unit, int samplerUnit,
                                    TextureID id)
{
    if (stage < 0 || stage >= 6 || unit < 0 || unit >= kUnits)
        return false;
    MetalTextureEntry* entry = m_Store.Find(id);
    if (!entry)
        return false;
    auto sampler = m_Caches.GetSamplerState({entry->filterMode, entry->wrapMode, entry->anisotropy, entry->flags});
    Binding& bound = m_Bound[stage][unit];
    // Compares ID and sampler, not the texture itself or samplerUnit, so a new texture under the
    // same ID needs Invalidate() before it reaches the encoder. Comparing sampler addresses works
    // because MetalStateCaches never drops a sampler.
    if (bound.id == id && bound.sampler == sampler.get())
        return true;
    if (stage == 2)
    {
        encoder.setFragmentTexture(entry->texture, uint32_t(unit));
        encoder.setFragmentSamplerState(sampler, uint32_t(samplerUnit));
    }
    else if (stage == 1)
    {
        encoder.setVertexTexture(entry->texture, uint32_t(unit));
        encoder.setVertexSamplerState(sampler, uint32_t(samplerUnit));
    }
    bound = {id, sampler.get()};
    return true;
}
