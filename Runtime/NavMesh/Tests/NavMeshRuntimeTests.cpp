/*
 * Builds navigation meshes from tile sets held in memory, sound and damaged, and checks loading,
 * linking, searching and height lookup on them. Five of the tests go through a NavMesh asset:
 * SetMeshData takes the bytes, Create or the settings' awake makes a mesh and its query, and the
 * getters return these, or null if nothing was built. The other two call the set loader or addTile
 * directly. Damage is done by writing at byte offsets into a valid set, so these tests depend on
 * the exact layout of the set and its tiles. Failures are told apart by the log list that the
 * fixture records.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Runtime/NavMesh/Detour/NavMeshQuery.h"
#include "Runtime/NavMesh/Detour/NavMeshSet.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/Tests/NavMeshTestTiles.h"
#include "Runtime/NavMesh/Tests/NavigationTestFixture.h"

namespace NavMeshRuntimeTestsCpp
{
using namespace NavMeshTestTiles;

// These two limits must equal the ones TwoByTwoGridSet packs into its references. They decide how
// many bits a reference gives to tile and polygon, so other values would make TileRefFor return
// different numbers.
constexpr int kMaxTiles = 4;
constexpr int kMaxPolys = 64;

std::vector<uint8_t> TwoByTwoSet()
{
    return TwoByTwoGridSet();
}

// Copies bytes, as an offset need not be aligned for T. There is no bounds check: offset +
// sizeof(T) must lie within the blob. Callers name T explicitly because it sets the width written;
// a plain literal such as 999 would otherwise write four bytes where a vertex index has two.
template <class T>
void PokeAt(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// Offsets inside the set and its first tile record.
constexpr size_t kFirstRecord = Nav::kNavMeshSetHeaderSize;
// Eight bytes precede the tile data in a record. The second four hold the data size, which is why
// the cases below write sizes at kFirstRecord + 4.
constexpr size_t kFirstTile = kFirstRecord + 8;

// Counts exact matches, so a message with any text added does not count.
int CountLogs(const std::string& text)
{
    int n = 0;
    for (const std::string& log : NavMeshLayersLogs())
        n += log == text ? 1 : 0;
    return n;
}
} // namespace NavMeshRuntimeTestsCpp

// Each case spoils a fresh copy of a valid set. No case may yield a mesh, but a set that merely
// holds nothing must stay silent, while a damaged one must log its failure once.
TEST_F(NavigationTest, TileSetsThatBuildNoMeshSayWhetherTheyFailed)
{
    using namespace NavMeshRuntimeTestsCpp;
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> edit;
        // True if Create must report the failure, false if having no mesh is a normal outcome.
        bool logsFailure;
    };
    // Offsets past kFirstTile count from the tile's own header. For the vertex case, the header
    // and 25 vertices of 12 bytes are skipped, then the first polygon's 4-byte firstLink, so the
    // write lands on its first vertex index. 999 is far beyond the 25 vertices.
    const Case cases[] = {
        {"empty data", [](std::vector<uint8_t>& b) { b.clear(); }, false},
        {"no tiles", [](std::vector<uint8_t>& b) { b = MakeNavMeshSet(8.0f, 4, 64, {}); }, false},
        {"records of reference 0 or size 0",
         [](std::vector<uint8_t>& b) {
             // One record has good data but reference 0, the other a good reference but no data.
             // Neither adds a tile, and neither counts as damage.
             b = MakeNavMeshSet(8.0f, 4, 64, {{0, MakeGridTile(GridLayout())}, {TileRefFor(4, 64, 1), {}}});
         },
         false},
        {"wrong magic", [](std::vector<uint8_t>& b) { PokeAt<uint32_t>(b, 0, 0x12345678); }, true},
        {"version 2", [](std::vector<uint8_t>& b) { PokeAt<int32_t>(b, 4, 2); }, true},
        {"header cut short", [](std::vector<uint8_t>& b) { b.resize(20); }, true},
        {"record size past the blob", [](std::vector<uint8_t>& b) { PokeAt<int32_t>(b, kFirstRecord + 4, 1 << 20); },
         true},
        {"negative record size", [](std::vector<uint8_t>& b) { PokeAt<int32_t>(b, kFirstRecord + 4, -8); }, true},
        {"last record cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 5); }, true},
        {"tile counts past its record", [](std::vector<uint8_t>& b) { PokeAt<int32_t>(b, kFirstTile + 28, 5000); },
         true},
        {"polygon vertex out of range",
         [](std::vector<uint8_t>& b)
         { PokeAt<uint16_t>(b, kFirstTile + sizeof(Nav::dtMeshHeader) + 25 * 12 + 4, 999); },
         true},
        {"tile version 7", [](std::vector<uint8_t>& b) { PokeAt<int32_t>(b, kFirstTile + 4, 7); }, true},
        {"fewer than 10 salt bits", [](std::vector<uint8_t>& b) { PokeAt<int32_t>(b, 32, 1 << 12); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log list outlives the iteration, so without this the message of one failing case
        // would be counted in the next.
        NavMeshLayersLogs().clear();
        std::vector<uint8_t> blob = TwoByTwoSet();
        c.edit(blob);
        NavMesh& mesh = Make<NavMesh>();
        mesh.SetMeshData(blob);
        mesh.Create();
        EXPECT_EQ(mesh.GetInternalNavMesh(), nullptr);
        EXPECT_EQ(mesh.GetInternalNavMeshQuery(), nullptr);
        // The first check wants the message exactly once, the second wants no other message beside
        // it.
        EXPECT_EQ(CountLogs("Creating NavMesh failed"), c.logsFailure ? 1 : 0);
        EXPECT_EQ(NavMeshLayersLogs().size(), c.logsFailure ? 1u : 0u);
    }
}

// Loads the intact set, checks slots and references, and then follows a path from corner to corner
// to prove that polygons are linked within and across tiles.
TEST_F(NavigationTest, BakedTilesLinkAcrossBordersAndKeepTheirReferences)
{
    using namespace NavMeshRuntimeTestsCpp;
    NavMesh& asset = Make<NavMesh>();
    asset.SetMeshData(TwoByTwoSet());
    asset.Create();
    Nav::dtNavMesh* mesh = asset.GetInternalNavMesh();
    Nav::dtNavMeshQuery* query = asset.GetInternalNavMeshQuery();
    ASSERT_NE(mesh, nullptr);
    ASSERT_NE(query, nullptr);
    EXPECT_TRUE(NavMeshLayersLogs().empty());
    EXPECT_EQ(mesh->getTileCount(), 4);
    EXPECT_EQ(mesh->getMaxTiles(), 4);
    // The records carry references made for slots 0 to 3. Loading must put each tile into the slot
    // its reference names and keep the reference unchanged, or references stored elsewhere would
    // go stale.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(mesh->getTileRef(mesh->getTile(slot)), TileRefFor(kMaxTiles, kMaxPolys, slot));
    EXPECT_EQ(asset.GetHeightMeshQuery(), nullptr) << "no height mesh and no terrain";

    // From the far corner of tile (0,0) to that of tile (1,1): the path must
    // cross two tile borders through their portals.
    const float start[3] = {0.5f, 0.2f, 0.5f}, end[3] = {15.5f, 0.2f, 15.5f};
    const float extents[3] = {1, 1, 1};
    Nav::dtQueryFilter filter;
    Nav::dtPolyRef startRef = 0, endRef = 0;
    float nearest[3];
    ASSERT_TRUE(Nav::dtStatusSucceed(query->findNearestPoly(start, extents, &filter, &startRef, nearest)));
    // The search point is at 0.2 and the result at 0, so the point was projected onto the flat
    // polygon.
    EXPECT_FLOAT_EQ(nearest[1], 0.0f);
    ASSERT_TRUE(Nav::dtStatusSucceed(query->findNearestPoly(end, extents, &filter, &endRef, nearest)));
    Nav::dtPolyRef path[64];
    int count = 0;
    const Nav::dtStatus status = query->findPath(startRef, endRef, start, end, &filter, path, &count, 64);
    ASSERT_TRUE(Nav::dtStatusSucceed(status));
    // A path that stops short also reports success, so the partial bit needs its own check.
    EXPECT_FALSE(Nav::dtStatusDetail(status, Nav::DT_PARTIAL_RESULT));
    ASSERT_GE(count, 8) << "a 4-connected grid path of 16 x 16 units through 4 x 4-unit-wide cells";
    EXPECT_EQ(path[0], startRef);
    EXPECT_EQ(path[count - 1], endRef);
    // Walks the link list of every polygon on the path except the last and looks for its
    // successor. Links are indices into the tile's link array, chained by next and ended by
    // DT_NULL_LINK.
    for (int i = 1; i < count; ++i)
    {
        const Nav::dtMeshTile* tile;
        const Nav::dtPoly* poly;
        ASSERT_TRUE(Nav::dtStatusSucceed(mesh->getTileAndPolyByRef(path[i - 1], &tile, &poly)));
        bool linked = false;
        for (uint32_t l = poly->firstLink; l != Nav::DT_NULL_LINK; l = tile->links[l].next)
            linked = linked || tile->links[l].ref == path[i];
        EXPECT_TRUE(linked) << "step " << i;
    }

    // Heightmaps alone attach the height query, probing 1.05 x the climb above.
    asset.GetHeightmaps().push_back(HeightmapData());
    // The getters are called again after this second Create. The mesh and query pointers taken
    // earlier are not used past this point.
    asset.Create();
    ASSERT_NE(asset.GetHeightMeshQuery(), nullptr);
    EXPECT_FLOAT_EQ(asset.GetHeightMeshQuery()->GetVerticalOffset(), 0.4f * 1.05f);
    EXPECT_EQ(asset.GetInternalNavMeshQuery()->getHeightQuery(), asset.GetHeightMeshQuery());
}

namespace NavMeshRuntimeTestsCpp
{
// One square polygon over two stacked detail floors (y = 0 and y = 1), as a
// height mesh: every triangle corner is a detail vertex.
std::vector<uint8_t> StackedHeightMeshTile()
{
    using namespace Nav;
    // The parts are appended in the order a tile is read: header, vertices, polygons, links,
    // detail meshes, detail vertices, detail triangles. Each part must have the size its count in
    // the header announces, or everything after it is read from the wrong place. Counts left at
    // zero have no bytes.
    std::vector<uint8_t> out(sizeof(dtMeshHeader));
    dtMeshHeader h{};
    h.magic = DT_NAVMESH_MAGIC;
    h.version = DT_NAVMESH_VERSION;
    h.polyCount = 1;
    h.vertCount = 4;
    h.maxLinkCount = 4;
    h.detailMeshCount = 1;
    h.detailVertCount = 8;
    h.detailTriCount = 4;
    // Off-mesh polygons would start after the last ordinary one, so with one polygon and no
    // connections the base is 1.
    h.offMeshBase = 1;
    h.flags = DT_TILE_HEIGHT_MESH;
    h.walkableHeight = 2;
    h.walkableRadius = 0.5f;
    h.walkableClimb = 0.4f;
    // The lower bounds stay at zero, so the box spans 4 by 4 units and reaches from the lower
    // floor to the upper one.
    h.bmax[0] = h.bmax[2] = 4;
    h.bmax[1] = 1;
    std::memcpy(out.data(), &h, sizeof(h));
    auto put = [&out](const void* p, size_t n)
    { out.insert(out.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
    const float square[4][3] = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
    put(square, sizeof(square));
    // The neighbour entries stay zero, which marks all four edges as borders without a polygon
    // behind them.
    dtPoly poly{};
    poly.vertCount = 4;
    for (int i = 0; i < 4; ++i)
        poly.verts[i] = uint16_t(i);
    poly.flags = 1;
    put(&poly, sizeof(poly));
    // Reserves space for the four links announced by maxLinkCount. The content is blank, as links
    // are made when the tile is added to a mesh.
    out.resize(out.size() + 4 * sizeof(dtLink), 0);
    // Vertex base 0, triangle base 0, then 8 vertices and 4 triangles: both floors belong to the
    // one polygon.
    const dtPolyDetail detail{0, 0, 8, 4};
    put(&detail, sizeof(detail));
    for (float y : {0.0f, 1.0f})
        for (const auto& v : square)
        {
            const float p[3] = {v[0], y, v[2]};
            put(p, sizeof(p));
        }
    // Indices below 4 would mean the polygon's own vertices, so the detail vertices start at 4: 4
    // to 7 are the lower floor, 8 to 11 the upper. The lower floor's triangles come first, which
    // matters when both floors are equally near.
    const uint16_t tris[4][4] = {{4, 5, 6, 0}, {4, 6, 7, 0}, {8, 9, 10, 0}, {8, 10, 11, 0}};
    put(tris, sizeof(tris));
    return out;
}
} // namespace NavMeshRuntimeTestsCpp

// A fine tile under a wide search box (an agent's query box is ten walkable
// radii wide): the polygon under the point is found however many polygons
// the box holds, in the query and in the mesh's own per-tile search.
TEST_F(NavigationTest, TheNearestPolygonIsFoundAmongMoreCandidatesThanABatch)
{
    using namespace NavMeshRuntimeTestsCpp;
    NavMesh& asset = Make<NavMesh>();
    // 40 x 40 cells on a 20-unit tile give 1600 polygons, each 0.5 units wide. The set's polygon
    // limit is 1600 to match.
    GridLayout layout;
    layout.tileSize = 20.0f;
    layout.cells = 40;
    asset.SetMeshData(MakeNavMeshSet(20.0f, 1, 1600, {{TileRefFor(1, 1600, 0), MakeGridTile(layout)}}));
    asset.Create();
    Nav::dtNavMeshQuery* query = asset.GetInternalNavMeshQuery();
    ASSERT_NE(query, nullptr);
    // These are half sizes. Around (8.25, 8.25) the box reaches from below 0 to 18.25 on both axes
    // and touches about 37 x 37 cells.
    const float extents[3] = {10, 7.5f, 10};
    Nav::dtQueryFilter filter;
    // The points lie in rows 1, 16 and 39 of 0 to 39, so the right polygon comes early, midway and
    // last. Each is the centre of a cell, which leaves no doubt about the polygon under it.
    for (const float z : {0.75f, 8.25f, 19.75f})
    {
        const float point[3] = {8.25f, 0.0f, z};
        Nav::dtPolyRef ref = 0;
        float nearest[3] = {0, 0, 0};
        ASSERT_TRUE(Nav::dtStatusSucceed(query->findNearestPoly(point, extents, &filter, &ref, nearest)));
        EXPECT_NE(ref, 0u);
        // A point over a polygon is its own nearest point. Any other cell would give a position at
        // least 0.25 away.
        EXPECT_FLOAT_EQ(nearest[0], 8.25f) << "at z " << z;
        EXPECT_FLOAT_EQ(nearest[2], z) << "a polygon of the first rows was taken for the one under the point";
        float inTile[3] = {0, 0, 0};
        // The mesh has its own search within one tile, which must arrive at the same polygon as
        // the query.
        const Nav::dtPolyRef tileRef = asset.GetInternalNavMesh()->findNearestPolyInTile(
            asset.GetInternalNavMesh()->getTile(0), point, extents, inTile, nullptr);
        EXPECT_EQ(tileRef, ref);
        EXPECT_FLOAT_EQ(inTile[2], z);
    }
}

// The probe offset is the tile's climb of 0.4 times 1.05, which is 0.42. For a point at 0.3 the
// probe is at 0.72, so it is 0.72 from the lower floor and 0.28 from the upper.
TEST_F(NavigationTest, HeightQueryTakesTheDetailHeightNearestTheRaisedProbe)
{
    using namespace NavMeshRuntimeTestsCpp;
    NavMesh& asset = Make<NavMesh>();
    asset.SetMeshData(MakeNavMeshSet(4.0f, 1, 1, {{TileRefFor(1, 1, 0), StackedHeightMeshTile()}}));
    asset.Create();
    ASSERT_NE(asset.GetInternalNavMesh(), nullptr);
    const HeightMeshQuery* heights = asset.GetHeightMeshQuery();
    ASSERT_NE(heights, nullptr) << "the tile is a height mesh";
    const Nav::dtMeshTile* tile = asset.GetInternalNavMesh()->getTile(0);
    // The probe is 0.42 above the point.
    struct Case
    {
        float point[3];
        bool found;
        float height;
    } const cases[] = {
        {{1, 0.3f, 1}, true, 1.0f},  // 0.72: the upper floor is nearer
        {{1, -0.2f, 1}, true, 0.0f}, // 0.22: the lower one
        {{1, 0.08f, 1}, true, 0.0f}, // 0.5: equally near, the first triangle wins
        {{3, 0.6f, 3}, true, 1.0f},  // the second triangle of each floor
        {{9, 0.3f, 9}, false, 0.3f}, // outside every triangle: the point's own height
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.point[1]);
        // No case expects -100, so an output left unwritten would be noticed, also in the case
        // that returns failure.
        float h = -100;
        const Nav::dtStatus status = heights->GetHeight(tile, &tile->polys[0], c.point, &h);
        EXPECT_EQ(status, c.found ? Nav::DT_SUCCESS : Nav::DT_FAILURE);
        EXPECT_FLOAT_EQ(h, c.height);
    }
    // The path query's height lookups go through it.
    float h = 0;
    const float point[3] = {1, 0.3f, 1};
    // The base reference is that of the tile's polygon 0, and this tile has no other.
    const Nav::dtPolyRef ref = asset.GetInternalNavMesh()->getPolyRefBase(tile);
    ASSERT_TRUE(Nav::dtStatusSucceed(asset.GetInternalNavMeshQuery()->getPolyHeight(ref, point, &h)));
    EXPECT_FLOAT_EQ(h, 1.0f);
}

// Create is not called here: the settings' awake has to build the mesh and make it the manager's
// active one. Cleanup must then take it away from the manager, which would otherwise keep a
// dangling pointer.
TEST_F(NavigationTest, SettingsAwakeHandsTheSceneMeshToTheManager)
{
    using namespace NavMeshRuntimeTestsCpp;
    NavMesh& asset = Make<NavMesh>();
    asset.SetMeshData(TwoByTwoSet());
    NavMeshSettings& settings = Make<NavMeshSettings>();
    settings.m_NavMesh = &asset;
    settings.AwakeAfterLoad(kDefaultAwakeFromLoad);
    NavMeshManager* manager = GetNavMeshManagerPtr();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(asset.GetInternalNavMesh(), nullptr);
    EXPECT_EQ(manager->GetActiveNavMesh(), asset.GetInternalNavMesh());
    asset.Cleanup();
    EXPECT_EQ(manager->GetActiveNavMesh(), nullptr) << "the manager lets go of a mesh that goes away";
}

// Random corruptions of a valid set must fail cleanly or build a mesh whose
// queries stay inside its buffers (the sanitizers watch).
TEST_F(NavigationTest, TileSetReaderSurvivesCorruptedBlobs)
{
    using namespace NavMeshRuntimeTestsCpp;
    const std::vector<uint8_t> valid = TwoByTwoSet();
    // The fixed seed makes every run apply the same corruptions, so a failing round can be
    // repeated.
    std::mt19937 random(1234);
    int built = 0;
    for (int round = 0; round < 4000; ++round)
    {
        std::vector<uint8_t> blob = valid;
        // One to four edits per round, each overwriting a byte, flipping one bit or cutting the
        // blob short.
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e)
        {
            const size_t at = random() % blob.size();
            switch (random() % 3)
            {
            case 0:
                blob[at] = uint8_t(random());
                break;
            case 1:
                blob[at] ^= uint8_t(1u << (random() % 8));
                break;
            default:
                // at is below the current size, so this always shortens the blob, and at 0 it
                // empties it.
                blob.resize(at);
                break;
            }
            // Another edit on an empty blob would take a remainder by zero.
            if (blob.empty())
                break;
        }
        Nav::dtNavMesh mesh;
        // A load can succeed and still add no tile. Such a mesh has nothing to query and is not
        // counted as built.
        if (Nav::dtStatusFailed(Nav::dtLoadNavMeshSet(blob.data(), blob.size(), &mesh)) || mesh.getTileCount() == 0)
            continue;
        built++;
        Nav::dtNavMeshQuery query;
        ASSERT_TRUE(Nav::dtStatusSucceed(query.init(&mesh, 256)));
        Nav::dtQueryFilter filter;
        const float a[3] = {1, 0, 1}, b[3] = {15, 0, 15}, extents[3] = {2, 2, 2};
        Nav::dtPolyRef ra = 0, rb = 0;
        // The results are not checked, since a corrupted mesh has no right answer. What matters is
        // that the calls stay within memory. A reference still 0 just ends the round.
        query.findNearestPoly(a, extents, &filter, &ra, nullptr);
        query.findNearestPoly(b, extents, &filter, &rb, nullptr);
        if (ra == 0 || rb == 0)
            continue;
        Nav::dtPolyRef path[32];
        int count = 0;
        query.findPath(ra, rb, a, b, &filter, path, &count, 32);
        Nav::dtRaycastHit hit;
        // The ray reuses the path array. This is fine because findPath's result is not read again.
        hit.path = path;
        hit.maxPath = 32;
        query.raycast(ra, a, b, &filter, Nav::DT_RAYCAST_USE_COSTS, &hit);
    }
    EXPECT_GT(built, 0) << "some corruptions leave a usable mesh";
}

// A tile with more polygons than the mesh's references can number would make
// references run into the tile bits; such a tile is refused.
TEST_F(NavigationTest, TilesWithMorePolygonsThanReferencesCanNumberAreRefused)
{
    using namespace NavMeshRuntimeTestsCpp;
    struct Case
    {
        int maxPolys;
        int links; // each off-mesh connection is one more polygon after the 64 cells
        bool added;
    };
    // The grid has 8 x 8 = 64 cells. With one link there are 65 polygons, which a limit of 64
    // refuses and a limit of 65 takes exactly. Three links make 67, well under 128, and 64 cells
    // cannot fit into 32.
    const Case cases[] = {{64, 0, true}, {64, 1, false}, {65, 1, true}, {128, 3, true}, {32, 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maxPolys << " polygons, " << c.links << " links");
        GridLayout layout;
        layout.tileSize = 16;
        layout.cells = 8;
        // The connections start at x = 1, 3 and 5 and run from z = 1 to z = 13, so both ends stay
        // inside the 16-unit tile.
        for (int k = 0; k < c.links; ++k)
            layout.offMesh.push_back({{1.0f + 2 * k, 0, 1}, {1.0f + 2 * k, 0, 13}, 0.5f, true, 0, 0});
        std::vector<uint8_t> tile = MakeGridTile(layout);
        Nav::dtNavMesh mesh;
        const Nav::dtNavMeshParams params{{0, 0, 0}, 16, 16, 4, c.maxPolys};
        ASSERT_TRUE(Nav::dtStatusSucceed(mesh.init(params)));
        // With flags 0 the mesh does not take ownership of the bytes. The vector keeps them and,
        // being declared before the mesh, outlives it.
        EXPECT_EQ(Nav::dtStatusSucceed(mesh.addTile(tile.data(), int(tile.size()), 0, 0, nullptr)), c.added);
        EXPECT_EQ(mesh.getTileCount(), c.added ? 1 : 0);
    }
}
