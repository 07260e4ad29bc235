#pragma once

#include <cstdint>

namespace TextureBlocks
{
// Index of block (bx, by) of a PVRTC image of columns x rows blocks in the
// twiddled order: by's bits at even positions, bx's at odd ones, for as many
// bits as the smaller dimension needs; the larger dimension's remaining bits
// above.
uint32_t PVRTCBlockIndex(uint32_t bx, uint32_t by, uint32_t columns, uint32_t rows);
} // namespace TextureBlocks
