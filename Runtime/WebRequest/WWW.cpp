/*
 * Implements the part of a web request that does not depend on the platform: reference counting,
 * header filtering, error reporting and the hand-over of received bytes to a web-stream loader.
 * Create returns a running request, whose subclass calls FeedWebStream as data arrives and when
 * the transfer ends. Once the bytes prove to be a web file, the loader decides when the request is
 * done and can supply its error. CallDelayedAfterDownload polls IsDone through the delayed call
 * manager and holds a reference meanwhile.
 */
#include "Runtime/WebRequest/WWW.h"

#include <algorithm>

#include "Host/Net/URLCredentials.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/WebFile/WebFileHeader.h"
#include "Runtime/Serialize/WebFile/WebStreamLoader.h"
#include "Runtime/WebRequest/iPhoneWWW.h"

namespace
{
const char kVersionHeader[] = "X-Orvex-Version";
const char kEngineVersion[] = "1.7.3r2";

// A name or value that could end the header line or start another one.
bool IsSafeHeader(const std::string& name, const std::string& value)
{
    // The NUL needs a search of its own, because a set given as a C string ends at its first NUL.
    // An empty name is refused too.
    if (name.empty() || name.find_first_of(":\r\n \t", 0) != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    // Values may hold colons and blanks: "a: b" passes, "a\r\nb" does not.
    return value.find_first_of("\r\n", 0) == std::string::npos && value.find('\0') == std::string::npos;
}

struct DownloadWait
{
    WWW* www;
    DownloadCallback* callback;
    Object* object;
    void* userData;
    DownloadCleanup* cleanup;
};

// Compares addresses, so cancelling one wait leaves other waits on the same object alone.
bool IsThisWait(void* userData, void* match)
{
    return userData == match;
}

// Runs as the delayed call's cleanup, whether the callback ran or the object went first. The
// release may destroy the request, so the caller's cleanup can rely on it only with a reference of
// its own.
void ReleaseDownloadWait(void* userData)
{
    DownloadWait* wait = static_cast<DownloadWait*>(userData);
    wait->www->Release();
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->userData);
    delete wait;
}

void PollDownload(Object* object, void* userData)
{
    // Cancelling at the end triggers the cleanup that deletes this wait, so nothing may touch it
    // after that.
    DownloadWait* wait = static_cast<DownloadWait*>(userData);
    if (!wait->www->IsDone())
        return;
    wait->callback(object, wait->userData);
    // The repeating entry goes, and its cleanup with it.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCalls(object->GetInstanceID(), &PollDownload, &IsThisWait, wait);
}
} // namespace

WWW::HeaderMap WWW::PrepareHeaders(const std::string& address, const HeaderMap& headers)
{
    // The version header is set after the caller's headers and replaces one of exactly the same
    // name.
    HeaderMap sent;
    for (const auto& header : headers)
    {
        if (IsSafeHeader(header.first, header.second))
            sent[header.first] = header.second;
        else
            ErrorString("The request header '" + header.first +
                        "' holds a line break or is no valid name; it was "
                        "not sent to " +
                        SplitURLCredentials(address).url);
    }
    // "https" begins with "http" too; other schemes and other cases do not get it.
    if (address.size() >= 4 && address.compare(0, 4, "http") == 0)
        sent[kVersionHeader] = kEngineVersion;
    return sent;
}

WWW* WWW::Create(const char* url, const uint8_t* postData, int postLength, const HeaderMap& headers, bool cached,
                 int cacheVersion, uint32_t crc)
{
    const std::string address = url != nullptr ? url : "";
    return new iPhoneWWW(address, postData, postLength, PrepareHeaders(address, headers), cached, cacheVersion, crc);
}

WWW::WWW(bool cached, int cacheVersion, uint32_t crc)
    : m_Cached(cached),
      m_CacheVersion(cacheVersion),
      m_CRC(crc)
{
}

WWW::~WWW()
{
    // The subclass destructor has already run and ended the connection, so no more data can arrive
    // for the loader.
    if (m_WebStream != nullptr)
        m_WebStream->ReleaseUsage();
}

void WWW::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_acq_rel);
}

void WWW::Release()
{
    // fetch_sub returns the count before the decrement, so exactly one caller sees 1 and deletes.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool WWW::IsDone() const
{
    if (m_WebStream != nullptr)
        return m_WebStream->IsDone();
    return const_cast<WWW*>(this)->IsRequestDone();
}

const char* WWW::GetError()
{
    // The request's own error wins over a loader failure, which may merely follow from the data
    // breaking off.
    if (!m_Error.empty())
        return m_Error.c_str();
    if (m_WebStream != nullptr && m_WebStream->HasFailed())
    {
        m_LoaderError = m_WebStream->GetError() + " URL: " + GetUrl();
        return m_LoaderError.c_str();
    }
    return nullptr;
}

void WWW::SetError(const std::string& error)
{
    m_Error = error;
}

std::string WWW::GetResponseHeaders()
{
    return m_ResponseHeaders;
}

bool WWW::IsCached() const
{
    if (m_WebStream != nullptr)
        return !m_WebStream->GetCacheURL().empty();
    return m_Cached;
}

void WWW::SetThreadPriority(int priority)
{
    // Kept as well as passed on, because the loader may not exist yet; FeedWebStream applies it on
    // creation.
    m_ThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->SetThreadPriority(priority);
}

// Suppose 20 bytes hold half a header: nothing is fed. At 500 bytes the header is complete and the
// loader gets all 500; at 800 it gets the 300 from offset 500.
void WWW::FeedWebStream(bool finished)
{
    if (!m_HeaderDecided)
    {
        LockPartialData();
        const uint8_t* bytes = GetPartialData();
        const size_t size = GetPartialSize();
        WebHeader header;
        // When more data is needed, the question stays open and the next call parses again from
        // the first byte.
        const int result = bytes != nullptr ? ParseWebHeader(header, bytes, bytes + size) : kWebHeaderNeedMoreData;
        UnlockPartialData();
        if (result == kWebHeaderNotWebFile)
            m_HeaderDecided = true;
        else if (result == kWebHeaderComplete)
        {
            m_WebStream = m_Cached ? new WebStreamLoader(GetUrl(), m_CacheVersion, m_CRC)
                                   : new WebStreamLoader(std::string(), 0, m_CRC);
            m_WebStream->SetThreadPriority(m_ThreadPriority);
            m_WebStream->AddUsage();
            m_HeaderDecided = true;
        }
    }
    if (m_WebStream == nullptr)
        return;
    LockPartialData();
    const size_t size = GetPartialSize();
    const uint8_t* bytes = GetPartialData();
    // The end is passed on even without new bytes, so the loader learns that nothing follows. The
    // partial size must not shrink, or the unsigned difference would wrap.
    if (size > m_BytesFed || finished)
        m_WebStream->FeedData(bytes != nullptr ? bytes + m_BytesFed : nullptr, size - m_BytesFed, finished);
    m_BytesFed = size;
    UnlockPartialData();
}

double CalculateETA(uint64_t received, uint64_t expected, double startTime, double now)
{
    // 200 of 1000 bytes after 2 s is 100 bytes per second, so the remaining 800 take 8 s. The
    // lower bound keeps the rate finite right after the start.
    const double elapsed = std::max(now - startTime, 0.1);
    const double remaining = expected > received ? double(expected - received) : 0.0;
    // No rate yet: nothing to estimate from.
    if (received == 0)
        return 0.0;
    return remaining / (double(received) / elapsed);
}

void CallDelayedAfterDownload(WWW* www, DownloadCallback* callback, Object* object, void* userData,
                              DownloadCleanup* cleanup)
{
    DownloadWait* wait = new DownloadWait{www, callback, object, userData, cleanup};
    // Taken before scheduling, because from then on the schedule owns the wait and its cleanup
    // gives this reference back.
    www->Retain();
    // Mode 10: from the next frame on, at most once per frame.
    ScheduleDelayedCall(&PollDownload, object != nullptr ? object->GetInstanceID() : 0, wait, 0.0f,
                        &ReleaseDownloadWait, -1.0f, NotBeforeNextFrame | RunAfterUpdate);
}
