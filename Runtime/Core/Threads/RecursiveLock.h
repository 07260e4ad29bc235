#pragma once

// A recursive lock for hot paths: taking it uncontended is one compare-and-swap
// and releasing it one exchange, where a recursive pthread mutex costs a call
// and several more checks each way. Waiters sleep on a futex. The owner may
// lock it again; each Lock needs its Unlock. Constant-initialised, so a global
// one is usable from any static initialiser.

#include <atomic>
#include <cstdint>

class RecursiveLock
{
public:
    constexpr RecursiveLock() = default;
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    // Always inline: out of line, the compiler gives the common path a stack
    // frame for the rare wait.
    __attribute__((always_inline)) void Lock()
    {
        const uintptr_t self = CurrentThreadToken();
        // Only this thread ever stores its own token, so seeing it means this
        // thread holds the lock.
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            m_Depth++;
            return;
        }
        uint32_t expected = kUnlocked;
        if (!m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            LockContended();
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
    }

    __attribute__((always_inline)) void Unlock()
    {
        if (--m_Depth != 0)
            return;
        m_Owner.store(0, std::memory_order_relaxed);
        // An exchange, not a store: a waiter may mark the word between a load
        // and a store, and would then sleep through the release.
        if (m_State.exchange(kUnlocked, std::memory_order_release) == kLockedWithWaiters)
            WakeOne();
    }

    // True when acquired without waiting (or already held by this thread).
    bool TryLock()
    {
        const uintptr_t self = CurrentThreadToken();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            m_Depth++;
            return true;
        }
        uint32_t expected = kUnlocked;
        if (!m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
        return true;
    }

    // The standard names, so std::lock_guard and std::unique_lock take it.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

    bool IsHeldByCurrentThread() const { return m_Owner.load(std::memory_order_relaxed) == CurrentThreadToken(); }

    class AutoLock
    {
    public:
        explicit AutoLock(RecursiveLock& lock)
            : m_Lock(lock)
        {
            m_Lock.Lock();
        }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        RecursiveLock& m_Lock;
    };

private:
    enum : uint32_t
    {
        kUnlocked = 0,
        kLocked = 1,
        kLockedWithWaiters = 2,
    };

    // Distinct for every live thread and never 0.
    static uintptr_t CurrentThreadToken()
    {
        static thread_local char tToken;
        return reinterpret_cast<uintptr_t>(&tToken);
    }

    void LockContended();
    void WakeOne();

    std::atomic<uint32_t> m_State{kUnlocked};
    std::atomic<uintptr_t> m_Owner{0};
    uint32_t m_Depth = 0; // the owner's alone
};
