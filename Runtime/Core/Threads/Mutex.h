#pragma once

// A recursive mutex: its owner may lock it again, and each Lock needs its
// Unlock. Constant-initialised, so a global Mutex is usable from any static
// initialiser. Taken and released inline on a RecursiveLock: uncontended, one
// compare-and-swap and one exchange, where a recursive pthread mutex costs a
// call each way and several more checks.

#include <pthread.h>

#include "Runtime/Core/Threads/RecursiveLock.h"

class Mutex
{
public:
    constexpr Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() { m_Lock.Lock(); }
    void Unlock() { m_Lock.Unlock(); }
    // True when acquired without waiting.
    bool TryLock() { return m_Lock.TryLock(); }
    // True when another thread holds it; the owner itself gets false.
    bool IsLockedByOtherThread();

    class AutoLock
    {
    public:
        explicit AutoLock(Mutex& mutex)
            : m_Mutex(mutex)
        {
            m_Mutex.Lock();
        }
        ~AutoLock() { m_Mutex.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        Mutex& m_Mutex;
    };

private:
    RecursiveLock m_Lock;
    // Padded to a pthread mutex's size: the objects that hold one keep their
    // layout and heap request sizes, and with them the system heap's addresses.
    char m_Padding[sizeof(pthread_mutex_t) - sizeof(RecursiveLock)] = {};
};
static_assert(sizeof(Mutex) == sizeof(pthread_mutex_t) && alignof(Mutex) == alignof(pthread_mutex_t));
