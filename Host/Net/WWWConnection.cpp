#include "Host/Net/WWWConnection.h"

#include <strings.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "Host/Net/HTTPStatusText.h"
#include "Host/Net/Internal/CurlTransfer.h"
#include "Host/Net/Internal/ReceiveBuffer.h"

typedef std::chrono::steady_clock Clock;

struct WWWConnection
{
    WWWConnectionClient* client = nullptr; // null once destroyed
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    URLCredentials address;
    NetInternal::ReceiveBuffer data;
    // The current response's headers, duplicates joined with ", " as the
    // platform's dictionary does.
    std::vector<std::pair<std::string, std::string>> headers;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Clock::time_point lastActivity;
    uint64_t uploaded = 0;
    uint64_t uploadTotal = 0;
    bool uploadChanged = false;
    size_t reportedSize = 0;
    bool bodyStarted = false;   // the final response's body began (its headers are complete)
    bool refusedStatus = false; // the final status is outside 200..299
    uint64_t bodyLimit = 0;     // what the body may take in memory
    bool bodyTooLarge = false;
    bool responseDelivered = false;
    bool transferDone = false; // curl reported the end
    CURLcode result = CURLE_OK;
    bool inMulti = false;
    bool ended = false; // the client heard the last callback, or was destroyed
    bool abortRequested = false;
};

namespace
{
struct PumpState
{
    CURLM* multi = nullptr;
    std::vector<WWWConnection*> connections;
    std::thread::id owner;
    bool pumping = false;
    int appliedPerHostLimit = -1;
};

// The list alone: a frame's pump and count with no request ask nothing of curl
// (and do not open it).
PumpState& Pumps()
{
    static PumpState state;
    return state;
}

PumpState& State()
{
    PumpState& state = Pumps();
    if (state.multi == nullptr)
    {
        NetInternal::EnsureCurlInitialized();
        state.multi = NetInternal::Curl().multiInit();
        state.owner = std::this_thread::get_id();
    }
    assert(state.owner == std::this_thread::get_id() && "web requests belong to the main thread");
    return state;
}

void ApplyMultiSettings(PumpState& state)
{
    const int perHost = GetHTTPTransferSettings().maxConnectionsPerHost;
    if (perHost == state.appliedPerHostLimit)
        return;
    NetInternal::Curl().multiSetopt(state.multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(perHost));
    state.appliedPerHostLimit = perHost;
}

void EndTransfer(WWWConnection* connection)
{
    connection->ended = true;
    if (connection->inMulti)
    {
        NetInternal::Curl().multiRemoveHandle(State().multi, connection->easy);
        connection->inMulti = false;
    }
}

void Free(WWWConnection* connection)
{
    if (connection->easy != nullptr)
        NetInternal::Curl().easyCleanup(connection->easy);
    NetInternal::Curl().slistFreeAll(connection->headerList);
    delete connection;
}

bool IsHTTP(WWWConnection* connection)
{
    char* scheme = nullptr;
    NetInternal::Curl().easyGetinfo(connection->easy, CURLINFO_SCHEME, &scheme);
    return NetInternal::IsHTTPScheme(scheme);
}

long FinalStatus(WWWConnection* connection)
{
    long status = 0;
    NetInternal::Curl().easyGetinfo(connection->easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

size_t OnBody(char* bytes, size_t size, size_t count, void* user)
{
    WWWConnection* connection = static_cast<WWWConnection*>(user);
    const size_t length = size * count;
    connection->lastActivity = Clock::now();
    if (!connection->bodyStarted)
    {
        connection->bodyStarted = true;
        const long status = FinalStatus(connection);
        connection->refusedStatus = IsHTTP(connection) && (status < 200 || status > 299);
        if (!connection->refusedStatus)
        {
            curl_off_t expected = -1;
            NetInternal::Curl().easyGetinfo(connection->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
            if (expected > 0 && uint64_t(expected) > connection->bodyLimit)
            {
                connection->bodyTooLarge = true;
                return 0;
            }
            // A length the server merely claims reserves at most this much up front.
            const curl_off_t kMaxReserve = 256 << 20;
            connection->data.Reserve(expected > 0 ? size_t(std::min(expected, kMaxReserve)) : 1024);
        }
    }
    // A refused status collects no body: returning short ends the transfer.
    if (connection->refusedStatus)
        return 0;
    if (length > connection->bodyLimit - connection->data.Size())
    {
        connection->bodyTooLarge = true;
        connection->data.Clear();
        return 0;
    }
    // Out of memory ends the transfer as a write failure.
    return connection->data.Append(reinterpret_cast<const uint8_t*>(bytes), length) ? length : 0;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

size_t OnHeader(char* bytes, size_t size, size_t count, void* user)
{
    WWWConnection* connection = static_cast<WWWConnection*>(user);
    const size_t length = size * count;
    connection->lastActivity = Clock::now();
    std::string line(bytes, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // Each response (redirect, challenge, the final one) starts afresh.
    if (line.compare(0, 5, "HTTP/") == 0)
    {
        connection->headers.clear();
        return length;
    }
    if (line.empty())
        return length;
    if ((line[0] == ' ' || line[0] == '\t') && !connection->headers.empty())
    {
        connection->headers.back().second.append(" ").append(Trim(line));
        return length;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0)
        return length;
    const std::string name = line.substr(0, colon);
    const std::string value = Trim(line.substr(colon + 1));
    for (auto& header : connection->headers)
    {
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0)
        {
            header.second.append(", ").append(value);
            return length;
        }
    }
    connection->headers.emplace_back(name, value);
    return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    WWWConnection* connection = static_cast<WWWConnection*>(user);
    if (uint64_t(uploaded) != connection->uploaded || uint64_t(uploadTotal) != connection->uploadTotal)
    {
        connection->uploaded = uint64_t(uploaded);
        connection->uploadTotal = uint64_t(uploadTotal);
        connection->uploadChanged = true;
        connection->lastActivity = Clock::now();
    }
    return 0;
}

WWWConnection* Start(WWWConnectionClient* client, const WWWHeaderMap& headers, const char* url, const void* body,
                     size_t length, bool post)
{
    PumpState& state = State();
    ApplyMultiSettings(state);
    WWWConnection* connection = new WWWConnection();
    connection->client = client;
    connection->address = SplitURLCredentials(url != nullptr ? url : "");
    connection->easy = NetInternal::Curl().easyInit();
    connection->lastActivity = Clock::now();
    if (connection->easy == nullptr)
    {
        // Reported at the next pump like any other failure.
        connection->transferDone = true;
        connection->result = CURLE_OUT_OF_MEMORY;
        state.connections.push_back(connection);
        return connection;
    }
    CURL* easy = connection->easy;
    const HTTPTransferSettings settings = GetHTTPTransferSettings();
    NetInternal::ConfigureTransfer(easy, connection->address, settings, connection->errorBuffer);
    connection->bodyLimit = settings.maxBodyBytesInMemory;
    if (connection->bodyLimit < SIZE_MAX)
        connection->data.SetGrowthCeiling(size_t(connection->bodyLimit));
    for (const auto& header : headers)
    {
        if (post && strcasecmp(header.first.c_str(), "Content-Length") == 0)
            continue;
        // "Name;" is curl's spelling of a header with an empty value.
        const std::string line = header.second.empty() ? header.first + ";" : header.first + ": " + header.second;
        connection->headerList = NetInternal::Curl().slistAppend(connection->headerList, line.c_str());
    }
    // The body goes out at once, without waiting for a go-ahead.
    connection->headerList = NetInternal::Curl().slistAppend(connection->headerList, "Expect:");
    NetInternal::Curl().easySetopt(easy, CURLOPT_HTTPHEADER, connection->headerList);
    if (post)
    {
        NetInternal::Curl().easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(length));
        NetInternal::Curl().easySetopt(easy, CURLOPT_COPYPOSTFIELDS, body);
    }
    NetInternal::Curl().easySetopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    NetInternal::Curl().easySetopt(easy, CURLOPT_WRITEDATA, connection);
    NetInternal::Curl().easySetopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    NetInternal::Curl().easySetopt(easy, CURLOPT_HEADERDATA, connection);
    NetInternal::Curl().easySetopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    NetInternal::Curl().easySetopt(easy, CURLOPT_XFERINFODATA, connection);
    NetInternal::Curl().easySetopt(easy, CURLOPT_NOPROGRESS, 0L);
    NetInternal::Curl().easySetopt(easy, CURLOPT_PRIVATE, connection);
    if (NetInternal::Curl().multiAddHandle(state.multi, easy) == CURLM_OK)
        connection->inMulti = true;
    else
    {
        connection->transferDone = true;
        connection->result = CURLE_FAILED_INIT;
    }
    state.connections.push_back(connection);
    return connection;
}

std::string HeaderText(const WWWConnection* connection)
{
    std::string text;
    text.reserve(1024);
    for (const auto& header : connection->headers)
        text += header.first + ": " + header.second + "\n";
    return text;
}

bool Alive(const WWWConnection* connection)
{
    return connection->client != nullptr && !connection->ended;
}

void DeliverResponse(WWWConnection* connection)
{
    connection->responseDelivered = true;
    const bool http = IsHTTP(connection);
    const long status = http ? FinalStatus(connection) : 200;
    curl_off_t length = -1;
    NetInternal::Curl().easyGetinfo(connection->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    const uint64_t expected = length > 0 ? uint64_t(length) : 0;
    const std::string headers = http ? HeaderText(connection) : std::string();
    if (http && (status < 200 || status > 299))
    {
        connection->data.Clear();
        EndTransfer(connection);
        connection->client->WWWDidFailWithStatus(int(status), HTTPStatusText(int(status)).c_str());
        // The response is reported even after the refusal, as the platform does.
        if (connection->client != nullptr)
            connection->client->WWWDidReceiveResponse(int(status), expected, headers.c_str());
        return;
    }
    connection->client->WWWDidReceiveResponse(int(status), expected, http ? headers.c_str() : nullptr);
}

// Upload progress, then the response once its body began, then new data.
void DeliverProgress(WWWConnection* connection)
{
    if (connection->uploadChanged)
    {
        connection->uploadChanged = false;
        connection->client->WWWDidSendBodyData(connection->uploaded, connection->uploadTotal);
        if (!Alive(connection))
            return;
    }
    if (!connection->responseDelivered && connection->bodyStarted)
    {
        DeliverResponse(connection);
        if (!Alive(connection))
            return;
    }
    if (connection->responseDelivered && connection->data.Size() > connection->reportedSize)
    {
        connection->reportedSize = connection->data.Size();
        curl_off_t length = -1;
        NetInternal::Curl().easyGetinfo(connection->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        connection->client->WWWDidReceiveData(connection->data.Size(), length > 0 ? uint64_t(length) : 0);
    }
}

void Complete(WWWConnection* connection)
{
    if (connection->result == CURLE_OK || connection->refusedStatus)
    {
        if (!connection->responseDelivered)
        {
            DeliverResponse(connection);
            if (!Alive(connection))
                return;
        }
        EndTransfer(connection);
        connection->client->WWWDidFinishLoading();
        return;
    }
    const std::string error =
        connection->bodyTooLarge
            ? NetInternal::DescribeBodyTooLarge(connection->bodyLimit)
            : NetInternal::DescribeCurlError(connection->result, connection->errorBuffer, connection->easy);
    EndTransfer(connection);
    connection->client->WWWDidFail(error.c_str());
}

void Fail(WWWConnection* connection, const char* error)
{
    EndTransfer(connection);
    connection->client->WWWDidFail(error);
}

void RemoveDestroyed(PumpState& state)
{
    auto& list = state.connections;
    auto kept = std::stable_partition(list.begin(), list.end(), [](WWWConnection* c) { return c->client != nullptr; });
    for (auto it = kept; it != list.end(); ++it)
        Free(*it);
    list.erase(kept, list.end());
}
} // namespace

WWWConnection* WWWConnectionStartGet(WWWConnectionClient* client, const WWWHeaderMap& headers, const char* url)
{
    return Start(client, headers, url, nullptr, 0, false);
}

WWWConnection* WWWConnectionStartPost(WWWConnectionClient* client, const WWWHeaderMap& headers, const char* url,
                                      const void* body, size_t length)
{
    return Start(client, headers, url, body, length, true);
}

void WWWConnectionDestroy(WWWConnection* connection)
{
    if (connection == nullptr)
        return;
    PumpState& state = State();
    EndTransfer(connection);
    connection->client = nullptr;
    // Inside a pump the list is being walked: it drops the connection when done.
    if (!state.pumping)
        RemoveDestroyed(state);
}

const uint8_t* WWWConnectionGetBytes(WWWConnection* connection)
{
    return connection->data.Data();
}

size_t WWWConnectionGetLength(WWWConnection* connection)
{
    return connection->data.Size();
}

const char* WWWConnectionGetURL(WWWConnection* connection)
{
    return connection->address.url.c_str();
}

void WWWConnectionRequestAbort(WWWConnection* connection)
{
    connection->abortRequested = true;
}

void WWWConnectionPump(int waitMilliseconds)
{
    if (Pumps().connections.empty())
        return;
    PumpState& state = State();
    if (state.pumping)
        return;
    ApplyMultiSettings(state);
    state.pumping = true;
    const std::vector<WWWConnection*> snapshot = state.connections;

    // A stopped request ends at once, without waiting for its next bytes.
    for (WWWConnection* connection : snapshot)
        if (Alive(connection) && connection->abortRequested)
            Fail(connection, kWWWCancelledText);

    if (waitMilliseconds > 0)
        NetInternal::Curl().multiPoll(state.multi, nullptr, 0, waitMilliseconds, nullptr);
    int running = 0;
    NetInternal::Curl().multiPerform(state.multi, &running);
    int queued = 0;
    while (CURLMsg* message = NetInternal::Curl().multiInfoRead(state.multi, &queued))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        WWWConnection* connection = nullptr;
        NetInternal::Curl().easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &connection);
        if (connection != nullptr)
        {
            connection->transferDone = true;
            connection->result = message->data.result;
        }
    }

    const HTTPTransferSettings settings = GetHTTPTransferSettings();
    const Clock::time_point now = Clock::now();
    for (WWWConnection* connection : snapshot)
    {
        if (!Alive(connection))
            continue;
        DeliverProgress(connection);
        if (!Alive(connection))
            continue;
        if (connection->transferDone)
            Complete(connection);
        else if (now - connection->lastActivity > std::chrono::milliseconds(settings.idleTimeoutMilliseconds))
            Fail(connection, NetInternal::kTimedOutText);
    }
    state.pumping = false;
    RemoveDestroyed(state);
}

int WWWConnectionActiveCount()
{
    PumpState& state = Pumps();
    return int(std::count_if(state.connections.begin(), state.connections.end(), &Alive));
}
