#pragma once

// The rich-text formatting stack: each markup change pushes a copy of the
// current format with its own changes, each closing change pops it.

#include <vector>

#include "Runtime/Core/Math/Color.h"

struct TextFormat
{
    int style = 0; // FontStyle bits added to the base style
    ColorRGBA32 color{255, 255, 255, 255};
    int size = 0;                                                          // 0: the base size
    int material = 0;                                                      // sub-mesh index
    float pictureX = 0, pictureY = 0, pictureWidth = 1, pictureHeight = 1; // inline picture uv rectangle
};

enum TextFormatFlags
{
    kFormatBold = 0x1,
    kFormatItalic = 0x2,
    kFormatColor = 0x4,
    kFormatSize = 0x8,
    kFormatMaterial = 0x10,
    kFormatPicture = 0x20,
    kFormatClosing = 0x8000,
};

// One markup tag: where it starts in the text, how many code units it takes
// (stepped over, never drawn), the values it sets and its flags.
struct TextFormatChange
{
    int startPosition = 0;
    int skipCharacters = 0;
    TextFormat format;
    int flags = 0;
};

class TextFormatStack
{
public:
    void Init(ColorRGBA32 color, int size, int style);
    void Apply(const TextFormatChange& change);
    const TextFormat& Top() const { return m_Stack.back(); }

private:
    std::vector<TextFormat> m_Stack;
};
