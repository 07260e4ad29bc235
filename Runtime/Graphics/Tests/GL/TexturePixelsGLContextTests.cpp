/*
 * Checks Texture2D in both directions: texels set on the CPU are uploaded, drawn over the whole
 * target and read back, and framebuffer pixels are read into a texture and encoded as PNG. Most
 * checks rest on one pattern, a 2 x 2 texture with a different colour in each corner, so a flip, a
 * swap of axes or a swap of channels changes a sampled pixel. Textures belong to the fixture and
 * last until its TearDown, so they may be used after the helper that made them returns.
 */
#include "Runtime/Graphics/Tests/GL/DevicePixelFixture.h"

#include <png.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "Runtime/Graphics/Texture2D.h"

// Texture2D through a real device: what Apply and Resize upload is what is
// drawn, ReadPixels copies the framebuffer into the texture bottom row first,
// and EncodeToPNG writes it as an image whose first row is the top.
namespace DevicePixels
{
namespace
{
// Channels are 0 or 1, which 8-bit formats store exactly. Alpha is 1 throughout, so a format
// without alpha compares equal too. Yellow is not in the quadrant pattern and marks changed or
// untouched texels.
const ColorRGBAf kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1), kWhite(1, 1, 1, 1), kYellow(1, 1, 0, 1);

Pixel ToPixel(const ColorRGBAf& c)
{
    // Adding 0.5 before the cast rounds to the nearest value: 0.5 x 255 + 0.5 = 128. This holds
    // for channels that are not negative.
    return Pixel{int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), int(c.a * 255 + 0.5f)};
}

// Red bottom left, green bottom right, blue top left, white top right.
void FillQuadrants(Texture2D& texture)
{
    // The second and third arguments are x and y, with y = 0 the bottom row.
    texture.SetPixel(0, 0, 0, kRed);
    texture.SetPixel(0, 1, 0, kGreen);
    texture.SetPixel(0, 0, 1, kBlue);
    texture.SetPixel(0, 1, 1, kWhite);
}

// The stored texel, without filtering.
Pixel Texel(const Texture2D& texture, int x, int y)
{
    ColorRGBAf color;
    // This reads the CPU copy, so the texture must still be readable.
    EXPECT_TRUE(texture.GetPixels(x, y, 1, 1, 0, &color));
    return ToPixel(color);
}

class TexturePixels : public DevicePixelTest
{
protected:
    // The quadrants meet between pixels 15 and 16. The samples at 4 and 27 are mirror images (31 -
    // 4 = 27), so a flipped image exchanges colours exactly.
    void ExpectQuadrants(const Pixel& bottomLeft, const Pixel& bottomRight, const Pixel& topLeft, const Pixel& topRight)
    {
        EXPECT_PIXEL_NEAR(bottomLeft, ReadPixel(4, 4));
        EXPECT_PIXEL_NEAR(bottomRight, ReadPixel(27, 4));
        EXPECT_PIXEL_NEAR(topLeft, ReadPixel(4, 27));
        EXPECT_PIXEL_NEAR(topRight, ReadPixel(27, 27));
    }

    // The quadrant texture drawn over a cleared target.
    void DrawQuadrants()
    {
        Texture2D& source = MakeTexture(2, 2, kTexFormatARGB32);
        FillQuadrants(source);
        source.Apply(false, false);
        GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        DrawTexture(source);
    }
};

TEST_P(TexturePixels, ApplyUploadsWhatWasSetAndUploadsAgainAfterAChange)
{
    // The formats differ in channel order and texel size, so a wrong conversion on upload shows up
    // as a wrong corner colour.
    for (int format : {kTexFormatARGB32, kTexFormatRGBA32, kTexFormatRGB24})
    {
        SCOPED_TRACE(format);
        Texture2D& texture = MakeTexture(2, 2, format);
        FillQuadrants(texture);
        texture.Apply(false, false);
        GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        DrawTexture(texture);
        ExpectQuadrants(ToPixel(kRed), ToPixel(kGreen), ToPixel(kBlue), ToPixel(kWhite));

        // A second Apply replaces the device's copy.
        texture.SetPixel(0, 1, 0, kYellow);
        texture.Apply(false, false);
        // The copy covers the whole target, so the old picture needs no clear.
        DrawTexture(texture);
        ExpectQuadrants(ToPixel(kRed), ToPixel(kYellow), ToPixel(kBlue), ToPixel(kWhite));
    }
}

TEST_P(TexturePixels, ApplyThatMakesTheTextureUnreadableStillUploads)
{
    Texture2D& texture = MakeTexture(2, 2, kTexFormatARGB32);
    FillQuadrants(texture);
    // Recording starts after the texture is filled and also keeps the expected message off the
    // console.
    LogRecorder log;
    // The second argument gives up the CPU copy. The upload has to happen before it is freed, or
    // the draw below would have nothing to show.
    texture.Apply(false, true);
    EXPECT_EQ(nullptr, texture.GetRawImageData()) << "the CPU copy is freed once uploaded";
    GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    DrawTexture(texture);
    ExpectQuadrants(ToPixel(kRed), ToPixel(kGreen), ToPixel(kBlue), ToPixel(kWhite));
    // Resizing needs the CPU copy, so it is refused, with exactly one message.
    EXPECT_FALSE(texture.Resize(4, 4, kTexFormatARGB32, false));
    EXPECT_EQ(1, log.Count("Texture is not readable."));
}

TEST_P(TexturePixels, ResizedTextureUploadsItsNewSize)
{
    Texture2D& texture = MakeTexture(2, 2, kTexFormatARGB32);
    FillQuadrants(texture);
    texture.Apply(false, false);
    // Size and format change together, so an upload that kept either of the old ones would show.
    ASSERT_TRUE(texture.Resize(4, 1, kTexFormatRGBA32, false));
    EXPECT_EQ(4, texture.GetDataWidth());
    EXPECT_EQ(1, texture.GetDataHeight());
    const ColorRGBAf columns[] = {kRed, kGreen, kBlue, kYellow};
    for (int x = 0; x < 4; ++x)
        texture.SetPixel(0, x, 0, columns[x]);
    texture.Apply(false, false);
    GetGfxDevice().Clear(kGfxClearAll, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    DrawTexture(texture);
    for (int x = 0; x < 4; ++x)
    {
        // Each of the four texels covers 32 / 4 = 8 columns, and x * 8 + 4 samples near their
        // middles: 4, 12, 20 and 28. Rows 1 and 30 show that the single texel row fills the
        // height.
        EXPECT_PIXEL_NEAR(ToPixel(columns[x]), ReadPixel(x * 8 + 4, 1)) << "column " << x;
        EXPECT_PIXEL_NEAR(ToPixel(columns[x]), ReadPixel(x * 8 + 4, 30)) << "column " << x;
    }
}

TEST_P(TexturePixels, ReadPixelsCopiesTheFramebufferBottomRowFirst)
{
    GfxDevice& device = GetGfxDevice();
    // The frame stays open until the last ReadPixels below has run.
    device.BeginFrame();
    DrawQuadrants();

    LogRecorder log;
    Texture2D& whole = MakeTexture(kWidth, kHeight, kTexFormatARGB32);
    whole.ReadPixels(0, 0, 0, kWidth, kHeight, 0, 0, false, false);
    std::vector<ColorRGBAf> pixels(size_t(kWidth) * kHeight);
    ASSERT_TRUE(whole.GetPixels(0, 0, kWidth, kHeight, 0, pixels.data()));
    // Rows and columns 15 and 16 sit on either side of the seam and 0 and 31 at the edges, so a
    // copy shifted by one pixel is caught.
    for (int y : {0, 15, 16, 31})
        for (int x : {0, 15, 16, 31})
            EXPECT_PIXEL_NEAR(ReadPixel(x, y), ToPixel(pixels[size_t(y) * kWidth + x])) << x << ", " << y;
    // Fixed colours pin the orientation: the first texel is the bottom left and the last one the
    // top right.
    EXPECT_PIXEL_NEAR(ToPixel(kRed), ToPixel(pixels[0]));
    EXPECT_PIXEL_NEAR(ToPixel(kWhite), ToPixel(pixels.back()));

    // A rectangle lands at the destination offset and is clipped to the texture.
    Texture2D& part = MakeTexture(8, 8, kTexFormatRGB24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            part.SetPixel(0, x, y, kYellow);
    // The source is the green bottom right quadrant, 16 x 16 pixels. Placed at (2, 3) in an 8 x 8
    // texture, it has room for x 2 to 7 and y 3 to 7, so (2, 2), just below, stays yellow.
    part.ReadPixels(0, 16, 0, 16, 16, 2, 3, false, false);
    EXPECT_PIXEL_NEAR(ToPixel(kYellow), Texel(part, 1, 2));
    EXPECT_PIXEL_NEAR(ToPixel(kYellow), Texel(part, 2, 2));
    EXPECT_PIXEL_NEAR(ToPixel(kGreen), Texel(part, 2, 3));
    EXPECT_PIXEL_NEAR(ToPixel(kGreen), Texel(part, 7, 7));

    // Flipped, the top row of the read comes first.
    Texture2D& flipped = MakeTexture(kWidth, kHeight, kTexFormatARGB32);
    // With the flip, texture row 3 comes from framebuffer row 31 - 3 = 28, which is blue at the
    // left, and row 28 from row 3, which is green at the right.
    flipped.ReadPixels(0, 0, 0, kWidth, kHeight, 0, 0, true, false);
    EXPECT_PIXEL_NEAR(ToPixel(kBlue), Texel(flipped, 3, 3));
    EXPECT_PIXEL_NEAR(ToPixel(kGreen), Texel(flipped, 28, 28));
    device.EndFrame();
    // googletest evaluates the streamed text only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.Empty()) << log.Logs().front().message;
}

TEST_P(TexturePixels, EncodeToPNGWritesWhatWasReadTopRowFirst)
{
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    DrawQuadrants();
    Texture2D& texture = MakeTexture(kWidth, kHeight, kTexFormatARGB32);
    texture.ReadPixels(0, 0, 0, kWidth, kHeight, 0, 0, false, false);
    device.EndFrame();

    DynamicArray<uint8_t> bytes;
    ASSERT_TRUE(texture.EncodeToPNG(bytes));
    // libpng reads it back: an independent decoder.
    png_image image = {};
    // libpng's simplified API checks the version before it reads anything, and the remaining
    // fields must start at zero.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) << image.message;
    // The format is set after the header is read, since that step fills in the file's own format.
    // The pixels are then converted to four bytes each, and PNG_IMAGE_SIZE gives 32 x 32 x 4 =
    // 4096.
    image.format = PNG_FORMAT_RGBA;
    ASSERT_EQ(png_uint_32(kWidth), image.width);
    ASSERT_EQ(png_uint_32(kHeight), image.height);
    std::vector<uint8_t> decoded(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) << image.message;
    auto at = [&](int x, int row)
    {
        // Rows are tightly packed: pixel (27, 4) starts at byte (4 x 32 + 27) x 4 = 620.
        const uint8_t* p = &decoded[(size_t(row) * kWidth + x) * 4];
        return Pixel{p[0], p[1], p[2], p[3]};
    };
    // Row 0 of the file is the framebuffer's top row.
    EXPECT_PIXEL_NEAR(ReadPixel(4, 27), at(4, 4));
    // File row 4 is framebuffer row 31 - 4 = 27, in the blue top left quadrant.
    EXPECT_PIXEL_NEAR(ToPixel(kBlue), at(4, 4));
    EXPECT_PIXEL_NEAR(ToPixel(kWhite), at(27, 4));
    EXPECT_PIXEL_NEAR(ToPixel(kRed), at(4, 27));
    EXPECT_PIXEL_NEAR(ToPixel(kGreen), at(27, 27));
}

INSTANTIATE_TEST_SUITE_P(Devices, TexturePixels, ::testing::ValuesIn(DeviceKinds()), DeviceKindName);
} // namespace
} // namespace DevicePixels
