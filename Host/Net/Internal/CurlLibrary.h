#pragma once

// libcurl, opened on the first transfer rather than at the process's start:
// it brings some two dozen libraries of its own (TLS, name lookup,
// compression), whose loading and relocation every run of the player would
// pay for, most of them never asking for a web request.

#include <curl/curl.h>

namespace NetInternal
{
struct CurlLibrary
{
    // Without the library every entry fails the way curl itself fails
    // (no handle, CURLE_FAILED_INIT), so callers report it as a failed
    // request; the reason is printed once.
    CURLcode (*globalInit)(long flags);
    CURL* (*easyInit)();
    CURLcode (*easySetopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easyGetinfo)(CURL* easy, CURLINFO info, ...);
    CURLcode (*easyPerform)(CURL* easy);
    void (*easyCleanup)(CURL* easy);
    const char* (*easyStrerror)(CURLcode code);
    CURLM* (*multiInit)();
    CURLMcode (*multiSetopt)(CURLM* multi, CURLMoption option, ...);
    CURLMcode (*multiAddHandle)(CURLM* multi, CURL* easy);
    CURLMcode (*multiRemoveHandle)(CURLM* multi, CURL* easy);
    CURLMcode (*multiPerform)(CURLM* multi, int* running);
    CURLMcode (*multiPoll)(CURLM* multi, struct curl_waitfd extra[], unsigned count, int timeoutMilliseconds,
                           int* ready);
    CURLMsg* (*multiInfoRead)(CURLM* multi, int* queued);
    curl_slist* (*slistAppend)(curl_slist* list, const char* text);
    void (*slistFreeAll)(curl_slist* list);
    CURLU* (*url)();
    CURLUcode (*urlSet)(CURLU* handle, CURLUPart part, const char* text, unsigned flags);
    CURLUcode (*urlGet)(const CURLU* handle, CURLUPart part, char** text, unsigned flags);
    void (*urlCleanup)(CURLU* handle);
    void (*free)(void* pointer);
};

// Opened once, by whichever thread asks first.
const CurlLibrary& Curl();
} // namespace NetInternal
