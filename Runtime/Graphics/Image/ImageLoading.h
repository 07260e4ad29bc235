#pragma once

// Decoding a picture held in memory into a texture: JPEG first, then PNG,
// and when neither reads the bytes the 8x8 RGB24 error picture (a red
// question mark on white). The texture's LoadImageIntoTexture adds the
// readability flag and the upload on top of this.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Image/ImageDecodeTarget.h"

// True when a picture or the error picture is in the target; false only when
// the target refuses even the error picture's 8x8 RGB24.
bool DecodeImageIntoTexture(ImageDecodeTarget& texture, const void* bytes, size_t size);

// The error picture: 192 bytes of RGB24, bottom row first.
const uint8_t* GetErrorPictureRGB24();
