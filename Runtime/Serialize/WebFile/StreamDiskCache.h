#pragma once

// Web file streams that write the files of the directory into a temporary
// folder of the download cache as their bytes arrive, and on completion move
// that folder into place as the cache entry of (URL, version).

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Files/PlatformFile.h"
#include "Runtime/Serialize/WebFile/FileStream.h"

// What the two disk kinds share: the temporary folder with its held
// "__lock", the one cache file open at a time, and the finishing steps.
class StreamDiskCacheWriter
{
public:
    StreamDiskCacheWriter(const std::string& url, int version);
    // Removes the temporary folder when the download did not complete.
    ~StreamDiskCacheWriter();
    StreamDiskCacheWriter(const StreamDiskCacheWriter&) = delete;
    StreamDiskCacheWriter& operator=(const StreamDiskCacheWriter&) = delete;

    bool IsUsable() const { return !m_TempFolder.empty() && m_LockFile >= 0; }
    // Makes room in the current cache; false when it cannot.
    bool ReserveSpace(uint64_t bytes);
    // Entries must lie in data order without overlap, under distinct names
    // that do not clash with the cache's own files.
    static bool IsWritableDirectory(const std::vector<FileStream::Entry>& directory);
    // Writes the decoded bytes [offset, offset + length) into the files they belong to.
    void WritePiece(const std::vector<FileStream::Entry>& directory, uint64_t offset, const uint8_t* bytes,
                    size_t length, std::string& error);
    void Complete(const std::vector<FileStream::Entry>& directory, uint32_t expectedCRC, std::string& error);
    void Abort(std::string& error);

    const std::string& GetTempFolder() const { return m_TempFolder; }
    int64_t GetTotalBytes() const { return m_TotalBytes; }

private:
    void CloseLockFile();
    bool CheckCRC(const std::vector<FileStream::Entry>& directory, uint32_t expectedCRC, std::string& error);

    PlatformFile m_DataFile;
    int m_LockFile = -1;
    std::string m_CurrentFile;
    std::string m_TempFolder;
    std::string m_URL;
    int m_Version;
    int64_t m_TotalBytes = 0;
};

class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& url, int version);
    ~CompressedFileStreamDiskCache() override;

    void Complete() override;
    void Abort() override;
    int GetKind() const override { return kCompressedDiskCache; }
    void ProcessDecompressed(size_t length) override;
    const StreamDiskCacheWriter& GetWriter() const { return m_Writer; }

private:
    StreamDiskCacheWriter m_Writer;
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const std::string& url, int version, uint32_t expectedSize);
    ~UncompressedFileStreamDiskCache() override;

    // Every entry, without blocks: the bytes go to cache files.
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override
    {
        FileStream::AddFile(name, start, end);
    }
    void Complete() override;
    void Abort() override;
    void ProcessData(const uint8_t* bytes, size_t length) override;
    int GetKind() const override { return kUncompressedDiskCache; }
    const StreamDiskCacheWriter& GetWriter() const { return m_Writer; }

private:
    StreamDiskCacheWriter m_Writer;
    bool m_DirectoryRead = false;
};
