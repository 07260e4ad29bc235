#pragma once

// The interface every allocator behind the memory labels implements. The
// manager only calls allocators through it and has already raised every
// alignment to a multiple of 16 (and to a power of two).

#include <cstddef>
#include <cstdint>

class BaseAllocator
{
public:
    // name is not copied: a literal, in practice.
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator();
    BaseAllocator(const BaseAllocator&) = delete;
    BaseAllocator& operator=(const BaseAllocator&) = delete;

    virtual void* Allocate(size_t size, size_t align) = 0;
    // A failed reallocation returns null and leaves the old block valid.
    virtual void* Reallocate(void* ptr, size_t size, size_t align);
    virtual void Deallocate(void* ptr) = 0;
    // O(1) and safe for any pointer into mapped memory, including blocks of
    // other allocators, stack addresses and plain system-heap blocks.
    virtual bool Contains(const void* ptr) const = 0;

    // Whether the allocator can serve the calling thread.
    virtual bool IsAvailable() const;
    virtual bool CheckIntegrity();
    virtual bool IsEnabled() const;

    virtual size_t GetAllocatedMemorySize() const;
    virtual size_t GetAllocatorSizeTotalUsed() const;
    virtual size_t GetReservedSizeTotal() const;
    virtual size_t GetPeakAllocatedMemorySize() const;

    virtual void FillBlockSizeHistogram(uint32_t* counts, int n);
    virtual void FillUsedBlockSizeHistogram(uint32_t* counts, int n);

    // The size asked for when the block was made (not the space obtained).
    virtual size_t GetPtrSize(const void* ptr) const;
    // Non-null when the allocator keeps a header in front of its blocks.
    virtual const void* GetAllocationHeader(const void* ptr) const;
    virtual const char* GetName() const;

    virtual void ThreadInitialize(BaseAllocator* allocator);
    virtual void ThreadCleanup();
    virtual void FrameMaintenance(bool cleanup);

    // Frees ptr when this allocator owns it; one ownership test instead of
    // Contains followed by Deallocate.
    virtual bool DeallocateIfOwned(void* ptr);

    int GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }
    int GetNumberOfAllocations() const;
    size_t GetBookKeepingMemorySize() const;

protected:
    // Callers hold whatever lock guards the counters. Inline: on the path of
    // every allocation.
    void RegisterAllocationData(size_t requestedSize, size_t overhead)
    {
        m_TotalRequestedBytes += requestedSize;
        m_BookKeepingMemoryUsage += overhead;
        if (m_TotalRequestedBytes > m_PeakRequestedBytes)
            m_PeakRequestedBytes = m_TotalRequestedBytes;
        ++m_NumAllocations;
    }
    void RegisterDeallocationData(size_t requestedSize, size_t overhead)
    {
        m_TotalRequestedBytes -= requestedSize;
        m_BookKeepingMemoryUsage -= overhead;
        --m_NumAllocations;
    }

    // An allocator that counts per thread (see Internal/ThreadCache.h) adds
    // the threads' shares to its own fields in every statistic; each block
    // costs overheadPerBlock in bookkeeping and reserved bytes.
    void CountPerThread(int slot, size_t overheadPerBlock)
    {
        m_CounterSlot = slot;
        m_CountedOverheadPerBlock = overheadPerBlock;
    }

    const char* m_Name;
    int m_AllocatorIdentifier;
    size_t m_TotalRequestedBytes;
    size_t m_TotalReservedMemory;
    size_t m_BookKeepingMemoryUsage;
    size_t m_PeakRequestedBytes;
    int m_NumAllocations;
    int m_CounterSlot = -1;
    size_t m_CountedOverheadPerBlock = 0;
};
