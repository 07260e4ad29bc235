#include "Runtime/WebRequest/HTTPRequestProvider.h"

#include <strings.h>

#include "Host/Net/HTTPFetch.h"

bool HTTPRequestProvider::Handles(const std::string& url) const
{
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

bool HTTPRequestProvider::Fetch(const std::string& url, const ReceiveFunction& receive, std::string& error)
{
    return HTTPFetch(url, receive, error);
}
