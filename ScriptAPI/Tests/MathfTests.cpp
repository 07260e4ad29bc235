/*
 * Pins the results Mathf gives at numeric edges: ties, saturation, NaN, infinities, signed zero
 * and reversed ranges. The direct tests call the static functions, often from a table whose row is
 * named by SCOPED_TRACE when it fails. SmoothDamp carries its state in a velocity passed by
 * reference, so its tests check that value along with the returned position. The last test goes
 * through ScriptRuntime instead and needs SR::Initialize before it looks up a class or method.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/Mathf.h"

namespace MathfTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Mathf;

namespace
{
const float kMathfTestsNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// Compares what float equality cannot: -0.0f == 0.0f is true, though their bits differ in the
// sign.
uint32_t MathfTestsBits(float f)
{
    return std::bit_cast<uint32_t>(f);
}
} // namespace

TEST(MathfTest, RoundingHalvesAwayFromZeroAndIntConversionsSaturate)
{
    struct Case
    {
        float value;
        float round;
        // Floor and ceil follow the number line, not the magnitude: -2.5 floors to -3 and ceils to
        // -2. Values outside the int32 range stop at the nearer limit, so 3e9 gives kIntMax in all
        // three columns.
        int32_t roundToInt, floorToInt, ceilToInt;
    } cases[] = {
        {2.5f, 3, 3, 2, 3},
        {-2.5f, -3, -3, -3, -2},
        {0.5f, 1, 1, 0, 1},
        {-0.5f, -1, -1, -1, -0},
        {1.4999999f, 1, 1, 1, 2},
        {3e9f, 3e9f, kIntMax, kIntMax, kIntMax},
        {-3e9f, -3e9f, kIntMin, kIntMin, kIntMin},
        {2147483520.0f, 2147483520.0f, 2147483520, 2147483520, 2147483520}, // largest float below 2^31
        {kInf, kInf, kIntMax, kIntMax, kIntMax},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::Round(c.value), c.round);
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.roundToInt);
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floorToInt);
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceilToInt);
    }
    // NaN has no nearer limit to saturate to, so the conversions give 0.
    EXPECT_EQ(Mathf::RoundToInt(kMathfTestsNaN), 0);
    EXPECT_EQ(Mathf::FloorToInt(kMathfTestsNaN), 0);
    EXPECT_EQ(Mathf::CeilToInt(-kInf), kIntMin);
    // Truncation towards zero would give 0 here.
    EXPECT_EQ(Mathf::Floor(-0.5f), -1.0f);
}

TEST(MathfTest, SignAbsMinMax)
{
    // Negative zero counts as positive because -0.0f >= 0 holds. NaN fails that comparison and so
    // lands on -1 below.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
    EXPECT_EQ(Mathf::Sign(kMathfTestsNaN), -1.0f);
    // int32 has no positive counterpart for its minimum, so the value comes back unchanged and
    // still negative. Callers cannot rely on a result of at least 0.
    EXPECT_EQ(Mathf::Abs(kIntMin), kIntMin);
    EXPECT_EQ(Mathf::Abs(-7), 7);
    // A plain EXPECT_EQ would also accept -0.0f, hence the comparison of bits.
    EXPECT_EQ(MathfTestsBits(Mathf::Abs(-0.0f)), MathfTestsBits(0.0f));
    // a < b ? a : b: a NaN on either side yields b.
    EXPECT_EQ(Mathf::Min(kMathfTestsNaN, 2.0f), 2.0f);
    EXPECT_TRUE(std::isnan(Mathf::Min(2.0f, kMathfTestsNaN)));
    EXPECT_EQ(Mathf::Max(kMathfTestsNaN, 2.0f), 2.0f);
    EXPECT_EQ(Mathf::Max(-3, 4), 4);
    EXPECT_EQ(Mathf::Min(-3, 4), -3);
}

TEST(MathfTest, ClampTestsMinFirst)
{
    struct Case
    {
        // Value 5 with min 10 and max 0 is below min, so the result is 10 and max is not
        // consulted. Value 20 passes the min test, is above max, and becomes 0.
        float value, min, max, expected;
    } cases[] = {
        {5, 10, 0, 10}, // min > max: below min gives min
        {-5, 10, 0, 10}, {20, 10, 0, 0}, {0.5f, 0, 1, 0.5f}, {-1, 0, 1, 0}, {2, 0, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value << " in [" << c.min << ", " << c.max << "]");
        EXPECT_EQ(Mathf::Clamp(c.value, c.min, c.max), c.expected);
        // The same rows serve the int overload after truncation: 0.5 in [0, 1] becomes 0 in [0, 1]
        // and must give 0.
        EXPECT_EQ(Mathf::Clamp(static_cast<int32_t>(c.value), static_cast<int32_t>(c.min), static_cast<int32_t>(c.max)),
                  static_cast<int32_t>(c.expected));
    }
    // NaN is neither below min nor above max, so it passes through.
    EXPECT_TRUE(std::isnan(Mathf::Clamp(kMathfTestsNaN, 0.0f, 1.0f)));
    EXPECT_EQ(Mathf::Clamp01(-0.1f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(1.1f), 1.0f);
    // The factor is clamped to 0..1 first: 1.5 acts as 1 and -1 acts as 0, so Lerp does not
    // extrapolate.
    EXPECT_EQ(Mathf::Lerp(10, 20, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::Lerp(10, 20, -1), 10.0f);
    EXPECT_EQ(Mathf::Lerp(10, 20, 0.25f), 12.5f);
}

TEST(MathfTest, InverseLerp)
{
    struct Case
    {
        // A descending range works too: from 10 to 0, value 2 lies (10 - 2) / 10 = 0.8 of the way.
        // An empty range such as 5 to 5 gives 0 instead of dividing by zero, and a NaN endpoint
        // also gives 0.
        float from, to, value, expected;
    } cases[] = {
        {5, 5, 7, 0},
        {10, 0, 2, 0.8f},
        {0, 10, 2.5f, 0.25f},
        {0, 10, -1, 0},
        {0, 10, 11, 1},
        {10, 0, -1, 1},
        {10, 0, 11, 0},
        {kMathfTestsNaN, 1, 0.5f, 0},
        {0, kMathfTestsNaN, 0.5f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.to << " " << c.value);
        EXPECT_EQ(Mathf::InverseLerp(c.from, c.to, c.value), c.expected);
    }
}

TEST(MathfTest, Approximately)
{
    // Bits are compared so that even a neighbouring float fails; both constants decide where the
    // table below flips from true to false.
    EXPECT_EQ(MathfTestsBits(Mathf::kApproximatelyScale), 0x358637BDu);
    EXPECT_EQ(MathfTestsBits(Mathf::kApproximatelyFloor), 0x02000000u);
    struct Case
    {
        float a, b;
        bool expected;
    } cases[] = {
        {0, 1e-38f, true}, // under the absolute floor
        {0, 1e-37f, false},         {1, 1.000001f, true},
        {1, 1.000002f, false},      {1e6f, 1e6f + 0.5f, true}, // relative: 1e-6 of a million is 1
        {1e6f, 1e6f + 2.0f, false}, {-1, 1, false},
        {0, -0.0f, true},           {kMathfTestsNaN, kMathfTestsNaN, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " ~ " << c.b);
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected);
        // The tolerance must not depend on which argument comes first.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected);
    }
}

TEST(MathfTest, RepeatAndLog)
{
    EXPECT_EQ(Mathf::Repeat(7, 3), 1.0f);
    // Repeat takes the floor of the quotient: -1 - floor(-1 / 3) * 3 = 2, where a plain remainder
    // would be -1.
    EXPECT_EQ(Mathf::Repeat(-1, 3), 2.0f);
    EXPECT_EQ(Mathf::Repeat(-3, 3), 0.0f);
    EXPECT_EQ(Mathf::Repeat(2.5f, 1), 0.5f);
    EXPECT_EQ(Mathf::Log(8, 2), 3.0f);
    EXPECT_EQ(Mathf::Log(1000, 10), 3.0f); // double precision: no 2.9999998
    // Bases 1, 0 and infinity have to be caught before dividing. The bare quotient ln 8 / ln base
    // would be infinite for base 1 and a zero for the other two.
    EXPECT_TRUE(std::isnan(Mathf::Log(8, 1)));
    EXPECT_TRUE(std::isnan(Mathf::Log(8, 0)));
    EXPECT_TRUE(std::isnan(Mathf::Log(8, kInf)));
    // The logarithm of 1 is 0 even for an infinite base, so this case is exempt from the NaN rule.
    EXPECT_EQ(Mathf::Log(1, kInf), 0.0f);
    EXPECT_EQ(Mathf::Log(0, 10), -kInf);
    EXPECT_EQ(Mathf::Sqrt(2), std::sqrt(2.0f));
    EXPECT_EQ(Mathf::Pow(2, 10), 1024.0f);
    EXPECT_EQ(Mathf::Atan2(1, -1), std::atan2(1.0f, -1.0f));
}

TEST(MathfTest, SmoothDampStepsLikeACriticallyDampedSpring)
{
    // One step worked out by hand: omega 2, x 0.2, e = 1 / 1.22108.
    float velocity = 0;
    // The offset from the target is -10 and the step term is (0 + 2 * -10) * 0.1 = -2. The output
    // is therefore 10 + (-10 - 2) * e and the velocity (0 - 2 * -2) * e.
    const float output = Mathf::SmoothDamp(0, 10, velocity, 1, kInf, 0.1f);
    const double e = 1.0 / (1.0 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008);
    EXPECT_NEAR(output, 10.0 - 12.0 * e, 1e-5);
    EXPECT_NEAR(velocity, 4.0 * e, 1e-5);

    // maxSpeed limits the distance the spring pulls over: change clamped to 2 * 1.
    velocity = 0;
    // With the offset cut to -2, the step term is -0.4 and the spring pulls towards 2 instead of
    // 10, giving 2 - 2.4 * e.
    const float limited = Mathf::SmoothDamp(0, 10, velocity, 1, 2, 0.1f);
    EXPECT_NEAR(limited, 2.0 - 2.4 * e, 1e-5);
}

TEST(MathfTest, SmoothDampWithZeroSmoothTimeActsAsTheMinimum)
{
    for (float deltaTime : {0.016f, 1e-6f, 0.5f})
    {
        // Each call updates its velocity, so the two runs need separate variables with the same
        // start.
        float velocityZero = 3, velocityMin = 3;
        const float a = Mathf::SmoothDamp(1, 4, velocityZero, 0, 100, deltaTime);
        const float b = Mathf::SmoothDamp(1, 4, velocityMin, 0.0001f, 100, deltaTime);
        EXPECT_EQ(MathfTestsBits(a), MathfTestsBits(b));
        EXPECT_EQ(MathfTestsBits(velocityZero), MathfTestsBits(velocityMin));
    }
}

TEST(MathfTest, SmoothDampOvershootLandsOnTargetAtRest)
{
    // At 50 units per second a half-second step would carry 9.9 past 10. The result must be
    // exactly the target with no velocity left, and the second half mirrors this for a negative
    // direction.
    float velocity = 50;
    EXPECT_EQ(Mathf::SmoothDamp(9.9f, 10, velocity, 0.1f, kInf, 0.5f), 10.0f);
    EXPECT_EQ(velocity, 0.0f);
    velocity = -50;
    EXPECT_EQ(Mathf::SmoothDamp(-9.9f, -10, velocity, 0.1f, kInf, 0.5f), -10.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MathfTest, SmoothDampWithAZeroStepOnTheTargetKeepsAUsableVelocity)
{
    // A paused game calls with deltaTime 0; the velocity must not turn into NaN and
    // carry into the next real step.
    float velocity = 0;
    // Deriving the velocity as distance / deltaTime would be 0 / 0 here.
    EXPECT_EQ(Mathf::SmoothDamp(5, 5, velocity, 0.3f, kInf, 0), 5.0f);
    EXPECT_FALSE(std::isnan(velocity));
    const float next = Mathf::SmoothDamp(5, 8, velocity, 0.3f, kInf, 0.02f);
    EXPECT_FALSE(std::isnan(next));
    EXPECT_GT(next, 5.0f);
    EXPECT_LT(next, 8.0f);
}

TEST(MathfTest, ScriptSmoothDampWritesTheVelocityBack)
{
    SR::Initialize();
    const SR::Method* method = Mathf::StaticClass().FindMethod("SmoothDamp", 6);
    ASSERT_NE(method, nullptr);
    // Parameter 2 is the velocity. Only a by-reference parameter lets the callee write into the
    // caller's variable through args.
    ASSERT_TRUE(method->GetParamType(2)->byRef);
    float current = 0, target = 10, velocity = 0, smoothTime = 1, maxSpeed = kInf, deltaTime = 0.1f;
    void* args[] = {&current, &target, &velocity, &smoothTime, &maxSpeed, &deltaTime};
    SR::Ref<SR::Exception> exception;
    SR::Ref<SR::Object> result = SR::Invoke(*method, nullptr, args, &exception);
    ASSERT_FALSE(exception);
    float expectedVelocity = 0;
    EXPECT_EQ(SR::Unbox<float>(result), Mathf::SmoothDamp(0, 10, expectedVelocity, 1, kInf, 0.1f));
    EXPECT_EQ(velocity, expectedVelocity);
    // Without this check, a velocity left at 0 on both sides would pass as a match.
    EXPECT_NE(velocity, 0.0f);

    // The float and int overloads of Clamp are both reachable and distinct.
    int clampOverloads = 0;
    for (const SR::Method& m : Mathf::StaticClass().GetMethods())
        if (m.GetName() == "Clamp")
        {
            ++clampOverloads;
            // Each overload must get arguments of its own type, since args holds untyped
            // addresses. Choosing by parameter type also avoids relying on the order of
            // GetMethods.
            const bool isInt = &m.GetParamType(0)->GetClass() == &SR::ClassOf<int32_t>();
            int32_t iv = 5, imin = 10, imax = 0;
            float fv = 5, fmin = 10, fmax = 0;
            void* intArgs[] = {&iv, &imin, &imax};
            void* floatArgs[] = {&fv, &fmin, &fmax};
            SR::Ref<SR::Object> r = SR::Invoke(m, nullptr, isInt ? intArgs : floatArgs, &exception);
            ASSERT_FALSE(exception);
            if (isInt)
                EXPECT_EQ(SR::Unbox<int32_t>(r), 10);
            else
                EXPECT_EQ(SR::Unbox<float>(r), 10.0f);
        }
    EXPECT_EQ(clampOverloads, 2);
}
} // namespace MathfTestsCpp
