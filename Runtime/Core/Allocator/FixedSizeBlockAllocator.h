#pragma once

// Pools of equal-size blocks carved from larger chunks, for objects made and
// freed in large numbers. Freed blocks go on a free list threaded through the
// blocks themselves and are handed out again last-in first-out. Chunks return
// to the memory manager only when the pool is destroyed. No lock: a pool is
// used by one thread at a time.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

class FixedSizeBlockAllocator
{
public:
    // blockSize is raised to 8 (a free block holds the list link); chunkBytes
    // should hold at least one block.
    FixedSizeBlockAllocator(uint32_t blockSize, int chunkBytes, MemLabelId label);
    // Frees every chunk: every block handed out becomes invalid.
    ~FixedSizeBlockAllocator();
    FixedSizeBlockAllocator(const FixedSizeBlockAllocator&) = delete;
    FixedSizeBlockAllocator& operator=(const FixedSizeBlockAllocator&) = delete;

    // Null (with an error logged) for a size above the block size or when no
    // chunk can be had; the pool stays usable.
    void* Allocate(size_t size);
    void* AllocateBlock() { return Allocate(m_BlockSize); }
    // The block must come from this pool; null is ignored.
    void Deallocate(void* block);

    uint32_t GetBlockSize() const { return m_BlockSize; }
    int GetChunkBytes() const { return m_ChunkBytes; }
    int GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    size_t GetChunkCount() const { return m_Chunks.size(); }
    MemLabelId GetMemoryLabel() const { return m_Label; }

private:
    bool AddChunk();

    uint32_t m_BlockSize;
    int m_ChunkBytes;
    int m_BlocksPerChunk;
    DynamicArray<void*> m_Chunks;
    void* m_FreeList;
    MemLabelId m_Label;
};

// Enters a pool created with ORVEX_NEW under PoolAlloc into the process-wide
// registry, which owns it from then on and destroys it at engine cleanup.
void RegisterBlockAllocator(FixedSizeBlockAllocator* pool);

// The registry's initialise and cleanup callbacks (registered at order 0).
void InitializeBlockAllocatorRegistry();
void CleanupBlockAllocatorRegistry();
size_t GetRegisteredBlockAllocatorCount();
