/*
 * Packs small textures with known contents into an atlas and checks the returned rectangles, the
 * atlas format and size, and its pixels. Solid and Blocks make sources of one uniform colour, and
 * ExpectRegion turns a rectangle of fractions back into pixels, so the tests do not depend on
 * where the packer places a texture. Device limits come from Caps(), uploads are counted through
 * TextureTestDevice, and messages are read from Log(). Counters and log are cleared right before
 * the call under test where earlier setup could add to them.
 */
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Tests/TextureTestFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePacking.h"

namespace
{
class PackTexturesTest : public TextureTest
{
protected:
    // Fills the whole raw buffer, mip levels included, by copying four bytes per texel, which
    // relies on the texture being RGBA32.
    Texture2D& Solid(int width, int height, ColorRGBA32 colour, bool mipMap = false)
    {
        Texture2D& texture = Make<Texture2D>("solid");
        EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatRGBA32, mipMap ? kTextureInitMipMap : 0));
        for (size_t i = 0; i < texture.GetRawImageDataSize(); i += 4)
            std::memcpy(texture.GetRawImageData() + i, &colour, 4);
        return texture;
    }
    // A DXT texture whose every block is `block`.
    Texture2D& Blocks(int format, int size, const uint8_t* block)
    {
        Texture2D& texture = Make<Texture2D>("blocks");
        EXPECT_TRUE(texture.InitTexture(size, size, format, kTextureInitMipMap));
        const int bytes = CompressedBlockBytes(format);
        // Steps by whole blocks, so `block` must hold one full block of the format: 8 bytes for
        // DXT1 and 16 for DXT5. The loop covers the mip levels too.
        for (size_t i = 0; i < texture.GetRawImageDataSize(); i += size_t(bytes))
            std::memcpy(texture.GetRawImageData() + i, block, size_t(bytes));
        return texture;
    }
};

// Every atlas pixel inside rect has the colour.
void ExpectRegion(const Texture2D& atlas, const Rectf& rect, ColorRGBA32 colour, const char* what)
{
    const int w = atlas.GetDataWidth(), h = atlas.GetDataHeight();
    std::vector<ColorRGBA32> pixels(size_t(w) * h);
    ASSERT_TRUE(atlas.ReadPixels32(0, pixels.data(), pixels.size()));
    // Fractions become pixel bounds with an exclusive end: x = 0.5 and width = 0.5 on a 128 wide
    // atlas give columns 64 to 127.
    const int x0 = int(rect.x * w), y0 = int(rect.y * h);
    const int x1 = int((rect.x + rect.width) * w), y1 = int((rect.y + rect.height) * h);
    // With no columns the loops below would pass without looking at a pixel.
    ASSERT_LT(x0, x1) << what;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            ASSERT_EQ(pixels[size_t(y) * w + x], colour) << what << " at " << x << "," << y;
}
} // namespace

TEST_F(PackTexturesTest, FourSixtyFoursFillTheQuartersOfA128Atlas)
{
    // The last colour has alpha 128, which shows that alpha is copied and not forced to opaque.
    const ColorRGBA32 colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 128}};
    Texture2D* textures[4];
    for (int i = 0; i < 4; ++i)
        textures[i] = &Solid(64, 64, colours[i]);
    Texture2D& atlas = Make<Texture2D>("atlas");
    Rectf rects[4];
    ASSERT_TRUE(PackTextures(atlas, 2048, 4, textures, rects, 0, false, false));
    EXPECT_EQ(atlas.GetDataWidth(), 128);
    EXPECT_EQ(atlas.GetDataHeight(), 128);
    EXPECT_EQ(atlas.GetTextureFormat(), kTexFormatARGB32);
    // Any order of placement is accepted. Doubling a corner at 0 or 0.5 gives index 0 or 1, and
    // four textures mark all four cells only if no two share a quarter.
    bool quarter[2][2] = {};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(rects[i].width, 0.5f);
        EXPECT_EQ(rects[i].height, 0.5f);
        quarter[int(rects[i].x * 2)][int(rects[i].y * 2)] = true;
        ExpectRegion(atlas, rects[i], colours[i], "quarter");
    }
    EXPECT_TRUE(quarter[0][0] && quarter[0][1] && quarter[1][0] && quarter[1][1]);
}

TEST_F(PackTexturesTest, RepeatedTexturesShareAPlaceAndNullsGetNothing)
{
    Texture2D& a = Solid(32, 32, ColorRGBA32(1, 2, 3, 4));
    Texture2D& b = Solid(16, 16, ColorRGBA32(5, 6, 7, 8));
    Texture2D* textures[4] = {&a, nullptr, &a, &b};
    Rectf rects[4];
    Texture2D& atlas = Make<Texture2D>("atlas");
    ASSERT_TRUE(PackTextures(atlas, 512, 4, textures, rects, 0, false, false));
    // Entries 0 and 2 are the same texture, so they get the same rectangle.
    EXPECT_EQ(rects[0], rects[2]);
    EXPECT_EQ(rects[1], Rectf(0, 0, 0, 0));
    EXPECT_NE(rects[0], rects[3]);
    ExpectRegion(atlas, rects[0], ColorRGBA32(1, 2, 3, 4), "repeated");
    ExpectRegion(atlas, rects[3], ColorRGBA32(5, 6, 7, 8), "single");
}

TEST_F(PackTexturesTest, NothingToPackLeavesTheAtlasButStillFinishesIt)
{
    Texture2D& atlas = Solid(8, 8, ColorRGBA32(9, 9, 9, 9));
    // The address is kept to show that the atlas's pixel memory is not replaced.
    const uint8_t* data = atlas.GetRawImageData();
    Texture2D* textures[2] = {nullptr, nullptr};
    // The rectangles start out non-zero, so zeroing them for null entries is visible.
    Rectf rects[2] = {Rectf(1, 1, 1, 1), Rectf(1, 1, 1, 1)};
    // Making the atlas may have called the device, so counting starts here.
    TextureTestDevice::ClearCalls();
    ASSERT_TRUE(PackTextures(atlas, 512, 2, textures, rects, 0, true, false));
    EXPECT_EQ(atlas.GetRawImageData(), data);
    EXPECT_EQ(rects[0], Rectf(0, 0, 0, 0));
    // The upload flag is honoured even though no texture was packed.
    EXPECT_EQ(TextureTestDevice::CountCalls("UploadTexture2D"), 1);
}

TEST_F(PackTexturesTest, TexturesThatCannotFitFailAndTouchNothing)
{
    // Eight by eight holds four 4 x 4 textures, and sides below 5 never shrink.
    std::vector<Texture2D*> textures;
    // Five textures of 16 texels need 80, more than the 64 of an 8 x 8 atlas.
    for (int i = 0; i < 5; ++i)
        textures.push_back(&Solid(4, 4, ColorRGBA32(uint8_t(i), 0, 0, 255)));
    textures.push_back(nullptr);
    Texture2D& atlas = Solid(2, 2, ColorRGBA32(7, 7, 7, 7));
    // The value 3 marks rectangles that were not written.
    std::vector<Rectf> rects(6, Rectf(3, 3, 3, 3));
    EXPECT_FALSE(PackTextures(atlas, 8, 6, textures.data(), rects.data(), 0, true, false));
    EXPECT_EQ(atlas.GetDataWidth(), 2) << "a failed packing changed the atlas";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rects[size_t(i)], Rectf(3, 3, 3, 3)) << i;
    // The null entry is zeroed even though the packing fails, while the real textures' rectangles
    // keep their marks.
    EXPECT_EQ(rects[5], Rectf(0, 0, 0, 0));
}

TEST_F(PackTexturesTest, EmptyTexturesEndThePacking)
{
    // These textures never go through InitTexture, so they have no pixels. The test asks that the
    // call returns, and with success.
    Texture2D& a = Make<Texture2D>("empty");
    Texture2D& b = Make<Texture2D>("empty2");
    Texture2D* textures[2] = {&a, &b};
    Rectf rects[2];
    Texture2D& atlas = Make<Texture2D>("atlas");
    EXPECT_TRUE(PackTextures(atlas, 64, 2, textures, rects, 0, false, false));
}

TEST_F(PackTexturesTest, OversizedTexturesAreScaledIntoTheAtlas)
{
    Texture2D& big = Make<Texture2D>("big");
    ASSERT_TRUE(big.InitTexture(64, 64, kTexFormatRGBA32));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // The left 32 columns are red and the others black, so the scaled copy can be checked
            // for both content and direction.
            const ColorRGBA32 c(x < 32 ? 255 : 0, 0, 0, 255);
            std::memcpy(big.GetRawImageData() + (y * 64 + x) * 4, &c, 4);
        }
    // The device limit is far below the 2048 passed in, so the 64 x 64 source has to shrink to 16
    // x 16.
    Caps().maxTextureSize = 16;
    Texture2D* textures[1] = {&big};
    Rectf rects[1];
    Texture2D& atlas = Make<Texture2D>("atlas");
    ASSERT_TRUE(PackTextures(atlas, 2048, 1, textures, rects, 0, false, false));
    EXPECT_EQ(atlas.GetDataWidth(), 16) << "maxSize capped at the device's largest texture";
    // On a 16 wide atlas these rectangles are columns 0 to 3 and 12 to 15. The middle is left out
    // because scaling may mix the two halves there.
    ExpectRegion(atlas, Rectf(0, 0, 0.25f, 1), ColorRGBA32(255, 0, 0, 255), "left half");
    ExpectRegion(atlas, Rectf(0.75f, 0, 0.25f, 1), ColorRGBA32(0, 0, 0, 255), "right half");
}

TEST_F(PackTexturesTest, DXT1AndDXT5GiveADXT5AtlasWithConvertedBlocks)
{
    const uint8_t red[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    const uint8_t green[16] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xE0, 0x07, 0x00, 0x00, 0, 0, 0, 0};
    // At 8 x 8 each source is 2 x 2 blocks on its top level.
    Texture2D* textures[2] = {&Blocks(kTexFormatDXT1, 8, red), &Blocks(kTexFormatDXT5, 8, green)};
    Rectf rects[2];
    Texture2D& atlas = Make<Texture2D>("atlas");
    ASSERT_TRUE(PackTextures(atlas, 1024, 2, textures, rects, 0, false, false));
    // One DXT5 source is enough to make the atlas DXT5, so the DXT1 blocks have to be converted
    // and must come out with full alpha.
    EXPECT_EQ(atlas.GetTextureFormat(), kTexFormatDXT5);
    EXPECT_TRUE(atlas.HasMipMap());
    ExpectRegion(atlas, rects[0], ColorRGBA32(255, 0, 0, 255), "DXT1 part");
    ExpectRegion(atlas, rects[1], ColorRGBA32(0, 255, 0, 255), "DXT5 part");
}

TEST_F(PackTexturesTest, ADXT1TextureWithoutDataIsSkippedWithAMessage)
{
    const uint8_t red[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    Texture2D& readable = Blocks(kTexFormatDXT1, 8, red);
    Texture2D& unreadable = Blocks(kTexFormatDXT1, 8, red);
    // Marking the texture unreadable frees nothing by itself; the upload that follows drops the
    // CPU copy, and the ASSERT makes sure of it before packing.
    unreadable.SetIsReadable(false);
    unreadable.UploadTexture(false);
    ASSERT_EQ(unreadable.GetRawImageData(), nullptr);
    Texture2D* textures[2] = {&readable, &unreadable};
    Rectf rects[2];
    Texture2D& atlas = Make<Texture2D>("atlas");
    // Drops earlier messages, so Last() can only come from the packing.
    Log().Clear();
    // Without data its size is still known: it is placed, and left black.
    ASSERT_TRUE(PackTextures(atlas, 1024, 2, textures, rects, 0, false, false));
    EXPECT_EQ(Log().Last(), "Could not read texture data for texture 'blocks'. Make sure that Read/Write access is "
                            "enabled in the texture importer advanced settings\n");
    ExpectRegion(atlas, rects[0], ColorRGBA32(255, 0, 0, 255), "readable part");
}

TEST_F(PackTexturesTest, AllFourBitSetGivesAFourBitAtlasWhereSupported)
{
    for (bool supported : {true, false})
    {
        Caps().supportsTextureFormat[kTexFormatARGB4444] = supported;
        // This format is off in both rounds, so the outcome hangs on ARGB4444 alone: the atlas
        // uses it when supported and falls back to ARGB32 otherwise.
        Caps().supportsTextureFormat[kTexFormatRGBA4444] = false;
        Texture2D& a = Make<Texture2D>("a");
        ASSERT_TRUE(a.InitTexture(8, 8, kTexFormatARGB4444));
        Texture2D& b = Make<Texture2D>("b");
        ASSERT_TRUE(b.InitTexture(8, 8, kTexFormatRGBA4444));
        Texture2D* textures[2] = {&a, &b};
        Rectf rects[2];
        Texture2D& atlas = Make<Texture2D>("atlas");
        ASSERT_TRUE(PackTextures(atlas, 64, 2, textures, rects, 0, false, false));
        EXPECT_EQ(atlas.GetTextureFormat(), supported ? kTexFormatARGB4444 : kTexFormatARGB32);
    }
}

TEST_F(PackTexturesTest, UploadMakesTheAtlasUnreadableWhenAsked)
{
    // The source has mip levels, which is why the atlas is expected to have them below.
    Texture2D* textures[1] = {&Solid(16, 16, ColorRGBA32(1, 1, 1, 1), true)};
    Rectf rects[1];
    Texture2D& atlas = Make<Texture2D>("atlas");
    TextureTestDevice::ClearCalls();
    // The last two flags ask for an upload and for giving up the CPU copy afterwards. The single
    // upload counted below shows that the pixels reached the device before the copy was freed.
    ASSERT_TRUE(PackTextures(atlas, 64, 1, textures, rects, 0, true, true));
    EXPECT_EQ(TextureTestDevice::CountCalls("UploadTexture2D"), 1);
    EXPECT_FALSE(atlas.IsReadable());
    EXPECT_TRUE(atlas.IsUnreloadable()) << "an unreadable atlas made at run time has no file to come back from";
    EXPECT_EQ(atlas.GetRawImageData(), nullptr);
    EXPECT_TRUE(atlas.HasMipMap());
}
