/*
 * Drives a ray door that shrinks quickly while its pressure plate is held and grows back slowly
 * after release. Most tests use a fixture that builds plate and door by hand, reports presses
 * directly and steps the plate before the door, then reads the ray's height, its state and the
 * sounds in the world's trace. Crushing is tested first with contacts written by hand, then with
 * physics frames in which the ray lifts a box. A door has to be fully set up before it is
 * initialized and reset, because the reset makes it stand closed at full height.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_LogicDoorRay.h"
#include "Game/Creatures/Tests/MechanismScene.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Tests/LevelFlowTestSupport.h"

using PhysicsTesting::PhysicsWorld;
using PhysicsTesting::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace DoorRayTestsDetail
{
// The members hold the current door and plate. MakeDoor may be called again within a test; it
// replaces them, and frames then step the new pair.
class CreatureDoorRayTest : public ::testing::Test
{
protected:
    PhysicsWorld pw;
    Ref<QZ_LogicTrigger> plate;
    Ref<QZ_PhysicsSolidMovable> presser;
    Ref<QZ_LogicDoorRay> door;

    // A door growing up to 60 units from (0, 0), opened by one pressure plate.
    void MakeDoor(bool oneUse)
    {
        // The plate is initialized and reset before the door, so the door starts with a trigger
        // that is ready and not pressed.
        plate = pw.world.MakeWith<QZ_LogicTrigger>("plate");
        plate->Initialize();
        plate->Reset();
        presser = pw.MakeBody<QZ_PhysicsSolidMovable>("presser", Vector3(300.0f, 0.0f, 0.0f));
        Ref<OrvexEngine::GameObject> go = pw.world.Make("door");
        // The body is added and sized before the door logic, which finds it on the same object and
        // changes its height from then on.
        pw.Prepare(*go->AddComponent<QZ_PhysicsSolidMovable>(), Vector3(0.0f, 0.0f, 0.0f), 10.0f, 60.0f);
        door = go->AddComponent<QZ_LogicDoorRay>();
        door->maxGrowth = 60.0f;
        door->oneUseDoor = oneUse;
        door->triggers = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_LogicTrigger>>>();
        door->triggers->Add(plate);
        door->Initialize();
        door->Reset();
    }
    // Reports the contact to the plate without moving the presser, which stays at x 300. A press
    // is meant to be followed by a release of the same presser.
    void Press(bool down)
    {
        if (down)
            LevelFlowTesting::Enter(plate->get_gameObject(), presser);
        else
            LevelFlowTesting::Exit(plate->get_gameObject(), presser);
    }
    // Frames until the ray's length reaches the value; -1 past the limit.
    int FramesUntilLength(float length, int limit = 600)
    {
        // A frame is run before the first comparison, so the result is at least 1 and a door that
        // already has the length still takes one step.
        for (int frame = 1; frame <= limit; frame++)
        {
            LevelFlowTesting::Frame(pw.clock, PhysicsWorld::kFrameTime, {plate, door});
            // The exact comparison works for the two ends, 0 and the full growth, because the ray
            // stops precisely on them. A length in between could be stepped over.
            if (door->phys->GetHeight() == length)
                return frame;
        }
        return -1;
    }
    int Sounds(const char* name) const
    {
        // Counts by the start of the trace line, over everything since the trace was last taken.
        return int(pw.world.TraceStartingWith(std::string("audio.PlayFx ") + name).size());
    }
};
} // namespace DoorRayTestsDetail
using namespace DoorRayTestsDetail;

TEST_F(CreatureDoorRayTest, OpensFastWhileItsTriggerIsHeldAndGrowsBackSlowlyWhenReleased)
{
    MakeDoor(false);
    pw.world.TakeTrace();
    EXPECT_FLOAT_EQ(60.0f, door->phys->GetHeight()) << "a reset door stands closed";
    EXPECT_TRUE(door->phys->IsEnabled());
    Press(true);
    const int opening = FramesUntilLength(0.0f);
    // At 30 frames a second the ray loses one unit a frame. The tolerance of 2 covers the frames
    // in which the press is noticed and the state changes.
    EXPECT_NEAR(60, opening, 2) << "60 units at 30 a second";
    EXPECT_FALSE(door->phys->IsEnabled()) << "the passage is free";
    EXPECT_EQ(1, Sounds(MechanismTexts::kDoorRayOpenSound));
    Press(false);
    const int closing = FramesUntilLength(60.0f);
    EXPECT_NEAR(360, closing, 2) << "six times longer at 5 a second";
    EXPECT_TRUE(door->phys->IsEnabled());
    EXPECT_EQ(1, Sounds(MechanismTexts::kDoorRayCloseSound));

    // Released halfway through opening: it grows back from where it was.
    Press(true);
    // No ray gets a length of -1, so this simply runs 31 frames and leaves the ray at about half
    // its height. The result is not needed.
    FramesUntilLength(-1.0f, 31);
    const float halfway = door->phys->GetHeight();
    ASSERT_GT(60.0f, halfway);
    ASSERT_LT(0.0f, halfway);
    Press(false);
    for (int i = 0; i < 3; i++) // seen released, then the state changes
        LevelFlowTesting::Frame(pw.clock, PhysicsWorld::kFrameTime, {plate, door});
    EXPECT_EQ(State::Disactivated, door->GetCurrentState());
    const float released = door->phys->GetHeight();
    // The ray goes on shrinking until the release has changed the state, so it is shorter now than
    // when the plate was let go. The growth is therefore measured from here.
    EXPECT_GT(halfway, released);
    LevelFlowTesting::Frame(pw.clock, PhysicsWorld::kFrameTime, {plate, door});
    // One frame at 5 units a second adds 5 / 30, about 0.167 units.
    EXPECT_NEAR(released + 5.0f / 30.0f, door->phys->GetHeight(), 1e-4f) << "closing again at the slow speed";
}

TEST_F(CreatureDoorRayTest, AOneUseDoorStaysOpenUntilAResetWhichPlaysNoSound)
{
    MakeDoor(true);
    Press(true);
    // A failed wait gives -1, so a value above 0 means that the door did open.
    ASSERT_LT(0, FramesUntilLength(0.0f));
    Press(false);
    EXPECT_EQ(-1, FramesUntilLength(60.0f, 120)) << "released, it stays open";
    // A closing ray would have grown about 20 units in those 120 frames, so a height of exactly 0
    // shows that it did not start.
    EXPECT_FLOAT_EQ(0.0f, door->phys->GetHeight());
    // Drops the sound of the opening, so the counts below cover the reset alone.
    pw.world.TakeTrace();
    door->Reset();
    EXPECT_FLOAT_EQ(60.0f, door->phys->GetHeight()) << "closed again";
    EXPECT_FALSE(door->usedDoor);
    EXPECT_EQ(0, Sounds(MechanismTexts::kDoorRayCloseSound) + Sounds(MechanismTexts::kDoorRayOpenSound));
    Press(true);
    EXPECT_LT(0, FramesUntilLength(0.0f)) << "usable once more";
}

// A kill needs the victim on the ray's roof side, the victim touching terrain on that same side,
// and a ray that is not held open or barred from killing. Each later case takes away one of these
// from the first.
TEST_F(CreatureDoorRayTest, AClosingRayCrushesOnlyWhatItPinsAgainstTheTerrainAbove)
{
    const struct
    {
        const char* what;
        Direction side;
        bool pinned, disableKill, held;
        bool smashed;
    } cases[] = {
        {"pinned against the ceiling", Direction::Roof, true, false, false, true},
        {"on top with room above", Direction::Roof, false, false, false, false},
        {"pinned, but beside the ray", Direction::Left, true, false, false, false},
        {"a door that kills nothing", Direction::Roof, true, true, false, false},
        {"the door held open", Direction::Roof, true, false, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MakeDoor(false);
        door->disableKill = c.disableKill;
        Ref<QZ_PhysicsMovable> victim = pw.MakeBody<QZ_PhysicsMovable>(c.what, Vector3(0.0f, 65.0f, 0.0f));
        Ref<QZ_Logic> logic = victim->get_gameObject()->AddComponent<QZ_Logic>();
        // Fire is a marker: it stays if the ray does nothing and becomes Smashed if the ray kills.
        logic->mWayToDie = QZ_Logic::Dying::Fire;
        // The ray is fully open before the contact is added, so the frame under test begins with a
        // held door.
        if (c.held)
        {
            Press(true);
            FramesUntilLength(0.0f);
        }
        QZ_Collision contact{};
        contact.otherObject = victim;
        contact.direction = c.side;
        // The contact is written into the door's own lists, as no physics step runs here to find
        // it.
        door->phys->collisionInfo->GetCollisionDirection(c.side)->collisionsWithObjects->Add(contact);
        if (c.pinned)
        {
            // The second half of being pinned: the victim itself reports terrain on the side away
            // from the ray.
            QZ_Collision& ceiling = victim->collisionInfo->GetCollisionDirection(c.side)->collisionWithTerrain;
            ceiling.hasCollided = true;
            ceiling.collisionColor = TerrainColor::Black;
        }
        LevelFlowTesting::Frame(pw.clock, PhysicsWorld::kFrameTime, {plate, door});
        EXPECT_EQ(c.smashed ? QZ_Logic::Dying::Smashed : QZ_Logic::Dying::Fire, logic->GetWayToDie());
        // Releases the plate before the next case replaces it and the presser.
        if (c.held)
            Press(false);
    }
}

// Real physics frames: a released ray grows under a box standing on the
// ground and lifts it; against the field's ceiling it crushes the box, under
// open sky it only lifts it.
TEST(CreatureDoorRay, ThroughPhysicsFramesTheGrowingRayCrushesABoxOnlyAgainstACeiling)
{
    for (const MechanismTesting::CeilingCase& c : MechanismTesting::kCeilingCases)
    {
        SCOPED_TRACE(c.what);
        MechanismTesting::MechanismScene m(0, c.ceilingRows);
        m.StartPhysics();
        GameTesting::GameWorld& world = m.scene.world;
        Ref<QZ_LogicTrigger> plate = world.MakeWith<QZ_LogicTrigger>("plate");
        plate->Initialize();
        plate->Reset();
        Ref<QZ_PhysicsSolidMovable> presser = world.MakeWith<QZ_PhysicsSolidMovable>("presser");
        PhysicsTesting::PrepareBody(*presser, Vector3(300.0f, 0.0f, 0.0f), 10.0f, 10.0f);
        // A ray rising from the ground at y 8 up to y 14.
        Ref<OrvexEngine::GameObject> go = world.Make("door");
        // A height of 6 around the centre 11 spans y 8 to 14, so the ray stands on the ground and
        // its top meets the ceiling height.
        PhysicsTesting::PrepareBody(*go->AddComponent<QZ_PhysicsSolidMovable>(), Vector3(20.0f, 11.0f, 0.0f), 4.0f,
                                    6.0f);
        Ref<QZ_LogicDoorRay> door = go->AddComponent<QZ_LogicDoorRay>();
        door->maxGrowth = 6.0f;
        door->triggers = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_LogicTrigger>>>();
        door->triggers->Add(plate);
        door->Initialize();
        door->Reset();
        LevelFlowTesting::Enter(plate->get_gameObject(), presser);
        // Opening 6 units at 30 a second takes 0.2 s; the limit of 30 frames ends the loop if the
        // door does not open.
        for (int i = 0; i < 30 && door->phys->GetHeight() > 0.0f; i++)
            m.Frame({plate, door});
        ASSERT_FALSE(door->phys->IsEnabled()) << "held open";
        // Released before the box is placed, so the ray grows under it during the run. The box is
        // 2 units high and its centre at 9 puts it on the ground at 8.
        LevelFlowTesting::Exit(plate->get_gameObject(), presser);
        const MechanismTesting::MechanismScene::CrushRun run =
            m.CrushABox(Vector3(20.0f, 9.0f, 0.0f), {plate, door}, 120);
        EXPECT_EQ(c.smashed ? QZ_Logic::Dying::Smashed : QZ_Logic::Dying::Fire, run.death)
            << "after " << run.frames << " frames";
        // The highest value is the box's centre, so adding 1 gives its top.
        if (c.smashed)
            EXPECT_LE(14.0f, run.highest + 1.0f) << "crushed only once its top met the ceiling at 14";
        else
            EXPECT_NEAR(15.0f, run.highest, 0.01f) << "lifted onto the ray's top at 14";
    }
}
