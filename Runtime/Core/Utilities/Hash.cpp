/*
 * Computes 32-bit and 64-bit Murmur hashes over a byte range. Both functions consume whole words
 * first, fold in the remaining bytes, then scramble the result so that late input reaches all
 * bits. Results depend on the exact constants and order of steps, so changing either changes every
 * hash.
 */
#include "Runtime/Core/Utilities/Hash.h"

#include <cstring>

namespace
{
// Words are read through memcpy: the data need not be aligned. The engine runs
// on little-endian machines only, matching the published functions.
inline uint32_t ReadWord32(const uint8_t* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

inline uint64_t ReadWord64(const uint8_t* p)
{
    uint64_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

constexpr uint32_t kMurmur2Multiplier = 0x5bd1e995u;
constexpr int kMurmur2Shift = 24;

// Scrambles the word k on its own before joining it to the running hash h, which is updated in
// place.
inline void Murmur2Mix(uint32_t& h, uint32_t k)
{
    k *= kMurmur2Multiplier;
    k ^= k >> kMurmur2Shift;
    k *= kMurmur2Multiplier;
    h *= kMurmur2Multiplier;
    h ^= k;
}
} // namespace

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the hashes read little-endian words");

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Saved now because the loop below counts length down; only its low 32 bits are used.
    const uint32_t mixedLength = static_cast<uint32_t>(length);
    uint32_t h = seed;

    while (length >= 4)
    {
        Murmur2Mix(h, ReadWord32(bytes));
        bytes += 4;
        length -= 4;
    }

    uint32_t tail = 0;
    // The cases fall through on purpose: 7 bytes leave 3 after one word, and all three gather into
    // tail.
    switch (length)
    {
    case 3:
        tail ^= static_cast<uint32_t>(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        tail ^= static_cast<uint32_t>(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        tail ^= bytes[0];
    }

    // Runs even when no bytes remain and tail is 0; skipping it would change the hash.
    Murmur2Mix(h, tail);
    Murmur2Mix(h, mixedLength);

    h ^= h >> 13;
    h *= kMurmur2Multiplier;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed)
{
    constexpr uint64_t m = 0xc6a4a7935bd1e995ull;
    constexpr int r = 47;

    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Here the length enters at the start, not at the end as in MurmurHash2A.
    uint64_t h = seed ^ (static_cast<uint64_t>(length) * m);

    const size_t wordCount = length / 8;
    for (size_t i = 0; i < wordCount; ++i, bytes += 8)
    {
        uint64_t k = ReadWord64(bytes);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }

    // With no bytes left over, no case matches and the extra multiply in case 1 is skipped too.
    switch (length & 7)
    {
    case 7:
        h ^= static_cast<uint64_t>(bytes[6]) << 48;
        [[fallthrough]];
    case 6:
        h ^= static_cast<uint64_t>(bytes[5]) << 40;
        [[fallthrough]];
    case 5:
        h ^= static_cast<uint64_t>(bytes[4]) << 32;
        [[fallthrough]];
    case 4:
        h ^= static_cast<uint64_t>(bytes[3]) << 24;
        [[fallthrough]];
    case 3:
        h ^= static_cast<uint64_t>(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= static_cast<uint64_t>(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= static_cast<uint64_t>(bytes[0]);
        h *= m;
    }

    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}
