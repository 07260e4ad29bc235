#pragma once

// A particle property over normalised time: a constant, a keyframe curve, or
// a random blend between two curves or two constants. Curves of at most three
// keys over [0, 1] are also kept as polynomials, evaluated without a key
// search; the ranges of the value and of its integrals feed bounds estimates.

#include "Runtime/Core/Animation/AnimationCurve.h"
#include "Runtime/Particles/ParticlePolynomials.h"
#include "Runtime/Serialize/TransferFunctions/AnimationCurveTransfer.h"

#include <cstdint>

enum ParticleCurveMode : uint16_t
{
    kParticleCurveConstant = 0,
    kParticleCurveCurve = 1,
    kParticleCurveTwoCurves = 2,
    kParticleCurveTwoConstants = 3,
};

struct ParticleCurve
{
    TwoSegmentPolynomial maxPolynomial;
    TwoSegmentPolynomial minPolynomial;
    float scale = 1.0f;
    uint16_t mode = kParticleCurveConstant;
    uint8_t polynomialsValid = 0;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    ParticleCurve() { Reset(); }

    static const char* GetTypeString() { return "ParticleCurve"; }
    // The polynomials are rebuilt after reading, not stored.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scale, "scale");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(mode, "mode");
        transfer.Align();
        if (transfer.IsReading())
            UpdatePolynomials();
    }

    // Scale 1, constant; max curve flat at 1, min curve flat at 0.
    void Reset();
    // Rebuilds both polynomials from the curves and scale; they are used while
    // both curves are optimizable. Call after any change of curves, scale or mode.
    void UpdatePolynomials();
    // t is normalised time, r the particle's random number in [0, 1).
    float Evaluate(float t, float r) const;
    bool UsesMinCurve() const { return mode == kParticleCurveTwoCurves || mode == kParticleCurveTwoConstants; }

    ParticleValueRange GetScalarRange() const;
    // Ranges of the first and second integral over [0, 1].
    ParticleValueRange BuildIntegral() const;
    ParticleValueRange BuildDoubleIntegral() const;

    // Makes curve two keys (0, value) and (1, value) with flat slopes and
    // polynomial its form with scale 1.
    static void SetConstantCurve(AnimationCurve& curve, TwoSegmentPolynomial& polynomial, float value);
};
