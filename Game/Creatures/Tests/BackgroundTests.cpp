/*
 * Checks how backgrounds take paint of their own colour out of the air, so that the ground under
 * the brush stays plain. The fixture builds a strip of terrain and two screens. A test then adds
 * backgrounds, initialises the manager and stamps paint through the terrain's painting code. The
 * stamp reaches the backgrounds inside that call. The flight of the paint and the change of state
 * follow only when a test steps the clock, then the manager, then the background. The manager
 * keeps two flags, one for absorption now and one that trails it by an update, and several tests
 * depend on that delay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Creatures/QZ_LogicBackgorund.h"
#include "Game/Creatures/QZ_LogicBackgorundManager.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/SpriteKit/PackedSprite.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_Screen.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace BackgroundTestsDetail
{
// Ground along the bottom half of a strip 96 x 16 pixels over 1440 x 240
// units (15 units a pixel), from x = -480; two screens of one view each,
// centred on x = 0 (a) and x = 480 (b).
std::vector<std::string> BackgroundStripArt()
{
    // Rows are listed from the top down: eight empty rows, then eight of ground. Counted from the
    // bottom, the ground fills rows 0 to 7, which is why kGroundTop is 7.
    std::vector<std::string> rows(8, std::string(96, '.'));
    for (int i = 0; i < 8; i++)
        rows.push_back(std::string(96, '#'));
    return rows;
}

constexpr int kGroundTop = 7; // the top ground row, pixels counted from the bottom

// Turns a world x into a column of the strip: x = 480 gives (480 + 480) / 15 = 64, and x = 0 gives
// 32. The cast drops the fraction, so every x within the same 15 units lands on one column. Valid
// input runs from -480 up to just below 960; nothing here clamps it.
int PixelOfX(float x)
{
    return int((x + 480.0f) / 15.0f);
}

// Shared fixture: terrain, two screens and helpers for making backgrounds, stamping paint and
// reading colours. Backgrounds are left to each test, since their number, colour and place are
// what the tests vary.
class CreatureBackgroundTest : public ::testing::Test
{
protected:
    TerrainTesting::TerrainScene ts{[](TerrainTesting::TerrainScene& s)
                                    {
                                        // 4 pixels wide; absorbed paint flies 300 units a second.
                                        s.world.brush->brushWidth = s.world.brush->brushHeight = 60;
                                        s.world.brush->eraserWidth = s.world.brush->eraserHeight = 60;
                                        s.world.brush->removingSpeed = 150.0f;
                                    }};
    Ref<QZ_Terrain> strip;
    Ref<QZ_Screen> a, b;

    // With a factor of 480 and a relative width of 1, screen a covers x from -240 to 240 and
    // screen b from 240 to 720. The factor and both screens are set before InitializeLevelScreens,
    // and the current screen is chosen before the level starts.
    void SetUp() override
    {
        strip = ts.AddTerrain("strip", BackgroundStripArt(), Vector3(240.0f, 0.0f, 0.0f), Vector2(1440.0f, 240.0f));
        ts.world.screens->screenWidthFactorInPixels = 480.0f;
        a = MakeScreen("a", 0.0f);
        b = MakeScreen("b", 480.0f);
        ts.world.screens->InitializeLevelScreens();
        ts.world.screens->currentScreen = a;
        ts.StartLevel();
    }
    Ref<QZ_Screen> MakeScreen(const std::string& name, float x)
    {
        Ref<QZ_Screen> s = ts.world.MakeWith<QZ_Screen>(name);
        s->get_transform()->set_position(Vector3(x, 0.0f, 0.0f));
        s->relativeWidth = 1.0f;
        return s;
    }
    // A background of the colour whose erase point stands at (x, 100); its
    // sprite holds no animation, so every animation it starts is over at once.
    Ref<QZ_LogicBackgorund> MakeBackground(const std::string& name, TerrainColor color, float x)
    {
        Ref<OrvexEngine::GameObject> go = ts.world.Make(name);
        go->get_transform()->set_position(Vector3(x, 100.0f, 0.0f));
        ts.world.Add<PackedSprite>(go);
        ts.world.Add<QZ_GraphicsSprite>(go)->Initialize();
        ts.world.Add<QZ_TerrainPainter>(go);
        // The erase point is a child named after its background with "Erase" added. It is created
        // under the object before the logic is initialised, as are the sprite and the painter.
        ts.world.MakeWith<QZ_Node>(name + "Erase", go);
        Ref<QZ_LogicBackgorund> bg = ts.world.Add<QZ_LogicBackgorund>(go);
        bg->color = color;
        bg->Initialize();
        bg->Reset();
        return bg;
    }
    // Runs InitializeLevel on every call, so call it once per set of backgrounds and only after
    // they have been made. The tests then read each background's screen and the levelBackgorunds
    // list, which they expect to be filled by that point.
    QZ_LogicBackgorundManager& Manager()
    {
        QZ_LogicBackgorundManager* m = ts.world.world->GetBackgroundManager();
        m->InitializeLevel();
        return *m;
    }
    // One stamp at (x, the ground's top) through the painting code.
    void StampAt(float x, TerrainColor color, bool ignoreBackgrounds = false)
    {
        // The colour is selected before painting, as a player would do it. The results that
        // PaintBrush writes to touched and sprite are dropped. Passing ignoreBackgrounds as true
        // puts paint on the terrain even where a background would take it, which the tests use to
        // prepare and to clean up the ground.
        ts.Select(color);
        bool touched = false;
        TerrainColor sprite = color;
        strip->PaintBrush(PixelOfX(x), kGroundTop, ts.Brush(color), false, true, touched, ignoreBackgrounds, sprite);
    }
    // The tens of a pixel's code hold its colour, so the integer division drops the last digit.
    // Plain ground reads as Black.
    int ColourAt(float x) const { return ts.Code(strip, PixelOfX(x), kGroundTop) / 10; }
};
} // namespace BackgroundTestsDetail
using namespace BackgroundTestsDetail;

// Follows one absorbed stamp from the brush to the end of the erasing, comparing states and sounds
// with a fixed list. The name redBack matters, because it appears in the recorded sound lines.
TEST_F(CreatureBackgroundTest, AbsorbedPaintNeverReachesTheTerrainAndFliesIntoTheErasePoint)
{
    Ref<QZ_LogicBackgorund> bg = MakeBackground("redBack", TerrainColor::Red, 480.0f);
    QZ_LogicBackgorundManager& m = Manager();
    EXPECT_FLOAT_EQ(-4.5f, bg->get_transform()->get_position().z) << "the sprite sits at its depth";
    ASSERT_EQ(b, bg->screen);
    // Throws away what the setup recorded, so that the list compared below starts with the stamp.
    ts.world.TakeTrace();

    StampAt(480.0f, TerrainColor::Red);
    EXPECT_EQ(int(TerrainColor::Black), ColourAt(480.0f)) << "the terrain keeps plain ground";
    EXPECT_TRUE(m.hasActivatedBackGorund);
    EXPECT_FALSE(m.HasActivatedBackGorundsLastFrame()) << "lags one update";

    // The state trace of the background, one line per change, with its sounds.
    std::vector<std::string> trace;
    State last = bg->GetCurrentState();
    int frame = 0;
    // The background starts in Idle, so Idle ends the loop only once some change has been
    // recorded. The limit of 300 frames is ten seconds at 30 a second; a background that never
    // finishes then fails the comparison with the golden list instead of hanging the test.
    for (; frame < 300 && !(!trace.empty() && last == State::Idle); frame++)
    {
        ts.clock.Frame(1.0 / 30.0);
        // The manager goes first, so the trailing flag is already up when the background reaches
        // RemovePaintings and the check at the end of this loop body holds.
        m.UpdateBackgorunds();
        bg->UpdateLogic();
        if (bg->GetCurrentState() != last)
        {
            last = bg->GetCurrentState();
            trace.push_back(std::string(LogicStateName(last)));
        }
        // Within a frame the new state is written before the sounds, so a sound stands below the
        // state that was entered with it. The last StopFx is still caught because the frame that
        // reaches Idle finishes this loop before the outer condition is tested again.
        for (const std::string& line : ts.world.TakeTrace())
            if (line.rfind("audio.PlayFx", 0) == 0 || line.rfind("audio.StopFx", 0) == 0)
                trace.push_back(line);
        if (last == State::RemovePaintings)
        {
            EXPECT_TRUE(m.HasActivatedBackGorundsLastFrame());
        }
    }
    const std::vector<std::string> golden = {
        "IdleToRemovePaintings",
        "audio.PlayFx BackgroundErasing redBack false false",
        "RemovePaintings",
        "RemovePaintingsToIdle",
        "audio.StopFx BackgroundErasing redBack true",
        "Idle",
        "audio.StopFx BackgroundErasing redBack false",
    };
    EXPECT_EQ(golden, trace);
    EXPECT_TRUE(bg->terrainPainter->IsEmpty());
    EXPECT_LT(5, frame) << "the paint takes its time to fly to the erase point";
    EXPECT_EQ(int(TerrainColor::Black), ColourAt(480.0f));
}

// Runs one stamp against one red or black background on screen b under different screens, camera
// modes and colours. A stamp must either be absorbed and leave the ground as it was, or reach the
// terrain and leave the background alone, never both.
TEST_F(CreatureBackgroundTest, WhichBackgroundAbsorbsAQuad)
{
    // A quad inside both widened screens: just left of a's widened right edge.
    const float boundaryX = a->quadWithAddedSides.rightBound - 20.0f;
    // The boundary cases mean something only if a quad of the brush's size at this x also touches
    // b's widened area, so that is asserted first.
    ASSERT_TRUE(b->quadWithAddedSides.Overlaps(QZ_Quad(Vector3(boundaryX, 0.0f, 0.0f), 60.0f, 60.0f)));
    // At the boundary the outcome depends on the screen being left: with a as the current screen,
    // the paint is absorbed only during a transition whose last screen is b. For the void camera
    // distance counts instead: x = 150 is 330 units from the erase point's x and is absorbed,
    // while x = -400 is 880 away and is not.
    struct Case
    {
        const char* what;
        TerrainColor backColor, painted;
        float x;
        Ref<QZ_Screen> current, last;
        bool transitioning, voidCamera, disactivated;
        bool absorbed;
    } cases[] = {
        {"the colour on another screen", TerrainColor::Red, TerrainColor::Red, 480.0f, a, nullptr, false, false, false,
         true},
        {"the colour on its own current screen", TerrainColor::Red, TerrainColor::Red, 480.0f, b, nullptr, false, false,
         false, true},
        {"another colour", TerrainColor::Red, TerrainColor::Blue, 480.0f, a, nullptr, false, false, false, false},
        {"the eraser never asks", TerrainColor::Black, TerrainColor::Black, 480.0f, a, nullptr, false, false, false,
         false},
        {"a disactivated background", TerrainColor::Red, TerrainColor::Red, 480.0f, a, nullptr, false, false, true,
         false},
        {"the boundary, standing on a", TerrainColor::Red, TerrainColor::Red, boundaryX, a, nullptr, false, false,
         false, false},
        {"the boundary, leaving b", TerrainColor::Red, TerrainColor::Red, boundaryX, a, b, true, false, false, true},
        {"the boundary, arriving from elsewhere", TerrainColor::Red, TerrainColor::Red, boundaryX, a, a, true, false,
         false, false},
        {"the void camera near the erase point", TerrainColor::Red, TerrainColor::Red, 150.0f, a, nullptr, false, true,
         false, true},
        {"the void camera far from the erase point", TerrainColor::Red, TerrainColor::Red, -400.0f, a, nullptr, false,
         true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<QZ_LogicBackgorund> bg = MakeBackground("back", c.backColor, 480.0f);
        QZ_LogicBackgorundManager& m = Manager();
        // The manager, both screens and both camera settings are set anew in every pass, so no
        // case depends on the one before it.
        m.Reset();
        ts.world.screens->currentScreen = c.current;
        ts.world.screens->lastScreen = c.last;
        ts.world.camera->isTransitioning = c.transitioning;
        ts.world.camera->cameraMode =
            c.voidCamera ? QZ_GameCamera::CameraMode::CameraVoid : QZ_GameCamera::CameraMode::CameraNormal;
        if (c.disactivated)
            bg->ChangeState(State::Disactivated);
        // The colour is read before the stamp because an absorbed stamp must leave exactly this
        // value behind.
        const int before = ColourAt(c.x);
        StampAt(c.x, c.painted);
        // No frame has run since the stamp, so absorbed paint may show either in the painter or as
        // changed removing quads. Either one counts.
        EXPECT_EQ(c.absorbed, !bg->terrainPainter->IsEmpty() || bg->modifiedRemovingQuads);
        EXPECT_EQ(c.absorbed, m.hasActivatedBackGorund);
        EXPECT_EQ(c.absorbed ? before : int(c.painted), ColourAt(c.x));
        // Takes this background out of the next case, then stamps Black past all backgrounds so
        // that the same spot is plain ground again.
        bg->get_gameObject()->SetActive(false);
        OrvexEngine::Object::Destroy(bg->get_gameObject());
        StampAt(c.x, TerrainColor::Black, true);
    }
}

// Both backgrounds are green and stand on screen b, so both could take the stamp. The order of the
// manager's list decides, and the test reads that list rather than assuming it follows the order
// of creation.
TEST_F(CreatureBackgroundTest, OnlyTheFirstOfTwoMatchingBackgroundsTakesThePaint)
{
    Ref<QZ_LogicBackgorund> first = MakeBackground("first", TerrainColor::Green, 470.0f);
    Ref<QZ_LogicBackgorund> second = MakeBackground("second", TerrainColor::Green, 490.0f);
    QZ_LogicBackgorundManager& m = Manager();
    ASSERT_EQ(2u, m.levelBackgorunds.size());
    StampAt(480.0f, TerrainColor::Green);
    const Ref<QZ_LogicBackgorund>& taker = m.levelBackgorunds[0];
    const Ref<QZ_LogicBackgorund>& other = m.levelBackgorunds[1];
    EXPECT_TRUE(taker->modifiedRemovingQuads);
    EXPECT_FALSE(other->modifiedRemovingQuads);
}

TEST_F(CreatureBackgroundTest, PassedByTheVoidCameraABackgroundStaysOffUntilAReset)
{
    Ref<QZ_LogicBackgorund> bg = MakeBackground("redBack", TerrainColor::Red, -200.0f);
    QZ_LogicBackgorundManager& m = Manager();
    ts.world.camera->cameraMode = QZ_GameCamera::CameraMode::CameraVoid;
    // The camera is 680 units to the right of the background, which is far enough for it to be
    // passed. Two updates are run before its state is read, here and after the camera returns.
    ts.world.camera->get_transform()->set_position(Vector3(480.0f, 0.0f, -10.0f));
    ts.clock.Frame(1.0 / 30.0);
    bg->UpdateLogic();
    bg->UpdateLogic();
    ASSERT_EQ(State::Disactivated, bg->GetCurrentState());
    ts.world.camera->get_transform()->set_position(Vector3(-200.0f, 0.0f, -10.0f));
    bg->UpdateLogic();
    bg->UpdateLogic();
    EXPECT_EQ(State::Disactivated, bg->GetCurrentState()) << "the camera coming back does not wake it";
    StampAt(-200.0f, TerrainColor::Red);
    EXPECT_FALSE(m.hasActivatedBackGorund);
    EXPECT_EQ(int(TerrainColor::Red), ColourAt(-200.0f));
    bg->Reset();
    EXPECT_EQ(State::Idle, bg->GetCurrentState());
    // The pixels around -200 are red by now. At -180 the brush is centred two columns further on,
    // so part of it covers ground that is still plain.
    StampAt(-180.0f, TerrainColor::Red);
    EXPECT_TRUE(m.hasActivatedBackGorund);
}

// The paint is laid past the background so that there is something to remove. No update runs
// between RemovePossiblePaintings and the checks, so the terrain has to be cleared within the call
// itself.
TEST_F(CreatureBackgroundTest, ArrivingOnAScreenRemovesOnlyItsBackgroundsColours)
{
    MakeBackground("redBack", TerrainColor::Red, 480.0f);
    QZ_LogicBackgorundManager& m = Manager();
    StampAt(420.0f, TerrainColor::Red, true);
    StampAt(540.0f, TerrainColor::Blue, true);
    StampAt(0.0f, TerrainColor::Red, true); // on screen a, which has no background
    ASSERT_EQ(int(TerrainColor::Red), ColourAt(420.0f));
    m.RemovePossiblePaintings(a);
    EXPECT_EQ(int(TerrainColor::Red), ColourAt(420.0f)) << "a screen without a background clears nothing";
    m.RemovePossiblePaintings(b);
    EXPECT_EQ(int(TerrainColor::Black), ColourAt(420.0f));
    EXPECT_EQ(int(TerrainColor::Blue), ColourAt(540.0f)) << "other colours stay";
    EXPECT_EQ(int(TerrainColor::Red), ColourAt(0.0f)) << "outside the widened screen";
}

// Pins the order inside UpdateBackgorunds: the flag is first copied to its trailing value and only
// then cleared if the brush touched paintable terrain. After the touch, the first update leaves
// the trailing value true and the flag false, and the second makes both false. Without a touch,
// any number of updates keeps them up.
TEST_F(CreatureBackgroundTest, TheAbsorptionFlagHoldsUntilTheBrushTouchesPaintableTerrain)
{
    MakeBackground("redBack", TerrainColor::Red, 480.0f);
    QZ_LogicBackgorundManager& m = Manager();
    StampAt(480.0f, TerrainColor::Red);
    ts.world.brush->hasTouchedPaintableLastFrame = false;
    m.UpdateBackgorunds();
    m.UpdateBackgorunds();
    EXPECT_TRUE(m.HasActivatedBackGorundsLastFrame());
    ts.world.brush->hasTouchedPaintableLastFrame = true;
    m.UpdateBackgorunds();
    EXPECT_TRUE(m.HasActivatedBackGorundsLastFrame()) << "the cleared flag shows one update later";
    EXPECT_FALSE(m.hasActivatedBackGorund);
    m.UpdateBackgorunds();
    EXPECT_FALSE(m.HasActivatedBackGorundsLastFrame());
    m.Reset();
    EXPECT_FALSE(m.hasActivatedBackGorund);
}
