#pragma once

// A small open-addressing set of pointers, backed by the system heap through
// LowLevelAllocator (never by the memory manager, so it can be used inside the
// allocators). Not synchronised: the owner locks.

#include <cstddef>
#include <cstdint>

class PointerSet
{
public:
    PointerSet() = default;
    ~PointerSet();
    PointerSet(const PointerSet&) = delete;
    PointerSet& operator=(const PointerSet&) = delete;

    // False when the table could not grow; the set is unchanged then.
    bool Insert(const void* ptr);
    // Makes sure the next Insert cannot fail.
    bool ReserveOneMore();
    bool Remove(const void* ptr);
    bool Contains(const void* ptr) const;
    size_t Size() const { return m_Count; }
    size_t GetMemoryUsage() const { return m_Capacity * sizeof(uintptr_t); }

private:
    size_t Slot(uintptr_t key) const;
    bool Grow();

    uintptr_t* m_Slots = nullptr; // 0 marks an empty slot
    size_t m_Capacity = 0;        // a power of two, or 0
    size_t m_Count = 0;
};
