#pragma once

// Wakes a thread that waits for another to get on with shared work (the
// loader handing objects to the main thread and back) instead of letting it
// poll with sleeps. Each Notify moves a count on; a waiter reads the count
// before it looks for work and, finding none, waits until the count moves or
// its time runs out, so a notification between the look and the wait is
// never lost. Notify costs two atomic operations while nobody waits.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class ProgressSignal
{
public:
    ProgressSignal() = default;
    ProgressSignal(const ProgressSignal&) = delete;
    ProgressSignal& operator=(const ProgressSignal&) = delete;

    uint64_t Current() const { return m_Count.load(std::memory_order_seq_cst); }
    void Notify();
    // True when the count moved past `seen`, false when the time ran out first.
    bool WaitPast(uint64_t seen, double seconds);

private:
    std::atomic<uint64_t> m_Count{0};
    std::atomic<int> m_Waiters{0};
    std::mutex m_Mutex;
    std::condition_variable m_Moved;
};

// The loader's signal to the main thread: the loading thread notifies it
// whenever the main thread has loading work to do (objects allowed to be
// integrated, an operation waiting for its integration, an operation done).
ProgressSignal& GetLoaderProgressSignal();

// Whether the main thread is blocked until the loader has done its part (a
// load that must complete, a replay's load read in one frame): a loader that
// would yield to the main thread need not then.
void SetMainThreadAwaitsLoader(bool awaits);
bool MainThreadAwaitsLoader();
