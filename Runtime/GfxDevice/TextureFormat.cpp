/*
 * Answers size and classification questions about pixel formats by arithmetic on the format id.
 * The size of a single image is the base on which the upload size and the mip-chain sizes are
 * built. Sums are made in 64 bits and capped at INT_MAX. Several of the set tests compare raw id
 * ranges, so they depend on the numbering of the enum and must follow any change to it.
 */
#include "Runtime/GfxDevice/TextureFormat.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
// Counts the 4-texel blocks that cover x texels: 5 gives 8 / 4 = 2, and 0 gives 0.
int Ceil4(int x)
{
    return (x + 3) / 4;
}

// Sizes are computed wide and saturate, so absurd sizes fail allocation
// instead of wrapping to a small buffer.
int Saturate(int64_t v)
{
    return v > INT_MAX ? INT_MAX : int(v);
}

int ASTCBlockSize(int format)
{
    // The RGB and RGBA ids are two runs of six in the same block-size order, so the remainder
    // serves both: id 56 gives 8, then 8 % 6 = 2, a 6x6 block. Ids outside 48 to 59 must not get
    // here.
    static const int kSizes[6] = {4, 5, 6, 8, 10, 12};
    return kSizes[(format - kTexFormatASTC_RGB_4x4) % 6];
}
} // namespace

int TextureFormatBytesPerPixel(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return 1;
    case kTexFormatARGB4444:
        return 2;
    case kTexFormatRGB24:
        return 3;
    case kTexFormatRGBA32:
        return 4;
    case kTexFormatARGB32:
        return 4;
    case kTexFormatARGBFloat:
        return 16;
    case kTexFormatRGB565:
        return 2;
    case kTexFormatBGR24:
        return 3;
    case kTexFormatAlpha16:
        return 2;
    case kTexFormatRGBA4444:
        return 2;
    case kTexFormatBGRA32:
        return 4;
    case kTexFormatRGBAHalf:
        return 8;
    // Compressed formats land here too, so 0 means there is no whole number of bytes per pixel,
    // not just that the id is invalid.
    default:
        return 0;
    }
}

int TextureFormatRowBytes(int width, int format)
{
    return Saturate(int64_t(std::max(width, 0)) * TextureFormatBytesPerPixel(format));
}

int ComputeTextureImageSize(int width, int height, int format)
{
    const int64_t w = std::max(width, 0);
    const int64_t h = std::max(height, 0);
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4:
        return Saturate(int64_t(Ceil4(int(w))) * Ceil4(int(h)) * 8);
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8:
        return Saturate(int64_t(Ceil4(int(w))) * Ceil4(int(h)) * 16);
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        // At 2 bits per pixel an image counts as at least 16x8, so a 4x4 level still takes 16 * 8
        // * 2 / 8 = 32 bytes.
        return Saturate((std::max<int64_t>(w, 16) * std::max<int64_t>(h, 8) * 2 + 7) / 8);
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return Saturate((std::max<int64_t>(w, 8) * std::max<int64_t>(h, 8) * 4 + 7) / 8);
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
        return Saturate((std::max<int64_t>(w, 4) * std::max<int64_t>(h, 4) * 4 + 7) / 8);
    case kTexFormatEAC_RG:
    case kTexFormatEAC_RG_SIGNED:
    case kTexFormatETC2_RGBA8:
        return Saturate((std::max<int64_t>(w, 4) * std::max<int64_t>(h, 4) * 8 + 7) / 8);
    default:
        break;
    }
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
    {
        const int64_t n = ASTCBlockSize(format);
        // Partial blocks round up and a block is 16 bytes whatever its extent: 10x10 texels in 6x6
        // blocks take 2 * 2 * 16 = 64 bytes.
        return Saturate(((w + n - 1) / n) * ((h + n - 1) / n) * 16);
    }
    // The container ids 38 to 40 have no bytes per pixel, so they come out as 0 here.
    return Saturate(w * h * TextureFormatBytesPerPixel(format));
}

int ComputeUploadImageSize(int width, int height, int format)
{
    if (format == kTexFormatRGB24 || format == kTexFormatBGR24)
        format = kTexFormatARGB32;
    return ComputeTextureImageSize(width, height, format);
}

int ComputeMipLevelCount(int width, int height, int depth)
{
    // One level for each halving of the largest side down to 1: 256x64 gives 9. Sizes of 0 or less
    // still give 1.
    int size = std::max(std::max(width, height), depth);
    int levels = 1;
    while (size > 1)
    {
        size >>= 1;
        ++levels;
    }
    return levels;
}

int ComputeMipChainSize(int width, int height, int format, int levels)
{
    if (width <= 0 || height <= 0 || levels <= 0)
        return 0;
    int64_t total = 0;
    // Each side halves on its own and stops at 1, so 8x2 goes on as 4x1, 2x1, 1x1. The bound of 32
    // keeps the shift below the width of int.
    for (int i = 0; i < levels && i < 32; ++i)
        total += ComputeTextureImageSize(std::max(1, width >> i), std::max(1, height >> i), format);
    return Saturate(total);
}

int ComputeFullMipChainSize(int width, int height, int format)
{
    return ComputeMipChainSize(width, height, format, ComputeMipLevelCount(width, height, 1));
}

bool IsValidTextureFormat(int format)
{
    return (format >= 1 && format <= 14) || format == kTexFormatRGBAHalf || (format >= 30 && format <= 36) ||
           (format >= 38 && format <= 59);
}

bool IsCompressedTextureFormat(int format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) || (format >= 30 && format <= 36) ||
           (format >= 38 && format <= 59);
}

bool IsImageTextureFormat(int format)
{
    return (format >= 1 && format <= 8) || format == kTexFormatRGBA4444 || format == kTexFormatBGRA32 ||
           format == kTexFormatRGBAHalf;
}

bool IsDXTTextureFormat(int format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

int GetTextureSizeGranule(int format)
{
    if (IsDXTTextureFormat(format) || (format >= 34 && format <= 36) || (format >= 41 && format <= 47))
        return 4;
    return 1;
}

int TextureFormatBlockSize(int format)
{
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return 16;
    if (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4)
        return 8;
    return GetTextureSizeGranule(format);
}

int CompressedBlockBytes(int format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatETC_RGB4:
    case kTexFormatATC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatETC2_RGB:
    case kTexFormatETC2_RGBA1:
        return 8;
    // Anything not listed counts as 16 bytes, uncompressed formats included, so the caller has to
    // know that the format has 4x4 blocks.
    default:
        return 16;
    }
}

bool IsDepthRenderTextureFormat(int format)
{
    return format == 1 || format == 3;
}

bool NeedsFilterSupportRenderTextureFormat(int format)
{
    return format == 1 || format == 2 || format == 3 || format == 13 || format == 15;
}
