/*
 * Hashes a byte range to 32 bits, four bytes at a time and then the 0 to 3 bytes left over.
 */
#include "Runtime/Shaders/Runtime/ShaderHash.h"

#include <cstring>

namespace Tintforge
{
uint32_t MurmurHash2(const void* data, size_t length, uint32_t seed)
{
    const uint32_t m = 0x5bd1e995u;
    const int r = 24;
    uint32_t h = seed ^ uint32_t(length);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    while (length >= 4)
    {
        uint32_t k;
        // Copying allows unaligned data; the word has the machine's byte order.
        std::memcpy(&k, bytes, 4);
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        bytes += 4;
        length -= 4;
    }
    switch (length)
    {
    // Cases fall through, so three left-over bytes are all mixed in before one multiplication.
    case 3:
        h ^= uint32_t(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= uint32_t(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= uint32_t(bytes[0]);
        h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}
} // namespace Tintforge
