/*
 * Pins down how Blit treats float and half layouts: conversion to and from bytes, missing
 * channels, scaling, refused combinations and differing sizes. The tests wrap local arrays in
 * Bitmap objects, giving width, height, bytes per row, layout and pixels, and then inspect the
 * destination array after the blit. Many results are compared exactly, so a change in rounding, or
 * in the order of converting and filtering, shows up here.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Utilities/EngineUtilities/HalfConversion.h"
#include "Runtime/Graphics/Image/Blitter.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "Runtime/GfxDevice/TextureFormat.h"

namespace BlitFloatTests
{
PixelFormat Layout(int format)
{
    return GetTextureFormatPixelFormat(format);
}

// Comparing bit patterns demands the exact float, and also tells 0.0 from -0.0, which == does not.
uint32_t Bits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// ARGBFloat pixels hold A, R, G, B.
struct ARGBf
{
    float a, r, g, b;
};

TEST(BlitFloat, BytesBecomeFloatsScaledBy1Over255)
{
    uint8_t rgba[4] = {0x00, 0x80, 0xFF, 0x10};
    ARGBf out{};
    Bitmap dst(1, 1, 16, Layout(kTexFormatARGBFloat), &out);
    Blit(dst, Bitmap(1, 1, 4, Layout(kTexFormatRGBA32), rgba), kBlitCopy);
    EXPECT_EQ(Bits(out.r), 0x00000000u);
    // 0x80 is 128 / 255, about 0.50196, and not 0.5.
    EXPECT_EQ(Bits(out.g), 0x3F008081u);
    EXPECT_EQ(Bits(out.b), 0x3F800000u);
    EXPECT_EQ(Bits(out.a), 0x3D808081u);

    uint8_t rgb[3] = {0x00, 0x80, 0xFF};
    Blit(dst, Bitmap(1, 1, 3, Layout(kTexFormatRGB24), rgb), kBlitCopy);
    // The first blit left about 0.063 in out.a, so a 1 here shows that alpha was really written.
    EXPECT_EQ(out.a, 1.0f) << "a layout without alpha reads as opaque";
}

TEST(BlitFloat, NonByteLayoutsGoThroughTheReplicatingIntegerRoutine)
{
    const uint16_t argb4444 = 0x8F0F; // alpha 8, red F, green 0, blue F
    ARGBf out{};
    Bitmap dst(1, 1, 16, Layout(kTexFormatARGBFloat), &out);
    Blit(dst, Bitmap(1, 1, 2, Layout(kTexFormatARGB4444), const_cast<uint16_t*>(&argb4444)), kBlitCopy);
    // Alpha 8 widens to 0x88 = 136 by repeating its four bits, and 136 / 255 is about 0.533.
    EXPECT_FLOAT_EQ(out.a, 0x88 / 255.0f);
    EXPECT_FLOAT_EQ(out.r, 0xF0 / 255.0f);
    EXPECT_EQ(out.g, 0.0f);
}

TEST(BlitFloat, FloatsBecomeBytesRoundedAndClamped)
{
    // Scaled by 255, 0.5 becomes 127.5 and rounds up to 128, while 0.998 becomes 254.49 and rounds
    // down to 254. Values outside 0 to 1 clamp, and NaN has to give 0.
    struct Case
    {
        float value;
        uint8_t byte;
    } cases[] = {{-0.5f, 0}, {0.001f, 0}, {1.5f, 255}, {0.5f, 128}, {0.998f, 254}, {1.0f, 255}, {NAN, 0}};
    for (const Case& c : cases)
    {
        // All four channels hold the same value, so this test does not depend on channel order.
        ARGBf in{c.value, c.value, c.value, c.value};
        uint8_t out[4] = {};
        Bitmap dst(1, 1, 4, Layout(kTexFormatRGBA32), out);
        Blit(dst, Bitmap(1, 1, 16, Layout(kTexFormatARGBFloat), &in), kBlitCopy);
        for (uint8_t b : out)
            EXPECT_EQ(b, c.byte) << "value " << c.value;
    }
    // Through a non-byte layout: the temporary is converted with the integer rules.
    ARGBf in{1.0f, 1.0f, 0.0f, 1.0f};
    uint16_t rgb565 = 0;
    Bitmap dst(1, 1, 2, Layout(kTexFormatRGB565), &rgb565);
    Blit(dst, Bitmap(1, 1, 16, Layout(kTexFormatARGBFloat), &in), kBlitCopy);
    // Red and blue are full (31 each) and green is 0: 31 << 11 | 31 = 0xF81F.
    EXPECT_EQ(rgb565, 0xF81F);
}

TEST(BlitFloat, HalfAndFloatLayoutsConvertPerChannel)
{
    // RGBAHalf holds R, G, B, A.
    const uint16_t half[4] = {0x3C00, 0x3800, 0xC000, 0x7C00};
    ARGBf out{};
    Bitmap dst(1, 1, 16, Layout(kTexFormatARGBFloat), &out);
    Blit(dst, Bitmap(1, 1, 8, Layout(kTexFormatRGBAHalf), const_cast<uint16_t*>(half)), kBlitCopy);
    // The half values 1, 0.5, -2 and infinity come through unclamped, unlike in the conversion to
    // bytes.
    EXPECT_EQ(out.r, 1.0f);
    EXPECT_EQ(out.g, 0.5f);
    EXPECT_EQ(out.b, -2.0f);
    EXPECT_EQ(out.a, INFINITY);

    // Red is 1 + 2^-11, exactly between the halves 0x3C00 and 0x3C01; rounding to even would give
    // the lower one. Green 65520 lies halfway between the largest half, 65504, and 65536, so it
    // becomes infinity.
    ARGBf in{0.25f, 1.00048828125f, 65520.0f, -0.0f};
    uint16_t back[4] = {};
    Bitmap halfDst(1, 1, 8, Layout(kTexFormatRGBAHalf), back);
    Blit(halfDst, Bitmap(1, 1, 16, Layout(kTexFormatARGBFloat), &in), kBlitCopy);
    EXPECT_EQ(back[0], 0x3C01) << "red rounds half up";
    EXPECT_EQ(back[1], 0x7C00) << "green overflows";
    EXPECT_EQ(back[2], 0x0000) << "blue: negative zero loses its sign";
    EXPECT_EQ(back[3], 0x3400) << "alpha";

    // A channel the source lacks reads as 1.
    const PixelFormat rgbFloat(96, 1u << 0, 1u << 1, 1u << 2, 0, kPixelFloat);
    const float rgb[3] = {0.1f, 0.2f, 0.3f};
    Blit(dst, Bitmap(1, 1, 12, rgbFloat, const_cast<float*>(rgb)), kBlitCopy);
    // out.a still held infinity from the first blit, so a channel left unwritten would fail here.
    EXPECT_EQ(out.a, 1.0f);
    EXPECT_EQ(out.b, 0.3f);
}

TEST(BlitFloat, BilinearScalesFloatImages)
{
    ARGBf src[2] = {{0.0f, 1.0f, 0.25f, -1.0f}, {1.0f, 3.0f, 0.75f, 1.0f}};
    ARGBf out[3] = {};
    Bitmap dst(3, 1, 48, Layout(kTexFormatARGBFloat), out);
    Blit(dst, Bitmap(2, 1, 32, Layout(kTexFormatARGBFloat), src), kBlitBilinear);
    // Going from two pixels to three, the outer ones keep the source values and the middle one is
    // the mean, such as (1 + 3) / 2 = 2 for red.
    EXPECT_EQ(out[0].r, 1.0f);
    EXPECT_EQ(out[1].a, 0.5f);
    EXPECT_EQ(out[1].r, 2.0f);
    EXPECT_EQ(out[1].g, 0.5f);
    EXPECT_EQ(out[1].b, 0.0f);
    EXPECT_EQ(out[2].b, 1.0f);
}

TEST(BlitFloat, BytesToFloatWithScalingConvertsFirstThenFilters)
{
    uint8_t src[8] = {0, 0, 0, 0, 255, 255, 255, 255};
    ARGBf out[3] = {};
    Bitmap dst(3, 1, 48, Layout(kTexFormatARGBFloat), out);
    Blit(dst, Bitmap(2, 1, 8, Layout(kTexFormatRGBA32), src), kBlitBilinear);
    // Exactly 0.5 is possible only if the bytes become 0.0 and 1.0 before filtering. Filtering the
    // bytes first would give 127 / 255 or 128 / 255.
    EXPECT_EQ(out[1].r, 0.5f);
    EXPECT_EQ(out[1].a, 0.5f);

    // And float to bytes filters first, then converts.
    ARGBf in[2] = {{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    uint8_t bytes[12] = {};
    Bitmap b(3, 1, 12, Layout(kTexFormatRGBA32), bytes);
    Blit(b, Bitmap(2, 1, 32, Layout(kTexFormatARGBFloat), in), kBlitPoint);
    // The mode is kBlitPoint, yet the middle pixel is a blend: a point sample would give 0 or 255,
    // while 0.5 converts to 128.
    EXPECT_EQ(bytes[4], 128);
}

TEST(BlitFloat, RefusedScalingLogsAndWritesNothing)
{
    struct Case
    {
        int srcFormat, dstFormat;
        BlitMode mode;
        const char* message;
        // Compared with the line number recorded in the log, so it is tied to where the message is
        // raised.
        int line;
    } cases[] = {
        {kTexFormatRGBAHalf, kTexFormatRGBAHalf, kBlitPoint,
         "Bilinear floating-point blitter is only supported for RGBA float formats", 493},
        {kTexFormatRGBAHalf, kTexFormatRGBAHalf, kBlitBilinear,
         "Bilinear floating-point blitter is only supported for RGBA float formats", 493},
        {kTexFormatARGBFloat, kTexFormatRGBAHalf, kBlitPoint,
         "Bilinear floating-point blitter is not supported for different pixel formats", 488},
        {kTexFormatRGBAHalf, kTexFormatARGBFloat, kBlitBilinear,
         "Bilinear floating-point blitter is not supported for different pixel formats", 488},
        {kTexFormatRGBA32, kTexFormatRGBAHalf, kBlitBilinear,
         "Bilinear floating-point blitter is only supported for RGBA float formats", 493},
        {kTexFormatRGBAHalf, kTexFormatRGBA32, kBlitBilinear,
         "Bilinear floating-point blitter is only supported for RGBA float formats", 493},
    };
    for (const Case& c : cases)
    {
        // Both buffers have room for 16-byte pixels, the largest format in the table. The 0xEE
        // fill makes a write to the destination visible.
        std::vector<uint8_t> src(2 * 16 + 16, 0x11), dst(3 * 16, 0xEE);
        const int sb = TextureFormatBytesPerPixel(c.srcFormat), db = TextureFormatBytesPerPixel(c.dstFormat);
        Bitmap d(3, 1, 3 * db, Layout(c.dstFormat), dst.data());
        // Created anew for each case, so the count below covers a single Blit.
        LogRecorder log;
        Blit(d, Bitmap(2, 1, 2 * sb, Layout(c.srcFormat), src.data()), c.mode);
        // An ASSERT and not an EXPECT, because the following lines read element 0.
        ASSERT_EQ(log.Logs().size(), 1u) << c.srcFormat << " to " << c.dstFormat;
        EXPECT_EQ(log.Logs()[0].message, c.message);
        EXPECT_EQ(log.Logs()[0].line, c.line);
        EXPECT_TRUE(log.Logs()[0].mode & kError);
        EXPECT_EQ(dst, std::vector<uint8_t>(3 * 16, 0xEE)) << "the destination was written";
    }
}

TEST(BlitFloat, CopyBetweenDifferentSizesCoversTheOverlapOnly)
{
    // A 1x1 float source into a 2x2 destination: only one pixel exists to read.
    ARGBf src{0.5f, 0.5f, 0.5f, 0.5f};
    uint8_t dst[16];
    std::memset(dst, 0xEE, sizeof(dst));
    Bitmap d(2, 2, 8, Layout(kTexFormatRGBA32), dst);
    Blit(d, Bitmap(1, 1, 16, Layout(kTexFormatARGBFloat), &src), kBlitCopy);
    // Only the first pixel changes. Byte 4 starts its right neighbour and byte 8 the second row,
    // and both keep the fill: kBlitCopy does not stretch the source.
    EXPECT_EQ(dst[0], 128);
    EXPECT_EQ(dst[4], 0xEE);
    EXPECT_EQ(dst[8], 0xEE);
}
} // namespace BlitFloatTests
