#pragma once

// Pixel operations over raw image data, shared by textures, decoders,
// screenshots and packing. Rows are stored bottom row first. "clamp" chooses
// edge addressing: clamp to the nearest edge, or wrap around.
//
// Failures log an error and leave the images untouched: SetImagePixel writes
// nothing, GetImagePixel returns opaque white, GetImagePixelBilinear (1, 1, 1, 1),
// GetImagePixelBlock false.

#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/Image/Image.h"

void SetImagePixel(ImageReference& image, int x, int y, bool clamp, const ColorRGBAf& color);
ColorRGBA32 GetImagePixel(const uint8_t* data, int width, int height, int format, bool clamp, int x, int y);
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, bool clamp, float u, float v);
// colors[row * blockWidth + column] = pixel (x + column, y + row); nothing is clipped.
bool GetImagePixelBlock(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, ColorRGBAf* colors);

// Fills every mip level after the first; levels lie one after another.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format);
// Extends the content rectangle's last column and row to the image's edges.
void PadImageBorder(ImageReference& image, int contentWidth, int contentHeight);
void CopyCompressedBlocks(int format, const uint8_t* source, int width, int height, uint8_t* destination,
                          int destinationWidth, int destinationHeight, bool clearRest);
// Returns the pointer after the last source block read.
const uint8_t* ExpandDXT1ToDXT5(const uint8_t* source, int width, int height, uint8_t* destination,
                                int destinationWidth);
