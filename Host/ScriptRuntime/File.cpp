#include "Host/ScriptRuntime/File.h"

#include "Host/ScriptRuntime/FileLayer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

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

std::string File::ReadAllBytes(const std::string& path)
{
    FileLayer& layer = GetFileLayer();
    FileDescriptorGuard file{layer, layer.Open(path.c_str(), O_RDONLY, 0)};
    if (file.fd < 0)
        RaiseFileError(errno, "open", path);
    std::string bytes;
    char buffer[16384];
    for (;;)
    {
        const ssize_t got = layer.Read(file.fd, buffer, sizeof(buffer));
        if (got < 0)
            RaiseFileError(errno, "read", path);
        if (got == 0)
            break;
        bytes.append(buffer, size_t(got));
    }
    if (layer.Close(file.Release()) != 0)
        RaiseFileError(errno, "close", path);
    return bytes;
}

void File::ReplaceDurably(const std::string& path, std::string_view bytes)
{
    FileLayer& layer = GetFileLayer();
    const std::string temporary = path + kTemporarySuffix;
    try
    {
        FileDescriptorGuard file{layer, layer.Open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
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
    // The rename itself lives in the folder: flush it too, or a power cut can
    // bring back the old name.
    const std::string folder = FolderOfPath(path);
    FileDescriptorGuard directory{layer, layer.Open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0)};
    if (directory.fd < 0)
        RaiseFileError(errno, "open the folder of", path);
    // Some file systems cannot flush a folder at all; theirs is no failure of ours.
    if (layer.Fsync(directory.fd) != 0 && errno != EINVAL && errno != ENOTSUP)
        RaiseFileError(errno, "flush the folder of", path);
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
