/*
 * Turns texture data held in memory into GL textures, for a whole 2D mip chain, a rectangle of one
 * level, or the six faces of a cube. Each upload first picks a format that GL will take, binds the
 * texture, then walks the source bytes level by level. LevelSource passes those bytes through,
 * converts them or decodes them. UploadLevel then makes the GL call, preferring the ES 3.0 table
 * when that device is active. Full uploads drop the texture's memory record at the start and write
 * a new one only when they reach the end, so an upload that stops early leaves no record.
 */
#include "Runtime/GfxDevice/GLES2/TextureUploadGLES2.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GLESFormats.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Neither row has a positive GL enum or a fallback, so ChooseUploadFormatGLES2 treats both alike
// and ends at RGBA32.
const UploadFormatGLES2 kNone = {0, 0, 0, 0};
const UploadFormatGLES2 kNoGL = {-1, -1, -1, 0};

// Columns are the linear GL format, the sRGB GL format, the transfer type and the fallback texture
// format. A value below 1 in a format column means GL has no enum for that case, and fallback 0
// means RGBA32. Where both format columns hold the same enum, as for Alpha8 or RGB565, an sRGB
// request uploads exactly like a linear one.
UploadFormatGLES2 Row(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    case kTexFormatARGB4444:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case kTexFormatRGB24:
        return {GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE, 0};
    case kTexFormatRGBA32:
        return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, 0};
    // No GL enum at all, so this format is always converted to its fallback before upload.
    case kTexFormatARGB32:
        return {-1, -1, -1, kTexFormatRGBA32};
    // Has both a direct row and a fallback: half floats are uploaded when the caps allow it,
    // otherwise the pixels are converted to RGBA32.
    case kTexFormatARGBFloat:
        return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_HALF_FLOAT_OES, kTexFormatRGBA32};
    case kTexFormatRGB565:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    case kTexFormatBGR24:
        return {-1, -1, -1, kTexFormatRGB24};
    case kTexFormatAlpha16:
        return {-1, -1, -1, kTexFormatAlpha8};
    case kTexFormatDXT1:
        return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, -1, 0};
    case kTexFormatDXT3:
        return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, -1, 0};
    case kTexFormatDXT5:
        return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, -1, 0};
    case kTexFormatRGBA4444:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case kTexFormatBGRA32:
        return {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
    // The -1 in the sRGB column makes an sRGB upload fail as unsupported unless the ES 3.0 table
    // supplies the internal format.
    case kTexFormatPVRTC_RGB2:
        return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, -1, -1, 0};
    case kTexFormatPVRTC_RGBA2:
        return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, -1, -1, 0};
    case kTexFormatPVRTC_RGB4:
        return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, -1, -1, 0};
    case kTexFormatPVRTC_RGBA4:
        return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, -1, -1, 0};
    case kTexFormatETC_RGB4:
        return {GL_ETC1_RGB8_OES, -1, -1, 0};
    case kTexFormatATC_RGB4:
        return {GL_ATC_RGB_AMD, -1, -1, 0};
    case kTexFormatATC_RGBA8:
        return {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, -1, -1, 0};
    default:
        return format >= 15 && format <= 29 ? kNoGL : kNone;
    }
}

// Returns the GL name stored for the texture id, generating and storing one on first use. The map
// holds the name itself cast to a pointer, so 0 doubles as "no texture yet". A repeated upload
// therefore respecifies the same GL texture instead of creating another.
GLuint EnsureName(const GLFunctions& gl, TextureID texture)
{
    GLuint name = GLuint(reinterpret_cast<uintptr_t>(TextureIdMap::QueryNativeTexture(texture)));
    if (name == 0)
    {
        gl.glGenTextures(1, &name);
        TextureIdMap::UpdateTexture(texture, reinterpret_cast<void*>(uintptr_t(name)));
    }
    return name;
}

// With no device present this answers false, which selects the ES 2.0 tables.
bool IsES3Device()
{
    const GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr && device->GetRenderer() == kGfxRendererOpenGLES30;
}

// Colour spaces 1 and 2 select the sRGB column; every other value is treated as linear.
bool IsSRGB(int colorSpace)
{
    return colorSpace == 1 || colorSpace == 2;
}

// Pixels of one level in the upload format: the source, a converted copy or
// a decoded copy. A format nothing can decode becomes opaque black.
class LevelSource
{
public:
    // The three arguments come from one ChooseUploadFormatGLES2 call and must stay together:
    // decompress implies that the upload format is RGBA32, which is what the decode path produces.
    LevelSource(int sourceFormat, int uploadFormat, bool decompress)
        : m_Source(sourceFormat),
          m_Upload(uploadFormat),
          m_Decompress(decompress)
    {
    }

    // Null when the level cannot be had.
    const uint8_t* Get(const uint8_t* data, size_t available, int width, int height)
    {
        // The result points either at the caller's data or into m_Buffer, so it has to be used
        // before the next Get, which overwrites the buffer.
        if (m_Decompress)
        {
            // Block formats decode at least one whole 4x4 block, so small mips need a larger
            // buffer than their own size. A 2x2 level gets 4x4 pixels, or 64 bytes.
            const int w = std::max(width, 4);
            const int h = std::max(height, 4);
            m_Buffer.assign(size_t(w) * size_t(h) * 4, 0);
            if (!DecompressTextureBlocks(m_Source, width, height, available, data, w, h, m_Buffer.data()))
            {
                // One instance serves a whole upload, so a long mip chain reports the problem once
                // and not per level.
                if (!m_Reported)
                {
                    char buffer[96];
                    std::snprintf(buffer, sizeof(buffer),
                                  "Texture format %d cannot be decoded here; uploading opaque black", m_Source);
                    ErrorString(buffer);
                    m_Reported = true;
                }
                for (size_t i = 3; i < m_Buffer.size(); i += 4)
                    m_Buffer[i] = 255;
            }
            // The decoder writes rows w wide; the level is width wide.
            if (w != width)
                for (int y = 1; y < height; ++y)
                    std::memmove(m_Buffer.data() + size_t(y) * width * 4, m_Buffer.data() + size_t(y) * w * 4,
                                 size_t(width) * 4);
            // The packing above runs from the top row down, so each row lands at or below its
            // source and never covers a row still to be moved. For a 2x2 level, row 1 moves from
            // byte 16 to byte 8. At width 3 the two ranges overlap (12 to 24 and 16 to 28), hence
            // memmove.
            return m_Buffer.data();
        }
        // Uncompressed formats that GL cannot take are converted by a blit between two images of
        // equal size. The source length is checked first, because the blit reads every row.
        if (m_Upload != m_Source)
        {
            const int sourceRow = TextureFormatRowBytes(width, m_Source);
            const int uploadRow = TextureFormatRowBytes(width, m_Upload);
            if (size_t(sourceRow) * height > available)
                return nullptr;
            m_Buffer.assign(size_t(uploadRow) * height + GetMaxPixelSize(), 0);
            ImageReference source(width, height, sourceRow, m_Source, const_cast<uint8_t*>(data));
            ImageReference destination(width, height, uploadRow, m_Upload, m_Buffer.data());
            destination.BlitImage(source);
            return m_Buffer.data();
        }
        // Passed through without a copy or a length check; the callers have already compared the
        // level's size with the bytes left.
        return data;
    }

private:
    int m_Source;
    int m_Upload;
    bool m_Decompress;
    bool m_Reported = false;
    // Kept between calls so that later, smaller levels can reuse the storage.
    std::vector<uint8_t> m_Buffer;
};

// The format is printed unsigned, so a negative value shows up as a very large number.
void ReportUnsupported(int format)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "Format not supported: %u!", unsigned(format));
    ErrorString(buffer);
}
} // namespace

UploadFormatGLES2 GetUploadFormatGLES2(int format)
{
    return Row(format);
}

// These ranges must agree with the size rules in CompressedUploadInfoGLES2 and with the format
// table, since they decide whether an unsupported format is decoded or merely converted.
bool IsCompressedUploadFormatGLES2(int format)
{
    return (format >= 10 && format <= 12) || (format >= 30 && format <= 36) || (format >= 38 && format <= 59);
}

// Returns the source format itself when it can be uploaded directly, otherwise the format to
// convert to. On return compressed is true only if blocks go to GL as they are, and decompress
// only if they must be decoded; the two are never both true. ARGB32, for example, has no GL enum,
// so it returns RGBA32 with both flags false, while DXT1 without caps support returns RGBA32 with
// decompress set.
int ChooseUploadFormatGLES2(int format, bool& compressed, bool& decompress)
{
    compressed = IsCompressedUploadFormatGLES2(format);
    decompress = false;
    const UploadFormatGLES2 row = Row(format);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The range test has to come before the caps lookup, which is indexed by format.
    if (row.linear > 0 && format >= 0 && format < kTexFormatCount && caps.supportsTextureFormat[format])
        return format;
    // ETC2, EAC and ASTC have ES 3.0 rows only.
    if (compressed && IsES3Device() &&
        GLES30::TextureUploadFormat(format).kind == TextureUploadFormatGLES30::kCompressed &&
        format < kTexFormatCount && caps.supportsTextureFormat[format])
        return format;
    // The format is compressed but unusable here. Clearing the flag sends the decoded pixels down
    // the uncompressed path.
    if (compressed)
    {
        compressed = false;
        decompress = true;
        if (IsES3Device())
            ConsolePrintf("WARNING: %s compressed texture format not supported, decompressing!\n",
                          GLES30::CompressedFamilyName(format));
        else if (format >= 30 && format <= 33)
            ConsolePrintf("WARNING: PVRTC texture format is not supported, decompressing texture\n");
        else if (format >= 10 && format <= 12)
            ConsolePrintf("WARNING: DXT texture format is not supported, decompressing texture\n");
        else if (format == 34)
            ConsolePrintf("WARNING: ETC texture format is not supported, decompressing texture\n");
        else if (format == 35 || format == 36)
            ConsolePrintf("WARNING: ATC texture format is not supported, decompressing texture\n");
    }
    // Compressed rows have no fallback, so they always end at RGBA32, matching the four bytes per
    // pixel that LevelSource allocates.
    return row.fallback != 0 ? row.fallback : int(kTexFormatRGBA32);
}

// Gives the GL enum and the exact byte count for one compressed level. The enum may come out below
// 1 when the table has no entry, and UploadLevel tests for that after consulting the ES 3.0 table.
void CompressedUploadInfoGLES2(int format, bool srgb, int width, int height, GLenum& internalFormat, int& imageSize)
{
    const UploadFormatGLES2 row = Row(format);
    internalFormat = GLenum(srgb ? row.srgb : row.linear);
    // Partial blocks count as whole ones: 5x5 pixels take 2 * 2 = 4 blocks, which is 32 bytes at 8
    // bytes a block.
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    switch (format)
    {
    case 10:
    case 35:
    case 34:
        imageSize = blocks * 8;
        break;
    case 11:
    case 12:
    case 36:
        imageSize = blocks * 16;
        break;
    case 30:
    case 31:
        // Two bits per pixel, with the size clamped to at least 16x8. An 8x8 level gives (8 * 32 +
        // 7) / 8 = 32 bytes.
        imageSize = (std::max(height, 8) * (width < 16 ? 32 : 2 * width) + 7) / 8;
        break;
    case 32:
    case 33:
        // Four bits per pixel, clamped to at least 8x8, so a 4x4 level also takes 32 bytes.
        imageSize = (std::max(height, 8) * (width < 8 ? 32 : 4 * width) + 7) / 8;
        break;
    case 41:
    case 42:
    case 45:
    case 46:
        imageSize = blocks * 8;
        break;
    case 43:
    case 44:
    case 47:
        imageSize = blocks * 16;
        break;
    default:
        imageSize = 0;
        if (format >= 48 && format <= 59)
        {
            // Square block sizes, in the same order for 48 to 53 and 54 to 59. Every block is 16
            // bytes: format 52 has index 4, so block 10, and a 64x64 level needs 7 * 7 * 16 = 784
            // bytes.
            static const int kFootprint[6] = {4, 5, 6, 8, 10, 12};
            const int block = kFootprint[(format - 48) % 6];
            imageSize = ((width + block - 1) / block) * ((height + block - 1) / block) * 16;
        }
        break;
    }
}

namespace
{
// Uploads one level to target; false ends the upload (error reported).
bool UploadLevel(const GLFunctions& gl, GLenum target, int level, int uploadFormat, bool compressed, int colorSpace,
                 int width, int height, const uint8_t* pixels)
{
    // The ES 3.0 device stores sized formats (sRGB ones included) where its
    // table has a row; the transfer pair and compressed sizes are shared.
    const bool es3 = IsES3Device();
    const TextureUploadFormatGLES30 row3 =
        es3 ? GLES30::TextureUploadFormat(uploadFormat) : TextureUploadFormatGLES30();
    if (compressed)
    {
        GLenum internal = 0;
        int size = 0;
        CompressedUploadInfoGLES2(uploadFormat, IsSRGB(colorSpace), width, height, internal, size);
        // This override precedes the test below because formats found only in the ES 3.0 table
        // have no usable enum in the shared one.
        if (row3.kind == TextureUploadFormatGLES30::kCompressed)
            internal = GLES30::TextureInternalFormat(uploadFormat, colorSpace);
        if (GLint(internal) < 1)
        {
            ReportUnsupported(uploadFormat);
            return false;
        }
        gl.glCompressedTexImage2D(target, level, internal, width, height, 0, size, pixels);
        return true;
    }
    const UploadFormatGLES2 row = Row(uploadFormat);
    const int format = IsSRGB(colorSpace) ? row.srgb : row.linear;
    if (format < 1)
    {
        ReportUnsupported(uploadFormat);
        return false;
    }
    if (row3.kind == TextureUploadFormatGLES30::kUncompressed)
    {
        gl.glTexImage2D(target, level, GLint(GLES30::TextureInternalFormat(uploadFormat, colorSpace)), width, height, 0,
                        row3.format, row3.type, pixels);
        return true;
    }
    // ES 2.0 expects the internal format to equal the transfer format. BGRA32 is the exception
    // here: it is stored as GL_RGBA while its pixels are described as GL_BGRA_EXT.
    const GLint internal = uploadFormat == kTexFormatBGRA32 ? GLint(GL_RGBA) : GLint(format);
    gl.glTexImage2D(target, level, internal, width, height, 0, GLenum(format), GLenum(row.type), pixels);
    return true;
}

// A texture's GL memory is recorded under its texture id.
const void* AllocationKey(TextureID texture)
{
    // The pointer is only the id's value used as a key, not an address to read. Registering and
    // unregistering must both go through here to hit the same record.
    return reinterpret_cast<const void*>(uintptr_t(texture));
}

void RecordTextureAllocation(TextureID texture, size_t bytes)
{
    RegisterExternalAllocation(AllocationKey(texture), bytes, nullptr, __FILE__, __LINE__);
}

// Bytes left from at to the end of the data, or 0 if at lies before the start or at or beyond the
// end. With 100 bytes and at 64 bytes in, 36 remain.
size_t Remaining(const uint8_t* data, int dataSize, const uint8_t* at)
{
    const ptrdiff_t used = at - data;
    return used >= 0 && used < dataSize ? size_t(dataSize - used) : 0;
}
} // namespace

void UploadTexture2DGLES2(GfxDevice& device, TextureID texture, int dimension, const uint8_t* data, int dataSize,
                          int width, int height, int format, int mipCount, int skipMipLevels, int colorSpace)
{
    const GLFunctions& gl = *GetActiveGLFunctions();
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Rejected before anything is touched, so the existing texture and its memory record stay as
    // they were.
    if (dimension != kTexDim2D)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "Incorrect texture dimension! (dimension = %d)", dimension);
        ErrorString(buffer);
        return;
    }
    bool compressed = false;
    bool decompress = false;
    const int uploadFormat = ChooseUploadFormatGLES2(format, compressed, decompress);
    UnregisterExternalAllocation(AllocationKey(texture));
    // The name must exist before the bind, and the bind must precede the glTex calls, which act on
    // whatever texture is bound.
    EnsureName(gl, texture);
    device.SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, INFINITY);
    // Source rows are tightly packed. With GL's default alignment of 4, a 3 pixel wide RGB24 row
    // of 9 bytes would be read as 12 and skew the image.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (caps.hasMipMaxLevel)
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, mipCount - 1);
    if (mipCount < 1)
    {
        RecordTextureAllocation(texture, 0);
        return;
    }
    // At least the smallest level is kept: 5 mips with a request to skip 9 gives 4. Negative
    // requests become 0.
    const int skip = std::max(0, std::min(mipCount - 1, skipMipLevels));
    int tooLarge = 0;
    LevelSource source(format, uploadFormat, decompress);
    const uint8_t* level = data;
    int w = width;
    int h = height;
    for (int i = 0; i < mipCount; ++i)
    {
        // Measured in the source format, since this is also the step through the caller's data,
        // whatever format is uploaded.
        const int levelSize = ComputeTextureImageSize(w, h, format);
        // Never read past the caller's data (an upload cut short records nothing).
        if (data == nullptr || size_t(levelSize) > Remaining(data, dataSize, level))
            return;
        if (i >= skip)
        {
            if (w > caps.maxTextureSize || h > caps.maxTextureSize)
            {
                // Oversized levels are dropped and the rest move up, so GL still gets a level 0.
                // With a limit of 2048, a 4096 base is dropped and the 2048 mip is uploaded as 0 -
                // the index is 1 - 0 - 1.
                ++tooLarge;
            }
            else
            {
                const uint8_t* pixels = source.Get(level, Remaining(data, dataSize, level), w, h);
                if (pixels == nullptr || !UploadLevel(gl, GL_TEXTURE_2D, i - skip - tooLarge, uploadFormat, compressed,
                                                      colorSpace, w, h, pixels))
                    return;
            }
        }
        level += levelSize;
        // Each side stops at 1 on its own, so 8x2 continues as 4x1, 2x1 and 1x1.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    // The source bytes of every level, skipped ones included.
    RecordTextureAllocation(texture, size_t(level - data));
}

void UploadTextureSubData2DGLES2(GfxDevice& device, TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                 int x, int y, int width, int height, int format, int colorSpace)
{
    const GLFunctions& gl = *GetActiveGLFunctions();
    // Only updates a texture that already has a GL name; it neither creates one nor changes the
    // memory record.
    if (TextureIdMap::QueryNativeTexture(texture) == nullptr || data == nullptr)
        return;
    bool compressed = false;
    bool decompress = false;
    const int uploadFormat = ChooseUploadFormatGLES2(format, compressed, decompress);
    device.SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, INFINITY);
    // The sub-image calls write to the texture bound on the active unit, so unit 0 is selected
    // explicitly.
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const size_t needed = size_t(ComputeTextureImageSize(width, height, format));
    // A negative dataSize counts as 0. Data too short for the rectangle leaves the texture
    // unchanged, with no message.
    if (needed > size_t(std::max(dataSize, 0)))
        return;
    if (IsCompressedUploadFormatGLES2(format))
    {
        if (compressed)
        {
            GLenum internal = 0;
            int size = 0;
            CompressedUploadInfoGLES2(uploadFormat, IsSRGB(colorSpace), width, height, internal, size);
            gl.glCompressedTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, internal, size, data);
            return;
        }
    }
    // Reached by uncompressed formats and by compressed ones that have to be decoded first.
    LevelSource source(format, uploadFormat, decompress);
    const uint8_t* pixels = source.Get(data, size_t(dataSize), width, height);
    if (pixels == nullptr)
        return;
    const UploadFormatGLES2 row = Row(uploadFormat);
    const int glFormat = IsSRGB(colorSpace) ? row.srgb : row.linear;
    if (glFormat < 1)
    {
        ReportUnsupported(uploadFormat);
        return;
    }
    gl.glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GLenum(glFormat), GLenum(row.type), pixels);
}

void UploadTextureCubeGLES2(GfxDevice& device, TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                            int size, int format, int mipCount, int colorSpace)
{
    const GLFunctions& gl = *GetActiveGLFunctions();
    bool compressed = false;
    bool decompress = false;
    const int uploadFormat = ChooseUploadFormatGLES2(format, compressed, decompress);
    UnregisterExternalAllocation(AllocationKey(texture));
    EnsureName(gl, texture);
    device.SetTexture(kShaderFragment, 0, 0, texture, kTexDimCUBE, INFINITY);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    LevelSource source(format, uploadFormat, decompress);
    size_t total = 0;
    for (int face = 0; face < 6; ++face)
    {
        // Faces start faceDataSize bytes apart, each holding its own mip chain from largest to
        // smallest.
        const uint8_t* level = data + size_t(face) * size_t(faceDataSize);
        int s = size;
        for (int j = 0; j < mipCount; ++j)
        {
            const int levelSize = ComputeTextureImageSize(s, s, format);
            if (data == nullptr || size_t(levelSize) > Remaining(data, dataSize, level))
                return;
            const uint8_t* pixels = source.Get(level, Remaining(data, dataSize, level), s, s);
            // The six face targets are consecutive GL enums, so the face index can simply be
            // added. Unlike the 2D path, no levels are skipped or dropped, so j is the GL level.
            if (pixels == nullptr || !UploadLevel(gl, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), j, uploadFormat,
                                                  compressed, colorSpace, s, s, pixels))
                return;
            level += levelSize;
            s = std::max(1, s / 2);
        }
        // Adds the bytes actually walked, not faceDataSize, so any padding between faces is left
        // out of the record.
        total += size_t(level - (data + size_t(face) * size_t(faceDataSize)));
    }
    RecordTextureAllocation(texture, total);
}
