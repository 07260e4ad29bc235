#pragma once

// The one software pixel copy: converts between layouts, resamples by nearest
// sample or bilinear filtering, flips and places images inside others.
// Integer layouts are handled here; half and float layouts in BlitFloat.

#include <cstdint>

#include "Runtime/Graphics/Image/Bitmap.h"

enum BlitMode
{
    kBlitCopy = 0,     // no resampling: the overlapping top-left region is copied
    kBlitPoint = 1,    // resample to the destination size by nearest sample
    kBlitBilinear = 2, // bilinear when the layouts are equal, else nearest sample
};

// Nothing happens when either bitmap is empty. Resampled bitmaps must be
// narrower and lower than 32768 pixels (16.16 positions); larger ones are left alone.
void Blit(Bitmap& dst, const Bitmap& src, BlitMode mode);
void FlipBitmapVertically(Bitmap& bitmap);
// Places src with its top-left pixel at (x, y) of dst, clipped, converting, unscaled.
void BlitBitmapAt(Bitmap& dst, int x, int y, const Bitmap& src);

struct IntRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

bool IntersectRects(const IntRect& a, const IntRect& b, IntRect& out);

// Internal to Blit; exposed for the tests that compare dedicated and generic routines.
enum BlitKind : uint32_t
{
    kBlitScale = 1,
    kBlitConvert = 2,
    kBlitFilter = 4,
};

struct ChannelShift
{
    int32_t left = 0;
    int32_t right = 0;
    uint32_t mask = 0;
};

struct BlitRow
{
    uint8_t* dst;
    const uint8_t* src;
    const uint8_t* srcNext;
    int32_t width;     // destination pixels
    uint32_t x;        // 16.16 start position in source pixels
    uint32_t step;     // 16.16
    uint32_t fraction; // low 16 bits of the source position y
};

struct Blitter;
typedef void (*BlitRowFunc)(const Blitter& blitter, const BlitRow& row);

struct Blitter
{
    // Red, green, blue, alpha, luminance.
    ChannelShift shifts[5];
    uint32_t alphaFill = 0;
    PixelFormat dstFormat;
    PixelFormat srcFormat;
    uint32_t kind = 0;
    BlitRowFunc routine = nullptr;
    // Source channel widths for luminance (or the bilinear windows).
    int32_t srcBytes = 0;
    int32_t dstBytes = 0;
};

// preferDedicated = false builds the generic routine even for fixed layouts.
void BuildBlitter(Blitter& blitter, const PixelFormat& dst, const PixelFormat& src, uint32_t kind,
                  bool preferDedicated = true);
// Runs a built blitter over two bitmaps (the row driver of Blit).
void RunBlitter(const Blitter& blitter, Bitmap& dst, const Bitmap& src);

// Resampling positions are 16.16 in 32 bits: sizes must stay below this.
constexpr int kMaxBlitScaledSize = 32768;
// The 16.16 start and step of resampling along one axis. Bilinear (filter)
// puts the first and last samples on the first and last pixels when
// enlarging, and centres the footprints when shrinking; nearest sample takes
// the pixel under each destination centre.
void ComputeBlitAxis(int srcSize, int dstSize, bool filter, int32_t& start, int32_t& step);
