/*
 * Checks the scalar and rotation basics: reciprocal and inverse square root, normalising, turning
 * vectors by quaternions, and composing transforms and taking them apart again. The expected
 * values come from double precision, from turns that can be worked out by hand, or from undoing an
 * operation.
 */
#include "Runtime/Kinetra/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kinetra;

TEST(KinetraMath, RefinedEstimatesReachFullSinglePrecision)
{
    // Two refinements of the estimate leave at most a few units in the last place.
    for (double x = 1e-30; x < 1e30; x *= 1.37)
    {
        const float f = float(x);
        // Computed from f rather than x, so the rounding of x to float does not count as an error
        // of the function. The tolerances scale with the expected value and so are relative.
        const double rsqrt = 1.0 / std::sqrt(double(f));
        EXPECT_NEAR(Rsqrt(f), rsqrt, rsqrt * 4e-7) << f;
        const double rcp = 1.0 / double(f);
        EXPECT_NEAR(Rcp(f), rcp, rcp * 4e-7) << f;
        // The tolerance uses the positive value, since a negative one could never be met.
        EXPECT_NEAR(Rcp(-f), -rcp, rcp * 4e-7) << -f;
        // The estimate alone is coarse, as a vector unit's is.
        EXPECT_NEAR(RsqrtEstimate(f), rsqrt, rsqrt * 2e-3) << f;
        EXPECT_NEAR(RcpEstimate(f), rcp, rcp * 2e-2) << f;
    }
    // A plain refinement step would multiply zero by infinity here, which is NaN.
    EXPECT_EQ(Rcp(0.0f), std::numeric_limits<float>::infinity()) << "clamped refinements give no NaN";
    EXPECT_EQ(Normalize(float4{0, 0, 0, 0}), (float4{0, 0, 0, 0})) << "a zero vector stays zero";
}

TEST(KinetraMath, RotationFollowsTheRightHandRule)
{
    const float h = 0.70710678f;
    struct Case
    {
        float4 q;
        float4 v;
        float4 expected;
    };
    const Case cases[] = {
        {{0, 0, h, h}, {1, 0, 0, 0}, {0, 1, 0, 0}},   // quarter turn about z
        {{h, 0, 0, h}, {0, 1, 0, 0}, {0, 0, 1, 0}},   // about x
        {{0, h, 0, h}, {0, 0, 1, 0}, {1, 0, 0, 0}},   // about y
        {{0, 0, 0, 1}, {3, -2, 5, 0}, {3, -2, 5, 0}}, // identity
        {{0, 0, 1, 0}, {1, 2, 3, 0}, {-1, -2, 3, 0}}, // half turn about z
    };
    for (const Case& c : cases)
    {
        const float4 r = QuatRotate(c.q, c.v);
        EXPECT_NEAR(r.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(r.z, c.expected.z, 1e-6f);
    }
    // A product rotates by the right factor first.
    const float4 qz{0, 0, h, h};
    const float4 qx{h, 0, 0, h};
    // The y axis tells the two orders apart: qx first gives +z, which qz leaves alone, while qz
    // first would give -x.
    const float4 composed = QuatRotate(QuatMul(qz, qx), float4{0, 1, 0, 0});
    const float4 stepwise = QuatRotate(qz, QuatRotate(qx, float4{0, 1, 0, 0}));
    EXPECT_NEAR(composed.x, stepwise.x, 1e-6f);
    EXPECT_NEAR(composed.y, stepwise.y, 1e-6f);
    EXPECT_NEAR(composed.z, stepwise.z, 1e-6f);
}

TEST(KinetraMath, InverseCompositionUndoesComposition)
{
    // The scales differ per axis and none is zero, because the inverse has to divide by them.
    const xform parent{{1, -2, 3, 0}, Normalize(float4{0.3f, 0.5f, -0.2f, 0.8f}), {2, 0.5f, 1.5f, 1}};
    const xform child{{0.5f, 4, -1, 0}, Normalize(float4{-0.1f, 0.7f, 0.2f, 0.6f}), {0.25f, 3, 1, 1}};
    const xform global = XformMul(parent, child);
    const xform back = XformInvMul(parent, global);
    for (int lane = 0; lane < 3; ++lane)
    {
        EXPECT_NEAR((&back.t.x)[lane], (&child.t.x)[lane], 1e-5f);
        EXPECT_NEAR((&back.s.x)[lane], (&child.s.x)[lane], 1e-6f);
    }
    // Two unit quaternions with a dot product of 1 or -1 are the same rotation, so either sign
    // passes.
    EXPECT_NEAR(std::fabs(Dot4(back.q, child.q)), 1.0f, 1e-6f);
}
