#include "Runtime/Core/BaseClasses/Internal/InstanceIDTable.h"

#include <cstdint>

InstanceIDTable::~InstanceIDTable()
{
    Clear();
}

InstanceIDTable::Chunk* InstanceIDTable::AcquireChunk(const Key& key)
{
    std::atomic<Chunk*>& entry = m_Directory[key.packed];
    Chunk* chunk = entry.load(std::memory_order_relaxed);
    if (chunk != nullptr)
        return chunk;
    if (m_FreeList != nullptr)
    {
        // Every slot of a free chunk is already null.
        chunk = m_FreeList;
        m_FreeList = chunk->nextFree;
        chunk->nextFree = nullptr;
    }
    else
    {
        chunk = new Chunk();
    }
    chunk->key.store(key.packed, std::memory_order_relaxed);
    chunk->live = 0;
    chunk->activeIndex = uint32_t(m_Active.size());
    m_Active.push_back(chunk);
    entry.store(chunk, std::memory_order_release);
    return chunk;
}

void InstanceIDTable::ReleaseChunk(Chunk* chunk, const Key& key)
{
    m_Directory[key.packed].store(nullptr, std::memory_order_release);
    Chunk* last = m_Active.back();
    m_Active[chunk->activeIndex] = last;
    last->activeIndex = chunk->activeIndex;
    m_Active.pop_back();
    chunk->key.store(Chunk::kNoKey, std::memory_order_relaxed);
    chunk->nextFree = m_FreeList;
    m_FreeList = chunk;
}

bool InstanceIDTable::BatchInserter::Insert(int id, Object* obj)
{
    const Key key = KeyOf(id);
    if (!key.valid || obj == nullptr)
        return false;
    if (m_Chunk == nullptr || m_Key != key.packed || m_Chunk->key.load(std::memory_order_relaxed) != key.packed)
    {
        m_Chunk = m_Table.AcquireChunk(key);
        m_Key = key.packed;
    }
    return m_Table.InsertInto(m_Chunk, key, obj);
}

size_t InstanceIDTable::InsertRange(int firstID, Object* const* objects, size_t count)
{
    auto idAt = [firstID](size_t i) { return int64_t(firstID) + 2 * int64_t(i); };
    size_t inserted = 0;
    size_t i = 0;
    while (i < count && idAt(i) <= INT32_MAX)
    {
        const Key key = KeyOf(int(idAt(i)));
        if (!key.valid || objects[i] == nullptr)
        {
            i++;
            continue;
        }
        // One directory look-up for the whole run of ids inside this chunk.
        Chunk* chunk = AcquireChunk(key);
        for (; i < count && idAt(i) <= INT32_MAX; i++)
        {
            const Key at = KeyOf(int(idAt(i)));
            if (!at.valid || at.packed != key.packed)
                break;
            if (objects[i] != nullptr && InsertInto(chunk, at, objects[i]))
                inserted++;
        }
    }
    return inserted;
}

bool InstanceIDTable::Erase(int id, const Object* obj)
{
    const Key key = KeyOf(id);
    if (!key.valid)
        return false;
    Chunk* chunk = m_Directory[key.packed].load(std::memory_order_relaxed);
    if (chunk == nullptr)
        return false;
    std::atomic<Object*>& slot = chunk->slots[key.slot];
    if (slot.load(std::memory_order_relaxed) != obj)
        return false;
    slot.store(nullptr, std::memory_order_release);
    chunk->used[key.slot >> 6] &= ~(uint64_t(1) << (key.slot & 63));
    m_Count--;
    if (--chunk->live == 0)
        ReleaseChunk(chunk, key);
    return true;
}

size_t InstanceIDTable::GetFreeChunkCount() const
{
    size_t count = 0;
    for (const Chunk* chunk = m_FreeList; chunk != nullptr; chunk = chunk->nextFree)
        count++;
    return count;
}

void InstanceIDTable::Clear()
{
    for (Chunk* chunk : m_Active)
    {
        const uint32_t packed = chunk->key.load(std::memory_order_relaxed);
        m_Directory[packed].store(nullptr, std::memory_order_release);
        delete chunk;
    }
    m_Active.clear();
    m_Active.shrink_to_fit();
    while (m_FreeList != nullptr)
    {
        Chunk* next = m_FreeList->nextFree;
        delete m_FreeList;
        m_FreeList = next;
    }
    m_Count = 0;
}
