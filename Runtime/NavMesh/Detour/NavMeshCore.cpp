/*
 * Keeps a navigation mesh as tiles in an array of slots sized by init, joins their polygons by
 * links and answers height and nearest-point questions. addTile validates a data block, points a
 * free slot's sections into it and links it inside, with other layers of its cell and with the
 * eight cells around. removeTile cuts the links others hold to the tile, then clears the slot and
 * moves its salt on, so old references stop matching. The sections stay in the given block until a
 * dynamic connection makes ownSections copy those that must grow.
 */
#include "Runtime/NavMesh/Detour/NavMeshCore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace Nav
{
namespace NavMeshCoreCpp
{
uint32_t Ilog2(uint32_t v)
{
    uint32_t r = 0;
    while (v > 1)
    {
        v >>= 1;
        r++;
    }
    return r;
}

int OppositeTile(int side)
{
    return (side + 4) & 0x7;
}

float SlabCoord(const float* va, int side)
{
    return (side == 0 || side == 4) ? va[0] : va[2];
}

// Turns a border edge into a 2D span: [0] is the position along the border, [1] the height there.
// The end with the smaller position goes to bmin, so edges wound in opposite directions can be
// compared; bmin[1] may still be above bmax[1].
void CalcSlabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side)
{
    const int axis = (side == 0 || side == 4) ? 2 : 0;
    if (va[axis] < vb[axis])
    {
        bmin[0] = va[axis];
        bmin[1] = va[1];
        bmax[0] = vb[axis];
        bmax[1] = vb[1];
    }
    else
    {
        bmin[0] = vb[axis];
        bmin[1] = vb[1];
        bmax[0] = va[axis];
        bmax[1] = va[1];
    }
}

bool OverlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax, float px, float py)
{
    // Both spans are pulled in by px, so edges that only touch at an end do not connect: 0 to 4
    // and 4 to 8 with px 0.01 give 4.01 and 3.99.
    const float minx = std::max(amin[0] + px, bmin[0] + px);
    const float maxx = std::min(amax[0] - px, bmax[0] - px);
    if (minx > maxx)
        return false;
    // Each edge becomes a line, height = slope * position + offset, so the height gap can be taken
    // at both ends of the shared span. Gaps of opposite sign mean the edges cross; otherwise one
    // gap must be within 2 * py.
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float dmin = (bd * minx + bk) - (ad * minx + ak);
    const float dmax = (bd * maxx + bk) - (ad * maxx + ak);
    if (dmin * dmax < 0)
        return true;
    const float thr = (py * 2) * (py * 2);
    return dmin * dmin <= thr || dmax * dmax <= thr;
}

bool OverlapBounds(const float* amin, const float* amax, const float* bmin, const float* bmax)
{
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] || amin[2] > bmax[2] ||
             amax[2] < bmin[2]);
}

// Returns the section at the cursor and moves the cursor past it. Sections carry no offsets, so
// calls must follow the order of the block, with counts in elements, not bytes.
template <class T>
T* TileSection(uint8_t*& cursor, int64_t count)
{
    T* section = reinterpret_cast<T*>(cursor);
    cursor += count * int64_t(sizeof(T));
    return section;
}
} // namespace NavMeshCoreCpp

int64_t dtTileDataSize(const dtMeshHeader& h)
{
    // The sum runs in 64 bits because large 32-bit counts could overflow an int. A negative count
    // gives -1, which validateTileData turns into a failure.
    const int64_t counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                              h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    for (int64_t c : counts)
        if (c < 0)
            return -1;
    // No padding is counted between sections, and the sum must cover the same sections as the
    // cursor walks in validateTileData and addTile. A vertex takes 12 bytes, three floats.
    return int64_t(sizeof(dtMeshHeader)) + int64_t(h.vertCount) * 12 + int64_t(h.polyCount) * int64_t(sizeof(dtPoly)) +
           int64_t(h.maxLinkCount) * int64_t(sizeof(dtLink)) +
           int64_t(h.detailMeshCount) * int64_t(sizeof(dtPolyDetail)) + int64_t(h.detailVertCount) * 12 +
           int64_t(h.detailTriCount) * 2 * kDetailTriStride + int64_t(h.bvNodeCount) * int64_t(sizeof(dtBVNode)) +
           int64_t(h.offMeshConCount) * int64_t(sizeof(dtOffMeshConnection));
}

// Returns null instead of throwing when memory runs out. Blocks given to addTile with
// DT_TILE_FREE_DATA are released by dtFreeTileData, so they must come from here or another
// matching new[].
uint8_t* dtAllocTileData(int size)
{
    return new (std::nothrow) uint8_t[size > 0 ? size : 1];
}

void dtFreeTileData(uint8_t* data)
{
    delete[] data;
}

dtNavMesh* dtAllocNavMesh()
{
    return new (std::nothrow) dtNavMesh();
}

void dtFreeNavMesh(dtNavMesh* mesh)
{
    delete mesh;
}

dtNavMesh::dtNavMesh() = default;

dtNavMesh::~dtNavMesh()
{
    for (dtMeshTile& tile : m_tiles)
        if ((tile.flags & DT_TILE_FREE_DATA) && tile.data != nullptr)
            dtFreeTileData(tile.data);
}

// Sets up the empty slots and splits the 32 reference bits. The index widths come from maxTiles
// and maxPolys; tileCapacity only limits how many slots exist and leaves the reference layout
// alone.
dtStatus dtNavMesh::init(const dtNavMeshParams& params, int tileCapacity)
{
    using namespace NavMeshCoreCpp;
    if (params.maxTiles <= 0 || params.maxPolys <= 0 || tileCapacity < 0 || !(params.tileWidth > 0) ||
        !(params.tileHeight > 0) || !std::isfinite(params.orig[0]) || !std::isfinite(params.orig[1]) ||
        !std::isfinite(params.orig[2]))
        return DT_FAILURE | DT_INVALID_PARAM;
    m_params = params;
    std::memcpy(m_orig, params.orig, sizeof(m_orig));
    m_tileWidth = params.tileWidth;
    m_tileHeight = params.tileHeight;
    m_tileBits = Ilog2(dtNextPow2(uint32_t(params.maxTiles)));
    m_polyBits = Ilog2(dtNextPow2(uint32_t(params.maxPolys)));
    // At least 10 bits must be left for the salt. With 128 tiles and 4096 polygons the indices
    // take 7 + 12 = 19 bits and the salt gets 13.
    if (m_tileBits + m_polyBits > 22)
        return DT_FAILURE | DT_INVALID_PARAM;
    // Capped at 31 so that 1u << m_saltBits in removeTile stays a defined shift even when one tile
    // and one polygon need no index bits.
    m_saltBits = std::min(31u, 32 - m_tileBits - m_polyBits);
    m_maxTiles = tileCapacity > 0 ? std::min(tileCapacity, params.maxTiles) : params.maxTiles;
    m_tiles.assign(size_t(m_maxTiles), dtMeshTile());
    m_nextFree = nullptr;
    // Filled from the back so that slot 0 is handed out first. Salt 1 keeps the reference of
    // polygon 0 in slot 0 apart from the null reference 0. The free list points into m_tiles, so
    // the vector must not be resized while in use.
    for (int i = m_maxTiles - 1; i >= 0; --i)
    {
        m_tiles[i].salt = 1;
        m_tiles[i].next = m_nextFree;
        m_nextFree = &m_tiles[i];
    }
    return DT_SUCCESS;
}

// Reads the block in place and returns the first failure; addTile calls it before it touches any
// slot. Later code uses the polygon, vertex and detail indices without checking them again.
dtStatus dtNavMesh::validateTileData(const uint8_t* data, int dataSize)
{
    if (data == nullptr || dataSize < int(sizeof(dtMeshHeader)))
        return DT_FAILURE | DT_INVALID_PARAM;
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC)
        return DT_FAILURE | DT_WRONG_MAGIC;
    if (h.version != DT_NAVMESH_VERSION)
        return DT_FAILURE | DT_WRONG_VERSION;
    const int64_t need = dtTileDataSize(h);
    if (need < 0 || need > dataSize)
        return DT_FAILURE | DT_INVALID_PARAM;
    // Vertex and polygon numbers are stored in 16 bits, hence the limits. Off-mesh polygons must
    // fill the tail of the array from offMeshBase on, one per connection, which lets offMeshState
    // find a connection's index by subtraction. Each ground polygon needs a detail mesh.
    if (h.polyCount > 0xffff || h.vertCount > 0xffff || h.detailMeshCount > h.polyCount ||
        h.offMeshConCount > h.polyCount || h.offMeshBase < 0 || h.offMeshBase > h.polyCount ||
        h.polyCount - h.offMeshBase != h.offMeshConCount || h.detailMeshCount < h.offMeshBase ||
        h.maxLinkCount >= int32_t(DT_NULL_LINK >> 1))
        return DT_FAILURE | DT_INVALID_PARAM;
    for (int i = 0; i < 3; i++)
        if (!std::isfinite(h.bmin[i]) || !std::isfinite(h.bmax[i]))
            return DT_FAILURE | DT_INVALID_PARAM;

    const uint8_t* cursor = data + sizeof(dtMeshHeader);
    const float* verts = reinterpret_cast<const float*>(cursor);
    cursor += size_t(h.vertCount) * 12;
    const dtPoly* polys = reinterpret_cast<const dtPoly*>(cursor);
    cursor += size_t(h.polyCount) * sizeof(dtPoly) + size_t(h.maxLinkCount) * sizeof(dtLink);
    const dtPolyDetail* details = reinterpret_cast<const dtPolyDetail*>(cursor);
    cursor += size_t(h.detailMeshCount) * sizeof(dtPolyDetail);
    const float* detailVerts = reinterpret_cast<const float*>(cursor);
    cursor += size_t(h.detailVertCount) * 12;
    const uint16_t* tris = reinterpret_cast<const uint16_t*>(cursor);
    cursor += size_t(h.detailTriCount) * 2 * kDetailTriStride + size_t(h.bvNodeCount) * sizeof(dtBVNode);
    const dtOffMeshConnection* cons = reinterpret_cast<const dtOffMeshConnection*>(cursor);

    for (int i = 0; i < h.vertCount * 3; i++)
        if (!std::isfinite(verts[i]))
            return DT_FAILURE | DT_INVALID_PARAM;
    for (int i = 0; i < h.polyCount; i++)
    {
        const dtPoly& p = polys[i];
        const bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (p.getType() > DT_POLYTYPE_OFFMESH_CONNECTION || offMesh != (i >= h.offMeshBase) ||
            p.vertCount > DT_VERTS_PER_POLYGON || p.vertCount < (offMesh ? 2 : 3) || (offMesh && p.vertCount != 2))
            return DT_FAILURE | DT_INVALID_PARAM;
        for (int j = 0; j < p.vertCount; j++)
        {
            if (p.verts[j] >= h.vertCount)
                return DT_FAILURE | DT_INVALID_PARAM;
            // Neighbours inside the tile are stored as index + 1, with 0 for none, so a value
            // equal to offMeshBase names the last ground polygon and is allowed. Values with
            // DT_EXT_LINK name a tile side instead.
            const uint16_t nei = p.neis[j];
            if (!offMesh && nei != 0 && (nei & DT_EXT_LINK) == 0 && nei > h.offMeshBase)
                return DT_FAILURE | DT_INVALID_PARAM;
        }
    }
    const int groundPolys = h.offMeshBase;
    for (int i = 0; i < groundPolys; i++)
    {
        const dtPolyDetail& d = details[i];
        if (int64_t(d.vertBase) + d.vertCount > h.detailVertCount || int64_t(d.triBase) + d.triCount > h.detailTriCount)
            return DT_FAILURE | DT_INVALID_PARAM;
        for (int t = 0; t < d.triCount; t++)
        {
            // Detail triangles number the polygon's corners first and its extra vertices after
            // them: 5 corners and 2 extra vertices allow indices 0 to 6.
            const uint16_t* tri = &tris[(size_t(d.triBase) + t) * kDetailTriStride];
            for (int k = 0; k < 3; k++)
                if (tri[k] >= polys[i].vertCount + d.vertCount)
                    return DT_FAILURE | DT_INVALID_PARAM;
        }
    }
    for (int64_t i = 0; i < int64_t(h.detailVertCount) * 3; i++)
        if (!std::isfinite(detailVerts[i]))
            return DT_FAILURE | DT_INVALID_PARAM;
    for (int i = 0; i < h.offMeshConCount; i++)
    {
        const dtOffMeshConnection& c = cons[i];
        if (c.poly < h.offMeshBase || c.poly >= h.polyCount || !(c.rad >= 0) || !std::isfinite(c.rad))
            return DT_FAILURE | DT_INVALID_PARAM;
        for (float v : c.pos)
            if (!std::isfinite(v))
                return DT_FAILURE | DT_INVALID_PARAM;
    }
    return DT_SUCCESS;
}

int dtNavMesh::getTileCount() const
{
    int n = 0;
    for (const dtMeshTile& tile : m_tiles)
        if (tile.header != nullptr)
            n++;
    return n;
}

const dtMeshTile* dtNavMesh::getTileAt(int x, int y, int layer) const
{
    for (const dtMeshTile& tile : m_tiles)
        if (tile.header != nullptr && tile.header->x == x && tile.header->y == y && tile.header->layer == layer)
            return &tile;
    return nullptr;
}

int dtNavMesh::getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const
{
    int n = 0;
    for (const dtMeshTile& tile : m_tiles)
        if (tile.header != nullptr && tile.header->x == x && tile.header->y == y && n < maxTiles)
            tiles[n++] = &tile;
    return n;
}

// Offsets four places apart point in opposite directions, which OppositeTile relies on: side 1
// faces side 5. Side 0 is +x, side 2 is +z, and the odd sides are diagonals.
int dtNavMesh::getNeighbourTilesAt(int x, int y, int side, dtMeshTile** tiles, int maxTiles) const
{
    static const int kOffsets[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    const int nx = x + kOffsets[side][0], ny = y + kOffsets[side][1];
    int n = 0;
    for (const dtMeshTile& tile : m_tiles)
        if (tile.header != nullptr && tile.header->x == nx && tile.header->y == ny && n < maxTiles)
            tiles[n++] = const_cast<dtMeshTile*>(&tile);
    return n;
}

// Rounds down rather than towards zero: with origin 0 and a width of 10, x = -0.5 falls in cell
// -1, where a plain cast would give 0. The cell's y comes from the world's z.
void dtNavMesh::calcTileLoc(const float* pos, int* tx, int* ty) const
{
    *tx = int(std::floor((pos[0] - m_orig[0]) / m_tileWidth));
    *ty = int(std::floor((pos[2] - m_orig[2]) / m_tileHeight));
}

dtTileRef dtNavMesh::getTileRef(const dtMeshTile* tile) const
{
    if (tile == nullptr)
        return 0;
    const uint32_t it = uint32_t(tile - m_tiles.data());
    return encodePolyId(tile->salt, it, 0);
}

const dtMeshTile* dtNavMesh::getTileByRef(dtTileRef ref) const
{
    if (ref == 0)
        return nullptr;
    const uint32_t it = decodePolyIdTile(ref);
    if (it >= uint32_t(m_maxTiles))
        return nullptr;
    const dtMeshTile* tile = &m_tiles[it];
    // The salt moves on when a tile is removed, so a reference to the earlier tile fails here even
    // if the slot is filled again, unless addTile restored the salt through lastRef.
    if (tile->salt != decodePolyIdSalt(ref) || tile->header == nullptr)
        return nullptr;
    return tile;
}

dtPolyRef dtNavMesh::getPolyRefBase(const dtMeshTile* tile) const
{
    return getTileRef(tile);
}

bool dtNavMesh::isValidPolyRef(dtPolyRef ref) const
{
    if (ref == 0)
        return false;
    const uint32_t it = decodePolyIdTile(ref), ip = decodePolyIdPoly(ref);
    if (it >= uint32_t(m_maxTiles))
        return false;
    const dtMeshTile& tile = m_tiles[it];
    return tile.salt == decodePolyIdSalt(ref) && tile.header != nullptr && ip < uint32_t(tile.header->polyCount);
}

dtStatus dtNavMesh::getTileAndPolyByRef(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const
{
    if (!isValidPolyRef(ref))
        return DT_FAILURE | DT_INVALID_PARAM;
    getTileAndPolyByRefUnsafe(ref, tile, poly);
    return DT_SUCCESS;
}

// Skips the checks, so the caller must know that the reference is valid; a stale one could index
// past the slots or go through a null polys pointer.
void dtNavMesh::getTileAndPolyByRefUnsafe(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const
{
    const dtMeshTile* t = &m_tiles[decodePolyIdTile(ref)];
    *tile = t;
    *poly = &t->polys[decodePolyIdPoly(ref)];
}

dtStatus dtNavMesh::setPolyFlags(dtPolyRef ref, uint32_t flags)
{
    if (!isValidPolyRef(ref))
        return DT_FAILURE | DT_INVALID_PARAM;
    m_tiles[decodePolyIdTile(ref)].polys[decodePolyIdPoly(ref)].flags = flags;
    return DT_SUCCESS;
}

// Copies the sections that dynamic connections change into vectors and points the tile at them; a
// second call does nothing. The detail sections and bvTree keep pointing into the original block,
// which must stay alive. Pointers taken earlier into verts, polys or links no longer reach the
// live data.
void dtNavMesh::ownSections(dtMeshTile* tile)
{
    if (tile->ownsSections)
        return;
    const dtMeshHeader& h = *tile->header;
    tile->ownedHeader = h;
    tile->ownedVerts.assign(tile->verts, tile->verts + size_t(h.vertCount) * 3);
    tile->ownedPolys.assign(tile->polys, tile->polys + h.polyCount);
    tile->ownedLinks.assign(tile->links, tile->links + h.maxLinkCount);
    tile->ownedOffMeshCons.assign(tile->offMeshCons, tile->offMeshCons + h.offMeshConCount);
    tile->header = &tile->ownedHeader;
    tile->verts = tile->ownedVerts.data();
    tile->polys = tile->ownedPolys.data();
    tile->links = tile->ownedLinks.data();
    tile->offMeshCons = tile->ownedOffMeshCons.data();
    tile->ownsSections = true;
}

dtPolyRef dtNavMesh::snapDynamicEnd(const dtMeshTile* tile, const float* p, const float* halfExtents,
                                    float* nearestPt) const
{
    if (tile == nullptr)
        return 0;
    const dtPolyRef ref = findNearestPolyInTile(tile, p, halfExtents, nearestPt);
    if (ref == 0)
        return 0;
    // The search only asks for overlapping bounds, so the point it returns can lie outside the
    // box. With a radius of 0.5, a point off by 0.4 in both x and z has 0.32 > 0.25 and is
    // refused.
    const float dx = nearestPt[0] - p[0], dz = nearestPt[2] - p[2];
    if (dx * dx + dz * dz > halfExtents[0] * halfExtents[0] || std::fabs(nearestPt[1] - p[1]) > halfExtents[1])
        return 0;
    return ref;
}

// Joins two points at run time and returns the new polygon's reference, or 0 on failure. The
// checks all run before ownSections, so a failed call leaves the mesh as it was. The connection
// lives in the start tile; the end tile gains a link only when the connection is bidirectional.
dtPolyRef dtNavMesh::addDynamicOffMeshConnection(const float* start, const float* end, uint32_t userId,
                                                 bool bidirectional, uint8_t area)
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(start[i]) || !std::isfinite(end[i]))
            return 0;
    int sx, sy, ex, ey;
    calcTileLoc(start, &sx, &sy);
    calcTileLoc(end, &ex, &ey);
    // removeTile clears links only in the tile's own cell and the eight around it, so a longer
    // connection would leave links to a removed tile behind.
    if (std::abs(ex - sx) > 1 || std::abs(ey - sy) > 1)
        return 0;
    dtMeshTile* startTile = const_cast<dtMeshTile*>(getTileAt(sx, sy, 0));
    dtMeshTile* endTile = const_cast<dtMeshTile*>(getTileAt(ex, ey, 0));
    if (startTile == nullptr || endTile == nullptr)
        return 0;
    const float radius = startTile->header->walkableRadius;
    const float halfExtents[3] = {radius, startTile->header->walkableClimb, radius};
    float startPt[3], endPt[3];
    const dtPolyRef startRef = snapDynamicEnd(startTile, start, halfExtents, startPt);
    const dtPolyRef endRef = snapDynamicEnd(endTile, end, halfExtents, endPt);
    if (startRef == 0 || endRef == 0)
        return 0;

    // Reuse a freed slot, else append one (its index must fit the reference).
    int slot = -1;
    for (size_t i = 0; i < startTile->offMeshStates.size(); ++i)
        if (startTile->offMeshStates[i].kind == DT_OFFMESH_FREE)
        {
            slot = int(i);
            break;
        }
    if (slot == -1)
    {
        const dtMeshHeader& h = *startTile->header;
        // A new slot takes one polygon and two vertices. The polygon index must fit both the
        // polygon bits of a reference and the 16-bit con.poly.
        if (uint32_t(h.polyCount) + 1 > (1u << m_polyBits) || h.polyCount + 1 > 0xffff || h.vertCount + 2 > 0xffff)
            return 0;
    }
    // Once a tile owns its sections, allocLink can grow its links instead of returning
    // DT_NULL_LINK, so no prependLink below drops its link for want of room.
    ownSections(startTile);
    ownSections(endTile);
    dtMeshHeader& h = startTile->ownedHeader;
    if (slot == -1)
    {
        // Connections and off-mesh polygons grow in step: with offMeshBase 40 and 3 connections,
        // slot 3 is polygon 43, the one appended here.
        slot = h.offMeshConCount;
        dtPoly poly{};
        poly.firstLink = DT_NULL_LINK;
        poly.verts[0] = uint16_t(h.vertCount);
        poly.verts[1] = uint16_t(h.vertCount + 1);
        poly.vertCount = 2;
        startTile->ownedPolys.push_back(poly);
        startTile->ownedVerts.resize(startTile->ownedVerts.size() + 6);
        startTile->ownedOffMeshCons.push_back(dtOffMeshConnection{});
        startTile->offMeshStates.push_back(dtOffMeshState());
        h.vertCount += 2;
        h.polyCount += 1;
        h.offMeshConCount += 1;
        m_polyTotal += 1;
        // The vectors may have moved while growing, so the tile's pointers are taken again before
        // they are used.
        startTile->verts = startTile->ownedVerts.data();
        startTile->polys = startTile->ownedPolys.data();
        startTile->offMeshCons = startTile->ownedOffMeshCons.data();
    }
    const int polyIndex = h.offMeshBase + slot;
    dtPoly& poly = startTile->polys[polyIndex];
    poly.firstLink = DT_NULL_LINK;
    poly.flags = 1u << (area % 32);
    poly.setArea(area);
    poly.setType(DT_POLYTYPE_OFFMESH_CONNECTION);
    // The polygon's vertices get the snapped points on the mesh, while con.pos keeps the positions
    // as passed in.
    std::memcpy(&startTile->verts[poly.verts[0] * 3], startPt, sizeof(startPt));
    std::memcpy(&startTile->verts[poly.verts[1] * 3], endPt, sizeof(endPt));
    dtOffMeshConnection& con = startTile->offMeshCons[slot];
    std::memcpy(&con.pos[0], start, 3 * sizeof(float));
    std::memcpy(&con.pos[3], end, 3 * sizeof(float));
    con.rad = radius;
    con.userId = userId;
    con.poly = uint16_t(polyIndex);
    con.flags = bidirectional ? DT_OFFMESH_CON_BIDIR : 0;
    con.side = 0xff;
    con.reserved = 0;
    dtOffMeshState& state = startTile->offMeshStates[slot];
    state = dtOffMeshState();
    state.kind = DT_OFFMESH_DYNAMIC;

    const dtPolyRef ref = getPolyRefBase(startTile) | dtPolyRef(polyIndex);
    // Same layout as a baked connection: start ground <-> connection, connection -> end,
    // and end -> connection when it can be used backwards.
    prependLink(startTile, &poly, startRef, 0, 0xff);
    // A link is stored on the polygon it leaves, so each direction needs its own. On the
    // connection, edge 0 marks the start side and edge 1 the end side; ground polygons use edge
    // 0xff for links to a connection.
    prependLink(startTile, &startTile->polys[decodePolyIdPoly(startRef)], ref, 0xff, 0xff);
    prependLink(startTile, &startTile->polys[polyIndex], endRef, 1, 0xff);
    if (bidirectional)
        prependLink(endTile, &endTile->polys[decodePolyIdPoly(endRef)], ref, 0xff, 0xff);
    m_changeStamp = dtNextChangeStamp(m_changeStamp);
    return ref;
}

void dtNavMesh::unlinkFrom(dtPolyRef from, dtPolyRef to)
{
    if (!isValidPolyRef(from))
        return;
    dtMeshTile* tile = &m_tiles[decodePolyIdTile(from)];
    dtPoly* poly = &tile->polys[decodePolyIdPoly(from)];
    uint32_t j = poly->firstLink, pj = DT_NULL_LINK;
    while (j != DT_NULL_LINK)
    {
        // Read before freeLink, which overwrites next to chain the link into the free list.
        const uint32_t nj = tile->links[j].next;
        if (tile->links[j].ref == to)
        {
            if (pj == DT_NULL_LINK)
                poly->firstLink = nj;
            else
                tile->links[pj].next = nj;
            freeLink(tile, j);
        }
        else
            pj = j;
        j = nj;
    }
}

dtStatus dtNavMesh::removeDynamicOffMeshConnection(dtPolyRef ref)
{
    int i;
    dtOffMeshState* state = offMeshState(ref, &i);
    if (state == nullptr || state->kind != DT_OFFMESH_DYNAMIC)
        return DT_FAILURE | DT_INVALID_PARAM;
    dtMeshTile* tile = &m_tiles[decodePolyIdTile(ref)];
    dtPoly* poly = &tile->polys[decodePolyIdPoly(ref)];
    // The connection's own links lead to the polygons that may link back, so this walk reaches
    // both ends. On a one-way connection the end polygon holds no such link and unlinkFrom changes
    // nothing there.
    for (uint32_t j = poly->firstLink; j != DT_NULL_LINK;)
    {
        const uint32_t nj = tile->links[j].next;
        unlinkFrom(tile->links[j].ref, ref);
        freeLink(tile, j);
        j = nj;
    }
    poly->firstLink = DT_NULL_LINK;
    // The polygon stays in the tile without links, since taking it out would shift the indices of
    // those after it. addDynamicOffMeshConnection can fill the free slot again.
    state->kind = DT_OFFMESH_FREE;
    state->active = false;
    state->costOverride = -1.0f;
    tile->offMeshCons[i].userId = 0;
    m_changeStamp = dtNextChangeStamp(m_changeStamp);
    return DT_SUCCESS;
}

dtStatus dtNavMesh::getOffMeshConnectionPolyEndPoints(dtPolyRef prevRef, dtPolyRef polyRef, float* startPos,
                                                      float* endPos) const
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (polyRef == 0 || dtStatusFailed(getTileAndPolyByRef(polyRef, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
        return DT_FAILURE;
    // The link of edge 0 leads to the start side; entered from elsewhere, it runs backwards.
    int idx0 = 0, idx1 = 1;
    // If no link has edge 0, the points keep their stored order.
    for (uint32_t i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
        if (tile->links[i].edge == 0)
        {
            if (tile->links[i].ref != prevRef)
            {
                idx0 = 1;
                idx1 = 0;
            }
            break;
        }
    for (int k = 0; k < 3; ++k)
    {
        startPos[k] = tile->verts[poly->verts[idx0] * 3 + k];
        endPos[k] = tile->verts[poly->verts[idx1] * 3 + k];
    }
    return DT_SUCCESS;
}

bool dtNavMesh::isDynamicOffMeshConnection(dtPolyRef ref) const
{
    const dtOffMeshState* state = getOffMeshStateByRef(ref);
    return state != nullptr && state->kind == DT_OFFMESH_DYNAMIC;
}

// Finds the state of a connection, or returns null when the reference is stale, names a ground
// polygon or points at a freed slot. index is set on success only and also indexes offMeshCons.
dtOffMeshState* dtNavMesh::offMeshState(dtPolyRef ref, int* index)
{
    if (!isValidPolyRef(ref))
        return nullptr;
    dtMeshTile& tile = m_tiles[decodePolyIdTile(ref)];
    const int ip = int(decodePolyIdPoly(ref));
    if (tile.polys[ip].getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
        return nullptr;
    const int i = ip - tile.header->offMeshBase;
    if (i < 0 || size_t(i) >= tile.offMeshStates.size() || tile.offMeshStates[i].kind == DT_OFFMESH_FREE)
        return nullptr;
    *index = i;
    return &tile.offMeshStates[i];
}

const dtOffMeshConnection* dtNavMesh::getOffMeshConnectionByRef(dtPolyRef ref) const
{
    int i;
    if (const_cast<dtNavMesh*>(this)->offMeshState(ref, &i) == nullptr)
        return nullptr;
    return &m_tiles[decodePolyIdTile(ref)].offMeshCons[i];
}

const dtOffMeshState* dtNavMesh::getOffMeshStateByRef(dtPolyRef ref) const
{
    int i;
    return const_cast<dtNavMesh*>(this)->offMeshState(ref, &i);
}

dtStatus dtNavMesh::setOffMeshConnectionUserID(dtPolyRef ref, uint32_t userId)
{
    int i;
    if (offMeshState(ref, &i) == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    m_tiles[decodePolyIdTile(ref)].offMeshCons[i].userId = userId;
    return DT_SUCCESS;
}

dtStatus dtNavMesh::setOffMeshConnectionCostOverride(dtPolyRef ref, float cost)
{
    int i;
    dtOffMeshState* state = offMeshState(ref, &i);
    if (state == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    // Negative and NaN costs both become -1, the value that removal also restores.
    state->costOverride = cost >= 0 ? cost : -1.0f;
    m_changeStamp = dtNextChangeStamp(m_changeStamp);
    return DT_SUCCESS;
}

dtStatus dtNavMesh::setOffMeshConnectionActive(dtPolyRef ref, bool active)
{
    int i;
    dtOffMeshState* state = offMeshState(ref, &i);
    if (state == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    // The links stay in place, so code that walks them has to look at the state itself.
    state->active = active;
    m_changeStamp = dtNextChangeStamp(m_changeStamp);
    return DT_SUCCESS;
}

// Takes a link from the tile's free list. When that is empty, a tile that owns its sections grows
// by one link, while one still living in its data block returns DT_NULL_LINK and the caller goes
// without.
uint32_t dtNavMesh::allocLink(dtMeshTile* tile)
{
    if (tile->linksFreeList == DT_NULL_LINK && tile->ownsSections)
    {
        // Owned links grow; callers index tile->links afresh after this.
        tile->ownedLinks.push_back(dtLink{0, DT_NULL_LINK, 0, 0, 0, 0});
        tile->links = tile->ownedLinks.data();
        tile->ownedHeader.maxLinkCount = int32_t(tile->ownedLinks.size());
        tile->linksFreeList = uint32_t(tile->ownedLinks.size() - 1);
    }
    if (tile->linksFreeList == DT_NULL_LINK)
        return DT_NULL_LINK;
    const uint32_t link = tile->linksFreeList;
    tile->linksFreeList = tile->links[link].next;
    return link;
}

void dtNavMesh::freeLink(dtMeshTile* tile, uint32_t link)
{
    tile->links[link].next = tile->linksFreeList;
    tile->linksFreeList = link;
}

// Must run before the other linking steps, since it resets firstLink on every polygon, connections
// included, and would drop links made earlier.
void dtNavMesh::connectIntLinks(dtMeshTile* tile)
{
    const dtPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPoly* poly = &tile->polys[i];
        poly->firstLink = DT_NULL_LINK;
        if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
            continue;
        // Prepended from the last edge down, so the list runs in edge order.
        for (int j = poly->vertCount - 1; j >= 0; --j)
        {
            if (poly->neis[j] == 0 || (poly->neis[j] & DT_EXT_LINK))
                continue;
            // neis holds the neighbour's index plus 1, so a value of 5 links to polygon 4.
            prependLink(tile, poly, base | dtPolyRef(poly->neis[j] - 1), uint8_t(j), 0xff);
        }
    }
}

// Lands the start of each connection on its own tile, moves the start vertex there and links both
// ways. A start that finds no ground leaves the polygon without links, which
// connectExtOffMeshLinks takes as the sign to skip it.
void dtNavMesh::baseOffMeshLinks(dtMeshTile* tile)
{
    const dtPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->offMeshConCount; ++i)
    {
        dtOffMeshConnection* con = &tile->offMeshCons[i];
        dtPoly* poly = &tile->polys[con->poly];
        float nearestPt[3];
        const dtPolyRef ref = landOffMeshEnd(tile, con, &con->pos[0], tile->header->walkableClimb, nearestPt);
        if (ref == 0)
            continue;
        std::memcpy(&tile->verts[poly->verts[0] * 3], nearestPt, sizeof(nearestPt));
        prependLink(tile, poly, ref, 0, 0xff);
        prependLink(tile, &tile->polys[decodePolyIdPoly(ref)], base | dtPolyRef(con->poly), 0xff, 0xff);
    }
}

dtPolyRef dtNavMesh::landOffMeshEnd(const dtMeshTile* tile, const dtOffMeshConnection* con, const float* p, float climb,
                                    float* nearestPt) const
{
    const float halfExtents[3] = {con->rad, climb, con->rad};
    const dtPolyRef ref = findNearestPolyInTile(tile, p, halfExtents, nearestPt);
    if (ref == 0)
        return 0;
    const float dx = nearestPt[0] - p[0], dz = nearestPt[2] - p[2];
    return dx * dx + dz * dz > con->rad * con->rad ? 0 : ref;
}

// Puts a link at the head of the polygon's list, or leaves it out when none is free. tile->links
// is read after allocLink because growing may move that array; poly stays valid, as polys does not
// grow here.
void dtNavMesh::prependLink(dtMeshTile* tile, dtPoly* poly, dtPolyRef ref, uint8_t edge, uint8_t side)
{
    const uint32_t idx = allocLink(tile);
    if (idx == DT_NULL_LINK)
        return;
    dtLink& link = tile->links[idx];
    link.ref = ref;
    link.edge = edge;
    link.side = side;
    link.bmin = link.bmax = 0;
    link.next = poly->firstLink;
    poly->firstLink = idx;
}

// Lands the ends of target's connections on tile. side is the direction from tile to target and
// con->side the one from the connection's tile to its end, so they must be opposite; -1 and 0xff
// stand for the same cell. baseOffMeshLinks must have run on target first.
void dtNavMesh::connectExtOffMeshLinks(dtMeshTile* tile, dtMeshTile* target, int side)
{
    const uint8_t oppositeSide = side == -1 ? 0xff : uint8_t(NavMeshCoreCpp::OppositeTile(side));
    for (int i = 0; i < target->header->offMeshConCount; ++i)
    {
        dtOffMeshConnection* con = &target->offMeshCons[i];
        if (con->side != oppositeSide)
            continue;
        dtPoly* conPoly = &target->polys[con->poly];
        // Only connections whose start landed can lead anywhere.
        if (conPoly->firstLink == DT_NULL_LINK)
            continue;
        float nearestPt[3];
        const dtPolyRef ref = landOffMeshEnd(tile, con, &con->pos[3], target->header->walkableClimb, nearestPt);
        if (ref == 0)
            continue;
        std::memcpy(&target->verts[conPoly->verts[1] * 3], nearestPt, sizeof(nearestPt));
        prependLink(target, conPoly, ref, 1, oppositeSide);
        if (con->flags & DT_OFFMESH_CON_BIDIR)
            prependLink(tile, &tile->polys[decodePolyIdPoly(ref)], getPolyRefBase(target) | dtPolyRef(con->poly), 0xff,
                        uint8_t(side == -1 ? 0xff : side));
    }
}

// Finds the polygons of tile whose edges on the given side meet the edge va to vb. conarea
// receives two values per match, the overlap along the border. Matches beyond maxcon are dropped,
// and a polygon is reported at most once.
int dtNavMesh::findConnectingPolys(const float* va, const float* vb, const dtMeshTile* tile, int side, dtPolyRef* con,
                                   float* conarea, int maxcon) const
{
    using namespace NavMeshCoreCpp;
    if (tile == nullptr)
        return 0;
    float amin[2], amax[2];
    CalcSlabEndPoints(va, vb, amin, amax, side);
    const float apos = SlabCoord(va, side);
    const uint16_t m = uint16_t(DT_EXT_LINK | side);
    int n = 0;
    const dtPolyRef base = getPolyRefBase(tile);
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const dtPoly* poly = &tile->polys[i];
        const int nv = poly->vertCount;
        for (int j = 0; j < nv; ++j)
        {
            if (poly->neis[j] != m)
                continue;
            const float* vc = &tile->verts[poly->verts[j] * 3];
            const float* vd = &tile->verts[poly->verts[(j + 1) % nv] * 3];
            const float bpos = SlabCoord(vc, side);
            if (std::fabs(apos - bpos) > 0.01f)
                continue;
            float bmin[2], bmax[2];
            CalcSlabEndPoints(vc, vd, bmin, bmax, side);
            if (!OverlapSlabs(amin, amax, bmin, bmax, 0.01f, tile->header->walkableClimb))
                continue;
            if (n < maxcon)
            {
                conarea[n * 2 + 0] = std::max(amin[0], bmin[0]);
                conarea[n * 2 + 1] = std::min(amax[0], bmax[0]);
                con[n] = base | dtPolyRef(i);
                n++;
            }
            break;
        }
    }
    return n;
}

// Links the border edges of tile to polygons of target, one way only, so addTile calls it again
// with the tiles swapped. A side of -1, used for layers of one cell, takes border edges of any
// direction.
void dtNavMesh::connectExtLinks(dtMeshTile* tile, dtMeshTile* target, int side)
{
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPoly* poly = &tile->polys[i];
        const int nv = poly->vertCount;
        for (int j = 0; j < nv; ++j)
        {
            if ((poly->neis[j] & DT_EXT_LINK) == 0)
                continue;
            const int dir = poly->neis[j] & 0xff;
            if (side != -1 && dir != side)
                continue;
            if (dir > 7)
                continue;
            const float* va = &tile->verts[poly->verts[j] * 3];
            const float* vb = &tile->verts[poly->verts[(j + 1) % nv] * 3];
            dtPolyRef nei[4];
            float neia[4 * 2];
            const int nnei = findConnectingPolys(va, vb, target, NavMeshCoreCpp::OppositeTile(dir), nei, neia, 4);
            for (int k = 0; k < nnei; ++k)
            {
                const uint32_t idx = allocLink(tile);
                if (idx == DT_NULL_LINK)
                    continue;
                dtLink& link = tile->links[idx];
                link.ref = nei[k];
                link.edge = uint8_t(j);
                link.side = uint8_t(dir);
                link.next = poly->firstLink;
                poly->firstLink = idx;
                // Stores which part of the edge is open, in steps of 1/255. On an edge from z = 0
                // to 10, an overlap from 2.5 to 5 gives 0.25 and 0.5, stored as 64 and 128. The
                // reversed edge gives 0.75 and 0.5, hence the swap.
                const int axis = (dir == 0 || dir == 4) ? 2 : 0;
                float tmin = (neia[k * 2 + 0] - va[axis]) / (vb[axis] - va[axis]);
                float tmax = (neia[k * 2 + 1] - va[axis]) / (vb[axis] - va[axis]);
                if (tmin > tmax)
                    std::swap(tmin, tmax);
                link.bmin = uint8_t(std::round(std::clamp(tmin, 0.0f, 1.0f) * 255.0f));
                link.bmax = uint8_t(std::round(std::clamp(tmax, 0.0f, 1.0f) * 255.0f));
            }
        }
    }
}

void dtNavMesh::unconnectLinks(dtMeshTile* tile, dtMeshTile* target)
{
    if (tile == nullptr || target == nullptr)
        return;
    const uint32_t targetNum = decodePolyIdTile(getTileRef(target));
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        dtPoly* poly = &tile->polys[i];
        uint32_t j = poly->firstLink;
        uint32_t pj = DT_NULL_LINK;
        while (j != DT_NULL_LINK)
        {
            // Matching by slot index without the salt is enough, as a slot holds one tile at a
            // time.
            if (decodePolyIdTile(tile->links[j].ref) == targetNum)
            {
                const uint32_t nj = tile->links[j].next;
                if (pj == DT_NULL_LINK)
                    poly->firstLink = nj;
                else
                    tile->links[pj].next = nj;
                freeLink(tile, j);
                j = nj;
            }
            else
            {
                pj = j;
                j = tile->links[j].next;
            }
        }
    }
}

// Takes a data block as a new tile. The sections are used in place and written to, so the block
// must be writable and outlive the tile; with DT_TILE_FREE_DATA the mesh frees it. On failure it
// stays with the caller. A lastRef other than 0 asks for that reference's slot and salt, so that
// references to the earlier tile can match again.
dtStatus dtNavMesh::addTile(uint8_t* data, int dataSize, int flags, dtTileRef lastRef, dtTileRef* result)
{
    const dtStatus valid = validateTileData(data, dataSize);
    if (dtStatusFailed(valid))
        return valid;
    dtMeshHeader* header = reinterpret_cast<dtMeshHeader*>(data);
    // References could not address every polygon of the tile.
    if (uint32_t(header->polyCount) > (1u << m_polyBits))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (getTileAt(header->x, header->y, header->layer) != nullptr)
        return DT_FAILURE;

    dtMeshTile* tile = nullptr;
    if (lastRef == 0)
    {
        if (m_nextFree != nullptr)
        {
            tile = m_nextFree;
            m_nextFree = tile->next;
            tile->next = nullptr;
        }
    }
    else
    {
        const uint32_t tileIndex = decodePolyIdTile(lastRef);
        if (tileIndex >= uint32_t(m_maxTiles))
            return DT_FAILURE | DT_OUT_OF_MEMORY;
        dtMeshTile* target = &m_tiles[tileIndex];
        dtMeshTile* prev = nullptr;
        tile = m_nextFree;
        // The wanted slot may sit in the middle of the free list, so its predecessor is tracked
        // for unhooking. A slot in use is not in the list; the walk then ends at null and the call
        // fails.
        while (tile != nullptr && tile != target)
        {
            prev = tile;
            tile = tile->next;
        }
        if (tile != target)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
        if (prev == nullptr)
            m_nextFree = tile->next;
        else
            prev->next = tile->next;
        tile->next = nullptr;
        tile->salt = decodePolyIdSalt(lastRef);
    }
    if (tile == nullptr)
        return DT_FAILURE | DT_OUT_OF_MEMORY;

    uint8_t* cursor = data + sizeof(dtMeshHeader);
    tile->verts = NavMeshCoreCpp::TileSection<float>(cursor, int64_t(header->vertCount) * 3);
    tile->polys = NavMeshCoreCpp::TileSection<dtPoly>(cursor, header->polyCount);
    tile->links = NavMeshCoreCpp::TileSection<dtLink>(cursor, header->maxLinkCount);
    tile->detailMeshes = NavMeshCoreCpp::TileSection<dtPolyDetail>(cursor, header->detailMeshCount);
    tile->detailVerts = NavMeshCoreCpp::TileSection<float>(cursor, int64_t(header->detailVertCount) * 3);
    tile->detailTris =
        NavMeshCoreCpp::TileSection<uint16_t>(cursor, int64_t(header->detailTriCount) * kDetailTriStride);
    tile->bvTree = NavMeshCoreCpp::TileSection<dtBVNode>(cursor, header->bvNodeCount);
    tile->offMeshCons = NavMeshCoreCpp::TileSection<dtOffMeshConnection>(cursor, header->offMeshConCount);

    // Chains all links into the free list, so links stored in the block are discarded.
    tile->linksFreeList = header->maxLinkCount > 0 ? 0 : DT_NULL_LINK;
    for (int i = 0; i < header->maxLinkCount; ++i)
        tile->links[i].next = i + 1 < header->maxLinkCount ? uint32_t(i + 1) : DT_NULL_LINK;

    tile->header = header;
    tile->offMeshStates.assign(size_t(header->offMeshConCount), dtOffMeshState());
    m_polyTotal += header->polyCount;
    m_changeStamp = dtNextChangeStamp(m_changeStamp);
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;

    // The order matters: connectIntLinks clears the lists, baseOffMeshLinks lands the starts, and
    // connectExtOffMeshLinks skips connections whose start has no link. The last call lands ends
    // that lie in this same tile.
    connectIntLinks(tile);
    baseOffMeshLinks(tile);
    connectExtOffMeshLinks(tile, tile, -1);

    constexpr int kMaxNeis = 32;
    const dtMeshTile* layers[kMaxNeis];
    const int nlayers = getTilesAt(header->x, header->y, layers, kMaxNeis);
    // Links belong to the polygon they leave, so each pair of tiles is joined in both directions.
    // The new tile already sits in its slot and can turn up among the layers, so it is passed
    // over.
    for (int j = 0; j < nlayers; ++j)
    {
        dtMeshTile* other = const_cast<dtMeshTile*>(layers[j]);
        if (other == tile)
            continue;
        connectExtLinks(tile, other, -1);
        connectExtLinks(other, tile, -1);
        connectExtOffMeshLinks(tile, other, -1);
        connectExtOffMeshLinks(other, tile, -1);
    }
    dtMeshTile* neis[kMaxNeis];
    for (int i = 0; i < 8; ++i)
    {
        // i points from the new tile to the neighbour, which sees the new tile on the opposite
        // side: a neighbour at side 0 links back with side 4.
        const int nneis = getNeighbourTilesAt(header->x, header->y, i, neis, kMaxNeis);
        for (int j = 0; j < nneis; ++j)
        {
            connectExtLinks(tile, neis[j], i);
            connectExtLinks(neis[j], tile, NavMeshCoreCpp::OppositeTile(i));
            connectExtOffMeshLinks(tile, neis[j], i);
            connectExtOffMeshLinks(neis[j], tile, NavMeshCoreCpp::OppositeTile(i));
        }
    }
    if (result != nullptr)
        *result = getTileRef(tile);
    return DT_SUCCESS;
}

// Empties a slot and gives the block back through data and dataSize, or null and 0 when the mesh
// freed it; either pointer may be null. If the tile owned its sections, the returned block lacks
// the connections added at run time.
dtStatus dtNavMesh::removeTile(dtTileRef ref, uint8_t** data, int* dataSize)
{
    if (ref == 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    const uint32_t tileIndex = decodePolyIdTile(ref);
    if (tileIndex >= uint32_t(m_maxTiles))
        return DT_FAILURE | DT_INVALID_PARAM;
    dtMeshTile* tile = &m_tiles[tileIndex];
    if (tile->salt != decodePolyIdSalt(ref) || tile->header == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;

    constexpr int kMaxNeis = 32;
    const dtMeshTile* layers[kMaxNeis];
    const int nlayers = getTilesAt(tile->header->x, tile->header->y, layers, kMaxNeis);
    // Links into the tile go first, while its header still gives the cell to search around. The
    // tile's own links vanish with the slot.
    for (int j = 0; j < nlayers; ++j)
        if (layers[j] != tile)
            unconnectLinks(const_cast<dtMeshTile*>(layers[j]), tile);
    dtMeshTile* neis[kMaxNeis];
    for (int i = 0; i < 8; ++i)
    {
        const int nneis = getNeighbourTilesAt(tile->header->x, tile->header->y, i, neis, kMaxNeis);
        for (int j = 0; j < nneis; ++j)
            unconnectLinks(neis[j], tile);
    }

    // Done before the block is freed, since the header may lie in it. polyCount includes appended
    // connections, which m_polyTotal counted too.
    m_polyTotal -= tile->header->polyCount;
    m_changeStamp = dtNextChangeStamp(m_changeStamp);
    if (tile->flags & DT_TILE_FREE_DATA)
    {
        dtFreeTileData(tile->data);
        if (data != nullptr)
            *data = nullptr;
        if (dataSize != nullptr)
            *dataSize = 0;
    }
    else
    {
        if (data != nullptr)
            *data = tile->data;
        if (dataSize != nullptr)
            *dataSize = tile->dataSize;
    }
    const uint32_t salt = tile->salt;
    *tile = dtMeshTile();
    // The salt wraps within its bits and skips 0: with 13 bits, 8191 + 1 is masked to 0 and
    // becomes 1.
    tile->salt = (salt + 1) & ((1u << m_saltBits) - 1);
    if (tile->salt == 0)
        tile->salt++;
    tile->next = m_nextFree;
    m_nextFree = tile;
    return DT_SUCCESS;
}

// Resolves a detail triangle to pointers into the tile. With 5 polygon corners, index 6 is the
// polygon's second detail vertex, vertBase + 1. poly must point into tile->polys, as its position
// there selects the detail mesh.
void dtGetDetailTriVerts(const dtMeshTile* tile, const dtPoly* poly, const uint16_t* tri, const float* v[3])
{
    const dtPolyDetail* pd = &tile->detailMeshes[poly - tile->polys];
    for (int k = 0; k < 3; ++k)
    {
        if (tri[k] < poly->vertCount)
            v[k] = &tile->verts[poly->verts[tri[k]] * 3];
        else
            v[k] = &tile->detailVerts[(pd->vertBase + (tri[k] - poly->vertCount)) * 3];
    }
}

// Finds the point on the detail edges nearest to pos in the xz plane and takes its height from the
// same edge. With onlyBoundary, edges inside the polygon are passed over.
void dtNavMesh::closestPointOnDetailEdges(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest,
                                          bool onlyBoundary) const
{
    const dtPolyDetail* pd = &tile->detailMeshes[poly - tile->polys];
    float dmin = std::numeric_limits<float>::max();
    float tmin = 0;
    const float* pmin = nullptr;
    const float* pmax = nullptr;
    for (int i = 0; i < pd->triCount; i++)
    {
        const uint16_t* tris = &tile->detailTris[(pd->triBase + i) * kDetailTriStride];
        const float* v[3];
        dtGetDetailTriVerts(tile, poly, tris, v);
        // j trails k, so the edges come as 2-0, 0-1 and 1-2; the flags of the edge starting at j
        // sit at bit j * 2 of tris[3].
        for (int k = 0, j = 2; k < 3; j = k++)
        {
            const bool boundary = ((tris[3] >> (j * 2)) & 0x3) & DT_DETAIL_EDGE_BOUNDARY;
            // Two triangles run along a shared inner edge in opposite directions, so measuring it
            // only from its larger index visits it once: 7 to 3 is taken, 3 to 7 skipped.
            if (!boundary && (onlyBoundary || tris[j] < tris[k]))
                continue;
            float t;
            const float d = dtDistancePtSegSqr2D(pos, v[j], v[k], t);
            if (d < dmin)
            {
                dmin = d;
                tmin = t;
                pmin = v[j];
                pmax = v[k];
            }
        }
    }
    if (pmin == nullptr)
    {
        // No detail triangles: the polygon's own edges.
        for (int j = 0; j < poly->vertCount; ++j)
        {
            const float* a = &tile->verts[poly->verts[j] * 3];
            const float* b = &tile->verts[poly->verts[(j + 1) % poly->vertCount] * 3];
            float t;
            const float d = dtDistancePtSegSqr2D(pos, a, b, t);
            if (d < dmin)
            {
                dmin = d;
                tmin = t;
                pmin = a;
                pmax = b;
            }
        }
    }
    if (pmin == nullptr)
    {
        std::memcpy(closest, pos, sizeof(float) * 3);
        return;
    }
    for (int i = 0; i < 3; i++)
        closest[i] = pmin[i] + (pmax[i] - pmin[i]) * tmin;
}

// Tells whether pos lies over the polygon in the xz plane and, if height is not null, gives the
// surface height there. Off-mesh connections have no surface and return false. On false, height is
// left as it was.
bool dtNavMesh::getPolyHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height,
                              const dtHeightQuery* hook) const
{
    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
        return false;
    float verts[DT_VERTS_PER_POLYGON * 3];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        std::memcpy(&verts[i * 3], &tile->verts[poly->verts[i] * 3], sizeof(float) * 3);
    if (!dtPointInPolygon(pos, verts, nv))
        return false;
    if (height == nullptr)
        return true;
    if (hook != nullptr)
    {
        // Without a candidate the hook leaves the point's own height.
        float h = pos[1];
        hook->GetHeight(tile, poly, pos, &h);
        *height = h;
        return true;
    }
    const dtPolyDetail* pd = &tile->detailMeshes[poly - tile->polys];
    for (int j = 0; j < pd->triCount; ++j)
    {
        const uint16_t* t = &tile->detailTris[(pd->triBase + j) * kDetailTriStride];
        const float* v[3];
        dtGetDetailTriVerts(tile, poly, t, v);
        float h;
        if (dtClosestHeightPointTriangle(pos, v[0], v[1], v[2], h))
        {
            *height = h;
            return true;
        }
    }
    // On an edge between triangles (float noise): the nearest edge point.
    float closest[3];
    closestPointOnDetailEdges(tile, poly, pos, closest, false);
    *height = closest[1];
    return true;
}

// Over the polygon, x and z stay and only the height changes. Elsewhere the answer lies on the
// boundary, or for a connection on the straight line between its ends. ref is not checked and must
// be valid.
void dtNavMesh::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest, bool* posOverPoly,
                                   const dtHeightQuery* hook) const
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    std::memcpy(closest, pos, sizeof(float) * 3);
    if (getPolyHeight(tile, poly, pos, &closest[1], hook))
    {
        if (posOverPoly != nullptr)
            *posOverPoly = true;
        return;
    }
    if (posOverPoly != nullptr)
        *posOverPoly = false;
    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        const float* v1 = &tile->verts[poly->verts[1] * 3];
        float t;
        dtDistancePtSegSqr2D(pos, v0, v1, t);
        for (int i = 0; i < 3; i++)
            closest[i] = v0[i] + (v1[i] - v0[i]) * t;
        return;
    }
    closestPointOnDetailEdges(tile, poly, pos, closest, true);
}

// Tests every ground polygon of the tile against the box. Bounds come from the polygon corners
// only, so detail vertices do not widen them. A result equal to maxPolys can mean that more were
// left out.
int dtNavMesh::queryPolygonsInTile(const dtMeshTile* tile, const float* qmin, const float* qmax, dtPolyRef* polys,
                                   int maxPolys) const
{
    const dtPolyRef base = getPolyRefBase(tile);
    int n = 0;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const dtPoly* p = &tile->polys[i];
        if (p->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
            continue;
        const float* v = &tile->verts[p->verts[0] * 3];
        float bmin[3] = {v[0], v[1], v[2]}, bmax[3] = {v[0], v[1], v[2]};
        for (int j = 1; j < p->vertCount; ++j)
        {
            v = &tile->verts[p->verts[j] * 3];
            for (int k = 0; k < 3; k++)
            {
                bmin[k] = std::min(bmin[k], v[k]);
                bmax[k] = std::max(bmax[k], v[k]);
            }
        }
        if (NavMeshCoreCpp::OverlapBounds(qmin, qmax, bmin, bmax) && n < maxPolys)
            polys[n++] = base | dtPolyRef(i);
    }
    return n;
}

dtPolyRef dtNavMesh::findNearestPolyInTile(const dtMeshTile* tile, const float* center, const float* halfExtents,
                                           float* nearestPt, const dtHeightQuery* hook) const
{
    float bmin[3], bmax[3];
    for (int i = 0; i < 3; i++)
    {
        bmin[i] = center[i] - halfExtents[i];
        bmax[i] = center[i] + halfExtents[i];
    }
    constexpr int kMaxPolys = 128;
    dtPolyRef batch[kMaxPolys];
    const dtPolyRef* polys = batch;
    int polyCount = queryPolygonsInTile(tile, bmin, bmax, batch, kMaxPolys);
    // A full batch may have left the nearest polygon out: take them all.
    std::vector<dtPolyRef> many;
    if (polyCount == kMaxPolys)
    {
        many.resize(size_t(tile->header->polyCount));
        polyCount = queryPolygonsInTile(tile, bmin, bmax, many.data(), int(many.size()));
        polys = many.data();
    }
    dtPolyRef nearest = 0;
    float nearestDistanceSqr = std::numeric_limits<float>::max();
    for (int i = 0; i < polyCount; ++i)
    {
        float closestPtPoly[3];
        bool posOverPoly = false;
        closestPointOnPoly(polys[i], center, closestPtPoly, &posOverPoly, hook);
        const float diff[3] = {center[0] - closestPtPoly[0], center[1] - closestPtPoly[1],
                               center[2] - closestPtPoly[2]};
        float d;
        // Over a polygon, only the height beyond walkableClimb counts. With a climb of 0.4, a
        // floor 0.3 below scores 0 and one 1.0 below scores 0.36, so a polygon 0.5 to the side, at
        // 0.25, beats the latter.
        if (posOverPoly)
        {
            d = std::fabs(diff[1]) - tile->header->walkableClimb;
            d = d > 0 ? d * d : 0;
        }
        else
            d = diff[0] * diff[0] + diff[1] * diff[1] + diff[2] * diff[2];
        // On equal scores the lower polygon index stays. nearestPt is written only here, so it is
        // untouched when 0 is returned.
        if (d < nearestDistanceSqr)
        {
            std::memcpy(nearestPt, closestPtPoly, sizeof(closestPtPoly));
            nearestDistanceSqr = d;
            nearest = polys[i];
        }
    }
    return nearest;
}

// Works in the xz plane: u and v are the weights of c and b, and they blend the corner heights
// into h. For a = (0, 0, 0), b = (4, 0, 0), c = (0, 2, 4) and p at x = 0, z = 2, u is 0.5, v is 0
// and h is 1. h is unchanged on false.
bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h)
{
    const float v0[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float v1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float v2[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const float dot00 = v0[0] * v0[0] + v0[2] * v0[2];
    const float dot01 = v0[0] * v1[0] + v0[2] * v1[2];
    const float dot02 = v0[0] * v2[0] + v0[2] * v2[2];
    const float dot11 = v1[0] * v1[0] + v1[2] * v1[2];
    const float dot12 = v1[0] * v2[0] + v1[2] * v2[2];
    const float denom = dot00 * dot11 - dot01 * dot01;
    // Zero when the triangle has no area in the xz plane, such as a vertical one.
    if (denom == 0)
        return false;
    const float invDenom = 1.0f / denom;
    const float u = (dot11 * dot02 - dot01 * dot12) * invDenom;
    const float v = (dot00 * dot12 - dot01 * dot02) * invDenom;
    constexpr float kEps = 1e-4f;
    // The slack lets points on an edge between two triangles match despite rounding.
    if (u >= -kEps && v >= -kEps && (u + v) <= 1 + kEps)
    {
        h = a[1] + v0[1] * u + v1[1] * v;
        return true;
    }
    return false;
}

// Counts the edges crossed by a ray from the point towards +x; an odd count means inside. Winding
// does not matter, and a point exactly on the border can go either way.
bool dtPointInPolygon(const float* pt, const float* verts, int nverts)
{
    bool c = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        // Only a corner strictly above the ray counts as above, so a corner on the ray is not
        // counted twice. Edges level with the ray are skipped, which also avoids dividing by zero.
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) &&
            (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            c = !c;
    }
    return c;
}

// Returns the squared distance in the xz plane, with t held to 0..1 along the segment. For p = (0,
// 0), q = (4, 0) and a point (6, 3), t is 24 / 16 cut to 1 and the result is 4 + 9 = 13. A segment
// without length leaves t at 0 and measures to p.
float dtDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0];
    const float pqz = q[2] - p[2];
    float dx = pt[0] - p[0];
    float dz = pt[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    t = pqx * dx + pqz * dz;
    if (d > 0)
        t /= d;
    t = std::clamp(t, 0.0f, 1.0f);
    dx = p[0] + t * pqx - pt[0];
    dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}

// Clips the segment against each edge of a convex polygon, wound so that n is not negative for
// inside points. tmin and tmax bound the inside part; segMin and segMax name the edges crossed
// there, or stay -1. For the square (0, 0), (0, 4), (4, 4), (4, 0), the segment from (-2, 1) to
// (2, 1) gives 0.5, 1, edge 0 and -1.
bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin,
                              float& tmax, int& segMin, int& segMax)
{
    constexpr float kEps = 0.00000001f;
    tmin = 0;
    tmax = 1;
    segMin = -1;
    segMax = -1;
    const float dir[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float edge[3] = {verts[i * 3] - verts[j * 3], 0, verts[i * 3 + 2] - verts[j * 3 + 2]};
        const float diff[3] = {p0[0] - verts[j * 3], 0, p0[2] - verts[j * 3 + 2]};
        const float n = edge[2] * diff[0] - edge[0] * diff[2];
        const float d = dir[2] * edge[0] - dir[0] * edge[2];
        // Parallel to the edge: outside it the whole segment misses, inside it this edge sets no
        // limit. A segment without length takes this path for each edge and becomes a point test.
        if (std::fabs(d) < kEps)
        {
            if (n < 0)
                return false;
            continue;
        }
        const float t = n / d;
        // A negative d means the segment enters over this edge and may raise tmin; a positive one
        // means it leaves and may lower tmax. Once the two pass each other, nothing is left
        // inside.
        if (d < 0)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else if (t < tmax)
        {
            tmax = t;
            segMax = j;
            if (tmax < tmin)
                return false;
        }
    }
    return true;
}

} // namespace Nav
