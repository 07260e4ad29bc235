#pragma once

// Numeric pixel-layout ids shared by textures, images, decoders and the
// graphics devices. Ids 15-16, 18-29 and 37 name no format; ids >= 60 do not exist.
enum TextureFormat : int
{
    kTexFormatNone = 0,
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatAlpha16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRGBAHalf = 17,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatATF_RGB_DXT1 = 38,
    kTexFormatATF_RGBA_JPG = 39,
    kTexFormatATF_RGB_JPG = 40,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_5x5 = 49,
    kTexFormatASTC_RGB_6x6 = 50,
    kTexFormatASTC_RGB_8x8 = 51,
    kTexFormatASTC_RGB_10x10 = 52,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_5x5 = 55,
    kTexFormatASTC_RGBA_6x6 = 56,
    kTexFormatASTC_RGBA_8x8 = 57,
    kTexFormatASTC_RGBA_10x10 = 58,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormatCount = 60
};

// Size arithmetic and format sets. All pure; ids outside 0..59 count as no format.
int TextureFormatBytesPerPixel(int format);
int TextureFormatRowBytes(int width, int format);
// Bytes of one image of the given size; 0 for container and invalid formats.
int ComputeTextureImageSize(int width, int height, int format);
// As ComputeTextureImageSize, except that 24-bit data goes to the device as 32-bit pixels.
int ComputeUploadImageSize(int width, int height, int format);
int ComputeMipLevelCount(int width, int height, int depth);
// Also the byte offset of mip level `levels` inside an image.
int ComputeMipChainSize(int width, int height, int format, int levels);
int ComputeFullMipChainSize(int width, int height, int format);

bool IsValidTextureFormat(int format);
bool IsCompressedTextureFormat(int format);
// The only formats an ImageReference or Image holds data for.
bool IsImageTextureFormat(int format);
bool IsDXTTextureFormat(int format);
int GetTextureSizeGranule(int format);
// Minimum and multiple of the size a software-decoded level is padded to.
int TextureFormatBlockSize(int format);
// Bytes of one 4x4 block when blocks are copied (8 or 16).
int CompressedBlockBytes(int format);
// The largest pixel: images keep this many spare bytes after their last row.
inline constexpr int GetMaxPixelSize()
{
    return 16;
}

// Render-texture format ids (0-20).
bool IsDepthRenderTextureFormat(int format);
bool NeedsFilterSupportRenderTextureFormat(int format);
