/*
 * Expands PVRTC data into rows of four-byte R, G, B, A pixels. For each 2x2 group of neighbouring
 * blocks it unpacks two colours per block, spreads the modulation values over a window, and
 * prepares the differences needed for blending. It then walks the pixels between the block
 * centres, interpolates both colours from the four blocks, takes the pixel's weight from the
 * window and mixes the two colours in eighths. The window and colour arrays are overwritten for
 * each group, so a group's pixels must be finished before the next one is unpacked.
 */
#include <algorithm>

#include "Host/TextureBlocks/PVRTCBlockOrder.h"
#include "Runtime/Graphics/Image/Internal/BlockDecoders.h"

// PVRTC 1 (2 and 4 bits per pixel). Each pixel blends the colours A and B of
// the four blocks whose centres surround it; its modulation weight picks the
// mix. The texture wraps at its edges, which needs power-of-two sizes.
namespace
{
struct Colour
{
    int r, g, b, a; // red, green, blue on 5 bits, alpha on 4
};

struct BlockColours
{
    Colour a, b;
};

// Built from single bytes, so the result depends neither on the host's byte order nor on
// alignment.
uint32_t ReadLittleEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Repeats the top bit at the bottom so that the full 4-bit range covers the full 5-bit range: 15
// becomes 31, 8 becomes 17.
int Widen4(uint32_t c)
{
    return int(c << 1 | c >> 3);
}

// The same from 3 to 5 bits, repeating the top two: 7 becomes 31, 4 becomes 18.
int Widen3(uint32_t c)
{
    return int(c << 2 | c >> 1);
}

// The high half holds colour B, the low half colour A. In each, bit 15 set means opaque with wider
// colour fields; clear means a 3-bit alpha, doubled to 4 bits, so translucent alpha reaches at
// most 14 while opaque is 15.
BlockColours UnpackColours(uint32_t word)
{
    BlockColours c;
    const uint32_t b = word >> 16;
    if (b & 0x8000)
        c.b = Colour{int((b >> 10) & 31), int((b >> 5) & 31), int(b & 31), 15};
    else
        c.b = Colour{Widen4((b >> 8) & 15), Widen4((b >> 4) & 15), Widen4(b & 15), int(((b >> 12) & 7) << 1)};
    // Bit 0 is the block's mode flag and not colour, which is why A has one blue bit fewer than B.
    const uint32_t a = word & 0xFFFE;
    if (a & 0x8000)
        c.a = Colour{int((a >> 10) & 31), int((a >> 5) & 31), Widen4((a >> 1) & 15), 15};
    else
        c.a = Colour{Widen4((a >> 8) & 15), Widen4((a >> 4) & 15), Widen3((a >> 1) & 7), int(((a >> 12) & 7) << 1)};
    return c;
}

enum AverageMode
{
    kAverageBoth,
    kAverageHorizontal,
    kAverageVertical
};

// Modulation values and modes of the 2x2 blocks, 2W x 8 pixels.
struct Window
{
    // Sized for the 16 columns of a 2 bpp window; 4 bpp blocks fill only the first 8.
    int value[8][16];
    int mode[8][16];    // the block's mode bit
    int average[8][16]; // 2 bpp mode 1: how missing values are made
};

// ox and oy place the block in the window. They are multiples of 4, so a pixel has the same
// checkerboard parity in the block and in the window, which Weight relies on.
void UnpackModulation(Window& w, int ox, int oy, uint32_t bits, uint32_t modeBit, bool twoBit)
{
    if (!twoBit)
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x, bits >>= 2)
            {
                w.value[oy + y][ox + x] = int(bits & 3);
                w.mode[oy + y][ox + x] = int(modeBit);
            }
        return;
    }
    if (modeBit == 0)
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x, bits >>= 1)
            {
                // One bit per pixel picks an end value, so the pixel is purely colour A or purely
                // colour B.
                w.value[oy + y][ox + x] = (bits & 1) ? 3 : 0;
                w.mode[oy + y][ox + x] = 0;
            }
        return;
    }
    // Here 16 pixels of the checkerboard carry 2-bit values, and Weight averages the other 16 from
    // their neighbours. Bit 0 set means averaging in one direction only.
    AverageMode average = kAverageBoth;
    if (bits & 1)
    {
        // Bit 20 selects the direction; the value it belongs to keeps one bit.
        average = (bits & (1u << 20)) ? kAverageVertical : kAverageHorizontal;
        // The value for pixel x = 4, y = 2 occupies bits 20 and 21. Copying bit 21 over the
        // selector leaves that value at 0 or 3.
        bits = (bits & (1u << 21)) ? bits | (1u << 20) : bits & ~(1u << 20);
    }
    // Bit 0 was the flag, so the first value is likewise rebuilt from bit 1 as 0 or 3.
    bits = (bits & 2) ? bits | 1u : bits & ~1u;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            w.mode[oy + y][ox + x] = 1;
            w.average[oy + y][ox + x] = average;
            // The zero stored for the other parity is a placeholder. Weight never uses it, because
            // the four neighbours of such a pixel have the stored parity.
            if (((x ^ y) & 1) == 0)
            {
                w.value[oy + y][ox + x] = int(bits & 3);
                bits >>= 2;
            }
            else
                w.value[oy + y][ox + x] = 0;
        }
}

// Share of colour B in eighths, indexed by modulation value.
const int kWeights[4] = {0, 3, 5, 8};
// Values 1 and 2 both mix half and half; 2 also makes the pixel transparent.
const int kPunchThroughWeights[4] = {0, 4, 4, 8};

int Weight(const Window& w, int x, int y, bool twoBit, bool& transparent)
{
    transparent = false;
    const int m = w.value[y][x];
    if (!twoBit)
    {
        if (w.mode[y][x] == 0)
            return kWeights[m];
        transparent = m == 2;
        return kPunchThroughWeights[m];
    }
    if (w.mode[y][x] == 0 || ((x ^ y) & 1) == 0)
        return kWeights[m];
    // The pixel lies inside the window, so its neighbours do too.
    const int left = kWeights[w.value[y][x - 1]], right = kWeights[w.value[y][x + 1]];
    const int up = kWeights[w.value[y - 1][x]], down = kWeights[w.value[y + 1][x]];
    switch (w.average[y][x])
    {
    case kAverageHorizontal:
        // Halves round up: 3 and 8 give 6.
        return (left + right + 1) / 2;
    case kAverageVertical:
        return (up + down + 1) / 2;
    default:
        return (left + right + up + down + 2) / 4;
    }
}
} // namespace

// Each side counts as at least two blocks, so a 4x4 picture at 4 bpp still takes 2 * 2 * 8 = 32
// bytes.
int PVRTCSourceSize(bool twoBitsPerPixel, int width, int height)
{
    const int blockWidth = twoBitsPerPixel ? 8 : 4;
    return std::max(width / blockWidth, 2) * std::max(height / 4, 2) * 8;
}

void DecodePVRTCTexture(bool twoBit, int width, int height, const uint8_t* source, int dstWidth, int dstHeight,
                        uint8_t* destination)
{
    const int W = twoBit ? 8 : 4;
    const uint32_t columns = uint32_t(std::max(width / W, 2));
    const uint32_t rows = uint32_t(std::max(height / 4, 2));
    const int outWidth = std::min(width, dstWidth);
    const int outHeight = std::min(height, dstHeight);
    // Pixels are visited group by group: every pixel whose four surrounding
    // blocks are the same 2x2 group, so each group is unpacked once. With a
    // side of at least one block the group's pixels are the block-sized span
    // starting half a block in (wrapping); a smaller side has one group.
    const int groupsAcross = width >= W ? width / W : 1;
    const int groupsDown = height >= 4 ? height / 4 : 1;
    const int spanAcross = std::min(width, W);
    const int spanDown = std::min(height, 4);

    Window window;
    BlockColours colours[4];
    for (int gy = 0; gy < groupsDown; ++gy)
    {
        const uint32_t by = uint32_t(gy);
        // Masking with the block count makes the first row follow the last one.
        const uint32_t by1 = (by + 1) & (rows - 1);
        for (int gx = 0; gx < groupsAcross; ++gx)
        {
            const uint32_t bx = uint32_t(gx);
            const uint32_t bx1 = (bx + 1) & (columns - 1);
            const uint8_t* blocks[4] = {source + 8 * TextureBlocks::PVRTCBlockIndex(bx, by, columns, rows),
                                        source + 8 * TextureBlocks::PVRTCBlockIndex(bx1, by, columns, rows),
                                        source + 8 * TextureBlocks::PVRTCBlockIndex(bx, by1, columns, rows),
                                        source + 8 * TextureBlocks::PVRTCBlockIndex(bx1, by1, columns, rows)};
            for (int i = 0; i < 4; ++i)
            {
                // The first four bytes of a block are modulation and the last four are colours.
                // Bit 0 of i picks the column in the group and bit 1 the row.
                const uint32_t colourWord = ReadLittleEndian32(blocks[i] + 4);
                colours[i] = UnpackColours(colourWord);
                UnpackModulation(window, (i & 1) * W, (i >> 1) * 4, ReadLittleEndian32(blocks[i]), colourWord & 1,
                                 twoBit);
            }
            // Per channel of colours A and B: P, Q - P, R, S - R.
            int base[2][4][4];
            for (int which = 0; which < 2; ++which)
            {
                const Colour* c[4];
                for (int i = 0; i < 4; ++i)
                    c[i] = which ? &colours[i].b : &colours[i].a;
                const int p[4] = {c[0]->r, c[0]->g, c[0]->b, c[0]->a}, q[4] = {c[1]->r, c[1]->g, c[1]->b, c[1]->a};
                const int r[4] = {c[2]->r, c[2]->g, c[2]->b, c[2]->a}, t[4] = {c[3]->r, c[3]->g, c[3]->b, c[3]->a};
                for (int k = 0; k < 4; ++k)
                {
                    base[which][k][0] = p[k];
                    base[which][k][1] = q[k] - p[k];
                    base[which][k][2] = r[k];
                    base[which][k][3] = t[k] - r[k];
                }
            }
            for (int j = 0; j < spanDown; ++j)
            {
                // The last group wraps: with a height of 8, group 1 covers rows 6, 7, 0 and 1.
                const int y = height >= 4 ? (gy * 4 + 2 + j) & (height - 1) : j;
                if (y >= outHeight)
                    continue;
                // Distance from the upper block centres: y = 2, 3, 0, 1 give v = 0, 1, 2, 3. u
                // below is the same across, from 0 to W - 1.
                const int v = ((y & 3) | ((~y & 2) << 1)) - 2;
                for (int i = 0; i < spanAcross; ++i)
                {
                    const int x = width >= W ? (gx * W + W / 2 + i) & (width - 1) : i;
                    if (x >= outWidth)
                        continue;
                    const int u = ((x & (W - 1)) | ((~x & (W / 2)) << 1)) - W / 2;
                    int out[2][4];
                    for (int which = 0; which < 2; ++which)
                    {
                        for (int c = 0; c < 4; ++c)
                        {
                            const int* b = base[which][c];
                            const int t = b[0] * W + u * b[1];
                            const int t2 = b[2] * W + u * b[3];
                            // Both blending steps together leave a factor of 4 * W, which is 16 or
                            // 32.
                            int value = t * 4 + v * (t2 - t);
                            if (twoBit)
                                value >>= (c < 3 ? 2 : 1);
                            else if (c < 3)
                                value >>= 1;
                            // The shifts leave a 5-bit colour times 8 or a 4-bit alpha times 16,
                            // and adding the top bits fills the byte. At 4 bpp a red of 31 goes
                            // from 496 to 248, then 248 + 7 = 255.
                            value += value >> (c < 3 ? 5 : 4);
                            out[which][c] = value;
                        }
                    }
                    bool transparent;
                    // Adding half a block turns the distances into window coordinates: columns W /
                    // 2 to W / 2 + W - 1, rows 2 to 5.
                    const int w = Weight(window, u + W / 2, v + 2, twoBit, transparent);
                    uint8_t* d = destination + (size_t(y) * dstWidth + x) * 4;
                    // Weight 0 gives A and 8 gives B. With A = 40, B = 120 and weight 3 the result
                    // is (320 + 240) >> 3 = 70.
                    for (int c = 0; c < 4; ++c)
                        d[c] = uint8_t((out[0][c] * 8 + (out[1][c] - out[0][c]) * w) >> 3);
                    if (transparent)
                        d[3] = 0;
                }
            }
        }
    }
}
