// orvex-databuild <description.json> <output folder>
// Builds "mainData", "level%d" and "sharedassets%d.assets" from a JSON
// description (see Tools/DataBuilder/DataBuilder.h) and says what it wrote.
// Exit status 1 with every error on stderr when the description is wrong or
// the folder cannot be written.

#include <cstdio>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
// The engine starts here only to know its classes and scripts; what it says
// while starting (script classes of subsystems not built yet, say) is about
// the player, not about the description.
int DropConsoleOutput(int, const char*, va_list)
{
    return 0;
}

// Anything the engine reports while building is part of the build's errors.
int ConsoleToStandardError(int, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: orvex-databuild <description.json> <output folder>\n");
        return 2;
    }
    RecordMainThreadID();
    ThreadInitializeMemory();
    SetConsoleHook(DropConsoleOutput);
    DataBuilder::InitializeDataBuilderClasses();
    SetConsoleHook(ConsoleToStandardError);
    int status = 0;
    {
        DataBuilder::DataFolderBuilder builder;
#if ORVEX_DATABUILD_WITHOUT_PLAYER_RULES
        // The tests' copy, which writes the damaged folders the player must survive.
        builder.SetCheckPlayerRules(false);
#endif
        if (!builder.BuildFolder(argv[1], argv[2]))
        {
            // Each error names the description file first, as a compiler's do.
            const std::string description = argv[1];
            for (const std::string& error : builder.GetErrors())
                std::fprintf(stderr, "error: %s%s\n",
                             error.rfind(description, 0) == 0 ? "" : (description + ": ").c_str(), error.c_str());
            std::fprintf(stderr, "orvex-databuild: nothing was written to %s\n", argv[2]);
            status = 1;
        }
        else
        {
            std::string files;
            int objects = 0;
            for (const DataBuilder::BuiltFile& file : builder.GetWrittenFiles())
            {
                files += (files.empty() ? "" : ", ") + file.name + " (" + std::to_string(file.objectCount) + ")";
                objects += file.objectCount;
            }
            std::printf("orvex-databuild: built %s from %s: %d objects in %zu files: %s\n", argv[2], argv[1], objects,
                        builder.GetWrittenFiles().size(), files.c_str());
        }
    }
    SetConsoleHook(nullptr);
    ThreadCleanupMemory();
    return status;
}
