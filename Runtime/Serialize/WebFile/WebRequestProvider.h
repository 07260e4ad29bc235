#pragma once

// Where the bytes of a web file come from. Local paths and "file://"
// addresses are served here; the platform layer registers the provider for
// network addresses. OpenWebStream does for these what the web request does
// for a download: it classifies the first bytes, creates the loader on a web
// file header and feeds it every piece as it arrives.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class WebStreamLoader;

class WebRequestProvider
{
public:
    // Takes one received piece; false stops the transfer.
    typedef std::function<bool(const uint8_t* bytes, size_t length)> ReceiveFunction;

    virtual ~WebRequestProvider() = default;
    virtual bool Handles(const std::string& url) const = 0;
    // Delivers the body in order, on the calling thread. False with error set
    // when the transfer fails.
    virtual bool Fetch(const std::string& url, const ReceiveFunction& receive, std::string& error) = 0;
};

// Serves local paths and "file://" addresses in pieces of pieceSize bytes.
class LocalFileRequestProvider : public WebRequestProvider
{
public:
    explicit LocalFileRequestProvider(size_t pieceSize = 65536)
        : m_PieceSize(pieceSize == 0 ? 1 : pieceSize)
    {
    }
    bool Handles(const std::string& url) const override;
    bool Fetch(const std::string& url, const ReceiveFunction& receive, std::string& error) override;
    // The local path a "file://" address (or a plain path) names.
    static std::string PathFromURL(const std::string& url);

private:
    size_t m_PieceSize;
};

// Providers are asked newest first; the local provider is always last. The
// caller keeps ownership; null entries are ignored.
void RegisterWebRequestProvider(WebRequestProvider* provider);
void UnregisterWebRequestProvider(WebRequestProvider* provider);

// Fetches url and decodes it as a web file (with caching when cacheURL is
// not empty). Returns the loader with one reference held for the caller, or
// null with error set when the address cannot be fetched or is not a web
// file. The loader may still be decoding: use WaitForCompletion / IsDone.
WebStreamLoader* OpenWebStream(const std::string& url, const std::string& cacheURL, int cacheVersion, uint32_t crc,
                               std::string& error);
