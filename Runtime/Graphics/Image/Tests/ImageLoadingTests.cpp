/*
 * Checks that DecodeImageIntoTexture leaves a usable picture in its target whatever bytes it gets:
 * a decoded JPEG or PNG, or else a fixed 8 by 8 error picture. Each test wraps an Image in an
 * ImageBufferTarget, decodes into it and then inspects the Image itself. ExpectErrorPicture is the
 * shared check for the fallback cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Image/ImageLoading.h"
#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Image/Tests/PictureFixtures.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"

namespace
{
// Size and format are asserted first, because the pixel read below fills exactly 64 colours and
// relies on both.
void ExpectErrorPicture(const Image& image)
{
    ASSERT_EQ(image.GetWidth(), 8);
    ASSERT_EQ(image.GetHeight(), 8);
    ASSERT_EQ(image.GetFormat(), kTexFormatRGB24);
    ColorRGBAf colours[64];
    ASSERT_TRUE(GetImagePixelBlock(image.GetImageData(), 8, 8, kTexFormatRGB24, 0, 0, 8, 8, colours));
    // The bottom row first: white except columns 3 and 4.
    for (int x = 0; x < 8; ++x)
    {
        const bool red = x == 3 || x == 4;
        EXPECT_EQ(colours[x], red ? ColorRGBAf(1, 0, 0, 1) : ColorRGBAf(1, 1, 1, 1)) << "bottom row, column " << x;
    }
    // The top row: W W R R R R W W.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(colours[56 + x].g, (x >= 2 && x <= 5) ? 0.0f : 1.0f) << "top row, column " << x;
    // The gap between the mark and its dot (row 3 from the bottom) is all white.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(colours[16 + x], ColorRGBAf(1, 1, 1, 1));
}

TEST(ImageLoading, UnreadableBytesGiveTheErrorPicture)
{
    const std::string garbage = "this is neither a JPEG nor a PNG file";
    for (size_t size : {garbage.size(), size_t(0)})
    {
        // The image starts with another size and format, so a decode that leaves it alone cannot
        // pass as the error picture.
        Image image(3, 3, kTexFormatARGB32);
        ImageBufferTarget target(image);
        LogRecorder log;
        // Bytes that cannot be decoded still return true: the target has received a picture, only
        // not the requested one. A size of zero takes the same path.
        EXPECT_TRUE(DecodeImageIntoTexture(target, garbage.data(), size)) << size << " bytes";
        ExpectErrorPicture(image);
    }
}

TEST(ImageLoading, JPEGAndPNGBytesPickTheirDecoder)
{
    const std::vector<uint8_t> grey(8 * 8, 100);
    const std::vector<uint8_t> jpeg = MakeJpeg(8, 8, 1, grey, 100);
    Image a;
    ImageBufferTarget ta(a);
    ASSERT_TRUE(DecodeImageIntoTexture(ta, jpeg.data(), jpeg.size()));
    EXPECT_EQ(a.GetFormat(), kTexFormatRGB24);
    // JPEG is lossy, so even flat grey at quality 100 is allowed to drift by two.
    EXPECT_NEAR(a.GetImageData()[0], 100, 2);

    PngPicture picture;
    picture.width = 2, picture.height = 2, picture.colorType = PNG_COLOR_TYPE_GRAY;
    // Rows are given from the top, while the image stores the bottom row first. Pixel (0, 0) is
    // therefore 3, not 1, and the grey value is repeated in the three colour channels.
    picture.rows = {{1, 2}, {3, 4}};
    const std::vector<uint8_t> png = MakePng(picture);
    Image b;
    ImageBufferTarget tb(b);
    LogRecorder log; // the JPEG decoder's complaint about PNG bytes
    ASSERT_TRUE(DecodeImageIntoTexture(tb, png.data(), png.size()));
    EXPECT_EQ(b.GetFormat(), kTexFormatARGB32);
    EXPECT_EQ(GetImagePixel(b.GetImageData(), 2, 2, kTexFormatARGB32, true, 0, 0), ColorRGBA32(3, 3, 3, 255));
}

TEST(ImageLoading, APictureTheTargetRefusesBecomesTheErrorPicture)
{
    PngPicture picture;
    picture.width = 64, picture.height = 64, picture.colorType = PNG_COLOR_TYPE_GRAY;
    picture.rows.assign(64, std::vector<uint8_t>(64, 9));
    const std::vector<uint8_t> png = MakePng(picture);
    Image image;
    // The limit of 16 refuses the 64 by 64 picture but still admits the 8 by 8 error picture that
    // replaces it.
    ImageBufferTarget small(image, 16);
    LogRecorder log;
    EXPECT_TRUE(DecodeImageIntoTexture(small, png.data(), png.size()));
    EXPECT_EQ(log.Count("The texture refused the size of the PNG picture"), 1);
    ExpectErrorPicture(image);
}
} // namespace
