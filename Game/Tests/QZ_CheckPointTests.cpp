/*
 * Drives a checkpoint from the player's touch through the flash, the paint wipe and the restoring
 * to its settled state, and checks how it respawns the player. The fixture builds a small terrain,
 * a player and a screen, and MakeQuick adds checkpoints with shortened steps, so that a full run
 * settles in frame 22. Some tests raise the trigger and step frames of 0.05 s, reading state
 * changes from the trace. Others set fields by hand and call single steps of the wipe directly.
 * The player, camera mode and current checkpoint live in the shared world, so tests with several
 * cases set them again for each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_Screen.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
using CameraMode = QZ_GameCamera::CameraMode;

namespace QZ_CheckPointTestsDetail
{
// 32 x 16 pixels on 32 x 16 world units: air above, paintable ground below (surface at y 7).
std::vector<std::string> FlatGround()
{
    // One string is one row of pixels, top row first. SetUp lays the map over 32 x 16 units
    // centred at (16, 8), so a pixel is one unit and the map spans x 0 to 32 and y 0 to 16.
    std::vector<std::string> rows(8, std::string(32, '.'));
    for (int i = 0; i < 8; i++)
        rows.push_back(std::string(32, '#'));
    return rows;
}

// Goes to the constructor of the fixture's scene. The 4 x 4 size is relied on elsewhere: PaintLine
// spaces its stamps for it, and the test of painting during the wipe uses quads of the same size.
void SmallBrush(TerrainTesting::TerrainScene& s)
{
    s.world.brush->brushWidth = 4;
    s.world.brush->brushHeight = 4;
    s.world.brush->removingSpeed = 20.0f; // removed pieces fly off within a few frames
}

// The member order matters: world is a reference into scene, so scene has to be declared before
// it.
class CheckPointTest : public ::testing::Test
{
protected:
    SpriteKitTesting::SpriteKitScene kit;
    TerrainTesting::TerrainScene scene{SmallBrush};
    GameTesting::GameWorld& world = scene.world;
    Ref<QZ_Terrain> ground;
    Ref<QZ_LogicBorn> born;

    // The player is registered before it is initialised, and the screen and its width factor are
    // in place before InitializeLevelScreens. StartLevel comes last, and checkpoints are made
    // after it, so they miss the level start and MakeQuick has to initialise them itself.
    void SetUp() override
    {
        ground = scene.AddTerrain("Ground", FlatGround(), Vector3(16.0f, 8.0f, 0.0f), Vector2(32.0f, 16.0f));
        born = world.MakeBorn("Born");
        world.world->SetBorn(born, BornType::Born);
        born->Initialize();
        born->GetAura()->Initialize();
        world.screens->screenWidthFactorInPixels = 480.0f;
        world.MakeWith<QZ_Screen>("Screen");
        world.screens->InitializeLevelScreens();
        scene.StartLevel();
    }
    Ref<ScriptRuntime::Object> Player() { return Ref<ScriptRuntime::Object>(born->GetBornPhysics()); }
    // A checkpoint of short steps: a small flash, a wipe of 24 units growing 1 unit a frame.
    Ref<QZ_LogicCheckPoint> MakeQuick(const std::string& name, Vector3 at, bool starting = false,
                                      bool initialiseStars = true)
    {
        // The offset (0, 2, 0) puts the respawn point two units above the checkpoint: one made at
        // (6, 8) respawns the player at (6, 10).
        Ref<QZ_LogicCheckPoint> cp = LevelFlowTesting::MakeCheckPoint(world, kit, name, at, starting,
                                                                      Vector3(0.0f, 2.0f, 0.0f), initialiseStars);
        cp->GetComponent<QZ_Physics>()->Initialize(); // as the physics manager does at the level start
        // The settings go in before Initialize and Reset. Speeds count per second and a frame
        // lasts 0.05 s, so a growth speed of 20 gives 20 * 0.05 = 1 unit a frame.
        cp->maxFugunasScale = 2.0f;
        cp->removingPaintingsFugunasScaleMin = 0.5f;
        cp->removingPaintingsFugunasScaleMax = 1.0f;
        cp->removingEffectDistance = 24.0f;
        cp->startingRemovingEffectDistance = 2.0f;
        cp->removingEffectQuadGrowthSpeed = 20.0f;
        cp->removingEffectIncrWhenPaintingsNotFound = 2.0f;
        cp->changeColorSpeed = 4.0f;
        cp->Initialize();
        cp->Reset();
        return cp;
    }
    // Stamps at x 2, 5, 8 and so on up to 29, three apart with a brush four wide, so the line has
    // no gaps. Seen from a checkpoint at x 16 the far end is 14 units away, which decides how long
    // the wipe lasts.
    void PaintLine()
    {
        for (int x = 2; x < 32; x += 3)
            scene.Stamp(ground, x, 5, TerrainColor::Blue);
        world.physics->Update();
    }
    // The logic runs first and the sprite animations follow with the same 0.05 s, so an animation
    // chosen by a state change is already stepped in that frame.
    void Frame(const Ref<QZ_LogicCheckPoint>& cp)
    {
        LevelFlowTesting::Frame(scene.clock, 0.05, {cp});
        SpriteAnimationPump::StepAll(0.05f);
    }
    // The corners of the ground are about 18 units from its centre, so a radius of 100 takes in
    // all of it and false means that no paint is left anywhere on it.
    bool PaintLeft() { return world.physics->HasPaintingInsideRadium(Vector3(16.0f, 8.0f, 0.0f), 100.0f); }
};
} // namespace QZ_CheckPointTestsDetail
using namespace QZ_CheckPointTestsDetail;

// The wipe is entered in frame 4 with a half side of 2 and needs 14 - 2 = 12 more units at one a
// frame, which gives Restoring in frame 16. Changing the frame time, the speeds in MakeQuick or
// the line in PaintLine shifts the expected numbers.
TEST_F(CheckPointTest, TouchedItFlashesWipesThePaintRestoresAndSettlesOnPinnedFrames)
{
    Ref<QZ_LogicCheckPoint> cp = MakeQuick("Later", Vector3(16.0f, 8.0f, 0.0f));
    PaintLine();
    ASSERT_TRUE(PaintLeft()) << "the fixture laid no paint";
    LevelFlowTesting::Enter(cp->get_gameObject(), Player());

    std::vector<std::string> steps;
    bool brownSuspended = false, quadsDrawn = false;
    // The limit of 200 is there for a checkpoint that gets stuck, so that the test fails instead
    // of running forever.
    for (int frame = 1; frame <= 200 && cp->GetCurrentState() != State::Disactivated; frame++)
    {
        // Emptying the trace first leaves just this frame's lines, so a state change can be tagged
        // with the frame it happened in.
        world.TakeTrace();
        Frame(cp);
        for (const std::string& line : world.TraceStartingWith("checkpoint.ChangeState Later "))
            steps.push_back(std::to_string(frame) + " " +
                            line.substr(std::string("checkpoint.ChangeState Later ").size()));
        if (cp->GetCurrentState() == State::RemoveAllPainting)
        {
            // These two flags gather over the whole wipe, and one frame that shows the effect is
            // enough. The world's own flag is held to more: it must be set in every wipe frame.
            brownSuspended = brownSuspended || !world.physics->canUpdateBrownStuff;
            quadsDrawn = quadsDrawn || cp->removingQuadsAddedThisFrame > 0;
            EXPECT_TRUE(world.world->IsPerformingCheckPointRemoveAllPaintings());
        }
    }
    // The frame a state is entered, one after the step that chose it: the glow grows 1 -> 2 in two
    // frames, the wipe's half side grows from 2 a unit a frame until it takes the line's far end
    // (14 units off), then the colour settles.
    EXPECT_EQ((std::vector<std::string>{"2 Flash", "4 RemoveAllPainting", "16 Restoring", "22 Disactivated"}), steps);
    EXPECT_EQ(cp.Get(), world.world->GetCurrentCheckPoint().Get());
    EXPECT_EQ(State::Disactivated, cp->initialState) << "a later reset would show it unactivated";
    EXPECT_TRUE(brownSuspended);
    EXPECT_TRUE(world.physics->canUpdateBrownStuff) << "brown updates stay off after the restoring";
    EXPECT_TRUE(quadsDrawn) << "the wipe drew no removing quads";
    EXPECT_FALSE(PaintLeft()) << "paint survived the wipe";
    EXPECT_TRUE(cp->terrainPainter->IsEmpty());
    EXPECT_FALSE(world.world->IsPerformingCheckPointRemoveAllPaintings());
    EXPECT_FLOAT_EQ(cp->minFugunasScale, cp->checkPointFugunas->get_transform()->get_localScale().x);
    EXPECT_EQ(cp->initialInsiderScale, cp->checkPointInsider->get_transform()->get_localScale());

    // Touching it again does nothing.
    LevelFlowTesting::Exit(cp->get_gameObject(), Player());
    LevelFlowTesting::Enter(cp->get_gameObject(), Player());
    // Ten frames are enough to show a second run, since the first one entered Flash in its second
    // frame. The trace is emptied so that lines from the first run do not count.
    world.TakeTrace();
    for (int i = 0; i < 10; i++)
        Frame(cp);
    EXPECT_EQ(State::Disactivated, cp->GetCurrentState());
    EXPECT_TRUE(world.TraceStartingWith("checkpoint.ChangeState").empty());
    EXPECT_TRUE(world.TraceStartingWith("audio.PlayFx").empty()) << "flashed again";
}

// As a level holds it: the stars and the insider are child objects without a
// logic, which nothing but the checkpoint initialises.
TEST_F(CheckPointTest, ItSetsUpTheStarsAndInsiderALevelLeavesUninitialisedAndPlaysTheirAnimations)
{
    // The last argument leaves the stars uninitialised, so the checks below show that the
    // checkpoint's own set-up did the work.
    Ref<QZ_LogicCheckPoint> cp = MakeQuick("Later", Vector3(16.0f, 8.0f, 0.0f), false, false);
    Ref<OrvexEngine::GameObject> insider = cp->checkPointInsider;
    Ref<AnimatedUV> turning = insider->GetComponent<AnimatedUV>();
    EXPECT_TRUE(cp->sprite->IsInitialized());
    EXPECT_TRUE(turning->IsInitialized());
    EXPECT_EQ(LevelFlowTexts::kCheckPointRestAnimation, Game::Utf8(cp->sprite->GetCurrentAnimation()));

    // The insider turns at the checkpoint's speed once its spin is switched on.
    turning->ROTATINGZ = true;
    scene.clock.Frame(0.05);
    turning->Update();
    // Euler angles are read back between 0 and 360, so a small negative turn appears close to 360:
    // -3 degrees reads as 357. The smaller of z and 360 - z gives the size of the turn whichever
    // way it went.
    const float z = insider->get_transform()->get_rotation().get_eulerAngles().z;
    EXPECT_NEAR(cp->idleInsiderSpeed * 0.05f, std::min(z, 360.0f - z), 1e-3f);

    PaintLine();
    LevelFlowTesting::Enter(cp->get_gameObject(), Player());
    // What the stars play in each frame of the wipe and in the first of the restoring.
    std::vector<std::string> wipe, restoring;
    for (int frame = 1; frame <= 200 && cp->GetCurrentState() != State::Disactivated; frame++)
    {
        Frame(cp);
        if (cp->GetCurrentState() == State::RemoveAllPainting)
            wipe.push_back(Game::Utf8(cp->sprite->GetCurrentAnimation()));
        if (cp->GetCurrentState() == State::Restoring)
            restoring.push_back(Game::Utf8(cp->sprite->GetCurrentAnimation()));
    }
    ASSERT_FALSE(wipe.empty());
    ASSERT_FALSE(restoring.empty());
    EXPECT_EQ(std::vector<std::string>(wipe.size(), LevelFlowTexts::kCheckPointRemovingAnimation), wipe);
    // Only the name is compared, and the reversed playback keeps the name of the wipe's animation,
    // so this does not tell the direction.
    EXPECT_EQ(LevelFlowTexts::kCheckPointRemovingAnimation, restoring.front()) << "played back in reverse";
    EXPECT_EQ(State::Disactivated, cp->GetCurrentState());
    EXPECT_EQ(LevelFlowTexts::kCheckPointRestAnimation, Game::Utf8(cp->sprite->GetCurrentAnimation()));
}

// The quota adapts once per UpdateRemoveAllPainting. If the quads drawn reached it, it falls by
// one but not below 1; otherwise it rises by one but not above 6. With a quota of 2 and 5 offered,
// 2 are drawn, the quota was reached, and it becomes 1.
TEST_F(CheckPointTest, TheRemovingQuadQuotaFallsAfterAFullFrameAndRisesAfterAnother)
{
    struct Case
    {
        int32_t quota, offered, drawn, next;
    };
    const std::vector<Case> cases = {
        {6, 6, 6, 5}, // exactly the quota: one less
        {1, 1, 1, 1}, // never below one
        {2, 5, 2, 1}, // beyond the quota nothing is drawn
        {3, 2, 2, 4}, // under the quota: one more
        {6, 0, 0, 6}, // never above the maximum
    };
    Ref<QZ_LogicCheckPoint> cp = MakeQuick("Later", Vector3(16.0f, 8.0f, 0.0f));
    for (const Case& c : cases)
    {
        // The cases share one checkpoint, and its painter holds on to the quads it was given.
        // Without emptying it, the size check below would count the quads of earlier rows too.
        cp->terrainPainter->DeletePaintings();
        cp->currentNumberOfRemovingQuadsAddedPerFrame = c.quota;
        cp->removingQuadsAddedThisFrame = 0;
        for (int i = 0; i < c.offered; i++)
            cp->AddRemovingQuad(Vector2(float(i), 10.0f), TerrainColor::Red);
        EXPECT_EQ(c.drawn, cp->removingQuadsAddedThisFrame) << "quota " << c.quota;
        EXPECT_EQ(size_t(c.drawn), cp->terrainPainter->removingQuadsToPaint.size()) << "quota " << c.quota;
        cp->UpdateRemoveAllPainting(); // no paint left to remove: only the quota moves
        EXPECT_EQ(c.next, cp->currentNumberOfRemovingQuadsAddedPerFrame)
            << "quota " << c.quota << " with " << c.offered << " offered";
    }
}

TEST_F(CheckPointTest, PaintDuringTheWipeIsAllowedOnlyInsideItsArea)
{
    Ref<QZ_LogicCheckPoint> cp = MakeQuick("Later", Vector3(16.0f, 8.0f, 0.0f));
    const QZ_Quad screen = cp->screenQuad;
    // Distances in void mode are measured from the respawn point, here (16, 10), and not from the
    // checkpoint's own position at (16, 8).
    const Vector3 node = cp->GetRespawnPosition();
    struct Case
    {
        CameraMode mode;
        Vector3 centre;
        bool allowed;
    };
    // The quad reaches 2 units from its centre. At 20 to the side its farthest corner is (22, 2),
    // about 22.1 away, so it fits in 24. At (21, 6) the corner (23, 8) is about 24.4 away, and at
    // -22.5 the corners are past 24.5. Both centres are within 24, so a test of the centre alone
    // would wrongly allow them.
    const std::vector<Case> cases = {
        {CameraMode::CameraNormal, Vector3(screen.center.x, screen.center.y, 0.0f), true},
        {CameraMode::CameraNormal, Vector3(screen.rightBound + 10.0f, screen.center.y, 0.0f), false},
        // Void mode: every corner of the 4 x 4 brush quad within 24 units of the node.
        {CameraMode::CameraVoid, Vector3(node.x + 20.0f, node.y, 0.0f), true},
        {CameraMode::CameraVoid, Vector3(node.x + 21.0f, node.y + 6.0f, 0.0f), false},
        {CameraMode::CameraVoid, Vector3(node.x - 22.5f, node.y, 0.0f), false},
        {CameraMode::ZoomIn, Vector3(node.x + 20.0f, node.y, 0.0f), true},
    };
    for (const Case& c : cases)
    {
        world.camera->cameraMode = c.mode;
        EXPECT_EQ(c.allowed, cp->CanPaintQuadWhenRemovingAllPaintings(QZ_Quad(c.centre, 4.0f, 4.0f)))
            << "mode " << int(c.mode) << " at " << c.centre.x << "," << c.centre.y;
    }
}

TEST_F(CheckPointTest, WipeSquaresAreClippedToTheScreenInNormalModeAndDoubledForGraphicsInVoidMode)
{
    Ref<QZ_LogicCheckPoint> cp = MakeQuick("Later", Vector3(16.0f, 8.0f, 0.0f));
    cp->screenQuad = QZ_Quad(Vector3(20.0f, 10.0f, 0.0f), 20.0f, 10.0f); // x 10..30, y 5..15
    world.camera->cameraMode = CameraMode::CameraNormal;
    // Around the respawn point (16, 10) a square of side 40 would span x -4 to 36 and y -10 to 30.
    // That passes the screen on all four sides, so each bound has to come from the screen.
    const QZ_Quad clipped = cp->WipeSquare(40.0f);
    EXPECT_FLOAT_EQ(10.0f, clipped.leftBound);
    EXPECT_FLOAT_EQ(30.0f, clipped.rightBound);
    EXPECT_FLOAT_EQ(5.0f, clipped.bottomBound);
    EXPECT_FLOAT_EQ(15.0f, clipped.topBound);

    world.camera->cameraMode = CameraMode::CameraVoid;
    // removeQuad holds the square of the latest call, so its width is read before the next call
    // replaces it. The physics square keeps the size it was given, and a copy is found in
    // removingAllPaintingsQuadPhysics.
    cp->RemovePaints(RemovePaintingsMode::Graphics, 10.0f);
    EXPECT_FLOAT_EQ(20.0f, cp->removeQuad.width) << "graphics squares double in void mode";
    cp->RemovePaints(RemovePaintingsMode::Physics, 10.0f);
    EXPECT_FLOAT_EQ(10.0f, cp->removeQuad.width);
    EXPECT_FLOAT_EQ(10.0f, cp->removingAllPaintingsQuadPhysics.width);
    EXPECT_FLOAT_EQ(cp->GetRespawnPosition().x, cp->removeQuad.center.x);
}

TEST_F(CheckPointTest, TheStartingCheckPointIsHiddenAndNeverChanges)
{
    Ref<QZ_LogicCheckPoint> start = MakeQuick("Start", Vector3(4.0f, 8.0f, 0.0f), true);
    EXPECT_EQ(State::Hide, start->GetCurrentState());
    EXPECT_FALSE(start->checkPointStars->get_activeSelf());
    EXPECT_FALSE(start->checkPointFugunas->get_activeSelf());
    // The same touch makes an ordinary checkpoint enter Flash in its second frame, so five frames
    // are enough to show that Hide does not react.
    LevelFlowTesting::Enter(start->get_gameObject(), Player());
    for (int i = 0; i < 5; i++)
        Frame(start);
    EXPECT_EQ(State::Hide, start->GetCurrentState());
}

TEST_F(CheckPointTest, RespawnPlacesThePlayerWithTheAppearanceAndSwitchesOfItsCheckPoint)
{
    struct Case
    {
        bool starting, forceTeleport, lookRight, crash, autoMove;
        int32_t appearances;
        bool onAir;
    };
    // Two rules lie behind the rows. The teleport shows when the checkpoint is not a starting one
    // or when it is forced. The player is put in the air when the teleport shows or the next
    // landing is a crash, so the third row is in the air without a teleport.
    const std::vector<Case> cases = {
        {true, false, true, false, false, 0, false},
        {true, true, true, false, false, 1, true},
        {true, false, false, true, false, 0, true},
        {false, false, true, false, true, 1, true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        Ref<QZ_LogicCheckPoint> cp = MakeQuick("Cp" + std::to_string(n++), Vector3(6.0f, 8.0f, 0.0f), c.starting);
        cp->forceRespawnWithTeleport = c.forceTeleport;
        cp->startLookingRightAfterReset = c.lookRight;
        cp->nextLandIsCrash = c.crash;
        cp->activateAutoMove = c.autoMove;
        cp->autoMoveDirection = MoveDirection::Left;
        cp->SetBornTypeWhenSaved(BornType::Born);
        Ref<QZ_PhysicsCharacter> body = born->GetBornPhysics();
        // The rows share one player, so what the row before left behind is undone here. Starting
        // grounded with 5 grounding frames gives the respawn something to change: in the air these
        // must become false and 0, on the ground both must stay.
        born->doTeleportAppear = false;
        born->currentState = born->newState = State::Idle;
        born->nextLandIsCrash = false;
        born->SetAutoMove(false, MoveDirection::Right);
        body->isGrounded = true;
        body->SetFramesForGrounding(5);
        cp->RespawnBorn();
        // n was already raised when the checkpoint was named, so the first row reports as case 1
        // while its checkpoint is called Cp0.
        const std::string which = "case " + std::to_string(n);
        EXPECT_EQ(Vector3(6.0f, 10.0f, world.world->bornZ), body->get_transform()->get_position()) << which;
        EXPECT_EQ(c.lookRight, body->isLookingRight) << which;
        EXPECT_FLOAT_EQ(0.0f, body->inputMovement.x) << which << ": the respawn only turns the body";
        EXPECT_EQ(c.appearances == 1, born->GetCurrentState() == State::TeleportAppearStart) << which;
        EXPECT_EQ(c.onAir, !body->isGrounded) << which;
        EXPECT_EQ(c.onAir ? 0 : 5, body->framesForGrounding) << which;
        EXPECT_EQ(c.crash, born->nextLandIsCrash) << which;
        EXPECT_EQ(c.autoMove, born->autoMoveActivated) << which;
    }
}

TEST_F(CheckPointTest, AfterADeathThePlayerRespawnsAtTheLastCheckPointActivated)
{
    Ref<QZ_LogicCheckPoint> start = MakeQuick("Start", Vector3(4.0f, 8.0f, 0.0f), true);
    Ref<QZ_LogicCheckPoint> later = MakeQuick("Later", Vector3(24.0f, 8.0f, 0.0f));
    // Set directly, because touching a starting checkpoint does not activate it and the first
    // respawn below needs a current one.
    world.world->currentCheckPoint = start;
    world.world->ResetAndReturnToLastCheckPoint(false);
    EXPECT_FLOAT_EQ(4.0f, born->GetBornPhysics()->get_transform()->get_position().x);
    EXPECT_NE(State::TeleportAppearStart, born->GetCurrentState()) << "the level's start shows no teleport";

    LevelFlowTesting::Enter(later->get_gameObject(), Player());
    // One frame is enough: the checkpoint becomes the current one when the touch is handled, not
    // when the wipe has finished.
    Frame(later);
    EXPECT_EQ(later.Get(), world.world->GetCurrentCheckPoint().Get());
    // This reset cuts off a run that has barely begun. The checkpoint still has to come out as
    // Disactivated, because being activated also changes the state a reset returns it to.
    world.world->ResetAndReturnToLastCheckPoint(false);
    EXPECT_EQ(Vector3(24.0f, 10.0f, 0.0f), world.world->GetCurrentCheckPointRespawnPosition());
    // The two checkpoints stand at x 4 and x 24, so a bound of 20 is enough to tell which one was
    // used.
    EXPECT_LT(20.0f, born->GetBornPhysics()->get_transform()->get_position().x) << "not put back at the later one";
    EXPECT_EQ(State::TeleportAppearStart, born->GetCurrentState());
    EXPECT_EQ(State::Disactivated, later->GetCurrentState()) << "the reset shows it activated";
}
