#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Process/SystemInfo.h"

namespace
{
// Each job adds its index + 1 to a shared sum and returns its index doubled.
struct SumJobData
{
    std::atomic<long long>* sum;
    long long index;
};

void* SumJob(void* userData)
{
    SumJobData* data = static_cast<SumJobData*>(userData);
    data->sum->fetch_add(data->index + 1);
    return reinterpret_cast<void*>(static_cast<intptr_t>(data->index * 2));
}

// Submits n jobs to one group, waits, and checks every job ran once and its result arrived.
void RunGroupAndCheck(JobScheduler& scheduler, int n)
{
    std::atomic<long long> sum{0};
    std::vector<SumJobData> data(n);
    std::vector<void*> results(n, reinterpret_cast<void*>(-1));
    const int group = scheduler.BeginGroup(n);
    ASSERT_GE(group, 0);
    for (int i = 0; i < n; ++i)
    {
        data[i] = SumJobData{&sum, i};
        ASSERT_TRUE(scheduler.SubmitJob(group, SumJob, &data[i], &results[i]));
    }
    scheduler.WaitForGroup(group);
    EXPECT_EQ(sum.load(), (long long)n * (n + 1) / 2) << "a job was lost or ran twice";
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(results[i], reinterpret_cast<void*>(static_cast<intptr_t>(i * 2))) << "result slot of job " << i;
}

TEST(JobScheduler, WorkerCountIsProcessorsLessOneWithinBounds)
{
    const int cases[][2] = {{INT_MIN, 0}, {-5, 0}, {0, 0}, {1, 0}, {2, 1}, {8, 7}, {129, 128}, {1000, 128}};
    for (const auto& c : cases)
        EXPECT_EQ(JobScheduler::WorkerCountForProcessors(c[0]), c[1]) << "processors " << c[0];
}

TEST(JobScheduler, GlobalSchedulerTakesItsSizeFromTheProcessorCount)
{
    const int cases[][2] = {{4, 3}, {1, 0}, {0, 0}, {-3, 0}};
    for (const auto& c : cases)
    {
        SetProcessorCountOverride(c[0]);
        EXPECT_EQ(GetJobScheduler(), nullptr);
        CreateJobScheduler();
        ASSERT_NE(GetJobScheduler(), nullptr);
        EXPECT_EQ(GetJobScheduler()->GetWorkerCount(), c[1]) << "processors " << c[0];
        EXPECT_EQ(GetJobScheduler()->GetGroupCount(), 16);
        RunGroupAndCheck(*GetJobScheduler(), 100);
        DestroyJobScheduler();
        EXPECT_EQ(GetJobScheduler(), nullptr);
    }
    ClearProcessorCountOverride();
}

class JobSchedulerWorkers : public ::testing::TestWithParam<int>
{
};

TEST_P(JobSchedulerWorkers, EveryJobRunsOnceAndGroupsAreReused)
{
    JobScheduler scheduler(GetParam(), 16, -1);
    EXPECT_EQ(scheduler.GetWorkerCount(), GetParam());
    for (int round = 0; round < 40; ++round)
        RunGroupAndCheck(scheduler, round % 2 == 0 ? 1 + round * 13 : 300);
}

TEST_P(JobSchedulerWorkers, SeveralThreadsUseTheirOwnGroupsAtOnce)
{
    JobScheduler scheduler(GetParam(), 16, -1);
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back(
            [&scheduler, t]
            {
                for (int round = 0; round < 60; ++round)
                    RunGroupAndCheck(scheduler, 1 + (round * 7 + t * 31) % 200);
            });
    for (std::thread& caller : callers)
        caller.join();
}

TEST_P(JobSchedulerWorkers, WaitingOnAnEmptyGroupFreesIt)
{
    JobScheduler scheduler(GetParam(), 16, -1);
    for (int i = 0; i < 40; ++i)
    {
        const int group = scheduler.BeginGroup(0);
        ASSERT_GE(group, 0) << "an empty group was not freed by its wait";
        scheduler.WaitForGroup(group);
    }
}

TEST_P(JobSchedulerWorkers, FullGroupTableAndBadIdsAreReported)
{
    ScriptLogCapture log;
    JobScheduler scheduler(GetParam(), 16, -1);
    int groups[16];
    for (int i = 0; i < 16; ++i)
        ASSERT_GE(groups[i] = scheduler.BeginGroup(4), 0);
    EXPECT_EQ(scheduler.BeginGroup(4), -1);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"JobScheduler: too many job groups"}));

    scheduler.WaitForGroup(groups[5]);
    EXPECT_EQ(scheduler.BeginGroup(4), groups[5]) << "a waited-for group is free again";

    for (int bad : {-1, 16, INT_MAX})
    {
        scheduler.WaitForGroup(bad);
        EXPECT_EQ(log.Take(), (std::vector<std::string>{"Invalid job group ID"})) << "WaitForGroup(" << bad << ")";
    }
    for (int i = 0; i < 16; ++i)
        scheduler.WaitForGroup(groups[i]);
    EXPECT_TRUE(log.Take().empty());
}

INSTANTIATE_TEST_SUITE_P(WorkerCounts, JobSchedulerWorkers, ::testing::Values(0, 1, 3, 8));

TEST(JobScheduler, SubmitWithBadIdIsRejectedWhenWorkersExist)
{
    ScriptLogCapture log;
    JobScheduler scheduler(2, 16, -1);
    std::atomic<long long> sum{0};
    SumJobData data{&sum, 0};
    for (int bad : {-1, 16})
    {
        EXPECT_FALSE(scheduler.SubmitJob(bad, SumJob, &data, nullptr));
        EXPECT_EQ(log.Take(), (std::vector<std::string>{"Invalid job group ID"})) << "SubmitJob(" << bad << ")";
    }
    EXPECT_EQ(sum.load(), 0);
}

TEST(JobScheduler, GroupsThatAreNotReservedAreRejected)
{
    ScriptLogCapture log;
    JobScheduler scheduler(2, 16, -1);
    std::atomic<long long> sum{0};
    SumJobData data{&sum, 0};

    // Never reserved: accepting it would leave the group's count corrupt for good.
    EXPECT_FALSE(scheduler.SubmitJob(3, SumJob, &data, nullptr));
    scheduler.WaitForGroup(3);
    // Waited for twice.
    const int group = scheduler.BeginGroup(1);
    ASSERT_GE(group, 0);
    scheduler.WaitForGroup(group);
    scheduler.WaitForGroup(group);
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"Invalid job group ID", "Invalid job group ID", "Invalid job group ID"}));
    // All groups still work.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(scheduler.BeginGroup(1), i);
    for (int i = 0; i < 16; ++i)
        scheduler.WaitForGroup(i);
    EXPECT_EQ(sum.load(), 0);
}

TEST(JobScheduler, MoreJobsThanReservedAreRefused)
{
    ScriptLogCapture log;
    JobScheduler scheduler(2, 16, -1);
    std::atomic<long long> sum{0};
    std::vector<SumJobData> data(3, SumJobData{&sum, 0});
    const int group = scheduler.BeginGroup(2);
    EXPECT_TRUE(scheduler.SubmitJob(group, SumJob, &data[0], nullptr));
    EXPECT_TRUE(scheduler.SubmitJob(group, SumJob, &data[1], nullptr));
    EXPECT_FALSE(scheduler.SubmitJob(group, SumJob, &data[2], nullptr));
    scheduler.WaitForGroup(group);
    EXPECT_EQ(sum.load(), 2);
    EXPECT_EQ(log.Take().size(), 1u);
}

struct ThreadRecord
{
    std::atomic<int>* ranOnMain;
    std::thread::id mainThread;
};

void* RecordThreadJob(void* userData)
{
    ThreadRecord* record = static_cast<ThreadRecord*>(userData);
    if (std::this_thread::get_id() == record->mainThread)
        record->ranOnMain->fetch_add(1);
    return nullptr;
}

TEST(JobScheduler, WithoutWorkersJobsRunInsideSubmit)
{
    ScriptLogCapture log;
    JobScheduler scheduler(0, 16, -1);
    std::atomic<long long> sum{0};
    SumJobData data{&sum, 4};
    void* result = nullptr;
    const int group = scheduler.BeginGroup(1);
    ASSERT_GE(group, 0);
    EXPECT_TRUE(scheduler.SubmitJob(group, SumJob, &data, &result));
    EXPECT_EQ(sum.load(), 5) << "the job did not run at once";
    EXPECT_EQ(result, reinterpret_cast<void*>(8));
    scheduler.WaitForGroup(group);

    // No id check without workers: the work still gets done.
    EXPECT_TRUE(scheduler.SubmitJob(-1, SumJob, &data, nullptr));
    EXPECT_EQ(sum.load(), 10);
    EXPECT_TRUE(log.Take().empty());
}

// Holds the only worker until the main thread has run every other job itself.
struct BlockerData
{
    std::atomic<bool> started{false};
    std::atomic<int>* othersDone;
    int expected;
    bool sawAllDone = false;
};

void* BlockerJob(void* userData)
{
    BlockerData* data = static_cast<BlockerData*>(userData);
    data->started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (data->othersDone->load() < data->expected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    data->sawAllDone = data->othersDone->load() == data->expected;
    return nullptr;
}

TEST(JobScheduler, WaitingThreadRunsUnclaimedJobsItself)
{
    JobScheduler scheduler(1, 16, -1);
    std::atomic<int> ranOnMain{0};
    BlockerData blocker;
    blocker.othersDone = &ranOnMain;
    blocker.expected = 50;

    const int group = scheduler.BeginGroup(51);
    ASSERT_TRUE(scheduler.SubmitJob(group, BlockerJob, &blocker, nullptr));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!blocker.started && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(blocker.started) << "the worker never picked up the first job";

    ThreadRecord record{&ranOnMain, std::this_thread::get_id()};
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(scheduler.SubmitJob(group, RecordThreadJob, &record, nullptr));
    scheduler.WaitForGroup(group);
    EXPECT_EQ(ranOnMain.load(), 50);
    EXPECT_TRUE(blocker.sawAllDone) << "the wait returned before its group finished";
}

TEST(JobScheduler, DestroyingWithIdleWorkersJoinsThem)
{
    for (int round = 0; round < 20; ++round)
    {
        JobScheduler scheduler(8, 16, -1);
        if (round % 2 == 0)
            RunGroupAndCheck(scheduler, 64);
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 3));
    }
}
} // namespace
