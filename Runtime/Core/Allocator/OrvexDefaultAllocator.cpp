#include "Runtime/Core/Allocator/OrvexDefaultAllocator.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Allocator/Internal/AllocationHeader.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"

namespace AH = AllocationHeader;

template <class LLAllocator>
OrvexDefaultAllocator<LLAllocator>::OrvexDefaultAllocator(const char* name)
    : BaseAllocator(name),
      m_Cookie(AH::MakeCookie(m_AllocatorIdentifier))
{
}

template <class LLAllocator>
OrvexDefaultAllocator<LLAllocator>::~OrvexDefaultAllocator() = default;

template <class LLAllocator>
void* OrvexDefaultAllocator<LLAllocator>::Allocate(size_t size, size_t align)
{
    // The system gives 16-byte aligned memory: header plus align - 16 bytes of
    // padding room always suffice.
    if (align < 16 || size > LLAllocator::kMaxRequest || align > LLAllocator::kMaxRequest)
        return nullptr;
    char* raw = static_cast<char*>(LLAllocator::Malloc(size + align));
    if (raw == nullptr)
        return nullptr;
    char* ptr = AH::PlaceBlock(raw, align);
    AH::Write(ptr, size, uint32_t(ptr - AH::kSize - raw), m_Cookie);

    std::lock_guard<std::mutex> lock(m_Mutex);
    if (AH::IsPageStart(ptr) && !m_PageStartBlocks.Insert(ptr))
    {
        LLAllocator::Free(raw);
        return nullptr;
    }
    RegisterAllocationData(size, kBookKeepingPerBlock);
    m_TotalReservedMemory += size + kBookKeepingPerBlock;
    return ptr;
}

template <class LLAllocator>
void OrvexDefaultAllocator<LLAllocator>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    char* raw;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!ContainsUnlocked(ptr))
            return;
        const AH::Fields fields = AH::Read(ptr);
        if (AH::IsPageStart(ptr))
            m_PageStartBlocks.Remove(ptr);
        RegisterDeallocationData(size_t(fields.size), kBookKeepingPerBlock);
        m_TotalReservedMemory -= size_t(fields.size) + kBookKeepingPerBlock;
        AH::ClearTag(ptr);
        raw = AH::RawFromPointer(ptr, fields);
    }
    LLAllocator::Free(raw);
}

template <class LLAllocator>
void* OrvexDefaultAllocator<LLAllocator>::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (align < 16 || size > LLAllocator::kMaxRequest || align > LLAllocator::kMaxRequest)
        return nullptr;

    AH::Fields old;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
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
    const size_t rawBytes = std::max(size + align, AH::kSize + old.padding + kept);
    char* raw = static_cast<char*>(LLAllocator::Realloc(oldRaw, rawBytes));
    if (raw == nullptr)
        return nullptr; // the old block is untouched and still ours

    char* newPtr = AH::PlaceBlock(raw, align);
    char* movedData = raw + AH::kSize + old.padding;
    if (movedData != newPtr)
        std::memmove(newPtr, movedData, kept);
    AH::Write(newPtr, size, uint32_t(newPtr - AH::kSize - raw), m_Cookie);

    std::lock_guard<std::mutex> lock(m_Mutex);
    if (AH::IsPageStart(ptr))
        m_PageStartBlocks.Remove(ptr);
    if (AH::IsPageStart(newPtr))
        m_PageStartBlocks.Insert(newPtr);
    RegisterDeallocationData(oldSize, kBookKeepingPerBlock);
    m_TotalReservedMemory -= oldSize + kBookKeepingPerBlock;
    RegisterAllocationData(size, kBookKeepingPerBlock);
    m_TotalReservedMemory += size + kBookKeepingPerBlock;
    return newPtr;
}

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
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_PageStartBlocks.Contains(ptr);
    }
    return AH::HasTag(ptr, m_Cookie);
}

template <class LLAllocator>
size_t OrvexDefaultAllocator<LLAllocator>::GetPtrSize(const void* ptr) const
{
    return Contains(ptr) ? size_t(AH::Read(ptr).size) : 0;
}

template <class LLAllocator>
const void* OrvexDefaultAllocator<LLAllocator>::GetAllocationHeader(const void* ptr) const
{
    return ptr;
}

template class OrvexDefaultAllocator<LowLevelAllocator>;
