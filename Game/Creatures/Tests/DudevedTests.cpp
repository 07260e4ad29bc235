// The Dudeved and its Zevirerers: releases into slot places, reuse of the
// dead, the eased flight, sighting and the straight dive, kills from the
// roof and the sides, and burning through its checker.

#include <gtest/gtest.h>

#include "Game/Base/GameMessages.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicZevirerer.h"
#include "Game/Creatures/Tests/CreaturePrefabs.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsFlying.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Transform.h"

using CreatureTesting::CreatureScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace DudevedTestsDetail
{
// A Dudeved standing on the ground at (200, 47) whose mouth is its centre.
struct DudevedLevel
{
    // The random state gets a fixed seed before any Dudeved is made, because the places of the
    // Zevirerers are scattered at random and must come out the same in each run. The player waits
    // far to the left.
    DudevedLevel()
        : level(CreatureTesting::GroundArt(64, 64, 8))
    {
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(5));
        level.PlacePlayer(Vector3(20.0f, 33.0f, 0.0f));
    }
    // The first number limits how many Zevirerers may exist, the second how many one spawn
    // releases. With 8 and 5 the first batch has 5 and the next one 3.
    Ref<QZ_LogicDudeved> Make(int32_t most, int32_t perSpawn = 5)
    {
        const CreatureTesting::DudevedPrefab made =
            CreatureTesting::MakeDudeved(level, "Dudeved", Vector3(200.0f, 47.0f, 0.0f), most, perSpawn);
        dudeved = made.dudeved;
        body = made.body;
        checker = made.checker;
        return dudeved;
    }
    // The slot is the index in the Dudeved's list, so it must be below the list's current count.
    Ref<QZ_LogicZevirerer> Zevirerer(int32_t slot) const { return (*dudeved->zevirererList)[slot]; }
    // Frames with the player kept where `player` says (when given).
    void Frames(int count, const Vector3* player = nullptr)
    {
        for (int i = 0; i < count; i++)
        {
            // Placed again before each frame, so gravity or a push cannot carry the player away
            // from the spot.
            if (player)
                level.PlacePlayer(*player);
            // Rebuilt each frame because a spawn can lengthen the list. The Dudeved comes first
            // and its Zevirerers follow in slot order.
            std::vector<Ref<QZ_Logic>> logic = {Ref<QZ_Logic>(dudeved.Get())};
            for (int32_t z = 0; z < dudeved->zevirererList->Count(); z++)
                logic.push_back(Zevirerer(z));
            level.Frame(logic);
            trace.Record(dudeved->GetCurrentState());
            // The second trace follows slot 0 alone and stays empty for a Dudeved that has
            // released nothing.
            if (dudeved->zevirererList->Count() > 0)
                firstTrace.Record(Zevirerer(0)->GetCurrentState());
        }
    }

    CreatureScene level;
    Ref<QZ_LogicDudeved> dudeved;
    Ref<QZ_PhysicsSolidMovable> body;
    Ref<QZ_ColorChecker> checker;
    CreatureTesting::StateTrace trace, firstTrace;
};
} // namespace DudevedTestsDetail

using namespace DudevedTestsDetail;

TEST(CreatureDudevedTest, ReleasesAtMostFivePerSpawnIntoTheirSlotPlacesAndTheRestAtItsMouth)
{
    DudevedLevel d;
    Ref<QZ_LogicDudeved> dudeved = d.Make(8);
    ASSERT_EQ(5, dudeved->zevirererList->Count()) << "the reset's batch";
    // Offsets from the mouth at (200, 47). Slot 1 with (-50, 70) belongs at (150, 117), and the
    // checks allow the random scatter of 5 units on each axis.
    const float slots[5][2] = {{0.0f, 90.0f}, {-50.0f, 70.0f}, {50.0f, 70.0f}, {80.0f, 40.0f}, {-80.0f, 40.0f}};
    for (int32_t i = 0; i < 5; i++)
    {
        const Vector3 place = d.Zevirerer(i)->positionAfterSpawn;
        EXPECT_NEAR(200.0f + slots[i][0], place.x, 5.0f) << "slot " << i;
        EXPECT_NEAR(47.0f + slots[i][1], place.y, 5.0f) << "slot " << i;
    }
    // A few frames are enough, since the batch of a reset does not fly out: it must already be
    // patrolling exactly at its places, 0.1 in front of them in depth.
    d.Frames(4);
    for (int32_t i = 0; i < 5; i++)
    {
        Ref<QZ_LogicZevirerer> z = d.Zevirerer(i);
        EXPECT_EQ(State::Patrolling, z->GetCurrentState()) << "the reset's batch is placed at once";
        EXPECT_EQ(z->positionAfterSpawn.x, z->get_transform()->get_position().x);
        EXPECT_NEAR(z->positionAfterSpawn.z - 0.1f, z->get_transform()->get_position().z, 1e-5f);
    }
    d.Frames(40); // the spawn delay of 1 s, then the spawn
    ASSERT_EQ(8, dudeved->zevirererList->Count());
    EXPECT_EQ(8, dudeved->CountZevirerers());
    // The table has five offsets, so slots 5 to 7 are placed around the mouth itself.
    for (int32_t i = 5; i < 8; i++)
    {
        EXPECT_NEAR(200.0f, d.Zevirerer(i)->positionAfterSpawn.x, 5.0f) << "slot " << i << " has no offset";
        EXPECT_NEAR(47.0f, d.Zevirerer(i)->positionAfterSpawn.y, 5.0f) << "slot " << i;
    }
    EXPECT_TRUE(d.trace.Contains({"Idle", "Spawn", "Idle"})) << d.trace.Describe();
}

TEST(CreatureZevirererTest, FliesEasedToItsPlaceSightsThePlayerDivesStraightAndIsReusedAfterItsCrash)
{
    DudevedLevel d;
    // With a limit of 1 the Dudeved can release again only after this one has died, which makes
    // the reuse visible.
    Ref<QZ_LogicDudeved> dudeved = d.Make(1);
    d.Frames(4);
    Ref<QZ_LogicZevirerer> z = d.Zevirerer(0);
    ASSERT_EQ(State::Patrolling, z->GetCurrentState());
    z->KillIt(QZ_Logic::Dying::Normal);
    d.Frames(2); // the state chosen in a frame is entered at the next
    EXPECT_EQ(State::Crash, z->GetCurrentState());
    // A crashing Zevirerer still counts as out, so no replacement may appear before its crash is
    // over.
    EXPECT_EQ(0, dudeved->CountZevirerers() - 1) << "only the crashing one is out";

    // Once it is Disactivated the Dudeved releases the same one again, not forced this time.
    float firstSpeed = -1.0f, lastSpeed = -1.0f;
    // Ends on arrival or after 200 frames. The speed is sampled during the flight alone, which
    // leaves its first and last values for the check of the easing.
    for (int i = 0; i < 200 && z->GetCurrentState() != State::Patrolling; i++)
    {
        d.Frames(1);
        if (z->GetCurrentState() == State::Spawn)
        {
            const float speed = z->physicsComponent->GetVelocity().get_magnitude();
            if (firstSpeed < 0.0f)
                firstSpeed = speed;
            lastSpeed = speed;
        }
    }
    // Still one entry: the second release took the dead Zevirerer from the list and did not add
    // another.
    ASSERT_EQ(1, dudeved->zevirererList->Count()) << "the dead one is reused";
    EXPECT_TRUE(d.firstTrace.Contains({"Crash", "Disactivated", "Spawn", "ReachedPosition", "Patrolling"}))
        << d.firstTrace.Describe();
    EXPECT_NEAR(z->moveToPositionSpeed * 10.0f, firstSpeed, z->moveToPositionSpeed * 2.0f) << "full speed at the start";
    // The flight slows down as it nears its place, so the last sample is below 30 percent of the
    // first.
    EXPECT_LT(lastSpeed, firstSpeed * 0.3f) << "slow at the end";
    // Exact equality, because the arrival puts it onto the place and does not stop somewhere near
    // it.
    EXPECT_EQ(z->positionAfterSpawn.y, z->get_transform()->get_position().y);

    // In sight for half a second: the dive towards the player's centre.
    const Vector3 at = z->get_transform()->get_position();
    const Vector3 player(at.x + 30.0f, at.y - 10.0f, 0.0f);
    // At 30 frames a second half a second is 15 frames. After 14 it must still be patrolling, and
    // 2 more carry it over the limit.
    d.Frames(14, &player);
    EXPECT_EQ(State::Patrolling, z->GetCurrentState()) << "before the time to attack";
    d.Frames(2, &player);
    ASSERT_EQ(State::Attack, z->GetCurrentState());
    // Measured from the position before the dive. The player is about 30 to the right and 10
    // below, which gives a direction near (0.95, -0.32).
    const Vector3 aim = (d.level.parts.bornBody->GetCenterPosition() - at);
    EXPECT_NEAR(aim.get_normalized().x, z->kamikazedDir.x, 0.05f);
    EXPECT_NEAR(aim.get_normalized().y, z->kamikazedDir.y, 0.05f);
    // The player steps aside: the line holds and the dive ends after 3 s without contact.
    const Vector3 kamikazedDir = z->kamikazedDir;
    const Vector3 away(20.0f, 33.0f, 0.0f);
    int diving = 0;
    for (; diving < 200 && z->GetCurrentState() == State::Attack; diving++)
        d.Frames(1, &away);
    // Exact equality shows that the direction is chosen once at the start and is not corrected on
    // the way.
    EXPECT_EQ(kamikazedDir, z->kamikazedDir);
    EXPECT_EQ(State::Crash, z->GetCurrentState());
    // Both endings are valid, depending on whether the dive meets something: a contact ends it
    // early, otherwise the time limit does after about 90 frames.
    if (z->physicsComponent->collisionInfo->HasAnyCollision())
        EXPECT_LT(diving, 90) << "crashed on a contact";
    else
        EXPECT_NEAR(90, diving, 1) << "3 s of diving";
}

TEST(CreatureDudevedTest, KillsWhatLandsOnItOrTouchesItsSidesAndBurnsThroughItsChecker)
{
    DudevedLevel d;
    // A limit of 0 keeps Zevirerers out of the scene, so the kills below can only come from the
    // Dudeved's own body.
    Ref<QZ_LogicDudeved> dudeved = d.Make(0);
    d.Frames(2);
    // Floor is the counterexample: what touches it from below survives and the Dudeved stays in
    // Idle.
    for (Direction side : {Direction::Roof, Direction::Left, Direction::Right, Direction::Floor})
    {
        GameTesting::GameWorld& world = d.level.scene.world;
        Ref<OrvexEngine::GameObject> victim = world.Make("Victim");
        Ref<QZ_Logic> logic = victim->AddComponent<QZ_Logic>();
        logic->KillIt(QZ_Logic::Dying::Box); // a marker the kill overwrites
        Ref<QZ_Physics> other = world.MakeWith<QZ_Physics>("VictimBody", victim);
        // Brings the Dudeved back from the Attack of the side before, so each side starts from the
        // same state.
        QZ_GameWorldManager::SendMessageReset(dudeved->get_gameObject());
        d.body->collisionInfo->GetCollisionDirection(side)->AddCollision(TerrainColor::Object, other);
        // Updated twice because a state chosen in one update is entered in the next, and the check
        // needs both the kill and the state.
        dudeved->UpdateLogic();
        dudeved->UpdateLogic();
        const bool killed = side != Direction::Floor;
        EXPECT_EQ(killed ? QZ_Logic::Dying::Normal : QZ_Logic::Dying::Box, logic->GetWayToDie()) << int(side);
        EXPECT_EQ(killed ? State::Attack : State::Idle, dudeved->GetCurrentState()) << int(side);
        // No physics frame runs here to empty the lists, so the contact would otherwise still be
        // there for the next side.
        d.body->collisionInfo->ResetAllCollisions();
    }
    // Stands in for paint on the checker's patch. One update must pass this on to the body, whose
    // flag is cleared first so that the change can be seen.
    d.checker->currentState = State::Activated;
    d.body->redApplyed = false;
    dudeved->UpdateLogic();
    EXPECT_TRUE(d.checker->checkingColor);
    EXPECT_TRUE(d.body->redApplyed) << "the body burns while the patch is painted";

    // The way of dying matters: Box is ignored, while Fire below leads through Die to Disactivated
    // and ends with the body switched off.
    dudeved->KillIt(QZ_Logic::Dying::Box);
    d.Frames(3);
    EXPECT_NE(State::Die, dudeved->GetCurrentState()) << "a box does not kill it";
    dudeved->KillIt(QZ_Logic::Dying::Fire);
    d.Frames(30);
    EXPECT_TRUE(d.trace.Contains({"Die", "Disactivated"})) << d.trace.Describe();
    EXPECT_FALSE(d.body->IsEnabled());
}

// The victim hangs under a parent that has its own logic. If the victim has a logic too, both go
// from Box to Normal; without one, the parent keeps its Box marker.
TEST(CreatureZevirererTest, ItsTouchKillsOnlyWhatHasALevelLogic)
{
    DudevedLevel d;
    d.Make(1);
    Ref<QZ_LogicZevirerer> z = d.Zevirerer(0);
    GameTesting::GameWorld& world = d.level.scene.world;
    for (bool hasLogic : {true, false})
    {
        Ref<OrvexEngine::GameObject> victim = world.Make("Victim");
        Ref<QZ_Logic> logic = hasLogic ? victim->AddComponent<QZ_Logic>() : nullptr;
        Ref<OrvexEngine::GameObject> parent = world.Make("Parent");
        Ref<QZ_Logic> parentLogic = parent->AddComponent<QZ_Logic>();
        parentLogic->KillIt(QZ_Logic::Dying::Box);
        victim->get_transform()->set_parent(parent->get_transform());
        if (logic)
            logic->KillIt(QZ_Logic::Dying::Box);
        // The contact is filled in by hand and sent as the boxed argument of the message, so no
        // collision has to take place.
        QZ_Collision contact{};
        contact.hasCollided = true;
        contact.collisionColor = TerrainColor::Object;
        contact.otherObject = victim->AddComponent<QZ_Physics>();
        SendGameMessage(z->get_gameObject(), GameMessage::ApplyObjectEffect, ScriptRuntime::Box(contact));
        if (hasLogic)
        {
            EXPECT_EQ(QZ_Logic::Dying::Normal, logic->GetWayToDie());
        }
        EXPECT_EQ(hasLogic ? QZ_Logic::Dying::Normal : QZ_Logic::Dying::Box, parentLogic->GetWayToDie())
            << "the kill goes up the hierarchy only from a body with a logic";
    }
}

// The object has a body and an Idle sprite, so the checker is the part it lacks.
TEST(CreatureDudevedTest, APrefabWithoutItsCheckerLogsOnceAndStaysIdle)
{
    CreatureScene level(CreatureTesting::GroundArt(8, 8, 2));
    Ref<OrvexEngine::GameObject> root = level.scene.world.Make("Bare");
    root->AddComponent<QZ_PhysicsSolidMovable>();
    level.AddKitSprite(root, {{"Idle", 2, 10.0f, true}}, 10.0f, 10.0f);
    Ref<QZ_LogicDudeved> dudeved = root->AddComponent<QZ_LogicDudeved>();
    LogRecorder log;
    dudeved->Initialize();
    QZ_GameWorldManager::SendMessageReset(root);
    // Many updates after the reset, to show that the message is not repeated and that no Zevirerer
    // is released, not even the batch a reset normally brings.
    for (int i = 0; i < 40; i++)
        dudeved->UpdateLogic();
    EXPECT_EQ(1, log.Count("Bare: missing FireChecker, stays idle"));
    EXPECT_EQ(State::Idle, dudeved->GetCurrentState());
    EXPECT_EQ(0, dudeved->zevirererList->Count());
}
