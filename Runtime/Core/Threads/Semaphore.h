#pragma once

// A counting semaphore starting at 0, over an unnamed POSIX semaphore (the
// kernel wakes waiters in close to arrival order). Failures are logged and the
// caller carries on; a failed wait behaves as if signalled, but a wait cut
// short by a signal handler waits again, so SemaphoreLock stays exclusive.

#include <semaphore.h>

class Semaphore
{
public:
    Semaphore() { Create(); }
    ~Semaphore() { Destroy(); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Create and Destroy are idempotent; the constructor and destructor call them.
    void Create();
    void Destroy();
    void Signal();
    void WaitForSignal();
    // False when the time ran out first (a failure counts as a signal).
    bool WaitForSignalFor(double seconds);

private:
    sem_t m_Semaphore;
    bool m_Created = false;
};
