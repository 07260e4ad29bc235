#pragma once

// An agent's corridor: the polygons from its position to its target. Moving
// either end slides it along the ground and splices the polygons passed into
// the corridor, so that a path is only planned again when the corridor breaks.

#include <vector>

#include "Runtime/NavMesh/Detour/NavMeshQuery.h"

namespace Nav
{
class dtPathCorridor
{
public:
    bool init(int maxPath);
    void reset(dtPolyRef ref, const float* pos);
    void setCorridor(const float* target, const dtPolyRef* path, int npath);

    // The next corners of the straight way, without those the agent stands
    // on and ending at the first off-mesh connection.
    int findCorners(float* cornerVerts, uint8_t* cornerFlags, dtPolyRef* cornerPolys, int maxCorners,
                    const dtNavMeshQuery* navquery, const dtQueryFilter* filter, dtStatus* status = nullptr) const;
    // Shortcuts the corridor's start when the ground is clear towards next
    // (looking at most pathOptimizationRange ahead).
    void optimizePathVisibility(const float* next, float pathOptimizationRange, const dtNavMeshQuery* navquery,
                                const dtQueryFilter* filter);
    // The same, casting right up to next.
    void optimizePathVisibility(const float* next, const dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    bool movePosition(const float* npos, const dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    // Drops the corridor up to and over the connection; refs get the polygon
    // before it and the connection, and the ends of the crossing are returned.
    bool moveOverOffmeshConnection(dtPolyRef offMeshConRef, dtPolyRef* refs, float* startPos, float* endPos,
                                   const dtNavMeshQuery* navquery);
    // Searches a little way from the start for a cheaper route to the corridor's end.
    bool optimizePathTopology(dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    bool moveTargetPosition(const float* npos, const dtNavMeshQuery* navquery, const dtQueryFilter* filter);

    const float* getPos() const { return m_pos; }
    const float* getTarget() const { return m_target; }
    dtPolyRef getFirstPoly() const { return m_npath ? m_path[0] : 0; }
    dtPolyRef getLastPoly() const { return m_npath ? m_path[size_t(m_npath - 1)] : 0; }
    const dtPolyRef* getPath() const { return m_path.data(); }
    int getPathCount() const { return m_npath; }

private:
    float m_pos[3] = {0, 0, 0};
    float m_target[3] = {0, 0, 0};
    std::vector<dtPolyRef> m_path;
    int m_npath = 0;
    int m_maxPath = 0;
};

// Splicing the polygons a move visited into a corridor; each returns the new length.
int dtMergeCorridorStartMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);
int dtMergeCorridorEndMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);
int dtMergeCorridorStartShortcut(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);

} // namespace Nav
