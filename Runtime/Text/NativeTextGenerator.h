#pragma once

// The native record behind the script TextGenerator of the UI canvas: lays a
// text out into its own vertex list, optionally searching the largest font
// size that fits (best fit), and moves the result into a rectangle given by
// its extents and pivot, with y up.

#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Text/UIVertex.h"
#include "Runtime/Text/UTF16String.h"

class Font;

struct TextGenerationSettings
{
    Font* font = nullptr;
    ColorRGBA32 color{255, 255, 255, 255};
    int fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int fontStyle = 0;
    bool richText = false;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    int verticalOverflow = 0;   // 0 truncate, 1 overflow
    int horizontalOverflow = 0; // 0 wrap, 1 overflow
    bool updateBounds = false;
    int textAnchor = 0;
    Vector2f generationExtents;
    Vector2f pivot;
    bool generateOutOfBounds = false;
};

struct UICharInfo
{
    Vector2f cursorPos;
    float charWidth;
};

struct UILineInfo
{
    int startCharIdx;
    int height;
};

class NativeTextGenerator
{
public:
    bool Populate(const UTF16String& text, const TextGenerationSettings& settings);
    void ResetVertices(int textLength);

    std::vector<UIVertex> vertices;
    std::vector<UICharInfo> characters;
    std::vector<UILineInfo> lines;
    bool populated = false;
    Vector2f rectExtents;
    int vertexCount = 0;
    int fontSizeUsedForBestFit = 0;
};
