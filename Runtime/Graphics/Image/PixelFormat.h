#pragma once

// Pixel layouts: channel bit masks inside an integer pixel of up to 32 bits,
// or half / float channels whose one-bit masks give their element index.

#include <cstdint>

enum PixelFormatKind : uint32_t
{
    kPixelInteger = 0x80000000u,
    kPixelHalf = 0x40000000u,
    kPixelFloat = 0x20000000u,
    kPixelRGBA = 0x10000000u,
    kPixelLuminance = 0x08000000u,
};

struct ChannelMaskInfo
{
    uint8_t bits; // top - lowest set bit + 1; 0 for an empty mask
    uint8_t top;  // index of the highest set bit; 0xFF for an empty mask
};

ChannelMaskInfo AnalyseChannelMask(uint32_t mask);

struct PixelFormat
{
    // Bits 0-15: bits per pixel; the rest are PixelFormatKind bits.
    uint32_t flags = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    // In a luminance layout the blue slot holds the luminance mask.
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    // Derived from the masks; not compared.
    uint8_t blueBits = 0, greenBits = 0, redBits = 0, alphaBits = 0;
    uint8_t blueTop = 0, greenTop = 0, redTop = 0, alphaTop = 0;

    PixelFormat() = default;
    // An RGBA layout: flags = bits | kind | kPixelRGBA.
    PixelFormat(int bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha, uint32_t kind);
    // An integer luminance layout of `bits` bits (no kPixelRGBA).
    static PixelFormat Luminance(int bits, uint32_t luminance, uint32_t alpha);

    bool operator==(const PixelFormat& o) const
    {
        return flags == o.flags && redMask == o.redMask && greenMask == o.greenMask && blueMask == o.blueMask &&
               alphaMask == o.alphaMask;
    }
    bool operator!=(const PixelFormat& o) const { return !(*this == o); }

    int BitsPerPixel() const { return int(flags & 0xFFFF); }
    int BytesPerPixel() const { return int((flags >> 3) & 0x1FFF); }
    bool IsInteger() const { return (flags & kPixelInteger) != 0; }
    bool IsHalf() const { return (flags & kPixelHalf) != 0; }
    bool IsFloat() const { return (flags & kPixelFloat) != 0; }
    bool IsLuminance() const { return (flags & kPixelLuminance) != 0; }

private:
    void Analyse();
};

// The six layouts with dedicated row routines.
enum FixedLayout
{
    kLayoutRGB332 = 0,
    kLayoutRGB565,
    kLayoutRGB888,
    kLayoutARGB1555,
    kLayoutARGB4444,
    kLayoutARGB8888,
    kFixedLayoutCount,
    kNoFixedLayout = -1
};

const PixelFormat& GetFixedLayout(FixedLayout layout);
// The first fixed layout equal to `format`, or kNoFixedLayout.
FixedLayout FindFixedLayout(const PixelFormat& format);

// The pixel layout of an uncompressed texture format; an empty layout for others.
PixelFormat GetTextureFormatPixelFormat(int format);
