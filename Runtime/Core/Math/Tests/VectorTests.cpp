/*
 * Pins the numeric edge cases of the vector, scalar, box and rectangle helpers: zero and huge
 * lengths, parallel vectors, infinities, and points exactly on a boundary. Exact comparison is
 * used where the arithmetic gives exact floats, and a tolerance where a root or division rounds.
 */
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/MathUtility.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(VectorTests, NormalizeRobustCases)
{
    struct Case
    {
        Vector3f in;
        Vector3f expected;
        float expectedInvLength;
    };
    // Row (-2, 2, 1) traced: the tie keeps x as the largest, the others become 1 and 0.5, and k =
    // 1/sqrt(2.25) = 2/3. The inverse length is then k/2 = 1/3.
    const Case cases[] = {
        {{1e30f, 1e30f, 0.0f}, {0.7071068f, 0.7071068f, 0.0f}, 0.7071068f / 1e30f},
        {{1e-6f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.0f},
        {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.0f},
        {{0.0f, 0.0f, -3.0f}, {0.0f, 0.0f, -1.0f}, 1.0f / 3.0f},
        {{3.0f, -4.0f, 0.0f}, {0.6f, -0.8f, 0.0f}, 0.2f},
        {{-2.0f, 2.0f, 1.0f}, {-2.0f / 3.0f, 2.0f / 3.0f, 1.0f / 3.0f}, 1.0f / 3.0f},
        // Components below 1e-5 count as zero.
        {{5e-6f, 2.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 0.5f},
    };
    for (const Case& c : cases)
    {
        // Starts at a value no case expects, so a call that leaves it unwritten is caught.
        float inv = -1.0f;
        const Vector3f out = NormalizeRobust(c.in, inv);
        EXPECT_NEAR(out.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-6f);
        // The comparison is relative because the first row expects about 7e-31, which an absolute
        // tolerance would confuse with zero.
        EXPECT_FLOAT_EQ(inv, c.expectedInvLength);
    }
}

TEST(VectorTests, OrthoNormalVectorIsUnitAndPerpendicular)
{
    // Inputs needn't be unit length: (0, 0, -5) gives k = 0.2 and the result (0, 1, 0).
    const Vector3f cases[] = {{0, 0, 1}, {0, 0, -5}, {1, 0, 0}, {0, 1, 0}, {0.3f, 0.2f, 0.9f}, {1, 1, 0.1f}};
    for (const Vector3f& n : cases)
    {
        const Vector3f p = OrthoNormalVector(n);
        EXPECT_NEAR(Magnitude(p), 1.0f, 1e-6f);
        EXPECT_NEAR(Dot(p, n), 0.0f, 1e-6f);
    }
    // z-dominant inputs use the (0, -z, y) form.
    const Vector3f p = OrthoNormalVector(Vector3f(0, 0, 1));
    EXPECT_EQ(p, Vector3f(0, -1, 0));
}

TEST(VectorTests, OrthoNormalize)
{
    // General case: a normalized, b made orthogonal and unit.
    Vector3f a(2, 0, 0), b(1, 3, 0);
    // The dot with (1, 0, 0) is 1, so b becomes (0, 3, 0) and then (0, 1, 0).
    OrthoNormalize(&a, &b);
    EXPECT_EQ(a, Vector3f(1, 0, 0));
    EXPECT_NEAR(b.x, 0.0f, 1e-6f);
    EXPECT_NEAR(b.y, 1.0f, 1e-6f);

    // b parallel to a falls back to a perpendicular vector.
    Vector3f c(0, 0, 3), d(0, 0, -2);
    // Removing the part along c leaves d at zero length, which triggers the fallback.
    OrthoNormalize(&c, &d);
    EXPECT_EQ(c, Vector3f(0, 0, 1));
    EXPECT_EQ(d, OrthoNormalVector(c));

    // A zero a becomes the x axis.
    Vector3f e(0, 0, 0), f(0, 1, 0);
    OrthoNormalize(&e, &f);
    EXPECT_EQ(e, Vector3f(1, 0, 0));
    EXPECT_NEAR(Dot(e, f), 0.0f, 1e-6f);
    EXPECT_NEAR(Magnitude(f), 1.0f, 1e-6f);
}

TEST(VectorTests, ScalarHelpers)
{
    // Comparing bits catches a change in the last place that EXPECT_FLOAT_EQ would let through.
    EXPECT_EQ(FloatToBits(kDeg2Rad), 0x3C8EFA36u) << "degree factor must have the pinned bits";
    EXPECT_TRUE(IsFinite(1e38f));
    EXPECT_FALSE(IsFinite(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(IsFinite(-std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(IsFinite(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(Clamp(5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(Clamp(-5, 0, 3), 0);
    EXPECT_FALSE(CompareApproximately(0.0f, 1e-6f, 1e-6f)) << "comparison must be strict";
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 2, 3), Vector3f(1, 2, 3.000001f)));
}

TEST(VectorTests, AABBContainsIncludesFaces)
{
    // The arguments are centre and half size, so the box runs from (0, 1, 1) to (2, 3, 5).
    const AABB box(Vector3f(1, 2, 3), Vector3f(1, 1, 2));
    EXPECT_TRUE(box.Contains(Vector3f(1, 2, 3)));
    EXPECT_TRUE(box.Contains(Vector3f(2, 3, 5)));
    EXPECT_TRUE(box.Contains(Vector3f(0, 1, 1)));
    EXPECT_FALSE(box.Contains(Vector3f(2.001f, 2, 3)));
    EXPECT_FALSE(box.Contains(Vector3f(1, 2, 0.999f)));

    AABB fromCorners;
    // Equal z values give a flat box with a zero extent on that axis.
    fromCorners.SetMinMax(Vector3f(-1, 0, 2), Vector3f(3, 4, 2));
    EXPECT_EQ(fromCorners.m_Center, Vector3f(1, 2, 2));
    EXPECT_EQ(fromCorners.m_Extent, Vector3f(2, 2, 0));
}

TEST(VectorTests, RectAndMinMaxBoxEdges)
{
    // Arguments are x, y, width and height, so the right edge is 1 + 3 = 4 and the top 2 + 4 = 6.
    const Rectf r(1, 2, 3, 4);
    EXPECT_TRUE(r.Contains(1, 2)) << "left and bottom edges are inside";
    EXPECT_FALSE(r.Contains(4, 3)) << "right edge is outside";
    EXPECT_FALSE(r.Contains(2, 6)) << "top edge is outside";
    EXPECT_EQ(r.GetXMax(), 4.0f);

    MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    box.Encapsulate(Vector3f(-2, 0.5f, 3));
    EXPECT_EQ(box.m_Min, Vector3f(-2, 0, 0));
    EXPECT_EQ(box.m_Max, Vector3f(1, 1, 3));
    // Corners are centre minus and plus extent: x gives 1 - 2 = -1 and 1 + 2 = 3.
    const MinMaxAABB fromCentre(AABB(Vector3f(1, 1, 1), Vector3f(2, 0, 1)));
    EXPECT_EQ(fromCentre.m_Min, Vector3f(-1, 1, 0));
    EXPECT_EQ(fromCentre.m_Max, Vector3f(3, 1, 2));
}
