#pragma once

// Objects read on the preload thread and not yet integrated, in the order they
// were added, found by instance id. Entries live in chunks and never move
// while queued, so a pointer to one stays valid until it is removed; the index
// is one flat open-addressed table. Adding an object therefore allocates
// nothing but, now and then, a chunk or a larger table. Not thread-safe: the
// owner guards it with its integration lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class Object;

// One object read on the preload thread and not yet integrated. The object is
// null when nothing could be produced; `completed` turns 1 (release) after the
// loading thread has finished with it.
struct ThreadLoadedEntry
{
    int instanceID = 0;
    int classID = 0; // of the object, noted while it is still in cache
    Object* object = nullptr;
    std::atomic<uint8_t> completed{0};
};

class ThreadLoadedQueue
{
public:
    // The id must not be queued yet and must not be 0.
    ThreadLoadedEntry* Add(int instanceID);
    // Add for an id that may be queued already: null (and nothing added) then.
    ThreadLoadedEntry* AddIfAbsent(int instanceID);
    ThreadLoadedEntry* Find(int instanceID) const;
    bool Contains(int instanceID) const { return Find(instanceID) != nullptr; }
    // The oldest queued entry; null when the queue is empty.
    ThreadLoadedEntry* Front();
    void Remove(ThreadLoadedEntry* entry);
    void Clear();
    // Room in the index for this many entries without growing it.
    void Reserve(size_t count);

    bool Empty() const { return m_Count == 0; }
    size_t Size() const { return m_Count; }

    // Visits the queued entries, oldest first.
    template <class Function>
    void ForEach(Function function)
    {
        for (ThreadLoadedEntry& entry : m_Entries)
            if (entry.instanceID != 0)
                function(entry);
    }

private:
    struct Slot
    {
        int instanceID; // 0: free
        ThreadLoadedEntry* entry;
    };
    size_t Home(int instanceID) const;
    // Null when the id is queued already.
    ThreadLoadedEntry* Insert(int instanceID);
    void Grow();
    // size: a power of two that holds every queued id at most half full.
    void Rehash(size_t size);

    // Removed entries stay as holes (id 0) until they reach the front.
    std::deque<ThreadLoadedEntry> m_Entries;
    std::vector<Slot> m_Slots; // size a power of two, at most half full
    size_t m_Count = 0;
    int m_Shift = 0; // log2 of the table size
};
