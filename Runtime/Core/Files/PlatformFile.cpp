/*
 * Keeps a 64-bit offset beside a stdio stream so that positioned reads and writes seek only when
 * they have to. Read and Write go through SeekForAccess, which compares the wanted offset and the
 * kind of access with what the object remembers, and then add the bytes moved to the remembered
 * offset. A failed seek or transfer on that path sets the offset to -1, which no valid request
 * equals, so the next access seeks afresh. Append skips this path and goes on from where the
 * stream stands.
 */
#include "Runtime/Core/Files/PlatformFile.h"

#include <sys/types.h>

#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"

static_assert(sizeof(off_t) == 8, "file offsets must be 64-bit so files past 4 GiB work");

PlatformFile::PlatformFile()
    : m_Position(0),
      m_Handle(nullptr),
      m_LastOperation(kNoOperation)
{
}

PlatformFile::~PlatformFile() {}

bool PlatformFile::Open(const std::string& path, int mode, int flags)
{
    Close();
    m_Path = path;

    const int attempts = (flags & kFileFlagRetry) ? 5 : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(0.2);
        m_Handle = OpenFileStdio(path, mode);
        m_Position = 0;
        m_LastOperation = kNoOperation;
        if (m_Handle != nullptr)
        {
            // The position right after opening for append is left to the C library, so the seek
            // makes it definite: for a 100-byte file m_Position starts at 100.
            if (mode == kAppendPermission)
            {
                if (fseeko(m_Handle, 0, SEEK_END) == 0)
                    m_Position = ftello(m_Handle);
                else
                    m_Position = -1;
            }
            return true;
        }
    }

    if ((flags & kFileFlagSilent) == 0)
        ErrorString("Failed to open file at path: " + path);
    return false;
}

bool PlatformFile::SeekForAccess(int64_t position, LastOperation operation)
{
    // A Read of 5 bytes at 5 leaves the offset at 10. A Write at 10 then matches it, yet still
    // needs the seek because the direction changed.
    const bool switchesDirection = m_LastOperation != kNoOperation && m_LastOperation != operation;
    if (position != m_Position || switchesDirection)
    {
        if (position < 0 || fseeko(m_Handle, (off_t)position, SEEK_SET) != 0)
        {
            m_Position = -1;
            return false;
        }
        m_Position = position;
    }
    m_LastOperation = operation;
    return true;
}

size_t PlatformFile::Read(int64_t position, void* buffer, size_t count)
{
    if (m_Handle == nullptr)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (!SeekForAccess(position, kReadOperation))
        return 0;

    // An error flag left by an earlier call would make a plain short read at the end of the file
    // look like a failure below.
    clearerr(m_Handle);
    const size_t got = fread(buffer, 1, count, m_Handle);
    if (got < count && ferror(m_Handle))
    {
        m_Position = -1;
        return 0;
    }
    m_Position += (int64_t)got;
    return got;
}

bool PlatformFile::Write(int64_t position, const void* data, size_t count)
{
    if (m_Handle == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (!SeekForAccess(position, kWriteOperation))
        return false;

    if (fwrite(data, 1, count, m_Handle) != count)
    {
        m_Position = -1;
        return false;
    }
    m_Position += (int64_t)count;
    return true;
}

bool PlatformFile::Append(const void* data, size_t count)
{
    if (m_Handle == nullptr)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    // A zero-distance seek only satisfies stdio's rule for switching from reading to writing.
    if (m_LastOperation == kReadOperation && fseeko(m_Handle, 0, SEEK_CUR) != 0)
        return false;
    m_LastOperation = kWriteOperation;

    if (fwrite(data, 1, count, m_Handle) != count)
        return false;
    // An unknown position stays unknown: adding to -1 would turn it into a plausible but wrong
    // offset.
    if (m_Position >= 0)
        m_Position += (int64_t)count;
    return true;
}

bool PlatformFile::Close()
{
    if (m_Handle != nullptr)
    {
        if (fclose(m_Handle) != 0)
            ErrorString("Closing file " + m_Path);
        m_Handle = nullptr;
    }
    m_Path.clear();
    m_LastOperation = kNoOperation;
    return true;
}
