#pragma once

// One glyph of a font: where it lies in the font texture, the quad to draw
// relative to the pen on the baseline, and its advance.

#include <cstdint>

#include "Runtime/Core/Math/Rect.h"

// Style bits of a glyph request: bit 0 bold, bit 1 italic.
enum FontStyle
{
    kStyleNormal = 0,
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleBoldAndItalic = 3,
};

struct CharacterInfo
{
    static constexpr unsigned int kNoIndex = 0xFFFFFFFFu;

    unsigned int index = kNoIndex; // character code minus the font's start offset
    Rectf uv;                      // texture units
    Rectf vert;                    // pixels, relative to the pen; height negative
    float width = 0.0f;            // advance in pixels
    bool flipped = false;          // stored rotated in the texture
    // In memory only:
    int size = 0;  // pixel size it was made for; 0 = the font's own
    int style = 0; // FontStyle bits it was made for
    int lastUsedFrame = 0;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
        transfer.Transfer(flipped, "flipped");
        transfer.Align();
    }
};
