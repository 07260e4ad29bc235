#pragma once

// A lock that costs one atomic operation when uncontended; contended lockers
// sleep on the semaphore. Not recursive: a thread never takes it twice.

#include <atomic>

#include "Runtime/Core/Threads/Semaphore.h"

class SemaphoreLock
{
public:
    SemaphoreLock() = default;
    SemaphoreLock(const SemaphoreLock&) = delete;
    SemaphoreLock& operator=(const SemaphoreLock&) = delete;

    void Lock();
    void Unlock();

private:
    std::atomic<int> m_Counter{0};
    Semaphore m_Semaphore;
};
