#pragma once

// A list of closed 2D paths: the shape of a polygon collider, filled from a
// sprite's outline or set path by path.

#include <vector>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Text/Outline/SpriteOutline.h"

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

    int GetPathCount() const { return int(m_Paths.size()); }
    const std::vector<Vector2f>& GetPath(int index) const { return m_Paths[size_t(index)]; }

    OutlinePathList m_Paths;
};
