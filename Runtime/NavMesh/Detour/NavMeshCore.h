#pragma once

// The tiled navigation mesh: tiles are added from their data blocks (checked
// field by field against the block's size before anything is read), linked to
// each other through their portal edges and off-mesh connections, and found
// again through polygon references (salt, tile index, polygon index).

#include <vector>

#include "Runtime/NavMesh/Detour/NavMeshTypes.h"

namespace Nav
{
// Asked by the polygon height lookup for the exact ground height under a
// point on a ground polygon; called from several threads at once.
class dtHeightQuery
{
public:
    virtual ~dtHeightQuery() = default;
    virtual dtStatus GetHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const = 0;
};

// The stamp after a change. 0 means "plan again" to the paths that hold a
// stamp, so a fresh mesh starts at 1 and the stamp skips 0 when it wraps.
inline uint32_t dtNextChangeStamp(uint32_t stamp)
{
    return stamp == 0xffffffffu ? 1u : stamp + 1u;
}

class dtNavMesh
{
public:
    dtNavMesh();
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    // The reference bits come from maxTiles and maxPolys; tileCapacity (0: maxTiles)
    // is how many tiles the mesh holds at once.
    dtStatus init(const dtNavMeshParams& params, int tileCapacity = 0);
    const dtNavMeshParams& getParams() const { return m_params; }

    // Adds a tile from its data block. With lastRef the tile takes that
    // reference's slot and salt back (the slot must be free).
    dtStatus addTile(uint8_t* data, int dataSize, int flags, dtTileRef lastRef, dtTileRef* result);
    // Removes a tile; hands its data back unless the mesh owned it.
    dtStatus removeTile(dtTileRef ref, uint8_t** data, int* dataSize);

    // Checks a tile data block: header, sizes and every index it holds.
    static dtStatus validateTileData(const uint8_t* data, int dataSize);

    int getMaxTiles() const { return m_maxTiles; }
    int getTileCount() const;                        // tiles present
    int getPolyTotal() const { return m_polyTotal; } // polygons of all present tiles
    const dtMeshTile* getTile(int i) const { return &m_tiles[i]; }
    dtMeshTile* getTile(int i) { return &m_tiles[i]; }
    const dtMeshTile* getTileAt(int x, int y, int layer) const;
    int getTilesAt(int x, int y, const dtMeshTile** tiles, int maxTiles) const;
    void calcTileLoc(const float* pos, int* tx, int* ty) const;
    dtTileRef getTileRef(const dtMeshTile* tile) const;
    const dtMeshTile* getTileByRef(dtTileRef ref) const;
    dtPolyRef getPolyRefBase(const dtMeshTile* tile) const;

    bool isValidPolyRef(dtPolyRef ref) const;
    dtStatus getTileAndPolyByRef(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    void getTileAndPolyByRefUnsafe(dtPolyRef ref, const dtMeshTile** tile, const dtPoly** poly) const;
    dtStatus setPolyFlags(dtPolyRef ref, uint32_t flags);

    // Baked off-mesh connections by their polygon reference.
    const dtOffMeshConnection* getOffMeshConnectionByRef(dtPolyRef ref) const;
    const dtOffMeshState* getOffMeshStateByRef(dtPolyRef ref) const;
    dtStatus setOffMeshConnectionUserID(dtPolyRef ref, uint32_t userId);
    // A negative cost is stored as -1 (none). Both advance the change stamp.
    dtStatus setOffMeshConnectionCostOverride(dtPolyRef ref, float cost);
    dtStatus setOffMeshConnectionActive(dtPolyRef ref, bool active);

    // Connections made at run time. The start tile is the layer-0 tile whose
    // cell holds start; end must lie in that tile or the one next to it. Both
    // ends snap to the nearest polygon within the start tile's walkable radius
    // (horizontally) and climb (vertically). Returns the connection's
    // reference, or 0 when a condition fails.
    dtPolyRef addDynamicOffMeshConnection(const float* start, const float* end, uint32_t userId, bool bidirectional,
                                          uint8_t area);
    dtStatus removeDynamicOffMeshConnection(dtPolyRef ref);
    bool isDynamicOffMeshConnection(dtPolyRef ref) const;
    // The ends of an off-mesh connection polygon in the direction of travel
    // when it is entered from prevRef.
    dtStatus getOffMeshConnectionPolyEndPoints(dtPolyRef prevRef, dtPolyRef polyRef, float* startPos,
                                               float* endPos) const;

    // Advanced by every change that can make planned paths stale.
    uint32_t getChangeStamp() const { return m_changeStamp; }

    dtPolyRef encodePolyId(uint32_t salt, uint32_t it, uint32_t ip) const
    {
        return (salt << (m_polyBits + m_tileBits)) | (it << m_polyBits) | ip;
    }
    uint32_t decodePolyIdSalt(dtPolyRef ref) const
    {
        return (ref >> (m_polyBits + m_tileBits)) & ((1u << m_saltBits) - 1);
    }
    uint32_t decodePolyIdTile(dtPolyRef ref) const { return (ref >> m_polyBits) & ((1u << m_tileBits) - 1); }
    uint32_t decodePolyIdPoly(dtPolyRef ref) const { return ref & ((1u << m_polyBits) - 1); }

    // The ground height under pos on a ground polygon: the height hook when one
    // is set, else the detail triangles. False when pos is outside the polygon
    // in xz (or the hook finds no height).
    bool getPolyHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height,
                       const dtHeightQuery* hook = nullptr) const;
    void closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest, bool* posOverPoly,
                            const dtHeightQuery* hook = nullptr) const;

    // Finds the nearest ground polygon of one tile within the box.
    dtPolyRef findNearestPolyInTile(const dtMeshTile* tile, const float* center, const float* halfExtents,
                                    float* nearestPt, const dtHeightQuery* hook = nullptr) const;
    int queryPolygonsInTile(const dtMeshTile* tile, const float* qmin, const float* qmax, dtPolyRef* polys,
                            int maxPolys) const;

private:
    uint32_t allocLink(dtMeshTile* tile);
    void freeLink(dtMeshTile* tile, uint32_t link);
    dtOffMeshState* offMeshState(dtPolyRef ref, int* index);
    void ownSections(dtMeshTile* tile);
    dtPolyRef snapDynamicEnd(const dtMeshTile* tile, const float* p, const float* halfExtents, float* nearestPt) const;
    void unlinkFrom(dtPolyRef from, dtPolyRef to);
    void prependLink(dtMeshTile* tile, dtPoly* poly, dtPolyRef ref, uint8_t edge, uint8_t side);
    // The ground polygon an off-mesh endpoint lands on within its radius, or 0.
    dtPolyRef landOffMeshEnd(const dtMeshTile* tile, const dtOffMeshConnection* con, const float* p, float climb,
                             float* nearestPt) const;
    void connectIntLinks(dtMeshTile* tile);
    void baseOffMeshLinks(dtMeshTile* tile);
    void connectExtLinks(dtMeshTile* tile, dtMeshTile* target, int side);
    void connectExtOffMeshLinks(dtMeshTile* tile, dtMeshTile* target, int side);
    void unconnectLinks(dtMeshTile* tile, dtMeshTile* target);
    int findConnectingPolys(const float* va, const float* vb, const dtMeshTile* tile, int side, dtPolyRef* con,
                            float* conarea, int maxcon) const;
    int getNeighbourTilesAt(int x, int y, int side, dtMeshTile** tiles, int maxTiles) const;
    void closestPointOnDetailEdges(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* closest,
                                   bool onlyBoundary) const;

    dtNavMeshParams m_params{};
    float m_orig[3] = {0, 0, 0};
    float m_tileWidth = 0, m_tileHeight = 0;
    int m_maxTiles = 0;
    int m_polyTotal = 0;
    uint32_t m_changeStamp = 1;
    std::vector<dtMeshTile> m_tiles;
    dtMeshTile* m_nextFree = nullptr;
    uint32_t m_saltBits = 0, m_tileBits = 0, m_polyBits = 0;
};

dtNavMesh* dtAllocNavMesh();
void dtFreeNavMesh(dtNavMesh* mesh);

// Shared geometry helpers (xz plane unless named otherwise).
bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h);
bool dtPointInPolygon(const float* pt, const float* verts, int nverts);
float dtDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float& t);
bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin,
                              float& tmax, int& segMin, int& segMax);
// The three corners of detail triangle tri of a polygon.
void dtGetDetailTriVerts(const dtMeshTile* tile, const dtPoly* poly, const uint16_t* tri, const float* v[3]);

} // namespace Nav
