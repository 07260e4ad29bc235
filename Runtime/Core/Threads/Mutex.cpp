/*
 * Probes by trying the lock and undoing a success, so it does not wait, and the answer may be
 * outdated on return.
 */
#include "Runtime/Core/Threads/Mutex.h"

bool Mutex::IsLockedByOtherThread()
{
    if (!TryLock())
        return true;
    Unlock();
    return false;
}
