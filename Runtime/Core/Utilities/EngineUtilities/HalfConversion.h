#pragma once

// IEEE half (binary16) conversions.
//
// FloatToHalf rounds half-up in magnitude (the bit below the last kept bit
// decides; ties away from zero), flushes magnitudes below 2^-25 and both
// zeros to +0, and overflows to signed infinity. It takes a table fast path
// for half exponents 1 to 29. HalfToFloatTable widens exactly.
//
// The per-exponent base/shift table below serves the Metal device's bulk
// conversion: it truncates toward zero, keeps the sign of zeros and small
// values, and saturates finite overflow to signed infinity.

#include <array>
#include <cstdint>

struct FloatToHalfTable
{
    // Indexed by the biased float exponent (0..255); the sign is added apart.
    uint16_t base[256];
    uint8_t shift[256];
};

// Fills the table once; safe to call from several threads.
void BuildFloatToHalfTable();
bool IsFloatToHalfTableBuilt();
const FloatToHalfTable& GetFloatToHalfTable();

// Truncating conversion through the base/shift table; builds it on first use.
uint16_t FloatToHalfThroughTable(float value);

// Both tables are constant-initialised: usable from any static initialiser.
// Float bit pattern of every half.
extern const std::array<uint32_t, 65536> HalfToFloatTable;
// Indexed by a float's sign and exponent (top nine bits): (E - 112) << 10 for
// E in 113..141 (with 0x8000 for negatives), else 0 (the slow path).
extern const std::array<uint16_t, 512> HalfExponentTable;

uint16_t FloatToHalf(float value);
// Exact: every half is representable as a float.
float HalfToFloat(uint16_t half);
