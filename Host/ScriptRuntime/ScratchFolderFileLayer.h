#pragma once
// Files in a folder that is deleted when the process ends (a replay's fresh
// sandbox) need no flush to the disk: nothing there outlives the run, and a
// save's fsync waits milliseconds on a busy disk. A rename inside the folder
// removes the file it replaces first, so that the file system does not
// write the new one out either. Every other call, and everything outside
// the folder, goes on to the next layer.

#include <mutex>
#include <string>
#include <unordered_set>

#include "Host/ScriptRuntime/FileLayer.h"

namespace ScriptRuntime
{
class ScratchFolderFileLayer : public FileLayer
{
public:
    // `folder` is an absolute path; `next` null means the system's calls.
    explicit ScratchFolderFileLayer(std::string folder, FileLayer* next = nullptr);

    int Open(const char* path, int flags, mode_t mode) override;
    ssize_t Read(int fd, void* buffer, size_t size) override;
    ssize_t Write(int fd, const void* data, size_t size) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Rename(const char* from, const char* to) override;
    int Unlink(const char* path) override;
    int IsFile(const char* path) override;

    // The folder itself or a path below it, named plainly (no "..").
    bool IsInside(const std::string& path) const;

private:
    std::string m_Folder;
    FileLayer* m_Next;
    std::mutex m_Mutex;
    std::unordered_set<int> m_Scratch; // descriptors open on scratch files
};
} // namespace ScriptRuntime
