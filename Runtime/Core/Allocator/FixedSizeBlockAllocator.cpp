/*
 * Hands out equal-size blocks by popping a singly linked free list, and takes a new chunk from the
 * labelled allocator when that list is empty. The chunk list exists so the destructor can return
 * the memory; single blocks go back to the free list alone. A process-wide registry, created on
 * first need, owns the pools entered in it and deletes them in its cleanup callback.
 */
#include "Runtime/Core/Allocator/FixedSizeBlockAllocator.h"

#include <new>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"
#include "Runtime/Core/Utilities/FormatString.h"

namespace
{
typedef DynamicArray<FixedSizeBlockAllocator*> BlockAllocatorList;

BlockAllocatorList* gBlockAllocators = nullptr;

struct RegisterBlockAllocatorCallbacks
{
    RegisterBlockAllocatorCallbacks()
    {
        // Runs during static initialisation. gBlockAllocators has a constant initialiser, so it is
        // already null by then, whatever order the constructors run in.
        RegisterInitAndCleanupCallbacks(InitializeBlockAllocatorRegistry, CleanupBlockAllocatorRegistry, 0);
    }
} gRegisterBlockAllocatorCallbacks;

void* NextFree(void* block)
{
    return *static_cast<void**>(block);
}

void SetNextFree(void* block, void* next)
{
    *static_cast<void**>(block) = next;
}
} // namespace

// A 100-byte chunk with 24-byte blocks gives 4 blocks and leaves 4 bytes unused. m_BlocksPerChunk
// reads the raised m_BlockSize, which relies on m_BlockSize being declared first in the class.
FixedSizeBlockAllocator::FixedSizeBlockAllocator(uint32_t blockSize, int chunkBytes, MemLabelId label)
    : m_BlockSize(blockSize < sizeof(void*) ? uint32_t(sizeof(void*)) : blockSize),
      m_ChunkBytes(chunkBytes),
      m_BlocksPerChunk(chunkBytes > 0 ? int(uint32_t(chunkBytes) / m_BlockSize) : 0),
      m_Chunks(label),
      m_FreeList(nullptr),
      m_Label(label)
{
}

FixedSizeBlockAllocator::~FixedSizeBlockAllocator()
{
    for (void* chunk : m_Chunks)
        LabelFree(chunk, m_Label);
    m_Chunks.free();
}

bool FixedSizeBlockAllocator::AddChunk()
{
    // A chunk that cannot hold one block would be taken for nothing.
    if (m_BlocksPerChunk <= 0)
        return false;
    char* chunk =
        static_cast<char*>(LabelAlloc(size_t(m_ChunkBytes), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__));
    if (chunk == nullptr)
        return false;
    // The destructor finds chunks through m_Chunks, so one that cannot be recorded there is given
    // back at once instead of leaking.
    try
    {
        m_Chunks.push_back(chunk);
    }
    catch (const std::bad_alloc&)
    {
        LabelFree(chunk, m_Label);
        return false;
    }
    // Blocks linked in address order, the last one to the old head.
    for (int i = 0; i < m_BlocksPerChunk - 1; ++i)
        SetNextFree(chunk + size_t(i) * m_BlockSize, chunk + size_t(i + 1) * m_BlockSize);
    SetNextFree(chunk + size_t(m_BlocksPerChunk - 1) * m_BlockSize, m_FreeList);
    m_FreeList = chunk;
    return true;
}

void* FixedSizeBlockAllocator::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        ErrorString(FormatString("requested larger amount than block size! requested: %d, blocksize: %d", int(size),
                                 int(m_BlockSize)));
        return nullptr;
    }
    if (m_FreeList == nullptr)
    {
        // The result is not needed: after a failed AddChunk the list is still empty, and the next
        // test catches that.
        AddChunk();
        if (m_FreeList == nullptr)
        {
            ErrorString("out of memory!");
            return nullptr;
        }
    }
    void* block = m_FreeList;
    // The link must be read before the block leaves, because the caller's data overwrites the same
    // bytes.
    m_FreeList = NextFree(block);
    return block;
}

void FixedSizeBlockAllocator::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    SetNextFree(block, m_FreeList);
    m_FreeList = block;
}

void InitializeBlockAllocatorRegistry()
{
    if (gBlockAllocators == nullptr)
        gBlockAllocators = ORVEX_NEW(BlockAllocatorList, kMemPoolAlloc, kMemPoolAlloc);
}

void CleanupBlockAllocatorRegistry()
{
    if (gBlockAllocators == nullptr)
        return;
    for (FixedSizeBlockAllocator* pool : *gBlockAllocators)
        ORVEX_DELETE(pool, kMemPoolAlloc);
    ORVEX_DELETE(gBlockAllocators, kMemPoolAlloc);
    // With the pointer null again, a second cleanup does nothing, the count reads 0 and a later
    // registration builds a new registry.
    gBlockAllocators = nullptr;
}

void RegisterBlockAllocator(FixedSizeBlockAllocator* pool)
{
    if (pool == nullptr)
        return;
    // A pool registered before the initialise pass still gets a registry.
    InitializeBlockAllocatorRegistry();
    if (gBlockAllocators != nullptr)
        gBlockAllocators->push_back(pool);
}

size_t GetRegisteredBlockAllocatorCount()
{
    return gBlockAllocators != nullptr ? gBlockAllocators->size() : 0;
}
