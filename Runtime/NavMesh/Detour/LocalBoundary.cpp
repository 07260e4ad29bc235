/*
 * Keeps a short list of the wall segments nearest to a position. update starts afresh: it gathers
 * the polygons around the position, asks the query for the walls of each and hands those within
 * range to addSegment, which keeps them ordered. The polygons stay stored beside the segments, so
 * that isValid can test later whether the list still holds.
 */
#include "Runtime/NavMesh/Detour/LocalBoundary.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "Runtime/NavMesh/Detour/NavMeshCore.h"

namespace Nav
{
void dtLocalBoundary::reset()
{
    m_center[0] = m_center[1] = m_center[2] = FLT_MAX;
    m_npolys = 0;
    m_nsegs = 0;
}

void dtLocalBoundary::addSegment(float dist, const float* s)
{
    // Kept sorted by distance; the farthest drops out when full. A tie with
    // the last goes after it, a tie further in before the equal one.
    int i = 0;
    if (m_nsegs > 0 && dist >= m_segs[m_nsegs - 1].d)
        i = m_nsegs;
    else
        while (i < m_nsegs && dist > m_segs[i].d)
            i++;
    if (i >= kMaxLocalSegs)
        return;
    // When the list is full, one entry fewer is moved and the last one is overwritten: with 8 held
    // and i = 3, min(5, 4) = 4 entries shift.
    const int moved = std::min(m_nsegs - i, kMaxLocalSegs - i - 1);
    if (moved > 0)
        std::memmove(&m_segs[i + 1], &m_segs[i], sizeof(Segment) * size_t(moved));
    m_segs[i].d = dist;
    std::memcpy(m_segs[i].s, s, sizeof(float) * 6);
    if (m_nsegs < kMaxLocalSegs)
        m_nsegs++;
}

void dtLocalBoundary::update(dtPolyRef ref, const float* pos, float collisionQueryRange, const dtNavMeshQuery* query,
                             const dtQueryFilter* filter)
{
    constexpr int kMaxSegsPerPoly = DT_VERTS_PER_POLYGON * 3;
    if (ref == 0 || query == nullptr || pos == nullptr || filter == nullptr)
    {
        reset();
        return;
    }
    std::memcpy(m_center, pos, sizeof(m_center));
    m_nsegs = 0;
    m_npolys = 0;
    query->findLocalNeighbourhood(ref, pos, collisionQueryRange, filter, m_polys, nullptr, &m_npolys, kMaxLocalPolys);
    // Range and distances are compared squared and in the xz plane only; height plays no part.
    const float rangeSqr = collisionQueryRange * collisionQueryRange;
    float segs[kMaxSegsPerPoly * 6];
    for (int j = 0; j < m_npolys; ++j)
    {
        int nsegs = 0;
        query->getPolyWallSegments(m_polys[j], filter, segs, nullptr, &nsegs, kMaxSegsPerPoly);
        for (int k = 0; k < nsegs; ++k)
        {
            const float* s = &segs[k * 6];
            float t;
            const float distSqr = dtDistancePtSegSqr2D(pos, s, s + 3, t);
            if (distSqr <= rangeSqr)
                addSegment(distSqr, s);
        }
    }
}

bool dtLocalBoundary::isValid(const dtNavMeshQuery* query, const dtQueryFilter* filter) const
{
    // No polygons counts as invalid, so a boundary that was reset does not pass.
    if (m_npolys == 0 || query == nullptr || query->getAttachedNavMesh() == nullptr)
        return false;
    const dtNavMesh* nav = query->getAttachedNavMesh();
    for (int i = 0; i < m_npolys; ++i)
    {
        const dtMeshTile* tile;
        const dtPoly* poly;
        if (dtStatusFailed(nav->getTileAndPolyByRef(m_polys[i], &tile, &poly)) ||
            !filter->passFilter(m_polys[i], tile, poly))
            return false;
    }
    return true;
}

} // namespace Nav
