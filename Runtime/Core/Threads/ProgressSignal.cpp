/*
 * Implements a counted wake-up: Notify moves the count and wakes sleepers, WaitPast sleeps until
 * the count differs from the one the caller read earlier. It also holds the loader's shared signal
 * and the flag saying that the main thread waits for it.
 */
#include "Runtime/Core/Threads/ProgressSignal.h"

#include <chrono>

void ProgressSignal::Notify()
{
    m_Count.fetch_add(1, std::memory_order_seq_cst);
    // A waiter counted after this read has not yet looked at the count under
    // the mutex, and will see it moved.
    if (m_Waiters.load(std::memory_order_seq_cst) == 0)
        return;
    {
        // Empty on purpose: a waiter that has checked the count but not yet gone to sleep holds
        // the mutex, so passing through it puts the wake-up after the start of that sleep.
        std::lock_guard<std::mutex> lock(m_Mutex);
    }
    m_Moved.notify_all();
}

bool ProgressSignal::WaitPast(uint64_t seen, double seconds)
{
    // Must come before the count is checked. Notify works the other way round, count first and
    // waiters second, so at least one side sees the other.
    m_Waiters.fetch_add(1, std::memory_order_seq_cst);
    bool moved;
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        moved = m_Moved.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return m_Count.load(std::memory_order_seq_cst) != seen; });
    }
    m_Waiters.fetch_sub(1, std::memory_order_seq_cst);
    return moved;
}

ProgressSignal& GetLoaderProgressSignal()
{
    static ProgressSignal signal;
    return signal;
}

namespace
{
std::atomic<bool> gMainThreadAwaitsLoader{false};
}

void SetMainThreadAwaitsLoader(bool awaits)
{
    gMainThreadAwaitsLoader.store(awaits, std::memory_order_release);
}

bool MainThreadAwaitsLoader()
{
    return gMainThreadAwaitsLoader.load(std::memory_order_acquire);
}
