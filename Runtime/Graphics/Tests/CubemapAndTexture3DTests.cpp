/*
 * Checks how cubemaps and volume textures validate their size and format, lay out their pixel
 * data, build mip levels and reach the device. The tests fill or inspect the raw bytes directly,
 * so their offsets depend on mip levels following each other within a face or volume. Uploads are
 * observed through the test device's recorded calls, and refusals through the last logged message;
 * both records are cleared just before the step under test.
 */
#include <string>
#include <vector>

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Tests/TextureTestFixture.h"
#include "Runtime/Graphics/Texture3D.h"

namespace
{
// Empty fixtures: googletest names a suite after its class, so these keep the two groups apart.
class CubemapTest : public TextureTest
{
};
class Texture3DTest : public TextureTest
{
};
} // namespace

TEST_F(CubemapTest, InitTextureTakesOnlySquarePowerOfTwoFacesAndAlwaysSix)
{
    Cubemap& cubemap = Make<Cubemap>();
    struct Case
    {
        // 64x32 has power-of-two sides and fails only for not being square. 0x0 is square, so it
        // gets past that check and is refused because zero does not count as a power of two.
        int width, height;
        const char* message;
    } refused[] = {{64, 32, "Cubemap faces must be square"},
                   {48, 48, "Texture has non-power of two size"},
                   {0, 0, "Texture has non-power of two size"}};
    for (const Case& c : refused)
    {
        Log().Clear();
        EXPECT_FALSE(cubemap.InitTexture(c.width, c.height, kTexFormatRGBA32)) << c.width << "x" << c.height;
        EXPECT_EQ(Log().Last(), c.message);
    }
    ASSERT_TRUE(cubemap.InitTexture(16, 16, kTexFormatRGBA32, kTextureInitMipMap, 1));
    EXPECT_EQ(cubemap.GetImageCount(), 6) << "a cubemap asked for one image";
    EXPECT_EQ(cubemap.GetDimension(), 4);
    EXPECT_EQ(cubemap.GetRawImageDataSize(), size_t(6) * cubemap.GetCompleteImageSize());
}

TEST_F(CubemapTest, UploadHandsSixFacesToTheDeviceAndClamps)
{
    Cubemap& cubemap = Make<Cubemap>();
    ASSERT_TRUE(cubemap.InitTexture(8, 8, kTexFormatRGBA32, kTextureInitMipMap));
    TextureTestDevice::ClearCalls();
    cubemap.UploadTexture(false);
    // An 8x8 face has the levels 8, 4, 2 and 1: 85 texels of 4 bytes, 340 bytes a face and 2040
    // for six.
    const std::string expected = "UploadTextureCube(" + std::to_string(cubemap.GetTextureID()) + ", " +
                                 std::to_string(6 * cubemap.GetCompleteImageSize()) + ", 8, 4, 4)";
    // Comparing the whole list also proves that a single call carried all the faces.
    EXPECT_EQ(TextureTestDevice::Calls("UploadTextureCube"), (std::vector<std::string>{expected}));
    EXPECT_EQ(TextureTestDevice::CountCalls("UploadTexture2D"), 0);
    EXPECT_EQ(cubemap.GetWrapMode(), kTextureWrapClamp);
    EXPECT_EQ(Texture::FindTextureByID(cubemap.GetTextureID()), &cubemap);
}

TEST_F(CubemapTest, UnreadableCubemapLosesItsDataAfterTheFirstUpload)
{
    Cubemap& cubemap = Make<Cubemap>();
    ASSERT_TRUE(cubemap.InitTexture(4, 4, kTexFormatRGBA32, kTextureInitMipMap));
    cubemap.SetIsReadable(false);
    cubemap.UploadTexture(false);
    EXPECT_EQ(cubemap.GetRawImageData(), nullptr);
    EXPECT_EQ(cubemap.GetCompleteImageSize(), 0);
    // Cleared so that the check covers RebuildMipMap alone, which has to return silently when the
    // data is gone.
    Log().Clear();
    cubemap.RebuildMipMap();
    EXPECT_TRUE(Log().Empty());
}

TEST_F(CubemapTest, RebuildMipMapAveragesEachFaceOnItsOwn)
{
    Cubemap& cubemap = Make<Cubemap>();
    ASSERT_TRUE(cubemap.InitTexture(2, 2, kTexFormatRGBA32, kTextureInitMipMap));
    // The distance from one face to the next: 16 bytes for the 2x2 level plus 4 for the 1x1 level,
    // so 20. Face 5 starts at byte 100 and its level 1 at 116, where 200 is expected; a wrong
    // stride would mix in another face's value.
    const int face = cubemap.GetCompleteImageSize();
    for (int f = 0; f < 6; ++f)
        for (int i = 0; i < 16; ++i)
            cubemap.GetRawImageData()[f * face + i] = uint8_t(f * 40);
    cubemap.RebuildMipMap();
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(cubemap.GetRawImageData()[f * face + 16], f * 40) << "face " << f << " level 1";
}

TEST_F(Texture3DTest, InitTextureChecksSizeAndFormatAndSizesTheData)
{
    struct Case
    {
        // A width of 0 is accepted and sized as 1: 1 * 4 * 4 texels of 4 bytes make 64. The
        // mipmapped 4x4x16 case adds its levels, each side halving down to 1: 256 + 32 + 4 + 2 + 1
        // = 295.
        int width, height, depth, format;
        bool mipMap;
        const char* message; // null: accepted
        uint32_t dataSize;
    } cases[] = {
        {0, 4, 4, kTexFormatARGB32, false, nullptr, 64},
        {4, 4, 16, kTexFormatAlpha8, true, nullptr, 295},
        {2, 2, 2, kTexFormatAlpha16, false, nullptr, 16},
        {2048, 4, 4, kTexFormatARGB32, false, "Texture3D has out of range width / height / depth", 0},
        {-4, 4, 4, kTexFormatARGB32, false, "Texture3D has non-power of two size", 0},
        {4, 4, 4, kTexFormatDXT1, false, "Invalid texture format for Texture3D", 0},
        {4, 4, 4, 0, false, "Invalid texture format for Texture3D", 0},
        {3, 4, 4, kTexFormatARGB32, false, "Texture3D has non-power of two size", 0},
    };
    for (const Case& c : cases)
    {
        Texture3D& texture = Make<Texture3D>();
        Log().Clear();
        const bool accepted = texture.InitTexture(c.width, c.height, c.depth, c.format, c.mipMap);
        EXPECT_EQ(accepted, c.message == nullptr) << c.width << "x" << c.height << "x" << c.depth;
        if (c.message != nullptr)
        {
            EXPECT_EQ(Log().Last(), c.message);
            EXPECT_EQ(texture.GetImageData(), nullptr);
            EXPECT_EQ(texture.GetDataWidth(), 0) << "a refused size was stored";
            continue;
        }
        EXPECT_EQ(texture.GetDataSize(), c.dataSize) << c.width << "x" << c.height << "x" << c.depth;
        // Fresh data is expected to be filled with 0xCD throughout, not zeroed.
        for (uint32_t i = 0; i < c.dataSize; ++i)
            ASSERT_EQ(texture.GetImageData()[i], 0xCD);
    }
}

TEST_F(Texture3DTest, UploadsOnlyWhereVolumesExistAndWhenThereIsData)
{
    Texture3D& texture = Make<Texture3D>();
    ASSERT_TRUE(texture.InitTexture(4, 4, 4, kTexFormatARGB32, true));
    TextureTestDevice::ClearCalls();
    texture.Apply(false);
    EXPECT_EQ(TextureTestDevice::CountCalls("UploadTexture3D"), 0) << "uploaded without volume textures";

    // The capability is looked up at each Apply: the same texture now uploads without another
    // InitTexture.
    CapsExtra().has3DTexture = true;
    texture.Apply(true);
    const std::string expected = "UploadTexture3D(" + std::to_string(texture.GetTextureID()) + ", 4, 4, 4, 5)";
    EXPECT_EQ(TextureTestDevice::Calls("UploadTexture3D"), (std::vector<std::string>{expected}));
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_NE(texture.GetImageData(), nullptr) << "the pixel data stays after upload";

    // Volume support is still on here, so the absent pixel data is what holds the upload back.
    Texture3D& empty = Make<Texture3D>();
    TextureTestDevice::ClearCalls();
    empty.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(TextureTestDevice::CountCalls("UploadTexture3D"), 0);
}

TEST_F(Texture3DTest, RebuildMipMapAveragesSlices)
{
    Texture3D& texture = Make<Texture3D>();
    ASSERT_TRUE(texture.InitTexture(2, 2, 2, kTexFormatAlpha8, true));
    uint8_t* data = texture.GetImageData();
    // Level 0 takes 8 bytes, 4 per slice, so level 1 is the byte at offset 8: (4 * 100 + 4 * 200)
    // / 8 = 150. Averaging within one slice would give 100 or 200.
    for (int i = 0; i < 4; ++i)
    {
        data[i] = 100;
        data[4 + i] = 200;
    }
    texture.RebuildMipMap();
    EXPECT_EQ(data[8], 150) << "the 1x1x1 level averages both slices";
}
