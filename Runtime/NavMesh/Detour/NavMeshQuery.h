#pragma once

// Queries on a navigation mesh: the nearest polygon, A* paths across tiles,
// and ray casts along the ground that can add up the traversal cost.

#include <vector>

#include "Runtime/NavMesh/Detour/NavMeshCore.h"

namespace Nav
{
class dtQueryFilter
{
public:
    dtQueryFilter();
    // An inactive off-mesh connection passes no filter.
    bool passFilter(dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly) const;
    // Distance times the area's cost, or an off-mesh connection's cost override.
    float getCost(const float* pa, const float* pb, const dtMeshTile* curTile, const dtPoly* curPoly) const;

    float getAreaCost(int area) const { return m_areaCost[area]; }
    void setAreaCost(int area, float cost) { m_areaCost[area] = cost; }
    uint32_t getIncludeFlags() const { return m_includeFlags; }
    void setIncludeFlags(uint32_t flags) { m_includeFlags = flags; }
    uint32_t getExcludeFlags() const { return m_excludeFlags; }
    void setExcludeFlags(uint32_t flags) { m_excludeFlags = flags; }

private:
    float m_areaCost[DT_MAX_AREAS];
    uint32_t m_includeFlags = 0xffffffff;
    uint32_t m_excludeFlags = 0;
};

struct dtRaycastHit
{
    float t = 0;
    float hitNormal[3] = {0, 0, 0};
    int hitEdgeIndex = -1;
    dtPolyRef* path = nullptr;
    int pathCount = 0;
    int maxPath = 0;
    float pathCost = 0;
};

struct dtNode
{
    float pos[3];
    float cost;
    float total;
    uint32_t pidx : 24;
    uint32_t state : 2;
    uint32_t flags : 3;
    dtPolyRef id;
};

class dtNavMeshQuery
{
public:
    dtNavMeshQuery();
    ~dtNavMeshQuery();
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    dtStatus init(const dtNavMesh* nav, int maxNodes);
    const dtNavMesh* getAttachedNavMesh() const { return m_nav; }

    dtStatus findNearestPoly(const float* center, const float* halfExtents, const dtQueryFilter* filter,
                             dtPolyRef* nearestRef, float* nearestPt) const;
    dtStatus findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                      const dtQueryFilter* filter, dtPolyRef* path, int* pathCount, int maxPath);
    dtStatus raycast(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                     int options, dtRaycastHit* hit, dtPolyRef prevRef = 0) const;
    // findPath in slices: init, then update with an iteration budget until it
    // no longer reports in-progress, then finalize (which also ends an
    // unfinished search with its best partial path). The filter must outlive it.
    dtStatus initSlicedFindPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                const dtQueryFilter* filter);
    dtStatus updateSlicedFindPath(int maxIter, int* doneIters);
    dtStatus finalizeSlicedFindPath(dtPolyRef* path, int* pathCount, int maxPath);
    // Ends the search with the path to the furthest polygon of `existing`
    // that it reached, so that an unfinished search still joins that path
    // (the best partial path when it reached none of them).
    dtStatus finalizeSlicedFindPathPartial(const dtPolyRef* existing, int existingSize, dtPolyRef* path, int* pathCount,
                                           int maxPath);
    dtStatus closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest, bool* posOverPoly) const;
    dtStatus getPolyHeight(dtPolyRef ref, const float* pos, float* height) const;
    // The point of the polygon's outline nearest pos (pos itself when it lies
    // over the polygon), in the xz plane.
    dtStatus closestPointOnPolyBoundary(dtPolyRef ref, const float* pos, float* closest) const;
    // The corners of the shortest way through a polygon corridor (string
    // pulling through the portals), each with its flags and the polygon it
    // enters; options add corners at edge crossings. Flags and refs may be null.
    dtStatus findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathSize,
                              float* straightPath, uint8_t* straightPathFlags, dtPolyRef* straightPathRefs,
                              int* straightPathCount, int maxStraightPath, int options = 0) const;
    // Moves from startPos towards endPos along the ground, stopping at walls;
    // visited lists the polygons passed, from the start one.
    dtStatus moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                              const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited, int* visitedCount,
                              int maxVisitedSize) const;
    dtStatus getPortalPoints(dtPolyRef from, dtPolyRef to, float* left, float* right, uint8_t* fromType,
                             uint8_t* toType) const;
    dtStatus getPortalPoints(dtPolyRef from, const dtPoly* fromPoly, const dtMeshTile* fromTile, dtPolyRef to,
                             const dtPoly* toPoly, const dtMeshTile* toTile, float* left, float* right) const;

    // The polygons around startRef that a circle reaches, grown across portals
    // and without overlapping each other in xz (so a level above or below is
    // left out); startRef comes first. Parents may be null.
    dtStatus findLocalNeighbourhood(dtPolyRef startRef, const float* centerPos, float radius,
                                    const dtQueryFilter* filter, dtPolyRef* resultRef, dtPolyRef* resultParent,
                                    int* resultCount, int maxResult) const;
    // The polygon's edges that lead nowhere the filter allows, as (start, end)
    // pairs of points; with segmentRefs also the passable portals, each with
    // its neighbour (0 for walls).
    dtStatus getPolyWallSegments(dtPolyRef ref, const dtQueryFilter* filter, float* segmentVerts,
                                 dtPolyRef* segmentRefs, int* segmentCount, int maxSegments) const;

    // The height hook its polygon height lookups consult (may be null).
    void setHeightQuery(const dtHeightQuery* query) { m_heightQuery = query; }
    const dtHeightQuery* getHeightQuery() const { return m_heightQuery; }

private:
    dtNode* getNode(dtPolyRef id, uint8_t state);
    // The latest node made for the polygon, in any state; null when none.
    dtNode* findAnyNode(dtPolyRef id);
    dtNode* nodeAtIdx(uint32_t idx) { return idx != 0 ? &m_nodes[idx - 1] : nullptr; }
    uint32_t nodeIdx(const dtNode* node) const { return uint32_t(node - m_nodes.data()) + 1; }
    void clearNodes();
    void heapPush(dtNode* node);
    dtNode* heapPop();
    void heapModify(dtNode* node);
    void bubbleUp(int i, dtNode* node);
    void trickleDown(int i, dtNode* node);
    dtStatus getPathToNode(dtNode* endNode, dtPolyRef* path, int* pathCount, int maxPath);
    dtStatus finalizeSliced(const dtPolyRef* existing, int existingSize, dtPolyRef* path, int* pathCount, int maxPath);

    struct StraightPathOut
    {
        float* points;
        uint8_t* flags;
        dtPolyRef* refs;
        int count;
        int max;
    };
    dtStatus appendPortals(int startIdx, int endIdx, const float* endPos, const dtPolyRef* path, StraightPathOut& out,
                           int options) const;

    struct SlicedSearch
    {
        dtStatus status = 0;
        dtNode* lastBestNode = nullptr;
        float lastBestNodeCost = 0;
        dtPolyRef startRef = 0, endRef = 0;
        float startPos[3] = {0, 0, 0}, endPos[3] = {0, 0, 0};
        const dtQueryFilter* filter = nullptr;
        bool outOfNodes = false;
    };

    const dtNavMesh* m_nav = nullptr;
    const dtHeightQuery* m_heightQuery = nullptr;
    SlicedSearch m_sliced;
    std::vector<dtNode> m_nodes;
    int m_nodeCount = 0;
    std::vector<uint32_t> m_first; // hash buckets of node indices (+1)
    std::vector<uint32_t> m_nextInBucket;
    std::vector<dtNode*> m_heap;
    int m_heapSize = 0;
};

dtNavMeshQuery* dtAllocNavMeshQuery();
void dtFreeNavMeshQuery(dtNavMeshQuery* query);

} // namespace Nav
