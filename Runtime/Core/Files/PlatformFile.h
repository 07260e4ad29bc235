#pragma once

// A file object with positioned reads and writes over a buffered stdio stream.
// Positions are 64-bit so files past 4 GiB work. One thread at a time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum FilePermission
{
    kReadPermission = 0,      // "rb"
    kWritePermission = 1,     // "wb": truncates or creates
    kReadWritePermission = 2, // "r+b": the file must exist
    kAppendPermission = 3,    // "ab"
};

enum FileOpenFlags
{
    kFileFlagSilent = 1, // no message when the open fails
    kFileFlagRetry = 2,  // five attempts, 0.2 s apart
};

class PlatformFile
{
public:
    PlatformFile();
    // Does not close an open handle: owners call Close first.
    ~PlatformFile();

    PlatformFile(const PlatformFile&) = delete;
    PlatformFile& operator=(const PlatformFile&) = delete;

    // Closes any open handle first. Relative paths resolve against the application folder.
    bool Open(const std::string& path, int mode, int flags);
    // Bytes read (fewer at the end of the file); 0 on failure.
    size_t Read(int64_t position, void* buffer, size_t count);
    bool Write(int64_t position, const void* data, size_t count);
    // Writes at the current position without seeking.
    bool Append(const void* data, size_t count);
    // Always true; a failing close is logged.
    bool Close();

    bool IsOpen() const { return m_Handle != nullptr; }
    // The next read or write offset as the object knows it; -1 after a failure.
    int64_t GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

private:
    enum LastOperation
    {
        kNoOperation,
        kReadOperation,
        kWriteOperation,
    };

    bool SeekForAccess(int64_t position, LastOperation operation);

    int64_t m_Position;
    std::string m_Path;
    FILE* m_Handle;
    // stdio needs a positioning call between a write and a following read (and back).
    LastOperation m_LastOperation;
};
