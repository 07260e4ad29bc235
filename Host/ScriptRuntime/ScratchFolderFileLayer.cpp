#include "Host/ScriptRuntime/ScratchFolderFileLayer.h"

#include <utility>

namespace ScriptRuntime
{
ScratchFolderFileLayer::ScratchFolderFileLayer(std::string folder, FileLayer* next)
    : m_Folder(std::move(folder)),
      m_Next(next)
{
    while (m_Folder.size() > 1 && m_Folder.back() == '/')
        m_Folder.pop_back();
}

bool ScratchFolderFileLayer::IsInside(const std::string& path) const
{
    if (m_Folder.empty() || m_Folder[0] != '/' || path.compare(0, m_Folder.size(), m_Folder) != 0)
        return false;
    if (path.size() > m_Folder.size() && path[m_Folder.size()] != '/')
        return false; // "/tmp/run-2" is not inside "/tmp/run"
    const std::string rest = path.substr(m_Folder.size()) + "/";
    return rest.find("/../") == std::string::npos;
}

int ScratchFolderFileLayer::Open(const char* path, int flags, mode_t mode)
{
    const int fd = m_Next != nullptr ? m_Next->Open(path, flags, mode) : FileLayer::Open(path, flags, mode);
    if (fd >= 0 && IsInside(path))
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Scratch.insert(fd);
    }
    return fd;
}

ssize_t ScratchFolderFileLayer::Read(int fd, void* buffer, size_t size)
{
    return m_Next != nullptr ? m_Next->Read(fd, buffer, size) : FileLayer::Read(fd, buffer, size);
}

ssize_t ScratchFolderFileLayer::Write(int fd, const void* data, size_t size)
{
    return m_Next != nullptr ? m_Next->Write(fd, data, size) : FileLayer::Write(fd, data, size);
}

int ScratchFolderFileLayer::Fsync(int fd)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Scratch.count(fd) != 0)
            return 0;
    }
    return m_Next != nullptr ? m_Next->Fsync(fd) : FileLayer::Fsync(fd);
}

int ScratchFolderFileLayer::Close(int fd)
{
    {
        // Before the close: the number may be handed out again at once.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Scratch.erase(fd);
    }
    return m_Next != nullptr ? m_Next->Close(fd) : FileLayer::Close(fd);
}

int ScratchFolderFileLayer::Rename(const char* from, const char* to)
{
    // A rename over a file makes the file system write the new one's blocks
    // out at once (its guard for saves that skip the flush), and the run
    // waits for the disk again. The replaced file goes first instead; only
    // this process could see the moment without it.
    if (IsInside(from) && IsInside(to))
        Unlink(to);
    return m_Next != nullptr ? m_Next->Rename(from, to) : FileLayer::Rename(from, to);
}

int ScratchFolderFileLayer::Unlink(const char* path)
{
    return m_Next != nullptr ? m_Next->Unlink(path) : FileLayer::Unlink(path);
}

int ScratchFolderFileLayer::IsFile(const char* path)
{
    return m_Next != nullptr ? m_Next->IsFile(path) : FileLayer::IsFile(path);
}
} // namespace ScriptRuntime
