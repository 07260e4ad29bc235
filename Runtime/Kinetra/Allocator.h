#pragma once

// What every create and destroy of the animation runtime takes instead of the
// engine heap, so one creation path can build in the heap (animator runtime
// objects), in an asset's block chain (constant blobs) or in a caller's buffer.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "Runtime/Core/Memory/MemoryLabels.h"

namespace kinetra
{
namespace memory
{
// No virtual destructor: allocators are values embedded in their owners.
class Allocator
{
public:
    // At least size bytes aligned to alignment (a power of two), or null.
    virtual void* Allocate(uint64_t size, uint64_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

protected:
    ~Allocator() = default;
};

// The engine heap under one memory label.
class KinetraAllocator final : public Allocator
{
public:
    explicit KinetraAllocator(MemLabelId label = kMemAnimation)
        : m_Label(label)
    {
    }
    void* Allocate(uint64_t size, uint64_t alignment) override;
    void Deallocate(void* pointer) override;
    MemLabelId GetLabel() const { return m_Label; }

private:
    MemLabelId m_Label;
};

// Carves a caller-owned buffer front to back; exhausted, it answers null and
// its user falls back to the heap.
class InPlaceAllocator final : public Allocator
{
public:
    InPlaceAllocator(void* buffer, uint64_t capacity)
        : m_Cursor(static_cast<uint8_t*>(buffer)),
          m_Base(static_cast<uint8_t*>(buffer)),
          m_Capacity(capacity)
    {
    }
    void* Allocate(uint64_t size, uint64_t alignment) override;
    void Deallocate(void*) override {}
    const uint8_t* GetCursor() const { return m_Cursor; }
    const uint8_t* GetBase() const { return m_Base; }
    uint64_t GetCapacity() const { return m_Capacity; }

private:
    uint8_t* m_Cursor;
    uint8_t* m_Base;
    uint64_t m_Capacity;
};

// x rounded up to a power-of-two alignment.
inline uint8_t* AlignUp(uint8_t* address, uint64_t alignment)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(address);
    return address + ((~value + 1) & (alignment - 1));
}

// count value-initialised elements, or null for none (or when the allocator fails).
template <class T>
T* NewArray(Allocator& allocator, uint64_t count, uint64_t alignment = alignof(T))
{
    static_assert(std::is_trivially_destructible_v<T>, "runtime records are freed without destructors");
    if (count == 0 || count > UINT64_MAX / sizeof(T))
        return nullptr;
    T* elements = static_cast<T*>(allocator.Allocate(count * sizeof(T), alignment));
    if (elements != nullptr)
        for (uint64_t i = 0; i < count; ++i)
            ::new (&elements[i]) T();
    return elements;
}

template <class T>
T* NewRecord(Allocator& allocator, uint64_t alignment = alignof(T) < 8 ? 8 : alignof(T))
{
    return NewArray<T>(allocator, 1, alignment);
}
} // namespace memory
} // namespace kinetra
