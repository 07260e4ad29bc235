#pragma once

// Limits every HTTP transfer of the process runs with. A transfer that cannot
// connect within the connect timeout, or that moves no byte for the idle
// timeout, fails with "The request timed out.". Any thread.

#include <cstdint>

struct HTTPTransferSettings
{
    int connectTimeoutMilliseconds = 60000;
    int idleTimeoutMilliseconds = 60000;
    int maxRedirects = 16;
    // Connections open at once to one host; further requests wait their turn.
    int maxConnectionsPerHost = 8;
    // What an engine web request may hold of a response body; a longer body
    // (or a longer declared length) fails the request with a message that
    // says so. Downloads that hand their body on piece by piece (HTTPFetch)
    // hold nothing and have no such limit.
    uint64_t maxBodyBytesInMemory = uint64_t(1) << 30;
};

HTTPTransferSettings GetHTTPTransferSettings();
// Applies to transfers started afterwards (the per-host limit to the next pump).
void SetHTTPTransferSettings(const HTTPTransferSettings& settings);
