#pragma once

// Packing geometry of a dynamic font's glyph texture. The texture (W x H) is
// used as a grid of S x S squares filled one at a time, row by row; inside the
// current square a corner-point packer places cells at free corners, ordered
// by x + y then x, and slides each placed cell left and then up.

#include <cstdint>
#include <set>
#include <vector>

class GlyphPacker
{
public:
    struct Corner
    {
        int x;
        int y;
        bool operator<(const Corner& o) const { return x + y != o.x + o.y ? x + y < o.x + o.y : x < o.x; }
    };
    struct Cell
    {
        int x, y, width, height;
    };

    GlyphPacker() { ResetPacker(); }
    // The search start points into the corner set: not copyable.
    GlyphPacker(const GlyphPacker&) = delete;
    GlyphPacker& operator=(const GlyphPacker&) = delete;

    // Empties the current square: only the corner (0, 0), the search at its start.
    void ResetPacker();
    // Inside the square and overlapping no placed cell (square coordinates).
    bool IsRectFree(int x, int y, int width, int height) const;
    // Places a cell and gives its texture position; false when no square left can hold it.
    bool Place(int cellWidth, int cellHeight, int& textureX, int& textureY);

    // After a texture reset: square 0, the side at least the smallest power of
    // two of 8 x fontSize (never below the previous side, never above W).
    void StartOver(int fontSize);
    // Doubles the shorter side (H when square); the side grows for 4 x largestSize.
    void Grow(int largestSize);
    // After a failed reset: both sides at the maximum.
    void SetTextureSize(unsigned width, unsigned height);

    unsigned GetWidth() const { return m_Width; }
    unsigned GetHeight() const { return m_Height; }
    int GetSquareSide() const { return m_SquareSide; }
    int GetSquareIndex() const { return m_SquareIndex; }
    int GetSquareCount() const;
    const std::vector<Cell>& GetOccupied() const { return m_Occupied; }
    const std::set<Corner>& GetCorners() const { return m_Corners; }

private:
    void RaiseSquareSide(int atLeast);

    unsigned m_Width = 256;
    unsigned m_Height = 256;
    int m_SquareSide = 1;
    int m_SquareIndex = 0;
    std::set<Corner> m_Corners;
    std::set<Corner>::iterator m_SearchStart;
    std::vector<Cell> m_Occupied;
};

// Smallest power of two that is at least value; 0 for 0.
int SmallestPowerOfTwoAtLeast(int value);
