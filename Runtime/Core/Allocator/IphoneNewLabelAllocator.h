#pragma once

// The allocator of label NewDelete ("IOS new_delete"): straight on the system
// heap, no statistics (its counters stay 0). Every block carries the same
// tagged header as the general heap, so ownership is decided from our own
// bookkeeping and never by asking the system heap about a pointer it may not
// own.

#include <cstdlib>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/Internal/AllocationHeader.h"
#include "Runtime/Core/Allocator/Internal/PointerSet.h"
#include "Runtime/Core/Threads/RecursiveLock.h"

class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    IphoneNewLabelAllocator();
    ~IphoneNewLabelAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;

    bool DeallocateIfOwned(void* ptr) override;

    // The system heap's usable size of one of our blocks (0 for others).
    virtual size_t GetMallocSize(const void* ptr) const;

    // Allocate(size, 16) and DeallocateIfOwned, inline for the global
    // operator new and delete: most of their blocks are small and start no
    // page, which needs neither the lock nor a virtual call.
    void* AllocateAligned16(size_t size)
    {
        if (size >= AllocationHeader::kOwnPagesSize)
            return IphoneNewLabelAllocator::Allocate(size, 16);
        char* raw = static_cast<char*>(std::malloc(size + AllocationHeader::kSize));
        if (raw == nullptr)
            return nullptr;
        char* ptr = raw + AllocationHeader::kSize;
        AllocationHeader::Write(ptr, size, 0, m_Cookie);
        if (AllocationHeader::IsPageStart(ptr))
            return RecordPageStart(raw, ptr);
        return ptr;
    }
    bool FreeIfOwned(void* ptr)
    {
        if (!AllocationHeader::CanHoldHeader(ptr) || AllocationHeader::IsPageStart(ptr))
            return IphoneNewLabelAllocator::DeallocateIfOwned(ptr);
        return FreeIfPlainBlock(ptr);
    }
    // FreeIfOwned's common case alone: frees a live block of this heap that
    // starts no page; anything else is left as it is (false), for FreeIfOwned.
    bool FreeIfPlainBlock(void* ptr)
    {
        if (!AllocationHeader::CanHoldHeader(ptr) || AllocationHeader::IsPageStart(ptr))
            return false;
        const AllocationHeader::Fields fields = AllocationHeader::Read(ptr);
        if (fields.tag != AllocationHeader::ComputeTag(ptr, fields.size, m_Cookie))
            return false;
        AllocationHeader::ClearTag(ptr);
        std::free(AllocationHeader::RawFromPointer(ptr, fields));
        return true;
    }

private:
    // Enters a new page-start block in the side table; null (and the block
    // freed) when the table cannot grow.
    void* RecordPageStart(char* raw, char* ptr);
    // Frees a block Contains has owned: the ownership test is made once.
    void FreeOwned(void* ptr);

    mutable RecursiveLock m_PageStartMutex;
    PointerSet m_PageStartBlocks;
    uint32_t m_Cookie;
};
