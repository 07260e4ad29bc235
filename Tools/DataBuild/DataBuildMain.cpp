// orvex-databuild <description.json> <output folder>
// Builds "mainData", "level%d" and "sharedassets%d.assets" from a JSON
// description (see Tools/DataBuilder/DataBuilder.h). Exit status 1 with every
// error on stderr when the description is wrong.

#include <cstdio>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tools/DataBuilder/DataBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: orvex-databuild <description.json> <output folder>\n");
        return 2;
    }
    RecordMainThreadID();
    ThreadInitializeMemory();
    int status = 0;
    {
        DataBuilder::DataFolderBuilder builder;
        if (!builder.BuildFolder(argv[1], argv[2]))
        {
            for (const std::string& error : builder.GetErrors())
                std::fprintf(stderr, "error: %s\n", error.c_str());
            status = 1;
        }
    }
    ThreadCleanupMemory();
    return status;
}
