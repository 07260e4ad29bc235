/*
 * Spreads writes of any length over fixed-size blocks that a writer hands out. The cursor keeps
 * one block locked, fills it, then unlocks it and locks the next. InitWrite has to run before any
 * write, and CompleteWriting ends the run by passing on the exact byte count.
 */
#include "Runtime/Serialize/CacheWriter.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

bool MemoryCacheWriter::CompleteWriting(size_t finalSize)
{
    // Blocks are added whole, so 300 written bytes occupy 512 until this cut.
    m_Data.resize(finalSize);
    m_Data.shrink_to_fit();
    return true;
}

void MemoryCacheWriter::LockBlock(int block, uint8_t*& start, uint8_t*& end)
{
    const size_t needed = size_t(block + 1) * kBlockSize;
    if (m_Data.size() < needed)
    {
        // Growing may move the array, which leaves pointers from earlier LockBlock calls stale.
        if (m_Data.capacity() < needed)
            m_Data.reserve(std::max(needed, m_Data.capacity() * 2));
        m_Data.resize(needed);
    }
    start = m_Data.data() + size_t(block) * kBlockSize;
    end = start + kBlockSize;
}

void CacheWriteCursor::InitWrite(CacheWriterBase& writer)
{
    m_Writer = &writer;
    m_Block = 0;
    writer.LockBlock(0, m_BlockStart, m_BlockEnd);
    m_Current = m_BlockStart;
}

void CacheWriteCursor::LockBlockAt(size_t position)
{
    const int block = int(position / m_Writer->GetBlockSize());
    m_Writer->UnlockBlock(m_Block);
    m_Block = block;
    m_Writer->LockBlock(block, m_BlockStart, m_BlockEnd);
    m_Current = m_BlockStart + (position - size_t(block) * m_Writer->GetBlockSize());
}

bool CacheWriteCursor::CompleteWriting()
{
    // Taken first, since GetPosition depends on m_Block, which becomes -1 below.
    const size_t position = GetPosition();
    m_Writer->UnlockBlock(m_Block);
    m_Block = -1;
    return m_Writer->CompleteWriting(position);
}

void CacheWriteCursor::WriteSlow(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const size_t blockSize = m_Writer->GetBlockSize();
    while (size > 0)
    {
        // WriteAcrossBlocks advances by one block at most, so no piece may exceed a block.
        const size_t n = std::min(size, blockSize);
        WriteAcrossBlocks(in, n);
        in += n;
        size -= n;
    }
}

void CacheWriteCursor::WriteAcrossBlocks(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const size_t position = GetPosition();
    const size_t fits = std::min(size, size_t(m_BlockEnd - m_Current));
    std::memcpy(m_Current, in, fits);
    m_Current += fits;
    if (fits == size && m_Current < m_BlockEnd)
        return;
    // Moving on keeps the invariant that current lies inside the locked block.
    LockBlockAt(position + size);
    // With 256-byte blocks, 10 bytes at position 250 split into 6 and 4; the 4 land here and
    // m_Current is already at offset 4.
    std::memcpy(m_BlockStart, in + fits, size - fits);
}
