#pragma once
// System.IO.File: whole-file reads, existence, deletion and a durable
// replacement of a file's content, over the file layer (FileLayer.h). Failures
// raise IOException (FileNotFoundException for a missing file) whose message
// names the path, the step and the system's reason.

#include "Host/ScriptRuntime/ManagedArray.h"
#include "Host/ScriptRuntime/ManagedException.h"
#include "Host/ScriptRuntime/ManagedString.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ScriptRuntime
{
class IOException : public SystemException // System.IO
{
    ORVEX_SCRIPT_OBJECT(IOException, SystemException)
};
class FileNotFoundException : public IOException // System.IO
{
    ORVEX_SCRIPT_OBJECT(FileNotFoundException, IOException)
};

class File final : public Object
{
    ORVEX_SCRIPT_OBJECT(File, Object)
public:
    // False also for a folder, and when the path cannot be examined.
    static bool Exists(Ref<String> path);
    // Nothing when no file is there.
    static void Delete(Ref<String> path);
    static ArrayRef<uint8_t> ReadAllBytes(Ref<String> path);
    // Replaces the file's content as one step: the bytes go to "<path>.tmp"
    // beside it (a new file: whatever was there before is removed first), are flushed to the disk and renamed over the
    // file, then the folder is flushed. Whenever the process or the machine stops, the file holds its old content or
    // the new one, never a mix; a failure leaves the old content and no temporary file.
    static void ReplaceDurably(Ref<String> path, ArrayRef<uint8_t> bytes);

    // The same on UTF-8 paths and byte strings.
    static bool Exists(const std::string& path);
    static void Delete(const std::string& path);
    static std::string ReadAllBytes(const std::string& path);
    // Only a regular file (or a link to one) of at most maxBytes: anything
    // else raises IOException before a byte is read.
    static std::string ReadAllBytes(const std::string& path, size_t maxBytes);
    static void ReplaceDurably(const std::string& path, std::string_view bytes);
    // Renames the file over the destination (replacing what is there) within
    // one file system, then flushes the destination's folder.
    static void MoveDurably(const std::string& source, const std::string& destination);

    // The suffix of the temporary file ReplaceDurably writes.
    static constexpr const char* kTemporarySuffix = ".tmp";
};
} // namespace ScriptRuntime
