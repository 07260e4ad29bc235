#pragma once

// Block-wise byte sources for the binary reader, and the read cursor over them.
// A cursor is opened for one byte range (one object) and checks every access
// that leaves its current block against that range and the source's size.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Files/PlatformFile.h"

class ResourceImage;

// The side files of one serialized file; slots 0 "resG", 1 "res", 2 "resS".
struct ResourceImageGroup
{
    enum
    {
        kSlotCount = 3
    };
    ResourceImage* resourceImages[kSlotCount] = {nullptr, nullptr, nullptr};
};

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() {}
    virtual void DirectRead(void* destination, size_t position, size_t size) = 0;
    // start..end is the block's valid bytes; both null when the block has none.
    virtual void LockBlock(int block, uint8_t*& start, uint8_t*& end) = 0;
    virtual void UnlockBlock(int block) = 0;
    virtual size_t GetBlockSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileSize() const = 0;
    virtual void* GetAddressOfMemory();
};

// A small cache of file blocks; at most `maxBlocks` unlocked blocks stay.
class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(const std::string& path, size_t blockSize, int maxBlocks);
    ~FileCacherRead() override;

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockBlock(int block, uint8_t*& start, uint8_t*& end) override;
    void UnlockBlock(int block) override;
    size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileSize() const override { return m_FileSize; }

    int GetCachedBlockCount() const { return int(m_Blocks.size()); }
    bool IsBlockCached(int block) const { return m_Blocks.count(block) != 0; }

private:
    struct CachedBlock
    {
        uint8_t* data;
        int lockCount;
        uint32_t lastUse;
    };
    void EvictOne();
    size_t ValidLength(int block) const;

    std::string m_Path;
    PlatformFile m_File;
    size_t m_FileSize;
    size_t m_BlockSize;
    int m_MaxBlocks;
    uint32_t m_UseCounter;
    std::map<int, CachedBlock> m_Blocks;
};

// The whole of a file mapped read-only as one block, for reading a file
// front to back without copying it through a block cache. The file must not
// shrink while mapped.
class MappedFileReader final : public CacheReaderBase
{
public:
    explicit MappedFileReader(const std::string& path);
    ~MappedFileReader() override;
    MappedFileReader(const MappedFileReader&) = delete;
    MappedFileReader& operator=(const MappedFileReader&) = delete;

    bool IsMapped() const { return m_Data != nullptr; }
    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockBlock(int block, uint8_t*& start, uint8_t*& end) override;
    void UnlockBlock(int) override {}
    size_t GetBlockSize() const override { return m_Size > 0 ? m_Size : 1; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileSize() const override { return m_Size; }
    void* GetAddressOfMemory() override { return m_Data; }

private:
    std::string m_Path;
    uint8_t* m_Data;
    size_t m_Size;
};

// Reads back blocks a caller owns (for example a block memory writer's).
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t** blocks, size_t totalSize, size_t blockSize);
    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockBlock(int block, uint8_t*& start, uint8_t*& end) override;
    void UnlockBlock(int) override {}
    size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "none"; }
    size_t GetFileSize() const override { return m_TotalSize; }
    void* GetAddressOfMemory() override { return m_Blocks != nullptr ? m_Blocks[0] : nullptr; }

private:
    uint8_t** m_Blocks;
    size_t m_TotalSize;
    size_t m_BlockSize;
};

// Reads a caller-owned byte array in 256-byte blocks.
class MemoryCacheReader : public CacheReaderBase
{
public:
    enum
    {
        kBlockSize = 256
    };
    explicit MemoryCacheReader(const std::vector<uint8_t>& data)
        : m_Data(data),
          m_LockCount(0)
    {
    }
    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockBlock(int block, uint8_t*& start, uint8_t*& end) override;
    void UnlockBlock(int) override { m_LockCount--; }
    size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileSize() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return const_cast<uint8_t*>(m_Data.data()); }
    int GetLockCount() const { return m_LockCount; }

private:
    const std::vector<uint8_t>& m_Data;
    int m_LockCount;
};

class CacheReadCursor
{
public:
    CacheReadCursor();

    void InitRead(CacheReaderBase& reader, size_t position, size_t size);
    // InitRead for a reader that serves all its `sourceSize` bytes as block 0
    // at `data` (a whole-file mapping), without asking the reader.
    void InitReadSingleBlock(CacheReaderBase& reader, uint8_t* data, size_t sourceSize, size_t position, size_t size);
    // Returns the final absolute position.
    size_t EndRead();
    void SetPosition(size_t position);
    size_t GetPosition() const { return size_t(m_Current - m_BlockStart) + size_t(m_Block) * m_BlockSize; }
    size_t GetRangeEnd() const { return m_RangeEnd; }
    // Bytes between the position and the range end (0 once past it).
    size_t GetBytesLeft() const
    {
        const size_t p = GetPosition();
        return p < m_RangeEnd ? m_RangeEnd - p : 0;
    }

    inline void Read(void* destination, size_t size)
    {
        if (m_Current + size <= m_BlockEnd)
        {
            std::memcpy(destination, m_Current, size);
            m_Current += size;
        }
        else
            ReadSlow(destination, size);
    }
    // The next `size` bytes where they lie, moving past them; null, with
    // nothing read, when they do not all lie in the current block.
    inline const uint8_t* ReadInPlace(size_t size)
    {
        if (m_Current + size > m_BlockEnd)
            return nullptr;
        const uint8_t* at = m_Current;
        m_Current += size;
        return at;
    }
    // True when the source lies whole in memory as the one block read
    // (InitReadSingleBlock): what ReadInPlace gives stays valid while the
    // source is open, not only while the cursor is.
    bool ReadsWholeSourceInPlace() const { return m_WholeSourceBlock; }
    void ReadAcrossBlocks(void* destination, size_t size);
    void Skip(size_t size);
    void Align4() { m_Current = m_BlockStart + ((size_t(m_Current - m_BlockStart) + 3) & ~size_t(3)); }

    // Logs the corruption message and sets the out-of-bounds flag when
    // [position, position + size) leaves the source or the range.
    bool CheckBounds(size_t position, size_t size)
    {
        // Inline: every object read checks its start and its end.
        const size_t end = position + size;
        if (!m_OutOfBounds && end <= m_SourceSize && end <= m_RangeEnd && position >= m_RangeStart)
            return true;
        return ReportOutOfBounds(position, size);
    }
    bool IsOutOfBounds() const { return m_OutOfBounds; }
    // For readers that found the data inconsistent and logged why themselves:
    // the object is refused like one whose data ran out.
    void MarkDamaged() { m_OutOfBounds = true; }

    CacheReaderBase* GetReader() const { return m_Reader; }

    // Resource images of the file being read; the selection starts empty.
    void SetResourceImageGroup(const ResourceImageGroup& group) { m_ResourceImageGroup = group; }
    const ResourceImageGroup& GetResourceImageGroup() const { return m_ResourceImageGroup; }
    void SelectResourceImage(int slot)
    {
        m_SelectedImage =
            slot >= 0 && slot < ResourceImageGroup::kSlotCount ? m_ResourceImageGroup.resourceImages[slot] : nullptr;
        m_HasSelection = true;
    }
    void ClearResourceImageSelection()
    {
        m_SelectedImage = nullptr;
        m_HasSelection = false;
    }
    bool HasResourceImageSelection() const { return m_HasSelection; }
    ResourceImage* GetSelectedResourceImage() const { return m_SelectedImage; }

private:
    // CheckBounds past its fast test: logs and sets the flag (kept out of line).
    bool ReportOutOfBounds(size_t position, size_t size);
    void ReadSlow(void* destination, size_t size);
    void LockBlockIndex(int block);
    // A whole-file mapping is one block: most positions need no division.
    int BlockOf(size_t position) const { return position < m_BlockSize ? 0 : int(position / m_BlockSize); }

    uint8_t* m_Current;
    uint8_t* m_BlockStart;
    uint8_t* m_BlockEnd;
    CacheReaderBase* m_Reader;
    int m_Block;
    size_t m_BlockSize;
    size_t m_SourceSize; // the reader's size, fixed while it is read
    size_t m_RangeStart;
    size_t m_RangeEnd;
    bool m_OutOfBounds;
    bool m_WholeSourceBlock;
    bool m_HasSelection;
    ResourceImage* m_SelectedImage;
    ResourceImageGroup m_ResourceImageGroup;
};

// Appends the bytes before the first 0 (or end) and moves `read` past the 0
// (to end + 1 when there was none). Never reads at or past end.
bool ReadZeroTerminatedString(std::string& out, const uint8_t*& read, const uint8_t* end);

// Monotonic clock ticks to nanoseconds through the time base (1/1 on Linux).
uint64_t TicksToNanoseconds(uint64_t ticks);
uint64_t TicksToNanoseconds(uint64_t ticks, uint32_t numerator, uint32_t denominator);
