/*
 * Puts a tagged header in front of each block taken from the system heap and uses it later to find
 * the block's raw start again. Freeing, resizing and size queries first pass through Contains,
 * which decides ownership by the header's tag, or by the set of recorded blocks when the pointer
 * begins a page. Threads share that set under m_PageStartMutex, while headers are read without a
 * lock.
 */
#include "Runtime/Core/Allocator/IphoneNewLabelAllocator.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Runtime/Core/Allocator/Internal/AllocationHeader.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"

namespace AH = AllocationHeader;

namespace
{
// Up to 16 the plain system heap is aligned enough; the header then takes
// the first 16 bytes. Larger alignments take an aligned block whose first
// align bytes end with the header.
size_t PrefixFor(size_t align)
{
    // With align 64 the pointer is raw + 64, the header fills bytes 48 to 63 and the recorded
    // padding is 48.
    return std::max<size_t>(align, AH::kSize);
}

void* SystemAllocate(size_t bytes, size_t align)
{
    if (align <= 16)
        return std::malloc(bytes);
    void* raw = nullptr;
    return posix_memalign(&raw, align, bytes) == 0 ? raw : nullptr;
}
} // namespace

IphoneNewLabelAllocator::IphoneNewLabelAllocator()
    : BaseAllocator("IOS new_delete"),
      m_Cookie(AH::MakeCookie(m_AllocatorIdentifier))
{
}

IphoneNewLabelAllocator::~IphoneNewLabelAllocator() = default;

void* IphoneNewLabelAllocator::Allocate(size_t size, size_t align)
{
    // The limits of 2^47 keep size + prefix from wrapping around. Size 0 is accepted and yields a
    // block holding only its prefix.
    if (align < 16 || size > LowLevelAllocator::kMaxRequest || align > LowLevelAllocator::kMaxRequest)
        return nullptr;
    align = AH::PlacementAlign(size, align);
    const size_t prefix = PrefixFor(align);
    char* raw = static_cast<char*>(SystemAllocate(size + prefix, align));
    if (raw == nullptr)
        return nullptr;
    char* ptr = raw + prefix;
    AH::Write(ptr, size, uint32_t(prefix - AH::kSize), m_Cookie);
    if (AH::IsPageStart(ptr))
        return RecordPageStart(raw, ptr);
    return ptr;
}

void* IphoneNewLabelAllocator::RecordPageStart(char* raw, char* ptr)
{
    std::lock_guard<RecursiveLock> lock(m_PageStartMutex);
    if (!m_PageStartBlocks.Insert(ptr))
    {
        std::free(raw);
        return nullptr;
    }
    return ptr;
}

void IphoneNewLabelAllocator::Deallocate(void* ptr)
{
    if (Contains(ptr))
        FreeOwned(ptr);
}

bool IphoneNewLabelAllocator::DeallocateIfOwned(void* ptr)
{
    if (!IphoneNewLabelAllocator::Contains(ptr))
        return false;
    FreeOwned(ptr);
    return true;
}

void IphoneNewLabelAllocator::FreeOwned(void* ptr)
{
    const AH::Fields fields = AH::Read(ptr);
    // The entry must go before the memory does: once freed, the address may be handed to another
    // thread, whose new entry a late Remove would delete.
    if (AH::IsPageStart(ptr))
    {
        std::lock_guard<RecursiveLock> lock(m_PageStartMutex);
        m_PageStartBlocks.Remove(ptr);
    }
    AH::ClearTag(ptr);
    std::free(AH::RawFromPointer(ptr, fields));
}

void* IphoneNewLabelAllocator::Reallocate(void* ptr, size_t size, size_t align)
{
    if (ptr == nullptr)
        return Allocate(size, align);
    if (align < 16 || size > LowLevelAllocator::kMaxRequest || !Contains(ptr))
        return nullptr;
    align = AH::PlacementAlign(size, align);
    const AH::Fields old = AH::Read(ptr);
    const size_t prefix = AH::kSize + old.padding;

    // realloc guarantees only the system heap's basic alignment and keeps data at its old offset,
    // so this path needs an unpadded block. One allocated at align 64 and resized at align 16
    // still has a 64-byte prefix and is copied below.
    if (align <= 16 && prefix == AH::kSize)
    {
        {
            // The moved block may start a page: recording it must not fail later.
            std::lock_guard<RecursiveLock> lock(m_PageStartMutex);
            if (!m_PageStartBlocks.ReserveOneMore())
                return nullptr;
        }
        char* raw = static_cast<char*>(std::realloc(AH::RawFromPointer(ptr, old), size + AH::kSize));
        if (raw == nullptr)
            return nullptr; // the old block is untouched and still ours
        char* newPtr = raw + AH::kSize;
        AH::Write(newPtr, size, 0, m_Cookie);
        if (AH::IsPageStart(ptr) || AH::IsPageStart(newPtr))
        {
            std::lock_guard<RecursiveLock> lock(m_PageStartMutex);
            // Remove comes before Insert because realloc may return the same address; the other
            // order would drop the entry of a live block.
            if (AH::IsPageStart(ptr))
                m_PageStartBlocks.Remove(ptr);
            if (AH::IsPageStart(newPtr))
                m_PageStartBlocks.Insert(newPtr);
        }
        return newPtr;
    }

    void* newPtr = Allocate(size, align);
    if (newPtr == nullptr)
        return nullptr;
    std::memcpy(newPtr, ptr, std::min(size, size_t(old.size)));
    Deallocate(ptr);
    return newPtr;
}

bool IphoneNewLabelAllocator::Contains(const void* ptr) const
{
    if (!AH::CanHoldHeader(ptr))
        return false;
    // The header of such a pointer would lie on the preceding page, which may not be mapped if the
    // pointer is foreign.
    if (AH::IsPageStart(ptr))
    {
        std::lock_guard<RecursiveLock> lock(m_PageStartMutex);
        return m_PageStartBlocks.Contains(ptr);
    }
    return AH::HasTag(ptr, m_Cookie);
}

size_t IphoneNewLabelAllocator::GetPtrSize(const void* ptr) const
{
    return Contains(ptr) ? size_t(AH::Read(ptr).size) : 0;
}

size_t IphoneNewLabelAllocator::GetMallocSize(const void* ptr) const
{
    if (!Contains(ptr))
        return 0;
    const AH::Fields fields = AH::Read(ptr);
    const size_t prefix = AH::kSize + fields.padding;
    const size_t usable = malloc_usable_size(AH::RawFromPointer(ptr, fields));
    // If the system reports 120 usable bytes for an unpadded block, the caller can use 120 - 16 =
    // 104.
    return usable > prefix ? usable - prefix : 0;
}
