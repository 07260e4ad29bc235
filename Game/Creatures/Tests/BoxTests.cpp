// The boxes on a read terrain: the wooden box breaks when squeezed while
// pushed, when killed or when off the level, reassembles at its start and
// kills what it falls on; the metal box is pushable only on ice; the break
// trigger breaks the boxes it is given.

#include <gtest/gtest.h>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/Creatures/Tests/VoidAndBoxParts.h"
#include "Game/LevelObjects/QZ_TextDisplay.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Transform.h"

using CreatureTesting::CreatureScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
using Dying = QZ_Logic::Dying;

namespace BoxTestsDetail
{
// Ground 32 units high; a wall from x 400 up to the top.
constexpr float kBoxOnGround = 42.0f; // a 20-unit box resting on it

// One level with its boxes, an optional pusher and a trace. Every box made here is updated in each
// frame, but the trace follows only the first one, so tests with several boxes read the others'
// states directly.
struct BoxLevel
{
    // A pixel is 4 units wide, so eight rows of ground are 32 units high and the wall from column
    // 100 starts at x = 400. A box of 20 units resting on the ground has its centre at 32 + 10 =
    // 42.
    BoxLevel()
        : level(CreatureTesting::GroundArt(
              128, 40, 8, nullptr, [](int x) { return x >= 100; }, 40))
    {
    }
    // Builds the box and enters it in the list that Frames updates. A box built in any other way
    // has to be added to that list by hand.
    template <class T>
    Ref<T> Make(const std::string& name, Vector3 at, State initial)
    {
        Ref<T> box = CreatureTesting::MakeBox<T>(level, name, at, initial);
        all.push_back(Ref<QZ_Logic>(box.Get()));
        return box;
    }
    Ref<QZ_PhysicsMovable> BodyOf(const Ref<QZ_Logic>& box) const { return CreatureTesting::BoxBody(box); }
    // A character left of the box walking into it.
    Ref<QZ_PhysicsCharacter> MakePusher(Vector3 at)
    {
        // The pusher is a bare physics character without logic, so it is not in the list of boxes
        // and leaves no trace. It moves only as told through SetNextMovement, which the tests
        // repeat before every frame.
        Ref<QZ_PhysicsCharacter> pusher = level.scene.world.MakeWith<QZ_PhysicsCharacter>("Pusher");
        PhysicsTesting::PrepareBody(*pusher, at, 20.0f, 20.0f);
        pusher->maxVelocityDefault = Vector3(60.0f, 2000.0f, 0.0f);
        pusher->moveAcceleration = 6000.0f;
        return pusher;
    }
    // Calls before with the frame's index, counted from 0, then runs the frame and records the
    // state the first box ended it in. At least one box must exist, because front() on an empty
    // vector is undefined.
    void Frames(int count, const std::function<void(int)>& before = nullptr)
    {
        for (int i = 0; i < count; i++)
        {
            if (before)
                before(i);
            level.Frame(all);
            trace.Record(all.front()->GetCurrentState());
        }
    }

    CreatureScene level;
    LogRecorder log;
    std::vector<Ref<QZ_Logic>> all;
    CreatureTesting::StateTrace trace;
};

std::string BoxAnimationOf(const Ref<QZ_LogicBox>& box)
{
    return Game::Utf8(box->sprite->GetCurrentAnimation());
}
} // namespace BoxTestsDetail

using namespace BoxTestsDetail;

// The box starts with its right edge at 398, two units from the wall, and the pusher's edge is
// eight units from the box. The pusher closes both gaps, then the squeeze runs its two seconds:
// the animation changes at 0.5 and the box breaks at 2.
TEST(CreatureBoxTest, ASqueezedBoxShowsItAfterAQuarterOfTheTimeBreaksAtTheEndAndReassemblesAtItsStart)
{
    BoxLevel b;
    const Vector3 start(388.0f, kBoxOnGround, 0.0f);
    Ref<QZ_LogicBox> box = b.Make<QZ_LogicBox>("Box", start, State::Idle);
    Ref<QZ_PhysicsCharacter> pusher = b.MakePusher(Vector3(360.0f, kBoxOnGround, 0.0f));
    auto push = [&](int) { pusher->SetNextMovement(MoveDirection::Right); };
    // Stops at the first frame in which the squeeze has counted any time. The 30 frames only bound
    // the wait; the two assertions below then make sure that the wall and the pusher are what
    // started the count.
    for (int i = 0; i < 30 && box->elapsedCrashTime == 0.0f; i++)
        b.Frames(1, push);
    ASSERT_TRUE(b.BodyOf(box)->collisionInfo->Right->HasCollided()) << "the box is not against the wall";
    ASSERT_TRUE(box->OneIsPushing()) << "the box is not being pushed";
    // Time already counted at this point is taken off both expected moments, since the frames
    // below are numbered from here.
    const float squeezedSince = box->elapsedCrashTime;
    EXPECT_EQ("Idle", BoxAnimationOf(box));
    int squeezedAt = -1, brokeAt = -1;
    for (int i = 0; i < 90 && brokeAt < 0; i++)
    {
        b.Frames(1, push);
        if (squeezedAt < 0 && BoxAnimationOf(box) == "Squeezed")
            squeezedAt = i;
        if (box->GetCurrentState() == State::Crash)
            brokeAt = i;
    }
    const float frame = CreatureScene::kFrameTime;
    // Indices start at 0, so i + 1 frames have run when the animation is first seen. For the break
    // one frame less is counted, which leaves the state a frame to follow the end of the time.
    // Both may be off by one and a half frames.
    EXPECT_NEAR(0.5f - squeezedSince, float(squeezedAt + 1) * frame, 1.5f * frame);
    EXPECT_NEAR(2.0f - squeezedSince, float(brokeAt) * frame, 1.5f * frame);
    EXPECT_FALSE(b.BodyOf(box)->IsEnabled()) << "a broken box still collides";
    // Enough frames for the break to play out and the box to return. It goes back to the state it
    // was made with, here Idle; boxes made with Spawn pass through Spawn again.
    b.Frames(40);
    EXPECT_TRUE(b.trace.Contains({"Idle", "Crash", "Idle"})) << b.trace.Describe();
    EXPECT_NEAR(start.x, b.BodyOf(box)->GetPosition().x, 0.01f) << "the box did not come back at its start";
    EXPECT_TRUE(b.BodyOf(box)->IsEnabled());
}

// Pushes past the first quarter, lets go briefly and pushes again. Both the time and the animation
// must fall back, not merely pause.
TEST(CreatureBoxTest, ReleasingTheSqueezeForOneFrameRestartsTheCount)
{
    BoxLevel b;
    Ref<QZ_LogicBox> box = b.Make<QZ_LogicBox>("Box", Vector3(388.0f, kBoxOnGround, 0.0f), State::Idle);
    Ref<QZ_PhysicsCharacter> pusher = b.MakePusher(Vector3(360.0f, kBoxOnGround, 0.0f));
    b.Frames(50, [&](int) { pusher->SetNextMovement(MoveDirection::Right); });
    ASSERT_GT(box->elapsedCrashTime, 0.5f);
    EXPECT_EQ("Squeezed", BoxAnimationOf(box));
    // Backing off one frame: the box is no longer pushed.
    b.Frames(1, [&](int) { pusher->SetNextMovement(MoveDirection::Stop); });
    // Takes away any speed the pusher still has, so that the next frame runs with it at rest and
    // no longer pressing on the box.
    pusher->velocity = Vector3(0.0f, 0.0f, 0.0f);
    b.Frames(1, [&](int) { pusher->SetNextMovement(MoveDirection::Stop); });
    EXPECT_EQ(0.0f, box->elapsedCrashTime);
    EXPECT_EQ("Idle", BoxAnimationOf(box));
    // These 45 frames are too few to break a box on their own. Added to the 50 before the release
    // they would be enough, so a box still in Idle shows that the count began again from zero.
    b.Frames(45, [&](int) { pusher->SetNextMovement(MoveDirection::Right); });
    EXPECT_EQ(State::Idle, box->GetCurrentState()) << "broke on the count from before the release";
}

// Each way of dying gets a level of its own, so every trace starts fresh. The first 20 frames let
// the box get from Spawn to Idle, which the expected sequence begins with.
TEST(CreatureBoxTest, EveryWayOfDyingButAnotherBoxBreaksTheWoodenBox)
{
    for (Dying way : {Dying::Normal, Dying::Box, Dying::Fire, Dying::Smashed, Dying::Void})
    {
        BoxLevel b;
        Ref<QZ_LogicBox> box = b.Make<QZ_LogicBox>("Box", Vector3(200.0f, kBoxOnGround, 0.0f), State::Spawn);
        b.Frames(20);
        // The body is a separate object from the box's logic, so the message is sent upwards from
        // the body to reach it, with the way of dying boxed as its argument.
        SendGameMessageUpwards(b.BodyOf(box)->get_gameObject(), GameMessage::KillIt, ScriptRuntime::Box(way));
        b.Frames(40);
        const bool broke = b.trace.Contains({"Idle", "Crash", "Spawn", "Idle"});
        EXPECT_EQ(way != Dying::Box, broke) << int(way) << ": " << b.trace.Describe();
    }
}

TEST(CreatureBoxTest, AFallingBoxKillsWhatItLandsOnAndABoxFallingOffTheLevelComesBack)
{
    BoxLevel b;
    b.level.PlacePlayer(Vector3(200.0f, 37.0f, 0.0f)); // its bottom on the ground
    // The box's bottom starts at 110 and the player's top is at 42, so it falls freely before it
    // hits. The player's born logic then reports Dying::Box, which tells this death from that of
    // the metal box.
    Ref<QZ_LogicBox> onPlayer = b.Make<QZ_LogicBox>("OnPlayer", Vector3(200.0f, 120.0f, 0.0f), State::Spawn);
    b.Frames(40);
    EXPECT_EQ(Dying::Box, b.level.parts.born->GetWayToDie());

    BoxLevel off;
    const Vector3 start(300.0f, 600.0f, 0.0f);
    Ref<QZ_LogicBox> lost = off.Make<QZ_LogicBox>("Lost", start, State::Spawn);
    Ref<QZ_PhysicsMovable> body = off.BodyOf(lost);
    off.Frames(5);
    // Moved without collision checks, so the box jumps straight out of the level instead of being
    // stopped by the ground on the way.
    body->SetPositionWithoutDetectingCollisions(Vector3(-300.0f, -300.0f, 0.0f)); // pushed off the level
    off.Frames(200);
    EXPECT_TRUE(off.trace.Contains({"Idle", "Crash", "Spawn"})) << off.trace.Describe();
    // Only x is compared: the box returns at a height of 600 and starts falling again, so its y
    // does not stay at the start.
    EXPECT_NEAR(start.x, body->GetPosition().x, 0.01f);
}

// The triggers are called directly with a box's body, as if it had just entered them. The first
// trigger lists one box; the second has its list left unset and so accepts any box.
TEST(CreatureBoxTest, BreakingSwitchesItsTextsAndTheBreakTriggerBreaksOnlyTheBoxesListed)
{
    BoxLevel b;
    Ref<QZ_LogicBox> listed = b.Make<QZ_LogicBox>("Listed", Vector3(100.0f, kBoxOnGround, 0.0f), State::Spawn);
    Ref<QZ_LogicBox> other = b.Make<QZ_LogicBox>("Other", Vector3(200.0f, kBoxOnGround, 0.0f), State::Spawn);
    listed->textToDisactivateWhenBroken = b.level.scene.world.MakeWith<QZ_TextDisplay>("Off");
    listed->textToActivateWhenBroken = b.level.scene.world.MakeWith<QZ_TextDisplay>("On");
    Ref<QZ_LogicBreakBoxTrigger> some = b.level.scene.world.MakeWith<QZ_LogicBreakBoxTrigger>("Some");
    Ref<QZ_LogicBreakBoxTrigger> every = b.level.scene.world.MakeWith<QZ_LogicBreakBoxTrigger>("Every");
    some->boxesToBreak = ScriptRuntime::ArrayRef<Ref<QZ_LogicBox>>::New(1);
    some->boxesToBreak[0] = listed;
    for (const Ref<QZ_LogicBreakBoxTrigger>& t : {some, every})
    {
        t->Initialize();
        t->Reset();
    }
    b.Frames(20);
    some->PhysicsTriggerEnter(Ref<QZ_Physics>(b.BodyOf(other).Get()));
    // Two frames are run after each trigger before the state is read, also where nothing should
    // happen, so that a late break would be noticed.
    b.Frames(2);
    EXPECT_EQ(State::Idle, other->GetCurrentState()) << "a box not on the list broke";
    some->PhysicsTriggerEnter(Ref<QZ_Physics>(b.BodyOf(listed).Get()));
    b.Frames(2);
    EXPECT_EQ(State::Crash, listed->GetCurrentState());
    // Breaking the box only raises the code switches on the two texts; whether a text is then
    // drawn is not looked at here.
    EXPECT_TRUE(listed->textToDisactivateWhenBroken->disactivateByCodeEnabler);
    EXPECT_TRUE(listed->textToActivateWhenBroken->activateByCodeEnabler);
    every->PhysicsTriggerEnter(Ref<QZ_Physics>(b.BodyOf(other).Get()));
    b.Frames(2);
    EXPECT_EQ(State::Crash, other->GetCurrentState()) << "an empty list breaks every box";
}

// Builds the box by hand from three nested objects, with the logic on the root, the body below it
// and the sprite below the body, and sends the messages in the order a level does.
TEST(CreatureBoxTest, ABoxLaidOutAsALevelLaysItBreaksInABreakTriggerWithItsBreakAnimation)
{
    // A level sends the initialise message to the box's own object only, then
    // resets every object in order: the box, its body, the body's sprite.
    BoxLevel b;
    GameTesting::GameWorld& world = b.level.scene.world;
    const Vector3 at(100.0f, kBoxOnGround, 0.0f);
    Ref<OrvexEngine::GameObject> root = world.Make("Level box");
    root->get_transform()->set_position(at);
    Ref<OrvexEngine::GameObject> bodyObject = world.Make("Body", root);
    bodyObject->get_transform()->set_position(at);
    Ref<QZ_PhysicsMovable> body = bodyObject->AddComponent<QZ_PhysicsMovable>();
    body->physicsWidth = body->physicsHeight = 20.0f;
    body->maxVelocityDefault = Vector3(60.0f, 2000.0f, 0.0f);
    Ref<OrvexEngine::GameObject> spriteObject = world.Make("Sprite", bodyObject);
    spriteObject->get_transform()->set_position(at);
    b.level.AddPackedKitSprite(spriteObject, {{"Idle", 1, 16.0f, false}, {"Break", 8, 16.0f, false}}, 20.0f, 20.0f);
    Ref<QZ_LogicBox> box = root->AddComponent<QZ_LogicBox>();
    box->initialState = State::Idle;
    SendGameMessage(root, GameMessage::Initialize);
    // Every object gets PreReset before any gets Reset, and every one gets Reset before any
    // LateReset. Body and sprite are sent no initialise message from here, so they have to be
    // usable after the root alone has had one.
    for (GameMessage message : {GameMessage::PreReset, GameMessage::Reset, GameMessage::LateReset})
        for (const Ref<OrvexEngine::GameObject>& go : {root, bodyObject, spriteObject})
            SendGameMessage(go, message);
    EXPECT_TRUE(body->IsEnabled());
    // The box did not come from Make, so it is listed here by hand. This must precede Frames,
    // which reads the first entry of the list.
    b.all.push_back(Ref<QZ_Logic>(box.Get()));
    b.Frames(5);
    ASSERT_EQ(State::Idle, box->GetCurrentState());
    EXPECT_NEAR(at.x, body->GetPosition().x, 0.5f);

    // No list of boxes is set, so this trigger breaks whichever box enters it.
    Ref<QZ_LogicBreakBoxTrigger> breaker = world.MakeWith<QZ_LogicBreakBoxTrigger>("Breaker");
    breaker->Initialize();
    breaker->Reset();
    breaker->PhysicsTriggerEnter(Ref<QZ_Physics>(body.Get()));
    b.Frames(2);
    EXPECT_EQ(State::Crash, box->GetCurrentState());
    EXPECT_EQ("Break", BoxAnimationOf(box));
    b.Frames(5); // eight frames at 16 a second outlast these
    EXPECT_EQ(State::Crash, box->GetCurrentState()) << "the break animation ended at once";
}

// A blocked metal box is held by a horizontal speed limit of zero, which the test checks before
// and after the slide. On ice the limit is raised to at most 25 * 1.5 = 37.5, below the pusher's
// own 60, so the box sets the pace.
TEST(CreatureBoxTest, TheMetalBoxCanBePushedOnlyOnIceAndCrushesWhatItFallsOn)
{
    BoxLevel b;
    b.level.scene.Select(TerrainColor::Blue);
    // Row 7 is the top row of the ground. Stamps two pixels apart from column 40 to 54 form one
    // unbroken strip of ice.
    for (int x = 40; x < 56; x += 2)
        b.level.scene.Stamp(b.level.ground, x, 7, TerrainColor::Blue);
    Ref<QZ_LogicMetalBox> box = b.Make<QZ_LogicMetalBox>("Metal", Vector3(120.0f, kBoxOnGround, 0.0f), State::Blocked);
    Ref<QZ_PhysicsMovable> body = b.BodyOf(box);
    Ref<QZ_PhysicsCharacter> pusher = b.MakePusher(Vector3(92.0f, kBoxOnGround, 0.0f));
    auto push = [&](int) { pusher->SetNextMovement(MoveDirection::Right); };
    b.Frames(30, push);
    EXPECT_EQ(State::Blocked, box->GetCurrentState());
    EXPECT_EQ(0.0f, body->maxVelocityDefault.x);
    EXPECT_NEAR(120.0f, body->GetPosition().x, 0.5f) << "pushed on bare ground";

    // On the ice (pixels 40..56, x 160..224) it slides, then stops on bare ground again.
    body->SetPositionWithoutDetectingCollisions(Vector3(170.0f, kBoxOnGround, 0.0f));
    // The box now stands on the ice from its left edge at 160 to its right edge at 180. The pusher
    // follows with the same eight-unit gap as on the bare ground.
    pusher->SetPositionWithoutDetectingCollisions(Vector3(142.0f, kBoxOnGround, 0.0f));
    float fastest = 0.0f;
    bool sawUnblocked = false;
    b.Frames(90,
             [&](int)
             {
                 push(0);
                 // Read before the frame runs, so this is the speed the previous frame left. The
                 // highest value is kept because the box has stopped again by the end.
                 fastest = std::max(fastest, body->GetVelocity().x);
                 sawUnblocked = sawUnblocked || box->GetCurrentState() == State::Unblocked;
             });
    EXPECT_TRUE(sawUnblocked) << b.trace.Describe();
    EXPECT_GT(body->GetPosition().x, 200.0f) << "not pushed on the ice";
    EXPECT_LE(fastest, 25.0f * 1.5f + 0.01f) << "faster than its limit on ice";
    EXPECT_TRUE(b.trace.Contains({"Blocked", "Unblocked", "Blocked"})) << b.trace.Describe();
    EXPECT_EQ(0.0f, body->maxVelocityDefault.x);

    BoxLevel drop;
    drop.level.PlacePlayer(Vector3(300.0f, 37.0f, 0.0f));
    drop.Make<QZ_LogicMetalBox>("Falling", Vector3(300.0f, 140.0f, 0.0f), State::Blocked);
    drop.Frames(40);
    // The metal box kills with Smashed where the wooden one kills with Box.
    EXPECT_EQ(Dying::Smashed, drop.level.parts.born->GetWayToDie());
}

// The object holds nothing but the logic, with no body and no sprite. The recorder is made before
// Initialize so that the message is caught wherever it is written, and ten updates show that it is
// not repeated.
TEST(CreatureBoxTest, ABoxWithoutItsSpriteSaysSoOnceAndStaysIdle)
{
    PhysicsTesting::PhysicsWorld w;
    Ref<QZ_LogicBox> box = w.world.MakeWith<QZ_LogicBox>("Bare");
    LogRecorder log;
    box->Initialize();
    box->Reset();
    for (int i = 0; i < 10; i++)
        box->UpdateLogic();
    EXPECT_EQ(1, log.Count("Bare: missing body, stays idle"));
    EXPECT_EQ(State::Idle, box->GetCurrentState());
}
