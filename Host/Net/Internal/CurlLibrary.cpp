#include "Host/Net/Internal/CurlLibrary.h"

#include <dlfcn.h>

#include <cstdio>

namespace NetInternal
{
namespace CurlLibraryCpp
{
// The library's own name on the system (its package's runtime file).
constexpr const char* kLibraryFile = "libcurl.so.4";

CURLcode NoGlobalInit(long)
{
    return CURLE_FAILED_INIT;
}
CURL* NoEasyInit()
{
    return nullptr;
}
CURLcode NoEasySetopt(CURL*, CURLoption, ...)
{
    return CURLE_FAILED_INIT;
}
CURLcode NoEasyGetinfo(CURL*, CURLINFO, ...)
{
    return CURLE_FAILED_INIT;
}
CURLcode NoEasyPerform(CURL*)
{
    return CURLE_FAILED_INIT;
}
void NoEasyCleanup(CURL*) {}
const char* NoEasyStrerror(CURLcode)
{
    return "the web library (libcurl) could not be loaded";
}
CURLM* NoMultiInit()
{
    return nullptr;
}
CURLMcode NoMultiSetopt(CURLM*, CURLMoption, ...)
{
    return CURLM_BAD_HANDLE;
}
CURLMcode NoMultiHandle(CURLM*, CURL*)
{
    return CURLM_BAD_HANDLE;
}
CURLMcode NoMultiPerform(CURLM*, int* running)
{
    if (running != nullptr)
        *running = 0;
    return CURLM_BAD_HANDLE;
}
CURLMcode NoMultiPoll(CURLM*, struct curl_waitfd[], unsigned, int, int* ready)
{
    if (ready != nullptr)
        *ready = 0;
    return CURLM_BAD_HANDLE;
}
CURLMsg* NoMultiInfoRead(CURLM*, int* queued)
{
    if (queued != nullptr)
        *queued = 0;
    return nullptr;
}
curl_slist* NoSlistAppend(curl_slist*, const char*)
{
    return nullptr;
}
void NoSlistFreeAll(curl_slist*) {}
CURLU* NoUrl()
{
    return nullptr;
}
CURLUcode NoUrlSet(CURLU*, CURLUPart, const char*, unsigned)
{
    return CURLUE_BAD_HANDLE;
}
CURLUcode NoUrlGet(const CURLU*, CURLUPart, char**, unsigned)
{
    return CURLUE_BAD_HANDLE;
}
void NoUrlCleanup(CURLU*) {}
void NoFree(void*) {}

const CurlLibrary kMissing = {
    &NoGlobalInit,  &NoEasyInit,     &NoEasySetopt,  &NoEasyGetinfo, &NoEasyPerform,  &NoEasyCleanup, &NoEasyStrerror,
    &NoMultiInit,   &NoMultiSetopt,  &NoMultiHandle, &NoMultiHandle, &NoMultiPerform, &NoMultiPoll,   &NoMultiInfoRead,
    &NoSlistAppend, &NoSlistFreeAll, &NoUrl,         &NoUrlSet,      &NoUrlGet,       &NoUrlCleanup,  &NoFree};

template <typename Function>
bool Find(void* library, const char* name, Function& entry)
{
    void* found = dlsym(library, name);
    if (found == nullptr)
        return false;
    entry = reinterpret_cast<Function>(found);
    return true;
}

CurlLibrary Open()
{
    void* library = dlopen(kLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
    {
        const char* reason = dlerror();
        std::fprintf(stderr, "Web requests fail: %s could not be loaded (%s)\n", kLibraryFile,
                     reason != nullptr ? reason : "no reason given");
        return kMissing;
    }
    CurlLibrary curl = kMissing;
    const bool complete =
        Find(library, "curl_global_init", curl.globalInit) && Find(library, "curl_easy_init", curl.easyInit) &&
        Find(library, "curl_easy_setopt", curl.easySetopt) && Find(library, "curl_easy_getinfo", curl.easyGetinfo) &&
        Find(library, "curl_easy_perform", curl.easyPerform) && Find(library, "curl_easy_cleanup", curl.easyCleanup) &&
        Find(library, "curl_easy_strerror", curl.easyStrerror) && Find(library, "curl_multi_init", curl.multiInit) &&
        Find(library, "curl_multi_setopt", curl.multiSetopt) &&
        Find(library, "curl_multi_add_handle", curl.multiAddHandle) &&
        Find(library, "curl_multi_remove_handle", curl.multiRemoveHandle) &&
        Find(library, "curl_multi_perform", curl.multiPerform) && Find(library, "curl_multi_poll", curl.multiPoll) &&
        Find(library, "curl_multi_info_read", curl.multiInfoRead) &&
        Find(library, "curl_slist_append", curl.slistAppend) &&
        Find(library, "curl_slist_free_all", curl.slistFreeAll) && Find(library, "curl_url", curl.url) &&
        Find(library, "curl_url_set", curl.urlSet) && Find(library, "curl_url_get", curl.urlGet) &&
        Find(library, "curl_url_cleanup", curl.urlCleanup) && Find(library, "curl_free", curl.free);
    if (!complete)
    {
        // A library of another version than the one built against: use none of it.
        std::fprintf(stderr, "Web requests fail: %s lacks a function this player calls\n", kLibraryFile);
        dlclose(library);
        return kMissing;
    }
    return curl;
}
} // namespace CurlLibraryCpp

const CurlLibrary& Curl()
{
    static const CurlLibrary curl = CurlLibraryCpp::Open();
    return curl;
}
} // namespace NetInternal
