#include "Host/Net/URLCredentials.h"

#include <curl/curl.h>

#include "Host/Net/Internal/CurlTransfer.h"

namespace
{
std::string TakePart(CURLU* handle, CURLUPart part)
{
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, CURLU_URLDECODE) != CURLUE_OK || text == nullptr)
        return std::string();
    std::string result = text;
    curl_free(text);
    return result;
}
} // namespace

URLCredentials SplitURLCredentials(const std::string& url)
{
    URLCredentials result;
    result.url = url;
    NetInternal::EnsureCurlInitialized();
    CURLU* handle = curl_url();
    if (handle == nullptr)
        return result;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        char* user = nullptr;
        const bool hasUser = curl_url_get(handle, CURLUPART_USER, &user, 0) == CURLUE_OK && user != nullptr;
        curl_free(user);
        char* password = nullptr;
        const bool hasPassword =
            curl_url_get(handle, CURLUPART_PASSWORD, &password, 0) == CURLUE_OK && password != nullptr;
        curl_free(password);
        if (hasUser || hasPassword)
        {
            result.user = TakePart(handle, CURLUPART_USER);
            result.password = TakePart(handle, CURLUPART_PASSWORD);
            curl_url_set(handle, CURLUPART_USER, nullptr, 0);
            curl_url_set(handle, CURLUPART_PASSWORD, nullptr, 0);
            curl_url_set(handle, CURLUPART_OPTIONS, nullptr, 0);
            char* rebuilt = nullptr;
            if (curl_url_get(handle, CURLUPART_URL, &rebuilt, 0) == CURLUE_OK && rebuilt != nullptr)
                result.url = rebuilt;
            curl_free(rebuilt);
        }
    }
    curl_url_cleanup(handle);
    return result;
}
