#pragma once

// Texture upload of the OpenGL ES 2.0 device: a per-format table gives the GL
// format pair; formats the GPU cannot take are converted to another engine
// format, compressed formats without GPU support are decoded in software to
// RGBA32. A format no decoder covers is uploaded as opaque black with an
// error, never from unwritten memory.

#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureFormat.h"

class GfxDevice;

struct UploadFormatGLES2
{
    // GL format for linear and sRGB colour space (also the internal format); -1 none.
    int linear;
    int srgb;
    int type;
    int fallback;
};

// The table row of a format id (all zero outside the table).
UploadFormatGLES2 GetUploadFormatGLES2(int format);
bool IsCompressedUploadFormatGLES2(int format);
// The id to upload; compressed: uploaded compressed; decompress: decoded in software first.
int ChooseUploadFormatGLES2(int format, bool& compressed, bool& decompress);
// Internal format and byte size of a compressed level.
void CompressedUploadInfoGLES2(int format, bool srgb, int width, int height, GLenum& internalFormat, int& imageSize);

void UploadTexture2DGLES2(GfxDevice& device, TextureID texture, int dimension, const uint8_t* data, int dataSize,
                          int width, int height, int format, int mipCount, int skipMipLevels, int colorSpace);
void UploadTextureSubData2DGLES2(GfxDevice& device, TextureID texture, const uint8_t* data, int dataSize, int mipLevel,
                                 int x, int y, int width, int height, int format, int colorSpace);
void UploadTextureCubeGLES2(GfxDevice& device, TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                            int size, int format, int mipCount, int colorSpace);
