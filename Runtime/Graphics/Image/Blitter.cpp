/*
 * Copies, converts and scales bitmaps with integer pixels of 1 to 4 bytes, and passes conversion
 * and scaling of other formats to BlitFloat. Blit turns formats, sizes and mode into kind bits,
 * BuildBlitter picks a row routine for them from compile-time tables and fills in shifts and
 * masks, and RunBlitter walks the rows and calls that routine. Source positions are 16.16 fixed
 * point throughout. A Blitter must be built before it is run, and one left without a routine makes
 * RunBlitter return at once.
 */
#include "Runtime/Graphics/Image/Blitter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "Runtime/Graphics/Image/BlitFloat.h"

// Row routines are templates over the pixel byte counts, so every read and
// write has a fixed width and the per-row loop carries no dispatch.
namespace
{
// One entry per 8-bit channel value, so a pixel costs three lookups instead of float products. The
// three entries must sum to at most 255, because the sum is moved on as an 8-bit value.
struct LuminanceWeights
{
    uint8_t red[256];
    uint8_t green[256];
    uint8_t blue[256];
};

// Products in single precision, truncated: white weighs 76 + 149 + 29 = 254.
constexpr LuminanceWeights MakeLuminanceWeights()
{
    LuminanceWeights w{};
    for (int i = 0; i < 256; ++i)
    {
        w.red[i] = uint8_t(float(i) * 0.299f);
        w.green[i] = uint8_t(float(i) * 0.587f);
        w.blue[i] = uint8_t(float(i) * 0.114f);
    }
    return w;
}

constinit const LuminanceWeights kLuminanceWeights = MakeLuminanceWeights();

// Returns -1 for an empty mask, which would spoil a shift computed from it; MakeShift and
// MakeWindow therefore test for zero first.
constexpr int TopBit(uint32_t mask)
{
    for (int i = 31; i >= 0; --i)
        if (mask & (1u << i))
            return i;
    return -1;
}

constexpr int LowBit(uint32_t mask)
{
    for (int i = 0; i < 32; ++i)
        if (mask & (1u << i))
            return i;
    return 0;
}

// Moves source channel S into destination channel D, keeping S's top bits at D's top.
constexpr ChannelShift MakeShift(uint32_t d, uint32_t s)
{
    // An absent channel gives an empty mask, so Apply contributes no bits for it.
    if (d == 0 || s == 0)
        return ChannelShift{};
    // Aligning top bits keeps the most significant part of the value. RGB565 red (0xF800) into
    // ARGB8888 red (0x00FF0000) gives a left shift of 23 - 15 = 8 and the mask 0xF80000; the three
    // low bits stay zero, so 31 becomes 248.
    const int shift = TopBit(d) - TopBit(s);
    ChannelShift c{};
    if (shift >= 1)
        c.left = shift;
    else
        c.right = -shift;
    c.mask = d & ((s >> c.right) << c.left);
    return c;
}

// The 8-bit window of a channel for the generic bilinear routine.
constexpr ChannelShift MakeWindow(uint32_t m)
{
    if (m == 0)
        return ChannelShift{};
    // The shifts bring the channel's top bit to bit 7. Blue 0x001F has its top at bit 4 and moves
    // left by 3; green 0x07E0 has it at bit 10 and moves right by 3. A channel wider than 8 bits
    // keeps only its top eight, so 0xFFFF gets the mask 0xFF00.
    const int n = 7 - TopBit(m);
    ChannelShift c{};
    c.left = std::max(n, 0);
    c.right = std::max(-n, 0);
    c.mask = m & ((0xFFu >> c.left) << c.right);
    return c;
}

inline uint32_t Apply(uint32_t p, const ChannelShift& c)
{
    return ((p >> c.right) << c.left) & c.mask;
}

// Pixels are little-endian words; on a little-endian host 16- and 32-bit
// pixels load and store whole.
constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

// Reads exactly N bytes, so a 24-bit pixel at the end of a buffer does not pull in a fourth byte.
// The byte loop starts at the last byte, leaving p[0] lowest: 0x11, 0x22, 0x33 gives 0x332211.
template <int N>
inline uint32_t ReadPixel(const uint8_t* p)
{
    if constexpr (N == 1)
        return p[0];
    else if constexpr (N == 2 && kLittleEndianHost)
    {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    else if constexpr (N == 4 && kLittleEndianHost)
    {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    else
    {
        uint32_t v = 0;
        for (int i = N - 1; i >= 0; --i)
            v = (v << 8) | p[i];
        return v;
    }
}

// The inverse of ReadPixel. Exactly N bytes are stored and higher bits of v are dropped, so a
// 3-byte write leaves the next pixel alone.
template <int N>
inline void WritePixel(uint8_t* p, uint32_t v)
{
    if constexpr (N == 2 && kLittleEndianHost)
    {
        const uint16_t w = uint16_t(v);
        std::memcpy(p, &w, 2);
    }
    else if constexpr (N == 4 && kLittleEndianHost)
        std::memcpy(p, &v, 4);
    else
        for (int i = 0; i < N; ++i)
            p[i] = uint8_t(v >> (8 * i));
}

// ---- Generic conversion (kinds 2 and 3) ----

template <int SB, int DB, bool Sample>
void ConvertRowRGBA(const Blitter& b, const BlitRow& row)
{
    // Local copies matter in this loop: writes through a uint8_t pointer may alias b, which would
    // otherwise have to be read again for each pixel.
    const ChannelShift r = b.shifts[0], g = b.shifts[1], bl = b.shifts[2], a = b.shifts[3];
    const uint32_t fill = b.alphaFill;
    uint32_t x = row.x;
    for (int i = 0; i < row.width; ++i)
    {
        // When sampling, the high half of x selects the source pixel; otherwise i does and x has
        // no effect.
        const uint32_t p = ReadPixel<SB>(row.src + size_t(Sample ? (x >> 16) : uint32_t(i)) * SB);
        WritePixel<DB>(row.dst + size_t(i) * DB, fill | Apply(p, r) | Apply(p, g) | Apply(p, bl) | Apply(p, a));
        x += row.step;
    }
}

template <int SB, int DB, bool Sample>
void ConvertRowLuminance(const Blitter& b, const BlitRow& row)
{
    const ChannelShift r = b.shifts[0], g = b.shifts[1], bl = b.shifts[2], a = b.shifts[3], l = b.shifts[4];
    const uint32_t fill = b.alphaFill;
    uint32_t x = row.x;
    for (int i = 0; i < row.width; ++i)
    {
        const uint32_t p = ReadPixel<SB>(row.src + size_t(Sample ? (x >> 16) : uint32_t(i)) * SB);
        // The first three shifts bring each channel to 0..255 so that it can index the weight
        // tables; the fifth then places the sum in the destination's luminance mask. Pure green,
        // 255, yields 149.
        const uint32_t lum = uint32_t(kLuminanceWeights.red[Apply(p, r)]) + kLuminanceWeights.green[Apply(p, g)] +
                             kLuminanceWeights.blue[Apply(p, bl)];
        WritePixel<DB>(row.dst + size_t(i) * DB, fill | Apply(lum, l) | Apply(p, a));
        x += row.step;
    }
}

template <template <int, int, bool> class Wrap, bool Sample, int... I>
constexpr auto MakeTable(std::integer_sequence<int, I...>)
{
    return std::array<BlitRowFunc, 16>{Wrap<I / 4 + 1, I % 4 + 1, Sample>::kFunc...};
}

// A function template cannot be passed as a template argument, so this class template carries the
// function's address into MakeTable.
template <int SB, int DB, bool Sample>
struct RGBAWrap
{
    static constexpr BlitRowFunc kFunc = &ConvertRowRGBA<SB, DB, Sample>;
};
template <int SB, int DB, bool Sample>
struct LumWrap
{
    static constexpr BlitRowFunc kFunc = &ConvertRowLuminance<SB, DB, Sample>;
};

// Indexed by (source bytes - 1) * 4 + destination bytes - 1.
constexpr auto kConvertRGBA = MakeTable<RGBAWrap, false>(std::make_integer_sequence<int, 16>{});
constexpr auto kSampleRGBA = MakeTable<RGBAWrap, true>(std::make_integer_sequence<int, 16>{});
constexpr auto kConvertLum = MakeTable<LumWrap, false>(std::make_integer_sequence<int, 16>{});
constexpr auto kSampleLum = MakeTable<LumWrap, true>(std::make_integer_sequence<int, 16>{});

// ---- Dedicated conversions between fixed layouts ----

constexpr uint32_t kFixedMasks[kFixedLayoutCount][4] = {
    {0xE0, 0x1C, 0x03, 0},
    {0xF800, 0x07E0, 0x001F, 0},
    {0xFF0000, 0x00FF00, 0x0000FF, 0},
    {0x7C00, 0x03E0, 0x001F, 0x8000},
    {0x0F00, 0x00F0, 0x000F, 0xF000},
    {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
};
// Follows the same order as kFixedMasks; both are indexed by the FixedLayout value.
constexpr int kFixedBytes[kFixedLayoutCount] = {1, 2, 3, 2, 2, 4};

// Constant shifts and masks; the generic rule except that alpha widens by
// bit replication from ARGB1555 and ARGB4444 sources.
template <int S, int D, bool Sample>
void ConvertRowFixed(const Blitter&, const BlitRow& row)
{
    constexpr int SB = kFixedBytes[S];
    constexpr int DB = kFixedBytes[D];
    constexpr ChannelShift r = MakeShift(kFixedMasks[D][0], kFixedMasks[S][0]);
    constexpr ChannelShift g = MakeShift(kFixedMasks[D][1], kFixedMasks[S][1]);
    constexpr ChannelShift b = MakeShift(kFixedMasks[D][2], kFixedMasks[S][2]);
    constexpr ChannelShift a = MakeShift(kFixedMasks[D][3], kFixedMasks[S][3]);
    // If the source has no alpha, the destination's alpha bits are all set; if the destination has
    // none either, this is zero.
    constexpr uint32_t fill = kFixedMasks[S][3] == 0 ? kFixedMasks[D][3] : 0;
    constexpr bool from1555 = S == kLayoutARGB1555 && (D == kLayoutARGB4444 || D == kLayoutARGB8888);
    constexpr bool from4444 = S == kLayoutARGB4444 && D == kLayoutARGB8888;
    uint32_t x = row.x;
    for (int i = 0; i < row.width; ++i)
    {
        const uint32_t p = ReadPixel<SB>(row.src + size_t(Sample ? (x >> 16) : uint32_t(i)) * SB);
        // Shifting alone would turn a set 1-bit alpha into just the top bit of the wider channel.
        // ARGB1555 therefore sets the whole alpha mask, and ARGB4444 repeats its four bits: 0xA
        // times 0x11000000 is 0xAA000000.
        uint32_t out = fill | Apply(p, r) | Apply(p, g) | Apply(p, b);
        if constexpr (from1555)
            out |= (p & 0x8000) ? kFixedMasks[D][3] : 0;
        else if constexpr (from4444)
            out |= (p >> 12) * 0x11000000u;
        else
            out |= Apply(p, a);
        WritePixel<DB>(row.dst + size_t(i) * DB, out);
        x += row.step;
    }
}

// Pairs of equal layouts hold null; BuildBlitter looks here only when the two layouts differ.
template <bool Sample, int... I>
constexpr auto MakeFixedTable(std::integer_sequence<int, I...>)
{
    return std::array<BlitRowFunc, kFixedLayoutCount * kFixedLayoutCount>{
        (I / kFixedLayoutCount == I % kFixedLayoutCount
             ? nullptr
             : &ConvertRowFixed<I / kFixedLayoutCount, I % kFixedLayoutCount, Sample>)...};
}

// The literal 36 is the square of the six fixed layouts. It has to grow with kFixedLayoutCount, or
// the added entries would stay null.
constexpr auto kFixedConvert = MakeFixedTable<false>(std::make_integer_sequence<int, 36>{});
constexpr auto kFixedSample = MakeFixedTable<true>(std::make_integer_sequence<int, 36>{});

// ---- Same layout, nearest sample (kind 1) ----

template <int N>
void SampleCopyRow(const Blitter&, const BlitRow& row)
{
    uint32_t x = row.x;
    for (int i = 0; i < row.width; ++i)
    {
        // Pixels are moved as raw bytes, which is correct only because source and destination
        // share one layout.
        std::memcpy(row.dst + size_t(i) * N, row.src + size_t(x >> 16) * N, N);
        x += row.step;
    }
}

constexpr BlitRowFunc kSampleCopy[4] = {&SampleCopyRow<1>, &SampleCopyRow<2>, &SampleCopyRow<3>, &SampleCopyRow<4>};

// ---- Bilinear, same layout (kind 5) ----
// The right-hand pixel is read only when it has weight: at a zero fraction
// the result is the left pixel either way, and no read goes past the row.

// Channels with an empty mask have an empty window; a luminance layout has
// only its luminance (blue slot) and alpha windows.
template <int BPP>
void BilinearRowGeneric(const Blitter& b, const BlitRow& row)
{
    // Collects the non-empty windows once per row, so the pixel loop spends no time on absent
    // channels.
    ChannelShift windows[5];
    int count = 0;
    for (const ChannelShift& w : b.shifts)
        if (w.mask != 0)
            windows[count++] = w;
    const uint32_t fy = row.fraction;
    uint32_t x = row.x;
    for (int i = 0; i < row.width; ++i)
    {
        const uint32_t c = x >> 16;
        const uint32_t fx = x & 0xFFFF;
        const uint32_t c1 = fx ? c + 1 : c;
        const uint32_t p00 = ReadPixel<BPP>(row.src + size_t(c) * BPP);
        const uint32_t p01 = ReadPixel<BPP>(row.src + size_t(c1) * BPP);
        const uint32_t p10 = ReadPixel<BPP>(row.srcNext + size_t(c) * BPP);
        const uint32_t p11 = ReadPixel<BPP>(row.srcNext + size_t(c1) * BPP);
        uint32_t out = 0;
        for (int k = 0; k < count; ++k)
        {
            const ChannelShift& w = windows[k];
            // Here the left shift comes first and the right shift second, the reverse of Apply;
            // storing the result undoes both in the opposite order.
            const uint32_t w00 = ((p00 << w.left) >> w.right) & 0xFF;
            const uint32_t w01 = ((p01 << w.left) >> w.right) & 0xFF;
            const uint32_t w10 = ((p10 << w.left) >> w.right) & 0xFF;
            const uint32_t w11 = ((p11 << w.left) >> w.right) & 0xFF;
            // The two weights add up to 0x10000, so the largest sum is 255 * 65536 and fits in 32
            // bits. Results are truncated: 10 and 21 at half way give 15.
            const uint32_t t = (w00 * (0x10000 - fx) + w01 * fx) >> 16;
            const uint32_t bt = (w10 * (0x10000 - fx) + w11 * fx) >> 16;
            const uint32_t v = (t * (0x10000 - fy) + bt * fy) >> 16;
            out |= ((v >> w.left) << w.right) & w.mask;
        }
        WritePixel<BPP>(row.dst + size_t(i) * BPP, out);
        x += row.step;
    }
}

constexpr BlitRowFunc kBilinearGeneric[4] = {&BilinearRowGeneric<1>, &BilinearRowGeneric<2>, &BilinearRowGeneric<3>,
                                             &BilinearRowGeneric<4>};

// Each channel interpolated on its own bits with K-bit weights.
template <int K, uint32_t M>
inline uint32_t LerpChannel(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t wx, uint32_t wy)
{
    constexpr int low = LowBit(M);
    constexpr uint32_t one = 1u << K;
    // The channel is moved down to bit 0 before multiplying, otherwise alpha in the top byte would
    // overflow 32 bits. With K = 5, values 0 and 31 at weight 16 give 496 >> 5 = 15.
    const uint32_t t = (((p00 & M) >> low) * (one - wx) + ((p01 & M) >> low) * wx) >> K;
    const uint32_t b = (((p10 & M) >> low) * (one - wx) + ((p11 & M) >> low) * wx) >> K;
    return (((t * (one - wy) + b * wy) >> K) << low) & M;
}

template <int L>
void BilinearRowFixed(const Blitter&, const BlitRow& row)
{
    constexpr int BPP = kFixedBytes[L];
    // Weight precision follows the layout: 8 bits for byte channels, 4 for ARGB4444, 5 for RGB565
    // and ARGB1555. RGB565 green has 6 bits but is still blended with 5-bit weights.
    constexpr int K = (L == kLayoutRGB888 || L == kLayoutARGB8888) ? 8 : (L == kLayoutARGB4444 ? 4 : 5);
    constexpr uint32_t R = kFixedMasks[L][0], G = kFixedMasks[L][1], B = kFixedMasks[L][2], A = kFixedMasks[L][3];
    const uint32_t wy = row.fraction >> (16 - K);
    uint32_t x = row.x;
    for (int i = 0; i < row.width; ++i)
    {
        const uint32_t c = x >> 16;
        const uint32_t fx = x & 0xFFFF;
        const uint32_t c1 = fx ? c + 1 : c;
        // Keeps the top K bits of the fraction: 0x8000 becomes 16 for K = 5. A tiny fraction can
        // drop to weight zero.
        const uint32_t wx = fx >> (16 - K);
        const uint32_t p00 = ReadPixel<BPP>(row.src + size_t(c) * BPP);
        const uint32_t p01 = ReadPixel<BPP>(row.src + size_t(c1) * BPP);
        const uint32_t p10 = ReadPixel<BPP>(row.srcNext + size_t(c) * BPP);
        const uint32_t p11 = ReadPixel<BPP>(row.srcNext + size_t(c1) * BPP);
        uint32_t out = LerpChannel<K, R>(p00, p01, p10, p11, wx, wy) | LerpChannel<K, G>(p00, p01, p10, p11, wx, wy) |
                       LerpChannel<K, B>(p00, p01, p10, p11, wx, wy);
        // A single alpha bit cannot be blended, so it is taken from the upper left of the four
        // pixels.
        if constexpr (L == kLayoutARGB1555)
            out |= p00 & A;
        else if constexpr (A != 0)
            out |= LerpChannel<K, A>(p00, p01, p10, p11, wx, wy);
        WritePixel<BPP>(row.dst + size_t(i) * BPP, out);
        x += row.step;
    }
}

// The first layout has no dedicated routine; BuildBlitter sees the null and uses the generic one.
constexpr BlitRowFunc kBilinearFixed[kFixedLayoutCount] = {
    nullptr,
    &BilinearRowFixed<kLayoutRGB565>,
    &BilinearRowFixed<kLayoutRGB888>,
    &BilinearRowFixed<kLayoutARGB1555>,
    &BilinearRowFixed<kLayoutARGB4444>,
    &BilinearRowFixed<kLayoutARGB8888>,
};

// Accepts 8, 16, 24 and 32 bits. The routine tables are indexed by byte count minus one, so
// anything else would index outside them.
bool SupportedIntegerLayout(const PixelFormat& f)
{
    const int bits = f.BitsPerPixel();
    return f.IsInteger() && bits >= 8 && bits <= 32 && (bits & 7) == 0;
}

void FillConversionShifts(Blitter& b, const PixelFormat& dst, const PixelFormat& src)
{
    const bool srcLum = src.IsLuminance();
    // A luminance layout keeps its value in the blue mask, so that mask feeds red, green and blue
    // alike. Between two different luminance layouts the value still passes through the weights,
    // and 255 comes out as 254.
    const uint32_t sr = srcLum ? src.blueMask : src.redMask;
    const uint32_t sg = srcLum ? src.blueMask : src.greenMask;
    const uint32_t sb = src.blueMask;
    if (dst.IsLuminance())
    {
        // Each channel to 8 bits with its top bit at bit 7, then the weighted
        // sum (an 8-bit value) into the luminance mask.
        b.shifts[0] = MakeShift(0xFF, sr);
        b.shifts[1] = MakeShift(0xFF, sg);
        b.shifts[2] = MakeShift(0xFF, sb);
        b.shifts[4] = MakeShift(dst.blueMask, 0xFF);
    }
    else
    {
        b.shifts[0] = MakeShift(dst.redMask, sr);
        b.shifts[1] = MakeShift(dst.greenMask, sg);
        b.shifts[2] = MakeShift(dst.blueMask, sb);
    }
    b.shifts[3] = MakeShift(dst.alphaMask, src.alphaMask);
    // Fills alpha completely when the source has none, so such pixels come out opaque.
    b.alphaFill = src.alphaMask == 0 ? dst.alphaMask : 0;
}
} // namespace

// The plan is cleared first, so an unsupported format leaves no routine from an earlier build
// behind. The two kinds without kBlitConvert look only at src when choosing a routine; the caller
// must pass equal formats for them.
void BuildBlitter(Blitter& b, const PixelFormat& dst, const PixelFormat& src, uint32_t kind, bool preferDedicated)
{
    b = Blitter();
    if (!SupportedIntegerLayout(dst) || !SupportedIntegerLayout(src))
        return;
    b.kind = kind;
    b.dstFormat = dst;
    b.srcFormat = src;
    b.srcBytes = src.BytesPerPixel();
    b.dstBytes = dst.BytesPerPixel();
    const FixedLayout fs = FindFixedLayout(src);
    const FixedLayout fd = FindFixedLayout(dst);
    const int tableIndex = (b.srcBytes - 1) * 4 + (b.dstBytes - 1);
    switch (kind)
    {
    case kBlitScale:
        b.routine = kSampleCopy[b.srcBytes - 1];
        break;
    case kBlitConvert:
    case kBlitConvert | kBlitScale:
    {
        const bool sample = (kind & kBlitScale) != 0;
        // The flag can change pixels, not just speed: ARGB4444 alpha 0xF becomes 0xFF in the
        // dedicated routine but 0xF0 in the generic one.
        if (preferDedicated && fs != kNoFixedLayout && fd != kNoFixedLayout && fs != fd)
        {
            b.routine = (sample ? kFixedSample : kFixedConvert)[fs * kFixedLayoutCount + fd];
            break;
        }
        FillConversionShifts(b, dst, src);
        if (dst.IsLuminance())
            b.routine = (sample ? kSampleLum : kConvertLum)[tableIndex];
        else
            b.routine = (sample ? kSampleRGBA : kConvertRGBA)[tableIndex];
        break;
    }
    case kBlitScale | kBlitFilter:
        if (preferDedicated && fs != kNoFixedLayout && kBilinearFixed[fs] != nullptr)
        {
            b.routine = kBilinearFixed[fs];
            break;
        }
        b.shifts[0] = MakeWindow(src.redMask);
        b.shifts[1] = MakeWindow(src.greenMask);
        b.shifts[2] = MakeWindow(src.blueMask);
        b.shifts[3] = MakeWindow(src.alphaMask);
        b.routine = kBilinearGeneric[b.srcBytes - 1];
        break;
    // Other combinations, such as converting with a filter, get no routine. Blit removes the
    // filter bit before it asks for a conversion.
    default:
        break;
    }
}

// Gives the first source position and the step per destination pixel, both in 16.16. Both sizes
// must be positive and below the limit its callers check, because srcSize is shifted left by 16 as
// an int.
void ComputeBlitAxis(int srcSize, int dstSize, bool filter, int32_t& start, int32_t& step)
{
    if (filter)
    {
        if (dstSize < srcSize)
        {
            // Shrinking samples around the centre of each destination pixel: 4 to 2 gives step 2.0
            // and start 0.5, so the positions are 0.5 and 2.5.
            step = (srcSize << 16) / dstSize;
            start = (step >> 1) - 0x8000;
        }
        else
        {
            start = 0;
            // Enlarging maps the first and last pixels onto each other: 2 to 3 gives step 0.5 and
            // positions 0, 0.5, 1.0. The test for 1 prevents a division by zero.
            step = ((srcSize << 16) - 0x10000) / (dstSize == 1 ? 1 : dstSize - 1);
        }
    }
    else
    {
        // Nearest sampling starts half a step in: 2 to 4 gives 0.25, 0.75, 1.25, 1.75 and picks
        // pixels 0, 0, 1, 1.
        step = (srcSize << 16) / dstSize;
        start = step >> 1;
    }
}

namespace
{
} // namespace

void RunBlitter(const Blitter& b, Bitmap& dst, const Bitmap& src)
{
    if (b.routine == nullptr || dst.IsEmpty() || src.IsEmpty())
        return;
    BlitRow row{};
    if (b.kind & kBlitScale)
    {
        // This check must precede ComputeBlitAxis, whose int shifts rely on the limit. Larger
        // bitmaps are left unwritten without a message.
        if (dst.width >= kMaxBlitScaledSize || dst.height >= kMaxBlitScaledSize || src.width >= kMaxBlitScaledSize ||
            src.height >= kMaxBlitScaledSize)
            return;
        const bool filter = (b.kind & kBlitFilter) != 0;
        int32_t x0, sx, y0, sy;
        ComputeBlitAxis(src.width, dst.width, filter, x0, sx);
        ComputeBlitAxis(src.height, dst.height, filter, y0, sy);
        row.width = dst.width;
        row.x = uint32_t(x0);
        row.step = uint32_t(sx);
        uint8_t* d = dst.data;
        uint32_t y = uint32_t(y0);
        for (int j = 0; j < dst.height; ++j)
        {
            const int srcRow = int(y >> 16);
            row.src = src.data + ptrdiff_t(src.rowBytes) * srcRow;
            // The last source row serves as its own successor, so the bilinear routines can read
            // srcNext without leaving the image.
            row.srcNext = srcRow + 1 < src.height ? row.src + src.rowBytes : row.src;
            row.fraction = y & 0xFFFF;
            row.dst = d;
            b.routine(b, row);
            d += dst.rowBytes;
            y += uint32_t(sy);
        }
        return;
    }
    // Without scaling only the overlap is converted, one source pixel per destination pixel; the
    // rest of dst keeps its contents.
    row.width = std::min(dst.width, src.width);
    row.step = 0x10000;
    const int rows = std::min(dst.height, src.height);
    for (int j = 0; j < rows; ++j)
    {
        row.dst = dst.data + ptrdiff_t(dst.rowBytes) * j;
        row.src = src.data + ptrdiff_t(src.rowBytes) * j;
        row.srcNext = row.src;
        b.routine(b, row);
    }
}

void Blit(Bitmap& dst, const Bitmap& src, BlitMode mode)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    const bool same = dst.format == src.format;
    const bool resized = dst.width != src.width || dst.height != src.height;
    uint32_t kind = same ? 0u : uint32_t(kBlitConvert);
    // Scaling is requested only when sizes differ, so point and bilinear modes at equal size
    // become a plain copy or conversion.
    if (mode == kBlitPoint && resized)
        kind |= kBlitScale;
    if (mode == kBlitBilinear && resized)
        kind |= kBlitScale | kBlitFilter;
    // Equal formats need only the byte count, so half and float images are copied here as well.
    // memmove allows the source and destination of a row to overlap.
    if (kind == 0)
    {
        const size_t bytes = size_t(src.format.BytesPerPixel()) * size_t(std::min(dst.width, src.width));
        const int rows = std::min(dst.height, src.height);
        for (int j = 0; j < rows; ++j)
            std::memmove(dst.data + ptrdiff_t(dst.rowBytes) * j, src.data + ptrdiff_t(src.rowBytes) * j, bytes);
        return;
    }
    if (!dst.format.IsInteger() || !src.format.IsInteger())
    {
        BlitFloat(dst, src, mode);
        return;
    }
    // A bilinear request between different layouts is served by nearest sample.
    if (!same)
        kind &= ~uint32_t(kBlitFilter);
    Blitter blitter;
    BuildBlitter(blitter, dst.format, src.format, kind);
    RunBlitter(blitter, dst, src);
}

// Swaps rows from the outside in, so the middle row of an odd height stays put: with 5 rows, 0
// swaps with 4 and 1 with 3. Bytes beyond width pixels in a row are not touched.
void FlipBitmapVertically(Bitmap& bitmap)
{
    if (bitmap.width <= 0 || bitmap.height <= 1 || bitmap.data == nullptr)
        return;
    const PixelFormat& f = bitmap.format;
    if (!(f.IsInteger() || f.IsHalf() || f.IsFloat()))
        return;
    if (f.IsInteger() && f.BytesPerPixel() > 4)
        return;
    const size_t bytes = size_t(bitmap.width) * size_t(f.BytesPerPixel());
    uint8_t temp[256];
    for (int top = 0, bottom = bitmap.height - 1; top < bottom; ++top, --bottom)
    {
        uint8_t* a = bitmap.data + ptrdiff_t(bitmap.rowBytes) * top;
        uint8_t* b = bitmap.data + ptrdiff_t(bitmap.rowBytes) * bottom;
        // A fixed stack buffer handles rows of any length in pieces; 600 bytes go as 256, 256 and
        // 88.
        for (size_t done = 0; done < bytes; done += sizeof(temp))
        {
            const size_t n = std::min(sizeof(temp), bytes - done);
            std::memcpy(temp, a + done, n);
            std::memcpy(a + done, b + done, n);
            std::memcpy(b + done, temp, n);
        }
    }
}

// The result is meaningful only when true is returned, since out may already be partly written on
// failure. Rectangles that merely touch do not intersect. For {0, 0, 10, 10} and {-2, 3, 5, 4} the
// overlap is {0, 3, 3, 4}.
bool IntersectRects(const IntRect& a, const IntRect& b, IntRect& out)
{
    if (!(b.x < a.x + a.width && b.y < a.y + a.height && b.x + b.width - 1 >= a.x && b.y + b.height - 1 >= a.y))
        return false;
    out.x = std::max(a.x, b.x);
    out.y = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width) - 1;
    const int bottom = std::min(a.y + a.height, b.y + b.height) - 1;
    // Catches empty rectangles that pass the first test: {5, 5, 0, 0} inside {0, 0, 10, 10} gives
    // right = 4, which is less than out.x = 5.
    if (right < out.x || bottom < out.y)
        return false;
    out.width = right - out.x + 1;
    out.height = bottom - out.y + 1;
    return true;
}

// Places src with its top left corner at (x, y) in dst, which may lie outside; only the visible
// part is written. The clipped views own nothing and keep the original rowBytes, so stepping by
// row still works.
void BlitBitmapAt(Bitmap& dst, int x, int y, const Bitmap& src)
{
    if (dst.IsEmpty() || src.IsEmpty())
        return;
    IntRect overlap;
    if (!IntersectRects(IntRect{0, 0, dst.width, dst.height}, IntRect{x, y, src.width, src.height}, overlap))
        return;
    Bitmap d(overlap.width, overlap.height, dst.rowBytes, dst.format,
             dst.data + ptrdiff_t(overlap.y) * dst.rowBytes + ptrdiff_t(overlap.x) * dst.format.BytesPerPixel());
    // Subtracting the position turns destination coordinates into source ones: with x = -2 the
    // overlap starts at 0, so the source view starts at its column 2.
    const Bitmap s(overlap.width, overlap.height, src.rowBytes, src.format,
                   src.data + ptrdiff_t(overlap.y - y) * src.rowBytes +
                       ptrdiff_t(overlap.x - x) * src.format.BytesPerPixel());
    // Both views have the same size, so copy mode is enough; differing formats are still
    // converted.
    Blit(d, s, kBlitCopy);
}
