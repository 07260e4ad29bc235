#pragma once

// Short independent jobs run on a fixed pool of worker threads. A caller
// reserves a group, submits jobs to it and later waits for it; while waiting it
// runs every job of the group that no worker has taken yet, so progress never
// depends on a worker waking in time.

#include <atomic>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Threads/SemaphoreLock.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

typedef void* (*JobFunc)(void* userData);

struct JobInfo
{
    JobFunc function;
    void* userData;
    // Receives the function's result before the job counts as finished; may be null.
    void** result;
};

struct JobGroup
{
    JobGroup()
        : count(-1),
          attachedWorkers(0),
          claimIndex(0),
          jobCount(0),
          jobs(kMemDynamicArray)
    {
    }

    // -1 free; 1 while reserved, plus one per submitted job that has not finished.
    volatile int count;
    // Workers whose last job came from this group; changed under the scheduler lock only.
    int attachedWorkers;
    volatile int claimIndex;
    // Publishes a job: it is raised after the job's entry is written.
    volatile int jobCount;
    DynamicArray<JobInfo> jobs;
    // Signalled when the last job finishes after the waiter let go of its reservation.
    Semaphore doneSemaphore;
};

class JobScheduler
{
public:
    enum
    {
        kMaxWorkers = 128,
        kDefaultGroupCount = 16,
    };

    // A negative first processor gives every worker "any processor".
    JobScheduler(int workerCount, int groupCount, int firstProcessor);
    // Wakes and joins every worker. No group may still be reserved.
    ~JobScheduler();

    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // A free group able to take maxJobs jobs (0 to group count - 1), or -1 when all are taken.
    int BeginGroup(int maxJobs);
    // Only the reserving thread submits, never more than the maximum given to BeginGroup.
    // Without workers the job runs here and now.
    bool SubmitJob(int groupId, JobFunc function, void* userData, void** result);
    // Returns when every job of the group has finished and frees the group;
    // runs unclaimed jobs of the group on the calling thread meanwhile.
    void WaitForGroup(int groupId);

    int GetWorkerCount() const { return m_WorkerCount; }
    int GetGroupCount() const { return m_GroupCount; }

    // processors - 1, clamped to 0..kMaxWorkers (a bad count gives no workers).
    static int WorkerCountForProcessors(int processorCount);

private:
    struct Worker
    {
        JobScheduler* scheduler;
        // The group this worker last found work in, -1 for none.
        int currentGroup;
        Thread thread;
    };

    static void* WorkerMain(void* worker);
    bool IsValidGroupId(int groupId) const { return groupId >= 0 && groupId < m_GroupCount; }
    bool ClaimJob(JobGroup& group, JobInfo& job);
    void RunJob(const JobInfo& job, int groupId);
    bool FetchNextJob(Worker& worker, JobInfo& job, int& groupId);
    void WakeIdleWorkers(int count);
    // A hint only: a job another thread claims first is gone again.
    bool AnyJobUnclaimed() const;
    // True when a job turned up before the spin ran out (false on quit).
    bool SpinForJob() const;

    JobGroup* m_Groups;
    int m_GroupCount;
    int m_WorkerCount;
    Worker* m_Workers;
    std::atomic<bool> m_Quit;
    SemaphoreLock m_Lock;
    Semaphore m_WorkerSemaphore;
    volatile int m_IdleWorkers;
    volatile int m_ActiveGroup;
};

// The process's scheduler: processor count - 1 workers (at most 128), 16 groups.
void CreateJobScheduler();
void DestroyJobScheduler();
// Null before creation and after destruction.
JobScheduler* GetJobScheduler();
