/*
 * Keeps its own copies of the paths; an index outside the list is logged and changes nothing.
 */
#include "Runtime/Text/Outline/Polygon2D.h"

#include "Runtime/Core/Logging/LogAssert.h"

void Polygon2D::Reset()
{
    m_Paths.assign(1, {Vector2f(-1, -1), Vector2f(-1, 1), Vector2f(1, 1), Vector2f(1, -1)});
}

void Polygon2D::SetPathCount(int count)
{
    // Growing adds empty paths, shrinking drops paths from the end, and a negative count empties
    // the list.
    m_Paths.resize(size_t(count < 0 ? 0 : count));
}

void Polygon2D::SetPath(int index, const std::vector<Vector2f>& points)
{
    if (index == 0 && m_Paths.empty())
        m_Paths.resize(1);
    if (index < 0 || index >= int(m_Paths.size()))
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    m_Paths[size_t(index)] = points;
}

void Polygon2D::SetFromOutlines(const OutlinePathList& outlines, const Vector2f& offset)
{
    m_Paths = outlines;
    if (offset.x == 0 && offset.y == 0)
        return;
    // Shifts the copy made above, so the caller's outlines keep their coordinates.
    for (std::vector<Vector2f>& path : m_Paths)
        for (Vector2f& p : path)
            p += offset;
}
