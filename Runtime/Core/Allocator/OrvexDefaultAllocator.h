#pragma once

// The general heap behind most labels ("ALLOC_DEFAULT", "ALLOC_GAMEOBJECT",
// "ALLOC_GFX", "ALLOC_PROFILER"): one system block per allocation, with a
// tagged header in front (see Internal/AllocationHeader.h) that makes the
// ownership test O(1) and safe for foreign pointers. Sizes are 64-bit
// throughout. Thread-safe: the counters sit behind a mutex; system
// calls happen outside it. With thread caches enabled, small blocks come from
// per-thread free lists and the counters are kept per thread (see
// Internal/ThreadCache.h): the common path takes no lock.

#include <mutex>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/Internal/PointerSet.h"

template <class LLAllocator>
class OrvexDefaultAllocator : public BaseAllocator
{
public:
    explicit OrvexDefaultAllocator(const char* name);
    ~OrvexDefaultAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;
    const void* GetAllocationHeader(const void* ptr) const override;
    bool DeallocateIfOwned(void* ptr) override;

    // Serves small blocks from per-thread lists from now on; false when no
    // slot is left (the allocator then stays on its locked path). Only while
    // the allocator has no live blocks.
    bool EnableThreadCaches();
    bool UsesThreadCaches() const { return m_CounterSlot >= 0; }

    // Counted per block in the bookkeeping and reserved bytes.
    static constexpr size_t kBookKeepingPerBlock = 19;

private:
    bool ContainsUnlocked(const void* ptr) const;
    void CountAllocation(size_t size);
    void CountDeallocation(size_t size);
    static void ReleaseCachedBlock(void* ptr);

    // Never taken twice by one thread: nothing under it calls back in.
    mutable std::mutex m_Mutex;
    uint32_t m_Cookie;
    // Live blocks that start a page: their header may not be read for a
    // foreign pointer, so they are looked up here instead.
    PointerSet m_PageStartBlocks;
};

class LowLevelAllocator;
extern template class OrvexDefaultAllocator<LowLevelAllocator>;
