/*
 * Checks the JPEG decoder against files built by MakeJpeg, and the encoder by decoding what it
 * wrote. Decoding goes through an ImageBufferTarget, which lets the codec size and fill the Image
 * it wraps; the pictures come back as RGB24 with the top row stored last. JPEG is lossy, so
 * colours are compared within a tolerance and sampled away from edges. Later cases cover damaged
 * input, output too large for one work buffer and an error raised inside libjpeg.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>

#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Image/JPEGCodec.h"
#include "Runtime/Graphics/Image/Tests/PictureFixtures.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"

namespace JPEGCodecTests
{
bool Decode(const std::vector<uint8_t>& jpeg, Image& image)
{
    ImageBufferTarget target(image);
    return LoadJPEGIntoTexture(target, jpeg.data(), jpeg.size());
}

// Pixel (x, y) from the top of the picture.
const uint8_t* Top(const Image& image, int x, int y)
{
    // Texture row 0 is the bottom: in a picture 16 high, y 2 from the top is row 13. The step of 3
    // bytes holds only for RGB24.
    return image.GetRowPtr(image.GetHeight() - 1 - y) + x * 3;
}

TEST(JPEGCodec, ColourPicturesDecodeTopRowLast)
{
    // 16x16: top half red, bottom half blue (flat areas survive JPEG well).
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            rgb.insert(rgb.end(), y < 8 ? std::initializer_list<uint8_t>{250, 10, 10}
                                        : std::initializer_list<uint8_t>{10, 10, 250});
    Image image;
    ASSERT_TRUE(Decode(MakeJpeg(16, 16, 3, rgb, 100), image));
    EXPECT_EQ(image.GetFormat(), kTexFormatRGB24);
    EXPECT_NEAR(Top(image, 3, 2)[0], 250, 4) << "red stays in the red channel";
    EXPECT_NEAR(Top(image, 3, 2)[2], 10, 4);
    EXPECT_NEAR(image.GetRowPtr(0)[2], 250, 4) << "the bottom of the picture is texture row 0";
}

TEST(JPEGCodec, GreyPicturesFillAllThreeChannels)
{
    std::vector<uint8_t> grey(8 * 8);
    for (int i = 0; i < 64; ++i)
        grey[i] = uint8_t(i < 32 ? 40 : 200);
    Image image;
    ASSERT_TRUE(Decode(MakeJpeg(8, 8, 1, grey, 100), image));
    EXPECT_EQ(image.GetFormat(), kTexFormatRGB24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* p = Top(image, x, y);
            // The channels must match exactly, since one grey sample fills all three; only the
            // grey level itself gets a tolerance.
            EXPECT_EQ(p[0], p[1]);
            EXPECT_EQ(p[1], p[2]);
            EXPECT_NEAR(p[0], y < 4 ? 40 : 200, 3);
        }
}

TEST(JPEGCodec, FourComponentPicturesAreRefused)
{
    const std::vector<uint8_t> cmyk(8 * 8 * 4, 100);
    Image image;
    LogRecorder log;
    EXPECT_FALSE(Decode(MakeJpeg(8, 8, 4, cmyk), image));
}

TEST(JPEGCodec, DamagedDataNeverCrashes)
{
    std::vector<uint8_t> rgb(32 * 32 * 3);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(5);
    for (uint8_t& b : rgb)
        b = uint8_t(random());
    const std::vector<uint8_t> good = MakeJpeg(32, 32, 3, rgb);
    LogRecorder log;
    Image image;
    EXPECT_FALSE(Decode({}, image)) << "no bytes: only the substitute end marker";
    EXPECT_FALSE(Decode(std::vector<uint8_t>{0xFF, 0xD8, 0x00, 0x01, 0x02}, image)) << "garbage after the start marker";
    // Cut in the entropy-coded data: the rest reads as an early end and the
    // picture keeps its size.
    Image cut;
    EXPECT_TRUE(Decode(std::vector<uint8_t>(good.begin(), good.begin() + good.size() * 3 / 4), cut));
    EXPECT_EQ(cut.GetWidth(), 32);
    // Every one-byte corruption of the header area fails or decodes, never crashes.
    for (size_t i = 2; i < 200 && i < good.size(); ++i)
    {
        std::vector<uint8_t> bad = good;
        bad[i] ^= 0xA5;
        Image any;
        Decode(bad, any);
    }
}

TEST(JPEGCodec, EncodedPicturesDecodeCloseToTheSource)
{
    struct Case
    {
        int format;
    } cases[] = {{kTexFormatRGB24}, {kTexFormatRGBA32}, {kTexFormatARGB32}, {kTexFormatRGB565}};
    for (const Case& c : cases)
    {
        Image source(24, 16, c.format);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                SetImagePixel(source, x, y, true, ColorRGBAf(x < 12 ? 1.0f : 0.0f, y < 8 ? 0.8f : 0.2f, 0.4f, 1.0f));
        DynamicArray<uint8_t> bytes;
        ASSERT_TRUE(EncodeImageToJPEG(source, bytes, 100));
        ASSERT_GT(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);
        Image decoded;
        ASSERT_TRUE(Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), decoded));
        // The colours change at x 12 and y 8, and these samples stay well clear of both edges.
        // Source and decoded picture are read at the same texture row, so an encoder that wrote
        // the rows upside down would swap the greens of 0.8 and 0.2, about 204 and 51.
        for (int y : {2, 13})
            for (int x : {3, 20})
            {
                // Reading the wanted colour back from the source keeps the rounding of RGB565 out
                // of the comparison.
                const ColorRGBA32 want = GetImagePixel(source.GetImageData(), 24, 16, c.format, true, x, y);
                const uint8_t* got = decoded.GetRowPtr(y) + x * 3;
                EXPECT_NEAR(got[0], want.r, 8) << "format " << c.format << " at " << x << "," << y;
                EXPECT_NEAR(got[1], want.g, 8) << "format " << c.format << " at " << x << "," << y;
                EXPECT_NEAR(got[2], want.b, 8) << "format " << c.format << " at " << x << "," << y;
            }
    }
}

TEST(JPEGCodec, LargeOutputIsHandedOverInPiecesAsOneFile)
{
    Image noise(384, 384, kTexFormatRGB24);
    std::mt19937 random(11);
    // Grey noise: large output, and no colour for chroma subsampling to blur.
    for (int i = 0; i < 384 * 384; ++i)
        std::memset(noise.GetImageData() + i * 3, int(random() & 0xFF), 3);
    DynamicArray<uint8_t> bytes;
    ASSERT_TRUE(EncodeImageToJPEG(noise, bytes, 100));
    // With 131070 bytes or less the joining of several pieces would go untested, so the test stops
    // here.
    ASSERT_GT(bytes.size(), 65535u * 2) << "the picture should need several work buffers";
    Image decoded;
    ASSERT_TRUE(Decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), decoded));
    int close = 0;
    for (int i = 0; i < 384 * 384 * 3; ++i)
        close += std::abs(int(decoded.GetImageData()[i]) - int(noise.GetImageData()[i])) <= 8;
    // More than 398131 of the 442368 samples must lie within 8 of the source. The remaining tenth
    // leaves room for coding loss on noise.
    EXPECT_GT(close, 384 * 384 * 3 * 9 / 10) << "the pieces were not joined in order";
}

TEST(JPEGCodec, LibraryErrorsFailTheEncoderInsteadOfEndingTheProcess)
{
    // Wider than the format allows: libjpeg raises a fatal error.
    Image wide(70000, 1, kTexFormatRGB24);
    std::memset(wide.GetImageData(), 0, 70000 * 3);
    DynamicArray<uint8_t> bytes;
    // The stock error_exit of libjpeg calls exit(), which would end the whole test run. Getting
    // false back shows that the encoder handles the error itself.
    EXPECT_FALSE(EncodeImageToJPEG(wide, bytes, 75));
}
} // namespace JPEGCodecTests
