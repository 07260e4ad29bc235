#pragma once

// Engine threads. Every engine thread starts in one thread body that gives it
// its per-thread memory state before the entry function runs and takes it
// away afterwards, so owners only supply an entry function.

#include <pthread.h>

#include <atomic>
#include <cstddef>

class Thread;

// The POSIX half of a Thread.
class PlatformThread
{
public:
    PlatformThread() = default;

    // Starts the thread body on a new POSIX thread. A stack size of 0 takes the
    // platform default; the processor index is stored and not used on Linux.
    // Returns false when the platform refused to create the thread.
    bool Create(Thread* thread, size_t stackSize, int processor);
    // Joins the thread and forgets its handle. Joining oneself is logged and
    // does not hang.
    void Join(const Thread* thread);
    // Applies the Thread's stored priority to the running thread.
    void UpdatePriority(const Thread* thread) const;

    bool HasHandle() const { return m_HasThread; }
    pthread_t GetHandle() const { return m_Thread; }
    int GetDefaultPriority() const { return m_DefaultPriority; }
    int GetProcessor() const { return m_Processor; }

    // The scheduling priority a Thread priority maps to, given the policy's
    // range and the thread's priority at creation.
    static int ComputeTargetPriority(int threadPriority, int lowest, int highest, int defaultPriority);

private:
    pthread_t m_Thread{};
    bool m_HasThread = false;
    int m_DefaultPriority = 0;
    int m_Processor = -1;
};

class Thread
{
public:
    typedef pthread_t ThreadID;
    typedef void* (*EntryFunction)(void* userData);

    // Thread priorities: any value other than these is treated as low.
    enum Priority
    {
        kLowPriority = 0,
        kBelowNormalPriority = 1,
        kNormalPriority = 2,
        kHighPriority = 4,
    };

    Thread() = default;
    // Releases nothing and does not join: owners call WaitForExit first.
    ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Must not be called while the thread is running.
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    // Optionally asks the body to quit, then joins it.
    void WaitForExit(bool signalQuit = true);

    bool IsRunning() const { return m_Running.load(); }
    bool IsQuitSignaled() const { return m_QuitRequested.load(); }

    // Takes effect only on a running thread and only when the value changes.
    void SetPriority(int priority);
    int GetPriority() const { return m_Priority; }

    // The name is not copied: it must outlive the thread (a literal, in practice).
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    const PlatformThread& GetPlatformThread() const { return m_Thread; }

    // Whole seconds, taken in single precision and rounded down, then the rest
    // in whole microseconds. Negative values do not sleep.
    static void Sleep(double seconds);
    // The split Sleep uses; the microseconds are never negative.
    static void SplitSleepDuration(double seconds, unsigned long long& wholeSeconds, unsigned long long& microseconds);

    static ThreadID GetCurrentThreadID();
    static bool EqualsCurrentThreadID(ThreadID id);

private:
    static void* ThreadBody(void* thread);
    friend class PlatformThread;

    PlatformThread m_Thread;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    int m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};

// The main thread is the one that ran static initialisation; the engine's
// run-time initialisation records it again (RecordMainThreadID).
Thread::ThreadID GetMainThreadID();
void RecordMainThreadID();
bool CurrentThreadIsMainThread();
