/*
 * Keeps the batch records and answers from them who owns a view id: a peer holding batches of its
 * own tells only those from the server's, while otherwise the list AllocateBatch fills is read by
 * batch number.
 */
#include "ViewIDAllocator.h"

#include <algorithm>

void ViewIDAllocator::Reset(uint32_t batchSize, uint32_t minimumAllocatable, int serverPlayer, int ownPlayer)
{
    m_BatchSize = batchSize;
    m_MinimumAllocatable = minimumAllocatable;
    m_ServerPlayer = serverPlayer;
    m_OwnPlayer = ownPlayer;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_PendingRequests = 0;
}

void ViewIDAllocator::AddBatch(uint32_t batch)
{
    m_OwnBatches.push_back(batch);
    m_FreeRanges.emplace_back(batch * m_BatchSize, m_BatchSize);
}

uint32_t ViewIDAllocator::AllocateBatch(int player)
{
    m_BatchOwners.push_back(player);
    return uint32_t(m_BatchOwners.size() - 1);
}

int ViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.m_Kind == NetworkViewID::kScene)
        return m_ServerPlayer;
    // With a size of 50, id 120 falls in batch 2; a size of zero puts the id in batch 0 instead of
    // dividing by zero.
    const uint32_t batch = m_BatchSize == 0 ? 0 : id.m_ID / m_BatchSize;
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    const bool own = std::find(m_OwnBatches.begin(), m_OwnBatches.end(), batch) != m_OwnBatches.end();
    return own ? m_OwnPlayer : m_ServerPlayer;
}
