// Process entry. For now the player starts the engine core's services, runs a
// batch of jobs across the worker threads, prints the memory overview and exits.

#include <cinttypes>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Process/CommandLine.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
struct SumJob
{
    uint64_t first;
    uint64_t count;
    uint64_t sum;
};

// Each job sums its range in temporary memory taken on the worker's own stack.
void* SumRange(void* userData)
{
    SumJob& job = *static_cast<SumJob*>(userData);
    uint64_t* values = static_cast<uint64_t*>(ORVEX_MALLOC(kMemTempAlloc, job.count * sizeof(uint64_t)));
    if (values == nullptr)
        return nullptr;
    for (uint64_t i = 0; i < job.count; ++i)
        values[i] = job.first + i;
    uint64_t sum = 0;
    for (uint64_t i = 0; i < job.count; ++i)
        sum += values[i];
    job.sum = sum;
    TempAllocFree(values);
    return userData;
}

int RunJobs()
{
    JobScheduler* scheduler = GetJobScheduler();
    const int kJobCount = 64;
    const uint64_t kPerJob = 4096;
    SumJob* jobs = static_cast<SumJob*>(ORVEX_MALLOC(kMemDefault, sizeof(SumJob) * kJobCount));
    void* results[kJobCount] = {};

    int group = scheduler->BeginGroup(kJobCount);
    if (group < 0)
    {
        ErrorString("No free job group");
        ORVEX_FREE(kMemDefault, jobs);
        return 1;
    }
    for (int i = 0; i < kJobCount; ++i)
    {
        jobs[i] = SumJob{uint64_t(i) * kPerJob, kPerJob, 0};
        scheduler->SubmitJob(group, SumRange, &jobs[i], &results[i]);
    }
    scheduler->WaitForGroup(group);

    uint64_t total = 0;
    int finished = 0;
    for (int i = 0; i < kJobCount; ++i)
    {
        total += jobs[i].sum;
        finished += results[i] == &jobs[i] ? 1 : 0;
    }
    ORVEX_FREE(kMemDefault, jobs);

    const uint64_t n = uint64_t(kJobCount) * kPerJob;
    const uint64_t expected = n * (n - 1) / 2;
    ConsolePrintf("Jobs: %d of %d finished on %d workers, sum %" PRIu64 " (expected %" PRIu64 ")\n", finished,
                  kJobCount, scheduler->GetWorkerCount(), total, expected);
    return (finished == kJobCount && total == expected) ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    SetupArgv(argc, argv);
    RunInitCallbacks();

    ConsolePrintf("Orvex engine core: %d processors%s\n", GetProcessorCount(), IsBatchmode() ? ", batch mode" : "");
    CreateJobScheduler();
    int status = RunJobs();

    std::string overview;
    GetMemoryLabelManager().PrintOverview(overview);
    ConsolePrintf("%s\n", overview.c_str());

    DestroyJobScheduler();
    RunCleanupCallbacks();
    GetMemoryLabelManager().FrameMaintenance(1);
    ThreadCleanupMemory();
    return status;
}
