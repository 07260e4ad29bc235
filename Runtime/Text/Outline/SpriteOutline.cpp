/*
 * Turns a sprite's rectangle of texture pixels into outline paths in world units around the
 * sprite's pivot. RectToPixelBounds rounds the rectangle outwards to whole pixels;
 * GenerateSpriteOutline copies the part inside the texture into a tight block, has
 * AlphaOutlineBuilder trace it and maps each vertex from block coordinates to units. The copy is
 * needed because the builder is given a width and a height but no row stride.
 */
#include "Runtime/Text/Outline/SpriteOutline.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Text/Outline/AlphaOutlineBuilder.h"

namespace
{
// A float rectangle from a file may hold anything: edges become ints only
// after clamping, and NaN counts as 0.
int ClampedInt(double v)
{
    if (!(v == v))
        return 0;
    return int(std::clamp(v, -2147483648.0, 2147483647.0));
}
} // namespace

PixelBounds RectToPixelBounds(const Rectf& rect, int textureWidth, int textureHeight)
{
    PixelBounds b;
    b.x0 = ClampedInt(std::floor(double(rect.x)));
    b.y0 = ClampedInt(std::floor(double(rect.y)));
    const int right = ClampedInt(std::ceil(double(rect.x) + double(rect.width)));
    const int top = ClampedInt(std::ceil(double(rect.y) + double(rect.height)));
    b.x1 = std::min(right, textureWidth);
    b.y1 = std::min(top, textureHeight);
    // Tests `right` and `top` from before the cut to the texture: x 100 and width 40 in a texture
    // 128 wide give x1 128, but 140 > 129 still sets the flag.
    b.outside = b.x0 < 0 || b.y0 < 0 || right > textureWidth + 1 || top > textureHeight + 1;
    return b;
}

void GenerateSpriteOutline(const uint8_t* pixels, int textureWidth, int textureHeight, const Rectf& rect,
                           const Vector2f& pivotOffset, uint8_t alphaThreshold, bool holes, int dilation,
                           OutlinePathList& outlines, float pixelsToUnits, float detail)
{
    if (pixels == nullptr)
    {
        ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the "
                    "texture readable?");
        return;
    }
    const PixelBounds bounds = RectToPixelBounds(rect, textureWidth, textureHeight);
    // Wide: a far-out rectangle's block may be wider than an int.
    const double w = double(bounds.x1) - double(bounds.x0);
    const double h = double(bounds.y1) - double(bounds.y0);

    // Only the part inside the texture is copied; the pivot stays where the
    // unclamped block puts it, so a clamped sprite keeps its placement.
    const int cx0 = std::max(bounds.x0, 0);
    const int cy0 = std::max(bounds.y0, 0);
    // A rectangle past the texture gives a negative difference, such as 20 - 30, which becomes 0
    // columns.
    const int cw = std::max(bounds.x1 - cx0, 0);
    const int ch = std::max(bounds.y1 - cy0, 0);
    if (cw == 0 || ch == 0)
    {
        outlines.clear();
        return;
    }
    std::vector<uint8_t> block(size_t(cw) * size_t(ch) * 4);
    for (int r = 0; r < ch; r++)
    {
        const uint8_t* src = pixels + (size_t(cy0 + r) * size_t(textureWidth) + size_t(cx0)) * 4;
        std::copy(src, src + size_t(cw) * 4, block.begin() + long(size_t(r) * size_t(cw) * 4));
    }

    // A negative dilation is a huge unsigned number, so it ends at 32 as well.
    if (dilation == 0)
        dilation = 1;
    else if (unsigned(dilation) > 32u)
        dilation = 32;
    const float reduction = detail >= 0 ? 1.0f - std::clamp(detail, 0.0f, 1.0f) : detail;

    AlphaOutlineBuilder builder;
    builder.Build(block.data(), cw, ch, alphaThreshold, holes, dilation, reduction, 1.0f);

    // The pivot in block coordinates. For x -10 and width 30 in a texture 20 wide, w is 30 and cx0
    // is 0, so px = 15 - 0 - 10 = 5.
    const float px = float(w) * 0.5f + pivotOffset.x - (rect.x - float(bounds.x0)) - (float(cx0) - float(bounds.x0));
    const float py = float(h) * 0.5f + pivotOffset.y - (rect.y - float(bounds.y0)) - (float(cy0) - float(bounds.y0));
    outlines.resize(size_t(builder.GetPathCount()));
    for (int i = 0; i < builder.GetPathCount(); i++)
    {
        const OutlinePath path = builder.GetPath(i);
        std::vector<Vector2f>& out = outlines[size_t(i)];
        // resize keeps paths left from an earlier call, so each one is emptied before it is
        // filled.
        out.clear();
        out.reserve(path.points.size());
        for (const OutlineVertex& v : path.points)
            out.push_back(Vector2f((v.x - px) / pixelsToUnits, (v.y - py) / pixelsToUnits));
    }
}
