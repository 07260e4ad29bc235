/*
 * Writes navigation data in Detour's binary layout straight from code. MakeGridTile produces one
 * flat square tile of n by n cells with optional off-mesh connections, and MakeNavMeshSet packs
 * tiles behind a set header into one blob. Sections follow each other without stored offsets, so
 * the order of the appends is the format and the header counts must match what is appended.
 */
#include "Runtime/NavMesh/NavMeshGridTiles.h"

#include <cstring>

#include "Runtime/NavMesh/Detour/NavMeshQuery.h"

namespace NavMeshGridTiles
{
namespace
{
// Copies the object's memory as it is, padding and byte order included, so T must be trivially
// copyable.
template <class T>
void AppendPod(std::vector<uint8_t>& out, const T& value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// The fewest bits that can number v items: 1 gives 0, 5 and 8 both give 3.
int BitsFor(int v)
{
    int bits = 0;
    while ((1 << bits) < v)
        bits++;
    return bits;
}
} // namespace

std::vector<uint8_t> MakeGridTile(const GridLayout& layout)
{
    using namespace Nav;
    const int n = layout.cells;
    const float cell = layout.tileSize / float(n);
    const float x0 = layout.tileX * layout.tileSize, z0 = layout.tileY * layout.tileSize;
    const int ground = n * n;
    const int k = int(layout.offMesh.size());

    dtMeshHeader h{};
    h.magic = DT_NAVMESH_MAGIC;
    h.version = DT_NAVMESH_VERSION;
    h.x = layout.tileX;
    h.y = layout.tileY;
    // Ground polygons come first and connections after them, hence offMeshBase. With n 2 and one
    // connection there are 5 polygons and 9 + 2 vertices.
    h.polyCount = ground + k;
    h.vertCount = (n + 1) * (n + 1) + 2 * k;
    h.maxLinkCount = ground * 4 + k * 4;
    h.detailMeshCount = ground;
    h.detailTriCount = ground * 2;
    h.offMeshConCount = k;
    h.offMeshBase = ground;
    h.walkableHeight = 2.0f;
    h.walkableRadius = 0.5f;
    h.walkableClimb = 0.4f;
    h.bmin[0] = x0;
    h.bmin[1] = layout.height - 1.0f;
    h.bmin[2] = z0;
    h.bmax[0] = x0 + layout.tileSize;
    h.bmax[1] = layout.height + 1.0f;
    h.bmax[2] = z0 + layout.tileSize;
    h.bvQuantFactor = 1.0f;

    std::vector<uint8_t> out;
    AppendPod(out, h);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
        {
            const float v[3] = {x0 + i * cell, layout.height, z0 + j * cell};
            AppendPod(out, v);
        }
    for (const OffMeshSpec& con : layout.offMesh)
    {
        AppendPod(out, con.start);
        AppendPod(out, con.end);
    }
    // Must match the corner loop above, where i runs fastest: for n 2, vid(1, 1) is 4.
    auto vid = [n](int i, int j) { return uint16_t(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            dtPoly p{};
            p.vertCount = 4;
            p.verts[0] = vid(i, j);
            p.verts[1] = vid(i, j + 1);
            p.verts[2] = vid(i + 1, j + 1);
            p.verts[3] = vid(i + 1, j);
            // Inner neighbours are stored as index plus one, since 0 means no neighbour: with n 2,
            // cell (1, 1) stores 3 for polygon 2 on its left. Edges on the tile border carry
            // 0x8000 plus a side number instead, which marks them for linking to an adjacent tile.
            p.neis[0] = i > 0 ? uint16_t(j * n + i - 1 + 1) : uint16_t(0x8004);
            p.neis[1] = j < n - 1 ? uint16_t((j + 1) * n + i + 1) : uint16_t(0x8002);
            p.neis[2] = i < n - 1 ? uint16_t(j * n + i + 1 + 1) : uint16_t(0x8000);
            p.neis[3] = j > 0 ? uint16_t((j - 1) * n + i + 1) : uint16_t(0x8006);
            const uint8_t area = layout.area ? layout.area(i, j) : 0;
            p.setArea(area);
            p.setType(DT_POLYTYPE_GROUND);
            // One flag bit per area, so area 3 gives 8; the modulo keeps the shift inside 32 bits,
            // and areas 32 apart share a bit.
            p.flags = 1u << (area % 32);
            AppendPod(out, p);
        }
    for (int c = 0; c < k; ++c)
    {
        dtPoly p{};
        p.vertCount = 2;
        p.verts[0] = uint16_t((n + 1) * (n + 1) + 2 * c);
        p.verts[1] = uint16_t((n + 1) * (n + 1) + 2 * c + 1);
        p.setArea(layout.offMesh[c].area);
        p.setType(DT_POLYTYPE_OFFMESH_CONNECTION);
        p.flags = 1u << (layout.offMesh[c].area % 32);
        AppendPod(out, p);
    }
    // Only zeroed room for the links, which Detour fills in when the tile is added.
    out.resize(out.size() + size_t(h.maxLinkCount) * sizeof(dtLink), 0);
    for (int p = 0; p < ground; ++p)
    {
        // Two triangles per cell and no extra detail vertices: cell 3 owns triangles 6 and 7.
        const dtPolyDetail d{0, uint32_t(p * 2), 0, 2};
        AppendPod(out, d);
    }
    for (int p = 0; p < ground; ++p)
    {
        // Splits the quad along its diagonal from corner 0 to corner 2.
        const uint16_t tris[8] = {0, 1, 2, 5, 0, 2, 3, 20};
        AppendPod(out, tris);
    }
    for (int c = 0; c < k; ++c)
    {
        const OffMeshSpec& s = layout.offMesh[c];
        dtOffMeshConnection con{};
        std::memcpy(con.pos, s.start, 12);
        std::memcpy(con.pos + 3, s.end, 12);
        con.rad = s.radius;
        // Ties the connection to its two-vertex polygon, which was appended in the same order.
        con.poly = uint16_t(ground + c);
        con.flags = s.bidirectional ? DT_OFFMESH_CON_BIDIR : 0;
        con.side = 0xff;
        con.userId = s.userId;
        AppendPod(out, con);
    }
    return out;
}

std::vector<uint8_t> MakeNavMeshSet(float tileSize, int maxTiles, int maxPolys, const std::vector<SetTile>& tiles)
{
    std::vector<uint8_t> out;
    AppendPod(out, Nav::DT_NAVMESH_SET_MAGIC);
    AppendPod(out, int32_t(Nav::DT_NAVMESH_SET_VERSION));
    AppendPod(out, int32_t(tiles.size()));
    const float origin[3] = {0, 0, 0};
    AppendPod(out, origin);
    // Written twice, as tile width and tile depth, because the tiles are square.
    AppendPod(out, tileSize);
    AppendPod(out, tileSize);
    AppendPod(out, int32_t(maxTiles));
    AppendPod(out, int32_t(maxPolys));
    for (const SetTile& tile : tiles)
    {
        AppendPod(out, tile.ref);
        AppendPod(out, int32_t(tile.data.size()));
        out.insert(out.end(), tile.data.begin(), tile.data.end());
    }
    return out;
}

uint32_t TileRefFor(int maxTiles, int maxPolys, int slot)
{
    const int polyBits = BitsFor(maxPolys), tileBits = BitsFor(maxTiles);
    // The polygon part stays 0 and the bit above the tile index is a salt of 1. For 4 tiles, 256
    // polygons and slot 3 this is 1024 + 768 = 1792. The two bit counts together must stay below
    // 32.
    return (1u << (polyBits + tileBits)) | (uint32_t(slot) << polyBits);
}

} // namespace NavMeshGridTiles
