#pragma once

// A list of closed 2D paths: the shape of a polygon collider, filled from a
// sprite's outline or set path by path.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Text/Outline/SpriteOutline.h"

class Sprite;

class Polygon2D
{
public:
    Polygon2D() { Reset(); }

    // One path: the square (-1, -1), (-1, 1), (1, 1), (1, -1).
    void Reset();
    void SetPathCount(int count);
    // Copies points into path index; index 0 on an empty list first adds one path.
    void SetPath(int index, const std::vector<Vector2f>& points);
    // Replaces the paths by generated outlines shifted by offset.
    void SetFromOutlines(const OutlinePathList& outlines, const Vector2f& offset);

    // Empties the list and fills it with the sprite's outline (dilation 0), shifted by offset.
    void GenerateFromSprite(Sprite& sprite, const Vector2f& offset, uint8_t alphaThreshold, bool holes, float detail);

    int GetPathCount() const { return int(m_Paths.size()); }
    const std::vector<Vector2f>& GetPath(int index) const { return m_Paths[size_t(index)]; }

    OutlinePathList m_Paths;
};
