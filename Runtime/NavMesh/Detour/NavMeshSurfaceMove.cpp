// Sliding a point along the ground: a small breadth-first search from the
// start polygon, kept near the move, that stops in the polygon holding the
// target or else at the nearest point of the walls it met.

#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/NavMesh/Detour/NavMeshQuery.h"

namespace Nav
{
namespace NavMeshSurfaceMoveCpp
{
constexpr int kMaxNodes = 64;
constexpr int kMaxStack = 48;
constexpr int kMaxNeighbours = 8;

struct SearchNode
{
    dtPolyRef id;
    int parent; // index + 1, 0 = none
    // Set when the node is queued rather than when it is taken out, so a polygon enters the queue
    // at most once.
    bool closed;
};

// A handful of nodes found by reference; null once full.
struct TinyPool
{
    // A fixed array, so the node pointers held in the queue and in bestNode stay valid while more
    // nodes are added.
    SearchNode nodes[kMaxNodes];
    int count = 0;
    SearchNode* Get(dtPolyRef id)
    {
        for (int i = 0; i < count; ++i)
            if (nodes[i].id == id)
                return &nodes[i];
        if (count >= kMaxNodes)
            return nullptr;
        nodes[count] = SearchNode{id, 0, false};
        return &nodes[count++];
    }
    // Turns a pointer into the stored parent form: nodes[0] gives 1 and null gives 0. At undoes
    // it.
    int IndexOf(const SearchNode* node) const { return node != nullptr ? int(node - nodes) + 1 : 0; }
    SearchNode* At(int index) { return index != 0 ? &nodes[index - 1] : nullptr; }
};
} // namespace NavMeshSurfaceMoveCpp

dtStatus dtNavMeshQuery::moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                                          const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited,
                                          int* visitedCount, int maxVisitedSize) const
{
    using namespace NavMeshSurfaceMoveCpp;
    // Cleared before the checks, so a rejected call still reports no visited polygons.
    if (visitedCount != nullptr)
        *visitedCount = 0;
    // The null test on m_nav has to come first, since the next operand calls through it.
    if (m_nav == nullptr || !m_nav->isValidPolyRef(startRef) || startPos == nullptr || endPos == nullptr ||
        !std::isfinite(startPos[0]) || !std::isfinite(startPos[1]) || !std::isfinite(startPos[2]) ||
        !std::isfinite(endPos[0]) || !std::isfinite(endPos[1]) || !std::isfinite(endPos[2]) || filter == nullptr ||
        resultPos == nullptr || visited == nullptr || visitedCount == nullptr || maxVisitedSize <= 0)
        return DT_FAILURE | DT_INVALID_PARAM;

    dtStatus status = DT_SUCCESS;
    TinyPool pool;
    SearchNode* stack[kMaxStack];
    int nstack = 0;
    SearchNode* start = pool.Get(startRef);
    start->closed = true;
    stack[nstack++] = start;

    float bestPos[3];
    // If the search meets neither the target nor a wall, this start position is the result;
    // bestNode then stays null and visited is left empty, still with success.
    std::memcpy(bestPos, startPos, sizeof(bestPos));
    float bestDist = FLT_MAX;
    SearchNode* bestNode = nullptr;

    // Only polygons near the segment's middle are searched.
    const float searchPos[3] = {(startPos[0] + endPos[0]) * 0.5f, (startPos[1] + endPos[1]) * 0.5f,
                                (startPos[2] + endPos[2]) * 0.5f};
    const float dx = endPos[0] - startPos[0], dy = endPos[1] - startPos[1], dz = endPos[2] - startPos[2];
    // Half the full 3D length of the move plus a small margin: a move of 4 gives 2.001, and a
    // zero-length move still has 0.001.
    const float searchRad = std::sqrt(dx * dx + dy * dy + dz * dz) * 0.5f + 0.001f;
    const float searchRadSqr = searchRad * searchRad;

    float verts[DT_VERTS_PER_POLYGON * 3];
    while (nstack > 0)
    {
        // Despite its name the array is a queue: the front is taken and the rest shifted down,
        // which is what makes the search breadth-first.
        SearchNode* cur = stack[0];
        for (int i = 0; i < nstack - 1; ++i)
            stack[i] = stack[i + 1];
        nstack--;

        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        m_nav->getTileAndPolyByRefUnsafe(cur->id, &tile, &poly);
        const int nv = poly->vertCount;
        for (int i = 0; i < nv; ++i)
            std::memcpy(&verts[i * 3], &tile->verts[poly->verts[i] * 3], sizeof(float) * 3);
        if (dtPointInPolygon(endPos, verts, nv))
        {
            bestNode = cur;
            // The target is taken over with its own height; nothing here fits it to the polygon's
            // surface.
            std::memcpy(bestPos, endPos, sizeof(bestPos));
            break;
        }

        // Edge j runs from vertex j to vertex i. With four vertices the pairs are 3-0, 0-1, 1-2
        // and 2-3, and j is the number that links carry in their edge field.
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            dtPolyRef neis[kMaxNeighbours];
            int nneis = 0;
            for (uint32_t k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
            {
                const dtLink& link = tile->links[k];
                if (int(link.edge) != j || link.ref == 0)
                    continue;
                const dtMeshTile* neiTile = nullptr;
                const dtPoly* neiPoly = nullptr;
                m_nav->getTileAndPolyByRefUnsafe(link.ref, &neiTile, &neiPoly);
                // A neighbour the filter refuses is not kept, so an edge that leads only to such
                // polygons counts as a wall below.
                if (filter->passFilter(link.ref, neiTile, neiPoly) && nneis < kMaxNeighbours)
                    neis[nneis++] = link.ref;
            }

            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            if (nneis == 0)
            {
                // A wall: the nearest point of it is a candidate.
                float tseg;
                const float distSqr = dtDistancePtSegSqr2D(endPos, vj, vi, tseg);
                if (distSqr < bestDist)
                {
                    for (int c = 0; c < 3; ++c)
                        bestPos[c] = vj[c] + (vi[c] - vj[c]) * tseg;
                    bestDist = distSqr;
                    bestNode = cur;
                }
                continue;
            }
            for (int k = 0; k < nneis; ++k)
            {
                SearchNode* next = pool.Get(neis[k]);
                if (next == nullptr || next->closed)
                    continue;
                float tseg;
                // Too far from the middle of the move. The node stays open, so it can still be
                // reached across another edge.
                if (dtDistancePtSegSqr2D(searchPos, vj, vi, tseg) > searchRadSqr)
                    continue;
                if (nstack < kMaxStack)
                {
                    next->parent = pool.IndexOf(cur);
                    next->closed = true;
                    stack[nstack++] = next;
                }
            }
        }
    }

    int n = 0;
    if (bestNode != nullptr)
    {
        // Reverse the parent chain so it runs from the start.
        SearchNode* prev = nullptr;
        SearchNode* node = bestNode;
        // With A, B, C from start to best, the parents at first lead from C to B to A. Each turn
        // reads the old parent before overwriting it, and at the end prev is A and the links lead
        // from A to B to C.
        do
        {
            SearchNode* next = pool.At(node->parent);
            node->parent = pool.IndexOf(prev);
            prev = node;
            node = next;
        } while (node != nullptr);
        for (node = prev; node != nullptr; node = pool.At(node->parent))
        {
            visited[n++] = node->id;
            if (n >= maxVisitedSize)
            {
                // The references already stored are the beginning of the path, and resultPos is
                // still written.
                status |= DT_BUFFER_TOO_SMALL;
                break;
            }
        }
    }
    std::memcpy(resultPos, bestPos, sizeof(bestPos));
    *visitedCount = n;
    return status;
}

} // namespace Nav
