// The Void driving the game camera along the screen centres: its entry
// sweep and chase, eating the screen, killing what is left of it, the wall
// on the view's right edge, and the frames it ignores.

#include <gtest/gtest.h>

#include "Game/Creatures/QZ_LogicVoid.h"
#include "Game/Creatures/Tests/CreatureScene.h"
#include "Game/Creatures/Tests/VoidAndBoxParts.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Transform.h"

using CreatureTesting::CreatureScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
using CameraMode = QZ_GameCamera::CameraMode;

namespace VoidTestsDetail
{
using CreatureTesting::kVoidSpriteWidth;

// Members are initialised in the order they are declared, whatever the constructor's list says:
// level, log, parts, then the handles copied from parts. The log therefore already records while
// MakeVoid initialises and resets the Void, and the tests that expect a message exactly once
// include that phase.
struct VoidLevel
{
    explicit VoidLevel(const std::vector<Vector3>& centres, bool withSprite = true)
        : level(CreatureTesting::GroundArt(128, 16, 4)),
          parts(CreatureTesting::MakeVoid(level, centres, withSprite)),
          trigger(parts.trigger),
          kill(parts.kill),
          voidSprite(parts.voidSprite),
          wallBody(parts.wallBody),
          wall(parts.wall)
    {
    }
    std::vector<Ref<QZ_Logic>> Logic() const { return parts.Logic(); }
    Vector3 Camera() const { return level.scene.world.camera->get_transform()->get_position(); }
    // The game frame's order for these parts: physics, camera, then the logic.
    void Frames(int count, float dt = CreatureScene::kFrameTime)
    {
        // The clock advances first, so the physics, the camera and the logic all work with the
        // same dt. The camera moves before the Void's logic, which lets the Void be placed against
        // this frame's camera position.
        for (int i = 0; i < count; i++)
        {
            level.scene.clock.Frame(dt);
            level.scene.world.physics->UpdatePhysics();
            level.scene.world.camera->UpdateCamera();
            for (const Ref<QZ_Logic>& l : Logic())
                l->UpdateLogic();
            trace.Record(voidSprite->GetCurrentState());
        }
    }
    // Returns the number of frames stepped when the state first shows, or -1 after the limit. It
    // steps before it looks, so a result of 3 means that the third frame ended in the state, and a
    // state that is already current still costs one frame.
    int FramesUntil(State state, int limit)
    {
        for (int i = 1; i <= limit; i++)
        {
            Frames(1);
            if (voidSprite->GetCurrentState() == state)
                return i;
        }
        return -1;
    }

    CreatureScene level;
    LogRecorder log; // after the world, which sets the log hooks of its own
    CreatureTesting::VoidParts parts;
    Ref<QZ_PhysicsTrigger> trigger;
    Ref<QZ_LogicVoidKillTrigger> kill;
    Ref<QZ_LogicVoidSprite> voidSprite;
    Ref<QZ_PhysicsSolidMovable> wallBody;
    Ref<QZ_LogicVoidWall> wall;
    CreatureTesting::StateTrace trace;
};

// Far right of the Void, so nothing kills the player.
void VoidPlayerAhead(VoidLevel& v)
{
    // Half the view is 240 wide, so 150 right of the camera is ahead of the Void but still on
    // screen. The camera moves on, so long runs have to call this again.
    v.level.PlacePlayer(Vector3(v.Camera().x + 150.0f, 100.0f, 0.0f));
}
} // namespace VoidTestsDetail

using namespace VoidTestsDetail;

TEST(CreatureVoidTest, SweepsInThenChasesAlongTheScreenCentresAndEatsTheScreenAfterTheLast)
{
    // The second leg rises from y 0 to 60 over 80 units in x, which makes it 100 long. With the
    // first leg of 120 the camera has 220 units to travel, about 4.4 s or 132 frames at the chase
    // speed of 50.
    VoidLevel v({Vector3(0.0f, 0.0f, 0.0f), Vector3(120.0f, 0.0f, 0.0f), Vector3(200.0f, 60.0f, 0.0f)});
    VoidPlayerAhead(v);
    ASSERT_FLOAT_EQ(kVoidSpriteWidth, v.voidSprite->spriteSizeX);
    // The sprite's holder sits half its width right of the Void, less one view.
    const float holderX = v.voidSprite->get_transform()->GetChild(0)->get_localPosition().x;
    EXPECT_FLOAT_EQ(kVoidSpriteWidth / 2.0f - 480.0f, holderX);

    // Offset from -140 to the initial offset 0 at 70 per second: 2 s, 60 steps,
    // after the frame that leaves Idle and before the one that enters the next state.
    const int sweep = v.FramesUntil(State::VoidStartToChase, 200);
    // One frame leaves Idle, 60 move the offset and one enters the next state, 62 in all. The
    // tolerance allows for rounding in the summed frame times.
    EXPECT_NEAR(62, sweep, 1);
    // 50 / 40 = 1.25 s to reach the chase speed.
    const int speedUp = v.FramesUntil(State::Chase, 200);
    // 1.25 s are 37.5 frames of a thirtieth of a second, so the speed is reached in the 38th.
    EXPECT_NEAR(38, speedUp, 1);
    EXPECT_FLOAT_EQ(50.0f, v.voidSprite->currentVoidCameraSpeed);

    float lastX = v.Camera().x;
    bool climbed = false;
    for (int i = 0; i < 400 && !v.voidSprite->HasArrivedToEndScreen(); i++)
    {
        // Repeated in each step, because a player overtaken by the Void would die and start the
        // eating before the last centre is reached.
        VoidPlayerAhead(v);
        v.Frames(1);
        EXPECT_GE(v.Camera().x, lastX) << "the camera went back";
        lastX = v.Camera().x;
        climbed = climbed || v.Camera().y > 1.0f;
        // The Void's placement: camera x - width/2 + 480 + offset, at the camera's height.
        const Vector3 at = v.voidSprite->get_transform()->get_position();
        EXPECT_FLOAT_EQ(v.Camera().y, at.y);
    }
    ASSERT_TRUE(v.voidSprite->HasArrivedToEndScreen());
    EXPECT_TRUE(climbed) << "the camera did not follow the rising centre";
    EXPECT_GE(v.Camera().x, 200.0f);

    EXPECT_NE(-1, v.FramesUntil(State::VoidEatScreenEnded, 400)) << v.trace.Describe();
    EXPECT_FLOAT_EQ(480.0f, v.voidSprite->currentPositionOffset) << "the offset stops at the game width";
    EXPECT_FALSE(v.wallBody->IsEnabled()) << "the wall stays on past the last centre";
    // Compares the whole list of names, so an extra or a skipped state fails here, which a
    // Contains check could miss.
    EXPECT_EQ(std::vector<std::string>(
                  {"Idle", "VoidStart", "VoidStartToChase", "Chase", "VoidEatScreen", "VoidEatScreenEnded"}),
              v.trace.Names());
    const Vector3 still = v.Camera();
    v.Frames(10);
    EXPECT_EQ(still, v.Camera()) << "the camera moved after the last centre";
}

// Arrival is judged by where the camera stands before the step. From 99.5 the step of 30 x 0.1 = 3
// leads to 102.5, beyond the centre at 100, yet the index stays at 0 until the next call.
TEST(CreatureVoidTest, ArrivalCountsTheExactCentreAndAnOvershootButNotAShortfall)
{
    const struct
    {
        const char* name;
        float cameraX;
        bool arrives;
    } cases[] = {{"on the centre", 100.0f, true}, {"past it", 100.5f, true}, {"short of it", 99.5f, false}};
    for (const auto& c : cases)
    {
        VoidLevel v({Vector3(100.0f, 0.0f, 0.0f), Vector3(300.0f, 0.0f, 0.0f)});
        v.voidSprite->currentVoidMoveScreenCenter = 0;
        v.voidSprite->SetVoidMoveDirection(Vector3(100.0f, 0.0f, 0.0f));
        v.level.scene.world.camera->ForceCameraPos(Vector3(c.cameraX, 0.0f, 0.0f));
        // Both state fields are set to put the Void straight into the chase, without running its
        // entry sweep first. The camera position is then asked for directly, with no frame stepped
        // in between.
        v.voidSprite->currentState = State::Chase;
        v.voidSprite->newState = State::Chase;
        v.voidSprite->currentVoidCameraSpeed = 30.0f;
        v.level.scene.clock.Frame(0.1);
        const Vector3 next = v.voidSprite->GetNextCameraPosition();
        EXPECT_EQ(c.arrives ? 1 : 0, v.voidSprite->currentVoidMoveScreenCenter) << c.name;
        EXPECT_FLOAT_EQ(c.cameraX + 3.0f, next.x) << c.name << ": the camera is never snapped onto a centre";
    }
}

// The second centre is 4000 units away, so the Void cannot arrive there and begin eating for that
// reason. Each starting state gets its own level.
TEST(CreatureVoidTest, ThePlayerDyingStartsTheEatingAtTheNextStepFromEachMovingState)
{
    for (State from : {State::VoidStart, State::VoidStartToChase, State::Chase})
    {
        VoidLevel v({Vector3(0.0f, 0.0f, 0.0f), Vector3(4000.0f, 0.0f, 0.0f)});
        VoidPlayerAhead(v);
        ASSERT_NE(-1, v.FramesUntil(from, 300)) << LogicStateName(from);
        v.Frames(2);
        // Confirms that the state outlasts two more frames, so the change seen afterwards comes
        // from the player's death and not from the normal sequence.
        ASSERT_EQ(from, v.voidSprite->GetCurrentState()) << LogicStateName(from);
        v.level.parts.born->currentState = State::Die;
        v.Frames(2);
        // The two names must follow each other directly: a Void dying out of VoidStart, for
        // example, may not pass through Chase on its way.
        EXPECT_TRUE(v.trace.Contains({LogicStateName(from), "VoidEatScreen"}))
            << LogicStateName(from) << ": " << v.trace.Describe();
    }
}

// The trigger is 40 wide, so 10 right of its left edge lies inside it, while 120 is 80 beyond its
// right edge. The two cases on the left show that a player who has got behind the Void dies
// without having to touch the trigger.
TEST(CreatureVoidTest, KillsWhatIsInsideItsTriggerAndThePlayerLeftOfItsEdge)
{
    const struct
    {
        const char* name;
        float fromLeftEdge; // the player's x relative to the trigger's left edge
        bool dies;
    } cases[] = {{"one unit left, not touching", -1.0f, true},
                 {"far left", -300.0f, true},
                 {"inside, right of the edge", 10.0f, true},
                 {"right of the trigger", 120.0f, false}};
    for (const auto& c : cases)
    {
        VoidLevel v({Vector3(0.0f, 0.0f, 0.0f), Vector3(4000.0f, 0.0f, 0.0f)});
        VoidPlayerAhead(v);
        v.FramesUntil(State::Chase, 300);
        Ref<QZ_LogicBorn> born = v.level.parts.born;
        const float edge = v.trigger->GetCenterLeftPosition().x;
        for (int i = 0; i < 3; i++)
        {
            // The edge is read again in each pass, because the trigger travels with the Void and a
            // position fixed before the loop would drift against it.
            v.level.PlacePlayer(Vector3(v.trigger->GetCenterLeftPosition().x + c.fromLeftEdge, 100.0f, 0.0f));
            v.Frames(1);
        }
        // Guards the cases themselves: if the trigger stood still, the offsets would say nothing
        // about a moving Void.
        EXPECT_NE(edge, v.trigger->GetCenterLeftPosition().x) << "the trigger does not go with the Void";
        EXPECT_EQ(c.dies, born->GetWayToDie() == QZ_Logic::Dying::Void && born->isDead) << c.name;
    }
}

// The limit is 0.2 s. A frame of 0.25 s leaves the Void, its trigger and its speed as they were,
// while the camera still covers 0.25 x 80 = 20 units.
TEST(CreatureVoidTest, AFrameOverTheLimitLeavesTheVoidAloneButStillMovesTheCamera)
{
    VoidLevel v({Vector3(0.0f, 0.0f, 0.0f), Vector3(4000.0f, 0.0f, 0.0f)});
    VoidPlayerAhead(v);
    v.FramesUntil(State::Chase, 300);
    // Raised above the chase speed of 50, so that a step would visibly lower it. At 50 the speed
    // would stay the same whether the frame was ignored or not.
    v.voidSprite->currentVoidCameraSpeed = 80.0f;
    const float speed = v.voidSprite->currentVoidCameraSpeed;
    const Vector3 voidAt = v.voidSprite->get_transform()->get_position();
    const Vector3 triggerAt = v.trigger->GetPosition();
    const Vector3 camera = v.Camera();
    v.Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(speed, v.voidSprite->currentVoidCameraSpeed);
    EXPECT_EQ(voidAt, v.voidSprite->get_transform()->get_position());
    EXPECT_EQ(triggerAt, v.trigger->GetPosition());
    EXPECT_NEAR(camera.x + 0.25f * 80.0f, v.Camera().x, 1e-3f);
    // At the limit it steps: without player-speed mode the speed falls back by 40 per second.
    v.Frames(1, 0.2f);
    EXPECT_FLOAT_EQ(72.0f, v.voidSprite->currentVoidCameraSpeed);
    // Two more seconds at 40 per second would take the speed from 72 to -8, so reaching exactly 50
    // shows the floor at work.
    v.Frames(60);
    EXPECT_FLOAT_EQ(50.0f, v.voidSprite->currentVoidCameraSpeed) << "floored at the chase speed";
}

// The speed climbs by 40 per second, so three frames add 4 and give 54. The next 30 frames would
// bring it to 94, and the cap holds it at 60.
TEST(CreatureVoidTest, InPlayerSpeedModeTheChaseClimbsToThePlayersTopSpeed)
{
    VoidLevel v({Vector3(0.0f, 0.0f, 0.0f), Vector3(40000.0f, 0.0f, 0.0f)});
    VoidPlayerAhead(v);
    v.FramesUntil(State::Chase, 300);
    v.level.scene.world.camera->SetChaseSpeedEqualToBornMaxWalkSpeed(true);
    v.level.parts.bornBody->maxVelocityDefault.x = 60.0f;
    v.Frames(3);
    EXPECT_NEAR(50.0f + 3.0f * 40.0f / 30.0f, v.voidSprite->currentVoidCameraSpeed, 1e-3f);
    v.Frames(30);
    EXPECT_FLOAT_EQ(60.0f, v.voidSprite->currentVoidCameraSpeed) << "capped at the player's top speed";
}

// The only centre lies 600 units left of the camera, which starts at 0, so there is nothing to
// chase. Over the 200 frames the camera keeps its x, and the message appears once instead of in
// each frame.
TEST(CreatureVoidTest, WithNoCentreAheadTheVoidHoldsAndSaysSoOnce)
{
    VoidLevel v({Vector3(-600.0f, 0.0f, 0.0f)});
    VoidPlayerAhead(v);
    v.voidSprite->ResetToPositionX(0.0f); // as a cut scene puts it back
    const Vector3 camera = v.Camera();
    v.Frames(200);
    EXPECT_EQ(camera.x, v.Camera().x);
    EXPECT_EQ(1, v.log.Count("Void: no screen centre ahead, holds position"));
}

TEST(CreatureVoidTest, WithoutItsSpriteTheVoidSaysSoOnceAndStaysIdle)
{
    VoidLevel v({Vector3(0.0f, 0.0f, 0.0f), Vector3(400.0f, 0.0f, 0.0f)}, false);
    VoidPlayerAhead(v);
    const Vector3 camera = v.Camera();
    v.Frames(100);
    // Resets the Void a second time, to show that a reset neither repeats the message nor lets the
    // Void leave Idle.
    v.voidSprite->Reset();
    v.Frames(10);
    EXPECT_EQ(camera, v.Camera());
    EXPECT_EQ(State::Idle, v.voidSprite->GetCurrentState());
    EXPECT_EQ(1, v.log.Count("Void: missing sprite, stays idle"));
}

// Half the view of 480 is 240, so the wall's left edge belongs at the camera's x plus 240. The 20
// frames of chase move the camera on first, which shows that the wall follows it. With the last
// centre 4000 units away, the wall is still switched on.
TEST(CreatureVoidTest, TheWallKeepsItsLeftEdgeOnTheViewsRightEdge)
{
    VoidLevel v({Vector3(0.0f, 0.0f, 0.0f), Vector3(4000.0f, 0.0f, 0.0f)});
    VoidPlayerAhead(v);
    v.FramesUntil(State::Chase, 300);
    v.Frames(20);
    EXPECT_NEAR(v.Camera().x + 240.0f, v.wallBody->GetCenterLeftPosition().x, 1e-3f);
    EXPECT_TRUE(v.wallBody->IsEnabled());
}
