#include "Runtime/Core/Utilities/EngineUtilities/HalfConversion.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {
FloatToHalfTable gTable;
std::atomic<bool> gTableBuilt{false};
std::once_flag gTableOnce;

void FillTable() {
  for (int i = 0; i < 256; ++i) {
    const int e = i - 127;
    uint16_t base;
    uint8_t shift;
    if (e < -24) {
      base = 0;
      shift = 24;
    } else if (e <= -15) {
      // Half denormal: the implicit one lands in the mantissa.
      base = static_cast<uint16_t>(0x0400 >> (-e - 14));
      shift = static_cast<uint8_t>(-e - 1);
    } else if (e <= 15) {
      base = static_cast<uint16_t>((e + 15) << 10);
      shift = 13;
    } else if (e <= 127) {
      base = 0x7C00;
      shift = 24;
    } else {
      // Infinity or NaN: keep the mantissa's top bits so NaN stays NaN.
      base = 0x7C00;
      shift = 13;
    }
    gTable.base[i] = base;
    gTable.shift[i] = shift;
  }
  gTableBuilt.store(true, std::memory_order_release);
}
} // namespace

void BuildFloatToHalfTable() { std::call_once(gTableOnce, FillTable); }

bool IsFloatToHalfTableBuilt() {
  return gTableBuilt.load(std::memory_order_acquire);
}

const FloatToHalfTable &GetFloatToHalfTable() {
  BuildFloatToHalfTable();
  return gTable;
}

uint16_t FloatToHalf(float value) {
  const FloatToHalfTable &table = GetFloatToHalfTable();
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  const uint32_t exponent = (bits >> 23) & 0xFF;
  const uint32_t mantissa = bits & 0x007FFFFF;
  const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
  uint16_t half = static_cast<uint16_t>(table.base[exponent] +
                                        (mantissa >> table.shift[exponent]));
  // A NaN whose payload sits only in the low float mantissa bits would lose
  // it to the shift and come out as infinity; keep it a (quiet) NaN.
  if (exponent == 0xFF && mantissa != 0 && (half & 0x03FF) == 0)
    half |= 0x0200;
  return static_cast<uint16_t>(sign | half);
}

float HalfToFloat(uint16_t half) {
  const uint32_t sign = static_cast<uint32_t>(half & 0x8000) << 16;
  const uint32_t exponent = (half >> 10) & 0x1F;
  uint32_t mantissa = half & 0x03FF;
  uint32_t bits;
  if (exponent == 0x1F)
    bits = sign | 0x7F800000 | (mantissa << 13);
  else if (exponent != 0)
    bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
  else if (mantissa == 0)
    bits = sign;
  else {
    // Denormal: normalise into a float exponent.
    int e = 113;
    while ((mantissa & 0x0400) == 0) {
      mantissa <<= 1;
      --e;
    }
    bits =
        sign | (static_cast<uint32_t>(e) << 23) | ((mantissa & 0x03FF) << 13);
  }
  float result;
  std::memcpy(&result, &bits, sizeof(result));
  return result;
}
