/*
 * Describes pixels by channel masks and translates texture formats into such descriptions.
 * Construction stores the masks and derives each channel's width and top bit from them, while
 * equality looks at flags and masks alone. The fixed layouts sit in one shared table indexed by
 * FixedLayout, so a texture format can be turned into a layout first and then matched against that
 * table.
 */
#include "Runtime/Graphics/Image/PixelFormat.h"

#include "Runtime/GfxDevice/TextureFormat.h"

ChannelMaskInfo AnalyseChannelMask(uint32_t mask)
{
    // Returns early because the search for the lowest set bit below would run past bit 31.
    if (mask == 0)
        return ChannelMaskInfo{0, 0xFF};
    // Highest set bit by halving searches.
    int top = 0;
    uint32_t m = mask;
    // For 0x07E0 the steps 8 and 2 succeed, giving top 10; the lowest set bit is 5, so the channel
    // has 6 bits.
    for (int step = 16; step > 0; step >>= 1)
    {
        if (m >> step)
        {
            m >>= step;
            top += step;
        }
    }
    int lowest = 0;
    while (((mask >> lowest) & 1u) == 0)
        ++lowest;
    return ChannelMaskInfo{uint8_t(top - lowest + 1), uint8_t(top)};
}

PixelFormat::PixelFormat(int bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t kind)
    : flags(uint32_t(bits) | kind | kPixelRGBA),
      redMask(red),
      greenMask(green),
      blueMask(blue),
      alphaMask(alpha)
{
    Analyse();
}

// Without kPixelRGBA the flags differ from those of an RGBA layout, so the two never compare equal
// even with the same masks.
PixelFormat PixelFormat::Luminance(int bits, uint32_t luminance, uint32_t alpha)
{
    PixelFormat f;
    f.flags = uint32_t(bits) | kPixelInteger | kPixelLuminance;
    f.blueMask = luminance;
    f.alphaMask = alpha;
    f.Analyse();
    return f;
}

// Has to run after the masks are set, since nothing else updates the widths and tops.
void PixelFormat::Analyse()
{
    const ChannelMaskInfo r = AnalyseChannelMask(redMask);
    const ChannelMaskInfo g = AnalyseChannelMask(greenMask);
    const ChannelMaskInfo b = AnalyseChannelMask(blueMask);
    const ChannelMaskInfo a = AnalyseChannelMask(alphaMask);
    redBits = r.bits;
    redTop = r.top;
    greenBits = g.bits;
    greenTop = g.top;
    blueBits = b.bits;
    blueTop = b.top;
    alphaBits = a.bits;
    alphaTop = a.top;
}

namespace
{
struct FixedLayoutTable
{
    PixelFormat layouts[kFixedLayoutCount];
    FixedLayoutTable()
    {
        layouts[kLayoutRGB332] = PixelFormat(8, 0xE0, 0x1C, 0x03, 0, kPixelInteger);
        layouts[kLayoutRGB565] = PixelFormat(16, 0xF800, 0x07E0, 0x001F, 0, kPixelInteger);
        layouts[kLayoutRGB888] = PixelFormat(24, 0xFF0000, 0x00FF00, 0x0000FF, 0, kPixelInteger);
        layouts[kLayoutARGB1555] = PixelFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000, kPixelInteger);
        layouts[kLayoutARGB4444] = PixelFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelInteger);
        layouts[kLayoutARGB8888] = PixelFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kPixelInteger);
    }
};

// Built once, thread-safely, on first use.
const FixedLayoutTable& Table()
{
    static const FixedLayoutTable table;
    return table;
}
} // namespace

// The index is used unchecked, so kNoFixedLayout must not be passed.
const PixelFormat& GetFixedLayout(FixedLayout layout)
{
    return Table().layouts[layout];
}

// Flags take part in the match, so kind and pixel size must agree too. The layout of
// kTexFormatBGRA32 finds kLayoutARGB8888; that of kTexFormatRGBA32 has red and blue exchanged and
// finds none.
FixedLayout FindFixedLayout(const PixelFormat& format)
{
    const FixedLayoutTable& table = Table();
    for (int i = 0; i < kFixedLayoutCount; ++i)
        if (table.layouts[i] == format)
            return FixedLayout(i);
    return kNoFixedLayout;
}

PixelFormat GetTextureFormatPixelFormat(int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return PixelFormat::Luminance(8, 0, 0xFF);
    case kTexFormatARGB4444:
        return PixelFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelInteger);
    case kTexFormatRGB24:
        // Masks apply to a little-endian integer, so red, the first byte in memory, has the lowest
        // mask.
        return PixelFormat(24, 0x0000FF, 0x00FF00, 0xFF0000, 0, kPixelInteger);
    case kTexFormatRGBA32:
        return PixelFormat(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, kPixelInteger);
    case kTexFormatARGB32:
        return PixelFormat(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF, kPixelInteger);
    case kTexFormatARGBFloat:
        // Four 32-bit elements with alpha first: alpha is element 0, red element 1.
        return PixelFormat(128, 1u << 1, 1u << 2, 1u << 3, 1u << 0, kPixelFloat);
    case kTexFormatRGB565:
        return PixelFormat(16, 0xF800, 0x07E0, 0x001F, 0, kPixelInteger);
    case kTexFormatBGR24:
        return PixelFormat(24, 0xFF0000, 0x00FF00, 0x0000FF, 0, kPixelInteger);
    case kTexFormatRGBA4444:
        return PixelFormat(16, 0xF000, 0x0F00, 0x00F0, 0x000F, kPixelInteger);
    case kTexFormatBGRA32:
        return PixelFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, kPixelInteger);
    case kTexFormatRGBAHalf:
        return PixelFormat(64, 1u << 0, 1u << 1, 1u << 2, 1u << 3, kPixelHalf);
    default:
        // The flags are 0 here, so BitsPerPixel() returns 0.
        return PixelFormat();
    }
}
