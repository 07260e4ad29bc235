#pragma once

// PixelMask: a width x height bit grid, bit index y * width + x, in 64-bit
// words. Cells outside the grid read as clear and ignore writes, so boundary
// walks may probe past the edges.

#include <cstdint>
#include <vector>

class PixelMask
{
public:
    PixelMask() = default;
    PixelMask(int width, int height);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }

    bool Get(int x, int y) const;
    void Set(int x, int y);
    void Toggle(int x, int y);
    void Clear(int x, int y);

    // First set cell in bit order (lowest y, then lowest x); false when empty.
    bool FindFirstSet(int& x, int& y) const;
    bool IsEmpty() const;

    // Corner mask of (width + 1) x (height + 1) cells from RGBA pixels (4 bytes
    // each, row by row): a pixel is solid when its alpha exceeds alphaThreshold,
    // grown by the city-block distance `dilation`, and every solid pixel sets
    // its four corners.
    static PixelMask Build(const uint8_t* pixels, int width, int height, uint8_t alphaThreshold, int dilation);

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    void Dilate(int dilation);

    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint64_t> m_Words;
};
