/*
 * Turns 4x4 blocks of ETC colour, with or without EAC alpha, into 8-bit RGBA. DecodeETC2Texture
 * derives the block size and options from the format and gives DecodeBlockGrid a callback that
 * decodes colour first and then alpha into the same 64 output bytes. DecodeETC2ColorBlock reads
 * the block as one word and mostly infers the mode from whether a base plus its delta leaves
 * 0..31. The mode routines compute unclamped colours, and Store clamps and places them. No state
 * passes from one block to the next.
 */
#include <algorithm>

#include "Runtime/Graphics/Image/Internal/BlockDecoders.h"
#include "Runtime/GfxDevice/TextureFormat.h"

// ETC1/ETC2/EAC as the OpenGL ES 3.0 definition lays them out: each 8-byte
// block is one big-endian 64-bit word; pixel i of a block lies at
// x = i / 4, y = i % 4, its index low bit at bit i, high bit at bit i + 16.
namespace
{
// The row comes from the block's table number and the column from the low index bit. The high
// index bit gives the sign, so only magnitudes are stored.
const int kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};
const int kDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
const int kEACModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

// Both ends are inclusive. The result is cut to 32 bits, so a range must not be wider than that;
// the widest one read here is 8 bits.
uint32_t Bits(uint64_t word, int high, int low)
{
    return uint32_t((word >> low) & ((uint64_t(1) << (high - low + 1)) - 1));
}

int Clamp255(int v)
{
    return std::clamp(v, 0, 255);
}

int Extend4(uint32_t c)
{
    return int(c << 4 | c);
}

// Refills the low bits from the top ones so that both ends of the range are reached: 31 gives 248
// | 7 = 255, 16 gives 128 | 4 = 132, and 0 stays 0.
int Extend5(uint32_t c)
{
    return int(c << 3 | c >> 2);
}

int Extend6(uint32_t c)
{
    return int(c << 2 | c >> 4);
}

int Extend7(uint32_t c)
{
    return int(c << 1 | c >> 6);
}

// Three-bit two's complement, -4 to 3: 3 stays 3, 5 becomes -3.
int SignExtend3(uint32_t v)
{
    return (v & 4) ? int(v) - 8 : int(v);
}

// Channels are signed ints because adding a distance or modifier can leave 0..255; the sum must
// survive unwrapped until Store clamps it.
struct RGB
{
    int r, g, b;
};

void Store(uint8_t* rgba, int i, RGB c, int alpha)
{
    // Pixel i lies at x = i / 4, y = i % 4; the output runs row by row.
    uint8_t* p = rgba + ((i % 4) * 4 + i / 4) * 4;
    p[0] = uint8_t(Clamp255(c.r));
    p[1] = uint8_t(Clamp255(c.g));
    p[2] = uint8_t(Clamp255(c.b));
    p[3] = uint8_t(alpha);
}

int PixelIndex(uint64_t word, int i)
{
    return int(((word >> (i + 16)) & 1) << 1 | ((word >> i) & 1));
}

// Final step of the T and H modes: the two-bit index picks a paint colour directly. In a
// punch-through block without the opaque flag, index 2 means a transparent black pixel, so
// paint[2] goes unused there.
void DecodePaintColours(uint64_t word, const RGB paint[4], bool punchThrough, bool opaque, uint8_t* rgba)
{
    for (int i = 0; i < 16; ++i)
    {
        const int index = PixelIndex(word, i);
        if (punchThrough && !opaque && index == 2)
            Store(rgba, i, RGB{0, 0, 0}, 0);
        else
            Store(rgba, i, paint[index], 255);
    }
}

// Reached when red overflows. Bit 58, the sign of the red delta, helps to force that overflow and
// carries no colour, so the first red is gathered from either side of it. Bit 33 is left out of
// the distance number because it is the differential or opacity flag.
void DecodeTMode(uint64_t word, bool punchThrough, bool opaque, uint8_t* rgba)
{
    const RGB c1{Extend4(Bits(word, 60, 59) << 2 | Bits(word, 57, 56)), Extend4(Bits(word, 55, 52)),
                 Extend4(Bits(word, 51, 48))};
    const RGB c2{Extend4(Bits(word, 47, 44)), Extend4(Bits(word, 43, 40)), Extend4(Bits(word, 39, 36))};
    const int d = kDistances[Bits(word, 35, 34) << 1 | Bits(word, 32, 32)];
    const RGB paint[4] = {c1, {c2.r + d, c2.g + d, c2.b + d}, c2, {c2.r - d, c2.g - d, c2.b - d}};
    DecodePaintColours(word, paint, punchThrough, opaque, rgba);
}

void DecodeHMode(uint64_t word, bool punchThrough, bool opaque, uint8_t* rgba)
{
    const uint32_t r1 = Bits(word, 62, 59);
    const uint32_t g1 = Bits(word, 58, 56) << 1 | Bits(word, 52, 52);
    const uint32_t b1 = Bits(word, 51, 51) << 3 | Bits(word, 49, 47);
    const uint32_t r2 = Bits(word, 46, 43);
    const uint32_t g2 = Bits(word, 42, 39);
    const uint32_t b2 = Bits(word, 38, 35);
    // The order of the two colours carries the lowest bit of the distance number. With bit 34 set
    // and bit 32 clear, a first colour not below the second gives entry 5, distance 32; otherwise
    // entry 4, distance 23. The comparison must use the raw 4-bit channels packed as red, green,
    // blue.
    const uint32_t order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1 : 0;
    const int d = kDistances[Bits(word, 34, 34) << 2 | Bits(word, 32, 32) << 1 | order];
    const RGB c1{Extend4(r1), Extend4(g1), Extend4(b1)};
    const RGB c2{Extend4(r2), Extend4(g2), Extend4(b2)};
    const RGB paint[4] = {{c1.r + d, c1.g + d, c1.b + d},
                          {c1.r - d, c1.g - d, c1.b - d},
                          {c2.r + d, c2.g + d, c2.b + d},
                          {c2.r - d, c2.g - d, c2.b - d}};
    DecodePaintColours(word, paint, punchThrough, opaque, rgba);
}

// Reached when blue overflows. Three colours span a plane: the origin at (0, 0), one at x = 4 and
// one at y = 4, the last two just outside the block. Every pixel is opaque, whatever the opacity
// flag says.
void DecodePlanar(uint64_t word, uint8_t* rgba)
{
    const int ro = Extend6(Bits(word, 62, 57));
    const int go = Extend7(Bits(word, 56, 56) << 6 | Bits(word, 54, 49));
    const int bo = Extend6(Bits(word, 48, 48) << 5 | Bits(word, 44, 43) << 3 | Bits(word, 41, 39));
    const int rh = Extend6(Bits(word, 38, 34) << 1 | Bits(word, 32, 32));
    const int gh = Extend7(Bits(word, 31, 25));
    const int bh = Extend6(Bits(word, 24, 19));
    const int rv = Extend6(Bits(word, 18, 13));
    const int gv = Extend7(Bits(word, 12, 6));
    const int bv = Extend6(Bits(word, 5, 0));
    for (int i = 0; i < 16; ++i)
    {
        const int x = i / 4, y = i % 4;
        // Adding 2 before the shift rounds to nearest. With ro = 0, rh = 255, rv = 0, the pixel at
        // x = 3 gets (765 + 2) >> 2 = 191. Far corners can fall below 0 or above 255, which Store
        // clamps.
        const RGB c{(x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
                    (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                    (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2};
        Store(rgba, i, c, 255);
    }
}

// Individual and differential modes: two sub-blocks with a base colour and a
// modifier row each.
void DecodeSubBlocks(uint64_t word, RGB base1, RGB base2, bool punchThrough, bool opaque, uint8_t* rgba)
{
    const bool flip = Bits(word, 32, 32) != 0;
    const int table1 = int(Bits(word, 39, 37));
    const int table2 = int(Bits(word, 36, 34));
    for (int i = 0; i < 16; ++i)
    {
        const int x = i / 4, y = i % 4;
        // With flip set the halves lie one above the other (rows 0-1 and 2-3); otherwise they are
        // side by side.
        const bool second = flip ? y >= 2 : x >= 2;
        const RGB base = second ? base2 : base1;
        const int* row = kModifiers[second ? table2 : table1];
        const int index = PixelIndex(word, i);
        if (punchThrough && !opaque)
        {
            if (index == 2)
            {
                Store(rgba, i, RGB{0, 0, 0}, 0);
                continue;
            }
            // Without the opaque flag index 0 is the plain base colour, so indices 1 and 3 are the
            // only ones left that apply a modifier.
            if (index == 0)
            {
                Store(rgba, i, base, 255);
                continue;
            }
        }
        // In table 0, indices 0, 1, 2, 3 give +2, +8, -2, -8.
        const int modifier = (index & 2) ? -row[index & 1] : row[index & 1];
        Store(rgba, i, RGB{base.r + modifier, base.g + modifier, base.b + modifier}, 255);
    }
}
} // namespace

void DecodeETC2ColorBlock(const uint8_t* block, bool punchThrough, uint8_t* rgba)
{
    const uint64_t word = ReadBigEndian64(block);
    const bool diffBit = Bits(word, 33, 33) != 0;
    // With punch-through alpha the differential bit is the opacity flag and
    // the individual mode does not exist.
    const bool opaque = diffBit;
    if (!punchThrough && !diffBit)
    {
        const RGB c1{Extend4(Bits(word, 63, 60)), Extend4(Bits(word, 55, 52)), Extend4(Bits(word, 47, 44))};
        const RGB c2{Extend4(Bits(word, 59, 56)), Extend4(Bits(word, 51, 48)), Extend4(Bits(word, 43, 40))};
        DecodeSubBlocks(word, c1, c2, false, true, rgba);
        return;
    }
    const int r = int(Bits(word, 63, 59)), g = int(Bits(word, 55, 51)), b = int(Bits(word, 47, 43));
    const int r2 = r + SignExtend3(Bits(word, 58, 56));
    const int g2 = g + SignExtend3(Bits(word, 50, 48));
    const int b2 = b + SignExtend3(Bits(word, 42, 40));
    // Red must be tested first, then green, then blue: once one channel overflows, the bits of the
    // later ones are payload of that mode and their sums mean nothing. For example r = 31 with
    // delta 3 gives 34 and selects the T mode.
    if (r2 < 0 || r2 > 31)
        DecodeTMode(word, punchThrough, opaque, rgba);
    else if (g2 < 0 || g2 > 31)
        DecodeHMode(word, punchThrough, opaque, rgba);
    else if (b2 < 0 || b2 > 31)
        DecodePlanar(word, rgba);
    else
        DecodeSubBlocks(word, RGB{Extend5(uint32_t(r)), Extend5(uint32_t(g)), Extend5(uint32_t(b))},
                        RGB{Extend5(uint32_t(r2)), Extend5(uint32_t(g2)), Extend5(uint32_t(b2))}, punchThrough, opaque,
                        rgba);
}

// Writes just the fourth byte of each pixel, so it must run after the colour decoder, whose Store
// sets that byte to 255.
void DecodeEACAlphaBlock(const uint8_t* block, uint8_t* rgba)
{
    const uint64_t word = ReadBigEndian64(block);
    const int base = int(Bits(word, 63, 56));
    const int multiplier = int(Bits(word, 55, 52));
    const int* row = kEACModifiers[Bits(word, 51, 48)];
    for (int i = 0; i < 16; ++i)
    {
        // Indices are packed from bit 47 downwards: pixel 0 uses bits 47-45, pixel 15 bits 2-0.
        // With base 128, multiplier 4 and modifier 9 the alpha is 164.
        const int index = int(Bits(word, 47 - 3 * i, 45 - 3 * i));
        rgba[((i % 4) * 4 + i / 4) * 4 + 3] = uint8_t(Clamp255(base + row[index] * multiplier));
    }
}

void DecodeETC2Texture(int format, int width, int height, const uint8_t* source, int dstWidth, int dstHeight,
                       uint8_t* destination)
{
    const bool punchThrough = format == kTexFormatETC2_RGBA1;
    const bool eacAlpha = format == kTexFormatETC2_RGBA8;
    DecodeBlockGrid(width, height, source, eacAlpha ? 16 : 8, dstWidth, dstHeight, destination,
                    [&](const uint8_t* block, uint8_t* rgba)
                    {
                        // A 16-byte block holds alpha in its first 8 bytes and colour in the last
                        // 8.
                        DecodeETC2ColorBlock(eacAlpha ? block + 8 : block, punchThrough, rgba);
                        if (eacAlpha)
                            DecodeEACAlphaBlock(block, rgba);
                    });
}
