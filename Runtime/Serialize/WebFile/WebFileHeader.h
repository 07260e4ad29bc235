#pragma once

// The header in front of a web file's data stream. All words are 32-bit
// big-endian, strings zero-terminated.

#include <cstdint>
#include <string>
#include <vector>

struct WebHeader
{
    std::string signature; // "OrvexWeb" (LZMA data) or "OrvexRaw" (stored data)
    uint32_t formatVersion = 0;
    std::string versionString;
    std::string engineVersionString;
    uint32_t unusedWord = 0;
    // Bytes from the start of the file to the data.
    uint32_t headerSize = 0;
    uint32_t levelsNeeded = 0;
    // Per level, the end of its data in the decoded stream.
    std::vector<uint32_t> levelEnds;
    // Whole file including the header; 0 before format version 2.
    uint32_t completeFileSize = 0;

    bool IsCompressed() const { return signature == "OrvexWeb"; }
};

enum WebHeaderParseResult
{
    kWebHeaderComplete = 0,
    kWebHeaderNeedMoreData = 1,
    kWebHeaderNotWebFile = 2,
};

// Parses the header from the bytes received so far. Every count is checked
// against the bytes present before anything is read or reserved, so a hostile
// header costs no more memory than its own bytes. Bytes that can no longer
// become a known signature answer kWebHeaderNotWebFile at once.
int ParseWebHeader(WebHeader& header, const uint8_t* bytes, const uint8_t* end);

// The same classification without keeping the header (the web request's name).
inline int ParseWebStreamHeader(const uint8_t* bytes, const uint8_t* end)
{
    WebHeader header;
    return ParseWebHeader(header, bytes, end);
}
