/*
 * Serves blocks from TLSF pools and falls back to single system allocations when no pool can take
 * a request. Allocate picks a pool list by padded size, places a header in front of the returned
 * pointer and records the padding there. Freeing and resizing first prove ownership, then use that
 * header to get back to the raw block. A pool leaves its list when its last block is freed and
 * waits among the retired pools until ObtainPoolPages takes it again. One recursive lock guards
 * the lists, the headers and the counters, so public methods may call each other while holding it.
 */
#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Runtime/Core/Allocator/Internal/AllocationHeader.h"
#include "Runtime/Core/Allocator/Internal/Tlsf.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace AH = AllocationHeader;

namespace
{
// TLSF payloads are 8-byte aligned, so a block needs the header plus at most
// align - 8 bytes of padding.
constexpr size_t kPayloadAlign = 8;

// Gives 6 for 100. Zero is handled apart because __builtin_clzll is undefined for it.
int FloorLog2(size_t x)
{
    return x == 0 ? 0 : 63 - __builtin_clzll(x);
}

// Carried through tlsf_walk_pool to CountBlock; used selects which blocks are tallied, 1 for those
// in use and 0 for free ones.
struct HistogramWalk
{
    uint32_t* counts;
    int n;
    int used;
};

void CountBlock(void*, size_t size, int used, void* user)
{
    HistogramWalk* walk = static_cast<HistogramWalk*>(user);
    if (used != walk->used)
        return;
    // Bucket i holds sizes from 2^i up to 2^(i+1) - 1, and the last one also takes everything
    // larger. A block of 100 bytes goes to bucket 6, or to bucket 3 when n is 4.
    const int bucket = std::min(FloorLog2(size), walk->n - 1);
    ++walk->counts[bucket];
}

// Lets CheckIntegrity walk a pool's blocks without doing anything to them.
void NoopWalker(void*, size_t, int, void*) {}
} // namespace

// The base class is constructed first, so the allocator number is already set when the cookie is
// made from it.
template <class LLAllocator>
DynamicHeapAllocator<LLAllocator>::DynamicHeapAllocator(uint32_t poolSize, size_t splitLimit, const char* name)
    : BaseAllocator(name),
      m_SplitLimit(splitLimit),
      m_PoolSize(poolSize),
      m_FirstLargeAllocation(nullptr),
      m_RetiredPools(nullptr),
      m_Cookie(AH::MakeCookie(m_AllocatorIdentifier))
{
}

template <class LLAllocator>
DynamicHeapAllocator<LLAllocator>::~DynamicHeapAllocator()
{
    // Large allocations are left alone: their owners may still use them.
    std::lock_guard<RecursiveLock> lock(m_Mutex);
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        PoolListElement* pool = list->first;
        while (pool != nullptr)
        {
            // Read before the record is freed, since the link lives inside it.
            PoolListElement* next = pool->next;
            tlsf_destroy(pool->tlsfPool);
            LLAllocator::UnmapPages(pool->memory, pool->size);
            LLAllocator::Free(pool);
            pool = next;
        }
        list->first = nullptr;
    }
    while (m_RetiredPools != nullptr)
    {
        PoolListElement* next = m_RetiredPools->next;
        LLAllocator::UnmapPages(m_RetiredPools->memory, m_RetiredPools->size);
        LLAllocator::Free(m_RetiredPools);
        m_RetiredPools = next;
    }
}

template <class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::PaddedSize(size_t size, size_t align)
{
    // The raw block is 8-byte aligned, so moving the header and data up to the alignment costs at
    // most align - 8 bytes: 8 for an alignment of 16.
    size_t padded = size + AH::kSize + align - kPayloadAlign;
    // For a padded size of 1000 the granule is 2^(9-5) = 16 and the result 1008. Below 32 the
    // shift count would be negative, so small sizes skip the rounding.
    if (padded >= 33)
    {
        // Round to the granularity of the TLSF list the size falls in.
        const size_t granule = size_t(1) << (FloorLog2(padded) - 5);
        padded = (padded + granule - 1) & ~(granule - 1);
    }
    return padded;
}

// Walks both lists and tests the half-open range of each pool. Retired pools are on neither list,
// so an address in one of them is not found here.
template <class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::PoolListElement* DynamicHeapAllocator<LLAllocator>::FindPoolContaining(
    const void* ptr) const
{
    const char* p = static_cast<const char*>(ptr);
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolListElement* pool = list->first; pool != nullptr; pool = pool->next)
            if (p >= pool->memory && p < pool->memory + pool->size)
                return pool;
    return nullptr;
}

// Only the exact pointer handed out matches; an address inside a large block does not.
template <class LLAllocator>
typename DynamicHeapAllocator<LLAllocator>::LargeAllocation* DynamicHeapAllocator<LLAllocator>::FindLargeAllocation(
    const void* returnedPtr) const
{
    for (LargeAllocation* large = m_FirstLargeAllocation; large != nullptr; large = large->next)
        if (large->returnedPtr == returnedPtr)
            return large;
    return nullptr;
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::ContainsUnlocked(const void* ptr) const
{
    if (!AH::CanHoldHeader(ptr))
        return false;
    if (PoolListElement* pool = FindPoolContaining(ptr))
    {
        // The header must lie inside the pool's block area to be read safely.
        if (static_cast<const char*>(ptr) < pool->memory + kTlsfControlSize + AH::kSize)
            return false;
        // Only now is the header read: the checks above have shown that it lies within the pages
        // of a live pool, past the TLSF control data.
        return AH::HasTag(ptr, m_Cookie);
    }
    // Outside the pools the pointer is only compared with the recorded ones and not read through,
    // so this test needs no header in front of it.
    return FindLargeAllocation(ptr) != nullptr;
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::Contains(const void* ptr) const
{
    std::lock_guard<RecursiveLock> lock(m_Mutex);
    return ContainsUnlocked(ptr);
}

// Puts the pool that has just served a request first, where the next allocation of this list tries
// it before the others.
template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::MoveToFront(PoolList& list, PoolListElement* pool)
{
    if (list.first == pool)
        return;
    Unlink(list, pool);
    pool->list = &list;
    pool->prev = nullptr;
    pool->next = list.first;
    if (list.first != nullptr)
        list.first->prev = pool;
    list.first = pool;
}

// Clears the links but leaves pool->list and the page range as they are; the caller decides where
// the record goes next.
template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Unlink(PoolList& list, PoolListElement* pool)
{
    if (pool->prev != nullptr)
        pool->prev->next = pool->next;
    else
        list.first = pool->next;
    if (pool->next != nullptr)
        pool->next->prev = pool->prev;
    pool->next = pool->prev = nullptr;
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::AllocateFromPools(PoolList& list, size_t size, size_t padded,
                                                           PoolListElement** poolOut)
{
    // The front pool is tried whatever the size, as the cheap path.
    if (list.first != nullptr)
    {
        if (void* raw = tlsf_malloc(list.first->tlsfPool, padded))
        {
            *poolOut = list.first;
            return raw;
        }
    }
    // Requests of a quarter pool or more neither search further nor open a new pool. With pools of
    // 1 MiB, a request of 256 KiB that the front pool refuses becomes a large allocation.
    if (size >= m_PoolSize / 4)
        return nullptr;

    for (PoolListElement* pool = list.first != nullptr ? list.first->next : nullptr; pool != nullptr; pool = pool->next)
    {
        if (void* raw = tlsf_malloc(pool->tlsfPool, padded))
        {
            MoveToFront(list, pool);
            *poolOut = pool;
            return raw;
        }
    }

    if (size * 2 >= m_PoolSize)
        return nullptr;
    size_t poolBytes = 0;
    PoolListElement* pool = nullptr;
    // Leaves pool null for fresh pages and sets it to the old record when a retired range is
    // reused.
    char* memory = ObtainPoolPages(size, poolBytes, pool);
    if (memory == nullptr)
        return nullptr;
    // A reused record already carries its memory and size; only fresh pages need a new one.
    if (pool == nullptr)
    {
        pool = static_cast<PoolListElement*>(LLAllocator::Malloc(sizeof(PoolListElement)));
        if (pool == nullptr)
        {
            // Fresh pages: no pointer into them was ever handed out.
            LLAllocator::UnmapPages(memory, poolBytes);
            return nullptr;
        }
        pool->memory = memory;
        pool->size = poolBytes;
    }
    tlsf_t tlsf = tlsf_create(memory, poolBytes);
    if (tlsf == nullptr)
    {
        // The pool is not linked or counted as reserved yet, so there is nothing else to undo. Its
        // pages are retired rather than unmapped because a reused range may still have stale
        // pointers into it.
        RetirePool(pool);
        return nullptr;
    }
    m_TotalReservedMemory += poolBytes;
    pool->list = &list;
    pool->prev = nullptr;
    pool->next = list.first;
    if (list.first != nullptr)
        list.first->prev = pool;
    list.first = pool;
    pool->tlsfPool = tlsf;
    pool->allocationCount = 0;
    pool->allocationSize = 0;

    // poolOut is set only together with a non-null result, so the caller may use the pool whenever
    // it got a block.
    void* raw = tlsf_malloc(tlsf, padded);
    if (raw != nullptr)
        *poolOut = pool;
    return raw;
}

template <class LLAllocator>
char* DynamicHeapAllocator<LLAllocator>::ObtainPoolPages(size_t size, size_t& poolBytes, PoolListElement*& element)
{
    // Walking by the address of each link lets a record be removed from the head or the middle in
    // the same way.
    for (PoolListElement** link = &m_RetiredPools; *link != nullptr; link = &(*link)->next)
    {
        PoolListElement* retired = *link;
        // The range must be more than twice the request. If ReusePages fails, the record stays on
        // the list and the search goes on.
        if (size * 2 < retired->size && LLAllocator::ReusePages(retired->memory, retired->size))
        {
            *link = retired->next;
            poolBytes = retired->size;
            element = retired;
            return retired->memory;
        }
    }
    poolBytes = m_PoolSize;
    char* memory = static_cast<char*>(LLAllocator::MapPages(poolBytes));
    // Under memory pressure a smaller pool is tried, but it stays above twice the request. For
    // pools of 1 MiB and a request of 100 KiB this tries 512 and then 256 KiB, and stops because
    // 128 is not above 200.
    while (memory == nullptr && poolBytes / 2 > size * 2)
    {
        poolBytes /= 2;
        memory = static_cast<char*>(LLAllocator::MapPages(poolBytes));
    }
    if (memory != nullptr && poolBytes < kTlsfMinimumPoolBytes)
    {
        LLAllocator::UnmapPages(memory, poolBytes);
        return nullptr;
    }
    return memory;
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Allocate(size_t size, size_t align)
{
    // Both values are bounded before PaddedSize adds them together.
    if (align < 16 || size > LLAllocator::kMaxRequest || align > LLAllocator::kMaxRequest)
        return nullptr;
    const size_t padded = PaddedSize(size, align);

    // The pool lists, the large list and the counters all need the lock: it
    // is taken once for the whole call.
    std::lock_guard<RecursiveLock> lock(m_Mutex);
    // The padded size decides, so a request just under the limit can still go to the large pools;
    // a padded size equal to the limit does too.
    PoolList& list = padded < m_SplitLimit ? m_SmallPools : m_LargePools;
    PoolListElement* pool = nullptr;
    char* raw = static_cast<char*>(AllocateFromPools(list, size, padded, &pool));
    char* ptr;
    if (raw != nullptr)
    {
        ptr = AH::PlaceBlock(raw, align);
        pool->allocationCount += 1;
        pool->allocationSize += size;
    }
    else
    {
        // The same alignment must go into PaddedSize and PlaceBlock, because the slack reserved in
        // the raw block covers only that alignment.
        const size_t largeAlign = AH::PlacementAlign(size, align);
        LargeAllocation* large = static_cast<LargeAllocation*>(LLAllocator::Malloc(sizeof(LargeAllocation)));
        raw = large != nullptr ? static_cast<char*>(LLAllocator::Malloc(PaddedSize(size, largeAlign))) : nullptr;
        if (raw == nullptr)
        {
            // Either Malloc may have failed. The record is given back here so that it is not lost
            // when only the second one did; no list or counter has changed yet.
            LLAllocator::Free(large);
            ConsolePrintf("%s\n", "DynamicHeapAllocator out of memory - Could not get memory for large allocation");
            return nullptr;
        }
        ptr = AH::PlaceBlock(raw, largeAlign);
        large->allocation = raw;
        large->returnedPtr = ptr;
        large->size = size;
        large->next = m_FirstLargeAllocation;
        m_FirstLargeAllocation = large;
        // Counts the requested size without header or padding, which is exactly what
        // FreeOwnedUnlocked subtracts again.
        m_TotalReservedMemory += size;
    }
    // The padding is the gap between the raw block and the header. It must be stored, as it is the
    // only way back from ptr to the address TLSF or the system needs for the free.
    AH::Write(ptr, size, uint32_t(ptr - AH::kSize - raw), m_Cookie);
    RegisterAllocationData(size, kBookKeepingPerBlock);
    return ptr;
}

// Puts the record at the head, so the range emptied last is looked at first. Its memory and size
// must stay intact for ObtainPoolPages and the destructor.
template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::RetirePool(PoolListElement* pool)
{
    LLAllocator::RetirePages(pool->memory, pool->size);
    pool->list = nullptr;
    pool->prev = nullptr;
    pool->next = m_RetiredPools;
    m_RetiredPools = pool;
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::FreePoolBlock(PoolListElement* pool, char* raw)
{
    tlsf_free(pool->tlsfPool, raw);
    pool->allocationCount -= 1;
    if (pool->allocationCount == 0)
    {
        // The order matters: Unlink needs pool->list, which RetirePool sets to null, and the TLSF
        // state lives in the pages that RetirePool gives up.
        Unlink(*pool->list, pool);
        m_TotalReservedMemory -= pool->size;
        tlsf_destroy(pool->tlsfPool);
        RetirePool(pool);
    }
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::FreeOwnedUnlocked(void* ptr)
{
    // The fields are copied out first, because the header is part of the block about to be freed.
    const AH::Fields fields = AH::Read(ptr);
    char* raw = AH::RawFromPointer(ptr, fields);
    // Without this a stale pointer could still show a valid tag while its pool lives on, and a
    // second free would be accepted.
    AH::ClearTag(ptr);
    RegisterDeallocationData(size_t(fields.size), kBookKeepingPerBlock);
    if (PoolListElement* pool = FindPoolContaining(raw))
    {
        pool->allocationSize -= size_t(fields.size);
        FreePoolBlock(pool, raw);
        return;
    }
    LargeAllocation** link = &m_FirstLargeAllocation;
    // Relies on the ownership test made by the caller: a block outside the pools is known to be on
    // this list.
    while (*link != nullptr && (*link)->returnedPtr != ptr)
        link = &(*link)->next;
    LargeAllocation* large = *link;
    *link = large->next;
    m_TotalReservedMemory -= large->size;
    LLAllocator::Free(large->allocation);
    LLAllocator::Free(large);
}

template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    {
        std::lock_guard<RecursiveLock> lock(m_Mutex);
        if (ContainsUnlocked(ptr))
        {
            FreeOwnedUnlocked(ptr);
            return;
        }
    }
    // Reached after the inner scope has released the lock, so the error is reported without
    // holding it.
    ErrorString("Could not find reallocpointer in LargeAllocationlist");
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::DeallocateIfOwned(void* ptr)
{
    // The ownership test and the free under one hold of the lock.
    std::lock_guard<RecursiveLock> lock(m_Mutex);
    if (!ContainsUnlocked(ptr))
        return false;
    FreeOwnedUnlocked(ptr);
    return true;
}

template <class LLAllocator>
void* DynamicHeapAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, size_t align)
{
    // A null pointer makes this a plain allocation. A size of 0 has no such special case: it
    // resizes the block and does not free it.
    if (ptr == nullptr)
        return Allocate(size, align);
    if (align < 16 || size > LLAllocator::kMaxRequest || align > LLAllocator::kMaxRequest)
        return nullptr;

    // A unique_lock, so that the error path can release it before reporting.
    std::unique_lock<RecursiveLock> lock(m_Mutex);
    if (!ContainsUnlocked(ptr))
    {
        lock.unlock();
        ErrorString("Could not find reallocpointer in LargeAllocationlist");
        return nullptr;
    }
    const AH::Fields old = AH::Read(ptr);
    const size_t oldSize = size_t(old.size);
    const size_t kept = std::min(oldSize, size);
    char* raw = AH::RawFromPointer(ptr, old);

    if (PoolListElement* pool = FindPoolContaining(raw))
    {
        // The kept bytes must stay inside the block at their old offset.
        const size_t padded = std::max(PaddedSize(size, align), AH::kSize + old.padding + kept);
        // Cleared first, so the old position is not taken for a live block
        // should TLSF move the data.
        AH::ClearTag(ptr);
        // Can return the same address or another one within this pool. On null the old block is
        // still in place.
        char* newRaw = static_cast<char*>(tlsf_realloc(pool->tlsfPool, raw, padded));
        if (newRaw != nullptr)
        {
            char* newPtr = AH::PlaceBlock(newRaw, align);
            char* movedData = newRaw + AH::kSize + old.padding;
            // TLSF keeps the data at its old offset, but the new raw address or alignment may call
            // for another. If the padding goes from 8 to 0, the data moves down by 8 bytes; the
            // ranges may overlap, hence memmove.
            if (movedData != newPtr)
                std::memmove(newPtr, movedData, kept);
            AH::Write(newPtr, size, uint32_t(newPtr - AH::kSize - newRaw), m_Cookie);
            pool->allocationSize = pool->allocationSize - oldSize + size;
            // The old size is taken off before the new one is added, so the peak does not see
            // both. Growing a lone block from 100 to 150 bytes gives a peak of 150, not 250. The
            // pool's allocationCount stays, as it is still one block.
            RegisterDeallocationData(oldSize, kBookKeepingPerBlock);
            RegisterAllocationData(size, kBookKeepingPerBlock);
            return newPtr;
        }
        // Makes the old block recognisable again. The copy below depends on it, since Deallocate
        // checks the tag, and so does the caller if Allocate fails.
        AH::Write(ptr, oldSize, old.padding, m_Cookie);
    }

    // Used for large allocations and for pools without room. Allocate and Deallocate take the lock
    // again, which works because it is recursive. Both blocks exist during the copy, so here the
    // peak can include both sizes.
    void* newPtr = Allocate(size, align);
    if (newPtr == nullptr)
        return nullptr;
    std::memcpy(newPtr, ptr, kept);
    Deallocate(ptr);
    return newPtr;
}

template <class LLAllocator>
bool DynamicHeapAllocator<LLAllocator>::CheckIntegrity()
{
    std::lock_guard<RecursiveLock> lock(m_Mutex);
    int errors = 0;
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
    {
        for (PoolListElement* pool = list->first; pool != nullptr; pool = pool->next)
        {
            // Results are summed, so each pool is checked even after one has reported errors.
            // Large allocations are not covered.
            errors += tlsf_check(pool->tlsfPool);
            tlsf_walk_pool(pool->tlsfPool, NoopWalker, nullptr);
        }
    }
    return errors == 0;
}

// Passes 0 as the used flag, so free blocks are tallied.
template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::FillBlockSizeHistogram(uint32_t* counts, int n)
{
    if (counts == nullptr || n <= 0)
        return;
    std::lock_guard<RecursiveLock> lock(m_Mutex);
    std::fill(counts, counts + n, 0u);
    HistogramWalk walk{counts, n, 0};
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolListElement* pool = list->first; pool != nullptr; pool = pool->next)
            tlsf_walk_pool(pool->tlsfPool, CountBlock, &walk);
}

// Passes 1, so blocks in use are tallied. The sizes are those of the TLSF blocks, with header and
// padding, not the sizes asked for.
template <class LLAllocator>
void DynamicHeapAllocator<LLAllocator>::FillUsedBlockSizeHistogram(uint32_t* counts, int n)
{
    if (counts == nullptr || n <= 0)
        return;
    std::lock_guard<RecursiveLock> lock(m_Mutex);
    HistogramWalk walk{counts, n, 1};
    for (PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolListElement* pool = list->first; pool != nullptr; pool = pool->next)
            tlsf_walk_pool(pool->tlsfPool, CountBlock, &walk);
}

template <class LLAllocator>
size_t DynamicHeapAllocator<LLAllocator>::GetPtrSize(const void* ptr) const
{
    std::lock_guard<RecursiveLock> lock(m_Mutex);
    // Ownership is tested before the header is read. A result of 0 means either a pointer that is
    // not owned or a block of size 0.
    return ContainsUnlocked(ptr) ? size_t(AH::Read(ptr).size) : 0;
}

template <class LLAllocator>
const void* DynamicHeapAllocator<LLAllocator>::GetAllocationHeader(const void* ptr) const
{
    return ptr;
}

// Counts only pools on the two lists; retired ones are left out although their addresses are still
// held.
template <class LLAllocator>
int DynamicHeapAllocator<LLAllocator>::GetPoolCount() const
{
    std::lock_guard<RecursiveLock> lock(m_Mutex);
    int count = 0;
    for (const PoolList* list : {&m_SmallPools, &m_LargePools})
        for (PoolListElement* pool = list->first; pool != nullptr; pool = pool->next)
            ++count;
    return count;
}

template <class LLAllocator>
int DynamicHeapAllocator<LLAllocator>::GetLargeAllocationCount() const
{
    std::lock_guard<RecursiveLock> lock(m_Mutex);
    int count = 0;
    for (LargeAllocation* large = m_FirstLargeAllocation; large != nullptr; large = large->next)
        ++count;
    return count;
}

// The member definitions are visible only in this source, so the instantiation promised by the
// extern template in the header must be made here. Another low-level allocator would need a line
// of its own.
template class DynamicHeapAllocator<LowLevelAllocator>;
