/*
 * Lets small writes go straight into a locked block by plain memcpy and leaves block changes to a
 * slower path. The cursor asks a CacheWriterBase for blocks by index and gets back start and end
 * pointers to fill. After InitWrite the write position stays strictly below the block end, so one
 * more byte has room until CompleteWriting gives the block up.
 */
#pragma once

// Block-wise byte sinks for the binary writer, and the write cursor over them.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() {}
    virtual bool CompleteWriting(size_t finalSize) = 0;
    virtual int GetReservedQuery() { return 0; }
    // Creates the block when needed; end - start is the block size.
    virtual void LockBlock(int block, uint8_t*& start, uint8_t*& end) = 0;
    virtual void UnlockBlock(int block) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileSize() const = 0;
    virtual void* GetAddressOfMemory();
};

// Writes into a caller-owned byte array, 256 bytes per block.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    enum
    {
        kBlockSize = 256
    };
    explicit MemoryCacheWriter(std::vector<uint8_t>& data)
        : m_Data(data)
    {
    }
    bool CompleteWriting(size_t finalSize) override;
    void LockBlock(int block, uint8_t*& start, uint8_t*& end) override;
    void UnlockBlock(int) override {}
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileSize() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return m_Data.data(); }

private:
    // Held by reference, so the vector must outlive this writer.
    std::vector<uint8_t>& m_Data;
};

// The block-list sink used for in-memory clones is Orvex::BlockMemoryCacheWriter
// (Runtime/Core/BaseClasses/ObjectInstantiation.h).

class CacheWriteCursor
{
public:
    CacheWriteCursor()
        : m_Current(nullptr),
          m_BlockStart(nullptr),
          m_BlockEnd(nullptr),
          m_Block(-1),
          m_Writer(nullptr)
    {
    }

    void InitWrite(CacheWriterBase& writer);
    bool CompleteWriting();
    // Offset in the block plus the bytes of the blocks before it: 10 bytes into block 2 of 256
    // gives 522. It uses the writer, so InitWrite comes first.
    size_t GetPosition() const { return size_t(m_Current - m_BlockStart) + size_t(m_Block) * m_Writer->GetBlockSize(); }
    void LockBlockAt(size_t position);

    inline void Write(const void* source, size_t size)
    {
        // Strictly less: a write that exactly fills the block takes the slow path, which locks the
        // next one at once.
        if (m_Current + size < m_BlockEnd)
        {
            std::memcpy(m_Current, source, size);
            m_Current += size;
        }
        else
            WriteSlow(source, size);
    }
    inline void WriteByte(uint8_t value)
    {
        if (m_Current + 1 < m_BlockEnd)
            *m_Current++ = value;
        else
            WriteAcrossBlocks(&value, 1);
    }
    void WriteAcrossBlocks(const void* source, size_t size);
    void Align4()
    {
        // Counts from the block start, which matches the stream position modulo 4 when the block
        // size is a multiple of 4, as 256 is. Offset 5 gets three zero bytes.
        while (((m_Current - m_BlockStart) & 3) != 0)
            WriteByte(0);
    }

private:
    void WriteSlow(const void* source, size_t size);

    uint8_t* m_Current;
    uint8_t* m_BlockStart;
    uint8_t* m_BlockEnd;
    // -1 while no block is locked.
    int m_Block;
    CacheWriterBase* m_Writer;
};
