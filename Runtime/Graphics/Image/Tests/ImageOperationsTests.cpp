/*
 * Exercises the pixel-level image helpers on tiny buffers whose results can be worked out by hand:
 * single, bilinear and block reads, pixel writes, mip levels, border padding and DXT block
 * handling. Reads come in two forms that must agree, GetImagePixel for one texel and
 * GetImagePixelBlock for a rectangle, and the tests compare one with the other. Rejected input is
 * judged by its log message and by memory that stays unchanged. Row 0 is the bottom row.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <squish.h>
#include <vector>

#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"

namespace
{
const char* const kGetUnsupported =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";

// Short channels are widened by repeating their top bits, so full scale becomes 255. In 0x8410 red
// is 16, giving 128 + 4 = 0x84, and green is 32, giving 128 + 2 = 0x82. A 4-bit value times 17
// does the same: 4 becomes 0x44.
TEST(ImageOperations, GetImagePixelExpandsEachFormat)
{
    struct Case
    {
        const char* what;
        int format;
        std::vector<uint8_t> bytes;
        ColorRGBA32 expected;
    } cases[] = {
        {"Alpha8 is white with alpha", kTexFormatAlpha8, {0x42}, {255, 255, 255, 0x42}},
        {"RGB24 is opaque", kTexFormatRGB24, {1, 2, 3}, {1, 2, 3, 255}},
        {"RGBA32", kTexFormatRGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"ARGB32 alpha first", kTexFormatARGB32, {4, 1, 2, 3}, {1, 2, 3, 4}},
        {"BGRA32", kTexFormatBGRA32, {3, 2, 1, 4}, {1, 2, 3, 4}},
        {"RGB565 white", kTexFormatRGB565, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {"RGB565 repeats top bits", kTexFormatRGB565, {0x10, 0x84}, {0x84, 0x82, 0x84, 255}},
        {"ARGB4444 white is 255 in every channel", kTexFormatARGB4444, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {"ARGB4444 nibbles times 17", kTexFormatARGB4444, {0x23, 0x41}, {0x11, 0x22, 0x33, 0x44}},
        {"RGBA4444 nibbles times 17", kTexFormatRGBA4444, {0x34, 0x12}, {0x11, 0x22, 0x33, 0x44}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data = c.bytes;
        // The buffer is larger than one pixel, so a reader that loads a whole word stays inside
        // it.
        data.resize(16);
        EXPECT_EQ(GetImagePixel(data.data(), 1, 1, c.format, true, 0, 0), c.expected) << c.what;
    }
}

TEST(ImageOperations, UnsupportedPixelReadsLogAndReturnWhite)
{
    // The data is all zero, so the white result cannot have come from the pixels.
    uint8_t data[64] = {};
    for (int format :
         {int(kTexFormatRGBAHalf), int(kTexFormatBGR24), int(kTexFormatETC2_RGB), int(kTexFormatARGBFloat)})
    {
        LogRecorder log;
        EXPECT_EQ(GetImagePixel(data, 1, 1, format, true, 0, 0), ColorRGBA32(255, 255, 255, 255)) << format;
        EXPECT_EQ(log.Last(), kGetUnsupported);
        EXPECT_EQ(GetImagePixelBilinear(data, 1, 1, format, true, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1)) << format;
    }
}

// Wrapping has to give a non-negative column, although the C++ remainder of -5 by 4 is -1: x = -5
// must read column 3 and x = -8 column 0. Clamping reads the nearest edge.
TEST(ImageOperations, EdgeAddressingClampsOrWraps)
{
    const uint8_t row[4] = {10, 20, 30, 40};
    struct Case
    {
        int x;
        bool clamp;
        uint8_t alpha;
    } cases[] = {{-1, false, 40}, {-1, true, 10}, {4, false, 10},  {4, true, 40},
                 {-5, false, 40}, {9, false, 20}, {-8, false, 10}, {100, true, 40}};
    for (const Case& c : cases)
        EXPECT_EQ(GetImagePixel(row, 4, 1, kTexFormatAlpha8, c.clamp, c.x, 0).a, c.alpha)
            << "x " << c.x << (c.clamp ? " clamped" : " wrapped");
}

TEST(ImageOperations, SetImagePixelWritesEachSupportedFormat)
{
    // One channel below 0 and one above 1 test the clamping, and 0.5 tests the rounding: 127.5 is
    // stored as 128.
    const ColorRGBAf colour(1.0f, 0.5f, -1.0f, 2.0f);
    struct Case
    {
        int format;
        std::vector<uint8_t> expected;
    } cases[] = {
        {kTexFormatAlpha8, {255}},
        {kTexFormatRGB24, {255, 128, 0}},
        {kTexFormatRGBA32, {255, 128, 0, 255}},
        {kTexFormatARGB32, {255, 255, 128, 0}},
        {kTexFormatRGB565, {0x00, 0xFC}}, // r 31, g 32, b 0
    };
    for (const Case& c : cases)
    {
        Image image(2, 1, c.format);
        std::memset(image.GetImageData(), 0, 2 * TextureFormatBytesPerPixel(c.format));
        // x = -1 wraps to the second pixel.
        SetImagePixel(image, -1, 0, false, colour);
        // Skips the first pixel, because the write at x = -1 with clamping off wraps to column 1
        // of 2.
        const uint8_t* p = image.GetImageData() + TextureFormatBytesPerPixel(c.format);
        EXPECT_EQ(std::vector<uint8_t>(p, p + c.expected.size()), c.expected) << "format " << c.format;
    }
    Image bgra(1, 1, kTexFormatBGRA32);
    bgra.GetImageData()[0] = 7;
    LogRecorder log;
    // BGRA32 can be read but not written by these helpers, so the message names fewer formats and
    // the pixel keeps its value.
    SetImagePixel(bgra, 0, 0, true, colour);
    EXPECT_EQ(log.Last(), "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8");
    EXPECT_EQ(bgra.GetImageData()[0], 7);
}

TEST(ImageOperations, BilinearSamplesBetweenPixelCentres)
{
    // 2x2 RGBA32: bottom row (0, 0) and (1, 0), then the top row.
    const uint8_t image[16] = {0, 0, 0, 0, 100, 0, 0, 0, 0, 200, 0, 0, 100, 200, 40, 80};
    // The position is u times the width with no half-pixel shift, so 0.5 * 2 = 1 falls exactly on
    // pixel 1 with no share of its neighbours.
    const ColorRGBAf centre = GetImagePixelBilinear(image, 2, 2, kTexFormatRGBA32, true, 0.5f, 0.5f);
    EXPECT_EQ(centre, ColorRGBAf(100 / 255.0f, 200 / 255.0f, 40 / 255.0f, 80 / 255.0f))
        << "u = v = 0.5 is pixel (1, 1)";
    // 0.25 * 2 = 0.5 weighs the four pixels equally: red is (0 + 100 + 0 + 100) / 4 = 50 and blue
    // is 40 / 4 = 10.
    const ColorRGBAf quarter = GetImagePixelBilinear(image, 2, 2, kTexFormatRGBA32, true, 0.25f, 0.25f);
    EXPECT_FLOAT_EQ(quarter.r, 50 / 255.0f);
    EXPECT_FLOAT_EQ(quarter.g, 100 / 255.0f);
    EXPECT_FLOAT_EQ(quarter.b, 10 / 255.0f);
    // Negative positions floor downwards and wrap.
    const uint8_t alpha[2] = {0, 255};
    // -0.25 * 2 = -0.5 rounds down to -1 with a fraction of 0.5. Column -1 wraps to the 255 pixel,
    // which is averaged with the 0 in column 0.
    EXPECT_FLOAT_EQ(GetImagePixelBilinear(alpha, 2, 1, kTexFormatAlpha8, false, -0.25f, 0.0f).a, 0.5f);
    // Non-finite positions do not reach undefined conversions.
    EXPECT_TRUE(std::isfinite(GetImagePixelBilinear(alpha, 2, 1, kTexFormatAlpha8, true, NAN, 1e30f).a));
}

// The cases also fix the order of the checks: size first, then y before x, as the rectangle at
// (-1, -2) reports -2. The largest int as x shows that x + width must be compared without
// overflowing.
TEST(ImageOperations, PixelBlockReportsBadRectangles)
{
    uint8_t data[4 * 4 * 4] = {};
    ColorRGBAf colours[16];
    struct Case
    {
        int x, y, w, h;
        const char* message;
    } cases[] = {
        {0, 0, 0, 1, "Width and height must be positive"},
        {-1, 0, 1, 1, "Texture rectangle is out of bounds (-1 < 0)"},
        {2, 0, 4, 1, "Texture rectangle is out of bounds (2 + 4 > 4)"},
        {-1, -2, 1, 1, "Texture rectangle is out of bounds (-2 < 0)"},
        {0, 3, 1, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {2147483647, 0, 2, 1, "Texture rectangle is out of bounds (2147483647 + 2 > 4)"},
    };
    for (const Case& c : cases)
    {
        // A value no read could produce, so any write during a failed call is noticed.
        colours[0] = ColorRGBAf(9, 9, 9, 9);
        LogRecorder log;
        EXPECT_FALSE(GetImagePixelBlock(data, 4, 4, kTexFormatRGBA32, c.x, c.y, c.w, c.h, colours));
        EXPECT_EQ(log.Last(), c.message);
        EXPECT_EQ(colours[0], ColorRGBAf(9, 9, 9, 9)) << "a failed read wrote colours";
    }
    LogRecorder log;
    // The rectangle is valid here, so the format is what fails: ARGB4444 works in GetImagePixel
    // but not in block reads.
    EXPECT_FALSE(GetImagePixelBlock(data, 4, 4, kTexFormatARGB4444, 0, 0, 1, 1, colours));
    EXPECT_EQ(log.Last(), kGetUnsupported);
}

TEST(ImageOperations, PixelBlockReadsRowsBottomFirst)
{
    // 4x2 RGB565; pixel value = index, read at x = 3.
    uint16_t pixels[8];
    for (int i = 0; i < 8; ++i)
        pixels[i] = uint16_t(0xF800 * (i & 1) | (i << 1));
    ColorRGBAf colours[2];
    ASSERT_TRUE(GetImagePixelBlock(reinterpret_cast<uint8_t*>(pixels), 4, 2, kTexFormatRGB565, 3, 0, 1, 2, colours));
    const ColorRGBA32 a = GetImagePixel(reinterpret_cast<uint8_t*>(pixels), 4, 2, kTexFormatRGB565, true, 3, 0);
    const ColorRGBA32 b = GetImagePixel(reinterpret_cast<uint8_t*>(pixels), 4, 2, kTexFormatRGB565, true, 3, 1);
    EXPECT_FLOAT_EQ(colours[0].r, a.r / 255.0f);
    EXPECT_FLOAT_EQ(colours[0].b, a.b / 255.0f);
    EXPECT_FLOAT_EQ(colours[1].b, b.b / 255.0f);
    EXPECT_EQ(colours[1].a, 1.0f);

    // ARGB32 takes alpha from the first byte.
    const uint8_t argb[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    ColorRGBAf two[2];
    ASSERT_TRUE(GetImagePixelBlock(argb, 2, 1, kTexFormatARGB32, 0, 0, 2, 1, two));
    // The second pixel is 50 60 70 80 in memory, so 50 has to move to the end as alpha.
    EXPECT_EQ(two[1], ColorRGBAf(60 / 255.0f, 70 / 255.0f, 80 / 255.0f, 50 / 255.0f));
}

// The storage size covers whole 4 by 4 blocks, 8 bytes each for DXT1 and 16 for DXT5. The input
// must be tightly packed RGBA.
std::vector<uint8_t> CompressDXT(const std::vector<uint8_t>& rgba, int width, int height, int flags)
{
    std::vector<uint8_t> blocks(size_t(squish::GetStorageRequirements(width, height, flags)));
    squish::CompressImage(rgba.data(), width, height, blocks.data(), flags);
    return blocks;
}

TEST(ImageOperations, DXTPixelsReadThroughTheBlockDecoder)
{
    // 12x8 DXT5 with flat colours per block: every read path agrees with the block colours.
    const int width = 12, height = 8;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    auto colourOf = [](int bx, int by)
    { return ColorRGBA32(uint8_t(bx * 80), uint8_t(by * 200), 255, uint8_t(255 - bx * 100)); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const ColorRGBA32 c = colourOf(x / 4, y / 4);
            std::memcpy(&rgba[(size_t(y) * width + x) * 4], &c, 4);
        }
    const std::vector<uint8_t> blocks = CompressDXT(rgba, width, height, squish::kDxt5);
    // Steps of 3 and 5 visit y 0, 3, 6 and x 0, 5, 10, which touches each of the six blocks at
    // varying offsets.
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 5)
        {
            const ColorRGBA32 got = GetImagePixel(blocks.data(), width, height, kTexFormatDXT5, true, x, y);
            const ColorRGBA32 want = colourOf(x / 4, y / 4);
            // DXT colour endpoints have only 5 or 6 bits per channel, hence the tolerance. DXT5
            // alpha endpoints have 8 bits, so a flat alpha must come back exactly.
            EXPECT_NEAR(got.r, want.r, 8) << x << "," << y;
            EXPECT_NEAR(got.g, want.g, 8) << x << "," << y;
            EXPECT_EQ(got.a, want.a) << x << "," << y;
        }
    std::vector<ColorRGBAf> block(6 * 5);
    // The rectangle covers x 3 to 8 and y 2 to 6, so it starts and ends inside blocks and crosses
    // block borders both ways.
    ASSERT_TRUE(GetImagePixelBlock(blocks.data(), width, height, kTexFormatDXT5, 3, 2, 6, 5, block.data()));
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c)
        {
            const ColorRGBA32 want = GetImagePixel(blocks.data(), width, height, kTexFormatDXT5, true, 3 + c, 2 + r);
            // Compared exactly, since both paths decode the same compressed blocks and differ only
            // in the scale.
            EXPECT_EQ(block[r * 6 + c].r, want.r / 255.0f) << "block read differs from pixel read at " << c << "," << r;
            EXPECT_EQ(block[r * 6 + c].a, want.a / 255.0f);
        }
}

TEST(ImageOperations, DXTBlockReadsOfLargeAreasUseAHeapBuffer)
{
    const int width = 64, height = 64;
    std::vector<uint8_t> rgba(size_t(width) * height * 4, 0x80);
    const std::vector<uint8_t> blocks = CompressDXT(rgba, width, height, squish::kDxt1);
    std::vector<ColorRGBAf> colours(size_t(width) * height);
    ASSERT_TRUE(GetImagePixelBlock(blocks.data(), width, height, kTexFormatDXT1, 0, 0, width, height, colours.data()));
    // The last pixel is checked because it is correct only if the whole area was decoded and
    // copied.
    EXPECT_NEAR(colours.back().g, 0x80 / 255.0f, 0.02f);
}

TEST(ImageOperations, MipMapsAverageDownToOnePixel)
{
    // 4x1 Alpha8: levels 2x1 and 1x1 follow the first.
    uint8_t data[4 + 2 + 1 + 16] = {0, 100, 200, 50};
    CreateMipMap(data, 4, 1, 1, kTexFormatAlpha8);
    EXPECT_EQ(data[4], 50);
    EXPECT_EQ(data[5], 125);
    // The last level is made from the one before it: (50 + 125) / 2 = 87.5, cut to 87.
    EXPECT_EQ(data[6], 87);

    // Volume: each slice of the next level averages two scaled slices.
    uint8_t volume[2 * 2 * 2 + 1 + 16] = {0, 0, 0, 0, 200, 200, 200, 200};
    CreateMipMap(volume, 2, 2, 2, kTexFormatAlpha8);
    // Slice 0 is all 0 and slice 1 all 200, so the single texel of the next level, right behind
    // the eight of the first, must be 100.
    EXPECT_EQ(volume[8], 100);
}

TEST(ImageOperations, PaddingRepeatsTheLastColumnAndRow)
{
    Image image(4, 3, kTexFormatAlpha8);
    std::memset(image.GetImageData(), 0, 12);
    image.GetRowPtr(0)[0] = 1;
    image.GetRowPtr(0)[1] = 2;
    image.GetRowPtr(1)[0] = 3;
    image.GetRowPtr(1)[1] = 4;
    // The used area is 2 by 2. Columns are filled first or equivalently, so the added row repeats
    // the padded row 3 4 4 4 and the corner takes the last used pixel.
    PadImageBorder(image, 2, 2);
    const uint8_t expected[12] = {1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4};
    EXPECT_EQ(0, std::memcmp(image.GetImageData(), expected, 12));
}

TEST(ImageOperations, CompressedBlockCopiesAndDXT1Expansion)
{
    // 8x4 DXT1 (two blocks) into a 12x8 area: rows 3 blocks wide.
    std::vector<uint8_t> src(16);
    for (int i = 0; i < 16; ++i)
        src[i] = uint8_t(i + 1);
    // The fill makes clearing visible: the two source blocks take the first 16 bytes, and the
    // third block of that row and the whole second row must turn to zero.
    std::vector<uint8_t> dst(3 * 2 * 8, 0xEE);
    CopyCompressedBlocks(kTexFormatDXT1, src.data(), 8, 4, dst.data(), 12, 8, true);
    EXPECT_EQ(0, std::memcmp(dst.data(), src.data(), 16));
    EXPECT_EQ(std::vector<uint8_t>(dst.begin() + 16, dst.end()), std::vector<uint8_t>(32, 0)) << "rest not cleared";

    std::vector<uint8_t> dxt5(2 * 16 * 2, 0);
    // Each 8-byte DXT1 block becomes 16 bytes, alpha first and then the colour block unchanged.
    // The returned pointer is the end of the source bytes consumed, two blocks on.
    const uint8_t* end = ExpandDXT1ToDXT5(src.data(), 8, 4, dxt5.data(), 8);
    EXPECT_EQ(end, src.data() + 16);
    // Alpha bytes of 0xFF mean both endpoints are 255 and each index is 7, which decodes to 255,
    // so the block is opaque.
    EXPECT_EQ(std::vector<uint8_t>(dxt5.begin(), dxt5.begin() + 8), std::vector<uint8_t>(8, 0xFF));
    EXPECT_EQ(0, std::memcmp(dxt5.data() + 8, src.data(), 8));
    // The second output block starts at byte 16, so its colour half starts at 24.
    EXPECT_EQ(0, std::memcmp(dxt5.data() + 24, src.data() + 8, 8));
}
} // namespace
