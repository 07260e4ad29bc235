/*
 * Drives the paint meshes, the painter that groups them, the brush supply, the colour tables and
 * the hint creator without a running game. Each test builds its own TerrainScene, so managers and
 * clock start fresh, then calls the update methods by hand after moving the clock. Quads pass
 * through the same stages throughout: they are queued or added, then grow, shrink or fly frame by
 * frame, and end parked at a hidden depth until their mesh is cleared. Expected values are worked
 * out from brush settings that the tests fix or read back.
 */
#include <gtest/gtest.h>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_Creator.h"
#include "Game/Terrain/QZ_GameColors.h"
#include "Game/Terrain/QZ_PaintElectricity.h"
#include "Game/Terrain/TerrainTexts.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using namespace TerrainTesting;
using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace QZ_PaintMeshTestsDetail
{
// Builds a paint component of class T on an object of its own. The mesh filter and renderer go on
// first, so they are in place when PreInitialize and Initialize run in that order, and every call
// makes a new mesh, so two paints of one scene never share geometry.
template <class T = QZ_Paint>
Ref<T> MeshOf(TerrainScene& scene, const std::string& name)
{
    Ref<OrvexEngine::GameObject> go = scene.world.Make(name);
    go->AddComponent<OrvexEngine::MeshFilter>()->set_sharedMesh(OrvexEngine::Mesh::New());
    go->AddComponent(Game::Text("MeshRenderer"));
    Ref<T> paint = go->AddComponent<T>();
    paint->PreInitialize();
    paint->Initialize(TerrainColor::Blue, 1, 2.0f);
    return paint;
}

// A quad 4 wide and 3 high with its lower left corner at (minX, 2). The first two flags are off,
// so it neither grows nor flies and its corners can be compared at once; newPack decides whether
// it opens a pack or joins the last one.
void AddPlain(const Ref<QZ_Paint>& paint, float minX, bool newPack)
{
    paint->AddQuad(false, false, nullptr, minX, 2.0f, -5.0f, 4.0f, 3.0f, 0.25f, 0.0f, 0.5f, 0.25f, newPack);
}

// The painter is tied to the scene's own brush manager, so the depth steps it takes can be read
// from that manager's currentBrushZ.
Ref<QZ_TerrainPainter> Painter(TerrainScene& scene, const std::string& name)
{
    Ref<QZ_TerrainPainter> painter = scene.world.MakeWith<QZ_TerrainPainter>(name);
    painter->InitializeTerrainPainter(scene.world.brush, nullptr, scene.world.physics, 1.0f, 3.0f, false, 0.0f);
    return painter;
}
} // namespace QZ_PaintMeshTestsDetail
using namespace QZ_PaintMeshTestsDetail;

TEST(PaintMeshes, QuadsAppendInTheFixedLayoutAndErasingHidesWholePacks)
{
    TerrainScene scene;
    Ref<QZ_Paint> paint = MeshOf(scene, "paint");
    AddPlain(paint, 1.0f, true);
    const std::vector<Vector3> corners = {{1, 2, -5}, {5, 2, -5}, {5, 5, -5}, {1, 5, -5}};
    EXPECT_EQ(corners, paint->verticesList);
    EXPECT_EQ((std::vector<Vector2>{{0.25f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.25f}, {0.25f, 0.25f}}), paint->uvList);
    // Corners run from lower left to lower right, upper right and upper left, so these six indices
    // make the triangles 1-3-2 and 3-1-0, which share the diagonal from corner 1 to corner 3.
    EXPECT_EQ((std::vector<int32_t>{1, 3, 2, 3, 1, 0}), paint->trianglesList);
    EXPECT_FALSE(paint->IsEmpty());
    EXPECT_EQ(Vector3(1.0f, 3.5f, -5.0f), paint->QuadReferencePoint(0)) << "the middle of the left edge";

    AddPlain(paint, 10.0f, false);
    // A pack is a pair of first and last positions in trianglesList, both inclusive. Two quads use
    // 2 x 6 = 12 positions, hence 0 to 11; the third quad takes the end to 17 without adding a
    // pair.
    EXPECT_EQ((std::vector<int32_t>{0, 11}), paint->paintPacks) << "the quad before and this one";
    AddPlain(paint, 20.0f, false);
    EXPECT_EQ((std::vector<int32_t>{0, 17}), paint->paintPacks) << "the pack's end moves by 6";
    AddPlain(paint, 30.0f, true);
    EXPECT_EQ(4, paint->GetPaintCount());

    paint->UpdateMesh();
    const ScriptRuntime::ArrayRef<Vector3> uploaded = paint->GetMesh()->get_vertices();
    ASSERT_EQ(16u, uploaded.Length());
    // Each quad owns four vertices in the order of adding, so the fourth quad starts at vertex 3 x
    // 4 = 12.
    EXPECT_EQ(Vector3(30.0f, 2.0f, -5.0f), uploaded[12]);

    // It spans x 8 to 16. The first quad covers 1 to 5, the second 10 to 14 and the third 20 to
    // 24, so a count of 3 can only come from the pack being removed as one.
    const QZ_Quad around(Vector3(12.0f, 3.5f, 0.0f), 8.0f, 10.0f); // holds the second quad only
    EXPECT_EQ(3, paint->RemoveGeometryInsideQuad(around)) << "its whole pack";
    // Erased quads keep their places in the list and only change depth. That is why the fourth
    // quad is still found at vertex 12 afterwards and why the pack positions stay valid.
    for (int32_t v = 0; v < 12; v++)
        EXPECT_FLOAT_EQ(-13.0f, paint->verticesList[size_t(v)].z) << "parked at removedBrushZ";
    EXPECT_FLOAT_EQ(-5.0f, paint->verticesList[12].z);
    EXPECT_TRUE(paint->HasErasedAPainting());
    EXPECT_EQ(0, paint->RemoveGeometryInsideQuad(around)) << "none of the pack is live any more";
    EXPECT_FALSE(paint->IsEmpty()) << "the fourth quad lives on";
    EXPECT_EQ(0, paint->RemoveGeometryInsideQuad(around, false, 0.0f)) << "a radius of 0 erases nothing";
    // The last quad's reference point is (30, 3.5), half a unit from this centre. With it gone no
    // live quad remains, and only then are the lists emptied instead of parked.
    EXPECT_EQ(1, paint->RemoveGeometryInsideQuad(QZ_Quad(Vector3(30.5f, 3.5f, 0.0f), 1.0f, 1.0f), false, 1.0f))
        << "within the radius of its reference point";
    EXPECT_TRUE(paint->IsEmpty()) << "nothing visible left: cleared";
    EXPECT_TRUE(paint->verticesList.empty());
}

TEST(PaintMeshes, GrowthShrinksByItsFractionEachFrameAndSnapsBelowTheMinimumStep)
{
    TerrainScene scene;
    // A speed of 2 and frames of 0.25 s: each step takes half of what is left.
    scene.world.brush->recentAddedDecreaseSpeed = 2.0f;
    // The smallest step allowed. The offset runs 4, 2, 1, 0.5; the next half would be 0.25, which
    // is below 0.5, so the fourth frame goes straight to 0. Halving alone would only come nearer
    // to the final size.
    scene.world.brush->minRecentPaintedIncr = 0.5f;
    Ref<QZ_Paint> paint = MeshOf(scene, "paint");
    // Half of a width of 8: an extra size of (4, 0).
    paint->AddQuad(true, false, nullptr, 0.0f, 0.0f, -5.0f, 8.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, true);
    AddPlain(paint, 40.0f, true); // no growth
    // The width of 8 is extended by 4 on both sides, so the quad starts from -4 to 12 and closes
    // in on 0 to 8.
    EXPECT_FLOAT_EQ(-4.0f, paint->verticesList[0].x);
    const float leftEdges[] = {-2.0f, -1.0f, -0.5f, 0.0f};
    for (float expected : leftEdges)
    {
        scene.clock.Frame(0.25);
        paint->UpdateRecentVertex();
        EXPECT_FLOAT_EQ(expected, paint->verticesList[0].x);
        EXPECT_FLOAT_EQ(8.0f - expected, paint->verticesList[1].x) << "the right side moves in alike";
        if (expected == -2.0f)
        {
            // Four entries are the corners of the growing quad alone. Entries are per vertex, so
            // one quad accounts for four of them.
            EXPECT_EQ(4u, paint->recentVertices.size()) << "the quad without growth left at the first step";
        }
    }
    EXPECT_TRUE(paint->recentVertices.empty());
    // No UpdateMesh call is made here: UpdateRecentVertex has to pass the moved corners on to the
    // mesh itself.
    EXPECT_EQ(Vector3(0.0f, 0.0f, -5.0f), paint->GetMesh()->get_vertices()[0]) << "uploaded at once";
}

TEST(PaintMeshes, HintQuadsShrinkBelowTheirSizeAndVanish)
{
    TerrainScene scene;
    Ref<QZ_BrushManager> bm = scene.world.brush;
    bm->recentAddedDecreaseSpeed = 4.0f;
    Ref<QZ_PaintHint> hint = MeshOf<QZ_PaintHint>(scene, "hint");
    hint->AddQuad(true, false, nullptr, 0.0f, 0.0f, -5.0f, 32.0f, 32.0f, 0.0f, 0.0f, 1.0f, 1.0f, true);
    scene.clock.Frame(0.1);
    hint->UpdateRecentVertex();
    // Added one frame after the first quad so that it outlives it. If the last quad vanished
    // together with the first, the mesh would be cleared and verticesList[0], read below, would no
    // longer exist.
    hint->AddQuad(true, false, nullptr, 100.0f, 0.0f, -5.0f, 32.0f, 32.0f, 0.0f, 0.0f, 1.0f, 1.0f, true);
    // The limit of 400 frames turns a quad that never vanishes into a failed assertion instead of
    // an endless loop.
    for (int frame = 0; frame < 400 && hint->verticesList[0].z != bm->removedBrushZ; frame++)
    {
        scene.clock.Frame(0.1);
        hint->UpdateRecentVertex();
    }
    ASSERT_FLOAT_EQ(bm->removedBrushZ, hint->verticesList[0].z) << "the first quad vanished by itself";
    // Parking changes the depth but leaves x as it was, so the size at the moment of vanishing can
    // still be measured: 8 units gone on each side of 0 to 32 leaves 8 to 24.
    EXPECT_FLOAT_EQ(16.0f, hint->verticesList[1].x - hint->verticesList[0].x) << "16 units narrower than 32";
    EXPECT_FLOAT_EQ(8.0f, hint->verticesList[0].x);
    for (int frame = 0; frame < 400 && !hint->IsEmpty(); frame++)
    {
        scene.clock.Frame(0.1);
        hint->UpdateRecentVertex();
    }
    EXPECT_TRUE(hint->IsEmpty()) << "both gone: the mesh is cleared";
}

TEST(PaintMeshes, FlyingQuadsStopShortOfTheirPointAndTheMeshClearsWhenAllHaveArrived)
{
    TerrainScene scene;
    Ref<QZ_Paint> paint = MeshOf(scene, "paint");
    // Arrival counts from 2 units before the point along the direction of travel: 8.01 is past 10
    // - 2 = 8 and 7.99 is not. The z difference of 3 has no say because the direction has no z
    // part. In the third case x 9 has passed 8, but y 7 has not.
    EXPECT_TRUE(paint->HasReachedEnd(Vector3(10, 0, 0), Vector3(8.01f, 0, 3), Vector3(1, 0, 0)));
    EXPECT_FALSE(paint->HasReachedEnd(Vector3(10, 0, 0), Vector3(7.99f, 0, 3), Vector3(1, 0, 0)));
    EXPECT_FALSE(paint->HasReachedEnd(Vector3(10, 10, 0), Vector3(9, 7, 0), Vector3(0.6f, 0.8f, 0)))
        << "every moving axis must have passed";
    Ref<OrvexEngine::GameObject> bar = scene.world.Make("bar");
    bar->get_transform()->set_position(Vector3(10.0f, 0.0f, 0.0f));
    // The second flag and the transform send the quad flying to the bar. The depth of -2 passed
    // here is not used; the brush's removingPaintingsZ takes its place.
    paint->AddQuad(false, true, bar->get_transform(), -1.0f, -1.0f, -2.0f, 2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(scene.world.brush->removingPaintingsZ, paint->verticesList[0].z) << "in flight at its depth";
    EXPECT_TRUE(paint->recentVertices.empty());
    // The four corners are tracked in removingVertices and not in recentVertices, so
    // UpdateRemovePaintings moves them and the growth step does not.
    EXPECT_EQ(4u, paint->removingVertices.size());
    EXPECT_FALSE(paint->IsQuadLive(0)) << "in flight: not live";
    for (int frame = 0; frame < 100 && !paint->IsEmpty(); frame++)
    {
        scene.clock.Frame(0.1);
        paint->UpdateRemovePaintings(20.0f);
    }
    EXPECT_TRUE(paint->IsEmpty()) << "every vertex arrived";
}

TEST(PaintGroups, ColourChangesOpenNewMeshesInDepthOrderAndEachQuadTakesItsOwnDepth)
{
    TerrainScene scene;
    Ref<QZ_BrushManager> bm = scene.world.brush;
    Ref<QZ_TerrainPainter> painter = Painter(scene, "painter");
    // Both values start from brushZ, so the depths expected below can be counted from z0 whatever
    // the scene did before.
    const float z0 = bm->currentBrushZ = bm->brushZ;
    const TerrainColor strokes[] = {TerrainColor::Red, TerrainColor::Blue, TerrainColor::Red};
    for (TerrainColor c : strokes)
    {
        painter->PaintQuad(c, false, Vector3(0, 0, 0), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.25f, 0.25f);
        // Only the first stroke gets here, before its ApplyChanges: PaintQuad merely queues, and
        // the mesh list fills when the changes are applied.
        if (c == strokes[0] && painter->allPaintsSortedByZ.empty())
        {
            EXPECT_TRUE(painter->IsEmpty()) << "queued quads are not looked at";
        }
        painter->ApplyChanges();
    }
    // The second red stroke lies in front of or behind the blue one by its depth, so it cannot
    // join the first red mesh without breaking the order of the sorted list. Three strokes
    // therefore need three meshes for two colours.
    ASSERT_EQ(3u, painter->allPaintsSortedByZ.size());
    EXPECT_EQ(TerrainColor::Red, painter->allPaintsSortedByZ[0]->GetColor());
    EXPECT_EQ(TerrainColor::Blue, painter->allPaintsSortedByZ[1]->GetColor());
    EXPECT_EQ(TerrainColor::Red, painter->allPaintsSortedByZ[2]->GetColor());
    EXPECT_NE(painter->allPaintsSortedByZ[0].Get(), painter->allPaintsSortedByZ[2].Get()) << "a mesh of its own";
    const float depths[] = {z0, z0 + bm->zIncr, z0 + 2.0f * bm->zIncr};
    for (int i = 0; i < 3; i++)
        EXPECT_FLOAT_EQ(depths[i], painter->allPaintsSortedByZ[size_t(i)]->verticesList[0].z) << i;
    // The value left in the brush is the depth for the next quad, one step beyond the third one's
    // z0 + 2 x zIncr.
    EXPECT_FLOAT_EQ(z0 + 3.0f * bm->zIncr, bm->currentBrushZ);
    // The red border mesh stayed empty: reused and moved to the end of its list.
    ASSERT_EQ(2u, painter->allBordersSortedByZ.size());
    EXPECT_EQ(TerrainColor::Red, painter->allBordersSortedByZ[1]->GetColor());
    EXPECT_EQ(painter->BorderGroupOf(TerrainColor::Red).paints.size(), 1u);
    EXPECT_EQ(bm->GetBrushFromColor(TerrainColor::Red)->GetMaterial().Get(),
              painter->allPaintsSortedByZ[0]->GetComponent<OrvexEngine::Renderer>()->get_sharedMaterial().Get())
        << "the brush's material";

    // Removing quads take no depth step; reverting keeps them.
    painter->PaintRemovingQuad(TerrainColor::Blue, false, Vector3(0, 0, -8.9f), nullptr);
    painter->PaintQuad(TerrainColor::Blue, false, Vector3(0, 0, 0), 0, 0, 1, 1, 0, 0, 1, 1);
    EXPECT_EQ(1, painter->GetNumberOfPaintedQuads());
    // Only the ordinary queue is dropped. The removing quad waits in a list of its own, so a
    // reverted stamp cannot lose paint that was already erased and is due to fly.
    painter->RevertChanges();
    EXPECT_EQ(0, painter->GetNumberOfPaintedQuads());
    EXPECT_EQ(1u, painter->removingQuadsToPaint.size());
    const float before = bm->currentBrushZ;
    painter->ApplyChanges();
    EXPECT_FLOAT_EQ(before, bm->currentBrushZ);
    EXPECT_FALSE(painter->IsEmpty()) << "paint in flight keeps the painter busy";

    const int32_t lastId = painter->currentId;
    // The counter is raised before it is returned, so the first new id is already one more than
    // currentId held.
    EXPECT_EQ(lastId + 1, painter->GetNewId());
    EXPECT_EQ(lastId + 2, painter->GetNewId());
    float minU, minV, maxU, maxV;
    painter->CalculateTextureCoords(true, minU, minV, maxU, maxV);
    EXPECT_FLOAT_EQ(0.75f, minU);
    EXPECT_FLOAT_EQ(0.0f, minV);
    EXPECT_FLOAT_EQ(0.75f + bm->brushTextureRelativeWidth, maxU);
    EXPECT_FLOAT_EQ(bm->brushTextureRelativeHeight, maxV);
    // Asking for the group of a colour that has none raises a script exception, so callers must
    // not pass Black here.
    EXPECT_THROW(painter->PaintGroupOf(TerrainColor::Black), ScriptRuntime::ScriptException) << "no group";

    painter->DeletePaintings();
    EXPECT_TRUE(painter->IsEmpty());
    EXPECT_EQ(3u, painter->allPaintsSortedByZ.size()) << "meshes stay assigned, empty";
}

TEST(BrushSupply, SpendingAndRefundsClampToTheSupplyAndTheEraserPaintsWithoutIt)
{
    TerrainScene scene;
    Ref<QZ_BrushManager> bm = scene.world.brush;
    Ref<QZ_HudPalette> palette = ScriptRuntime::Cast<QZ_HudPalette>(scene.world.world->hudPalette);
    // The palette has to be on the HUD before CanPaint can answer true; it is taken off again
    // further down to show the refusal.
    scene.world.hud->AddHudElement(Game::Text(GameTexts::kPalette));
    bm->UsePainting(0.0f);
    EXPECT_FLOAT_EQ(0.0f, bm->amountPaintedThisFrame) << "nothing for 0";
    bm->UsePainting(250.0f);
    // The full supply is 1000, so spending 250 leaves 750 / 1000 = 0.75 on the counter.
    EXPECT_FLOAT_EQ(0.75f, HudTestContent::CounterFraction()) << "the counter shows the supply";
    bm->UsePainting(5000.0f);
    EXPECT_FLOAT_EQ(0.0f, bm->remainingPainting) << "never below 0";
    scene.Select(TerrainColor::Blue);
    EXPECT_FALSE(bm->CanPaint());
    scene.Select(TerrainColor::Black);
    EXPECT_TRUE(bm->CanPaint()) << "the eraser needs no paint";
    palette->choosenColor = TerrainColor::Black;
    bm->ReloadPainting(100.0f);
    EXPECT_FLOAT_EQ(100.0f, bm->remainingPainting);
    // The supply did rise to 100; only the display lags. It catches up at the next reload with a
    // colour chosen, where 100 + 99999 is cut to 1000.
    EXPECT_FLOAT_EQ(0.0f, HudTestContent::CounterFraction()) << "the gauge waits while the eraser is chosen";
    palette->choosenColor = TerrainColor::Blue;
    bm->ReloadPainting(99999.0f);
    EXPECT_FLOAT_EQ(1000.0f, bm->remainingPainting) << "never above the capacity";
    EXPECT_FLOAT_EQ(1.0f, HudTestContent::CounterFraction());
    scene.world.hud->RemoveHudElement(Game::Text(GameTexts::kPalette));
    EXPECT_FALSE(bm->CanPaint()) << "no palette on the HUD, no painting";

    for (int i = 0; i < 8; i++)
        bm->AddRemovingQuad(Vector3(float(i), 0.0f, -8.9f), TerrainColor::Red);
    EXPECT_EQ(7u, bm->terrainPainter->removingQuadsToPaint.size()) << "eight erase requests, seven quads";
    // Update empties the queue into flying meshes and starts the per-frame count of requests
    // again, so the single request after it is queued in full.
    bm->Update();
    EXPECT_TRUE(bm->IsRemovingPaintings());
    bm->AddRemovingQuad(Vector3(0.0f, 0.0f, -8.9f), TerrainColor::Red);
    EXPECT_EQ(1u, bm->terrainPainter->removingQuadsToPaint.size()) << "a new frame, a new count";
}

TEST(BrushSupply, ErasedPaintFlyingToThePaletteEndsWithItsLevel)
{
    TerrainScene scene;
    Ref<QZ_BrushManager> bm = scene.world.brush;
    for (int i = 0; i < 3; i++)
        bm->AddRemovingQuad(Vector3(float(i), 0.0f, -8.9f), TerrainColor::Blue);
    bm->Update();
    ASSERT_TRUE(bm->IsRemovingPaintings());
    // A copy of the list, not a reference: the loop below needs the old meshes whatever EndLevel
    // does to the painter's own list.
    const std::vector<Ref<QZ_Paint>> levelMeshes = bm->terrainPainter->allPaintsSortedByZ;
    ASSERT_FALSE(levelMeshes.empty());
    // The level ends and the next scene loads: the pool's meshes are destroyed with it.
    bm->EndLevel();
    // EndLevel has to come before this loop. It lets go of the flying paint while the meshes still
    // exist, so the following Update has nothing destroyed to move.
    for (const Ref<QZ_Paint>& mesh : levelMeshes)
        OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(mesh->get_gameObject()));
    EXPECT_FALSE(bm->IsRemovingPaintings()) << "nothing of the old level is still flying";
    EXPECT_NO_THROW(bm->Update()) << "the next scene's frames touch no destroyed mesh";
    bm->AddRemovingQuad(Vector3(0.0f, 0.0f, -8.9f), TerrainColor::Red);
    EXPECT_NO_THROW(bm->Update());
    EXPECT_TRUE(bm->IsRemovingPaintings()) << "erasing in the next level flies again, on new meshes";
}

TEST(BrushSupply, TheRoundMaskCoversEveryRowAndTheSelectionFollowsTheProfile)
{
    TerrainScene scene;
    Ref<QZ_BrushManager> bm = scene.world.brush;
    bm->CalculateAlphaMask(); // 32 units x 2 cells: 64 x 64 from the 16-pixel disc
    ASSERT_EQ(64u * 64u, bm->alphaMask.size());
    std::vector<int> perRow;
    for (int i = 0; i < 64; i++)
    {
        int painted = 0;
        for (int j = 0; j < 64; j++)
            painted += bm->alphaMask[size_t(i * 64 + j)] == QZ_BrushManager::kPainted ? 1 : 0;
        perRow.push_back(painted);
    }
    // Scaling the 16-pixel disc to 64 rows must not leave gaps between source rows, so each row
    // needs at least one painted cell.
    for (int i = 0; i < 64; i++)
        EXPECT_LT(0, perRow[size_t(i)]) << "row " << i;
    EXPECT_LT(perRow[0], perRow[32]) << "the disc is wider in the middle than at the edge";
    // Rows 4 and 59 mirror each other, as 4 + 59 = 63, the last row.
    EXPECT_EQ(perRow[4], perRow[59]) << "and symmetric";
    EXPECT_EQ(QZ_BrushManager::kNotPainted, bm->GetAlphaMaskValue(0.0f, 0.0f)) << "cell 0 is never read";
    // The upper end of the range is allowed: (1, 1) gives the last cell, 4095, and not one past
    // the end of the mask.
    EXPECT_EQ(bm->alphaMask[64 * 64 - 1], bm->GetAlphaMaskValue(1.0f, 1.0f));
    EXPECT_EQ(QZ_BrushManager::kPainted, bm->GetAlphaMaskValue(0.5f, 0.5f));

    // A colour the profile has not got falls back to the eraser at reset.
    scene.Select(TerrainColor::Green);
    bm->Reset();
    EXPECT_EQ(TerrainColor::Black, bm->GetSelectedBrushTerrainColor());
    // The event is what puts green into the profile, so the same selection now survives Reset.
    scene.world.world->SetGameEventHappened(GameEvent::GetGreenColor);
    scene.Select(TerrainColor::Green);
    bm->Reset();
    EXPECT_EQ(TerrainColor::Green, bm->GetSelectedBrushTerrainColor());
    EXPECT_TRUE(bm->HasBrushColor(TerrainColor::Green));
    EXPECT_EQ(nullptr, bm->GetBrushFromColor(TerrainColor::White).Get());
    // The number is read from the digits after "World". A name with that prefix but no digits
    // there gives 0, and a name without the prefix gives -1.
    EXPECT_EQ(2, QZ_BrushManager::GetWorld(Game::Text("World02Level05")));
    EXPECT_EQ(0, QZ_BrushManager::GetWorld(Game::Text("Worldc1")));
    EXPECT_EQ(-1, QZ_BrushManager::GetWorld(Game::Text("Menu")));
}

TEST(GameColours, TablesAnswerPerWorldWithFallbacksToTheFirstWorldAndBlack)
{
    TerrainScene scene;
    Ref<QZ_GameColors> colours = scene.world.MakeWith<QZ_GameColors>("colours");
    // World 3 gets values of its own, so an answer shows which table it came from. Worlds 0 and 7
    // have no table and must give the red of world 1.
    colours->colorRedWorld03 = Color(0.3f, 0.0f, 0.0f, 1.0f);
    colours->colorBlackWorld03 = Color(0.0f, 0.0f, 0.3f, 1.0f);
    EXPECT_EQ(colours->colorRedWorld01, colours->GetBornAuraColor(1, TerrainColor::Red));
    EXPECT_EQ(colours->colorRedWorld01, colours->GetBornAuraColor(0, TerrainColor::Red));
    EXPECT_EQ(colours->colorRedWorld01, colours->GetBornAuraColor(7, TerrainColor::Red));
    EXPECT_EQ(Color(0.3f, 0.0f, 0.0f, 1.0f), colours->GetBornAuraColor(3, TerrainColor::Red));
    EXPECT_EQ(Color(0.0f, 0.0f, 0.3f, 1.0f), colours->GetBornAuraColor(3, TerrainColor::Black));
    EXPECT_EQ(Color(0.0f, 0.0f, 0.3f, 1.0f), colours->GetBornAuraColor(3, TerrainColor::White)) << "the black table";
    // The colour can be given as a number or as a TerrainColor; 0 and White both end at the black
    // entry.
    EXPECT_EQ(colours->levelBlackAssetsColor, colours->GetAssetColor(0));
    EXPECT_EQ(colours->levelBlackAssetsColor, colours->GetAssetColor(TerrainColor::White));
    EXPECT_EQ(Color(1.0f, 1.0f, 1.0f, 1.0f), colours->levelBlackAssetsColor);
    EXPECT_EQ(colours->levelBrownAssetsColor, colours->GetAssetColor(3));
    EXPECT_EQ(colours->levelYellowAssetsColor, colours->GetAssetColor(TerrainColor::Yellow));
}

TEST(PaintCreators, ACreatorStampsHintPaintOnlyWhileItMovesAndFadesWhenTold)
{
    TerrainScene scene;
    Ref<QZ_BrushManager> bm = scene.world.brush;
    bm->recentAddedDecreaseSpeed = 2.0f;
    // Its own hint prefab: the meshes shrink and vanish.
    Ref<OrvexEngine::GameObject> prefab = scene.world.Make("hintPrefab");
    prefab->AddComponent<OrvexEngine::MeshFilter>()->set_sharedMesh(OrvexEngine::Mesh::New());
    prefab->AddComponent(Game::Text("MeshRenderer"));
    prefab->AddComponent<QZ_PaintHint>();
    Ref<QZ_Creator> creator = scene.world.MakeWith<QZ_Creator>("creator");
    creator->paintHint = Ref<OrvexEngine::Object>(prefab.Get());
    creator->get_transform()->set_position(Vector3(5.0f, 5.0f, 0.0f));
    creator->Initialize();
    creator->Reset();
    Ref<QZ_TerrainPainter> painter = creator->terrainPainter;
    EXPECT_TRUE(painter->IsPermanentPainting());
    // Two seconds without moving. The spawn timer keeps falling, so the first movement afterwards
    // finds it already run out and does not have to wait.
    for (int frame = 0; frame < 20; frame++)
    {
        scene.clock.Frame(0.1);
        creator->UpdateState();
    }
    EXPECT_TRUE(painter->IsEmpty()) << "standing still: no stamp however long";
    EXPECT_GT(0.0f, creator->totSpawnTime) << "the timer ran on below 0";
    creator->get_transform()->set_position(Vector3(6.0f, 5.0f, 0.0f));
    scene.clock.Frame(0.1);
    creator->UpdateState();
    ASSERT_FALSE(painter->IsEmpty()) << "it stamps at once when it moves";
    ASSERT_EQ(1u, painter->allPaintsSortedByZ.size());
    EXPECT_NE(nullptr,
              ScriptRuntime::As<QZ_PaintHint>(Ref<ScriptRuntime::Object>(painter->allPaintsSortedByZ[0].Get())).Get())
        << "made from the creator's hint prefab";
    Ref<OrvexEngine::Material> blue = creator->mat22;
    ASSERT_TRUE(blue);
    EXPECT_FLOAT_EQ(0.3f, blue->GetColor(Game::Text(TerrainTexts::kTintColorProperty)).a);
    for (int frame = 0; frame < 200 && !painter->IsEmpty(); frame++)
    {
        scene.clock.Frame(0.1);
        creator->UpdateState();
    }
    EXPECT_TRUE(painter->IsEmpty()) << "the hint shrank and vanished";

    creator->startDisabling = true;
    creator->get_transform()->set_position(Vector3(9.0f, 5.0f, 0.0f));
    // Each frame adds 0.1 x 0.4 = 0.04, so the fade reaches 1 after about 25 frames and the
    // remaining ones run against the cap. The move to x 9 would otherwise have stamped.
    for (int frame = 0; frame < 40; frame++)
    {
        scene.clock.Frame(0.1);
        creator->UpdateState();
    }
    EXPECT_TRUE(painter->IsEmpty()) << "no stamps while fading";
    EXPECT_FLOAT_EQ(1.0f, creator->decreasedAmount) << "capped after the alpha is set";
    // Each update sets the alpha before the cap: one step (0.1 s x 0.4) past initialAlpha - 1.
    const float faded = blue->GetColor(Game::Text(TerrainTexts::kTintColorProperty)).a;
    // The result is -0.74: the alpha is stored as computed and is not held at 0.
    EXPECT_NEAR(0.3f - 1.04f, faded, 1e-5f);
    creator->tc = TerrainColor::Black;
    creator->SetColorToAllMaterials(0.9f);
    EXPECT_FLOAT_EQ(faded, blue->GetColor(Game::Text(TerrainTexts::kTintColorProperty)).a)
        << "no material for the eraser";
    creator->tc = TerrainColor::Blue;
    creator->Enable();
    EXPECT_FLOAT_EQ(0.3f, blue->GetColor(Game::Text(TerrainTexts::kTintColorProperty)).a);
    EXPECT_FALSE(creator->startDisabling);
}
