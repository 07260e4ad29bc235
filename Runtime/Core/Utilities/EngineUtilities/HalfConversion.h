#pragma once

// Float to IEEE half conversion through a per-exponent table of a 16-bit base
// and a mantissa shift. The conversion truncates toward zero (no rounding),
// flushes magnitudes below the smallest half denormal to signed zero, and
// saturates finite overflow to signed infinity.

#include <cstdint>

struct FloatToHalfTable {
  // Indexed by the biased float exponent (0..255); the sign is added apart.
  uint16_t base[256];
  uint8_t shift[256];
};

// Fills the table once; safe to call from several threads.
void BuildFloatToHalfTable();
bool IsFloatToHalfTableBuilt();
const FloatToHalfTable &GetFloatToHalfTable();

// Builds the table on first use.
uint16_t FloatToHalf(float value);
// Exact: every half is representable as a float.
float HalfToFloat(uint16_t half);
