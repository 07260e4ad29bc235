#pragma once

// Per-thread state of the general heaps that take their common path without a
// lock: free lists of small blocks by size class, and the thread's share of
// each heap's counters.
//
// A heap claims one of kMaxSlots slots; every thread has its own record of
// each slot. Only the owning thread writes its record; the counters are
// atomics so statistics can sum them from any thread (under the registry
// lock). A block freed on another thread simply joins that thread's list: the
// blocks are plain system blocks, owned by no thread. At thread exit the
// record's lists go back to the system and its counters are folded into the
// slot's retired totals; a heap that releases its slot drains every thread's
// lists for it (nobody may use a heap that is being destroyed).

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace ThreadCache
{
constexpr int kMaxSlots = 8;
constexpr size_t kGranule = 8;
// Blocks of 1 to kClassCount * kGranule bytes are kept, by their size in
// granules.
constexpr int kClassCount = 64;
constexpr size_t kMaxCachedSize = kGranule * kClassCount;
// Enough to absorb bursts; beyond it a free goes straight back to the system.
constexpr uint32_t kMaxBlocksPerClass = 64;

// Frees a cached block (the pointer handed out) to the system.
typedef void (*ReleaseBlock)(void* block);

struct FreeList
{
    void* head;
    uint32_t length;
};

struct SlotRecord
{
    std::atomic<int64_t> requested;
    std::atomic<int64_t> count;
    // The thread may grow its requested bytes up to here before the heap's
    // peak has to be looked at again (see NotePeak).
    std::atomic<int64_t> peakCheck;
    FreeList lists[kClassCount + 1];
};

struct ThreadRecord
{
    SlotRecord slots[kMaxSlots];
    ThreadRecord* next;
    ThreadRecord* prev;
};

struct Totals
{
    int64_t requested;
    int64_t count;
    int64_t peak;
};

// Null until the thread's first use, and again while its record is torn down.
inline constinit thread_local ThreadRecord* tRecord = nullptr;

// The calling thread's record, made on first use; null when it cannot be had
// (out of memory): callers then count through AddRetired.
ThreadRecord* CreateCurrent();
inline ThreadRecord* Current()
{
    ThreadRecord* record = tRecord;
    return __builtin_expect(record != nullptr, 1) ? record : CreateCurrent();
}

// -1 when every slot is taken.
int ClaimSlot(ReleaseBlock release);
// Drains every thread's lists for the slot and forgets its counters.
void ReleaseSlot(int slot);

// Counting without a thread record (and the peak check below).
void AddRetired(int slot, int64_t requested, int64_t count);
// Called when a thread's requested bytes pass its peakCheck: sums all threads,
// raises the slot's peak and sets the thread's next check point. Exact while
// only one thread allocates; with several, a peak reached by several threads
// growing at once between their checks can be missed.
void NotePeak(int slot, SlotRecord& record);
Totals Sum(int slot);

// Counts a block handed out on the owning thread; false when the thread's
// requested bytes passed its peak check (NotePeak is then due).
inline bool CountAllocationIsBelowPeakCheck(SlotRecord& record, size_t size)
{
    const int64_t requested = record.requested.load(std::memory_order_relaxed) + int64_t(size);
    record.requested.store(requested, std::memory_order_relaxed);
    record.count.store(record.count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return requested <= record.peakCheck.load(std::memory_order_relaxed);
}

// NotePeak, then block: lets an inline allocation path end in a jump. block
// is never null, and saying so spares the inline path's callers keeping their
// arguments for a fallback that this path never takes.
__attribute__((returns_nonnull)) void* NotePeakFor(int slot, SlotRecord& record, void* block);

inline void CountDeallocation(SlotRecord& record, size_t size)
{
    record.requested.store(record.requested.load(std::memory_order_relaxed) - int64_t(size), std::memory_order_relaxed);
    record.count.store(record.count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
}

// thread is the caller's record (Current()), or null.
inline void CountAllocation(ThreadRecord* thread, int slot, size_t size)
{
    if (thread == nullptr)
    {
        AddRetired(slot, int64_t(size), 1);
        return;
    }
    if (!CountAllocationIsBelowPeakCheck(thread->slots[slot], size))
        NotePeak(slot, thread->slots[slot]);
}

inline void CountDeallocation(ThreadRecord* thread, int slot, size_t size)
{
    if (thread == nullptr)
    {
        AddRetired(slot, -int64_t(size), -1);
        return;
    }
    CountDeallocation(thread->slots[slot], size);
}

// The class of a block with room for size bytes rounded up to whole
// granules (1 <= size <= kMaxCachedSize); class c holds blocks with room for
// at least c granules.
inline int ClassFor(size_t size)
{
    return int((size + kGranule - 1) / kGranule);
}

// A cached block keeps its list link in its first bytes; the rest stays
// poisoned under the address sanitizer, so a use after free is still caught.
inline void PoisonCached(void* block, size_t room)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + sizeof(void*), room - sizeof(void*));
#else
    (void)block;
    (void)room;
#endif
}

inline void UnpoisonCached(void* block, size_t size)
{
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
    (void)block;
    (void)size;
#endif
}
} // namespace ThreadCache
