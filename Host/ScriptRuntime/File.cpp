#include "Host/ScriptRuntime/File.h"

#include "Host/ScriptRuntime/FileLayer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>

namespace ScriptRuntime
{
ORVEX_SCRIPT_CLASS(IOException, kCoreLibraryName, "System.IO", "IOException") {}
ORVEX_SCRIPT_CLASS(FileNotFoundException, kCoreLibraryName, "System.IO", "FileNotFoundException") {}
ORVEX_SCRIPT_CLASS(File, kCoreLibraryName, "System.IO", "File")
{
    c.Method<static_cast<bool (*)(Ref<String>)>(&File::Exists)>("Exists");
    c.Method<static_cast<void (*)(Ref<String>)>(&File::Delete)>("Delete");
    c.Method<static_cast<ArrayRef<uint8_t> (*)(Ref<String>)>(&File::ReadAllBytes)>("ReadAllBytes");
    c.Method<static_cast<void (*)(Ref<String>, ArrayRef<uint8_t>)>(&File::ReplaceDurably)>("ReplaceDurably");
}

namespace
{
[[noreturn]] void RaiseFileError(int error, const char* step, const std::string& path)
{
    const std::string message = std::string("Could not ") + step + " \"" + path + "\": " + std::strerror(error);
    if (error == ENOENT)
        Throw(CreateException<FileNotFoundException>(message));
    Throw(CreateException<IOException>(message));
}

// The folder part of a path ("." for a bare name).
std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void WriteAllOfIt(FileLayer& layer, int fd, std::string_view bytes, const std::string& path)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t wrote = layer.Write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0)
            RaiseFileError(errno, "write", path);
        if (wrote == 0)
            RaiseFileError(ENOSPC, "write", path);
        done += size_t(wrote);
    }
}

// Closes the descriptor when the scope ends early (on a raised error).
struct FileDescriptorGuard
{
    FileLayer& layer;
    int fd;
    ~FileDescriptorGuard()
    {
        if (fd >= 0)
            layer.Close(fd);
    }
    int Release()
    {
        const int result = fd;
        fd = -1;
        return result;
    }
};
// The rename itself lives in the folder: flush it too, or a power cut can
// bring back the old name.
void FlushFolderOf(FileLayer& layer, const std::string& path)
{
    const std::string folder = FolderOfPath(path);
    FileDescriptorGuard directory{layer, layer.Open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0)};
    if (directory.fd < 0)
        RaiseFileError(errno, "open the folder of", path);
    // Some file systems cannot flush a folder at all; theirs is no failure of ours.
    if (layer.Fsync(directory.fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        RaiseFileError(errno, "flush the folder of", path);
}
} // namespace

bool File::Exists(const std::string& path)
{
    return !path.empty() && GetFileLayer().IsFile(path.c_str()) == 1;
}

void File::Delete(const std::string& path)
{
    if (GetFileLayer().Unlink(path.c_str()) != 0 && errno != ENOENT)
        RaiseFileError(errno, "delete", path);
}

namespace
{
[[noreturn]] void RaiseRefusal(const std::string& path, const std::string& why)
{
    Throw(CreateException<IOException>("Could not read \"" + path + "\": " + why));
}

// maxBytes below the largest size: only a regular file of at most that many
// bytes is read. A FIFO is opened without waiting for a writer, so that
// refusing it cannot hang.
std::string ReadWholeFile(const std::string& path, size_t maxBytes)
{
    const bool limited = maxBytes != std::numeric_limits<size_t>::max();
    FileLayer& layer = GetFileLayer();
    FileDescriptorGuard file{layer, layer.Open(path.c_str(), O_RDONLY | (limited ? O_NONBLOCK : 0), 0)};
    if (file.fd < 0)
        RaiseFileError(errno, "open", path);
    if (limited)
    {
        struct stat info;
        if (::fstat(file.fd, &info) != 0)
            RaiseFileError(errno, "examine", path);
        if (!S_ISREG(info.st_mode))
            RaiseRefusal(path, "it is not a regular file.");
        if (uint64_t(info.st_size) > maxBytes)
            RaiseRefusal(path, "it holds " + std::to_string(info.st_size) + " bytes, more than the " +
                                   std::to_string(maxBytes) + " it may hold.");
    }
    std::string bytes;
    char buffer[16384];
    for (;;)
    {
        const ssize_t got = layer.Read(file.fd, buffer, sizeof(buffer));
        if (got < 0)
            RaiseFileError(errno, "read", path);
        if (got == 0)
            break;
        // A file that grows while it is read is held to the limit too.
        if (size_t(got) > maxBytes - bytes.size())
            RaiseRefusal(path, "it grew past the " + std::to_string(maxBytes) + " bytes it may hold.");
        bytes.append(buffer, size_t(got));
    }
    if (layer.Close(file.Release()) != 0)
        RaiseFileError(errno, "close", path);
    return bytes;
}
} // namespace

std::string File::ReadAllBytes(const std::string& path)
{
    return ReadWholeFile(path, std::numeric_limits<size_t>::max());
}

std::string File::ReadAllBytes(const std::string& path, size_t maxBytes)
{
    // The largest size is the unlimited read's mark: one byte less is still a limit.
    return ReadWholeFile(path, std::min(maxBytes, std::numeric_limits<size_t>::max() - 1));
}

void File::ReplaceDurably(const std::string& path, std::string_view bytes)
{
    FileLayer& layer = GetFileLayer();
    const std::string temporary = path + kTemporarySuffix;
    try
    {
        // A stale temporary (a stopped save's, or a link planted there) is
        // removed, never written through: the new one must be a file made
        // here and now, and an entry that appears meanwhile fails the open.
        if (layer.Unlink(temporary.c_str()) != 0 && errno != ENOENT)
            RaiseFileError(errno, "remove the stale", temporary);
        FileDescriptorGuard file{layer, layer.Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644)};
        if (file.fd < 0)
            RaiseFileError(errno, "create", temporary);
        WriteAllOfIt(layer, file.fd, bytes, temporary);
        if (layer.Fsync(file.fd) != 0)
            RaiseFileError(errno, "flush", temporary);
        if (layer.Close(file.Release()) != 0)
            RaiseFileError(errno, "close", temporary);
        if (layer.Rename(temporary.c_str(), path.c_str()) != 0)
            RaiseFileError(errno, "rename to", path);
    }
    catch (...)
    {
        layer.Unlink(temporary.c_str());
        throw;
    }
    FlushFolderOf(layer, path);
}

void File::MoveDurably(const std::string& source, const std::string& destination)
{
    FileLayer& layer = GetFileLayer();
    if (layer.Rename(source.c_str(), destination.c_str()) != 0)
        RaiseFileError(errno, ("move \"" + source + "\" to").c_str(), destination);
    FlushFolderOf(layer, destination);
}

bool File::Exists(Ref<String> path)
{
    return path && Exists(path->ToUtf8());
}

void File::Delete(Ref<String> path)
{
    Delete(CheckNotNull(path.Get())->ToUtf8());
}

ArrayRef<uint8_t> File::ReadAllBytes(Ref<String> path)
{
    return NewByteArray(ReadAllBytes(CheckNotNull(path.Get())->ToUtf8()));
}

void File::ReplaceDurably(Ref<String> path, ArrayRef<uint8_t> bytes)
{
    ReplaceDurably(CheckNotNull(path.Get())->ToUtf8(), ByteArrayToString(bytes));
}
} // namespace ScriptRuntime
