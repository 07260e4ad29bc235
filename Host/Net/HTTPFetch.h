#pragma once

// A whole HTTP download on the calling thread, for callers that already run
// on a thread of their own (the asset system's web streams). The body reaches
// receive piece by piece, in order, on the calling thread; curl starts no
// thread. Any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Takes one piece of the body; false stops the transfer (not a failure).
typedef std::function<bool(const uint8_t* bytes, size_t length)> HTTPReceiveFunction;

// False with error set when the transfer fails or the final status lies
// outside 200..299 ("404: Not Found"); no body of a refused status is handed
// on. Redirects, credentials and limits as for every transfer
// (HTTPTransferSettings.h, URLCredentials.h).
bool HTTPFetch(const std::string& url, const HTTPReceiveFunction& receive, std::string& error);
