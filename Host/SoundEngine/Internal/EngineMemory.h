#pragma once

// The engine's blocks of sample data, stream buffers and DSP buffers, through
// the memory callbacks a caller installed (SetMemoryCallbacks).

#include <cstddef>
#include <cstdint>
#include <new>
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
} // namespace SoundEngine
