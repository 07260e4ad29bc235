#include "Runtime/Serialize/WebFile/StreamDiskCache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Serialize/WebFile/CachingManager.h"
#include "Runtime/Serialize/WebFile/WebHashes.h"

namespace
{
const char kCouldNotWrite[] = "Couldn't write to cache file!";
const char kCouldNotRemove[] = "Couldn't remove existing cached file.";
} // namespace

// ---------------------------------------------------------------------------
// StreamDiskCacheWriter

StreamDiskCacheWriter::StreamDiskCacheWriter(const std::string& url, int version)
    : m_URL(url),
      m_Version(version)
{
    GetCachingManager();
    m_TempFolder = CreateCachingTempFolder();
    if (m_TempFolder.empty())
        return;
    // Held open and locked for the writer's whole life, so the start-up
    // cleaning of another process leaves this folder alone.
    m_LockFile = open(MakeAbsolutePath(JoinPath(m_TempFolder, "__lock")).c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_LockFile >= 0)
        flock(m_LockFile, LOCK_EX | LOCK_NB);
}

StreamDiskCacheWriter::~StreamDiskCacheWriter()
{
    if (!m_TempFolder.empty() && DirectoryExists(m_TempFolder))
    {
        m_DataFile.Close();
        CloseLockFile();
        DeletePathRecursive(m_TempFolder);
    }
    else
    {
        m_DataFile.Close();
        CloseLockFile();
    }
}

void StreamDiskCacheWriter::CloseLockFile()
{
    if (m_LockFile >= 0)
    {
        close(m_LockFile);
        m_LockFile = -1;
    }
}

bool StreamDiskCacheWriter::ReserveSpace(uint64_t bytes)
{
    Cache* cache = GetCachingManager().GetCurrentCache();
    const int64_t used = cache->GetUsedBytes();
    const uint64_t usedBytes = used > 0 ? static_cast<uint64_t>(used) : 0;
    const uint64_t available = cache->GetMaximumBytes() > usedBytes ? cache->GetMaximumBytes() - usedBytes : 0;
    return available >= bytes || cache->FreeSpace(bytes);
}

bool StreamDiskCacheWriter::IsWritableDirectory(const std::vector<FileStream::Entry>& directory)
{
    std::set<std::string> names;
    uint64_t previousEnd = 0;
    for (const FileStream::Entry& entry : directory)
    {
        if (entry.start < previousEnd || entry.name == "__info" || entry.name == "__lock" ||
            !names.insert(entry.name).second)
            return false;
        previousEnd = entry.end;
    }
    return true;
}

void StreamDiskCacheWriter::WritePiece(const std::vector<FileStream::Entry>& directory, uint64_t offset,
                                       const uint8_t* bytes, size_t length, std::string& error)
{
    const uint64_t pieceEnd = offset + length;
    std::vector<bool> handled(directory.size(), false);
    bool progress = true;
    while (progress)
    {
        progress = false;
        for (size_t i = 0; i < directory.size(); ++i)
        {
            const FileStream::Entry& entry = directory[i];
            const uint64_t from = std::max<uint64_t>(entry.start, offset);
            const uint64_t to = std::min<uint64_t>(entry.end, pieceEnd);
            if (handled[i] || from >= to)
                continue;
            if (entry.name != m_CurrentFile)
            {
                // One cache file at a time: the open one is finished first.
                if (m_DataFile.IsOpen())
                    continue;
                const std::string path = JoinPath(m_TempFolder, entry.name);
                const std::string parent = DeleteLastPathNameComponent(path);
                if ((!parent.empty() && !DirectoryExists(parent) && !CreateDirectoryRecursive(parent)) ||
                    !m_DataFile.Open(path, kWritePermission, kFileFlagSilent))
                {
                    error = kCouldNotWrite;
                    handled[i] = true;
                    progress = true;
                    continue;
                }
                m_CurrentFile = entry.name;
            }
            if (!m_DataFile.Write(static_cast<int64_t>(from - entry.start), bytes + (from - offset),
                                  static_cast<size_t>(to - from)))
                error = kCouldNotWrite;
            m_TotalBytes += static_cast<int64_t>(to - from);
            handled[i] = true;
            progress = true;
            if (to == entry.end)
            {
                m_DataFile.Close();
                m_CurrentFile.clear();
            }
        }
    }
}

bool StreamDiskCacheWriter::CheckCRC(const std::vector<FileStream::Entry>& directory, uint32_t expectedCRC,
                                     std::string& error)
{
    // Read back from disk: what is checked is what the cache will serve.
    uint32_t crc = kCRC32Start;
    std::vector<uint8_t> buffer(65536);
    for (const FileStream::Entry& entry : directory)
    {
        PlatformFile file;
        if (!file.Open(JoinPath(m_TempFolder, entry.name), kReadPermission, kFileFlagSilent))
        {
            error = kCouldNotWrite;
            return false;
        }
        uint64_t position = 0;
        const uint64_t size = entry.end - entry.start;
        while (position < size)
        {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - position));
            const size_t got = file.Read(static_cast<int64_t>(position), buffer.data(), want);
            if (got == 0)
                break;
            crc = CRC32Update(crc, buffer.data(), got);
            position += got;
        }
        file.Close();
    }
    crc = ~crc;
    if (crc == expectedCRC)
        return true;
    error = FormatString("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                         expectedCRC, crc);
    return false;
}

void StreamDiskCacheWriter::Complete(const std::vector<FileStream::Entry>& directory, uint32_t expectedCRC,
                                     std::string& error)
{
    m_DataFile.Close();
    m_CurrentFile.clear();
    std::vector<std::string> names;
    for (const FileStream::Entry& entry : directory)
    {
        names.push_back(entry.name);
        // Empty files never receive a byte; they still belong to the entry.
        if (entry.start == entry.end && !WriteBytesToFile("", 0, JoinPath(m_TempFolder, entry.name)))
        {
            error = kCouldNotWrite;
            return;
        }
    }
    if (expectedCRC != 0 && !CheckCRC(directory, expectedCRC, error))
        return;

    const int64_t infoBytes = WriteCacheEntryInfoNow(m_TempFolder, names);
    if (infoBytes == 0)
    {
        error = "Couldn't write cache header file.";
        return;
    }
    m_TotalBytes += infoBytes;

    Cache* cache = GetCachingManager().GetCurrentCache();
    cache->GetFolder("", true);
    const std::string destination = cache->GetFolder(Cache::GetEntryFolderName(m_URL, m_Version), false);
    if (DirectoryExists(destination) && !DeletePathRecursive(destination))
    {
        error = kCouldNotRemove;
        return;
    }
    CloseLockFile();
    DeletePathRecursive(JoinPath(m_TempFolder, "__lock"));
    if (!RenamePath(MakeAbsolutePath(m_TempFolder), MakeAbsolutePath(destination)))
    {
        error = "Couldn't move cache data into place.";
        return;
    }
    for (const std::string& name : names)
        MarkPathNoBackup(JoinPath(destination, name));
    ConsolePrintf("%s cached to %s\n", m_URL.c_str(), destination.c_str());
    cache->AddEntry(destination, m_TotalBytes);
}

void StreamDiskCacheWriter::Abort(std::string& error)
{
    Cache* cache = GetCachingManager().GetCurrentCache();
    const std::string folder = cache->GetFolder(Cache::GetEntryFolderName(m_URL, m_Version), false);
    if (DirectoryExists(folder) && !DeletePathRecursive(folder))
        error = kCouldNotRemove;
}

// ---------------------------------------------------------------------------
// CompressedFileStreamDiskCache

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& url, int version)
    : m_Writer(url, version)
{
    if (!m_Writer.IsUsable())
        SetError(kCouldNotWrite);
}

CompressedFileStreamDiskCache::~CompressedFileStreamDiskCache() = default;

void CompressedFileStreamDiskCache::ProcessDecompressed(size_t length)
{
    if (m_DecodedCount == 0)
    {
        if (!m_Writer.ReserveSpace(m_DecodedTarget))
        {
            SetError("Not enough space in cache to write file.");
            return;
        }
        if (!ParseDirectory(m_Output, length, true))
            return;
        if (!StreamDiskCacheWriter::IsWritableDirectory(GetDirectory()))
        {
            SetError("Invalid Orvex Web File (Can't read Directory).");
            return;
        }
    }
    length = static_cast<size_t>(std::min<uint64_t>(length, m_DecodedTarget - m_DecodedCount));
    std::string error;
    m_Writer.WritePiece(m_Directory, m_DecodedCount, m_Output, length, error);
    if (!error.empty())
        SetError(error);
}

void CompressedFileStreamDiskCache::Complete()
{
    if (m_Error.empty())
    {
        std::string error;
        m_Writer.Complete(GetDirectory(), m_ExpectedCRC, error);
        if (!error.empty())
            SetError(error);
    }
    FreeDecoder();
}

void CompressedFileStreamDiskCache::Abort()
{
    std::string error;
    m_Writer.Abort(error);
    if (!error.empty())
        SetError(error);
    FreeDecoder();
}

// ---------------------------------------------------------------------------
// UncompressedFileStreamDiskCache

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& url, int version,
                                                                 uint32_t expectedSize)
    : UncompressedFileStream(expectedSize),
      m_Writer(url, version)
{
    if (!m_Writer.IsUsable())
        SetError(kCouldNotWrite);
}

UncompressedFileStreamDiskCache::~UncompressedFileStreamDiskCache() = default;

void UncompressedFileStreamDiskCache::ProcessData(const uint8_t* bytes, size_t length)
{
    if (!m_Error.empty() || m_Processed > m_ExpectedSize || length == 0)
        return;
    if (m_Processed + length > m_ExpectedSize)
    {
        m_Processed += length;
        ErrorString(FormatString("Web file holds more data than its header declares (expected %llu bytes, got %llu).",
                                 (unsigned long long)m_ExpectedSize, (unsigned long long)m_Processed));
        return;
    }
    if (!m_DirectoryRead)
    {
        // The directory must lie within the first piece of data.
        if (!ParseDirectory(bytes, length, true))
            return;
        if (!StreamDiskCacheWriter::IsWritableDirectory(GetDirectory()))
        {
            SetError("Invalid Orvex Web File (Can't read Directory).");
            return;
        }
        if (!m_Writer.ReserveSpace(m_ExpectedSize))
        {
            SetError("Not enough space in cache to write file.");
            return;
        }
        m_DirectoryRead = true;
    }
    std::string error;
    m_Writer.WritePiece(m_Directory, m_Processed, bytes, length, error);
    if (!error.empty())
        SetError(error);
    m_Processed += length;
}

void UncompressedFileStreamDiskCache::Complete()
{
    if (!m_Error.empty())
        return;
    std::string error;
    m_Writer.Complete(GetDirectory(), m_ExpectedCRC, error);
    if (!error.empty())
        SetError(error);
}

void UncompressedFileStreamDiskCache::Abort()
{
    std::string error;
    m_Writer.Abort(error);
    if (!error.empty())
        SetError(error);
}
