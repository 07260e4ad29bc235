#pragma once

// The software block decoders behind DecompressTextureBlocks. Output is RGBA,
// 4 bytes per pixel, pixel (x, y) at (y * dstWidth + x) * 4.

#include <cstdint>

// One ETC2 colour block (8 bytes) into 4x4 RGBA pixels (row by row).
// punchThrough: the ETC2 RGB with 1-bit alpha reading of the block.
void DecodeETC2ColorBlock(const uint8_t* block, bool punchThrough, uint8_t* rgba);
// One 8-byte EAC block's sixteen 8-bit values into the alpha bytes of 4x4 RGBA pixels.
void DecodeEACAlphaBlock(const uint8_t* block, uint8_t* rgba);
// ETC1/ETC2 textures (ids 34, 45, 46, 47): ceil(width / 4) x ceil(height / 4) blocks.
void DecodeETC2Texture(int format, int width, int height, const uint8_t* source, int dstWidth, int dstHeight,
                       uint8_t* destination);

// PVRTC: width and height must be powers of two.
void DecodePVRTCTexture(bool twoBitsPerPixel, int width, int height, const uint8_t* source, int dstWidth,
                        int dstHeight, uint8_t* destination);
// Bytes of blocks a PVRTC texture of this size reads.
int PVRTCSourceSize(bool twoBitsPerPixel, int width, int height);
