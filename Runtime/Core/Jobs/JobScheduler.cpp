#include "Runtime/Core/Jobs/JobScheduler.h"

#include <sched.h>

#include <chrono>
#include <new>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Utilities/FormatString.h"

namespace
{
JobScheduler* g_JobScheduler = nullptr;

// Job arrays grow in steps of this many entries, once per reservation.
const int kJobReserveStep = 256;

// Jobs come in bursts (a frame's passes follow one another within microseconds), so a thread out of
// work keeps looking this long before it sleeps: a sleeping worker costs the submitter a wake-up call
// and the job the kernel's wake-up latency, a sleeping waiter the same on the last job's side.
const std::chrono::microseconds kSpinBeforeSleep(100);

// Waits a little, giving the core to any other thread that is ready on it.
void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    for (int i = 0; i < 16; ++i)
        __builtin_ia32_pause();
#endif
    sched_yield();
}
} // namespace

int JobScheduler::WorkerCountForProcessors(int processorCount)
{
    // Compared before subtracting: a bogus count (0, negative) gives no workers, never a negative number.
    if (processorCount <= 1)
        return 0;
    return processorCount - 1 > kMaxWorkers ? kMaxWorkers : processorCount - 1;
}

JobScheduler::JobScheduler(int workerCount, int groupCount, int firstProcessor)
    : m_Groups(nullptr),
      m_GroupCount(groupCount < 0 ? 0 : groupCount),
      m_WorkerCount(workerCount < 0 ? 0 : (workerCount > kMaxWorkers ? kMaxWorkers : workerCount)),
      m_Workers(nullptr),
      m_Quit(false),
      m_IdleWorkers(0),
      m_ActiveGroup(0)
{
    if (m_GroupCount > 0)
    {
        m_Groups = static_cast<JobGroup*>(ORVEX_MALLOC(kMemThread, sizeof(JobGroup) * m_GroupCount));
        for (int i = 0; i < m_GroupCount; ++i)
            new (&m_Groups[i]) JobGroup();
    }

    if (m_WorkerCount > 0)
    {
        m_Workers = static_cast<Worker*>(ORVEX_MALLOC(kMemThread, sizeof(Worker) * m_WorkerCount));
        for (int i = 0; i < m_WorkerCount; ++i)
        {
            Worker* worker = new (&m_Workers[i]) Worker();
            worker->scheduler = this;
            worker->currentGroup = -1;
            worker->thread.SetName("OrvexWorker");
            worker->thread.Run(WorkerMain, worker, 0, firstProcessor < 0 ? -1 : firstProcessor + i);
        }
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount > 0)
    {
        m_Quit.store(true);
        FullMemoryBarrier();
        for (int i = 0; i < m_WorkerCount; ++i)
            m_WorkerSemaphore.Signal();
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].thread.WaitForExit(true);
        for (int i = m_WorkerCount - 1; i >= 0; --i)
            m_Workers[i].~Worker();
        ORVEX_FREE(kMemThread, m_Workers);
        m_Workers = nullptr;
    }

    for (int i = m_GroupCount - 1; i >= 0; --i)
        m_Groups[i].~JobGroup();
    if (m_Groups != nullptr)
        ORVEX_FREE(kMemThread, m_Groups);
    m_Groups = nullptr;
}

int JobScheduler::BeginGroup(int maxJobs)
{
    if (maxJobs < 0)
        maxJobs = 0;

    // The first pass skips groups that workers are still attached to, so we rarely have to wait for them.
    for (int pass = 0; pass < 2; ++pass)
    {
        m_Lock.Lock();
        for (int i = 0; i < m_GroupCount; ++i)
        {
            JobGroup& group = m_Groups[i];
            if (AtomicLoad(&group.count) != -1)
                continue;
            if (pass == 0 && group.attachedWorkers != 0)
                continue;

            AtomicStore(&group.count, 1);
            while (group.attachedWorkers != 0)
            {
                m_Lock.Unlock();
                m_Lock.Lock();
            }
            // Job count first: a claim that still sees the old claim index then finds no job.
            AtomicStore(&group.jobCount, 0);
            AtomicStore(&group.claimIndex, 0);
            const size_t rounded = ((size_t)maxJobs + kJobReserveStep - 1) / kJobReserveStep * kJobReserveStep;
            try
            {
                group.jobs.reserve(rounded);
                group.jobs.resize((size_t)maxJobs);
            }
            catch (const std::bad_alloc&)
            {
                // The memory manager has reported it; the group stays free.
                AtomicStore(&group.count, -1);
                m_Lock.Unlock();
                ErrorString(FormatString("JobScheduler: no room for %d jobs", maxJobs));
                return -1;
            }
            m_Lock.Unlock();
            return i;
        }
        m_Lock.Unlock();
    }

    ErrorString("JobScheduler: too many job groups");
    return -1;
}

bool JobScheduler::SubmitJob(int groupId, JobFunc function, void* userData, void** result)
{
    if (m_WorkerCount == 0)
    {
        void* value = function(userData);
        if (result != nullptr)
            *result = value;
        return true;
    }

    // A group that is not reserved counts as a bad id too: using it would corrupt its count.
    if (!IsValidGroupId(groupId) || AtomicLoad(&m_Groups[groupId].count) < 1)
    {
        ErrorString("Invalid job group ID");
        return false;
    }
    JobGroup& group = m_Groups[groupId];
    const int index = AtomicLoad(&group.jobCount);
    if ((size_t)index >= group.jobs.size())
    {
        ErrorString("JobScheduler: more jobs submitted than the group was reserved for");
        return false;
    }

    AtomicIncrement(&group.count);
    group.jobs[index] = JobInfo{function, userData, result};
    const int published = AtomicIncrement(&group.jobCount);
    WakeIdleWorkers(published - AtomicLoad(&group.claimIndex));
    return true;
}

void JobScheduler::WakeIdleWorkers(int count)
{
    for (int i = 0; i < count && AtomicLoad(&m_IdleWorkers) > 0; ++i)
    {
        if (AtomicDecrement(&m_IdleWorkers) < 0)
        {
            AtomicIncrement(&m_IdleWorkers);
            return;
        }
        m_WorkerSemaphore.Signal();
    }
}

bool JobScheduler::ClaimJob(JobGroup& group, JobInfo& job)
{
    int index = AtomicLoad(&group.claimIndex);
    while (index < AtomicLoad(&group.jobCount))
    {
        if (AtomicCompareExchange(&group.claimIndex, index + 1, index))
        {
            job = group.jobs[index];
            return true;
        }
        index = AtomicLoad(&group.claimIndex);
    }
    return false;
}

void JobScheduler::RunJob(const JobInfo& job, int groupId)
{
    void* value = job.function(job.userData);
    if (job.result != nullptr)
    {
        FullMemoryBarrier();
        *job.result = value;
    }
    JobGroup& group = m_Groups[groupId];
    if (AtomicDecrement(&group.count) == 0)
        group.doneSemaphore.Signal();
}

bool JobScheduler::FetchNextJob(Worker& worker, JobInfo& job, int& groupId)
{
    if (worker.currentGroup >= 0 && worker.currentGroup == AtomicLoad(&m_ActiveGroup))
    {
        if (ClaimJob(m_Groups[worker.currentGroup], job))
        {
            groupId = worker.currentGroup;
            return true;
        }
    }

    m_Lock.Lock();
    if (worker.currentGroup >= 0)
        m_Groups[worker.currentGroup].attachedWorkers--;

    bool found = false;
    const int start = AtomicLoad(&m_ActiveGroup);
    for (int step = 0; step < m_GroupCount && !found; ++step)
    {
        const int g = (start + step) % m_GroupCount;
        if (ClaimJob(m_Groups[g], job))
        {
            m_Groups[g].attachedWorkers++;
            AtomicStore(&m_ActiveGroup, g);
            worker.currentGroup = g;
            groupId = g;
            found = true;
        }
    }
    if (!found)
        worker.currentGroup = -1;
    m_Lock.Unlock();
    return found;
}

bool JobScheduler::AnyJobUnclaimed() const
{
    for (int g = 0; g < m_GroupCount; ++g)
        if (AtomicLoad(&m_Groups[g].claimIndex) < AtomicLoad(&m_Groups[g].jobCount))
            return true;
    return false;
}

bool JobScheduler::SpinForJob() const
{
    const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
    while (!m_Quit.load())
    {
        if (AnyJobUnclaimed())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        SpinPause();
    }
    return false;
}

void* JobScheduler::WorkerMain(void* data)
{
    Worker& worker = *static_cast<Worker*>(data);
    JobScheduler& scheduler = *worker.scheduler;
    while (!scheduler.m_Quit.load())
    {
        JobInfo job;
        int groupId = -1;
        if (scheduler.FetchNextJob(worker, job, groupId))
        {
            scheduler.RunJob(job, groupId);
            continue;
        }
        if (scheduler.SpinForJob())
            continue;
        AtomicIncrement(&scheduler.m_IdleWorkers);
        scheduler.m_WorkerSemaphore.WaitForSignal();
    }
    return nullptr;
}

void JobScheduler::WaitForGroup(int groupId)
{
    if (!IsValidGroupId(groupId) || AtomicLoad(&m_Groups[groupId].count) < 1)
    {
        ErrorString("Invalid job group ID");
        return;
    }
    JobGroup& group = m_Groups[groupId];
    if (AtomicDecrement(&group.count) != 0)
    {
        AtomicStore(&m_ActiveGroup, groupId);
        JobInfo job;
        while (ClaimJob(group, job))
            RunJob(job, groupId);
        // The last job's signal is then already posted, so the wait below returns without sleeping.
        const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
        while (AtomicLoad(&group.count) != 0 && std::chrono::steady_clock::now() < until)
            SpinPause();
        group.doneSemaphore.WaitForSignal();
    }
    AtomicDecrement(&group.count);
}

void CreateJobScheduler()
{
    if (g_JobScheduler != nullptr)
        return;
    const int workers = JobScheduler::WorkerCountForProcessors(GetProcessorCount());
    g_JobScheduler = ORVEX_NEW(JobScheduler, kMemThread, workers, (int)JobScheduler::kDefaultGroupCount, -1);
}

void DestroyJobScheduler()
{
    ORVEX_DELETE(g_JobScheduler, kMemThread);
    g_JobScheduler = nullptr;
}

JobScheduler* GetJobScheduler()
{
    return g_JobScheduler;
}
