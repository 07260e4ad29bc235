/*
 * Runs one download to its end on the calling thread by driving a curl easy handle with two
 * callbacks. A FetchState on HTTPFetch's stack is their shared memory: OnBody judges the status at
 * the first piece and passes accepted bytes to the receiver, while OnProgress watches for silence.
 * Both stop a transfer through their return value, which curl reports merely as a failed transfer,
 * so they leave a flag saying why. HTTPFetch reads those flags after easyPerform, before it looks
 * at curl's own result.
 */
#include "Host/Net/HTTPFetch.h"

#include <chrono>

#include "Host/Net/HTTPStatusText.h"
#include "Host/Net/Internal/CurlTransfer.h"

namespace
{
typedef std::chrono::steady_clock Clock;

struct FetchState
{
    CURL* easy = nullptr;
    const HTTPReceiveFunction* receive = nullptr;
    bool started = false;
    bool refused = false;
    bool stoppedByReceiver = false;
    long status = 0;
    std::chrono::milliseconds idleTimeout{0};
    Clock::time_point lastActivity;
    curl_off_t lastReceived = 0;
    curl_off_t lastSent = 0;
    bool timedOut = false;
};

size_t OnBody(char* bytes, size_t size, size_t count, void* user)
{
    FetchState& state = *static_cast<FetchState*>(user);
    const size_t length = size * count;
    if (!state.started)
    {
        state.started = true;
        char* scheme = nullptr;
        NetInternal::Curl().easyGetinfo(state.easy, CURLINFO_SCHEME, &scheme);
        NetInternal::Curl().easyGetinfo(state.easy, CURLINFO_RESPONSE_CODE, &state.status);
        // A file address has no HTTP status and reports 0, so the range test counts only for HTTP
        // schemes.
        state.refused = NetInternal::IsHTTPScheme(scheme) && (state.status < 200 || state.status > 299);
    }
    // Returning less than length makes curl abort the transfer with a write error.
    if (state.refused)
        return 0;
    if (!(*state.receive)(reinterpret_cast<const uint8_t*>(bytes), length))
    {
        state.stoppedByReceiver = true;
        return 0;
    }
    return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent)
{
    FetchState& state = *static_cast<FetchState*>(user);
    const Clock::time_point now = Clock::now();
    // Bytes in either direction count as activity. With a timeout of 150 ms, a call 150 ms after
    // the last change still continues; the first one later than that stops the transfer.
    if (received != state.lastReceived || sent != state.lastSent)
    {
        state.lastReceived = received;
        state.lastSent = sent;
        state.lastActivity = now;
        return 0;
    }
    if (now - state.lastActivity > state.idleTimeout)
    {
        state.timedOut = true;
        return 1;
    }
    return 0;
}
} // namespace

bool HTTPFetch(const std::string& url, const HTTPReceiveFunction& receive, std::string& error)
{
    NetInternal::EnsureCurlInitialized();
    CURL* easy = NetInternal::Curl().easyInit();
    if (easy == nullptr)
    {
        // Without the library easyInit is a stub that returns null, and the text built here then
        // says that libcurl could not be loaded.
        error = NetInternal::DescribeCurlError(CURLE_OUT_OF_MEMORY, nullptr);
        return false;
    }
    const HTTPTransferSettings settings = GetHTTPTransferSettings();
    const URLCredentials address = SplitURLCredentials(url);
    char errorBuffer[CURL_ERROR_SIZE];
    NetInternal::ConfigureTransfer(easy, address, settings, errorBuffer);

    FetchState state;
    state.easy = easy;
    state.receive = &receive;
    state.idleTimeout = std::chrono::milliseconds(settings.idleTimeoutMilliseconds);
    state.lastActivity = Clock::now();
    NetInternal::Curl().easySetopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    NetInternal::Curl().easySetopt(easy, CURLOPT_WRITEDATA, &state);
    NetInternal::Curl().easySetopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    NetInternal::Curl().easySetopt(easy, CURLOPT_XFERINFODATA, &state);
    // Curl leaves the progress callback uncalled by default; without this line the idle timeout
    // would never fire.
    NetInternal::Curl().easySetopt(easy, CURLOPT_NOPROGRESS, 0L);

    const CURLcode result = NetInternal::Curl().easyPerform(easy);
    if (!state.started && result == CURLE_OK)
    {
        // An empty body: the status is known only now.
        char* scheme = nullptr;
        NetInternal::Curl().easyGetinfo(easy, CURLINFO_SCHEME, &scheme);
        NetInternal::Curl().easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &state.status);
        state.refused = NetInternal::IsHTTPScheme(scheme) && (state.status < 200 || state.status > 299);
    }
    // Must come before easyCleanup: the description may ask the handle which server it reached.
    const std::string failure = result != CURLE_OK ? NetInternal::DescribeCurlError(result, errorBuffer, easy) : "";
    NetInternal::Curl().easyCleanup(easy);

    // A refusal, a receiver's stop and an idle timeout all leave result unequal to CURLE_OK, so
    // the flags are tested first.
    if (state.refused)
    {
        error = std::to_string(state.status) + ": " + HTTPStatusText(int(state.status));
        return false;
    }
    if (state.stoppedByReceiver)
        return true;
    if (state.timedOut)
    {
        error = NetInternal::kTimedOutText;
        return false;
    }
    if (result != CURLE_OK)
    {
        error = failure;
        return false;
    }
    return true;
}
