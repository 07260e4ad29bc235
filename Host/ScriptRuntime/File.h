#pragma once
// System.IO.File: whole-file reads, existence, deletion and a durable
// replacement of a file's content, over the file layer (FileLayer.h). Failures
// raise IOException (FileNotFoundException for a missing file) whose message
// names the path, the step and the system's reason.

#include "Host/ScriptRuntime/ManagedArray.h"
#include "Host/ScriptRuntime/ManagedException.h"
#include "Host/ScriptRuntime/ManagedString.h"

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
    // beside it, are flushed to the disk and renamed over the file, then the
    // folder is flushed. Whenever the process or the machine stops, the file
    // holds its old content or the new one, never a mix; a failure leaves the
    // old content and no temporary file.
    static void ReplaceDurably(Ref<String> path, ArrayRef<uint8_t> bytes);

    // The same on UTF-8 paths and byte strings.
    static bool Exists(const std::string& path);
    static void Delete(const std::string& path);
    static std::string ReadAllBytes(const std::string& path);
    static void ReplaceDurably(const std::string& path, std::string_view bytes);

    // The suffix of the temporary file ReplaceDurably writes.
    static constexpr const char* kTemporarySuffix = ".tmp";
};
} // namespace ScriptRuntime
