#pragma once

// Building blocks of the constant blobs: plain records that point at one
// another through self-relative offsets, so a whole tree in one memory area
// stays valid wherever its bytes lie. Records are created in their owner's
// ChainedAllocator and never destroyed one by one: every record type here is
// trivially destructible.
//
//   OffsetPtr<T>     64-bit distance from the pointer itself to the target (0:
//                    none), then the target's plain address as last resolved.
//   offset array     a uint32 count, then an OffsetPtr to count elements.
//   static vector    a fixed-capacity inline array without a count in memory.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Kinetra/Math.h"

namespace kinetra
{
// Not copyable: a copied pointer would measure its distance from the wrong place.
template <class T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    bool IsNull() const { return m_Offset == 0; }
    int64_t GetOffset() const { return m_Offset; }
    // Refreshes the cached address on the way.
    T* Get()
    {
        m_Address = m_Offset == 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(this) + m_Offset);
        return m_Address;
    }
    const T* Get() const
    {
        return m_Offset == 0 ? nullptr : reinterpret_cast<const T*>(reinterpret_cast<const char*>(this) + m_Offset);
    }
    T* operator->() { return Get(); }
    void Set(T* target)
    {
        m_Offset = target == nullptr ? 0 : reinterpret_cast<char*>(target) - reinterpret_cast<char*>(this);
        m_Address = target;
    }

private:
    int64_t m_Offset = 0;
    T* m_Address = nullptr;
};
static_assert(sizeof(OffsetPtr<float>) == 16, "distance and cached address");
static_assert(std::is_trivially_destructible_v<OffsetPtr<float>>, "blobs are freed wholesale");

// The bytes one element takes in the stream.
template <class E>
constexpr size_t BlobStreamSize()
{
    if constexpr (std::is_arithmetic_v<E>)
        return sizeof(E);
    else
        return E::kStreamSize;
}
} // namespace kinetra
