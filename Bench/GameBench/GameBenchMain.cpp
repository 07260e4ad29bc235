// The main of the game's benchmark executables: the process set up as the
// tests' (their scene is the game's test world), the main thread and its
// memory first, torn down again after the engine's workers are joined.
#include <benchmark/benchmark.h>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

int main(int argc, char** argv)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (GetJobScheduler() != nullptr)
        DestroyJobScheduler();
    ThreadCleanupMemory();
    return 0;
}
