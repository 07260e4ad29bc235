#pragma once

// Where web streams of "http" and "https" addresses get their bytes: a
// download on the calling thread through the platform's HTTP layer, each piece
// handed on as it arrives.

#include "Runtime/Serialize/WebFile/WebRequestProvider.h"

class HTTPRequestProvider final : public WebRequestProvider
{
public:
    bool Handles(const std::string& url) const override;
    bool Fetch(const std::string& url, const ReceiveFunction& receive, std::string& error) override;
};
