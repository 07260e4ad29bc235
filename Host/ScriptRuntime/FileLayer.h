#pragma once
// The file operations the class library's File class stands on. The system's
// are the default; a test puts a layer of its own in front to fail chosen
// operations (a full disk at a write, a rename refused) and see what the
// callers make of it.

#include <cstddef>
#include <sys/types.h>

namespace ScriptRuntime
{
// Each operation answers as its POSIX call does: -1 with errno set on failure.
// The base class calls the system; an override may call it to pass a call on.
class FileLayer
{
public:
    virtual ~FileLayer() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* buffer, size_t size);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
    // 1 when a regular file (or a link to one) is at the path, 0 when nothing
    // or something else is, -1 with errno when the path cannot be examined.
    virtual int IsFile(const char* path);
};

// The layer in use; the system's unless one was set.
FileLayer& GetFileLayer();
// Null restores the system's. The layer must live until it is replaced.
void SetFileLayer(FileLayer* layer);
} // namespace ScriptRuntime
