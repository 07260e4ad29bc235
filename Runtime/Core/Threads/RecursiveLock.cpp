#include "Runtime/Core/Threads/RecursiveLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace
{
long Futex(std::atomic<uint32_t>& word, int op, uint32_t value)
{
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), op | FUTEX_PRIVATE_FLAG, value, nullptr, nullptr, 0);
}
} // namespace

void RecursiveLock::LockContended()
{
    // Once anyone has waited the word stays "with waiters" until the next
    // release, which then wakes one sleeper; a woken thread takes the lock in
    // that state too, as it cannot know whether others still sleep.
    while (m_State.exchange(kLockedWithWaiters, std::memory_order_acquire) != kUnlocked)
        Futex(m_State, FUTEX_WAIT, kLockedWithWaiters);
}

void RecursiveLock::WakeOne()
{
    Futex(m_State, FUTEX_WAKE, 1);
}
