// The patches' index strips, the level selection and the level-difference
// rule over neighbouring terrains, edge masks, and height sampling that steps
// into the neighbours.

#include <map>
#include <set>
#include <tuple>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Graphics/Mesh/TriangleStrips.h"
#include "Runtime/Terrain/PatchIndexStrips.h"
#include "Runtime/Terrain/TerrainPatchRenderer.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

using namespace TerrainTests;

namespace PatchRenderingTestsCpp
{
// Vertex v of a patch sits at x = v / 17, y = v % 17. The cross product is twice the signed area,
// which stays a whole number, and its sign tells the winding. The caller guarantees that t[i] to
// t[i + 2] exist.
int TwiceArea(const std::vector<uint32_t>& t, size_t i)
{
    auto x = [&](size_t k) { return int(t[i + k] / 17); };
    auto y = [&](size_t k) { return int(t[i + k] % 17); };
    return (x(1) - x(0)) * (y(2) - y(0)) - (y(1) - y(0)) * (x(2) - x(0));
}

// Triangles as rotation-free triples, so that lists compare as sets.
std::multiset<std::tuple<uint32_t, uint32_t, uint32_t>> Canonical(const std::vector<uint32_t>& t)
{
    // Each triple is rotated until its smallest index leads, so (7, 2, 5) becomes (2, 5, 7).
    // Rotation keeps the winding, which means a flipped triangle still compares as different, and
    // the multiset keeps duplicates visible.
    std::multiset<std::tuple<uint32_t, uint32_t, uint32_t>> out;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
    {
        uint32_t a = t[i], b = t[i + 1], c = t[i + 2];
        while (a > b || a > c)
        {
            const uint32_t s = a;
            a = b;
            b = c;
            c = s;
        }
        out.emplace(a, b, c);
    }
    return out;
}

// Level of the drawn patch over every heightmap cell of each terrain; -1
// where none is drawn, -2 where two are.
std::vector<int> DrawnLevels(const TerrainPatchRenderer& renderer)
{
    // Patch coordinates count patches of their own level, so a patch covers 16 << level cells from
    // patch.x * span on. At three levels a terrain is 128 cells wide.
    const int side = Heightmap::kPatchCells << renderer.GetLevels();
    std::vector<int> cells(size_t(side * side), -1);
    for (const TerrainPatch& patch : renderer.GetPatches())
    {
        if (patch.state != TerrainPatch::kDrawn)
            continue;
        const int span = Heightmap::kPatchCells << patch.level;
        for (int x = patch.x * span; x < (patch.x + 1) * span; ++x)
            for (int y = patch.y * span; y < (patch.y + 1) * span; ++y)
            {
                int& cell = cells[size_t(x * side + y)];
                // The first patch to reach a cell writes its level. A later one finds something
                // other than -1 and writes -2, which stays from then on.
                cell = cell == -1 ? patch.level : -2;
            }
    }
    return cells;
}

// The largest level step between cells sharing a side, across the strip of
// terrains laid out left to right.
int LargestLevelStep(const std::vector<std::vector<int>>& terrains, int side)
{
    // x runs over the whole strip: x / side picks the terrain and x % side the column in it, so
    // borders between terrains are compared like inner cells. Looking right and up visits each
    // pair of neighbours once. The markers -1 and -2 would enter the difference as if they were
    // levels, so the cells are checked for them before the final comparison.
    int largest = 0;
    auto at = [&](int x, int y) { return terrains[size_t(x / side)][size_t((x % side) * side + y)]; };
    const int width = side * int(terrains.size());
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < side; ++y)
        {
            if (x + 1 < width)
                largest = std::max(largest, std::abs(at(x, y) - at(x + 1, y)));
            if (y + 1 < side)
                largest = std::max(largest, std::abs(at(x, y) - at(x, y + 1)));
        }
    return largest;
}
} // namespace PatchRenderingTestsCpp

using namespace PatchRenderingTestsCpp;

TEST(PatchIndexStrips, EveryMaskTilesThePatchOnceAndStitchesOnlyOverEvenVertices)
{
    // A full patch has 16 * 16 cells of two triangles, 1536 indices. Each cleared bit drops the
    // eight odd vertices of one side and one triangle for each, 24 indices: 1512 for one side,
    // 1488 for two and 1440 for all four.
    const struct
    {
        int mask;
        size_t indices;
    } counts[] = {{15, 1536}, {14, 1512}, {13, 1512}, {11, 1512}, {7, 1512}, {12, 1488}, {0, 1440}};
    for (const auto& c : counts)
        EXPECT_EQ(c.indices, PatchIndexStrips::BuildPatchIndices(c.mask).size()) << "mask " << c.mask;

    for (int mask = 0; mask < 16; ++mask)
    {
        SCOPED_TRACE(mask);
        const std::vector<uint32_t> list = PatchIndexStrips::BuildPatchIndices(mask);
        int area = 0;
        std::set<std::pair<uint32_t, uint32_t>> edges;
        bool oneWinding = true, edgesOnce = true;
        for (size_t i = 0; i < list.size(); i += 3)
        {
            const int twice = TwiceArea(list, i);
            // The strict comparison also rejects triangles without area. Since the expected
            // winding gives negative values, the sum below subtracts them to come out positive.
            oneWinding = oneWinding && twice < 0;
            area -= twice;
            // Edges are directed. Two triangles that share an edge properly run along it in
            // opposite directions, so meeting the same direction twice means an overlap. The
            // emplace stands before the && so that the edge is recorded even after a failure.
            for (int k = 0; k < 3; ++k)
                edgesOnce = edges.emplace(list[i + size_t(k)], list[i + size_t((k + 1) % 3)]).second && edgesOnce;
        }
        EXPECT_TRUE(oneWinding);
        EXPECT_TRUE(edgesOnce) << "no triangle overlaps another";
        // Twice the area of 16 x 16 cells. Together with the single winding and the unique edges
        // this rules out both gaps and double cover.
        EXPECT_EQ(2 * 256, area) << "the patch is covered without holes";
        // A stitched side uses only its even vertices.
        for (uint32_t v : list)
        {
            // Bits 1, 2, 4 and 8 stand for the sides x = 0, x = 16, y = 16 and y = 0, and a
            // cleared bit means stitched. With mask 14, vertex 1 at (0, 1) must not occur.
            const int x = int(v / 17), y = int(v % 17);
            const bool odd = false || (!(mask & 1) && x == 0 && y % 2 == 1) || (!(mask & 2) && x == 16 && y % 2 == 1) ||
                             (!(mask & 4) && y == 16 && x % 2 == 1) || (!(mask & 8) && y == 0 && x % 2 == 1);
            ASSERT_FALSE(odd) << "vertex " << x << "," << y;
        }
        // One strip carries exactly these triangles.
        const PatchIndexStrips::Strip strip = PatchIndexStrips::GetPatchIndexStrip(mask);
        ASSERT_GT(strip.indexCount, 0);
        // A strip of n indices yields at most n - 2 triangles, so three times n is ample room. The
        // returned count then trims the list to what was written.
        std::vector<uint16_t> triangles(size_t(3 * strip.indexCount));
        triangles.resize(size_t(StripToTriangles16(strip.indices, strip.indexCount, triangles.data())));
        EXPECT_EQ(Canonical(list), Canonical(std::vector<uint32_t>(triangles.begin(), triangles.end())));
        // Equal pointers show that the second request hands out the same stored strip.
        EXPECT_EQ(strip.indices, PatchIndexStrips::GetPatchIndexStrip(mask).indices) << "built once";
    }
    // Masks run from 0 to 15; one beyond them gets an empty strip.
    EXPECT_EQ(0, PatchIndexStrips::GetPatchIndexStrip(16).indexCount);
}

class PatchRendererTest : public TerrainTest
{
protected:
    // Three levels give 129 x 129 samples and 85 patches. The seed makes the heights of the
    // terrains in one test differ, which the tests on borders rely on.
    TerrainData& Terrain(uint32_t seed)
    {
        TerrainData& terrain = NewTerrain();
        FillTerrain(terrain, 3, seed);
        return terrain;
    }
    static TerrainPatchRenderer::View Camera(Vector3f position)
    {
        TerrainPatchRenderer::View view;
        view.position = position;
        view.fieldOfView = 60;
        view.nearClip = 0.3f;
        view.pixelHeight = 720;
        return view;
    }
};

TEST_F(PatchRendererTest, MaximumLevelOfDetailIsClampedToTheTree)
{
    TerrainData& data = Terrain(1);
    TerrainPatchRenderer renderer(&data, Vector3f(0, 0, 0), -1);
    ASSERT_EQ(85u, renderer.GetPatches().size());
    // A maximum below 0 acts as 0 and one above the root's level as 3. Finest and coarsest are
    // equal in each row, since with hardly any error allowed the whole terrain splits down to the
    // limit.
    const struct
    {
        int maximumLOD;
        int finestDrawn;
        int coarsestDrawn;
    } cases[] = {{-1, 0, 0}, {0, 0, 0}, {2, 2, 2}, {3, 3, 3}, {7, 3, 3}};
    for (const auto& c : cases)
    {
        // Standing on the terrain with no error allowed: every patch wants splitting.
        renderer.SelectLevelsOfDetail(Camera(Vector3f(100, 300, 150)), c.maximumLOD, 0.0001f, 1000);
        // The starting values lie outside the levels 0 to 3, so a selection that draws nothing
        // fails both checks.
        int finest = 99, coarsest = -1;
        for (const TerrainPatch& patch : renderer.GetPatches())
            if (patch.state == TerrainPatch::kDrawn)
            {
                finest = std::min(finest, patch.level);
                coarsest = std::max(coarsest, patch.level);
            }
        EXPECT_EQ(c.finestDrawn, finest) << "maximum LOD " << c.maximumLOD;
        EXPECT_EQ(c.coarsestDrawn, coarsest) << "maximum LOD " << c.maximumLOD;
    }
    // A base-map distance beyond every patch makes all of them near.
    renderer.SelectLevelsOfDetail(Camera(Vector3f(-5000, 0, 0)), 3, 5, 3.4028235e38f);
    // Patches are stored finest first, which makes back() the root. A maximum level of 3 keeps the
    // root from splitting, so its flags describe the whole terrain.
    EXPECT_EQ(TerrainPatch::kDrawn, renderer.GetPatches().back().state);
    EXPECT_TRUE(renderer.GetPatches().back().flags & TerrainPatch::kNear);
    renderer.SelectLevelsOfDetail(Camera(Vector3f(-5000, 0, 0)), 3, 5, 10);
    EXPECT_FALSE(renderer.GetPatches().back().flags & TerrainPatch::kNear);
}

TEST_F(PatchRendererTest, DrawnNeighboursDifferByAtMostOneLevelAcrossTerrainBorders)
{
    // Three terrains in a row, 256 x 384 each, flat but for the middle one's
    // first column of patches: fine patches there stand next to whole flat
    // terrains and next to coarse patches of its own.
    TerrainData& left = Terrain(1);
    TerrainData& middle = Terrain(2);
    TerrainData& right = Terrain(3);
    for (TerrainData* data : {&left, &middle, &right})
    {
        Heightmap& map = data->GetHeightmap();
        // Samples are stored by column, so skipping 17 * m_Height of them keeps columns 0 to 16,
        // the vertices of the first patch column. The outer terrains skip none and become flat
        // throughout. The patch errors must then be rebuilt, because the selection would otherwise
        // still follow the old heights.
        const size_t rough = data == &middle ? size_t(17 * map.m_Height) : 0;
        std::fill(map.m_Heights.begin() + long(rough), map.m_Heights.end(), int16_t(0));
        map.RecomputeAllPatches();
    }
    TerrainPatchRenderer a(&left, Vector3f(-256, 0, 0), -1), b(&middle, Vector3f(0, 0, 0), -1),
        c(&right, Vector3f(256, 0, 0), -1);
    // The arguments are the top, right, bottom and left neighbours. Links are one-way, so each
    // border has to be set from both sides.
    a.SetNeighbors(nullptr, &b, nullptr, nullptr);
    b.SetNeighbors(nullptr, &c, nullptr, &a);
    c.SetNeighbors(nullptr, nullptr, nullptr, &b);
    const TerrainPatchRenderer::View view = Camera(Vector3f(8, 700, 8));
    // Selection is finished on all three terrains before the first one enforces the rule, since
    // enforcement depends on the levels chosen across the border.
    for (TerrainPatchRenderer* r : {&a, &b, &c})
        r->SelectLevelsOfDetail(view, 0, 1.5f, 1000);
    const int side = 128;
    // If the selection already met the rule, the check after enforcement would prove nothing.
    EXPECT_GT(LargestLevelStep({DrawnLevels(a), DrawnLevels(b), DrawnLevels(c)}, side), 1)
        << "the selection alone leaves steps the stitching cannot close";
    for (TerrainPatchRenderer* r : {&a, &b, &c})
        r->EnforceLevelDifference();
    const std::vector<std::vector<int>> levels = {DrawnLevels(a), DrawnLevels(b), DrawnLevels(c)};
    // This rejects both markers, -1 for a hole and -2 for a double cover, so splitting and merging
    // must have kept the terrain covered.
    for (const auto& terrain : levels)
        for (int level : terrain)
            ASSERT_GE(level, 0) << "every cell is drawn by exactly one patch";
    EXPECT_LE(LargestLevelStep(levels, side), 1);

    // Edge masks: a side is stitched exactly where the cells across it belong
    // to a coarser patch.
    for (TerrainPatchRenderer* r : {&a, &b, &c})
    {
        const size_t index = size_t(r == &a ? 0 : r == &b ? 1 : 2);
        for (const TerrainPatch& patch : r->GetPatches())
        {
            if (patch.state != TerrainPatch::kDrawn)
                continue;
            const uint8_t mask = r->ComputeEdgeMask(patch);
            const int span = Heightmap::kPatchCells << patch.level;
            // x0 and y0 are cell positions in the whole strip. A level-1 patch with x = 2 on the
            // middle terrain starts at 2 * 32 + 128 = 192.
            const int x0 = patch.x * span + int(index) * side, y0 = patch.y * span;
            auto levelAt = [&](int x, int y)
            {
                // Beyond the strip there is no neighbour. Returning the patch's own level makes
                // such a side count as not coarser, so its bit is expected to be set.
                if (x < 0 || x >= 3 * side || y < 0 || y >= side)
                    return patch.level;
                return levels[size_t(x / side)][size_t((x % side) * side + y)];
            };
            // The order matches the mask bits: left, right, top, bottom. One cell per side is
            // enough, because a coarser patch lies on a coarser grid and therefore spans the whole
            // side. A finer neighbour leaves the bit set, as the stitching is done by the finer
            // patch.
            const bool coarser[4] = {levelAt(x0 - 1, y0) > patch.level, levelAt(x0 + span, y0) > patch.level,
                                     levelAt(x0, y0 + span) > patch.level, levelAt(x0, y0 - 1) > patch.level};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(!coarser[i], bool(mask & (1 << i))) << "terrain " << index << " patch " << patch.x << ","
                                                              << patch.y << " level " << patch.level << " side " << i;
        }
    }
}

TEST_F(PatchRendererTest, HeightsAndNormalsStepIntoNeighbourTerrains)
{
    TerrainData& center = Terrain(1);
    TerrainData& left = Terrain(2);
    TerrainData& bottomOfLeft = Terrain(3);
    TerrainData& top = Terrain(4);
    TerrainPatchRenderer c(&center, Vector3f(0, 0, 0), -1), l(&left, Vector3f(-256, 0, 0), -1),
        lb(&bottomOfLeft, Vector3f(-256, 0, -384), -1), t(&top, Vector3f(0, 0, 384), -1);
    // The center has no bottom link, so the corner case can reach the bottom terrain solely by way
    // of the left one.
    c.SetNeighbors(&t, nullptr, nullptr, &l);
    l.SetNeighbors(nullptr, &c, &lb, nullptr);
    const Heightmap& map = center.GetHeightmap();
    const int last = map.m_Width - 1;
    // Column 0 of the center and column 128 of the left terrain are the same border, so x = -1 is
    // column 127 there, one step further in. Likewise y = 130 is row 130 - 128 = 2 of the top
    // terrain. Where a link is missing, the coordinate is clamped to the center's own border.
    const struct
    {
        int x, y;
        const TerrainData* owner;
        int ox, oy;
    } cases[] = {
        {-1, 5, &left, last - 1, 5},                 // border samples are shared
        {-3, 0, &left, last - 3, 0},                 //
        {-1, -1, &bottomOfLeft, last - 1, last - 1}, // through two neighbours
        {4, last + 2, &top, 4, 2},                   //
        {last + 1, 7, &center, last, 7},             // no right neighbour: clamped
        {6, -2, &center, 6, 0},                      // no bottom neighbour: clamped
        {10, 11, &center, 10, 11},                   //
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.owner->GetHeightmap().GetHeight(k.ox, k.oy), map.GetHeightRespectingNeighbors(k.x, k.y, &c))
            << k.x << ", " << k.y;
    // Inside the grid the normal is the plain one; at the border it sees the neighbour.
    EXPECT_EQ(map.CalculateNormalSobel(5, 5), map.CalculateNormalSobelRespectingNeighbors(5, 5, &c));
    // At x = 0 the filter reads column -1. The plain version repeats column 0, while the other
    // takes column 127 of the left terrain, whose heights come from another seed.
    EXPECT_NE(map.CalculateNormalSobel(0, 5), map.CalculateNormalSobelRespectingNeighbors(0, 5, &c));

    // A neighbour whose data is gone is not stepped into.
    DestroyObjectWithChecks(&left, true);
    // The renderer on the left is still linked, but its data no longer exists, so the lookup falls
    // back to clamping and the normal to the plain one.
    EXPECT_EQ(map.GetHeight(0, 5), map.GetHeightRespectingNeighbors(-1, 5, &c));
    EXPECT_EQ(map.CalculateNormalSobel(0, 5), map.CalculateNormalSobelRespectingNeighbors(0, 5, &c));
}

TEST_F(PatchRendererTest, PatchVerticesAndStripsGoToTheVertexBuffer)
{
    TerrainData& data = NewTerrain();
    FillTerrain(data, 1, 9);
    TerrainData& right = NewTerrain();
    FillTerrain(right, 1, 10);
    // One level gives 32 cells of 2 x 3 units, so the terrain is 64 wide and its neighbour starts
    // at x = 64.
    TerrainPatchRenderer renderer(&data, Vector3f(0, 0, 0), -1), neighbor(&right, Vector3f(64, 0, 0), -1);
    renderer.SetNeighbors(nullptr, &neighbor, nullptr, nullptr);
    const Heightmap& map = data.GetHeightmap();
    NullGfxDevice device;
    NullVBO buffer(device);
    // i and j pick a vertex within the patch, from 0 to 16. The cases include the last column and
    // a level-1 patch, where neighbouring vertices are two samples apart.
    const struct
    {
        int x, y, level, i, j;
    } cases[] = {{1, 0, 0, 16, 16}, {1, 1, 0, 0, 3}, {0, 0, 1, 1, 0}, {0, 0, 1, 16, 7}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "patch " << c.x << "," << c.y << " level " << c.level);
        TerrainPatch& patch = renderer.GetPatch(c.x, c.y, c.level);
        map.UpdatePatchMesh(buffer, patch, c.x, c.y, c.level, &renderer);
        EXPECT_EQ(289, patch.vertexCount);
        // 17 x 17 vertices of eight floats: position, normal and texture coordinates.
        ASSERT_EQ(289u * 32u, buffer.GetVertexBytes().size());
        EXPECT_EQ(map.GetPatchBounds(c.x, c.y, c.level).m_Center, patch.localBounds.m_Center);
        // The patch offset and the vertex are added on the patch's own grid and then scaled to
        // samples: level 1, i = 16, j = 7 gives sample (32, 14).
        const int sx = (c.x * 16 + c.i) << c.level, sy = (c.y * 16 + c.j) << c.level;
        float vertex[8];
        // Vertices follow the numbering of the index strips, i * 17 + j; any other order would
        // tear the triangles apart.
        std::memcpy(vertex, buffer.GetVertexBytes().data() + (c.i * 17 + c.j) * 32, sizeof(vertex));
        EXPECT_EQ(Vector3f(float(sx) * 2, map.GetHeight(sx, sy), float(sy) * 3),
                  Vector3f(vertex[0], vertex[1], vertex[2]));
        EXPECT_EQ(map.CalculateNormalSobelRespectingNeighbors(sx, sy, &renderer),
                  Vector3f(vertex[3], vertex[4], vertex[5]));
        EXPECT_FLOAT_EQ(float(sx) / 32, vertex[6]);
        EXPECT_FLOAT_EQ(float(sy) / 32, vertex[7]);
    }
    // The right border's normals see the neighbour terrain.
    TerrainPatch& border = renderer.GetPatch(1, 0, 0);
    map.UpdatePatchMesh(buffer, border, 1, 0, 0, &renderer);
    float normalY;
    // Vertex (16, 4) is sample (32, 4) on the right border. Its normal follows 12 bytes of
    // position, so byte 16 holds the normal's y.
    std::memcpy(&normalY, buffer.GetVertexBytes().data() + (16 * 17 + 4) * 32 + 16, 4);
    EXPECT_NE(map.CalculateNormalSobel(32, 4).y, normalY);

    // Mask 15 stitches nothing, 6 stitches the left and bottom sides, and 0 stitches all four.
    for (int mask : {15, 6, 0})
    {
        TerrainPatch& patch = renderer.GetPatch(0, 0, 0);
        Heightmap::UpdatePatchIndices(buffer, patch, mask);
        const PatchIndexStrips::Strip strip = PatchIndexStrips::GetPatchIndexStrip(mask);
        EXPECT_EQ(strip.indexCount, patch.indexCount);
        EXPECT_EQ(kPrimitiveTriangleStripDeprecated, patch.topology);
        const VertexChannelBindings channels;
        // The null buffer records the indices of its last draw, so drawing is how the test reads
        // back what was stored.
        buffer.DrawVBO(channels, 0, uint32_t(patch.indexCount), patch.topology, 0, 289);
        EXPECT_EQ(std::vector<uint16_t>(strip.indices, strip.indices + strip.indexCount), buffer.GetLastDrawnIndices());
    }
}
