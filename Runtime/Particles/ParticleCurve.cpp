/*
 * Evaluates a particle property at a normalised time and finds the ranges of its values and
 * integrals. UpdatePolynomials folds the scale into a pair of polynomials, and while
 * polynomialsValid is set, the curve modes of Evaluate and both integral builders read these.
 * Otherwise they go back to the keyframe curves and apply the scale themselves, so polynomials
 * left stale after an edit would give old values.
 */
#include "Runtime/Particles/ParticleCurve.h"

namespace ParticleCurves
{
float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

void SetFlatCurve(AnimationCurve& curve, float value)
{
    const Keyframe keys[2] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
}

// Runs form on the upper and lower curve and merges the two ranges, so the result covers both ends
// of the random blend.
template <class Form>
ParticleValueRange IntegralOfPair(const ParticleCurve& curve, const Form& form)
{
    if (curve.polynomialsValid)
    {
        // Form integrates its polynomial in place, so it gets copies; the members must stay in
        // value form for Evaluate.
        TwoSegmentPolynomial high = curve.maxPolynomial;
        TwoSegmentPolynomial low = curve.minPolynomial;
        ParticleValueRange range = form(high);
        range.Include(form(low));
        return range;
    }
    SegmentedPolynomial high, low;
    high.BuildFromCurve(curve.maxCurve, curve.scale);
    low.BuildFromCurve(curve.UsesMinCurve() ? curve.minCurve : curve.maxCurve, curve.scale);
    ParticleValueRange range = form(high);
    range.Include(form(low));
    return range;
}
} // namespace ParticleCurves

void ParticleCurve::Reset()
{
    scale = 1.0f;
    mode = kParticleCurveConstant;
    polynomialsValid = 0;
    ParticleCurves::SetFlatCurve(maxCurve, 1.0f);
    ParticleCurves::SetFlatCurve(minCurve, 0.0f);
    maxCurve.SetPreInfinity(kInternalWrapClamp);
    maxCurve.SetPostInfinity(kInternalWrapClamp);
    minCurve.SetPreInfinity(kInternalWrapClamp);
    minCurve.SetPostInfinity(kInternalWrapClamp);
    maxPolynomial.BuildFromCurve(maxCurve, 1.0f);
    minPolynomial.BuildFromCurve(minCurve, 1.0f);
}

void ParticleCurve::UpdatePolynomials()
{
    // Without a min curve both polynomials come from maxCurve, so the blend in Evaluate gives the
    // same value for any r.
    const AnimationCurve& low = UsesMinCurve() ? minCurve : maxCurve;
    polynomialsValid = TwoSegmentPolynomial::IsOptimizable(maxCurve) && TwoSegmentPolynomial::IsOptimizable(low);
    if (!polynomialsValid)
        return;
    maxPolynomial.BuildFromCurve(maxCurve, scale);
    minPolynomial.BuildFromCurve(low, scale);
}

float ParticleCurve::Evaluate(float t, float r) const
{
    switch (mode)
    {
    case kParticleCurveConstant:
        return scale;
    // With scale 2, first keys 0.5 and 1.5 and r 0.25, this gives 0.75 * 1 + 0.25 * 3 = 1.5. A
    // curve without keys counts as 0.
    case kParticleCurveTwoConstants:
        return (1.0f - r) * (ParticleCurves::FirstKeyValue(minCurve) * scale) +
               r * (ParticleCurves::FirstKeyValue(maxCurve) * scale);
    default:
        break;
    }
    // No scale here: the polynomials already contain it.
    if (polynomialsValid)
        return (1.0f - r) * minPolynomial.Evaluate(t) + r * maxPolynomial.Evaluate(t);
    const float high = maxCurve.Evaluate(t) * scale;
    if (mode != kParticleCurveTwoCurves)
        return high;
    return r * high + (1.0f - r) * (minCurve.Evaluate(t) * scale);
}

ParticleValueRange ParticleCurve::GetScalarRange() const
{
    ParticleValueRange keys;
    AccumulateCurveRange(keys, maxCurve);
    if (UsesMinCurve())
        AccumulateCurveRange(keys, minCurve);
    // Still inverted means no key was added; scaling such a range could make it look like a real
    // one.
    if (keys.min > keys.max)
        return keys;
    // A negative scale swaps the ends.
    ParticleValueRange range;
    // Include sorts the ends: keys 0 to 1 with scale -2 give -2 to 0.
    range.Include(keys.min * scale);
    range.Include(keys.max * scale);
    return range;
}

ParticleValueRange ParticleCurve::BuildIntegral() const
{
    return ParticleCurves::IntegralOfPair(*this,
                                          [](auto& polynomial)
                                          {
                                              polynomial.MakeIntegral();
                                              return polynomial.IntegralRange();
                                          });
}

ParticleValueRange ParticleCurve::BuildDoubleIntegral() const
{
    return ParticleCurves::IntegralOfPair(*this,
                                          [](auto& polynomial)
                                          {
                                              polynomial.MakeDoubleIntegral();
                                              return polynomial.DoubleIntegralRange();
                                          });
}

void ParticleCurve::SetConstantCurve(AnimationCurve& curve, TwoSegmentPolynomial& polynomial, float value)
{
    ParticleCurves::SetFlatCurve(curve, value);
    polynomial.BuildFromCurve(curve, 1.0f);
}
