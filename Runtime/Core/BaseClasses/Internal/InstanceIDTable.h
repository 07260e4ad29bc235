#pragma once

// The map from instance id to live object, as a table indexed by the id.
//
// Ids are handed out in sequence (runtime ids downwards from -12, file ids
// upwards) and are normally even, so |id|/2 indexes a slot directly: a
// directory per sign holds chunks of kChunkSize slots (odd ids, which only
// hand-made objects use, get directories of their own). Readers take no lock: they load the chunk and the
// slot with acquire. Writers hold the object lock.
//
// A chunk whose last object leaves goes back to a free list and may serve
// another part of the id range later; chunks are only freed with the table, so
// a reader never touches freed memory. Each chunk carries the key of the range
// it serves: a reader that loaded a chunk just before it was recycled sees the
// key change and reports "absent" rather than another range's object.

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class Object;

class InstanceIDTable
{
public:
    static constexpr int kChunkShift = 13;
    static constexpr uint32_t kChunkSize = 1u << kChunkShift;
    // |id| / 2 is at most 2^30 (for INT_MIN).
    static constexpr uint32_t kDirectorySize = ((1u << 30) >> kChunkShift) + 1;

private:
    struct Key
    {
        bool valid;
        uint32_t directory; // sign + 2 * parity
        uint32_t chunk;
        uint32_t slot;
        uint32_t packed; // chunk * 4 + directory, never 0xFFFFFFFF
    };
    static Key KeyOf(int id)
    {
        Key key;
        const uint32_t sign = uint32_t(id) >> 31;
        const uint32_t magnitude = sign != 0 ? 0u - uint32_t(id) : uint32_t(id);
        key.valid = magnitude != 0;
        key.directory = sign | ((magnitude & 1) << 1);
        const uint32_t index = magnitude >> 1;
        key.chunk = index >> kChunkShift;
        key.slot = index & (kChunkSize - 1);
        key.packed = (key.chunk << 2) | key.directory;
        return key;
    }

    struct Chunk
    {
        static constexpr uint32_t kNoKey = 0xFFFFFFFFu;
        std::atomic<uint32_t> key{kNoKey};
        // Writer-only bookkeeping.
        uint32_t live = 0;
        uint32_t activeIndex = 0;
        Chunk* nextFree = nullptr;
        // A bit per non-null slot, so a walk skips the empty ones 64 at a time.
        uint64_t used[kChunkSize / 64] = {};
        std::atomic<Object*> slots[kChunkSize] = {};
    };

public:
    constexpr InstanceIDTable() = default;
    ~InstanceIDTable();
    InstanceIDTable(const InstanceIDTable&) = delete;
    InstanceIDTable& operator=(const InstanceIDTable&) = delete;

    // Any thread, no lock. Null for 0 and ids not registered.
    Object* Find(int id) const
    {
        Key key = KeyOf(id);
        if (!key.valid)
            return nullptr;
        const Chunk* chunk = m_Directory[key.packed].load(std::memory_order_acquire);
        if (chunk == nullptr)
            return nullptr;
        return FindInChunk(chunk, key);
    }

    // Writers (object lock held). Insert leaves an id already present as it is
    // and returns false; Erase removes the id only while it maps to obj.
    // Inline: every object made registers its id.
    bool Insert(int id, Object* obj)
    {
        const Key key = KeyOf(id);
        if (!key.valid || obj == nullptr)
            return false;
        Chunk* chunk = m_Directory[key.packed].load(std::memory_order_relaxed);
        return InsertInto(chunk != nullptr ? chunk : AcquireChunk(key), key, obj);
    }
    bool Erase(int id, const Object* obj);
    // objects[i] under firstID + 2 * i, a chunk's run of ids at a time; null
    // entries, ids already present and ids past the int range are skipped.
    // Returns how many were inserted.
    size_t InsertRange(int firstID, Object* const* objects, size_t count);

    // Several inserts in a row; ids that fall into the same chunk as the one
    // before skip the directory.
    class BatchInserter
    {
    public:
        explicit BatchInserter(InstanceIDTable& table)
            : m_Table(table)
        {
        }
        bool Insert(int id, Object* obj);

    private:
        InstanceIDTable& m_Table;
        Chunk* m_Chunk = nullptr;
        uint32_t m_Key = 0;
    };

    // Writers' view (object lock held, or no writer running).
    size_t GetCount() const { return m_Count; }
    template <class F>
    void ForEach(F&& f) const
    {
        for (const Chunk* chunk : m_Active)
            for (uint32_t w = 0; w < kChunkSize / 64; w++)
            {
                // The word is read again after each call: ids f adds or removes
                // further on are seen as a walk over the slots would see them.
                for (uint64_t bits = chunk->used[w]; bits != 0;)
                {
                    const uint32_t bit = uint32_t(std::countr_zero(bits));
                    if (Object* obj = chunk->slots[w * 64 + bit].load(std::memory_order_relaxed))
                        f(obj);
                    bits = bit == 63 ? 0 : chunk->used[w] & (~uint64_t(0) << (bit + 1));
                }
            }
    }
    // The place of a registered id in ForEach's order (writers' view).
    uint64_t ForEachPosition(int id) const
    {
        const Key key = KeyOf(id);
        const Chunk* chunk = m_Directory[key.packed].load(std::memory_order_relaxed);
        return (uint64_t(chunk != nullptr ? chunk->activeIndex : 0u) << kChunkShift) | key.slot;
    }
    // Chunks serving a range now, and chunks kept for reuse.
    size_t GetActiveChunkCount() const { return m_Active.size(); }
    size_t GetFreeChunkCount() const;

    // Empties the table and frees its chunks (no reader may run).
    void Clear();

private:
    friend class BatchInserter;
    friend struct InstanceIDTableTestAccess;

    // The second half of Find, on a chunk loaded earlier (which may have been
    // recycled since).
    static Object* FindInChunk(const Chunk* chunk, const Key& key)
    {
        Object* obj = chunk->slots[key.slot].load(std::memory_order_acquire);
        // The acquire above keeps this load after it: a slot written for a new
        // range is only seen together with that range's key.
        if (chunk->key.load(std::memory_order_relaxed) != key.packed)
            return nullptr;
        return obj;
    }

    Chunk* AcquireChunk(const Key& key);
    void ReleaseChunk(Chunk* chunk, const Key& key);
    bool InsertInto(Chunk* chunk, const Key& key, Object* obj)
    {
        std::atomic<Object*>& slot = chunk->slots[key.slot];
        if (slot.load(std::memory_order_relaxed) != nullptr)
            return false;
        slot.store(obj, std::memory_order_release);
        chunk->used[key.slot >> 6] |= uint64_t(1) << (key.slot & 63);
        chunk->live++;
        m_Count++;
        return true;
    }

    // The four directories interleaved, indexed by the packed key: a look-up
    // takes the index it has already made.
    std::atomic<Chunk*> m_Directory[4 * kDirectorySize] = {};
    std::vector<Chunk*> m_Active;
    Chunk* m_FreeList = nullptr;
    size_t m_Count = 0;
};
