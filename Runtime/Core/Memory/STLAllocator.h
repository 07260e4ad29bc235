#pragma once

// A standard-library allocator that takes its memory from the memory manager
// under a fixed label, for containers whose nodes must be labelled.

#include <cstddef>
#include <new>

#include "Runtime/Core/Memory/MemoryMacros.h"

template <typename T, MemLabelId Label>
class STLAllocator
{
public:
    typedef T value_type;

    template <typename U>
    struct rebind
    {
        typedef STLAllocator<U, Label> other;
    };

    STLAllocator() noexcept = default;
    template <typename U>
    STLAllocator(const STLAllocator<U, Label>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        void* ptr = LabelAlloc(n * sizeof(T), alignof(T), Label, kAllocateOptionNone, __FILE__, __LINE__);
        if (ptr == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(ptr);
    }

    void deallocate(T* ptr, size_t) noexcept { LabelFree(ptr, Label); }

    template <typename U>
    bool operator==(const STLAllocator<U, Label>&) const noexcept
    {
        return true;
    }
};
