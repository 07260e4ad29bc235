/*
 * Forwards file operations to the system and picks the layer that callers get. Open, Read, Write
 * and Fsync repeat a call interrupted by a signal, while short reads and writes are passed on, so
 * looping until all bytes are done is the caller's part.
 */
#include "Host/ScriptRuntime/FileLayer.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace ScriptRuntime
{
namespace
{
FileLayer gSystemFileLayer;
std::atomic<FileLayer*> gFileLayer{nullptr};
} // namespace

int FileLayer::Open(const char* path, int flags, mode_t mode)
{
    int fd;
    // O_CLOEXEC is added to each open, so the descriptor is not inherited across an exec.
    do
        fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t FileLayer::Read(int fd, void* buffer, size_t size)
{
    ssize_t done;
    do
        done = ::read(fd, buffer, size);
    while (done < 0 && errno == EINTR);
    return done;
}

ssize_t FileLayer::Write(int fd, const void* data, size_t size)
{
    ssize_t done;
    do
        done = ::write(fd, data, size);
    while (done < 0 && errno == EINTR);
    return done;
}

int FileLayer::Fsync(int fd)
{
    int result;
    do
        result = ::fsync(fd);
    while (result < 0 && errno == EINTR);
    return result;
}

int FileLayer::Close(int fd)
{
    // Linux frees the descriptor even when close reports EINTR: never retry.
    return ::close(fd);
}

int FileLayer::Rename(const char* from, const char* to)
{
    return std::rename(from, to);
}

int FileLayer::Unlink(const char* path)
{
    return ::unlink(path);
}

int FileLayer::IsFile(const char* path)
{
    struct stat info;
    // stat follows links, so a dangling link gives 0 through ENOENT; an error such as EACCES gives
    // -1.
    if (::stat(path, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
    return S_ISREG(info.st_mode) ? 1 : 0;
}

FileLayer& GetFileLayer()
{
    // Pairs with the release store in SetFileLayer: a thread that sees the new pointer also sees
    // the layer's construction.
    FileLayer* layer = gFileLayer.load(std::memory_order_acquire);
    return layer ? *layer : gSystemFileLayer;
}

void SetFileLayer(FileLayer* layer)
{
    gFileLayer.store(layer, std::memory_order_release);
}
} // namespace ScriptRuntime
