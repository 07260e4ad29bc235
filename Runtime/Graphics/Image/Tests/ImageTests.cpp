/*
 * Exercises the picture classes on small buffers whose results can be worked out by hand.
 * ImageReference comes first, as a view over the test's own bytes: when it counts as valid, what
 * blitting from an empty one does, and how clipping narrows it. Image, which owns its memory, is
 * then checked for alignment, buffer reuse in Reformat and resampling. Several expectations rest
 * on exact row sizes, so a change to row padding shows up here.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Graphics/Image/Image.h"

namespace
{
TEST(Image, ReferencesHoldDataOnlyForUncompressedPictures)
{
    uint8_t bytes[64] = {};
    struct Case
    {
        int width, height, format;
        bool hasData;
    } cases[] = {
        {4, 4, kTexFormatRGBA32, true},   {4, 4, kTexFormatDXT5, false},    {0, 4, kTexFormatRGBA32, false},
        {4, -1, kTexFormatRGBA32, false}, {2, 2, kTexFormatRGBAHalf, true}, {2, 2, kTexFormatAlpha16, false},
    };
    // The same 64 bytes and row size of 16 serve all the cases, so the outcome depends on size and
    // format alone. kTexFormatAlpha16 is expected to be invalid as well.
    for (const Case& c : cases)
        EXPECT_EQ(ImageReference(c.width, c.height, 16, c.format, bytes).IsValidImage(), c.hasData)
            << c.width << "x" << c.height << " of format " << c.format;

    // Blitting from an empty reference does nothing.
    uint8_t target[16];
    std::memset(target, 0x5A, sizeof(target));
    ImageReference dst(2, 2, 8, kTexFormatRGBA32, target);
    dst.BlitImage(ImageReference(4, 4, 16, kTexFormatDXT5, bytes));
    EXPECT_EQ(target[0], 0x5A);
}

TEST(Image, ClipImageStaysInsideThePicture)
{
    uint8_t bytes[10 * 6 * 3] = {};
    const ImageReference image(10, 6, 30, kTexFormatRGB24, bytes);
    struct Case
    {
        int x, y, w, h;
        int ox, oy, ow, oh;
    } cases[] = {
        {2, 1, 3, 2, 2, 1, 3, 2},   {-3, -1, 5, 4, 0, 0, 5, 4}, {8, 4, 10, 10, 8, 4, 2, 2},
        {20, 2, 3, 3, 10, 2, 0, 3}, {1, 1, -5, 2, 1, 1, 0, 2},  {1, 1, 2147483647, 1, 1, 1, 9, 1},
    };
    // A negative origin moves to 0 while the size is kept, so -3,-1,5,4 gives 0,0,5,4 and not a
    // width of 2. An origin past the edge stops at the edge with width 0. The width of 2147483647
    // at x 1 must come out as 10 - 1 = 9, although x + w would overflow an int.
    for (const Case& c : cases)
    {
        const ImageReference clip = image.ClipImage(c.x, c.y, c.w, c.h);
        EXPECT_EQ(clip.GetWidth(), c.ow) << c.x << "," << c.y;
        EXPECT_EQ(clip.GetHeight(), c.oh) << c.x << "," << c.y;
        EXPECT_EQ(clip.GetRowBytes(), 30);
        if (clip.IsValidImage())
        {
            // For the clip at 8,4 this is bytes + 4 * 30 + 8 * 3, or 144 bytes in.
            EXPECT_EQ(clip.GetImageData(), bytes + c.oy * 30 + c.ox * 3);
        }
    }
    const ImageReference empty = ImageReference(0, 0, 0, kTexFormatAlpha8, nullptr).ClipImage(0, 0, 1, 1);
    EXPECT_FALSE(empty.IsValidImage());
    EXPECT_EQ(empty.GetFormat(), kTexFormatAlpha8);
}

TEST(Image, OwnsAnAlignedBufferWithSpareBytes)
{
    Image image(3, 5, kTexFormatRGB24);
    ASSERT_TRUE(image.IsValidImage());
    EXPECT_EQ(image.GetRowBytes(), 9);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetImageData()) % 16, 0u);
    // The spare bytes after the last row are writable.
    std::memset(image.GetImageData(), 1, 9 * 5 + GetMaxPixelSize());
    EXPECT_FALSE(Image(4, 4, kTexFormatDXT1).IsValidImage());
    EXPECT_FALSE(Image(0, 4, kTexFormatRGB24).IsValidImage());
}

TEST(Image, ReformatKeepsTheBufferWhenItIsLargeEnough)
{
    Image image(4, 4, kTexFormatRGBA32);
    uint8_t* const buffer = image.GetImageData();
    image.Reformat(2, 2, kTexFormatRGBA32);
    EXPECT_EQ(image.GetImageData(), buffer) << "a smaller picture needs no new buffer";
    EXPECT_EQ(image.GetRowBytes(), 8);
    image.Reformat(2, 2, kTexFormatRGBA32, true);
    EXPECT_NE(image.GetWidth(), 0);
    image.Reformat(8, 8, kTexFormatRGBA32);
    EXPECT_TRUE(image.IsValidImage());
    // Writes 16 bytes beyond the 256 bytes of pixels, so a buffer that Reformat has grown must
    // carry spare bytes too.
    std::memset(image.GetImageData(), 0, 8 * 8 * 4 + 16);
    image.Reformat(4, 4, kTexFormatDXT1);
    EXPECT_FALSE(image.IsValidImage());
}

TEST(Image, ResampleToConvertsAndScales)
{
    Image image(2, 1, kTexFormatRGBA32);
    const uint8_t pixels[8] = {0, 0, 0, 0, 200, 100, 50, 254};
    std::memcpy(image.GetImageData(), pixels, 8);
    // The middle of the three new pixels lies halfway between the two old ones: (0 + 200) / 2 =
    // 100 for red and (0 + 254) / 2 = 127 for alpha.
    image.ResampleTo(3, 1, kTexFormatRGBA32, kBlitBilinear);
    ASSERT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetImageData()[4], 100);
    EXPECT_EQ(image.GetImageData()[7], 127);
    image.ResampleTo(3, 1, kTexFormatARGB32);
    EXPECT_EQ(image.GetFormat(), kTexFormatARGB32);
    EXPECT_EQ(image.GetImageData()[8 + 0], 254) << "alpha moved to the first byte";
}
} // namespace
