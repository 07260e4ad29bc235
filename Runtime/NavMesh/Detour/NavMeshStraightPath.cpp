// String pulling: the funnel walks the portals of a polygon corridor and
// keeps a corner wherever the way has to bend round a portal end.

#include <cmath>
#include <cstring>

#include "Runtime/NavMesh/Detour/NavMeshQuery.h"

namespace Nav
{
namespace NavMeshStraightPathCpp
{
// Twice the signed area of the triangle in xz; height is ignored. With a at the origin and b at z
// = 1, a point c at x = 1 gives +1 and one at x = -1 gives -1, so the sign tells on which side of
// the line a-b the point c lies.
float TriArea2D(const float* a, const float* b, const float* c)
{
    const float abx = b[0] - a[0], abz = b[2] - a[2];
    const float acx = c[0] - a[0], acz = c[2] - a[2];
    return acx * abz - abx * acz;
}

// Corners closer than this count as one.
bool SamePoint(const float* a, const float* b)
{
    // The distance is taken in 3D, so two points above each other stay separate corners. Both
    // sides are squared to avoid a root.
    constexpr float kEpsilon = 1.0f / 16384.0f;
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz < kEpsilon * kEpsilon;
}

bool Finite3(const float* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

float PerpXZ(const float* u, const float* v)
{
    return u[2] * v[0] - u[0] * v[2];
}

// Solves for the crossing of two lines in xz: s runs along ap-aq, t along bp-bq. Neither is
// limited to 0..1, so true only means that the lines are not close to parallel. For (0,0)-(0,4)
// and (-1,1)-(3,1), d is 16 and both s and t are 4 / 16 = 0.25, which is the point (0,1).
bool IntersectSegSeg2D(const float* ap, const float* aq, const float* bp, const float* bq, float& s, float& t)
{
    const float u[3] = {aq[0] - ap[0], aq[1] - ap[1], aq[2] - ap[2]};
    const float v[3] = {bq[0] - bp[0], bq[1] - bp[1], bq[2] - bp[2]};
    const float w[3] = {ap[0] - bp[0], ap[1] - bp[1], ap[2] - bp[2]};
    const float d = PerpXZ(u, v);
    if (std::fabs(d) < 1e-6f)
        return false;
    s = PerpXZ(v, w) / d;
    t = PerpXZ(u, w) / d;
    return true;
}

void Lerp(float* out, const float* a, const float* b, float t)
{
    for (int k = 0; k < 3; ++k)
        out[k] = a[k] + (b[k] - a[k]) * t;
}

// A repeated corner only takes the later flags and polygon. DT_IN_PROGRESS
// while there is room and the end has not been reached.
template <class Out>
dtStatus AppendCorner(const float* pos, uint8_t flags, dtPolyRef ref, Out& out)
{
    if (out.count > 0 && SamePoint(&out.points[(out.count - 1) * 3], pos))
    {
        if (out.flags != nullptr)
            out.flags[out.count - 1] = flags;
        if (out.refs != nullptr)
            out.refs[out.count - 1] = ref;
        return DT_IN_PROGRESS;
    }
    std::memcpy(&out.points[out.count * 3], pos, sizeof(float) * 3);
    if (out.flags != nullptr)
        out.flags[out.count] = flags;
    if (out.refs != nullptr)
        out.refs[out.count] = ref;
    out.count++;
    // The test comes after the write, so the corner that fills the buffer is the one that reports
    // it. DT_BUFFER_TOO_SMALL therefore means that the buffer is full, not that a corner was lost.
    if (flags == DT_STRAIGHTPATH_END || out.count >= out.max)
        return DT_SUCCESS | (out.count >= out.max ? DT_BUFFER_TOO_SMALL : 0);
    return DT_IN_PROGRESS;
}
} // namespace NavMeshStraightPathCpp

dtStatus dtNavMeshQuery::closestPointOnPolyBoundary(dtPolyRef ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile;
    const dtPoly* poly;
    if (m_nav == nullptr || pos == nullptr || closest == nullptr || !NavMeshStraightPathCpp::Finite3(pos) ||
        dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    float verts[DT_VERTS_PER_POLYGON * 3];
    float edgeDist[DT_VERTS_PER_POLYGON];
    float edgeT[DT_VERTS_PER_POLYGON];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i)
        std::memcpy(&verts[i * 3], &tile->verts[poly->verts[i] * 3], sizeof(float) * 3);
    // Each edge runs from vertex i to vertex i + 1.
    for (int i = 0; i < nv; ++i)
        edgeDist[i] = dtDistancePtSegSqr2D(pos, &verts[i * 3], &verts[((i + 1) % nv) * 3], edgeT[i]);
    // A two-vertex polygon has no inside and goes straight to the edge search. A point over the
    // polygon is returned with its own height, not that of the surface.
    if (nv >= 3 && dtPointInPolygon(pos, verts, nv))
    {
        std::memcpy(closest, pos, sizeof(float) * 3);
        return DT_SUCCESS;
    }
    int best = 0;
    // The strict comparison keeps the lowest edge index on a tie, as when pos is nearest to a
    // shared vertex.
    for (int i = 1; i < nv; ++i)
        if (edgeDist[i] < edgeDist[best])
            best = i;
    // Reuses the parameter found with the distance, so the height comes from the edge rather than
    // from pos.
    NavMeshStraightPathCpp::Lerp(closest, &verts[best * 3], &verts[((best + 1) % nv) * 3], edgeT[best]);
    return DT_SUCCESS;
}

dtStatus dtNavMeshQuery::getPortalPoints(dtPolyRef from, dtPolyRef to, float* left, float* right, uint8_t* fromType,
                                         uint8_t* toType) const
{
    const dtMeshTile* fromTile;
    const dtPoly* fromPoly;
    const dtMeshTile* toTile;
    const dtPoly* toPoly;
    if (m_nav == nullptr || dtStatusFailed(m_nav->getTileAndPolyByRef(from, &fromTile, &fromPoly)) ||
        dtStatusFailed(m_nav->getTileAndPolyByRef(to, &toTile, &toPoly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    // The types are written before the portal is looked up, so they are set even if that lookup
    // fails.
    if (fromType != nullptr)
        *fromType = fromPoly->getType();
    if (toType != nullptr)
        *toType = toPoly->getType();
    return getPortalPoints(from, fromPoly, fromTile, to, toPoly, toTile, left, right);
}

// Adds a corner where the leg from the last written corner to endPos crosses each portal from
// startIdx up to, but not including, endIdx. Portal i joins path[i] and path[i + 1]. At least one
// corner must already be in out, and equal indices add nothing.
dtStatus dtNavMeshQuery::appendPortals(int startIdx, int endIdx, const float* endPos, const dtPolyRef* path,
                                       StraightPathOut& out, int options) const
{
    using namespace NavMeshStraightPathCpp;
    float startPos[3];
    // Read once before the loop, because the last corner changes as crossings are added and all of
    // them must lie on the same leg.
    std::memcpy(startPos, &out.points[(out.count - 1) * 3], sizeof(startPos));
    for (int i = startIdx; i < endIdx; ++i)
    {
        const dtMeshTile* fromTile;
        const dtPoly* fromPoly;
        const dtMeshTile* toTile;
        const dtPoly* toPoly;
        if (dtStatusFailed(m_nav->getTileAndPolyByRef(path[i], &fromTile, &fromPoly)) ||
            dtStatusFailed(m_nav->getTileAndPolyByRef(path[i + 1], &toTile, &toPoly)))
            return DT_FAILURE | DT_INVALID_PARAM;
        float left[3], right[3];
        if (dtStatusFailed(getPortalPoints(path[i], fromPoly, fromTile, path[i + 1], toPoly, toTile, left, right)))
            break;
        // With both crossing options set, this test still applies, so only changes of area add
        // corners.
        if ((options & DT_STRAIGHTPATH_AREA_CROSSINGS) != 0 && fromPoly->getArea() == toPoly->getArea())
            continue;
        float s, t;
        if (IntersectSegSeg2D(startPos, endPos, left, right, s, t))
        {
            float pt[3];
            // Interpolating along the portal gives the corner the height of the polygon edge, not
            // that of the straight leg.
            Lerp(pt, left, right, t);
            const dtStatus stat = AppendCorner(pt, 0, path[i + 1], out);
            if (stat != DT_IN_PROGRESS)
                return stat;
        }
    }
    return DT_IN_PROGRESS;
}

dtStatus dtNavMeshQuery::findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path,
                                          int pathSize, float* straightPath, uint8_t* straightPathFlags,
                                          dtPolyRef* straightPathRefs, int* straightPathCount, int maxStraightPath,
                                          int options) const
{
    using namespace NavMeshStraightPathCpp;
    if (straightPathCount == nullptr)
        return DT_FAILURE | DT_INVALID_PARAM;
    *straightPathCount = 0;
    if (m_nav == nullptr || startPos == nullptr || endPos == nullptr || !Finite3(startPos) || !Finite3(endPos) ||
        path == nullptr || pathSize <= 0 || path[0] == 0 || straightPath == nullptr || maxStraightPath <= 0)
        return DT_FAILURE | DT_INVALID_PARAM;

    // The count lives in out while the corners are written, so every exit from here on that has
    // written corners must copy it to straightPathCount.
    StraightPathOut out{straightPath, straightPathFlags, straightPathRefs, 0, maxStraightPath};
    const bool crossings = (options & (DT_STRAIGHTPATH_AREA_CROSSINGS | DT_STRAIGHTPATH_ALL_CROSSINGS)) != 0;
    float closestStart[3], closestEnd[3];
    // Both ends are pulled onto the corridor first. A goal outside the last polygon is replaced by
    // the nearest point on its outline.
    if (dtStatusFailed(closestPointOnPolyBoundary(path[0], startPos, closestStart)) ||
        dtStatusFailed(closestPointOnPolyBoundary(path[pathSize - 1], endPos, closestEnd)))
        return DT_FAILURE | DT_INVALID_PARAM;

    dtStatus stat = AppendCorner(closestStart, DT_STRAIGHTPATH_START, path[0], out);
    if (stat != DT_IN_PROGRESS)
    {
        *straightPathCount = out.count;
        return stat;
    }

    if (pathSize > 1)
    {
        // The funnel is the wedge from apex through portalLeft and portalRight. Each side
        // remembers the portal that set it and the polygon entered there, since the two sides may
        // come from different portals and either may become the next corner.
        float apex[3], portalLeft[3], portalRight[3];
        std::memcpy(apex, closestStart, sizeof(apex));
        std::memcpy(portalLeft, apex, sizeof(apex));
        std::memcpy(portalRight, apex, sizeof(apex));
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        uint8_t leftPolyType = 0, rightPolyType = 0;
        dtPolyRef leftPolyRef = path[0], rightPolyRef = path[0];

        // One side of the funnel crossed the other: that side's end becomes
        // a corner and the funnel starts again from it.
        auto newApex = [&](const float* corner, int index, dtPolyRef ref, uint8_t type)
        {
            if (crossings)
            {
                // Crossings go in before the corner, both to keep the corners in travel order and
                // because appendPortals starts from the last one written. With apexIndex 0 and
                // index 3 it tests portals 0, 1 and 2; portal 3 holds the corner itself.
                const dtStatus portals = appendPortals(apexIndex, index, corner, path, out, options);
                if (portals != DT_IN_PROGRESS)
                    return portals;
            }
            std::memcpy(apex, corner, sizeof(apex));
            apexIndex = index;
            uint8_t flags = 0;
            // A zero ref marks a side that was set by the goal rather than by a portal, so this
            // corner ends the path.
            if (ref == 0)
                flags = DT_STRAIGHTPATH_END;
            else if (type == DT_POLYTYPE_OFFMESH_CONNECTION)
                flags = DT_STRAIGHTPATH_OFFMESH_CONNECTION;
            const dtStatus appended = AppendCorner(apex, flags, ref, out);
            // Collapsing both sides onto the apex lets the next portal set them afresh, through
            // the SamePoint tests below.
            std::memcpy(portalLeft, apex, sizeof(apex));
            std::memcpy(portalRight, apex, sizeof(apex));
            leftIndex = apexIndex;
            rightIndex = apexIndex;
            return appended;
        };

        for (int i = 0; i < pathSize; ++i)
        {
            float left[3], right[3];
            uint8_t toType = DT_POLYTYPE_GROUND;
            if (i + 1 < pathSize)
            {
                uint8_t fromType;
                if (dtStatusFailed(getPortalPoints(path[i], path[i + 1], left, right, &fromType, &toType)))
                {
                    // The corridor breaks after path[i]: end at its point nearest the goal.
                    if (dtStatusFailed(closestPointOnPolyBoundary(path[i], endPos, closestEnd)))
                    {
                        *straightPathCount = out.count;
                        return DT_FAILURE | DT_INVALID_PARAM;
                    }
                    if (crossings)
                        appendPortals(apexIndex, i, closestEnd, path, out, options);
                    AppendCorner(closestEnd, 0, path[i], out);
                    *straightPathCount = out.count;
                    // The last corner has no end flag here; DT_PARTIAL_RESULT tells the caller
                    // that the goal was not reached.
                    return DT_SUCCESS | DT_PARTIAL_RESULT | (out.count >= out.max ? DT_BUFFER_TOO_SMALL : 0);
                }
                // A start right on the first portal would make a degenerate funnel.
                if (i == 0)
                {
                    float t;
                    if (dtDistancePtSegSqr2D(apex, left, right, t) < 0.001f * 0.001f)
                        continue;
                }
            }
            else
            {
                // The goal acts as a portal of zero width, so the last round bends the path round
                // any side that still blocks the direct line.
                std::memcpy(left, closestEnd, sizeof(left));
                std::memcpy(right, closestEnd, sizeof(right));
            }

            // The right end is taken only if it does not widen the funnel. In (x, z), with the
            // apex at the origin and sides at (-1,2) and (1,2), a new right end at (0.5,3) gives
            // -2 here and 4 against the left side, so it narrows the funnel. One at (-2,3) gives
            // -7 and -1: it has passed the left side, whose end becomes the corner.
            if (TriArea2D(apex, portalRight, right) <= 0.0f)
            {
                if (SamePoint(apex, portalRight) || TriArea2D(apex, portalLeft, right) > 0.0f)
                {
                    std::memcpy(portalRight, right, sizeof(right));
                    rightPolyRef = i + 1 < pathSize ? path[i + 1] : 0;
                    rightPolyType = toType;
                    rightIndex = i;
                }
                else
                {
                    stat = newApex(portalLeft, leftIndex, leftPolyRef, leftPolyType);
                    if (stat != DT_IN_PROGRESS)
                    {
                        *straightPathCount = out.count;
                        return stat;
                    }
                    // The scan resumes at the portal after the corner. If the left side came from
                    // portal 2 and i had reached 5, the next round looks at portal 3 again,
                    // because the portals between were judged from the old apex.
                    i = apexIndex;
                    continue;
                }
            }

            // The mirror of the right side, with the signs reversed. It runs after the right side
            // has been updated, so it compares against the new portalRight.
            if (TriArea2D(apex, portalLeft, left) >= 0.0f)
            {
                if (SamePoint(apex, portalLeft) || TriArea2D(apex, portalRight, left) < 0.0f)
                {
                    std::memcpy(portalLeft, left, sizeof(left));
                    leftPolyRef = i + 1 < pathSize ? path[i + 1] : 0;
                    leftPolyType = toType;
                    leftIndex = i;
                }
                else
                {
                    stat = newApex(portalRight, rightIndex, rightPolyRef, rightPolyType);
                    if (stat != DT_IN_PROGRESS)
                    {
                        *straightPathCount = out.count;
                        return stat;
                    }
                    i = apexIndex;
                    continue;
                }
            }
        }

        // The loop adds crossings only when it makes a corner, so those on the final leg to the
        // goal are still to be added.
        if (crossings)
        {
            stat = appendPortals(apexIndex, pathSize - 1, closestEnd, path, out, options);
            if (stat != DT_IN_PROGRESS)
            {
                *straightPathCount = out.count;
                return stat;
            }
        }
    }

    // If the funnel already made the goal a corner, this one merges with it, so the goal is not
    // listed twice.
    AppendCorner(closestEnd, DT_STRAIGHTPATH_END, 0, out);
    *straightPathCount = out.count;
    return DT_SUCCESS | (out.count >= out.max ? DT_BUFFER_TOO_SMALL : 0);
}

} // namespace Nav
