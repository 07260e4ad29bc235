#pragma once

// Name identifiers: the CRC-32 of a name's bytes (reflected polynomial
// 0x04C11DB7, initial value 0xFFFFFFFF, final complement), the value scripts
// get from hashing a parameter name.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kinetra
{
// The 256-entry table, built once on first use.
const uint32_t* GetCRC32Table();
// Continues a running CRC: pass 0 to start.
uint32_t CRC32Update(uint32_t crc, const void* data, size_t size);
inline uint32_t CRC32(std::string_view text)
{
    return CRC32Update(0, text.data(), text.size());
}

struct GenericID
{
    uint32_t id;
    const char* name;
};
constexpr int kGenericIDCount = 103;
constexpr int kGenericIDGravityWeight = 43;

// The fixed table of the runtime's internal value names and their identifiers.
const GenericID* GetGenericIDTable();
// index below kGenericIDCount.
uint32_t GetGenericID(int index);
} // namespace kinetra
