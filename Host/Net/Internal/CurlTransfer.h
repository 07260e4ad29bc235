#pragma once

// What every transfer of this library sets up the same way: curl's global
// start, the safety settings of a request, and the texts of its failures.

#include <curl/curl.h>

#include <string>

#include "Host/Net/HTTPTransferSettings.h"
#include "Host/Net/Internal/CurlLibrary.h"
#include "Host/Net/URLCredentials.h"

namespace NetInternal
{
// The failure text of a transfer that timed out (connect or idle).
inline constexpr const char* kTimedOutText = "The request timed out.";

void EnsureCurlInitialized();

// Address (credentials taken out), TLS verification, schemes, redirects and
// timeouts. Credentials are offered only to the address's own host and only
// when it asks for them; curl never repeats them to a host a redirect names.
// errorBuffer must hold CURL_ERROR_SIZE bytes and outlive the transfer.
void ConfigureTransfer(CURL* easy, const URLCredentials& address, const HTTPTransferSettings& settings,
                       char* errorBuffer);

// The failure text of a response that said it was, or turned out, larger than
// an engine web request may hold.
std::string DescribeBodyTooLarge(uint64_t limit);

// The text the platform gives for a failed transfer. With the transfer's
// handle, a reply that is not HTTP is told from an address curl cannot use.
std::string DescribeCurlError(CURLcode code, const char* detail, CURL* easy = nullptr);

// "http" and "https", in any case.
bool IsHTTPScheme(const char* scheme);
} // namespace NetInternal
