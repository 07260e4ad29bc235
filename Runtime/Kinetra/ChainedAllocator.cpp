/*
 * Hands out memory by moving one cursor through the last block of a linked chain. When that block
 * is too full, a new one is appended and the cursor moves there for good, so the rest of the old
 * block stays unused until everything is freed together.
 */
#include "Runtime/Kinetra/ChainedAllocator.h"

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace kinetra
{
namespace memory
{
ChainedAllocator::Block* ChainedAllocator::AppendBlock(uint64_t capacity)
{
    // Keeps the sum below from wrapping to a tiny allocation.
    if (capacity > UINT64_MAX - kBlockOverhead)
        return nullptr;
    void* memory = LabelAlloc(size_t(capacity + kBlockOverhead), 16, m_Label, kAllocateOptionReturnNullIfOutOfMemory,
                              __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->payload = AlignUp(reinterpret_cast<uint8_t*>(block) + sizeof(Block), 16);
    block->capacity = capacity;
    if (m_Last != nullptr)
        m_Last->next = block;
    else
        m_First = block;
    m_Last = block;
    m_Cursor = block->payload;
    return block;
}

void* ChainedAllocator::Allocate(uint64_t size, uint64_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if (m_Last == nullptr && AppendBlock(m_BlockSize) == nullptr)
        return nullptr;
    // Only the last block is measured. With 20 bytes left, 16 bytes at alignment 8 count as 23 and
    // go to a new block, even if the cursor is already aligned.
    const uint64_t used = uint64_t(m_Cursor - m_Last->payload);
    // The worst-case padding is kept free before rounding, so nothing straddles two blocks.
    if (size > UINT64_MAX - alignment || size + alignment - 1 > m_Last->capacity - used)
    {
        const uint64_t capacity = size > m_BlockSize ? size : m_BlockSize;
        if (AppendBlock(capacity) == nullptr)
            return nullptr;
    }
    uint8_t* result = AlignUp(m_Cursor, alignment);
    m_Cursor = result + size;
    return result;
}

void ChainedAllocator::Reserve(uint64_t n)
{
    if (n == 0)
        return;
    // The first block takes exactly n, even below the block size; later ones are at least the
    // block size. A failed append leaves the current block in use.
    AppendBlock(m_First == nullptr || n > m_BlockSize ? n : m_BlockSize);
}

void ChainedAllocator::Reset()
{
    for (Block* block = m_First; block != nullptr;)
    {
        // The link lives inside the block, so it is read before the block is freed.
        Block* next = block->next;
        LabelFree(block, m_Label);
        block = next;
    }
    m_First = m_Last = nullptr;
    m_Cursor = nullptr;
}

bool ChainedAllocator::Owns(const void* pointer) const
{
    const uint8_t* p = static_cast<const uint8_t*>(pointer);
    // The full capacity counts, including bytes not handed out yet.
    for (const Block* block = m_First; block != nullptr; block = block->next)
        if (p >= block->payload && p < block->payload + block->capacity)
            return true;
    return false;
}
} // namespace memory
} // namespace kinetra
