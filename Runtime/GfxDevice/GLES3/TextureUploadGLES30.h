#pragma once

// Volume textures on the OpenGL ES 3.0 device: every level with all its
// slices in one call. Formats without a GL equivalent are converted slice by
// slice first; compressed volumes are refused. Never reads past the data.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;

void UploadTexture3DGLES30(GfxDevice& device, TextureID texture, const uint8_t* data, int dataSize, int width,
                           int height, int depth, int format, int mipCount);
