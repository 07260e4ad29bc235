/*
 * Pins down the texture size arithmetic and format queries with GoogleTest expectations on
 * hand-computed values. Image sizes are checked first, then the upload and mip chain sizes that
 * can be worked out from the same per-format rules, then overflow, and last the classification
 * queries. The tests share no state and can run in any order. Formats are passed as plain
 * integers, so the tables can also probe numbers that belong to no valid format.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/TextureFormat.h"

namespace
{
// Block formats round each dimension up to whole blocks: 5x5 DXT5 takes 2x2 blocks of 16 bytes, 64
// in all, and 13x7 ASTC 4x4 takes 4x2 blocks, 128. PVRTC instead raises small sides to a minimum,
// so 100x1 at 4 bits per pixel is sized as 100x8, 400 bytes. Unknown formats, the ATF formats
// listed and a zero width give 0.
TEST(TextureFormat, ImageSizesFollowEachFormatsRule)
{
    struct Case
    {
        int width, height, format, size;
    } cases[] = {
        {1, 1, kTexFormatDXT1, 8},
        {5, 5, kTexFormatDXT5, 64},
        {5, 5, kTexFormatDXT3, 64},
        {16, 16, kTexFormatPVRTC_RGB2, 64},
        {8, 8, kTexFormatPVRTC_RGBA2, 32},
        {4, 4, kTexFormatPVRTC_RGB4, 32},
        {100, 1, kTexFormatPVRTC_RGBA4, 400},
        {1, 1, kTexFormatETC_RGB4, 8},
        {8, 8, kTexFormatETC2_RGBA1, 32},
        {8, 8, kTexFormatEAC_RG, 64},
        {1, 1, kTexFormatETC2_RGBA8, 16},
        {5, 5, kTexFormatATC_RGB4, 32},
        {5, 5, kTexFormatATC_RGBA8, 64},
        {5, 5, kTexFormatASTC_RGB_5x5, 16},
        {6, 6, kTexFormatASTC_RGB_5x5, 64},
        {13, 7, kTexFormatASTC_RGBA_4x4, 128},
        {13, 7, kTexFormatASTC_RGBA_12x12, 32},
        {64, 64, 37, 0},
        {64, 64, kTexFormatATF_RGB_DXT1, 0},
        {64, 64, kTexFormatATF_RGBA_JPG, 0},
        {64, 64, kTexFormatATF_RGB_JPG, 0},
        {3, 2, kTexFormatRGB24, 18},
        {7, 3, kTexFormatRGBA32, 84},
        {2, 2, kTexFormatARGBFloat, 64},
        {2, 2, kTexFormatRGBAHalf, 32},
        {1, 1, kTexFormatAlpha16, 2},
        {0, 5, kTexFormatRGBA32, 0},
        {4, 4, 15, 0},
        {4, 4, 16, 0},
        {4, 4, 29, 0},
        {4, 4, 60, 0},
        {4, 4, -1, 0},
    };
    // EXPECT_EQ does not stop the test, so one run reports each mismatching row, and the streamed
    // text identifies it.
    for (const Case& c : cases)
        EXPECT_EQ(ComputeTextureImageSize(c.width, c.height, c.format), c.size)
            << c.width << "x" << c.height << " of format " << c.format;
}

TEST(TextureFormat, UploadSizesSend24BitDataAs32Bit)
{
    // Six pixels at 4 bytes make 24, while the stored image stays at 3 bytes per pixel, 18.
    EXPECT_EQ(ComputeUploadImageSize(3, 2, kTexFormatRGB24), 24);
    EXPECT_EQ(ComputeUploadImageSize(3, 2, kTexFormatBGR24), 24);
    EXPECT_EQ(ComputeTextureImageSize(3, 2, kTexFormatRGB24), 18);
    EXPECT_EQ(ComputeUploadImageSize(4, 4, kTexFormatDXT1), 8 * 1);
}

TEST(TextureFormat, MipCountsAndChainSizes)
{
    EXPECT_EQ(ComputeMipLevelCount(1, 1, 1), 1);
    EXPECT_EQ(ComputeMipLevelCount(256, 256, 1), 9);
    // The largest dimension sets the count: 300, 150, 75, 37, 18, 9, 4, 2, 1 is nine levels.
    EXPECT_EQ(ComputeMipLevelCount(300, 20, 1), 9);
    EXPECT_EQ(ComputeMipLevelCount(1, 1024, 1), 11);
    // The third dimension counts too: 64 halves down to 1 in seven levels.
    EXPECT_EQ(ComputeMipLevelCount(1, 1, 64), 7);

    EXPECT_EQ(ComputeMipChainSize(4, 4, kTexFormatRGBA32, 3), 64 + 16 + 4);
    // Block formats keep a whole block for the small levels.
    EXPECT_EQ(ComputeMipChainSize(8, 8, kTexFormatDXT1, 4), 32 + 8 + 8 + 8);
    EXPECT_EQ(ComputeMipChainSize(4, 4, kTexFormatRGBA32, 0), 0);
    // A zero dimension empties the whole chain; it is not raised to 1 as a shrinking level's side
    // is.
    EXPECT_EQ(ComputeMipChainSize(0, 4, kTexFormatRGBA32, 3), 0);
    // The levels are 4x2, 2x1 and 1x1, with the height held at 1 once it gets there.
    EXPECT_EQ(ComputeFullMipChainSize(4, 2, kTexFormatRGB24), 24 + 6 + 3);
}

TEST(TextureFormat, HugeSizesSaturateInsteadOfWrapping)
{
    // The true size, 160,000,000,000 bytes, does not fit in an int, so the result is pinned to the
    // largest one.
    EXPECT_EQ(ComputeTextureImageSize(100000, 100000, kTexFormatARGBFloat), 0x7FFFFFFF);
    // Level 0 alone needs 10,000,000,000 bytes; only the sign of the total is checked.
    EXPECT_GT(ComputeFullMipChainSize(50000, 50000, kTexFormatRGBA32), 0);
}

TEST(TextureFormat, FormatSetsAndGranules)
{
    struct Case
    {
        int format, bpp;
        bool valid, compressed, image;
        // These have fallbacks rather than errors: an invalid format reports 1, 1 and 16. ASTC
        // also reports a block size of 1 despite being compressed, so 1 does not imply an
        // uncompressed format.
        int granule, blockSize, blockBytes;
    } cases[] = {
        {0, 0, false, false, false, 1, 1, 16},
        {kTexFormatAlpha8, 1, true, false, true, 1, 1, 16},
        {kTexFormatAlpha16, 2, true, false, false, 1, 1, 16},
        {kTexFormatDXT1, 0, true, true, false, 4, 4, 8},
        {kTexFormatDXT5, 0, true, true, false, 4, 4, 16},
        {kTexFormatBGRA32, 4, true, false, true, 1, 1, 16},
        {15, 0, false, false, false, 1, 1, 16},
        {kTexFormatRGBAHalf, 8, true, false, true, 1, 1, 16},
        {18, 0, false, false, false, 1, 1, 16},
        {kTexFormatPVRTC_RGB2, 0, true, true, false, 1, 16, 16},
        {kTexFormatPVRTC_RGBA4, 0, true, true, false, 1, 8, 16},
        {kTexFormatETC_RGB4, 0, true, true, false, 4, 4, 8},
        {kTexFormatATC_RGBA8, 0, true, true, false, 4, 4, 16},
        {37, 0, false, false, false, 1, 1, 16},
        {kTexFormatATF_RGB_DXT1, 0, true, true, false, 1, 1, 16},
        {kTexFormatEAC_R_SIGNED, 0, true, true, false, 4, 4, 8},
        {kTexFormatETC2_RGBA1, 0, true, true, false, 4, 4, 8},
        {kTexFormatETC2_RGBA8, 0, true, true, false, 4, 4, 16},
        {kTexFormatASTC_RGB_4x4, 0, true, true, false, 1, 1, 16},
        {kTexFormatASTC_RGBA_12x12, 0, true, true, false, 1, 1, 16},
        {60, 0, false, false, false, 1, 1, 16},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TextureFormatBytesPerPixel(c.format), c.bpp) << c.format;
        EXPECT_EQ(IsValidTextureFormat(c.format), c.valid) << c.format;
        EXPECT_EQ(IsCompressedTextureFormat(c.format), c.compressed) << c.format;
        EXPECT_EQ(IsImageTextureFormat(c.format), c.image) << c.format;
        EXPECT_EQ(GetTextureSizeGranule(c.format), c.granule) << c.format;
        EXPECT_EQ(TextureFormatBlockSize(c.format), c.blockSize) << c.format;
        EXPECT_EQ(CompressedBlockBytes(c.format), c.blockBytes) << c.format;
    }
    // Seven 2-byte pixels give 14, so rows are not padded to a multiple of four.
    EXPECT_EQ(TextureFormatRowBytes(7, kTexFormatRGB565), 14);
}
} // namespace
