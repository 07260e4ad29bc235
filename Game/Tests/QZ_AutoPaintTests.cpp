/*
 * Runs auto-paint rectangles and their manager through small simulated levels and checks the
 * painting budget, the brush and eraser rules, flashing, start-up refusals and the check point
 * effect. Every test places its rectangles on one solid ground, calls StartLevel, then drives them
 * by calling the manager directly or by stepping frames. The tests lean on the numbers set up in
 * the fixture: a 4 x 4 brush, 5 repaints a frame and 0.05 seconds a frame. Which colours count as
 * permanent follows from the blue brush granted in SetUp, so changing that event changes what most
 * of the tests mean.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/LevelObjects/QZ_LogicAutoPaint.h"
#include "Game/LevelObjects/QZ_LogicAutoPaintManager.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_Screen.h"
#include "Game/World/QZ_ScreenManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
using CameraMode = QZ_GameCamera::CameraMode;

namespace QZ_AutoPaintTestsDetail
{
// 32 x 16 pixels on 32 x 16 world units, solid paintable ground.
std::vector<std::string> SolidGround()
{
    // One string per pixel row, one character per pixel; the scene stretches the grid over the
    // size given to AddTerrain.
    return std::vector<std::string>(16, std::string(32, '#'));
}

// Members are destroyed in reverse order, so the scene and its world go before the kit declared
// above them. Keep that order when adding members.
class AutoPaintTest : public ::testing::Test
{
protected:
    SpriteKitTesting::SpriteKitScene kit; // the sparkles' frames outlive the world's particles
    TerrainTesting::TerrainScene scene{[](TerrainTesting::TerrainScene& s)
                                       {
                                           // These three values fix the counts expected below: an
                                           // 8 x 4 rectangle gives 8 points with this brush, more
                                           // than the budget of 5, so an unforced painting cannot
                                           // finish in one frame.
                                           s.world.brush->brushWidth = 4;
                                           s.world.brush->brushHeight = 4;
                                           s.world.brush->maxNumRepaintsAutopaintPerFrame = 5;
                                       }};
    GameTesting::GameWorld& world = scene.world;
    Ref<QZ_Terrain> ground;
    Ref<QZ_LogicBorn> born;

    void SetUp() override
    {
        // The player has the blue brush: red auto-paints are permanent.
        world.world->SetGameEventHappened(GameEvent::GetBlueColor);
        // Centred on (16, 8) with a size of 32 x 16, the ground has its bottom-left corner at the
        // world origin. Pixel and world coordinates therefore coincide, and a rectangle at x 20
        // that is 8 wide covers pixels 20 to 27.
        ground = scene.AddTerrain("Ground", SolidGround(), Vector3(16.0f, 8.0f, 0.0f), Vector2(32.0f, 16.0f));
        born = world.MakeBorn("Born");
        world.world->SetBorn(born, BornType::Born);
        // The width factor is set and the screen made before InitializeLevelScreens runs, so the
        // check point test has a level screen for the player to be on.
        world.screens->screenWidthFactorInPixels = 480.0f;
        world.MakeWith<QZ_Screen>("Screen");
        world.screens->InitializeLevelScreens();
    }
    // The pool's sparkles are roots the world did not make: they go with the test.
    void TearDown() override
    {
        // Both the pointer and the list it points to may be null, as in a test that never made a
        // sparkle. Entries can also be dead already, hence the Alive check before the whole game
        // object is destroyed, not just its particle component.
        if (const QZ_GameWorldManager::ParticleList* pool = world.world->PoolOf(QZ_LogicParticle::ParticleType::Paint);
            pool && *pool)
            for (int32_t i = 0; i < (*pool)->Count(); i++)
                if (Game::Alive((**pool)[i]))
                    OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>((**pool)[i]->get_gameObject()));
    }
    QZ_LogicAutoPaintManager& Manager() { return *world.world->GetAutoPaintManager(); }
    // An 8 x 4 rectangle with its bottom-left corner at (x, y): 4 columns of 2 points with this brush.
    Ref<QZ_LogicAutoPaint> MakeAutoPaint(const std::string& name, float x, float y, TerrainColor color)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name);
        go->get_transform()->set_position(Vector3(x, y, 0.0f));
        world.Add<QZ_TerrainPainter>(go);
        Ref<QZ_LogicAutoPaint> a = world.Add<QZ_LogicAutoPaint>(go);
        // Colour and size are filled in after the component is added, so they have to be in place
        // before StartLevel calls Initialize.
        a->col = color;
        a->quadWidth = 8.0f;
        a->quadHeight = 4.0f;
        return a;
    }
    // The level start: terrains read, auto-paints initialised, sorted and reset.
    void StartLevel(const std::vector<Ref<QZ_LogicAutoPaint>>& all)
    {
        // The order matters: the rectangles look for terrain under them, so terrains come first,
        // and the manager sorts rectangles that are already initialised. Reset comes last and
        // leaves the next painting of each one forced.
        scene.StartLevel();
        for (const Ref<QZ_LogicAutoPaint>& a : all)
            a->Initialize();
        Manager().InitializeLevel();
        for (const Ref<QZ_LogicAutoPaint>& a : all)
            a->Reset();
    }
    void Frame(const std::vector<Ref<QZ_LogicAutoPaint>>& all)
    {
        // The count is shared by all the rectangles, so it is cleared once per frame before any of
        // them updates. Without this, points from earlier frames would use up the budget and the
        // per-frame numbers read by the tests would add up.
        Manager().ResetNumRepaintsThisFrame();
        std::vector<Ref<QZ_Logic>> logic(all.begin(), all.end());
        LevelFlowTesting::Frame(scene.clock, 0.05, logic);
    }
    // The pixels of the rectangle x0..x1, y0..y1 whose code is of that colour.
    int CountColor(int x0, int x1, int y0, int y1, TerrainColor color)
    {
        // Both ends of each range are included: x 2 to 9 and y 2 to 5 is 8 x 4 = 32 pixels, a full
        // rectangle. Dividing the code by 10 drops its last digit, so pixels of one colour count
        // together whatever that digit is.
        int n = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                n += scene.Code(ground, x, y) / 10 == int(color) ? 1 : 0;
        return n;
    }
};
} // namespace QZ_AutoPaintTestsDetail
using namespace QZ_AutoPaintTestsDetail;

TEST_F(AutoPaintTest, AllAutoPaintsShareOneBudgetPerFrameAndTheFirstPaintingAfterAResetIsForced)
{
    Ref<QZ_LogicAutoPaint> a = MakeAutoPaint("A", 2.0f, 2.0f, TerrainColor::Blue);
    Ref<QZ_LogicAutoPaint> b = MakeAutoPaint("B", 20.0f, 2.0f, TerrainColor::Blue);
    StartLevel({a, b});

    // PaintAutoPaint only starts a painting and reports whether it could; the points are laid by
    // the frames that follow.
    for (const Ref<QZ_LogicAutoPaint>& x : {a, b})
        ASSERT_TRUE(x->PaintAutoPaint(false, false, false));
    Frame({a, b});
    // Two rectangles of 8 points each, all laid in one frame although the budget is 5.
    EXPECT_EQ(16, Manager().GetNumRepaintsThisFrame()) << "the first paintings after the reset are not forced";
    EXPECT_FALSE(a->isPainting || b->isPainting);

    for (const Ref<QZ_LogicAutoPaint>& x : {a, b})
        ASSERT_TRUE(x->PaintAutoPaint(false, false, false));
    std::vector<int32_t> perFrame;
    // The limit of 20 frames keeps a painting that never ends from hanging the test; the
    // comparison with the expected list then fails instead.
    for (int i = 0; i < 20 && (a->isPainting || b->isPainting); i++)
    {
        Frame({a, b});
        perFrame.push_back(Manager().GetNumRepaintsThisFrame());
    }
    // 16 points, 5 a frame between both, the last frame what is left.
    EXPECT_EQ((std::vector<int32_t>{5, 5, 5, 1}), perFrame);
    EXPECT_EQ(32, CountColor(20, 27, 2, 5, TerrainColor::Blue)) << "B's rectangle";
    EXPECT_EQ(32, CountColor(2, 9, 2, 5, TerrainColor::Blue)) << "A's rectangle";

    b->mustForceRepaint = true;
    ASSERT_TRUE(b->PaintAutoPaint(false, false, false));
    Frame({b});
    // All 8 points of B land in a single frame, 3 more than the budget allows.
    EXPECT_EQ(8, Manager().GetNumRepaintsThisFrame()) << "a forced auto-paint ignores the budget";
}

TEST_F(AutoPaintTest, PermanentAutoPaintsRefuseTheBrushFlashTheFirstUnderItAndLetTheEraserMarkThem)
{
    Ref<QZ_LogicAutoPaint> first = MakeAutoPaint("First", 2.0f, 2.0f, TerrainColor::Red);
    Ref<QZ_LogicAutoPaint> second = MakeAutoPaint("Second", 8.0f, 2.0f, TerrainColor::Green);
    Ref<QZ_LogicAutoPaint> plain = MakeAutoPaint("Plain", 20.0f, 2.0f, TerrainColor::Blue);
    StartLevel({first, second, plain});
    ASSERT_EQ(2u, Manager().levelPermanentAutoPaints.size()) << "red and green have no brush";
    ASSERT_EQ(1u, Manager().levelNotPermanentAutoPaints.size());

    // Red spans x 2..10, green 8..16: a quad at x 9 lies over both.
    const Ref<QZ_LogicAutoPaint> listedFirst = Manager().levelPermanentAutoPaints[0];
    struct Case
    {
        TerrainColor color;
        float x;
        bool allowed;
        Ref<QZ_LogicAutoPaint> flashing; // the one auto-paint flashing after the check, or none
        bool marked;
    };
    // The cases run in order on the same objects and nothing is reset between them. The fourth
    // relies on the third having left a rectangle flashing, and the eraser case comes last because
    // it leaves a mark that the earlier cases expect to be absent.
    const std::vector<Case> cases = {
        {TerrainColor::Blue, 4.0f, false, first, false},       {TerrainColor::Blue, 14.0f, false, second, false},
        {TerrainColor::Blue, 9.0f, false, listedFirst, false}, // over both: the first of the list only
        {TerrainColor::Blue, 24.0f, true, nullptr, false},     // over the plain one: allowed, flashing stops
        {TerrainColor::Black, 4.0f, true, first, true},        // the eraser passes and marks
    };
    for (const Case& c : cases)
    {
        // Starts as a colour that no case expects, so the check at the end of the loop proves that
        // CheckAutoPaints wrote to it.
        TerrainColor sprite = TerrainColor::White;
        EXPECT_EQ(c.allowed, Manager().CheckAutoPaints(c.color, QZ_Quad(Vector3(c.x, 4.0f, 0.0f), 2.0f, 2.0f), sprite))
            << c.x;
        for (const Ref<QZ_LogicAutoPaint>& a : {first, second})
        {
            // When the case names no flashing rectangle its pointer is null and matches neither,
            // so both must have stopped.
            EXPECT_EQ(a.Get() == c.flashing.Get(), a->isFlashing) << Game::Utf8(a->get_name()) << " at " << c.x;
            EXPECT_EQ(c.marked && a.Get() == c.flashing.Get(), a->markedForRepaint) << Game::Utf8(a->get_name());
        }
        // The sprite takes the colour of the rectangle that was hit, even when the eraser is let
        // through: black at x 4 gives red. Blue at x 24 hits no permanent one and stays blue.
        EXPECT_EQ(c.flashing ? c.flashing->col : c.color, sprite) << c.x;
    }
}

TEST_F(AutoPaintTest, AnErasedPermanentAutoPaintIsRepaintedIntoTheTerrainFromItsOwnPaintings)
{
    Ref<QZ_LogicAutoPaint> red = MakeAutoPaint("Red", 2.0f, 2.0f, TerrainColor::Red);
    StartLevel({red});
    ASSERT_TRUE(red->PaintAutoPaint(false, false, true));
    Frame({red});
    red->terrainPainter->ApplyChanges();
    ASSERT_EQ(32, CountColor(2, 9, 2, 5, TerrainColor::Red));
    EXPECT_FALSE(red->terrainPainter->IsEmpty()) << "its paint is kept by its own painter";

    // The stamp goes through the scene's brush and not through the manager, so this also covers
    // the brush reporting to the rectangles it erases.
    scene.Stamp(ground, 5, 4, TerrainColor::Black);
    EXPECT_TRUE(red->markedForRepaint) << "the eraser did not mark it";
    EXPECT_LT(CountColor(2, 9, 2, 5, TerrainColor::Red), 32) << "the eraser took nothing";
    QZ_Quad area = QZ_Quad::get_NotInitialized();
    Manager().RepaintMarkedAutoPaints(ground, area);
    EXPECT_FALSE(red->markedForRepaint);
    // No new painting was started and no frame was run since the stamp, so the restored pixels
    // come from the paint that the rectangle kept.
    EXPECT_EQ(32, CountColor(2, 9, 2, 5, TerrainColor::Red));
    EXPECT_TRUE(Manager().HasPermanentAutoPaints(ground));
}

TEST_F(AutoPaintTest, AFlashRisesToItsAmountWhileAskedAndFallsBackToIdle)
{
    Ref<QZ_LogicAutoPaint> red = MakeAutoPaint("Red", 2.0f, 2.0f, TerrainColor::Red);
    StartLevel({red});
    Ref<OrvexEngine::GameObject> sparkle = world.Make("Sparkle");
    // The particle looks its animation up by name, so this text has to match the one given to
    // MakeAnimation below.
    world.Add<QZ_LogicParticlePaint>(sparkle)->particleAnimation = Game::Text("Sparkle");
    world.Add<QZ_GraphicsSprite>(sparkle);
    const SpriteKitTesting::TestAtlas atlas = kit.MakeAtlas({OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)});
    kit.AddPackedSprite(sparkle, atlas,
                        {SpriteKitTesting::SpriteKitScene::MakeAnimation("Sparkle", atlas.cells, 10.0f)});
    world.brush->paintParticle = Ref<OrvexEngine::Object>(sparkle);
    world.brush->flashingAmount = 0.5f;
    // 5 x 0.05 seconds = 0.25 a frame, so the amount of 0.5 is reached in two steps and 8 frames
    // leave ample room for a rise or a fall.
    world.brush->flashSpeed = 5.0f; // a quarter a frame
    std::vector<State> states;
    float highest = 0.0f;
    auto run = [&](int frames)
    {
        for (int i = 0; i < frames; i++)
        {
            Frame({red});
            // A held flash goes up and down, so its value at the end of a run says little; the
            // peak over all frames is what can be compared with the amount.
            highest = std::max(highest, red->currentFlashing);
            // Repeated states are recorded once. They are read after each frame, so the leading
            // Idle in the expected list means that the first frame after SetFlash still ends in
            // Idle.
            if (states.empty() || states.back() != red->GetCurrentState())
                states.push_back(red->GetCurrentState());
        }
    };
    red->SetFlash(true);
    run(8);
    EXPECT_EQ(State::Flashing, red->GetCurrentState()) << "a flash held keeps pulsing";
    EXPECT_FLOAT_EQ(0.5f, highest);
    red->SetFlash(false);
    run(8);
    EXPECT_EQ(
        (std::vector<State>{State::Idle, State::StartFlashing, State::Flashing, State::StopFlashing, State::Idle}),
        states);
    EXPECT_FLOAT_EQ(0.0f, red->currentFlashing);
    EXPECT_GT(world.world->paintParticles->Count(), 0) << "no sparkles while flashing";
}

TEST_F(AutoPaintTest, OnlyAutoPaintsOverReadTerrainsStartAndANarrowBrushIsRefusedAtInitialisation)
{
    Ref<QZ_LogicAutoPaint> off = MakeAutoPaint("Off", 100.0f, 100.0f, TerrainColor::Blue);
    Ref<QZ_LogicAutoPaint> on = MakeAutoPaint("On", 2.0f, 2.0f, TerrainColor::Blue);
    StartLevel({off, on});
    EXPECT_FALSE(off->PaintAutoPaint(false, false, false)) << "no terrain under it";
    EXPECT_TRUE(on->PaintAutoPaint(false, false, false));

    // The width changes after the level has started, so Initialize is called again by hand, with
    // the log capture already in place to catch its message.
    world.brush->brushWidth = 0;
    ScriptLogCapture log;
    on->Initialize();
    EXPECT_FALSE(on->PaintAutoPaint(false, false, true));
    std::string logged;
    for (const std::string& line : log.Take())
        logged += line + "\n";
    EXPECT_NE(std::string::npos, logged.find("the brush width is 0")) << logged;
}

TEST_F(AutoPaintTest, ACheckPointFlashesThePermanentAutoPaintsOnThePlayersScreenAndRepaintsTheOthersAtItsEnd)
{
    Ref<QZ_LogicAutoPaint> red = MakeAutoPaint("Red", 2.0f, 2.0f, TerrainColor::Red);
    Ref<QZ_LogicAutoPaint> blue = MakeAutoPaint("Blue", 20.0f, 2.0f, TerrainColor::Blue);
    StartLevel({red, blue});
    born->GetBornPhysics()->get_transform()->set_position(Vector3(6.0f, 4.0f, 0.0f));
    world.brush->flashAutoPaintOnVoidDistance = 5.0f;
    struct Case
    {
        CameraMode mode;
        Vector3 player;
        bool flashes;
    };
    // Red's centre is at (6, 4). With the void camera the limit is 5: a player at x 8 is 2 away
    // and it flashes, while at x 12 the distance is 6 and it does not, although the rectangle's
    // edge at x 10 is only 2 away. While zooming in it stays off even with the player on the
    // centre.
    const std::vector<Case> cases = {
        {CameraMode::CameraNormal, Vector3(6.0f, 4.0f, 0.0f), true},
        {CameraMode::CameraVoid, Vector3(8.0f, 4.0f, 0.0f), true},
        {CameraMode::CameraVoid, Vector3(12.0f, 4.0f, 0.0f), false},
        {CameraMode::ZoomIn, Vector3(6.0f, 4.0f, 0.0f), false},
    };
    for (const Case& c : cases)
    {
        world.camera->cameraMode = c.mode;
        born->GetBornPhysics()->get_transform()->set_position(c.player);
        // Cleared for each case, so that a flash left by the case before cannot pass for a new
        // one.
        red->isFlashingDueToCheckPoint = false;
        Manager().StartCheckPointEffect();
        EXPECT_EQ(c.flashes, red->isFlashingDueToCheckPoint) << "mode " << int(c.mode) << " at " << c.player.x;
        EXPECT_FALSE(blue->isFlashingDueToCheckPoint);
    }
    world.camera->cameraMode = CameraMode::CameraNormal;
    // The last case leaves the camera zoomed in and red not flashing, so both are set by hand to
    // give EndCheckPointEffect something to end.
    red->isFlashingDueToCheckPoint = true;
    Manager().EndCheckPointEffect();
    EXPECT_FALSE(red->isFlashingDueToCheckPoint);
    EXPECT_TRUE(blue->isPainting) << "the other auto-paints start repainting";
    EXPECT_TRUE(blue->doRecentVertexAnimationNextPaint);
    EXPECT_FALSE(red->isPainting);
}
