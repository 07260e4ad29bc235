#pragma once

// A bump allocator over one block, used by a single thread (each thread's
// temporary memory, a parser's string pool). Blocks are freed in any order;
// a block that is not the top is only marked, and its space comes back once
// everything above it is gone. Requests that do not fit spill into the
// allocator of label TempOverflow.
//
// Layout of each block: 16 bytes of header region in front (more when the
// alignment is larger); its last 16 bytes hold the previous top block pointer
// and a 64-bit word holding size << 1, bit 0 the freed mark.

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/Internal/PointerSet.h"

class StackAllocator final : public BaseAllocator
{
public:
    // The block comes from the system; when it cannot be had the stack has no
    // room and every request spills.
    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t align) override;
    void* Reallocate(void* ptr, size_t size, size_t align) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetPtrSize(const void* ptr) const override;

    // Resizes the block of an empty stack. False (and nothing changed) when
    // the stack is not empty or the new block cannot be had.
    bool SetBlockSize(size_t size);

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetSpilledBytes() const { return m_SpilledBytes; }
    size_t GetPeakSpilledBytes() const { return m_PeakSpilledBytes; }
    bool IsEmpty() const { return m_LastAlloc == nullptr && m_Spills.Size() == 0; }

    static constexpr size_t kHeaderSize = 16;

private:
    struct Header
    {
        char* previous;
        uint64_t sizeAndFreed;
    };

    static Header& HeaderOf(const void* ptr);
    static size_t BlockSizeOf(const void* ptr) { return size_t(HeaderOf(ptr).sizeAndFreed >> 1); }
    static bool IsFreed(const void* ptr) { return (HeaderOf(ptr).sizeAndFreed & 1) != 0; }
    char* FreePosition() const;
    bool InBlock(const void* ptr) const;
    bool IsLiveStackBlock(const void* ptr) const;
    BaseAllocator* OverflowAllocator() const;

    char* m_Block;
    size_t m_BlockSize;
    char* m_LastAlloc; // top block, null when the stack is empty
    size_t m_SpilledBytes;
    size_t m_PeakSpilledBytes;
    // Exact record of the spill blocks, so the overflow allocator's other
    // blocks are never taken for ours.
    PointerSet m_Spills;
};
