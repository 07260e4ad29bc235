#include <gtest/gtest.h>

#include "Runtime/Core/Geometry/Intersection.h"

#include <cmath>
#include <vector>

namespace
{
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
    EXPECT_EQ(CalculateSqrDistancePointAABB(Vector3f(3, -4, 0), kUnitBox), 4.0f + 9.0f);
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Vector3f(3, 0, 0), 2.0f)) << "touching sphere";
    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Vector3f(3, 0, 0), 2.001f));
}

struct PlaneCase
{
    const char* name;
    Plane plane;
    bool kept;
};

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

    const Plane planes[2] = {Plane(Vector3f(1, 0, 0), 5.0f), Plane(Vector3f(1, 0, 0), -5.0f)};
    EXPECT_FALSE(IntersectAABBPlanesMasked(kUnitBox, planes, 3));
    EXPECT_TRUE(IntersectAABBPlanesMasked(kUnitBox, planes, 1)) << "the culling plane is masked off";
    EXPECT_TRUE(IntersectAABBPlanesMasked(kUnitBox, planes, 0));
}

TEST(Intersection, TransformedBoxesFollowRotationScaleAndTranslation)
{
    const AABB box(Vector3f(1, 0, 0), Vector3f(1, 2, 3));
    Matrix4x4f m;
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
    EXPECT_LT(nearT, 0.0f) << "origin inside";
    EXPECT_EQ(farT, 1.0f);
    EXPECT_FALSE(IntersectRayAABB(Ray{Vector3f(5, 0, 0), Vector3f(1, 0, 0)}, kUnitBox, nearT, farT)) << "pointing away";

    float t = -1;
    const Plane ground(Vector3f(0, 1, 0), 0.0f);
    EXPECT_FALSE(IntersectRayPlane(Ray{Vector3f(0, 0, 0), Vector3f(0, 1, 0)}, ground, t));
    EXPECT_EQ(t, 0.0f) << "a ray starting on the plane reports t = 0 and no hit";
    EXPECT_TRUE(IntersectRayPlane(Ray{Vector3f(0, 2, 0), Vector3f(0, -1, 0)}, ground, t));
    EXPECT_EQ(t, 2.0f);

    const Plane planes[3] = {Plane(Vector3f(1, 0, 0), -5.0f), Plane(Vector3f(0, 1, 0), -1.0f),
                             Plane(Vector3f(0, 0, 1), 3.0f)};
    EXPECT_EQ(PointOutsidePlanesDistance(Vector3f(0, 0, 0), planes, 3), 1.0f);
    EXPECT_EQ(PointOutsidePlanesDistance(Vector3f(6, 2, 0), planes, 3), 0.0f);
}

TEST(Intersection, ClippingATriangleGivesAQuadAndTwoCuts)
{
    const Vector3f tri[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    const Plane keepLeft(Vector3f(-1, 0, 0), 1.0f); // x <= 1
    Vector3f out[8], cuts[8];
    uint8_t count = 0, cutCount = 0;
    EXPECT_TRUE(ClipPolygonByPlane(3, tri, keepLeft, count, out, cutCount, cuts, 8));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(cutCount, 2);

    const Plane keepFarRight(Vector3f(1, 0, 0), -10.0f);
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
        for (int k = 0; k < 8; ++k)
        {
            const float a = float(k) * float(M_PI) / 4.0f;
            vertices.push_back(Vector3f(0.5f * std::cos(a), 0.5f * std::sin(a), 0.0f));
        }
        counts.push_back(8);
    }
    MinMaxAABB bounds(Vector3f(INFINITY, INFINITY, INFINITY), Vector3f(-INFINITY, -INFINITY, -INFINITY));
    ClipAndProjectPolygonBounds(vertices.data(), counts.data(), 64, Plane(Vector3f(0, 0, 1), 1.0f),
                                Matrix4x4f::Identity(), bounds);
    EXPECT_FLOAT_EQ(bounds.m_Min.x, -0.5f);
    EXPECT_FLOAT_EQ(bounds.m_Max.y, 0.5f);
}

TEST(Intersection, FrustumCornersOfTheIdentityAreTheUnitCubeInOrder)
{
    Vector3f corners[8];
    GetFrustumCorners(Matrix4x4f::Identity(), corners);
    const Vector3f expected[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                  {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(corners[i], expected[i]) << "corner " << i;
}
} // namespace
