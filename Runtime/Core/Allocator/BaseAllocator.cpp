/*
 * Supplies the defaults of the allocator interface and the statistics shared by its
 * implementations. A derived class feeds the protected counters, and the getters here read them
 * back. Once CountPerThread has set a slot, those getters also add the shares that ThreadCache
 * sums over the threads. The remaining virtuals are neutral answers for allocators with nothing of
 * their own to report.
 */
#include "Runtime/Core/Allocator/BaseAllocator.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Allocator/Internal/ThreadCache.h"

namespace
{
// Allocator numbers start above 16, so the first allocator made gets 17.
constinit std::atomic<int> gAllocatorIdentifierCounter{16};
} // namespace

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name),
      m_AllocatorIdentifier(gAllocatorIdentifierCounter.fetch_add(1) + 1),
      m_TotalRequestedBytes(0),
      m_TotalReservedMemory(0),
      m_BookKeepingMemoryUsage(0),
      m_PeakRequestedBytes(0),
      m_NumAllocations(0)
{
}

BaseAllocator::~BaseAllocator() = default;

// The default cannot resize: it returns null and leaves the old block as it was.
void* BaseAllocator::Reallocate(void*, size_t, size_t)
{
    return nullptr;
}

bool BaseAllocator::IsAvailable() const
{
    return true;
}

bool BaseAllocator::CheckIntegrity()
{
    return true;
}

bool BaseAllocator::IsEnabled() const
{
    return true;
}

size_t BaseAllocator::GetAllocatedMemorySize() const
{
    // The slot starts at -1, which means no per-thread counting, so the plain field is the whole
    // answer.
    if (m_CounterSlot < 0)
        return m_TotalRequestedBytes;
    return m_TotalRequestedBytes + size_t(ThreadCache::Sum(m_CounterSlot).requested);
}

size_t BaseAllocator::GetAllocatorSizeTotalUsed() const
{
    return GetAllocatedMemorySize() + GetBookKeepingMemorySize();
}

size_t BaseAllocator::GetReservedSizeTotal() const
{
    if (m_CounterSlot < 0)
        return m_TotalReservedMemory;
    const ThreadCache::Totals totals = ThreadCache::Sum(m_CounterSlot);
    // Two counted blocks of 100 bytes in total with an overhead of 16 each add 100 + 2 * 16 = 132.
    return m_TotalReservedMemory + size_t(totals.requested) + size_t(totals.count) * m_CountedOverheadPerBlock;
}

size_t BaseAllocator::GetPeakAllocatedMemorySize() const
{
    if (m_CounterSlot < 0)
        return m_PeakRequestedBytes;
    // The two peaks are kept separately and the larger is reported: 100 and 300 give 300.
    return std::max(m_PeakRequestedBytes, size_t(ThreadCache::Sum(m_CounterSlot).peak));
}

int BaseAllocator::GetNumberOfAllocations() const
{
    if (m_CounterSlot < 0)
        return m_NumAllocations;
    return m_NumAllocations + int(ThreadCache::Sum(m_CounterSlot).count);
}

size_t BaseAllocator::GetBookKeepingMemorySize() const
{
    if (m_CounterSlot < 0)
        return m_BookKeepingMemoryUsage;
    return m_BookKeepingMemoryUsage + size_t(ThreadCache::Sum(m_CounterSlot).count) * m_CountedOverheadPerBlock;
}

bool BaseAllocator::DeallocateIfOwned(void* ptr)
{
    // Two separate virtual calls; an allocator with a lock can override this to test and free
    // under one hold.
    if (!Contains(ptr))
        return false;
    Deallocate(ptr);
    return true;
}

void BaseAllocator::FillBlockSizeHistogram(uint32_t*, int) {}

void BaseAllocator::FillUsedBlockSizeHistogram(uint32_t*, int) {}

size_t BaseAllocator::GetPtrSize(const void*) const
{
    return 0;
}

const void* BaseAllocator::GetAllocationHeader(const void*) const
{
    return nullptr;
}

const char* BaseAllocator::GetName() const
{
    return m_Name;
}

void BaseAllocator::ThreadInitialize(BaseAllocator*) {}

void BaseAllocator::ThreadCleanup() {}

void BaseAllocator::FrameMaintenance(bool) {}
