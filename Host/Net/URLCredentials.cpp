#include "Host/Net/URLCredentials.h"

#include <curl/curl.h>

#include "Host/Net/Internal/CurlTransfer.h"

namespace
{
std::string TakePart(CURLU* handle, CURLUPart part)
{
    char* text = nullptr;
    if (NetInternal::Curl().urlGet(handle, part, &text, CURLU_URLDECODE) != CURLUE_OK || text == nullptr)
        return std::string();
    std::string result = text;
    NetInternal::Curl().free(text);
    return result;
}
} // namespace

URLCredentials SplitURLCredentials(const std::string& url)
{
    URLCredentials result;
    result.url = url;
    NetInternal::EnsureCurlInitialized();
    CURLU* handle = NetInternal::Curl().url();
    if (handle == nullptr)
        return result;
    if (NetInternal::Curl().urlSet(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        char* user = nullptr;
        const bool hasUser =
            NetInternal::Curl().urlGet(handle, CURLUPART_USER, &user, 0) == CURLUE_OK && user != nullptr;
        NetInternal::Curl().free(user);
        char* password = nullptr;
        const bool hasPassword =
            NetInternal::Curl().urlGet(handle, CURLUPART_PASSWORD, &password, 0) == CURLUE_OK && password != nullptr;
        NetInternal::Curl().free(password);
        if (hasUser || hasPassword)
        {
            result.user = TakePart(handle, CURLUPART_USER);
            result.password = TakePart(handle, CURLUPART_PASSWORD);
            NetInternal::Curl().urlSet(handle, CURLUPART_USER, nullptr, 0);
            NetInternal::Curl().urlSet(handle, CURLUPART_PASSWORD, nullptr, 0);
            NetInternal::Curl().urlSet(handle, CURLUPART_OPTIONS, nullptr, 0);
            char* rebuilt = nullptr;
            if (NetInternal::Curl().urlGet(handle, CURLUPART_URL, &rebuilt, 0) == CURLUE_OK && rebuilt != nullptr)
                result.url = rebuilt;
            NetInternal::Curl().free(rebuilt);
        }
    }
    NetInternal::Curl().urlCleanup(handle);
    return result;
}
