/*
 * Builds one navigation mesh twice, in our core and in Detour, so that tests can run the same
 * query on both. Each tile is baked as a grid, loaded into a throwaway mesh, optionally carved,
 * and written out again as tile data. Those bytes are then translated section by section into
 * Detour's layout, and both versions are added under the same tile reference. Polygon references
 * can therefore pass from one library to the other unchanged. Any failure on the way leaves ok
 * false, so callers check it before using the queries.
 */
#include "Runtime/NavMesh/Tests/NavMeshOracleMesh.h"

#if ORVEX_NAV_ORACLE

#include <DetourAlloc.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/NavMesh/Carving/CarvedTileData.h"
#include "Runtime/NavMesh/Tests/NavMeshTestTiles.h"

// Detour can also be built with 64-bit references, which would not match ours bit for bit.
static_assert(sizeof(::dtPolyRef) == 4, "the oracle uses 32-bit references");

namespace NavMeshOracleMeshCpp
{
constexpr int kMaxPolys = 256;
constexpr float kTileSize = 8.0f;

// A fixed pattern that differs from tile to tile. Tile 0, cell (0, 1) gives index 7 and so layer
// 15; tile 1, cell (0, 0) gives index 5 and layer 0.
uint8_t LayerOfCell(int tile, int i, int j)
{
    static const uint8_t kLayers[] = {0, 0, 3, 0, 7, 0, 0, 15, 0, 3, 0};
    return kLayers[(tile * 5 + i * 3 + j * 7) % 11];
}
} // namespace NavMeshOracleMeshCpp

// Two positions advance together, in through our data and cursor through the output, each by its
// own record sizes. The sections must be visited in layout order, since nothing but these steps
// locates them. The caller owns the returned buffer until a Detour mesh takes it.
unsigned char* NavMeshOracleTile(const uint8_t* data, int size, int* outSize)
{
    (void)size;
    Nav::dtMeshHeader h;
    std::memcpy(&h, data, sizeof(h));
    const size_t outBytes = sizeof(::dtMeshHeader) + size_t(h.vertCount) * 12 + size_t(h.polyCount) * sizeof(::dtPoly) +
                            size_t(h.maxLinkCount) * sizeof(::dtLink) +
                            size_t(h.detailMeshCount) * sizeof(::dtPolyDetail) + size_t(h.detailVertCount) * 12 +
                            size_t(h.detailTriCount) * 4 + size_t(h.offMeshConCount) * sizeof(::dtOffMeshConnection);
    unsigned char* out = static_cast<unsigned char*>(dtAlloc(int(outBytes), DT_ALLOC_PERM));
    // The link section is never written below, so this is what clears it.
    std::memset(out, 0, outBytes);
    const uint8_t* in = data + sizeof(Nav::dtMeshHeader);
    unsigned char* cursor = out;

    ::dtMeshHeader oh{};
    oh.magic = DT_NAVMESH_MAGIC;
    oh.version = DT_NAVMESH_VERSION;
    oh.x = h.x;
    oh.y = h.y;
    oh.layer = h.layer;
    oh.userId = h.userId;
    oh.polyCount = h.polyCount;
    oh.vertCount = h.vertCount;
    oh.maxLinkCount = h.maxLinkCount;
    oh.detailMeshCount = h.detailMeshCount;
    oh.detailVertCount = h.detailVertCount;
    oh.detailTriCount = h.detailTriCount;
    // Our bounding volume nodes are not carried over. With none present Detour tests the polygons
    // of a tile one by one.
    oh.bvNodeCount = 0;
    oh.offMeshConCount = h.offMeshConCount;
    oh.offMeshBase = h.offMeshBase;
    oh.walkableHeight = h.walkableHeight;
    oh.walkableRadius = h.walkableRadius;
    oh.walkableClimb = h.walkableClimb;
    std::memcpy(oh.bmin, h.bmin, 12);
    std::memcpy(oh.bmax, h.bmax, 12);
    oh.bvQuantFactor = h.bvQuantFactor;
    std::memcpy(cursor, &oh, sizeof(oh));
    cursor += sizeof(oh);

    std::memcpy(cursor, in, size_t(h.vertCount) * 12);
    cursor += size_t(h.vertCount) * 12;
    in += size_t(h.vertCount) * 12;
    for (int i = 0; i < h.polyCount; ++i)
    {
        Nav::dtPoly p;
        // Records are copied out of the byte buffer instead of being read through a cast pointer,
        // so alignment does not matter.
        std::memcpy(&p, in + size_t(i) * sizeof(p), sizeof(p));
        ::dtPoly op{};
        std::memcpy(op.verts, p.verts, sizeof(op.verts));
        std::memcpy(op.neis, p.neis, sizeof(op.neis));
        // Only the low 16 bits survive, enough for layers 0 to 15.
        op.flags = uint16_t(p.flags);
        op.vertCount = p.vertCount;
        op.areaAndtype = p.areaAndtype;
        std::memcpy(cursor + size_t(i) * sizeof(op), &op, sizeof(op));
    }
    cursor += size_t(h.polyCount) * sizeof(::dtPoly) + size_t(h.maxLinkCount) * sizeof(::dtLink);
    in += size_t(h.polyCount) * sizeof(Nav::dtPoly) + size_t(h.maxLinkCount) * sizeof(Nav::dtLink);
    for (int i = 0; i < h.detailMeshCount; ++i)
    {
        Nav::dtPolyDetail d;
        std::memcpy(&d, in + size_t(i) * sizeof(d), sizeof(d));
        ::dtPolyDetail od{};
        od.vertBase = d.vertBase;
        od.triBase = d.triBase;
        // Detail counts, and the triangle indices below, have to stay under 256 to fit Detour's
        // bytes.
        od.vertCount = uint8_t(d.vertCount);
        od.triCount = uint8_t(d.triCount);
        std::memcpy(cursor + size_t(i) * sizeof(od), &od, sizeof(od));
    }
    cursor += size_t(h.detailMeshCount) * sizeof(::dtPolyDetail);
    in += size_t(h.detailMeshCount) * sizeof(Nav::dtPolyDetail);
    std::memcpy(cursor, in, size_t(h.detailVertCount) * 12);
    cursor += size_t(h.detailVertCount) * 12;
    in += size_t(h.detailVertCount) * 12;
    for (int i = 0; i < h.detailTriCount; ++i)
    {
        uint16_t t[4];
        std::memcpy(t, in + size_t(i) * 8, 8);
        for (int k = 0; k < 4; ++k)
            cursor[i * 4 + k] = uint8_t(t[k]);
    }
    // In our data the bounding volume nodes come before the off-mesh connections, so in has to
    // step over them; the output has no such section.
    cursor += size_t(h.detailTriCount) * 4;
    in += size_t(h.detailTriCount) * 8 + size_t(h.bvNodeCount) * sizeof(Nav::dtBVNode);
    for (int i = 0; i < h.offMeshConCount; ++i)
    {
        Nav::dtOffMeshConnection c;
        std::memcpy(&c, in + size_t(i) * sizeof(c), sizeof(c));
        ::dtOffMeshConnection oc{};
        std::memcpy(oc.pos, c.pos, sizeof(oc.pos));
        oc.rad = c.rad;
        oc.poly = c.poly;
        oc.flags = c.flags;
        oc.side = c.side;
        oc.userId = c.userId;
        std::memcpy(cursor + size_t(i) * sizeof(oc), &oc, sizeof(oc));
    }
    *outSize = int(outBytes);
    return out;
}

NavMeshOracleMesh::NavMeshOracleMesh(bool carve, int tilesPerSide, int cells, bool links)
{
    using namespace NavMeshOracleMeshCpp;
    using namespace NavMeshTestTiles;
    const int tileCount = tilesPerSide * tilesPerSide;
    const int maxTiles = tileCount < 4 ? 4 : tileCount;
    const Nav::dtNavMeshParams ourParams{{0, 0, 0}, kTileSize, kTileSize, maxTiles, kMaxPolys};
    ::dtNavMeshParams oracleParams{};
    oracleParams.tileWidth = oracleParams.tileHeight = kTileSize;
    oracleParams.maxTiles = maxTiles;
    oracleParams.maxPolys = kMaxPolys;
    // Allocated before the first early return; the destructor frees both however far construction
    // got.
    oracleMesh = ::dtAllocNavMesh();
    oracleQuery = ::dtAllocNavMeshQuery();
    if (Nav::dtStatusFailed(ourMesh.init(ourParams)) || ::dtStatusFailed(oracleMesh->init(&oracleParams)))
        return;
    for (int slot = 0; slot < tileCount; ++slot)
    {
        GridLayout layout;
        layout.tileX = slot % tilesPerSide;
        layout.tileY = slot / tilesPerSide;
        layout.tileSize = kTileSize;
        layout.cells = cells;
        layout.area = [slot](int i, int j) { return LayerOfCell(slot, i, j); };
        if (links && slot >= 1 && slot <= 3)
        {
            // Corner to corner across the tile, on the cheap layer 7.
            const float x0 = layout.tileX * kTileSize, z0 = layout.tileY * kTileSize;
            OffMeshSpec link{
                {x0 + 0.5f, 0, z0 + 0.5f}, {x0 + kTileSize - 0.5f, 0, z0 + kTileSize - 0.5f}, 0.5f, slot == 1, 7,
                100u + uint32_t(slot)};
            // Swapping only z selects the other diagonal: in a three by three mesh the link runs
            // from (16.5, 7.5) to (23.5, 0.5).
            if (slot == 2)
                std::swap(link.start[2], link.end[2]);
            // The same diagonal as slot 1, run from the far corner to the near one.
            if (slot == 3)
                std::swap(link.start, link.end);
            layout.offMesh.push_back(link);
        }
        const std::vector<uint8_t> baked = MakeGridTile(layout);
        Nav::dtNavMesh scratch;
        if (Nav::dtStatusFailed(scratch.init(ourParams)))
            return;
        std::vector<uint8_t> copy = baked;
        // Loaded without the free flag, so the vector keeps the bytes and has to outlive every use
        // of tile below.
        if (Nav::dtStatusFailed(scratch.addTile(copy.data(), int(copy.size()), 0, 0, nullptr)))
            return;
        const Nav::dtMeshTile& tile = *scratch.getTile(0);
        float centre[3];
        // Loading, carving and writing back all take this same point as their origin; a different
        // one in any of them would shift the geometry.
        for (int k = 0; k < 3; ++k)
            centre[k] = (tile.header->bmin[k] + tile.header->bmax[k]) * 0.5f;
        CarveMesh carved(kTileSize);
        carved.LoadTile(tile, centre);
        // Slots 0 and 3 in a two by two mesh, and 0, 3 and 6 in a three by three one.
        if (carve && slot % 3 == 0)
        {
            // A box turned 30 degrees about y, off the tile centre.
            const float a = 0.5235988f;
            const float axes[3][3] = {{std::cos(a), 0, -std::sin(a)}, {0, 1, 0}, {std::sin(a), 0, std::cos(a)}};
            const float translation[3] = {centre[0] + 0.7f, 0, centre[2] - 0.4f};
            const float extents[3] = {1.3f, 1, 0.8f};
            CarveHull hull;
            BuildCarveHull(axes, translation, extents, centre, tile.header->walkableRadius, tile.header->walkableHeight,
                           hull);
            carved.Carve({hull});
        }
        // Tiles without a hole go through these steps too, so the whole mesh comes from the same
        // writer.
        carved.CompactVertices();
        carved.BuildNeighbours();
        int size = 0;
        uint8_t* data = BuildCarvedTileData(carved, tile, centre, &size);
        if (data == nullptr)
            return;
        int oracleSize = 0;
        // Translated before our mesh takes over data, while the bytes are still as written.
        unsigned char* oracleData = NavMeshOracleTile(data, size, &oracleSize);
        const uint32_t ref = TileRefFor(maxTiles, kMaxPolys, slot);
        // A failed add leaves ownership here, so both buffers are released.
        if (Nav::dtStatusFailed(ourMesh.addTile(data, size, Nav::DT_TILE_FREE_DATA, ref, nullptr)))
        {
            Nav::dtFreeTileData(data);
            dtFree(oracleData);
            return;
        }
        // Our mesh already owns data at this point, so only Detour's buffer is released.
        if (::dtStatusFailed(oracleMesh->addTile(oracleData, oracleSize, DT_TILE_FREE_DATA, ref, nullptr)))
        {
            dtFree(oracleData);
            return;
        }
    }
    // The one place ok can become true. Both queries get the same node limit, so long searches run
    // out of nodes alike.
    ok = Nav::dtStatusSucceed(ourQuery.init(&ourMesh, 2048)) && ::dtStatusSucceed(oracleQuery->init(oracleMesh, 2048));
}

// Each query refers to its mesh and goes first. Our own pair follows the same order, as members
// are destroyed in reverse order of declaration.
NavMeshOracleMesh::~NavMeshOracleMesh()
{
    ::dtFreeNavMeshQuery(oracleQuery);
    ::dtFreeNavMesh(oracleMesh);
}

#endif
