#include <gtest/gtest.h>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

// Tests run on a process set up the way the player's process start sets it
// up: the main thread recorded, then its memory (allocators and temporary
// stack) initialised; both torn down again at exit.
int main(int argc, char** argv)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A test that started the engine leaves its worker threads running, and a
    // worker still starting up allocates its temporary stack: join them before
    // the allocators go away.
    if (GetJobScheduler() != nullptr)
        DestroyJobScheduler();
    ThreadCleanupMemory();
    return result;
}
