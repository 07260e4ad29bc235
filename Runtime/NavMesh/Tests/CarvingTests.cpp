/*
 * Tests carving from hull to finished tile: boxes become sets of planes, the planes cut holes into
 * a grid tile's polygons, and the result is built back into tile data. The usual order is
 * LoadTile, Carve, CompactVertices, BuildNeighbours and BuildCarvedTileData. Carving works
 * relative to the tile centre, so the 8 unit tile spans -4 to 4 there, while the tile data spans 0
 * to 8.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Runtime/NavMesh/Carving/CarveMesh.h"
#include "Runtime/NavMesh/Carving/CarvedTileData.h"
#include "Runtime/NavMesh/Detour/NavMeshCore.h"
#include "Runtime/NavMesh/Tests/NavMeshTestTiles.h"
#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

namespace CarvingTestsCpp
{
using namespace NavMeshTestTiles;

// A tile kept alive with its data so a CarveMesh can read it.
struct LoadedTile
{
    // Declared before the mesh so that it is destroyed after it: the tile is added without
    // DT_TILE_FREE_DATA, and the mesh goes on reading these bytes without owning them.
    std::vector<uint8_t> data;
    Nav::dtNavMesh mesh;
    // Points into this object's own mesh, so it is valid only as long as the LoadedTile lives.
    const Nav::dtMeshTile* tile = nullptr;

    explicit LoadedTile(const GridLayout& layout)
        : data(MakeGridTile(layout))
    {
        Nav::dtNavMeshParams params{{0, 0, 0}, layout.tileSize, layout.tileSize, 4, 64};
        EXPECT_TRUE(Nav::dtStatusSucceed(mesh.init(params)));
        EXPECT_TRUE(Nav::dtStatusSucceed(mesh.addTile(data.data(), int(data.size()), 0, 0, nullptr)));
        tile = mesh.getTile(0);
    }
    void Centre(float* c) const
    {
        for (int k = 0; k < 3; ++k)
            c[k] = (tile->header->bmin[k] + tile->header->bmax[k]) * 0.5f;
    }
};

// The axis-aligned box hull with the given centre (relative to the tile
// centre) and half size, no agent widening.
CarveHull BoxHull(float cx, float cz, float half)
{
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float translation[3] = {cx, 0, cz};
    const float extents[3] = {half, 2, half};
    const float centre[3] = {0, 0, 0};
    CarveHull hull;
    // EXPECT is used because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(BuildCarveHull(axes, translation, extents, centre, 0, 0, hull));
    return hull;
}

// Twice the signed xz area of the triangle o, p, s, positive for the winding the carved polygons
// use. For (0, 0), (0, 4), (4, 4) in x and z it gives 4 * 4 - 0 * 4 = 16, an area of 8.
float Cross2D(const float* o, const float* p, const float* s)
{
    return (p[2] - o[2]) * (s[0] - o[0]) - (p[0] - o[0]) * (s[2] - o[2]);
}

// Area in xz of the polygons (relative coordinates).
double TotalArea(const CarveMesh& mesh)
{
    // Each polygon is split into a fan from its first vertex, so a 4 x 4 quad adds 8 + 8 = 16 and
    // four quads make 64. The sum is signed: a polygon wound the wrong way would lower it, and
    // overlapping pieces would count twice.
    double area = 0;
    const std::vector<float>& v = mesh.GetVertices();
    for (const CarvePolygon& p : mesh.GetPolygons())
        for (int i = 1; i + 1 < p.vertCount; ++i)
            area += 0.5 * Cross2D(&v[p.verts[0] * 3], &v[p.verts[i] * 3], &v[p.verts[i + 1] * 3]);
    return area;
}
} // namespace CarvingTestsCpp

TEST_F(NavigationTest, HullPlanesOfABoxDependOnItsTurn)
{
    // Six planes are the faces of the box. A turn of 45 degrees brings four more, whereas 5
    // degrees is too little for that and 90 degrees lines the box up with the axes again.
    struct Case
    {
        float degrees;
        size_t planes;
    } const cases[] = {{0, 6}, {45, 10}, {5, 6}, {90, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        const float a = c.degrees * 3.14159265f / 180.0f;
        const float axes[3][3] = {{std::cos(a), 0, -std::sin(a)}, {0, 1, 0}, {std::sin(a), 0, std::cos(a)}};
        // The hull's centre is translation minus centre, (1, 0, 1). The outside point lies 3 away
        // in z, beyond even the widened corner at 45 degrees, which reaches about 1.41 + 0.5.
        const float translation[3] = {3, 0, 3}, extents[3] = {1, 1, 1}, centre[3] = {2, 0, 2};
        CarveHull hull;
        ASSERT_TRUE(BuildCarveHull(axes, translation, extents, centre, 0.5f, 2.0f, hull));
        EXPECT_EQ(hull.size(), c.planes);
        // The obstacle's centre is inside every plane; a point far off is outside one.
        const float inside[3] = {1, 0, 1}, outside[3] = {1, 0, 4};
        bool allInside = true, anyOutside = false;
        for (const CarvePlane& p : hull)
        {
            // A plane's value is negative on its inner side, so being inside takes all planes,
            // while a single positive value is enough to be outside.
            allInside =
                allInside && p.normal[0] * inside[0] + p.normal[1] * inside[1] + p.normal[2] * inside[2] + p.d < 0;
            anyOutside =
                anyOutside || p.normal[0] * outside[0] + p.normal[1] * outside[1] + p.normal[2] * outside[2] + p.d > 0;
        }
        EXPECT_TRUE(allInside);
        EXPECT_TRUE(anyOutside);
    }
    // Widened by the agent: the +x face of an axis-aligned box sits radius further out.
    const float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float translation[3] = {0, 0, 0}, extents[3] = {1, 1, 1}, centre[3] = {0, 0, 0};
    CarveHull hull;
    ASSERT_TRUE(BuildCarveHull(axes, translation, extents, centre, 0.5f, 2.0f, hull));
    // These checks also fix the plane order: index 1 is the +x face and index 2 the bottom. The +x
    // plane x - 1.5 < 0 comes from half size 1 plus radius 0.5, and the bottom's -3 from half size
    // 1 plus agent height 2.
    EXPECT_FLOAT_EQ(hull[1].normal[0], 1.0f);
    EXPECT_FLOAT_EQ(hull[1].d, -1.5f);
    EXPECT_FLOAT_EQ(hull[2].d, -3.0f) << "the bottom face is lowered by the agent height";
    // A box squashed almost flat along one axis is refused, and the caller learns this from the
    // return value.
    const float flat[3][3] = {{1, 0, 0}, {0, 1e-5f, 0}, {0, 0, 1}};
    EXPECT_FALSE(BuildCarveHull(flat, translation, extents, centre, 0.5f, 2.0f, hull));
}

TEST_F(NavigationTest, CarvingCutsAHoleOfConvexWeldedPieces)
{
    using namespace CarvingTestsCpp;
    GridLayout layout;
    layout.cells = 2; // four 4 x 4 quads
    LoadedTile source(layout);
    float centre[3];
    source.Centre(centre);
    CarveMesh mesh(layout.tileSize);
    EXPECT_FLOAT_EQ(mesh.GetQuantum(), 1.0f / 2048.0f);
    ASSERT_TRUE(mesh.LoadTile(*source.tile, centre));
    EXPECT_EQ(mesh.GetPolygons().size(), 4u);
    EXPECT_NEAR(TotalArea(mesh), 64.0, 1e-6);

    // A 2 x 2 hole in the middle touches all four quads.
    ASSERT_TRUE(mesh.Carve({BoxHull(0, 0, 1)}));
    // The hole takes a 1 x 1 corner from each quad, so 64 - 4 = 60 remains. Overlapping pieces or
    // extra gaps would change the sum.
    EXPECT_NEAR(TotalArea(mesh), 60.0, 1e-4);
    const std::vector<float>& v = mesh.GetVertices();
    for (const CarvePolygon& p : mesh.GetPolygons())
    {
        EXPECT_EQ(p.carved, 1);
        ASSERT_GE(p.vertCount, 3);
        ASSERT_LE(p.vertCount, 6);
        for (int i = 0; i < p.vertCount; ++i)
        {
            // Adding vertCount - 1 before the modulo wraps backwards without a negative index: for
            // i = 0 in a quad, the previous corner is 3.
            const float* a = &v[p.verts[(i + p.vertCount - 1) % p.vertCount] * 3];
            const float* b = &v[p.verts[i] * 3];
            const float* c = &v[p.verts[(i + 1) % p.vertCount] * 3];
            // A clearly positive turn at each corner means the piece is convex, wound the right
            // way and free of corners lying on a straight edge.
            EXPECT_GT(Cross2D(a, b, c), 0.01f);
        }
    }
    // The hole's corners are shared, welded vertices.
    std::set<int> cornerUses;
    // Distinct indices and total uses are counted apart. Four indices for the four corners at
    // (+-1, +-1) show that equal positions share one vertex, and more than four uses show that
    // pieces really share them.
    int cornerRefs = 0;
    for (const CarvePolygon& p : mesh.GetPolygons())
        for (int i = 0; i < p.vertCount; ++i)
        {
            const float* q = &v[p.verts[i] * 3];
            if (std::fabs(std::fabs(q[0]) - 1) < 1e-6f && std::fabs(std::fabs(q[2]) - 1) < 1e-6f)
            {
                cornerUses.insert(p.verts[i]);
                cornerRefs++;
            }
        }
    EXPECT_EQ(cornerUses.size(), 4u);
    EXPECT_GT(cornerRefs, 4);

    mesh.CompactVertices();
    mesh.BuildNeighbours();
    // Walks the corners in polygon order and notes an index when it first appears. After
    // compaction this list must read 0, 1, 2 and so on, with no vertex left over.
    std::vector<int> firstUse;
    std::set<int> seen;
    for (const CarvePolygon& p : mesh.GetPolygons())
        for (int i = 0; i < p.vertCount; ++i)
            if (seen.insert(p.verts[i]).second)
                firstUse.push_back(p.verts[i]);
    ASSERT_EQ(int(firstUse.size()), mesh.GetVertexCount()) << "every vertex is used";
    for (size_t i = 0; i < firstUse.size(); ++i)
        EXPECT_EQ(firstUse[i], int(i)) << "numbered in order of first use";
    // Shared edges point at each other; the hole's rim has no neighbour.
    const std::vector<CarvePolygon>& polygons = mesh.GetPolygons();
    for (size_t p = 0; p < polygons.size(); ++p)
        for (int e = 0; e < polygons[p].vertCount; ++e)
            if (polygons[p].neis[e] != 0)
            {
                // A neighbour is stored as polygon index plus one, which frees 0 to mean none. If
                // an edge of polygon 2 holds 1, some edge of polygon 0 must hold 3.
                const CarvePolygon& other = polygons[polygons[p].neis[e] - 1];
                bool back = false;
                for (int f = 0; f < other.vertCount; ++f)
                    back = back || other.neis[f] == p + 1;
                EXPECT_TRUE(back);
            }
}

TEST_F(NavigationTest, CarvingLeavesPolygonsOutsideAndDropsThoseInside)
{
    using namespace CarvingTestsCpp;
    GridLayout layout;
    layout.cells = 2;
    LoadedTile source(layout);
    float centre[3];
    source.Centre(centre);
    // Hull positions are relative to the tile centre. The second hull spans -3 to -1 on both axes,
    // inside one quad, and removes 2 x 2 = 4. The last spans z from -12 to -2 and removes an 8 x 2
    // strip, leaving 64 - 16 = 48 and the two upper quads as loaded.
    struct Case
    {
        const char* name;
        float cx, cz, half;
        bool removed;
        size_t untouched; // polygons still as loaded
        double area;
    } const cases[] = {
        {"hull off the tile", 20, 20, 1, false, 4, 64},
        {"hull inside one quad", -2, -2, 1, true, 3, 60},
        {"hull covering all", 0, 0, 5, true, 0, 0},
        // z from -4 to -2 cut away through the middle of the two lower quads.
        {"half of each lower quad", 0, -7, 5, true, 2, 48},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CarveMesh mesh(layout.tileSize);
        ASSERT_TRUE(mesh.LoadTile(*source.tile, centre));
        // The result tells whether the hull changed the mesh; false for the hull off the tile is
        // not an error.
        EXPECT_EQ(mesh.Carve({BoxHull(c.cx, c.cz, c.half)}), c.removed);
        size_t untouched = 0;
        for (const CarvePolygon& p : mesh.GetPolygons())
            untouched += p.carved == 0 ? 1 : 0;
        EXPECT_EQ(untouched, c.untouched);
        EXPECT_NEAR(TotalArea(mesh), c.area, 1e-4);
        // Nothing is left inside the hull.
        const CarveHull hull = BoxHull(c.cx, c.cz, c.half);
        const std::vector<float>& v = mesh.GetVertices();
        for (const CarvePolygon& p : mesh.GetPolygons())
        {
            // The mean of a convex polygon's corners lies inside it, so a mean behind all planes
            // would reveal a piece that should have been cut away. When the hull covers
            // everything, there are no polygons and the loop checks nothing.
            float mid[3] = {0, 0, 0};
            for (int i = 0; i < p.vertCount; ++i)
                for (int k = 0; k < 3; ++k)
                    mid[k] += v[p.verts[i] * 3 + k] / p.vertCount;
            bool inside = true;
            for (const CarvePlane& plane : hull)
                inside = inside &&
                         plane.normal[0] * mid[0] + plane.normal[1] * mid[1] + plane.normal[2] * mid[2] + plane.d < 0;
            EXPECT_FALSE(inside);
        }
    }
}

TEST_F(NavigationTest, WeldingMergesVerticesOfOneCell)
{
    // The quantum q is 1/2048 for this tile size, so 1.0 is exactly 2048 q. The point b, at 2048.4
    // q and 2047.6 q, falls into the same cell as a, while c at 2048.6 q belongs to the next one.
    CarveMesh mesh(8.0f);
    const float q = mesh.GetQuantum();
    const float a[3] = {1.0f, 0, 1.0f};
    const float b[3] = {1.0f + 0.4f * q, 0, 1.0f - 0.4f * q};
    const float c[3] = {1.0f + 0.6f * q, 0, 1.0f};
    const int ia = mesh.AddVertex(a);
    EXPECT_EQ(mesh.AddVertex(b), ia);
    EXPECT_NE(mesh.AddVertex(c), ia);
    EXPECT_EQ(mesh.GetVertexCount(), 2);
}

TEST_F(NavigationTest, CarvedTileDataKeepsHeaderDetailAndOffMeshConnections)
{
    using namespace CarvingTestsCpp;
    GridLayout layout;
    layout.cells = 2;
    // One quad gets layer 33 so that the polygon flags, which have one bit per layer modulo 32,
    // are also tested past 31. The other quads get 1 << 2 = 4.
    layout.area = [](int i, int j) { return uint8_t(i == 1 && j == 1 ? 33 : 2); };
    layout.offMesh = {{{1, 0, 1}, {1, 0, 7}, 0.5f, true, 4, 11}, {{7, 0, 1}, {7, 0, 7}, 0.5f, false, 5, 12}};
    LoadedTile source(layout);
    float centre[3];
    source.Centre(centre);
    CarveMesh mesh(layout.tileSize);
    ASSERT_TRUE(mesh.LoadTile(*source.tile, centre));
    // Cut a triangle-making hole into the lower left quad only.
    ASSERT_TRUE(mesh.Carve({BoxHull(-2, -2, 1)}));
    mesh.CompactVertices();
    mesh.BuildNeighbours();
    int size = 0;
    uint8_t* data = BuildCarvedTileData(mesh, *source.tile, centre, &size);
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(Nav::dtStatusSucceed(Nav::dtNavMesh::validateTileData(data, size)));
    // Taken after CompactVertices, since the tile's vertex and polygon numbering is checked
    // against these counts.
    const int P = int(mesh.GetPolygons().size()), V = mesh.GetVertexCount();
    const Nav::dtMeshHeader& h = *reinterpret_cast<Nav::dtMeshHeader*>(data);
    const Nav::dtMeshHeader& s = *source.tile->header;
    // The P ground polygons come first, followed by one polygon and two vertices for each of the
    // two links, hence P + 2 and V + 4. Links get no detail mesh, so that count stays at P.
    EXPECT_EQ(h.polyCount, P + 2);
    EXPECT_EQ(h.vertCount, V + 4);
    EXPECT_EQ(h.offMeshBase, P);
    EXPECT_EQ(h.offMeshConCount, 2);
    EXPECT_EQ(h.bvNodeCount, 0);
    EXPECT_EQ(h.detailMeshCount, P);
    EXPECT_EQ(h.flags, s.flags);
    EXPECT_EQ(h.walkableClimb, s.walkableClimb);
    EXPECT_EQ(h.bmax[2], s.bmax[2]);

    Nav::dtNavMesh rebuilt;
    Nav::dtNavMeshParams params{{0, 0, 0}, 8, 8, 4, 64};
    ASSERT_TRUE(Nav::dtStatusSucceed(rebuilt.init(params)));
    // DT_TILE_FREE_DATA hands the buffer to the mesh, which frees it. The test must not free it as
    // well, and the header reference h stays usable only while the mesh holds the tile.
    ASSERT_TRUE(Nav::dtStatusSucceed(rebuilt.addTile(data, size, Nav::DT_TILE_FREE_DATA, 0, nullptr)));
    const Nav::dtMeshTile* t = rebuilt.getTile(0);
    for (int i = 0; i < P; ++i)
    {
        const Nav::dtPoly& p = t->polys[i];
        const CarvePolygon& cp = mesh.GetPolygons()[i];
        // The source id leads from a piece back to the polygon it was cut from, whose layer it
        // must inherit.
        const uint8_t sourceArea = source.tile->polys[mesh.GetSourceIds()[i]].getArea();
        EXPECT_EQ(p.getArea(), sourceArea);
        EXPECT_EQ(p.flags, 1u << (sourceArea % 32)) << "layer 33 gives flags 1 << 1";
        const Nav::dtPolyDetail& d = t->detailMeshes[i];
        if (cp.carved)
        {
            // A carved polygon gets a plain fan over its own corners: n corners give n - 2
            // triangles and no additional detail vertices.
            ASSERT_EQ(d.triCount, p.vertCount - 2);
            EXPECT_EQ(d.vertCount, 0);
            for (int k = 0; k < d.triCount; ++k)
            {
                const uint16_t* tri = &t->detailTris[(d.triBase + k) * Nav::kDetailTriStride];
                EXPECT_EQ(tri[0], 0);
                EXPECT_EQ(tri[1], k + 1);
                EXPECT_EQ(tri[2], k + 2);
                // Each triangle edge has two bits, set to 1 where the edge lies on the polygon's
                // outline. The middle edge always does, the first edge just in the first triangle
                // and the last edge just in the last. A pentagon gives 5, 4, 20, and a lone
                // triangle 1 + 4 + 16 = 21.
                const int flags = (k == 0 ? 1 : 0) + 4 + (k == p.vertCount - 3 ? 16 : 0);
                EXPECT_EQ(tri[3], flags);
            }
        }
        else
            EXPECT_EQ(d.triCount, 2);
        // Border edges of the tile become portals by side; inner edges without neighbour stay 0.
        for (int e = 0; e < p.vertCount; ++e)
        {
            const float* a = &t->verts[p.verts[e] * 3];
            const float* b = &t->verts[p.verts[(e + 1) % p.vertCount] * 3];
            // Links between polygons of this tile are accepted as they stand; portals and empty
            // entries are worked out again from the edge's position. An edge with both ends at x =
            // 8 must hold 0x8000, the top bit marking a portal and the low bits its side.
            uint16_t expected = p.neis[e];
            if ((p.neis[e] & 0x8000) != 0 || p.neis[e] == 0)
            {
                if (a[0] == 8 && b[0] == 8)
                    expected = 0x8000;
                else if (a[2] == 8 && b[2] == 8)
                    expected = 0x8002;
                else if (a[0] == 0 && b[0] == 0)
                    expected = 0x8004;
                else if (a[2] == 0 && b[2] == 0)
                    expected = 0x8006;
                else
                    expected = 0;
            }
            EXPECT_EQ(p.neis[e], expected);
        }
    }
    // Link i uses polygon P + i and the vertex pair V + 2i, V + 2i + 1, so the second link starts
    // at V + 2. The end's z of 7 shows that vertices are stored in tile coordinates; relative to
    // the centre it would be 3.
    for (int i = 0; i < 2; ++i)
    {
        const Nav::dtPoly& p = t->polys[P + i];
        EXPECT_EQ(p.getType(), Nav::DT_POLYTYPE_OFFMESH_CONNECTION);
        EXPECT_EQ(p.verts[0], V + 2 * i);
        EXPECT_EQ(p.verts[1], V + 2 * i + 1);
        EXPECT_EQ(t->offMeshCons[i].poly, P + i);
        EXPECT_EQ(t->offMeshCons[i].userId, 11u + i);
        EXPECT_FLOAT_EQ(t->verts[(V + 2 * i + 1) * 3 + 2], 7.0f);
    }
}

TEST_F(NavigationTest, CarvedTileDataRefusesMoreThan4096Polygons)
{
    using namespace CarvingTestsCpp;
    GridLayout layout;
    layout.cells = 1;
    LoadedTile source(layout);
    float centre[3];
    source.Centre(centre);
    // Tests both sides of the limit: 4096 polygons must still build silently, and one more must
    // fail with a single log entry.
    for (int count : {4096, 4097})
    {
        SCOPED_TRACE(count);
        // The log is shared, so entries from earlier work must go before this pass counts its own.
        NavMeshLayersLogs().clear();
        CarveMesh mesh(layout.tileSize);
        // The same triangle is added again and again, so the vertex count stays at 3 and the
        // polygon count alone reaches the limit.
        const float corners[3][3] = {{-4, 0, -4}, {-4, 0, 4}, {4, 0, 4}};
        uint16_t verts[3];
        for (int k = 0; k < 3; ++k)
            verts[k] = uint16_t(mesh.AddVertex(corners[k]));
        for (int i = 0; i < count; ++i)
            mesh.AddPolygon(verts, 3, 0, true);
        mesh.CompactVertices();
        int size = 0;
        uint8_t* data = BuildCarvedTileData(mesh, *source.tile, centre, &size);
        if (count == 4096)
        {
            // EXPECT lets the test carry on to the release of the data below even if a check
            // fails.
            EXPECT_NE(data, nullptr);
            EXPECT_TRUE(NavMeshLayersLogs().empty());
        }
        else
        {
            EXPECT_EQ(data, nullptr);
            ASSERT_EQ(NavMeshLayersLogs().size(), 1u);
            EXPECT_EQ(NavMeshLayersLogs()[0],
                      "NavMesh carving failed. Too many polygons created (4097 where maximum is 4096)");
        }
        // No mesh took this buffer over, so the test releases it; in the refused case the pointer
        // is null.
        Nav::dtFreeTileData(data);
    }
}
