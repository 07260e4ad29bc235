/*
 * Runs LoadImageIntoTexture on encoded bytes built in memory and checks the resulting size,
 * format, mips, pixels and the uploads seen by the recording device. Undecodable bytes and an
 * oversized picture still return true and leave an 8-wide error picture, so width rather than the
 * return value tells the outcomes apart. Pixel rows count from the bottom of the picture, while
 * the PNG fixture lists them from the top.
 */
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/Tests/PictureFixtures.h"
#include "Runtime/Graphics/Tests/TextureTestFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageLoading.h"

namespace
{
class TextureImageLoadingTest : public TextureTest
{
};

// A 3 x 2 RGB picture, top row (10, 20, 30) (40, 50, 60) (70, 80, 90), bottom row doubled.
std::vector<uint8_t> SmallPng()
{
    // Three channels for each of three pixels make the 9 values in a row.
    PngPicture picture;
    picture.width = 3, picture.height = 2;
    picture.rows = {{10, 20, 30, 40, 50, 60, 70, 80, 90}, {20, 40, 60, 80, 100, 120, 140, 160, 180}};
    return MakePng(picture);
}
} // namespace

TEST_F(TextureImageLoadingTest, UnreadableBytesBecomeTheErrorPicture)
{
    const uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Size 0 comes with a valid pointer, so it covers empty input rather than null input.
    for (size_t size : {size_t(0), sizeof(garbage)})
    {
        Texture2D& texture = Make<Texture2D>();
        ASSERT_TRUE(texture.InitTexture(16, 16, kTexFormatARGB32, kTextureInitMipMap));
        // Cleared after InitTexture, so the count below covers the load alone.
        TextureTestDevice::ClearCalls();
        ASSERT_TRUE(LoadImageIntoTexture(texture, garbage, size));
        EXPECT_EQ(texture.GetDataWidth(), 8);
        EXPECT_EQ(texture.GetTextureFormat(), kTexFormatRGB24);
        EXPECT_FALSE(texture.HasMipMap()) << "the error picture has no mips";
        EXPECT_EQ(TextureTestDevice::CountCalls("UploadTexture2D"), 1);
        ColorRGBAf colors[64];
        ASSERT_TRUE(texture.GetPixels(0, 0, 8, 8, 0, colors));
        // The bottom row first: white but for columns 3 and 4.
        for (int x = 0; x < 8; ++x)
        {
            // Red and white both have a red channel of 1, so green is what separates them.
            const bool red = x == 3 || x == 4;
            EXPECT_EQ(colors[x].r, 1.0f) << x;
            EXPECT_EQ(colors[x].g, red ? 0.0f : 1.0f) << x;
        }
    }
}

TEST_F(TextureImageLoadingTest, APictureFillsTheTextureKeepsItsMipFlagAndUploads)
{
    const std::vector<uint8_t> png = SmallPng();
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32, kTextureInitMipMap));
    TextureTestDevice::ClearCalls();
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size()));
    EXPECT_EQ(texture.GetDataWidth(), 3);
    EXPECT_EQ(texture.GetDataHeight(), 2);
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(texture.HasMipMap());
    ColorRGBAf colors[6];
    ASSERT_TRUE(texture.GetPixels(0, 0, 3, 2, 0, colors));
    // Index 0 is the first pixel of the doubled row, 20; index 3 is one width of 3 further on, the
    // start of the top row, 10.
    EXPECT_FLOAT_EQ(colors[0].r, 20.0f / 255.0f) << "row 0 is the bottom of the picture";
    EXPECT_FLOAT_EQ(colors[3].r, 10.0f / 255.0f);
    // Rebuilt mips: the 1 x 1 level averages the picture.
    ColorRGBAf last;
    ASSERT_TRUE(texture.GetPixels(0, 0, 1, 1, 1, &last));
    EXPECT_GT(last.r, 0.0f);
    EXPECT_EQ(TextureTestDevice::CountCalls("UploadTexture2D"), 1);
}

TEST_F(TextureImageLoadingTest, APictureOfTheSameSizeIsWrittenInPlace)
{
    const std::vector<uint8_t> png = SmallPng();
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(texture.InitTexture(3, 2, kTexFormatARGB32));
    // Size, format and lack of mips already match what the load produces, so the same address
    // afterwards shows that nothing was reallocated.
    const uint8_t* buffer = texture.GetRawImageData();
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size()));
    EXPECT_EQ(texture.GetRawImageData(), buffer);
}

TEST_F(TextureImageLoadingTest, MarkNonReadableDropsTheDataAfterUpload)
{
    const std::vector<uint8_t> png = SmallPng();
    Texture2D& texture = Make<Texture2D>();
    // This texture never had InitTexture called. The upload has to come before the data is
    // dropped, since no bytes remain to upload from later.
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size(), false, true));
    EXPECT_FALSE(texture.IsReadable());
    EXPECT_TRUE(texture.IsUnreloadable());
    EXPECT_EQ(texture.GetRawImageData(), nullptr);
    EXPECT_TRUE(texture.IsUploaded());
}

TEST_F(TextureImageLoadingTest, PicturesLargerThanATextureAreNotDecoded)
{
    PngPicture picture;
    // One pixel past the limit in width only; gray takes one byte per pixel, so the row holds
    // exactly width bytes.
    picture.width = kMaxTextureSide + 1, picture.height = 1, picture.colorType = PNG_COLOR_TYPE_GRAY;
    picture.rows.assign(1, std::vector<uint8_t>(size_t(picture.width), 200));
    const std::vector<uint8_t> png = MakePng(picture);
    Texture2D& texture = Make<Texture2D>();
    ASSERT_TRUE(LoadImageIntoTexture(texture, png.data(), png.size()));
    EXPECT_EQ(texture.GetDataWidth(), 8) << "the error picture stands in";
}
