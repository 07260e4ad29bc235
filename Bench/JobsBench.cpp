// Job scheduler: submit-and-wait cost per job for groups of trivial jobs.
#include <benchmark/benchmark.h>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Process/SystemInfo.h"

namespace
{
// One scheduler per worker count for the whole run.
JobScheduler& SchedulerWithWorkers(int workers)
{
    static JobScheduler* schedulers[JobScheduler::kMaxWorkers + 1] = {};
    if (schedulers[workers] == nullptr)
        schedulers[workers] = new JobScheduler(workers, JobScheduler::kDefaultGroupCount, -1);
    return *schedulers[workers];
}

// Touches nothing shared, so only the scheduler's own cost is measured.
void* TrivialJob(void* userData)
{
    benchmark::DoNotOptimize(userData);
    return userData;
}

void RunGroups(benchmark::State& state, JobScheduler& scheduler)
{
    const int jobCount = (int)state.range(0);
    int token = 0;
    for (auto _ : state)
    {
        const int group = scheduler.BeginGroup(jobCount);
        for (int i = 0; i < jobCount; ++i)
            scheduler.SubmitJob(group, TrivialJob, &token, nullptr);
        scheduler.WaitForGroup(group);
    }
    state.SetItemsProcessed(state.iterations() * jobCount);
    state.counters["workers"] = scheduler.GetWorkerCount();
    // Seconds per job, shown in ns.
    state.counters["per_job"] =
        benchmark::Counter(jobCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The machine's own worker count: processors - 1.
void BM_JobGroupSubmitAndWait(benchmark::State& state)
{
    RunGroups(state, SchedulerWithWorkers(JobScheduler::WorkerCountForProcessors(GetProcessorCount())));
}
BENCHMARK(BM_JobGroupSubmitAndWait)->Arg(1)->Arg(64)->Arg(1024)->UseRealTime();

// No workers: every job runs inside SubmitJob, the floor of the scheduler's own bookkeeping.
void BM_JobGroupSubmitAndWaitNoWorkers(benchmark::State& state)
{
    RunGroups(state, SchedulerWithWorkers(0));
}
BENCHMARK(BM_JobGroupSubmitAndWaitNoWorkers)->Arg(1)->Arg(64)->Arg(1024)->UseRealTime();

// The same jobs called directly, for the ratio.
void BM_JobDirectCalls(benchmark::State& state)
{
    const int jobCount = (int)state.range(0);
    int token = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < jobCount; ++i)
            benchmark::DoNotOptimize(TrivialJob(&token));
    }
    state.SetItemsProcessed(state.iterations() * jobCount);
    state.counters["per_job"] =
        benchmark::Counter(jobCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_JobDirectCalls)->Arg(1)->Arg(64)->Arg(1024);
} // namespace
