#include "Host/Tess/Tessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>

namespace Tess
{
namespace TessellatorCpp
{
// What the GLU callbacks fill while one polygon is cut.
struct Collector
{
    std::deque<GLdouble> coordinates; // 3 per vertex, kept alive until the end
    std::vector<int> triangle;
    std::vector<std::vector<int>> triangles;
    bool failed = false;

    int AddVertex(double x, double y)
    {
        const int index = int(coordinates.size() / 3);
        coordinates.push_back(x);
        coordinates.push_back(y);
        coordinates.push_back(0.0);
        return index;
    }
};

void GLAPIENTRY OnVertex(void* vertex, void* data)
{
    Collector& c = *static_cast<Collector*>(data);
    c.triangle.push_back(int(reinterpret_cast<intptr_t>(vertex)));
    if (c.triangle.size() == 3)
    {
        c.triangles.push_back(c.triangle);
        c.triangle.clear();
    }
}

void GLAPIENTRY OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data)
{
    Collector& c = *static_cast<Collector*>(data);
    *out = reinterpret_cast<void*>(intptr_t(c.AddVertex(coords[0], coords[1])));
}

void GLAPIENTRY OnError(GLenum, void* data)
{
    static_cast<Collector*>(data)->failed = true;
}

// Asking for edge flags makes GLU hand out separate triangles only.
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}

double Cross(const float* v, int o, int a, int b)
{
    const double ax = double(v[2 * a]) - v[2 * o], ay = double(v[2 * a + 1]) - v[2 * o + 1];
    const double bx = double(v[2 * b]) - v[2 * o], by = double(v[2 * b + 1]) - v[2 * o + 1];
    return ax * by - ay * bx;
}

bool IsConvex(const std::vector<int>& loop, const float* v)
{
    const size_t n = loop.size();
    for (size_t i = 0; i < n; i++)
        if (Cross(v, loop[i], loop[(i + 1) % n], loop[(i + 2) % n]) < 0.0)
            return false;
    return true;
}

// The loop of a and b joined along an edge they share in opposite directions,
// or empty when they share none.
std::vector<int> Join(const std::vector<int>& a, const std::vector<int>& b)
{
    for (size_t i = 0; i < a.size(); i++)
    {
        const int from = a[i], to = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); j++)
        {
            if (b[j] != to || b[(j + 1) % b.size()] != from)
                continue;
            std::vector<int> joined;
            // a from its edge's end round to its start, then b's remaining vertices.
            for (size_t k = 0; k < a.size(); k++)
                joined.push_back(a[(i + 1 + k) % a.size()]);
            for (size_t k = 2; k < b.size(); k++)
                joined.push_back(b[(j + k) % b.size()]);
            return joined;
        }
    }
    return {};
}
} // namespace TessellatorCpp

void Tessellator::AddContour(const float* xy, int count)
{
    if (xy == nullptr || count <= 0)
    {
        m_Contours.emplace_back();
        return;
    }
    m_Contours.emplace_back(xy, xy + 2 * count);
}

bool Tessellator::Tessellate(WindingRule rule, int maxPolygonSize)
{
    using namespace TessellatorCpp;
    m_Elements.clear();
    m_Vertices.clear();
    m_MaxPolygonSize = std::max(3, maxPolygonSize);
    Collector collector;
    // Equal input points share one vertex, so neighbouring pieces share edges.
    std::map<std::pair<float, float>, int> known;
    std::vector<std::vector<int>> contourIndices;
    for (const std::vector<float>& contour : m_Contours)
    {
        std::vector<int> indices;
        for (size_t i = 0; i + 1 < contour.size(); i += 2)
        {
            const auto key = std::make_pair(contour[i], contour[i + 1]);
            auto it = known.find(key);
            if (it == known.end())
                it = known.emplace(key, collector.AddVertex(contour[i], contour[i + 1])).first;
            indices.push_back(it->second);
        }
        contourIndices.push_back(std::move(indices));
    }

    GLUtesselator* tess = gluNewTess();
    if (tess == nullptr)
        return false;
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, rule == kWindingOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessBeginPolygon(tess, &collector);
    for (const std::vector<int>& indices : contourIndices)
    {
        gluTessBeginContour(tess);
        for (int index : indices)
            gluTessVertex(tess, &collector.coordinates[size_t(index) * 3], reinterpret_cast<void*>(intptr_t(index)));
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    m_Contours.clear();
    if (collector.failed)
        return false;

    const size_t vertexCount = collector.coordinates.size() / 3;
    m_Vertices.resize(vertexCount * 2);
    for (size_t i = 0; i < vertexCount; i++)
    {
        m_Vertices[2 * i] = float(collector.coordinates[3 * i]);
        m_Vertices[2 * i + 1] = float(collector.coordinates[3 * i + 1]);
    }
    std::vector<std::vector<int>> pieces;
    for (std::vector<int>& t : collector.triangles)
    {
        const double area = Cross(m_Vertices.data(), t[0], t[1], t[2]);
        if (area == 0.0)
            continue;
        if (area < 0.0)
            std::swap(t[1], t[2]);
        pieces.push_back(t);
    }
    // Greedy merge: join any two pieces sharing an edge while the result stays
    // convex and small enough, until no pair joins.
    for (bool merged = true; merged;)
    {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; i++)
            for (size_t j = i + 1; j < pieces.size() && !merged; j++)
            {
                if (pieces[i].size() + pieces[j].size() - 2 > size_t(m_MaxPolygonSize))
                    continue;
                std::vector<int> joined = Join(pieces[i], pieces[j]);
                if (joined.empty() || !IsConvex(joined, m_Vertices.data()))
                    continue;
                pieces[i] = std::move(joined);
                pieces.erase(pieces.begin() + std::ptrdiff_t(j));
                merged = true;
            }
    }
    for (const std::vector<int>& piece : pieces)
    {
        for (int k = 0; k < m_MaxPolygonSize; k++)
            m_Elements.push_back(k < int(piece.size()) ? piece[size_t(k)] : -1);
    }
    return true;
}
} // namespace Tess
