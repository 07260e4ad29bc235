/*
 * Answers questions about a navigation mesh: the nearest polygon to a point, the height on a
 * polygon, the portal between two neighbours, the path between two polygons and how far a straight
 * ray gets. init comes first, since it binds the mesh and sizes the node pool, hash buckets and
 * heap. A path search is A* over the polygon links: initSlicedFindPath starts it,
 * updateSlicedFindPath advances it in as many calls as wanted, and a finalize call writes the path
 * and clears the search. Its state lives in the query object, so one object runs one search at a
 * time, while the const queries leave that state alone. The filter decides which polygons may be
 * entered and what crossing them costs.
 */
#include "Runtime/NavMesh/Detour/NavMeshQuery.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace Nav
{
namespace NavMeshQueryCpp
{
// Keeps the remaining-distance estimate just under the straight line, 99.9 for 100 units, so
// rounding does not lift it above the true cost. Area costs or overrides below 1 can still make
// the estimate too high, and the path found may then not be the cheapest.
constexpr float kHeuristicScale = 0.999f;
// Open nodes sit in the heap and closed ones have been expanded. A node with neither flag is fresh
// from the pool and has no position yet.
constexpr uint8_t kNodeOpen = 1;
constexpr uint8_t kNodeClosed = 2;

float Dist(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Mixes the high bits of a reference into the low ones. The bucket is picked by the low bits
// alone, where equal polygon indices of different tiles would otherwise collide.
uint32_t HashRef(dtPolyRef a)
{
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}
} // namespace NavMeshQueryCpp

dtQueryFilter::dtQueryFilter()
{
    for (float& cost : m_areaCost)
        cost = 1.0f;
}

namespace NavMeshQueryCpp
{
// Finds the run-time state of an off-mesh connection; null for ground polygons. Connection
// polygons are numbered from offMeshBase, so with a base of 40 polygon 43 has state 3. The poly
// pointer must point into this tile's own array, as the index comes from subtracting pointers.
const dtOffMeshState* StateOf(const dtMeshTile* tile, const dtPoly* poly)
{
    if (poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
        return nullptr;
    const ptrdiff_t i = (poly - tile->polys) - tile->header->offMeshBase;
    return i >= 0 && size_t(i) < tile->offMeshStates.size() ? &tile->offMeshStates[size_t(i)] : nullptr;
}
} // namespace NavMeshQueryCpp

// A polygon needs at least one included flag and no excluded one: flags 5 with include 1 and
// exclude 4 are refused. Flags of 0 therefore never pass. An off-mesh connection must also be
// switched on.
bool dtQueryFilter::passFilter(dtPolyRef, const dtMeshTile* tile, const dtPoly* poly) const
{
    if ((poly->flags & m_includeFlags) == 0 || (poly->flags & m_excludeFlags) != 0)
        return false;
    const dtOffMeshState* state = NavMeshQueryCpp::StateOf(tile, poly);
    return state == nullptr || state->active;
}

// An override of 0 or more replaces the area cost instead of multiplying it. Over 10 units, area
// cost 2 gives 20, while an override of 0.5 gives 5; a negative override means none is set.
float dtQueryFilter::getCost(const float* pa, const float* pb, const dtMeshTile* curTile, const dtPoly* curPoly) const
{
    const dtOffMeshState* state = NavMeshQueryCpp::StateOf(curTile, curPoly);
    const float factor =
        state != nullptr && state->costOverride >= 0 ? state->costOverride : m_areaCost[curPoly->getArea()];
    return NavMeshQueryCpp::Dist(pa, pb) * factor;
}

// Gives null when the object cannot be allocated, so the result has to be checked.
dtNavMeshQuery* dtAllocNavMeshQuery()
{
    return new (std::nothrow) dtNavMeshQuery();
}

void dtFreeNavMeshQuery(dtNavMeshQuery* query)
{
    delete query;
}

dtNavMeshQuery::dtNavMeshQuery() = default;
dtNavMeshQuery::~dtNavMeshQuery() = default;

// Binds the mesh and sets aside all search memory, so a search itself does not allocate. With
// maxNodes 0 the const queries work but a path search is refused. The mesh is held by pointer and
// has to outlive its use here.
dtStatus dtNavMeshQuery::init(const dtNavMesh* nav, int maxNodes)
{
    if (nav == nullptr || maxNodes < 0 || maxNodes > (1 << 24) - 1)
        return DT_FAILURE | DT_INVALID_PARAM;
    m_nav = nav;
    m_nodes.assign(size_t(maxNodes), dtNode());
    m_nextInBucket.assign(size_t(maxNodes), 0);
    // A power of two, so that a mask can pick the bucket: 1000 nodes give 250, rounded up to 256.
    // The buckets hold node index plus one, with 0 for empty.
    m_first.assign(dtNextPow2(uint32_t(maxNodes / 4 > 0 ? maxNodes / 4 : 1)), 0);
    m_heap.assign(size_t(maxNodes) + 1, nullptr);
    m_nodeCount = 0;
    m_heapSize = 0;
    return DT_SUCCESS;
}

// Emptying the buckets and the count is enough, because getNode resets each node as it hands it
// out.
void dtNavMeshQuery::clearNodes()
{
    std::fill(m_first.begin(), m_first.end(), 0u);
    m_nodeCount = 0;
    m_heapSize = 0;
}

// Finds the node for a polygon and state, or takes a new one from the pool; null when the pool is
// used up. One polygon can have several nodes that differ in state. The pointers stay good through
// a search because the pool does not grow.
dtNode* dtNavMeshQuery::getNode(dtPolyRef id, uint8_t state)
{
    const uint32_t bucket = NavMeshQueryCpp::HashRef(id) & uint32_t(m_first.size() - 1);
    for (uint32_t i = m_first[bucket]; i != 0; i = m_nextInBucket[i - 1])
        if (m_nodes[i - 1].id == id && m_nodes[i - 1].state == state)
            return &m_nodes[i - 1];
    if (m_nodeCount >= int(m_nodes.size()))
        return nullptr;
    const uint32_t idx = uint32_t(m_nodeCount++);
    dtNode& node = m_nodes[idx];
    node.pidx = 0;
    node.cost = 0;
    node.total = 0;
    node.id = id;
    node.state = state;
    node.flags = 0;
    // The new node goes to the front of its chain, so the latest one is found first.
    m_nextInBucket[idx] = m_first[bucket];
    m_first[bucket] = idx + 1;
    return &node;
}

// Ignores the state and returns the first match in the chain, which is the most recently created
// node of that polygon.
dtNode* dtNavMeshQuery::findAnyNode(dtPolyRef id)
{
    const uint32_t bucket = NavMeshQueryCpp::HashRef(id) & uint32_t(m_first.size() - 1);
    for (uint32_t i = m_first[bucket]; i != 0; i = m_nextInBucket[i - 1])
        if (m_nodes[i - 1].id == id)
            return &m_nodes[i - 1];
    return nullptr;
}

// Treats slot i as a hole: larger parents move down into it until the node fits. Whatever was in
// slot i is overwritten, so it must be free or hold the node itself.
void dtNavMeshQuery::bubbleUp(int i, dtNode* node)
{
    int parent = (i - 1) / 2;
    while (i > 0 && m_heap[parent]->total > node->total)
    {
        m_heap[i] = m_heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_heap[i] = node;
}

// Moves the hole down to a leaf along the smaller children, then lets bubbleUp bring the node back
// to its place. For node 4 over totals 3, 5, 9: 3 and 9 move up, then 9 goes back down and the
// heap reads 3, 4, 5, 9.
void dtNavMeshQuery::trickleDown(int i, dtNode* node)
{
    int child = i * 2 + 1;
    while (child < m_heapSize)
    {
        if (child + 1 < m_heapSize && m_heap[child]->total > m_heap[child + 1]->total)
            child++;
        m_heap[i] = m_heap[child];
        i = child;
        child = i * 2 + 1;
    }
    bubbleUp(i, node);
}

void dtNavMeshQuery::heapPush(dtNode* node)
{
    m_heapSize++;
    bubbleUp(m_heapSize - 1, node);
}

// The heap must not be empty. The last node fills the hole at the top; if it was the only one, it
// is written back to slot 0, which then lies past the end.
dtNode* dtNavMeshQuery::heapPop()
{
    dtNode* result = m_heap[0];
    m_heapSize--;
    trickleDown(0, m_heap[m_heapSize]);
    return result;
}

// Restores the order after a node's total has fallen. It only moves the node up, so it must not be
// used for a total that has risen. The node's slot is not recorded anywhere, hence the linear
// scan.
void dtNavMeshQuery::heapModify(dtNode* node)
{
    for (int i = 0; i < m_heapSize; ++i)
        if (m_heap[i] == node)
        {
            bubbleUp(i, node);
            return;
        }
}

dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest, bool* posOverPoly) const
{
    if (m_nav == nullptr || !m_nav->isValidPolyRef(ref) || pos == nullptr || closest == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    m_nav->closestPointOnPoly(ref, pos, closest, posOverPoly, m_heightQuery);
    return DT_SUCCESS;
}

dtStatus dtNavMeshQuery::getPolyHeight(dtPolyRef ref, const float* pos, float* height) const
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (m_nav == nullptr || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    // A connection has no surface, so the height is interpolated between its two ends at the point
    // nearest to pos in xz: ends at 2 and 6 with t 0.25 give 3. The distance itself is not needed.
    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        const float* v1 = &tile->verts[poly->verts[1] * 3];
        float t;
        dtDistancePtSegSqr2D(pos, v0, v1, t);
        if (height != nullptr)
            *height = v0[1] + (v1[1] - v0[1]) * t;
        return DT_SUCCESS;
    }
    return m_nav->getPolyHeight(tile, poly, pos, height, m_heightQuery) ? DT_SUCCESS : DT_FAILURE | DT_INVALID_PARAM;
}

// Success does not mean that something was found: nearestRef is then 0 and nearestPt is left
// untouched. With bad arguments nearestRef is not written at all.
dtStatus dtNavMeshQuery::findNearestPoly(const float* center, const float* halfExtents, const dtQueryFilter* filter,
                                         dtPolyRef* nearestRef, float* nearestPt) const
{
    if (m_nav == nullptr || center == nullptr || halfExtents == nullptr || filter == nullptr || nearestRef == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    // The box is turned into a range of tile cells below, which needs finite numbers; the negated
    // comparison also catches a NaN extent.
    for (int i = 0; i < 3; i++)
        if (!std::isfinite(center[i]) || !(halfExtents[i] >= 0) || !std::isfinite(halfExtents[i]))
            return DT_FAILURE | DT_INVALID_PARAM;
    *nearestRef = 0;
    float bmin[3], bmax[3];
    for (int i = 0; i < 3; i++)
    {
        bmin[i] = center[i] - halfExtents[i];
        bmax[i] = center[i] + halfExtents[i];
    }
    // Both corners' cells are included in the scan, and a cell can hold several tiles on different
    // layers.
    int minx, miny, maxx, maxy;
    m_nav->calcTileLoc(bmin, &minx, &miny);
    m_nav->calcTileLoc(bmax, &maxx, &maxy);
    float nearestDistanceSqr = std::numeric_limits<float>::max();
    constexpr int kMaxTiles = 32;
    constexpr int kBatch = 256;
    const dtMeshTile* tiles[kMaxTiles];
    dtPolyRef batch[kBatch];
    std::vector<dtPolyRef> many;
    for (int y = miny; y <= maxy; ++y)
        for (int x = minx; x <= maxx; ++x)
        {
            const int ntiles = m_nav->getTilesAt(x, y, tiles, kMaxTiles);
            for (int t = 0; t < ntiles; ++t)
            {
                const dtPolyRef* polys = batch;
                int npolys = m_nav->queryPolygonsInTile(tiles[t], bmin, bmax, batch, kBatch);
                // A full batch may have left polygons out (a fine tile under a
                // wide box): every one of them is a candidate, so ask again for all.
                if (npolys == kBatch)
                {
                    // The result can't exceed the tile's polygon count, so this second query has
                    // room for everything.
                    many.resize(size_t(tiles[t]->header->polyCount));
                    npolys = m_nav->queryPolygonsInTile(tiles[t], bmin, bmax, many.data(), int(many.size()));
                    polys = many.data();
                }
                for (int i = 0; i < npolys; ++i)
                {
                    const dtMeshTile* tile;
                    const dtPoly* poly;
                    m_nav->getTileAndPolyByRefUnsafe(polys[i], &tile, &poly);
                    if (!filter->passFilter(polys[i], tile, poly))
                        continue;
                    float closest[3];
                    bool overPoly = false;
                    m_nav->closestPointOnPoly(polys[i], center, closest, &overPoly, m_heightQuery);
                    const float diff[3] = {center[0] - closest[0], center[1] - closest[1], center[2] - closest[2]};
                    float d;
                    // Directly above or below a polygon, only the height beyond the climb limit
                    // counts, squared like the other distances. With a climb of 0.5, a point 0.4
                    // above scores 0 and one 0.9 above scores 0.16, so ground underfoot beats a
                    // polygon slightly to the side.
                    if (overPoly)
                    {
                        d = std::fabs(diff[1]) - tile->header->walkableClimb;
                        d = d > 0 ? d * d : 0;
                    }
                    else
                        d = diff[0] * diff[0] + diff[1] * diff[1] + diff[2] * diff[2];
                    // Strictly less, so among equal distances, such as several zeros, the first
                    // polygon found stays.
                    if (d < nearestDistanceSqr)
                    {
                        if (nearestPt != nullptr)
                            std::memcpy(nearestPt, closest, sizeof(closest));
                        nearestDistanceSqr = d;
                        *nearestRef = polys[i];
                    }
                }
            }
        }
    return DT_SUCCESS;
}

// Gives the two ends of the opening through which one polygon leads to the other, in the order of
// fromPoly's edge. It fails when fromPoly has no link to the target. For an off-mesh connection
// the opening is a single point, and left and right are equal.
dtStatus dtNavMeshQuery::getPortalPoints(dtPolyRef from, const dtPoly* fromPoly, const dtMeshTile* fromTile,
                                         dtPolyRef to, const dtPoly* toPoly, const dtMeshTile* toTile, float* left,
                                         float* right) const
{
    const dtLink* link = nullptr;
    for (uint32_t i = fromPoly->firstLink; i != DT_NULL_LINK; i = fromTile->links[i].next)
        if (fromTile->links[i].ref == to)
        {
            link = &fromTile->links[i];
            break;
        }
    if (link == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;

    // For a connection the link's edge is the number of its end, so it picks the corner directly.
    if (fromPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const float* v = &fromTile->verts[fromPoly->verts[link->edge] * 3];
        std::memcpy(left, v, sizeof(float) * 3);
        std::memcpy(right, v, sizeof(float) * 3);
        return DT_SUCCESS;
    }
    if (toPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        // The ground polygon's link does not tell which end of the connection it meets; the
        // connection's own link back does. Without one there is no portal to give.
        for (uint32_t i = toPoly->firstLink; i != DT_NULL_LINK; i = toTile->links[i].next)
            if (toTile->links[i].ref == from)
            {
                const float* v = &toTile->verts[toPoly->verts[toTile->links[i].edge] * 3];
                std::memcpy(left, v, sizeof(float) * 3);
                std::memcpy(right, v, sizeof(float) * 3);
                return DT_SUCCESS;
            }
        return DT_FAILURE | DT_INVALID_PARAM;
    }
    // Edge e runs from corner e to corner e + 1, and the modulo closes the ring at the last
    // corner.
    const float* v0 = &fromTile->verts[fromPoly->verts[link->edge] * 3];
    const float* v1 = &fromTile->verts[fromPoly->verts[(link->edge + 1) % fromPoly->vertCount] * 3];
    std::memcpy(left, v0, sizeof(float) * 3);
    std::memcpy(right, v1, sizeof(float) * 3);
    // A tile-border link may cover only part of the edge.
    if (link->side != 0xff && (link->bmin != 0 || link->bmax != 255))
    {
        const float s = 1.0f / 255.0f;
        const float tmin = link->bmin * s, tmax = link->bmax * s;
        for (int k = 0; k < 3; k++)
        {
            left[k] = v0[k] + (v1[k] - v0[k]) * tmin;
            right[k] = v0[k] + (v1[k] - v0[k]) * tmax;
        }
    }
    return DT_SUCCESS;
}

// Parents lead from the end back to the start, so the chain is walked once to count it and once to
// fill the array from the back. If it is too long, the far end is cut: with length 10 and room for
// 8, the last two polygons are skipped and the path still begins at the start.
dtStatus dtNavMeshQuery::getPathToNode(dtNode* endNode, dtPolyRef* path, int* pathCount, int maxPath)
{
    int length = 0;
    for (dtNode* cur = endNode; cur != nullptr; cur = nodeAtIdx(cur->pidx))
        length++;
    dtNode* cur = endNode;
    int writeCount = length;
    for (; writeCount > maxPath; writeCount--)
        cur = nodeAtIdx(cur->pidx);
    for (int i = writeCount - 1; i >= 0; i--)
    {
        path[i] = cur->id;
        cur = nodeAtIdx(cur->pidx);
    }
    *pathCount = length < maxPath ? length : maxPath;
    return length > maxPath ? DT_SUCCESS | DT_BUFFER_TOO_SMALL : DT_SUCCESS;
}

// Runs a whole sliced search in one call. It uses the same state, so a sliced search in progress
// on this object is lost.
dtStatus dtNavMeshQuery::findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                  const dtQueryFilter* filter, dtPolyRef* path, int* pathCount, int maxPath)
{
    if (pathCount == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    *pathCount = 0;
    if (path == nullptr || maxPath <= 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    const dtStatus status = initSlicedFindPath(startRef, endRef, startPos, endPos, filter);
    if (dtStatusFailed(status))
        return status;
    updateSlicedFindPath(std::numeric_limits<int>::max(), nullptr);
    return finalizeSlicedFindPath(path, pathCount, maxPath);
}

// Begins a new search and discards the previous one, its nodes included. The failure status is set
// before the checks, so after an early return the update and finalize calls report failure too.
dtStatus dtNavMeshQuery::initSlicedFindPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                                            const float* endPos, const dtQueryFilter* filter)
{
    using namespace NavMeshQueryCpp;
    SlicedSearch& st = m_sliced;
    st = SlicedSearch();
    st.status = DT_FAILURE | DT_INVALID_PARAM;
    if (m_nav == nullptr || !m_nav->isValidPolyRef(startRef) || !m_nav->isValidPolyRef(endRef) || startPos == nullptr ||
        endPos == nullptr || filter == nullptr || m_nodes.empty())
        return st.status;
    for (int i = 0; i < 3; i++)
        if (!std::isfinite(startPos[i]) || !std::isfinite(endPos[i]))
            return st.status;
    st.startRef = startRef;
    st.endRef = endRef;
    std::memcpy(st.startPos, startPos, sizeof(st.startPos));
    std::memcpy(st.endPos, endPos, sizeof(st.endPos));
    // Positions are copied but the filter is kept by pointer: it has to stay alive until the last
    // update call is done.
    st.filter = filter;
    // No search is needed here: the status is already final, updates return at once, and finalize
    // writes the one polygon.
    if (startRef == endRef)
    {
        st.status = DT_SUCCESS;
        return st.status;
    }
    clearNodes();
    dtNode* startNode = getNode(startRef, 0);
    std::memcpy(startNode->pos, startPos, sizeof(float) * 3);
    startNode->pidx = 0;
    startNode->cost = 0;
    startNode->total = Dist(startPos, endPos) * kHeuristicScale;
    startNode->flags = kNodeOpen;
    heapPush(startNode);
    // Starting from the start node means there is a node to build a path from, even if nothing
    // else is reached.
    st.lastBestNode = startNode;
    st.lastBestNodeCost = startNode->total;
    st.status = DT_IN_PROGRESS;
    return st.status;
}

// Expands at most maxIter nodes and reports how many in doneIters. Once the search has ended,
// further calls just return its status.
dtStatus dtNavMeshQuery::updateSlicedFindPath(int maxIter, int* doneIters)
{
    using namespace NavMeshQueryCpp;
    SlicedSearch& st = m_sliced;
    if (doneIters != nullptr)
        *doneIters = 0;
    if (!(st.status & DT_IN_PROGRESS))
        return st.status;
    int iter = 0;
    while (iter < maxIter && m_heapSize > 0)
    {
        iter++;
        dtNode* bestNode = heapPop();
        bestNode->flags = (bestNode->flags & ~kNodeOpen) | kNodeClosed;
        // The search ends when the goal leaves the heap, not when it is first reached, because
        // until then a cheaper way to it can still turn up.
        if (bestNode->id == st.endRef)
        {
            st.lastBestNode = bestNode;
            st.status = DT_SUCCESS;
            break;
        }
        const dtPolyRef bestRef = bestNode->id;
        const dtMeshTile* bestTile;
        const dtPoly* bestPoly;
        // The mesh may change between slices: a vanished polygon ends the search.
        if (dtStatusFailed(m_nav->getTileAndPolyByRef(bestRef, &bestTile, &bestPoly)))
        {
            st.status = DT_FAILURE;
            break;
        }
        // The parent is remembered so that the loop below does not step straight back to it.
        dtPolyRef parentRef = 0;
        if (bestNode->pidx != 0)
        {
            parentRef = nodeAtIdx(bestNode->pidx)->id;
            if (!m_nav->isValidPolyRef(parentRef))
            {
                st.status = DT_FAILURE;
                break;
            }
        }

        for (uint32_t i = bestPoly->firstLink; i != DT_NULL_LINK; i = bestTile->links[i].next)
        {
            const dtPolyRef neighbourRef = bestTile->links[i].ref;
            if (neighbourRef == 0 || neighbourRef == parentRef)
                continue;
            const dtMeshTile* neighbourTile;
            const dtPoly* neighbourPoly;
            m_nav->getTileAndPolyByRefUnsafe(neighbourRef, &neighbourTile, &neighbourPoly);
            if (!st.filter->passFilter(neighbourRef, neighbourTile, neighbourPoly))
                continue;
            // One node per tile side crossed, so paths through a border portal stay apart.
            uint8_t crossSide = 0;
            // Opposite pairs aside, sides are folded two to one: side 4 gives state 2 and side 6
            // gives 3. Links within the tile keep 0.
            if (bestTile->links[i].side != 0xff)
                crossSide = bestTile->links[i].side >> 1;
            dtNode* neighbourNode = getNode(neighbourRef, crossSide);
            // A used-up pool drops this neighbour only. The nodes already open are still worked
            // through, and finalize reports the shortage.
            if (neighbourNode == nullptr)
            {
                st.outOfNodes = true;
                continue;
            }
            // The position is the middle of the portal the node was first reached through. It is
            // set once and stays, even if a cheaper parent is found later.
            if (neighbourNode->flags == 0)
            {
                float left[3], right[3];
                getPortalPoints(bestRef, bestPoly, bestTile, neighbourRef, neighbourPoly, neighbourTile, left, right);
                for (int k = 0; k < 3; k++)
                    neighbourNode->pos[k] = (left[k] + right[k]) * 0.5f;
            }
            float cost, heuristic;
            // The last leg from the portal to the end position is part of the cost here. That
            // makes the total complete, so nothing is left to estimate.
            if (neighbourRef == st.endRef)
            {
                const float curCost = st.filter->getCost(bestNode->pos, neighbourNode->pos, bestTile, bestPoly);
                const float endCost = st.filter->getCost(neighbourNode->pos, st.endPos, neighbourTile, neighbourPoly);
                cost = bestNode->cost + curCost + endCost;
                heuristic = 0;
            }
            else
            {
                cost = bestNode->cost + st.filter->getCost(bestNode->pos, neighbourNode->pos, bestTile, bestPoly);
                heuristic = Dist(neighbourNode->pos, st.endPos) * kHeuristicScale;
            }
            const float total = cost + heuristic;
            // Only a strictly cheaper way changes a known node. For a closed node that means
            // opening it again, so that the saving reaches its neighbours.
            if ((neighbourNode->flags & kNodeOpen) && total >= neighbourNode->total)
                continue;
            if ((neighbourNode->flags & kNodeClosed) && total >= neighbourNode->total)
                continue;
            neighbourNode->pidx = nodeIdx(bestNode);
            neighbourNode->id = neighbourRef;
            neighbourNode->flags = neighbourNode->flags & ~kNodeClosed;
            neighbourNode->cost = cost;
            neighbourNode->total = total;
            // A node already in the heap must be moved, not pushed again, or it would be there
            // twice. Its total has just fallen, which is what heapModify requires.
            if (neighbourNode->flags & kNodeOpen)
                heapModify(neighbourNode);
            else
            {
                neighbourNode->flags = neighbourNode->flags | kNodeOpen;
                heapPush(neighbourNode);
            }
            // Remembers the node nearest to the goal by estimate, which is where the path ends if
            // the goal is not reached.
            if (heuristic < st.lastBestNodeCost)
            {
                st.lastBestNodeCost = heuristic;
                st.lastBestNode = neighbourNode;
            }
        }
    }
    // Running dry counts as success at this point; finalize compares the last node with the goal
    // and adds the partial bit.
    if ((st.status & DT_IN_PROGRESS) && m_heapSize == 0)
        st.status = DT_SUCCESS; // open list exhausted: the closest node reached
    if (doneIters != nullptr)
        *doneIters = iter;
    return st.status;
}

dtStatus dtNavMeshQuery::finalizeSlicedFindPath(dtPolyRef* path, int* pathCount, int maxPath)
{
    return finalizeSliced(nullptr, 0, path, pathCount, maxPath);
}

// For replacing part of a path already being followed: the new path ends at the furthest polygon
// of existing that the search has touched. A missing or empty existing path fails without ending
// the search.
dtStatus dtNavMeshQuery::finalizeSlicedFindPathPartial(const dtPolyRef* existing, int existingSize, dtPolyRef* path,
                                                       int* pathCount, int maxPath)
{
    if (existing == nullptr || existingSize <= 0)
    {
        if (pathCount != nullptr)
            *pathCount = 0;
        return DT_FAILURE | DT_INVALID_PARAM;
    }
    return finalizeSliced(existing, existingSize, path, pathCount, maxPath);
}

// May be called before the search is done and then gives the best path so far. Bad output
// arguments leave the search as it was; every other way out clears it, so the next search needs
// initSlicedFindPath again.
dtStatus dtNavMeshQuery::finalizeSliced(const dtPolyRef* existing, int existingSize, dtPolyRef* path, int* pathCount,
                                        int maxPath)
{
    SlicedSearch& st = m_sliced;
    if (pathCount == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    *pathCount = 0;
    if (path == nullptr || maxPath <= 0)
        return DT_FAILURE | DT_INVALID_PARAM;
    if (dtStatusFailed(st.status))
    {
        st = SlicedSearch();
        return DT_FAILURE;
    }
    dtStatus status;
    if (st.startRef == st.endRef)
    {
        path[0] = st.startRef;
        *pathCount = 1;
        status = DT_SUCCESS;
    }
    else
    {
        // The furthest polygon of the existing path the search reached; else
        // (and for unfinished searches without one) the best node so far.
        dtNode* node = nullptr;
        // Goes from the back, so the first hit is the furthest: if the search has nodes for A, B
        // and C of A, B, C, D, the path ends at C.
        for (int i = existingSize - 1; i >= 0 && node == nullptr; --i)
            node = findAnyNode(existing[i]);
        if (node == nullptr)
            node = st.lastBestNode;
        status = getPathToNode(node, path, pathCount, maxPath);
        if (node->id != st.endRef)
            status |= DT_PARTIAL_RESULT;
        if (st.outOfNodes)
            status |= DT_OUT_OF_NODES;
    }
    st = SlicedSearch();
    return status;
}

// Walks from polygon to polygon along the straight line in xz. hit->t is the fraction of the way
// to the wall, or the largest float when the end is reached. The caller sets hit->path and
// hit->maxPath beforehand. The heights of the line play no part in where it goes.
dtStatus dtNavMeshQuery::raycast(dtPolyRef startRef, const float* startPos, const float* endPos,
                                 const dtQueryFilter* filter, int options, dtRaycastHit* hit, dtPolyRef prevRef) const
{
    if (hit == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    // Cleared before the checks, so a refused call does not leave an earlier ray's distance, path
    // count or cost behind.
    hit->t = 0;
    hit->pathCount = 0;
    hit->pathCost = 0;
    if (m_nav == nullptr || !m_nav->isValidPolyRef(startRef) || (prevRef != 0 && !m_nav->isValidPolyRef(prevRef)) ||
        startPos == nullptr || endPos == nullptr || filter == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    for (int i = 0; i < 3; i++)
        if (!std::isfinite(startPos[i]) || !std::isfinite(endPos[i]))
            return DT_FAILURE | DT_INVALID_PARAM;

    float curPos[3], lastPos[3];
    float verts[DT_VERTS_PER_POLYGON * 3 + 3];
    int n = 0;
    std::memcpy(curPos, startPos, sizeof(curPos));
    const float dir[3] = {endPos[0] - startPos[0], endPos[1] - startPos[1], endPos[2] - startPos[2]};
    hit->hitNormal[0] = hit->hitNormal[1] = hit->hitNormal[2] = 0;
    dtStatus status = DT_SUCCESS;

    const dtMeshTile *prevTile, *tile, *nextTile;
    const dtPoly *prevPoly, *poly, *nextPoly;
    dtPolyRef curRef = startRef;
    m_nav->getTileAndPolyByRefUnsafe(curRef, &tile, &poly);
    nextTile = prevTile = tile;
    nextPoly = prevPoly = poly;
    if (prevRef != 0)
        m_nav->getTileAndPolyByRefUnsafe(prevRef, &prevTile, &prevPoly);
    (void)prevTile;
    (void)prevPoly;

    // A straight ray crosses each convex polygon once; more steps mean a
    // malformed mesh whose links run in a circle.
    int steps = 0;
    while (curRef != 0)
    {
        if (++steps > m_nav->getPolyTotal())
        {
            hit->pathCount = n;
            return DT_FAILURE | DT_INVALID_PARAM;
        }
        const int nv = poly->vertCount;
        for (int i = 0; i < nv; ++i)
            std::memcpy(&verts[i * 3], &tile->verts[poly->verts[i] * 3], sizeof(float) * 3);
        float tmin, tmax;
        int segMin, segMax;
        // The line misses this polygon, so the ray stops with the distance and polygons gathered
        // so far.
        if (!dtIntersectSegmentPoly2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax))
        {
            hit->pathCount = n;
            return status;
        }
        hit->hitEdgeIndex = segMax;
        // The distance is never allowed to shrink from one polygon to the next, as rounding at a
        // shared edge might make it.
        if (tmax > hit->t)
            hit->t = tmax;
        // With the path array full the ray goes on; only the recording stops, and the status says
        // so.
        if (n < hit->maxPath)
            hit->path[n++] = curRef;
        else
            status |= DT_BUFFER_TOO_SMALL;

        // No exit edge means that the end point lies in this polygon, so no wall was hit.
        if (segMax == -1)
        {
            hit->t = std::numeric_limits<float>::max();
            hit->pathCount = n;
            if (options & DT_RAYCAST_USE_COSTS)
                hit->pathCost += filter->getCost(curPos, endPos, tile, poly);
            return status;
        }

        dtPolyRef nextRef = 0;
        // Looks for a passable ground polygon across the exit edge. A border edge can have several
        // links, each covering a part of it, so a miss on one goes on to the next.
        for (uint32_t i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
        {
            const dtLink* link = &tile->links[i];
            if (int(link->edge) != segMax)
                continue;
            nextTile = nullptr;
            nextPoly = nullptr;
            m_nav->getTileAndPolyByRefUnsafe(link->ref, &nextTile, &nextPoly);
            if (nextPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
                continue;
            if (!filter->passFilter(link->ref, nextTile, nextPoly))
                continue;
            if (link->side == 0xff || (link->bmin == 0 && link->bmax == 255))
            {
                nextRef = link->ref;
                break;
            }
            // A partial border link: the crossing must lie inside its portal.
            const float* left = &tile->verts[poly->verts[link->edge] * 3];
            const float* right = &tile->verts[poly->verts[(link->edge + 1) % poly->vertCount] * 3];
            // Borders on sides 0 and 4 run along z, those on 2 and 6 along x, so one coordinate is
            // enough to compare.
            const int axis = (link->side == 0 || link->side == 4) ? 2 : 0;
            if (link->side == 0 || link->side == 4 || link->side == 2 || link->side == 6)
            {
                const float s = 1.0f / 255.0f;
                float lmin = left[axis] + (right[axis] - left[axis]) * (link->bmin * s);
                float lmax = left[axis] + (right[axis] - left[axis]) * (link->bmax * s);
                // The edge may run either way along the axis, so the limits are put in order
                // first. On an edge from z 0 to 10, bmin 51 and bmax 153 open 2 to 6; a ray
                // crossing at 7 does not get through here.
                if (lmin > lmax)
                    std::swap(lmin, lmax);
                const float c = startPos[axis] + (endPos[axis] - startPos[axis]) * tmax;
                if (c >= lmin && c <= lmax)
                {
                    nextRef = link->ref;
                    break;
                }
            }
        }

        if (options & DT_RAYCAST_USE_COSTS)
        {
            // The exit point, with its height taken from the crossed edge.
            std::memcpy(lastPos, curPos, sizeof(curPos));
            for (int k = 0; k < 3; k++)
                curPos[k] = startPos[k] + dir[k] * hit->t;
            const float* e1 = &verts[segMax * 3];
            const float* e2 = &verts[((segMax + 1) % nv) * 3];
            const float eDir[3] = {e2[0] - e1[0], e2[1] - e1[1], e2[2] - e1[2]};
            const float diff[3] = {curPos[0] - e1[0], curPos[1] - e1[1], curPos[2] - e1[2]};
            // Measures along the axis in which the edge is longer, which keeps the divisor away
            // from zero on edges parallel to the other one.
            const float s = eDir[0] * eDir[0] > eDir[2] * eDir[2] ? diff[0] / eDir[0] : diff[2] / eDir[2];
            // The straight line between the end points can run above or below the ground, so the
            // cost takes its height from the edge.
            curPos[1] = e1[1] + eDir[1] * s;
            hit->pathCost += filter->getCost(lastPos, curPos, tile, poly);
        }

        // Nothing passable lies behind the edge, so it is the wall. The normal is the edge
        // direction turned by 90 degrees and scaled to length 1: an edge from (0, 0) to (0, 4) in
        // xz gives (1, 0, 0). For an edge without length in xz it stays zero.
        if (nextRef == 0)
        {
            const int a = segMax;
            const int b = segMax + 1 < nv ? segMax + 1 : 0;
            const float* va = &verts[a * 3];
            const float* vb = &verts[b * 3];
            const float dx = vb[0] - va[0];
            const float dz = vb[2] - va[2];
            const float len = std::sqrt(dx * dx + dz * dz);
            if (len > 0)
            {
                hit->hitNormal[0] = dz / len;
                hit->hitNormal[1] = 0;
                hit->hitNormal[2] = -dx / len;
            }
            hit->pathCount = n;
            return status;
        }
        prevRef = curRef;
        // The reference, tile and polygon have to move on together, because the next round reads
        // the corners through tile and poly without looking the reference up again.
        curRef = nextRef;
        prevTile = tile;
        tile = nextTile;
        prevPoly = poly;
        poly = nextPoly;
    }
    hit->pathCount = n;
    return status;
}

} // namespace Nav
