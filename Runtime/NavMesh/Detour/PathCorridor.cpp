/*
 * Keeps an agent's list of polygons in step with its position and target as these slide over the
 * mesh. A move or search on the navigation query yields a short polygon list, and a merge function
 * splices it in at a polygon both lists share, or leaves the corridor alone when they share none.
 * init comes first, since it sizes the buffer; reset or setCorridor then fills it. The movers and
 * optimizers start their queries from an end of the list, so its first polygon must be the one
 * under m_pos and its last the one under m_target.
 */
#include "Runtime/NavMesh/Detour/PathCorridor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Nav
{
namespace PathCorridorCpp
{
// The last corridor polygon the visited list also holds, and where it holds it.
bool FurthestCommon(const dtPolyRef* path, int npath, const dtPolyRef* visited, int nvisited, bool fromEnd,
                    int& furthestPath, int& furthestVisited)
{
    // Scanning from the end finds the shared polygon nearest the target, so a changed start
    // replaces as much of the old corridor as it can; scanning from the front does the same for a
    // changed end.
    for (int step = 0; step < npath; ++step)
    {
        const int i = fromEnd ? npath - 1 - step : step;
        bool found = false;
        // There is no break on a match, so a polygon visited more than once is reported at its
        // earliest index: A in the visited list A B A gives 0.
        for (int j = nvisited - 1; j >= 0; --j)
            if (path[i] == visited[j])
            {
                furthestPath = i;
                furthestVisited = j;
                found = true;
            }
        if (found)
            return true;
    }
    return false;
}

// Moves the corridor from orig on to start at req, as far as it fits;
// returns how many polygons were kept.
int KeepTail(dtPolyRef* path, int npath, int maxPath, int req, int orig)
{
    // When the tail does not fit, its far end is cut: with maxPath 8, req 3 and a tail of 6, only
    // 5 polygons are kept.
    int size = std::max(0, npath - orig);
    if (req + size > maxPath)
        size = maxPath - req;
    // The ranges can overlap, hence memmove. Callers must write the new front after this, or they
    // would overwrite polygons still waiting to be moved.
    if (size > 0)
        std::memmove(path + req, path + orig, size_t(size) * sizeof(dtPolyRef));
    return size;
}

float Dist2D(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dz * dz);
}
} // namespace PathCorridorCpp

// The visited list runs from the old start to the new one, so it goes in reversed. Corridor A B C
// with visited A E shares A: req is 2, the tail B C moves to index 2 and the result is E A B C.
// Walking forward instead, visited A B shares B, req is 1 and the result is B C.
int dtMergeCorridorStartMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    int furthestPath = -1, furthestVisited = -1;
    if (!PathCorridorCpp::FurthestCommon(path, npath, visited, nvisited, true, furthestPath, furthestVisited))
        return npath;
    // The visited polygons, newest first, replace the corridor up to the common one.
    const int req = nvisited - furthestVisited;
    const int orig = std::min(furthestPath + 1, npath);
    const int size = PathCorridorCpp::KeepTail(path, npath, maxPath, req, orig);
    for (int i = 0; i < req; ++i)
        path[i] = visited[(nvisited - 1) - i];
    return req + size;
}

// What follows the shared polygon is replaced by what was visited after it. A B C with visited C D
// becomes A B C D; with visited C B it shortens to A B, because nothing comes after B.
int dtMergeCorridorEndMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    int furthestPath = -1, furthestVisited = -1;
    if (!PathCorridorCpp::FurthestCommon(path, npath, visited, nvisited, false, furthestPath, furthestVisited))
        return npath;
    const int ppos = furthestPath + 1;
    const int vpos = furthestVisited + 1;
    // In a nearly full corridor the room left limits the copy, so the list can end short of the
    // new target.
    const int count = std::min(nvisited - vpos, maxPath - ppos);
    if (count > 0)
        std::memcpy(path + ppos, visited + vpos, size_t(count) * sizeof(dtPolyRef));
    return ppos + count;
}

// Unlike after a move, the visited list leads forward from the corridor's start and is copied in
// order. A B C D with visited A E D shares D: req is 2, D moves to index 2 and the result is A E
// D.
int dtMergeCorridorStartShortcut(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited)
{
    int furthestPath = -1, furthestVisited = -1;
    if (!PathCorridorCpp::FurthestCommon(path, npath, visited, nvisited, true, furthestPath, furthestVisited))
        return npath;
    const int req = furthestVisited;
    // The shared polygon is the first one visited, so there is nothing to put in front of it.
    if (req <= 0)
        return npath;
    const int orig = furthestPath;
    const int size = PathCorridorCpp::KeepTail(path, npath, maxPath, req, orig);
    for (int i = 0; i < req; ++i)
        path[i] = visited[i];
    return req + size;
}

bool dtPathCorridor::init(int maxPath)
{
    if (maxPath <= 0)
        return false;
    m_path.assign(size_t(maxPath), 0);
    m_npath = 0;
    m_maxPath = maxPath;
    return true;
}

// Both ends land on pos, giving a corridor of one polygon. The buffer must already have been sized
// by init, as m_path[0] is written unchecked.
void dtPathCorridor::reset(dtPolyRef ref, const float* pos)
{
    std::memcpy(m_pos, pos, sizeof(m_pos));
    std::memcpy(m_target, pos, sizeof(m_target));
    m_path[0] = ref;
    m_npath = 1;
}

// m_pos is not touched, so path has to begin with the polygon under it. A path longer than
// m_maxPath loses its far end while m_target stays as given.
void dtPathCorridor::setCorridor(const float* target, const dtPolyRef* path, int npath)
{
    std::memcpy(m_target, target, sizeof(m_target));
    m_npath = std::min(npath, m_maxPath);
    std::memcpy(m_path.data(), path, size_t(m_npath) * sizeof(dtPolyRef));
}

int dtPathCorridor::findCorners(float* cornerVerts, uint8_t* cornerFlags, dtPolyRef* cornerPolys, int maxCorners,
                                const dtNavMeshQuery* navquery, const dtQueryFilter*, dtStatus* status) const
{
    constexpr float kMinTargetDist = 0.01f;
    int ncorners = 0;
    const dtStatus found = navquery->findStraightPath(m_pos, m_target, m_path.data(), m_npath, cornerVerts, cornerFlags,
                                                      cornerPolys, &ncorners, maxCorners);
    if (status != nullptr)
        *status = found;
    // Drop corners the agent already stands on (an off-mesh start stays).
    while (ncorners > 0)
    {
        // Only the xz distance counts, so a corner straight above or below the agent is dropped
        // too.
        const float dx = cornerVerts[0] - m_pos[0], dz = cornerVerts[2] - m_pos[2];
        if ((cornerFlags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0 ||
            dx * dx + dz * dz > kMinTargetDist * kMinTargetDist)
            break;
        ncorners--;
        if (ncorners > 0)
        {
            // The three output arrays run in parallel and must shift together; cornerVerts moves
            // by three floats per corner.
            std::memmove(cornerFlags, cornerFlags + 1, size_t(ncorners));
            std::memmove(cornerPolys, cornerPolys + 1, sizeof(dtPolyRef) * size_t(ncorners));
            std::memmove(cornerVerts, cornerVerts + 3, sizeof(float) * 3 * size_t(ncorners));
        }
    }
    // Nothing past an off-mesh connection is planned yet.
    for (int i = 0; i < ncorners; ++i)
        if ((cornerFlags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0)
        {
            // The connection's own corner stays as the last one: if the second of four corners
            // carries the flag, two are returned.
            ncorners = i + 1;
            break;
        }
    return ncorners;
}

void dtPathCorridor::optimizePathVisibility(const float* next, float pathOptimizationRange,
                                            const dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    float dist = PathCorridorCpp::Dist2D(m_pos, next);
    // This close to next there is no dependable direction to cast in.
    if (dist < 0.01f)
        return;
    // Look at most the range ahead.
    dist = std::min(dist + 0.01f, pathOptimizationRange);
    // A near corner is overshot so that the ray also tests the ground behind it: with next 5 away
    // and a range of 30, the scale is 30 / 5.01, about 5.99, and the goal lies just under 30 away.
    const float scale = pathOptimizationRange / dist;
    float goal[3];
    for (int k = 0; k < 3; ++k)
        goal[k] = m_pos[k] + (next[k] - m_pos[k]) * scale;

    optimizePathVisibility(goal, navquery, filter);
}

void dtPathCorridor::optimizePathVisibility(const float* goal, const dtNavMeshQuery* navquery,
                                            const dtQueryFilter* filter)
{
    if (m_npath == 0)
        return;
    constexpr int kMaxResults = 32;
    dtPolyRef res[kMaxResults];
    dtRaycastHit hit;
    hit.path = res;
    hit.maxPath = kMaxResults;
    navquery->raycast(m_path[0], m_pos, goal, filter, 0, &hit);
    // A ray that stayed in one polygon offers no shortcut, and one stopped by a wall before the
    // goal proves no clear way; both leave the corridor as it is.
    if (hit.pathCount > 1 && hit.t > 0.99f)
        m_npath = dtMergeCorridorStartShortcut(m_path.data(), m_npath, m_maxPath, res, hit.pathCount);
}

bool dtPathCorridor::movePosition(const float* npos, const dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    constexpr int kMaxVisited = 16;
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    const dtStatus status =
        navquery->moveAlongSurface(m_path[0], m_pos, npos, filter, result, visited, &nvisited, kMaxVisited);
    if (!dtStatusSucceed(status))
        return false;
    // The merge must precede the height query, which relies on m_path[0] being the polygon under
    // the new position.
    m_npath = dtMergeCorridorStartMoved(m_path.data(), m_npath, m_maxPath, visited, nvisited);
    // Stay on the ground of the (new) first polygon.
    float h = m_pos[1];
    navquery->getPolyHeight(m_path[0], result, &h);
    result[1] = h;
    std::memcpy(m_pos, result, sizeof(m_pos));
    return true;
}

// In the corridor A O B with O the connection, the loop ends at npos 2, refs become A and O, and B
// alone remains. A connection that is the last polygon gives false with the corridor intact, since
// there would be nothing to land on.
bool dtPathCorridor::moveOverOffmeshConnection(dtPolyRef offMeshConRef, dtPolyRef* refs, float* startPos, float* endPos,
                                               const dtNavMeshQuery* navquery)
{
    dtPolyRef prevRef = 0, polyRef = m_npath > 0 ? m_path[0] : 0;
    int npos = 0;
    while (npos < m_npath && polyRef != offMeshConRef)
    {
        prevRef = polyRef;
        polyRef = m_path[size_t(npos)];
        npos++;
    }
    if (npos == m_npath || polyRef != offMeshConRef)
        return false;
    std::memmove(m_path.data(), m_path.data() + npos, size_t(m_npath - npos) * sizeof(dtPolyRef));
    m_npath -= npos;
    refs[0] = prevRef;
    refs[1] = polyRef;
    const dtNavMesh* nav = navquery->getAttachedNavMesh();
    if (nav == nullptr || dtStatusFailed(nav->getOffMeshConnectionPolyEndPoints(refs[0], refs[1], startPos, endPos)))
        return false;
    // The agent is put at the far end only once the end points are known; the corridor has been
    // trimmed by then in either case.
    std::memcpy(m_pos, endPos, sizeof(m_pos));
    return true;
}

bool dtPathCorridor::optimizePathTopology(dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    // With two polygons or fewer there is nothing in between to replace.
    if (m_npath < 3)
        return false;
    constexpr int kMaxIter = 32;
    constexpr int kMaxRes = 32;
    dtPolyRef res[kMaxRes];
    int nres = 0;
    // This takes over the query's sliced search state, so navquery must not be one with another
    // search in progress.
    navquery->initSlicedFindPath(m_path[0], m_path[size_t(m_npath - 1)], m_pos, m_target, filter);
    navquery->updateSlicedFindPath(kMaxIter, nullptr);
    const dtStatus status = navquery->finalizeSlicedFindPathPartial(m_path.data(), m_npath, res, &nres, kMaxRes);
    if (!dtStatusSucceed(status) || nres <= 0)
        return false;
    m_npath = dtMergeCorridorStartShortcut(m_path.data(), m_npath, m_maxPath, res, nres);
    return true;
}

// The corridor must not be empty, because the move starts from the polygon at m_npath - 1. The
// target takes the height the surface move returns, without the separate height lookup that
// movePosition does.
bool dtPathCorridor::moveTargetPosition(const float* npos, const dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    constexpr int kMaxVisited = 16;
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    const dtStatus status = navquery->moveAlongSurface(m_path[size_t(m_npath - 1)], m_target, npos, filter, result,
                                                       visited, &nvisited, kMaxVisited);
    if (!dtStatusSucceed(status))
        return false;
    m_npath = dtMergeCorridorEndMoved(m_path.data(), m_npath, m_maxPath, visited, nvisited);
    std::memcpy(m_target, result, sizeof(m_target));
    return true;
}

} // namespace Nav
