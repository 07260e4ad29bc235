/*
 * Keeps the registry behind the per-thread block caches: which slots are claimed, which thread
 * records exist, and the totals left by exited threads. A record is created on a thread's first
 * use, linked into a global list, and folded into the slot totals by a pthread key destructor at
 * thread exit. Statistics add the retired totals to the counters of all linked records under one
 * lock, while owning threads update their own counters without it.
 */
#include "Runtime/Core/Allocator/Internal/ThreadCache.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "Runtime/Core/Threads/RecursiveLock.h"

namespace ThreadCache
{
namespace
{
struct SlotState
{
    bool claimed;
    ReleaseBlock release;
    // Counts of threads that have exited (or counted without a record).
    int64_t retiredRequested;
    // One thread's share may be negative when it frees blocks counted on another thread; the sum
    // over all threads and the retired part still balances.
    int64_t retiredCount;
    int64_t peak;
};

// Guards the thread list, the slot table and every record's lists when
// another thread than the owner touches them. Never held while calling into a
// heap (release hands blocks straight to the system).
constinit RecursiveLock gRegistryMutex;
constinit ThreadRecord* gFirstRecord = nullptr;
constinit SlotState gSlots[kMaxSlots] = {};
constinit pthread_key_t gExitKey = 0;
constinit bool gExitKeyMade = false;

// Set once the thread's record is gone: blocks freed by later exit handlers go
// straight to the system instead of making a new record nobody would free.
constinit thread_local bool tTornDown = false;

void DrainLists(SlotRecord& record, ReleaseBlock release)
{
    for (FreeList& list : record.lists)
    {
        void* block = list.head;
        while (block != nullptr)
        {
            // The link lies inside the block, so it is read before release gives the memory away.
            void* next = *static_cast<void**>(block);
            release(block);
            block = next;
        }
        list.head = nullptr;
        list.length = 0;
    }
}

// The lock keeps the list of records stable but not the counters, which their owners may change
// during the loop; the sum is a snapshot.
int64_t SumRequestedLocked(int slot)
{
    int64_t total = gSlots[slot].retiredRequested;
    for (ThreadRecord* thread = gFirstRecord; thread != nullptr; thread = thread->next)
        total += thread->slots[slot].requested.load(std::memory_order_relaxed);
    return total;
}

void RaisePeakLocked(int slot)
{
    gSlots[slot].peak = std::max(gSlots[slot].peak, SumRequestedLocked(slot));
}

void DestroyRecord(void* value)
{
    ThreadRecord* record = static_cast<ThreadRecord*>(value);
    // Cleared before the record is freed, so Current() on this thread goes to CreateCurrent, which
    // then returns null because of tTornDown.
    tRecord = nullptr;
    tTornDown = true;
    {
        std::lock_guard<RecursiveLock> lock(gRegistryMutex);
        for (int slot = 0; slot < kMaxSlots; ++slot)
        {
            SlotState& state = gSlots[slot];
            SlotRecord& mine = record->slots[slot];
            // An unclaimed slot has no release function to call, and ReleaseSlot has already
            // emptied its lists and counters.
            if (!state.claimed)
                continue;
            state.retiredRequested += mine.requested.load(std::memory_order_relaxed);
            state.retiredCount += mine.count.load(std::memory_order_relaxed);
            DrainLists(mine, state.release);
        }
        if (record->prev != nullptr)
            record->prev->next = record->next;
        else
            gFirstRecord = record->next;
        if (record->next != nullptr)
            record->next->prev = record->prev;
    }
    std::free(record);
}
} // namespace

ThreadRecord* CreateCurrent()
{
    if (tTornDown)
        return nullptr;
    {
        std::lock_guard<RecursiveLock> lock(gRegistryMutex);
        // Made under the lock so that only one thread creates the key. A failure leaves the flag
        // false, and the next call tries again.
        if (!gExitKeyMade)
            gExitKeyMade = pthread_key_create(&gExitKey, DestroyRecord) == 0;
        if (!gExitKeyMade)
            return nullptr;
    }
    // Zeroed memory gives empty lists, null links and zero counters. With peakCheck at 0, the
    // first counted allocation leads to NotePeak.
    ThreadRecord* record = static_cast<ThreadRecord*>(std::calloc(1, sizeof(ThreadRecord)));
    if (record == nullptr)
        return nullptr;
    // Done before the record is linked, so a failure here needs no unlinking.
    if (pthread_setspecific(gExitKey, record) != 0)
    {
        std::free(record);
        return nullptr;
    }
    {
        std::lock_guard<RecursiveLock> lock(gRegistryMutex);
        record->next = gFirstRecord;
        if (gFirstRecord != nullptr)
            gFirstRecord->prev = record;
        gFirstRecord = record;
    }
    tRecord = record;
    return record;
}

int ClaimSlot(ReleaseBlock release)
{
    std::lock_guard<RecursiveLock> lock(gRegistryMutex);
    for (int slot = 0; slot < kMaxSlots; ++slot)
    {
        if (!gSlots[slot].claimed)
        {
            gSlots[slot] = SlotState{true, release, 0, 0, 0};
            return slot;
        }
    }
    return -1;
}

void ReleaseSlot(int slot)
{
    std::lock_guard<RecursiveLock> lock(gRegistryMutex);
    for (ThreadRecord* thread = gFirstRecord; thread != nullptr; thread = thread->next)
    {
        SlotRecord& record = thread->slots[slot];
        // Draining needs the slot's release function, so the slot state is reset only after the
        // loop. The counters are zeroed so that the next heap to claim this slot starts from
        // nothing.
        DrainLists(record, gSlots[slot].release);
        record.requested.store(0, std::memory_order_relaxed);
        record.count.store(0, std::memory_order_relaxed);
        record.peakCheck.store(0, std::memory_order_relaxed);
    }
    gSlots[slot] = SlotState{};
}

// Both amounts are deltas and are negative for a deallocation.
void AddRetired(int slot, int64_t requested, int64_t count)
{
    std::lock_guard<RecursiveLock> lock(gRegistryMutex);
    gSlots[slot].retiredRequested += requested;
    gSlots[slot].retiredCount += count;
    RaisePeakLocked(slot);
}

void NotePeak(int slot, SlotRecord& record)
{
    std::lock_guard<RecursiveLock> lock(gRegistryMutex);
    const int64_t total = SumRequestedLocked(slot);
    SlotState& state = gSlots[slot];
    state.peak = std::max(state.peak, total);
    // Others unchanged, this thread may grow by the headroom before a new peak.
    record.peakCheck.store(record.requested.load(std::memory_order_relaxed) + (state.peak - total),
                           std::memory_order_relaxed);
}

void* NotePeakFor(int slot, SlotRecord& record, void* block)
{
    NotePeak(slot, record);
    return block;
}

Totals Sum(int slot)
{
    std::lock_guard<RecursiveLock> lock(gRegistryMutex);
    Totals totals{gSlots[slot].retiredRequested, gSlots[slot].retiredCount, 0};
    for (ThreadRecord* thread = gFirstRecord; thread != nullptr; thread = thread->next)
    {
        totals.requested += thread->slots[slot].requested.load(std::memory_order_relaxed);
        totals.count += thread->slots[slot].count.load(std::memory_order_relaxed);
    }
    // The stored peak is raised only at check points, so the current total may be above it.
    totals.peak = std::max(gSlots[slot].peak, totals.requested);
    return totals;
}
} // namespace ThreadCache
