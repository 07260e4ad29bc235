#pragma once

// The software block decoders behind DecompressTextureBlocks. Output is RGBA,
// 4 bytes per pixel, pixel (x, y) at (y * dstWidth + x) * 4.

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Runs decodeBlock(block, rgba) over a grid of ceil(width / 4) x ceil(height / 4)
// blocks of blockBytes each, stored row by row; rgba receives the block's
// 4x4 pixels row by row. Only pixels inside dstWidth x dstHeight are written.
template <typename DecodeBlock>
void DecodeBlockGrid(int width, int height, const uint8_t* source, int blockBytes, int dstWidth, int dstHeight,
                     uint8_t* destination, DecodeBlock decodeBlock)
{
    const int blocksAcross = (width + 3) / 4;
    const int blocksDown = (height + 3) / 4;
    uint8_t rgba[16 * 4];
    for (int by = 0; by < blocksDown; ++by)
    {
        for (int bx = 0; bx < blocksAcross; ++bx, source += blockBytes)
        {
            const int x0 = bx * 4, y0 = by * 4;
            if (x0 >= dstWidth || y0 >= dstHeight)
                continue;
            decodeBlock(source, rgba);
            const int w = std::min(4, dstWidth - x0);
            const int h = std::min(4, dstHeight - y0);
            for (int y = 0; y < h; ++y)
                std::copy_n(rgba + y * 16, w * 4, destination + (size_t(y0 + y) * dstWidth + x0) * 4);
        }
    }
}

// One ETC2 colour block (8 bytes) into 4x4 RGBA pixels (row by row).
// punchThrough: the ETC2 RGB with 1-bit alpha reading of the block.
void DecodeETC2ColorBlock(const uint8_t* block, bool punchThrough, uint8_t* rgba);
// One 8-byte EAC block's sixteen 8-bit values into the alpha bytes of 4x4 RGBA pixels.
void DecodeEACAlphaBlock(const uint8_t* block, uint8_t* rgba);
// ETC1/ETC2 textures (ids 34, 45, 46, 47): ceil(width / 4) x ceil(height / 4) blocks.
void DecodeETC2Texture(int format, int width, int height, const uint8_t* source, int dstWidth, int dstHeight,
                       uint8_t* destination);

// PVRTC: width and height must be powers of two.
void DecodePVRTCTexture(bool twoBitsPerPixel, int width, int height, const uint8_t* source, int dstWidth, int dstHeight,
                        uint8_t* destination);
// Bytes of blocks a PVRTC texture of this size reads.
int PVRTCSourceSize(bool twoBitsPerPixel, int width, int height);
