#include "Runtime/Serialize/ThreadLoadedQueue.h"

#include "Runtime/Core/Logging/Assert.h"

namespace
{
const size_t kFirstTableSize = 64;
// Tables this large are given back when the queue empties.
const size_t kKeptTableSize = 4096;
} // namespace

size_t ThreadLoadedQueue::Home(int instanceID) const
{
    // Ids come mostly in order, so homes must scatter them: ids in
    // neighbouring slots make one long probe chain, and every removal from
    // its front walks the whole chain. Multiplicative hashing spreads any
    // run of ids evenly over the table.
    return size_t((uint32_t(instanceID) * 0x9E3779B1u) >> (32 - m_Shift));
}

void ThreadLoadedQueue::Reserve(size_t count)
{
    // One rehash to the final size, not one per doubling.
    size_t size = m_Slots.empty() ? kFirstTableSize : m_Slots.size();
    while (count * 2 > size)
        size *= 2;
    if (size > m_Slots.size())
        Rehash(size);
}

void ThreadLoadedQueue::Grow()
{
    Rehash(m_Slots.empty() ? kFirstTableSize : m_Slots.size() * 2);
}

void ThreadLoadedQueue::Rehash(size_t size)
{
    std::vector<Slot> old;
    old.swap(m_Slots);
    m_Slots.assign(size, Slot{0, nullptr});
    m_Shift = 0;
    while ((size_t(1) << m_Shift) < m_Slots.size())
        m_Shift++;
    const size_t mask = m_Slots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.instanceID == 0)
            continue;
        size_t i = Home(slot.instanceID);
        while (m_Slots[i].instanceID != 0)
            i = (i + 1) & mask;
        m_Slots[i] = slot;
    }
}

ThreadLoadedEntry* ThreadLoadedQueue::Add(int instanceID)
{
    ThreadLoadedEntry* entry = Insert(instanceID);
    ORVEX_ASSERT(entry != nullptr, "the id is queued already");
    return entry;
}

ThreadLoadedEntry* ThreadLoadedQueue::AddIfAbsent(int instanceID)
{
    return Insert(instanceID);
}

ThreadLoadedEntry* ThreadLoadedQueue::Insert(int instanceID)
{
    ORVEX_ASSERT(instanceID != 0, "thread-loaded entries need an id");
    if ((m_Count + 1) * 2 > m_Slots.size())
        Grow();
    // One probe both finds a queued id and the free slot for a new one.
    const size_t mask = m_Slots.size() - 1;
    size_t i = Home(instanceID);
    while (m_Slots[i].instanceID != 0)
    {
        if (m_Slots[i].instanceID == instanceID)
            return nullptr;
        i = (i + 1) & mask;
    }
    m_Entries.emplace_back();
    ThreadLoadedEntry* entry = &m_Entries.back();
    entry->instanceID = instanceID;
    m_Slots[i] = Slot{instanceID, entry};
    m_Count++;
    return entry;
}

ThreadLoadedEntry* ThreadLoadedQueue::Find(int instanceID) const
{
    if (m_Count == 0 || instanceID == 0)
        return nullptr;
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = Home(instanceID);; i = (i + 1) & mask)
    {
        if (m_Slots[i].instanceID == instanceID)
            return m_Slots[i].entry;
        if (m_Slots[i].instanceID == 0)
            return nullptr;
    }
}

ThreadLoadedEntry* ThreadLoadedQueue::Front()
{
    return m_Count == 0 ? nullptr : &m_Entries.front();
}

void ThreadLoadedQueue::Remove(ThreadLoadedEntry* entry)
{
    const int instanceID = entry->instanceID;
    const size_t mask = m_Slots.size() - 1;
    size_t hole = Home(instanceID);
    while (m_Slots[hole].instanceID != instanceID)
        hole = (hole + 1) & mask;
    // Backward-shift deletion: move later members of the probe chain into the
    // hole so every lookup still meets its id before a free slot.
    for (size_t next = (hole + 1) & mask; m_Slots[next].instanceID != 0; next = (next + 1) & mask)
    {
        const size_t home = Home(m_Slots[next].instanceID);
        // Movable when its home is not in the circular range (hole, next].
        const bool inRange = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!inRange)
        {
            m_Slots[hole] = m_Slots[next];
            hole = next;
        }
    }
    m_Slots[hole] = Slot{0, nullptr};

    entry->instanceID = 0;
    entry->classID = 0;
    entry->object = nullptr;
    m_Count--;
    // Holes leave from the front; the front is always a queued entry.
    while (!m_Entries.empty() && m_Entries.front().instanceID == 0)
        m_Entries.pop_front();
    if (m_Count == 0)
        Clear();
}

void ThreadLoadedQueue::Clear()
{
    m_Entries.clear();
    m_Count = 0;
    if (m_Slots.size() > kKeptTableSize)
    {
        std::vector<Slot>().swap(m_Slots);
        m_Shift = 0;
    }
    else
        m_Slots.assign(m_Slots.size(), Slot{0, nullptr});
}
