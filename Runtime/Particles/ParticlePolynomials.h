#pragma once

// Polynomial forms of particle curves. A curve of at most three keys spanning
// [0, 1] becomes a TwoSegmentPolynomial evaluated without a key search; any
// curve of up to seven keys becomes a SegmentedPolynomial. Both turn into
// their first or second integral for the bounds estimates, and give the
// ranges of those integrals over [0, 1]. All single precision except the
// cubic solver.

#include "Runtime/Core/Animation/AnimationCurve.h"

#include <algorithm>
#include <limits>

// A [min, max] range grown by Include; starts empty (+inf, -inf) unless given.
struct ParticleValueRange
{
    float min = std::numeric_limits<float>::infinity();
    float max = -std::numeric_limits<float>::infinity();

    void Include(float value)
    {
        min = std::min(min, value);
        max = std::max(max, value);
    }
    void Include(const ParticleValueRange& other)
    {
        min = std::min(min, other.min);
        max = std::max(max, other.max);
    }
};

// Real roots of a·x³ + b·x² + c·x + d (a quadratic or linear equation when the
// leading coefficients vanish); returns how many (0 to 3) were written.
int SolveCubic(float roots[3], float a, float b, float c, float d);

// Extends range by the values of a keyframe curve between its keys (key
// values and the extrema of each segment).
void AccumulateCurveRange(ParticleValueRange& range, const AnimationCurve& curve);

struct TwoSegmentPolynomial
{
    // Coefficients (a, b, c, d) of value = ((a·u + b)·u + c)·u + d.
    float segment0[4] = {0, 0, 0, 0};
    float segment1[4] = {0, 0, 0, 0};
    float splitTime = 1.0f;
    float integralAtSplit = 0.0f;

    static bool IsOptimizable(const AnimationCurve& curve);
    // False (and unchanged) when the curve is not optimizable.
    bool BuildFromCurve(const AnimationCurve& curve, float scale);

    float Evaluate(float t) const
    {
        if (t <= splitTime)
            return ((segment0[0] * t + segment0[1]) * t + segment0[2]) * t + segment0[3];
        const float u = t - splitTime;
        return ((segment1[0] * u + segment1[1]) * u + segment1[2]) * u + segment1[3];
    }

    // The integral forms replace the coefficients; evaluate them with the
    // matching function only.
    void MakeIntegral();
    float EvaluateIntegral(float t) const;
    ParticleValueRange IntegralRange() const;
    void MakeDoubleIntegral();
    float EvaluateDoubleIntegral(float t) const;
    ParticleValueRange DoubleIntegralRange() const;
};

struct SegmentedPolynomial
{
    static constexpr int kMaxSegments = 8;

    float segments[kMaxSegments][4] = {};
    float integralOffsets[kMaxSegments] = {};
    float doubleIntegralOffsets[kMaxSegments] = {};
    float segmentEnds[kMaxSegments] = {};
    int segmentCount = 0;

    // False (and unchanged) when the curve needs more than eight segments.
    bool BuildFromCurve(const AnimationCurve& curve, float scale);

    float SegmentStart(int i) const { return i == 0 ? 0.0f : segmentEnds[i - 1]; }
    float Evaluate(float t) const;

    void MakeIntegral();
    float EvaluateIntegral(float t) const;
    ParticleValueRange IntegralRange() const;
    void MakeDoubleIntegral();
    float EvaluateDoubleIntegral(float t) const;
    ParticleValueRange DoubleIntegralRange() const;

private:
    void ComputeIntegralOffsets();
    // The segment holding t (at a shared end, the earlier one); -1 past the last.
    int FindSegment(float t) const;
};
