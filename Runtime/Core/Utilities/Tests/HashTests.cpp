#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Utilities/Hash.h"

// The published verification value of each function: hash the keys {}, {0},
// {0,1}, ... {0..254} with seed 256 - length, store the results little-endian
// one after another, hash that buffer with seed 0 and read its first four
// bytes as a little-endian number. It covers every tail length and many seeds.
namespace
{
template <typename HashFunc>
uint32_t VerificationValue(HashFunc hash, size_t hashBytes)
{
    uint8_t key[256] = {};
    std::vector<uint8_t> hashes(hashBytes * 256, 0);
    for (int i = 0; i < 256; ++i)
    {
        key[i] = static_cast<uint8_t>(i);
        const uint64_t h = hash(key, static_cast<size_t>(i), static_cast<uint32_t>(256 - i));
        std::memcpy(&hashes[i * hashBytes], &h, hashBytes);
    }
    const uint64_t final = hash(hashes.data(), hashes.size(), 0);
    return static_cast<uint32_t>(final);
}
} // namespace

TEST(HashTest, MurmurHash2AMatchesPublishedVerificationValue)
{
    const uint32_t value =
        VerificationValue([](const void* d, size_t n, uint32_t s) -> uint64_t { return MurmurHash2A(d, n, s); }, 4);
    EXPECT_EQ(value, 0x7FBD4396u);
}

TEST(HashTest, MurmurHash64AMatchesPublishedVerificationValue)
{
    const uint32_t value =
        VerificationValue([](const void* d, size_t n, uint32_t s) -> uint64_t { return MurmurHash64A(d, n, s); }, 8);
    EXPECT_EQ(value, 0x1F0D3804u);
}

TEST(HashTest, UnalignedDataHashesLikeAligned)
{
    alignas(16) uint8_t buffer[64];
    for (int i = 0; i < 64; ++i)
        buffer[i] = static_cast<uint8_t>(i * 37 + 11);
    alignas(16) uint8_t shifted[80];
    for (size_t offset = 1; offset < 8; ++offset)
    {
        std::memcpy(shifted + offset, buffer, 61);
        EXPECT_EQ(MurmurHash2A(shifted + offset, 61, 7), MurmurHash2A(buffer, 61, 7)) << offset;
        EXPECT_EQ(MurmurHash64A(shifted + offset, 61, 7), MurmurHash64A(buffer, 61, 7)) << offset;
    }
}

TEST(HashTest, SeedAndLengthChangeTheHash)
{
    const char data[] = "hello\0\0";
    EXPECT_NE(MurmurHash2A(data, 5, 0), MurmurHash2A(data, 5, 1));
    EXPECT_NE(MurmurHash2A(data, 5, 0), MurmurHash2A(data, 6, 0)) << "trailing zero byte not mixed in";
    EXPECT_NE(MurmurHash64A(data, 5, 0), MurmurHash64A(data, 5, 1));
    EXPECT_NE(MurmurHash64A(data, 6, 0), MurmurHash64A(data, 7, 0));
}
