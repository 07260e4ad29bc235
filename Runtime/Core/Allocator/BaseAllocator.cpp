#include "Runtime/Core/Allocator/BaseAllocator.h"

#include <atomic>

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
    return m_TotalRequestedBytes;
}

size_t BaseAllocator::GetAllocatorSizeTotalUsed() const
{
    return m_TotalRequestedBytes + m_BookKeepingMemoryUsage;
}

size_t BaseAllocator::GetReservedSizeTotal() const
{
    return m_TotalReservedMemory;
}

size_t BaseAllocator::GetPeakAllocatedMemorySize() const
{
    return m_PeakRequestedBytes;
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
