#include "Runtime/Core/Allocator/StackAllocator.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Block headers hold a pointer: keep them aligned whatever the caller asks.
constexpr size_t kMinAlign = 8;

uintptr_t AlignUp(uintptr_t x, size_t align)
{
    return (x + (align - 1)) & ~uintptr_t(align - 1);
}

size_t SpillAlignment(size_t align)
{
    return align < 16 ? 16 : (align + 15) & ~size_t(15);
}
} // namespace

StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name),
      m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block != nullptr ? blockSize : 0),
      m_LastAlloc(nullptr),
      m_SpilledBytes(0),
      m_PeakSpilledBytes(0)
{
    m_TotalReservedMemory = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

StackAllocator::Header& StackAllocator::HeaderOf(const void* ptr)
{
    return *reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) - kHeaderSize);
}

char* StackAllocator::FreePosition() const
{
    return m_LastAlloc != nullptr ? m_LastAlloc + BlockSizeOf(m_LastAlloc) : m_Block;
}

bool StackAllocator::InBlock(const void* ptr) const
{
    const char* p = static_cast<const char*>(ptr);
    return m_Block != nullptr && p >= m_Block && p < m_Block + m_BlockSize;
}

// A live block below the top: its header must describe a block that ends
// before the free position and is not already freed.
bool StackAllocator::IsLiveStackBlock(const void* ptr) const
{
    const char* p = static_cast<const char*>(ptr);
    if (m_LastAlloc == nullptr || !InBlock(ptr) || p > m_LastAlloc || p < m_Block + kHeaderSize ||
        (reinterpret_cast<uintptr_t>(p) & (kMinAlign - 1)) != 0)
        return false;
    if (p == m_LastAlloc)
        return true;
    const Header& header = HeaderOf(ptr);
    const size_t size = size_t(header.sizeAndFreed >> 1);
    const bool previousPlausible = header.previous == nullptr || (header.previous >= m_Block && header.previous < p);
    return (header.sizeAndFreed & 1) == 0 && previousPlausible && size <= size_t(m_LastAlloc - p);
}

BaseAllocator* StackAllocator::OverflowAllocator() const
{
    return GetMemoryLabelManager().GetAllocator(kMemTempOverflow);
}

void* StackAllocator::Allocate(size_t size, size_t align)
{
    align = std::max(align, kMinAlign);
    const size_t headerRegion = AlignUp(kHeaderSize, align);
    if (m_Block != nullptr && size <= m_BlockSize && align <= m_BlockSize)
    {
        const uintptr_t position = AlignUp(reinterpret_cast<uintptr_t>(FreePosition()), align);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
        const size_t needed = AlignUp(size + headerRegion, align);
        if (position <= end && end - position >= needed)
        {
            char* ptr = reinterpret_cast<char*>(position + headerRegion);
            Header& header = HeaderOf(ptr);
            header.previous = m_LastAlloc;
            header.sizeAndFreed = uint64_t(size) << 1;
            m_LastAlloc = ptr;
            RegisterAllocationData(size, kHeaderSize);
            return ptr;
        }
    }

    BaseAllocator* overflow = OverflowAllocator();
    if (overflow == nullptr || !m_Spills.ReserveOneMore())
        return nullptr;
    void* spill = overflow->Allocate(size, SpillAlignment(align));
    if (spill == nullptr)
        return nullptr;
    m_Spills.Insert(spill);
    m_SpilledBytes += overflow->GetPtrSize(spill);
    m_PeakSpilledBytes = std::max(m_PeakSpilledBytes, m_SpilledBytes);
    return spill;
}

void StackAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    if (ptr == m_LastAlloc)
    {
        RegisterDeallocationData(BlockSizeOf(ptr), kHeaderSize);
        m_LastAlloc = HeaderOf(ptr).previous;
        while (m_LastAlloc != nullptr && IsFreed(m_LastAlloc))
            m_LastAlloc = HeaderOf(m_LastAlloc).previous;
        return;
    }
    if (IsLiveStackBlock(ptr))
    {
        RegisterDeallocationData(BlockSizeOf(ptr), kHeaderSize);
        HeaderOf(ptr).sizeAndFreed |= 1;
        return;
    }
    if (m_Spills.Remove(ptr))
    {
        BaseAllocator* overflow = OverflowAllocator();
        m_SpilledBytes -= std::min(m_SpilledBytes, overflow->GetPtrSize(ptr));
        overflow->Deallocate(ptr);
    }
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    align = std::max(align, kMinAlign);

    if (m_Spills.Contains(ptr))
    {
        BaseAllocator* overflow = OverflowAllocator();
        const size_t oldUsable = overflow->GetPtrSize(ptr);
        void* moved = overflow->Reallocate(ptr, size, SpillAlignment(align));
        if (moved == nullptr)
            return nullptr;
        m_Spills.Remove(ptr);
        m_Spills.Insert(moved); // cannot fail: one entry left, one came in
        m_SpilledBytes = m_SpilledBytes - std::min(m_SpilledBytes, oldUsable) + overflow->GetPtrSize(moved);
        m_PeakSpilledBytes = std::max(m_PeakSpilledBytes, m_SpilledBytes);
        return moved;
    }
    if (!IsLiveStackBlock(ptr))
        return nullptr;

    const size_t oldSize = BlockSizeOf(ptr);
    const bool aligned = (reinterpret_cast<uintptr_t>(ptr) & (align - 1)) == 0;
    const size_t room = oldSize + size_t(m_Block + m_BlockSize - FreePosition());
    if ((ptr == m_LastAlloc || size <= oldSize) && aligned && size <= room)
    {
        HeaderOf(ptr).sizeAndFreed = uint64_t(size) << 1;
        RegisterDeallocationData(oldSize, kHeaderSize);
        RegisterAllocationData(size, kHeaderSize);
        return ptr;
    }

    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, ptr, std::min(oldSize, size));
    Deallocate(ptr);
    return moved;
}

bool StackAllocator::Contains(const void* ptr) const
{
    if (ptr == nullptr)
        return false;
    if (ptr == m_LastAlloc)
        return true;
    if (m_LastAlloc != nullptr && InBlock(ptr))
        return true;
    return m_Spills.Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    if (ptr == nullptr)
        return 0;
    if (IsLiveStackBlock(ptr))
        return BlockSizeOf(ptr);
    if (m_Spills.Contains(ptr))
        return OverflowAllocator()->GetPtrSize(ptr);
    return 0;
}

bool StackAllocator::SetBlockSize(size_t size)
{
    if (!IsEmpty())
        return false;
    char* block = static_cast<char*>(LowLevelAllocator::Malloc(size));
    if (block == nullptr)
        return false;
    LowLevelAllocator::Free(m_Block);
    m_Block = block;
    m_BlockSize = size;
    m_TotalReservedMemory = size;
    return true;
}
