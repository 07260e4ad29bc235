#pragma once

// A recursive mutex: its owner may lock it again, and each Lock needs its
// Unlock. Constant-initialised, so a global Mutex is usable from any static
// initialiser.

#include <pthread.h>

class Mutex
{
public:
    constexpr Mutex()
        : m_Mutex(PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP)
    {
    }
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();
    // True when acquired without waiting.
    bool TryLock();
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
    pthread_mutex_t m_Mutex;
};
