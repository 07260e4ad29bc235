#include "Runtime/Core/BaseClasses/Internal/ObjectStoragePool.h"

#include <cstring>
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

// Each thread keeps a few free blocks of every class, so most allocations and
// frees take no lock. A block freed on another thread than the one that
// allocated it simply joins the freeing thread's cache.
//
// The cache and the shared list together act as one stack: the cache holds its
// top (blocks[count - 1] is handed out next), the shared list continues below
// blocks[0]. Batches move between blocks[0] and the shared list's head, so a
// thread gets its blocks back in the order a single list would give them.
constexpr int kCacheCapacity = 64;
constexpr int kCacheBatch = kCacheCapacity / 2;

struct ThreadBlockCache
{
    void* blocks[ObjectStoragePool::kClassCount + 1][kCacheCapacity];
    int count[ObjectStoragePool::kClassCount + 1];
    // Set once the thread's exit has returned the cache; later requests on
    // this thread (from other thread-exit destructors) use the shared lists.
    bool retired;
};
// Trivially destructible and zero-initialised: valid for the thread's whole
// life, even while thread-exit destructors run.
thread_local ThreadBlockCache tCache;

void PushShared(SizeClassPool& pool, void* block, size_t blockSize)
{
    ORVEX_UNPOISON_BLOCK(block, sizeof(FreeBlock));
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = pool.freeList;
    pool.freeList = freed;
    // A use after free shows up in sanitized builds as it would on the heap.
    ORVEX_POISON_BLOCK(block, blockSize);
}

// Null when no chunk can be had, or, unless `mayGrow`, when only a new chunk
// would give a block. Holds the pool's lock.
void* PopShared(SizeClassPool& pool, size_t blockSize, bool mayGrow = true)
{
    if (FreeBlock* block = pool.freeList)
    {
        ORVEX_UNPOISON_BLOCK(block, sizeof(FreeBlock));
        pool.freeList = block->next;
        ORVEX_POISON_BLOCK(block, blockSize);
        return block;
    }
    if (pool.cursor == pool.end)
    {
        if (!mayGrow)
            return nullptr;
        void* chunk = LabelAlloc(ObjectStoragePool::kChunkBytes, 16, kMemBaseObject,
                                 kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (chunk == nullptr)
            return nullptr;
        ChunkHeader* header = static_cast<ChunkHeader*>(chunk);
        header->previous = pool.chunks;
        pool.chunks = header;
        pool.cursor = static_cast<unsigned char*>(chunk) + kChunkHeaderBytes;
        pool.end = pool.cursor + ((ObjectStoragePool::kChunkBytes - kChunkHeaderBytes) / blockSize) * blockSize;
        pool.chunkBytes += ObjectStoragePool::kChunkBytes;
    }
    void* block = pool.cursor;
    pool.cursor += blockSize;
    return block;
}

void ReturnWholeCache(ThreadBlockCache& cache)
{
    for (int sizeClass = 1; sizeClass <= ObjectStoragePool::kClassCount; sizeClass++)
    {
        SizeClassPool& pool = PoolFor(sizeClass);
        const size_t blockSize = ObjectStoragePool::kClassBlockSize[sizeClass];
        std::lock_guard<std::mutex> hold(pool.lock);
        // Bottom first, so the cache's top ends up at the list's head.
        for (int i = 0; i < cache.count[sizeClass]; i++)
            PushShared(pool, cache.blocks[sizeClass][i], blockSize);
        cache.count[sizeClass] = 0;
    }
}

// Returns the thread's cached blocks when the thread ends.
struct ThreadCacheReturner
{
    bool armed = false;
    ~ThreadCacheReturner()
    {
        ReturnWholeCache(tCache);
        tCache.retired = true;
    }
};
thread_local ThreadCacheReturner tCacheReturner;

// First use on a thread registers the cache's return at thread exit.
void ArmCacheReturn()
{
    if (!tCacheReturner.armed)
        tCacheReturner.armed = true;
}
} // namespace

namespace
{
// Out of line, so the common paths need no stack frame. Returns the block to
// hand out, or null when no chunk can be had.
__attribute__((noinline)) void* AllocateSlow(int sizeClass)
{
    const size_t blockSize = ObjectStoragePool::kClassBlockSize[sizeClass];
    ThreadBlockCache& cache = tCache;
    SizeClassPool& pool = PoolFor(sizeClass);
    if (cache.retired)
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        void* block = PopShared(pool, blockSize);
        if (block != nullptr)
            ORVEX_UNPOISON_BLOCK(block, blockSize);
        return block;
    }
    ArmCacheReturn();
    // The shared list's head becomes the cache's top: fill from the top down.
    void* batch[kCacheBatch];
    int got = 0;
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        // A batch that already holds blocks takes no new chunk: the pool grows
        // only when nothing at all is free.
        while (got < kCacheBatch)
        {
            void* block = PopShared(pool, blockSize, got == 0);
            if (block == nullptr)
                break;
            batch[got++] = block;
        }
    }
    if (got == 0)
        return nullptr;
    for (int i = 1; i < got; i++)
        cache.blocks[sizeClass][got - 1 - i] = batch[i];
    cache.count[sizeClass] = got - 1;
    ORVEX_UNPOISON_BLOCK(batch[0], blockSize);
    return batch[0];
}

__attribute__((noinline)) void FreeSlow(void* block, int sizeClass)
{
    const size_t blockSize = ObjectStoragePool::kClassBlockSize[sizeClass];
    ThreadBlockCache& cache = tCache;
    SizeClassPool& pool = PoolFor(sizeClass);
    int count = cache.count[sizeClass];
    if (cache.retired)
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        PushShared(pool, block, blockSize);
        return;
    }
    if (count == kCacheCapacity)
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        // The cache's bottom half goes to the head of the shared list, keeping
        // its order: blocks[kCacheBatch - 1] becomes the head.
        for (int i = 0; i < kCacheBatch; i++)
            PushShared(pool, cache.blocks[sizeClass][i], blockSize);
        std::memmove(&cache.blocks[sizeClass][0], &cache.blocks[sizeClass][kCacheBatch],
                     sizeof(void*) * (kCacheCapacity - kCacheBatch));
        count = kCacheCapacity - kCacheBatch;
    }
    else
    {
        ArmCacheReturn(); // the first block this thread keeps
    }
    cache.blocks[sizeClass][count] = block;
    cache.count[sizeClass] = count + 1;
    ORVEX_POISON_BLOCK(block, blockSize);
}
} // namespace

void* ObjectStoragePool::Allocate(int sizeClass)
{
    ThreadBlockCache& cache = tCache;
    const int count = cache.count[sizeClass];
    if (count == 0)
        return AllocateSlow(sizeClass);
    void* block = cache.blocks[sizeClass][count - 1];
    cache.count[sizeClass] = count - 1;
    ORVEX_UNPOISON_BLOCK(block, kClassBlockSize[sizeClass]);
    return block;
}

void ObjectStoragePool::Free(void* block, int sizeClass)
{
    ThreadBlockCache& cache = tCache;
    const int count = cache.count[sizeClass];
    // A retired cache stays empty, so count 0 sends its frees the slow way too.
    if (count == 0 || count == kCacheCapacity)
    {
        FreeSlow(block, sizeClass);
        return;
    }
    cache.blocks[sizeClass][count] = block;
    cache.count[sizeClass] = count + 1;
    // A use after free shows up in sanitized builds as it would on the heap.
    ORVEX_POISON_BLOCK(block, kClassBlockSize[sizeClass]);
}

size_t ObjectStoragePool::GetChunkBytes(int sizeClass)
{
    SizeClassPool& pool = PoolFor(sizeClass);
    std::lock_guard<std::mutex> hold(pool.lock);
    return pool.chunkBytes;
}
