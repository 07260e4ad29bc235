#pragma once

// Builds web files for the tests with our own writer and the SDK's encoder.

#include <cstdint>
#include <string>
#include <vector>

class WebStreamLoader;

namespace WebFileTests
{
struct TestFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

struct WebFileLayout
{
    bool compressed = true;
    uint32_t formatVersion = 3;
    // Levels end at the files' ends unless given.
    std::vector<uint32_t> levelEnds;
    int levelsNeeded = -1; // -1: all levels
    // Added to the complete-size field (a lying header).
    int64_t completeSizeDelta = 0;
};

// Directory (count, then name, offset, size per file; big-endian) followed by
// the files back to back.
std::vector<uint8_t> BuildDecodedData(const std::vector<TestFile>& files, std::vector<uint32_t>* fileEnds = nullptr);
// 5 property bytes, 8-byte little-endian size, then the LZMA stream.
std::vector<uint8_t> LzmaCompress(const std::vector<uint8_t>& data, uint32_t dictionarySize = 1 << 16);
std::vector<uint8_t> BuildWebHeader(const WebFileLayout& layout, uint32_t levelCount, const uint32_t* levelEnds,
                                    uint64_t dataSize);
std::vector<uint8_t> BuildWebFile(const std::vector<TestFile>& files, const WebFileLayout& layout = WebFileLayout());
// The CRC a requester gives for these files: over their bytes in order.
uint32_t ContentCRC(const std::vector<TestFile>& files);
// Bytes that do not compress (deterministic).
std::vector<uint8_t> NoiseBytes(size_t count, uint32_t seed);
// Feeds the bytes in pieces of random size (1 byte to 3 chunks).
void FeedInRandomPieces(WebStreamLoader& loader, const std::vector<uint8_t>& bytes, uint32_t seed, bool last = true);
} // namespace WebFileTests
