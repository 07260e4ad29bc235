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
    // thread's lists, or null: no thread caches, no record yet, too big, or
    // nothing cached; Allocate then does the rest.
    void* AllocateCached(size_t size)
    {
        const int slot = m_CounterSlot;
        ThreadCache::ThreadRecord* thread = ThreadCache::tRecord;
        if (slot < 0 || thread == nullptr || size > ThreadCache::kMaxCachedSize)
            return nullptr;
        const int sizeClass = ThreadCache::ClassFor(size);
        ThreadCache::FreeList* lists = thread->slots[slot].lists;
        // The system rounds requests up, so blocks freed after requests of
        // this size mostly sit one class up: that list first.
        ThreadCache::FreeList* list = &lists[sizeClass < ThreadCache::kClassCount ? sizeClass + 1 : sizeClass];
        if (list->head == nullptr)
            list = &lists[sizeClass];
        char* cached = static_cast<char*>(list->head);
        if (cached == nullptr)
            return nullptr;
        ThreadCache::UnpoisonCached(cached, size);
        list->head = *reinterpret_cast<void**>(cached);
        list->length -= 1;
        AllocationHeader::Write(cached, size, 0, m_Cookie);
        ThreadCache::CountAllocation(thread, slot, size);
        return cached;
    }

    // Frees ptr into the calling thread's lists when it is a live block of
    // this heap that they keep; false, with nothing changed, otherwise.
    bool DeallocateCached(void* ptr)
    {
        const int slot = m_CounterSlot;
        ThreadCache::ThreadRecord* thread = ThreadCache::tRecord;
        if (slot < 0 || thread == nullptr || !AllocationHeader::CanHoldHeader(ptr) ||
            AllocationHeader::IsPageStart(ptr))
            return false;
        const AllocationHeader::Fields fields = AllocationHeader::Read(ptr);
        // A block asked for with more bytes than any list keeps has at least
        // that much room: no need to check its tag here.
        if (fields.padding != 0 || fields.size > ThreadCache::kMaxCachedSize || fields.tag == 0 ||
            fields.tag != AllocationHeader::ComputeTag(ptr, fields.size, m_Cookie))
            return false;
        // The room the block really has, whichever path made (or resized) it.
        const size_t room =
            LLAllocator::GetUsableSize(static_cast<char*>(ptr) - AllocationHeader::kSize) - AllocationHeader::kSize;
        if (room < ThreadCache::kGranule || room > ThreadCache::kMaxCachedSize)
            return false;
        ThreadCache::FreeList& list = thread->slots[slot].lists[ThreadCache::ClassOfRoom(room)];
        if (list.length >= ThreadCache::kMaxBlocksPerClass)
            return false;
        AllocationHeader::ClearTag(ptr);
        ThreadCache::CountDeallocation(thread, slot, size_t(fields.size));
        *static_cast<void**>(ptr) = list.head;
        list.head = ptr;
        list.length += 1;
        ThreadCache::PoisonCached(ptr, room);
        return true;
    }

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
