#include "Runtime/Core/BaseClasses/Internal/EventNodePool.h"

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"

namespace
{
// Chunk header rounded up so blocks stay pointer-aligned.
const size_t kChunkHeader = 16;
EventNodePool* gEventPool = nullptr;

struct RegisterEventPool
{
    RegisterEventPool() { RegisterInitAndCleanupCallbacks(nullptr, CleanupObjectEventAllocator, 0); }
} gRegisterEventPool;
} // namespace

EventNodePool::EventNodePool(size_t blockSize, size_t chunkSize, MemLabelId label, const char* name)
    : m_BlockSize(blockSize < sizeof(FreeBlock) ? sizeof(FreeBlock) : (blockSize + 7) & ~size_t(7)),
      m_ChunkSize(chunkSize),
      m_Label(label),
      m_Name(name)
{
}

EventNodePool::~EventNodePool()
{
    Chunk* chunk = m_Chunks;
    while (chunk != nullptr)
    {
        Chunk* next = chunk->next;
        LabelFree(chunk, m_Label);
        chunk = next;
    }
}

void* EventNodePool::Allocate()
{
    if (m_FreeList == nullptr)
    {
        char* mem = static_cast<char*>(LabelAlloc(m_ChunkSize, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
        Chunk* chunk = reinterpret_cast<Chunk*>(mem);
        chunk->next = m_Chunks;
        m_Chunks = chunk;
        for (size_t offset = kChunkHeader; offset + m_BlockSize <= m_ChunkSize; offset += m_BlockSize)
        {
            FreeBlock* block = reinterpret_cast<FreeBlock*>(mem + offset);
            block->next = m_FreeList;
            m_FreeList = block;
        }
    }
    FreeBlock* block = m_FreeList;
    m_FreeList = block->next;
    m_LiveBlocks++;
    return block;
}

void EventNodePool::Deallocate(void* block)
{
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = m_FreeList;
    m_FreeList = freed;
    m_LiveBlocks--;
}

EventNodePool& GetObjectEventAllocator()
{
    if (gEventPool == nullptr)
        gEventPool = new EventNodePool(3 * sizeof(void*), 4096, kMemPoolAlloc, "EventManager");
    return *gEventPool;
}

void CleanupObjectEventAllocator()
{
    delete gEventPool;
    gEventPool = nullptr;
}
