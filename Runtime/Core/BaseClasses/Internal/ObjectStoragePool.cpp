#include "Runtime/Core/BaseClasses/Internal/ObjectStoragePool.h"

#include <mutex>

#include "Runtime/Core/Memory/MemoryMacros.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVEX_POISON_BLOCK(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ORVEX_UNPOISON_BLOCK(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ORVEX_POISON_BLOCK(p, n) ((void)(p), (void)(n))
#define ORVEX_UNPOISON_BLOCK(p, n) ((void)(p), (void)(n))
#endif

namespace
{
struct FreeBlock
{
    FreeBlock* next;
};

// Each chunk starts with a link to the one made before it, so every chunk
// stays reachable from the pool (leak checkers see held memory, not lost).
struct ChunkHeader
{
    ChunkHeader* previous;
};
constexpr size_t kChunkHeaderBytes = 16; // keeps the blocks 16-aligned

struct SizeClassPool
{
    std::mutex lock;
    FreeBlock* freeList = nullptr;
    ChunkHeader* chunks = nullptr;
    // The unused tail of the newest chunk.
    unsigned char* cursor = nullptr;
    unsigned char* end = nullptr;
    size_t chunkBytes = 0;
};

// Never destructed: objects may be destroyed by static destructors after this
// file's statics would be gone.
SizeClassPool& PoolFor(int sizeClass)
{
    static SizeClassPool* pools = new SizeClassPool[ObjectStoragePool::kClassCount + 1];
    return pools[sizeClass];
}
} // namespace

void* ObjectStoragePool::Allocate(int sizeClass)
{
    const size_t blockSize = kClassBlockSize[sizeClass];
    SizeClassPool& pool = PoolFor(sizeClass);
    std::lock_guard<std::mutex> hold(pool.lock);
    if (FreeBlock* block = pool.freeList)
    {
        ORVEX_UNPOISON_BLOCK(block, blockSize);
        pool.freeList = block->next;
        return block;
    }
    if (pool.cursor == pool.end)
    {
        void* chunk =
            LabelAlloc(kChunkBytes, 16, kMemBaseObject, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (chunk == nullptr)
            return nullptr;
        ChunkHeader* header = static_cast<ChunkHeader*>(chunk);
        header->previous = pool.chunks;
        pool.chunks = header;
        pool.cursor = static_cast<unsigned char*>(chunk) + kChunkHeaderBytes;
        pool.end = pool.cursor + ((kChunkBytes - kChunkHeaderBytes) / blockSize) * blockSize;
        pool.chunkBytes += kChunkBytes;
    }
    void* block = pool.cursor;
    pool.cursor += blockSize;
    return block;
}

void ObjectStoragePool::Free(void* block, int sizeClass)
{
    SizeClassPool& pool = PoolFor(sizeClass);
    std::lock_guard<std::mutex> hold(pool.lock);
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = pool.freeList;
    pool.freeList = freed;
    // A use after free shows up in sanitized builds as it would on the heap.
    ORVEX_POISON_BLOCK(block, kClassBlockSize[sizeClass]);
}

size_t ObjectStoragePool::GetChunkBytes(int sizeClass)
{
    SizeClassPool& pool = PoolFor(sizeClass);
    std::lock_guard<std::mutex> hold(pool.lock);
    return pool.chunkBytes;
}
