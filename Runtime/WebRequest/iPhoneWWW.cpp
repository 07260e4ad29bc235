/*
 * Carries out a web request over one platform connection, which starts in the constructor and is
 * destroyed with the object. The connection's callbacks record response, progress, error and
 * completion, and pass data on to the web-stream loader. The getters read that recorded state or
 * ask the connection for its bytes.
 */
#include "Runtime/WebRequest/iPhoneWWW.h"

#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Serialize/WebFile/WebStreamLoader.h"

iPhoneWWW::iPhoneWWW(const std::string& url, const uint8_t* postData, int postLength, const HeaderMap& headers,
                     bool cached, int cacheVersion, uint32_t crc)
    : WWW(cached, cacheVersion, crc),
      m_StartTime(GetTimeSinceStartup())
{
    // An empty body goes out as a GET.
    if (postData != nullptr && postLength > 0)
        m_Connection = WWWConnectionStartPost(this, headers, url.c_str(), postData, size_t(postLength));
    else
        m_Connection = WWWConnectionStartGet(this, headers, url.c_str());
}

iPhoneWWW::~iPhoneWWW()
{
    // Ends the connection while this object is still whole, since the connection calls back into
    // it.
    WWWConnectionDestroy(m_Connection);
}

const uint8_t* iPhoneWWW::GetData()
{
    return WWWConnectionGetBytes(m_Connection);
}

size_t iPhoneWWW::GetSize()
{
    return WWWConnectionGetLength(m_Connection);
}

double iPhoneWWW::GetETA()
{
    return m_Done ? 0.0 : m_ETA;
}

void iPhoneWWW::Cancel()
{
    // m_Done stays false here; the abort is only requested.
    if (!m_Done)
        WWWConnectionRequestAbort(m_Connection);
}

float iPhoneWWW::GetProgress()
{
    if (m_Done)
        return 1.0f;
    // Without a known length progress stays at 0 until it jumps to 1 on completion.
    if (m_ExpectedLength == 0)
        return 0.0f;
    return float(double(GetSize()) / double(m_ExpectedLength));
}

float iPhoneWWW::GetUploadProgress()
{
    // A response counts as a finished upload, even if the last progress report was lower.
    return m_ResponseReceived ? 1.0f : float(m_UploadProgress);
}

const char* iPhoneWWW::GetUrl()
{
    return WWWConnectionGetURL(m_Connection);
}

void iPhoneWWW::StopWebStreamThread()
{
    WebStreamLoader* loader = GetWebStream();
    // The loader's thread ends once it has every byte; before that it would
    // wait for the rest, which only this thread's pump delivers.
    if (loader != nullptr && m_Done)
        loader->WaitForCompletion();
}

uint64_t iPhoneWWW::GetExpectedSize()
{
    if (m_ExpectedLength != 0)
        return m_ExpectedLength;
    WebStreamLoader* loader = GetWebStream();
    // The header's size becomes available only once the loader has parsed it, so the answer can
    // change from 0 during a download.
    if (loader != nullptr && loader->IsHeaderParsed())
        return loader->GetHeader().completeFileSize;
    return 0;
}

void iPhoneWWW::WWWDidFailWithStatus(int status, const char* statusText)
{
    m_Done = true;
    SetError(std::to_string(status) + ": " + statusText);
}

void iPhoneWWW::WWWDidReceiveResponse(int, uint64_t expectedLength, const char* headers)
{
    m_ResponseReceived = true;
    m_ExpectedLength = expectedLength;
    if (headers != nullptr)
        m_ResponseHeaders = headers;
}

void iPhoneWWW::WWWDidReceiveData(uint64_t received, uint64_t expectedLength)
{
    // Computed per piece of data, so the estimate stands still while nothing arrives.
    m_ETA = CalculateETA(received, expectedLength, m_StartTime, GetTimeSinceStartup());
    FeedWebStream(false);
}

void iPhoneWWW::WWWDidFail(const char* error)
{
    m_Done = true;
    SetError(error);
    // The loader must hear of the end here too, or it would wait for the rest and IsDone would
    // stay false.
    FeedWebStream(true);
}

void iPhoneWWW::WWWDidFinishLoading()
{
    m_Done = true;
    FeedWebStream(true);
}

void iPhoneWWW::WWWDidSendBodyData(uint64_t written, uint64_t expected)
{
    // 50 of 200 bytes gives 0.25; an expected size of 0 gives 0 instead of a division by zero.
    m_UploadProgress = expected > 0 ? double(float(double(written) / double(expected))) : 0.0;
}
