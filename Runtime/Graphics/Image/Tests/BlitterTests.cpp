/*
 * Runs small hand-built bitmaps through the blitter and compares the resulting bytes with values
 * worked out by hand or produced by a second routine. Pixels travel as little-endian words:
 * WriteLE packs them into a buffer, a Bitmap gives that buffer a layout, and ReadLE unpacks the
 * result, so the lowest byte of an expected constant is the first one in memory. ConvertRow builds
 * and runs one conversion routine directly, while BlitPixels goes through Blit and adds scaling.
 * The bitmaps point into buffers that the tests own, so a buffer has to outlive the call that uses
 * it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Graphics/Image/Blitter.h"
#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/GfxDevice/TextureFormat.h"

namespace
{
// The case tables name texture formats, but Bitmap and BuildBlitter work on a PixelFormat, so the
// lookup happens here.
PixelFormat Layout(int textureFormat)
{
    return GetTextureFormatPixelFormat(textureFormat);
}

// Starts at the highest byte and shifts downwards, so memory bytes 11 22 33 give 0x332211. Bits
// above the bytes read stay zero, and a count above four would push the upper bytes out of the
// result.
uint32_t ReadLE(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Inverse of ReadLE. Bits of v above the given byte count are dropped: 0x332211 written with two
// bytes leaves 11 22.
void WriteLE(uint8_t* p, int bytes, uint32_t v)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Converts one row of source pixels with a routine built for `kind`.
std::vector<uint32_t> ConvertRow(const PixelFormat& dst, const PixelFormat& src, const std::vector<uint32_t>& pixels,
                                 bool dedicated)
{
    const int sb = src.BytesPerPixel(), db = dst.BytesPerPixel();
    const int n = int(pixels.size());
    // The input has one spare pixel behind the row, while the output is sized exactly, so a
    // routine that writes past the last pixel leaves the vector.
    std::vector<uint8_t> in(size_t(n) * sb + sb), out(size_t(n) * db);
    for (int i = 0; i < n; ++i)
        WriteLE(&in[size_t(i) * sb], sb, pixels[i]);
    Blitter blitter;
    // With dedicated false the generic routine is built, which the first test uses as its
    // reference for the dedicated ones.
    BuildBlitter(blitter, dst, src, kBlitConvert, dedicated);
    EXPECT_NE(blitter.routine, nullptr);
    Bitmap d(n, 1, n * db, dst, out.data());
    const Bitmap s(n, 1, n * sb, src, in.data());
    RunBlitter(blitter, d, s);
    std::vector<uint32_t> result(n);
    for (int i = 0; i < n; ++i)
        result[i] = ReadLE(&out[size_t(i) * db], db);
    return result;
}

// Layouts of up to 16 bits are tested exhaustively, at most 65536 pixels. Wider ones get 4096
// random pixels plus the two extremes, because all their values would take too long.
std::vector<uint32_t> SourcePixels(const PixelFormat& src)
{
    std::vector<uint32_t> pixels;
    const int bits = src.BitsPerPixel();
    if (bits <= 16)
    {
        for (uint32_t v = 0; v < (1u << bits); ++v)
            pixels.push_back(v);
        return pixels;
    }
    // The fixed seed gives the same pixels on each call, so a failing pixel value can be
    // reproduced.
    std::mt19937 random(1234);
    // Shifting a 32-bit one by 32 is undefined, hence the separate case for full words. A 24-bit
    // layout gets 0xFFFFFF.
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    for (int i = 0; i < 4096; ++i)
        pixels.push_back(random() & mask);
    // All bits set and all bits clear are added by hand, since random draws are unlikely to hit
    // the ends of every channel at once.
    pixels.push_back(mask);
    pixels.push_back(0);
    return pixels;
}

// Walks each ordered pair of different fixed layouts and converts the same pixels twice, once by
// each kind of routine. The results must be equal bit for bit, apart from the alpha of three pairs
// that widen a short alpha field.
TEST(Blitter, DedicatedRoutinesMatchTheGenericRuleExceptReplicatedAlpha)
{
    for (int s = 0; s < kFixedLayoutCount; ++s)
    {
        for (int d = 0; d < kFixedLayoutCount; ++d)
        {
            if (s == d)
                continue;
            const PixelFormat& src = GetFixedLayout(FixedLayout(s));
            const PixelFormat& dst = GetFixedLayout(FixedLayout(d));
            const std::vector<uint32_t> pixels = SourcePixels(src);
            const std::vector<uint32_t> generic = ConvertRow(dst, src, pixels, false);
            const std::vector<uint32_t> dedicated = ConvertRow(dst, src, pixels, true);
            // Only 1555 to 4444, 1555 to 8888 and 4444 to 8888 widen alpha by repetition. Other
            // pairs must equal the generic result unchanged, so a new replicating routine has to
            // be added here.
            const bool replicates = (s == kLayoutARGB1555 && (d == kLayoutARGB4444 || d == kLayoutARGB8888)) ||
                                    (s == kLayoutARGB4444 && d == kLayoutARGB8888);
            for (size_t i = 0; i < pixels.size(); ++i)
            {
                uint32_t expected = generic[i];
                if (replicates)
                {
                    // Colour channels as generic; alpha widened by repeating its bits.
                    const uint32_t alphaBits = s == kLayoutARGB1555 ? 1 : 4;
                    // Alpha sits in the top bits of the 16-bit source: bit 15 for 1555, bits 12 to
                    // 15 for 4444.
                    const uint32_t a = (pixels[i] >> (16 - alphaBits)) & ((1u << alphaBits) - 1);
                    // Multiplying repeats the bits: alpha 0xA times 0x11 is 0xAA, and a single set
                    // bit times 0xFF is 0xFF. The last branch is 1555 to 4444, where the bit fills
                    // four.
                    const uint32_t widened = d == kLayoutARGB8888 ? (alphaBits == 1 ? a * 0xFF : a * 0x11) : a * 0xF;
                    // The shift is the lowest bit of the alpha field, for example 31 + 1 - 8 = 24
                    // for alpha in the top byte.
                    expected = (expected & ~dst.alphaMask) | (widened << (dst.alphaTop + 1 - dst.alphaBits));
                }
                ASSERT_EQ(dedicated[i], expected)
                    << "layout " << s << " to " << d << ", pixel " << std::hex << pixels[i];
            }
        }
    }
}

// Pins the rules with single pixels. Narrow colour fields are filled with zeros, so 5-bit 31
// becomes 0xF8 and 6-bit 63 becomes 0xFC; narrowing drops low bits; a missing alpha reads as
// opaque. The two 4444 green rows differ only in the destination order, yet one gives alpha 0xFF
// and the other 0xF0.
TEST(Blitter, ChannelRulesOfTheGenericConversion)
{
    struct Case
    {
        const char* what;
        int srcFormat;
        uint32_t srcPixel;
        int dstFormat;
        uint32_t expected;
    } cases[] = {
        {"565 white widens with zero fill and opaque alpha", kTexFormatRGB565, 0xFFFF, kTexFormatBGRA32, 0xFFF8FCF8},
        {"4444 green to BGRA32 replicates alpha", kTexFormatARGB4444, 0xF0F0, kTexFormatBGRA32, 0xFF00F000},
        {"4444 green to RGBA32 keeps alpha 0xF0", kTexFormatARGB4444, 0xF0F0, kTexFormatRGBA32, 0xF000F000},
        {"RGB24 to ARGB32 is opaque", kTexFormatRGB24, 0x332211, kTexFormatARGB32, 0x332211FF},
        {"Alpha8 to RGBA32 is black with the alpha", kTexFormatAlpha8, 0x7A, kTexFormatRGBA32, 0x7A000000},
        {"BGRA32 to ARGB4444 keeps top nibbles", kTexFormatBGRA32, 0x9ABCDEF0, kTexFormatARGB4444, 0x9BDF},
        {"RGBA32 to RGB565 truncates", kTexFormatRGBA32, 0x00FFFFFF, kTexFormatRGB565, 0xFFFF},
        {"RGBA32 to RGBA4444", kTexFormatRGBA32, 0x44332211, kTexFormatRGBA4444, 0x1234},
        {"ARGB32 to RGB24 drops alpha", kTexFormatARGB32, 0x030201FF, kTexFormatRGB24, 0x030201},
        {"RGBA32 to Alpha8 keeps alpha only", kTexFormatRGBA32, 0x80FFFFFF, kTexFormatAlpha8, 0x80},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint32_t> out = ConvertRow(Layout(c.dstFormat), Layout(c.srcFormat), {c.srcPixel}, true);
        EXPECT_EQ(out[0], c.expected) << c.what;
    }
}

// The weighted sum is cut down to a whole number: 0.587 * 255 is 149.7 and gives 149. White ends
// at 254, not 255, so a change of rounding shows up here.
TEST(Blitter, LuminanceDestinationWeighsTheChannels)
{
    const PixelFormat lum = PixelFormat::Luminance(8, 0xFF, 0);
    // The first byte of RGB24 is red, so the word 0x0000FF is pure red and 0xFF0000 is pure blue.
    const std::vector<uint32_t> out =
        ConvertRow(lum, Layout(kTexFormatRGB24), {0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000}, true);
    EXPECT_EQ(out[0], 254u) << "white";
    EXPECT_EQ(out[1], 0u) << "black";
    EXPECT_EQ(out[2], 76u) << "red weighs 0.299";
    EXPECT_EQ(out[3], 149u) << "green weighs 0.587";
    EXPECT_EQ(out[4], 29u) << "blue weighs 0.114";
}

// Every texture format's layout moves each channel to the right place.
TEST(Blitter, TextureFormatLayoutsPlaceEachChannel)
{
    // The 4444 rows carry one nibble per channel, so 0x11 becomes 1 and comes back as 0x10. The
    // RGB565 row holds pure red, 0xF800, instead of the common colour, and Alpha8 returns black
    // with its alpha.
    struct Case
    {
        int format;
        std::vector<uint8_t> bytes; // the colour r 0x11, g 0x22, b 0x33, a 0x44 in memory order
        uint32_t rgba;              // what RGBA32 receives, as a little-endian word
    } cases[] = {
        {kTexFormatRGB24, {0x11, 0x22, 0x33}, 0xFF332211},
        {kTexFormatBGR24, {0x33, 0x22, 0x11}, 0xFF332211},
        {kTexFormatRGBA32, {0x11, 0x22, 0x33, 0x44}, 0x44332211},
        {kTexFormatARGB32, {0x44, 0x11, 0x22, 0x33}, 0x44332211},
        {kTexFormatBGRA32, {0x33, 0x22, 0x11, 0x44}, 0x44332211},
        {kTexFormatAlpha8, {0x44}, 0x44000000},
        {kTexFormatARGB4444, {0x23, 0x41}, 0x40302010},
        {kTexFormatRGBA4444, {0x34, 0x12}, 0x40302010},
        {kTexFormatRGB565, {0x00, 0xF8}, 0xFF0000F8},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> src = c.bytes;
        // The spare bytes only pad the memory; the row size given to the bitmap is still the true
        // pixel size.
        src.resize(16);
        uint8_t out[4];
        Bitmap d(1, 1, 4, Layout(kTexFormatRGBA32), out);
        Blit(d, Bitmap(1, 1, int(c.bytes.size()), Layout(c.format), src.data()), kBlitCopy);
        EXPECT_EQ(ReadLE(out, 4), c.rgba) << "format " << c.format;
    }
}

// Scales a small source to N pixels and returns them as words. A source of one row is stretched
// sideways to N by 1; a source with more rows becomes a single column N high. The pixel count must
// therefore be a multiple of srcWidth.
template <int N>
std::array<uint32_t, N> BlitPixels(int srcWidth, const std::vector<uint32_t>& srcPixels, int srcFormat, int dstFormat,
                                   BlitMode mode)
{
    const PixelFormat s = Layout(srcFormat), d = Layout(dstFormat);
    const int sb = s.BytesPerPixel(), db = d.BytesPerPixel();
    const int srcHeight = int(srcPixels.size()) / srcWidth;
    // Sized exactly: a read past the last pixel shows under the sanitizers.
    std::vector<uint8_t> in(srcPixels.size() * sb);
    std::vector<uint8_t> out(static_cast<size_t>(N) * db);
    for (size_t i = 0; i < srcPixels.size(); ++i)
        WriteLE(&in[i * sb], sb, srcPixels[i]);
    // For two rows of width 1 and N = 3 this gives a destination 1 wide and 3 high, which isolates
    // vertical filtering.
    const int dstHeight = srcHeight == 1 ? 1 : N;
    const int dstWidth = N / dstHeight;
    Bitmap dst(dstWidth, dstHeight, dstWidth * db, d, out.data());
    Blit(dst, Bitmap(srcWidth, srcHeight, srcWidth * sb, s, in.data()), mode);
    std::array<uint32_t, N> result;
    for (int i = 0; i < N; ++i)
        result[i] = ReadLE(&out[size_t(i) * db], db);
    return result;
}

TEST(Blitter, NearestSampleTakesThePixelUnderEachCentre)
{
    const std::vector<uint32_t> four = {0x10101010, 0x20202020, 0x30303030, 0x40404040};
    EXPECT_EQ((BlitPixels<2>(4, four, kTexFormatRGBA32, kTexFormatRGBA32, kBlitPoint)),
              (std::array<uint32_t, 2>{0x20202020, 0x40404040}));
    const std::vector<uint32_t> two = {0x10101010, 0x20202020};
    EXPECT_EQ((BlitPixels<4>(2, two, kTexFormatRGBA32, kTexFormatRGBA32, kBlitPoint)),
              (std::array<uint32_t, 4>{0x10101010, 0x10101010, 0x20202020, 0x20202020}));
    // Converting while sampling picks the same pixels.
    EXPECT_EQ((BlitPixels<2>(4, four, kTexFormatRGBA32, kTexFormatBGRA32, kBlitPoint)),
              (std::array<uint32_t, 2>{0x20202020, 0x40404040}));
    // A bilinear request between different layouts samples the same way.
    EXPECT_EQ((BlitPixels<2>(4, four, kTexFormatRGBA32, kTexFormatARGB32, kBlitBilinear)),
              (std::array<uint32_t, 2>{0x20202020, 0x40404040}));
}

// Both source pixels are equal, so the choice of sample cannot affect the result and only the
// channel conversion is tested. Alpha 7 in 0x7F00 becomes 0x77, while red 0xF is filled with a
// zero nibble.
TEST(Blitter, SampledConversionKeepsTheConversionRules)
{
    // ARGB4444 to BGRA32 replicates alpha while resampling too; BGRA32 to
    // ARGB4444 keeps the top alpha bits.
    EXPECT_EQ((BlitPixels<1>(2, {0x7F00, 0x7F00}, kTexFormatARGB4444, kTexFormatBGRA32, kBlitPoint))[0], 0x77F00000u);
    EXPECT_EQ((BlitPixels<1>(2, {0x9ABCDEF0, 0x9ABCDEF0}, kTexFormatBGRA32, kTexFormatARGB4444, kBlitPoint))[0],
              0x9BDFu);
}

// The middle of three pixels lies at 1.5 * 2 / 3 - 0.5 = 0.5, halfway between the sources, and the
// outer two clamp to the ends. Halves are rounded down: 0x20 and 0x81 average 80.5 and give 0x50.
// In RGB565 the fields give 15, 31 and 15, which pack to 0x7BEF.
TEST(Blitter, BilinearAveragesNeighboursPerChannel)
{
    struct Case
    {
        int format;
        uint32_t a, b;
        uint32_t middle; // 2 pixels to 3
    } cases[] = {
        {kTexFormatRGBA32, 0x00FF4020, 0xFF016181, 0x7F805050}, // generic, 16-bit weights
        {kTexFormatBGRA32, 0x00FF4020, 0xFF016181, 0x7F805050}, // dedicated, 8-bit weights
        {kTexFormatRGB24, 0x00FF10, 0xFF0011, 0x7F7F10},        // generic, 3 bytes
        {kTexFormatBGR24, 0x00FF10, 0xFF0011, 0x7F7F10},        // dedicated
        {kTexFormatRGB565, 0xF800, 0x07FF, 0x7BEF},             // each field averaged on its own bits
        {kTexFormatARGB4444, 0xF0F0, 0x0F0F, 0x7777},           // 4-bit weights
        {kTexFormatAlpha8, 0x10, 0x21, 0x18},                   // luminance layout: alpha window
    };
    for (const Case& c : cases)
    {
        // Source and destination share one format, since a bilinear request between different
        // layouts takes single pixels instead.
        const auto out = BlitPixels<3>(2, {c.a, c.b}, c.format, c.format, kBlitBilinear);
        EXPECT_EQ(out[0], c.a) << "format " << c.format << " first pixel";
        EXPECT_EQ(out[1], c.middle) << "format " << c.format << " middle pixel";
        EXPECT_EQ(out[2], c.b) << "format " << c.format << " last pixel";
    }
    // Shrinking 4 to 2 averages pairs.
    const auto half = BlitPixels<2>(4, {0x10, 0x21, 0x40, 0x61}, kTexFormatAlpha8, kTexFormatAlpha8, kBlitBilinear);
    // 16 and 33 average 24.5, which is cut to 24; the second pair, 64 and 97, gives 80.
    EXPECT_EQ(half[0], 0x18u);
    EXPECT_EQ(half[1], 0x50u);
}

TEST(Blitter, BilinearOnTheLastSourceRowReadsNothingBelowIt)
{
    // One column, 2 rows to 3: the last destination row lands exactly on the
    // last source row; the buffer has no spare bytes.
    const auto out = BlitPixels<3>(1, {0x00000000, 0xFEFEFEFE}, kTexFormatRGBA32, kTexFormatRGBA32, kBlitBilinear);
    EXPECT_EQ(out[0], 0x00000000u);
    // Half of 0xFE is exactly 0x7F, so this value does not depend on rounding.
    EXPECT_EQ(out[1], 0x7F7F7F7Fu);
    EXPECT_EQ(out[2], 0xFEFEFEFEu);
}

// Copy mode never scales: the top-left 2 by 2 pixels of the 4 by 4 source land unchanged. Each
// side steps by its own row size, so the second row starts with source byte 5 and destination
// index 3.
TEST(Blitter, CopyModeCopiesTheOverlapOnly)
{
    uint8_t src[16], dst[9];
    for (int i = 0; i < 16; ++i)
        src[i] = uint8_t(i + 1);
    // 0xEE does not occur in the source, so a stray write into the third byte of a row or into the
    // third row is visible.
    std::memset(dst, 0xEE, sizeof(dst));
    Bitmap d(2, 2, 3, Layout(kTexFormatAlpha8), dst);
    Blit(d, Bitmap(4, 4, 4, Layout(kTexFormatAlpha8), src), kBlitCopy);
    const uint8_t expected[9] = {1, 2, 0xEE, 5, 6, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(0, std::memcmp(dst, expected, 9)) << "row padding or the rest of the destination was touched";
}

// Converts an image to another layout and back and demands identical bytes. This holds only while
// the middle layout keeps each bit of the first, so a pair such as RGBA32 through RGB565 does not
// belong in the table.
TEST(Blitter, LosslessRoundTripsBetweenLayouts)
{
    struct Case
    {
        int a, b;
    } cases[] = {
        {kTexFormatRGBA32, kTexFormatBGRA32},   {kTexFormatARGB32, kTexFormatRGBA32},
        {kTexFormatRGB24, kTexFormatBGR24},     {kTexFormatRGB565, kTexFormatRGBA32},
        {kTexFormatARGB4444, kTexFormatRGBA32}, {kTexFormatRGBA4444, kTexFormatARGB4444},
        {kTexFormatAlpha8, kTexFormatARGB32},   {kTexFormatRGBA32, kTexFormatARGBFloat},
        {kTexFormatRGBA32, kTexFormatRGBAHalf}, {kTexFormatRGBAHalf, kTexFormatARGBFloat},
    };
    std::mt19937 random(99);
    for (const Case& c : cases)
    {
        Image original(16, 8, c.a), middle(16, 8, c.b), back(16, 8, c.a);
        const int bytes = original.GetRowBytes() * original.GetHeight();
        for (int i = 0; i < bytes; ++i)
            original.GetImageData()[i] = uint8_t(random());
        if (c.a == kTexFormatRGBAHalf)
        {
            // Finite halves only: NaN payloads need not survive a float trip.
            uint16_t* h = reinterpret_cast<uint16_t*>(original.GetImageData());
            // The mask clears the sign and two exponent bits, leaving an exponent of at most 14.
            // The values then run from 0 to just below 1, with no infinity or NaN.
            for (int i = 0; i < bytes / 2; ++i)
                h[i] &= 0x3BFF;
        }
        middle.BlitImage(original, kBlitCopy);
        back.BlitImage(middle, kBlitCopy);
        EXPECT_EQ(0, std::memcmp(original.GetImageData(), back.GetImageData(), size_t(bytes)))
            << "format " << c.a << " through " << c.b;
    }
}

// At offset (-1, -1) the source pixel (1, 1), value 5, lands on (0, 0), and the first row and
// column fall outside.
TEST(Blitter, PlacingAnImageClipsToTheDestination)
{
    uint8_t src[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    uint8_t dst[9] = {};
    Bitmap d(3, 3, 3, Layout(kTexFormatAlpha8), dst);
    const Bitmap s(3, 3, 3, Layout(kTexFormatAlpha8), src);
    BlitBitmapAt(d, -1, -1, s);
    const uint8_t expected[9] = {5, 6, 0, 8, 9, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(dst, expected, 9));
    uint8_t untouched[9] = {};
    Bitmap u(3, 3, 3, Layout(kTexFormatAlpha8), untouched);
    // An x of 3 is the first column beyond a width of 3, so nothing overlaps and nothing may be
    // written.
    BlitBitmapAt(u, 3, 0, s);
    EXPECT_EQ(0, std::memcmp(untouched, std::array<uint8_t, 9>{}.data(), 9));

    IntRect out;
    // Horizontally -5..2 meets 0..10 in 0..2, and vertically 8..15 meets 0..10 in 8..10, which
    // leaves a 2 by 2 rectangle.
    EXPECT_TRUE(IntersectRects(IntRect{0, 0, 10, 10}, IntRect{-5, 8, 7, 7}, out));
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 8);
    EXPECT_EQ(out.width, 2);
    EXPECT_EQ(out.height, 2);
    // Right edges are exclusive: a rectangle starting at x = 10 only touches one that ends there,
    // and that counts as no overlap.
    EXPECT_FALSE(IntersectRects(IntRect{0, 0, 10, 10}, IntRect{10, 0, 5, 5}, out));
}

// Three rows have a middle one that must stay in place. The fourth byte of each row lies outside
// the width and must not travel with the pixels.
TEST(Blitter, FlipExchangesRowsAndKeepsPadding)
{
    uint8_t rows[3 * 4] = {1, 2, 3, 0xAA, 4, 5, 6, 0xBB, 7, 8, 9, 0xCC};
    Bitmap b(3, 3, 4, Layout(kTexFormatAlpha8), rows);
    FlipBitmapVertically(b);
    const uint8_t expected[12] = {7, 8, 9, 0xAA, 4, 5, 6, 0xBB, 1, 2, 3, 0xCC};
    EXPECT_EQ(0, std::memcmp(rows, expected, 12));

    // The second bitmap has 16-byte pixels, so the swap must cover whole rows in bytes, not one
    // byte per pixel.
    float floats[2 * 4] = {1, 2, 3, 4, 5, 6, 7, 8};
    Bitmap f(1, 2, 16, Layout(kTexFormatARGBFloat), floats);
    FlipBitmapVertically(f);
    EXPECT_EQ(floats[0], 5.0f);
    EXPECT_EQ(floats[7], 4.0f);
}

// A source with zero width and one with a null pixel pointer both have nothing to read, so Blit
// has to return before it scales or dereferences.
TEST(Blitter, EmptyBitmapsAreLeftAlone)
{
    uint8_t dst[4] = {9, 9, 9, 9};
    Bitmap d(1, 1, 4, Layout(kTexFormatRGBA32), dst);
    Blit(d, Bitmap(0, 1, 4, Layout(kTexFormatRGBA32), dst), kBlitBilinear);
    Blit(d, Bitmap(1, 1, 4, Layout(kTexFormatRGB24), nullptr), kBlitCopy);
    EXPECT_EQ(dst[0], 9);
}
} // namespace
