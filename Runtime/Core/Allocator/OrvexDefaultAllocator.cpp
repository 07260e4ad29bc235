/*
 * Implements a general heap over LLAllocator, with a tagged header in front of each block and an
 * optional per-thread cache for 16-byte aligned requests. Allocation and freeing try the cache
 * first and fall back to the system paths here. Ownership is read from the header's tag, except
 * for blocks that start a page, which are looked up in m_PageStartBlocks under m_Mutex.
 * m_CounterSlot selects the accounting: negative means shared counters under m_Mutex, otherwise
 * counts go to the current thread's cache under that slot.
 */
#include "Runtime/Core/Allocator/OrvexDefaultAllocator.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Internal/AllocationHeader.h"
#include "Runtime/Core/Allocator/Internal/ThreadCache.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"

namespace AH = AllocationHeader;

template <class LLAllocator>
OrvexDefaultAllocator<LLAllocator>::OrvexDefaultAllocator(const char* name)
    : BaseAllocator(name),
      m_Cookie(AH::MakeCookie(m_AllocatorIdentifier))
{
}

template <class LLAllocator>
OrvexDefaultAllocator<LLAllocator>::~OrvexDefaultAllocator()
{
    if (m_CounterSlot >= 0)
        ThreadCache::ReleaseSlot(m_CounterSlot);
}

template <class LLAllocator>
bool OrvexDefaultAllocator<LLAllocator>::EnableThreadCaches()
{
    // A heap that already has a slot keeps it, so repeated calls do not claim a second one. When
    // no slot can be claimed, the heap goes on working with its locked counters.
    if (m_CounterSlot >= 0)
        return true;
    const int slot = ThreadCache::ClaimSlot(&ReleaseCachedBlock);
    if (slot < 0)
        return false;
    CountPerThread(slot, kBookKeepingPerBlock);
    return true;
}

// Finds the raw start without reading the padding, so it is correct only for unpadded blocks,
// where ptr is raw + kSize. Padded blocks must therefore stay out of the cache.
template <class LLAllocator>
void OrvexDefaultAllocator<LLAllocator>::ReleaseCachedBlock(void* ptr)
{
    LLAllocator::Free(static_cast<char*>(ptr) - AH::kSize);
}

template <class LLAllocator>
void OrvexDefaultAllocator<LLAllocator>::CountAllocation(size_t size)
{
    if (m_CounterSlot >= 0)
    {
        ThreadCache::CountAllocation(ThreadCache::Current(), m_CounterSlot, size);
        return;
    }
    std::lock_guard<RecursiveLock> lock(m_Mutex);
    RegisterAllocationData(size, kBookKeepingPerBlock);
    m_TotalReservedMemory += size + kBookKeepingPerBlock;
}

template <class LLAllocator>
void OrvexDefaultAllocator<LLAllocator>::CountDeallocation(size_t size)
{
    if (m_CounterSlot >= 0)
    {
        ThreadCache::CountDeallocation(ThreadCache::Current(), m_CounterSlot, size);
        return;
    }
    std::lock_guard<RecursiveLock> lock(m_Mutex);
    RegisterDeallocationData(size, kBookKeepingPerBlock);
    m_TotalReservedMemory -= size + kBookKeepingPerBlock;
}

template <class LLAllocator>
void* OrvexDefaultAllocator<LLAllocator>::Allocate(size_t size, size_t align)
{
    // The system gives 16-byte aligned memory: header plus align - 16 bytes of
    // padding room always suffice.
    if (align < 16 || size > LLAllocator::kMaxRequest || align > LLAllocator::kMaxRequest)
        return nullptr;

    // Larger alignments may need padding, which cached blocks cannot have, so they go straight to
    // the system.
    if (align == 16)
    {
        if (void* cached = AllocateCached(size))
            return cached;
    }
    return AllocateFromSystem(size, align);
}

// For callers whose cache lookup has already missed. The size limit is tested here because
// AllocateFromSystem relies on its callers for it.
template <class LLAllocator>
void* OrvexDefaultAllocator<LLAllocator>::AllocateAfterCacheMiss(size_t size)
{
    if (size > LLAllocator::kMaxRequest)
        return nullptr;
    return AllocateFromSystem(size, 16);
}

template <class LLAllocator>
void* OrvexDefaultAllocator<LLAllocator>::AllocateFromSystem(size_t size, size_t align)
{
    align = AH::PlacementAlign(size, align);

    // Read once, so that the whole call follows one accounting scheme.
    const int slot = m_CounterSlot;
    const size_t rawBytes = RoomFor(size) + align;
    char* raw = static_cast<char*>(LLAllocator::Malloc(rawBytes));
    if (raw == nullptr)
        return nullptr;
    // With a placement alignment of 64 and raw at 0x1010, the first fitting pointer is 0x1040: the
    // header starts at 0x1030 and the recorded padding is 32. Freeing subtracts padding and header
    // to get back to raw.
    char* ptr = AH::PlaceBlock(raw, align);
    AH::Write(ptr, size, uint32_t(ptr - AH::kSize - raw), m_Cookie);

    if (slot < 0)
    {
        // The side table and the counters are updated under one lock. Counting comes after the
        // insertion, so a failed insertion has no counts to undo.
        std::lock_guard<RecursiveLock> lock(m_Mutex);
        if (AH::IsPageStart(ptr) && !m_PageStartBlocks.Insert(ptr))
        {
            LLAllocator::Free(raw);
            return nullptr;
        }
        RegisterAllocationData(size, kBookKeepingPerBlock);
        m_TotalReservedMemory += size + kBookKeepingPerBlock;
        return ptr;
    }
    if (AH::IsPageStart(ptr))
    {
        std::lock_guard<RecursiveLock> lock(m_Mutex);
        if (!m_PageStartBlocks.Insert(ptr))
        {
            LLAllocator::Free(raw);
            return nullptr;
        }
    }
    ThreadCache::CountAllocation(ThreadCache::Current(), slot, size);
    return ptr;
}

template <class LLAllocator>
void OrvexDefaultAllocator<LLAllocator>::Deallocate(void* ptr)
{
    if (ptr != nullptr)
        DeallocateIfOwned(ptr);
}

template <class LLAllocator>
bool OrvexDefaultAllocator<LLAllocator>::DeallocateIfOwned(void* ptr)
{
    if (DeallocateCached(ptr))
        return true;
    return DeallocateIfOwnedAfterCacheMiss(ptr);
}

template <class LLAllocator>
bool OrvexDefaultAllocator<LLAllocator>::DeallocateIfOwnedAfterCacheMiss(void* ptr)
{
    if (!AH::CanHoldHeader(ptr))
        return false;
    const int slot = m_CounterSlot;
    if (AH::IsPageStart(ptr))
    {
        // Never cached: their ownership lives in the side table.
        AH::Fields fields;
        {
            // Test and removal share one lock, so of two threads freeing the same pointer only one
            // finds the entry. The header is read after the test has proved ownership, and the
            // entry is gone before the memory is released and its address can be recorded again.
            std::lock_guard<RecursiveLock> lock(m_Mutex);
            if (!m_PageStartBlocks.Contains(ptr))
                return false;
            m_PageStartBlocks.Remove(ptr);
            fields = AH::Read(ptr);
            AH::ClearTag(ptr);
            if (slot < 0)
            {
                RegisterDeallocationData(size_t(fields.size), kBookKeepingPerBlock);
                m_TotalReservedMemory -= size_t(fields.size) + kBookKeepingPerBlock;
            }
        }
        if (slot >= 0)
            ThreadCache::CountDeallocation(ThreadCache::Current(), slot, size_t(fields.size));
        LLAllocator::Free(AH::RawFromPointer(ptr, fields));
        return true;
    }

    const AH::Fields fields = AH::Read(ptr);
    // The tag is recomputed from the address, the recorded size and this heap's cookie. The
    // comparison uses the fields already read, since size and padding are needed below as well.
    if (fields.tag != AH::ComputeTag(ptr, fields.size, m_Cookie))
        return false;
    // Cleared while the block is still ours, so that its old header no longer proves ownership
    // after the free.
    AH::ClearTag(ptr);
    char* raw = AH::RawFromPointer(ptr, fields);
    if (slot < 0)
    {
        {
            std::lock_guard<RecursiveLock> lock(m_Mutex);
            RegisterDeallocationData(size_t(fields.size), kBookKeepingPerBlock);
            m_TotalReservedMemory -= size_t(fields.size) + kBookKeepingPerBlock;
        }
        LLAllocator::Free(raw);
        return true;
    }

    // Not kept (no room in its list, or padded): back to the system.
    ThreadCache::CountDeallocation(ThreadCache::Current(), slot, size_t(fields.size));
    LLAllocator::Free(raw);
    return true;
}

template <class LLAllocator>
void* OrvexDefaultAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (align < 16 || size > LLAllocator::kMaxRequest || align > LLAllocator::kMaxRequest)
        return nullptr;
    align = AH::PlacementAlign(size, align);

    AH::Fields old;
    {
        std::lock_guard<RecursiveLock> lock(m_Mutex);
        if (!ContainsUnlocked(ptr))
            return nullptr;
        // The moved block may start a page: make sure recording it cannot fail
        // once the old block is gone.
        if (!m_PageStartBlocks.ReserveOneMore())
            return nullptr;
        old = AH::Read(ptr);
    }
    const size_t oldSize = size_t(old.size);
    const size_t kept = std::min(oldSize, size);
    char* oldRaw = AH::RawFromPointer(ptr, old);
    // The system copies the raw block: it must still cover the kept bytes at
    // their old offset, even when the alignment shrank since.
    const size_t rawBytes = std::max(RoomFor(size) + align, AH::kSize + old.padding + kept);
    // A block with padding 48 that keeps 200 bytes needs at least 16 + 48 + 200 = 264 raw bytes
    // here, however little the new alignment asks for.
    char* raw = static_cast<char*>(LLAllocator::Realloc(oldRaw, rawBytes));
    if (raw == nullptr)
        return nullptr; // the old block is untouched and still ours

    char* newPtr = AH::PlaceBlock(raw, align);
    // The system kept the data at its old offset, but the new raw address or alignment may call
    // for another one. Going from padding 48 to 0 shifts the data from raw + 64 to raw + 16; the
    // ranges can overlap, hence memmove.
    char* movedData = raw + AH::kSize + old.padding;
    if (movedData != newPtr)
        std::memmove(newPtr, movedData, kept);
    // Written only after the data has moved: when the padding grows from 0 to 48, the new header
    // covers raw + 48 to raw + 63, where kept bytes were lying.
    AH::Write(newPtr, size, uint32_t(newPtr - AH::kSize - raw), m_Cookie);

    if (AH::IsPageStart(ptr) || AH::IsPageStart(newPtr))
    {
        std::lock_guard<RecursiveLock> lock(m_Mutex);
        // If the block stayed at the same address, removing after inserting would lose its entry.
        if (AH::IsPageStart(ptr))
            m_PageStartBlocks.Remove(ptr);
        if (AH::IsPageStart(newPtr))
            m_PageStartBlocks.Insert(newPtr);
    }
    // Reached only on success, so a failed resize leaves the counters alone. Growing from 100 to
    // 300 bytes adds 200 in total, as the per-block overhead cancels out.
    CountDeallocation(oldSize);
    CountAllocation(size);
    return newPtr;
}

// The caller must hold m_Mutex, because the side table is read here without locking.
template <class LLAllocator>
bool OrvexDefaultAllocator<LLAllocator>::ContainsUnlocked(const void* ptr) const
{
    if (!AH::CanHoldHeader(ptr))
        return false;
    if (AH::IsPageStart(ptr))
        return m_PageStartBlocks.Contains(ptr);
    return AH::HasTag(ptr, m_Cookie);
}

template <class LLAllocator>
bool OrvexDefaultAllocator<LLAllocator>::Contains(const void* ptr) const
{
    if (!AH::CanHoldHeader(ptr))
        return false;
    // Only the side table needs the lock; a header belongs to its block.
    if (AH::IsPageStart(ptr))
    {
        std::lock_guard<RecursiveLock> lock(m_Mutex);
        return m_PageStartBlocks.Contains(ptr);
    }
    return AH::HasTag(ptr, m_Cookie);
}

template <class LLAllocator>
size_t OrvexDefaultAllocator<LLAllocator>::GetPtrSize(const void* ptr) const
{
    // The header is read only once ownership is established. A result of 0 means either a foreign
    // pointer or an owned block of size 0.
    return Contains(ptr) ? size_t(AH::Read(ptr).size) : 0;
}

template <class LLAllocator>
const void* OrvexDefaultAllocator<LLAllocator>::GetAllocationHeader(const void* ptr) const
{
    return ptr;
}

// The member bodies are defined in this source file, so a heap over another low-level allocator
// needs its own instantiation here to link.
template class OrvexDefaultAllocator<LowLevelAllocator>;
