#pragma once

// The allocator of label NewDelete ("IOS new_delete"): straight on the system
// heap, no statistics (its counters stay 0). Every block carries the same
// tagged header as the general heap, so ownership is decided from our own
// bookkeeping and never by asking the system heap about a pointer it may not
// own.

#include <mutex>

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/Internal/PointerSet.h"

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

    // The system heap's usable size of one of our blocks (0 for others).
    virtual size_t GetMallocSize(const void* ptr) const;

private:
    mutable std::mutex m_PageStartMutex;
    PointerSet m_PageStartBlocks;
    uint32_t m_Cookie;
};
