/*
 * Wraps stdio and POSIX file calls in functions that report failure through their return value.
 * Relative paths are resolved by MakeAbsolutePath against one shared folder, which
 * SetApplicationFolder has to set first; while it is empty they stay relative and follow the
 * working directory. Reads open their file through OpenFileStdio, and WriteBytesToFile goes
 * through PlatformFile. CreateDirectoryRecursive climbs to an existing parent and makes folders on
 * the way back, while DeletePathRecursive empties a folder before removing it.
 */
#include "Runtime/Core/Files/FileUtilities.h"

#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Files/PlatformFile.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// A function-local static is constructed on first use, so the folder is ready even for code that
// runs before main.
std::string& ApplicationFolder()
{
    static std::string folder;
    return folder;
}

bool EndsWithIgnoringCase(const std::string& text, const char* suffix)
{
    const size_t length = std::strlen(suffix);
    // The length is tested first, since the pointer would otherwise start before the text.
    return text.size() >= length && strncasecmp(text.c_str() + text.size() - length, suffix, length) == 0;
}

bool IsIgnoredDirectoryEntry(const std::string& name)
{
    // The dot test also drops "." and "..", which would send a recursive walk such as the one in
    // IsPathInUse round in circles.
    if (name.empty() || name[0] == '.')
        return true;
    if (strcasecmp(name.c_str(), "cvs") == 0)
        return true;
    if (name.back() == '~')
        return true;
    return EndsWithIgnoringCase(name, ".tmp");
}

// Leaves the stream at its start. Only regular files have a size worth
// trusting: a directory can report a bogus end offset of 2^63 - 1.
bool TellFileSize(FILE* file, int64_t& size)
{
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (fseeko(file, 0, SEEK_END) != 0)
        return false;
    const off_t end = ftello(file);
    if (end < 0 || fseeko(file, 0, SEEK_SET) != 0)
        return false;
    size = (int64_t)end;
    return true;
}
} // namespace

void SetApplicationFolder(const std::string& folder)
{
    ApplicationFolder() = folder;
}

std::string MakeAbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    return JoinPath(ApplicationFolder(), path);
}

FILE* OpenFileStdio(const std::string& path, int mode)
{
    // Indexed by mode, so the range check below has to change together with this table.
    static const char* const kModes[] = {"rb", "wb", "r+b", "ab"};
    if (mode < 0 || mode > 3)
        return nullptr;
    return fopen(MakeAbsolutePath(path).c_str(), kModes[mode]);
}

bool ReadFileToBuffer(const std::string& path, void* buffer, size_t count)
{
    FILE* file = OpenFileStdio(path, kReadPermission);
    if (file == nullptr)
        return false;
    // With an item size of 1, fread returns bytes: asking for 16 from a 10-byte file gives 10,
    // hence false, with those 10 bytes already in buffer.
    const size_t got = fread(buffer, 1, count, file);
    fclose(file);
    return got == count;
}

bool ReadTextFile(std::string& text, const std::string& path)
{
    FILE* file = OpenFileStdio(path, kReadPermission);
    if (file == nullptr)
        return false;
    int64_t size = 0;
    // Tested before text is touched, which is what keeps the caller's string intact on these
    // failures.
    if (!TellFileSize(file, size) || (uint64_t)size > text.max_size())
    {
        fclose(file);
        return false;
    }
    text.resize((size_t)size);
    // An empty file skips the read and succeeds with empty text.
    const size_t got = size > 0 ? fread(&text[0], 1, (size_t)size, file) : 0;
    fclose(file);
    if (got != (size_t)size)
    {
        text.clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* data, size_t count, const std::string& path)
{
    PlatformFile file;
    if (!file.Open(path, kWritePermission, 0))
        return false;
    const bool written = file.Write(0, data, count);
    file.Close();
    return written;
}

// Anything but a regular file also gives 0, so the result cannot tell an empty file from a missing
// one.
int64_t GetFileLength(const std::string& path)
{
    FILE* file = OpenFileStdio(path, kReadPermission);
    if (file == nullptr)
        return 0;
    struct stat info;
    int64_t size = 0;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode))
        size = (int64_t)info.st_size;
    fclose(file);
    return size;
}

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(MakeAbsolutePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat info;
    return stat(MakeAbsolutePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool GetDirectoryEntries(const std::string& path, std::set<std::string>& entries)
{
    DIR* dir = opendir(MakeAbsolutePath(path).c_str());
    if (dir == nullptr)
        return false;
    while (const dirent* entry = readdir(dir))
    {
        const std::string name = entry->d_name;
        // Adds to what the set already holds. Names are joined to path as given, so an entry of a
        // relative path can be passed straight back to the functions here.
        if (!IsIgnoredDirectoryEntry(name))
            entries.insert(JoinPath(path, name));
    }
    closedir(dir);
    return true;
}

bool CreateDirectory(const std::string& path)
{
    const std::string absolute = MakeAbsolutePath(path);
    struct stat info;
    if (stat(absolute.c_str(), &info) == 0)
    {
        if (S_ISREG(info.st_mode))
            return false;
        if (S_ISDIR(info.st_mode))
            return true;
    }
    // Makes one level only: mkdir fails when the parent is missing. The process's umask can narrow
    // the mode.
    return mkdir(absolute.c_str(), 0755) == 0;
}

namespace
{
// The folder that holds path; a name right under the root lives in "/", not in the application folder.
std::string ParentForCreation(const std::string& path)
{
    // For "/data" the last slash is at 0, and cutting there would leave an empty string, which
    // resolves to the application folder.
    if (path.rfind('/') == 0)
        return std::string(1, '/');
    return DeleteLastPathNameComponent(path);
}

// The return value says whether the parent exists, created whether path is now a directory.
// CreateDirectoryRecursive needs both to choose between stopping and climbing.
bool CreateInExistingParent(const std::string& path, bool& created)
{
    if (!DirectoryExists(ParentForCreation(path)))
        return false;
    if (DirectoryExists(path))
        created = true;
    else if (FileExists(path))
        created = false;
    else
        created = CreateDirectory(path);
    return true;
}
} // namespace

// With only "a" present, "a/b/c" finds no parent "a/b" and recurses on it; that call makes "a/b"
// inside "a", and the second attempt then makes "a/b/c".
bool CreateDirectoryRecursive(const std::string& path)
{
    bool created = false;
    if (CreateInExistingParent(path, created))
        return created;
    // Nothing is left to climb: a bare name hangs directly off the application folder, which is
    // not created here.
    if (path.find('/') == std::string::npos || path == "/")
        return false;
    if (!CreateDirectoryRecursive(DeleteLastPathNameComponent(path)))
        return false;
    // Once: a parent that still is no directory after being made would otherwise recurse forever.
    return CreateInExistingParent(path, created) && created;
}

namespace
{
bool DeleteAbsolutePathRecursive(const std::string& absolute)
{
    struct stat info;
    // lstat looks at a symbolic link itself, so a link to a directory is unlinked and the
    // directory behind it is never entered.
    if (lstat(absolute.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return unlink(absolute.c_str()) == 0;

    DIR* dir = opendir(absolute.c_str());
    if (dir == nullptr)
        return false;
    bool ok = true;
    while (const dirent* entry = readdir(dir))
    {
        // Following these would recurse into the same folder again or climb out of the tree being
        // deleted.
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (!DeleteAbsolutePathRecursive(JoinPath(absolute, entry->d_name)))
        {
            ok = false;
            break;
        }
    }
    closedir(dir);
    // rmdir removes only an empty directory, so it is tried only after every entry has gone.
    return ok && rmdir(absolute.c_str()) == 0;
}
} // namespace

bool DeletePathRecursive(const std::string& path)
{
    return DeleteAbsolutePathRecursive(MakeAbsolutePath(path));
}

bool RenamePath(const std::string& from, const std::string& to)
{
    return rename(from.c_str(), to.c_str()) == 0;
}

bool IsPathInUse(const std::string& path)
{
    struct stat info;
    if (stat(MakeAbsolutePath(path).c_str(), &info) != 0)
        return false;

    if (S_ISDIR(info.st_mode))
    {
        std::set<std::string> entries;
        GetDirectoryEntries(path, entries);
        for (const std::string& entry : entries)
        {
            if (IsPathInUse(entry))
                return true;
        }
        return false;
    }
    // Pipes and devices are left unopened; opening a pipe for reading can block until a writer
    // appears.
    if (!S_ISREG(info.st_mode))
        return false;

    // A file we cannot even open is treated as held by someone else.
    FILE* handle = OpenFileStdio(path, kReadPermission);
    if (handle == nullptr)
    {
        ErrorString("Failed to open file at path: " + path);
        return true;
    }
    const int fd = fileno(handle);
    // LOCK_NB makes flock return at once where it would otherwise wait for the holder. A lock
    // gained by this probe is given up again straight away.
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        flock(fd, LOCK_UN);
    fclose(handle);
    return locked;
}
