/*
 * Converts pixels between integer, half and float channels and scales four-channel float images.
 * BlitFloat chooses the path from the kinds of the two formats and from whether resampling is
 * needed: plain conversions go to one of the Convert routines, scaling goes to BilinearFloat4,
 * with a temporary bitmap when one side is integer. Integer layouts whose channels are not whole
 * bytes pass through an ARGB8888 temporary and Blit. Blit and BlitFloat therefore call each other,
 * but that inner Blit has integer formats on both sides and does not come back here.
 */
#include "Runtime/Graphics/Image/BlitFloat.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/EngineUtilities/HalfConversion.h"

namespace
{
const char* const kNotSameLayout = "Bilinear floating-point blitter is not supported for different pixel formats";
const char* const kNotFloat4 = "Bilinear floating-point blitter is only supported for RGBA float formats";

// These two messages carry fixed line numbers of their own.
void LogNotSameLayout()
{
    LogMessage(kNotSameLayout, 0, "", 488, kError);
}

void LogNotFloat4()
{
    LogMessage(kNotFloat4, 0, "", 493, kError);
}

bool IsHalfOrFloat(const PixelFormat& f)
{
    return f.IsHalf() || f.IsFloat();
}

// As a little-endian word these masks put alpha in byte 0, followed by red, green and blue. The
// static is built on the first call and shared afterwards.
const PixelFormat& ARGB32Layout()
{
    static const PixelFormat f(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, kPixelInteger);
    return f;
}

const PixelFormat& RGB24Layout()
{
    static const PixelFormat f(24, 0x0000FF, 0x00FF00, 0xFF0000, 0, kPixelInteger);
    return f;
}

// Layouts whose channels are whole bytes, read and written in place.
bool IsByteLayout(const PixelFormat& f)
{
    // Membership is what allows ChannelIndices to be called with divisor 8. A layout with channels
    // that share a byte, such as RGB565, must not be added, because one byte index could not
    // address its channels.
    return f == GetFixedLayout(kLayoutARGB8888) || f == GetFixedLayout(kLayoutRGB888) || f == ARGB32Layout() ||
           f == RGB24Layout();
}

// Channel element index inside a half/float pixel, or byte index inside a
// byte-layout pixel; -1 when the channel is absent.
void ChannelIndices(const PixelFormat& f, int index[4], int divisor)
{
    // A top of 0xFF marks an absent channel. With divisor 8 a bit position becomes a byte index,
    // so red at bits 16 to 23 gives 23 / 8 = 2; with divisor 1 the stored value already is the
    // element index.
    const uint8_t tops[4] = {f.redTop, f.greenTop, f.blueTop, f.alphaTop};
    for (int c = 0; c < 4; ++c)
        index[c] = tops[c] == 0xFF ? -1 : tops[c] / divisor;
}

// Going through memcpy puts no alignment demand on the pixel pointer. The table entry for a half
// is reinterpreted as float bits, not converted as a number.
float ReadElement(const uint8_t* pixel, int index, bool half)
{
    if (half)
    {
        uint16_t h;
        std::memcpy(&h, pixel + index * 2, 2);
        return std::bit_cast<float>(HalfToFloatTable[h]);
    }
    float v;
    std::memcpy(&v, pixel + index * 4, 4);
    return v;
}

void WriteElement(uint8_t* pixel, int index, bool half, float v)
{
    if (half)
    {
        const uint16_t h = FloatToHalf(v);
        std::memcpy(pixel + index * 2, &h, 2);
    }
    else
        std::memcpy(pixel + index * 4, &v, 4);
}

// Maps 0..1 to 0..255, rounding to nearest: 0.5 becomes 128. The negated comparison also catches
// NaN, whose conversion to int would be undefined; infinity ends up as 255.
uint8_t FloatToByte(float v)
{
    if (!(v >= 0.0f))
        return 0; // negative or NaN
    if (v > 1.0f)
        return 255;
    return uint8_t(int(v * 255.0f + 0.5f));
}

void ConvertByteToFloat(Bitmap& dst, const Bitmap& src)
{
    int srcIndex[4], dstIndex[4];
    ChannelIndices(src.format, srcIndex, 8);
    ChannelIndices(dst.format, dstIndex, 1);
    const bool half = dst.format.IsHalf();
    const int srcStep = src.format.BytesPerPixel();
    const int dstStep = dst.format.BytesPerPixel();
    // The bit pattern pins the exact factor used for 1/255. With it 255 rounds to exactly 1.0, so
    // opaque alpha stays exactly one.
    const float kOneOver255 = std::bit_cast<float>(0x3B808081u);
    const int width = std::min(dst.width, src.width);
    const int height = std::min(dst.height, src.height);
    for (int y = 0; y < height; ++y)
    {
        // The offset is computed as ptrdiff_t, so large images do not overflow int.
        const uint8_t* s = src.data + ptrdiff_t(src.rowBytes) * y;
        uint8_t* d = dst.data + ptrdiff_t(dst.rowBytes) * y;
        for (int x = 0; x < width; ++x, s += srcStep, d += dstStep)
        {
            for (int c = 0; c < 4; ++c)
            {
                if (dstIndex[c] < 0)
                    continue;
                // A channel the source lacks counts as 255 and so becomes 1.0; an RGB source gets
                // opaque alpha.
                const uint32_t v = srcIndex[c] < 0 ? 255u : s[srcIndex[c]];
                WriteElement(d, dstIndex[c], half, float(v) * kOneOver255);
            }
        }
    }
}

void ConvertFloatToByte(Bitmap& dst, const Bitmap& src)
{
    int srcIndex[4], dstIndex[4];
    ChannelIndices(src.format, srcIndex, 1);
    ChannelIndices(dst.format, dstIndex, 8);
    const bool half = src.format.IsHalf();
    const int srcStep = src.format.BytesPerPixel();
    const int dstStep = dst.format.BytesPerPixel();
    const int width = std::min(dst.width, src.width);
    const int height = std::min(dst.height, src.height);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* s = src.data + ptrdiff_t(src.rowBytes) * y;
        uint8_t* d = dst.data + ptrdiff_t(dst.rowBytes) * y;
        for (int x = 0; x < width; ++x, s += srcStep, d += dstStep)
        {
            for (int c = 0; c < 4; ++c)
            {
                if (dstIndex[c] < 0)
                    continue;
                // As in the other direction, a missing source channel becomes full scale, here
                // without reading the pixel.
                d[dstIndex[c]] = srcIndex[c] < 0 ? 255 : FloatToByte(ReadElement(s, srcIndex[c], half));
            }
        }
    }
}

} // namespace

void ConvertIntegerToFloat(Bitmap& dst, const Bitmap& src)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    if (IsByteLayout(src.format))
    {
        ConvertByteToFloat(dst, src);
        return;
    }
    // Other integer layouts are first spread to 8 bits per channel by Blit. That keeps the top
    // bits and leaves the low ones zero, so full red in RGB565 (31) arrives as 248 and ends near
    // 0.973, not 1.0.
    OwnedBitmap temp(src.width, src.height, GetFixedLayout(kLayoutARGB8888));
    Blit(temp, src, kBlitCopy);
    ConvertByteToFloat(dst, temp);
}

void ConvertFloatToInteger(Bitmap& dst, const Bitmap& src)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    if (IsByteLayout(dst.format))
    {
        ConvertFloatToByte(dst, src);
        return;
    }
    // The temporary covers the overlap only, so no unwritten pixel reaches dst.
    OwnedBitmap temp(std::min(dst.width, src.width), std::min(dst.height, src.height), GetFixedLayout(kLayoutARGB8888));
    // Values are rounded to 8 bits here and then cut to the destination's width by Blit: 0.5
    // becomes 128, which a 5-bit channel stores as 16.
    ConvertFloatToByte(temp, src);
    Blit(dst, temp, kBlitCopy);
}

// Works channel by channel, so source and destination may differ in element width, channel order
// and channel count. Destination channels without a source, colour as well as alpha, are set to
// 1.0.
void ConvertFloatLayouts(Bitmap& dst, const Bitmap& src)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    int srcIndex[4], dstIndex[4];
    ChannelIndices(src.format, srcIndex, 1);
    ChannelIndices(dst.format, dstIndex, 1);
    const bool srcHalf = src.format.IsHalf();
    const bool dstHalf = dst.format.IsHalf();
    const int srcStep = src.format.BytesPerPixel();
    const int dstStep = dst.format.BytesPerPixel();
    const int width = std::min(dst.width, src.width);
    const int height = std::min(dst.height, src.height);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* s = src.data + ptrdiff_t(src.rowBytes) * y;
        uint8_t* d = dst.data + ptrdiff_t(dst.rowBytes) * y;
        for (int x = 0; x < width; ++x, s += srcStep, d += dstStep)
        {
            for (int c = 0; c < 4; ++c)
            {
                if (dstIndex[c] < 0)
                    continue;
                if (srcIndex[c] < 0)
                {
                    WriteElement(d, dstIndex[c], dstHalf, 1.0f);
                    continue;
                }
                // Same element width: copy the bits, so NaN payloads and -0 survive.
                if (srcHalf == dstHalf)
                    std::memcpy(d + dstIndex[c] * (dstHalf ? 2 : 4), s + srcIndex[c] * (srcHalf ? 2 : 4),
                                dstHalf ? 2 : 4);
                else
                    WriteElement(d, dstIndex[c], dstHalf, ReadElement(s, srcIndex[c], srcHalf));
            }
        }
    }
}

// Both bitmaps must have the same format with four floats per pixel, since the inner loop steps by
// four and never consults channel positions. A wrong format is logged; an empty or too large
// bitmap returns silently. In each case dst is untouched.
void BilinearFloat4(Bitmap& dst, const Bitmap& src)
{
    if (dst.format != src.format)
    {
        LogNotSameLayout();
        return;
    }
    if ((src.format.flags & 0xFFF8) != 0x80 || !src.format.IsFloat())
    {
        LogNotFloat4();
        return;
    }
    // ComputeBlitAxis shifts the sizes left by 16 in int arithmetic, so the limit has to be
    // checked before it is called.
    if (dst.IsEmpty() || src.IsEmpty() || dst.width >= kMaxBlitScaledSize || dst.height >= kMaxBlitScaledSize ||
        src.width >= kMaxBlitScaledSize || src.height >= kMaxBlitScaledSize)
        return;
    int32_t x0, sx, y0, sy;
    ComputeBlitAxis(src.width, dst.width, true, x0, sx);
    ComputeBlitAxis(src.height, dst.height, true, y0, sy);
    uint32_t y = uint32_t(y0);
    for (int j = 0; j < dst.height; ++j, y += uint32_t(sy))
    {
        // Positions are 16.16 fixed point: the high half is the source row, the low half the
        // weight of the row below. For 2 rows enlarged to 3 the positions are 0, 0.5 and 1.0. On
        // the last row r1 falls back to r0, so nothing below the image is read.
        const int r0 = int(y >> 16);
        const int r1 = r0 + 1 < src.height ? r0 + 1 : r0;
        const float* row0 = reinterpret_cast<const float*>(src.data + ptrdiff_t(src.rowBytes) * r0);
        const float* row1 = reinterpret_cast<const float*>(src.data + ptrdiff_t(src.rowBytes) * r1);
        const float ty = float(y & 0xFFFF) * (1.0f / 65536.0f);
        float* out = reinterpret_cast<float*>(dst.data + ptrdiff_t(dst.rowBytes) * j);
        uint32_t x = uint32_t(x0);
        for (int i = 0; i < dst.width; ++i, x += uint32_t(sx))
        {
            const int c = int(x >> 16);
            const float tx = float(x & 0xFFFF) * (1.0f / 65536.0f);
            // At a zero fraction the right pixel has no weight; reading the
            // left one again keeps the last column's read inside the row.
            const int c1 = (x & 0xFFFF) ? c + 1 : c;
            for (int k = 0; k < 4; ++k)
            {
                // Blends horizontally in both rows, then vertically between the two results,
                // without clamping; values outside 0..1 are kept.
                const float top = row0[c * 4 + k] * (1.0f - tx) + row0[c1 * 4 + k] * tx;
                const float bottom = row1[c * 4 + k] * (1.0f - tx) + row1[c1 * 4 + k] * tx;
                out[i * 4 + k] = (1.0f - ty) * top + ty * bottom;
            }
        }
    }
}

void BlitFloat(Bitmap& dst, const Bitmap& src, BlitMode mode)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    const bool srcFloat = IsHalfOrFloat(src.format);
    const bool dstFloat = IsHalfOrFloat(dst.format);
    const bool srcInteger = src.format.IsInteger();
    const bool dstInteger = dst.format.IsInteger();
    // Copy mode never resamples, even when sizes differ; it covers the overlap. Point mode shares
    // the path of bilinear mode, so float images are interpolated in both.
    const bool resample =
        (dst.width != src.width || dst.height != src.height) && (mode == kBlitPoint || mode == kBlitBilinear);

    if (srcInteger && dstFloat)
    {
        if (!resample)
        {
            ConvertIntegerToFloat(dst, src);
            return;
        }
        // Scaling exists for float channels only, so a half destination is refused before a
        // temporary is allocated.
        if (dst.format.IsHalf())
        {
            LogNotFloat4();
            return;
        }
        // The temporary has the source's size and the destination's format, which gives
        // BilinearFloat4 the equal formats it demands and lets it interpolate floats instead of
        // bytes.
        OwnedBitmap temp(src.width, src.height, dst.format);
        ConvertIntegerToFloat(temp, src);
        BilinearFloat4(dst, temp);
        return;
    }
    if (srcFloat && dstInteger)
    {
        if (!resample)
        {
            ConvertFloatToInteger(dst, src);
            return;
        }
        if (src.format.IsHalf())
        {
            LogNotFloat4();
            return;
        }
        OwnedBitmap temp(dst.width, dst.height, src.format);
        BilinearFloat4(temp, src);
        ConvertFloatToInteger(dst, temp);
        return;
    }
    if (srcFloat && dstFloat)
    {
        if (!resample)
        {
            ConvertFloatLayouts(dst, src);
            return;
        }
        // Only float to float can be scaled. Two half formats are reported by whether they match,
        // a mix of half and float as differing layouts. The remaining case leaves its format
        // checks to BilinearFloat4.
        if (src.format.IsHalf() && dst.format.IsHalf())
            src.format == dst.format ? LogNotFloat4() : LogNotSameLayout();
        else if (src.format.IsHalf() != dst.format.IsHalf())
            LogNotSameLayout();
        else
            BilinearFloat4(dst, src);
    }
    // Layouts of no known kind are left alone.
}
