#include "Runtime/Core/Utilities/EngineUtilities/HalfConversion.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace
{
FloatToHalfTable gTable;
std::atomic<bool> gTableBuilt{false};
std::once_flag gTableOnce;

void FillTable()
{
    for (int i = 0; i < 256; ++i)
    {
        const int e = i - 127;
        uint16_t base;
        uint8_t shift;
        if (e < -24)
        {
            base = 0;
            shift = 24;
        }
        else if (e <= -15)
        {
            // Half denormal: the implicit one lands in the mantissa.
            base = static_cast<uint16_t>(0x0400 >> (-e - 14));
            shift = static_cast<uint8_t>(-e - 1);
        }
        else if (e <= 15)
        {
            base = static_cast<uint16_t>((e + 15) << 10);
            shift = 13;
        }
        else if (e <= 127)
        {
            base = 0x7C00;
            shift = 24;
        }
        else
        {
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

void BuildFloatToHalfTable()
{
    std::call_once(gTableOnce, FillTable);
}

bool IsFloatToHalfTableBuilt()
{
    return gTableBuilt.load(std::memory_order_acquire);
}

const FloatToHalfTable& GetFloatToHalfTable()
{
    BuildFloatToHalfTable();
    return gTable;
}

uint16_t FloatToHalfThroughTable(float value)
{
    const FloatToHalfTable& table = GetFloatToHalfTable();
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    const uint32_t exponent = (bits >> 23) & 0xFF;
    const uint32_t mantissa = bits & 0x007FFFFF;
    const uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
    uint16_t half = static_cast<uint16_t>(table.base[exponent] + (mantissa >> table.shift[exponent]));
    // A NaN whose payload sits only in the low float mantissa bits would lose
    // it to the shift and come out as infinity; keep it a (quiet) NaN.
    if (exponent == 0xFF && mantissa != 0 && (half & 0x03FF) == 0)
        half |= 0x0200;
    return static_cast<uint16_t>(sign | half);
}

namespace
{
constexpr uint32_t HalfBitsToFloatBits(uint32_t half)
{
    const uint32_t sign = (half & 0x8000) << 16;
    const uint32_t exponent = (half >> 10) & 0x1F;
    uint32_t mantissa = half & 0x03FF;
    uint32_t bits;
    if (exponent == 0x1F)
        bits = sign | 0x7F800000 | (mantissa << 13);
    else if (exponent != 0)
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    else if (mantissa == 0)
        bits = sign;
    else
    {
        // Denormal: normalise into a float exponent.
        int e = 113;
        while ((mantissa & 0x0400) == 0)
        {
            mantissa <<= 1;
            --e;
        }
        bits = sign | (static_cast<uint32_t>(e) << 23) | ((mantissa & 0x03FF) << 13);
    }
    return bits;
}

constexpr std::array<uint32_t, 65536> MakeHalfToFloatTable()
{
    std::array<uint32_t, 65536> t{};
    for (uint32_t h = 0; h < 65536; ++h)
        t[h] = HalfBitsToFloatBits(h);
    return t;
}

constexpr std::array<uint16_t, 512> MakeHalfExponentTable()
{
    std::array<uint16_t, 512> t{};
    for (uint32_t i = 113; i <= 141; ++i)
    {
        t[i] = static_cast<uint16_t>((i - 112) << 10);
        t[i | 0x100] = static_cast<uint16_t>(t[i] | 0x8000);
    }
    return t;
}

// Zeros, denormals, half exponent 30, overflow, infinities and NaNs.
uint16_t FloatToHalfSlow(uint32_t bits)
{
    const uint32_t s = (bits >> 31) << 15;
    uint32_t e = (bits >> 23) & 0xFF;
    uint32_t m = bits & 0x7FFFFF;
    if (e < 102)
        return 0;
    if (e <= 112)
    {
        const uint32_t q = (m | 0x800000) >> (113 - e);
        return static_cast<uint16_t>(s | ((q >> 13) + ((q >> 12) & 1)));
    }
    if (e == 255)
    {
        if (m == 0)
            return static_cast<uint16_t>(s | 0x7C00);
        // A NaN whose payload lies below the kept bits stays a (quiet) NaN.
        return static_cast<uint16_t>(s | 0x7C00 | ((m >> 13) ? (m >> 13) : 0x200));
    }
    if (m & 0x1000)
    {
        if (m < 0x7FE000)
        {
            m += 0x2000;
        }
        else
        {
            m = 0;
            e += 1;
        }
    }
    if (e - 112 < 31)
        return static_cast<uint16_t>(s | ((e - 112) << 10) | (m >> 13));
    // Raise the floating-point overflow condition, as the hardware would.
    volatile float f = 1e10f;
    for (int i = 0; i < 10; ++i)
        f = f * f;
    return static_cast<uint16_t>(s | 0x7C00);
}
} // namespace

// Filled at compile time, so no conversion can run before them.
constinit const std::array<uint32_t, 65536> HalfToFloatTable = MakeHalfToFloatTable();
constinit const std::array<uint16_t, 512> HalfExponentTable = MakeHalfExponentTable();

uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    if ((bits & 0x7FFFFFFF) == 0)
        return 0;
    const uint16_t e = HalfExponentTable[bits >> 23];
    if (e != 0)
        return static_cast<uint16_t>(e + (((bits & 0x7FFFFF) + 0x1000) >> 13));
    return FloatToHalfSlow(bits);
}

float HalfToFloat(uint16_t half)
{
    float result;
    std::memcpy(&result, &HalfToFloatTable[half], sizeof(result));
    return result;
}
