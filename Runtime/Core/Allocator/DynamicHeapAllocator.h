#pragma once

// A heap of TLSF pools plus a list of large allocations. The one instance
// ("ALLOC_FALLBACK") serves every request before the real allocators exist and
// after they are gone. Blocks carry the same tagged header as the general
// heap; ownership is a pool range test (or a large-list match) followed by the
// tag check, so a stale or foreign pointer inside a pool is not taken for a
// live block.
//
// Pools have pages of their own. A pool whose last block is freed gives its
// memory back to the system but keeps its addresses, read-only and zero, for
// the next pool of its size: the other heaps read in front of any pointer
// they are handed, and a stale one into an emptied pool must still point at
// mapped memory that no one has freed.

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Threads/RecursiveLock.h"

template <class LLAllocator>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // poolSize: bytes of a new pool. Requests whose padded size is below
    // splitLimit use the first pool list, all others the second. The heap
    // always locks: its lists and counters are shared.
    DynamicHeapAllocator(uint32_t poolSize, size_t splitLimit, const char* name);
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    bool CheckIntegrity() override;
    bool IsEnabled() const override { return true; }
    void FillBlockSizeHistogram(uint32_t* counts, int n) override;
    void FillUsedBlockSizeHistogram(uint32_t* counts, int n) override;
    size_t GetPtrSize(const void* ptr) const override;
    const void* GetAllocationHeader(const void* ptr) const override;
    bool DeallocateIfOwned(void* ptr) override;

    static constexpr size_t kBookKeepingPerBlock = 19;

    // For tests and statistics.
    int GetPoolCount() const;
    int GetLargeAllocationCount() const;

private:
    struct PoolList;
    struct PoolListElement
    {
        PoolList* list;
        PoolListElement* next;
        PoolListElement* prev;
        void* tlsfPool;
        char* memory;
        size_t size;
        int allocationCount;
        size_t allocationSize;
    };
    struct PoolList
    {
        PoolListElement* first = nullptr;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        char* allocation;
        char* returnedPtr;
        size_t size;
    };

    static size_t PaddedSize(size_t size, size_t align);
    PoolListElement* FindPoolContaining(const void* ptr) const;
    LargeAllocation* FindLargeAllocation(const void* returnedPtr) const;
    bool ContainsUnlocked(const void* ptr) const;
    void* AllocateFromPools(PoolList& list, size_t size, size_t padded, PoolListElement** pool);
    void MoveToFront(PoolList& list, PoolListElement* pool);
    void Unlink(PoolList& list, PoolListElement* pool);
    void FreePoolBlock(PoolListElement* pool, char* raw);
    // Frees a block ContainsUnlocked has owned; the lock is held.
    void FreeOwnedUnlocked(void* ptr);
    // Unlinked already; keeps the record and the address range for a later pool.
    void RetirePool(PoolListElement* pool);
    // Pages for a new pool of at most m_PoolSize bytes and at least enough
    // for size: a retired pool's first, else fresh ones. Null when the system
    // refuses; element is the retired record taken, if any.
    char* ObtainPoolPages(size_t size, size_t& poolBytes, PoolListElement*& element);

    size_t m_SplitLimit;
    PoolList m_SmallPools;
    PoolList m_LargePools;
    mutable RecursiveLock m_Mutex;
    uint32_t m_PoolSize;
    LargeAllocation* m_FirstLargeAllocation;
    // Emptied pools, linked through next: their pages are retired, not freed.
    PoolListElement* m_RetiredPools;
    uint32_t m_Cookie;
};

class LowLevelAllocator;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
