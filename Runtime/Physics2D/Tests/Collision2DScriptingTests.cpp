/*
 * Fills one contact record by hand and converts it once for each of its two sides, without
 * stepping a world. The conversion picks the other body and collider according to sideA and flips
 * the vectors to suit the receiver. Contact points stay the same for both.
 */
#include <box2d/b2_collision.h>

#include "Runtime/Mono/IPhysics2DCollisions.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Internal/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DScriptObjects.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Tests/Physics2DTestFixture.h"

namespace
{
using Physics2DTests::Physics2DTest;

TEST_F(Physics2DTest, EachReceiverSeesTheOtherSideWithTheNormalTowardsItself)
{
    ASSERT_TRUE(GetModuleSlot<IPhysics2DCollisions>().IsPresent()) << "the module did not register its conversion";
    Rigidbody2D& bodyA = Add<Rigidbody2D>(NewGameObject("a"));
    BoxCollider2D& colliderA = Add<BoxCollider2D>(bodyA.GetGameObject());
    BoxCollider2D& colliderB = Add<BoxCollider2D>(NewGameObject("b"));
    ContactRecord2D record;
    record.rigidbodyA = &bodyA;
    record.colliderA = &colliderA;
    record.colliderB = &colliderB;
    record.pointCount = 2;
    record.manifold.normal.Set(0.0f, 1.0f);
    record.manifold.points[0].Set(1.0f, 2.0f);
    record.manifold.points[1].Set(3.0f, 2.0f);
    record.relativeVelocity.Set(0.5f, -4.0f);
    struct Case
    {
        bool sideA;
        const Rigidbody2D* otherBody;
        const Collider2D* other;
        const Collider2D* own;
        float sign;
    };
    // The stored normal (0, 1) points from A to B. Receiver A therefore gets it negated and B gets
    // it as stored. B has no Rigidbody2D, so A sees a null body but still a collider.
    const Case cases[] = {{true, nullptr, &colliderB, &colliderA, -1.0f},
                          {false, &bodyA, &colliderA, &colliderB, 1.0f}};
    for (const Case& c : cases)
    {
        record.sideA = c.sideA;
        const Collision2DScriptData data = MakeCollision2DScriptData(&record);
        EXPECT_EQ(data.rigidbody, c.otherBody) << c.sideA;
        EXPECT_EQ(data.collider, c.other) << c.sideA;
        ASSERT_EQ(data.contacts.size(), 2u);
        EXPECT_EQ(data.contacts[1].point.x, 3.0f);
        EXPECT_EQ(data.contacts[0].normal.y, c.sign) << "the normal does not point towards the receiver";
        EXPECT_EQ(data.contacts[0].collider, c.own);
        EXPECT_EQ(data.contacts[0].otherCollider, c.other);
        // The velocity flips with the normal: a stored y of -4 reaches A as 4 and B as -4.
        EXPECT_EQ(data.relativeVelocity.y, -4.0f * c.sign);
    }
}
} // namespace
