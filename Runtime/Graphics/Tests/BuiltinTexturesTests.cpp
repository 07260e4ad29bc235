/*
 * Checks the built-in textures against exact pixel values, together with the device slots and the
 * per-dimension defaults that refer to them. Tests that depend on a device capability set it
 * before InitializeBuiltinTextures, because the set is built for the capabilities found at that
 * moment. A repeated call makes nothing, so tests that need a second set clean up in between.
 */
#include <vector>

#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Tests/TextureTestFixture.h"
#include "Runtime/Graphics/Texture3D.h"

namespace
{
class BuiltinTexturesTest : public TextureTest
{
protected:
    // The textures go while the base fixture still stands. Some tests have cleaned up by then, so
    // a second cleanup has to be harmless.
    void TearDown() override
    {
        CleanupBuiltinTextures();
        TextureTest::TearDown();
    }
};

std::vector<ColorRGBA32> Pixels(const Texture2D& texture)
{
    std::vector<ColorRGBA32> pixels(size_t(texture.GetDataWidth()) * texture.GetDataHeight());
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(texture.ReadPixels32(0, pixels.data(), pixels.size()));
    return pixels;
}

// Device slot indices.
enum
{
    // Plain numbers: if the device's slots are renumbered, these have to follow.
    kSlotWhite = 0,
    kSlotGrey = 4,
    kSlotLightmap = 8,
    kSlotDitherMaskLOD = 12,
    kSlotRandomRotation16 = 13,
};
} // namespace

TEST_F(BuiltinTexturesTest, SolidTexturesHaveTheirExactBytes)
{
    InitializeBuiltinTextures();
    struct Case
    {
        const char* name;
        int width, height;
        ColorRGBA32 every;
    } cases[] = {
        {"white", 4, 4, ColorRGBA32(255, 255, 255, 255)}, {"black", 4, 4, ColorRGBA32(0, 0, 0, 0)},
        {"red", 4, 4, ColorRGBA32(255, 0, 0, 0)},         {"gray", 4, 4, ColorRGBA32(127, 127, 127, 127)},
        {"bump", 4, 4, ColorRGBA32(127, 127, 255, 127)},  {"default2D", 16, 16, ColorRGBA32(128, 128, 128, 128)},
    };
    for (const Case& c : cases)
    {
        Texture2D* texture = GetBuiltinTexture(c.name);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->GetDataWidth(), c.width) << c.name;
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32) << c.name;
        EXPECT_EQ(texture->GetHideFlags(), kHideAndDontSave) << c.name;
        EXPECT_EQ(texture->GetAnisoLevel(), 0) << c.name;
        EXPECT_TRUE(texture->IsUploaded()) << c.name;
        // ASSERT ends the test at the first wrong texel, so a bad texture gives one message
        // instead of one per texel.
        for (const ColorRGBA32& p : Pixels(*texture))
            ASSERT_EQ(p, c.every) << c.name;
    }
    EXPECT_TRUE(GetBuiltinTexture("red")->HasMipMap());
    EXPECT_EQ(Texture2D::GetWhiteTexture(), GetBuiltinTexture("white"));
    EXPECT_EQ(Texture2D::GetBlackTexture(), GetBuiltinTexture("black"));
}

TEST_F(BuiltinTexturesTest, GrayscaleRampRunsAlongXAndClamps)
{
    InitializeBuiltinTextures();
    Texture2D* ramp = GetBuiltinTexture("grayscaleRamp");
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->GetWrapMode(), kTextureWrapClamp);
    const std::vector<ColorRGBA32> pixels = Pixels(*ramp);
    ASSERT_EQ(pixels.size(), 512u);
    // Two rows of 256 texels: (200, 1) is at index 456 and holds 200 in all four channels.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(pixels[y * 256 + x], ColorRGBA32(uint8_t(x), uint8_t(x), uint8_t(x), uint8_t(x)))
                << x << "," << y;
}

TEST_F(BuiltinTexturesTest, HaloFalloffIsRadial)
{
    InitializeBuiltinTextures();
    Texture2D* halo = GetHaloFalloffTexture();
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->GetTextureFormat(), kTexFormatAlpha8);
    struct Case
    {
        // The values fit 255 * (1 - d * d), cut to a whole number, where d is the distance from
        // (32, 32) divided by 32, and stay 0 from d = 1 outwards. (48, 32) has d = 0.5, so 191.25
        // gives 191; (40, 40) has d * d = 0.125, so 223.1 gives 223.
        int x, y, alpha;
    } cases[] = {{32, 32, 255}, {0, 0, 0}, {63, 63, 0}, {48, 32, 191}, {32, 0, 0}, {40, 40, 223}};
    const uint8_t* data = halo->GetRawImageData();
    for (const Case& c : cases)
        EXPECT_EQ(data[c.y * 64 + c.x], c.alpha) << c.x << "," << c.y;
}

TEST_F(BuiltinTexturesTest, AttenuationIsSixteenBitWhereTheDeviceTakesIt)
{
    struct Case
    {
        bool alpha16;
        // The values fit 1 / (1 + 25 * t) with t = x / 1024, multiplied by (1 - t) / 0.36 once t
        // passes 0.64, and rounded. At x 640, t is 0.625 and the result 0.06015, which is 3942 of
        // 65535 or 15 of 255. At x 700 the fade applies: 0.05528 * 0.8789 = 0.04859, which is 3184
        // or 12.
        int x, value;
    } cases[] = {{true, 0, 65535}, {true, 640, 3942}, {true, 700, 3184}, {true, 900, 960}, {true, 1023, 7},
                 {false, 0, 255},  {false, 640, 15},  {false, 700, 12},  {false, 1023, 0}};
    for (const Case& c : cases)
    {
        Caps().supportsTextureFormat[kTexFormatAlpha16] = c.alpha16;
        InitializeBuiltinTextures();
        Texture2D* attenuation = GetAttenuationTexture();
        ASSERT_NE(attenuation, nullptr);
        EXPECT_EQ(attenuation->GetTextureFormat(), c.alpha16 ? kTexFormatAlpha16 : kTexFormatAlpha8);
        const uint8_t* data = attenuation->GetRawImageData();
        // Sixteen-bit texels are stored low byte first: 3942 is 0x0F66, so 0x66 comes before 0x0F.
        const int value = c.alpha16 ? data[c.x * 2] | (data[c.x * 2 + 1] << 8) : data[c.x];
        EXPECT_EQ(value, c.value) << "x " << c.x << (c.alpha16 ? " (16 bit)" : " (8 bit)");
        CleanupBuiltinTextures();
    }
}

// The first texel holds cosine, negated sine, sine and cosine again, each mapped from -1..1 to
// 0..255 and rounded. The cosine gives (-0.863481 + 1) / 2 * 255 = 17.4, so 17; the negated sine
// gives 191.8, so 192; the sine gives 63.2, so 63.
TEST_F(BuiltinTexturesTest, RandomRotationStartsFromTheSeededGeneratorAndRepeats)
{
    InitializeBuiltinTextures();
    const std::vector<ColorRGBA32> first = Pixels(*GetBuiltinTexture("randomRotation"));
    ASSERT_EQ(first.size(), 256u);
    // The first output 0x714AC516: angle 3.670258, cos -0.863481, sin -0.504381.
    EXPECT_EQ(first[0], ColorRGBA32(17, 192, 63, 17));
    for (const ColorRGBA32& p : first)
        ASSERT_EQ(p.r, p.a) << "cosine twice";
    // Without the cleanup the second call would keep the old texture and the comparison would
    // prove nothing.
    CleanupBuiltinTextures();
    InitializeBuiltinTextures();
    EXPECT_EQ(Pixels(*GetBuiltinTexture("randomRotation")), first) << "a new set differs";
}

TEST_F(BuiltinTexturesTest, DitherMaskSlicesFillUp)
{
    CapsExtra().has3DTexture = true;
    InitializeBuiltinTextures();
    Texture3D* dither = GetDitherMaskTexture();
    ASSERT_NE(dither, nullptr);
    EXPECT_EQ(dither->GetDepth(), 16);
    EXPECT_EQ(dither->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(dither->GetFilterMode(), kTextureFilterPoint);
    const uint8_t* data = dither->GetImageData();
    // One threshold per texel of a slice: 0 to 7 occur once each and 9 fills the other eight
    // places.
    const int thresholds[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int slice = 0; slice < 16; ++slice)
    {
        int set = 0;
        for (int j = 0; j < 16; ++j)
            set += data[slice * 16 + j] == 255;
        // Lower slices set the texels below the slice number, upper ones those from 15 - slice up.
        // Slice 3 sets 0, 1 and 2, so 3 texels; slice 12 sets the other 13. The count jumps from 7
        // in slice 7 to 9 in slice 8, where threshold 7 joins the eight nines.
        int expected = 0;
        for (int t : thresholds)
            expected += slice < 8 ? t < slice : t >= 15 - slice;
        EXPECT_EQ(set, expected) << "slice " << slice;
    }
    int slice8 = 0;
    for (int j = 0; j < 16; ++j)
        if (data[8 * 16 + j] == 255)
        {
            EXPECT_TRUE(thresholds[j] == 7 || thresholds[j] == 9) << j;
            ++slice8;
        }
    EXPECT_EQ(slice8, 9);
    EXPECT_EQ(TextureTestDevice::GetBuiltinSlot(kSlotDitherMaskLOD).textureID, int(dither->GetTextureID()));
}

TEST_F(BuiltinTexturesTest, DefaultTexturesByDimension)
{
    for (bool volumes : {false, true})
    {
        CapsExtra().has3DTexture = volumes;
        InitializeBuiltinTextures();
        const TextureID texture2D = GetBuiltinTexture("default2D")->GetTextureID();
        // Indexed by dimension: 2 is 2D, 3 volume and 4 cube, while 5 shares the 2D texture and 0
        // and 1 have no default. Built inside the loop because each pass makes its own textures.
        const TextureID expected[6] = {0,
                                       0,
                                       texture2D,
                                       volumes ? GetDefault3DTexture()->GetTextureID() : 0,
                                       GetDefaultCubemap()->GetTextureID(),
                                       texture2D};
        for (int dimension = 0; dimension < 6; ++dimension)
            EXPECT_EQ(GetDefaultTextureID(dimension), expected[dimension]) << "dimension " << dimension;
        EXPECT_EQ(GetDefaultCubemap()->GetWrapMode(), kTextureWrapClamp);
        EXPECT_EQ(TextureTestDevice::GetBuiltinSlot(kSlotDitherMaskLOD).textureID,
                  volumes ? int(GetDitherMaskTexture()->GetTextureID()) : 0);
        CleanupBuiltinTextures();
    }
}

TEST_F(BuiltinTexturesTest, DeviceSlotsShowTheirTexturesAndTexelSizes)
{
    InitializeBuiltinTextures();
    const Texture2D* black = Texture2D::GetBlackTexture();
    struct Case
    {
        int slot;
        const Texture2D* texture;
    } cases[] = {
        {kSlotWhite, Texture2D::GetWhiteTexture()},
        {kSlotGrey, GetBuiltinTexture("gray")},
        {kSlotLightmap, black},
        {kSlotRandomRotation16, GetBuiltinTexture("randomRotation")},
    };
    for (const Case& c : cases)
    {
        const TextureTestDevice::BuiltinSlot slot = TextureTestDevice::GetBuiltinSlot(c.slot);
        EXPECT_EQ(slot.textureID, int(c.texture->GetTextureID())) << "slot " << c.slot;
        // The vector starts with 1 / width, 1 / height, width: the 4x4 white texture gives 0.25,
        // 0.25, 4.
        EXPECT_FLOAT_EQ(slot.texelVector[0], 1.0f / float(c.texture->GetDataWidth())) << "slot " << c.slot;
        EXPECT_FLOAT_EQ(slot.texelVector[2], float(c.texture->GetDataWidth())) << "slot " << c.slot;
        EXPECT_FLOAT_EQ(slot.texelVector[1], 1.0f / float(c.texture->GetDataHeight())) << "slot " << c.slot;
    }
    EXPECT_EQ(GetBlackTextureID(), black->GetTextureID());
}

TEST_F(BuiltinTexturesTest, ASecondInitializeMakesNothing)
{
    InitializeBuiltinTextures();
    const TextureID white = Texture2D::GetWhiteTexture()->GetTextureID();
    // Cleared once the first set is up, so that the count covers the second call alone.
    TextureTestDevice::ClearCalls();
    InitializeBuiltinTextures();
    EXPECT_EQ(TextureTestDevice::CountCalls("UploadTexture2D"), 0);
    EXPECT_EQ(Texture2D::GetWhiteTexture()->GetTextureID(), white);
}
