#pragma once

// The engine's blocks of sample data, stream buffers and DSP buffers, through
// the memory callbacks a caller installed (SetMemoryCallbacks).

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace SoundEngine
{
void* EngineAlloc(size_t size, uint32_t type);
void EngineFree(void* ptr, uint32_t type);

template <class T, uint32_t Type>
struct EngineAllocator
{
    typedef T value_type;
    EngineAllocator() = default;
    template <class U>
    EngineAllocator(const EngineAllocator<U, Type>&)
    {
    }
    template <class U>
    struct rebind
    {
        typedef EngineAllocator<U, Type> other;
    };
    T* allocate(size_t n)
    {
        void* p = EngineAlloc(n * sizeof(T), Type);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { EngineFree(p, Type); }
    bool operator==(const EngineAllocator&) const { return true; }
    bool operator!=(const EngineAllocator&) const { return false; }
};

template <class T, uint32_t Type>
using EngineVector = std::vector<T, EngineAllocator<T, Type>>;

// A resize leaves new elements as they are: for arrays a decoder fills at once,
// where zeroing them first would be paid for and thrown away.
template <class T, uint32_t Type>
struct EngineFillAllocator : EngineAllocator<T, Type>
{
    EngineFillAllocator() = default;
    template <class U>
    EngineFillAllocator(const EngineFillAllocator<U, Type>&)
    {
    }
    template <class U>
    struct rebind
    {
        typedef EngineFillAllocator<U, Type> other;
    };
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    bool operator==(const EngineFillAllocator&) const { return true; }
    bool operator!=(const EngineFillAllocator&) const { return false; }
};

template <class T, uint32_t Type>
using EngineFillVector = std::vector<T, EngineFillAllocator<T, Type>>;
} // namespace SoundEngine
