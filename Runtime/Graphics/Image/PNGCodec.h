#pragma once

// PNG pictures to textures and images to PNG files, through libpng.
// Texture rows are bottom row first, file rows top row first.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Graphics/Image/ImageDecodeTarget.h"

// Fills the target as one ARGB32 image of the picture's size; any colour type,
// bit depth and interlacing; a transparency chunk becomes alpha. False (with
// the library's message) for data that is not a whole PNG; the target is then
// as InitTexture left it, or untouched when the failure came first.
bool LoadPNGIntoTexture(ImageDecodeTarget& texture, const void* bytes, size_t size);
// Appends an 8-bit RGB (RGB24 and RGB565 sources) or RGBA PNG file.
bool EncodeImageToPNG(const ImageReference& image, DynamicArray<uint8_t>& bytes);
// Encodes, then replaces the file at path with the whole PNG.
bool EncodeImageToPNGFile(const ImageReference& image, const std::string& path);
