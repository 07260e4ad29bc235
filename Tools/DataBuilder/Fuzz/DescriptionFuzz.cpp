// Feeds arbitrary text to the data-folder builder's description reader: the
// JSON parse, then the whole build in memory (objects, fields, references,
// scripts, the player's rules and the file writer), as the tool does before
// it writes anything. Any crash, hang, sanitizer report or leak is a finding.
// scripts/fuzz.sh seeds the corpus with the demo description.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
int DropConsoleOutput(int, const char*, va_list)
{
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    // The engine reports every refused value as the builder does; the fuzzer
    // only cares that nothing breaks.
    SetConsoleHook(DropConsoleOutput);
    DataBuilder::InitializeDataBuilderClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json description;
    std::string reason;
    if (!DataBuilder::ParseDescription(std::string(reinterpret_cast<const char*>(data), size), description, reason))
        return 0;
    DataBuilder::DataFolderBuilder builder;
    std::vector<DataBuilder::BuiltFile> files;
    builder.Build(description, files);
    return 0;
}
