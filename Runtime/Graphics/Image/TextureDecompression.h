#pragma once

// Software decoding of compressed texture blocks into 8-bit RGBA pixels:
// DXT1/3/5 (through libsquish), ETC1 and ETC2 (RGB, punch-through alpha, EAC
// alpha) and PVRTC 2 and 4 bits per pixel. Output pixel (x, y) lies at byte
// (y * dstWidth + x) * 4; only pixels inside dstWidth x dstHeight are written.
//
// A format no decoder covers (ATC, EAC one/two channel, ASTC, containers)
// logs an error once per format, writes nothing and returns false: callers
// must not use the destination then. PVRTC sizes that are not powers of two
// are refused the same way.

#include <cstddef>

bool DecompressTextureBlocks(int format, int width, int height, const void* source, int dstWidth, int dstHeight,
                             void* destination);
// As above, also refusing (false, nothing written) a source shorter than the
// blocks the size needs.
bool DecompressTextureBlocks(int format, int width, int height, size_t sourceSize, const void* source, int dstWidth,
                             int dstHeight, void* destination);
// Bytes of blocks the decoder reads for a width x height texture; 0 when it has no decoder.
size_t CompressedSourceSize(int format, int width, int height);
bool HasSoftwareDecoder(int format);
