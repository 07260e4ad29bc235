#pragma once

// A standard-library allocator that takes its memory from the memory manager
// under a fixed label, for containers whose nodes must be labelled. It also
// carries the older allocator members (pointer types, construct, destroy,
// max_size) that sparsehash's tables still use.

#include <cstddef>
#include <limits>
#include <new>
#include <utility>

#include "Runtime/Core/Memory/MemoryMacros.h"

template <typename T, MemLabelId Label>
class STLAllocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;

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

    T* allocate(size_t n, const void* = nullptr)
    {
        if (n > max_size())
            throw std::bad_alloc();
        void* ptr = LabelAlloc(n * sizeof(T), alignof(T), Label, kAllocateOptionNone, __FILE__, __LINE__);
        if (ptr == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(ptr);
    }

    void deallocate(T* ptr, size_t) noexcept { LabelFree(ptr, Label); }

    size_t max_size() const noexcept { return std::numeric_limits<size_t>::max() / sizeof(T); }
    template <typename U, typename... Args>
    void construct(U* ptr, Args&&... args)
    {
        ::new (static_cast<void*>(ptr)) U(std::forward<Args>(args)...);
    }
    template <typename U>
    void destroy(U* ptr)
    {
        ptr->~U();
    }
    T* address(T& r) const { return &r; }
    const T* address(const T& r) const { return &r; }

    template <typename U>
    bool operator==(const STLAllocator<U, Label>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const STLAllocator<U, Label>&) const noexcept
    {
        return false;
    }
};
