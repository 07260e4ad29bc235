#pragma once

// Decodes a web file while it downloads. The request thread feeds received
// bytes (Feed); a thread of the loader's own decodes them into a FileStream;
// the main thread counts complete levels each frame (UpdateWebStreams) and,
// when publishing is on, hands complete files to the publish target.
//
// Reference counted: the creator takes the first reference with Retain; the
// last Release destroys the loader.

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialize/WebFile/FileStream.h"
#include "Runtime/Serialize/WebFile/WebFileHeader.h"

const size_t kWebStreamChunkSize = 131072;
const int kWebStreamMaxChunksInFlight = 9;
const int kWebStreamChunkPoolSize = 4;

// Where complete files of a download become loadable; the persistent manager
// provides it. Called on the main thread with Lock held around the calls.
class WebStreamPublishTarget
{
public:
    virtual ~WebStreamPublishTarget() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool IsStreamLoaded(const std::string& name) = 0;
    // The bytes [start, end) of blocks; they stay valid while the loader lives.
    virtual void LoadFromMemory(const std::string& name, const WebStreamBlocks& blocks, uint32_t start,
                                uint32_t end) = 0;
};
// Null turns publishing off for every loader.
void SetWebStreamPublishTarget(WebStreamPublishTarget* target);

class WebStreamLoader
{
public:
    // An empty cache URL means no caching. Starts the loader thread and joins
    // the process-wide list.
    WebStreamLoader(const std::string& cacheURL, int cacheVersion, uint32_t crc);

    WebStreamLoader(const WebStreamLoader&) = delete;
    WebStreamLoader& operator=(const WebStreamLoader&) = delete;

    // Request thread: appends received bytes; last marks all data received.
    void Feed(const uint8_t* bytes, size_t length, bool last);
    // With a CRC the loader must also have finished: complete levels alone
    // are not enough, the content must have been checked.
    bool IsDone() const;
    void Retain();
    void Release();
    // Main thread, once per frame (through UpdateWebStreams).
    void Update();
    // Waits for the loader thread to end, then runs Update once.
    void WaitForCompletion();

    // The names the web request's side uses for the same operations.
    void AddUsage() { Retain(); }
    void ReleaseUsage() { Release(); }
    void FeedData(const uint8_t* bytes, size_t length, bool finished) { Feed(bytes, length, finished); }

    void SetPublishFiles(bool publish) { m_PublishFiles = publish; }
    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }

    bool HasFailed() const { return m_Failed.load(); }
    bool IsFinished() const { return m_Finished.load(); }
    // Valid once failed or finished (written by the loader thread before either flag).
    const std::string& GetError() const { return m_Error; }
    const WebHeader& GetHeader() const { return m_Header; }
    bool IsHeaderParsed() const { return m_HeaderParsed.load(); }
    int GetCompletedLevels() const { return m_CompletedLevels; }
    uint64_t GetTotalBytesProcessed() const { return m_TotalProcessed.load(); }
    const std::string& GetCacheURL() const { return m_CacheURL; }
    // Null until the first chunk is processed. Safe to read once finished.
    FileStream* GetStream() { return m_Stream; }

private:
    struct Chunk
    {
        size_t fill;
        uint8_t data[kWebStreamChunkSize];
    };

    ~WebStreamLoader();

    static void* LoaderThread(void* loader);
    void Run();
    bool ProcessChunk(const uint8_t* data, size_t length);
    bool CreateStream();
    void Finish();
    void Fail(const std::string& error);

    static Chunk* TakeChunk();
    static void ReturnChunk(Chunk* chunk);

    friend void UpdateWebStreams();
    friend void CleanupWebStreams();

    int m_ReferenceCount = 0;
    std::atomic<int> m_ChunksInFlight{0};
    std::string m_CacheURL;
    int m_CacheVersion;
    uint32_t m_CRC;
    WebHeader m_Header;
    FileStream* m_Stream = nullptr;
    Thread m_Thread;
    Mutex m_QueueMutex;
    std::deque<Chunk*> m_Queue;
    int m_CompletedLevels = 0;
    std::atomic<uint64_t> m_TotalProcessed{0};
    std::string m_Error;
    bool m_InList = false;

    std::atomic<bool> m_PublishFiles{false};
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_AllDataReceived{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Failed{false};
};

// Main thread, once per frame: Update of every listed loader.
void UpdateWebStreams();
// Shutdown: every listed loader is asked to quit and joined; the pools are freed.
void CleanupWebStreams();
