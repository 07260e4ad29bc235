/*
 * Finds room for glyph cells in a texture split into equal squares, filling one square before
 * moving to the next. Place tries the free corners of the current square, records the cell and
 * offers two new corners beside it. Growing or resizing leaves the corners, cells and square index
 * as they were; StartOver resets them.
 */
#include "Runtime/Text/GlyphPacker.h"

#include <cstdint>

#include <algorithm>

// Wide argument: sizes read from files may be anything, and 8 x size must not overflow.
int SmallestPowerOfTwoAtLeast(int64_t value)
{
    if (value <= 0)
        return 0;
    // A value of 104 gives 128. The stop at 1 << 30 keeps the shift inside int, so a larger value
    // gets 1 << 30.
    int p = 1;
    while (p < value && p < (1 << 30))
        p <<= 1;
    return p;
}

void GlyphPacker::ResetPacker()
{
    m_Corners.clear();
    m_Occupied.clear();
    m_Corners.insert(Corner{0, 0});
    // Clearing the set invalidates the old iterator, so the search start is taken anew. The square
    // index is not touched.
    m_SearchStart = m_Corners.begin();
}

bool GlyphPacker::IsRectFree(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0 || x + width > m_SquareSide || y + height > m_SquareSide)
        return false;
    // Touching edges do not overlap: a cell covering x 0 to 9 leaves x 10 free.
    for (const Cell& o : m_Occupied)
        if (x < o.x + o.width && y < o.y + o.height && o.x < x + width && o.y < y + height)
            return false;
    return true;
}

int GlyphPacker::GetSquareCount() const
{
    const unsigned side = unsigned(std::max(m_SquareSide, 1));
    return int((m_Width / side) * (m_Height / side));
}

bool GlyphPacker::Place(int cellWidth, int cellHeight, int& textureX, int& textureY)
{
    // The search begins after the corner used last, wraps once to the first corner, then moves to
    // the next square, emptied. A square left behind is not searched again until StartOver.
    std::set<Corner>::iterator start = m_SearchStart;
    std::set<Corner>::iterator used = m_Corners.end();
    for (;;)
    {
        for (std::set<Corner>::iterator it = start; it != m_Corners.end(); ++it)
        {
            if (IsRectFree(it->x, it->y, cellWidth, cellHeight))
            {
                used = it;
                break;
            }
        }
        if (used != m_Corners.end())
            break;
        if (start != m_Corners.begin())
        {
            start = m_Corners.begin();
            continue;
        }
        if (m_SquareIndex + 1 < GetSquareCount())
        {
            m_SquareIndex++;
            ResetPacker();
            start = m_Corners.begin();
            continue;
        }
        return false;
    }

    // Slide left, then up, while the moved cell is free; never onto coordinate 0.
    int x = used->x;
    int y = used->y;
    while (x - 1 >= 1 && IsRectFree(x - 1, y, cellWidth, cellHeight))
        x--;
    while (y - 1 >= 1 && IsRectFree(x, y - 1, cellWidth, cellHeight))
        y--;

    m_Occupied.push_back(Cell{x, y, cellWidth, cellHeight});
    // The position was copied above, so the corner can go. Iterators to other set members survive
    // the erase and the inserts.
    m_SearchStart = m_Corners.erase(used);
    m_Corners.insert(Corner{x + cellWidth, y});
    m_Corners.insert(Corner{x, y + cellHeight});

    // With width 256, side 64 and index 5 the origin is 320, which adds 64 to x and 64 to y.
    const unsigned side = unsigned(m_SquareSide);
    const unsigned origin = unsigned(m_SquareIndex) * side;
    textureX = x + int(origin % m_Width);
    textureY = y + int(side * (origin / m_Width));
    return true;
}

void GlyphPacker::RaiseSquareSide(int atLeast)
{
    // A side wider than the texture would make the square count 0.
    m_SquareSide = std::min(int(m_Width), std::max(m_SquareSide, atLeast));
}

void GlyphPacker::StartOver(int fontSize)
{
    ResetPacker();
    m_SquareIndex = 0;
    RaiseSquareSide(SmallestPowerOfTwoAtLeast(8 * int64_t(fontSize)));
}

void GlyphPacker::Grow(int largestSize)
{
    // From 256 x 256 this gives 256 x 512, then 512 x 512.
    if (m_Width < m_Height)
        m_Width *= 2;
    else
        m_Height *= 2;
    RaiseSquareSide(SmallestPowerOfTwoAtLeast(4 * int64_t(largestSize)));
}

void GlyphPacker::SetTextureSize(unsigned width, unsigned height)
{
    m_Width = width;
    m_Height = height;
}
