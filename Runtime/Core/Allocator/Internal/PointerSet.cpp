/*
 * Stores pointers as integers in a power-of-two table with linear probing, using 0 for an empty
 * slot. Inserting reserves space first, which may rehash everything into a doubled table, while
 * removal closes the gap it makes. Lookups can therefore stop at the first empty slot.
 */
#include "Runtime/Core/Allocator/Internal/PointerSet.h"

#include "Runtime/Core/Allocator/LowLevelAllocator.h"

PointerSet::~PointerSet()
{
    LowLevelAllocator::Free(m_Slots);
}

size_t PointerSet::Slot(uintptr_t key) const
{
    // Aligned pointers share zero low bits, so the slot comes from the upper half of the product,
    // where the varying bits have been mixed in.
    uint64_t x = uint64_t(key) * 0x9E3779B97F4A7C15ull;
    return size_t(x >> 32) & (m_Capacity - 1);
}

bool PointerSet::Grow()
{
    const size_t newCapacity = m_Capacity == 0 ? 16 : m_Capacity * 2;
    uintptr_t* newSlots = static_cast<uintptr_t*>(LowLevelAllocator::Calloc(newCapacity, sizeof(uintptr_t)));
    if (newSlots == nullptr)
        return false;
    uintptr_t* oldSlots = m_Slots;
    const size_t oldCapacity = m_Capacity;
    m_Slots = newSlots;
    m_Capacity = newCapacity;
    for (size_t i = 0; i < oldCapacity; ++i)
    {
        if (oldSlots[i] == 0)
            continue;
        // The mask has changed with the capacity, so each key is placed afresh instead of being
        // copied to its old index.
        size_t s = Slot(oldSlots[i]);
        while (m_Slots[s] != 0)
            s = (s + 1) & (m_Capacity - 1);
        m_Slots[s] = oldSlots[i];
    }
    LowLevelAllocator::Free(oldSlots);
    return true;
}

bool PointerSet::ReserveOneMore()
{
    // Kept at most half full, so probes stay short.
    if ((m_Count + 1) * 2 > m_Capacity)
        return Grow();
    return true;
}

bool PointerSet::Insert(const void* ptr)
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(ptr);
    if (key == 0)
        return false;
    // Tested before reserving, so inserting a pointer twice neither grows the table nor fails for
    // lack of memory.
    if (Contains(ptr))
        return true;
    if (!ReserveOneMore())
        return false;
    size_t s = Slot(key);
    while (m_Slots[s] != 0)
        s = (s + 1) & (m_Capacity - 1);
    m_Slots[s] = key;
    ++m_Count;
    return true;
}

bool PointerSet::Contains(const void* ptr) const
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(ptr);
    if (m_Capacity == 0 || key == 0)
        return false;
    // Ends because at least half of the slots are empty.
    for (size_t s = Slot(key);; s = (s + 1) & (m_Capacity - 1))
    {
        if (m_Slots[s] == key)
            return true;
        if (m_Slots[s] == 0)
            return false;
    }
}

bool PointerSet::Remove(const void* ptr)
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(ptr);
    if (m_Capacity == 0 || key == 0)
        return false;
    const size_t mask = m_Capacity - 1;
    size_t s = Slot(key);
    while (m_Slots[s] != key)
    {
        if (m_Slots[s] == 0)
            return false;
        s = (s + 1) & mask;
    }
    // Backward-shift deletion: pull later entries of the probe run into the
    // hole so lookups never need tombstones.
    size_t hole = s;
    // With the hole at 3, an entry at 4 whose home is 3 moves back, while one whose home is 4
    // stays, since a lookup starting at 4 would miss it in slot 3.
    for (size_t next = (hole + 1) & mask; m_Slots[next] != 0; next = (next + 1) & mask)
    {
        const size_t home = Slot(m_Slots[next]);
        // Move the entry when its home does not lie cyclically in (hole, next].
        const bool homeInRange = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!homeInRange)
        {
            m_Slots[hole] = m_Slots[next];
            hole = next;
        }
    }
    m_Slots[hole] = 0;
    --m_Count;
    return true;
}
