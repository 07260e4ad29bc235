#pragma once

// The editable polygon set of one navigation tile while obstacles are cut out
// of it: positions relative to the tile centre, snapped to a weld grid so that
// pieces cut from neighbouring polygons share exact vertices.

#include <cstdint>
#include <vector>

#include "Runtime/NavMesh/Detour/NavMeshTypes.h"

struct CarvePlane
{
    float normal[3];
    float d; // a point p is inside when normal·p + d < 0
};

// The inside of a hull is the intersection of its planes' insides.
using CarveHull = std::vector<CarvePlane>;

struct CarvePolygon
{
    uint16_t neis[Nav::DT_VERTS_PER_POLYGON] = {0, 0, 0, 0, 0, 0}; // 0: none, else index + 1
    uint16_t verts[Nav::DT_VERTS_PER_POLYGON] = {0, 0, 0, 0, 0, 0};
    uint8_t vertCount = 0;
    uint8_t carved = 0; // 1 for a piece made by carving
};

class CarveMesh
{
public:
    static constexpr int kMaxVertices = 65536;
    static constexpr int kMaxHullPlanes = 127;

    // tileWidth: the tile's extent along x, which sets the weld quantum.
    explicit CarveMesh(float tileWidth);

    float GetQuantum() const { return m_Quantum; }

    // Every tile vertex (minus centre) keeps its index; ground polygons are
    // loaded, off-mesh connection polygons are not. False without a header.
    bool LoadTile(const Nav::dtMeshTile& tile, const float* centre);
    // The welded vertex for a position relative to the centre, or -1 when full.
    int AddVertex(const float* v);
    void AddPolygon(const uint16_t* verts, int count, int sourceId, bool carved);

    // Cuts every polygon by every hull in order; true when a polygon was removed.
    bool Carve(const std::vector<CarveHull>& hulls);
    // Renumbers vertices in order of first use, dropping the unused ones.
    void CompactVertices();
    // Fills the neighbour slots of edges shared by two polygons.
    void BuildNeighbours();

    const std::vector<float>& GetVertices() const { return m_Vertices; }
    int GetVertexCount() const { return int(m_Vertices.size() / 3); }
    const std::vector<CarvePolygon>& GetPolygons() const { return m_Polygons; }
    const std::vector<int>& GetSourceIds() const { return m_SourceIds; }

private:
    struct Point
    {
        float v[3];
        bool operator==(const Point& o) const { return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2]; }
    };
    using Piece = std::vector<Point>;

    void Insert(const float* v, bool search, int* index);
    bool Clip(const CarvePolygon& polygon, const CarveHull& hull, std::vector<Point>& out,
              std::vector<uint8_t>& tags) const;
    void Subtract(const CarvePolygon& polygon, const CarveHull& hull, const std::vector<Point>& inside,
                  const std::vector<uint8_t>& tags, std::vector<Piece>& pieces) const;
    static void MergePieces(std::vector<Piece>& pieces);
    static bool TryMerge(const Piece& a, const Piece& b, Piece& merged);
    Point Snap(const Point& p) const;
    Point VertexAt(int index) const;

    float m_Quantum;
    std::vector<float> m_Vertices;
    std::vector<CarvePolygon> m_Polygons;
    std::vector<int> m_SourceIds;
    std::vector<uint16_t> m_Buckets;
    std::vector<uint16_t> m_Chain;
};
