#pragma once

// Fixed-size block pool for object event nodes: blocks of one size carved from
// 4096-byte chunks, recycled through a free list. Main thread (events are
// main-thread only).

#include <cstddef>

#include "Runtime/Core/Memory/MemoryLabels.h"

class EventNodePool
{
public:
    EventNodePool(size_t blockSize, size_t chunkSize, MemLabelId label, const char* name);
    ~EventNodePool();
    EventNodePool(const EventNodePool&) = delete;
    EventNodePool& operator=(const EventNodePool&) = delete;

    void* Allocate();
    void Deallocate(void* block);
    const char* GetName() const { return m_Name; }
    int GetLiveBlockCount() const { return m_LiveBlocks; }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    struct Chunk
    {
        Chunk* next;
    };

    size_t m_BlockSize;
    size_t m_ChunkSize;
    MemLabelId m_Label;
    const char* m_Name;
    FreeBlock* m_FreeList = nullptr;
    Chunk* m_Chunks = nullptr;
    int m_LiveBlocks = 0;
};

// The "EventManager" pool; created on first use.
EventNodePool& GetObjectEventAllocator();
void CleanupObjectEventAllocator();
