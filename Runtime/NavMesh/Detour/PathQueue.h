#pragma once

// A queue of path searches run in slices under a per-update iteration budget,
// one search at a time on a query of its own. A search records the mesh's
// change stamp when it starts and hands it back with the path, so callers can
// tell a path planned before a change; a search can also be marked stale,
// and its result then carries stamp 0. Main thread only.

#include <vector>

#include "Runtime/NavMesh/Detour/NavMeshQuery.h"

namespace Nav
{
using dtPathQueueRef = uint32_t;
constexpr dtPathQueueRef DT_PATHQ_INVALID = 0;

class dtPathQueue
{
public:
    static constexpr int kMaxQueue = 8;     // searches held at once
    static constexpr int kMaxKeepAlive = 2; // updates an unclaimed result is kept

    dtPathQueue() = default;
    dtPathQueue(const dtPathQueue&) = delete;
    dtPathQueue& operator=(const dtPathQueue&) = delete;

    bool init(int maxPathSize, int maxSearchNodeCount, const dtNavMesh* nav);
    void update(int maxIters);

    // DT_PATHQ_INVALID when every slot is taken. The filter must outlive the search.
    dtPathQueueRef request(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                           const dtQueryFilter* filter);
    // In progress, succeeded or failed (also for an unknown reference).
    dtStatus getRequestStatus(dtPathQueueRef ref) const;
    // Copies the finished path out and frees the slot; stamp gets the mesh's
    // change stamp at the search's start (0 when marked stale).
    dtStatus getPathResult(dtPathQueueRef ref, dtPolyRef* path, int* pathSize, int maxPath, uint32_t* stamp = nullptr);
    void markStale(dtPathQueueRef ref);

    dtNavMeshQuery* getNavQuery() { return &m_query; }
    const dtNavMeshQuery* getNavQuery() const { return &m_query; }

private:
    struct PathQuery
    {
        dtPathQueueRef ref = DT_PATHQ_INVALID;
        float startPos[3] = {0, 0, 0}, endPos[3] = {0, 0, 0};
        dtPolyRef startRef = 0, endRef = 0;
        std::vector<dtPolyRef> path;
        int npath = 0;
        dtStatus status = 0;
        int keepAlive = 0;
        uint32_t stamp = 0;
        bool stale = false;
        const dtQueryFilter* filter = nullptr;
    };
    PathQuery* find(dtPathQueueRef ref);

    const dtNavMesh* m_nav = nullptr;
    dtNavMeshQuery m_query;
    PathQuery m_queue[kMaxQueue];
    dtPathQueueRef m_nextHandle = 1;
    int m_maxPathSize = 0;
    int m_queueHead = 0;
};

} // namespace Nav
