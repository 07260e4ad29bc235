#pragma once

// The single allocator of label TempAlloc: forwards every request to the
// calling thread's own stack allocator, found through a thread-local slot.
// Lock-free on the allocation path; the statistics table of thread stacks
// changes only at thread start and end, under its own small lock.

#include <mutex>

#include "Runtime/Core/Allocator/BaseAllocator.h"

template <class UnderlyingAllocator>
class TLSAllocator final : public BaseAllocator
{
public:
    static constexpr int kMaxThreadStacks = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    // Null when no stack is bound or the calling thread's stack does not own ptr.
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    // Frees ptr when the calling thread's stack owns it.
    bool TryDeallocate(void* ptr);
    bool Contains(const void* ptr) const override;
    bool IsAvailable() const override;
    bool CheckIntegrity() override { return true; }

    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedSizeTotal() const override;
    size_t GetPtrSize(const void* ptr) const override;
    const void* GetAllocationHeader(const void*) const override { return nullptr; }

    // Binds allocator (an UnderlyingAllocator) to the calling thread.
    void ThreadInitialize(BaseAllocator* allocator) override;
    // Unbinds, destroys and frees (label Manager) the calling thread's stack.
    void ThreadCleanup() override;
    void FrameMaintenance(bool) override {}

    UnderlyingAllocator* GetCurrentAllocator() const;
    static int GetInstanceCount();

private:
    mutable std::mutex m_TableMutex;
    UnderlyingAllocator* m_ThreadTempAllocators[kMaxThreadStacks];
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
