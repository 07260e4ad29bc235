/*
 * Checks the script-side geometry value types against hand-computed numbers: rectangles,
 * axis-aligned boxes, rays and planes. Tests with many inputs run them from local case tables, and
 * vectors are compared through one helper with an absolute tolerance. The edge rules are pinned
 * down too: a Rect leaves out its maximum edge while Bounds include theirs, and Bounds compare
 * loosely with == but exactly with Equals. Rays normalise their direction, so the distances
 * expected from box and plane hits are true lengths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/GeometryTypes.h"
#include "ScriptAPI/RotationTypes.h"

namespace GeometryTypesTestsCpp
{

namespace SR = ScriptRuntime;
using namespace OrvexEngine;
// A unit compiled before this one in a batch may declare the engine's own
// Ray and Plane.
using OrvexEngine::Plane;
using OrvexEngine::Ray;

namespace
{
// Initialises the script runtime before each test, since several of them box values or make script
// strings.
class GeometryTypesTest : public ::testing::Test
{
protected:
    void SetUp() override { SR::Initialize(); }
};

::testing::AssertionResult GeometryTypesTestsNear(Vector3 expected, Vector3 actual, float tolerance = 1e-6f)
{
    // The limit is inclusive, so a tolerance of 0 demands equal components. A NaN fails these
    // comparisons and ends up in the failure branch.
    if (std::fabs(expected.x - actual.x) <= tolerance && std::fabs(expected.y - actual.y) <= tolerance &&
        std::fabs(expected.z - actual.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ") got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

} // namespace

// ---- Rect ---------------------------------------------------------------------------------

TEST_F(GeometryTypesTest, RectContainsIsHalfOpenAndEmptyForNegativeSizes)
{
    // The minimum edge belongs to the rectangle and the maximum edge does not. {2, 3, 4, 5} is x,
    // y, width, height, so it covers x from 2 up to 6 and y from 3 up to 8, and (5.9, 7.9) is just
    // inside.
    struct Case
    {
        Rect rect;
        Vector2 point;
        bool inside;
    } cases[] = {
        {{0, 0, 10, 10}, {0, 0}, true},
        {{0, 0, 10, 10}, {10, 5}, false},
        {{0, 0, 10, 10}, {5, 10}, false},
        {{0, 0, 10, 10}, {9.999f, 9.999f}, true},
        {{0, 0, 10, 10}, {-0.001f, 5}, false},
        {{2, 3, 4, 5}, {5.9f, 7.9f}, true},
        {{2, 3, 4, 5}, {1.9f, 4}, false},
        // Nothing lies inside a rectangle with a negative width or height.
        {{10, 0, -10, 10}, {5, 5}, false},
        {{0, 10, 10, -10}, {5, 5}, false},
        {{0, 0, 0, 10}, {0, 5}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.inside, c.rect.Contains(c.point)) << c.point.x << ", " << c.point.y;
        EXPECT_EQ(c.inside, c.rect.Contains(Vector3{c.point.x, c.point.y, 1e9f})) << "z is ignored";
    }
}

TEST_F(GeometryTypesTest, RectEdgesMoveOrResizeAsDocumented)
{
    // The arguments are two corners, not a size: width is 4 - 1 = 3, height 8 - 2 = 6, and the
    // centre is (1 + 1.5, 2 + 3).
    Rect r = Rect::MinMaxRect(1, 2, 4, 8);
    EXPECT_TRUE(r == Rect(1, 2, 3, 6));
    EXPECT_EQ(4.0f, r.get_xMax());
    EXPECT_EQ(8.0f, r.get_yMax());
    EXPECT_EQ(2.5f, r.get_center().x);
    EXPECT_EQ(5.0f, r.get_center().y);

    // Setting x or y moves the rectangle: the size stays.
    r.set_x(10);
    r.set_y(-1);
    EXPECT_TRUE(r == Rect(10, -1, 3, 6));
    // Setting xMax or yMax resizes it: the minimum corner stays.
    r.set_xMax(12);
    // The height becomes -5 - (-1) = -4. It is neither clamped nor are the edges swapped, so
    // get_yMin still gives -1 although the other edge is lower.
    r.set_yMax(-5);
    EXPECT_TRUE(r == Rect(10, -1, 2, -4));
    EXPECT_EQ(10.0f, r.get_xMin());
    EXPECT_EQ(-1.0f, r.get_yMin());
    EXPECT_EQ(-4.0f, r.get_size().y);
    EXPECT_EQ(10.0f, r.get_position().x);

    Rect copy{};
    copy.Ctor(r);
    EXPECT_TRUE(copy == r);
}

TEST_F(GeometryTypesTest, RectEqualityIsExactAndEqualsWantsARect)
{
    EXPECT_FALSE(Rect(std::nextafter(1.0f, 2.0f), 0, 1, 1) == Rect(1, 0, 1, 1)) << "no tolerance";
    // Negative zero equals zero, so the fields must be compared as floats and not by their bits.
    EXPECT_TRUE(Rect(-0.0f, 0, 1, 1) == Rect(0, 0, 1, 1));
    EXPECT_TRUE(Rect(1, 2, 3, 4).Equals(SR::Box(Rect(1, 2, 3, 4))));
    // The boxed quaternion holds the same four numbers, so only its type can make the result
    // false.
    EXPECT_FALSE(Rect(1, 2, 3, 4).Equals(SR::Box(Quaternion(1, 2, 3, 4))));
    // x and width weigh differently in the hash, so a swap changes it.
    EXPECT_NE(Rect(1, 2, 3, 4).GetHashCode(), Rect(3, 2, 1, 4).GetHashCode());
    // 0.125 lies exactly halfway between two decimals and is expected to round away from zero, to
    // 0.13.
    EXPECT_EQ("(x:1.00, y:-2.50, width:3.00, height:0.13)", Rect(1, -2.5f, 3, 0.125f).ToString()->ToUtf8());
}

// ---- Bounds -------------------------------------------------------------------------------

TEST_F(GeometryTypesTest, BoundsKeepCentreAndHalfSize)
{
    // The constructor takes the centre and the full size, while extents are half of it: size (4,
    // 6, 8) gives (2, 3, 4), and the minimum is (1 - 2, 2 - 3, 3 - 4).
    Bounds b(Vector3{1, 2, 3}, Vector3{4, 6, 8});
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{2, 3, 4}, b.get_extents()));
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{-1, -1, -1}, b.get_min()));
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{3, 5, 7}, b.get_max()));
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{4, 6, 8}, b.get_size()));

    // Moving one corner changes both centre and extents. With the minimum held at -1 and the
    // maximum at 5, the centre is 2 and the extents are 3.
    b.set_max(Vector3{5, 5, 5});
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{-1, -1, -1}, b.get_min())) << "setting max kept min";
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{2, 2, 2}, b.get_center()));
    b.set_min(Vector3{1, 1, 1});
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{5, 5, 5}, b.get_max())) << "setting min kept max";
    // Unlike the corner setters, a new size keeps the centre: extents of 1 around 3 put the
    // maximum at 4.
    b.set_size(Vector3{2, 2, 2});
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{3, 3, 3}, b.get_center()));
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{4, 4, 4}, b.get_max()));

    // The amount is added to the full size, so the extents grow by half of it, from 1 to 2.
    b.Expand(2);
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{2, 2, 2}, b.get_extents()));
    // Half of (0, 2, -4) is added to extents of 2, giving (2, 3, 0). A negative amount shrinks the
    // box.
    b.Expand(Vector3{0, 2, -4});
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{2, 3, 0}, b.get_extents()));
}

TEST_F(GeometryTypesTest, EncapsulateGrowsOnlyWhereNeeded)
{
    Bounds b(Vector3{0, 0, 0}, Vector3{2, 2, 2});
    // Only x = 3 lies outside the box from -1 to 1, so just the maximum x may move.
    b.Encapsulate(Vector3{3, 0, -0.5f});
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{-1, -1, -1}, b.get_min()));
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{3, 1, 1}, b.get_max()));

    // This box runs from (-0.5, -6, -3) to (0.5, -4, 3). It extends y downwards and z both ways,
    // and leaves x alone.
    b.Encapsulate(Bounds(Vector3{0, -5, 0}, Vector3{1, 2, 6}));
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{-1, -6, -3}, b.get_min()));
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{3, 1, 3}, b.get_max()));
}

TEST_F(GeometryTypesTest, ContainmentIsClosedAndTouchingBoxesIntersect)
{
    // The box reaches from -1 to 1 on each axis. Squared distances add up the overshoot per axis:
    // (2, -3, 4) is out by 1, 2 and 3, hence 1 + 4 + 9 = 14.
    const Bounds box(Vector3{0, 0, 0}, Vector3{2, 2, 2});
    struct PointCase
    {
        Vector3 point;
        bool inside;
        float sqrDistance;
    } points[] = {
        {{0, 0, 0}, true, 0},
        {{1, 1, 1}, true, 0},
        {{-1, 0.5f, 1}, true, 0},
        {{1.5f, 0, 0}, false, 0.25f},
        {{0, -3, 0}, false, 4},
        {{2, -3, 4}, false, 1 + 4 + 9},
        {{0, 0, 1.0001f}, false, 1e-8f},
    };
    for (const PointCase& c : points)
    {
        EXPECT_EQ(c.inside, box.Contains(c.point)) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_NEAR(c.sqrDistance, box.SqrDistance(c.point), 1e-6f);
    }
    // Comparisons with NaN are false, so a test that only looked for points outside the limits
    // would accept this one.
    EXPECT_FALSE(box.Contains(Vector3{std::nanf(""), 0, 0}));

    struct BoxCase
    {
        Bounds other;
        bool intersects;
    } boxes[] = {
        {Bounds(Vector3{2, 0, 0}, Vector3{2, 2, 2}), true}, // shares a face
        {Bounds(Vector3{2, 2, 2}, Vector3{2, 2, 2}), true}, // shares a corner
        {Bounds(Vector3{2.01f, 0, 0}, Vector3{2, 2, 2}), false},
        {Bounds(Vector3{0, 0, -5}, Vector3{0.5f, 0.5f, 20}), true},
        {Bounds(Vector3{0, 3, 0}, Vector3{10, 1, 10}), false},
    };
    for (const BoxCase& c : boxes)
    {
        EXPECT_EQ(c.intersects, box.Intersects(c.other));
        // The result must not depend on which box is asked.
        EXPECT_EQ(c.intersects, c.other.Intersects(box));
    }
}

TEST_F(GeometryTypesTest, IntersectRayIsASlabTestWithSignedDistance)
{
    // The distance is where the ray enters the slabs. From the centre along +z that plane is z =
    // -1, hence -1. From (-3, -3, 0) the entry is at (-1, -1, 0), 2 * sqrt(2) away because the
    // direction is normalised.
    const Bounds box(Vector3{0, 0, 0}, Vector3{2, 2, 2});
    struct Case
    {
        Vector3 origin, direction;
        bool hit;
        float distance;
    } cases[] = {
        {{-5, 0, 0}, {1, 0, 0}, true, 4},
        {{-5, 0.5f, 0}, {1, 0, 0}, true, 4},
        {{0, 0, 0}, {0, 0, 1}, true, -1}, // starts inside: negative distance
        {{5, 0, 0}, {1, 0, 0}, false, 0}, // box behind the origin
        {{-5, 2, 0}, {1, 0, 0}, false, 0},
        {{-5, 1, 0}, {1, 0, 0}, true, 4}, // grazes the top face
        {{-3, -3, 0}, {1, 1, 0}, true, 2 * std::sqrt(2.0f)},
        {{3, 3, 3}, {-1, -1, -1}, true, 2 * std::sqrt(3.0f)},
    };
    for (const Case& c : cases)
    {
        float distance = -100;
        EXPECT_EQ(c.hit, box.IntersectRay(Ray(c.origin, c.direction), distance))
            << c.origin.x << " " << c.origin.y << " " << c.origin.z;
        // The out value is compared on hits only, so the distance in the miss rows has no meaning.
        if (c.hit)
        {
            EXPECT_NEAR(c.distance, distance, 1e-5f);
        }
        EXPECT_EQ(c.hit, box.IntersectRay(Ray(c.origin, c.direction)));
    }
}

TEST_F(GeometryTypesTest, BoundsEqualityUsesTheVectorToleranceAndEqualsIsExact)
{
    const Bounds a(Vector3{1, 2, 3}, Vector3{2, 2, 2});
    // The centres differ by about 1e-6, which == forgives and Equals does not. The size of the
    // next box differs by 1e-4, too much even for ==.
    const Bounds close(Vector3{1, 2, 3.000001f}, Vector3{2, 2, 2});
    const Bounds far(Vector3{1, 2, 3}, Vector3{2, 2, 2.0001f});
    EXPECT_TRUE(a == close);
    EXPECT_FALSE(a != close);
    EXPECT_FALSE(a == far);
    EXPECT_TRUE(a != far);
    EXPECT_TRUE(a.Equals(SR::Box(Bounds(Vector3{1, 2, 3}, Vector3{2, 2, 2}))));
    EXPECT_FALSE(a.Equals(SR::Box(close)));
    EXPECT_EQ(a.GetHashCode(), Bounds(Vector3{1, 2, 3}, Vector3{2, 2, 2}).GetHashCode());
    EXPECT_EQ("Center: (1.0, 2.0, 3.0), Extents: (1.0, 1.0, 1.0)", a.ToString()->ToUtf8());
    EXPECT_EQ("Center: (1.000, 2.000, 3.000), Extents: (1.000, 1.000, 1.000)",
              a.ToString(SR::String::FromUtf8("F3"))->ToUtf8());
}

// ---- Ray and Plane ------------------------------------------------------------------------

TEST_F(GeometryTypesTest, RayNormalisesItsDirection)
{
    const Ray ray(Vector3{1, 2, 3}, Vector3{0, 3, 4});
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{0, 0.6f, 0.8f}, ray.get_direction()));
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{1, 2, 3}, ray.get_origin()));
    // The direction (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8), so ten units along it add
    // (0, 6, 8) to the origin.
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{1, 8, 11}, ray.GetPoint(10), 1e-5f));
    // A direction this short is not scaled up to unit length but becomes exactly zero, hence the
    // tolerance of 0.
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{0, 0, 0}, Ray(Vector3{}, Vector3{0, 0, 1e-6f}).get_direction(), 0.0f));
    EXPECT_EQ("Origin: (1.0, 2.0, 3.0), Dir: (0.0, 0.6, 0.8)", ray.ToString()->ToUtf8());
}

TEST_F(GeometryTypesTest, PlaneDistanceAndRaycast)
{
    // The plane y = 2, facing up.
    const Plane plane(Vector3{0, 5, 0}, Vector3{7, 2, -3});
    EXPECT_TRUE(GeometryTypesTestsNear(Vector3{0, 1, 0}, plane.get_normal()));
    // The stored distance is minus the dot product of normal and point, -(1 * 2). A point's signed
    // distance is its dot product with the normal plus this value, so y = 5 gives 3.
    EXPECT_EQ(-2.0f, plane.get_distance());
    EXPECT_EQ(3.0f, plane.GetDistanceToPoint(Vector3{1, 5, 1}));
    EXPECT_EQ(-2.0f, plane.GetDistanceToPoint(Vector3{0, 0, 0}));

    // The second ray comes from below and still hits. Its y component is 0.6 after normalising, so
    // climbing from -1 to 2 takes 3 / 0.6 = 5.
    struct Case
    {
        Ray ray;
        bool hit;
        float enter;
    } cases[] = {
        {Ray(Vector3{0, 10, 0}, Vector3{0, -1, 0}), true, 8},
        {Ray(Vector3{0, -1, 0}, Vector3{0, 3, 4}), true, 5},
        // The plane lies behind: the negative distance is kept, but no hit.
        {Ray(Vector3{0, 10, 0}, Vector3{0, 1, 0}), false, -8},
        // Parallel: no hit, enter 0.
        {Ray(Vector3{0, 10, 0}, Vector3{1, 0, 0}), false, 0},
        // Origin on the plane: distance 0 is not a hit.
        {Ray(Vector3{0, 2, 0}, Vector3{0, 1, 0}), false, 0},
    };
    for (const Case& c : cases)
    {
        // The odd start value shows that Raycast writes enter on a miss as well, since it is
        // compared for hits and misses alike.
        float enter = 123;
        EXPECT_EQ(c.hit, plane.Raycast(c.ray, enter));
        EXPECT_NEAR(c.enter, enter, 1e-5f);
    }
    // A zero-length normal leaves a degenerate plane that nothing hits.
    float enter = 1;
    EXPECT_FALSE(Plane(Vector3{}, Vector3{1, 1, 1}).Raycast(Ray(Vector3{}, Vector3{0, 1, 0}), enter));
    EXPECT_EQ(0.0f, enter);
}
} // namespace GeometryTypesTestsCpp
