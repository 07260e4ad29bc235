#pragma once

// Decoders of a web file's data stream. The loader thread feeds the data that
// follows the web file header; the decoded data starts with a directory of
// the files it holds. Memory kinds keep the decoded bytes in 100 KiB blocks;
// the disk kinds (StreamDiskCache.h) write the files into the download cache.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"

const size_t kWebStreamBlockSize = 102400;
const size_t kLzmaOutputBufferSize = 262144;
const size_t kLzmaHeaderSize = 13;

// Decoded bytes in fixed-size blocks. A block is allocated when data first
// reaches it, so a header that claims a huge size costs only the table.
class WebStreamBlocks
{
public:
    WebStreamBlocks() = default;
    ~WebStreamBlocks() { Clear(); }
    WebStreamBlocks(const WebStreamBlocks&) = delete;
    WebStreamBlocks& operator=(const WebStreamBlocks&) = delete;

    void Reset(uint64_t totalSize);
    void Clear();
    bool IsAllocated() const { return !m_Blocks.empty(); }
    // False (after a console line) when a block cannot be allocated.
    bool Write(uint64_t offset, const uint8_t* bytes, size_t length);
    // Copies [offset, offset + length); the range must have been written.
    void Read(uint64_t offset, uint8_t* out, size_t length) const;
    // Calls visit(pointer, length) for the written range [start, end) block by block.
    template <typename Visit>
    void ForEachPiece(uint64_t start, uint64_t end, Visit visit) const
    {
        while (start < end)
        {
            const size_t index = static_cast<size_t>(start / kWebStreamBlockSize);
            const size_t inBlock = static_cast<size_t>(start % kWebStreamBlockSize);
            size_t piece = kWebStreamBlockSize - inBlock;
            if (piece > end - start)
                piece = static_cast<size_t>(end - start);
            visit(m_Blocks[index] + inBlock, piece);
            start += piece;
        }
    }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    const uint8_t* GetBlock(size_t index) const { return m_Blocks[index]; }

private:
    std::vector<uint8_t*> m_Blocks;
};

class FileStream
{
public:
    struct Entry
    {
        std::string name;
        uint32_t start;
        uint32_t end;
        // Null for the disk kinds, whose bytes live in cache files.
        const WebStreamBlocks* blocks;
    };

    enum Kind
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kUncompressedMemory = 2,
        kUncompressedDiskCache = 3,
    };

    FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual void AddFile(const std::string& name, uint32_t start, uint32_t end);
    virtual ~FileStream() = default;
    // Once, after the last byte.
    virtual void Complete() = 0;
    // When the download fails or is cancelled.
    virtual void Abort() = 0;
    // The next piece of the data stream (the bytes after the web file header).
    virtual void ProcessData(const uint8_t* bytes, size_t length) = 0;
    virtual int GetKind() const = 0;
    virtual uint64_t GetTotalSize() const = 0;
    virtual uint64_t GetProcessedSize() const = 0;

    bool IsDiskKind() const { return GetKind() == kCompressedDiskCache || GetKind() == kUncompressedDiskCache; }

    // Rebuilds the directory from the first decoded bytes. With keepError an
    // unreadable directory sets the stream's error; without it the parse only
    // answers false (the bytes may still be coming).
    bool ParseDirectory(const uint8_t* data, size_t length, bool keepError);
    // Memory kinds: the directory from the first block.
    bool ParseDirectoryFromBlocks(bool keepError);

    Mutex& GetMutex() { return m_DirectoryMutex; }
    // Copy of the directory, taken under the stream's mutex.
    std::vector<Entry> GetDirectory();
    const std::string& GetError() const { return m_Error; }
    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }

protected:
    void SetError(const std::string& error) { m_Error = error; }
    // Sets the CRC error when crc (final value) differs from the expected one.
    bool ReportCRCResult(uint32_t crc);
    // Memory kinds: CRC over every entry with blocks, in directory order.
    bool CheckMemoryCRC();

    std::vector<Entry> m_Directory;
    Mutex m_DirectoryMutex;
    std::string m_Error;
    uint32_t m_ExpectedCRC = 0;
    WebStreamBlocks m_Blocks;
};

// "OrvexWeb": a 13-byte LZMA header (5 property bytes, 8-byte little-endian
// decoded size of which the low 4 bytes count), then the LZMA data.
class CompressedFileStream : public FileStream
{
public:
    CompressedFileStream();
    ~CompressedFileStream() override;

    void ProcessData(const uint8_t* bytes, size_t length) override;
    uint64_t GetTotalSize() const override { return m_DecodedTarget; }
    uint64_t GetProcessedSize() const override { return m_DecodedCount; }
    // Consumes length decoded bytes from the output buffer; m_DecodedCount
    // still holds the offset of the first of them.
    virtual void ProcessDecompressed(size_t length) = 0;

protected:
    void FreeDecoder();

    // The SDK's decoder state, kept out of this header.
    struct Decoder;
    Decoder* m_Decoder = nullptr;
    uint64_t m_DecodedTarget = 0;
    // Read by the main thread while the loader thread decodes.
    std::atomic<uint64_t> m_DecodedCount{0};
    uint8_t* m_Output = nullptr;
    bool m_DecoderReady = false;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Complete() override;
    void Abort() override;
    int GetKind() const override { return kCompressedMemory; }
    void ProcessDecompressed(size_t length) override;
};

// "OrvexRaw": the data as it is; its size comes from the header.
class UncompressedFileStream : public FileStream
{
public:
    explicit UncompressedFileStream(uint32_t expectedSize)
        : m_ExpectedSize(expectedSize)
    {
    }

    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Complete() override;
    void Abort() override {}
    void ProcessData(const uint8_t* bytes, size_t length) override;
    int GetKind() const override { return kUncompressedMemory; }
    uint64_t GetTotalSize() const override { return m_ExpectedSize; }
    uint64_t GetProcessedSize() const override { return m_Processed; }

protected:
    uint64_t m_ExpectedSize;
    std::atomic<uint64_t> m_Processed{0};
};

// Frees the shared 8 MiB decoder dictionary kept between downloads (shutdown).
void ReleaseWebStreamLzmaBuffer();
