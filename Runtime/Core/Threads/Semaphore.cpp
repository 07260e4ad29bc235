#include "Runtime/Core/Threads/Semaphore.h"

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
