/*
 * Checks the PNG decoder against files written by MakePng, then the encoder by decoding its own
 * output. Decode wraps an Image in an ImageBufferTarget, and results come back as ARGB32 whatever
 * colour type the file had. PNG is lossless, so apart from the gamma case pixels are compared
 * exactly; Top and the raw offsets allow for file row 0 landing in the last texture row. Targets
 * with a size limit, or with a smaller buffer than promised, check that the decoder gives up
 * instead of writing outside what it was given.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Image/PNGCodec.h"
#include "Runtime/Graphics/Image/Tests/PictureFixtures.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"

namespace PNGCodecTests
{
// Pixel (x, y) counted from the top of the picture, as (r, g, b, a).
ColorRGBA32 Top(const Image& image, int x, int y)
{
    // y is turned round because texture row 0 is the bottom: with 2 rows, y 0 from the top reads
    // row 1.
    return GetImagePixel(image.GetImageData(), image.GetWidth(), image.GetHeight(), image.GetFormat(), true, x,
                         image.GetHeight() - 1 - y);
}

bool Decode(const std::vector<uint8_t>& png, Image& image)
{
    ImageBufferTarget target(image);
    return LoadPNGIntoTexture(target, png.data(), png.size());
}

TEST(PNGCodec, PaletteWithTransparencyBecomesARGB32)
{
    PngPicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.colorType = PNG_COLOR_TYPE_PALETTE;
    picture.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Two alphas for three colours: a tRNS table may be shorter than the palette, which leaves
    // entry 2 without an alpha of its own.
    picture.paletteAlpha = {255, 128};
    picture.rows = {{0, 1, 2}, {2, 1, 0}};
    Image image;
    ASSERT_TRUE(Decode(MakePng(picture), image));
    EXPECT_EQ(image.GetFormat(), kTexFormatARGB32);
    EXPECT_EQ(Top(image, 0, 0), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(Top(image, 1, 0), ColorRGBA32(0, 255, 0, 128));
    EXPECT_EQ(Top(image, 2, 0), ColorRGBA32(0, 0, 255, 255)) << "entries past the alpha table are opaque";
    EXPECT_EQ(Top(image, 0, 1), ColorRGBA32(0, 0, 255, 255));
}

TEST(PNGCodec, GreyWithTransparentValueGetsAlpha)
{
    PngPicture picture;
    picture.width = 3;
    picture.height = 1;
    picture.colorType = PNG_COLOR_TYPE_GRAY;
    picture.transparentGrey = 77;
    picture.rows = {{10, 77, 250}};
    Image image;
    ASSERT_TRUE(Decode(MakePng(picture), image));
    EXPECT_EQ(Top(image, 0, 0), ColorRGBA32(10, 10, 10, 255));
    // Only the alpha is compared, so the colour kept under a fully transparent pixel is left open.
    EXPECT_EQ(Top(image, 1, 0).a, 0) << "the transparent grey";
    EXPECT_EQ(Top(image, 2, 0), ColorRGBA32(250, 250, 250, 255));
}

TEST(PNGCodec, EveryColourTypeAndDepthDecodes)
{
    struct Case
    {
        const char* what;
        PngPicture picture;
        ColorRGBA32 topLeft, bottomRight;
    };
    std::vector<Case> cases;
    {
        PngPicture s;
        s.width = 4, s.height = 2, s.colorType = PNG_COLOR_TYPE_GRAY, s.bitDepth = 2;
        s.rows = {{0b00011011}, {0b11100100}}; // values 0,1,2,3 then 3,2,1,0
        cases.push_back({"2-bit grey expands to 8 bits", s, {0, 0, 0, 255}, {0, 0, 0, 255}});
    }
    {
        PngPicture s;
        s.width = 2, s.height = 2, s.colorType = PNG_COLOR_TYPE_RGB, s.bitDepth = 16;
        // Samples are two bytes, high byte first, so a pixel takes 6 bytes and a row 12. The first
        // pixel is 0x1234, 0xABCD, 0xFFFF and reduces to 0x12, 0xAB, 0xFF.
        s.rows = {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0},
                  {0, 0, 0, 0, 0, 0, 0x80, 0x7F, 0x01, 0, 0, 0}};
        cases.push_back({"16-bit RGB keeps the high bytes", s, {0x12, 0xAB, 0xFF, 255}, {0x80, 0x01, 0x00, 255}});
    }
    {
        PngPicture s;
        s.width = 2, s.height = 1, s.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        s.rows = {{40, 200, 90, 10}};
        cases.push_back({"grey with alpha", s, {40, 40, 40, 200}, {90, 90, 90, 10}});
    }
    {
        PngPicture s;
        s.width = 2, s.height = 1, s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        s.rows = {{1, 2, 3, 4, 5, 6, 7, 8}};
        cases.push_back({"RGBA", s, {1, 2, 3, 4}, {5, 6, 7, 8}});
    }
    for (Case& c : cases)
    {
        // Both corners of the 2-bit picture are black and would pass even if the samples were not
        // scaled, so other pixels are compared instead. Two bits widen to eight in steps of 255 /
        // 3 = 85: value 1 becomes 85 and value 3 becomes 255.
        if (c.picture.bitDepth == 2)
        {
            Image image;
            ASSERT_TRUE(Decode(MakePng(c.picture), image)) << c.what;
            EXPECT_EQ(Top(image, 1, 0), ColorRGBA32(85, 85, 85, 255)) << c.what;
            EXPECT_EQ(Top(image, 3, 0), ColorRGBA32(255, 255, 255, 255)) << c.what;
            EXPECT_EQ(Top(image, 0, 1), ColorRGBA32(255, 255, 255, 255)) << c.what;
            continue;
        }
        Image image;
        ASSERT_TRUE(Decode(MakePng(c.picture), image)) << c.what;
        EXPECT_EQ(Top(image, 0, 0), c.topLeft) << c.what;
        EXPECT_EQ(Top(image, image.GetWidth() - 1, image.GetHeight() - 1), c.bottomRight) << c.what;
    }
}

// Red depends on x alone and green on y alone, so a pixel that lands in the wrong place has the
// wrong colour. Up to 16 x 16 nothing wraps: the largest values are 15 * 9 = 135 and 15 * 13 =
// 195. Alpha drops by one per step, so it differs between neighbours too.
PngPicture Gradient(int width, int height, bool interlaced)
{
    PngPicture s;
    s.width = width, s.height = height, s.colorType = PNG_COLOR_TYPE_RGB_ALPHA, s.interlaced = interlaced;
    for (int y = 0; y < height; ++y)
    {
        std::vector<uint8_t> row;
        for (int x = 0; x < width; ++x)
            row.insert(row.end(), {uint8_t(x * 9), uint8_t(y * 13), uint8_t(x ^ y), uint8_t(255 - x - y)});
        s.rows.push_back(row);
    }
    return s;
}

TEST(PNGCodec, InterlacedPicturesMatchTheirPlainTwin)
{
    // Neither 13 nor 11 is a multiple of 8, so the Adam7 passes also have to deal with incomplete
    // 8 x 8 tiles at the right and bottom edges.
    Image plain, interlaced;
    ASSERT_TRUE(Decode(MakePng(Gradient(13, 11, false)), plain));
    ASSERT_TRUE(Decode(MakePng(Gradient(13, 11, true)), interlaced));
    // Asserted before the comparison, which reads 13 * 11 * 4 = 572 bytes from each buffer and
    // relies on rows without padding.
    ASSERT_EQ(interlaced.GetWidth(), 13);
    EXPECT_EQ(0, std::memcmp(plain.GetImageData(), interlaced.GetImageData(), 13 * 11 * 4));
    // File row 0 is the top: it lands in the last texture row.
    EXPECT_EQ(Top(plain, 5, 0), ColorRGBA32(45, 0, 5, 250));
    // Row 10 is the last of 11 and each pixel takes 4 bytes; the 1 skips alpha, which comes first
    // in ARGB32, to reach red: 5 * 9 = 45.
    EXPECT_EQ(plain.GetImageData()[(10 * 13 + 5) * 4 + 1], 45) << "file row 0 is not texture row height - 1";
}

TEST(PNGCodec, GammaChunkIsCorrectedForScreenGamma2)
{
    PngPicture s;
    s.width = 1, s.height = 1, s.colorType = PNG_COLOR_TYPE_GRAY, s.gamma = 0.45455;
    s.rows = {{128}};
    Image image;
    ASSERT_TRUE(Decode(MakePng(s), image));
    // The exponent is 1 / 0.9091, about 1.1, which darkens 128 to about 119.5. An uncorrected 128
    // falls outside the tolerance of 1.
    const double expected = 255.0 * std::pow(128.0 / 255.0, 1.0 / (0.45455 * 2.0));
    EXPECT_NEAR(Top(image, 0, 0).r, expected, 1.0);
}

TEST(PNGCodec, SameSizedARGB32TargetIsOverwrittenInPlace)
{
    Image image(13, 11, kTexFormatARGB32);
    uint8_t* const buffer = image.GetImageData();
    ASSERT_TRUE(Decode(MakePng(Gradient(13, 11, false)), image));
    // The same address means that no new buffer was allocated, so pointers taken before the decode
    // stay usable.
    EXPECT_EQ(image.GetImageData(), buffer);
}

TEST(PNGCodec, DamagedDataFailsCleanly)
{
    const std::vector<uint8_t> good = MakePng(Gradient(16, 16, false));
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    cases.push_back({"seven signature bytes", std::vector<uint8_t>(good.begin(), good.begin() + 7)});
    cases.push_back({"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)});
    cases.push_back({"cut inside the image data", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)});
    std::vector<uint8_t> badCrc = good;
    // The signature fills bytes 0 to 7 and the IHDR chunk bytes 8 to 32. Byte 40 is therefore in
    // the next chunk, on the last of its four type letters.
    badCrc[40] ^= 0x55;
    cases.push_back({"corrupted chunk", badCrc});
    std::vector<uint8_t> notPng = good;
    // Byte 1 of the signature is the letter P.
    notPng[1] = 'X';
    cases.push_back({"wrong signature", notPng});
    for (const auto& [what, bytes] : cases)
    {
        Image image;
        LogRecorder log;
        EXPECT_FALSE(Decode(bytes, image)) << what;
    }
}

TEST(PNGCodec, PicturesLargerThanTheTargetAllowsAreRefused)
{
    // The header claims 20000 x 1: refused before any row is allocated.
    PngPicture s;
    s.width = 20000, s.height = 1, s.colorType = PNG_COLOR_TYPE_GRAY;
    s.rows = {std::vector<uint8_t>(20000, 7)};
    Image image;
    EXPECT_FALSE(Decode(MakePng(s), image));
    EXPECT_FALSE(image.IsValidImage());

    // A target that refuses the size stops the decoder with a message.
    Image small;
    // The limit of 8 is below the 16 x 16 of the picture, while the default limit is what stops
    // the 20000 above.
    ImageBufferTarget target(small, 8);
    const std::vector<uint8_t> png = MakePng(Gradient(16, 16, false));
    LogRecorder log;
    EXPECT_FALSE(LoadPNGIntoTexture(target, png.data(), png.size()));
    EXPECT_EQ(log.Last(), "The texture refused the size of the PNG picture");
}

// A target that claims to take the new size but keeps a smaller buffer.
class ShrunkTarget : public ImageDecodeTarget
{
public:
    // The 4 x 4 size and the RGB24 reported below do not match the 16 x 16 picture, so the decoder
    // needs InitTexture to change the texture.
    Image image{4, 4, kTexFormatARGB32};
    int GetDataWidth() const override { return 4; }
    int GetDataHeight() const override { return 4; }
    int GetTextureFormat() const override { return kTexFormatRGB24; }
    // Agrees without changing anything, so the reference handed out afterwards is still 4 x 4. The
    // decoder can only notice by comparing that reference with the size it asked for.
    bool InitTexture(int, int, int) override { return true; }
    bool GetImageReference(ImageReference& reference) override
    {
        reference = image;
        return true;
    }
};

TEST(PNGCodec, NeverWritesPastTheReferenceItIsGiven)
{
    ShrunkTarget target;
    // Fills all 64 bytes of the small buffer with a known value, so that a write to its first byte
    // shows.
    std::memset(target.image.GetImageData(), 0x33, 4 * 4 * 4);
    const std::vector<uint8_t> png = MakePng(Gradient(16, 16, false));
    LogRecorder log;
    EXPECT_FALSE(LoadPNGIntoTexture(target, png.data(), png.size()));
    EXPECT_EQ(target.image.GetImageData()[0], 0x33);
}

// In the ten bytes returned, 0 to 3 are the width, 4 to 7 the height, 8 the bit depth and 9 the
// colour type. The input must start at the signature and hold at least 26 bytes.
std::vector<uint8_t> ReadIHDR(const std::vector<uint8_t>& png)
{
    // Signature (8), length (4), "IHDR" (4), then width, height, depth, colour type.
    return std::vector<uint8_t>(png.begin() + 16, png.begin() + 26);
}

TEST(PNGCodec, EncodedPicturesDecodeToTheSamePixels)
{
    struct Case
    {
        int format;
        int colourType;
    } cases[] = {{kTexFormatRGBA32, 6}, {kTexFormatARGB32, 6}, {kTexFormatRGB24, 2},
                 {kTexFormatRGB565, 2}, {kTexFormatBGR24, 2},  {kTexFormatAlpha8, 6}};
    // Colour type 2 is RGB and 6 is RGBA. The colour formats without alpha are expected as 2,
    // while kTexFormatAlpha8 needs 6 to keep its alpha.
    for (const Case& c : cases)
    {
        Image source(7, 5, c.format);
        if (c.format == kTexFormatBGR24)
        {
            // BGR24 is filled as raw bytes and read back the same way below. The values wrap at
            // 256: byte 37 gets 259 - 256 = 3.
            for (int i = 0; i < 7 * 5 * 3; ++i)
                source.GetImageData()[i] = uint8_t(i * 7);
        }
        else
        {
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    SetImagePixel(source, x, y, true, ColorRGBAf(x / 6.0f, y / 4.0f, 0.5f, (x + y) / 10.0f));
        }
        DynamicArray<uint8_t> bytes;
        bytes.push_back(0xAB); // encoding appends
        ASSERT_TRUE(EncodeImageToPNG(source, bytes)) << c.format;
        EXPECT_EQ(bytes[0], 0xAB);
        // Drops the marker byte so that the file begins at its signature, as the fixed offsets in
        // ReadIHDR need.
        const std::vector<uint8_t> png(bytes.begin() + 1, bytes.end());
        EXPECT_EQ(ReadIHDR(png)[9], c.colourType) << "format " << c.format;
        Image decoded;
        ASSERT_TRUE(Decode(png, decoded));
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
            {
                ColorRGBA32 want = GetImagePixel(source.GetImageData(), 7, 5, c.format, true, x, y);
                if (c.format == kTexFormatBGR24)
                {
                    const uint8_t* p = source.GetRowPtr(y) + x * 3;
                    // Byte 0 of a BGR24 pixel is blue, so the order is reversed for the
                    // comparison; the format has no alpha and counts as opaque.
                    want = ColorRGBA32(p[2], p[1], p[0], 255);
                }
                // The file holds black under the alpha, so the colour that GetImagePixel gives for
                // this format is replaced.
                if (c.format == kTexFormatAlpha8)
                    want.r = want.g = want.b = 0;
                if (c.format == kTexFormatRGB565)
                {
                    // The blitter widens 565 with zero low bits.
                    want.r &= 0xF8;
                    // Red and blue have 5 bits and green has 6, so the masks clear the low 3 and 2
                    // bits: a full red of 255 is expected as 248.
                    want.g &= 0xFC;
                    want.b &= 0xF8;
                }
                EXPECT_EQ(GetImagePixel(decoded.GetImageData(), 7, 5, kTexFormatARGB32, true, x, y), want)
                    << "format " << c.format << " pixel " << x << "," << y;
            }
    }
}

TEST(PNGCodec, EncodingToAFileReplacesIt)
{
    char path[] = "/tmp/orvex_png_XXXXXX";
    // mkstemp creates the file and writes its final name into path, which is why path is an array
    // and not a string literal.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "old contents that are longer than nothing", 41), 41);
    close(fd);
    Image image(3, 3, kTexFormatRGB24);
    std::memset(image.GetImageData(), 0x40, 27);
    // If the encoder appended to the file, the old text would come first and the decode below
    // would fail on the signature.
    ASSERT_TRUE(EncodeImageToPNGFile(image, path));
    FILE* f = std::fopen(path, "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(4096);
    // fread returns the number of bytes read, and the vector shrinks to it so that Decode sees no
    // padding. 4096 bytes is ample for a picture with 27 bytes of pixels.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    // Removed ahead of the decode checks, so a failure there leaves no file behind.
    std::remove(path);
    Image decoded;
    ASSERT_TRUE(Decode(bytes, decoded));
    EXPECT_EQ(GetImagePixel(decoded.GetImageData(), 3, 3, kTexFormatARGB32, true, 2, 2), ColorRGBA32(64, 64, 64, 255));
    // The folder does not exist, so the file cannot be opened and the encoder has to report it.
    EXPECT_FALSE(EncodeImageToPNGFile(image, "/nonexistent-folder/x.png"));
}
} // namespace PNGCodecTests
