/*
 * These tests check the bookkeeping of physics bodies and their manager: ids, the table of pairs
 * that may meet, recorded movement, box size, burning and contact lists. They call single methods
 * on a few small bodies instead of running a whole physics step, so contacts and control updates
 * happen only where a test asks for them. The results are read from the bodies' own fields, or
 * from a probe component on the parent object for messages that travel up the hierarchy.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Base/QZ_Logic.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"

using namespace PhysicsTesting;

namespace PhysicsBodyTestsDetail
{
// Records the burn-level and kill messages that reach the body's parent.
class BurnProbe : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(BurnProbe, QZ_Logic)
public:
    // None of these fields has an initialiser; the burn test counts on AddComponent handing them
    // out as 0.
    float lastPerc;
    int32_t burningCalls;
    int32_t kills;
    Dying lastWay;
    void Burning(float perc)
    {
        lastPerc = perc;
        burningCalls++;
    }
    void KillIt(Dying wayToDie) override
    {
        kills++;
        lastWay = wayToDie;
    }
};

class QZ_PhysicsBodyTest : public ::testing::Test
{
protected:
    PhysicsWorld w;
};
} // namespace PhysicsBodyTestsDetail

ORVEX_SCRIPT_CLASS(PhysicsBodyTestsDetail::BurnProbe, "Assembly-CSharp.dll", "", "PhysicsBodyTestsBurnProbe")
{
    // The message is delivered by method name, so Burning has to be registered under that name or
    // the probe would not hear it. KillIt is an override and needs no entry.
    c.Method<&PhysicsBodyTestsDetail::BurnProbe::Burning>("Burning");
}

using namespace PhysicsBodyTestsDetail;

TEST_F(QZ_PhysicsBodyTest, IdsRunToTheKeyLimitThenWrapAboveTheReservedOnes)
{
    QZ_PhysicsManager& m = *w.physics;
    // Starting just below the limit shows the wrap in a few calls: 9998, 9999, then 1000. Ids
    // under 1000 are not handed out again after the wrap.
    m.currentID = 9997;
    EXPECT_EQ(9998, m.GetNextID());
    EXPECT_EQ(9999, m.GetNextID());
    EXPECT_EQ(1000, m.GetNextID()) << "the id after 9999 must be 1000, not 10000";
    EXPECT_EQ(1001, m.GetNextID());

    // The 10000th id of a game run is 1000.
    m.currentID = 0;
    int32_t last = 0;
    for (int i = 0; i < 10000; i++)
        last = m.GetNextID();
    EXPECT_EQ(1000, last);
}

// One body that ignores object collisions is enough to keep a pair apart, unless the other is a
// trigger. A layer excluded by one side counts for both directions.
TEST_F(QZ_PhysicsBodyTest, TheCollisionTableFollowsLayersTriggersAndIgnoring)
{
    struct Case
    {
        const char* name;
        bool aIgnores, bIgnores, bIsTrigger;
        bool aExcludesB;
        bool meet;
    };
    const Case cases[] = {
        {"plain pair", false, false, false, false, true},
        {"both ignore object collisions", true, true, false, false, false},
        {"one ignores", true, false, false, false, false},
        {"a trigger meets a body that ignores", true, false, true, false, true},
        {"a layer exclusion on one side", false, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        Ref<QZ_Physics> a = w.MakeBody<QZ_PhysicsMovable>(std::string("a ") + c.name, Vector3(0.0f, 0.0f, 0.0f));
        Ref<QZ_Physics> b =
            c.bIsTrigger
                ? Ref<QZ_Physics>(w.MakeBody<QZ_PhysicsTrigger>(std::string("b ") + c.name, Vector3(0.0f, 0.0f, 0.0f)))
                : Ref<QZ_Physics>(w.MakeBody<QZ_PhysicsMovable>(std::string("b ") + c.name, Vector3(0.0f, 0.0f, 0.0f)));
        a->ignoreObjectCollisions = c.aIgnores;
        b->ignoreObjectCollisions = c.bIgnores;
        // Every case puts b on the same layer, so the only thing that varies is whether a excludes
        // it.
        b->collisionLayer = CollisionLayer::Coconut;
        if (c.aExcludesB)
            a->doNotCollisionWith->Add(CollisionLayer::Coconut);
        // The flags and the layer were changed after the bodies were made, so the table has to be
        // worked out again before CanCollide is asked.
        a->RecalculateCollisionsLayers();
        EXPECT_EQ(c.meet, w.physics->CanCollide(*a, *b)) << c.name;
        EXPECT_EQ(c.meet, w.physics->CanCollide(*b, *a)) << c.name << ": the table is symmetric";
        EXPECT_FALSE(w.physics->CanCollide(*a, *a)) << c.name << ": a body's entry with itself";
    }
}

TEST_F(QZ_PhysicsBodyTest, TheControlUpdateRecordsMovementAndATeleportIsSeenAsOne)
{
    Ref<QZ_PhysicsMovable> body = w.MakeBody<QZ_PhysicsMovable>("box", Vector3(100.0f, 50.0f, 0.0f));
    EXPECT_TRUE(body->CanMove()) << "a reset body moves";
    body->get_transform()->set_position(Vector3(103.0f, 50.0f, 0.0f));
    body->UpdateControlVars();
    // The box went from x = 100 to 103, so the recorded movement is 100 - 103 = -3. Code that uses
    // this value must allow for the reversed sign.
    EXPECT_EQ(Vector3(-3.0f, 0.0f, 0.0f), body->GetLastMovement()) << "last minus current, not current minus last";
    EXPECT_TRUE(body->isMoving);

    body->SetPositionWithoutDetectingCollisions(Vector3(200.0f, 50.0f, 0.0f));
    EXPECT_FALSE(body->isMoving);
    QZ_Physics& base = *body;
    // The qualified call bypasses the override in QZ_PhysicsMovable, which also moves
    // lastPosition. Here that stays at 200 while the body is at 250, and the next base update
    // takes the gap for movement.
    base.QZ_Physics::SetPositionWithoutDetectingCollisions(Vector3(250.0f, 50.0f, 0.0f));
    EXPECT_EQ(Vector3(200.0f, 50.0f, 0.0f), body->GetLastPosition()) << "the base teleport moved lastPosition";
    body->QZ_Physics::UpdateControlVars();
    EXPECT_TRUE(body->hasToCheckCollisions) << "the teleport is seen as movement at the next control update";

    // Made without MakeBody, so nothing has reset this component yet.
    Ref<QZ_Physics> fresh = w.world.MakeWith<QZ_Physics>("fresh");
    EXPECT_FALSE(fresh->CanMove()) << "a new component must not move before its first reset";
}

TEST_F(QZ_PhysicsBodyTest, BoxesResizeAtOnceOrProgressivelyMovingTheChosenEdge)
{
    Ref<QZ_PhysicsMovable> body = w.MakeBody<QZ_PhysicsMovable>("box", Vector3(0.0f, 100.0f, 0.0f), 10.0f, 10.0f);
    // The direction names the edge that moves. The box spans 95 to 105; growing to 16 from the
    // floor gives 89 to 105, with its centre at 97.
    body->ChangeColliderHeight(16.0f, Direction::Floor, false);
    EXPECT_FLOAT_EQ(16.0f, body->GetHeight());
    EXPECT_FLOAT_EQ(97.0f, body->GetPosition().y) << "growing by 6 from the floor side keeps the top";
    EXPECT_FLOAT_EQ(105.0f, body->GetTopCenterPosition().y);
    // Now the bottom stays at 89 and the top comes down to 99, so the centre is at 94.
    body->ChangeColliderHeight(10.0f, Direction::Roof, false);
    EXPECT_FLOAT_EQ(94.0f, body->GetPosition().y) << "shrinking from the roof side keeps the bottom";

    // At 100 units per second and 0.1 s steps: 20, then 30 (past the target), then 25.
    w.clock.Frame(0.1);
    // One update may add 100 * 0.1 = 10 units. The height can pass the target for one frame and is
    // set to it on the next, so users of the height must expect the overshoot.
    body->progressiveColliderChangeSpeed = 100.0f;
    body->ChangeColliderHeight(25.0f, Direction::Roof, true);
    EXPECT_FLOAT_EQ(10.0f, body->GetHeight()) << "a progressive change only sets the target";
    std::vector<float> heights;
    for (int i = 0; i < 3; i++)
    {
        body->UpdateControlVars();
        heights.push_back(body->GetHeight());
    }
    EXPECT_EQ((std::vector<float>{20.0f, 30.0f, 25.0f}), heights);
    body->ChangeColliderHeight(10.0f, Direction::Roof, true);
    body->UpdateControlVars();
    EXPECT_FLOAT_EQ(10.0f, body->GetHeight()) << "a shrinking box jumps to its target at once";
}

TEST_F(QZ_PhysicsBodyTest, FiveSecondsOnRedKillAndABodyCoolsOffWhileItCanBeBurnt)
{
    Ref<OrvexEngine::GameObject> parent = w.world.Make("burning creature");
    Ref<BurnProbe> probe = parent->AddComponent<BurnProbe>();
    // The body sits on a child object and the probe on its parent, so burn and kill messages are
    // only seen if they go up the hierarchy.
    Ref<OrvexEngine::GameObject> child = w.world.Make("body", parent);
    Ref<QZ_PhysicsMovable> body = child->AddComponent<QZ_PhysicsMovable>();
    w.Prepare(*body, Vector3(0.0f, 0.0f, 0.0f), 10.0f, 10.0f);
    // A body cools only on the ground. With no frames left to wait for grounding, it counts as
    // grounded from the first update.
    body->SetGrounded(true);
    body->SetFramesForGrounding(0);

    w.clock.Frame(0.125); // exact in binary: the counts below are whole frames
    for (int i = 0; i < 16; i++)
    {
        // The burn mark lasts for one update and must be set again before each UpdateRedCounter;
        // an update without it cools the body. Sixteen frames of 0.125 s make 2 s, and 2 of 5 s is
        // a level of 0.4.
        body->ActivateBurnThisFrame();
        body->UpdateRedCounter();
    }
    EXPECT_FLOAT_EQ(2.0f, body->redCounter);
    EXPECT_FLOAT_EQ(0.4f, probe->lastPerc) << "the burn level goes up the hierarchy";
    EXPECT_EQ(0, probe->kills);
    // Off the paint it cools back to 0 in the same 2 s.
    for (int i = 0; i < 15; i++)
        body->UpdateRedCounter();
    // Fifteen frames take off 1.875 s and leave 0.125 s; the sixteenth brings the counter to
    // exactly 0.
    EXPECT_GT(body->redCounter, 0.0f);
    body->UpdateRedCounter();
    EXPECT_FLOAT_EQ(0.0f, body->redCounter);
    EXPECT_FLOAT_EQ(0.0f, probe->lastPerc);
    // In the air it cannot cool.
    body->redCounter = 1.0f;
    body->SetOnAir();
    body->UpdateRedCounter();
    EXPECT_FLOAT_EQ(1.0f, body->redCounter) << "an airborne body cooled down";
    body->SetGrounded(true);

    body->redCounter = 0.0f;
    int frames = 0;
    // The limit of 100 frames ends the loop if no kill ever comes. The expected count is 5 / 0.125
    // = 40.
    while (probe->kills == 0 && frames < 100)
    {
        body->ActivateBurnThisFrame();
        body->UpdateRedCounter();
        frames++;
    }
    EXPECT_EQ(40, frames) << "the kill must come after 5 s of burning";
    EXPECT_EQ(QZ_Logic::Dying::Fire, probe->lastWay);
    EXPECT_FLOAT_EQ(1.0f, probe->lastPerc);
}

// Neither piston looks for its own contacts, so adding one on a has to write the opposite side on
// b as well, or b would never know of it.
TEST_F(QZ_PhysicsBodyTest, TwoBodiesThatDoNotCheckTheirOwnContactsRecordEachSideOnce)
{
    Ref<QZ_PhysicsSolidMovable> a = w.MakeBody<QZ_PhysicsSolidMovable>("piston a", Vector3(0.0f, 0.0f, 0.0f));
    Ref<QZ_PhysicsSolidMovable> b = w.MakeBody<QZ_PhysicsSolidMovable>("piston b", Vector3(10.0f, 0.0f, 0.0f));
    ASSERT_FALSE(a->HasToCheckCollisions());
    ASSERT_FALSE(b->HasToCheckCollisions());
    a->AddCollisionWithObject(Direction::Right, Ref<QZ_Physics>(b));
    EXPECT_EQ(1, a->collisionInfo->Right->GetObjectCount());
    EXPECT_EQ(1, b->collisionInfo->Left->GetObjectCount()) << "the mirror contact is missing";
    EXPECT_EQ(0, a->collisionInfo->Left->GetObjectCount());
    EXPECT_TRUE(b->IsCollisionWithObject(Direction::Left, Ref<QZ_Physics>(a)));

    // A body that checks its own contacts records its side in its own turn.
    Ref<QZ_PhysicsMovable> c = w.MakeBody<QZ_PhysicsMovable>("box", Vector3(-10.0f, 0.0f, 0.0f));
    // The box does look for its own contacts, so a mirrored entry here would make the same contact
    // appear twice after the box's own turn.
    a->AddCollisionWithObject(Direction::Left, Ref<QZ_Physics>(c));
    EXPECT_EQ(0, c->collisionInfo->Right->GetObjectCount());
    EXPECT_FALSE(c->HasCollidedWithObject(Ref<QZ_Physics>(a))) << "overlapping is not being in a contact list";
}

TEST_F(QZ_PhysicsBodyTest, APushedChainIsAsFastAsItsSlowestFirstNeighbour)
{
    Ref<QZ_PhysicsMovable> pusher = w.MakeBody<QZ_PhysicsMovable>("pusher", Vector3(0.0f, 0.0f, 0.0f));
    Ref<QZ_PhysicsMovable> fast = w.MakeBody<QZ_PhysicsMovable>("fast", Vector3(10.0f, 0.0f, 0.0f));
    Ref<QZ_PhysicsMovable> slow = w.MakeBody<QZ_PhysicsMovable>("slow", Vector3(10.0f, 10.0f, 0.0f));
    fast->maxVelocityDefault.x = 40.0f;
    slow->maxVelocityDefault.x = 25.0f;
    // With a factor of 1 the limits are the plain defaults, 40 and 25.
    fast->currentMaxVelocityFactor = slow->currentMaxVelocityFactor = 1.0f;
    pusher->collisionInfo->Right->AddCollision(TerrainColor::Object, Ref<QZ_Physics>(fast));
    pusher->collisionInfo->Right->AddCollision(TerrainColor::Object, Ref<QZ_Physics>(slow));
    EXPECT_FLOAT_EQ(25.0f, pusher->GetMinXVelocityFromRightConnectedCollisions());
    // Leftward limits are negative, here -40 and -25, and the result is the smaller number. That
    // is the faster neighbour, the reverse of the right side.
    pusher->collisionInfo->Left->AddCollision(TerrainColor::Object, Ref<QZ_Physics>(fast));
    pusher->collisionInfo->Left->AddCollision(TerrainColor::Object, Ref<QZ_Physics>(slow));
    EXPECT_FLOAT_EQ(-40.0f, pusher->GetMaxXVelocityFromLeftConnectedCollisions())
        << "on the left the more negative limit wins";

    // Contacts that form a ring still give an answer.
    fast->collisionInfo->Right->AddCollision(TerrainColor::Object, Ref<QZ_Physics>(pusher));
    // Removes the slow body, which was added second. What remains is the ring from pusher to fast
    // and back to pusher, so the search has to stop by itself and still return a finite number.
    pusher->collisionInfo->Right->collisionsWithObjects->RemoveAt(1);
    EXPECT_TRUE(std::isfinite(pusher->GetMinXVelocityFromRightConnectedCollisions()));
}
