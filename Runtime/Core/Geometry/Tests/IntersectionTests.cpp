/*
 * Checks the geometry helpers for boxes, planes, rays, triangles, polygons and frusta against
 * results that can be worked out by hand. Several tests fix conventions that callers depend on:
 * whether touching counts, which side of a plane is kept, and the order in which corners are
 * written. Others compare two routes to one result, such as the fast and the corner-based box
 * transform. A box is given either as centre and half extents or as minimum and maximum, and the
 * tests use both forms.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Geometry/Intersection.h"

#include <cmath>
#include <vector>

namespace
{
// Centre and half extents, so the box runs from -1 to 1 on each axis and is 2 wide.
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

struct BoxPairCase
{
    const char* name;
    AABB other;
    bool inclusive;
    bool strict;
};

TEST(Intersection, BoxPairsTouchingCountOnlyForTheInclusiveTest)
{
    // Boxes touch when the distance between centres equals the sum of the half extents. On x that
    // is 2 = 1 + 1, and in the z case 3 = 1 + 2. Only the strict test rejects equality.
    const BoxPairCase cases[] = {
        {"overlapping", AABB(Vector3f(1, 0, 0), Vector3f(1, 1, 1)), true, true},
        {"touching on x", AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), true, false},
        {"touching on z only", AABB(Vector3f(0.5f, 0.5f, 3), Vector3f(1, 1, 2)), true, false},
        {"apart", AABB(Vector3f(2.01f, 0, 0), Vector3f(1, 1, 1)), false, false},
    };
    for (const BoxPairCase& c : cases)
    {
        EXPECT_EQ(IntersectAABBAABB(kUnitBox, c.other), c.inclusive) << c.name;
        EXPECT_EQ(IntersectAABBAABBStrict(kUnitBox, c.other), c.strict) << c.name;
    }
}

TEST(Intersection, PointsOnTheSurfaceAreInsideButASphereTouchingIsNot)
{
    EXPECT_TRUE(kUnitBox.Contains(Vector3f(1, 1, -1)));
    EXPECT_EQ(CalculateSqrDistancePointAABB(Vector3f(1, 0, 0), kUnitBox), 0.0f);
    // The point lies 2 beyond the box on x and 3 beyond it on y, and the squares add up to 13.
    EXPECT_EQ(CalculateSqrDistancePointAABB(Vector3f(3, -4, 0), kUnitBox), 4.0f + 9.0f);
    // The nearest surface point is exactly 2 away, so equality with the radius does not count as a
    // hit here, unlike in the inclusive box test.
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Vector3f(3, 0, 0), 2.0f)) << "touching sphere";
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Vector3f(3, 0, 0), 2.001f));
}

struct PlaneCase
{
    const char* name;
    Plane plane;
    bool kept;
};

// A plane keeps the points where dot(normal, p) plus the distance is not negative. Normal x with
// distance -1 keeps x >= 1, which the box just touches. For the tilted planes the box's farthest
// corner reaches the square root of 2, about 1.4142, which lies between the tested 1.4 and 1.42.
TEST(Intersection, ABoxIsCulledOnlyWhenWhollyOutsideAPlane)
{
    // The box spans x in [-1, 1].
    const PlaneCase cases[] = {
        {"plane through the centre", Plane(Vector3f(1, 0, 0), 0.0f), true},
        {"box touches the plane from outside", Plane(Vector3f(1, 0, 0), -1.0f), true},
        {"box just outside", Plane(Vector3f(1, 0, 0), -1.0001f), false},
        {"tilted plane, corner inside", Plane(Normalize(Vector3f(1, 1, 0)), -1.4f), true},
        {"tilted plane, corner outside", Plane(Normalize(Vector3f(1, 1, 0)), -1.42f), false},
    };
    for (const PlaneCase& c : cases)
        EXPECT_EQ(IntersectAABBPlanes(kUnitBox, &c.plane, 1), c.kept) << c.name;

    // The first plane keeps x >= -5 and holds the box, the second keeps x >= 5 and culls it. Bit i
    // of the mask enables plane i, so 3 tests both planes, 1 only the first, and 0 none, which
    // keeps the box.
    const Plane planes[2] = {Plane(Vector3f(1, 0, 0), 5.0f), Plane(Vector3f(1, 0, 0), -5.0f)};
    EXPECT_FALSE(IntersectAABBPlanesMasked(kUnitBox, planes, 3));
    EXPECT_TRUE(IntersectAABBPlanesMasked(kUnitBox, planes, 1)) << "the culling plane is masked off";
    EXPECT_TRUE(IntersectAABBPlanesMasked(kUnitBox, planes, 0));
}

TEST(Intersection, TransformedBoxesFollowRotationScaleAndTranslation)
{
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    Matrix4x4f m;
    // Scale applies first, then rotation, then translation. The centre (1, 0, 0) becomes (2, 0,
    // 0), turns to (0, 2, 0) and moves to (5, 2, 0). The extents double to (2, 4, 6) and the turn
    // makes them (4, 2, 6).
    m.SetTRS(Vector3f(5, 0, 0), AxisAngleToQuaternion(Vector3f(0, 0, 1), float(M_PI) * 0.5f), Vector3f(2, 2, 2));
    AABB out;
    TransformAABB(box, m, out);
    EXPECT_NEAR(out.m_Center.x, 5.0f, 1e-5f);
    EXPECT_NEAR(out.m_Center.y, 2.0f, 1e-5f);
    EXPECT_NEAR(out.m_Extent.x, 4.0f, 1e-5f) << "x and y extents swap under 90 degrees about z";
    EXPECT_NEAR(out.m_Extent.y, 2.0f, 1e-5f);
    EXPECT_NEAR(out.m_Extent.z, 6.0f, 1e-5f);
}

TEST(Intersection, RaysAndPlanes)
{
    float nearT = 0, farT = 0;
    EXPECT_TRUE(IntersectRayAABB(Ray{Vector3f(0, 0, 0), Vector3f(1, 0, 0)}, kUnitBox, nearT, farT));
    // From inside the box the entry point lies behind the origin, so the near value is negative
    // and the call still reports a hit.
    EXPECT_LT(nearT, 0.0f) << "origin inside";
    EXPECT_EQ(farT, 1.0f);
    EXPECT_FALSE(IntersectRayAABB(Ray{Vector3f(5, 0, 0), Vector3f(1, 0, 0)}, kUnitBox, nearT, farT)) << "pointing away";

    // Starts at -1 so that the check below can tell a written 0 from an untouched value.
    float t = -1;
    const Plane ground(Vector3f(0, 1, 0), 0.0f);
    EXPECT_FALSE(IntersectRayPlane(Ray{Vector3f(0, 0, 0), Vector3f(0, 1, 0)}, ground, t));
    EXPECT_EQ(t, 0.0f) << "a ray starting on the plane reports t = 0 and no hit";
    EXPECT_TRUE(IntersectRayPlane(Ray{Vector3f(0, 2, 0), Vector3f(0, -1, 0)}, ground, t));
    EXPECT_EQ(t, 2.0f);

    const Plane planes[3] = {Plane(Vector3f(1, 0, 0), -5.0f), Plane(Vector3f(0, 1, 0), -1.0f),
                             Plane(Vector3f(0, 0, 1), 3.0f)};
    // At the origin the three signed distances are -5, -1 and 3, and the expected result is 1
    // rather than 5. At (6, 2, 0) they are 1, 1 and 3, so the point is outside no plane and the
    // result is 0.
    EXPECT_EQ(PointOutsidePlanesDistance(Vector3f(0, 0, 0), planes, 3), 1.0f);
    EXPECT_EQ(PointOutsidePlanesDistance(Vector3f(6, 2, 0), planes, 3), 0.0f);
}

TEST(Intersection, ClippingATriangleGivesAQuadAndTwoCuts)
{
    const Vector3f tri[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    const Plane keepLeft(Vector3f(-1, 0, 0), 1.0f); // x <= 1
    Vector3f out[8], cuts[8];
    uint8_t count = 0, cutCount = 0;
    // The line x = 1 cuts the bottom edge at (1, 0) and the slanted edge at (1, 1). With the kept
    // corners (0, 0) and (0, 2) that makes four vertices and two cuts.
    EXPECT_TRUE(ClipPolygonByPlane(3, tri, keepLeft, count, out, cutCount, cuts, 8));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(cutCount, 2);

    const Plane keepFarRight(Vector3f(1, 0, 0), -10.0f);
    // The cut count is reset by the caller before the next call, whereas the vertex count is
    // expected to be written as 0 when nothing is kept.
    cutCount = 0;
    EXPECT_FALSE(ClipPolygonByPlane(3, tri, keepFarRight, count, out, cutCount, cuts, 8));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(ClipPolygonByPlane(2, tri, keepLeft, count, out, cutCount, cuts, 8)) << "two vertices";
}

TEST(Intersection, ManyPolygonsClippedIntoTheSharedBufferStayInsideIt)
{
    // 64 octagons wholly on the kept side give 512 output vertices, four
    // times the shared buffer; the box covers what fitted and nothing is
    // written past the buffer (the sanitizer build checks that).
    std::vector<Vector3f> vertices;
    std::vector<int> counts;
    for (int p = 0; p < 64; ++p)
    {
        // Eight points on a circle of radius 0.5 at z = 0. The plane used below keeps z >= -1, so
        // no vertex is clipped away.
        for (int k = 0; k < 8; ++k)
        {
            const float a = float(k) * float(M_PI) / 4.0f;
            vertices.push_back(Vector3f(0.5f * std::cos(a), 0.5f * std::sin(a), 0.0f));
        }
        counts.push_back(8);
    }
    // Starts as an inverted, empty box, so the result depends on the projected points alone.
    MinMaxAABB bounds(Vector3f(INFINITY, INFINITY, INFINITY), Vector3f(-INFINITY, -INFINITY, -INFINITY));
    ClipAndProjectPolygonBounds(vertices.data(), counts.data(), 64, Plane(Vector3f(0, 0, 1), 1.0f),
                                Matrix4x4f::Identity(), bounds);
    // The octagons are identical, so the bounds come out the same however many of them fitted. The
    // vertex at k = 4 gives x = -0.5 and the one at k = 2 gives y = 0.5.
    EXPECT_FLOAT_EQ(bounds.m_Min.x, -0.5f);
    EXPECT_FLOAT_EQ(bounds.m_Max.y, 0.5f);
}

TEST(Intersection, FrustumCornersOfTheIdentityAreTheUnitCubeInOrder)
{
    Vector3f corners[8];
    GetFrustumCorners(Matrix4x4f::Identity(), corners);
    // The corners go round the face at z = -1 and then round the face at z = 1 in the same order,
    // so corners i and i + 4 are the two ends of one side edge.
    const Vector3f expected[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << "corner " << i;
}

// Compares by component within a tolerance, for results that pass through rotations or roots and
// cannot be expected to match exactly.
void ExpectNear(const Vector3f& got, const Vector3f& want, const char* what, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST(Intersection, BoxesGrowByPointsAndEmptyBoxesAddNothingToAUnion)
{
    EXPECT_EQ(AABB::zero, AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    AABB box = kUnitBox;
    box.Encapsulate(Vector3f(0.5f, 0, 0));
    EXPECT_EQ(box, kUnitBox) << "a point inside leaves the box";
    box.Encapsulate(Vector3f(3, -2, 0));
    // The x range grows to -1 to 3, giving centre 1 and extent 2. The y range grows to -2 to 1,
    // giving centre -0.5 and extent 1.5.
    EXPECT_EQ(box, AABB(Vector3f(1, -0.5f, 0), Vector3f(2, 1.5f, 1)));

    // An empty box must be neutral in a union on either side, so both argument orders are tried.
    const MinMaxAABB empty = MinMaxAABB::Empty();
    const MinMaxAABB a(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    const MinMaxAABB b(Vector3f(-1, 1, 1), Vector3f(0.5f, 4, 2));
    const struct
    {
        const char* what;
        MinMaxAABB left, right;
        bool empty;
        Vector3f min, max;
    } cases[] = {
        {"empty with empty", empty, empty, true, {}, {}},
        {"a box with empty", a, empty, false, a.m_Min, a.m_Max},
        {"empty with a box", empty, a, false, a.m_Min, a.m_Max},
        {"two boxes", a, b, false, Vector3f(-1, 0, 0), Vector3f(1, 4, 3)},
    };
    for (const auto& c : cases)
    {
        const MinMaxAABB u = MinMaxAABB::Union(c.left, c.right);
        EXPECT_EQ(u.IsEmpty(), c.empty) << c.what;
        // An empty union has no meaningful corners, so only its emptiness is checked.
        if (!c.empty)
        {
            EXPECT_EQ(u.m_Min, c.min) << c.what;
            EXPECT_EQ(u.m_Max, c.max) << c.what;
        }
    }
}

TEST(Intersection, CornersComeInTheirTwoOrders)
{
    Vector3f corners[8];
    // The box runs from (0, 1, 2) to (2, 3, 4). The corner index works as bits, 1 for high x, 2
    // for high y and 4 for high z, so index 7 is the maximum. The minimum and maximum form below
    // uses the face order of the frustum corners instead.
    AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)).GetCorners(corners);
    EXPECT_EQ(corners[1], Vector3f(2, 1, 2)) << "x changes first";
    EXPECT_EQ(corners[2], Vector3f(0, 3, 2)) << "then y";
    EXPECT_EQ(corners[7], Vector3f(2, 3, 4));
    MinMaxAABB(Vector3f(0, 1, 2), Vector3f(3, 4, 5)).GetCorners(corners);
    const Vector3f faces[8] = {{0, 1, 2}, {3, 1, 2}, {3, 4, 2}, {0, 4, 2}, {0, 1, 5}, {3, 1, 5}, {3, 4, 5}, {0, 4, 5}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], faces[i]) << "corner " << i << ": the low face goes round, then the high face";
}

TEST(Intersection, BoxesThroughMatricesAndRotations)
{
    // The sine and cosine of 45 degrees, half the angle, make a turn of 90 degrees about z.
    const Quaternionf quarterTurnZ(0, 0, std::sqrt(0.5f), std::sqrt(0.5f));
    const AABB box(Vector3f(1, 0, 0), Vector3f(2, 1, 0.5f));
    AABB rotated;
    TransformAABBByRotation(box, Vector3f(0, 0, 10), quarterTurnZ, rotated);
    ExpectNear(rotated.m_Center, Vector3f(0, 1, 10), "rotated centre");
    ExpectNear(rotated.m_Extent, Vector3f(1, 2, 0.5f), "a quarter turn swaps x and y extents");
    AABB back;
    // The round trip restores the extents because a quarter turn maps axes onto axes. At other
    // angles the enclosing box grows with each transform and would not come back to the same size.
    InverseTransformAABBByRotation(rotated, Vector3f(0, 0, 10), quarterTurnZ, back);
    ExpectNear(back.m_Center, box.m_Center, "inverse centre");
    ExpectNear(back.m_Extent, box.m_Extent, "inverse extents");

    // An affine matrix: the corner hull equals the fast form.
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(3, -1, 2), Normalize(Quaternionf(0.2f, 0.4f, 0.1f, 0.9f)), Vector3f(2, 1, 3));
    AABB fast, slow;
    TransformAABB(box, matrix, fast);
    TransformAABBSlow(box, matrix, slow);
    ExpectNear(slow.m_Center, fast.m_Center, "hull centre", 1e-4f);
    ExpectNear(slow.m_Extent, fast.m_Extent, "hull extents", 1e-4f);
}

TEST(Intersection, RaysAgainstATriangle)
{
    // The triangle lies in the plane z = 0 and its long edge is x + y = 2. The point (1.5, 1.5)
    // adds up to 3 and is therefore outside. The ray directions have length 1, so t is the
    // distance travelled.
    const Vector3f a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    const struct
    {
        const char* what;
        Ray ray;
        bool hit;
        float t;
    } cases[] = {
        {"through the inside", {{0.5f, 0.5f, 3}, {0, 0, -1}}, true, 3},
        {"from the back face", {{0.5f, 0.5f, -2}, {0, 0, 1}}, true, 2},
        {"starting on the triangle", {{0.5f, 0.5f, 0}, {0, 0, 1}}, true, 0},
        {"past the long edge", {{1.5f, 1.5f, 3}, {0, 0, -1}}, false, 0},
        {"left of the first edge", {{-0.1f, 0.5f, 3}, {0, 0, -1}}, false, 0},
        {"pointing away", {{0.5f, 0.5f, 3}, {0, 0, 1}}, false, 0},
        {"in the triangle's plane", {{-1, 0.5f, 0}, {1, 0, 0}}, false, 0},
    };
    for (const auto& k : cases)
    {
        float t = -1.0f;
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c, t), k.hit) << k.what;
        // The overload without a distance must agree with the other on each case.
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c), k.hit) << k.what;
        // The distance is compared only for hits; the 0 listed with a miss is a filler.
        if (k.hit)
        {
            EXPECT_FLOAT_EQ(t, k.t) << k.what;
        }
    }
}

TEST(Intersection, FrustumSplitsSpheresAndSpotPyramids)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.5f, 1.0f, 20.0f);
    Matrix4x4f inverse;
    Matrix4x4f::InvertGeneral(projection, inverse);
    Vector3f corners[8];
    GetFrustumCorners(inverse, corners);
    Vector3f split[8];
    // Each split corner lies on the edge from near corner i to far corner i + 4, at fractions 0.25
    // and 0.5 of its length.
    SplitFrustumCorners(corners, split, 0.25f, 0.5f);
    ExpectNear(split[2], corners[2] * 0.75f + corners[6] * 0.25f, "near face of the split", 1e-4f);
    ExpectNear(split[6], (corners[2] + corners[6]) * 0.5f, "far face of the split", 1e-4f);

    // The sphere must hold all eight corners of both the whole frustum and the slice. The factor
    // 1.0001 allows for rounding.
    for (const Vector3f* frustum : {static_cast<const Vector3f*>(corners), static_cast<const Vector3f*>(split)})
    {
        Vector3f centre;
        float radius = 0.0f;
        CalculateFrustumBoundingSphere(frustum, centre, radius);
        for (int i = 0; i < 8; ++i)
            EXPECT_LE(Magnitude(frustum[i] - centre), radius * 1.0001f) << "corner " << i << " left outside";
    }
    // The far face's diagonal holds this perspective frustum's near face.
    Vector3f centre;
    float radius = 0.0f;
    CalculateFrustumBoundingSphere(corners, centre, radius);
    // Corners 5 and 7 are opposite corners of the far face, so the centre is their midpoint and
    // the radius half their distance.
    ExpectNear(centre, (corners[5] + corners[7]) * 0.5f, "sphere on the far face's diagonal", 1e-4f);
    EXPECT_NEAR(radius, Magnitude(corners[5] - corners[7]) * 0.5f, 1e-4f);
    // A cube's diagonals do not: the sphere through four of its corners.
    GetFrustumCorners(Matrix4x4f::Identity(), corners);
    CalculateFrustumBoundingSphere(corners, centre, radius);
    ExpectNear(centre, Vector3f(0, 0, 0), "a cube's sphere");
    // Each corner of the cube from -1 to 1 is the square root of 3 away from the centre.
    EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-5f);

    // Each point is (1, 2, 3) moved by 2 along one axis, so that is the centre and the radius is
    // 2.
    const Vector3f onSphere[4] = {{3, 2, 3}, {1, 4, 3}, {1, 2, 5}, {-1, 2, 3}};
    CalculateSphereThroughFourPoints(onSphere, centre, radius);
    ExpectNear(centre, Vector3f(1, 2, 3), "sphere through four points");
    EXPECT_NEAR(radius, 2.0f, 1e-5f);

    Matrix4x4f spot;
    spot.SetTranslate(Vector3f(5, 0, 0));
    Vector3f pyramid[5];
    // The base lies at z = 2 with a half width of 0.5, which is 2 divided by 4. Points 1 and 3 are
    // opposite corners of the base, and the matrix moves the whole pyramid by 5 on x.
    GetSpotPyramidPoints(spot, pyramid, 2.0f, 4.0f);
    EXPECT_EQ(pyramid[0], Vector3f(5, 0, 0)) << "apex";
    EXPECT_EQ(pyramid[1], Vector3f(4.5f, -0.5f, 2));
    EXPECT_EQ(pyramid[3], Vector3f(5.5f, 0.5f, 2));
}

TEST(Intersection, AFrustumClippedToABoxIsCarriedBackAgainstTheLight)
{
    Vector3f cube[8];
    GetFrustumCorners(Matrix4x4f::Identity(), cube);
    // One point is already in the list, so the size check shows that the call neither clears the
    // list nor adds to it.
    std::vector<Vector3f> points = {Vector3f(9, 9, 9)};
    ClipFrustumToBoxAlongDirection(cube, Vector3f(0, -1, 0), MinMaxAABB(Vector3f(5, 5, 5), Vector3f(6, 6, 6)), points);
    EXPECT_EQ(points.size(), 1u) << "a frustum wholly outside the box adds nothing";

    points.clear();
    const MinMaxAABB box(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    // The cube from -1 to 1 and the box from 0 to 2 share the region from 0 to 1. The direction
    // points down, so points of that region are carried up to y = 2.
    ClipFrustumToBoxAlongDirection(cube, Vector3f(0, -1, 0), box, points);
    ASSERT_FALSE(points.empty());
    MinMaxAABB clipped = MinMaxAABB::Empty();
    bool reachesTop = false;
    for (const Vector3f& p : points)
    {
        EXPECT_TRUE(p.x >= -1e-5f && p.x <= 2 + 1e-5f && p.y >= -1e-5f && p.y <= 2 + 1e-5f && p.z >= -1e-5f &&
                    p.z <= 2 + 1e-5f)
            << "a point outside the box: " << p.x << ", " << p.y << ", " << p.z;
        // The shared region ends at y = 1, so a point at y = 2 can only be a carried one. Leaving
        // those out lets the remaining bounds be checked against the shared region alone.
        if (std::fabs(p.y - 2.0f) < 1e-5f)
            reachesTop = true;
        else
            clipped.Encapsulate(p);
    }
    EXPECT_TRUE(reachesTop) << "points are carried back against the light to the box's top";
    ExpectNear(clipped.m_Min, Vector3f(0, 0, 0), "the clipped part starts at the box", 1e-5f);
    ExpectNear(clipped.m_Max, Vector3f(1, 1, 1), "the clipped part ends with the frustum", 1e-5f);
}
} // namespace
