#pragma once

// The small protocols between the threaded client and its worker: the
// semaphores they wait on, present throttling and CPU fences.

#include <semaphore.h>

#include <atomic>
#include <cstdint>

// A POSIX semaphore whose wait never returns before a post: the client reads
// result slots the worker fills right after the wait, so a failed wait is
// logged ("Failed to wait on a semaphore (errno:N)") and retried.
class GfxWorkerSemaphore
{
public:
    GfxWorkerSemaphore();
    ~GfxWorkerSemaphore();
    GfxWorkerSemaphore(const GfxWorkerSemaphore&) = delete;
    GfxWorkerSemaphore& operator=(const GfxWorkerSemaphore&) = delete;

    void Signal();
    void WaitForSignal();

    // Tests put a failing wait in place of sem_wait; null restores it.
    using WaitFunction = int (*)(sem_t*);
    static void SetWaitFunctionForTests(WaitFunction function);

private:
    sem_t m_Semaphore;
    bool m_Created;
};

// The header of a present command: post-present signal and record-present
// flags as bytes, two padding bytes, then the present counter.
struct GfxPresentHeader
{
    uint8_t postPresentSignal;
    uint8_t recordPresent;
    uint8_t padding[2];
    int32_t presentCount;
};
static_assert(sizeof(GfxPresentHeader) == 8, "travels as one 8-byte item");

// Client side of present throttling: each present that starts a pending
// period asks the worker for one post, and the next BeginFrame takes it, so
// the client never runs more than one presented frame ahead.
class GfxPresentThrottle
{
public:
    GfxPresentHeader OnPresentFrame(bool hasPresentRecord);
    // True when the caller must wait on the present semaphore before BeginFrame.
    bool OnBeginFrame();
    int32_t GetPresentCount() const { return m_PresentCount; }

private:
    bool m_PresentPending = false;
    int32_t m_PresentCount = 0;
};

// CPU fences: the client counts those it inserted, the worker those it ran.
class GfxCpuFences
{
public:
    // Client side (threaded only).
    uint32_t Insert() { return ++m_Inserted; }
    uint32_t GetNext() const { return m_Inserted + 1; }
    // Waits until the worker has run the fence; a fence never inserted is
    // logged ("CPU fence is invalid or very old!") and not waited for.
    void Wait(uint32_t fence) const;
    // False, and logged as Wait does, for a fence never inserted.
    bool CheckInserted(uint32_t fence) const;

    // Worker side.
    void OnWorkerExecuted() { m_Executed.fetch_add(1, std::memory_order_release); }
    uint32_t GetExecuted() const { return m_Executed.load(std::memory_order_acquire); }

private:
    uint32_t m_Inserted = 0;
    std::atomic<uint32_t> m_Executed{0};
};
