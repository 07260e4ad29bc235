/*
 * Picks a source for an address and pumps its bytes into a loader. OpenWebStream asks the
 * registered providers, then the local one, and fetches on the calling thread, so it returns after
 * the transfer has ended. The receive callback buffers pieces until ParseWebHeader decides, then
 * creates the loader, hands over the buffer and passes later pieces straight on.
 */
#include "Runtime/Serialize/WebFile/WebRequestProvider.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Files/PlatformFile.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Serialize/WebFile/WebFileHeader.h"
#include "Runtime/Serialize/WebFile/WebStreamLoader.h"

namespace
{
Mutex g_ProviderMutex;
std::vector<WebRequestProvider*> g_Providers;
const char kFileScheme[] = "file://";
} // namespace

std::string LocalFileRequestProvider::PathFromURL(const std::string& url)
{
    // sizeof counts the terminator, so 7 characters are compared. Other addresses come back
    // unchanged.
    if (url.compare(0, sizeof(kFileScheme) - 1, kFileScheme) != 0)
        return url;
    std::string path = url.substr(sizeof(kFileScheme) - 1);
    // "file://localhost/x" and "file:///x" both name "/x".
    if (path.compare(0, 9, "localhost") == 0)
        path.erase(0, 9);
    return path;
}

bool LocalFileRequestProvider::Handles(const std::string& url) const
{
    // Text without "://" is taken as a plain path, so "data/a.bin" is accepted while an http
    // address is refused.
    return url.find("://") == std::string::npos || url.compare(0, sizeof(kFileScheme) - 1, kFileScheme) == 0;
}

bool LocalFileRequestProvider::Fetch(const std::string& url, const ReceiveFunction& receive, std::string& error)
{
    const std::string path = PathFromURL(url);
    PlatformFile file;
    if (!file.Open(path, kReadPermission, kFileFlagSilent))
    {
        error = "Couldn't open file " + path;
        return false;
    }
    // The constructor turns a piece size of 0 into 1; an empty buffer would make the first read
    // look like the end of the file.
    std::vector<uint8_t> buffer(m_PieceSize);
    int64_t position = 0;
    for (;;)
    {
        const size_t got = file.Read(position, buffer.data(), buffer.size());
        if (got == 0)
            break;
        position += static_cast<int64_t>(got);
        // A receiver that stops early is no transfer failure, so Fetch still returns true.
        if (!receive(buffer.data(), got))
            break;
    }
    file.Close();
    return true;
}

void RegisterWebRequestProvider(WebRequestProvider* provider)
{
    if (provider == nullptr)
        return;
    Mutex::AutoLock lock(g_ProviderMutex);
    g_Providers.push_back(provider);
}

void UnregisterWebRequestProvider(WebRequestProvider* provider)
{
    Mutex::AutoLock lock(g_ProviderMutex);
    // Takes out every entry for this provider, also when it was registered twice.
    g_Providers.erase(std::remove(g_Providers.begin(), g_Providers.end(), provider), g_Providers.end());
}

WebStreamLoader* OpenWebStream(const std::string& url, const std::string& cacheURL, int cacheVersion, uint32_t crc,
                               std::string& error)
{
    static LocalFileRequestProvider localProvider;
    WebRequestProvider* provider = nullptr;
    {
        // The lock covers the choice and not the fetch, so a provider must stay alive until
        // OpenWebStream calls using it have returned.
        Mutex::AutoLock lock(g_ProviderMutex);
        for (auto it = g_Providers.rbegin(); it != g_Providers.rend() && provider == nullptr; ++it)
        {
            if ((*it)->Handles(url))
                provider = *it;
        }
    }
    if (provider == nullptr && localProvider.Handles(url))
        provider = &localProvider;
    if (provider == nullptr)
    {
        error = "No request provider for " + url;
        return nullptr;
    }

    // Bytes are kept only until the header is decided; after that they go
    // straight to the loader.
    std::vector<uint8_t> pending;
    WebStreamLoader* loader = nullptr;
    bool notWebFile = false;
    const bool fetched = provider->Fetch(
        url,
        [&](const uint8_t* bytes, size_t length)
        {
            if (loader != nullptr)
            {
                loader->Feed(bytes, length, false);
                return true;
            }
            // Parsing restarts from the first byte each time, so the header may be split across
            // pieces at any point.
            pending.insert(pending.end(), bytes, bytes + length);
            WebHeader header;
            const int result = ParseWebHeader(header, pending.data(), pending.data() + pending.size());
            if (result == kWebHeaderNotWebFile)
            {
                notWebFile = true;
                return false;
            }
            if (result == kWebHeaderComplete)
            {
                loader = new WebStreamLoader(cacheURL, cacheVersion, crc);
                loader->Retain();
                // The header bytes go along too, because the loader parses the header again
                // itself.
                loader->Feed(pending.data(), pending.size(), false);
                pending.clear();
            }
            return true;
        },
        error);

    if (loader == nullptr)
    {
        // When the fetch failed, the provider's own message stays in error. An empty body counts
        // as no web file rather than as a cut header.
        if (fetched)
            error =
                notWebFile || pending.empty() ? url + " is not a web file" : url + " ends inside its web file header";
        return nullptr;
    }
    // An interrupted transfer still ends the feed; the loader reports the
    // short data as a bad file length.
    loader->Feed(nullptr, 0, true);
    return loader;
}
