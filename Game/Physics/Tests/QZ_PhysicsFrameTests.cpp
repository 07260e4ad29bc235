/*
 * Steps small physics worlds by hand and checks what a frame leaves behind: positions, contacts,
 * sleeping, walking order and trigger notices. A test makes bodies, sets speeds or places, calls
 * Step and then reads the result, often from both sides, since a Floor entry on one body must come
 * with a Roof entry on the other. The default step is 1/30 s, and the expected heights rely on it.
 * Tests that check Stay notices call LateUpdateTriggers after Step. Tables of cases either use
 * places far apart in the fixture's world or build a new world per case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"

using namespace PhysicsTesting;

namespace PhysicsFrameTestsDetail
{
// Records the trigger notices its object receives, with the other side's name.
class TriggerNoticeProbe : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(TriggerNoticeProbe, OrvexEngine::MonoBehaviour)
public:
    // Kept in the order received: the tests compare whole lists, so an Enter that came after its
    // Stay would fail them.
    std::vector<std::string> notices;
    // The inner parentheses build a std::string first, as two C strings cannot be added. The
    // result reads like "Enter body".
    void Note(const char* what, const Ref<QZ_Physics>& col)
    {
        notices.push_back(what + (" " + Game::Utf8(col->get_name())));
    }
    // The three handlers are also registered by name in the ORVEX_SCRIPT_CLASS block below, so a
    // renamed handler has to be changed in both places.
    void PhysicsTriggerEnter(Ref<QZ_Physics> col) { Note("Enter", col); }
    void PhysicsTriggerStay(Ref<QZ_Physics> col) { Note("Stay", col); }
    void PhysicsTriggerExit(Ref<QZ_Physics> col) { Note("Exit", col); }
    // Swapping with an empty list hands over the notices and clears the probe in one go, so the
    // next call returns only what has arrived since. Some tests call it just to drop notices that
    // a later check should not see.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(notices);
        return taken;
    }
};

// Googletest builds a new fixture for each test, so changes to gravity, the game state or the
// bodies in w end with the test that made them.
class QZ_PhysicsFrameTest : public ::testing::Test
{
protected:
    PhysicsWorld w;

    // Compares Refs and not names, so another body with the same name does not count. The caller
    // converts a derived Ref to Ref<QZ_Physics> first.
    static bool In(const QZ_PhysicsManager::RefList<QZ_Physics>& list, const Ref<QZ_Physics>& p)
    {
        for (int32_t i = 0; i < list->Count(); i++)
            if ((*list)[i] == p)
                return true;
        return false;
    }
    // A body that moves only where the test puts it.
    template <class T>
    Ref<T> Placed(const std::string& name, Vector3 position, float size = 10.0f)
    {
        // The size serves as both width and height: the default of 10 placed at x = 95 spans 90 to
        // 100.
        Ref<T> body = w.MakeBody<T>(name, position, size, size);
        // With its own movement off the body stays put through a Step, but it still takes part in
        // contacts and triggers, and set_position can move it between frames.
        body->SetCanMove(false);
        return body;
    }
};
} // namespace PhysicsFrameTestsDetail

ORVEX_SCRIPT_CLASS(PhysicsFrameTestsDetail::TriggerNoticeProbe, "Assembly-CSharp.dll", "", "PhysicsFrameTestsNotices")
{
    using P = PhysicsFrameTestsDetail::TriggerNoticeProbe;
    c.Method<&P::PhysicsTriggerEnter>("PhysicsTriggerEnter");
    c.Method<&P::PhysicsTriggerStay>("PhysicsTriggerStay");
    c.Method<&P::PhysicsTriggerExit>("PhysicsTriggerExit");
}

using namespace PhysicsFrameTestsDetail;

TEST_F(QZ_PhysicsFrameTest, ALongFrameIsSkippedWholeAndEnoughOfThemRaiseTheLimit)
{
    // Without gravity the speed stays at -30, so the height depends only on whether a frame was
    // let through.
    w.physics->gravity = 0.0f;
    Ref<QZ_PhysicsMovable> body = w.MakeBody<QZ_PhysicsMovable>("box", Vector3(0.0f, 100.0f, 0.0f));
    body->velocity = Vector3(0.0f, -30.0f, 0.0f);
    w.Step(0.25f);
    EXPECT_FLOAT_EQ(100.0f, body->GetPosition().y) << "a 0.25 s frame moved a body";
    w.Steps(19, 0.25f);
    EXPECT_FLOAT_EQ(0.2f, w.physics->mCurrentTimeToUpdatePhysics) << "the limit rose too early";
    EXPECT_FLOAT_EQ(100.0f, body->GetPosition().y);
    EXPECT_EQ(0, w.physics->numberOfYellowIterationsThisFrame) << "the count is zeroed also on a skipped frame";
    w.Step(0.25f);
    EXPECT_NEAR(0.3f, w.physics->mCurrentTimeToUpdatePhysics, 1e-6f) << "21 skipped frames raise the limit";
    w.Step(0.25f);
    EXPECT_NEAR(100.0f - 30.0f * 0.25f, body->GetPosition().y, 1e-3f) << "a 0.25 s frame under the raised limit";
    // The raised limit must not outlive a reset, or the next run would begin by accepting frames
    // that are too long.
    w.physics->Reset();
    EXPECT_FLOAT_EQ(0.2f, w.physics->mCurrentTimeToUpdatePhysics);
}

// Sleeping goes by the distance to the player's body. The far body sleeps at x = 1500 while the
// player is at its starting place, and wakes once the player stands at 600, which is 900 away.
// Asleep, it sits in the sleeping list instead of the enabled one.
TEST_F(QZ_PhysicsFrameTest, AFarBodySleepsKeepingItsStateAndWakesInRange)
{
    w.physics->gravity = 0.0f;
    Ref<QZ_PhysicsMovable> far = w.MakeBody<QZ_PhysicsMovable>("far", Vector3(1500.0f, 0.0f, 0.0f));
    far->velocity = Vector3(-30.0f, 0.0f, 0.0f);
    w.Step();
    EXPECT_TRUE(far->IsSleeping());
    EXPECT_TRUE(In(w.physics->sleepingPhysicsObjects, Ref<QZ_Physics>(far)));
    EXPECT_FALSE(In(w.physics->enabledPhysicsObjects, Ref<QZ_Physics>(far)));
    w.Steps(3);
    EXPECT_FLOAT_EQ(1500.0f, far->GetPosition().x) << "a sleeping body moved";
    EXPECT_FLOAT_EQ(-30.0f, far->velocity.x) << "sleeping lost the body's state";

    // The player is moved and not the sleeper, so the body's own position is still untouched when
    // its movement is checked below.
    w.bornBody->get_transform()->set_position(Vector3(600.0f, 0.0f, 0.0f));
    w.Step();
    EXPECT_FALSE(far->IsSleeping());
    EXPECT_TRUE(In(w.physics->enabledPhysicsObjects, Ref<QZ_Physics>(far)));
    // Movement is asked for only after a second step, so the test holds whether or not the body
    // already moves in the frame that wakes it.
    w.Step();
    EXPECT_LT(far->GetPosition().x, 1500.0f) << "the woken body does not move";

    // The player is now farther away than when the body fell asleep, so only this flag can keep it
    // awake.
    far->disableAutoSleeping = true;
    w.bornBody->get_transform()->set_position(Vector3(-5000.0f, 0.0f, 0.0f));
    w.Step();
    EXPECT_FALSE(far->IsSleeping()) << "a body that never sleeps fell asleep";
}

// One step at -90 takes the body 3 down, from 11 to 8, which is 2 deep into the box. The landing
// must set it back to 10, half of each height added together.
TEST_F(QZ_PhysicsFrameTest, ABodyLandingOnABoxAtRestGetsAFloorContactAndTheBoxARoofContact)
{
    w.physics->gravity = 0.0f;
    for (bool fromFloorOff : {false, true})
    {
        // The second pair stands 300 to the right in the same world, out of reach of the first,
        // which is still there.
        Ref<QZ_PhysicsSolidMovable> box =
            w.MakeBody<QZ_PhysicsSolidMovable>("box", Vector3(fromFloorOff ? 300.0f : 0.0f, 0.0f, 0.0f));
        Ref<QZ_PhysicsMovable> body =
            w.MakeBody<QZ_PhysicsMovable>("body", Vector3(fromFloorOff ? 300.0f : 0.0f, 11.0f, 0.0f));
        body->disableCollisionsFromFloor = fromFloorOff;
        body->velocity = Vector3(0.0f, -90.0f, 0.0f);
        w.Step();
        const char* name = fromFloorOff ? "collisions from the floor disabled" : "plain landing";
        EXPECT_EQ(fromFloorOff ? 0 : 1, body->collisionInfo->Floor->GetObjectCount()) << name;
        // The flag is set on the body alone, yet the box's Roof must stay empty too: a contact is
        // recorded on both sides or on neither.
        EXPECT_EQ(fromFloorOff ? 0 : 1, box->collisionInfo->Roof->GetObjectCount()) << name;
        if (!fromFloorOff)
        {
            EXPECT_TRUE(box->IsCollisionWithObject(Direction::Roof, Ref<QZ_Physics>(body)));
            EXPECT_FLOAT_EQ(10.0f, body->GetPosition().y) << "the body was not set on the box";
            EXPECT_TRUE(body->IsGrounded());
        }
    }
}

// Bodies landing on boxes side by side, two units apart: neighbours' swept
// boxes meet but the bodies do not touch. As few as are tested pair by pair
// and as many as are swept, each body lands on its own box and on no other.
TEST_F(QZ_PhysicsFrameTest, FewBodiesAndManyMeetTheSamePairs)
{
    w.physics->gravity = 0.0f;
    // A pair is two bodies, so half the threshold plus two pairs gives at least three bodies more
    // than the threshold, whatever its value and also when it is odd.
    const size_t many = QZ_PhysicsManager::kBodiesMetPairByPair / 2 + 2;
    for (const size_t pairs : {size_t(2), many})
    {
        std::vector<Ref<QZ_PhysicsSolidMovable>> boxes;
        std::vector<Ref<QZ_PhysicsMovable>> bodies;
        for (size_t i = 0; i < pairs; i++)
        {
            // Bodies 10 wide at a spacing of 12 leave the gaps of 2. The start grows with the
            // number of pairs: two pairs stand at 80 and 92, and a larger batch begins farther
            // right, clear of them.
            const float x = 40.0f * float(pairs) + 12.0f * float(i);
            boxes.push_back(w.MakeBody<QZ_PhysicsSolidMovable>("box", Vector3(x, 0.0f, 0.0f)));
            bodies.push_back(w.MakeBody<QZ_PhysicsMovable>("body", Vector3(x, 11.0f, 0.0f)));
            bodies.back()->velocity = Vector3(0.0f, -90.0f, 0.0f);
        }
        w.Step();
        for (size_t i = 0; i < pairs; i++)
        {
            // The count of exactly one matters as much as the right partner: it shows that a
            // neighbour's box was not taken as a second floor.
            EXPECT_EQ(1, bodies[i]->collisionInfo->Floor->GetObjectCount()) << pairs << " pairs, body " << i;
            EXPECT_TRUE(boxes[i]->IsCollisionWithObject(Direction::Roof, Ref<QZ_Physics>(bodies[i])))
                << pairs << " pairs, box " << i;
            EXPECT_EQ(1, boxes[i]->collisionInfo->Roof->GetObjectCount()) << pairs << " pairs, box " << i;
            for (const Direction side : {Direction::Left, Direction::Right})
                EXPECT_EQ(0, bodies[i]->collisionInfo->GetCollisionDirection(side)->GetObjectCount())
                    << pairs << " pairs, body " << i << " met a neighbour";
        }
    }
}

// The centres at 0 and 6 are closer than the width of 10, so the bodies overlap by 4. The one at 0
// has the lower x, which makes it the Left contact of the other.
TEST_F(QZ_PhysicsFrameTest, ABodyEnabledDuringTheFrameKeepsItsContactsAndSkipsThatFramesPass)
{
    w.physics->gravity = 0.0f;
    Ref<QZ_PhysicsMovable> resting = Placed<QZ_PhysicsMovable>("resting", Vector3(0.0f, 0.0f, 0.0f));
    Ref<QZ_PhysicsMovable> placed = Placed<QZ_PhysicsMovable>("placed", Vector3(6.0f, 0.0f, 0.0f));
    // Clears whatever making the body may have recorded, so the counts below come from
    // CheckCollisionsForNewEnabledObject alone.
    placed->collisionInfo->ResetAllCollisions();
    w.physics->CheckCollisionsForNewEnabledObject(Ref<QZ_Physics>(placed));
    EXPECT_EQ(1, placed->collisionInfo->Left->GetObjectCount()) << "the side follows the centres";
    EXPECT_EQ(1, resting->collisionInfo->Right->GetObjectCount());
    // The first frame after enabling must leave the body's contacts alone and clear
    // enabledThisFrame. The frame after it treats the body like the others, which is why the same
    // check then expects zero.
    w.Step();
    EXPECT_EQ(1, placed->collisionInfo->Left->GetObjectCount()) << "the contacts did not last the next frame";
    EXPECT_FALSE(placed->enabledThisFrame);
    w.Step();
    EXPECT_EQ(0, placed->collisionInfo->Left->GetObjectCount())
        << "bodies that did not move record no new contacts, the old ones go";
}

TEST_F(QZ_PhysicsFrameTest, BodiesMadeBeforeTheLevelStartStillMoveAndMeetTheOthers)
{
    // A scene may make bodies before its level start (a minigame's pieces are
    // made as its controller starts): the start keeps them in the frame and
    // able to meet the bodies made before and after it, layers still apart.
    struct Case
    {
        const char* name;
        // An off faller is always one made before the start: it is disabled before InitializeLevel
        // and enabled after it. With layersApart the box refuses the faller's layer, so a fall
        // straight through is the right result.
        bool boxBefore, fallerBefore, fallerOffUntilAfter, layersApart;
    };
    const Case cases[] = {
        {"both made before", true, true, false, false},
        {"the box before, the faller after", true, false, false, false},
        {"the faller before, the box after", false, true, false, false},
        {"the faller made before but off, switched on after", false, true, true, false},
        {"both before, the faller off until after", true, true, true, false},
        {"both before, their layers kept apart", true, true, false, true},
    };
    for (const Case& c : cases)
    {
        // A new world per case, because InitializeLevel is part of what is tested and should find
        // only this case's bodies.
        PhysicsWorld v;
        v.physics->gravity = 0.0f;
        Ref<QZ_PhysicsSolidMovable> box;
        Ref<QZ_PhysicsMovable> faller;
        // Both makers capture by reference, so they can run on either side of InitializeLevel and
        // still fill the same two variables.
        auto makeBox = [&]
        {
            box = v.MakeBody<QZ_PhysicsSolidMovable>("box", Vector3(0.0f, 0.0f, 0.0f));
            if (c.layersApart)
            {
                // Only the box names a layer to avoid, yet neither side may record a contact. The
                // recalculation follows the change so that it works from the new list.
                box->doNotCollisionWith->Add(CollisionLayer::Coconut);
                box->RecalculateCollisionsLayers();
            }
        };
        auto makeFaller = [&]
        {
            faller = v.MakeBody<QZ_PhysicsMovable>("faller", Vector3(0.0f, 11.0f, 0.0f));
            faller->collisionLayer = CollisionLayer::Coconut;
            faller->RecalculateCollisionsLayers();
            if (c.fallerOffUntilAfter)
                faller->Disable();
        };
        if (c.boxBefore)
            makeBox();
        if (c.fallerBefore)
            makeFaller();
        v.physics->InitializeLevel();
        if (!c.boxBefore)
            makeBox();
        if (!c.fallerBefore)
            makeFaller();
        if (c.fallerOffUntilAfter)
            faller->Enable();
        // Set last, so the speed is the same in every case, whatever the level start or Enable
        // does to it.
        faller->velocity = Vector3(0.0f, -90.0f, 0.0f);
        v.Step();
        // This holds with the layers apart as well, since both possible ends, 10 and 8, lie below
        // 11.
        EXPECT_LT(faller->GetPosition().y, 11.0f) << c.name << ": the level start left the faller out of the frame";
        EXPECT_EQ(!c.layersApart, faller->IsCollisionWithObject(Direction::Floor, Ref<QZ_Physics>(box)))
            << c.name << ": " << Describe(*faller);
        EXPECT_EQ(!c.layersApart, box->IsCollisionWithObject(Direction::Roof, Ref<QZ_Physics>(faller))) << c.name;
        // A free step ends at 11 - 90 / 30 = 8. A landing ends at 10, with the faller's bottom on
        // the box's top at 5.
        EXPECT_FLOAT_EQ(c.layersApart ? 8.0f : 10.0f, faller->GetPosition().y) << c.name;
    }
}

TEST_F(QZ_PhysicsFrameTest, EachFrameWalksTheBodiesLowestBottomFirstTiesInTheirOrder)
{
    // The frame re-orders the enabled bodies by the bottom of their boxes;
    // equal bottoms keep their order. A body moved between frames is placed
    // again at the next one.
    struct Case
    {
        const char* name;
        float a, b, c;      // the bodies' heights, made in this order
        const char* first;  // the order after a frame
        float aMovedTo;     // then a is put at this height
        const char* second; // and the order after the next frame
    };
    // The bodies are equal in size, so their heights sort as their bottoms do. In "one out of
    // place" the first frame gives a, c, b. Then a rises to 40, level with b, and stays ahead of
    // it because it was ahead before, which gives c, a, b.
    const Case cases[] = {
        {"in order", 0.0f, 20.0f, 40.0f, "abc", 30.0f, "bac"},
        {"reversed", 40.0f, 20.0f, 0.0f, "cba", -10.0f, "acb"},
        {"a tie keeps its order", 20.0f, 20.0f, 0.0f, "cab", 20.0f, "cab"},
        {"one out of place", 0.0f, 40.0f, 20.0f, "acb", 40.0f, "cab"},
        {"all level", 5.0f, 5.0f, 5.0f, "abc", 5.0f, "abc"},
    };
    for (const Case& c : cases)
    {
        PhysicsWorld v;
        v.physics->gravity = 0.0f;
        auto place = [&](const char* name, float x, float y)
        {
            // The bodies are 50 apart in x, too far to touch, so no contact can shift a height and
            // upset the order.
            Ref<QZ_PhysicsSolidMovable> body = v.MakeBody<QZ_PhysicsSolidMovable>(name, Vector3(x, y, 0.0f));
            body->SetCanMove(false);
            return body;
        };
        Ref<QZ_PhysicsSolidMovable> a = place("a", 0.0f, c.a);
        place("b", 50.0f, c.b);
        place("c", 100.0f, c.c);
        auto order = [&]
        {
            std::string names;
            // Reads the live list, so each call shows the order left by the Step just before it.
            for (int32_t i = 0; i < v.physics->enabledPhysicsObjects->Count(); i++)
            {
                const std::string name = Game::Utf8((*v.physics->enabledPhysicsObjects)[i]->get_name());
                // One-letter names pick out the bodies of the case. Others in the list, such as
                // the player's, are passed over.
                if (name.size() == 1)
                    names += name;
            }
            return names;
        };
        v.Step();
        EXPECT_EQ(c.first, order()) << c.name;
        a->get_transform()->set_position(Vector3(0.0f, c.aMovedTo, 0.0f));
        v.Step();
        EXPECT_EQ(c.second, order()) << c.name << ", a moved to " << c.aMovedTo;
    }
}

// In the sleeping test 1500 is far enough to fall asleep, so a body still awake at 5000 owes it to
// the Minigame state.
TEST_F(QZ_PhysicsFrameTest, InAMinigameThePlayerMovesInListOrderAndNothingSleeps)
{
    w.physics->gravity = 0.0f;
    w.world.menu->currentGameState = GameState::Minigame;
    // The player's body has to be allowed to move, and friction is zeroed on both bodies so that
    // it cannot eat up the speed of 30 within the step.
    w.bornBody->SetCanMove(true);
    w.bornBody->velocity = Vector3(30.0f, 0.0f, 0.0f);
    w.bornBody->currentFrictionFactor = 0.0f;
    Ref<QZ_PhysicsMovable> far = w.MakeBody<QZ_PhysicsMovable>("far", Vector3(5000.0f, 0.0f, 0.0f));
    far->velocity = Vector3(-30.0f, 0.0f, 0.0f);
    far->currentFrictionFactor = 0.0f;
    w.Step();
    EXPECT_FALSE(far->IsSleeping());
    EXPECT_LT(far->GetPosition().x, 5000.0f);
    EXPECT_GT(w.bornBody->GetPosition().x, -400.0f) << "the player did not move";
    // The far body's velocity is not touched here, so if it stands still the game state is the
    // reason.
    w.world.menu->currentGameState = GameState::MainMenu;
    const Vector3 before = far->GetPosition();
    w.Step();
    EXPECT_EQ(before, far->GetPosition()) << "bodies moved outside the playing and minigame states";
}

TEST_F(QZ_PhysicsFrameTest, ATriggerOnAnObjectWithoutALogicWorksFromTheLevelsFirstReset)
{
    // As a level makes it: only logic objects are initialised, then every
    // object is reset; nothing here initialises the trigger's body.
    Ref<OrvexEngine::GameObject> area = w.world.Make("area");
    // The place is set before the first reset, which must take it as the starting place and not
    // send the trigger back to the origin.
    area->get_transform()->set_position(Vector3(100.0f, 0.0f, 0.0f));
    Ref<QZ_PhysicsTrigger> trigger = area->AddComponent<QZ_PhysicsTrigger>();
    // At x = 100 the trigger spans 90 to 110. The body at 0 reaches only to 5, while at 95 it
    // spans 90 to 100 and is inside.
    trigger->physicsWidth = trigger->physicsHeight = 20.0f;
    Ref<TriggerNoticeProbe> atTrigger = area->AddComponent<TriggerNoticeProbe>();
    Ref<QZ_PhysicsMovable> body = Placed<QZ_PhysicsMovable>("body", Vector3(0.0f, 0.0f, 0.0f));
    w.world.world->ResetLevel();
    EXPECT_TRUE(trigger->IsEnabled());
    EXPECT_EQ(Vector3(100.0f, 0.0f, 0.0f), trigger->GetPosition());
    for (float x : {0.0f, 95.0f})
    {
        body->get_transform()->set_position(Vector3(x, 0.0f, 0.0f));
        w.Step();
        w.LateUpdateTriggers();
    }
    // Two notices in all: the frame with the body at 0 must have added none.
    EXPECT_EQ((std::vector<std::string>{"Enter body", "Stay body"}), atTrigger->Take());
    EXPECT_TRUE(trigger->IsInsideTrigger(Ref<QZ_Physics>(body)));
}

TEST_F(QZ_PhysicsFrameTest, AChildBodyItsLogicSwitchesOnBeforeAnyInitialiseJoinsThePhysicsWhereItStands)
{
    // A box's body on a child object: the box's reset enables it before the
    // body itself is reset, and nothing sent it the initialise message.
    Ref<OrvexEngine::GameObject> box = w.world.Make("box");
    Ref<OrvexEngine::GameObject> child = w.world.Make("box body", box);
    // Set before the body component exists. Enable must pick this place up as the start, which the
    // Reset at the end of the test then shows.
    child->get_transform()->set_position(Vector3(40.0f, 0.0f, 0.0f));
    Ref<QZ_PhysicsMovable> body = child->AddComponent<QZ_PhysicsMovable>();
    body->Enable();
    // Ends the test on failure: without its collisionInfo the body was never set up and the checks
    // below would mean nothing.
    ASSERT_TRUE(body->collisionInfo);
    EXPECT_TRUE(body->IsEnabled());
    // Either list will do, since the distance to the player decides between them. A body in
    // neither would be left out of the physics.
    EXPECT_TRUE(In(w.physics->enabledPhysicsObjects, Ref<QZ_Physics>(body)) ||
                In(w.physics->sleepingPhysicsObjects, Ref<QZ_Physics>(body)));
    // The move gives the check its force: from 40 itself, a Reset that did nothing would pass too.
    body->get_transform()->set_position(Vector3(70.0f, 0.0f, 0.0f));
    body->Reset();
    EXPECT_EQ(Vector3(40.0f, 0.0f, 0.0f), body->GetPosition()) << "a reset lost the place it started from";
}

// Each side is told the other's name. The trigger spans 90 to 110, so a body at 95 enters and
// stays in the same frame, at 105 it only stays, and at 300 it gets an Exit with no Stay before
// it.
TEST_F(QZ_PhysicsFrameTest, ATriggerTellsBothSidesOfEnterStayAndExit)
{
    Ref<QZ_PhysicsTrigger> trigger = Placed<QZ_PhysicsTrigger>("trigger", Vector3(100.0f, 0.0f, 0.0f), 20.0f);
    Ref<TriggerNoticeProbe> atTrigger = trigger->get_gameObject()->AddComponent<TriggerNoticeProbe>();
    Ref<QZ_PhysicsMovable> body = Placed<QZ_PhysicsMovable>("body", Vector3(0.0f, 0.0f, 0.0f));
    Ref<TriggerNoticeProbe> atBody = body->get_gameObject()->AddComponent<TriggerNoticeProbe>();
    // One whole frame: place, step, then the late update, which must come last so that it works on
    // what this step found.
    auto frame = [&](float x)
    {
        body->get_transform()->set_position(Vector3(x, 0.0f, 0.0f));
        w.Step();
        w.LateUpdateTriggers();
    };
    frame(0.0f);
    EXPECT_TRUE(atBody->Take().empty());
    frame(95.0f);
    EXPECT_EQ((std::vector<std::string>{"Enter trigger", "Stay trigger"}), atBody->Take());
    EXPECT_EQ((std::vector<std::string>{"Enter body", "Stay body"}), atTrigger->Take());
    frame(105.0f);
    EXPECT_EQ((std::vector<std::string>{"Stay trigger"}), atBody->Take());
    EXPECT_EQ((std::vector<std::string>{"Stay body"}), atTrigger->Take());
    EXPECT_TRUE(trigger->IsInsideTrigger(Ref<QZ_Physics>(body)));
    frame(300.0f);
    EXPECT_EQ((std::vector<std::string>{"Exit trigger"}), atBody->Take());
    EXPECT_EQ((std::vector<std::string>{"Exit body"}), atTrigger->Take());
    EXPECT_FALSE(trigger->IsInsideTrigger(Ref<QZ_Physics>(body)));

    // While paused, stays go on but nothing leaves.
    frame(100.0f);
    // Drops the Enter and Stay of the new visit, so an empty list after the paused frame shows
    // that no Exit was sent.
    atBody->Take();
    trigger->Pause();
    frame(300.0f);
    EXPECT_TRUE(atBody->Take().empty());
    EXPECT_TRUE(trigger->IsInsideTrigger(Ref<QZ_Physics>(body)));
    trigger->Unpause();
    // The body does not move again. It left during the pause, and the first frame after it has to
    // notice that and send the Exit held back until now.
    frame(300.0f);
    EXPECT_EQ((std::vector<std::string>{"Exit trigger"}), atBody->Take());
}

TEST_F(QZ_PhysicsFrameTest, DisablingATriggerSendsTheExitsAndResettingEmptiesItQuietly)
{
    Ref<QZ_PhysicsTrigger> trigger = Placed<QZ_PhysicsTrigger>("trigger", Vector3(0.0f, 0.0f, 0.0f), 40.0f);
    Ref<TriggerNoticeProbe> atTrigger = trigger->get_gameObject()->AddComponent<TriggerNoticeProbe>();
    // The two bodies are made in the order their exits are expected in. Step alone fills the
    // trigger's list, so no late update is needed here.
    Placed<QZ_PhysicsMovable>("one", Vector3(-5.0f, 0.0f, 0.0f));
    Placed<QZ_PhysicsMovable>("two", Vector3(5.0f, 0.0f, 0.0f));
    w.Step();
    ASSERT_EQ(2, trigger->GetInsideTriggerObjects()->Count());
    atTrigger->Take();
    // No Step follows, so Disable itself has to send the exits and empty the list before it
    // returns.
    trigger->Disable();
    EXPECT_EQ((std::vector<std::string>{"Exit one", "Exit two"}), atTrigger->Take());
    EXPECT_EQ(0, trigger->GetInsideTriggerObjects()->Count());

    // Disable forgot both bodies, so the trigger must find them afresh. This gives the Reset below
    // a full list to empty.
    trigger->Enable();
    w.Step();
    ASSERT_EQ(2, trigger->GetInsideTriggerObjects()->Count());
    atTrigger->Take();
    trigger->Reset();
    EXPECT_EQ(0, trigger->GetInsideTriggerObjects()->Count());
    EXPECT_TRUE(atTrigger->Take().empty()) << "a reset sent notices";
}

// The trigger spans -20 to 20. At 18 the body spans 13 to 23 and sticks out by 3, while at 10 it
// spans 5 to 15 and is covered whole.
TEST_F(QZ_PhysicsFrameTest, ATriggerThatWantsFullCoverIgnoresBodiesOnItsEdge)
{
    Ref<QZ_PhysicsTrigger> trigger = Placed<QZ_PhysicsTrigger>("trigger", Vector3(0.0f, 0.0f, 0.0f), 40.0f);
    trigger->coverCompletelyToTrigger = true;
    Ref<QZ_PhysicsMovable> body = Placed<QZ_PhysicsMovable>("body", Vector3(18.0f, 0.0f, 0.0f));
    w.Step();
    EXPECT_FALSE(trigger->IsInsideTrigger(Ref<QZ_Physics>(body))) << "a body on the edge counted as inside";
    body->get_transform()->set_position(Vector3(10.0f, 0.0f, 0.0f));
    w.Step();
    EXPECT_TRUE(trigger->IsInsideTrigger(Ref<QZ_Physics>(body)));
}

TEST_F(QZ_PhysicsFrameTest, ABodyThatPassesThroughABoxWithinOneStepStillMeetsIt)
{
    // Each body ends its step clear of the box it went through: only the
    // tests on the last and current boxes can find the contact, so the
    // broad phase must not rule the pair out by the end positions alone.
    w.physics->gravity = 0.0f;
    struct Case
    {
        const char* name;
        Vector3 start, lent; // the body's start and the velocity lent to it for one step
        Direction side;
    };
    // At 1500 a second one step covers 50. The faller goes from 30 to -20, its top at -15 under
    // the box's bottom at -5. The runner goes from 530 to 480, its right edge at 485 short of the
    // box's left edge at 495.
    const Case cases[] = {
        {"falling through", Vector3(500.0f, 30.0f, 0.0f), Vector3(0.0f, -1500.0f, 0.0f), Direction::Floor},
        {"running left through", Vector3(530.0f, 600.0f, 0.0f), Vector3(-1500.0f, 0.0f, 0.0f), Direction::Left},
    };
    for (const Case& c : cases)
    {
        // Puts the box 30 along the path, below the faller or to the left of the runner, so it
        // lies between the start and the end of the step.
        const Vector3 boxAt(c.start.x - (c.side == Direction::Left ? 30.0f : 0.0f),
                            c.start.y - (c.side == Direction::Floor ? 30.0f : 0.0f), 0.0f);
        Ref<QZ_PhysicsSolidMovable> box = w.MakeBody<QZ_PhysicsSolidMovable>("box", boxAt);
        Ref<QZ_PhysicsMovable> body = w.MakeBody<QZ_PhysicsMovable>("body", c.start);
        // The pairs stand far from the player, and a body that fell asleep would not make the step
        // at all.
        body->disableAutoSleeping = box->disableAutoSleeping = true;
        // A first step without the lent velocity leaves the body's last box at its start, so the
        // next step's last and current boxes lie on opposite sides of the box.
        w.Step();
        body->velocityModifier = c.lent;
        w.Step();
        EXPECT_TRUE(body->IsCollisionWithObject(c.side, Ref<QZ_Physics>(box))) << c.name << ": " << Describe(*body);
    }
}

TEST_F(QZ_PhysicsFrameTest, ABoxFallingAtItsTopSpeedComesToRestOnTopOfAThinBarNeverInIt)
{
    // A box dropped from high up falls at its speed limit, far more than the
    // bar's height in one step; it must neither sink into the bar nor pass it.
    struct Case
    {
        float barHeight, drop;
        bool barStill;
    };
    const Case cases[] = {{16.0f, 40.0f, false},
                          {16.0f, 1600.0f, false},
                          {2.0f, 1600.0f, false},
                          {2.0f, 1600.0f, true},
                          {6.0f, 400.0f, true}};
    for (const Case& c : cases)
    {
        // Gravity keeps the world's own value here, as the box has to gather its speed by falling.
        PhysicsWorld v;
        Ref<QZ_PhysicsSolidMovable> bar =
            v.MakeBody<QZ_PhysicsSolidMovable>("bar", Vector3(0, 0, 0), 64.0f, c.barHeight);
        if (c.barStill)
            bar->SetCanMove(false);
        Ref<QZ_PhysicsMovable> box = v.MakeBody<QZ_PhysicsMovable>("box", Vector3(0, c.drop, 0), 38.0f, 40.0f);
        // At 2000 a second one step covers about 67, more than the 42 that the box and a bar of
        // height 2 measure together, so the box could skip the bar between two steps.
        box->maxVelocityDefault = Vector3(60.0f, 2000.0f, 0.0f);
        // A box that fell asleep high above the player would hang there and never reach the bar.
        box->disableAutoSleeping = bar->disableAutoSleeping = true;
        // Half the bar plus half the box's 40: 28 for a bar of 16, 21 for one of 2. The bar's
        // centre is taken to stay at 0 even when barStill is false, so a bar that gives way fails
        // the test too.
        const float resting = c.barHeight / 2.0f + 20.0f;
        float lowest = c.drop;
        // The steps add up to 4 s, enough for the drop of 1600 to end and the box to settle.
        for (int i = 0; i < 120; i++)
        {
            v.Step();
            // The lowest place of all steps is kept because a box that sank in and was lifted out
            // again would still end at the right height.
            lowest = std::min(lowest, box->GetPosition().y);
        }
        const std::string name = "bar " + std::to_string(c.barHeight) + " dropped from " + std::to_string(c.drop);
        EXPECT_FLOAT_EQ(resting, lowest) << name << ": " << Describe(*box);
        EXPECT_FLOAT_EQ(resting, box->GetPosition().y) << name << ": " << Describe(*box);
        EXPECT_TRUE(box->IsCollisionWithObject(Direction::Floor, Ref<QZ_Physics>(bar))) << name;
    }
}
