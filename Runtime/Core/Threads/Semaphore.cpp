/*
 * Wraps a POSIX semaphore so that failures are logged instead of returned. m_Created guards each
 * operation: waits on a semaphore that was not created log EINVAL and return at once. Both waits
 * retry after an interruption by a signal handler.
 */
#include "Runtime/Core/Threads/Semaphore.h"

#include <time.h>

#include <cerrno>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

namespace
{
void ReportSemaphoreFailure(const char* verb, int code)
{
    ErrorString(FormatString("Failed to %s a semaphore (errno:%d)\n", verb, code));
}
} // namespace

void Semaphore::Create()
{
    if (m_Created)
        return;
    // Shared between the threads of this process only, with a count of 0, so a first wait sleeps
    // until a Signal.
    if (sem_init(&m_Semaphore, 0, 0) != 0)
    {
        ReportSemaphoreFailure("open", errno);
        return;
    }
    m_Created = true;
}

void Semaphore::Destroy()
{
    if (!m_Created)
        return;
    if (sem_destroy(&m_Semaphore) != 0)
        ReportSemaphoreFailure("close", errno);
    // Cleared even after a failure, so Create may be called again.
    m_Created = false;
}

void Semaphore::Signal()
{
    if (!m_Created || sem_post(&m_Semaphore) != 0)
        ReportSemaphoreFailure("post to", m_Created ? errno : EINVAL);
}

void Semaphore::WaitForSignal()
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("wait on", EINVAL);
        return;
    }
    // A signal delivered to the thread is not a failure: wait again.
    int result;
    do
        result = sem_wait(&m_Semaphore);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        ReportSemaphoreFailure("wait on", errno);
}

bool Semaphore::WaitForSignalFor(double seconds)
{
    if (!m_Created)
    {
        ReportSemaphoreFailure("wait on", EINVAL);
        return true;
    }
    timespec deadline;
    // sem_timedwait takes an absolute time on the realtime clock, so a retry after EINTR keeps the
    // same deadline and does not lengthen the wait.
    clock_gettime(CLOCK_REALTIME, &deadline);
    // The nanosecond field must stay below one second, so the excess is carried: 900000000 ns plus
    // 0.25 s makes 1150000000, which is one more second and 150000000 ns.
    const long long nanoseconds = deadline.tv_nsec + (long long)(seconds * 1e9);
    deadline.tv_sec += time_t(nanoseconds / 1000000000);
    deadline.tv_nsec = long(nanoseconds % 1000000000);
    int result;
    do
        result = sem_timedwait(&m_Semaphore, &deadline);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    if (errno == ETIMEDOUT)
        return false;
    ReportSemaphoreFailure("wait on", errno);
    return true;
}
