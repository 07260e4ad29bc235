/*
 * Runs the whole painting path on small terrains drawn as text: a finger sample goes through the
 * physics manager to a terrain, which stamps its code map, queues quads in its painter and draws
 * on the brush supply. Erasing goes the other way and restores codes and paint. Terrains are added
 * first, then StartLevel runs, then a colour is selected; strokes through the physics manager also
 * need its Reset. As the values below show, the tens digit of a code follows the colour and the
 * units digit the kind of pixel.
 */
#include <gtest/gtest.h>

#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudTerrainPainter.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_Creator.h"
#include "Game/Terrain/TerrainTexts.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Camera.h"

using namespace TerrainTesting;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace QZ_TerrainPaintingTestsDetail
{
// 16 x 16 pixels: empty above, below ground, unpaintable ground (columns 5..9) and a paint-only area (12..15).
std::vector<std::string> GroundArt(const std::string& groundRow = "#####MMMMM##cccc")
{
    // The picture lists its top row first, while pixel rows count from the bottom. The eight
    // ground rows added last therefore become rows 0 to 7, with the surface at 7. A groundRow
    // passed in is 16 characters long, like the empty rows.
    std::vector<std::string> rows(8, std::string(16, '.'));
    for (int i = 0; i < 8; i++)
        rows.push_back(groundRow);
    return rows;
}

// A 4-unit brush (4 pixels on these terrains) and a 10-unit eraser.
void SmallBrushes(TerrainScene& s)
{
    s.world.brush->brushWidth = 4;
    s.world.brush->brushHeight = 4;
    // The eraser is wider than the brush, so one eraser stamp at the same point takes back
    // everything a colour stamp left there.
    s.world.brush->eraserWidth = 10;
    s.world.brush->eraserHeight = 10;
}

// The codes of columns x0..x1 of rows y1 down to y0.
std::vector<std::vector<int>> Block(const TerrainScene& s, const Ref<QZ_Terrain>& t, int x0, int x1, int y0, int y1)
{
    std::vector<std::vector<int>> out;
    // Starts at the top row so that a table of expected codes in a test reads like the picture.
    for (int y = y1; y >= y0; y--)
    {
        out.emplace_back();
        for (int x = x0; x <= x1; x++)
            out.back().push_back(s.Code(t, x, y));
    }
    return out;
}

// One finger sample at a world point, through the game camera's screen.
void TouchAt(TerrainScene& s, float x, float y, bool newLine)
{
    // PaintNextTouch takes screen positions. Converting with the game camera lets tests name world
    // points and still run the same path as a real finger.
    const Vector3 screen = s.world.camera->GetComponent<OrvexEngine::Camera>()->WorldToScreenPoint(Vector3(x, y, 0.0f));
    s.world.physics->PaintNextTouch(screen.x, screen.y, newLine);
}
} // namespace QZ_TerrainPaintingTestsDetail
using namespace QZ_TerrainPaintingTestsDetail;

TEST(TerrainPainting, ColourStampsRecolourTheMaskOnPaintableCodesAndCountOnlyPhysicalPixels)
{
    TerrainScene scene(SmallBrushes);
    Ref<QZ_Terrain> t = scene.AddTerrain("ground", GroundArt(), Vector3(8.0f, 8.0f, 0.0f), Vector2(16.0f, 16.0f));
    scene.StartLevel();
    Ref<QZ_BrushManager> bm = scene.world.brush;
    scene.Select(TerrainColor::Blue);

    // Rows 3..7 (7 is the surface; column 4 borders the unpaintable ground), columns 0..4, under the disc's mask.
    EXPECT_EQ(17, scene.Stamp(t, 2, 5, TerrainColor::Blue));
    // Unpainted ground is 11 inside and 10 at a border; blue makes them 21 and 20. The units digit
    // is kept when the colour changes, so a painted surface pixel remains a surface pixel.
    const std::vector<std::vector<int>> blue = {
        {10, 10, 20, 20, 10}, {21, 21, 21, 21, 20}, {21, 21, 21, 21, 20}, {11, 21, 21, 21, 10}, {11, 11, 21, 21, 10},
    };
    EXPECT_EQ(blue, Block(scene, t, 0, 4, 3, 7));
    EXPECT_TRUE(t->HasBeenPainted());
    EXPECT_EQ(1, scene.LivePaintQuads(t->terrainPainter)) << "five full rows: one quad";
    EXPECT_FLOAT_EQ(999.0f, bm->remainingPainting) << "one quad of paint spent";

    // A stamp that changes no pixel must cost nothing: its quads were queued before the result was
    // known, so they are dropped again and the supply stays at 999.
    EXPECT_EQ(0, scene.Stamp(t, 2, 5, TerrainColor::Blue)) << "its own colour again";
    EXPECT_EQ(1, scene.LivePaintQuads(t->terrainPainter)) << "the queued quads were reverted";
    EXPECT_FLOAT_EQ(999.0f, bm->remainingPainting);

    // Yellow on the paint-only area: painted, no physical effect, not counted.
    EXPECT_EQ(0, scene.Stamp(t, 14, 4, TerrainColor::Yellow));
    EXPECT_EQ(43, scene.Code(t, 14, 4));
    EXPECT_EQ(43, scene.Code(t, 12, 4));
    EXPECT_EQ(3, scene.Code(t, 12, 2)) << "outside the mask";

    // All of the stamp on unpaintable ground: nothing changes, the sprite shows the magenta colour.
    scene.world.world->hasPaintedOnMagentaSpriteColor = TerrainColor::Green;
    // Both start with values the call must overwrite, so a call that leaves its outputs alone
    // would fail the checks below.
    bool touched = true;
    TerrainColor sprite = TerrainColor::Red;
    scene.Select(TerrainColor::Red);
    // Centred on column 7 the stamp covers columns 5 to 9, exactly the unpaintable part, so no
    // paintable pixel can set touched.
    EXPECT_EQ(0, t->PaintBrush(7, 4, scene.Brush(TerrainColor::Red), false, true, touched, false, sprite));
    EXPECT_FALSE(touched);
    EXPECT_EQ(TerrainColor::Green, sprite);
    EXPECT_TRUE(bm->HasPaintedOnMagenta());
    EXPECT_EQ(70, scene.Code(t, 7, 4)) << "unpaintable ground borders itself: every pixel a surface";
}

TEST(TerrainPainting, ErasingRestoresTheSavedCodesAndGivesThePaintBack)
{
    TerrainScene scene(SmallBrushes);
    Ref<QZ_Terrain> t = scene.AddTerrain("ground", GroundArt(), Vector3(8.0f, 8.0f, 0.0f), Vector2(16.0f, 16.0f));
    scene.StartLevel();
    Ref<QZ_BrushManager> bm = scene.world.brush;
    // The whole map is kept, not just the stamped block, so that the comparison after erasing also
    // catches a change outside the stamp.
    const std::vector<std::vector<int>> before = scene.Codes(t);
    scene.Select(TerrainColor::Blue);
    ASSERT_EQ(17, scene.Stamp(t, 2, 5, TerrainColor::Blue));
    ASSERT_FLOAT_EQ(999.0f, bm->remainingPainting);

    scene.Select(TerrainColor::Black);
    // The eraser covers far more than the painted disc, but pixels that still have their saved
    // code are not counted, so the number equals the 17 painted before.
    EXPECT_EQ(17, scene.Stamp(t, 2, 5, TerrainColor::Black)) << "the restored pixels";
    EXPECT_EQ(before, scene.Codes(t));
    EXPECT_EQ(0, scene.LivePaintQuads(t->terrainPainter));
    EXPECT_FLOAT_EQ(1000.0f, bm->remainingPainting) << "the removed quad refunded";
    // The erased quad leaves the terrain's own painter and is queued in the brush manager's
    // painter, which is a different object and is the one that makes it fly.
    EXPECT_EQ(1u, bm->terrainPainter->removingQuadsToPaint.size()) << "the erased paint flies to the palette";
    EXPECT_EQ(0, scene.Stamp(t, 2, 5, TerrainColor::Black)) << "nothing left to restore";
}

TEST(TerrainPainting, RemovalModesClearTheMapTheQuadsOrBoth)
{
    TerrainScene scene(SmallBrushes);
    const struct
    {
        RemovePaintingsMode mode;
        bool result;
        bool codesRestored;
        // The result tells whether quads were removed, not whether codes were: it is false only
        // for the mode that leaves the quad in place. The last mode takes the quads but leaves the
        // codes painted.
        int quadsLeft;
    } modes[] = {
        {RemovePaintingsMode::Graphics, true, false, 0},
        {RemovePaintingsMode::PhysicsNotRepaint, false, true, 1},
        {RemovePaintingsMode::GraphicsAndPhysics, true, true, 0},
        {RemovePaintingsMode::GraphicsAndPhysicsNotRepaint, true, false, 0},
    };
    std::vector<Ref<QZ_Terrain>> terrains;
    // The terrains stand 100 units apart, so an area laid over one cannot touch the paint of
    // another and each mode works on a fresh stamp.
    for (size_t i = 0; i < std::size(modes); i++)
        terrains.push_back(scene.AddTerrain("T" + std::to_string(i), GroundArt(),
                                            Vector3(8.0f + 100.0f * float(i), 8.0f, 0.0f), Vector2(16.0f, 16.0f)));
    scene.StartLevel();
    scene.Select(TerrainColor::Blue);
    for (size_t i = 0; i < std::size(modes); i++)
    {
        const Ref<QZ_Terrain>& t = terrains[i];
        ASSERT_EQ(17, scene.Stamp(t, 2, 5, TerrainColor::Blue));
        // For the first terrain this is x -2 to 8 and y 0 to 10, which holds the whole stamp
        // around pixel (2, 5).
        const QZ_Quad area(Vector3(t->quad.center.x - 5.0f, 5.0f, 0.0f), 10.0f, 10.0f);
        EXPECT_EQ(modes[i].result, t->RemovePaintings(modes[i].mode, area, false, false, -1.0f, nullptr, false, false,
                                                      TerrainColor::Black))
            << int(modes[i].mode);
        EXPECT_EQ(modes[i].codesRestored ? 11 : 21, scene.Code(t, 2, 5)) << int(modes[i].mode);
        EXPECT_EQ(modes[i].quadsLeft, scene.LivePaintQuads(t->terrainPainter)) << int(modes[i].mode);
    }
    EXPECT_FALSE(terrains[0]->RemovePaintings(RemovePaintingsMode::Graphics,
                                              QZ_Quad(Vector3(900.0f, 0.0f, 0.0f), 5.0f, 5.0f), false, false, -1.0f,
                                              nullptr, false, false, TerrainColor::Black))
        << "a quad apart from the terrain";
}

TEST(TerrainPainting, StampsOverAnEdgeContinueInTheNeighbourOnce)
{
    TerrainScene scene(
        [](TerrainScene& s)
        {
            SmallBrushes(s);
            // Three pixels of reach to each side. From column 13 the eraser then goes to 16, just
            // over the edge of A, which shows below that reach alone does not carry erasing on.
            s.world.brush->eraserWidth = 6;
            s.world.brush->eraserHeight = 6;
        });
    const std::vector<std::string> art = GroundArt("################");
    Ref<QZ_Terrain> a = scene.AddTerrain("A", art, Vector3(-8.0f, 0.0f, 0.0f), Vector2(16.0f, 16.0f));
    Ref<QZ_Terrain> b = scene.AddTerrain("B", art, Vector3(8.0f, 0.0f, 0.0f), Vector2(16.0f, 16.0f));
    scene.StartLevel();
    scene.Select(TerrainColor::Blue);
    // Columns 12..16 of A: over its edge, so the stamp goes on, the margin beyond, at B's column 0.
    EXPECT_LT(0, scene.Stamp(a, 14, 4, TerrainColor::Blue));
    EXPECT_EQ(21, scene.Code(b, 0, 4));
    EXPECT_EQ(21, scene.Code(b, 2, 4));
    EXPECT_EQ(11, scene.Code(b, 3, 4));
    EXPECT_TRUE(b->HasBeenPainted());

    scene.Select(TerrainColor::Black);
    scene.Stamp(a, 13, 4, TerrainColor::Black);
    EXPECT_EQ(21, scene.Code(b, 0, 4)) << "the pixel beyond the centre is still on A: no continuation";
    // From column 15 the next pixel is 16, which is B's column 0, so the eraser goes on there.
    scene.Stamp(a, 15, 4, TerrainColor::Black);
    EXPECT_EQ(11, scene.Code(b, 0, 4)) << "centred on the last column: erased on B too";
    EXPECT_EQ(11, scene.Code(b, 2, 4));
}

TEST(TerrainPainting, AFingerStrokeCrossesTheSeamBetweenTerrainsInOneSample)
{
    TerrainScene scene(SmallBrushes);
    const std::vector<std::string> art = GroundArt("################");
    Ref<QZ_Terrain> a = scene.AddTerrain("A", art, Vector3(-8.0f, 0.0f, 0.0f), Vector2(16.0f, 16.0f));
    Ref<QZ_Terrain> b = scene.AddTerrain("B", art, Vector3(8.0f, 0.0f, 0.0f), Vector2(16.0f, 16.0f));
    scene.StartLevel();
    scene.Select(TerrainColor::Blue);
    Ref<QZ_PhysicsManager> pm = scene.world.physics;
    // Clears the stroke state before the first sample, so lastTerrainPainted below can only come
    // from the touches made here.
    pm->Reset();
    auto touch = [&](float x, float y, bool newLine) { TouchAt(scene, x, y, newLine); };
    touch(-11.5f, -3.5f, true); // A's pixel (4, 4)
    EXPECT_EQ(a.Get(), pm->lastTerrainPainted.Get());
    // Passed as a continued line although it lands on another terrain. The manager has to split
    // the stroke: finish on A, then start at B's near edge and draw to the finger.
    touch(4.5f, -3.5f, false); // B's pixel (4, 4)
    EXPECT_EQ(b.Get(), pm->lastTerrainPainted.Get());
    EXPECT_TRUE(pm->hasTouchedPaintableLastTimePainted);
    std::vector<int> rowA, rowB;
    for (int x = 0; x < 16; x++)
    {
        rowA.push_back(scene.Code(a, x, 4));
        rowB.push_back(scene.Code(b, x, 4));
    }
    // The first stamp is centred on column 4, so the paint begins at 4 - 2 = 2. On B it ends at 4
    // + 2 = 6.
    EXPECT_EQ((std::vector<int>{11, 11, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21}), rowA)
        << "the stroke drawn up to A's edge";
    EXPECT_EQ((std::vector<int>{21, 21, 21, 21, 21, 21, 21, 11, 11, 11, 11, 11, 11, 11, 11, 11}), rowB)
        << "started again just inside B and drawn on to the finger";
}

TEST(TerrainPainting, TheSeamWalkEndsWhenTheNextTerrainIsThinnerThanAStep)
{
    TerrainScene scene(SmallBrushes);
    Ref<QZ_Terrain> a =
        scene.AddTerrain("A", GroundArt("################"), Vector3(-8.0f, 0.0f, 0.0f), Vector2(16.0f, 16.0f));
    // Two pixels across 0.3 units, from x 0.1 to 0.4, right beside A's edge at 0.
    std::vector<std::string> thinArt(16, "##");
    // Between whole units: every step of the walk misses it.
    Ref<QZ_Terrain> thin = scene.AddTerrain("thin", thinArt, Vector3(0.25f, 0.0f, 0.0f), Vector2(0.3f, 16.0f));
    scene.StartLevel();
    scene.Select(TerrainColor::Blue);
    Ref<QZ_PhysicsManager> pm = scene.world.physics;
    pm->Reset();
    Ref<OrvexEngine::Camera> camera = scene.world.camera->GetComponent<OrvexEngine::Camera>();
    const Vector3 start = camera->WorldToScreenPoint(Vector3(-11.5f, -3.5f, 0.0f));
    const Vector3 end = camera->WorldToScreenPoint(Vector3(0.25f, -3.5f, 0.0f));
    pm->PaintNextTouch(start.x, start.y, true);
    pm->PaintNextTouch(end.x, end.y, false);
    // Getting to this line is half of the check: a walk that went on until it met the next terrain
    // would never return, because none of its steps lands on it.
    EXPECT_EQ(thin.Get(), pm->lastTerrainPainted.Get()) << "the sample ended";
    EXPECT_EQ(21, scene.Code(a, 15, 4)) << "A painted up to its edge";
}

TEST(TerrainPainting, TouchesNearTheLastPaintableOneAreIgnoredUnlessThePaintingAreaIsPressed)
{
    TerrainScene scene(
        [](TerrainScene& s)
        {
            SmallBrushes(s);
            s.world.brush->maxBrushDistancePerFrame = 5.0f;
        });
    // The pressed state is read from this element. It is made before the level starts, under the
    // name by which the terrain looks it up.
    Ref<QZ_HudTerrainPainter> hud = scene.world.MakeWith<QZ_HudTerrainPainter>(TerrainTexts::kHudTerrainPainter);
    Ref<QZ_Terrain> t =
        scene.AddTerrain("ground", GroundArt("################"), Vector3(8.0f, 8.0f, 0.0f), Vector2(16.0f, 16.0f));
    scene.StartLevel();
    scene.Select(TerrainColor::Blue);
    TerrainColor sprite = TerrainColor::Blue;
    EXPECT_TRUE(t->PaintTouch(5, 4, true, false, sprite, TerrainColor::Blue));
    // A colour none of the calls is expected to give, so the Red seen afterwards must have been
    // written by the ignored sample.
    sprite = TerrainColor::White;
    EXPECT_FALSE(t->PaintTouch(6, 5, false, false, sprite, TerrainColor::Red)) << "one pixel away: ignored";
    EXPECT_EQ(TerrainColor::Red, sprite) << "an ignored sample keeps the last sprite colour";
    EXPECT_FALSE(t->PaintTouch(7, 6, true, false, sprite, TerrainColor::Red)) << "also at a new line";
    // The first stamp covers columns 3 to 7, so column 8 could only be painted by the stamp at (7,
    // 6). It tells the ignored sample from the forced one.
    EXPECT_EQ(11, scene.Code(t, 8, 6));
    hud->my_enabled = true;
    hud->isPressDown = true;
    EXPECT_TRUE(t->PaintTouch(7, 6, true, false, sprite, TerrainColor::Red)) << "pressed: painted";
    EXPECT_EQ(21, scene.Code(t, 8, 6));

    // With the press over, distance decides again. The sample at (2, 1) is far enough from (7, 6)
    // to be accepted.
    hud->isPressDown = false;
    EXPECT_TRUE(t->PaintTouch(2, 1, true, false, sprite, TerrainColor::Blue));
    EXPECT_TRUE(t->PaintTouch(12, 1, false, false, sprite, TerrainColor::Blue));
    // The two stamps cover columns 0 to 4 and 10 to 14. Column 7 lies between them and would be
    // blue if the drag had been filled in.
    EXPECT_EQ(11, scene.Code(t, 7, 1)) << "a drag of 10 units, longer than 5, is stamped at the new touch only";
    EXPECT_EQ(21, scene.Code(t, 12, 1));
}

// The paint area is found by its class on the object of its name: another
// HUD element on an object of that name, pressed, is not the paint area.
TEST(TerrainPainting, APressedElementOfAnotherClassUnderThePaintAreasNameDoesNotForceTheStamp)
{
    TerrainScene scene([](TerrainScene& s) { SmallBrushes(s); });
    Ref<QZ_HudElement> other = scene.world.MakeWith<QZ_HudElement>(TerrainTexts::kHudTerrainPainter);
    // The same two fields that force the stamp in the test before are set here, so the class of
    // the element is the only difference.
    other->my_enabled = true;
    other->isPressDown = true;
    Ref<QZ_Terrain> t =
        scene.AddTerrain("ground", GroundArt("################"), Vector3(8.0f, 8.0f, 0.0f), Vector2(16.0f, 16.0f));
    scene.StartLevel();
    // The terrain and the physics manager keep a reference each, and neither may hold the wrong
    // element. Without one the pressed state counts as off, and a near sample is ignored as usual.
    EXPECT_FALSE(Game::Alive(t->hudTerrainPainter));
    EXPECT_FALSE(Game::Alive(scene.world.physics->hudTerrainPainter));
    scene.Select(TerrainColor::Blue);
    TerrainColor sprite = TerrainColor::Blue;
    EXPECT_TRUE(t->PaintTouch(5, 4, true, false, sprite, TerrainColor::Blue));
    EXPECT_FALSE(t->PaintTouch(6, 5, false, false, sprite, TerrainColor::Red)) << "one pixel away: still ignored";
}

TEST(TerrainPainting, StampSpacingFollowsThePictureWidthInFloatingPoint)
{
    TerrainScene scene(
        [](TerrainScene& s)
        {
            SmallBrushes(s);
            s.world.brush->brushSeparationFactor = 4.0f;
        });
    // 64 pixels wide in slots of 128: spacing 4 x 4 x 0.5 = 8 (whole-number division made it 0).
    std::vector<std::string> art(4, std::string(64, '.'));
    for (int i = 0; i < 4; i++)
        art.push_back(std::string(64, '#'));
    Ref<QZ_Terrain> t = scene.AddTerrain("wide", art, Vector3(32.0f, 4.0f, 0.0f), Vector2(64.0f, 8.0f));
    scene.StartLevel();
    scene.Select(TerrainColor::Blue);
    bool touched = false;
    TerrainColor sprite = TerrainColor::Blue;
    // The line is 40 pixels long, so a spacing of 8 gives 40 / 8 = 5 steps and six stamps, both
    // ends included.
    EXPECT_LT(0, t->PaintLine(2, 2, 42, 2, touched, sprite));
    EXPECT_TRUE(touched);
    std::string row;
    // Ground fills rows 0 to 3 with the surface at 3, so row 2 is inside and paint there reads 21.
    // Six stamps of 5 columns with gaps of 3 fill 6 x 8 = 48 columns.
    for (int x = 0; x < 48; x++)
        row += scene.Code(t, x, 2) == 21 ? 'B' : '-';
    EXPECT_EQ("BBBBB---BBBBB---BBBBB---BBBBB---BBBBB---BBBBB---", row) << "stamps at 2, 10, ... 42";
}

TEST(TerrainPainting, PaintIsWrittenBackWhenTheTerrainIsReadAgain)
{
    TerrainScene scene(SmallBrushes);
    Ref<QZ_Terrain> t =
        scene.AddTerrain("ground", GroundArt("################"), Vector3(8.0f, 8.0f, 0.0f), Vector2(16.0f, 16.0f));
    scene.StartLevel();
    scene.Select(TerrainColor::Green);
    ASSERT_LT(0, scene.Stamp(t, 8, 4, TerrainColor::Green));
    TerrainTextureReader* reader = t->GetTextureReader();
    // Throws away what was read, so the colour found after the forced reading cannot be left over
    // from the stamp. The painter's quads are untouched and are the only record of the paint.
    reader->FlushRead();
    t->ForceLoadEntireTerrain();
    EXPECT_EQ(TerrainColor::Green, reader->GetTerrainColor(8, 4)) << "from the painter's quads";
    EXPECT_EQ(TerrainColor::Black, reader->GetTerrainColor(1, 1));
    // Goes back to the saved map. Green survives only because the paint was written in before that
    // map was saved.
    reader->RestoreTerrainColor();
    EXPECT_EQ(TerrainColor::Green, reader->GetTerrainColor(8, 4)) << "the saved map holds the paint of the reading";
}

TEST(TerrainPaintingServices, ErasingAQuadReachesEveryTerrainAndDeletingAllCanSparePermanentPaint)
{
    TerrainScene scene(SmallBrushes);
    // Two terrains side by side, 16 units each, with a gap of 4.
    Ref<QZ_Terrain> a =
        scene.AddTerrain("A", GroundArt("################"), Vector3(8.0f, 8.0f, 0.0f), Vector2(16.0f, 16.0f));
    Ref<QZ_Terrain> b =
        scene.AddTerrain("B", GroundArt("################"), Vector3(28.0f, 8.0f, 0.0f), Vector2(16.0f, 16.0f));
    Ref<QZ_Creator> creator = scene.world.MakeWith<QZ_Creator>("creator");
    creator->Initialize();
    scene.StartLevel();
    Ref<QZ_PhysicsManager> pm = scene.world.physics;
    Ref<QZ_BrushManager> bm = scene.world.brush;
    scene.Select(TerrainColor::Blue);

    // Erasing one quad over both terrains: both remove, the answer is true.
    ASSERT_LT(0, scene.Stamp(a, 13, 5, TerrainColor::Blue));
    ASSERT_LT(0, scene.Stamp(b, 2, 5, TerrainColor::Blue));
    // Spans x 8 to 28. A's stamp lies around x 13.5 and B's around 22.5, on either side of the gap
    // from 16 to 20.
    const QZ_Quad seam(Vector3(18.0f, 5.0f, 0.0f), 20.0f, 10.0f); // every quad of both stamps
    EXPECT_TRUE(pm->RemovePaintingsInsideQuad(RemovePaintingsMode::GraphicsAndPhysics, seam, false, false, -1.0f,
                                              nullptr, false));
    // Both terrains are checked because the answer true is already settled by the first one;
    // stopping there would leave B painted.
    EXPECT_EQ(11, scene.Code(a, 13, 5));
    EXPECT_EQ(11, scene.Code(b, 2, 5)) << "the second terrain removed its own too";
    EXPECT_FALSE(pm->RemovePaintingsInsideQuad(RemovePaintingsMode::GraphicsAndPhysics, seam, false, false, -1.0f,
                                               nullptr, false))
        << "nothing left there";

    // Deleting all paint but the permanent: the creator's hint paint stays; the supply is full again.
    ASSERT_LT(0, scene.Stamp(a, 8, 5, TerrainColor::Blue));
    // At x 40 the quad is beyond B, which ends at 36, so it belongs to the creator's painter
    // alone. ApplyChanges is needed because a queued quad does not count in IsEmpty.
    creator->terrainPainter->PaintQuad(TerrainColor::Blue, false, Vector3(40.0f, 5.0f, 0.0f));
    creator->terrainPainter->ApplyChanges();
    ASSERT_FALSE(creator->terrainPainter->IsEmpty());
    // A low supply makes the refill visible: maxPainting afterwards cannot be what was left over.
    bm->remainingPainting = 3.0f;
    pm->Update();
    pm->DeleteAllPaintingObjects(false);
    EXPECT_EQ(0, scene.LivePaintQuads(a->terrainPainter));
    EXPECT_FALSE(creator->terrainPainter->IsEmpty());
    EXPECT_FLOAT_EQ(bm->maxPainting, bm->remainingPainting);
    // The deletion is only noted now. The first Update makes it readable and the second clears it,
    // so every object sees it for one full frame whatever the order of their updates.
    EXPECT_FALSE(pm->HasDeletedAllPaintings()) << "reported from the next frame";
    pm->Update();
    EXPECT_TRUE(pm->HasDeletedAllPaintings()) << "for the whole next frame";
    pm->Update();
    EXPECT_FALSE(pm->HasDeletedAllPaintings());
    pm->DeleteAllPaintingObjects(true);
    EXPECT_TRUE(creator->terrainPainter->IsEmpty());

    // A point on a terrain still being read is painted only when asked to paint while reading.
    a->GetTextureReader()->FlushRead();
    ASSERT_FALSE(a->IsReaded());
    ASSERT_NE(nullptr, a->GetTextureReader());
    EXPECT_FALSE(pm->PaintPoint(Vector3(3.0f, 5.0f, 0.0f), TerrainColor::Blue, false, nullptr, false, false));
    EXPECT_EQ(0, scene.LivePaintQuads(a->terrainPainter));
    EXPECT_TRUE(pm->PaintPoint(Vector3(3.0f, 5.0f, 0.0f), TerrainColor::Blue, false, nullptr, true, false));
    EXPECT_LT(0, scene.LivePaintQuads(a->terrainPainter));
}

TEST(TerrainPaintingServices, AStrokeStartsAgainAfterACheckpointReturnOrAfterLeavingEveryTerrain)
{
    enum class Between
    {
        Nothing,
        CheckpointReturn,
        SampleOffEveryTerrain,
    };
    const struct
    {
        Between between;
        bool joined;
        const char* what;
    } cases[] = {
        {Between::Nothing, true, "the second sample continues the line"},
        {Between::CheckpointReturn, false, "the first sample after a checkpoint return starts a line"},
        {Between::SampleOffEveryTerrain, false, "coming back from no terrain starts a line"},
    };
    // Each case gets a new scene, so paint and stroke state from one case cannot reach the next.
    for (const auto& c : cases)
    {
        TerrainScene scene(
            [](TerrainScene& s)
            {
                SmallBrushes(s);
                // A small factor sets the stamps of a joined line close together, so no unpainted
                // gap can be mistaken for a broken stroke.
                s.world.brush->brushSeparationFactor = 0.25f;
            });
        // World x 0..16, y -8..8; pixel row 4 at y -3.5.
        Ref<QZ_Terrain> t =
            scene.AddTerrain("ground", GroundArt("################"), Vector3(8.0f, 0.0f, 0.0f), Vector2(16.0f, 16.0f));
        scene.StartLevel();
        scene.Select(TerrainColor::Blue);
        Ref<QZ_PhysicsManager> pm = scene.world.physics;
        pm->Reset();
        auto touch = [&](float x, float y, bool newLine) { TouchAt(scene, x, y, newLine); };
        touch(2.5f, -3.5f, true);
        ASSERT_EQ(t.Get(), pm->lastTerrainPainted.Get());
        if (c.between == Between::CheckpointReturn)
            pm->ReturnToLastCheckPoint();
        if (c.between == Between::SampleOffEveryTerrain)
        {
            // The terrain ends at x 16, so this sample meets nothing and makes the manager forget
            // the last terrain.
            touch(40.5f, -3.5f, false);
            EXPECT_FALSE(pm->lastTerrainPainted) << c.what;
        }
        // The line is passed as continued in all three cases. Whether it joins depends only on
        // what the manager remembers of the sample before.
        touch(12.5f, -3.5f, false);
        EXPECT_EQ(21, scene.Code(t, 12, 4)) << c.what;
        int middle = 0;
        // The end stamps cover columns 0 to 4 and 10 to 14, so columns 6 to 8 are painted only
        // when a line was drawn between them: 3 when joined, otherwise 0.
        for (int x = 6; x <= 8; x++)
            middle += scene.Code(t, x, 4) == 21;
        EXPECT_EQ(c.joined ? 3 : 0, middle) << c.what;
    }
}

TEST(TerrainPaintingServices, ThePaintedOnMagentaFlagLastsOnlyWhileTheFingerStays)
{
    TerrainScene scene(SmallBrushes);
    scene.AddTerrain("ground", GroundArt(), Vector3(8.0f, 0.0f, 0.0f), Vector2(16.0f, 16.0f));
    scene.StartLevel();
    scene.Select(TerrainColor::Blue);
    Ref<QZ_PhysicsManager> pm = scene.world.physics;
    pm->Reset();
    TouchAt(scene, 2.5f, -3.5f, true);
    // Set by hand, since the touch before it landed on paintable ground. The next samples then
    // show what keeps the flag and what clears it.
    scene.world.brush->SetHasPaintedOnMagenta(true);
    TouchAt(scene, 2.5f, -3.5f, false);
    EXPECT_TRUE(scene.world.brush->HasPaintedOnMagenta()) << "the finger did not move";
    // One unit to the side is already a movement, so the sample is handled as a new one and the
    // flag is worked out again.
    TouchAt(scene, 3.5f, -3.5f, false);
    EXPECT_FALSE(scene.world.brush->HasPaintedOnMagenta()) << "moved over paintable ground";
}
