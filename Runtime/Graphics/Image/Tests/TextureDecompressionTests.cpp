/*
 * Builds compressed blocks bit by bit and checks the pixels DecompressTextureBlocks makes of them
 * against values worked out by hand. ETC words are composed as one 64-bit number and turned into
 * bytes by BigEndian, while PVRTC blocks are laid out in little-endian order by PVRTCBlocks.
 * DecodeBlock and DecodePVRTC run the decoder and return RGBA pixels, which At picks by
 * coordinate. A marker colour put into the output beforehand shows pixels that were skipped or
 * written outside the destination. The closing tests cover refusal: formats with no decoder and
 * sources that are too short.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Image/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"

namespace
{
// Four bytes in the decoder's output order with no padding, so the data() of a vector of these can
// be passed directly as the destination.
struct RGBA
{
    uint8_t r, g, b, a;
    bool operator==(const RGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Lets gtest print a mismatching pixel as numbers; without the int casts the uint8_t channels
// would be streamed as characters.
std::ostream& operator<<(std::ostream& os, const RGBA& c)
{
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// ETC blocks are defined as big-endian words, so bits 63..56 must come first in memory whatever
// the byte order of the host.
std::array<uint8_t, 8> BigEndian(uint64_t word)
{
    std::array<uint8_t, 8> b;
    for (int i = 0; i < 8; ++i)
        b[i] = uint8_t(word >> (56 - 8 * i));
    return b;
}

// Pixel i of an ETC block (x = i / 4, y = i % 4) gets index value `index[i]`.
uint64_t Indices(const int index[16])
{
    uint64_t word = 0;
    // Each 2-bit index is split over two 16-bit planes: the low bit goes to bit i, the high bit to
    // bit i + 16. Index 2 at pixel 1 therefore sets bit 17 alone. Values must stay within 0..3, or
    // the shifted high part spills into the neighbouring pixel.
    for (int i = 0; i < 16; ++i)
        word |= uint64_t(index[i] & 1) << i | uint64_t(index[i] >> 1) << (i + 16);
    return word;
}

// Uses the overload without a source size, so `block` must hold the whole block: 8 bytes for the
// RGB and punch-through formats, 16 for ETC2_RGBA8.
std::vector<RGBA> DecodeBlock(int format, const std::vector<uint8_t>& block)
{
    // The marker has alpha 4, so a pixel the decoder skips fails a comparison with an opaque or
    // fully transparent colour.
    std::vector<RGBA> out(16, RGBA{1, 2, 3, 4});
    EXPECT_TRUE(DecompressTextureBlocks(format, 4, 4, block.data(), 4, 4, out.data()));
    return out;
}

// Output is stored row by row, unlike the column order of the ETC indices. Surfaces that are not 4
// pixels wide must pass their own width.
RGBA At(const std::vector<RGBA>& pixels, int x, int y, int width = 4)
{
    return pixels[size_t(y) * width + x];
}

TEST(ETCDecoder, IndividualModeUsesFourBitColoursAndModifierRows)
{
    // Sub-blocks side by side: left (x < 2) colour (0xA, 0x5, 0x3) with row 0
    // {2, 8}; right colour (0x3, 0xF, 0x0) with row 7 {47, 183}.
    int index[16];
    for (int i = 0; i < 16; ++i)
        index[i] = i % 4; // the index follows y
    // Bits 33 (differential) and 32 (flip) stay 0, which selects individual mode with the
    // sub-blocks side by side. Each channel keeps the left and right colours in adjacent nibbles,
    // and a nibble widens by * 17: 0xA becomes 170.
    const uint64_t word = uint64_t(0xA) << 60 | uint64_t(0x3) << 56 | uint64_t(0x5) << 52 | uint64_t(0xF) << 48 |
                          uint64_t(0x3) << 44 | uint64_t(0x0) << 40 | uint64_t(0) << 37 | uint64_t(7) << 34 |
                          Indices(index);
    const auto b = BigEndian(word);
    const std::vector<RGBA> px = DecodeBlock(kTexFormatETC2_RGB, std::vector<uint8_t>(b.begin(), b.end()));
    // Left: 170, 85, 51 plus +2, +8, -2, -8 by row.
    EXPECT_EQ(At(px, 0, 0), (RGBA{172, 87, 53, 255}));
    // Index 1 is the large positive step of row 0: 170 + 8 = 178, 85 + 8 = 93 and 51 + 8 = 59.
    EXPECT_EQ(At(px, 1, 1), (RGBA{178, 93, 59, 255}));
    EXPECT_EQ(At(px, 0, 2), (RGBA{168, 83, 49, 255}));
    EXPECT_EQ(At(px, 1, 3), (RGBA{162, 77, 43, 255}));
    // Right: 51, 255, 0 plus +47, +183, -47, -183, clamped.
    EXPECT_EQ(At(px, 2, 0), (RGBA{98, 255, 47, 255}));
    EXPECT_EQ(At(px, 3, 1), (RGBA{234, 255, 183, 255}));
    // Index 2 is the small negative step of row 7: 51 - 47 = 4 and 255 - 47 = 208, while blue 0 -
    // 47 clamps to 0.
    EXPECT_EQ(At(px, 2, 2), (RGBA{4, 208, 0, 255}));
    EXPECT_EQ(At(px, 3, 3), (RGBA{0, 72, 0, 255}));
    // ETC1 decodes through the same path.
    EXPECT_EQ(DecodeBlock(kTexFormatETC_RGB4, std::vector<uint8_t>(b.begin(), b.end())), px);
}

TEST(ETCDecoder, DifferentialModeAddsTheSignedOffsetAndFlipStacksSubBlocks)
{
    // Base (20, 10, 5) on 5 bits, offsets (+3, -2, 0); flip: top (y < 2) and bottom.
    int index[16] = {};
    // Offsets are 3-bit two's complement, so -2 is written as 6. Bit 33 turns on differential mode
    // and bit 32 the flip. Both sub-blocks use modifier row 1, whose index 0 adds 5.
    const uint64_t word = uint64_t(20) << 59 | uint64_t(3) << 56 | uint64_t(10) << 51 | uint64_t(6) << 48 |
                          uint64_t(5) << 43 | uint64_t(0) << 40 | uint64_t(1) << 37 | uint64_t(1) << 34 |
                          uint64_t(1) << 33 | uint64_t(1) << 32 | Indices(index);
    const auto b = BigEndian(word);
    const std::vector<RGBA> px = DecodeBlock(kTexFormatETC2_RGB, std::vector<uint8_t>(b.begin(), b.end()));
    // Top: (165, 82, 41) + 5; bottom: (23, 8, 5) widened = (189, 66, 41) + 5.
    EXPECT_EQ(At(px, 3, 1), (RGBA{170, 87, 46, 255}));
    // The offsets apply to the 5-bit values before widening: 20 + 3 = 23 gives 23 << 3 | 23 >> 2 =
    // 189, and 10 - 2 = 8 gives 66. Adding them after widening would miss these numbers.
    EXPECT_EQ(At(px, 0, 2), (RGBA{194, 71, 46, 255}));
}

// T, H and planar blocks overflow one differential sum; the free bits are set
// so that the chosen channel overflows.
uint64_t TBlock(uint32_t r1a, uint32_t r1b, uint32_t g1, uint32_t b1, uint32_t r2, uint32_t g2, uint32_t b2,
                uint32_t distance, const int index[16])
{
    // The red sum has to leave 0..31 for a block to count as T mode. When r1a + r1b is below 4,
    // setting bit 58 makes the offset r1b - 4, so the pair (2, 1) sums to 2 + 1 - 4 = -1.
    const bool low = r1a + r1b < 4;
    // Otherwise bits 63..61 lift the base to 28 + r1a, and with r1a + r1b at least 4 the sum
    // reaches 32 or more.
    const uint64_t free = low ? (uint64_t(1) << 58) : (uint64_t(7) << 61);
    // The distance index is split around the differential flag: its upper two bits go to bits
    // 35..34 and its lowest bit to bit 32. Bit 33 must be set, or an opaque format would read the
    // word as individual mode.
    return free | uint64_t(r1a) << 59 | uint64_t(r1b) << 56 | uint64_t(g1) << 52 | uint64_t(b1) << 48 |
           uint64_t(r2) << 44 | uint64_t(g2) << 40 | uint64_t(b2) << 36 | uint64_t(distance >> 1) << 34 |
           uint64_t(1) << 33 | uint64_t(distance & 1) << 32 | Indices(index);
}

TEST(ETCDecoder, TModePaintsFromOneColourAndADistanceAroundTheOther)
{
    // The index equals y in each column, so one column shows all four paint colours.
    const int index[16] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
    // C1 = (0x9, 0x2, 0x4) widened (153, 34, 68); C2 = (0x1, 0x8, 0xF) = (17, 136, 255); distance 3 -> 16.
    for (auto [r1a, r1b] : {std::pair<uint32_t, uint32_t>{2, 1}, {0, 3}})
    {
        // The red nibble of the first colour is stored in two pieces, (2, 1) for 0x9 and (0, 3)
        // for 0x3. Decoding both pairs shows that the pieces are joined across the free bit
        // between them.
        const uint64_t word = TBlock(r1a, r1b, 0x2, 0x4, 0x1, 0x8, 0xF, 3, index);
        const auto b = BigEndian(word);
        const std::vector<RGBA> px = DecodeBlock(kTexFormatETC2_RGB, std::vector<uint8_t>(b.begin(), b.end()));
        const uint8_t r1 = uint8_t((r1a << 2 | r1b) * 17);
        EXPECT_EQ(At(px, 0, 0), (RGBA{r1, 34, 68, 255}));
        // Index 1 is the second colour plus 16, (17 + 16, 136 + 16, 255 clamped). Index 2 is that
        // colour unchanged and index 3 is the colour minus 16.
        EXPECT_EQ(At(px, 0, 1), (RGBA{33, 152, 255, 255}));
        EXPECT_EQ(At(px, 0, 2), (RGBA{17, 136, 255, 255}));
        EXPECT_EQ(At(px, 0, 3), (RGBA{1, 120, 239, 255}));
    }
}

TEST(ETCDecoder, PunchThroughBlocksMakeIndexTwoTransparent)
{
    int index[16];
    for (int i = 0; i < 16; ++i)
        index[i] = i % 4;
    // Differential, opacity flag clear: index 0 takes no modifier, index 2 is transparent black.
    const uint64_t word = uint64_t(16) << 59 | uint64_t(16) << 51 | uint64_t(16) << 43 | uint64_t(2) << 37 |
                          uint64_t(2) << 34 | Indices(index);
    // Bit 33 is the opacity flag in this format and is left clear here. Base 16 widens to 16 << 3
    // | 16 >> 2 = 132, and the zero offsets give both sub-blocks the same colour.
    const auto b = BigEndian(word);
    const std::vector<RGBA> px = DecodeBlock(kTexFormatETC2_RGBA1, std::vector<uint8_t>(b.begin(), b.end()));
    EXPECT_EQ(At(px, 1, 0), (RGBA{132, 132, 132, 255})) << "index 0: the base colour";
    EXPECT_EQ(At(px, 1, 1), (RGBA{161, 161, 161, 255})) << "index 1: +29";
    EXPECT_EQ(At(px, 1, 2), (RGBA{0, 0, 0, 0})) << "index 2: transparent";
    EXPECT_EQ(At(px, 1, 3), (RGBA{103, 103, 103, 255})) << "index 3: -29";
    // T mode with the flag clear: index 2 transparent too.
    const uint64_t t = TBlock(2, 1, 2, 4, 1, 8, 15, 3, index) & ~(uint64_t(1) << 33);
    // Bit 33 no longer selects the differential layout here, so the overflowing red sum still
    // leads to T mode after the bit is cleared.
    const auto tb = BigEndian(t);
    const std::vector<RGBA> tpx = DecodeBlock(kTexFormatETC2_RGBA1, std::vector<uint8_t>(tb.begin(), tb.end()));
    EXPECT_EQ(At(tpx, 2, 2), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(At(tpx, 2, 1).a, 255);
    // With the flag set the same bits are an ordinary opaque differential block.
    const auto ob = BigEndian(word | uint64_t(1) << 33);
    const std::vector<RGBA> opx = DecodeBlock(kTexFormatETC2_RGBA1, std::vector<uint8_t>(ob.begin(), ob.end()));
    // Index 2 is now the ordinary small negative step of row 2: 132 - 9 = 123, fully opaque.
    EXPECT_EQ(At(opx, 1, 2), (RGBA{123, 123, 123, 255}));
}

TEST(ETCDecoder, EACAlphaBlocks)
{
    // Base 100, multiplier 3, row 0 {-3, -6, -9, -15, 2, 5, 8, 14}; pixel i takes index i % 8.
    uint64_t alpha = uint64_t(100) << 56 | uint64_t(3) << 52 | uint64_t(0) << 48;
    // The sixteen 3-bit indices run downwards from bit 47: pixel 0 occupies bits 47..45 and pixel
    // 15 bits 2..0.
    for (int i = 0; i < 16; ++i)
        alpha |= uint64_t(i % 8) << (45 - 3 * i);
    // The alpha word comes first and the colour word second. The colour half stays zero because
    // only alpha is compared.
    std::vector<uint8_t> block(16, 0);
    const auto a = BigEndian(alpha);
    std::copy(a.begin(), a.end(), block.begin());
    const std::vector<RGBA> px = DecodeBlock(kTexFormatETC2_RGBA8, block);
    const int modifiers[8] = {-3, -6, -9, -15, 2, 5, 8, 14};
    // Alpha indices follow the same column order as the colour indices, hence x = i / 4 and y = i
    // % 4. Pixel 3 gets 100 + 3 * -15 = 55 and pixel 7 gets 100 + 3 * 14 = 142.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(At(px, i / 4, i % 4).a, 100 + 3 * modifiers[i % 8]) << "pixel " << i;

    // Multiplier 0 gives the base everywhere; results clamp to 0..255.
    const auto flat = BigEndian(uint64_t(77) << 56 | uint64_t(13) << 48 | 0x123456789ABCull);
    // The low 48 bits hold mixed indices on purpose: with a multiplier of 0, neither they nor the
    // modifier row may change the base of 77.
    std::copy(flat.begin(), flat.end(), block.begin());
    for (const RGBA& p : DecodeBlock(kTexFormatETC2_RGBA8, block))
        EXPECT_EQ(p.a, 77);
    // Pixel 0 takes index 7, modifier 14: 250 + 15 * 14 = 460, which must clamp to 255 and not
    // wrap to 204.
    const auto high = BigEndian(uint64_t(250) << 56 | uint64_t(15) << 52 | uint64_t(7) << 45);
    std::copy(high.begin(), high.end(), block.begin());
    EXPECT_EQ(DecodeBlock(kTexFormatETC2_RGBA8, block)[0].a, 255);
}

TEST(ETCDecoder, PartialBlocksWriteOnlyTheDestinationArea)
{
    // 6x6: 2x2 blocks read, exactly 36 pixels written into a 6-wide destination.
    std::vector<uint8_t> blocks(4 * 8, 0x5A);
    // The 6 extra pixels are one guard row behind the destination.
    std::vector<RGBA> out(6 * 6 + 6, RGBA{1, 1, 1, 1});
    ASSERT_TRUE(DecompressTextureBlocks(kTexFormatETC2_RGB, 6, 6, blocks.data(), 6, 6, out.data()));
    // Counting changed pixels works because an RGB format writes alpha 255, so no decoded pixel
    // can equal the marker with alpha 1.
    int written = 0;
    for (int i = 0; i < 36; ++i)
        written += !(out[i] == RGBA{1, 1, 1, 1});
    EXPECT_EQ(written, 36);
    for (int i = 36; i < 42; ++i)
        EXPECT_EQ(out[i], (RGBA{1, 1, 1, 1})) << "wrote past the destination";
}

// ---- PVRTC ----

// Colour A opaque red (31, 0, 0), colour B opaque (0, 31, 16).
constexpr uint32_t kOpaqueColours = uint32_t(0x83F0) << 16 | 0xFC00;

// Makes `count` identical blocks, each with its modulation word first and its colour word second,
// both little-endian. Identical blocks keep the interpolation between blocks from altering the
// colours, so a test can look at modulation alone.
std::vector<uint8_t> PVRTCBlocks(int count, uint32_t modulation, uint32_t colours)
{
    std::vector<uint8_t> data(size_t(count) * 8);
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k)
        {
            data[size_t(i) * 8 + k] = uint8_t(modulation >> (8 * k));
            data[size_t(i) * 8 + 4 + k] = uint8_t(colours >> (8 * k));
        }
    return data;
}

// Passes data.size() along, so a source too short for the texture fails the expectation here
// before any pixel is compared.
std::vector<RGBA> DecodePVRTC(int format, int width, int height, const std::vector<uint8_t>& data)
{
    std::vector<RGBA> out(size_t(width) * height, RGBA{1, 2, 3, 4});
    EXPECT_TRUE(DecompressTextureBlocks(format, width, height, data.size(), data.data(), width, height, out.data()));
    return out;
}

TEST(PVRTCDecoder, ModulationWeightsBlendTheTwoColours)
{
    // A' = (255, 0, 0, 255) and B' = (0, 255, 132, 255) on 8 bits.
    struct Case
    {
        uint32_t modulation;
        RGBA expected;
    } cases[] = {
        {0x00000000, {255, 0, 0, 255}},
        {0x55555555, {159, 95, 49, 255}}, // weight 3
        {0xAAAAAAAA, {95, 159, 82, 255}}, // weight 5
        {0xFFFFFFFF, {0, 255, 132, 255}},
    };
    // The 2-bit values 0, 1, 2 and 3 weigh colour B by 0, 3, 5 and 8 eighths, and the result is
    // cut off, not rounded. For value 1, red is 255 * 5 / 8 = 159 and blue is 132 * 3 / 8 = 49.
    for (const Case& c : cases)
    {
        const std::vector<RGBA> px =
            DecodePVRTC(kTexFormatPVRTC_RGB4, 8, 8, PVRTCBlocks(4, c.modulation, kOpaqueColours));
        for (const RGBA& p : px)
            ASSERT_EQ(p, c.expected) << std::hex << c.modulation;
    }
}

TEST(PVRTCDecoder, PunchThroughModeHalvesAndClearsAlpha)
{
    // Bit 0 of the colour word switches the block to punch-through modulation. Values 1 and 2 then
    // both weigh 4 of 8, giving 255 * 4 / 8 = 127 and 132 * 4 / 8 = 66, and value 2 also clears
    // alpha.
    const std::vector<RGBA> two =
        DecodePVRTC(kTexFormatPVRTC_RGBA4, 8, 8, PVRTCBlocks(4, 0xAAAAAAAA, kOpaqueColours | 1));
    EXPECT_EQ(two[0], (RGBA{127, 127, 66, 0}));
    const std::vector<RGBA> one =
        DecodePVRTC(kTexFormatPVRTC_RGBA4, 8, 8, PVRTCBlocks(4, 0x55555555, kOpaqueColours | 1));
    EXPECT_EQ(one[0], (RGBA{127, 127, 66, 255}));
}

TEST(PVRTCDecoder, TranslucentColoursWidenTheirChannels)
{
    // Colour A translucent: alpha 3 -> 6 of 15, red 0, green 0, blue 7 (3 bits) -> 31.
    const uint32_t colours = (kOpaqueColours & 0xFFFF0000u) | uint32_t(3) << 12 | uint32_t(7) << 1;
    // Modulation 0 shows colour A alone. With bit 15 clear it holds 3 bits of alpha, 4 of red, 4
    // of green and 3 of blue; alpha 6 of 15 becomes 6 * 17 = 102.
    const std::vector<RGBA> px = DecodePVRTC(kTexFormatPVRTC_RGBA4, 8, 8, PVRTCBlocks(4, 0, colours));
    EXPECT_EQ(px[0], (RGBA{0, 0, 255, 102}));
    // Colour B translucent: alpha 5 -> 10 of 15, red 0xF -> 31, green 0, blue 1 -> 2.
    const uint32_t b = uint32_t(5) << 28 | uint32_t(0xF) << 24 | uint32_t(1) << 16 | 0xFC00;
    // Modulation 3 everywhere shows colour B alone. Its blue has 4 bits where that of colour A has
    // 3, so blue 1 widens to 2 of 31 and then to 16 of 255.
    const std::vector<RGBA> pb = DecodePVRTC(kTexFormatPVRTC_RGBA4, 8, 8, PVRTCBlocks(4, 0xFFFFFFFF, b));
    EXPECT_EQ(pb[0], (RGBA{255, 0, 16, 170}));
}

TEST(PVRTCDecoder, PixelsInterpolateBetweenBlockCentresInTwiddledOrder)
{
    // 8x8 at 4 bpp: a 2x2 grid. Blocks (0, 0), (0, 1), (1, 0), (1, 1) are
    // stored at indices 0, 1, 2, 3; colour A's red is 31, 0, 1, 0.
    std::vector<uint8_t> data = PVRTCBlocks(4, 0, 0x80008000);
    // The list is in storage order, where y supplies the lowest index bit: the 1 at index 2
    // belongs to block (1, 0), the right-hand neighbour. Row-by-row addressing would swap it with
    // the block below.
    const uint32_t reds[4] = {31, 0, 1, 0};
    for (int i = 0; i < 4; ++i)
    {
        // Colour A's red occupies bits 14..10. Modulation is 0 throughout, so colour B has no
        // influence on the result.
        const uint32_t colours = 0x80008000u | reds[i] << 10;
        for (int k = 0; k < 4; ++k)
            data[size_t(i) * 8 + 4 + k] = uint8_t(colours >> (8 * k));
    }
    const std::vector<RGBA> px = DecodePVRTC(kTexFormatPVRTC_RGB4, 8, 8, data);
    // A 4x4 block has its centre at offset (2, 2), where the neighbouring blocks have no weight.
    // Staying on y = 2 below leaves just the horizontal blend to check.
    EXPECT_EQ(At(px, 2, 2, 8).r, 255) << "the centre of block (0, 0)";
    EXPECT_EQ(At(px, 6, 2, 8).r, 8) << "the centre of block (1, 0): red 1";
    EXPECT_EQ(At(px, 2, 6, 8).r, 0) << "the centre of block (0, 1)";
    // Half-way between (0, 0) and (1, 0): 4 * (31 + 1) = 128, widened to 132.
    EXPECT_EQ(At(px, 4, 2, 8).r, 132);
    // Pixel 0 lies half-way between the centre at x = 2 and that of block (1, 0) repeated at x =
    // -2, so it equals pixel 4.
    EXPECT_EQ(At(px, 0, 2, 8).r, 132) << "the texture wraps around";
    // A quarter of the way: (3 * 31 + 1) * 2 = 188, widened to 193.
    EXPECT_EQ(At(px, 3, 2, 8).r, 193);
}

TEST(PVRTCDecoder, TwoBitModesStoreOneBitOrInterpolateTheMissingValues)
{
    // 16x8 at 2 bpp: 8x4 blocks, a 2x2 grid.
    const std::vector<RGBA> direct =
        DecodePVRTC(kTexFormatPVRTC_RGB2, 16, 8, PVRTCBlocks(4, 0xF0F0F0F0, kOpaqueColours));
    // With the mode bit clear each pixel has one bit and each row one byte, lowest bit first. 0xF0
    // therefore selects colour B for x = 4..7.
    EXPECT_EQ(At(direct, 5, 1, 16), (RGBA{0, 255, 132, 255})) << "a set bit is weight 8";
    EXPECT_EQ(At(direct, 2, 1, 16), (RGBA{255, 0, 0, 255})) << "a clear bit is weight 0";

    // Interpolated: stored values 3, except the second block row's (0).
    // Pixel (1, 0) is missing: its neighbours weigh 8 left, 8 right, 8 up, 0 down.
    struct Case
    {
        const char* what;
        // In the interpolated mode a row stores 2-bit values for alternate pixels. Bit 0 clear
        // asks for both directions; when it is set, bit 20 chooses vertical if set and horizontal
        // if clear, which is what separates 0xFFFF00FF from 0xFFEF00FF.
        uint32_t modulation;
        RGBA expected;
    } cases[] = {
        {"both directions: (8 + 8 + 8 + 0 + 2) / 4 = 6", 0xFFFF00FE, {63, 191, 99, 255}},
        {"horizontal: (8 + 8 + 1) / 2 = 8", 0xFFEF00FF, {0, 255, 132, 255}},
        {"vertical: (8 + 0 + 1) / 2 = 4", 0xFFFF00FF, {127, 127, 66, 255}},
    };
    for (const Case& c : cases)
    {
        const std::vector<RGBA> px =
            DecodePVRTC(kTexFormatPVRTC_RGB2, 16, 8, PVRTCBlocks(4, c.modulation, kOpaqueColours | 1));
        // The upper neighbour of row 0 is found by wrapping to the last row of the grid, which
        // stores 3 and so weighs 8.
        EXPECT_EQ(At(px, 1, 0, 16), c.expected) << c.what;
        // In the first case pixel (0, 0) holds binary 10, yet weighs 8 and not 5: its low bit is
        // the mode flag, so the high bit stands for both.
        EXPECT_EQ(At(px, 0, 0, 16), (RGBA{0, 255, 132, 255})) << c.what << ": a stored value";
    }
}

TEST(PVRTCDecoder, SmallTexturesStillReadATwoByTwoGrid)
{
    // Sized exactly: any read past the 32 bytes shows under the sanitizers.
    const std::vector<uint8_t> data = PVRTCBlocks(4, 0, kOpaqueColours);
    // A 4x4 texture at 4 bits fills one block, but interpolation needs 2x2 blocks of 8 bytes. The
    // 4 pixels past the end are a guard row.
    std::vector<RGBA> out(4 * 4 + 4, RGBA{1, 1, 1, 1});
    ASSERT_TRUE(DecompressTextureBlocks(kTexFormatPVRTC_RGB4, 4, 4, data.size(), data.data(), 4, 4, out.data()));
    EXPECT_EQ(out[15], (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(out[16], (RGBA{1, 1, 1, 1}));
    // A narrower destination is clipped, not overrun.
    std::vector<RGBA> narrow(2 * 2 + 1, RGBA{1, 1, 1, 1});
    // The source is still decoded as 4x4; the smaller destination limits just what is written, and
    // the fifth pixel is the guard.
    ASSERT_TRUE(DecompressTextureBlocks(kTexFormatPVRTC_RGB4, 4, 4, data.data(), 2, 2, narrow.data()));
    EXPECT_EQ(narrow[4], (RGBA{1, 1, 1, 1}));
}

TEST(PVRTCDecoder, SizesThatAreNotPowersOfTwoAreRefused)
{
    // More than enough bytes for 12x8, so the size in pixels is the sole ground for refusal.
    const std::vector<uint8_t> data(1024, 0);
    std::vector<RGBA> out(12 * 8, RGBA{1, 1, 1, 1});
    LogRecorder log;
    EXPECT_FALSE(DecompressTextureBlocks(kTexFormatPVRTC_RGB4, 12, 8, data.data(), 12, 8, out.data()));
    // The text is compared in full, so rewording the message in the decoder breaks this test.
    EXPECT_EQ(log.Last(), "PVRTC texture size 12x8 is not a power of two; it cannot be decoded");
    EXPECT_EQ(out[0], (RGBA{1, 1, 1, 1}));
}

// ---- DXT and the rest ----

TEST(DXTDecoder, ColourEndpointsAndInterpolation)
{
    // Colour 0 red, colour 1 blue; indices: pixel 0 -> 0, pixel 1 -> 1, pixel 2 -> 2 (2/3 red), pixel 3 -> 3.
    const std::vector<uint8_t> block = {0x00, 0xF8, 0x1F, 0x00, 0b11100100, 0, 0, 0};
    std::vector<RGBA> out(16);
    // Endpoints are little-endian 5:6:5 values, 0xF800 and 0x001F. The first being larger selects
    // the mode with two interpolated colours. Indices start at the lowest bits, so 0b11100100
    // reads 0, 1, 2, 3 along the top row.
    ASSERT_TRUE(DecompressTextureBlocks(kTexFormatDXT1, 4, 4, block.data(), 4, 4, out.data()));
    EXPECT_EQ(out[0], (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(out[1], (RGBA{0, 0, 255, 255}));
    // A tolerance of 1 leaves room for rounding in the 2/3 and 1/3 blends.
    EXPECT_NEAR(out[2].r, 170, 1);
    EXPECT_NEAR(out[2].b, 85, 1);
    EXPECT_NEAR(out[3].r, 85, 1);
    // DXT5: alpha endpoints 255 and 0 with index 1 everywhere: alpha 0.
    std::vector<uint8_t> dxt5 = {255, 0, 0b01001001, 0b10010010, 0b00100100, 0b01001001, 0b10010010, 0b00100100};
    // DXT5 puts the 8 alpha bytes before the colour block, so the same colour block can be
    // appended unchanged.
    dxt5.insert(dxt5.end(), block.begin(), block.end());
    ASSERT_TRUE(DecompressTextureBlocks(kTexFormatDXT5, 4, 4, dxt5.data(), 4, 4, out.data()));
    EXPECT_EQ(out[0], (RGBA{255, 0, 0, 0}));
}

TEST(TextureDecompression, FormatsWithoutADecoderWriteNothing)
{
    const std::vector<uint8_t> data(256, 0x77);
    for (int format : {int(kTexFormatASTC_RGB_4x4), int(kTexFormatATC_RGB4), int(kTexFormatEAC_R),
                       int(kTexFormatRGBA32), int(kTexFormatATF_RGB_JPG)})
    {
        std::vector<RGBA> out(16, RGBA{1, 1, 1, 1});
        LogRecorder log;
        EXPECT_FALSE(DecompressTextureBlocks(format, 4, 4, data.data(), 4, 4, out.data())) << format;
        // The repeated call checks that the refusal is still returned once the message has been
        // used up.
        EXPECT_FALSE(DecompressTextureBlocks(format, 4, 4, data.data(), 4, 4, out.data())) << format;
        // At most one, not exactly one: the record of reported formats lasts for the whole
        // process, so another test may have used up the message already.
        EXPECT_LE(log.Logs().size(), 1u) << "format " << format << " reported more than once";
        for (const RGBA& p : out)
            ASSERT_EQ(p, (RGBA{1, 1, 1, 1})) << "format " << format;
    }
}

TEST(TextureDecompression, ShortSourcesAreRefusedBeforeAnyRead)
{
    struct Case
    {
        int format, width, height;
        // Sizes round up to whole blocks: 5x5 ETC takes 2 * 2 blocks of 8 bytes = 32. The 4x4
        // PVRTC entry needs 32 as well because of its minimum 2x2 grid.
        size_t needed;
    } cases[] = {
        {kTexFormatDXT1, 8, 8, 32},       {kTexFormatDXT5, 6, 6, 64},        {kTexFormatETC2_RGBA8, 4, 8, 32},
        {kTexFormatETC_RGB4, 5, 5, 32},   {kTexFormatPVRTC_RGB2, 16, 8, 32}, {kTexFormatPVRTC_RGBA4, 32, 16, 256},
        {kTexFormatPVRTC_RGB4, 4, 4, 32},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CompressedSourceSize(c.format, c.width, c.height), c.needed) << c.format;
        // One byte short must be refused and the exact size accepted, which pins the comparison to
        // both sides of the limit.
        const std::vector<uint8_t> data(c.needed - 1, 0);
        std::vector<RGBA> out(size_t(c.width) * c.height, RGBA{1, 1, 1, 1});
        LogRecorder log;
        EXPECT_FALSE(DecompressTextureBlocks(c.format, c.width, c.height, data.size(), data.data(), c.width, c.height,
                                             out.data()))
            << c.format;
        EXPECT_EQ(out[0], (RGBA{1, 1, 1, 1}));
        const std::vector<uint8_t> enough(c.needed, 0);
        EXPECT_TRUE(DecompressTextureBlocks(c.format, c.width, c.height, enough.size(), enough.data(), c.width,
                                            c.height, out.data()))
            << c.format;
    }
}
} // namespace
