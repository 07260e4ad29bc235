#pragma once

// The texture a dynamic font packs its glyphs into: single channel, 8 bits.
// Only new glyph pixels travel to it; the font keeps no copy.

#include <cstdint>

class GlyphTextureTarget
{
public:
    virtual ~GlyphTextureTarget() = default;
    // Makes the texture width x height (keeping it when it already is and is
    // ready); false when it cannot be had.
    virtual bool Initialize(unsigned width, unsigned height) = 0;
    // Writes width x height bytes, rows of exactly `width` bytes, at (x, y).
    virtual void Upload(int x, int y, int width, int height, const uint8_t* bytes) = 0;
};
