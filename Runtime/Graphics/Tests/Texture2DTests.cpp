/*
 * Checks Texture2D from its pixel buffer to its copies on the device, together with the anisotropy
 * limits, reload and upload queue that textures share. Most tests build a texture, clear the
 * recorded log and calls, act, then compare messages, bytes and the exact upload strings of the
 * test device. Uploads may go to two ids, a main one and an unscaled one, depending on size,
 * format and non-power-of-two support. Capabilities, anisotropy limits, the texture limit and the
 * upload queue are global, so tests set what they rely on before they create or upload.
 */
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Image/ImageOperations.h"
#include "Runtime/Graphics/Image/PNGCodec.h"
#include "Runtime/Graphics/RenderTargetEnvironment.h"
#include "Runtime/GfxDevice/TexEnv.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/Tests/TextureTestFixture.h"

namespace
{
class Texture2DTest : public TextureTest
{
protected:
    // Creates a texture with a single image; tests that need more call InitTexture again. A failed
    // init is an expectation and not an assertion, because an assertion cannot return from a
    // function with a result.
    Texture2D& MakeTexture(int width, int height, int format, int flags = 0, const char* name = "tex")
    {
        Texture2D& texture = Make<Texture2D>(name);
        EXPECT_TRUE(texture.InitTexture(width, height, format, flags, 1));
        return texture;
    }
};

// Red tells the column and green the row, so swapped axes or a shifted block show up at once. The
// steps of 16 stay below 256 for the small textures used here.
ColorRGBA32 Gradient(int x, int y)
{
    return ColorRGBA32(uint8_t(x * 16), uint8_t(y * 16), uint8_t(x + y), 255);
}

// Adding 0.5 rounds to the nearest byte. Plain truncation could turn a 24 that went through a
// float into 23. The components are expected to lie between 0 and 1.
ColorRGBA32 ToBytes(const ColorRGBAf& c)
{
    return ColorRGBA32(uint8_t(c.r * 255.0f + 0.5f), uint8_t(c.g * 255.0f + 0.5f), uint8_t(c.b * 255.0f + 0.5f),
                       uint8_t(c.a * 255.0f + 0.5f));
}

// Builds the text that the test device records for an upload, so the order of the arguments and
// the spacing must match it exactly.
std::string Upload(int id, int bytes, int width, int height, int format, int mips)
{
    return "UploadTexture2D(" + std::to_string(id) + ", " + std::to_string(bytes) + ", " + std::to_string(width) +
           ", " + std::to_string(height) + ", " + std::to_string(format) + ", " + std::to_string(mips) + ")";
}
} // namespace

// The checks must come before the old buffer is let go: after a refusal the data pointer and the
// width are the same as before. The largest size is 10000 on either axis, so 10001 x 1 and 1 x
// 10001 both fail.
TEST_F(Texture2DTest, InitTextureRefusesBadSizesAndFormatsAndKeepsItsData)
{
    struct Case
    {
        int width, height, format;
        const char* message;
    } cases[] = {
        {10001, 1, kTexFormatRGBA32, "Texture has out of range width / height"},
        {1, 10001, kTexFormatRGBA32, "Texture has out of range width / height"},
        {-1, 4, kTexFormatRGBA32, "Texture has out of range width / height"},
        {4, 4, 15, "TextureFormat is invalid!"},
        {4, 4, 0, "TextureFormat is invalid!"},
        {4, 4, 60, "TextureFormat is invalid!"},
    };
    Texture2D& texture = MakeTexture(4, 4, kTexFormatRGBA32);
    const uint8_t* data = texture.GetRawImageData();
    for (const Case& c : cases)
    {
        Log().Clear();
        EXPECT_FALSE(texture.InitTexture(c.width, c.height, c.format)) << c.width << "x" << c.height;
        EXPECT_EQ(Log().Last(), c.message);
        EXPECT_EQ(texture.GetRawImageData(), data) << "a refused InitTexture dropped the old data";
        EXPECT_EQ(texture.GetDataWidth(), 4);
    }
}

TEST_F(Texture2DTest, InitTextureSizesTheBufferForMipsAndImagesAndFillsIt)
{
    struct Case
    {
        // The complete size covers one image with its mips. A 5 x 3 chain has levels of 15, 2 and
        // 1 pixels, since halving rounds down but not below 1. DXT1 at 8 x 8 takes four blocks of
        // 8 bytes, and the levels below it cost a full block each: 32 + 8 + 8 + 8 = 56. DXT5 at 6
        // x 6 rounds up to 2 x 2 blocks of 16 bytes.
        int width, height, format, flags, images, completeSize;
    } cases[] = {
        {8, 8, kTexFormatRGBA32, kTextureInitMipMap, 1, (64 + 16 + 4 + 1) * 4},
        {8, 8, kTexFormatRGBA32, 0, 1, 256},
        {5, 3, kTexFormatRGB24, kTextureInitMipMap, 1, (15 + 2 + 1) * 3},
        {8, 8, kTexFormatDXT1, kTextureInitMipMap, 2, 32 + 8 + 8 + 8},
        {6, 6, kTexFormatDXT5, 0, 1, 4 * 16},
    };
    for (const Case& c : cases)
    {
        Texture2D& texture = MakeTexture(c.width, c.height, c.format, c.flags);
        // Initialised a second time because the helper always asks for one image, while the DXT1
        // row needs two and so a buffer of 112 bytes.
        ASSERT_TRUE(texture.InitTexture(c.width, c.height, c.format, c.flags, c.images));
        EXPECT_EQ(texture.GetCompleteImageSize(), c.completeSize)
            << c.width << "x" << c.height << " format " << c.format;
        EXPECT_EQ(texture.GetRawImageDataSize(), size_t(c.completeSize) * c.images);
        const uint8_t* data = texture.GetRawImageData();
        // A new buffer is filled with 0xCD and not with zeros, so a texture that was never written
        // looks the same every time. Tests that need black have to clear it themselves.
        for (size_t i = 0; i < texture.GetRawImageDataSize(); ++i)
            ASSERT_EQ(data[i], 0xCD) << "byte " << i << " of a new buffer";
    }
}

// Support 0 rounds 300 up to 512, support 1 allows 300 only without mips, and support 2 allows it
// always. Block formats are also rounded up to whole blocks: 6 becomes 8 even with full support,
// and an ETC2 size of 1 becomes 4.
TEST_F(Texture2DTest, AllowedDeviceSizesFollowGranuleAndNPOTSupport)
{
    struct Case
    {
        int size;
        bool mipMap;
        int format, npot;
        // Matters only at support 1: a DXT1 size of 12 is then raised to 16, while at support 2 it
        // stays 12.
        bool compressedNeedsPOT;
        int expected;
    } cases[] = {
        {300, false, kTexFormatRGBA32, 0, false, 512}, {300, false, kTexFormatRGBA32, 1, false, 300},
        {300, true, kTexFormatRGBA32, 1, false, 512},  {300, true, kTexFormatRGBA32, 2, false, 300},
        {6, false, kTexFormatDXT1, 2, false, 8},       {6, false, kTexFormatDXT1, 0, false, 8},
        {12, false, kTexFormatDXT1, 1, false, 12},     {12, false, kTexFormatDXT1, 1, true, 16},
        {12, false, kTexFormatDXT1, 2, true, 12},      {20, false, kTexFormatAlpha8, 0, false, 32},
        {256, true, kTexFormatRGBA32, 0, false, 256},  {1, false, kTexFormatETC2_RGB, 2, false, 4},
    };
    for (const Case& c : cases)
    {
        Caps().npotSupport = c.npot;
        CapsExtra().compressedNeedsPOTWithRestrictedNPOT = c.compressedNeedsPOT;
        EXPECT_EQ(GetNextAllowedTextureSize(c.size, c.mipMap, c.format), c.expected)
            << c.size << " format " << c.format << " npot " << c.npot << " mips " << c.mipMap;
    }
}

// With restricted support a texture of 300 x 20 cannot repeat, so its wrap mode is switched to
// clamp, while 256 x 16 keeps repeat. The capability is set before the texture is made because the
// mode is decided during initialisation.
TEST_F(Texture2DTest, RestrictedNPOTClampsNonPowerOfTwoTexturesWithoutMips)
{
    Caps().npotSupport = 1;
    EXPECT_EQ(MakeTexture(300, 20, kTexFormatRGBA32).GetWrapMode(), kTextureWrapClamp);
    EXPECT_EQ(MakeTexture(256, 16, kTexFormatRGBA32).GetWrapMode(), kTextureWrapRepeat);
    Caps().npotSupport = 2;
    EXPECT_EQ(MakeTexture(300, 20, kTexFormatRGBA32).GetWrapMode(), kTextureWrapRepeat);
}

// What reaches the device for sizes it cannot take as they are: a scaled copy
// under the main id and a padded one under the unscaled id.
TEST_F(Texture2DTest, UploadScalesAndPadsWhatTheDeviceCannotTake)
{
    struct Case
    {
        const char* what;
        // The usage mode can suppress the scaled copy: the padded-only row uploads once, under the
        // main id, and has no unscaled texture.
        int width, height, format, flags, npot, usage;
        // Written as size, format and mip count, without the id or the byte count. Scaling needs
        // plain pixels, so the main copy of a compressed texture is uploaded as format 4, while
        // the padded copy keeps the compressed format. For DXT1 at 6 x 6 that gives 6x6 in format
        // 4 and 8x8 in format 10. The mip count follows the size on the device: 512 down to 1 is
        // ten levels.
        std::vector<std::string> mainUploads, unscaledUploads;
        // The size on the device, which for a padded texture is larger than the picture in it.
        int glWidth, glHeight;
    };
    // Ids are filled in per texture below: {main} and {unscaled} stand for them.
    const Case cases[] = {
        {"NPOT without support",
         300,
         20,
         kTexFormatRGBA32,
         0,
         0,
         0,
         {"512x32 fmt4 mips1"},
         {"512x32 fmt4 mips1"},
         512,
         32},
        {"NPOT with restricted support", 300, 20, kTexFormatRGBA32, 0, 1, 0, {"300x20 fmt4 mips1"}, {}, 300, 20},
        {"NPOT with mips, restricted support",
         300,
         20,
         kTexFormatRGBA32,
         kTextureInitMipMap,
         1,
         0,
         {"512x32 fmt4 mips10"},
         {"512x32 fmt4 mips10"},
         512,
         32},
        {"DXT1 off the block grid", 6, 6, kTexFormatDXT1, 0, 2, 0, {"6x6 fmt4 mips1"}, {"8x8 fmt10 mips1"}, 8, 8},
        {"padded only (usage 6)",
         300,
         20,
         kTexFormatRGBA32,
         0,
         0,
         kTexUsageLightmapPadded,
         {"512x32 fmt4 mips1"},
         {},
         512,
         32},
        {"power of two", 64, 32, kTexFormatRGBA32, kTextureInitMipMap, 0, 0, {"64x32 fmt4 mips7"}, {}, 64, 32},
        {"PVRTC off a power of two",
         5,
         8,
         kTexFormatPVRTC_RGBA4,
         0,
         0,
         0,
         {"8x8 fmt4 mips1"},
         {"8x8 fmt33 mips1"},
         8,
         8},
    };
    for (const Case& c : cases)
    {
        Caps().npotSupport = c.npot;
        Texture2D& texture = MakeTexture(c.width, c.height, c.format, c.flags);
        // Set before the upload, which is where the usage mode decides about the copies.
        texture.SetUsageMode(c.usage);
        TextureTestDevice::ClearCalls();
        texture.UploadTexture(false);
        // Splits the recorded call at commas and at the closing bracket, so the last argument is
        // stored as well; spaces are skipped. The byte count in parts[1] is left out of the
        // description.
        auto describe = [](const std::string& call)
        {
            // "UploadTexture2D(id, bytes, w, h, format, mips)" -> "wxh fmtF mipsM" and the id.
            std::vector<std::string> parts;
            std::string part;
            for (char ch : call.substr(call.find('(') + 1))
            {
                if (ch == ',' || ch == ')')
                {
                    parts.push_back(part);
                    part.clear();
                }
                else if (ch != ' ')
                    part += ch;
            }
            return std::make_pair(parts[0], parts[2] + "x" + parts[3] + " fmt" + parts[4] + " mips" + parts[5]);
        };
        std::vector<std::string> mainUploads, unscaledUploads;
        // Sorts the uploads by id. An id that is neither of the two fails the test right here,
        // since it would otherwise go missing from both lists unnoticed.
        for (const std::string& call : TextureTestDevice::Calls("UploadTexture2D"))
        {
            const auto [id, what] = describe(call);
            if (id == std::to_string(texture.GetTextureID()))
                mainUploads.push_back(what);
            else if (id == std::to_string(texture.GetUnscaledID()))
                unscaledUploads.push_back(what);
            else
                ADD_FAILURE() << c.what << ": upload to a foreign id " << call;
        }
        EXPECT_EQ(mainUploads, c.mainUploads) << c.what;
        EXPECT_EQ(unscaledUploads, c.unscaledUploads) << c.what;
        EXPECT_EQ(texture.GetGLWidth(), c.glWidth) << c.what;
        EXPECT_EQ(texture.GetGLHeight(), c.glHeight) << c.what;
        // Without a separate padded copy the getter must fall back to the main id, so callers can
        // always bind what it returns.
        EXPECT_EQ(texture.GetUnscaledTextureID(),
                  c.unscaledUploads.empty() ? texture.GetTextureID() : texture.GetUnscaledID())
            << c.what;
        EXPECT_TRUE(texture.IsUploaded()) << c.what;
        // An uploaded texture has to be findable by its id.
        EXPECT_EQ(Texture::FindTextureByID(texture.GetTextureID()), &texture) << c.what;
    }
}

TEST_F(Texture2DTest, UploadOfA300x20TextureWithoutNPOTHasScaledAndPaddedCopies)
{
    Caps().npotSupport = 0;
    Texture2D& texture = MakeTexture(300, 20, kTexFormatRGBA32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x)
        {
            // Columns run to 299 and do not fit in a byte, so red holds the low part and green the
            // high part: 299 is stored as 43 and 1. Rows go up to 19 * 10 = 190 in blue.
            const ColorRGBA32 c(uint8_t(x), uint8_t(x >> 8), uint8_t(y * 10), 255);
            std::memcpy(texture.GetRawImageData() + (y * 300 + x) * 4, &c, 4);
        }
    TextureTestDevice::ClearCalls();
    texture.UploadTexture(false);
    const int bytes = 512 * 32 * 4;
    // The order counts here: the scaled copy under the main id is uploaded first, then the padded
    // one.
    EXPECT_EQ(TextureTestDevice::Calls("UploadTexture2D"),
              (std::vector<std::string>{Upload(int(texture.GetTextureID()), bytes, 512, 32, kTexFormatRGBA32, 1),
                                        Upload(int(texture.GetUnscaledID()), bytes, 512, 32, kTexFormatRGBA32, 1)}));
    EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 1.0f / 512.0f);
    EXPECT_FLOAT_EQ(texture.GetTexelSizeY(), 1.0f / 32.0f);
    // Both ids get the sampler settings.
    EXPECT_EQ(TextureTestDevice::CountCalls("SetTextureParams"), 2);

    // Padded: the picture unscaled at the origin, its last column and row
    // repeated to the edges.
    const std::vector<uint8_t> padded = TextureTestDevice::UploadedBytes(int(texture.GetUnscaledID()));
    ASSERT_EQ(padded.size(), size_t(bytes));
    // Rows are 512 pixels apart in the uploaded images, not 300 as in the source.
    auto at = [](const std::vector<uint8_t>& image, int x, int y) { return &image[size_t(y * 512 + x) * 4]; };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 512; ++x)
        {
            // Reads past the picture stop at its last column and row. Pixel (400, 25) must
            // therefore equal source pixel (299, 19), which keeps filtering at the edge from
            // mixing in foreign colours.
            const int sx = std::min(x, 299), sy = std::min(y, 19);
            const uint8_t* p = at(padded, x, y);
            ASSERT_TRUE(p[0] == uint8_t(sx) && p[1] == uint8_t(sx >> 8) && p[2] == sy * 10)
                << "padded pixel " << x << "," << y;
        }
    // Scaled: stretched over the whole 512 x 32, corners on the corners (the
    // blitter's fixed-point steps may miss by one).
    const std::vector<uint8_t> scaled = TextureTestDevice::UploadedBytes(int(texture.GetTextureID()));
    ASSERT_EQ(scaled.size(), size_t(bytes));
    EXPECT_EQ(at(scaled, 0, 0)[0], 0);
    EXPECT_EQ(at(scaled, 0, 0)[2], 0);
    // The last pixel of the scaled copy is the last of the source, put together again from its two
    // bytes.
    EXPECT_NEAR(at(scaled, 511, 31)[0] + 256 * at(scaled, 511, 31)[1], 299, 1);
    EXPECT_NEAR(at(scaled, 511, 31)[2], 190, 1);
    EXPECT_NEAR(at(scaled, 0, 31)[2], 190, 1);
    // Column 256 of 511 steps falls on source column 256 * 299 / 511 = 149, with one step of
    // tolerance.
    EXPECT_NEAR(at(scaled, 256, 16)[0] + 256 * at(scaled, 256, 16)[1], 256 * 299 / 511, 1);
}

TEST_F(Texture2DTest, NonReadableTextureDropsItsDataAfterUploadAndCannotBeRead)
{
    Texture2D& texture = MakeTexture(4, 4, kTexFormatRGBA32);
    // The second argument gives up the pixel buffer after the upload. From then on the texture can
    // neither be read nor uploaded again.
    texture.Apply(true, true);
    EXPECT_EQ(texture.GetRawImageData(), nullptr);
    EXPECT_EQ(texture.GetCompleteImageSize(), 0);
    EXPECT_TRUE(texture.IsUnreloadable());
    ColorRGBAf colors[16];
    Log().Clear();
    EXPECT_FALSE(texture.GetPixels(0, 0, 4, 4, 0, colors));
    EXPECT_EQ(Log().Last(), "Texture 'tex' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.");
    // Its device copy is all there is: an ordinary unload leaves it alone.
    TextureTestDevice::ClearCalls();
    texture.UnloadFromGfxDevice(false);
    EXPECT_EQ(TextureTestDevice::CountCalls("DeleteTexture"), 0);
    // True forces the deletion, even though the contents cannot be restored afterwards.
    texture.UnloadFromGfxDevice(true);
    EXPECT_EQ(TextureTestDevice::CountCalls("DeleteTexture"), 1);
}

TEST_F(Texture2DTest, GetPixelsReturnsRowsBottomFirst)
{
    Texture2D& texture = MakeTexture(4, 3, kTexFormatRGBA32);
    FillGradient(texture);
    ColorRGBAf colors[6];
    // A block of 3 x 2 starting at (1, 1). Entry r * 3 + c holds texel (1 + c, 1 + r): the result
    // is packed to the width of the block, not of the texture.
    ASSERT_TRUE(texture.GetPixels(1, 1, 3, 2, 0, colors));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
        {
            const ColorRGBA32 expected = Gradient(1 + c, 1 + r);
            const ColorRGBA32 got = ToBytes(colors[r * 3 + c]);
            EXPECT_EQ(got.r, expected.r) << r << "," << c;
            EXPECT_EQ(got.g, expected.g) << r << "," << c;
            EXPECT_EQ(got.b, expected.b) << r << "," << c;
        }
}

TEST_F(Texture2DTest, GetPixelsRefusalsAndTheirMessages)
{
    Texture2D& texture = MakeTexture(4, 4, kTexFormatRGBA32);
    // Never initialised, so it has no pixel buffer. An empty block still succeeds on it, which
    // means the test for an empty block comes before the test for data.
    Texture2D& empty = Make<Texture2D>("empty");
    Texture2D& cube = MakeTexture(4, 4, kTexFormatRGBA32, 0);
    // Initialised again with two images, so the valid range in the message has to change from "0 -
    // 0" to "0 - 1".
    ASSERT_TRUE(cube.InitTexture(4, 4, kTexFormatRGBA32, 0, 2));
    struct Case
    {
        const char* what;
        Texture2D* texture;
        int x, y, w, h, mip, image;
        bool result;
        const char* message; // null: nothing logged
    } cases[] = {
        {"empty block on a texture without data", &empty, 0, 0, 0, 4, 0, 0, true, nullptr},
        {"no data", &empty, 0, 0, 1, 1, 0, 0, false, "Texture 'empty' has no data"},
        {"past the right edge", &texture, 2, 0, 4, 1, 0, 0, false, "Texture rectangle is out of bounds (2 + 4 > 4)"},
        {"past the top", &texture, 0, 1, 1, 4, 0, 0, false, "Texture rectangle is out of bounds (1 + 4 > 4)"},
        {"negative x", &texture, -1, 0, 1, 1, 0, 0, false, "Texture rectangle is out of bounds (-1 < 0)"},
        {"mip of a texture without mips", &texture, 0, 0, 1, 1, 1, 0, false, "Invalid mip level"},
        {"image past the count", &texture, 0, 0, 1, 1, 0, 1, false,
         "GetPixels called on an undefined image (valid values are 0 - 0"},
        {"image past a count of two", &cube, 0, 0, 1, 1, 0, 2, false,
         "GetPixels called on an undefined image (valid values are 0 - 1"},
    };
    for (const Case& c : cases)
    {
        // The buffer starts with a value that no read would write here, so any write by a refused
        // call is noticed.
        std::vector<ColorRGBAf> colors(16, ColorRGBAf(0.25f, 0.25f, 0.25f, 0.25f));
        Log().Clear();
        EXPECT_EQ(c.texture->GetPixels(c.x, c.y, c.w, c.h, c.mip, colors.data(), c.image), c.result) << c.what;
        if (c.message == nullptr)
        {
            EXPECT_TRUE(Log().Empty()) << c.what << ": " << Log().Last();
        }
        else
        {
            EXPECT_EQ(Log().Last(), c.message) << c.what;
        }
        // A block of width 0 succeeds but must leave the buffer alone just as a refusal does.
        if (!c.result || c.w == 0)
        {
            for (const ColorRGBAf& color : colors)
                ASSERT_EQ(color.r, 0.25f) << c.what << ": a refused read wrote colours";
        }
    }
}

// On a width of 4, repeat maps -1 to column 3 and 5 to column 1, while clamp maps them to 0 and 3.
// No coordinate is refused, so a wrong one writes to another pixel.
TEST_F(Texture2DTest, SetPixelWrapsOrClampsByWrapMode)
{
    struct Case
    {
        int wrapMode, x, expectedColumn;
    } cases[] = {
        {kTextureWrapRepeat, -1, 3}, {kTextureWrapClamp, -1, 0}, {kTextureWrapRepeat, 5, 1}, {kTextureWrapClamp, 5, 3}};
    for (const Case& c : cases)
    {
        Texture2D& texture = MakeTexture(4, 4, kTexFormatRGBA32);
        // New buffers are not zeroed, and the check below expects 0 in the columns that were not
        // written.
        std::memset(texture.GetRawImageData(), 0, texture.GetRawImageDataSize());
        texture.GetWritableSettings().m_WrapMode = c.wrapMode;
        texture.SetPixel(0, c.x, 0, ColorRGBAf(1, 1, 1, 1));
        // Looks at the red byte in the first row, four bytes per pixel. All four columns are
        // checked, so a second pixel written by mistake is found as well.
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(texture.GetRawImageData()[column * 4], column == c.expectedColumn ? 255 : 0)
                << "wrap " << c.wrapMode << " x " << c.x << " column " << column;
    }
}

TEST_F(Texture2DTest, SetPixelOnCompressedOrMissingImagesLogsAndWritesNothing)
{
    Texture2D& dxt = MakeTexture(4, 4, kTexFormatDXT1);
    Log().Clear();
    dxt.SetPixel(0, 0, 0, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(Log().Last(), "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8");
    // This format can be written, so the refusal comes from the image index 3 alone: the texture
    // has just image 0.
    Texture2D& plain = MakeTexture(4, 4, kTexFormatRGBA32);
    Log().Clear();
    plain.SetPixel(3, 0, 0, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(Log().Last(), "SetPixel called on an undefined image (valid values are 0 - 0");
    EXPECT_EQ(ToBytes(plain.GetPixelBilinear(3, 0.5f, 0.5f)).r, 255) << "a bad image index gives white";
}

TEST_F(Texture2DTest, GetPixelBilinearInterpolatesInsideTheTexture)
{
    Texture2D& texture = MakeTexture(4, 4, kTexFormatRGBA32);
    FillGradient(texture);
    // Halfway between columns 1 and 2 of row 1: red (16 + 32) / 2.
    const ColorRGBA32 c = ToBytes(texture.GetPixelBilinear(0, 1.5f / 4.0f, 1.0f / 4.0f));
    // Coordinates are multiplied by the size without a half-pixel shift: 1.5 / 4 lies midway
    // between columns 1 and 2, and 1 / 4 falls exactly on row 1, whose green is 16.
    EXPECT_EQ(c.r, 24);
    EXPECT_EQ(c.g, 16);
}

// Blocks decode to 4 x 4 pixels, but the smallest levels are 2 x 2 or 1 x 1. Decoding straight
// into the caller's buffer would write 16 pixels where 4 or 1 have room, so the tail behind the
// level is watched.
TEST_F(Texture2DTest, ReadPixels32WritesExactlyTheLevelIntoTheCallersBuffer)
{
    struct Case
    {
        // The level size is the base size halved once per mip: 8 at mip 2 is 2, at mip 3 it is 1.
        int format, size, mip, levelSize;
    } cases[] = {
        {kTexFormatRGBA32, 8, 0, 8}, {kTexFormatRGB24, 8, 2, 2}, {kTexFormatDXT1, 8, 0, 8},
        {kTexFormatDXT1, 8, 2, 2},   {kTexFormatDXT5, 8, 3, 1},  {kTexFormatETC2_RGB, 8, 1, 4},
    };
    for (const Case& c : cases)
    {
        Texture2D& texture = MakeTexture(c.size, c.size, c.format, kTextureInitMipMap);
        // Blocks of zeros decode to black; plain formats get the gradient.
        if (IsCompressedTextureFormat(c.format))
            std::memset(texture.GetRawImageData(), 0, texture.GetRawImageDataSize());
        else
        {
            FillGradient(texture);
            // Fills the smaller levels from the gradient, since the rows may read a level other
            // than the base.
            texture.RebuildMipMap();
        }
        const size_t pixels = size_t(c.levelSize) * c.levelSize;
        // Eight extra pixels of value 7 stand behind the level. The call is told just the real
        // count, so they must come out unchanged.
        std::vector<ColorRGBA32> buffer(pixels + 8, ColorRGBA32(7, 7, 7, 7));
        ASSERT_TRUE(texture.ReadPixels32(c.mip, buffer.data(), pixels)) << "format " << c.format << " mip " << c.mip;
        for (size_t i = pixels; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i].r, 7) << "format " << c.format << " mip " << c.mip << ": wrote past the level";
        Log().Clear();
        // The count is checked against the level: one pixel too few is refused and logged, not
        // filled in part.
        EXPECT_FALSE(texture.ReadPixels32(c.mip, buffer.data(), pixels - 1)) << "a buffer one pixel short";
        EXPECT_FALSE(Log().Empty());
    }
}

TEST_F(Texture2DTest, ReadPixels32MatchesGetPixelsOnDXT)
{
    // One DXT1 block: colours white (0xFFFF) and black, indices 0 and 1 alternating.
    Texture2D& texture = MakeTexture(4, 4, kTexFormatDXT1);
    // Indices take two bits each, lowest first. 0x44 reads as 0, 1, 0, 1, so every row alternates
    // white and black, starting with white.
    const uint8_t block[8] = {0xFF, 0xFF, 0x00, 0x00, 0x44, 0x44, 0x44, 0x44};
    std::memcpy(texture.GetRawImageData(), block, 8);
    ColorRGBA32 pixels[16];
    ASSERT_TRUE(texture.ReadPixels32(0, pixels, 16));
    ColorRGBAf colors[16];
    ASSERT_TRUE(texture.GetPixels(0, 0, 4, 4, 0, colors));
    // The two read paths decode on their own, so they are compared with each other and then with
    // the known pattern.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(pixels[i].r, ToBytes(colors[i]).r) << i;
        EXPECT_EQ(pixels[i].r, (i % 2 == 0) ? 255 : 0) << i;
    }
}

TEST_F(Texture2DTest, ReadPixelsRefusalsAndTheirMessages)
{
    Texture2D& texture = MakeTexture(4, 4, kTexFormatARGB32);
    Texture2D& rgba = MakeTexture(4, 4, kTexFormatRGBA32);
    // Inside a frame, so that the warning about reading outside one cannot become the last message
    // and hide the refusal under test.
    TextureTestDevice::SetInsideFrame(true);
    struct Case
    {
        const char* what;
        Texture2D* texture;
        // The destination must lie inside the texture: for a width of 4, x = 4 is already out. A
        // rectangle that merely reaches over the edge is a different case and is clipped, not
        // refused.
        int image, width, height, destX, destY;
        const char* message;
    } cases[] = {
        {"destination x at the width", &texture, 0, 1, 1, 4, 0, "Trying to read pixels out of bounds"},
        {"negative destination y", &texture, 0, 1, 1, 0, -1, "Trying to read pixels out of bounds"},
        {"negative width", &texture, 0, -1, 1, 0, 0, "Negative read pixels rectangle width|height"},
        {"undefined image", &texture, 1, 1, 1, 0, 0, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
        {"RGBA32 texture", &rgba, 0, 1, 1, 0, 0, "Unsupported image format - the texture needs to be ARGB32 or RGB24"},
    };
    for (const Case& c : cases)
    {
        Log().Clear();
        TextureTestDevice::ClearCalls();
        c.texture->ReadPixels(c.image, 0, 0, c.width, c.height, c.destX, c.destY, false, false);
        EXPECT_EQ(Log().Last(), c.message) << c.what;
        // A refused read must stop before it asks the device for pixels.
        EXPECT_EQ(TextureTestDevice::CountCalls("ReadbackImage"), 0) << c.what;
    }
    // Reading outside a frame is reported once but not refused, so the message and the readback
    // are both expected.
    TextureTestDevice::SetInsideFrame(false);
    Log().Clear();
    texture.ReadPixels(0, 0, 0, 1, 1, 0, 0, false, false);
    EXPECT_EQ(Log().Count("ReadPixels was called to read pixels from system frame buffer, while not inside drawing "
                          "frame."),
              1);
    EXPECT_EQ(TextureTestDevice::CountCalls("ReadbackImage"), 1) << "the read still happens";
}

TEST_F(Texture2DTest, ReadPixelsClipsToTheTextureAndFlipsWhatItWrote)
{
    // An origin away from zero shows that source coordinates are taken relative to the window:
    // source row 0 becomes target row 20.
    class Window : public RenderTargetEnvironment
    {
    public:
        Rectf GetWindowRect() const override { return Rectf(10.0f, 20.0f, 100.0f, 100.0f); }
    } window;
    SetRenderTargetEnvironment(&window);
    TextureTestDevice::SetInsideFrame(true);
    // The device writes the target's column into red and its row into green, so each pixel tells
    // where it was read.
    TextureTestDevice::SetReadbackPattern(true);
    Texture2D& texture = MakeTexture(4, 4, kTexFormatARGB32);
    // Zeroed so that alpha 0 marks the pixels the read has not touched.
    std::memset(texture.GetRawImageData(), 0, texture.GetRawImageDataSize());
    TextureTestDevice::ClearCalls();
    // x = -12 from the window origin 10 is -2: two columns go, width 5 -> 3, then cut to 4 - 1.
    texture.ReadPixels(0, -12, 0, 5, 2, 1, 2, true, false);
    // The clipped read: target column 0, row 20, size 3 x 2, put at (1, 2). Cutting two columns
    // off the left does not move the destination.
    EXPECT_EQ(TextureTestDevice::Calls("ReadbackImage"),
              (std::vector<std::string>{"ReadbackImage(0, 20, 3, 2, 1, 2)"}));
    ColorRGBAf colors[16];
    ASSERT_TRUE(texture.GetPixels(0, 0, 4, 4, 0, colors));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const ColorRGBA32 got = ToBytes(colors[y * 4 + x]);
            // Columns 1 to 3 of rows 2 and 3. The flip must stay within these rows; flipping the
            // whole texture would move them to rows 0 and 1.
            const bool written = x >= 1 && y >= 2;
            // Flipped: destination row 2 holds target row 21, row 3 target row 20.
            const int targetY = y == 2 ? 21 : 20;
            EXPECT_EQ(got.a, written ? 255 : 0) << x << "," << y;
            if (written)
            {
                // Destination column 1 holds target column 0, hence the difference of one.
                EXPECT_EQ(got.r, x - 1) << x << "," << y;
                EXPECT_EQ(got.g, targetY) << x << "," << y;
            }
        }
    // The window object is local to this test, so the global pointer is cleared before it
    // disappears.
    SetRenderTargetEnvironment(nullptr);
}

// A resize gives a fresh buffer with the new format and mips, and the old picture is gone: the
// first byte is the fill value again. A compressed target format is refused, and so is a texture
// that is no longer readable, since its pixels belong to the device alone.
TEST_F(Texture2DTest, ResizeRefusalsAndNewContents)
{
    Texture2D& texture = MakeTexture(4, 4, kTexFormatRGBA32);
    Log().Clear();
    EXPECT_FALSE(texture.Resize(8, 8, kTexFormatDXT1, false));
    EXPECT_EQ(Log().Last(), "Can't resize to a compressed texture format");
    ASSERT_TRUE(texture.Resize(8, 2, kTexFormatRGB24, true));
    EXPECT_EQ(texture.GetDataWidth(), 8);
    EXPECT_EQ(texture.GetTextureFormat(), kTexFormatRGB24);
    EXPECT_TRUE(texture.HasMipMap());
    EXPECT_EQ(texture.GetRawImageData()[0], 0xCD);
    texture.SetIsReadable(false);
    Log().Clear();
    EXPECT_FALSE(texture.Resize(4, 4, kTexFormatRGBA32, false));
    EXPECT_EQ(Log().Last(), "Texture is not readable.");
}

TEST_F(Texture2DTest, EncodeToPNGRoundTripsThePixels)
{
    // Odd sizes of 5 x 3 expose mistakes in row length or row order that a square texture would
    // hide.
    Texture2D& texture = MakeTexture(5, 3, kTexFormatARGB32);
    FillGradient(texture);
    DynamicArray<uint8_t> png;
    ASSERT_TRUE(texture.EncodeToPNG(png));
    Texture2D& decoded = Make<Texture2D>("decoded");
    // Adapts the texture to the decoder, which sets its size and format from the PNG. The pixels
    // are therefore compared as colours and not as raw bytes, where the formats may differ.
    Texture2DDecodeTarget target(decoded);
    ASSERT_TRUE(LoadPNGIntoTexture(target, png.data(), png.size()));
    ColorRGBAf a[15], b[15];
    ASSERT_TRUE(texture.GetPixels(0, 0, 5, 3, 0, a));
    ASSERT_TRUE(decoded.GetPixels(0, 0, 5, 3, 0, b));
    for (int i = 0; i < 15; ++i)
    {
        const ColorRGBA32 x = ToBytes(a[i]), y = ToBytes(b[i]);
        EXPECT_TRUE(x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a) << "pixel " << i;
    }
}

TEST_F(Texture2DTest, EncodeRefusalsAndTheirMessages)
{
    DynamicArray<uint8_t> bytes;
    Texture2D& dxt = MakeTexture(4, 4, kTexFormatDXT5);
    Log().Clear();
    EXPECT_FALSE(dxt.EncodeToPNG(bytes));
    EXPECT_EQ(Log().Last(), "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8");
    Texture2D& plain = MakeTexture(4, 4, kTexFormatRGBA32);
    Log().Clear();
    EXPECT_FALSE(plain.EncodeTo(bytes, 7, 0));
    EXPECT_EQ(Log().Last(), "Failed to encode to JPG");
    // No InitTexture was called, so there is no image to encode. The message differs from the one
    // for a compressed format.
    Texture2D& empty = Make<Texture2D>("empty");
    Log().Clear();
    EXPECT_FALSE(empty.EncodeToPNG(bytes));
    EXPECT_EQ(Log().Last(), "Unable to retrieve image reference");
    // The same texture encodes with other arguments, so the earlier failure was not caused by its
    // contents.
    EXPECT_TRUE(plain.EncodeTo(bytes, 1, 75));
    EXPECT_GT(bytes.size(), 0u);
}

TEST_F(Texture2DTest, AnisotropyReachingTheDeviceIsClampedToTheUserLimits)
{
    struct Case
    {
        // Point filtering always gives 1. A setting of 0 opts out and stays at 1 even with a
        // minimum of 4, while 2 is raised to that minimum. 12 is lowered to a maximum of 8, and 5
        // lies within 1 to 16 and passes unchanged.
        int filter, aniso, minLimit, maxLimit, expected;
    } cases[] = {
        {kTextureFilterPoint, 8, 1, 16, 1},    {kTextureFilterBilinear, 0, 4, 16, 1},
        {kTextureFilterBilinear, 2, 4, 16, 4}, {kTextureFilterTrilinear, 12, 1, 8, 8},
        {kTextureFilterBilinear, 5, 1, 16, 5},
    };
    for (const Case& c : cases)
    {
        // The limits are global and are read when the effective value is asked for, so they must
        // be set before the query.
        Texture::SetAnisoLimits(c.minLimit, c.maxLimit);
        TextureSettings settings;
        settings.m_FilterMode = c.filter;
        settings.m_Aniso = c.aniso;
        EXPECT_EQ(settings.EffectiveAnisotropy(), c.expected) << c.filter << " " << c.aniso;
    }
}

TEST_F(Texture2DTest, InvalidAnisotropyLimitsAreRefused)
{
    // A known valid pair, so a partly stored invalid one can be told apart from it. The row 1, 17
    // has a valid minimum that must not be stored either.
    Texture::SetAnisoLimits(2, 8);
    struct Case
    {
        int minLimit, maxLimit;
        const char* message;
    } cases[] = {{0, 16, "gUserMinAniso < 1"}, {-3, 4, "gUserMinAniso < 1"}, {1, 17, "gUserMaxAniso > 16"}};
    for (const Case& c : cases)
    {
        Log().Clear();
        Texture::SetAnisoLimits(c.minLimit, c.maxLimit);
        EXPECT_EQ(Log().Last(), c.message);
        // Starting from 0 shows that the getter really fills both values in.
        int minLimit = 0, maxLimit = 0;
        Texture::GetAnisoLimits(minLimit, maxLimit);
        EXPECT_EQ(minLimit, 2) << "an invalid pair was stored";
        EXPECT_EQ(maxLimit, 8) << "an invalid pair was stored";
    }
}

TEST_F(Texture2DTest, ForcedAnisotropicModeReappliesEveryTexture)
{
    Texture2D& a = MakeTexture(4, 4, kTexFormatRGBA32);
    MakeTexture(4, 4, kTexFormatRGBA32);
    // Puts the mode at 2, so the next call with 2 is a repeat, whatever the mode was before.
    Texture::SetAnisotropicFilteringMode(2);
    TextureTestDevice::ClearCalls();
    Texture::SetAnisotropicFilteringMode(2);
    EXPECT_EQ(TextureTestDevice::CountCalls("SetTextureParams"), 0) << "an unchanged mode re-applied textures";
    // True applies the settings again although the mode has not changed.
    Texture::SetAnisotropicFilteringMode(2, true);
    const std::vector<std::string> calls = TextureTestDevice::Calls("SetTextureParams");
    // At least two, because other live textures may be applied again as well.
    EXPECT_GE(calls.size(), 2u);
    // (id, dimension, filter, wrap, anisotropy 9 from the forced minimum, mips)
    const std::string expected = "SetTextureParams(" + std::to_string(a.GetTextureID()) + ", 2, 1, 0, 9, false)";
    EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << "no re-apply with the forced limits";
}

TEST_F(Texture2DTest, DestroyedTextureLeavesTheIdMapAndThePendingQueue)
{
    Texture2D& kept = MakeTexture(4, 4, kTexFormatRGBA32);
    Texture2D& gone = MakeTexture(4, 4, kTexFormatRGBA32);
    gone.UploadTexture(false);
    // Copied before the texture is destroyed, since the lookup by id is repeated afterwards.
    const TextureID goneID = gone.GetTextureID();
    ASSERT_EQ(Texture::FindTextureByID(goneID), &gone);
    // Puts the textures into the queue; their upload waits until ProcessPendingUploads.
    kept.AwakeOnLoadingThread();
    gone.AwakeOnLoadingThread();
    EXPECT_EQ(Texture2D::GetPendingUploadCount(), 2u);
    Destroy(gone);
    EXPECT_EQ(Texture::FindTextureByID(goneID), nullptr);
    // The queue holds pointers, so a destroyed texture has to take itself out. Otherwise the
    // processing below would upload from a dead object.
    EXPECT_EQ(Texture2D::GetPendingUploadCount(), 1u);
    TextureTestDevice::ClearCalls();
    Texture2D::ProcessPendingUploads();
    EXPECT_EQ(Texture2D::GetPendingUploadCount(), 0u);
    EXPECT_EQ(TextureTestDevice::Calls("UploadTexture2D"),
              (std::vector<std::string>{Upload(int(kept.GetTextureID()), 64, 4, 4, kTexFormatRGBA32, 1)}));
}

// Textures leave the queue from any place (the first, the last, the
// middle) without a search of it; the others stay queued, each once.
TEST_F(Texture2DTest, QueuedTexturesLeaveTheQueueFromAnyPlace)
{
    std::vector<Texture2D*> queued;
    for (int i = 0; i < 6; ++i)
    {
        queued.push_back(&MakeTexture(4, 4, kTexFormatRGBA32));
        queued.back()->AwakeOnLoadingThread();
    }
    // Queuing again must not add a second entry.
    queued[3]->AwakeOnLoadingThread();
    ASSERT_EQ(Texture2D::GetPendingUploadCount(), 6u) << "a texture queued twice is uploaded twice";
    // First, last and middle, each destroyed while the others wait. The entries are cleared to
    // null, so the loop below sees just the survivors.
    for (int gone : {0, 5, 2})
    {
        Destroy(*queued[size_t(gone)]);
        queued[size_t(gone)] = nullptr;
    }
    EXPECT_EQ(Texture2D::GetPendingUploadCount(), 3u);
    TextureTestDevice::ClearCalls();
    Texture2D::ProcessPendingUploads();
    std::vector<std::string> expected;
    for (Texture2D* texture : queued)
        if (texture != nullptr)
            expected.push_back(Upload(int(texture->GetTextureID()), 64, 4, 4, kTexFormatRGBA32, 1));
    std::vector<std::string> uploads = TextureTestDevice::Calls("UploadTexture2D");
    // Both lists are sorted because removal may change the order of the queue; which textures are
    // uploaded matters, not in what order.
    std::sort(uploads.begin(), uploads.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(uploads, expected) << "the survivors are not the ones uploaded";
    // Taken off the queue by the upload, a texture's destruction leaves the next queue alone.
    Texture2D& later = MakeTexture(4, 4, kTexFormatRGBA32);
    later.AwakeOnLoadingThread();
    // This one has already been uploaded and is no longer queued. If it still remembered its old
    // place, destroying it could throw out the texture now waiting there.
    Destroy(*queued[1]);
    EXPECT_EQ(Texture2D::GetPendingUploadCount(), 1u);
}

TEST_F(Texture2DTest, AwakeUploadsOnlyWhatNeedsUploading)
{
    struct Case
    {
        // The mode tells where the texture comes from. Without data there is nothing to upload in
        // the two modes tried. After a threaded load the upload has already been done and must not
        // be repeated, while a load from disk brings new contents and uploads again even over an
        // earlier upload.
        AwakeFromLoadMode mode;
        bool withData, uploadedBefore;
        int uploads;
    } cases[] = {
        {kDefaultAwakeFromLoad, false, false, 0},
        {kInstantiateOrCreateFromCodeAwakeFromLoad, false, false, 0},
        {kInstantiateOrCreateFromCodeAwakeFromLoad, true, false, 1},
        {kDidLoadThreaded, true, true, 0},
        {kDidLoadFromDisk, true, true, 1},
    };
    for (const Case& c : cases)
    {
        Texture2D& texture = Make<Texture2D>();
        if (c.withData)
        {
            ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32));
        }
        if (c.uploadedBefore)
            texture.UploadTexture(false);
        // Cleared after the earlier upload, so just the uploads made by awake are counted.
        TextureTestDevice::ClearCalls();
        texture.AwakeAfterLoad(c.mode);
        EXPECT_EQ(TextureTestDevice::CountCalls("UploadTexture2D"), c.uploads) << "mode " << int(c.mode);
    }
}

// The object-model tests register stand-ins only for classes nobody else did.
TEST_F(Texture2DTest, RealTextureClassesAreRegistered)
{
    struct Case
    {
        int classID;
        // The registered size must equal the sizeof of the real class, which tells it from another
        // class registered under the same id.
        int size;
    } cases[] = {{ClassID(Texture), int(sizeof(Texture))},
                 {ClassID(Texture2D), int(sizeof(Texture2D))},
                 {ClassID(Cubemap), int(sizeof(Cubemap))},
                 {ClassID(Texture3D), int(sizeof(Texture3D))},
                 {ClassID(RenderTexture), int(sizeof(RenderTexture))}};
    for (const Case& c : cases)
    {
        EXPECT_TRUE(ClassCallbacksRegistered(c.classID)) << c.classID;
        // An assertion, because the next line dereferences the result.
        ASSERT_NE(Object::ClassIDToRTTI(c.classID), nullptr) << c.classID;
        EXPECT_EQ(Object::ClassIDToRTTI(c.classID)->size, c.size) << c.classID;
    }
    // A cubemap made from its class id must pass as a Texture2D and report dimension 4, which
    // shows that the real constructor ran.
    Texture2D* cubemap = dynamic_pptr_cast<Texture2D>(MakeObject(ClassID(Cubemap)));
    ASSERT_NE(cubemap, nullptr);
    EXPECT_EQ(cubemap->GetDimension(), 4);
    EXPECT_STREQ(Object::ClassIDToRTTI(ClassID(Cubemap))->className.c_str(), "Cubemap");
}

namespace
{
// Writes down the notifications in the order in which they arrive, so a test can compare their
// sequence as well as their arguments.
class RecordingReloadClients : public TextureReloadClients
{
public:
    std::vector<std::string> calls;
    void ReloadProceduralMaterials(bool unload, bool load) override
    {
        calls.push_back(std::string("procedural ") + (unload ? "unload" : "-") + (load ? " load" : " -"));
    }
    void RefreshSpriteRenderData() override { calls.push_back("sprites"); }
};
} // namespace

TEST_F(Texture2DTest, MasterTextureLimitReloadsEveryReloadableTexture)
{
    RecordingReloadClients clients;
    SetTextureReloadClients(&clients);
    Texture2D& plain = MakeTexture(8, 8, kTexFormatRGBA32, kTextureInitMipMap);
    plain.UploadTexture(false);
    Texture2D& fixedOnDevice = MakeTexture(8, 8, kTexFormatRGBA32);
    // Gives up its pixel data, so the device holds the one copy. A reload must skip it, because
    // once deleted it could not be uploaded again.
    fixedOnDevice.Apply(false, true);
    TextureTestDevice::ClearCalls();
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
    // Just one texture may be deleted and uploaded again. The upload still hands over the full
    // chain of 85 pixels, 340 bytes, in four levels: the limit of 1 does not shorten the data.
    const std::string id = std::to_string(plain.GetTextureID());
    EXPECT_EQ(TextureTestDevice::Calls("DeleteTexture"), (std::vector<std::string>{"DeleteTexture(" + id + ")"}))
        << "an unreloadable texture was unloaded";
    EXPECT_EQ(TextureTestDevice::Calls("UploadTexture2D"),
              (std::vector<std::string>{Upload(int(plain.GetTextureID()), (64 + 16 + 4 + 1) * 4, 8, 8, 4, 4)}));
    // Procedural materials are told to unload and load in one call, and sprites are refreshed
    // after that.
    EXPECT_EQ(clients.calls, (std::vector<std::string>{"procedural unload load", "sprites"}));
    TextureTestDevice::ClearCalls();
    Texture::SetMasterTextureLimit(1, true);
    EXPECT_TRUE(TextureTestDevice::AllCalls().empty()) << "an unchanged limit reloaded textures";
    // The clients object is local, so it has to be unregistered before the test returns.
    SetTextureReloadClients(nullptr);
}

TEST_F(Texture2DTest, DeviceResetUnloadsClearsSlotsAndUploads)
{
    Texture2D& texture = MakeTexture(4, 4, kTexFormatRGBA32);
    texture.UploadTexture(false);
    Tintforge::TexEnv slot;
    // The slot keeps a pointer to the texture and the texture counts its users, so both sides must
    // be cleared together.
    slot.SetTexture(texture.GetTextureID(), kTexDim2D, &texture, nullptr);
    ASSERT_EQ(texture.GetTexEnvUserCount(), 1u);
    TextureTestDevice::ClearCalls();
    Texture::ReloadAll(true, true, true);
    // After the reset the texture is back on the device, but the slot stays empty: whoever uses it
    // has to set the texture again.
    EXPECT_EQ(slot.GetTexture(), nullptr) << "the slot still points at the texture";
    EXPECT_EQ(texture.GetTexEnvUserCount(), 0u);
    EXPECT_EQ(TextureTestDevice::CountCalls("DeleteTexture"), 1);
    EXPECT_EQ(TextureTestDevice::CountCalls("UploadTexture2D"), 1);
}

TEST_F(Texture2DTest, InitTextureCanKeepTheDeviceTextureOfThePreviousContents)
{
    Texture2D& texture = MakeTexture(4, 4, kTexFormatRGBA32);
    texture.UploadTexture(false);
    TextureTestDevice::ClearCalls();
    // With the flag the device keeps the old 4 x 4 picture while the buffer is already 8 x 8. The
    // texture still counts as uploaded and can be drawn with until the new contents are uploaded.
    ASSERT_TRUE(texture.InitTexture(8, 8, kTexFormatRGBA32, kTextureInitKeepDeviceTexture));
    EXPECT_EQ(TextureTestDevice::CountCalls("DeleteTexture"), 0);
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_EQ(texture.GetDataWidth(), 8);
    // Without the flag the device texture is deleted at once, so nothing stale can be drawn. The
    // calls were cleared just once above, so the count of 1 covers both initialisations.
    ASSERT_TRUE(texture.InitTexture(4, 4, kTexFormatRGBA32));
    EXPECT_EQ(TextureTestDevice::CountCalls("DeleteTexture"), 1);
    EXPECT_FALSE(texture.IsUploaded());
}
