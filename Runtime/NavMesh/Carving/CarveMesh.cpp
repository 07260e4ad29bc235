/*
 * Cuts convex obstacle hulls out of a navigation tile's polygons and puts the remaining area back
 * as convex pieces. Carve sends a polygon through Clip, which finds the overlap and tags its
 * edges, then Subtract, which triangulates the rest, then MergePieces, which joins triangles
 * again. Corners are rounded to one weld grid, so equal ones compare exactly. LoadTile needs an
 * empty mesh, because polygons reuse the tile's vertex numbers. BuildNeighbours belongs after the
 * last Carve, which moves polygons and so outdates their indices.
 */
#include "Runtime/NavMesh/Carving/CarveMesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace CarveMeshCpp
{
constexpr int kBucketCount = 4096;
constexpr uint16_t kEmpty = 0xFFFF;
constexpr uint8_t kPlaneTag = 0x80;

// Twice the signed area of the triangle in the xz plane, y ignored. A turn from +z towards +x is
// positive: o at the origin, p at z = 1 and s at x = 1 give 1 * 1 - 0 = 1.
float Cross2D(const float* o, const float* p, const float* s)
{
    return (p[2] - o[2]) * (s[0] - o[0]) - (p[0] - o[0]) * (s[2] - o[2]);
}

bool Degenerate(const float* a, const float* b, const float* c)
{
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float x = u[1] * w[2] - u[2] * w[1];
    const float y = u[2] * w[0] - u[0] * w[2];
    const float z = u[0] * w[1] - u[1] * w[0];
    return x * x + y * y + z * z == 0.0f;
}

float PlaneDistance(const CarvePlane& plane, const float* p)
{
    return plane.normal[0] * p[0] + plane.normal[1] * p[1] + plane.normal[2] * p[2] + plane.d;
}
} // namespace CarveMeshCpp

// The quantum is the reciprocal of a whole number: width 10 gives 1638.4, cut to 1638, so the
// quantum is 1/1638. The width must be above 0 and at most 16384 to keep that number at 1 or more.
CarveMesh::CarveMesh(float tileWidth)
    : m_Quantum(1.0f / std::trunc(1.0f / (tileWidth * (1.0f / 16384.0f)))),
      m_Buckets(CarveMeshCpp::kBucketCount, CarveMeshCpp::kEmpty),
      m_Chain(kMaxVertices, CarveMeshCpp::kEmpty)
{
}

CarveMesh::Point CarveMesh::Snap(const Point& p) const
{
    Point s;
    for (int i = 0; i < 3; i++)
        s.v[i] = m_Quantum * std::floor(p.v[i] / m_Quantum + 0.5f);
    return s;
}

CarveMesh::Point CarveMesh::VertexAt(int index) const
{
    return Point{{m_Vertices[index * 3], m_Vertices[index * 3 + 1], m_Vertices[index * 3 + 2]}};
}

// Rounds a position to the grid and appends it at the head of its hash chain. With search set, a
// vertex already in the same cell is returned instead; without it duplicates stay, so numbering
// follows the order of calls. A full table gives -1.
void CarveMesh::Insert(const float* v, bool search, int* index)
{
    int cell[3];
    float stored[3];
    for (int i = 0; i < 3; i++)
    {
        cell[i] = int(std::floor(v[i] / m_Quantum + 0.5f));
        stored[i] = m_Quantum * float(cell[i]);
    }
    const uint32_t hash =
        (0x8DA6B343u * uint32_t(cell[0]) + 0xD8163841u * uint32_t(cell[1]) + 0xCB1AB31Fu * uint32_t(cell[2])) &
        (CarveMeshCpp::kBucketCount - 1);
    if (search)
        for (uint16_t i = m_Buckets[hash]; i != CarveMeshCpp::kEmpty; i = m_Chain[i])
            if (m_Vertices[i * 3] == stored[0] && m_Vertices[i * 3 + 1] == stored[1] &&
                m_Vertices[i * 3 + 2] == stored[2])
            {
                *index = i;
                return;
            }
    const int count = GetVertexCount();
    // Index 0xFFFF marks an empty chain, so the last slot stays unused.
    if (count >= kMaxVertices - 1)
    {
        *index = -1;
        return;
    }
    m_Chain[count] = m_Buckets[hash];
    m_Buckets[hash] = uint16_t(count);
    m_Vertices.insert(m_Vertices.end(), stored, stored + 3);
    *index = count;
}

int CarveMesh::AddVertex(const float* v)
{
    int index;
    Insert(v, true, &index);
    return index;
}

void CarveMesh::AddPolygon(const uint16_t* verts, int count, int sourceId, bool carved)
{
    CarvePolygon polygon;
    polygon.vertCount = uint8_t(std::min(count, Nav::DT_VERTS_PER_POLYGON));
    std::copy(verts, verts + polygon.vertCount, polygon.verts);
    polygon.carved = carved ? 1 : 0;
    m_Polygons.push_back(polygon);
    m_SourceIds.push_back(sourceId);
}

bool CarveMesh::LoadTile(const Nav::dtMeshTile& tile, const float* centre)
{
    if (tile.header == nullptr)
        return false;
    for (int k = 0; k < tile.header->vertCount; ++k)
    {
        const float v[3] = {tile.verts[k * 3] - centre[0], tile.verts[k * 3 + 1] - centre[1],
                            tile.verts[k * 3 + 2] - centre[2]};
        int index;
        // No search here, since merging duplicates would shift the numbers that poly.verts refers
        // to.
        Insert(v, false, &index);
    }
    for (int i = 0; i < tile.header->polyCount; ++i)
    {
        const Nav::dtPoly& poly = tile.polys[i];
        if (poly.getType() != Nav::DT_POLYTYPE_GROUND)
            continue;
        AddPolygon(poly.verts, poly.vertCount, i, false);
    }
    return true;
}

// Clips the polygon plane by plane, leaving the part inside the hull in out. tags[i] names the
// edge that arrives at out[i]: a polygon edge by the number of its end corner, or a hull plane by
// 0x80 plus its number. A mere touch also counts as true, and out may then hold just one or two
// points.
bool CarveMesh::Clip(const CarvePolygon& polygon, const CarveHull& hull, std::vector<Point>& out,
                     std::vector<uint8_t>& tags) const
{
    using namespace CarveMeshCpp;
    out.clear();
    tags.clear();
    for (int i = 0; i < polygon.vertCount; ++i)
    {
        out.push_back(VertexAt(polygon.verts[i]));
        tags.push_back(uint8_t(i));
    }
    std::vector<Point> next;
    std::vector<uint8_t> nextTags;
    std::vector<float> dist;
    for (size_t k = 0; k < hull.size() && k < size_t(kMaxHullPlanes); ++k)
    {
        const int n = int(out.size());
        dist.resize(size_t(n));
        bool allInside = true, allOutside = true;
        for (int i = 0; i < n; ++i)
        {
            float d = PlaneDistance(hull[k], out[i].v);
            // Points within one quantum count as lying on the plane, which keeps cuts from making
            // corners almost on top of existing ones.
            if (std::fabs(d) < m_Quantum)
                d = 0;
            dist[i] = d;
            allInside = allInside && d < 0;
            allOutside = allOutside && d > 0;
        }
        if (allInside)
            continue;
        if (allOutside)
        {
            out.clear();
            tags.clear();
            return false;
        }
        if (n == 1)
            continue;
        const uint8_t planeTag = uint8_t(kPlaneTag | k);
        next.clear();
        nextTags.clear();
        for (int cur = 0; cur < n; ++cur)
        {
            const int prev = cur == 0 ? n - 1 : cur - 1;
            const float dp = dist[prev], dc = dist[cur];
            if (dp > 0 && dc < 0)
            {
                // Weight of the outside point: distances 3 and -1 give 1/4, so the cut lies a
                // quarter of the way out from the inside point. The other branch weights alike, so
                // a neighbour walking this edge backwards gets the same cut.
                const float m = -dc / (dp - dc);
                Point p;
                for (int a = 0; a < 3; a++)
                    p.v[a] = out[prev].v[a] * m + out[cur].v[a] * (1 - m);
                next.push_back(p);
                nextTags.push_back(planeTag);
            }
            else if (dp < 0 && dc > 0)
            {
                const float m = -dp / (dc - dp);
                Point p;
                for (int a = 0; a < 3; a++)
                    p.v[a] = out[prev].v[a] * (1 - m) + out[cur].v[a] * m;
                next.push_back(p);
                nextTags.push_back(tags[cur]);
            }
            if (dc <= 0)
            {
                next.push_back(out[cur]);
                // Coming from outside onto the plane, the edge into this point runs along the
                // plane, so the polygon edge's tag no longer fits.
                nextTags.push_back(dp > 0 && dc == 0 ? planeTag : tags[cur]);
            }
        }
        out.swap(next);
        tags.swap(nextTags);
        if (out.empty())
            return false;
    }
    return !out.empty();
}

// Covers the polygon minus the overlap with triangles. Each overlap edge made by a hull plane gets
// a triangle to the farthest polygon corner beyond that plane, then fans around the overlap's
// corners fill the gaps. Take a square with corners 0 to 3, where one plane leaves the half with
// corners 2 and 3 outside: the plane edge is joined to corner 2, and a fan adds the triangle over
// corners 2 and 3.
void CarveMesh::Subtract(const CarvePolygon& polygon, const CarveHull& hull, const std::vector<Point>& inside,
                         const std::vector<uint8_t>& tags, std::vector<Piece>& pieces) const
{
    using namespace CarveMeshCpp;
    const int n = polygon.vertCount;
    const int m = int(inside.size());
    std::vector<Point> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        p[i] = VertexAt(polygon.verts[i]);
    bool used[256] = {};
    for (uint8_t tag : tags)
        if (tag < kPlaneTag)
            used[tag] = true;

    auto emit = [&pieces](const Point& a, const Point& b, const Point& c) { pieces.push_back(Piece{a, b, c}); };

    if (m == 1)
    {
        const Point s = Snap(inside[0]);
        for (int e = 0; e < n; ++e)
        {
            if (used[e])
                continue;
            const Point& a = p[e];
            const Point& b = p[(e + 1) % n];
            if (Degenerate(inside[0].v, a.v, b.v) || Degenerate(s.v, a.v, b.v))
                continue;
            emit(s, a, b);
        }
        return;
    }

    // A[i] is the polygon corner chosen for the plane edge arriving at overlap point i, B[i] the
    // one for the plane edge leaving it; -1 means there is none.
    std::vector<int> A(size_t(m), -1), B(size_t(m), -1);
    for (int i = 0; i < m; ++i)
    {
        const int g = i == 0 ? m - 1 : i - 1;
        if ((tags[i] & kPlaneTag) == 0)
            continue;
        const CarvePlane& plane = hull[tags[i] & 0x7f];
        int l = -1;
        float best = 0;
        for (int v = 0; v < n; ++v)
        {
            const float d = PlaneDistance(plane, p[v].v);
            if (d > 0 && (l == -1 || d > best))
            {
                best = d;
                l = v;
            }
        }
        if (l == -1)
            continue;
        A[i] = l;
        B[g] = l;
        const Point si = Snap(inside[i]), sg = Snap(inside[g]);
        // Tested before and after snapping, because rounding can flatten a thin triangle. Taking
        // si before sg reverses the overlap edge, as this triangle lies on its other side.
        if (!Degenerate(inside[i].v, inside[g].v, p[l].v) && !Degenerate(si.v, sg.v, p[l].v))
            emit(si, sg, p[l]);
    }
    for (int j = 0; j < m; ++j)
    {
        const Point sj = Snap(inside[j]);
        // One fan triangle from I_j over the edge s -> t; false ends the walk.
        auto fan = [&](int s, int t)
        {
            if (used[t] || Degenerate(inside[j].v, p[s].v, p[t].v) || Degenerate(sj.v, p[s].v, p[t].v))
                return false;
            emit(sj, p[s], p[t]);
            used[t] = true;
            return true;
        };
        // Walks forward from A[j] to B[j]. If B[j] is -1, the walk ends at a used edge or a flat
        // triangle.
        if (A[j] != -1 && A[j] != B[j])
            for (int s = A[j], t = (s + 1) % n; fan(s, t) && t != B[j]; s = t, t = (s + 1) % n)
            {
            }
        // The backward walk fills what the forward one left; if that one got through, the used
        // edge stops this at once.
        if (B[j] != -1 && B[j] != A[j])
            for (int t = B[j], s = (t + n - 1) % n; fan(s, t) && s != A[j]; t = s, s = (t + n - 1) % n)
            {
            }
    }
}

// Joins two pieces along an edge they walk in opposite directions, provided the result has few
// enough corners and stays convex. Two triangles make 3 + 3 - 2 = 4 corners, as each shared corner
// is kept once. merged changes only on success.
bool CarveMesh::TryMerge(const Piece& a, const Piece& b, Piece& merged)
{
    using CarveMeshCpp::Cross2D;
    const int na = int(a.size()), nb = int(b.size());
    if (na < 3 || nb < 3 || na + nb - 2 > Nav::DT_VERTS_PER_POLYGON)
        return false;
    int ea = -1, eb = -1;
    for (int i = 0; i < na && ea == -1; ++i)
        for (int j = 0; j < nb; ++j)
            if (a[i] == b[(j + 1) % nb] && a[(i + 1) % na] == b[j])
            {
                ea = i;
                eb = j;
                break;
            }
    if (ea == -1)
        return false;
    auto at = [](const Piece& piece, int index)
    {
        const int n = int(piece.size());
        return piece[size_t(((index % n) + n) % n)].v;
    };
    if (!(Cross2D(at(a, ea - 1), at(a, ea), at(b, eb + 2)) > 0) ||
        !(Cross2D(at(a, ea + 1), at(a, ea + 2), at(b, eb - 1)) > 0))
        return false;
    // a gives its corners from ea + 1 round to ea - 1, then b continues from b[eb + 1], which
    // equals a[ea].
    Piece result;
    for (int k = 1; k < na; ++k)
        result.push_back(a[size_t((ea + k) % na)]);
    for (int k = 1; k < nb; ++k)
        result.push_back(b[size_t((eb + k) % nb)]);
    const int n = int(result.size());
    for (int i = 0; i < n; ++i)
        if (!(Cross2D(result[(i + n - 1) % n].v, result[i].v, result[(i + 1) % n].v) > 0.01f))
            return false;
    merged.swap(result);
    return true;
}

void CarveMesh::MergePieces(std::vector<Piece>& pieces)
{
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        Piece w = pieces[i];
        // Running from the back, an erase at j shifts only entries already tried. The outer loop
        // skips an empty list, so size() - 1 cannot wrap.
        for (size_t j = pieces.size() - 1; j > i; --j)
        {
            Piece merged;
            if (TryMerge(w, pieces[j], merged))
            {
                w.swap(merged);
                pieces.erase(pieces.begin() + std::ptrdiff_t(j));
            }
        }
        pieces[i] = w;
    }
}

bool CarveMesh::Carve(const std::vector<CarveHull>& hulls)
{
    bool removedAny = false;
    std::vector<Point> inside;
    std::vector<uint8_t> tags;
    std::vector<Piece> pieces;
    for (const CarveHull& hull : hulls)
    {
        // Pieces appended below lie past this count, so only later hulls visit them.
        const size_t count = m_Polygons.size();
        size_t j = 0;
        for (size_t k = 0; k < count; ++k)
        {
            if (!Clip(m_Polygons[k], hull, inside, tags))
                continue;
            pieces.clear();
            Subtract(m_Polygons[k], hull, inside, tags, pieces);
            MergePieces(pieces);
            const int sourceId = m_SourceIds[k];
            // Fills the hit slot from the front, so that the first j slots can be erased together.
            // Hits at 1 and 2 of four polygons leave P0, P0, P0, P3, and erasing two keeps P0 and
            // P3.
            m_Polygons[k] = m_Polygons[j];
            m_SourceIds[k] = m_SourceIds[j];
            j++;
            removedAny = true;
            for (const Piece& piece : pieces)
            {
                uint16_t verts[Nav::DT_VERTS_PER_POLYGON];
                bool ok = true;
                for (size_t v = 0; v < piece.size(); ++v)
                {
                    const int index = AddVertex(piece[v].v);
                    if (index < 0)
                        ok = false;
                    verts[v] = uint16_t(index < 0 ? 0 : index);
                }
                // A piece that meets a full vertex table is dropped whole.
                if (ok)
                    AddPolygon(verts, int(piece.size()), sourceId, true);
            }
        }
        m_Polygons.erase(m_Polygons.begin(), m_Polygons.begin() + std::ptrdiff_t(j));
        m_SourceIds.erase(m_SourceIds.begin(), m_SourceIds.begin() + std::ptrdiff_t(j));
    }
    return removedAny;
}

void CarveMesh::CompactVertices()
{
    const int count = GetVertexCount();
    std::vector<int> remap(size_t(count), -1);
    std::vector<float> vertices;
    int next = 0;
    for (CarvePolygon& polygon : m_Polygons)
        for (int i = 0; i < polygon.vertCount; ++i)
        {
            int& to = remap[polygon.verts[i]];
            if (to == -1)
            {
                to = next++;
                const float* v = &m_Vertices[polygon.verts[i] * 3];
                vertices.insert(vertices.end(), v, v + 3);
            }
            polygon.verts[i] = uint16_t(to);
        }
    m_Vertices.swap(vertices);
    // The weld hash no longer matches the numbering; rebuild it.
    std::fill(m_Buckets.begin(), m_Buckets.end(), CarveMeshCpp::kEmpty);
    // A copy, because Insert appends to m_Vertices. Inserting in order without a search gives each
    // vertex its new number again.
    const std::vector<float> kept = m_Vertices;
    m_Vertices.clear();
    for (int i = 0; i < next; ++i)
    {
        int index;
        Insert(&kept[size_t(i) * 3], false, &index);
    }
}

// Matches edges by vertex index. Neighbours with the same winding walk a shared edge in opposite
// directions, so the first pass stores edges with rising indices and the second looks up falling
// ones: 3 to 7 is stored as 0x00030007, and a polygon walking 7 to 3 finds it. Edges that overlap
// only in part keep 0.
void CarveMesh::BuildNeighbours()
{
    struct EdgeOwner
    {
        uint32_t polygon;
        uint8_t edge;
    };
    std::unordered_map<uint32_t, EdgeOwner> edges;
    for (CarvePolygon& polygon : m_Polygons)
        std::fill(polygon.neis, polygon.neis + Nav::DT_VERTS_PER_POLYGON, uint16_t(0));
    for (size_t p = 0; p < m_Polygons.size(); ++p)
    {
        const CarvePolygon& polygon = m_Polygons[p];
        for (int e = 0; e < polygon.vertCount; ++e)
        {
            const uint16_t a = polygon.verts[e], b = polygon.verts[(e + 1) % polygon.vertCount];
            if (a < b)
                edges.emplace((uint32_t(a) << 16) | b, EdgeOwner{uint32_t(p), uint8_t(e)});
        }
    }
    for (size_t p = 0; p < m_Polygons.size(); ++p)
    {
        CarvePolygon& polygon = m_Polygons[p];
        for (int e = 0; e < polygon.vertCount; ++e)
        {
            const uint16_t a = polygon.verts[e], b = polygon.verts[(e + 1) % polygon.vertCount];
            if (a <= b)
                continue;
            const auto found = edges.find((uint32_t(b) << 16) | a);
            if (found == edges.end())
                continue;
            polygon.neis[e] = uint16_t(found->second.polygon + 1);
            m_Polygons[found->second.polygon].neis[found->second.edge] = uint16_t(p + 1);
        }
    }
}
