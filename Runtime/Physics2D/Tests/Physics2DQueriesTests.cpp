/*
 * Casts rays and tests points against unit boxes placed at chosen positions and depths, then
 * checks which colliders are reported, in what order and with what numbers. A collider's depth is
 * the z of its object: 2D queries filter by it, while 3D rays cross it as a plane. Wall builds the
 * scene and Names reduces hits to object names in result order. The last test reaches the same
 * queries through the module interface that the script layer uses.
 */
#include <limits>

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/IPhysics2DQueries.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Tests/Physics2DTestFixture.h"

namespace
{
using Physics2DTests::Physics2DTest;

class Queries2DTest : public Physics2DTest
{
protected:
    // A unit box centred at (x, y) on the plane z.
    BoxCollider2D& Wall(const char* name, float x, float y, float z, bool trigger = false)
    {
        GameObject& go = NewGameObject(name, Vector3f(x, y, z));
        BoxCollider2D& box = Add<BoxCollider2D>(go);
        box.SetIsTrigger(trigger);
        box.RecreateFixtures(false, nullptr);
        return box;
    }
    // Keeps the order of the hits, so comparing the names also checks the sorting. Each hit must
    // have a collider.
    static std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits)
    {
        std::vector<std::string> names;
        for (const RaycastHit2D& hit : hits)
            names.push_back(hit.m_Collider->GetGameObject().GetName());
        return names;
    }
};

const float kInfinity = std::numeric_limits<float>::infinity();

TEST_F(Queries2DTest, RayFractionsDistancesAndDepthRanges)
{
    Wall("near", 12.5f, 0.0f, 0.0f);
    Wall("far", 20.5f, 0.0f, 5.0f);
    Wall("trigger", 30.5f, 0.0f, 0.0f, true);
    struct Case
    {
        const char* name;
        float distance;
        float minDepth, maxDepth;
        std::vector<std::string> hits;
        float firstFraction;
        float firstDistance;
    };
    // The near box is centred at 12.5, so its face is at 12. With a distance of 24 the fraction is
    // 12 / 24 = 0.5, and the trigger at 30 is out of reach. With an infinite distance no such
    // division is possible, so the fraction holds the distance itself. The depth range 1 to 10
    // admits only the box at z 5, whichever bound comes first.
    const Case cases[] = {
        {"infinite: fractions are distances",
         kInfinity,
         -kInfinity,
         kInfinity,
         {"near", "far", "trigger"},
         12.0f,
         12.0f},
        {"finite: fractions of the distance", 24.0f, -kInfinity, kInfinity, {"near", "far"}, 0.5f, 12.0f},
        {"depth range", kInfinity, 1.0f, 10.0f, {"far"}, 20.0f, 20.0f},
        {"depth range swapped", kInfinity, 10.0f, 1.0f, {"far"}, 20.0f, 20.0f},
    };
    for (const Case& c : cases)
    {
        std::vector<RaycastHit2D> hits;
        // The direction has length 2, yet the expected distances are true lengths, so it must be
        // normalized first.
        Physics2DQueries::RaycastAll(Vector2f(0.0f, 0.0f), Vector2f(2.0f, 0.0f), -1, hits, c.distance, c.minDepth,
                                     c.maxDepth);
        EXPECT_EQ(Names(hits), c.hits) << c.name;
        ASSERT_FALSE(hits.empty()) << c.name;
        EXPECT_NEAR(hits[0].m_Fraction, c.firstFraction, 1e-3f) << c.name;
        EXPECT_NEAR(hits[0].m_Distance, c.firstDistance, 1e-3f) << c.name;
        EXPECT_NEAR(hits[0].m_Normal.x, -1.0f, 1e-5f) << c.name;
    }
    Settings().m_RaycastsHitTriggers = false;
    std::vector<RaycastHit2D> hits;
    Physics2DQueries::RaycastAll(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), -1, hits, kInfinity, -kInfinity,
                                 kInfinity);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"near", "far"})) << "a trigger was hit with triggers off";
    EXPECT_EQ(Physics2DQueries::RaycastAll(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), 0, hits, kInfinity, -kInfinity,
                                           kInfinity),
              0)
        << "a layer mask of 0 hit something";
    RaycastHit2D one;
    // With room for one hit, the nearest one has to be kept, not just the first one found.
    ASSERT_EQ(Physics2DQueries::Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), -1, &one, 1, kInfinity, -kInfinity,
                                        kInfinity),
              1);
    EXPECT_EQ(one.m_Collider->GetGameObject().GetName(), std::string("near"));
}

// Box2D's own polygon ray cast reports nothing from inside the shape, so this hit has to be
// produced separately. It has fraction and distance 0 and, with no surface crossed, a normal that
// simply opposes the ray.
TEST_F(Queries2DTest, ARayStartingInsideAColliderReportsItAtTheOrigin)
{
    Wall("around", 0.0f, 0.0f, 0.0f);
    Wall("beyond", 5.5f, 0.0f, 0.0f);
    std::vector<RaycastHit2D> hits;
    Physics2DQueries::RaycastAll(Vector2f(0.1f, 0.0f), Vector2f(1.0f, 0.0f), -1, hits, 10.0f, -kInfinity, kInfinity);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"around", "beyond"}));
    EXPECT_EQ(hits[0].m_Fraction, 0.0f);
    EXPECT_EQ(hits[0].m_Distance, 0.0f);
    EXPECT_EQ(hits[0].m_Normal.x, -1.0f) << "the normal does not oppose the ray";

    Settings().m_RaycastsStartInColliders = false;
    // The list still holds the two earlier hits; the expected single name shows that a query
    // replaces the contents rather than adding to them.
    Physics2DQueries::RaycastAll(Vector2f(0.1f, 0.0f), Vector2f(1.0f, 0.0f), -1, hits, 10.0f, -kInfinity, kInfinity);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"beyond"}));
}

TEST_F(Queries2DTest, A3DRayMeetsTheNearestPlaneFirst)
{
    Wall("front", 0.0f, 0.0f, 0.0f);
    Wall("back", 0.2f, 0.0f, 2.0f);
    Wall("aside", 5.0f, 0.0f, 1.0f);
    // The ray passes x 0.1, y 0.1, which is inside "front" and "back" but not "aside". From z -10
    // it meets the planes z 0 and z 2 after 10 and 12 units, and as the ray is infinite the
    // fraction equals the distance.
    const Ray ray{Vector3f(0.1f, 0.1f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    RaycastHit2D hits[4];
    ASSERT_EQ(Physics2DQueries::GetRayIntersection(ray, -1, hits, 4, kInfinity), 2);
    EXPECT_EQ(hits[0].m_Collider->GetGameObject().GetName(), std::string("front"));
    EXPECT_EQ(hits[1].m_Collider->GetGameObject().GetName(), std::string("back"));
    EXPECT_FLOAT_EQ(hits[0].m_Distance, 10.0f);
    EXPECT_FLOAT_EQ(hits[1].m_Fraction, 12.0f);
    // A buffer of one must still give the nearest plane.
    ASSERT_EQ(Physics2DQueries::GetRayIntersection(ray, -1, hits, 1, kInfinity), 1);
    EXPECT_EQ(hits[0].m_Collider->GetGameObject().GetName(), std::string("front"));

    const Ray backwards{Vector3f(0.1f, 0.1f, 10.0f), Vector3f(0.0f, 0.0f, -1.0f)};
    ASSERT_EQ(Physics2DQueries::GetRayIntersection(backwards, -1, hits, 4, 20.0f), 2);
    EXPECT_EQ(hits[0].m_Collider->GetGameObject().GetName(), std::string("back"));
    // From z 10 downwards the plane at z 2 comes first, after 8 units. The ray is finite here, so
    // the fraction is 8 / 20 = 0.4.
    EXPECT_FLOAT_EQ(hits[0].m_Fraction, 8.0f / 20.0f);

    // This ray runs within the plane z 0 and never crosses it, so nothing is hit even though
    // "front" lies in its path.
    const Ray flat{Vector3f(-5.0f, 0.0f, 0.0f), Vector3f(1.0f, 0.0f, 0.0f)};
    EXPECT_EQ(Physics2DQueries::GetRayIntersection(flat, -1, hits, 4, kInfinity), 0);
}

TEST_F(Queries2DTest, OverlapPointSortsByDepthAndCountsEachColliderOnce)
{
    Wall("deep", 0.0f, 0.0f, 3.0f);
    Wall("shallow", 0.2f, 0.0f, -1.0f);
    GameObject& go = NewGameObject("layered", Vector3f(0.0f, 0.0f, 1.0f));
    go.SetLayer(31);
    Add<CircleCollider2D>(go);
    std::vector<Collider2D*> found;
    // Results are ordered by rising z: -1, 1, 3. The order of creation was different.
    ASSERT_EQ(Physics2DQueries::OverlapPointAll(Vector2f(0.1f, 0.0f), -1, -kInfinity, kInfinity, found), 3);
    EXPECT_EQ(found[0]->GetGameObject().GetName(), std::string("shallow"));
    EXPECT_EQ(found[2]->GetGameObject().GetName(), std::string("deep"));
    // As an int this mask is negative, so the layer test has to work on bits and not on the sign.
    EXPECT_EQ(Physics2DQueries::OverlapPointAll(Vector2f(0.1f, 0.0f), int(1u << 31), -kInfinity, kInfinity, found), 1)
        << "layer 31 is not mask bit 31";
}
} // namespace

namespace
{
TEST_F(Queries2DTest, TheScriptLayerReachesTheQueriesThroughItsSlot)
{
    ASSERT_TRUE(GetModuleSlot<IPhysics2DQueries>().IsPresent()) << "the module did not register its queries";
    BoxCollider2D& wall = Wall("wall", 3.5f, 0.0f, 0.0f);
    RaycastHit2DRecord hits[2];
    IPhysics2DQueries& queries = GetModule<IPhysics2DQueries>();
    ASSERT_EQ(queries.Linecast(Vector2f(0.0f, 0.0f), Vector2f(10.0f, 0.0f), -1, -1.0f, 1.0f, hits, 2), 1);
    EXPECT_EQ(hits[0].collider, &wall);
    // The wall's face is at 3.5 - 0.5 = 3, and on a line of length 10 that is a fraction of 0.3.
    EXPECT_NEAR(hits[0].fraction, 0.3f, 1e-4f);
    EXPECT_EQ(
        queries.GetRayIntersection(Vector3f(3.5f, 0.0f, -5.0f), Vector3f(0.0f, 0.0f, 1.0f), kInfinity, -1, hits, 2), 1);
    // The wall has no Rigidbody2D, and the interface reports null for it, not the ground body.
    EXPECT_EQ(queries.GetAttachedRigidbody(wall), nullptr);
}
} // namespace
