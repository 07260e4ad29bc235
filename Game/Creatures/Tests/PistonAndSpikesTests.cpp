/*
 * Steps pistons, spike strips, their timer manager and an animated door through simulated frames
 * and compares what they do with expected frames, states and positions. The fixture's helpers
 * build an object, set its fields, then initialise and reset it. Each frame advances the clock
 * before any logic runs, moves a spike's trigger body straight after its logic, and lets the
 * manager act last. Deaths and contacts are delivered as game messages and read back from the
 * victim's logic. The door test stands apart: it builds its own physics world and drives the door
 * by messages and animation time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Creatures/MechanismTexts.h"
#include "Game/Creatures/QZ_LogicTimerManager.h"
#include "Game/Creatures/QZ_Piston.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "ScriptAPI/Animation.h"
#include "ScriptAPI/Transform.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsModule.h"

using GameTesting::GameWorld;
using GameTesting::TestClock;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
using Dying = QZ_Logic::Dying;

namespace PistonTestsDetail
{
// The expected frame numbers below rest on this step: 5 s is 150 frames and 0.5 s is 15. Changing
// it shifts them all.
constexpr double kPistonFrame = 1.0 / 30.0;

// gtest builds a new fixture for each test, so no object or clock time carries over from one test
// to the next.
class CreaturePistonTest : public ::testing::Test
{
protected:
    GameWorld world;
    TestClock clock;

    // A piston with a 10 x 10 solid body at (0, 100), travelling 40 units.
    Ref<QZ_Piston> MakePiston(bool horizontal = false)
    {
        Ref<OrvexEngine::GameObject> go = world.Make("piston");
        // The height of 100 and the distance of 40 set below give the 60 that the trace expects at
        // the bottom of the stroke.
        go->get_transform()->set_position(Vector3(0.0f, 100.0f, 0.0f));
        Ref<QZ_PhysicsSolidMovable> body = world.Add<QZ_PhysicsSolidMovable>(go);
        body->quad = QZ_Quad(Vector3(0.0f, 0.0f, 0.0f), 10.0f, 10.0f);
        Ref<QZ_Piston> piston = world.Add<QZ_Piston>(go);
        // Orientation and distance are set before Initialize and Reset so that both calls already
        // see them.
        piston->horizontal = horizontal;
        piston->distance = 40.0f;
        piston->Initialize();
        piston->Reset();
        return piston;
    }
    // A body whose object has a logic that records how it died.
    Ref<QZ_Physics> MakeVictim(const std::string& name)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name);
        world.Add<QZ_Logic>(go)->Initialize();
        Ref<QZ_Physics> body = world.Add<QZ_Physics>(go);
        // The body itself is not initialised here, so its collision info is made by hand; the
        // piston test adds a floor contact to it.
        body->collisionInfo = QZ_CollisionsInfo::New();
        body->collisionInfo->Initialize();
        return body;
    }
    // Dereferences the lookup without a check, so the body's object must carry a QZ_Logic, as
    // MakeVictim's does.
    static QZ_Logic& LogicOf(const Ref<QZ_Physics>& body) { return *body->GetComponent<QZ_Logic>(); }
    // A spike strip with its trigger body at (0, 0), initialised and reset.
    Ref<QZ_Spikes> MakeSpikes(const std::string& name, float timeStopped)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name);
        // The trigger body shares the object with the spikes; Frame later moves it through the
        // spikes' trig.
        world.Add<QZ_PhysicsTrigger>(go);
        Ref<QZ_Spikes> spikes = world.Add<QZ_Spikes>(go);
        spikes->movingSpikes = true;
        spikes->timeStopped = timeStopped;
        spikes->Initialize();
        spikes->Reset();
        return spikes;
    }
    // One frame: the logic steps, the bodies move to where their logic sent them, then the late update.
    void Frame(const std::vector<Ref<QZ_Logic>>& logic, const Ref<QZ_LogicTimerManager>& manager = nullptr)
    {
        // Time moves first, so every update below works with this frame's time.
        clock.Frame(kPistonFrame);
        for (const Ref<QZ_Logic>& l : logic)
        {
            l->UpdateLogic();
            // The cast gives null for anything but spikes, so a piston in the list is updated but
            // gets no Move here.
            if (Ref<QZ_Spikes> s = ScriptRuntime::As<QZ_Spikes>(l))
                s->trig->Move();
        }
        // Runs after all the logic, so the manager judges where its members stand at the end of
        // this frame, not the previous one.
        if (manager)
            manager->LateUpdate();
    }
};

// One row of the trace: the frame in which newState changed, the new value, and the piston's
// height at that moment.
struct PistonStep
{
    int frame;
    State state;
    float y;
};
} // namespace PistonTestsDetail
using namespace PistonTestsDetail;

TEST_F(CreaturePistonTest, AnUnmanagedPistonWaitsStrikesRestsAndReturnsOnItsTimers)
{
    Ref<QZ_Piston> piston = MakePiston();
    std::vector<PistonStep> trace;
    State last = piston->GetCurrentState();
    // 400 frames are about 13.3 s. The last expected change is at frame 364 and the next stroke
    // would start later than 400, so exactly six rows come out.
    for (int frame = 1; frame <= 400; frame++)
    {
        Frame({piston});
        // Only changes are recorded. The state held after Reset gives no row, which is why the
        // first one is at frame 151: 150 frames of waiting and one more to act.
        if (piston->newState != last)
        {
            last = piston->newState;
            trace.push_back({frame, last, piston->get_transform()->get_position().y});
        }
    }
    // pistonTime 5 s, a first no-op stroke up, 5 s more, down at 80 u/s (0.5 s),
    // 0.5 s at the bottom, up at 40 u/s (1 s), then 5 s from the last start.
    const std::vector<PistonStep> golden = {
        {151, State::PushUp, 100.0f}, {152, State::Idle, 100.0f},  {302, State::PushDown, 100.0f},
        {318, State::Idle, 60.0f},    {334, State::PushUp, 60.0f}, {364, State::Idle, 100.0f},
    };
    // Stops the test on a length mismatch, because the loop below indexes both lists by the same
    // i.
    ASSERT_EQ(golden.size(), trace.size());
    for (size_t i = 0; i < golden.size(); i++)
    {
        EXPECT_EQ(golden[i].frame, trace[i].frame) << i;
        EXPECT_EQ(golden[i].state, trace[i].state) << i;
        EXPECT_FLOAT_EQ(golden[i].y, trace[i].y) << i;
    }
    EXPECT_FLOAT_EQ(100.0f, ScriptRuntime::As<QZ_PhysicsSolidMovable>(piston->phys)->nextPosition.y)
        << "the body follows";
}

TEST_F(CreaturePistonTest, ABodyPinnedUnderAVerticalPistonIsSmashedAndOneInTheAirIsNot)
{
    Ref<QZ_Piston> piston = MakePiston();
    struct Case
    {
        bool killing;
        bool returning;
        bool grounded;
        bool stuckToWall;
        Direction side;
        bool killed;
        const char* what;
    };
    // Rows two to five each change the first row's situation to show what spares or kills. In the
    // last row the body is in the air and the piston returns, both of which spare a body in
    // earlier rows, so the kill comes from killingPiston alone.
    const std::vector<Case> cases = {
        {false, false, true, false, Direction::Floor, true, "pinned on the ground"},
        {false, false, false, false, Direction::Floor, false, "in the air: pushed"},
        {false, false, false, true, Direction::Floor, true, "stuck to a wall"},
        {false, true, true, false, Direction::Floor, false, "the piston returns"},
        {false, false, true, false, Direction::Left, false, "beside a vertical piston"},
        {true, true, false, false, Direction::Roof, true, "a killing piston kills anything"},
    };
    for (const Case& c : cases)
    {
        // A new victim for each case, so a death from an earlier case cannot be read again. The
        // piston is shared, so both its flags are set anew every time.
        Ref<QZ_Physics> victim = MakeVictim(c.what);
        if (c.grounded)
            victim->collisionInfo->Floor->AddCollision(TerrainColor::Black);
        victim->isStickedToLeft = c.stuckToWall;
        piston->killingPiston = c.killing;
        piston->returning = c.returning;
        // Value-initialised, so the fields not set below are zero or null instead of
        // indeterminate.
        QZ_Collision contact{};
        contact.otherObject = victim;
        contact.direction = c.side;
        SendGameMessage(piston->get_gameObject(), GameMessage::ApplyObjectEffect, ScriptRuntime::Box(contact));
        // Only Smashed counts as killed here; any other way to die reads as not killed.
        const bool killed = LogicOf(victim).GetWayToDie() == Dying::Smashed;
        EXPECT_EQ(c.killed, killed) << c.what;
    }
}

TEST_F(CreaturePistonTest, SpikesShootOutToOneUnitPastTheirReachHoldAndWithdraw)
{
    Ref<QZ_Spikes> spikes = MakeSpikes("spikes", 2.0f);
    float highest = 0.0f;
    // -1 means not seen yet; both frames are recorded once, at their first occurrence.
    int outFrame = -1;
    int backFrame = -1;
    for (int frame = 1; frame <= 200; frame++)
    {
        Frame({spikes});
        const float y = spikes->get_transform()->get_position().y;
        highest = std::max(highest, y);
        if (outFrame < 0 && y >= spikes->GetMaxY())
            outFrame = frame;
        // The stroke counts as finished when moving turns false. Requiring outFrame first leaves
        // out the rest before the spikes shoot, and the expected frame below means moving has to
        // stay true while they are held out.
        if (outFrame > 0 && backFrame < 0 && !spikes->moving)
            backFrame = frame;
    }
    EXPECT_FLOAT_EQ(21.0f, highest) << "held 1 unit beyond maxY";
    // 21 units at 60 u/s take 0.35 s, or 10.5 frames, rounded up to 11 after the 60 frames of
    // rest.
    EXPECT_NEAR(60 + 11, outFrame, 1) << "2 s at rest, then 21 units at 60 u/s";
    // 21 units at 20 u/s take 1.05 s, about 32 frames, so the return ends near frame 163. Another
    // 60 frames of rest reach past the loop's 200, so the strip is still at rest for the last
    // check.
    EXPECT_NEAR(outFrame + 60 + 32, backFrame, 2) << "held 2 s, back at 20 u/s";
    EXPECT_FLOAT_EQ(0.0f, spikes->get_transform()->get_position().y) << "back at rest";

    Ref<QZ_Physics> victim = MakeVictim("walker");
    SendGameMessage(spikes->get_gameObject(), GameMessage::PhysicsTriggerEnter, victim);
    EXPECT_EQ(Dying::Normal, LogicOf(victim).GetWayToDie());
    EXPECT_EQ(1, spikes->GetObjectsInsideTrigger()->Count()) << "the trigger base saw it enter";
    // Explode serves as a marker: if staying inside killed again, the value would be overwritten
    // with Normal.
    LogicOf(victim).mWayToDie = Dying::Explode;
    SendGameMessage(spikes->get_gameObject(), GameMessage::PhysicsTriggerStay, victim);
    EXPECT_EQ(Dying::Explode, LogicOf(victim).GetWayToDie()) << "staying inside is no new entry";
}

TEST_F(CreaturePistonTest, ATimerPulsesSpikesOnlyWhenAllAreOutAndJudgesPistonsApart)
{
    struct Case
    {
        std::vector<float> spikeRests; // seconds at rest before shooting out
        bool withPiston;
        int spikePulseAttempt; // the attempt (every 3 s) that pulses; -1: never
        bool pistonSignalled;
        const char* what;
    };
    // In the first case the slower strip is out after about 4.5 + 0.35 = 4.85 s. The attempt near
    // 3 s comes too early and the one near 6 s finds both out. In the second, a rest of 100 s
    // cannot end within the 300 frames.
    const std::vector<Case> cases = {
        {{3.5f, 4.5f}, false, 2, false, "slow spikes: at the first multiple of 3 s after all are out"},
        {{1.0f, 100.0f}, true, -1, true, "one spike not out holds all back; the piston goes on"},
        {{}, false, -1, false, "no members: no pulse"},
    };
    for (const Case& c : cases)
    {
        std::vector<Ref<QZ_Logic>> logic;
        Ref<QZ_LogicTimerManager> manager = world.MakeWith<QZ_LogicTimerManager>("timer");
        manager->cycleTime = 3.0f;
        // The extra cell stays null, so the manager has to skip it, and the case without members
        // still hands over an array of one cell.
        manager->spikes = ScriptRuntime::ArrayRef<Ref<QZ_Spikes>>::New(c.spikeRests.size() + 1); // one empty cell
        for (size_t i = 0; i < c.spikeRests.size(); i++)
        {
            manager->spikes[i] = MakeSpikes("spikes" + std::to_string(i), c.spikeRests[i]);
            logic.push_back(manager->spikes[i]);
        }
        Ref<QZ_Piston> piston;
        if (c.withPiston)
        {
            // The piston is not added to logic, so Frame does not update it and timeToMove can be
            // read after the manager's late update.
            piston = MakePiston();
            manager->piston = ScriptRuntime::ArrayRef<Ref<QZ_Piston>>::New(1);
            manager->piston[0] = piston;
        }
        // Called once the arrays are filled; the loop below checks that the strips have been
        // marked as managed by then.
        manager->Initialize();
        manager->Reset();
        for (const Ref<QZ_Logic>& l : logic)
            EXPECT_TRUE(ScriptRuntime::As<QZ_Spikes>(l)->isManaged);
        int pulseAttempt = -1;
        int attempts = 0;
        bool signalled = false;
        // Ends at the first pulse or after 10 s, which leaves room for three attempts, near frames
        // 91, 182 and 273.
        for (int frame = 1; frame <= 300 && pulseAttempt < 0; frame++)
        {
            const float before = manager->currentTime;
            Frame(logic, manager);
            // A rise of currentTime marks an attempt, whether or not it pulsed anything.
            if (manager->currentTime > before)
            {
                attempts++;
                EXPECT_NEAR(91 * attempts, frame, 1) << "an attempt every 3 s and a frame";
            }
            // Checked after the attempt is counted, so a pulse in this same frame gets the number
            // of the attempt that caused it.
            for (const Ref<QZ_Logic>& l : logic)
                if (ScriptRuntime::As<QZ_Spikes>(l)->returning && pulseAttempt < 0)
                    pulseAttempt = attempts;
            // Kept once set, since the flag may be true for only some frames; a null piston leaves
            // it false.
            signalled |= piston && piston->timeToMove;
        }
        EXPECT_EQ(c.spikePulseAttempt, pulseAttempt) << c.what;
        EXPECT_EQ(c.pistonSignalled, signalled) << c.what;
        if (c.spikePulseAttempt > 0)
        {
            // The loop stopped in the frame of the pulse, so this shows that all strips turned
            // back together, not one after another.
            for (const Ref<QZ_Logic>& l : logic)
                EXPECT_TRUE(ScriptRuntime::As<QZ_Spikes>(l)->returning) << "every spike withdraws on the pulse";
        }
    }
}

// The door's collider is a real box of the 3D physics module, whose classes
// this test registers: the trace shows the flag the door leaves on it.
TEST(CreatureAnimatedDoor, OpensForwardAndClosesBackwardsFromWhereItIs)
{
    PhysicsTesting::PhysicsWorld pw;
    // The physics classes are registered before the class setup calls that follow, and all of it
    // comes before the collider is created by its class ID.
    RegisterPhysicsModuleClasses();
    Object::InitializeAllClasses();
    BuildClassMessageTables();
    GetMonoManager().RebuildClassIDToScriptingClass();
    Ref<OrvexEngine::GameObject> go = pw.world.Make("door");
    auto* collider = static_cast<::BoxCollider*>(
        Object::CreateObjectOfClass(ClassID(BoxCollider), 0, kMemBaseObject, kCreateObjectDefault));
    // The collider is created and attached on the native side; the raw pointer is kept to read its
    // trigger flag in the trace.
    static_cast<::GameObject*>(go->GetNativeObject())->AddComponentInternal(collider);
    Ref<OrvexEngine::Animation> animation = LevelFlowTesting::GiveAnimation(go, {MechanismTexts::kDoorAnimation});
    Ref<QZ_AnimatedDoor> door = go->AddComponent<QZ_AnimatedDoor>();
    door->Initialize();
    door->Reset();
    auto animate = [&](double t) { static_cast<::Animation*>(animation->GetNativeObject())->UpdateAnimation(t); };

    // One line per step: the door's flag, whether the door animation plays,
    // its speed, and whether the collider lets bodies through.
    std::vector<std::string> trace;
    auto note = [&](const char* step)
    {
        // Stays 0 if no animation state bears the door's name, so a missing clip would show up in
        // the trace.
        float speed = 0.0f;
        for (::AnimationState* s : static_cast<::Animation*>(animation->GetNativeObject())->GetStates())
            if (s->GetName() == MechanismTexts::kDoorAnimation)
                speed = s->GetSpeed();
        trace.push_back(std::string(step) + (door->Activated ? " open" : " shut") +
                        (animation->get_isPlaying() ? " playing " : " still ") + std::to_string(int(speed)) +
                        (collider->GetIsTrigger() ? " passable" : " solid"));
    };
    go->SendMessage(Game::Text("HeyActivated"));
    note("activated");
    // Updating while the clip still plays must leave the collider solid; it becomes passable only
    // at an update after the clip has stopped.
    door->Update();
    note("update while opening");
    go->SendMessage(Game::Text("HeyDisactivated"));
    note("disactivated while opening");
    // This second activation reverses the closing door and has no note of its own, so the next
    // line in the trace is the opened one.
    go->SendMessage(Game::Text("HeyActivated"));
    // Far enough to carry the clip to its end, so the next note reads still.
    animate(10.0);
    door->Update();
    note("opened");
    door->Update();
    note("update once open");
    // The collider turns solid on the message itself, before any update and while the door is
    // still closing.
    go->SendMessage(Game::Text("HeyDisactivated"));
    note("disactivated once open");
    animate(20.0);
    door->Update();
    note("closed");
    const std::vector<std::string> golden = {
        "activated open playing 1 solid",
        "update while opening open playing 1 solid",
        "disactivated while opening shut playing -1 solid",
        "opened open still 1 passable",
        "update once open open still 1 passable",
        "disactivated once open shut playing -1 solid",
        "closed shut still -1 solid",
    };
    EXPECT_EQ(golden, trace);
}
