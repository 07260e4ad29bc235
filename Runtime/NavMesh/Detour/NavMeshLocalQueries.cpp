// Queries about the few polygons around a point: the local neighbourhood and
// the wall segments of a polygon, which the crowd's wall boundary is made of.

#include <algorithm>
#include <cstring>

#include "Runtime/NavMesh/Detour/NavMeshCore.h"
#include "Runtime/NavMesh/Detour/NavMeshQuery.h"

namespace Nav
{
namespace NavMeshLocalQueriesCpp
{
// A polygon that finds the queue full stays in the result, but the walk does not go on from it.
constexpr int kMaxStack = 48;
constexpr int kMaxSeen = 64; // polygons looked at per call

// Separating-axis test of two convex polygons in xz.
bool OverlapPolyPoly2D(const float* a, int na, const float* b, int nb)
{
    // The axes below are not normalised, so this tolerance scales with edge length: along an edge
    // 2 units long it amounts to 0.00005 units of distance.
    constexpr float eps = 1e-4f;
    const auto project = [](const float* axis, const float* v, int n, float& lo, float& hi)
    {
        lo = hi = axis[0] * v[0] + axis[1] * v[2];
        for (int i = 1; i < n; ++i)
        {
            const float d = axis[0] * v[i * 3] + axis[1] * v[i * 3 + 2];
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    };
    // Two convex shapes are apart exactly when an edge normal of one of them separates them, so
    // the normals of both have to be tried.
    for (int pass = 0; pass < 2; ++pass)
    {
        const float* p = pass == 0 ? a : b;
        const int np = pass == 0 ? na : nb;
        for (int i = 0, j = np - 1; i < np; j = i++)
        {
            const float* va = &p[j * 3];
            const float* vb = &p[i * 3];
            // The edge turned by 90 degrees in xz; its sign does not matter, because both polygons
            // are projected on the same axis.
            const float n[2] = {vb[2] - va[2], -(vb[0] - va[0])};
            float amin, amax, bmin, bmax;
            project(n, a, na, amin, amax);
            project(n, b, nb, bmin, bmax);
            // The tolerance makes polygons that merely touch count as apart: spans 0 to 1 and 1 to
            // 2 give 1 - 0.0001 < 1, a separating axis.
            if (amin + eps > bmax || amax - eps < bmin)
                return false;
        }
    }
    return true;
}

// Copies the corners into one packed array, which the overlap test expects; out needs room for
// vertCount * 3 floats.
void PolyVerts(const dtMeshTile* tile, const dtPoly* poly, float* out)
{
    for (int k = 0; k < poly->vertCount; ++k)
        std::memcpy(&out[k * 3], &tile->verts[poly->verts[k] * 3], sizeof(float) * 3);
}

// A stretch of a polygon edge in steps of 1/255 of its length. A ref of 0 marks an end stop
// instead of a portal. The fields are int because the end stops reach -1 and 256.
struct Interval
{
    int tmin, tmax;
    dtPolyRef ref;
};

// Keeps the list ordered along the edge by putting the new stretch before the first one that
// starts at or after its end. With 0-100 and 200-255 stored, 100-200 passes the first (200 > 0),
// stops at the second (200 > 200 fails) and lands between them. A full list drops the stretch.
void InsertInterval(Interval* ints, int& n, int maxInts, int tmin, int tmax, dtPolyRef ref)
{
    if (n + 1 > maxInts)
        return;
    int idx = 0;
    while (idx < n && tmax > ints[idx].tmin)
        idx++;
    // Source and target overlap by all but one element, so this has to be memmove and not memcpy.
    std::memmove(&ints[idx + 1], &ints[idx], sizeof(Interval) * size_t(n - idx));
    ints[idx] = Interval{tmin, tmax, ref};
    n++;
}

void Lerp(const float* a, const float* b, float t, float* out)
{
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] + (b[k] - a[k]) * t;
}
} // namespace NavMeshLocalQueriesCpp

// Collects polygons reachable from startRef through portals that come within radius of centerPos
// in xz, leaving out those that would overlap an accepted one. The start polygon is entry 0 with
// parent 0, whatever the filter says about it; a later entry's parent is the polygon it was
// reached from. A full seen table or result array adds a status bit, and the call still succeeds
// with what it has.
dtStatus dtNavMeshQuery::findLocalNeighbourhood(dtPolyRef startRef, const float* centerPos, float radius,
                                                const dtQueryFilter* filter, dtPolyRef* resultRef,
                                                dtPolyRef* resultParent, int* resultCount, int maxResult) const
{
    using namespace NavMeshLocalQueriesCpp;
    if (resultCount == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    *resultCount = 0;
    // Writing !(radius >= 0) also turns away NaN, which radius < 0 would let through. maxResult
    // must be at least 1 because the start polygon is stored unconditionally.
    if (m_nav == nullptr || !m_nav->isValidPolyRef(startRef) || centerPos == nullptr || filter == nullptr ||
        resultRef == nullptr || maxResult <= 0 || !(radius >= 0))
        return DT_FAILURE | DT_INVALID_PARAM;

    // A breadth-first walk over at most kMaxSeen polygons looked at.
    dtPolyRef stack[kMaxStack];
    int nstack = 0;
    // The closed flag means decided: accepted, or rejected for overlap. An entry that is not
    // closed was seen but not taken, for instance because its portal was too far away, and may
    // still be accepted through a nearer portal of another polygon.
    struct Seen
    {
        dtPolyRef ref;
        bool closed;
    } seen[kMaxSeen];
    int nseen = 0;
    seen[nseen++] = Seen{startRef, true};
    stack[nstack++] = startRef;
    const float radiusSqr = radius * radius;
    float pa[DT_VERTS_PER_POLYGON * 3], pb[DT_VERTS_PER_POLYGON * 3];

    int n = 0;
    dtStatus status = DT_SUCCESS;
    resultRef[n] = startRef;
    if (resultParent != nullptr)
        resultParent[n] = 0;
    ++n;

    while (nstack > 0)
    {
        // Taking from the front while adding at the back makes this a queue, which gives the
        // breadth-first order.
        const dtPolyRef curRef = stack[0];
        std::memmove(&stack[0], &stack[1], sizeof(dtPolyRef) * size_t(nstack - 1));
        nstack--;
        const dtMeshTile* curTile;
        const dtPoly* curPoly;
        m_nav->getTileAndPolyByRefUnsafe(curRef, &curTile, &curPoly);
        for (uint32_t i = curPoly->firstLink; i != DT_NULL_LINK; i = curTile->links[i].next)
        {
            const dtLink& link = curTile->links[i];
            const dtPolyRef neighbourRef = link.ref;
            if (neighbourRef == 0)
                continue;
            Seen* node = nullptr;
            for (int k = 0; k < nseen && node == nullptr; ++k)
                if (seen[k].ref == neighbourRef)
                    node = &seen[k];
            if (node == nullptr)
            {
                // With the table full, new polygons are passed over, while those already in it can
                // still be accepted.
                if (nseen >= kMaxSeen)
                {
                    status |= DT_OUT_OF_NODES;
                    continue;
                }
                node = &seen[nseen++];
                *node = Seen{neighbourRef, false};
            }
            if (node->closed)
                continue;
            const dtMeshTile* neighbourTile;
            const dtPoly* neighbourPoly;
            m_nav->getTileAndPolyByRefUnsafe(neighbourRef, &neighbourTile, &neighbourPoly);
            if (neighbourPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
                continue;
            if (!filter->passFilter(neighbourRef, neighbourTile, neighbourPoly))
                continue;
            float va[3], vb[3];
            if (dtStatusFailed(
                    getPortalPoints(curRef, curPoly, curTile, neighbourRef, neighbourPoly, neighbourTile, va, vb)))
                continue;
            float tseg;
            // The test is on the portal, not the polygon: a neighbour whose body reaches into the
            // circle is left out if the shared edge lies wholly outside it.
            if (dtDistancePtSegSqr2D(centerPos, va, vb, tseg) > radiusSqr)
                continue;
            // Closed before the overlap test, so a rejected polygon is not tried again.
            node->closed = true;

            // Links can lead to a floor above or below that covers the same ground. Testing
            // against the accepted polygons keeps the result flat, so that it can be treated as
            // one patch in xz.
            PolyVerts(neighbourTile, neighbourPoly, pa);
            bool overlap = false;
            for (int j = 0; j < n && !overlap; ++j)
            {
                const dtPolyRef pastRef = resultRef[j];
                // Connected polygons do not overlap.
                bool connected = false;
                // Neighbours share an edge, and rounding there could pass for an overlap, so the
                // links settle it before the geometry is tested.
                for (uint32_t k = neighbourPoly->firstLink; k != DT_NULL_LINK; k = neighbourTile->links[k].next)
                    if (neighbourTile->links[k].ref == pastRef)
                    {
                        connected = true;
                        break;
                    }
                if (connected)
                    continue;
                const dtMeshTile* pastTile;
                const dtPoly* pastPoly;
                m_nav->getTileAndPolyByRefUnsafe(pastRef, &pastTile, &pastPoly);
                PolyVerts(pastTile, pastPoly, pb);
                overlap = OverlapPolyPoly2D(pa, neighbourPoly->vertCount, pb, pastPoly->vertCount);
            }
            if (overlap)
                continue;
            // A full result does not end the walk: the polygon is still queued, but it is not
            // stored and later overlap tests do not see it.
            if (n < maxResult)
            {
                resultRef[n] = neighbourRef;
                if (resultParent != nullptr)
                    resultParent[n] = curRef;
                ++n;
            }
            else
                status |= DT_BUFFER_TOO_SMALL;
            if (nstack < kMaxStack)
                stack[nstack++] = neighbourRef;
        }
    }
    *resultCount = n;
    return status;
}

// Writes the polygon's edges as segments of six floats, start then end. Without segmentRefs only
// walls come out; with it, passable stretches come out too, with the neighbour's reference, and
// walls get 0. A neighbour the filter refuses counts as a wall.
dtStatus dtNavMeshQuery::getPolyWallSegments(dtPolyRef ref, const dtQueryFilter* filter, float* segmentVerts,
                                             dtPolyRef* segmentRefs, int* segmentCount, int maxSegments) const
{
    using namespace NavMeshLocalQueriesCpp;
    if (segmentCount == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    *segmentCount = 0;
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (m_nav == nullptr || filter == nullptr || segmentVerts == nullptr || maxSegments < 0 ||
        dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    constexpr int kMaxIntervals = 16;
    Interval ints[kMaxIntervals];
    const bool storePortals = segmentRefs != nullptr;
    dtStatus status = DT_SUCCESS;
    int n = 0;
    // Segments beyond maxSegments are dropped and flagged, so a maxSegments of 0 merely tells
    // whether there are any.
    const auto emit = [&](const float* a, const float* b, dtPolyRef r)
    {
        if (n >= maxSegments)
        {
            status |= DT_BUFFER_TOO_SMALL;
            return;
        }
        std::memcpy(&segmentVerts[n * 6], a, sizeof(float) * 3);
        std::memcpy(&segmentVerts[n * 6 + 3], b, sizeof(float) * 3);
        if (storePortals)
            segmentRefs[n] = r;
        n++;
    };
    // Edge j runs from corner j to corner i, the next one round; starting with j at the last
    // corner covers the closing edge first.
    for (int i = 0, j = poly->vertCount - 1; i < poly->vertCount; j = i++)
    {
        const float* vj = &tile->verts[poly->verts[j] * 3];
        const float* vi = &tile->verts[poly->verts[i] * 3];
        int nints = 0;
        if (poly->neis[j] & DT_EXT_LINK)
        {
            // Portals to other tiles may cover only part of the edge.
            for (uint32_t k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
            {
                const dtLink& link = tile->links[k];
                if (link.edge != j || link.ref == 0)
                    continue;
                const dtMeshTile* neiTile;
                const dtPoly* neiPoly;
                m_nav->getTileAndPolyByRefUnsafe(link.ref, &neiTile, &neiPoly);
                // A refused portal adds no stretch, so its part of the edge turns up below as a
                // gap, that is, a wall.
                if (filter->passFilter(link.ref, neiTile, neiPoly))
                    InsertInterval(ints, nints, kMaxIntervals, link.bmin, link.bmax, link.ref);
            }
            // End stops before and after the edge let the loop find walls as gaps between
            // neighbours in the list. One portal at 64-128 gives -1-0, 64-128, 255-256, and so
            // walls at 0-64 and 128-255. With no portal the single gap 0-255 is the whole edge.
            InsertInterval(ints, nints, kMaxIntervals, -1, 0, 0);
            InsertInterval(ints, nints, kMaxIntervals, 255, 256, 0);
            for (int k = 1; k < nints; ++k)
            {
                float a[3], b[3];
                if (storePortals && ints[k].ref != 0)
                {
                    Lerp(vj, vi, float(ints[k].tmin) / 255.0f, a);
                    Lerp(vj, vi, float(ints[k].tmax) / 255.0f, b);
                    emit(a, b, ints[k].ref);
                }
                const int imin = ints[k - 1].tmax, imax = ints[k].tmin;
                if (imin != imax)
                {
                    Lerp(vj, vi, float(imin) / 255.0f, a);
                    Lerp(vj, vi, float(imax) / 255.0f, b);
                    emit(a, b, 0);
                }
            }
            continue;
        }
        dtPolyRef neiRef = 0;
        // Inside a tile the neighbour is stored as its index plus one, leaving 0 for no neighbour:
        // a value of 5 means polygon 4.
        if (poly->neis[j] != 0)
        {
            const uint32_t idx = uint32_t(poly->neis[j] - 1);
            neiRef = m_nav->getPolyRefBase(tile) | idx;
            if (!filter->passFilter(neiRef, tile, &tile->polys[idx]))
                neiRef = 0;
        }
        // Only a passable edge nobody asked for is skipped; a refused neighbour was set to 0 above
        // and goes out as a wall.
        if (neiRef != 0 && !storePortals)
            continue;
        emit(vj, vi, neiRef);
    }
    *segmentCount = n;
    return status;
}

} // namespace Nav
