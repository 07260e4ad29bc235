/*
 * Checks how box, circle and edge colliders become Box2D fixtures, mostly by reading the shapes
 * back from GetFixtures. A collider without a Rigidbody2D has its fixture on the shared ground
 * body, so its shape holds world coordinates; with a body the shape is in that body's space.
 * Setters are often followed by CheckConsistency, which repairs values, and then by
 * RecreateFixtures, which builds from them. Other tests cover serialization and the rebuilds
 * caused by moving or reparenting a Transform.
 */
#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <limits>

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestFixture.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"

namespace
{
using Physics2DTests::Physics2DTest;

TEST_F(Physics2DTest, ConvexPolygonAcceptance)
{
    struct Case
    {
        const char* name;
        std::vector<Vector2f> points;
        bool valid;
    };
    const Case cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {-1, 1}}, false},
        {"corners welded", {{0, 0}, {0.04f, 0}, {0.04f, 0.04f}, {0, 0.04f}}, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"triangle with a near-duplicate", {{0, 0}, {1, 0}, {1.01f, 0}, {0, 1}}, true},
        {"flattened", {{0, 0}, {1, 0}, {1, 0}, {0, 0}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidConvexPolygon(c.points.data(), int(c.points.size())), c.valid) << c.name;
}

TEST_F(Physics2DTest, ABoxWithoutABodySitsOnTheGroundInWorldSpace)
{
    GameObject& go = NewGameObject("ground box", Vector3f(4.0f, -1.0f, 0.0f));
    go.QueryComponent<Transform>()->SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    BoxCollider2D& box = Add<BoxCollider2D>(go);
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    const b2Fixture& fixture = *box.GetFixtures()[0];
    EXPECT_EQ(fixture.GetBody(), GetGroundBody2D());
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);
    const b2PolygonShape& shape = *static_cast<const b2PolygonShape*>(fixture.GetShape());
    ASSERT_EQ(shape.m_count, 4);
    b2AABB bounds;
    shape.ComputeAABB(&bounds, b2Transform(b2Vec2(0.0f, 0.0f), b2Rot(0.0f)), 0);
    // The scale of 2 makes the unit box 2 wide, so its left side is at 4 - 1 = 3. ComputeAABB then
    // widens the bounds by the polygon's skin radius of 0.01, giving 2.99. In the same way the top
    // is -1 + 0.5 + 0.01 = -0.49.
    EXPECT_NEAR(bounds.lowerBound.x, 3.0f - 0.01f, 1e-5f) << "the box is not in world space with its scale";
    EXPECT_NEAR(bounds.upperBound.y, -0.5f + 0.01f, 1e-5f);
    EXPECT_FLOAT_EQ(shape.m_radius, 0.01f);
    EXPECT_EQ(fixture.GetFriction(), 0.4f) << "no material: friction 0.4";
    EXPECT_TRUE(box.OverlapPoint(Vector2f(4.9f, -1.0f)));
    EXPECT_FALSE(box.OverlapPoint(Vector2f(5.1f, -1.0f)));

    // Off and on rebuilds; on again builds nothing new.
    box.SetEnabled(false);
    EXPECT_TRUE(box.GetFixtures().empty());
    box.SetEnabled(true);
    ASSERT_EQ(box.GetFixtures().size(), 1u);
}

// A collider that cannot form a polygon stays without a fixture and contains no point, rather than
// failing. The zero size passes through CheckConsistency first and is still too small to build
// afterwards.
TEST_F(Physics2DTest, ShapesThatCannotBeBuiltGetNoFixture)
{
    struct Case
    {
        const char* name;
        Vector2f size;
        Vector3f scale;
    };
    const Case cases[] = {{"repaired zero size", {0.0f, 0.0f}, {1, 1, 1}},
                          {"sides under 0.05", {0.04f, 0.04f}, {1, 1, 1}},
                          {"flattened by scale", {1.0f, 1.0f}, {1, 0, 1}}};
    for (const Case& c : cases)
    {
        GameObject& go = NewGameObject(c.name);
        go.QueryComponent<Transform>()->SetLocalScale(c.scale);
        BoxCollider2D& box = Add<BoxCollider2D>(go);
        box.SetSize(c.size);
        box.CheckConsistency();
        box.RecreateFixtures(true, nullptr);
        EXPECT_TRUE(box.GetFixtures().empty()) << c.name;
        EXPECT_FALSE(box.OverlapPoint(Vector2f(0.0f, 0.0f))) << c.name;
    }
    BoxCollider2D& repaired = Make<BoxCollider2D>();
    // One component that is not finite resets the whole size: the y of 2 was valid, yet it comes
    // back as 1 along with x.
    repaired.SetSize(Vector2f(std::numeric_limits<float>::infinity(), 2.0f));
    repaired.SetCenter(Vector2f(std::numeric_limits<float>::quiet_NaN(), 1.0f));
    repaired.CheckConsistency();
    EXPECT_EQ(repaired.GetSize().x, 1.0f);
    EXPECT_EQ(repaired.GetSize().y, 1.0f);
    EXPECT_EQ(repaired.GetCenter().x, 0.0f);
}

// A circle cannot become an ellipse, so the radius takes the larger absolute factor: 2 * max(|-3|,
// 1) = 6. The centre keeps the sign of the scale: x is 1 + 1 * -3 = -2 and y is 2 + 0 * 1 = 2.
TEST_F(Physics2DTest, CircleRadiusTakesTheLargerScaleFactor)
{
    GameObject& go = NewGameObject("circle", Vector3f(1.0f, 2.0f, 0.0f));
    go.QueryComponent<Transform>()->SetLocalScale(Vector3f(-3.0f, 1.0f, 1.0f));
    CircleCollider2D& circle = Add<CircleCollider2D>(go);
    circle.SetRadius(2.0f);
    circle.SetCenter(Vector2f(1.0f, 0.0f));
    circle.RecreateFixtures(true, nullptr);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    const b2CircleShape& shape = *static_cast<const b2CircleShape*>(circle.GetFixtures()[0]->GetShape());
    EXPECT_FLOAT_EQ(shape.m_radius, 6.0f);
    EXPECT_FLOAT_EQ(shape.m_p.x, -2.0f) << "the centre ignores the mirrored scale";
    EXPECT_FLOAT_EQ(shape.m_p.y, 2.0f);

    // A radius of zero is raised to a small positive one instead of being put back to a default.
    circle.SetRadius(0.0f);
    circle.CheckConsistency();
    EXPECT_EQ(circle.GetRadius(), 1e-4f);
}

// Points too close to their neighbour are skipped and the line goes on to the next one, so 0,
// 0.001, 1 gives a single segment from 0 to 1. A gap of 0.005 still counts as too close.
TEST_F(Physics2DTest, EdgePointsCloserThanTheWeldDistanceAreDropped)
{
    struct Case
    {
        const char* name;
        std::vector<Vector2f> points;
        size_t segments;
    };
    const Case cases[] = {{"middle point dropped", {{0, 0}, {0.001f, 0}, {1, 0}}, 1},
                          {"too short", {{0, 0}, {0.005f, 0}}, 0},
                          {"three segments", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 3}};
    for (const Case& c : cases)
    {
        GameObject& go = NewGameObject(c.name);
        EdgeCollider2D& edge = Add<EdgeCollider2D>(go);
        // SetPoints also rebuilds the fixtures, and it accepts the "too short" list even though no
        // segment comes of it. Only the number of points decides refusal here.
        ASSERT_TRUE(edge.SetPoints(c.points.data(), int(c.points.size())));
        EXPECT_EQ(edge.GetFixtures().size(), c.segments) << c.name;
        // Two-sided edges collide from both directions, so the order of the points does not matter
        // to a body touching them.
        for (const b2Fixture* fixture : edge.GetFixtures())
            EXPECT_TRUE(static_cast<const b2EdgeShape*>(fixture->GetShape())->m_oneSided == false) << c.name;
    }
    EdgeCollider2D& edge = Add<EdgeCollider2D>(NewGameObject("refuses one point"));
    const Vector2f one(1.0f, 1.0f);
    EXPECT_FALSE(edge.SetPoints(&one, 1));
    EXPECT_EQ(edge.GetPoints().size(), 2u) << "a refused point list changed the collider";
}

// Writes an object, reads the bytes into a new object of the same class and writes that one again.
// Comparing the two streams shows a field that is written but not read back, provided its value
// differs from the default; hence the changed size, trigger flag and radius.
TEST_F(Physics2DTest, ShapeCollidersRoundTripByteForByte)
{
    BoxCollider2D& box = Make<BoxCollider2D>();
    box.Reset();
    box.SetSize(Vector2f(3.0f, 0.5f));
    box.SetIsTrigger(true);
    CircleCollider2D& circle = Make<CircleCollider2D>();
    circle.Reset();
    circle.SetRadius(1.25f);
    EdgeCollider2D& edge = Make<EdgeCollider2D>();
    edge.Reset();
    for (Object* original : std::initializer_list<Object*>{&box, &circle, &edge})
    {
        std::vector<uint8_t> stream;
        WriteObjectToVector(*original, stream);
        Object& copy = *MakeObject(original->GetClassID());
        ASSERT_TRUE(ReadObjectFromVector(copy, stream)) << original->GetClassID();
        std::vector<uint8_t> again;
        WriteObjectToVector(copy, again);
        EXPECT_EQ(again, stream) << original->GetClassID();
    }
}

TEST_F(Physics2DTest, MovingAColliderRebuildsItAndReparentingPicksTheNewBody)
{
    GameObject& parent = NewGameObject("parent");
    Rigidbody2D& body = Add<Rigidbody2D>(parent);
    GameObject& child = NewGameObject("child", Vector3f(1.0f, 0.0f, 0.0f));
    child.QueryComponent<Transform>()->SetParent(parent.QueryComponent<Transform>());
    CircleCollider2D& circle = Add<CircleCollider2D>(child);
    ASSERT_EQ(circle.GetAttachedRigidbody(), &body);
    // No rebuild is requested here: the change of the Transform alone must bring it about. The
    // parent is at the origin, so the circle's centre in the body's space equals the child's local
    // x of 2.
    child.QueryComponent<Transform>()->SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<const b2CircleShape*>(circle.GetFixtures()[0]->GetShape())->m_p.x, 2.0f);

    // Without a parent there is no body above the collider, so its one fixture has to move over to
    // the ground body.
    child.QueryComponent<Transform>()->SetParent(nullptr);
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    EXPECT_EQ(circle.GetAttachedRigidbody(), nullptr) << "the collider stayed on its old parent's body";
}
} // namespace

namespace
{
using Physics2DTests::Physics2DTest;

// Points read as no number made edges Box2D's collision asserts on (the
// process ended when a body touched one); they are left out.
TEST_F(Physics2DTest, EdgePointsThatMapToNoNumberAreLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    GameObject& ground = NewGameObject("ground", Vector3f(0.0f, 0.0f, 0.0f));
    EdgeCollider2D& edge = Add<EdgeCollider2D>(ground);
    const Vector2f points[] = {Vector2f(-5.0f, 0.0f), Vector2f(nan, 0.0f), Vector2f(0.0f, 0.0f), Vector2f(inf, -inf),
                               Vector2f(5.0f, 0.0f)};
    ASSERT_TRUE(edge.SetPoints(points, 5));
    // Three finite points remain, at x -5, 0 and 5, and are joined across the gaps into two
    // segments.
    ASSERT_EQ(edge.GetFixtures().size(), 2u) << "an edge to a point of no number was made";
    GameObject& ball = NewGameObject("ball", Vector3f(0.0f, 1.0f, 0.0f));
    Add<CircleCollider2D>(ball).SetRadius(0.5f);
    // The body comes after the collider, so the circle must move from the ground body to this one.
    // Otherwise the ball would fall without a shape. It lands at x 0, where the two segments meet,
    // and rests with its centre one radius above them.
    Rigidbody2D& body = Add<Rigidbody2D>(ball);
    Step(60);
    EXPECT_NEAR(body.GetBody()->GetPosition().y, 0.5f, 0.05f) << "the ball does not rest on the edges";
}
} // namespace
