#pragma once

// JPEG pictures to textures and images to JPEG files, through libjpeg(-turbo).
// Texture rows are bottom row first, file rows top row first.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Image/ImageDecodeTarget.h"

struct jpeg_decompress_struct;

// Fills the target as one RGB24 image (grey pictures give r = g = b). False
// (with the library's message) for data libjpeg cannot decode; the target is
// then as InitTexture left it, or untouched when the failure came first.
bool LoadJPEGIntoTexture(ImageDecodeTarget& texture, const void* bytes, size_t size);
// Appends a baseline-optional JPEG at quality 0-100 (the library's scale).
// A library error fails the call instead of ending the process.
bool EncodeImageToJPEG(const ImageReference& image, DynamicArray<uint8_t>& bytes, int quality);
// Installs a source that reads the bytes and, past their end, supplies an
// end-of-image marker with a premature-end warning.
void JpegMemorySource(jpeg_decompress_struct* decompressor, const void* bytes, size_t size);
