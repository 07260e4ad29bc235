/*
 * Runs path searches from a fixed ring of slots, spreading their cost over several updates. A slot
 * goes from waiting (status 0) through in progress to finished, and becomes free when its result
 * is fetched or has waited too long. m_query holds the state of one sliced search, so m_queueHead
 * stays on a running search until it is done. init must succeed before request accepts anything.
 */
#include "Runtime/NavMesh/Detour/PathQueue.h"

#include <algorithm>
#include <cstring>

#include "Runtime/NavMesh/Detour/NavMeshCore.h"

namespace Nav
{
bool dtPathQueue::init(int maxPathSize, int maxSearchNodeCount, const dtNavMesh* nav)
{
    if (nav == nullptr || maxPathSize <= 0 || maxSearchNodeCount <= 0)
        return false;
    if (dtStatusFailed(m_query.init(nav, maxSearchNodeCount)))
        return false;
    m_nav = nav;
    m_maxPathSize = maxPathSize;
    // Requests still held are thrown away. m_nextHandle carries on, so a handle from before does
    // not match a new request.
    for (PathQuery& q : m_queue)
    {
        q = PathQuery();
        q.path.assign(size_t(maxPathSize), 0);
    }
    m_queueHead = 0;
    return true;
}

dtPathQueue::PathQuery* dtPathQueue::find(dtPathQueueRef ref)
{
    // Free slots carry this value, so without the check an invalid handle would match one of them.
    if (ref == DT_PATHQ_INVALID)
        return nullptr;
    for (PathQuery& q : m_queue)
        if (q.ref == ref)
            return &q;
    return nullptr;
}

void dtPathQueue::update(int maxIters)
{
    if (m_nav == nullptr)
        return;
    int iterCount = maxIters;
    for (int i = 0; i < kMaxQueue; ++i)
    {
        PathQuery& q = m_queue[m_queueHead % kMaxQueue];
        if (q.ref == DT_PATHQ_INVALID)
        {
            m_queueHead++;
            continue;
        }
        if (dtStatusSucceed(q.status) || dtStatusFailed(q.status))
        {
            // Results nobody claims are dropped after a while.
            if (++q.keepAlive > kMaxKeepAlive)
            {
                q.ref = DT_PATHQ_INVALID;
                q.status = 0;
            }
            m_queueHead++;
            continue;
        }
        if (q.status == 0)
        {
            // Taken before the search begins, so a mesh change made while it runs leaves the path
            // with an outdated stamp.
            q.stamp = m_nav->getChangeStamp();
            q.status = m_query.initSlicedFindPath(q.startRef, q.endRef, q.startPos, q.endPos, q.filter);
        }
        if (q.status & DT_IN_PROGRESS)
        {
            int iters = 0;
            q.status = m_query.updateSlicedFindPath(iterCount, &iters);
            // The rest of the budget goes to the next slots: with 100 iterations, a search that
            // needs 60 leaves 40 for the one after it.
            iterCount -= iters;
        }
        if (dtStatusSucceed(q.status))
            q.status = m_query.finalizeSlicedFindPath(q.path.data(), &q.npath, m_maxPathSize);
        // Out of budget: the search in progress goes on from here next time.
        if (iterCount <= 0)
            break;
        m_queueHead++;
    }
}

dtPathQueueRef dtPathQueue::request(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                    const dtQueryFilter* filter)
{
    if (m_nav == nullptr || startPos == nullptr || endPos == nullptr || filter == nullptr)
        return DT_PATHQ_INVALID;
    PathQuery* slot = nullptr;
    for (PathQuery& q : m_queue)
        if (q.ref == DT_PATHQ_INVALID)
        {
            slot = &q;
            break;
        }
    if (slot == nullptr)
        return DT_PATHQ_INVALID;
    const dtPathQueueRef ref = m_nextHandle++;
    // Handle 0 marks a free slot and is skipped when the counter wraps.
    if (m_nextHandle == DT_PATHQ_INVALID)
        m_nextHandle++;
    slot->ref = ref;
    std::memcpy(slot->startPos, startPos, sizeof(slot->startPos));
    std::memcpy(slot->endPos, endPos, sizeof(slot->endPos));
    slot->startRef = startRef;
    slot->endRef = endRef;
    slot->npath = 0;
    slot->status = 0;
    slot->keepAlive = 0;
    slot->stamp = 0;
    slot->stale = false;
    slot->filter = filter;
    return ref;
}

dtStatus dtPathQueue::getRequestStatus(dtPathQueueRef ref) const
{
    // A request not yet started has status 0 and is reported as in progress.
    for (const PathQuery& q : m_queue)
        if (q.ref != DT_PATHQ_INVALID && q.ref == ref)
            return q.status == 0 ? DT_IN_PROGRESS : q.status;
    return DT_FAILURE;
}

dtStatus dtPathQueue::getPathResult(dtPathQueueRef ref, dtPolyRef* path, int* pathSize, int maxPath, uint32_t* stamp)
{
    if (pathSize != nullptr)
        *pathSize = 0;
    PathQuery* q = find(ref);
    if (q == nullptr || pathSize == nullptr || (path == nullptr && maxPath > 0))
        return DT_FAILURE;
    if (!dtStatusSucceed(q->status) && !dtStatusFailed(q->status))
        return DT_FAILURE | DT_INVALID_PARAM; // still running: the result is not there yet
    const dtStatus details = q->status & DT_STATUS_DETAIL_MASK;
    const bool failed = dtStatusFailed(q->status);
    // If 40 polygons were found and maxPath is 32, the first 32 are copied and the status says the
    // buffer was too small. The slot is freed all the same, so the rest cannot be fetched later.
    const int n = std::min(q->npath, std::max(maxPath, 0));
    std::copy(q->path.begin(), q->path.begin() + n, path);
    *pathSize = n;
    if (stamp != nullptr)
        *stamp = q->stale ? 0 : q->stamp;
    q->ref = DT_PATHQ_INVALID;
    q->status = 0;
    if (failed)
        return DT_FAILURE | details;
    return DT_SUCCESS | details | (n < q->npath ? DT_BUFFER_TOO_SMALL : 0);
}

void dtPathQueue::markStale(dtPathQueueRef ref)
{
    // The search itself runs on; only the stamp handed out with its result changes.
    if (PathQuery* q = find(ref))
        q->stale = true;
}

} // namespace Nav
