/*
 * Holds what transfers have in common: the process-wide limits, curl's one-time start, the options
 * of an easy handle and the wording of failures. A transfer calls EnsureCurlInitialized, creates
 * its handle, takes a copy of the settings and passes both to ConfigureTransfer. If it fails,
 * DescribeCurlError turns curl's code, the error buffer and, where given, the handle into the
 * message for the user. The settings are guarded by a mutex, and readers get a copy, so a later
 * change does not reach a transfer already configured.
 */
#include "Host/Net/Internal/CurlTransfer.h"

#include <strings.h>

#include <mutex>

namespace
{
std::mutex g_SettingsMutex;
HTTPTransferSettings g_Settings;

// Local files stay readable by address; a redirect may lead only to the web.
const char kAllowedSchemes[] = "http,https,file";
const char kRedirectSchemes[] = "http,https";
// Larger reads cut the per-call overhead of big downloads.
const long kReceiveBufferBytes = 512 * 1024;
} // namespace

HTTPTransferSettings GetHTTPTransferSettings()
{
    std::lock_guard<std::mutex> lock(g_SettingsMutex);
    return g_Settings;
}

void SetHTTPTransferSettings(const HTTPTransferSettings& settings)
{
    std::lock_guard<std::mutex> lock(g_SettingsMutex);
    g_Settings = settings;
}

namespace NetInternal
{
void EnsureCurlInitialized()
{
    static std::once_flag once;
    // Belongs before the first easyInit. Threads that arrive together wait here until the one
    // start has finished.
    std::call_once(once, [] { NetInternal::Curl().globalInit(CURL_GLOBAL_DEFAULT); });
}

void ConfigureTransfer(CURL* easy, const URLCredentials& address, const HTTPTransferSettings& settings,
                       char* errorBuffer)
{
    // DescribeCurlError appends the buffer when its first byte is not zero, so it must start out
    // empty in case curl writes nothing.
    errorBuffer[0] = '\0';
    NetInternal::Curl().easySetopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    NetInternal::Curl().easySetopt(easy, CURLOPT_URL, address.url.c_str());
    NetInternal::Curl().easySetopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedSchemes);
    NetInternal::Curl().easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectSchemes);
    NetInternal::Curl().easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // The option call is variadic and curl reads a long, so the int settings are converted
    // explicitly; nothing would convert them otherwise.
    NetInternal::Curl().easySetopt(easy, CURLOPT_MAXREDIRS, long(settings.maxRedirects));
    NetInternal::Curl().easySetopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    NetInternal::Curl().easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to name the host that was asked for, in addition to the chain
    // check above.
    NetInternal::Curl().easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    NetInternal::Curl().easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(settings.connectTimeoutMilliseconds));
    // Keeps curl from using signals for its timeouts, which would disturb a process with several
    // threads.
    NetInternal::Curl().easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    NetInternal::Curl().easySetopt(easy, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    // One of the two is enough: a user without a password, or the reverse, still counts as
    // credentials.
    if (!address.user.empty() || !address.password.empty())
    {
        NetInternal::Curl().easySetopt(easy, CURLOPT_USERNAME, address.user.c_str());
        NetInternal::Curl().easySetopt(easy, CURLOPT_PASSWORD, address.password.c_str());
        // Any method the server offers, but only once it asks: the first
        // request goes out without credentials.
        NetInternal::Curl().easySetopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
    }
}

std::string DescribeBodyTooLarge(uint64_t limit)
{
    return "The response is larger than the " + std::to_string(limit) + " bytes a request may hold in memory.";
}

namespace
{
// A server answered: curl knows the address it connected to.
bool ReachedServer(CURL* easy)
{
    // A null handle counts as not reached, so callers that pass none get the plain text for the
    // code.
    char* address = nullptr;
    return easy != nullptr && NetInternal::Curl().easyGetinfo(easy, CURLINFO_PRIMARY_IP, &address) == CURLE_OK &&
           address != nullptr && address[0] != '\0';
}
} // namespace

std::string DescribeCurlError(CURLcode code, const char* detail, CURL* easy)
{
    // Bytes that are no HTTP response (curl takes them for HTTP/0.9, which it
    // does not accept) fail as an unsupported protocol too.
    if ((code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_WEIRD_SERVER_REPLY) && ReachedServer(easy))
        return "The server's reply is not HTTP.";
    switch (code)
    {
    case CURLE_OPERATION_TIMEDOUT:
        return kTimedOutText;
    case CURLE_COULDNT_RESOLVE_HOST:
        return "A server with the specified hostname could not be found.";
    case CURLE_COULDNT_CONNECT:
        return "Could not connect to the server.";
    case CURLE_TOO_MANY_REDIRECTS:
        return "too many HTTP redirects";
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return "unsupported URL";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case CURLE_FILE_COULDNT_READ_FILE:
        return "The requested file could not be read.";
    default:
        break;
    }
    // Codes without a text of their own get curl's, followed by the detail if there is one, as in
    // "text: detail". The cases above ignore detail.
    std::string text = NetInternal::Curl().easyStrerror(code);
    if (detail != nullptr && detail[0] != '\0')
        text += std::string(": ") + detail;
    return text;
}

bool IsHTTPScheme(const char* scheme)
{
    // Null is accepted and gives false, which covers callers whose scheme query left their pointer
    // unset.
    return scheme != nullptr && (strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0);
}
} // namespace NetInternal
