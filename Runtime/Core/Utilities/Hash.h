#pragma once

// Austin Appleby's MurmurHash2A (the incremental variant of MurmurHash2) and
// MurmurHash64A. Data is read as little-endian words; no alignment needed.

#include <cstddef>
#include <cstdint>

uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed);
uint64_t MurmurHash64A(const void* data, size_t length, uint64_t seed);
