#pragma once

// Decomposes closed 2D contours into convex polygons: the region a winding
// rule makes solid is cut into triangles, and neighbouring pieces are merged
// while the result stays convex and within the vertex limit. The GLU headers
// stay out of this header. Not thread-safe per object; separate objects may
// run on separate threads.

#include <cstddef>
#include <vector>

namespace Tess
{
enum WindingRule
{
    kWindingOdd,
    kWindingNonZero,
};

class Tessellator
{
public:
    // Copies the contour: count points of (x, y).
    void AddContour(const float* xy, int count);
    // Cuts the contours added so far; false when the tessellator failed
    // (the result is then empty).
    bool Tessellate(WindingRule rule, int maxPolygonSize);

    int GetElementCount() const { return int(m_Elements.size() / size_t(m_MaxPolygonSize)); }
    // maxPolygonSize vertex indices per element, a short one ending at -1.
    const int* GetElements() const { return m_Elements.data(); }
    // x, y per vertex.
    const float* GetVertices() const { return m_Vertices.data(); }
    int GetVertexCount() const { return int(m_Vertices.size() / 2); }

private:
    std::vector<std::vector<float>> m_Contours;
    std::vector<int> m_Elements;
    std::vector<float> m_Vertices;
    int m_MaxPolygonSize = 3;
};
} // namespace Tess
