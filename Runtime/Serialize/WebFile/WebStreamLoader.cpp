/*
 * Decodes a web file on a thread per loader while its bytes are still arriving. Feed packs bytes
 * into chunks on a queue, Run takes them off and pushes them through a FileStream, and Update
 * counts finished levels and publishes their files. m_QueueMutex covers the queue, g_ListMutex the
 * loader list, reference counts and replacement of m_Stream, and g_PoolMutex the recycled chunks.
 * The feed must end with last set, or the loader thread keeps waiting for more.
 */
#include "Runtime/Serialize/WebFile/WebStreamLoader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"
#include "Runtime/Serialize/WebFile/StreamDiskCache.h"

namespace
{
// Guards the loader list, every loader's reference count and stream creation.
Mutex g_ListMutex;
// Created by the first loader's constructor; null means there has been none yet.
std::vector<WebStreamLoader*>* g_Loaders = nullptr;

Mutex g_PoolMutex;
std::vector<void*>* g_ChunkPool = nullptr;

// Set and read under g_ListMutex.
WebStreamPublishTarget* g_PublishTarget = nullptr;

const double kWaitStep = 0.05;

void RemoveFromList(WebStreamLoader* loader)
{
    if (g_Loaders == nullptr)
        return;
    auto it = std::find(g_Loaders->begin(), g_Loaders->end(), loader);
    if (it != g_Loaders->end())
        g_Loaders->erase(it);
}

struct RegisterWebStreamCleanup
{
    // Runs during static initialisation, so the cleanup is registered without an explicit call.
    RegisterWebStreamCleanup() { RegisterInitAndCleanupCallbacks(nullptr, CleanupWebStreams, 0); }
} g_RegisterWebStreamCleanup;
} // namespace

void SetWebStreamPublishTarget(WebStreamPublishTarget* target)
{
    Mutex::AutoLock lock(g_ListMutex);
    g_PublishTarget = target;
}

// ---------------------------------------------------------------------------
// Chunk pool

WebStreamLoader::Chunk* WebStreamLoader::TakeChunk()
{
    {
        Mutex::AutoLock lock(g_PoolMutex);
        if (g_ChunkPool != nullptr && !g_ChunkPool->empty())
        {
            Chunk* chunk = static_cast<Chunk*>(g_ChunkPool->back());
            g_ChunkPool->pop_back();
            // A recycled chunk still holds old bytes; only those below fill count.
            chunk->fill = 0;
            return chunk;
        }
    }
    Chunk* chunk = new Chunk;
    chunk->fill = 0;
    return chunk;
}

void WebStreamLoader::ReturnChunk(Chunk* chunk)
{
    Mutex::AutoLock lock(g_PoolMutex);
    if (g_ChunkPool == nullptr)
        g_ChunkPool = new std::vector<void*>();
    // The cap bounds the memory kept for reuse; chunks beyond it are freed at once.
    if (g_ChunkPool->size() < static_cast<size_t>(kWebStreamChunkPoolSize))
        g_ChunkPool->push_back(chunk);
    else
        delete chunk;
}

// ---------------------------------------------------------------------------
// Life cycle

WebStreamLoader::WebStreamLoader(const std::string& cacheURL, int cacheVersion, uint32_t crc)
    : m_CacheURL(cacheURL),
      m_CacheVersion(cacheVersion),
      m_CRC(crc)
{
    {
        Mutex::AutoLock lock(g_ListMutex);
        if (g_Loaders == nullptr)
            g_Loaders = new std::vector<WebStreamLoader*>();
        g_Loaders->push_back(this);
        m_InList = true;
    }
    m_Thread.SetName("OrvexWebStream");
    // Started last, because the new thread may use the members immediately.
    m_Thread.Run(&WebStreamLoader::LoaderThread, this);
}

WebStreamLoader::~WebStreamLoader()
{
    // The thread must be gone before the stream and the queued chunks it works on are freed.
    m_Thread.WaitForExit(true);
    delete m_Stream;
    m_Stream = nullptr;
    Mutex::AutoLock lock(m_QueueMutex);
    for (Chunk* chunk : m_Queue)
        ReturnChunk(chunk);
    m_Queue.clear();
}

void WebStreamLoader::Retain()
{
    Mutex::AutoLock lock(g_ListMutex);
    ++m_ReferenceCount;
}

void WebStreamLoader::Release()
{
    {
        Mutex::AutoLock lock(g_ListMutex);
        // The last decrement and the removal share one lock, so UpdateWebStreams, which holds it
        // for a whole pass, cannot reach a loader that is about to be deleted.
        if (--m_ReferenceCount > 0)
            return;
        // Out of the list before the join: the loader thread may need the
        // list mutex to finish creating its stream.
        RemoveFromList(this);
        m_InList = false;
    }
    delete this;
}

void CleanupWebStreams()
{
    std::vector<WebStreamLoader*> loaders;
    {
        Mutex::AutoLock lock(g_ListMutex);
        // The list is emptied under the lock but the threads are joined outside it, since one may
        // be waiting for this mutex in CreateStream. The loaders are not deleted here; that stays
        // with Release.
        if (g_Loaders != nullptr)
            loaders.swap(*g_Loaders);
        for (WebStreamLoader* loader : loaders)
            loader->m_InList = false;
    }
    for (WebStreamLoader* loader : loaders)
    {
        loader->m_Thread.WaitForExit(true);
    }
    {
        // Emptied after the joins, because a running loader thread would still return chunks to
        // the pool.
        Mutex::AutoLock lock(g_PoolMutex);
        if (g_ChunkPool != nullptr)
        {
            for (void* chunk : *g_ChunkPool)
                delete static_cast<WebStreamLoader::Chunk*>(chunk);
            delete g_ChunkPool;
            g_ChunkPool = nullptr;
        }
    }
    ReleaseWebStreamLzmaBuffer();
}

// ---------------------------------------------------------------------------
// Feeding (request thread)

void WebStreamLoader::Feed(const uint8_t* bytes, size_t length, bool last)
{
    // Calls must come from one thread at a time: the tail chunk is off the queue while it is being
    // filled, and a second feeder could put bytes out of order.
    while (length > 0)
    {
        Chunk* chunk = nullptr;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            // A tail chunk with room is topped up first. Taking it off the queue keeps the loader
            // thread from grabbing it during the copy, which runs without the lock.
            if (!m_Queue.empty() && m_Queue.back()->fill < kWebStreamChunkSize)
            {
                chunk = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (chunk == nullptr)
        {
            // Counted before the wait, so the chunk that would exceed the limit holds the feed
            // back until Run has finished an earlier one. A failed loader stops draining the
            // queue, hence the m_Failed test that ends the wait.
            ++m_ChunksInFlight;
            while (m_ChunksInFlight.load() > kWebStreamMaxChunksInFlight && !m_Failed.load())
                Thread::Sleep(kWaitStep);
            if (m_Failed.load())
            {
                // Takes back the count for a chunk that was not used; the remaining bytes are
                // dropped.
                --m_ChunksInFlight;
                return;
            }
            chunk = TakeChunk();
        }
        const size_t piece = std::min(length, kWebStreamChunkSize - chunk->fill);
        std::memcpy(chunk->data + chunk->fill, bytes, piece);
        chunk->fill += piece;
        bytes += piece;
        length -= piece;
        // Queued after the copy, so the loader thread sees bytes and fill that agree.
        Mutex::AutoLock lock(m_QueueMutex);
        m_Queue.push_back(chunk);
    }
    if (last)
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Set under the queue lock that Run holds when it tests for the end, after the last chunk
        // was queued. An empty queue with this flag therefore means that nothing is left to come.
        m_AllDataReceived = true;
    }
}

// ---------------------------------------------------------------------------
// Loader thread

void* WebStreamLoader::LoaderThread(void* loader)
{
    static_cast<WebStreamLoader*>(loader)->Run();
    return nullptr;
}

void WebStreamLoader::Run()
{
    while (!m_Thread.IsQuitSignaled())
    {
        Chunk* chunk = nullptr;
        bool finish = false;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            // Empty with more data to come leaves both chunk and finish unset, and the loop
            // sleeps.
            if (m_Queue.empty())
                finish = m_AllDataReceived.load();
            else if (m_Queue.front()->fill == kWebStreamChunkSize || m_AllDataReceived.load())
            {
                // A partly filled chunk may still grow until the last byte has come.
                chunk = m_Queue.front();
                m_Queue.pop_front();
            }
        }
        if (finish)
        {
            Finish();
            return;
        }
        if (chunk == nullptr)
        {
            Thread::Sleep(kWaitStep);
            continue;
        }
        // Decoding runs without the queue lock, so Feed can go on adding chunks meanwhile.
        const bool ok = ProcessChunk(chunk->data, chunk->fill);
        ReturnChunk(chunk);
        // Opens a slot for a Feed call waiting at the limit.
        --m_ChunksInFlight;
        if (!ok)
            return;
    }
    // Reached only through the quit signal; the other exits have already finished or failed the
    // stream.
    if (m_Stream != nullptr)
        m_Stream->Abort();
}

void WebStreamLoader::Fail(const std::string& error)
{
    // The text is stored before the flag, so a thread that sees m_Failed finds the message
    // complete.
    m_Error = error;
    m_Failed = true;
}

bool WebStreamLoader::CreateStream()
{
    // Update reads m_Stream under this mutex, so it sees either null or a stream that is fully set
    // up.
    Mutex::AutoLock lock(g_ListMutex);
    FileStream* stream = nullptr;
    if (m_Header.IsCompressed())
    {
        if (m_CacheURL.empty())
            stream = new CompressedFileStreamMemory();
        else
            stream = new CompressedFileStreamDiskCache(m_CacheURL, m_CacheVersion);
    }
    else
    {
        // A stored file's size is only known from its header.
        if (m_Header.completeFileSize < m_Header.headerSize)
        {
            Fail("Invalid Orvex Web File (File size in header is smaller than the header).");
            return false;
        }
        // With completeFileSize 1000 and headerSize 60 the stream expects 940 bytes. The check
        // above keeps the unsigned subtraction from wrapping; it also rejects a stored file of
        // format version 1 with a nonzero headerSize, as its completeFileSize is 0.
        const uint32_t size = m_Header.completeFileSize - m_Header.headerSize;
        if (m_CacheURL.empty())
            stream = new UncompressedFileStream(size);
        else
            stream = new UncompressedFileStreamDiskCache(m_CacheURL, m_CacheVersion, size);
    }
    // Has to precede the first ProcessData call, which follows once this method returns.
    stream->SetExpectedCRC(m_CRC);
    m_Stream = stream;
    return true;
}

bool WebStreamLoader::ProcessChunk(const uint8_t* data, size_t length)
{
    size_t offset = 0;
    if (!m_HeaderParsed.load())
    {
        // The whole header must lie in the first chunk. Run hands that over when it is full or the
        // feed has ended, so a request for more data is a failure here as well.
        if (ParseWebHeader(m_Header, data, data + length) != kWebHeaderComplete)
        {
            Fail("Invalid Orvex Web File (Can't parse header).");
            return false;
        }
        offset = m_Header.headerSize;
        m_HeaderParsed = true;
    }

    bool createdForThisChunk = false;
    if (m_Stream == nullptr)
    {
        if (!CreateStream())
            return false;
        createdForThisChunk = true;
    }
    m_Stream->ProcessData(data + offset, length - offset);
    // The fallback is limited to the chunk that created the stream, because its bytes are still at
    // hand to be replayed. Earlier chunks have gone back to the pool and could not be decoded
    // again.
    if (!m_Stream->GetError().empty() && createdForThisChunk && !m_CacheURL.empty())
    {
        // The cache cannot take this download (full, unwritable, a directory
        // it cannot store): carry on in memory without caching.
        m_Stream->Abort();
        {
            // Update may be using the old stream on another thread and holds this mutex while it
            // does. Clearing m_CacheURL makes CreateStream choose a memory stream.
            Mutex::AutoLock lock(g_ListMutex);
            delete m_Stream;
            m_Stream = nullptr;
            m_CacheURL.clear();
        }
        if (!CreateStream())
            return false;
        m_Stream->ProcessData(data + offset, length - offset);
    }
    // Covers the first attempt and the retry alike, so data that fails in memory too ends the
    // load.
    if (!m_Stream->GetError().empty())
    {
        Fail(m_Stream->GetError());
        m_Stream->Abort();
        return false;
    }
    // Includes the header bytes of the first chunk, unlike the stream's own processed size.
    m_TotalProcessed += length;
    return true;
}

void WebStreamLoader::Finish()
{
    // No stream at this point means that the feed ended without delivering a byte.
    if (m_Stream == nullptr)
    {
        Fail("Invalid Orvex Web File (Can't parse header).");
        m_Finished = true;
        return;
    }
    // A stream expecting 940 bytes that got 900 ends here as a cut transfer.
    if (m_Stream->GetProcessedSize() != m_Stream->GetTotalSize() && !m_Failed.load())
    {
        Fail("Bad file length.");
        m_Finished = true;
        m_Stream->Abort();
        return;
    }
    m_Stream->Complete();
    if (!m_Stream->GetError().empty())
        Fail(m_Stream->GetError());
    // Set after a possible Fail, so whoever sees m_Finished also sees the failure.
    m_Finished = true;
}

// ---------------------------------------------------------------------------
// Main thread

bool WebStreamLoader::IsDone() const
{
    // Failure counts as done, so a true result does not by itself mean success.
    if (m_Failed.load())
        return true;
    // m_Done changes only in Update; without a failure, polling this alone does not make it true.
    // With a CRC the loader must also have finished.
    if (m_CRC == 0 || m_Finished.load())
        return m_Done.load();
    return false;
}

void WebStreamLoader::Update()
{
    // Held throughout, so ProcessChunk cannot swap the stream out during the update.
    Mutex::AutoLock lock(g_ListMutex);
    FileStream* stream = m_Stream;
    if (m_Failed.load() || stream == nullptr)
        return;
    // With a CRC nothing counts before the whole content has been checked.
    if (m_CRC != 0 && !m_Finished.load())
        return;

    const uint64_t processed = stream->GetProcessedSize();
    int count = m_CompletedLevels;
    // Stops at the first level not fully decoded: ends of 100, 250 and 400 with 300 bytes
    // processed give a count of 2.
    while (count < static_cast<int>(m_Header.levelEnds.size()) && m_Header.levelEnds[count] <= processed)
        ++count;
    if (count != m_CompletedLevels)
    {
        // Levels of a disk stream are not counted until the whole file has been finished.
        if (stream->IsDiskKind())
        {
            if (!m_Finished.load())
                return;
        }
        else
        {
            // m_CompletedLevels is still unchanged here, so the next Update tries again.
            if (!stream->ParseDirectoryFromBlocks(false))
                return;
            WebStreamPublishTarget* target = g_PublishTarget;
            if (m_PublishFiles.load() && target != nullptr)
            {
                target->Lock();
                {
                    Mutex::AutoLock streamLock(stream->GetMutex());
                    for (const FileStream::Entry& entry : stream->GetDirectory())
                    {
                        // The directory is walked from its start whenever more levels complete, so
                        // files published earlier are passed over. Entries without blocks are
                        // skipped.
                        if (entry.blocks != nullptr && !target->IsStreamLoaded(entry.name))
                            target->LoadFromMemory(entry.name, *entry.blocks, entry.start, entry.end);
                    }
                }
                target->Unlock();
            }
        }
        m_CompletedLevels = count;
    }
    // With 2 levels completed, a levelsNeeded of 1 is met although others are still decoding.
    m_Done = m_CompletedLevels >= static_cast<int>(m_Header.levelsNeeded);
    // Once the last level is counted there is nothing left to update, so UpdateWebStreams stops
    // visiting this loader. The caller's reference is not affected.
    if (m_CompletedLevels == static_cast<int>(m_Header.levelEnds.size()) && m_InList)
    {
        RemoveFromList(this);
        m_InList = false;
    }
}

void WebStreamLoader::WaitForCompletion()
{
    // Waits without asking the thread to quit, so queued data is still decoded. Unless the load
    // fails, the feed must have ended, or this does not return.
    m_Thread.WaitForExit(false);
    Update();
}

void UpdateWebStreams()
{
    // Update locks the same mutex again, so this relies on a mutex its owner may lock twice.
    Mutex::AutoLock lock(g_ListMutex);
    if (g_Loaders == nullptr)
        return;
    // A copy, because Update can remove its loader from g_Loaders during the loop.
    const std::vector<WebStreamLoader*> loaders = *g_Loaders;
    for (WebStreamLoader* loader : loaders)
        loader->Update();
}
