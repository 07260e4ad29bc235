#pragma once

// Outline generation over a sprite's part of its texture, in world units
// around the sprite's pivot. The texture side hands over its mip 0 pixels;
// this needs no texture object.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

typedef std::vector<std::vector<Vector2f>> OutlinePathList;

// The pixel block a sprite rectangle covers: x0 = floor(x), x1 = min(ceil(x +
// width), textureWidth) and the same in y. `outside` reports a rectangle that
// starts below 0 or reaches past the texture by more than a pixel.
struct PixelBounds
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool outside = false;
    int64_t Width() const { return int64_t(x1) - x0; }
    int64_t Height() const { return int64_t(y1) - y0; }
};
PixelBounds RectToPixelBounds(const Rectf& rect, int textureWidth, int textureHeight);

// pixels: the whole texture, textureWidth x textureHeight RGBA bytes, row by
// row; null means the texture could not be read (logged, outlines kept).
// The part of the rectangle outside the texture is never read: the block is
// clamped to the texture, and an empty block gives no paths.
// dilation 0 means 1 and is limited to 32; detail 0..1 is the fraction of
// straightened vertices kept, negative chooses it automatically.
void GenerateSpriteOutline(const uint8_t* pixels, int textureWidth, int textureHeight, const Rectf& rect,
                           const Vector2f& pivotOffset, uint8_t alphaThreshold, bool holes, int dilation,
                           OutlinePathList& outlines, float pixelsToUnits, float detail);
