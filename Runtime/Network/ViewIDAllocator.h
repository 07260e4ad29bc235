#pragma once

// Which player owns an allocated view id. The server hands ids out in
// batches: batch n covers n * size .. n * size + size - 1. A server records
// the owner of every batch it gave; a client records the batches it got.

#include <cstdint>
#include <utility>
#include <vector>

#include "NetworkViewID.h"

class ViewIDAllocator
{
public:
    void Reset(uint32_t batchSize, uint32_t minimumAllocatable, int serverPlayer, int ownPlayer);
    // A batch received from the server: its ids become free to allocate.
    void AddBatch(uint32_t batch);
    // The server's side: the player now owns the next batch.
    uint32_t AllocateBatch(int player);
    int FindOwner(const NetworkViewID& id) const;

    uint32_t GetBatchSize() const { return m_BatchSize; }
    uint32_t GetMinimumAllocatable() const { return m_MinimumAllocatable; }
    // Batches a new client gets with its initialisation: enough for the minimum.
    uint32_t GetInitialBatchCount() const
    {
        return (m_BatchSize == 0 ? 0 : (m_MinimumAllocatable - 1) / m_BatchSize) + 1;
    }
    const std::vector<uint32_t>& GetOwnBatches() const { return m_OwnBatches; }
    const std::vector<std::pair<uint32_t, uint32_t>>& GetFreeRanges() const { return m_FreeRanges; }
    int m_PendingRequests = 0;

private:
    std::vector<int> m_BatchOwners;
    std::vector<uint32_t> m_OwnBatches;
    std::vector<std::pair<uint32_t, uint32_t>> m_FreeRanges;
    uint32_t m_BatchSize = 50;
    uint32_t m_MinimumAllocatable = 100;
    int m_OwnPlayer = -1;
    int m_ServerPlayer = 0;
};
