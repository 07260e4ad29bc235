#pragma once

// The executing half of the threaded device: reads commands from the stream
// the client writes and carries each out on the real device, on a thread of
// its own. It also owns what the client waits on: the completion and present
// semaphores, the executed-fence count and the last presented frame.
//
// An id the worker cannot decode leaves it unable to find the next command:
// it logs the id and stops reading instead of running garbage.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"

#include "Runtime/GfxDevice/Threaded/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/Threaded/ThreadedSync.h"

class GfxThreadableDevice;
class ThreadedDisplayList;
class VBO;

class GfxDeviceWorker
{
public:
    static constexpr const char* kThreadName = "OrvexGfxDeviceWorker";

    GfxDeviceWorker(GfxThreadableDevice& device, ThreadedStreamBuffer& queue);
    ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Releases the device context here and starts the thread, which takes it.
    void StartThread();
    // Waits for the thread to leave its loop (after the quit command or a
    // stream it could not decode).
    void JoinThread();

    // Reads and executes exactly one command; false once the worker stopped.
    bool RunCommand(ThreadedStreamBuffer& stream);
    // Without a thread: runs the queue's first size bytes, and the lists they
    // call, on the calling thread.
    void RunQueuedCommands(uint32_t size);

    // Display lists nest at most this deep; a deeper call is refused.
    static constexpr int kMaxCallDepth = 4;
    // Plays a list to its end on the calling thread (unthreaded client).
    void CallDisplayList(const ThreadedDisplayList& list);
    int GetCallDepth() const { return m_CallDepth; }

    // The real device's statistics as of the last synchronise command.
    GfxDeviceStats GetStatsCopy() const;

    // From now on the id of every command run (from the queue or a display
    // list) is appended to log; null stops it. The caller reads the log only
    // after waiting for the worker (a blocking command or a fence).
    void SetCommandLog(std::vector<int32_t>* log) { m_CommandLog.store(log, std::memory_order_release); }

    void SignalCompletion() { m_Completion.Signal(); }
    void WaitForCompletion() { m_Completion.WaitForSignal(); }
    void SignalPresent() { m_Present.Signal(); }
    void WaitForPresent() { m_Present.WaitForSignal(); }

    GfxCpuFences& GetFences() { return m_Fences; }
    int32_t GetLastPresentedFrame() const { return m_LastPresentedFrame.load(std::memory_order_acquire); }
    bool HasQuit() const { return m_Quit.load(); }
    // True when the worker stopped on a command it could not decode.
    bool StoppedOnError() const { return m_StoppedOnError.load(); }

    // The worker's side of a reply area: reads the client's chunk size and
    // area from the stream, fills it with at most that many bytes of data and
    // stores the length last.
    static void WriteReply(ThreadedStreamBuffer& stream, const void* data, uint32_t size);

private:
    void RunThread();
    // CPU skinning (10046-10048): the worker's own job group, the skins it
    // deforms straight into mapped real buffers, and those buffers.
    void BeginSkinJobs(int count);
    void AddSkinJob(ThreadedStreamBuffer& stream);
    void EndSkinJobs();
    // The batching commands (10049-10055) on the real device.
    void RunBatchingCommand(int32_t id, ThreadedStreamBuffer& stream);
    // A blocking command played from a display list has no client waiting
    // for it: a post there would let a later wait return early.
    void SignalBlockingDone()
    {
        if (m_CallDepth == 0)
            m_Completion.Signal();
    }
    // Pushes a list onto the playing lists; the caller took its reference.
    bool PushDisplayList(const ThreadedDisplayList* list);
    void PopDisplayList();
    // What follows the current command is read from here.
    ThreadedStreamBuffer& CurrentStream() { return m_CallDepth > 0 ? m_Nested[m_CallDepth - 1] : m_Queue; }
    template <typename T>
    T Read(ThreadedStreamBuffer& stream)
    {
        return stream.ReadValueType<T>(alignof(T) < 4 ? 4 : alignof(T));
    }

    GfxThreadableDevice& m_Device;
    ThreadedStreamBuffer& m_Queue;
    std::thread m_Thread;
    GfxWorkerSemaphore m_Completion;
    GfxWorkerSemaphore m_Present;
    GfxCpuFences m_Fences;
    std::atomic<int32_t> m_LastPresentedFrame{0};
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_StoppedOnError{false};
    int32_t m_LastCommand = 0;
    int m_CallDepth = 0;
    ThreadedStreamBuffer m_Nested[kMaxCallDepth];
    const ThreadedDisplayList* m_Playing[kMaxCallDepth] = {};
    double m_ReaderWaitAtBegin = 0.0;
    mutable std::mutex m_StatsLock;
    GfxDeviceStats m_StatsCopy;
    // Receives blobs read in the large form.
    std::vector<uint8_t> m_Scratch;
    // A deque: running jobs point into their records while more are added.
    std::deque<SkinMeshInfo> m_SkinJobs;
    std::vector<VBO*> m_MappedSkinTargets;
    int m_SkinGroup = -1;
    std::atomic<std::vector<int32_t>*> m_CommandLog{nullptr};
};
