/*
 * Reads, writes, shrinks and copies pixels in raw image memory, working out addresses from a size
 * and a format id. Single-pixel access first folds the coordinates into the image, then converts
 * between channel bytes and colours; DXT pixels are reached by decoding whole 4x4 blocks.
 * GetImagePixelBilinear blends four neighbours, fetched through GetImagePixelBlock or
 * GetImagePixel for DXT and read directly otherwise. The mip, padding and block-copy functions
 * work on buffers the caller has sized. No state is kept between calls.
 */
#include "Runtime/Graphics/Image/ImageOperations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Graphics/Image/TextureDecompression.h"

namespace
{
const char* const kSetUnsupported = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const char* const kGetUnsupported =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";

// Brings a coordinate into 0 to size - 1, by clamping or by wrapping, and gives 0 for an empty
// size.
int Address(int c, int size, bool clamp)
{
    if (clamp)
    {
        if (size < 1)
            return 0;
        return std::clamp(c, 0, size - 1);
    }
    if (size <= 0)
        return 0;
    // The remainder of a negative number is not positive in C++, so c is lifted to zero or above
    // first: with size 4, -5 gains (1 + 1) * 4 and becomes 3, and -4 becomes 4, which the
    // remainder turns into 0.
    if (c < 0)
        c += (1 - c / size) * size;
    return c % size;
}

uint8_t ToByte(float v)
{
    // Written as a negated test so that NaN also gives 0 and does not reach the int conversion.
    if (!(v >= 0.0f))
        return 0;
    if (v > 1.0f)
        return 255;
    // Rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
    return uint8_t(int(v * 255.0f + 0.5f));
}

uint32_t ToBits(float v, int maxValue)
{
    if (!(v >= 0.0f))
        return 0;
    if (v > 1.0f)
        return uint32_t(maxValue);
    return uint32_t(int(v * float(maxValue) + 0.5f));
}

int BlocksPerRow(int width)
{
    // Whole blocks, also for widths that are not multiples of four.
    return std::max(1, (width + 3) / 4);
}

// Low byte first whatever the host's byte order, matching how SetImagePixel stores RGB565.
uint16_t ReadWord(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

ColorRGBA32 Expand565(uint16_t w)
{
    // The top bits are repeated in the freed low bits so that full scale stays full scale: 31
    // becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
    const uint32_t r = (w >> 11) & 31, g = (w >> 5) & 63, b = w & 31;
    return ColorRGBA32(uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255);
}

// Every 4-bit channel widens as nibble * 17, so 0xF is 255.
ColorRGBA32 ExpandARGB4444(uint16_t w)
{
    return ColorRGBA32(uint8_t(((w >> 8) & 15) * 17), uint8_t(((w >> 4) & 15) * 17), uint8_t((w & 15) * 17),
                       uint8_t(((w >> 12) & 15) * 17));
}

ColorRGBA32 ExpandRGBA4444(uint16_t w)
{
    return ColorRGBA32(uint8_t(((w >> 12) & 15) * 17), uint8_t(((w >> 8) & 15) * 17), uint8_t(((w >> 4) & 15) * 17),
                       uint8_t((w & 15) * 17));
}

// Decodes the whole 4x4 block around the pixel and picks one entry; x and y must already be inside
// the image. With width 10, pixel (9, 5) lies in block 2 + 1 * 3 = 5, at entry 1 * 4 + 1 = 5. A
// failed decode gives opaque white.
ColorRGBA32 DecodeDXTPixel(const uint8_t* data, int width, int format, int x, int y)
{
    const int blockBytes = format == kTexFormatDXT1 ? 8 : 16;
    const int index = x / 4 + (y / 4) * BlocksPerRow(width);
    ColorRGBA32 block[16];
    if (!DecompressTextureBlocks(format, 4, 4, data + ptrdiff_t(index) * blockBytes, 4, 4, block))
        return ColorRGBA32(255, 255, 255, 255);
    return block[(y & 3) * 4 + (x & 3)];
}

// Float position to its whole pixel; values far outside any image are
// brought into int range first (non-finite ones count as 0).
int FloorPosition(float x)
{
    if (!std::isfinite(x))
        return 0;
    // The 2^30 limit keeps the int conversion defined and leaves callers room to add 1 to the
    // result.
    x = std::clamp(x, -1073741824.0f, 1073741824.0f);
    return x < 0.0f ? int(x - 0.99999994f) : int(x);
}

ColorRGBAf ToFloat(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}
} // namespace

void SetImagePixel(ImageReference& image, int x, int y, bool clamp, const ColorRGBAf& color)
{
    // The format is tested before the image, so an unsupported one is logged even for an invalid
    // image, while an invalid image of a supported format returns without a message.
    const int format = image.GetFormat();
    if (format != kTexFormatAlpha8 && format != kTexFormatRGB24 && format != kTexFormatRGBA32 &&
        format != kTexFormatARGB32 && format != kTexFormatRGB565)
    {
        ErrorString(kSetUnsupported);
        return;
    }
    if (!image.IsValidImage())
        return;
    x = Address(x, image.GetWidth(), clamp);
    y = Address(y, image.GetHeight(), clamp);
    uint8_t* p = image.GetRowPtr(y) + ptrdiff_t(x) * TextureFormatBytesPerPixel(format);
    const uint8_t r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b), a = ToByte(color.a);
    switch (format)
    {
    case kTexFormatAlpha8:
        p[0] = a;
        break;
    case kTexFormatRGB24:
        p[0] = r;
        p[1] = g;
        p[2] = b;
        break;
    case kTexFormatRGBA32:
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
        break;
    case kTexFormatARGB32:
        p[0] = a;
        p[1] = r;
        p[2] = g;
        p[3] = b;
        break;
    case kTexFormatRGB565:
    {
        // Red takes the top five bits, green the middle six, blue the low five, and alpha is
        // dropped. Pure green is 63 << 5 = 0x07E0, stored as E0 then 07.
        const uint32_t w = (ToBits(color.r, 31) << 11) | (ToBits(color.g, 63) << 5) | ToBits(color.b, 31);
        p[0] = uint8_t(w);
        p[1] = uint8_t(w >> 8);
        break;
    }
    default:
        break;
    }
}

// The length of data is not passed, so the caller must make sure it holds the whole image.
// Channels that a format lacks read as 255.
ColorRGBA32 GetImagePixel(const uint8_t* data, int width, int height, int format, bool clamp, int x, int y)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    x = Address(x, width, clamp);
    y = Address(y, height, clamp);
    if (IsDXTTextureFormat(format))
        return DecodeDXTPixel(data, width, format, x, y);
    const uint8_t* p =
        data + ptrdiff_t(y) * TextureFormatRowBytes(width, format) + ptrdiff_t(x) * TextureFormatBytesPerPixel(format);
    switch (format)
    {
    case kTexFormatAlpha8:
        return ColorRGBA32(255, 255, 255, p[0]);
    case kTexFormatRGB24:
        return ColorRGBA32(p[0], p[1], p[2], 255);
    case kTexFormatRGBA32:
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    case kTexFormatARGB32:
        return ColorRGBA32(p[1], p[2], p[3], p[0]);
    case kTexFormatBGRA32:
        return ColorRGBA32(p[2], p[1], p[0], p[3]);
    case kTexFormatRGB565:
        return Expand565(ReadWord(p));
    case kTexFormatARGB4444:
        return ExpandARGB4444(ReadWord(p));
    case kTexFormatRGBA4444:
        return ExpandRGBA4444(ReadWord(p));
    default:
        ErrorString(kGetUnsupported);
        return white;
    }
}

// Position u * width is split into a whole pixel and a fraction, with no half-pixel shift: u =
// 0.375 over 4 pixels is 1.5, an even mix of pixels 1 and 2. At u = 1 the whole part is 4, which
// wrapping takes to pixel 0 and clamping to pixel 3. Uncompressed formats without 8-bit channels
// log the error and give white.
ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, int format, bool clamp, float u, float v)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    const float fxPos = float(width) * u;
    const float fyPos = float(height) * v;
    const int x0 = FloorPosition(fxPos);
    const int y0 = FloorPosition(fyPos);
    // A non-finite position was taken as pixel 0, and its fraction must be 0 too, or infinity or
    // NaN would spread into the blend.
    const float fx = std::isfinite(fxPos) ? fxPos - float(x0) : 0.0f;
    const float fy = std::isfinite(fyPos) ? fyPos - float(y0) : 0.0f;

    ColorRGBAf s[4]; // (x0, y0), (x0 + 1, y0), (x0, y0 + 1), (x0 + 1, y0 + 1)
    const int dx[4] = {0, 1, 0, 1};
    const int dy[4] = {0, 0, 1, 1};
    if (IsDXTTextureFormat(format))
    {
        // With the 2x2 square fully inside, one call decodes each touched block once. At an edge
        // GetImagePixelBlock would refuse the rectangle, so the corners are fetched singly, each
        // with clamping or wrapping applied.
        if (x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height)
        {
            ColorRGBAf block[4];
            GetImagePixelBlock(data, width, height, format, x0, y0, 2, 2, block);
            s[0] = block[0];
            s[1] = block[1];
            s[2] = block[2];
            s[3] = block[3];
        }
        else
        {
            for (int i = 0; i < 4; ++i)
                s[i] = ToFloat(GetImagePixel(data, width, height, format, clamp, x0 + dx[i], y0 + dy[i]));
        }
    }
    else
    {
        int offsets[4] = {0, 1, 2, 3}; // byte order r, g, b, a
        switch (format)
        {
        case kTexFormatAlpha8:
        case kTexFormatRGB24:
        case kTexFormatRGBA32:
            break;
        case kTexFormatARGB32:
            offsets[0] = 1;
            offsets[1] = 2;
            offsets[2] = 3;
            offsets[3] = 0;
            break;
        case kTexFormatBGRA32:
            offsets[0] = 2;
            offsets[2] = 0;
            break;
        default:
            ErrorString(kGetUnsupported);
            return white;
        }
        const int bpp = TextureFormatBytesPerPixel(format);
        const int rowBytes = TextureFormatRowBytes(width, format);
        for (int i = 0; i < 4; ++i)
        {
            const int x = Address(x0 + dx[i], width, clamp);
            const int y = Address(y0 + dy[i], height, clamp);
            const uint8_t* p = data + ptrdiff_t(y) * rowBytes + ptrdiff_t(x) * bpp;
            if (format == kTexFormatAlpha8)
                s[i] = ColorRGBAf(1.0f, 1.0f, 1.0f, p[0] / 255.0f);
            else if (format == kTexFormatRGB24)
                s[i] = ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
            else
                s[i] = ColorRGBAf(p[offsets[0]] / 255.0f, p[offsets[1]] / 255.0f, p[offsets[2]] / 255.0f,
                                  p[offsets[3]] / 255.0f);
        }
    }
    ColorRGBAf out;
    // Blends along x in both rows, then along y. The weights sum to 1: with fx = 0.25 and fy = 0.5
    // they are 0.375, 0.125, 0.375 and 0.125.
    for (int c = 0; c < 4; ++c)
        out[c] = (s[0][c] * (1.0f - fx) + s[1][c] * fx) * (1.0f - fy) + (s[2][c] * (1.0f - fx) + s[3][c] * fx) * fy;
    return out;
}

namespace
{
// Lets convert turn the bytes at p into a colour, so the format is chosen once per call, not per
// pixel. Bounds must have been checked by the caller, as GetImagePixelBlock does.
template <typename Convert>
void ReadRows(const uint8_t* data, int rowBytes, int bpp, int x, int y, int bw, int bh, ColorRGBAf* colors,
              Convert convert)
{
    for (int r = 0; r < bh; ++r)
    {
        const uint8_t* p = data + ptrdiff_t(y + r) * rowBytes + ptrdiff_t(x) * bpp;
        ColorRGBAf* out = colors + ptrdiff_t(r) * bw;
        for (int c = 0; c < bw; ++c, p += bpp)
            out[c] = convert(p);
    }
}

// Decodes every block the rectangle touches into a temporary RGBA picture, then copies the wanted
// part out. When a decode fails, colors is left as it was.
bool ReadDXTBlock(const uint8_t* data, int width, int format, int x, int y, int bw, int bh, ColorRGBAf* colors)
{
    // Pixels from the left edge of the first touched block to the right edge of the last: x = 3
    // with bw = 2 touches two blocks, (5 - 0 + 3) & ~3 = 8.
    const int spanAcross = ((x + bw) - 4 * (x / 4) + 3) & ~3;
    const int spanUp = ((y + bh) - 4 * (y / 4) + 3) & ~3;
    const size_t bytes = size_t(spanAcross) * size_t(spanUp) * 4;
    const int blockBytes = format == kTexFormatDXT1 ? 8 : 16;
    alignas(16) uint8_t stackBuffer[2000];
    uint8_t* buffer = stackBuffer;
    // Larger spans move to the heap: 24 x 20 pixels need 1920 bytes and stay on the stack, 24 x 24
    // need 2304 and do not.
    if (bytes > 1999)
        buffer = static_cast<uint8_t*>(ORVEX_MALLOC(kMemTempAlloc, bytes));
    const int blocksPerRow = BlocksPerRow(width);
    bool decoded = true;
    for (int k = 0; 4 * k < spanUp && decoded; ++k)
    {
        // One row of blocks per pass, since the next row starts blocksPerRow further on, not right
        // after the span. With width 16, x = 6 and y = 5, pass 1 starts at block 1 + 4 * (9 / 4) =
        // 9.
        const int block = x / 4 + blocksPerRow * ((y + 4 * k) / 4);
        decoded = DecompressTextureBlocks(format, spanAcross, 4, data + ptrdiff_t(block) * blockBytes, spanAcross, 4,
                                          buffer + size_t(4 * k) * spanAcross * 4);
    }
    if (decoded)
    {
        for (int r = 0; r < bh; ++r)
        {
            const uint8_t* p = buffer + (size_t(y % 4 + r) * spanAcross + size_t(x % 4)) * 4;
            for (int c = 0; c < bw; ++c, p += 4)
                colors[r * bw + c] = ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        }
    }
    if (buffer != stackBuffer)
        ORVEX_FREE(kMemTempAlloc, buffer);
    return decoded;
}
} // namespace

bool GetImagePixelBlock(const uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, ColorRGBAf* colors)
{
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Summed in 64 bits, so a large x plus blockWidth cannot overflow and slip past the bounds
    // test.
    const int64_t right = int64_t(x) + blockWidth;
    const int64_t top = int64_t(y) + blockHeight;
    if (x < 0 || y < 0 || right > width || top > height)
    {
        char message[256];
        // Each failing test overwrites the message, so when several fail the last one is logged.
        if (x < 0)
            std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
        if (y < 0)
            std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
        if (right > width)
            std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth,
                          width);
        if (top > height)
            std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight,
                          height);
        ErrorString(message);
        return false;
    }
    if (IsDXTTextureFormat(format))
        return ReadDXTBlock(data, width, format, x, y, blockWidth, blockHeight, colors);

    const int bpp = TextureFormatBytesPerPixel(format);
    const int rowBytes = TextureFormatRowBytes(width, format);
    const float k = 1.0f / 255.0f;
    switch (format)
    {
    case kTexFormatAlpha8:
        ReadRows(data, rowBytes, bpp, x, y, blockWidth, blockHeight, colors,
                 [](const uint8_t* p) { return ColorRGBAf(1.0f, 1.0f, 1.0f, p[0] / 255.0f); });
        return true;
    case kTexFormatRGB24:
        ReadRows(data, rowBytes, bpp, x, y, blockWidth, blockHeight, colors,
                 [](const uint8_t* p) { return ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f); });
        return true;
    case kTexFormatRGBA32:
        ReadRows(data, rowBytes, bpp, x, y, blockWidth, blockHeight, colors,
                 [](const uint8_t* p)
                 { return ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f); });
        return true;
    case kTexFormatARGB32:
        ReadRows(data, rowBytes, bpp, x, y, blockWidth, blockHeight, colors,
                 [](const uint8_t* p)
                 { return ColorRGBAf(p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f, p[0] / 255.0f); });
        return true;
    case kTexFormatBGRA32:
        ReadRows(data, rowBytes, bpp, x, y, blockWidth, blockHeight, colors,
                 [](const uint8_t* p)
                 { return ColorRGBAf(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f); });
        return true;
    case kTexFormatRGB565:
        ReadRows(data, rowBytes, bpp, x, y, blockWidth, blockHeight, colors,
                 [k](const uint8_t* p)
                 {
                     const ColorRGBA32 c = Expand565(ReadWord(p));
                     return ColorRGBAf(c.r * k, c.g * k, c.b * k, 1.0f);
                 });
        return true;
    default:
        ErrorString(kGetUnsupported);
        return false;
    }
}

// Builds each level from the one before it, so levels must be made in order. data needs room for
// the whole chain, tightly packed without row padding. Halves round down but stay at least 1: 5x3
// is followed by 2x1, then 1x1.
void CreateMipMap(uint8_t* data, int width, int height, int depth, int format)
{
    const int bpp = TextureFormatBytesPerPixel(format);
    if (data == nullptr || bpp == 0 || !IsImageTextureFormat(format))
        return;
    const int levels = ComputeMipLevelCount(width, height, depth);
    uint8_t* current = data;
    uint8_t* temp = nullptr;
    for (int level = 1; level < levels; ++level)
    {
        const int nw = std::max(1, width / 2), nh = std::max(1, height / 2), nd = std::max(1, depth / 2);
        uint8_t* next = current + size_t(width) * height * depth * bpp;
        if (depth < 2)
        {
            ImageReference dst(nw, nh, nw * bpp, format, next);
            dst.BlitImage(ImageReference(width, height, width * bpp, format, current), kBlitBilinear);
        }
        else
        {
            const size_t sliceBytes = size_t(width) * height * bpp;
            const size_t nextSliceBytes = size_t(nw) * nh * bpp;
            // Allocated at the first volume level and reused, since the slices of later levels are
            // no larger.
            if (temp == nullptr)
                temp = static_cast<uint8_t*>(ORVEX_MALLOC(kMemTempAlloc, bpp + nextSliceBytes));
            for (int j = 0; j < nd; ++j)
            {
                uint8_t* slice = next + j * nextSliceBytes;
                ImageReference dst(nw, nh, nw * bpp, format, slice);
                ImageReference scratch(nw, nh, nw * bpp, format, temp);
                // Source slices 2j and 2j + 1 are shrunk separately and then averaged. An odd last
                // slice is left out: depth 5 gives nd = 2, which uses slices 0 to 3.
                dst.BlitImage(ImageReference(width, height, width * bpp, format, current + 2 * j * sliceBytes),
                              kBlitBilinear);
                scratch.BlitImage(
                    ImageReference(width, height, width * bpp, format, current + (2 * j + 1) * sliceBytes),
                    kBlitBilinear);
                // The sum is an int, so two bytes cannot overflow it; halves round down, 10 and 13
                // giving 11.
                for (size_t i = 0; i < nextSliceBytes; ++i)
                    slice[i] = uint8_t((slice[i] + temp[i]) >> 1);
            }
        }
        current = next;
        width = nw;
        height = nh;
        depth = nd;
    }
    if (temp != nullptr)
        ORVEX_FREE(kMemTempAlloc, temp);
}

void PadImageBorder(ImageReference& image, int contentWidth, int contentHeight)
{
    if (!image.IsValidImage())
        return;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    contentWidth = std::clamp(contentWidth, 0, width);
    contentHeight = std::clamp(contentHeight, 0, height);
    const int bpp = TextureFormatBytesPerPixel(image.GetFormat());
    // With no content there is no pixel to repeat, so nothing is written.
    if (contentWidth == 0 || contentHeight == 0 || bpp == 0)
        return;
    // Columns must be filled before rows, because lastRow is copied at full width, padding
    // included. With 3x2 content in a 4x4 image, column 3 of rows 0 and 1 repeats column 2, then
    // rows 2 and 3 repeat row 1, which also fills the corner.
    for (int y = 0; y < contentHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        const uint8_t* last = row + ptrdiff_t(contentWidth - 1) * bpp;
        for (int x = contentWidth; x < width; ++x)
            std::memcpy(row + ptrdiff_t(x) * bpp, last, bpp);
    }
    const uint8_t* lastRow = image.GetRowPtr(contentHeight - 1);
    for (int y = contentHeight; y < height; ++y)
        std::memcpy(image.GetRowPtr(y), lastRow, size_t(width) * bpp);
}

// Copies row by row, as the two images may have different block strides. Sizes round up to whole
// blocks and negative ones count as 0: with 8-byte blocks, 5x5 into 16x8 copies 16 of 32 bytes in
// each of two rows. clearRest zeroes what the source does not cover; without it those bytes keep
// their old values. The buffers must not overlap.
void CopyCompressedBlocks(int format, const uint8_t* source, int width, int height, uint8_t* destination,
                          int destinationWidth, int destinationHeight, bool clearRest)
{
    const size_t blockBytes = CompressedBlockBytes(format);
    const size_t sourceRow = size_t((std::max(width, 0) + 3) / 4) * blockBytes;
    const size_t destinationRow = size_t((std::max(destinationWidth, 0) + 3) / 4) * blockBytes;
    const int rows = (std::max(height, 0) + 3) / 4;
    const int destinationRows = (std::max(destinationHeight, 0) + 3) / 4;
    // The destination is at least as large; a larger source is cut to it.
    const size_t copy = std::min(sourceRow, destinationRow);
    for (int r = 0; r < rows && r < destinationRows; ++r)
    {
        std::memcpy(destination + r * destinationRow, source + r * sourceRow, copy);
        if (clearRest)
            std::memset(destination + r * destinationRow + copy, 0, destinationRow - copy);
    }
    if (clearRest && destinationRows > rows)
        std::memset(destination + size_t(rows) * destinationRow, 0, size_t(destinationRows - rows) * destinationRow);
}

// Puts an opaque alpha block before each colour block. Destination rows are spaced by
// destinationWidth, which must cover at least as many blocks as width, or rows would overwrite
// each other; a gap at the end of a row is not written. An 8x8 picture reads four blocks, so
// source moves on 32 bytes.
const uint8_t* ExpandDXT1ToDXT5(const uint8_t* source, int width, int height, uint8_t* destination,
                                int destinationWidth)
{
    if (height <= 0 || width <= 0)
        return source;
    const int blocksAcross = (width + 3) / 4;
    const int rows = (height + 3) / 4;
    const size_t destinationRow = size_t((destinationWidth + 3) / 4) * 16;
    for (int r = 0; r < rows; ++r)
    {
        uint8_t* d = destination + r * destinationRow;
        for (int b = 0; b < blocksAcross; ++b, source += 8, d += 16)
        {
            // Eight bytes of 0xFF are two alpha endpoints of 255 and sixteen indices of 7. When
            // the first endpoint is not above the second, DXT5 reads index 7 as 255, so every
            // pixel is opaque.
            std::memset(d, 0xFF, 8);
            std::memcpy(d + 8, source, 8);
        }
    }
    return source;
}
