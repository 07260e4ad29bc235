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
#include "Runtime/Core/Allocator/Internal/AllocationHeader.h"
#include "Runtime/Core/Allocator/Internal/PointerSet.h"
#include "Runtime/Core/Allocator/Internal/ThreadCache.h"
#include "Runtime/Core/Threads/RecursiveLock.h"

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

    // The common paths, inline so the memory manager's entry points reach
    // them without a virtual call. A block (alignment 16) from the calling
    // thread's lists, or null: no thread caches, no record yet, size 0 or too
    // big, or nothing cached; Allocate then does the rest.
    void* AllocateCached(size_t size) { return m_CounterSlot < 0 ? nullptr : PopCached(m_CounterSlot, size); }

    // Frees ptr into the calling thread's lists when it is a live block of
    // this heap that they keep; false, with nothing changed, otherwise.
    bool DeallocateCached(void* ptr) { return m_CounterSlot >= 0 && PushCached(m_CounterSlot, ptr); }

    // The same for a caller that knows this heap keeps thread caches.
    void* AllocateCachedKnownSlot(size_t size) { return PopCached(m_CounterSlot, size); }
    bool DeallocateCachedKnownSlot(void* ptr) { return PushCached(m_CounterSlot, ptr); }

    // Allocate(size, 16) and DeallocateIfOwned for a caller whose try of the
    // calling thread's lists has just failed: the lists are not tried again.
    void* AllocateAfterCacheMiss(size_t size);
    bool DeallocateIfOwnedAfterCacheMiss(void* ptr);

private:
    // Every block this heap makes with no padding has room for its size
    // rounded up to whole granules (Allocate and Reallocate ask the system
    // for that much), so a block is filed by the size in its header: the
    // list of class c only holds blocks with room for c granules.
    static size_t RoomFor(size_t size) { return (size + ThreadCache::kGranule - 1) & ~(ThreadCache::kGranule - 1); }

    void* PopCached(int slot, size_t size)
    {
        ThreadCache::ThreadRecord* thread = ThreadCache::tRecord;
        // size - 1 wraps for 0: a block of 0 bytes has no room for the list link.
        if (thread == nullptr || size - 1 >= ThreadCache::kMaxCachedSize)
            return nullptr;
        ThreadCache::SlotRecord& record = thread->slots[slot];
        ThreadCache::FreeList& list = record.lists[ThreadCache::ClassFor(size)];
        char* cached = static_cast<char*>(list.head);
        if (cached == nullptr)
            return nullptr;
        ThreadCache::UnpoisonCached(cached, size);
        list.head = *reinterpret_cast<void**>(cached);
        list.length -= 1;
        AllocationHeader::Write(cached, size, 0, m_Cookie);
        // A new peak is rare: it is looked at out of line, so this path needs no stack frame.
        if (ThreadCache::CountAllocationIsBelowPeakCheck(record, size))
            return cached;
        return ThreadCache::NotePeakFor(slot, record, cached);
    }

    bool PushCached(int slot, void* ptr)
    {
        // Also refuses null (a page start): page starts are owned through the side table.
        const uintptr_t address = reinterpret_cast<uintptr_t>(ptr);
        if ((address & 15) != 0 || (address & (AllocationHeader::kPageSize - 1)) == 0)
            return false;
        ThreadCache::ThreadRecord* thread = ThreadCache::tRecord;
        if (thread == nullptr)
            return false;
        const AllocationHeader::Fields fields = AllocationHeader::Read(ptr);
        // A block asked for with more bytes than any list keeps has at least
        // that much room: no need to check its tag here.
        if (fields.padding != 0 || fields.size - 1 >= ThreadCache::kMaxCachedSize ||
            fields.tag != AllocationHeader::ComputeTag(ptr, fields.size, m_Cookie))
            return false;
        ThreadCache::SlotRecord& record = thread->slots[slot];
        const int sizeClass = ThreadCache::ClassFor(size_t(fields.size));
        ThreadCache::FreeList& list = record.lists[sizeClass];
        if (list.length >= ThreadCache::kMaxBlocksPerClass)
            return false;
        AllocationHeader::ClearTag(ptr);
        ThreadCache::CountDeallocation(record, size_t(fields.size));
        *static_cast<void**>(ptr) = list.head;
        list.head = ptr;
        list.length += 1;
        ThreadCache::PoisonCached(ptr, size_t(sizeClass) * ThreadCache::kGranule);
        return true;
    }

    // Allocate past the lists: one system block per call.
    void* AllocateFromSystem(size_t size, size_t align);
    bool ContainsUnlocked(const void* ptr) const;
    void CountAllocation(size_t size);
    void CountDeallocation(size_t size);
    static void ReleaseCachedBlock(void* ptr);

    // Never taken twice by one thread: nothing under it calls back in.
    mutable RecursiveLock m_Mutex;
    uint32_t m_Cookie;
    // Live blocks that start a page: their header may not be read for a
    // foreign pointer, so they are looked up here instead.
    PointerSet m_PageStartBlocks;
};

class LowLevelAllocator;
extern template class OrvexDefaultAllocator<LowLevelAllocator>;
