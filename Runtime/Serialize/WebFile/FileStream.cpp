/*
 * Turns the bytes of a downloaded web file into memory blocks plus a directory of named ranges in
 * them. ProcessData takes the data piece by piece: the compressed stream decodes LZMA and hands
 * each run of output to ProcessDecompressed, while the uncompressed one stores its input directly.
 * Complete then reads the directory from the first block and checks the CRC over the listed files.
 * An error kept in m_Error stops further processing. Compressed streams can share one kept
 * dictionary buffer, held by a single decoder at a time.
 */
#include "Runtime/Serialize/WebFile/FileStream.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialize/WebFile/WebHashes.h"

extern "C"
{
#include <LzmaDec.h>
}

struct CompressedFileStream::Decoder
{
    CLzmaDec state;
};

// ---------------------------------------------------------------------------
// LZMA allocation

namespace
{
const size_t kSharedDictionarySize = 8 * 1024 * 1024;
// The largest dictionary the SDK's encoder makes (1 << 27); anything beyond
// it is a damaged header asking for gigabytes.
const uint32_t kMaxLzmaDictionary = 1u << 27;

Mutex g_SharedDictionaryMutex;
void* g_SharedDictionary = nullptr;
bool g_SharedDictionaryInUse = false;

// Only a request of exactly the shared size can get the kept buffer. If another decoder holds it,
// or it could not be allocated, the request falls through to a block of its own. Size 0 becomes 1,
// so null can only mean failure.
void* LzmaAlloc(void*, size_t size)
{
    if (size == kSharedDictionarySize)
    {
        Mutex::AutoLock lock(g_SharedDictionaryMutex);
        if (!g_SharedDictionaryInUse)
        {
            if (g_SharedDictionary == nullptr)
                g_SharedDictionary = ORVEX_MALLOC_NULL(kMemFile, kSharedDictionarySize);
            if (g_SharedDictionary != nullptr)
            {
                g_SharedDictionaryInUse = true;
                return g_SharedDictionary;
            }
        }
    }
    // Sizes come from downloaded headers: a failure must come back as null.
    return ORVEX_MALLOC_NULL(kMemFile, size == 0 ? 1 : size);
}

void LzmaFree(void*, void* address)
{
    if (address == nullptr)
        return;
    {
        Mutex::AutoLock lock(g_SharedDictionaryMutex);
        // The address alone tells the shared buffer apart. It is only marked unused, so the next
        // decoder can take it without a new allocation; freeing it here would leave
        // g_SharedDictionary dangling.
        if (address == g_SharedDictionary)
        {
            g_SharedDictionaryInUse = false;
            return;
        }
    }
    ORVEX_FREE(kMemFile, address);
}

ISzAlloc g_LzmaAllocator = {LzmaAlloc, LzmaFree};

uint32_t ReadLittleEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t ReadBigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
} // namespace

void ReleaseWebStreamLzmaBuffer()
{
    Mutex::AutoLock lock(g_SharedDictionaryMutex);
    // A buffer held by a decoder stays, and a later call has to release it.
    if (g_SharedDictionary != nullptr && !g_SharedDictionaryInUse)
    {
        ORVEX_FREE(kMemFile, g_SharedDictionary);
        g_SharedDictionary = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Blocks

void WebStreamBlocks::Reset(uint64_t totalSize)
{
    Clear();
    // Slots start as null and get their memory in Write. With block size B, totals of 2B and 2B+1
    // both give three slots, and a total of 0 gives one.
    m_Blocks.assign(static_cast<size_t>(totalSize / kWebStreamBlockSize + 1), nullptr);
}

void WebStreamBlocks::Clear()
{
    for (uint8_t* block : m_Blocks)
    {
        if (block != nullptr)
            ORVEX_FREE(kMemFile, block);
    }
    m_Blocks.clear();
}

bool WebStreamBlocks::Write(uint64_t offset, const uint8_t* bytes, size_t length)
{
    while (length > 0)
    {
        const size_t index = static_cast<size_t>(offset / kWebStreamBlockSize);
        if (index >= m_Blocks.size())
            return false;
        if (m_Blocks[index] == nullptr)
        {
            m_Blocks[index] = static_cast<uint8_t*>(ORVEX_MALLOC_NULL(kMemFile, kWebStreamBlockSize));
            if (m_Blocks[index] == nullptr)
            {
                ConsolePrintf("Could not allocate small decompress buffer block (size %d)\n", int(kWebStreamBlockSize));
                return false;
            }
        }
        const size_t inBlock = static_cast<size_t>(offset % kWebStreamBlockSize);
        // A run is cut at block ends: 30 bytes starting 10 before the end of a block go in as 10
        // and then 20. When a later piece fails, the earlier ones stay stored.
        const size_t piece = std::min(length, kWebStreamBlockSize - inBlock);
        std::memcpy(m_Blocks[index] + inBlock, bytes, piece);
        bytes += piece;
        length -= piece;
        offset += piece;
    }
    return true;
}

void WebStreamBlocks::Read(uint64_t offset, uint8_t* out, size_t length) const
{
    ForEachPiece(offset, offset + length,
                 [&out](const uint8_t* piece, size_t size)
                 {
                     std::memcpy(out, piece, size);
                     out += size;
                 });
}

// ---------------------------------------------------------------------------
// FileStream

void FileStream::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    m_Directory.push_back(Entry{name, start, end, nullptr});
}

std::vector<FileStream::Entry> FileStream::GetDirectory()
{
    // The list is copied under the lock, but the blocks pointers in it still refer to storage in
    // the stream and must not be used once the stream is gone.
    Mutex::AutoLock lock(m_DirectoryMutex);
    return m_Directory;
}

// The layout is a big-endian count, then for each file a zero-terminated name, a 32-bit offset and
// a 32-bit size. Entries read before a bad one stay in m_Directory, so callers must go by the
// result. With keepError false, a failure is told by the result alone.
bool FileStream::ParseDirectory(const uint8_t* data, size_t length, bool keepError)
{
    Mutex::AutoLock lock(m_DirectoryMutex);
    m_Directory.clear();

    const uint64_t totalSize = GetTotalSize();
    size_t position = 0;
    bool ok = length >= 4;
    uint32_t count = ok ? ReadBigEndian32(data) : 0;
    // The check below tests ok first, since with fewer than 4 bytes its subtraction would wrap. An
    // input of 22 bytes has room for at most 2 entries.
    position = 4;
    // Each entry takes at least a terminator and two words.
    if (ok && count > (length - position) / 9)
        ok = false;
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        const void* terminator = std::memchr(data + position, 0, length - position);
        if (terminator == nullptr)
        {
            ok = false;
            break;
        }
        const size_t nameEnd = static_cast<size_t>(static_cast<const uint8_t*>(terminator) - data);
        if (length - nameEnd - 1 < 8)
        {
            ok = false;
            break;
        }
        const std::string rawName(reinterpret_cast<const char*>(data + position), nameEnd - position);
        const uint32_t offset = ReadBigEndian32(data + nameEnd + 1);
        const uint32_t size = ReadBigEndian32(data + nameEnd + 5);
        position = nameEnd + 9;

        // A file that reaches past the decoded data or has no usable name
        // can only come from a damaged or hostile directory.
        const uint64_t end = uint64_t(offset) + size;
        const std::string name = NormalizePath(rawName, true);
        // The sum is taken in 64 bits, so offset 0xFFFFFFF0 with size 0x20 gives 0x100000010 and
        // is refused instead of wrapping to 0x10. Passing this test also makes the later cast of
        // end lossless.
        if (end > totalSize || end > 0xFFFFFFFFu || name.empty())
        {
            ok = false;
            break;
        }
        AddFile(name, offset, static_cast<uint32_t>(end));
    }
    if (!ok && keepError)
        SetError("Invalid Orvex Web File (Can't read Directory).");
    return ok;
}

bool FileStream::ParseDirectoryFromBlocks(bool keepError)
{
    // Blocks are separate allocations, so the whole directory has to lie within the first one.
    const size_t length = static_cast<size_t>(std::min<uint64_t>(GetProcessedSize(), kWebStreamBlockSize));
    // Missing data still goes through ParseDirectory, which clears old entries and fails on length
    // 0 before it touches the pointer.
    if (length == 0 || !m_Blocks.IsAllocated() || m_Blocks.GetBlock(0) == nullptr)
        return ParseDirectory(nullptr, 0, keepError);
    return ParseDirectory(m_Blocks.GetBlock(0), length, keepError);
}

bool FileStream::ReportCRCResult(uint32_t crc)
{
    if (crc == m_ExpectedCRC)
        return true;
    SetError(FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                          m_ExpectedCRC, crc));
    return false;
}

bool FileStream::CheckMemoryCRC()
{
    // An expected value of 0 turns the check off. Otherwise one CRC runs on through the files in
    // directory order, so reordering entries changes it and bytes that no entry covers do not
    // count.
    if (m_ExpectedCRC == 0)
        return true;
    uint32_t crc = kCRC32Start;
    {
        Mutex::AutoLock lock(m_DirectoryMutex);
        for (const Entry& entry : m_Directory)
        {
            if (entry.blocks == nullptr)
                continue;
            entry.blocks->ForEachPiece(entry.start, entry.end,
                                       [&crc](const uint8_t* piece, size_t size)
                                       { crc = CRC32Update(crc, piece, size); });
        }
    }
    return ReportCRCResult(~crc);
}

// ---------------------------------------------------------------------------
// CompressedFileStream

CompressedFileStream::CompressedFileStream() = default;

CompressedFileStream::~CompressedFileStream()
{
    FreeDecoder();
}

// May run more than once: failed setup, Complete, Abort and the destructor call it, and the
// cleared pointers make later calls do nothing. After a successful setup m_DecoderReady stays set,
// so data arriving later is dropped by ProcessData instead of being read as a new header.
void CompressedFileStream::FreeDecoder()
{
    if (m_Decoder != nullptr)
    {
        LzmaDec_Free(&m_Decoder->state, &g_LzmaAllocator);
        delete m_Decoder;
        m_Decoder = nullptr;
    }
    if (m_Output != nullptr)
    {
        ORVEX_FREE(kMemFile, m_Output);
        m_Output = nullptr;
    }
}

void CompressedFileStream::ProcessData(const uint8_t* bytes, size_t length)
{
    if (!m_Error.empty())
        return;
    if (!m_DecoderReady)
    {
        // The header is not collected over several calls; the first piece must hold all of it.
        if (length < kLzmaHeaderSize)
        {
            SetError(FormatString("Invalid Orvex Web File (LZMA header to short, got %d, needed %d).", int(length),
                                  int(kLzmaHeaderSize)));
            return;
        }
        const uint32_t target = ReadLittleEndian32(bytes + LZMA_PROPS_SIZE);
        // The dictionary never needs to be larger than the data it decodes,
        // so a header cannot make us reserve more than its own size claims.
        uint8_t props[LZMA_PROPS_SIZE];
        std::memcpy(props, bytes, LZMA_PROPS_SIZE);
        const uint32_t dictionary = ReadLittleEndian32(props + 1);
        // Matches cannot reach back beyond data already produced, so a dictionary of the output's
        // size is enough; 4096 is the smallest the SDK works with. A claimed 8 MB for 100000 bytes
        // of output is cut to 100000, stored as A0 86 01 00.
        const uint32_t needed = std::max<uint32_t>(target, 4096);
        if (dictionary > kMaxLzmaDictionary && needed > kMaxLzmaDictionary)
        {
            SetError(FormatString(
                "Invalid Orvex Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                int(SZ_ERROR_UNSUPPORTED), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]));
            return;
        }
        if (dictionary > needed)
        {
            props[1] = uint8_t(needed);
            props[2] = uint8_t(needed >> 8);
            props[3] = uint8_t(needed >> 16);
            props[4] = uint8_t(needed >> 24);
        }
        m_Decoder = new Decoder;
        // Clears the state's pointers, so FreeDecoder can run even after a failed allocation.
        LzmaDec_Construct(&m_Decoder->state);
        const SRes result = LzmaDec_Allocate(&m_Decoder->state, props, LZMA_PROPS_SIZE, &g_LzmaAllocator);
        if (result != SZ_OK)
        {
            SetError(FormatString(
                "Invalid Orvex Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                int(result), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]));
            FreeDecoder();
            return;
        }
        LzmaDec_Init(&m_Decoder->state);
        m_DecodedTarget = target;
        m_Output = static_cast<uint8_t*>(ORVEX_MALLOC_NULL(kMemFile, kLzmaOutputBufferSize));
        if (m_Output == nullptr)
        {
            SetError("Invalid Orvex Web File (Decompression Failure).");
            FreeDecoder();
            return;
        }
        m_DecoderReady = true;
        bytes += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
    }
    if (m_Decoder == nullptr)
        return;

    for (;;)
    {
        const uint64_t remaining = m_DecodedTarget - m_DecodedCount;
        if (remaining == 0)
            break;
        SizeT capacity = kLzmaOutputBufferSize;
        ELzmaFinishMode finish = LZMA_FINISH_ANY;
        // For the last stretch the capacity shrinks to what is left, and the finish mode tells the
        // decoder that the output ends there. Once the target is reached, further input is
        // ignored.
        if (remaining <= kLzmaOutputBufferSize)
        {
            capacity = static_cast<SizeT>(remaining);
            finish = LZMA_FINISH_END;
        }
        SizeT produced = capacity;
        SizeT consumed = length;
        ELzmaStatus status;
        const SRes result =
            LzmaDec_DecodeToBuf(&m_Decoder->state, m_Output, &produced, bytes, &consumed, finish, &status);
        if (result != SZ_OK)
        {
            SetError("Invalid Orvex Web File (Decompression Failure).");
            return;
        }
        // The decoder may take a few bytes into its own buffer without output;
        // they must not be offered again.
        bytes += consumed;
        length -= consumed;
        // No output and no input taken means this piece is used up and the next call continues.
        // Output can also come without input, from a match still being copied, so a length of 0
        // alone does not end the loop.
        if (produced == 0)
        {
            if (consumed == 0)
                break;
            continue;
        }
        // Must run before the count is raised, because ProcessDecompressed uses m_DecodedCount as
        // its write position.
        ProcessDecompressed(produced);
        m_DecodedCount += produced;
        if (!m_Error.empty())
            return;
    }
}

// ---------------------------------------------------------------------------
// CompressedFileStreamMemory

void CompressedFileStreamMemory::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    // A file whose end has not been decoded yet is left out of the directory.
    if (end <= m_DecodedCount)
        m_Directory.push_back(Entry{name, start, end, &m_Blocks});
}

void CompressedFileStreamMemory::ProcessDecompressed(size_t length)
{
    if (!m_Blocks.IsAllocated())
        m_Blocks.Reset(m_DecodedTarget);
    if (!m_Blocks.Write(m_DecodedCount, m_Output, length))
        SetError("Could not allocate memory for the decompressed web file.");
}

void CompressedFileStreamMemory::Complete()
{
    // The directory comes first because the CRC check walks its entries. The decoder is freed
    // whatever the outcome, while the blocks stay for the entries that point to them.
    if (m_Error.empty() && ParseDirectoryFromBlocks(true))
        CheckMemoryCRC();
    FreeDecoder();
}

void CompressedFileStreamMemory::Abort()
{
    FreeDecoder();
}

// ---------------------------------------------------------------------------
// UncompressedFileStream

void UncompressedFileStream::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    if (end <= m_Processed)
        m_Directory.push_back(Entry{name, start, end, &m_Blocks});
}

void UncompressedFileStream::ProcessData(const uint8_t* bytes, size_t length)
{
    if (!m_Error.empty())
        return;
    if (!m_Blocks.IsAllocated())
        m_Blocks.Reset(m_ExpectedSize);
    // Saved first, because m_Processed is raised before the write for the size check.
    const uint64_t offset = m_Processed;
    m_Processed += length;
    if (m_Processed > m_ExpectedSize)
    {
        ErrorString(FormatString("Web file holds more data than its header declares (expected %llu bytes, got %llu).",
                                 (unsigned long long)m_ExpectedSize, (unsigned long long)m_Processed));
        return;
    }
    if (!m_Blocks.Write(offset, bytes, length))
        SetError("Could not allocate memory for the downloaded web file.");
}

void UncompressedFileStream::Complete()
{
    // A directory error skips the CRC check, so it is not followed by a mismatch message.
    if (m_Error.empty() && ParseDirectoryFromBlocks(true))
        CheckMemoryCRC();
}
