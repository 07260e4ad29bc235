/*
 * Pins down the two float-to-half conversions and the widening back, mostly by exact bit patterns.
 * FloatToHalfThroughTable truncates and keeps the sign of zero, while FloatToHalf rounds and
 * returns +0 for both zeros, so the same input can have different expected results in the two case
 * tables. The lookup tables are also checked directly, and a sweep over all 65536 halves ties
 * widening and narrowing together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Utilities/EngineUtilities/HalfConversion.h"

namespace
{
// Builds inputs from bits, since NaN payloads and exact ties are awkward to write as float
// literals.
float FromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

TEST(HalfConversion, TableEntriesAtEveryExponentBoundary)
{
    BuildFloatToHalfTable();
    // Checked before GetFloatToHalfTable, which would build the table itself and hide a build that
    // did nothing.
    ASSERT_TRUE(IsFloatToHalfTableBuilt());
    const FloatToHalfTable& table = GetFloatToHalfTable();
    // Exponents are unbiased, and adding 127 gives the index. The rows sit on the edges of
    // FillTable's branches: for -24 the base is 0x0400 >> 10 = 1 with shift 23, and for -15 it is
    // 0x0400 >> 1 = 0x0200 with shift 14.
    struct Case
    {
        int exponent;
        uint16_t base;
        int shift;
    } cases[] = {
        {-127, 0, 24},   {-25, 0, 24},     {-24, 0x0001, 23}, {-20, 0x0010, 19}, {-15, 0x0200, 14}, {-14, 0x0400, 13},
        {0, 0x3C00, 13}, {15, 0x7800, 13}, {16, 0x7C00, 24},  {127, 0x7C00, 24}, {128, 0x7C00, 13},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(table.base[c.exponent + 127], c.base) << "base of exponent " << c.exponent;
        EXPECT_EQ(table.shift[c.exponent + 127], c.shift) << "shift of exponent " << c.exponent;
    }
}

TEST(HalfConversion, TablePathTruncatesSpecialAndBoundaryValues)
{
    // For 1.5*2^-24 the base is 1 and the mantissa 0x400000 >> 23 adds 0, giving 0x0001. The last
    // row's payload is shifted out entirely, so its 0x7E00 comes from the explicit NaN correction.
    struct Case
    {
        const char* what;
        uint32_t floatBits;
        uint16_t half;
    } cases[] = {
        {"+0", 0x00000000, 0x0000},
        {"-0", 0x80000000, 0x8000},
        {"1", 0x3F800000, 0x3C00},
        {"-2", 0xC0000000, 0xC000},
        {"0.5", 0x3F000000, 0x3800},
        {"1 + 2^-10 (one half ulp)", 0x3F802000, 0x3C01},
        {"1 + 2^-11 truncates down", 0x3F801000, 0x3C00},
        {"1 + 3*2^-11 truncates down", 0x3F803000, 0x3C01},
        {"largest half 65504", 0x477FE000, 0x7BFF},
        {"65519 truncates to 65504", 0x477FEF00, 0x7BFF},
        {"65536 overflows", 0x47800000, 0x7C00},
        {"-1e10 overflows negative", 0xD01502F9, 0xFC00},
        {"FLT_MAX", 0x7F7FFFFF, 0x7C00},
        {"+inf", 0x7F800000, 0x7C00},
        {"-inf", 0xFF800000, 0xFC00},
        {"smallest normal 2^-14", 0x38800000, 0x0400},
        {"denormal 2^-15", 0x38000000, 0x0200},
        {"largest denormal 1023*2^-24", 0x387FC000, 0x03FF},
        {"smallest denormal 2^-24", 0x33800000, 0x0001},
        {"1.5*2^-24 truncates", 0x33C00000, 0x0001},
        {"2^-25 flushes to zero", 0x33000000, 0x0000},
        {"-2^-25 flushes to negative zero", 0xB3000000, 0x8000},
        {"float denormal", 0x00000001, 0x0000},
        {"quiet NaN", 0x7FC00000, 0x7E00},
        {"negative quiet NaN", 0xFFC00000, 0xFE00},
        {"NaN with high payload", 0x7FA00000, 0x7D00},
        {"NaN with only low payload bits stays NaN", 0x7F800001, 0x7E00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalfThroughTable(FromBits(c.floatBits)), c.half) << c.what;
}

TEST(HalfConversion, EveryHalfSurvivesARoundTrip)
{
    // The counter is wider than 16 bits because a uint16_t could never exceed 0xFFFF and the loop
    // would not end.
    for (uint32_t h = 0; h <= 0xFFFF; ++h)
    {
        const uint16_t half = static_cast<uint16_t>(h);
        const float f = HalfToFloat(half);
        // NaNs need only stay NaN; their payload bits are not compared.
        const bool isNaN = (half & 0x7C00) == 0x7C00 && (half & 0x03FF) != 0;
        if (isNaN)
        {
            EXPECT_TRUE(std::isnan(f)) << "half NaN " << std::hex << h << " did not widen to NaN";
            const uint16_t back = FloatToHalfThroughTable(f);
            EXPECT_TRUE((back & 0x7C00) == 0x7C00 && (back & 0x03FF) != 0)
                << "NaN " << std::hex << h << " lost on the way back";
            continue;
        }
        // Widening adds only bits that narrowing drops again as zeros, so truncating and rounding
        // must both return the original half.
        EXPECT_EQ(FloatToHalfThroughTable(f), half) << "half " << std::hex << h << " changed in a round trip";
        // The rounding conversion drops only the sign of zero.
        EXPECT_EQ(FloatToHalf(f), half == 0x8000 ? 0 : half)
            << "half " << std::hex << h << " changed in a rounding round trip";
    }
}

TEST(HalfConversion, RoundsHalfUpInMagnitude)
{
    // For the tie 0x3F801000 the fast path computes 0x3C00 + ((0x1000 + 0x1000) >> 13) = 0x3C01.
    // For 0x3FFFF000 the rounded mantissa becomes 0x400, and adding it to 0x3C00 carries into the
    // exponent: 0x4000. 65520 has float exponent 142, so it takes the slow path, where rounding
    // lifts the exponent to 143 and yields infinity.
    struct Case
    {
        const char* what;
        uint32_t floatBits;
        uint16_t half;
    } cases[] = {
        {"1 + 2^-11 (tie) rounds up", 0x3F801000, 0x3C01},
        {"just below the tie", 0x3F800FFF, 0x3C00},
        {"-1 - 2^-11 rounds away from zero", 0xBF801000, 0xBC01},
        {"1 + 3*2^-11 (tie above odd) rounds up, not to even", 0x3F803000, 0x3C02},
        {"largest half 65504", 0x477FE000, 0x7BFF},
        {"65519 still rounds down", 0x477FEFFF, 0x7BFF},
        {"65520 rounds to infinity", 0x477FF000, 0x7C00},
        {"mantissa carry into the exponent", 0x3FFFF000, 0x4000},
        {"2^-25 rounds up to the smallest denormal", 0x33000000, 0x0001},
        {"2^-26 flushes", 0x32800000, 0x0000},
        {"-0 loses its sign", 0x80000000, 0x0000},
        {"+0", 0x00000000, 0x0000},
        {"0.001", 0x3A83126F, 0x1419},
        {"largest denormal rounding up to the smallest normal", 0x387FF000, 0x0400},
        {"negative denormal keeps its sign", 0xB3800000, 0x8001},
        {"-inf", 0xFF800000, 0xFC00},
        {"+inf", 0x7F800000, 0x7C00},
        {"quiet NaN", 0x7FC00000, 0x7E00},
        {"NaN with only low payload bits stays NaN", 0x7F800001, 0x7E00},
        {"1e10 overflows", 0x501502F9, 0x7C00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(FromBits(c.floatBits)), c.half) << c.what;
}

TEST(HalfConversion, ExponentTableSendsOnlyHalfExponents1To29ToTheFastPath)
{
    // FloatToHalf treats a zero entry as the signal for the slow path, so entries outside 113 to
    // 141 must be exactly 0 for both signs. Bit 8 of the index is the float's sign.
    for (uint32_t i = 0; i < 512; ++i)
    {
        const uint32_t e = i & 0xFF;
        const uint16_t expected =
            (e >= 113 && e <= 141) ? static_cast<uint16_t>(((e - 112) << 10) | ((i & 0x100) ? 0x8000 : 0)) : 0;
        EXPECT_EQ(HalfExponentTable[i], expected) << "entry " << i;
    }
}

TEST(HalfConversion, WideningTableHoldsExactBitPatterns)
{
    // Compared as integers, because a NaN equals nothing and -0 equals +0 as floats. Half 0x0001
    // is normalised by ten shifts, so its exponent is 113 - 10 = 103, and 103 << 23 is 0x33800000.
    EXPECT_EQ(HalfToFloatTable[0x0001], 0x33800000u);
    EXPECT_EQ(HalfToFloatTable[0x03FF], 0x387FC000u);
    EXPECT_EQ(HalfToFloatTable[0x8000], 0x80000000u);
    EXPECT_EQ(HalfToFloatTable[0x7C01], 0x7F802000u);
    EXPECT_EQ(HalfToFloatTable[0x3C00], 0x3F800000u);
}

TEST(HalfConversion, WideningIsExact)
{
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfToFloat(0x03FF), std::ldexp(1023.0f, -24));
    EXPECT_EQ(HalfToFloat(0x7BFF), 65504.0f);
    EXPECT_EQ(HalfToFloat(0xFC00), -std::numeric_limits<float>::infinity());
    // An equality test could not tell -0 from +0.
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
}
} // namespace
