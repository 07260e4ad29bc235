/*
 * Paces the client thread against the graphics worker with a semaphore, a present throttle and
 * fence counters. Semaphore errors are logged, not returned, so callers see no status. The
 * throttle only decides: its caller does the posting and waiting it asks for. Fences are polled
 * and use no semaphore.
 */
#include "Runtime/GfxDevice/Threaded/ThreadedSync.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"

namespace
{
std::atomic<GfxWorkerSemaphore::WaitFunction> g_GfxSemaphoreWait{nullptr};

void ReportGfxSemaphoreFailure(const char* verb, int code)
{
    ErrorString(FormatString("Failed to %s a semaphore (errno:%d)\n", verb, code));
}
} // namespace

GfxWorkerSemaphore::GfxWorkerSemaphore()
{
    // The count starts at 0, so the first wait blocks until a Signal.
    m_Created = sem_init(&m_Semaphore, 0, 0) == 0;
    if (!m_Created)
        ReportGfxSemaphoreFailure("open", errno);
}

GfxWorkerSemaphore::~GfxWorkerSemaphore()
{
    if (m_Created && sem_destroy(&m_Semaphore) != 0)
        ReportGfxSemaphoreFailure("close", errno);
}

void GfxWorkerSemaphore::SetWaitFunctionForTests(WaitFunction function)
{
    g_GfxSemaphoreWait.store(function);
}

void GfxWorkerSemaphore::Signal()
{
    if (!m_Created)
    {
        ReportGfxSemaphoreFailure("post to", EINVAL);
        return;
    }
    if (sem_post(&m_Semaphore) != 0)
        ReportGfxSemaphoreFailure("post to", errno);
}

void GfxWorkerSemaphore::WaitForSignal()
{
    if (!m_Created)
    {
        // Nothing could ever post it: waiting would hang the client for good.
        ReportGfxSemaphoreFailure("wait on", EINVAL);
        return;
    }
    for (;;)
    {
        const WaitFunction wait = g_GfxSemaphoreWait.load();
        if ((wait != nullptr ? wait(&m_Semaphore) : sem_wait(&m_Semaphore)) == 0)
            return;
        // Read before logging or sleeping, either of which may overwrite errno.
        const int code = errno;
        // A signal handler cut the wait short: nothing to report.
        if (code == EINTR)
            continue;
        ReportGfxSemaphoreFailure("wait on", code);
        // A failure that repeats must not spin a core or flood the log.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

GfxPresentHeader GfxPresentThrottle::OnPresentFrame(bool hasPresentRecord)
{
    // Only the first present since the last OnBeginFrame asks for a post. Two presents in a row
    // give flags 1 then 0, matching the single wait the next OnBeginFrame requests; a second post
    // would let a later wait through early.
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    GfxPresentHeader header = {};
    header.postPresentSignal = wasPending ? 0 : 1;
    header.recordPresent = hasPresentRecord ? 1 : 0;
    header.presentCount = m_PresentCount;
    return header;
}

bool GfxPresentThrottle::OnBeginFrame()
{
    if (!m_PresentPending)
        return false;
    m_PresentPending = false;
    return true;
}

bool GfxCpuFences::CheckInserted(uint32_t fence) const
{
    // The signed difference survives counter wrap: with m_Inserted at 1, fence 0xFFFFFFFF gives -2
    // and passes, while fence 2 gives 1 and is rejected.
    if ((int32_t)(fence - m_Inserted) >= 1)
    {
        ErrorString("CPU fence is invalid or very old!");
        return false;
    }
    return true;
}

void GfxCpuFences::Wait(uint32_t fence) const
{
    if (!CheckInserted(fence))
        return;
    // The acquire load in GetExecuted makes the worker's writes before the fence visible once the
    // loop ends.
    while ((int32_t)(fence - GetExecuted()) > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
