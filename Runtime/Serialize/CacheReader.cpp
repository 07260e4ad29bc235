/*
 * Serves bytes from a file cache, a file mapping or caller-owned memory, and moves a bounded
 * cursor over any of them. The cursor holds one block at a time: InitRead locks the first,
 * SetPosition swaps blocks, and EndRead releases the last. Small reads are copied straight from
 * the current block, while those that leave it go through ReadSlow, which checks bounds and uses
 * DirectRead for whole blocks. The first bounds failure sets a flag that makes later checks fail
 * until the next InitRead. Sources fill what they cannot deliver in DirectRead with zeros.
 */
#include "Runtime/Serialize/CacheReader.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/FormatString.h"

namespace
{
// Stands in for a block that holds no bytes, so the cursor's pointers stay valid.
uint8_t gEmptyBlock[4];
} // namespace

// Default for sources with no memory address to offer; the memory-backed readers override it.
void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

// ---------------------------------------------------------------------------
// FileCacherRead

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize, int maxBlocks)
    : m_Path(MakeAbsolutePath(path)),
      m_FileSize(0),
      m_BlockSize(blockSize),
      m_MaxBlocks(maxBlocks),
      m_UseCounter(0)
{
    // A failed open leaves the object usable: LockBlock and DirectRead test IsOpen before they
    // touch the file.
    if (!m_File.Open(m_Path, kReadPermission, kFileFlagSilent))
        ErrorString(FormatString("Could not open file %s for read", m_Path.c_str()));
    const int64_t length = GetFileLength(m_Path);
    m_FileSize = length > 0 ? size_t(length) : 0;
}

FileCacherRead::~FileCacherRead()
{
    // Frees locked blocks too, so cursors over this reader must have ended by now.
    for (auto& entry : m_Blocks)
        ORVEX_FREE(kMemFile, entry.second.data);
    m_Blocks.clear();
    if (m_File.IsOpen())
        m_File.Close();
}

size_t FileCacherRead::ValidLength(int block) const
{
    // With 256-byte blocks and a 1000-byte file, block 3 starts at 768 and has 232 valid bytes,
    // and block 4 has none. Testing begin first keeps the unsigned subtraction from wrapping.
    const size_t begin = size_t(block) * m_BlockSize;
    return begin >= m_FileSize ? 0 : std::min(m_BlockSize, m_FileSize - begin);
}

void FileCacherRead::EvictOne()
{
    // Picks the unlocked block with the smallest lastUse by a linear scan. Locked blocks are
    // passed over because a cursor still holds pointers into them.
    auto victim = m_Blocks.end();
    for (auto it = m_Blocks.begin(); it != m_Blocks.end(); ++it)
        if (it->second.lockCount == 0 && (victim == m_Blocks.end() || it->second.lastUse < victim->second.lastUse))
            victim = it;
    if (victim == m_Blocks.end())
        return; // every block is locked: the cache grows instead
    ORVEX_FREE(kMemFile, victim->second.data);
    m_Blocks.erase(victim);
}

void FileCacherRead::LockBlock(int block, uint8_t*& start, uint8_t*& end)
{
    auto it = m_Blocks.find(block);
    const size_t length = ValidLength(block);
    if (it == m_Blocks.end())
    {
        // Room is made before inserting, so the cache stays at m_MaxBlocks as long as some block
        // is unlocked.
        if (int(m_Blocks.size()) >= m_MaxBlocks)
            EvictOne();
        // The buffer is a full block even for the short last one; the end pointer handed out below
        // is what marks the valid part.
        CachedBlock cached{static_cast<uint8_t*>(ORVEX_MALLOC(kMemFile, m_BlockSize)), 0, 0};
        if (length > 0 && m_File.IsOpen())
        {
            const size_t got = m_File.Read(int64_t(block) * int64_t(m_BlockSize), cached.data, length);
            // A short read would otherwise expose uninitialised memory as file content.
            if (got < length)
                std::memset(cached.data + got, 0, length - got);
        }
        it = m_Blocks.emplace(block, cached).first;
    }
    it->second.lastUse = ++m_UseCounter;
    // Locks are counted, so several cursors can share a block; each LockBlock needs its own
    // UnlockBlock.
    it->second.lockCount++;
    start = it->second.data;
    end = start + length;
}

void FileCacherRead::UnlockBlock(int block)
{
    auto it = m_Blocks.find(block);
    if (it == m_Blocks.end())
        return;
    // Shrinks a cache that grew while everything was locked. With a maximum of 2 and 3 locked
    // blocks, the first one fully released brings it back to 2. Within the limit, an unlocked
    // block stays cached for reuse.
    if (--it->second.lockCount == 0 && int(m_Blocks.size()) > m_MaxBlocks)
        EvictOne();
}

void FileCacherRead::DirectRead(void* destination, size_t position, size_t size)
{
    // Written as a subtraction because position + size could wrap. The error is only logged; the
    // read still goes ahead, and the missing tail is zeroed.
    if (position > m_FileSize || m_FileSize - position < size)
        ErrorString("m_FileSize - position < size");
    const size_t got = m_File.IsOpen() ? m_File.Read(int64_t(position), destination, size) : 0;
    if (got < size)
        std::memset(static_cast<uint8_t*>(destination) + got, 0, size - got);
}

// ---------------------------------------------------------------------------
// MappedFileReader

MappedFileReader::MappedFileReader(const std::string& path)
    : m_Path(path),
      m_Data(nullptr),
      m_Size(0)
{
    // Any failure in here leaves m_Data null and m_Size 0, which callers detect through IsMapped.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info;
    // Empty files are left out because mmap rejects a length of zero.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    {
        // The pages are read-only: writing through the non-const pointers that LockBlock hands out
        // would fault.
        void* mapped = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED)
        {
            m_Data = static_cast<uint8_t*>(mapped);
            m_Size = size_t(info.st_size);
            // The whole file is about to be read: start reading it in. (Advice
            // values are not flags; SEQUENTIAL would also let the kernel drop
            // pages behind the read, and a file is often loaded again soon.)
            ::madvise(mapped, m_Size, MADV_WILLNEED);
        }
    }
    ::close(fd);
}

MappedFileReader::~MappedFileReader()
{
    if (m_Data != nullptr)
        ::munmap(m_Data, m_Size);
}

void MappedFileReader::LockBlock(int block, uint8_t*& start, uint8_t*& end)
{
    // The block size equals the file size, so block 0 holds everything. A cursor placed exactly at
    // the end of the file asks for block 1 and gets the empty answer.
    if (block != 0 || m_Data == nullptr)
    {
        start = end = nullptr;
        return;
    }
    start = m_Data;
    end = m_Data + m_Size;
}

void MappedFileReader::DirectRead(void* destination, size_t position, size_t size)
{
    // Comparing position first avoids wrap-around for positions past the end. Unlike the file
    // cache, this zeroes the missing part without logging.
    const size_t available = position < m_Size ? std::min(size, m_Size - position) : 0;
    if (available > 0)
        std::memcpy(destination, m_Data + position, available);
    if (available < size)
        std::memset(static_cast<uint8_t*>(destination) + available, 0, size - available);
}

// ---------------------------------------------------------------------------
// Memory sources

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t** blocks, size_t totalSize, size_t blockSize)
    : m_Blocks(blocks),
      m_TotalSize(totalSize),
      m_BlockSize(blockSize)
{
}

void MemoryCacherReadBlocks::LockBlock(int block, uint8_t*& start, uint8_t*& end)
{
    // The pointer array is indexed only below m_TotalSize, so it needs no entry beyond the last
    // block that holds data.
    const size_t begin = size_t(block) * m_BlockSize;
    if (begin >= m_TotalSize)
    {
        start = end = nullptr;
        return;
    }
    start = m_Blocks[block];
    end = start + std::min(m_BlockSize, m_TotalSize - begin);
}

void MemoryCacherReadBlocks::DirectRead(void* destination, size_t position, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    while (size > 0)
    {
        const int block = int(position / m_BlockSize);
        uint8_t* start;
        uint8_t* end;
        LockBlock(block, start, end);
        const size_t offset = position - size_t(block) * m_BlockSize;
        // The data ended before the request did: the rest is zeroed and the loop stops.
        if (start == nullptr || start + offset >= end)
        {
            std::memset(out, 0, size);
            return;
        }
        // Takes what is left of this block. With 100-byte blocks, 100 bytes from position 250 come
        // as 50 from block 2 and 50 from block 3.
        const size_t n = std::min(size, size_t(end - start) - offset);
        std::memcpy(out, start + offset, n);
        UnlockBlock(block);
        out += n;
        position += n;
        size -= n;
    }
}

void MemoryCacheReader::LockBlock(int block, uint8_t*& start, uint8_t*& end)
{
    // Counted even when the block turns out empty, because the cursor unlocks every block index it
    // locked.
    m_LockCount++;
    const size_t begin = size_t(block) * kBlockSize;
    if (begin >= m_Data.size())
    {
        start = end = nullptr;
        return;
    }
    // Points into the caller's vector, which must not be resized while a cursor is on it.
    start = const_cast<uint8_t*>(m_Data.data()) + begin;
    end = start + std::min(size_t(kBlockSize), m_Data.size() - begin);
}

void MemoryCacheReader::DirectRead(void* destination, size_t position, size_t size)
{
    const size_t available = position < m_Data.size() ? std::min(size, m_Data.size() - position) : 0;
    if (available > 0)
        std::memcpy(destination, m_Data.data() + position, available);
    if (available < size)
        std::memset(static_cast<uint8_t*>(destination) + available, 0, size - available);
}

// ---------------------------------------------------------------------------
// CacheReadCursor

CacheReadCursor::CacheReadCursor()
    : m_Current(gEmptyBlock),
      m_BlockStart(gEmptyBlock),
      m_BlockEnd(gEmptyBlock),
      m_Reader(nullptr),
      m_Block(-1),
      m_BlockSize(0),
      m_SourceSize(0),
      m_RangeStart(0),
      m_RangeEnd(0),
      m_OutOfBounds(false),
      m_WholeSourceBlock(false),
      m_HasSelection(false),
      m_SelectedImage(nullptr)
{
}

void CacheReadCursor::LockBlockIndex(int block)
{
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    m_Reader->LockBlock(block, start, end);
    if (start == nullptr)
        start = end = gEmptyBlock;
    // Every block is clipped to the range, so the fast paths can never read
    // past the bytes this cursor was opened for.
    const size_t blockBegin = size_t(block) * m_BlockSize;
    // With 256-byte blocks and a range ending at 600, block 2 starts at 512 and is cut to 88
    // bytes. A block that starts past the range gets 0.
    const size_t limit = m_RangeEnd > blockBegin ? m_RangeEnd - blockBegin : 0;
    if (size_t(end - start) > limit)
        end = start + limit;
    m_Block = block;
    m_BlockStart = start;
    m_BlockEnd = end;
    m_Current = start;
}

void CacheReadCursor::InitRead(CacheReaderBase& reader, size_t position, size_t size)
{
    m_Reader = &reader;
    m_BlockSize = reader.GetBlockSize();
    m_SourceSize = reader.GetFileSize();
    m_RangeStart = position;
    m_RangeEnd = position + size;
    m_OutOfBounds = false;
    m_WholeSourceBlock = false;
    ClearResourceImageSelection();
    // A block is locked before SetPosition so that m_Block and the pointers are valid even if the
    // position fails its check. An earlier read must have been closed with EndRead, since its lock
    // is not released here.
    LockBlockIndex(BlockOf(position));
    SetPosition(position);
}

void CacheReadCursor::InitReadSingleBlock(CacheReaderBase& reader, uint8_t* data, size_t sourceSize, size_t position,
                                          size_t size)
{
    // Without data, or with nothing at the position, the shortcut's assumptions fail, so the
    // checked path handles it.
    if (data == nullptr || position >= sourceSize)
    {
        InitRead(reader, position, size);
        return;
    }
    m_Reader = &reader;
    m_BlockSize = sourceSize;
    m_SourceSize = sourceSize;
    m_RangeStart = position;
    m_RangeEnd = position + size;
    m_OutOfBounds = false;
    m_WholeSourceBlock = true;
    ClearResourceImageSelection();
    // As LockBlockIndex(0) would: the block clipped to the range.
    m_Block = 0;
    m_BlockStart = data;
    m_BlockEnd = data + std::min(sourceSize, m_RangeEnd);
    // Inside the source and at the range start: what SetPosition would check holds.
    m_Current = data + position;
}

void CacheReadCursor::SetPosition(size_t position)
{
    // A size of 0 allows a position exactly at the end of the range. On failure the cursor stays
    // where it was.
    if (!CheckBounds(position, 0))
        return;
    const int block = BlockOf(position);
    if (block != m_Block)
    {
        // The old block is released first, so a cache can evict it to make room. Pointers from
        // ReadInPlace into it must not be used after this.
        if (m_Block >= 0)
            m_Reader->UnlockBlock(m_Block);
        LockBlockIndex(block);
    }
    m_Current = m_BlockStart + (position - size_t(block) * m_BlockSize);
}

size_t CacheReadCursor::EndRead()
{
    // Taken before the reset below, which clears the state it is computed from.
    const size_t position = GetPosition();
    // Align4 moves without a check, so a cursor that ended past its range is noticed here.
    CheckBounds(position, 0);
    if (m_Block >= 0)
        m_Reader->UnlockBlock(m_Block);
    // Marks that nothing is locked, so a second EndRead does not unlock again.
    m_Block = -1;
    m_Current = m_BlockStart = m_BlockEnd = gEmptyBlock;
    return position;
}

bool CacheReadCursor::ReportOutOfBounds(size_t position, size_t size)
{
    // Only the first failure is logged; a damaged object would otherwise report every later read.
    if (m_OutOfBounds)
        return false;
    const size_t end = position + size;
    const size_t fileSize = m_SourceSize;
    if (end <= fileSize && end <= m_RangeEnd && position >= m_RangeStart)
        return true;
    // The path is fetched (a string copy) only once a check has failed.
    const std::string path = m_Reader->GetPathName();
    const char* kMessage =
        "The file '%s' is corrupted! Remove it and launch orvex again!\n[Position out of bounds! %zu %s %zu]";
    if (end > fileSize)
    {
        ErrorString(FormatString(kMessage, path.c_str(), end, ">", fileSize));
        m_OutOfBounds = true;
    }
    if (end > m_RangeEnd)
    {
        ErrorString(FormatString(kMessage, path.c_str(), end, ">", m_RangeEnd));
        m_OutOfBounds = true;
    }
    if (position < m_RangeStart)
    {
        ErrorString(FormatString(kMessage, path.c_str(), end, "<", m_RangeStart));
        m_OutOfBounds = true;
    }
    return !m_OutOfBounds;
}

// Splits a read into a head up to the next block boundary, whole blocks, and a tail. With 256-byte
// blocks, 600 bytes from position 250 become 6 by copy, 512 by DirectRead and 82 by copy. If the
// bounds check fails, the destination is zeroed and the cursor does not move.
void CacheReadCursor::ReadSlow(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(out, 0, size);
        return;
    }
    if (position % m_BlockSize != 0)
    {
        const size_t n = std::min(m_BlockSize - position % m_BlockSize, size);
        ReadAcrossBlocks(out, n);
        out += n;
        position += n;
        size -= n;
    }
    const size_t fileSize = m_SourceSize;
    const size_t whole = (std::min(fileSize, position + size) - position) / m_BlockSize;
    if (whole >= 1 && size > 0)
    {
        const size_t n = whole * m_BlockSize;
        m_Reader->DirectRead(out, position, n);
        // DirectRead does not move the cursor, so it is advanced by hand before the tail is read.
        SetPosition(position + n);
        out += n;
        position += n;
        size -= n;
    }
    while (size > 0)
    {
        const size_t n = std::min(m_BlockSize, size);
        ReadAcrossBlocks(out, n);
        out += n;
        size -= n;
    }
}

// Handles at most two neighbouring blocks, so size must not exceed the block size; ReadSlow keeps
// its pieces within that.
void CacheReadCursor::ReadAcrossBlocks(void* destination, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        std::memset(out, 0, size);
        return;
    }
    // After a read that ended on a block boundary the cursor still sits at the end of the old
    // block; this moves it into the next one.
    SetPosition(position);
    const size_t inBlock = m_BlockEnd > m_Current ? std::min(size, size_t(m_BlockEnd - m_Current)) : 0;
    std::memcpy(out, m_Current, inBlock);
    if (inBlock == size)
    {
        m_Current += size;
        return;
    }
    // Moving to the final position locks the second block, whose start is the next byte wanted.
    // For 20 bytes at 250 with 256-byte blocks, 6 come from the first block and 14 from the
    // second, and the cursor ends at 270.
    SetPosition(position + size);
    std::memcpy(out + inBlock, m_BlockStart, size - inBlock);
}

void CacheReadCursor::Skip(size_t size)
{
    // Moves inside the block need no check, as the block is already clipped to the range; others
    // are checked by SetPosition.
    if (m_Current + size <= m_BlockEnd)
        m_Current += size;
    else
        SetPosition(GetPosition() + size);
}

// ---------------------------------------------------------------------------

bool ReadZeroTerminatedString(std::string& out, const uint8_t*& read, const uint8_t* end)
{
    const uint8_t* p = read;
    while (p < end && *p != 0)
        p++;
    if (p != read)
        out.append(reinterpret_cast<const char*>(read), size_t(p - read));
    // An empty block may come as null pointers; stepping past null is undefined.
    if (p != nullptr)
        read = p + 1;
    // A missing terminator is not reported as failure; callers can tell by read lying past end.
    return true;
}

uint64_t TicksToNanoseconds(uint64_t ticks, uint32_t numerator, uint32_t denominator)
{
    if (denominator == 0)
        return 0;
    // The 128-bit product keeps large tick counts from overflowing before the division: 24 ticks
    // at 125/3 give 3000 / 3 = 1000. Fractions are dropped.
    return uint64_t((unsigned __int128)ticks * numerator / denominator);
}

uint64_t TicksToNanoseconds(uint64_t ticks)
{
    // Linux's monotonic clock already counts nanoseconds.
    static const uint32_t kNumerator = 1;
    static const uint32_t kDenominator = 1;
    return TicksToNanoseconds(ticks, kNumerator, kDenominator);
}
