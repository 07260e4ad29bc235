/*
 * Counts the holder and the waiters together: the first locker passes, later ones sleep until an
 * Unlock signals one of them.
 */
#include "Runtime/Core/Threads/SemaphoreLock.h"

void SemaphoreLock::Lock()
{
    if (m_Counter.fetch_add(1) + 1 != 1)
        m_Semaphore.WaitForSignal();
}

void SemaphoreLock::Unlock()
{
    if (m_Counter.fetch_sub(1) - 1 != 0)
        m_Semaphore.Signal();
}
