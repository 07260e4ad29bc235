#pragma once

// The two digests web files use: CRC-32 over downloaded content and SHA-1 for
// the names of download-cache entries.

#include <cstddef>
#include <cstdint>
#include <string>

const uint32_t kCRC32Start = 0xFFFFFFFFu;

// One step of the IEEE 802.3 CRC-32 (reflected 0x04C11DB7, as zlib's crc32).
// Start from kCRC32Start and take ~crc at the end. Any thread.
uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length);

// The SHA-1 digest of the bytes as 40 lower-case hexadecimal digits.
std::string SHA1ToHex(const void* bytes, size_t length);
