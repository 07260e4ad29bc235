#pragma once

// Small RGBA test images drawn from text rows: '#' opaque, '.' transparent.
// Row 0 of the text is pixel row 0 (the first row of the buffer).

#include <cstdint>

#include "Runtime/Text/Outline/OutlinePath.h"
#include <string>
#include <vector>

struct OutlineTestImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    static OutlineTestImage FromRows(const std::vector<std::string>& rows, uint8_t opaqueAlpha = 255)
    {
        OutlineTestImage image;
        image.height = int(rows.size());
        image.width = rows.empty() ? 0 : int(rows[0].size());
        image.pixels.assign(size_t(image.width) * size_t(image.height) * 4, 0);
        for (int y = 0; y < image.height; y++)
            for (int x = 0; x < image.width; x++)
                if (rows[size_t(y)][size_t(x)] == '#')
                    image.pixels[(size_t(y) * image.width + x) * 4 + 3] = opaqueAlpha;
        return image;
    }
};

// Signed area of a closed polygon (positive counter-clockwise with y up).
inline double PolygonArea(const OutlineVertices& points)
{
    double sum = 0;
    for (size_t i = 0; i < points.size(); i++)
    {
        const OutlineVertex& a = points[i];
        const OutlineVertex& b = points[(i + 1) % points.size()];
        sum += double(a.x) * b.y - double(a.y) * b.x;
    }
    return sum * 0.5;
}
