/*
 * Runs an entry function on a POSIX thread between set-up and clean-up of its memory state. Thread
 * holds the flags and the entry data, PlatformThread the handle: Run fills them in and starts
 * ThreadBody, the body clears the running flag near its end, and WaitForExit joins. The flag tells
 * that the entry function has returned, the join that the thread is gone. The remaining functions
 * record which thread is the main one and turn seconds into nanosleep calls.
 */
#include "Runtime/Core/Threads/Thread.h"

#include <limits.h>
#include <sched.h>
#include <time.h>

#include <cerrno>
#include <cmath>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/FormatString.h"

namespace
{
// Written before any ordinary static initialiser runs (see below) and again by
// the engine's run-time initialisation, both on the main thread.
std::atomic<pthread_t> gMainThreadID{pthread_t()};

// 101 is the first priority not reserved for the implementation and runs before ordinary
// initialisers, so these can already ask for the main thread. The atomic is constant initialised,
// so no later initialiser overwrites the stored value.
__attribute__((constructor(101))) void RecordMainThreadAtLoad()
{
    gMainThreadID.store(pthread_self());
}
} // namespace

Thread::ThreadID GetMainThreadID()
{
    return gMainThreadID.load();
}

void RecordMainThreadID()
{
    gMainThreadID.store(pthread_self());
}

bool CurrentThreadIsMainThread()
{
    return Thread::EqualsCurrentThreadID(gMainThreadID.load());
}

// ---------------------------------------------------------------------------
// Thread

void* Thread::ThreadBody(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);

    GetMemoryLabelManager().ThreadInitialize(0);

    void* result = thread->m_EntryPoint(thread->m_UserData);

    // Cleared before the memory clean-up, so IsRunning can be false while this thread still works.
    // The Thread object is not used after this line.
    thread->m_Running.store(false);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);

    GetMemoryLabelManager().ThreadCleanup();
    return result;
}

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processor)
{
    m_QuitRequested.store(false);
    m_EntryPoint = entry;
    m_UserData = userData;
    // Set before Create, because a short body may finish and clear the flag before Create returns;
    // setting it afterwards would leave it true.
    m_Running.store(true);
    // Creation failures are not reported, but a thread that never started
    // must not look like it is running forever.
    if (!m_Thread.Create(this, stackSize, processor))
        m_Running.store(false);
}

void Thread::WaitForExit(bool signalQuit)
{
    if (m_Running.load() && signalQuit)
        m_QuitRequested.store(true);
    m_Thread.Join(this);
    // After an ordinary join the body has cleared this already; after a refused self-join it is
    // cleared here while the body still runs.
    m_Running.store(false);
}

void Thread::SetPriority(int priority)
{
    if (!m_Running.load() || priority == m_Priority)
        return;
    m_Priority = priority;
    m_Thread.UpdatePriority(this);
}

void Thread::SplitSleepDuration(double seconds, unsigned long long& wholeSeconds, unsigned long long& microseconds)
{
    wholeSeconds = 0;
    microseconds = 0;
    // Negated so that NaN, for which >= is false, also ends here with 0 and 0.
    if (!(seconds >= 0.0))
        return;
    const float whole = std::floor(static_cast<float>(seconds));
    wholeSeconds = static_cast<unsigned long long>(whole);
    // Rounding to single precision can carry the whole part past the value
    // (0.99999999 becomes 1): the rest is then negative and is not slept.
    const double rest = (seconds - static_cast<double>(whole)) * 1000000.0;
    microseconds = rest > 0.0 ? static_cast<unsigned long long>(rest) : 0;
}

void Thread::Sleep(double seconds)
{
    unsigned long long wholeSeconds;
    unsigned long long microseconds;
    SplitSleepDuration(seconds, wholeSeconds, microseconds);

    timespec request;
    // A large value rounded down to single precision can leave a second or more in the rest:
    // 16777217 splits into 16777216 and 1000000 microseconds. nanosleep refuses a tv_nsec of
    // 1000000000 or more, so whole seconds are carried over.
    request.tv_sec = static_cast<time_t>(wholeSeconds + microseconds / 1000000ull);
    request.tv_nsec = static_cast<long>((microseconds % 1000000ull) * 1000ull);
    if (request.tv_sec == 0 && request.tv_nsec == 0)
        return;
    timespec remaining;
    // A signal ends nanosleep early with EINTR; the loop then sleeps only what was left.
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

Thread::ThreadID Thread::GetCurrentThreadID()
{
    return pthread_self();
}

bool Thread::EqualsCurrentThreadID(ThreadID id)
{
    return pthread_equal(id, pthread_self()) != 0;
}

// ---------------------------------------------------------------------------
// PlatformThread

int PlatformThread::ComputeTargetPriority(int threadPriority, int lowest, int highest, int defaultPriority)
{
    switch (threadPriority)
    {
    case Thread::kHighPriority:
        return highest;
    case Thread::kNormalPriority:
        return defaultPriority;
    case Thread::kBelowNormalPriority:
        return lowest + (defaultPriority - lowest) / 2;
    default:
        return lowest;
    }
}

bool PlatformThread::Create(Thread* thread, size_t stackSize, int processor)
{
    m_DefaultPriority = 0;
    m_Processor = processor;

    pthread_attr_t attributes;
    pthread_attr_t* usedAttributes = nullptr;
    if (stackSize != 0)
    {
        pthread_attr_init(&attributes);
        // pthread_attr_setstacksize refuses sizes below the minimum, so a smaller request is
        // raised first.
        if (stackSize < static_cast<size_t>(PTHREAD_STACK_MIN))
            stackSize = PTHREAD_STACK_MIN;
        pthread_attr_setstacksize(&attributes, stackSize);
        usedAttributes = &attributes;
    }

    const int result = pthread_create(&m_Thread, usedAttributes, &Thread::ThreadBody, thread);
    if (usedAttributes != nullptr)
        pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        m_HasThread = false;
        return false;
    }
    m_HasThread = true;

    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;

    // A priority set in an earlier run stays stored in the Thread, while the new POSIX thread
    // starts without it, so it is applied again.
    if (thread->m_Priority != Thread::kNormalPriority)
        UpdatePriority(thread);
    return true;
}

void PlatformThread::UpdatePriority(const Thread* thread) const
{
    if (!m_HasThread)
        return;

    int policy = SCHED_OTHER;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
        ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");

    const int lowest = sched_get_priority_min(policy);
    const int highest = sched_get_priority_max(policy);
    const int target = ComputeTargetPriority(thread->m_Priority, lowest, highest, m_DefaultPriority);
    // Under SCHED_OTHER on Linux lowest and highest are both 0, so the target is normally 0 as
    // well and nothing is set.
    if (target == param.sched_priority)
        return;

    param.sched_priority = target;
    if (pthread_setschedparam(m_Thread, policy, &param) != 0)
        ErrorString("pthread_setschedparam(m_Thread, policy, &param)");
}

void PlatformThread::Join(const Thread* thread)
{
    const bool joiningSelf = m_HasThread && pthread_equal(m_Thread, pthread_self());
    if (joiningSelf)
        ErrorString(FormatString("***Thread '%s' tried to join itself!***", thread->m_Name ? thread->m_Name : ""));

    if (m_HasThread)
    {
        const int result = pthread_join(m_Thread, nullptr);
        if (result != 0)
        {
            ErrorString(FormatString("Error joining threads: %d", result));
            // A thread that could not be joined (it is the caller) releases
            // its own resources when it ends.
            if (joiningSelf)
                pthread_detach(m_Thread);
        }
    }
    // Forgotten even when the join failed, so a second Join does not touch the old handle.
    m_HasThread = false;
    m_Thread = pthread_t();
}
