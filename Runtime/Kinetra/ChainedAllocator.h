#pragma once

// An asset embeds a ChainedAllocator for its constant blobs: a chain of
// large blocks taken from the engine under one memory label, handed out front
// to back and freed only all at once (Reset). Reserving the stored size of a
// blob before reading it puts the whole blob in one block. Not synchronised:
// one owner, one thread at a time.

#include <cstddef>
#include <cstdint>

#include "Runtime/Kinetra/Allocator.h"

namespace kinetra
{
namespace memory
{
class ChainedAllocator final : public Allocator
{
public:
    // Header of one block; the payload starts at the first 16-byte boundary after it.
    struct Block
    {
        Block* next;
        uint8_t* payload;
        uint64_t capacity;
    };
    static constexpr uint64_t kBlockOverhead = sizeof(Block) + 15;
    static_assert(sizeof(Block) == 24, "three header words");

    explicit ChainedAllocator(uint64_t blockSize, MemLabelId label = kMemAnimation)
        : m_BlockSize(blockSize),
          m_Label(label)
    {
    }
    ~ChainedAllocator() { Reset(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(uint64_t size, uint64_t alignment) override;
    // Storage goes back only with Reset.
    void Deallocate(void*) override {}
    // The next allocations come from one fresh block of at least n bytes (none for 0).
    void Reserve(uint64_t n);
    // Frees every block; the allocator can be used again afterwards.
    void Reset();

    const Block* GetFirstBlock() const { return m_First; }
    const Block* GetLastBlock() const { return m_Last; }
    const uint8_t* GetCursor() const { return m_Cursor; }
    uint64_t GetBlockSize() const { return m_BlockSize; }
    // Whether the pointer lies in the payload of one of the blocks.
    bool Owns(const void* pointer) const;

private:
    // A block of the given payload capacity appended after the last one; null
    // (chain unchanged) when the engine allocation fails.
    Block* AppendBlock(uint64_t capacity);

    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    uint8_t* m_Cursor = nullptr;
    uint64_t m_BlockSize;
    MemLabelId m_Label;
};
} // namespace memory
} // namespace kinetra
