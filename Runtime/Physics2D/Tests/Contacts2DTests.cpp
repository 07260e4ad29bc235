/*
 * Steps small scenes and compares the collision and trigger messages that probes on the game
 * objects recorded. The fixture class builds the ground and the boxes and gives access to a
 * probe's list, which tests clear to look at later steps alone. Together the tests follow a pair
 * of colliders from enter through stay to exit, and cover the cases where messages must be absent:
 * sleeping pairs, rebuilt fixtures and excluded layers.
 */
#include <box2d/b2_body.h>

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Internal/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Tests/Physics2DProbe.h"
#include "Runtime/Physics2D/Tests/Physics2DTestFixture.h"

namespace
{
using Physics2DTests::Physics2DMessageProbe;
using Physics2DTests::Physics2DTest;

class Contacts2DTest : public Physics2DTest
{
protected:
    // A static box 10 wide with its top at y 0.
    GameObject& Ground()
    {
        GameObject& go = NewGameObject("ground", Vector3f(0.0f, -0.5f, 0.0f));
        Add<BoxCollider2D>(go).SetSize(Vector2f(10.0f, 1.0f));
        go.QueryComponent<BoxCollider2D>()->RecreateFixtures(false, nullptr);
        return go;
    }
    // A unit box with a body and a probe, resting just above y 0 unless told.
    Rigidbody2D& Box(const char* name, float y = 0.55f)
    {
        GameObject& go = NewGameObject(name, Vector3f(0.0f, y, 0.0f));
        Rigidbody2D& body = Add<Rigidbody2D>(go);
        Add<BoxCollider2D>(go);
        Add<Physics2DMessageProbe>(go);
        return body;
    }
    // Returns the probe's own list by reference, so clearing it affects what later checks see. The
    // object must carry a probe.
    static std::vector<std::string>& Received(Component& c)
    {
        return c.GetGameObject().QueryComponent<Physics2DMessageProbe>()->received;
    }
};

TEST_F(Contacts2DTest, EnterStayAndExitOfABoxOnTheGround)
{
    GameObject& ground = Ground();
    Add<Physics2DMessageProbe>(ground);
    Rigidbody2D& box = Box("box", 0.6f);
    std::vector<std::string>& seen = Received(box);
    // Stops at the first step that delivers a message, so a list of exactly one entry also shows
    // that enter and stay do not arrive in the same step.
    for (int i = 0; i < 60 && seen.empty(); i++)
        Step(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "OnCollisionEnter2D ground");
    EXPECT_EQ(ground.QueryComponent<Physics2DMessageProbe>()->received.at(0), "OnCollisionEnter2D box");
    Step(1);
    EXPECT_EQ(seen.back(), "OnCollisionStay2D ground");

    // Asleep on a ground without a body: stays keep coming.
    for (int i = 0; i < 200 && !box.IsSleeping(); i++)
        Step(1);
    ASSERT_TRUE(box.IsSleeping());
    seen.clear();
    Step(1);
    EXPECT_EQ(seen, std::vector<std::string>{"OnCollisionStay2D ground"});

    box.SetVelocity(Vector2f(0.0f, 30.0f));
    box.GetBody()->SetAwake(true);
    seen.clear();
    Step(3);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "OnCollisionExit2D ground");
    // The listener must drop its record of the pair once the exit has been sent.
    EXPECT_EQ(GetCollisionListener2D().GetRecordCount(), 0u);
}

TEST_F(Contacts2DTest, TwoSleepingBodiesGetNoStay)
{
    Settings().m_Gravity = Vector2f(0.0f, 0.0f);
    // Changing the setting does not reach the world by itself; ApplyGravity passes it on. Without
    // gravity the boxes, which overlap by 0.1, are not pulled away.
    Settings().ApplyGravity();
    Rigidbody2D& a = Box("a", 0.0f);
    Rigidbody2D& b = Box("b", 0.9f);
    Step(1);
    EXPECT_EQ(Received(a).at(0), "OnCollisionEnter2D b");
    // Both bodies must sleep. A sleeping box on the bodiless ground does keep getting stays, as
    // the test above shows.
    a.GetBody()->SetAwake(false);
    b.GetBody()->SetAwake(false);
    Received(a).clear();
    Received(b).clear();
    Step(2);
    // The streamed front() is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(Received(a).empty()) << Received(a).front();
    EXPECT_TRUE(Received(b).empty());
}

TEST_F(Contacts2DTest, TriggersGetTheTriggerFamilyWithTheOtherCollider)
{
    GameObject& zone = NewGameObject("zone", Vector3f(0.0f, 0.0f, 0.0f));
    CircleCollider2D& circle = Add<CircleCollider2D>(zone);
    circle.SetIsTrigger(true);
    circle.SetRadius(2.0f);
    circle.RecreateFixtures(false, nullptr);
    Add<Physics2DMessageProbe>(zone);
    Rigidbody2D& box = Box("box", 0.5f);
    // Without gravity the box stays within the zone's radius of 2, so the second step yields a
    // stay and not an exit.
    box.SetGravityScale(0.0f);
    Step(2);
    const std::vector<std::string> expected = {"OnTriggerEnter2D zone", "OnTriggerStay2D zone"};
    EXPECT_EQ(Received(box), expected);
    EXPECT_EQ(zone.QueryComponent<Physics2DMessageProbe>()->received.at(0), "OnTriggerEnter2D box");
}

TEST_F(Contacts2DTest, MovingAColliderOnTheGroundKeepsOneEnter)
{
    Ground();
    Rigidbody2D& box = Box("box", 0.5f);
    Step(1);
    for (int i = 0; i < 3; i++)
    {
        // A rebuild in place keeps the pair.
        BoxCollider2D& collider = *box.GetGameObject().QueryComponent<BoxCollider2D>();
        collider.RecreateFixtures(true, nullptr);
        Step(1);
    }
    int enters = 0, exits = 0;
    for (const std::string& m : Received(box))
    {
        // rfind with position 0 matches only at the start of the string, and the comparison adds 1
        // or 0 to the count.
        enters += m.rfind("OnCollisionEnter2D", 0) == 0;
        exits += m.rfind("OnCollisionExit2D", 0) == 0;
    }
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
}

TEST_F(Contacts2DTest, LayersThatMustNotCollideNeverTouch)
{
    GameObject& ground = Ground();
    ground.SetLayer(8);
    // Only bit 8 is clear in this mask, so layer 8 collides with every layer but itself. Both
    // objects are on layer 8.
    Settings().m_LayerCollisionMatrix[8] = 0xFFFFFEFFu;
    Rigidbody2D& box = Box("box", 0.6f);
    box.GetGameObject().SetLayer(8);
    Step(3);
    EXPECT_TRUE(Received(box).empty());
}
} // namespace
