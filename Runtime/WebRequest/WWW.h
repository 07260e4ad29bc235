#pragma once

// The engine's web request: every HTTP download of the engine (scripts'
// requests, streamed downloads, coroutine waits) is one WWW. Reference
// counted: Create hands out the first reference; whoever else keeps the
// request (a waiting coroutine, a streaming clip) takes its own with Retain.
//
// When the received bytes turn out to be a web file ("OrvexWeb"/"OrvexRaw"),
// they are handed as they arrive to a web-stream loader of the asset system,
// which decodes them on its own thread; the request then counts as done only
// when the loader says so. Main thread, except Retain and Release.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class Object;
class WebStreamLoader;

class WWW
{
public:
    // Ordered by name, byte-wise; a later duplicate replaces an earlier one.
    typedef std::map<std::string, std::string> HeaderMap;

    enum
    {
        kSecurityPolicyAllowed = 1,
        kTypePlain = 1,
        kTypeCached = 2,
    };

    // Starts a request of url: a POST of postData when postLength is above 0,
    // else a GET (-1 means no body). Addresses starting with "http" carry the
    // engine's version header. Headers whose name or value could split the
    // request (line breaks, a colon in the name) are refused with an error
    // message. With cached, a web file goes through the download cache under
    // the version. The request is running when this returns.
    static WWW* Create(const char* url, const uint8_t* postData, int postLength, const HeaderMap& headers,
                       bool cached = false, int cacheVersion = 0, uint32_t crc = 0);

    // The headers a request of url sends: the caller's without those refused
    // above, and the version header on addresses starting with "http".
    static HeaderMap PrepareHeaders(const std::string& url, const HeaderMap& headers);

    void Retain();
    // The last release destroys the request (and stops its transfer).
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(); }

    // With a web-stream loader, the loader's answer; else IsRequestDone.
    bool IsDone() const;

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    // Seconds still to go; 0 when done.
    virtual double GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    // An unfinished request ends as a failure at the next pump.
    virtual void Cancel() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // Null while there is no error. A request without an error of its own
    // whose loader failed reports the loader's error and the address.
    virtual const char* GetError();
    virtual void SetError(const std::string& error);
    virtual const char* GetUrl() = 0;
    virtual std::string GetResponseHeaders();
    virtual bool IsDownloadingDone() = 0;
    // Waits for the loader's thread once every byte was handed to it, then
    // lets it publish what it holds. Nothing happens while bytes are still due.
    virtual void StopWebStreamThread() = 0;
    virtual int GetSecurityPolicy() const { return kSecurityPolicyAllowed; }
    virtual int GetType() const = 0;
    WebStreamLoader* GetWebStream() const { return m_WebStream; }
    virtual bool IsCached() const;
    virtual void SetThreadPriority(int priority);
    virtual bool IsRequestDone() = 0;
    // The response's length, else the size the web file's header announces, else 0.
    virtual uint64_t GetExpectedSize() = 0;

    // The audio clip streaming from this download; set and cleared by the clip.
    void* GetStreamingAudioClip() const { return m_StreamingAudioClip; }
    void SetStreamingAudioClip(void* clip) { m_StreamingAudioClip = clip; }

    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

protected:
    WWW(bool cached, int cacheVersion, uint32_t crc);
    // Gives back the loader's reference.
    virtual ~WWW();

    // After every piece of data, on failure and on completion: classifies the
    // bytes once and feeds a web file's loader what it has not seen yet.
    void FeedWebStream(bool finished);

    std::string m_Error;
    std::string m_ResponseHeaders;

private:
    WebStreamLoader* m_WebStream = nullptr;
    bool m_HeaderDecided = false;
    size_t m_BytesFed = 0;
    void* m_StreamingAudioClip = nullptr;
    bool m_Cached;
    int m_CacheVersion;
    uint32_t m_CRC;
    int m_ThreadPriority = 2;
    std::string m_LoaderError;
    std::atomic<int> m_ReferenceCount{1};
};

// Seconds left at the rate so far: elapsed raised to 0.1, remaining bytes not
// below 0. now and startTime in seconds.
double CalculateETA(uint64_t received, uint64_t expected, double startTime, double now);

typedef void DownloadCallback(Object* object, void* userData);
typedef void DownloadCleanup(void* userData);
// Calls callback(object, userData) once, in the first frame in which the
// request is done, then the cleanup. Holds a reference on the request until
// then. The wait belongs to the object: when it is destroyed first (or is
// null), only the cleanup runs.
void CallDelayedAfterDownload(WWW* www, DownloadCallback* callback, Object* object, void* userData,
                              DownloadCleanup* cleanup);
