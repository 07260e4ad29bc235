/*
 * Lays out a text at one font size, or searches between two limits for a larger size that still
 * fits, then moves the result into a rectangle placed by its pivot. The vertex list is refilled
 * before each layout attempt and cut to the used count at the end. Vertices and cursors get the
 * same shift and flipped y, so they stay aligned with each other. The results belong to the given
 * settings only when populated is true.
 */
#include "Runtime/Text/NativeTextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Text/TextLayout.h"

void NativeTextGenerator::ResetVertices(int textLength)
{
    // Four vertices for each character and four spare: 5 characters give 24. A negative length
    // counts as 0.
    vertices.assign(size_t(std::max(textLength, 0)) * 4 + 4, UIVertex());
}

bool NativeTextGenerator::Populate(const UTF16String& text, const TextGenerationSettings& settings)
{
    // Cleared first, so a missing font leaves the old lists in place but marked as not populated.
    populated = false;
    if (settings.font == nullptr)
        return false;
    const float scale = settings.scaleFactor > 0 ? settings.scaleFactor : 1.0f;
    const int column = settings.textAnchor % 3;
    const int alignment = (settings.textAnchor >= 0 && settings.textAnchor <= 8) ? column : 0;

    const float width = settings.generationExtents.x * scale + 0.0001f;
    const float height = settings.generationExtents.y * scale + 0.0001f;
    const Vector2f limit(settings.horizontalOverflow == 1 ? FLT_MAX : width,
                         settings.verticalOverflow == 1 ? FLT_MAX : height);

    // Sizes are rounded down after scaling and stop at 1000: 15 at scale 1.5 gives 22.
    auto scaled = [scale](int v) { return std::min(int(std::floor(float(v) * scale)), 1000); };
    const int size = scaled(settings.fontSize);
    const int minimum = scaled(settings.resizeTextMinSize);
    const int maximum = scaled(std::max(settings.resizeTextMinSize, settings.resizeTextMaxSize));
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const int start = settings.resizeTextForBestFit ? std::clamp(size, minimum, std::max(minimum, maximum)) : size;

    TextLayoutSettings layoutSettings;
    layoutSettings.color = settings.color;
    layoutSettings.fontSize = start;
    layoutSettings.extents = limit;
    layoutSettings.richText = settings.richText;
    layoutSettings.fontStyle = settings.fontStyle;
    layoutSettings.scale = scale;
    layoutSettings.lineSpacing = settings.lineSpacing;
    layoutSettings.alignment = alignment;
    layoutSettings.tabSize = 4;
    layoutSettings.pixelCorrect = true;
    layoutSettings.keepGoing = settings.generateOutOfBounds;

    TextLayout layout;
    int current = start;
    int lower = minimum, upper = maximum, last = start;
    ResetVertices(text.length);
    for (;;)
    {
        // The layout's font size stays at start and only this ratio changes between attempts. A
        // start of 0 would divide by zero, so it uses 1.
        layoutSettings.sizeScale = start != 0 ? float(current) / float(start) : 1.0f;
        layout.Setup(text, settings.font, layoutSettings, vertices);
        bool fits = layout.Prepare();
        if (fits)
            fits = layout.Run();
        if (!settings.resizeTextForBestFit)
            break;
        // With limits 10 and 40, start 20 and 26 as the largest size that fits, the sizes tried
        // are 20, 30, 25, 27 and 26.
        if (fits)
        {
            lower = current;
            last = current;
        }
        else
        {
            upper = current - 1;
        }
        // The bounds cross when the first attempt, made at the minimum, does not fit; making them
        // equal ends the search.
        if (lower > upper)
            lower = upper = minimum;
        if (lower == upper)
        {
            // Converged: lay out the last size that fitted (once more unless it is current).
            if (last == current)
                break;
            current = last;
            ResetVertices(text.length);
            layoutSettings.sizeScale = start != 0 ? float(current) / float(start) : 1.0f;
            layout.Setup(text, settings.font, layoutSettings, vertices);
            if (layout.Prepare())
                layout.Run();
            break;
        }
        // Rounding up puts the next size above lower whenever the bounds differ, so each attempt
        // narrows the range and the loop ends.
        current = lower + int(std::ceil(float(upper - lower) / 2.0f));
        ResetVertices(text.length);
    }

    fontSizeUsedForBestFit = current;
    int anchor = settings.textAnchor;
    // When a line is taller than the limit, the middle and bottom rows fall back to the top row of
    // the same column: 7 becomes 1.
    if (layout.GetLineHeight() > limit.y && anchor >= 3 && anchor <= 8)
        anchor = column;
    const Rectf bounds = layout.GetBounds();
    rectExtents.x = (settings.horizontalOverflow == 1 && settings.updateBounds) ? bounds.width : width;
    rectExtents.y = (settings.verticalOverflow == 1 && settings.updateBounds) ? bounds.height : height;

    const float w = rectExtents.x, h = rectExtents.y;
    // Negative when the text is taller than the rectangle; the middle and bottom rows then move it
    // up past the top edge.
    const float slack = h - bounds.height;
    const int anchorColumn = anchor % 3, anchorRow = anchor / 3;
    float ox = anchorColumn == 0 ? 0.0f : anchorColumn == 1 ? std::floor(w / 2 + 0.5f) : std::floor(w + 0.5f);
    float oy = anchorRow == 0 ? 0.0f : anchorRow == 1 ? std::floor(slack / 2 + 0.5f) : std::floor(slack + 0.5f);
    // The pivot becomes the origin: column 1 with a width of 100 and pivot 0.5 gives 50 - 50 = 0.
    ox -= settings.pivot.x * w;
    oy -= (1 - settings.pivot.y) * h;

    vertexCount = layout.GetVertexCount();
    vertices.resize(size_t(vertexCount));
    for (UIVertex& v : vertices)
    {
        v.position.x += ox;
        // The layout counts y downwards and the result upwards: with pivot y 1 and the top row, 10
        // becomes -10.
        v.position.y = -(oy + v.position.y);
    }
    characters.clear();
    const std::vector<Vector2f>& cursors = layout.GetCursorPositions();
    const std::vector<float>& advances = layout.GetCharacterAdvances();
    for (size_t i = 0; i < cursors.size(); i++)
        characters.push_back(UICharInfo{Vector2f(cursors[i].x + ox, -(oy + cursors[i].y)), advances[i]});
    lines.clear();
    for (size_t i = 0; i < layout.GetLineStarts().size(); i++)
        lines.push_back(UILineInfo{layout.GetLineStarts()[i], int(layout.GetLineHeights()[i])});
    populated = true;
    return populated;
}
