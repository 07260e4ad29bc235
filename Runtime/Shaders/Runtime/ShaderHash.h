#pragma once

// MurmurHash2 (32-bit, multiplier 0x5bd1e995) and the seed the shader runtime
// keys its caches with: state keys and program value keys.

#include <cstddef>
#include <cstdint>

namespace Tintforge
{
constexpr uint32_t kShaderHashSeed = 0x9747b28cu;

uint32_t MurmurHash2(const void* data, size_t length, uint32_t seed);
} // namespace Tintforge
