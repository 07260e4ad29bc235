#include "Runtime/Core/Allocator/TLSAllocator.h"

#include <atomic>

#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// One slot per thread, shared by every instance: hence only one instance.
constinit thread_local BaseAllocator* tCurrentStack = nullptr;
constinit std::atomic<int> gTLSAllocatorInstances{0};
} // namespace

template <class UnderlyingAllocator>
TLSAllocator<UnderlyingAllocator>::TLSAllocator(const char* name)
    : BaseAllocator(name),
      m_ThreadTempAllocators{}
{
    if (gTLSAllocatorInstances.fetch_add(1) != 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template <class UnderlyingAllocator>
TLSAllocator<UnderlyingAllocator>::~TLSAllocator()
{
    gTLSAllocatorInstances.fetch_sub(1);
}

template <class UnderlyingAllocator>
int TLSAllocator<UnderlyingAllocator>::GetInstanceCount()
{
    return gTLSAllocatorInstances.load();
}

template <class UnderlyingAllocator>
UnderlyingAllocator* TLSAllocator<UnderlyingAllocator>::GetCurrentAllocator() const
{
    return static_cast<UnderlyingAllocator*>(tCurrentStack);
}

template <class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Allocate(size_t size, size_t align)
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    return stack != nullptr ? stack->Allocate(size, align) : nullptr;
}

template <class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Reallocate(void* ptr, size_t size, size_t align)
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    if (stack == nullptr || !stack->Contains(ptr))
        return nullptr;
    return stack->Reallocate(ptr, size, align);
}

template <class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::Deallocate(void* ptr)
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    if (stack != nullptr)
        stack->Deallocate(ptr);
}

template <class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::TryDeallocate(void* ptr)
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    if (stack == nullptr || !stack->Contains(ptr))
        return false;
    stack->Deallocate(ptr);
    return true;
}

template <class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::Contains(const void* ptr) const
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    return stack != nullptr && stack->Contains(ptr);
}

template <class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::IsAvailable() const
{
    return GetCurrentAllocator() != nullptr;
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetAllocatedMemorySize() const
{
    std::lock_guard<std::mutex> lock(m_TableMutex);
    size_t total = 0;
    for (UnderlyingAllocator* stack : m_ThreadTempAllocators)
        if (stack != nullptr)
            total += stack->GetAllocatedMemorySize();
    return total;
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetAllocatorSizeTotalUsed() const
{
    std::lock_guard<std::mutex> lock(m_TableMutex);
    size_t total = 0;
    for (UnderlyingAllocator* stack : m_ThreadTempAllocators)
        if (stack != nullptr)
            total += stack->GetAllocatorSizeTotalUsed();
    return total;
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetReservedSizeTotal() const
{
    std::lock_guard<std::mutex> lock(m_TableMutex);
    size_t total = 0;
    for (UnderlyingAllocator* stack : m_ThreadTempAllocators)
        if (stack != nullptr)
            total += stack->GetReservedSizeTotal();
    return total;
}

template <class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetPtrSize(const void* ptr) const
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    return stack != nullptr ? stack->GetPtrSize(ptr) : 0;
}

template <class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::ThreadInitialize(BaseAllocator* allocator)
{
    tCurrentStack = allocator;
    std::lock_guard<std::mutex> lock(m_TableMutex);
    for (UnderlyingAllocator*& slot : m_ThreadTempAllocators)
    {
        if (slot == nullptr)
        {
            slot = static_cast<UnderlyingAllocator*>(allocator);
            return;
        }
    }
    // All slots taken: bound, but left out of the statistics.
}

template <class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::ThreadCleanup()
{
    UnderlyingAllocator* stack = GetCurrentAllocator();
    if (stack == nullptr)
        return;
    tCurrentStack = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_TableMutex);
        for (UnderlyingAllocator*& slot : m_ThreadTempAllocators)
        {
            if (slot == stack)
            {
                slot = nullptr;
                break;
            }
        }
    }
    stack->~UnderlyingAllocator();
    LabelFree(stack, kMemManager);
}

template class TLSAllocator<StackAllocator>;
