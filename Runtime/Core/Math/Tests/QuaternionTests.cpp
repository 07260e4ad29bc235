/*
 * Checks quaternion products, slerp, angles and conversions to and from matrices and Euler angles,
 * mostly by building the same rotation in two ways and comparing the results. QuaternionAxisAngle
 * supplies most inputs and takes degrees, while the Euler functions work in radians.
 * ExpectSameRotation is used where q and -q are both acceptable; a signed Dot or a component check
 * is used where the sign matters too. The tests share only the helpers and the tolerance, so they
 * can run in any order.
 */
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// An absolute tolerance, suited to values of about 1 in size. Float steps there are about 1.2e-7,
// so it leaves room for roughly 80 steps of rounding.
const float kEps = 1e-5f;

// Also compares Euler triples, for which 0 and a full turn count as different although they are
// the same angle.
void ExpectQuaternionVectorNear(const Vector3f& actual, const Vector3f& expected, float eps, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
    EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

// Same rotation: q and -q both count.
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float eps, const char* what)
{
    // For unit quaternions the dot is the cosine of half the angle between the rotations, so 1 or
    // -1 means equal. The cosine is flat there: an eps of 1e-6 still accepts rotations about
    // 0.0028 radians apart. Both inputs must have unit length for the number to mean this.
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, eps) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ", " << a.w
                                                 << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// The axis may have any length but zero, because Normalize divides by that length.
Quaternionf QuaternionAxisAngle(float x, float y, float z, float degrees)
{
    return AxisAngleToQuaternion(Normalize(Vector3f(x, y, z)), degrees * kDeg2Rad);
}
} // namespace

// The axes of a and b differ because turns about one axis commute, and then either operand order
// would pass.
TEST(QuaternionTests, ProductAppliesRightOperandFirst)
{
    const Quaternionf a = QuaternionAxisAngle(0, 0, 1, 90);
    const Quaternionf b = QuaternionAxisAngle(1, 0, 0, 90);
    const Vector3f v(0.3f, -1.2f, 2.0f);

    // Traced: b takes (0.3, -1.2, 2) to (0.3, -2, -1.2), then a takes that to (2, 0.3, -1.2). The
    // opposite order would end at (1.2, -2, 0.3).
    ExpectQuaternionVectorNear(RotateVectorByQuat(a * b, v), RotateVectorByQuat(a, RotateVectorByQuat(b, v)), kEps,
                               "a * b must rotate by b first, then by a");
    // 90 degrees about z turns x into y (right-handed).
    ExpectQuaternionVectorNear(RotateVectorByQuat(a, Vector3f(1, 0, 0)), Vector3f(0, 1, 0), kEps,
                               "rotation sense about z");
    // Conjugate undoes the rotation.
    ExpectQuaternionVectorNear(RotateVectorByQuat(Conjugate(a * b), RotateVectorByQuat(a * b, v)), v, kEps,
                               "conjugate inverse");
}

TEST(QuaternionTests, RotationMatrixMatchesQuaternionRotation)
{
    const Quaternionf qs[] = {QuaternionAxisAngle(1, 2, 3, 37), QuaternionAxisAngle(-1, 0.5f, 0, 170),
                              QuaternionAxisAngle(0, 1, 0, -80)};
    const Vector3f v(1.5f, -2.0f, 0.25f);
    for (const Quaternionf& q : qs)
    {
        Matrix3x3f m = QuaternionToMatrix3x3(q);
        ExpectQuaternionVectorNear(m.MultiplyVector3(v), RotateVectorByQuat(q, v), kEps, "matrix of q rotates like q");
        // One rotated vector can't reveal every wrong matrix; a determinant of 1 also rules out
        // mirroring and a change of volume.
        EXPECT_NEAR(m.GetDeterminant(), 1.0f, kEps);
    }
}

// Read with the right operand first, the expected product turns about z, then x, then y.
TEST(QuaternionTests, EulerToQuaternionIsYThenXThenZComposition)
{
    const Vector3f cases[] = {{0.1f, 0.2f, 0.3f}, {1.0f, -2.0f, 3.0f}, {-0.7f, 2.5f, -1.1f}, {3.0f, 0.0f, 0.0f}};
    for (const Vector3f& e : cases)
    {
        const Quaternionf expected = AxisAngleToQuaternion(Vector3f(0, 1, 0), e.y) *
                                     AxisAngleToQuaternion(Vector3f(1, 0, 0), e.x) *
                                     AxisAngleToQuaternion(Vector3f(0, 0, 1), e.z);
        const Quaternionf q = EulerToQuaternion(e);
        // Components are compared directly, so the sign has to match as well: -q would fail here.
        // For the input (3, 0, 0) the half angle is 1.5, giving x near 0.997 and w near 0.071.
        EXPECT_NEAR(q.x, expected.x, kEps);
        EXPECT_NEAR(q.y, expected.y, kEps);
        EXPECT_NEAR(q.z, expected.z, kEps);
        EXPECT_NEAR(q.w, expected.w, kEps);
    }
}

// The x inputs stay within a quarter turn of zero. Past that, (pi - x, y + pi, z + pi) names the
// same rotation, so the original triple need not come back.
TEST(QuaternionTests, EulerRoundTripsAndWrapsIntoPositiveRange)
{
    struct Case
    {
        Vector3f in;
        Vector3f expected;
    };
    const float tenDeg = 10.0f * kDeg2Rad;
    // Negative angles are expected with a full turn added: -0.5 returns as about 5.78319 and -2 as
    // about 4.28319. The all-zero row must return near 0, not near a full turn, since the
    // comparison doesn't wrap.
    const Case cases[] = {
        {{0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{0.0f, -tenDeg, 0.0f}, {0.0f, kTwoPI - tenDeg, 0.0f}},
        {{-0.5f, 1.0f, -2.0f}, {kTwoPI - 0.5f, 1.0f, kTwoPI - 2.0f}},
        {{1.2f, 3.0f, 5.0f}, {1.2f, 3.0f, 5.0f}},
    };
    for (const Case& c : cases)
    {
        const Vector3f out = QuaternionToEuler(EulerToQuaternion(c.in));
        ExpectQuaternionVectorNear(out, c.expected, 2e-5f, "euler round trip");
    }
    // The -10 degree example lands near 6.10865.
    EXPECT_NEAR(QuaternionToEuler(EulerToQuaternion(Vector3f(0, -tenDeg, 0))).y, 6.10865f, 1e-4f);
}

// With x at a quarter turn, y and z turn about the same axis and only their combination survives.
// At the upper pole that is y - z = 0.3 - 0.4 = -0.1, expected as about 6.183 after wrapping; at
// the lower pole it is y + z = 0.7.
TEST(QuaternionTests, MatrixToEulerAtGimbalPolesKeepsTheRotation)
{
    struct Case
    {
        float x;
        float expectedX;
    };
    // The lower pole is expected as -pi/2 plus a full turn, about 4.712389.
    const Case cases[] = {{kHalfPI, 1.5707964f}, {-kHalfPI, 4.712389f}};
    for (const Case& c : cases)
    {
        const Quaternionf q = EulerToQuaternion(Vector3f(c.x, 0.3f, 0.4f));
        Vector3f e;
        // A false result still has to come with usable angles, since e is checked right after it.
        EXPECT_FALSE(MatrixToEuler(QuaternionToMatrix3x3(q), e)) << "a pole must report failure";
        EXPECT_FLOAT_EQ(e.x, c.expectedX);
        // All of the shared turn goes into y, so z is exactly zero.
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_GE(e.y, -1e-4f);
        // At the pole only y and z together are defined; the angles still
        // describe the same rotation.
        ExpectSameRotation(EulerToQuaternion(e), q, 1e-4f, "gimbal result rotation");
    }
}

// The trace is 1 + 2 cos(angle): about 2.73 at 30 degrees, but negative for the other cases, which
// lie between 160 and 180. The (1, 1, 1) axis leaves all three diagonal entries near -1/3, so the
// choice of the largest is nearly a tie.
TEST(QuaternionTests, MatrixToQuaternionCoversEveryBranch)
{
    // Trace > 0, and the three largest-diagonal branches (half turns and near).
    const Quaternionf cases[] = {
        QuaternionAxisAngle(1, 2, 3, 30),         QuaternionAxisAngle(1, 0, 0, 180),
        QuaternionAxisAngle(0, 1, 0, 180),        QuaternionAxisAngle(0, 0, 1, 180),
        QuaternionAxisAngle(1, 0.1f, 0, 170),     QuaternionAxisAngle(0.1f, 1, 0.2f, 175),
        QuaternionAxisAngle(0.2f, -0.1f, 1, 160), QuaternionAxisAngle(1, 1, 1, 179),
    };
    for (const Quaternionf& q : cases)
    {
        const Quaternionf back = MatrixToQuaternion(QuaternionToMatrix3x3(q));
        ExpectSameRotation(back, q, 1e-5f, "matrix to quaternion");
        // Unit length is checked separately because the dot above can't tell a length error from
        // an angle error.
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);
    }
}

TEST(QuaternionTests, SlerpEdgeCases)
{
    // The inputs are 90 degrees apart, so their dot is cos 45, about 0.707.
    const Quaternionf a = QuaternionAxisAngle(0, 0, 1, 10);
    const Quaternionf b = QuaternionAxisAngle(0, 0, 1, 100);

    // Endpoints and midpoint on the wide-angle path.
    ExpectSameRotation(QuaternionSlerp(a, b, 0.0f), a, 1e-6f, "t = 0");
    ExpectSameRotation(QuaternionSlerp(a, b, 1.0f), b, 1e-6f, "t = 1");
    ExpectSameRotation(QuaternionSlerp(a, b, 0.5f), QuaternionAxisAngle(0, 0, 1, 55), 1e-6f, "midpoint");
    EXPECT_NEAR(Magnitude(QuaternionSlerp(a, b, 0.3f)), 1.0f, 1e-5f);

    // The shorter arc: -b is the same rotation, so the result must not change.
    const Quaternionf viaNegated = QuaternionSlerp(a, -b, 0.25f);
    const Quaternionf direct = QuaternionSlerp(a, b, 0.25f);
    // The dot is signed on purpose: both calls must return the same quaternion, not merely the
    // same rotation.
    EXPECT_NEAR(Dot(viaNegated, direct), 1.0f, 1e-6f) << "negated end must take the short way";

    // a and -a: the arc is empty, every t gives a.
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
    {
        // A plain blend of a and -a at t = 0.5 would cancel to zero and leave nothing to
        // normalize. Even t = 1 must give a, not the -a that was passed as the end.
        const Quaternionf r = QuaternionSlerp(a, -a, t);
        EXPECT_NEAR(Dot(r, a), 1.0f, 1e-6f) << "t = " << t;
    }

    // Nearly parallel inputs take the normalized linear path.
    const Quaternionf c = QuaternionAxisAngle(0, 0, 1, 12);
    const Quaternionf r = QuaternionSlerp(a, c, 0.5f);
    // Halfway along this 2 degree turn an unnormalized blend has length cos 0.5 degrees, short of
    // 1 by about 3.8e-5, which this tolerance rejects.
    EXPECT_NEAR(Magnitude(r), 1.0f, 1e-6f);
    ExpectSameRotation(r, QuaternionAxisAngle(0, 0, 1, 11), 1e-6f, "near-parallel midpoint");
}

TEST(QuaternionTests, AngleBetweenRotations)
{
    const Quaternionf a = QuaternionAxisAngle(0, 1, 0, 90);
    EXPECT_NEAR(QuaternionAngle(Quaternionf::identity(), a), kHalfPI, 1e-5f);
    // The tolerance is wide because the arc cosine is steep near 1: a dot just 6e-8 too small
    // already yields an angle of about 7e-4.
    EXPECT_NEAR(QuaternionAngle(a, -a), 0.0f, 2e-3f) << "q and -q are the same rotation";
    // A product a little over 1 from rounding must not give NaN.
    EXPECT_EQ(QuaternionAngle(a, a * 1.0000001f), 0.0f);
}

TEST(QuaternionTests, FromToQuaternion)
{
    struct Case
    {
        Vector3f from;
        Vector3f to;
    };
    // Lengths differ from 1 on purpose in several rows. The second line holds opposite directions,
    // where the cross product vanishes and gives no rotation axis.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{0, 0, 2}, {0, 3, 3}},  {{1, 2, 3}, {-3, 1, 0.5f}},
        {{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 0}, {0, -5, 0}}, {{0.3f, 0.4f, 0.5f}, {-0.3f, -0.4f, -0.5f}},
    };
    for (const Case& c : cases)
    {
        const Quaternionf q = FromToQuaternion(c.from, c.to);
        // Only where from lands is checked, since for opposite vectors many half turns are equally
        // right.
        ExpectQuaternionVectorNear(RotateVectorByQuat(q, Normalize(c.from)), Normalize(c.to), 1e-5f,
                                   "from turned into to");
    }
    // A zero vector has no direction to turn from, so the exact identity is required.
    EXPECT_EQ(FromToQuaternion(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), Quaternionf::identity());
    EXPECT_EQ(FromToQuaternion(Vector3f(1, 0, 0), Vector3f(1e-6f, 0, 0)), Quaternionf::identity());
}
