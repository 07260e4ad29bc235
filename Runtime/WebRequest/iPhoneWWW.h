#pragma once

// The platform's web request: a WWW over one connection of the platform's
// HTTP layer (Host/Net). The connection keeps the received bytes; this object
// keeps the state the engine reads (done, error, headers, progress) and is
// called back by the connection during the main thread's pump.

#include "Host/Net/WWWConnection.h"
#include "Runtime/WebRequest/WWW.h"

class iPhoneWWW final : public WWW, private WWWConnectionClient
{
public:
    iPhoneWWW(const std::string& url, const uint8_t* postData, int postLength, const HeaderMap& headers, bool cached,
              int cacheVersion, uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override { return GetData(); }
    size_t GetSize() override;
    size_t GetPartialSize() override { return GetSize(); }
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override;
    const char* GetUrl() override;
    bool IsDownloadingDone() override { return m_Done; }
    void StopWebStreamThread() override;
    int GetType() const override { return kTypePlain; }
    bool IsRequestDone() override { return m_Done; }
    uint64_t GetExpectedSize() override;

private:
    ~iPhoneWWW() override;

    void WWWDidFailWithStatus(int status, const char* statusText) override;
    void WWWDidReceiveResponse(int status, uint64_t expectedLength, const char* headers) override;
    void WWWDidReceiveData(uint64_t received, uint64_t expectedLength) override;
    void WWWDidFail(const char* error) override;
    void WWWDidFinishLoading() override;
    void WWWDidSendBodyData(uint64_t written, uint64_t expected) override;

    WWWConnection* m_Connection = nullptr;
    double m_StartTime = 0.0;
    double m_ETA = 0.0;
    double m_UploadProgress = 0.0;
    uint64_t m_ExpectedLength = 0;
    bool m_Done = false;
    bool m_ResponseReceived = false;
};
