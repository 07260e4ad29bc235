/*
 * Converts keyframe curves into cubic segments and finds the value ranges of the curves, their
 * integrals and their double integrals. BuildFromCurve fills either polynomial type with plain
 * coefficients; MakeIntegral or MakeDoubleIntegral then rewrites those in place, so each may run
 * only once per build, and changing form takes a new BuildFromCurve. Single-integral ranges take
 * their stationary points from SolveCubic, while double-integral ranges are sampled. Every
 * segment's coefficients count time from the segment's own start.
 */
#include "Runtime/Particles/ParticlePolynomials.h"

#include <cmath>

namespace ParticlePolynomials
{
// Cubic coefficients (a, b, c, d) of the curve segment between two keys, in
// the time since the left key.
void SegmentCubic(const AnimationCurve& curve, int left, float out[4])
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, left, left + 1, 0.0f);
    for (int i = 0; i < 4; ++i)
        out[i] = cache.coeff[i];
}

float Cubic(const float c[4], float u)
{
    return ((c[0] * u + c[1]) * u + c[2]) * u + c[3];
}

// u·(d + u·(c + u·(b + u·a))) of the integral coefficients.
float IntegralTerm(const float c[4], float u)
{
    return u * (c[3] + u * (c[2] + u * (c[1] + u * c[0])));
}

// u²·(d + u·(c + u·(b + u·a))) of the double-integral coefficients.
float DoubleIntegralTerm(const float c[4], float u)
{
    return u * u * (c[3] + u * (c[2] + u * (c[1] + u * c[0])));
}

void ToIntegral(float c[4])
{
    c[0] /= 4.0f;
    c[1] /= 3.0f;
    c[2] /= 2.0f;
}

// Integrating u³ twice gives u⁵ / 20, u² gives u⁴ / 12, u gives u³ / 6 and a constant gives u² /
// 2; DoubleIntegralTerm supplies the common factor u².
void ToDoubleIntegral(float c[4])
{
    c[0] /= 20.0f;
    c[1] /= 12.0f;
    c[2] /= 6.0f;
    c[3] /= 2.0f;
}

// Includes the integral at the stationary points of one segment (the roots
// of its plain cubic) that lie in [start, end), then at the end.
template <class Integral>
void IncludeSegmentIntegral(ParticleValueRange& range, const float integral[4], float start, float end,
                            const Integral& evaluate)
{
    float roots[3];
    // The factors 4, 3 and 2 undo ToIntegral, because the slope of the integral is the plain
    // value. For the value 1 - 2·u the integral form holds c = -1 and d = 1; the solver gets -2·u
    // + 1 and returns 0.5, where the integral peaks at 0.25.
    const int count = SolveCubic(roots, integral[0] * 4.0f, integral[1] * 3.0f, integral[2] * 2.0f, integral[3]);
    for (int i = 0; i < count; ++i)
    {
        const float t = start + roots[i];
        if (start <= t && t < end)
            range.Include(evaluate(t));
    }
    range.Include(evaluate(end));
}

template <class Integral>
ParticleValueRange SampledRange(const Integral& evaluate)
{
    // Zero is the double integral at t = 0, so the samples start at 0.05. Its stationary points
    // would be roots of a quartic, which SolveCubic does not handle.
    ParticleValueRange range{0.0f, 0.0f};
    for (int i = 1; i <= 20; ++i)
        range.Include(evaluate(float(i) / 20.0f));
    return range;
}
} // namespace ParticlePolynomials

using namespace ParticlePolynomials;

int SolveCubic(float roots[3], float a, float b, float c, float d)
{
    if (std::fabs(a) >= 1e-4f)
    {
        const double A = a, B = b, C = c, D = d;
        // Substituting x = y - f removes the square term and leaves y³ + 3g·y + 2q = 0. A negative
        // g³ + q² means three distinct real roots, which the cosine form below handles.
        const double f = B / (3.0 * A);
        const double g = C / (3.0 * A) - f * f;
        const double h = g * g * g;
        const double q = D / (2.0 * A) + f * f * f - C * f / (2.0 * A);
        const double disc = h + q * q;
        double root0;
        if (disc >= 0.0)
        {
            const double k = std::cbrt(std::sqrt(disc) - q);
            // k = 0 only when g = 0 too (a triple root): -g / k would be 0/0.
            root0 = (k == 0.0 ? 0.0 : k - g / k) - f;
        }
        else
        {
            // Here h < -q², so m is positive and -q / m stays between -1 and 1, as acos needs. m3
            // equals √-g, which makes m3 - g / m3 equal to 2·√-g.
            const double m = std::sqrt(-h);
            const double phi = std::acos(-q / m);
            const double m3 = std::cbrt(m);
            root0 = (m3 - g / m3) * std::cos(phi / 3.0) - f;
        }
        // Deflate to the quadratic left over.
        const float r0 = float(root0);
        roots[0] = r0;
        // Dividing the cubic by (x - r0) leaves a·x² + r·x + t. For x³ - 6x² + 11x - 6 with r0 =
        // 3, r is -3 and t is 2, giving the roots 2 and 1.
        const float r = r0 * a + b;
        const float t = r0 * b + c + r0 * r0 * a;
        const float rest = r * r - 4.0f * a * t;
        if (rest < 0.0f)
            return 1;
        const float s = std::sqrt(rest);
        roots[1] = (0.5f / a) * (s - r);
        roots[2] = (0.5f / a) * (-s - r);
        return 3;
    }
    const double B = b, C = c, D = d;
    if (std::fabs(b) < 1e-5f)
    {
        if (std::fabs(c) <= 1e-5f)
            return 0;
        roots[0] = float(-D / C);
        return 1;
    }
    const double disc = C * C - 4.0 * B * D;
    if (disc < 0.0)
        return 0;
    const double s = std::sqrt(disc);
    roots[0] = float((0.5 / B) * (s - C));
    roots[1] = float((0.5 / B) * (-s - C));
    return 2;
}

void AccumulateCurveRange(ParticleValueRange& range, const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    // Each segment below adds only its inner extrema and its right end, so the first key is added
    // here. With a single key this is the whole result.
    range.Include(curve.GetKey(0).value);
    for (int i = 0; i + 1 < keys; ++i)
    {
        float c[4];
        SegmentCubic(curve, i, c);
        const float left = curve.GetKey(i).time;
        const float right = curve.GetKey(i + 1).time;
        // Extrema: roots of the derivative 3a·u² + 2b·u + c.
        const float a3 = 3.0f * c[0];
        const float b2 = 2.0f * c[1];
        float roots[2];
        int count = 0;
        if (std::fabs(a3) < 1e-5f)
        {
            if (std::fabs(b2) > 1e-5f)
                roots[count++] = -c[2] / b2;
        }
        else
        {
            const float disc = b2 * b2 - 4.0f * a3 * c[2];
            if (disc >= 0.0f)
            {
                const float s = std::sqrt(disc);
                roots[count++] = (s - b2) / (2.0f * a3);
                roots[count++] = (-s - b2) / (2.0f * a3);
            }
        }
        for (int r = 0; r < count; ++r)
        {
            if (roots[r] >= 0.0f && left + roots[r] < right)
                range.Include(Cubic(c, roots[r]));
        }
        range.Include(Cubic(c, right - left));
    }
}

bool TwoSegmentPolynomial::IsOptimizable(const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys > 3)
        return false;
    if (keys <= 1)
        return true;
    // Two or three keys must reach from 0 to 1, because Evaluate has no flat part before the first
    // key or after the last. One key or none gives a constant, so its time does not matter.
    return std::fabs(curve.GetKey(0).time) < 1e-4f && std::fabs(curve.GetKey(keys - 1).time - 1.0f) < 1e-4f;
}

bool TwoSegmentPolynomial::BuildFromCurve(const AnimationCurve& curve, float scale)
{
    if (!IsOptimizable(curve))
        return false;
    *this = TwoSegmentPolynomial();
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        segment0[3] = segment1[3] = curve.GetKey(0).value * scale;
        return true;
    }
    // With two keys splitTime stays 1, so for t up to 1 the integrals reach segment1 only at u =
    // 0, where its terms vanish.
    SegmentCubic(curve, 0, segment0);
    if (keys == 3)
    {
        SegmentCubic(curve, 1, segment1);
        splitTime = curve.GetKey(1).time;
    }
    else
        std::copy(segment0, segment0 + 4, segment1);
    for (int i = 0; i < 4; ++i)
    {
        segment0[i] *= scale;
        segment1[i] *= scale;
    }
    return true;
}

void TwoSegmentPolynomial::MakeIntegral()
{
    ToIntegral(segment0);
    ToIntegral(segment1);
}

float TwoSegmentPolynomial::EvaluateIntegral(float t) const
{
    // Clamping lets segment0 give its full integral once t passes the split, so no offset is
    // stored. A constant 2 split at 0.5 gives 2 · 0.5 + 2 · 0.3 = 1.6 at t = 0.8.
    const float m = std::min(t, splitTime);
    const float u = std::max(t - splitTime, 0.0f);
    return IntegralTerm(segment0, m) + IntegralTerm(segment1, u);
}

ParticleValueRange TwoSegmentPolynomial::IntegralRange() const
{
    ParticleValueRange range{0.0f, 0.0f};
    auto evaluate = [this](float t) { return EvaluateIntegral(t); };
    IncludeSegmentIntegral(range, segment0, 0.0f, splitTime, evaluate);
    IncludeSegmentIntegral(range, segment1, splitTime, 1.0f, evaluate);
    return range;
}

void TwoSegmentPolynomial::MakeDoubleIntegral()
{
    const float s = splitTime;
    integralAtSplit = s * (segment0[3] + s * (segment0[2] / 2.0f + s * (segment0[1] / 3.0f + s * segment0[0] / 4.0f)));
    ToDoubleIntegral(segment0);
    ToDoubleIntegral(segment1);
}

float TwoSegmentPolynomial::EvaluateDoubleIntegral(float t) const
{
    const float m = std::min(t, splitTime);
    const float u = std::max(t - splitTime, 0.0f);
    // Past the split, the integral already reached there keeps adding at a constant rate, hence u
    // · integralAtSplit. A constant 2 split at 0.5 gives 0.5 · 1 + 0.25 + 0.25 = 1 at t = 1.
    return u * integralAtSplit + DoubleIntegralTerm(segment0, m) + DoubleIntegralTerm(segment1, u);
}

ParticleValueRange TwoSegmentPolynomial::DoubleIntegralRange() const
{
    return SampledRange([this](float t) { return EvaluateDoubleIntegral(t); });
}

bool SegmentedPolynomial::BuildFromCurve(const AnimationCurve& curve, float scale)
{
    const int keys = curve.GetKeyCount();
    // One segment per pair of keys, plus a flat one before a first key not at 0 and another after
    // a last key not at 1. Keys at 0.2, 0.6 and 1 need 2 + 1 = 3 segments, which end at 0.2, 0.6
    // and 1.01.
    int needed = std::max(keys - 1, 1);
    if (keys > 1)
        needed += (curve.GetKey(0).time != 0.0f) + (curve.GetKey(keys - 1).time != 1.0f);
    if (needed > kMaxSegments)
        return false;
    *this = SegmentedPolynomial();
    segmentCount = 1;
    segmentEnds[0] = 1.01f;
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        segments[0][3] = curve.GetKey(0).value * scale;
        return true;
    }
    int next = 0;
    if (curve.GetKey(0).time != 0.0f)
    {
        segments[0][3] = curve.GetKey(0).value;
        segmentEnds[0] = curve.GetKey(0).time;
        next = 1;
    }
    // Keeps SegmentStart(next) equal to the time of key i, the point from which the segment's
    // cubic counts its time.
    for (int i = 0; i + 1 < keys; ++i, ++next)
    {
        SegmentCubic(curve, i, segments[next]);
        segmentEnds[next] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(keys - 1).time != 1.0f)
    {
        segments[next][3] = curve.GetKey(keys - 1).value;
        ++next;
    }
    segmentCount = next;
    segmentEnds[segmentCount - 1] = 1.01f;
    for (int i = 0; i < segmentCount; ++i)
    {
        for (float& c : segments[i])
            c *= scale;
    }
    return true;
}

int SegmentedPolynomial::FindSegment(float t) const
{
    for (int i = 0; i < segmentCount; ++i)
    {
        if (t <= segmentEnds[i])
            return i;
    }
    return -1;
}

float SegmentedPolynomial::Evaluate(float t) const
{
    int i = FindSegment(t);
    if (i < 0)
        i = segmentCount - 1;
    return Cubic(segments[i], t - SegmentStart(i));
}

void SegmentedPolynomial::ComputeIntegralOffsets()
{
    // Entry i + 1 holds the integral of all segments up to i. It reads plain coefficients, so both
    // conversions call this before changing them.
    integralOffsets[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i)
    {
        const float L = segmentEnds[i] - SegmentStart(i);
        const float* c = segments[i];
        integralOffsets[i + 1] =
            integralOffsets[i] + L * (c[3] + L * (c[2] / 2.0f + L * (c[1] / 3.0f + L * c[0] / 4.0f)));
    }
}

void SegmentedPolynomial::MakeIntegral()
{
    ComputeIntegralOffsets();
    for (int i = 0; i < segmentCount; ++i)
        ToIntegral(segments[i]);
}

float SegmentedPolynomial::EvaluateIntegral(float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    return integralOffsets[i] + IntegralTerm(segments[i], t - SegmentStart(i));
}

ParticleValueRange SegmentedPolynomial::IntegralRange() const
{
    ParticleValueRange range{0.0f, 0.0f};
    auto evaluate = [this](float t) { return EvaluateIntegral(t); };
    for (int i = 0; i < segmentCount; ++i)
        IncludeSegmentIntegral(range, segments[i], SegmentStart(i), segmentEnds[i], evaluate);
    return range;
}

void SegmentedPolynomial::MakeDoubleIntegral()
{
    ComputeIntegralOffsets();
    for (int i = 0; i < segmentCount; ++i)
        ToDoubleIntegral(segments[i]);
    // Runs after the conversion, since DoubleIntegralTerm expects converted coefficients. Each
    // step adds the integral carried into the segment times its length, then the segment's own
    // double integral.
    doubleIntegralOffsets[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i)
    {
        const float L = std::max(segmentEnds[i] - SegmentStart(i), 0.0f);
        doubleIntegralOffsets[i + 1] =
            doubleIntegralOffsets[i] + L * integralOffsets[i] + DoubleIntegralTerm(segments[i], L);
    }
}

float SegmentedPolynomial::EvaluateDoubleIntegral(float t) const
{
    int i = FindSegment(t);
    if (i < 0)
        i = segmentCount - 1;
    const float u = t - SegmentStart(i);
    return doubleIntegralOffsets[i] + u * integralOffsets[i] + DoubleIntegralTerm(segments[i], u);
}

ParticleValueRange SegmentedPolynomial::DoubleIntegralRange() const
{
    return SampledRange([this](float t) { return EvaluateDoubleIntegral(t); });
}
