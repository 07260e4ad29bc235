/*
 * Pins the random generator to exact results by setting its four-word state and comparing the next
 * draw, or the state after it, with values worked out by hand. The generator state is shared by
 * all draws, so a test sets it before each draw whose result it predicts. Integer ranges take the
 * new last word modulo the width, while float draws use its low 23 bits.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ScriptAPI/Random.h"

namespace RandomTestsCpp
{

using OrvexEngine::GetRandomState;
using OrvexEngine::Random;
using OrvexEngine::RandomState;
using OrvexEngine::SetRandomState;

namespace
{
bool SameState(const RandomState& a, const RandomState& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// x = 1, w = 4: t = 0x801, so the first step's w is 4 ^ 0x801 ^ 0x8 = 0x80D and
// the second (x = 2, t = 0x1002) gives 0x80D ^ 0x1002 ^ 0x10 = 0x181F.
constexpr RandomState kSmall = {1, 2, 3, 4};
// x = 0, w = 0x7FFFF0: the step's w is 0x7FFFF0 ^ 0xF, all 23 low bits set.
constexpr RandomState kAllLowBits = {0, 0, 0, 0x7FFFF0};
// x = 0x80000000, w = 0: the step's w is 0x80800000, no low bit set but not zero.
constexpr RandomState kHighBitsOnly = {0x80000000u, 0, 0, 0};
// A step maps this state to itself, so each draw from it sees a zero word.
constexpr RandomState kZero = {0, 0, 0, 0};
} // namespace

TEST(ScriptRandom, OneStepShiftsTheWordsAndMixesTheNewLast)
{
    SetRandomState(kSmall);
    EXPECT_EQ(61, Random::RandomRangeInt(0, 1000)) << "0x80D mod 1000 expected";
    EXPECT_TRUE(SameState({2, 3, 4, 0x80D}, GetRandomState())) << "the step did not rotate x, y, z, w";
    // Continues from the state left by the first draw: 0x181F is 6175, so the result is 175.
    EXPECT_EQ(0x181F % 1000, Random::RandomRangeInt(0, 1000));
}

TEST(ScriptRandom, IntegerRangesFollowTheBoundOrder)
{
    // The first bound is inclusive and the second exclusive in both directions. For 3 and 1 the
    // width is 2, and 0x80D is odd, so the result is 3 - 1 = 2.
    struct Case
    {
        RandomState state;
        int32_t min, max, expected;
        const char* fault;
    };
    const Case cases[] = {
        {kSmall, 5, 5, 5, "equal bounds must give the bound"},
        {kSmall, 0, 1, 0, "a width of one must give min"},
        {kSmall, 3, 1, 2, "reversed bounds: odd word must step down from min"},
        {{0, 0, 0, 2}, 3, 1, 3, "reversed bounds: even word must give min itself"},
        {kSmall, -10, 10, -9, "negative min: 0x80D mod 20 = 1 above min"},
        {kSmall, INT_MIN, INT_MAX, INT_MIN + 0x80D, "the full range overflowed instead of wrapping unsigned"},
        {kSmall, INT_MAX, INT_MIN, INT_MAX - 0x80D, "the reversed full range overflowed"},
    };
    for (const Case& c : cases)
    {
        SetRandomState(c.state);
        EXPECT_EQ(c.expected, Random::RandomRangeInt(c.min, c.max)) << c.fault;
        // The draw above advanced the state, so it is set again inside the expression; the extra
        // parentheses keep the macro from splitting at the comma.
        EXPECT_EQ(c.expected, (SetRandomState(c.state), Random::Range(c.min, c.max))) << "Range(int, int): " << c.fault;
    }
}

TEST(ScriptRandom, EqualBoundsLeaveTheStateAloneAndOthersStepOnce)
{
    SetRandomState(kSmall);
    Random::RandomRangeInt(5, 5);
    EXPECT_TRUE(SameState(kSmall, GetRandomState())) << "equal bounds advanced the generator";

    using Draw = void (*)();
    // The range from 0 to 1 has a single possible result yet still uses up a step, unlike equal
    // bounds.
    const Draw draws[] = {
        [] { Random::get_value(); },
        [] { Random::Range(1.0f, 2.0f); },
        [] { Random::RandomRangeInt(3, 1); },
        [] { Random::RandomRangeInt(0, 1); },
    };
    for (Draw draw : draws)
    {
        SetRandomState(kSmall);
        draw();
        EXPECT_TRUE(SameState({2, 3, 4, 0x80D}, GetRandomState())) << "a draw took other than one step";
    }
}

TEST(ScriptRandom, NarrowIntegerRangesStayInsideOverManyDraws)
{
    // A fixed seed makes the thousand draws the same on every run.
    SetRandomState(OrvexEngine::MakeRandomStateFromSeed(12345));
    bool sawTwo = false, sawThree = false;
    for (int i = 0; i < 1000; ++i)
    {
        EXPECT_EQ(0, Random::RandomRangeInt(0, 1));
        const int32_t reversed = Random::RandomRangeInt(3, 1);
        ASSERT_TRUE(reversed == 2 || reversed == 3) << reversed;
        sawTwo |= reversed == 2;
        sawThree |= reversed == 3;
    }
    EXPECT_TRUE(sawTwo && sawThree) << "reversed bounds never reached one of (1, 3]";
}

TEST(ScriptRandom, UnitValueReachesBothEndsAndRangeInterpolatesFromMax)
{
    // Range runs from max towards min as the unit value grows, so a value of 1 gives 1.0 and a
    // value of 0 gives 2.0.
    struct Case
    {
        RandomState state;
        float value;
        float rangeOneTwo;
        const char* fault;
    };
    const Case cases[] = {
        {kAllLowBits, 1.0f, 1.0f, "23 set low bits must give exactly 1 (and min)"},
        {kHighBitsOnly, 0.0f, 2.0f, "bits above the low 23 must be ignored, giving 0 (and max)"},
        {kZero, 0.0f, 2.0f, "a zero word must give 0 (and max)"},
    };
    for (const Case& c : cases)
    {
        SetRandomState(c.state);
        EXPECT_EQ(c.value, Random::get_value()) << c.fault;
        SetRandomState(c.state);
        EXPECT_EQ(c.rangeOneTwo, Random::Range(1.0f, 2.0f)) << c.fault;
    }

    SetRandomState(kSmall);
    // The comparison is exact, so multiplying by the rounded reciprocal matters: a division could
    // differ in the last bit.
    EXPECT_EQ(static_cast<float>(0x80D) * (1.0f / 8388607.0f), Random::get_value())
        << "the low bits were not scaled by 1/8388607 in single precision";
}

TEST(ScriptRandom, SeedingChainsEachWordFromThePreviousOne)
{
    // Each word is 1812433253 * previous + 1 modulo 2^32.
    EXPECT_TRUE(SameState({1, 0x6c078966u, 0x714acb3fu, 0xdbffe6dcu}, OrvexEngine::MakeRandomStateFromSeed(1)));
}
} // namespace RandomTestsCpp
