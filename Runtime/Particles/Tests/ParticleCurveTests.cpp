/*
 * Checks the polynomial forms of animation curves, and the particle curves built on them, against
 * direct evaluation and brute-force integration. The helpers at the top supply curves of known
 * shape and running integrals on a fine grid. The tests go from the cubic solver through building,
 * evaluating and integrating polynomials to the blending modes and value ranges of a whole
 * particle curve. A polynomial has to be built before it is turned into an integral, and a
 * particle curve needs its polynomials updated once its curves and scale are set.
 */
#include "Runtime/Particles/ParticleCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
// Keys are given as time and value, optionally followed by the slopes arriving at and leaving the
// key.
AnimationCurve MakeParticleTestCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), keys.end());
    return curve;
}

// A rise, a dip below zero and a recovery: the integral has a turning point
// inside [0, 1].
AnimationCurve DippingCurve()
{
    return MakeParticleTestCurve(
        {Keyframe(0.0f, 1.0f, 0.0f, -8.0f), Keyframe(0.4f, -2.0f, 0.0f, 0.0f), Keyframe(1.0f, 1.0f, 3.0f, 0.0f)});
}

AnimationCurve RampCurve()
{
    // With slope 1 at both ends the cubic is exactly the line y = t, so expected values can be
    // worked out in the head: 0.8 at t = 0.4 with scale 2.
    return MakeParticleTestCurve({Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 1.0f)});
}

// Four keys: evaluated on the keyframe curve, not a polynomial.
AnimationCurve WiggleCurve()
{
    return MakeParticleTestCurve(
        {Keyframe(0.0f, 0.0f), Keyframe(0.3f, 2.0f), Keyframe(0.6f, -1.0f), Keyframe(1.0f, 0.5f)});
}

// Running first and second integrals of scale × curve by the trapezoid rule
// on a fine grid (values at i / kSteps).
constexpr int kSteps = 4000;
// Entry i belongs to t = i / kSteps, so each list has kSteps + 1 values, and the first of them is
// 0.
struct NumericIntegrals
{
    std::vector<double> first, second;
};

// Yields the reference that the polynomial integrals are measured against, using nothing but the
// curve's own evaluation.
NumericIntegrals Integrate(const AnimationCurve& curve, float scale)
{
    NumericIntegrals out;
    out.first.assign(kSteps + 1, 0.0);
    out.second.assign(kSteps + 1, 0.0);
    const double h = 1.0 / kSteps;
    // Sums are kept in double because thousands of small additions in float would eat into the
    // tolerance of the tests.
    double previous = double(curve.Evaluate(0.0f)) * scale;
    for (int i = 1; i <= kSteps; ++i)
    {
        const double value = double(curve.Evaluate(float(i * h))) * scale;
        out.first[i] = out.first[i - 1] + 0.5 * h * (previous + value);
        // Needs first[i] from the line before: the second integral applies the same rule to the
        // first.
        out.second[i] = out.second[i - 1] + 0.5 * h * (out.first[i - 1] + out.first[i]);
        previous = value;
    }
    return out;
}

// Coefficients run from the cube down to the constant: 1, -6, 11, -6 is (x - 1)(x - 2)(x - 3).
// With a leading 0 the equation is solved as a quadratic, then as a line; a bare constant has no
// roots.
TEST(SolveCubicTest, RootsOfCubicsQuadraticsAndLines)
{
    struct Case
    {
        float a, b, c, d;
        std::vector<float> roots;
    };
    const Case cases[] = {
        {1, -6, 11, -6, {1, 2, 3}},
        {2, -4, -22, 24, {-3, 1, 4}},
        {1, 0, 0, -8, {2}},
        // A triple root: the closed form would divide 0 by 0.
        {1, -3, 3, -1, {1, 1, 1}},
        {0, 1, 0, -1, {-1, 1}},
        {0, 1, 0, 1, {}},
        {0, 0, 2, -1, {0.5f}},
        {0, 0, 0, 1, {}},
    };
    for (const Case& c : cases)
    {
        // A slot that is counted but never written stays NaN, and NaN fails every comparison
        // below.
        float roots[3] = {NAN, NAN, NAN};
        const int count = SolveCubic(roots, c.a, c.b, c.c, c.d);
        ASSERT_EQ(count, int(c.roots.size())) << c.a << " " << c.b << " " << c.c << " " << c.d;
        std::vector<float> found(roots, roots + count);
        // The solver's order of roots is not part of what is tested, so they are sorted before
        // being compared.
        std::sort(found.begin(), found.end());
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(found[i], c.roots[i], 1e-3f) << c.a << " " << c.b << " " << c.c << " " << c.d;
    }
}

// The query and the build have to agree for every curve, including the empty one and the one with
// a single key.
TEST(TwoSegmentPolynomialTest, OptimizableCurvesSpanZeroToOneInAtMostThreeKeys)
{
    struct Case
    {
        AnimationCurve curve;
        bool optimizable;
    };
    const Case cases[] = {
        {MakeParticleTestCurve({}), true},
        {MakeParticleTestCurve({Keyframe(0.5f, 2.0f)}), true},
        // Within 1e-4 of the ends counts as spanning them.
        {MakeParticleTestCurve({Keyframe(0.00005f, 0.0f), Keyframe(0.99995f, 1.0f)}), true},
        {MakeParticleTestCurve({Keyframe(0.0f, 0.0f), Keyframe(0.999f, 1.0f)}), false},
        {MakeParticleTestCurve({Keyframe(0.01f, 0.0f), Keyframe(1.0f, 1.0f)}), false},
        {MakeParticleTestCurve({Keyframe(0.0f, 0.0f), Keyframe(0.9f, 1.0f)}), false},
        {MakeParticleTestCurve({Keyframe(0, 0), Keyframe(0.3f, 1), Keyframe(0.6f, 0), Keyframe(1, 1)}), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(TwoSegmentPolynomial::IsOptimizable(c.curve), c.optimizable) << c.curve.GetKeyCount() << " keys";
        TwoSegmentPolynomial polynomial;
        // A marker in the constant term: it must still be there after a refusal, so a caller can
        // keep using what it had.
        polynomial.segment0[3] = 42.0f;
        EXPECT_EQ(polynomial.BuildFromCurve(c.curve, 1.0f), c.optimizable);
        if (!c.optimizable)
        {
            EXPECT_EQ(polynomial.segment0[3], 42.0f) << "a refused curve leaves the polynomial alone";
        }
    }
}

// The scale is built into the coefficients, so evaluation needs no factor afterwards.
TEST(TwoSegmentPolynomialTest, EqualsItsCurveTimesTheScale)
{
    const AnimationCurve curves[] = {
        DippingCurve(),
        MakeParticleTestCurve({Keyframe(0.0f, 2.0f, 0.0f, 1.0f), Keyframe(1.0f, -1.0f, -2.0f, 0.0f)}),
        MakeParticleTestCurve({Keyframe(0.5f, 3.0f)}),
    };
    for (const AnimationCurve& curve : curves)
    {
        TwoSegmentPolynomial polynomial;
        ASSERT_TRUE(polynomial.BuildFromCurve(curve, 2.5f));
        if (curve.GetKeyCount() == 3)
        {
            // The two cubics meet at the middle key, here at 0.4.
            EXPECT_EQ(polynomial.splitTime, 0.4f);
        }
        for (int i = 0; i <= 100; ++i)
        {
            const float t = float(i) / 100.0f;
            EXPECT_NEAR(polynomial.Evaluate(t), 2.5f * curve.Evaluate(t), 1e-4f) << curve.GetKeyCount() << " at " << t;
        }
    }
}

TEST(SegmentedPolynomialTest, KeysInsideTheRangeGetFlatEnds)
{
    const AnimationCurve curve =
        MakeParticleTestCurve({Keyframe(0.2f, 1.0f, 0.0f, 2.0f), Keyframe(0.7f, 3.0f, -1.0f, 0.0f)});
    SegmentedPolynomial polynomial;
    ASSERT_TRUE(polynomial.BuildFromCurve(curve, 2.0f));
    // Two keys inside the range give three pieces: flat up to 0.2, a cubic up to 0.7, and flat
    // from there on.
    ASSERT_EQ(polynomial.segmentCount, 3);
    EXPECT_EQ(polynomial.segmentEnds[0], 0.2f);
    EXPECT_EQ(polynomial.segmentEnds[1], 0.7f);
    // The last end lies beyond 1, so that t = 1 still falls inside the last segment.
    EXPECT_EQ(polynomial.segmentEnds[2], 1.01f);
    // Index 3 is the constant term. A flat piece holds the neighbouring key's value times the
    // scale: 1 × 2 = 2 in front, 3 × 2 = 6 at the back.
    EXPECT_EQ(polynomial.segments[0][3], 2.0f);
    EXPECT_EQ(polynomial.segments[2][3], 6.0f);
    for (int i = 0; i <= 100; ++i)
    {
        const float t = float(i) / 100.0f;
        EXPECT_NEAR(polynomial.Evaluate(t), 2.0f * curve.Evaluate(t), 1e-4f) << t;
    }

    // Eight keys strictly inside need nine segments: refused, left alone.
    const AnimationCurve crowded =
        MakeParticleTestCurve({Keyframe(0.1f, 0), Keyframe(0.2f, 1), Keyframe(0.3f, 0), Keyframe(0.4f, 1),
                               Keyframe(0.5f, 0), Keyframe(0.6f, 1), Keyframe(0.7f, 0), Keyframe(0.8f, 1)});
    EXPECT_FALSE(polynomial.BuildFromCurve(crowded, 1.0f));
    // The count of the earlier successful build remains.
    EXPECT_EQ(polynomial.segmentCount, 3);
}

// Integral forms of both polynomial kinds against numeric integration.
TEST(ParticlePolynomialIntegralTest, IntegralsMatchNumericIntegration)
{
    const AnimationCurve twoSegmentCurves[] = {
        DippingCurve(),
        MakeParticleTestCurve({Keyframe(0.0f, 2.0f, 0.0f, 1.0f), Keyframe(1.0f, -1.0f, -2.0f, 0.0f)}),
    };
    const AnimationCurve segmentedCurves[] = {
        DippingCurve(),
        MakeParticleTestCurve({Keyframe(0.2f, 1.0f, 0.0f, 2.0f), Keyframe(0.7f, 3.0f, -1.0f, 0.0f)}),
        MakeParticleTestCurve({Keyframe(0.0f, 0.0f, 0.0f, 4.0f), Keyframe(0.25f, 1.0f), Keyframe(0.5f, -1.0f),
                               Keyframe(0.75f, 0.5f), Keyframe(0.9f, 2.0f, 1.0f, 0.0f)}),
    };
    // A negative factor also shows that the sign is carried through both integrations.
    const float scale = -1.5f;
    auto check = [&](const AnimationCurve& curve, auto polynomial)
    {
        ASSERT_TRUE(polynomial.BuildFromCurve(curve, scale));
        // Copies, because each conversion rewrites the coefficients in place: one object can hold
        // the single or the double integral, not both.
        auto integral = polynomial, doubleIntegral = polynomial;
        integral.MakeIntegral();
        doubleIntegral.MakeDoubleIntegral();
        const NumericIntegrals numeric = Integrate(curve, scale);
        // 4000 / 40 = 100, so 41 points are compared, each exactly on a grid index and with no
        // interpolation between numeric values.
        for (int i = 0; i <= kSteps; i += kSteps / 40)
        {
            const float t = float(i) / kSteps;
            EXPECT_NEAR(integral.EvaluateIntegral(t), numeric.first[i], 2e-4) << curve.GetKeyCount() << " at " << t;
            EXPECT_NEAR(doubleIntegral.EvaluateDoubleIntegral(t), numeric.second[i], 2e-4)
                << curve.GetKeyCount() << " at " << t;
        }
    };
    for (const AnimationCurve& curve : twoSegmentCurves)
        check(curve, TwoSegmentPolynomial());
    for (const AnimationCurve& curve : segmentedCurves)
        check(curve, SegmentedPolynomial());
}

// The first curve is the upper one, used at r = 1, and the second the lower one, used at r = 0.
ParticleCurve MakeParticleCurve(ParticleCurveMode mode, const AnimationCurve& high, const AnimationCurve& low,
                                float scale)
{
    ParticleCurve curve;
    curve.mode = mode;
    curve.maxCurve = high;
    curve.minCurve = low;
    curve.scale = scale;
    // Has to come last: it builds the polynomials from the curves and scale set above and records
    // whether that worked.
    curve.UpdatePolynomials();
    return curve;
}

TEST(ParticleCurveTest, ModesBlendCurvesAndConstantsByTheRandomNumber)
{
    const AnimationCurve dip = DippingCurve(), ramp = RampCurve(), wiggle = WiggleCurve();
    // Different second keys show that the constant mode reads only the first ones: (0.75 × 2 +
    // 0.25 × 6) × 0.5 = 1.5.
    const AnimationCurve two = MakeParticleTestCurve({Keyframe(0.0f, 2.0f), Keyframe(1.0f, 9.0f)});
    const AnimationCurve six = MakeParticleTestCurve({Keyframe(0.0f, 6.0f), Keyframe(1.0f, -4.0f)});

    struct Case
    {
        const char* what;
        ParticleCurve curve;
        bool polynomials;
        float t, r, expected;
    };
    const Case cases[] = {
        {"constant", MakeParticleCurve(kParticleCurveConstant, dip, ramp, 3.0f), true, 0.7f, 0.9f, 3.0f},
        {"two constants use the first keys", MakeParticleCurve(kParticleCurveTwoConstants, six, two, 0.5f), true, 0.8f,
         0.25f, 1.5f},
        {"curve ignores r", MakeParticleCurve(kParticleCurveCurve, dip, ramp, 2.0f), true, 0.4f, 0.9f, -4.0f},
        {"curve of four keys", MakeParticleCurve(kParticleCurveCurve, wiggle, ramp, 2.0f), false, 0.3f, 0.5f, 4.0f},
        {"two curves", MakeParticleCurve(kParticleCurveTwoCurves, dip, ramp, 2.0f), true, 0.4f, 0.25f,
         0.75f * 0.8f + 0.25f * -4.0f},
        {"two curves, one of four keys", MakeParticleCurve(kParticleCurveTwoCurves, wiggle, ramp, 2.0f), false, 0.3f,
         0.25f, 0.75f * 0.6f + 0.25f * 4.0f},
    };
    for (const Case& c : cases)
    {
        // One curve with too many keys is enough to turn the polynomials off for a pair;
        // evaluation then goes through the keyframes and has to give the same blend.
        EXPECT_EQ(bool(c.curve.polynomialsValid), c.polynomials) << c.what;
        EXPECT_NEAR(c.curve.Evaluate(c.t, c.r), c.expected, 1e-5f) << c.what;
    }

    ParticleCurve reset = MakeParticleCurve(kParticleCurveTwoCurves, dip, ramp, 2.0f);
    reset.Reset();
    EXPECT_EQ(reset.mode, kParticleCurveConstant);
    EXPECT_EQ(reset.scale, 1.0f);
    // The polynomials are marked as not valid although they already hold the constants 1 and 0
    // checked below.
    EXPECT_EQ(reset.polynomialsValid, 0);
    EXPECT_EQ(reset.maxPolynomial.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(reset.minPolynomial.Evaluate(0.5f), 0.0f);

    AnimationCurve flat;
    TwoSegmentPolynomial polynomial;
    // Fills the curve and its polynomial together, so both give the same constant.
    ParticleCurve::SetConstantCurve(flat, polynomial, 4.0f);
    EXPECT_EQ(flat.GetKeyCount(), 2);
    EXPECT_EQ(flat.Evaluate(0.3f), 4.0f);
    EXPECT_EQ(polynomial.Evaluate(0.3f), 4.0f);
}

// Dense samples of a function of t over [0, 1].
template <class F>
ParticleValueRange SampleParticleRange(const F& f, bool withZero)
{
    ParticleValueRange range;
    // An integral is 0 at t = 0, so its range has to contain 0 whatever the other samples are.
    if (withZero)
        range.Include(0.0f);
    for (int i = 0; i <= kSteps; ++i)
        range.Include(float(f(i)));
    return range;
}

// A blend by r between 0 and 1 stays between its two curves, so the range of a pair is the union
// of both single ranges.
TEST(ParticleCurveTest, RangesCoverTheValuesAndIntegrals)
{
    const AnimationCurve dip = DippingCurve(), ramp = RampCurve(), wiggle = WiggleCurve();
    struct Case
    {
        const char* what;
        ParticleCurve curve;
    };
    const Case cases[] = {
        {"one curve, polynomials", MakeParticleCurve(kParticleCurveCurve, dip, ramp, 2.0f)},
        {"two curves, polynomials", MakeParticleCurve(kParticleCurveTwoCurves, dip, ramp, 1.5f)},
        {"two curves, segmented", MakeParticleCurve(kParticleCurveTwoCurves, wiggle, ramp, 1.0f)},
        // Both ends lie inside one segment (near +-0.577 at 0.21 and 0.79).
        {"one segment overshooting both ways",
         MakeParticleCurve(kParticleCurveCurve,
                           MakeParticleTestCurve({Keyframe(0.0f, 0.0f, 0.0f, 6.0f), Keyframe(1.0f, 0.0f, 6.0f, 0.0f)}),
                           ramp, 1.0f)},
        // A negative scale swaps which end is the minimum.
        {"negative scale", MakeParticleCurve(kParticleCurveCurve, wiggle, ramp, -2.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ParticleCurve& curve = c.curve;
        // The lower curve is added only in modes that use it; otherwise its values would widen the
        // expected range wrongly.
        std::vector<NumericIntegrals> numeric = {Integrate(curve.maxCurve, curve.scale)};
        if (curve.UsesMinCurve())
            numeric.push_back(Integrate(curve.minCurve, curve.scale));
        ParticleValueRange values, first, second;
        for (size_t k = 0; k < numeric.size(); ++k)
        {
            const AnimationCurve& source = k == 0 ? curve.maxCurve : curve.minCurve;
            values.Include(
                SampleParticleRange([&](int i) { return source.Evaluate(float(i) / kSteps) * curve.scale; }, false));
            // Includes the turning points inside [0, 1], where the curve itself crosses zero;
            // looking at the end points alone would miss them.
            first.Include(SampleParticleRange([&](int i) { return numeric[k].first[i]; }, true));
            // The second integral's range is sampled every 0.05.
            second.Include(
                SampleParticleRange([&](int i) { return i % (kSteps / 20) == 0 ? numeric[k].second[i] : 0.0; }, true));
        }
        // With scale -2 the four-key curve's peak of 2 becomes the minimum, -4, so the ends have
        // to be ordered after scaling.
        const ParticleValueRange scalar = curve.GetScalarRange();
        EXPECT_NEAR(scalar.min, values.min, 1e-4f);
        EXPECT_NEAR(scalar.max, values.max, 1e-4f);
        const ParticleValueRange integral = curve.BuildIntegral();
        EXPECT_NEAR(integral.min, first.min, 2e-4f);
        EXPECT_NEAR(integral.max, first.max, 2e-4f);
        // Matches samples 0.05 apart (every 200th of 4000 steps). The steps between count as 0 in
        // the reference, which changes nothing because 0 is already in the range.
        const ParticleValueRange doubleIntegral = curve.BuildDoubleIntegral();
        EXPECT_NEAR(doubleIntegral.min, second.min, 2e-4f);
        EXPECT_NEAR(doubleIntegral.max, second.max, 2e-4f);
    }
}
} // namespace
