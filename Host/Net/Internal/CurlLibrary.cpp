/*
 * Fills a table of libcurl entry points at run time and hands the same table to all callers
 * through Curl(). The table is either complete or made up wholly of stubs that report failure, so
 * callers can call through it without testing pointers. Open() does the lookups once; its result,
 * good or bad, stays for the life of the process.
 */
#include "Host/Net/Internal/CurlLibrary.h"

#include <cstdio>

#include "Host/SystemLibrary/SystemLibrary.h"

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
// The stubs for variadic functions are variadic themselves, because a call through a pointer must
// match the type of the function it reaches.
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
// Ignores the code: whichever error a caller asks about, the missing library is the cause.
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
    // Outputs are set even on failure, so a caller that reads the count of running transfers sees
    // 0 and not an uninitialized value.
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

// Filled by position: the order must be that of the fields in CurlLibrary. Adding and removing a
// handle share one stub, as their signatures are the same. A new field needs an entry here and a
// lookup in Open().
const CurlLibrary kMissing = {
    &NoGlobalInit,  &NoEasyInit,     &NoEasySetopt,  &NoEasyGetinfo, &NoEasyPerform,  &NoEasyCleanup, &NoEasyStrerror,
    &NoMultiInit,   &NoMultiSetopt,  &NoMultiHandle, &NoMultiHandle, &NoMultiPerform, &NoMultiPoll,   &NoMultiInfoRead,
    &NoSlistAppend, &NoSlistFreeAll, &NoUrl,         &NoUrlSet,      &NoUrlGet,       &NoUrlCleanup,  &NoFree};

CurlLibrary Open()
{
    SystemLibrary library({kLibraryFile});
    CurlLibrary curl = kMissing;
    // The chain stops at the first name that is not found. If curl_multi_poll were missing, twelve
    // lookups would already have succeeded, which is why the failure path returns kMissing and not
    // the partly filled curl.
    const bool complete =
        library.Find("curl_global_init", curl.globalInit) && library.Find("curl_easy_init", curl.easyInit) &&
        library.Find("curl_easy_setopt", curl.easySetopt) && library.Find("curl_easy_getinfo", curl.easyGetinfo) &&
        library.Find("curl_easy_perform", curl.easyPerform) && library.Find("curl_easy_cleanup", curl.easyCleanup) &&
        library.Find("curl_easy_strerror", curl.easyStrerror) && library.Find("curl_multi_init", curl.multiInit) &&
        library.Find("curl_multi_setopt", curl.multiSetopt) &&
        library.Find("curl_multi_add_handle", curl.multiAddHandle) &&
        library.Find("curl_multi_remove_handle", curl.multiRemoveHandle) &&
        library.Find("curl_multi_perform", curl.multiPerform) && library.Find("curl_multi_poll", curl.multiPoll) &&
        library.Find("curl_multi_info_read", curl.multiInfoRead) &&
        library.Find("curl_slist_append", curl.slistAppend) && library.Find("curl_slist_free_all", curl.slistFreeAll) &&
        library.Find("curl_url", curl.url) && library.Find("curl_url_set", curl.urlSet) &&
        library.Find("curl_url_get", curl.urlGet) && library.Find("curl_url_cleanup", curl.urlCleanup) &&
        library.Find("curl_free", curl.free);
    if (!complete)
    {
        // A library of another version than the one built against: use none of it.
        std::fprintf(stderr, "Web requests fail: %s\n", library.Error().c_str());
        return kMissing;
    }
    // The local library object ends with this function, while the pointers in curl stay in use
    // afterwards. Keep() is called only on the path that hands them out.
    library.Keep();
    return curl;
}
} // namespace CurlLibraryCpp

const CurlLibrary& Curl()
{
    // The language guarantees that one thread initializes a local static while others wait. A
    // failed load is not tried again.
    static const CurlLibrary curl = CurlLibraryCpp::Open();
    return curl;
}
} // namespace NetInternal
