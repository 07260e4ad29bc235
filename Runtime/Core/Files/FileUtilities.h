#pragma once

// Whole-file and directory functions. Every path goes through MakeAbsolutePath
// first (RenamePath excepted), so relative paths resolve against the
// application folder.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

// Set during start-up on the main thread, emptied again at shutdown.
void SetApplicationFolder(const std::string& folder);

// A path beginning with '/' as it is; anything else joined to the application folder.
std::string MakeAbsolutePath(const std::string& path);

// The stdio stream for mode 0 "rb", 1 "wb", 2 "r+b", 3 "ab"; null on failure or another mode.
FILE* OpenFileStdio(const std::string& path, int mode);

// True when the file holds at least count bytes and they were read from its start.
bool ReadFileToBuffer(const std::string& path, void* buffer, size_t count);
// The whole file into text. False with text unchanged when the file cannot be
// opened or measured; false with text emptied when it came back short.
bool ReadTextFile(std::string& text, const std::string& path);
bool WriteBytesToFile(const void* data, size_t count, const std::string& path);
// Size in bytes; 0 when the file cannot be opened.
int64_t GetFileLength(const std::string& path);

// Symbolic links are followed.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// Inserts JoinPath(path as given, name) for each entry that is not hidden
// (leading '.'), "cvs" in any case, a backup (trailing '~') or a ".tmp" file.
bool GetDirectoryEntries(const std::string& path, std::set<std::string>& entries);

// True when the directory exists afterwards; false when a file has that name.
bool CreateDirectory(const std::string& path);
bool CreateDirectoryRecursive(const std::string& path);
// A file, or a directory with everything below it; stops at the first failure.
bool DeletePathRecursive(const std::string& path);
// The paths are used as given, not made absolute.
bool RenamePath(const std::string& from, const std::string& to);
// Whether the file, or any file below the directory, is locked by someone else.
bool IsPathInUse(const std::string& path);
