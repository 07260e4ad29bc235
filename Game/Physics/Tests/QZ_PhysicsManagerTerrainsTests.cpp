/*
 * Lays out terrains with tiny pictures in a TerrainScene and checks how the physics manager links
 * them, finds the one at a point and shares out its few texture readers. Starting the level
 * registers the terrains, connects close ones and builds each one's nearest list. Those lists then
 * decide which terrains hold a reader slot, and loading fills the slots within a time budget per
 * frame. Registration order need not be the order of creation, so ids are read from the terrains
 * or sorted before they are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_Physics.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Transform.h"

using namespace TerrainTesting;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace QZ_PhysicsManagerTerrainsTestsDetail
{
// A picture of 4 by 4 pixels. On a terrain of 10 by 10 units one pixel covers 2.5 units, which the
// expected pixel positions rely on.
const std::vector<std::string> kSmall = {"....", "....", "####", "####"};

// Sorted, so a test can state which terrains are connected without depending on the order in which
// the links were made.
std::vector<int32_t> ConnectionIds(const Ref<QZ_Terrain>& t)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < t->terrainConnections->Count(); i++)
        ids.push_back((*t->terrainConnections)[i]->id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Unlike ConnectionIds this keeps the list's order, because the order decides which terrains get a
// slot and which are read first.
std::vector<Ref<QZ_Terrain>> Nearest(const Ref<QZ_Terrain>& t)
{
    std::vector<Ref<QZ_Terrain>> list;
    for (int32_t i = 0; i < t->nearestTerrains->Count(); i++)
        list.push_back((*t->nearestTerrains)[i]);
    return list;
}
} // namespace QZ_PhysicsManagerTerrainsTestsDetail
using namespace QZ_PhysicsManagerTerrainsTestsDetail;

TEST(TerrainConnections, TerrainsWithinTheBorderConnectBothWaysUnlessTheirPairIsDisabled)
{
    TerrainScene scene;
    const Vector2 size(10.0f, 10.0f);
    // The distances count from edge to edge: A ends at 5 and B begins at 20, which gives 15. A and
    // C are 30 apart, so A's only possible partner is B.
    Ref<QZ_Terrain> a = scene.AddTerrain("A", kSmall, Vector3(0.0f, 0.0f, 0.0f), size);
    Ref<QZ_Terrain> b = scene.AddTerrain("B", kSmall, Vector3(25.0f, 0.0f, 0.0f), size); // 15 right of A
    Ref<QZ_Terrain> c = scene.AddTerrain("C", kSmall, Vector3(40.0f, 0.0f, 0.0f), size); // 5 right of B
    Ref<QZ_Terrain> d = scene.AddTerrain("D", kSmall, Vector3(80.0f, 0.0f, 0.0f), size); // 30 right of C
    Ref<QZ_Terrain> e = scene.AddTerrain("E", kSmall, Vector3(0.0f, 35.0f, 0.0f), size); // 25 above A
    // SetLevelDisabledTerrainConnections takes two arrays whose entries pair up, so a single pair
    // needs two arrays of one element.
    auto one = [](const Ref<QZ_Terrain>& t)
    {
        auto array = ScriptRuntime::ArrayRef<Ref<QZ_Terrain>>::New(1);
        array[0] = t;
        return array;
    };
    auto first = one(c), second = one(b);
    // Must come before StartLevel, which makes the connections. B and C are only 5 apart, so
    // nothing but this pair keeps them unconnected.
    scene.world.physics->SetLevelDisabledTerrainConnections(first, second);
    scene.StartLevel();
    EXPECT_EQ(std::vector<int32_t>{b->id}, ConnectionIds(a)) << "15 units apart";
    EXPECT_EQ(std::vector<int32_t>{a->id}, ConnectionIds(b)) << "both ways; the pair (C, B) is disabled in (B, C) too";
    EXPECT_TRUE(ConnectionIds(c).empty());
    EXPECT_TRUE(ConnectionIds(d).empty()) << "30 units apart";
    EXPECT_TRUE(ConnectionIds(e).empty()) << "25 units apart";
    std::vector<int32_t> ids = {a->id, b->id, c->id, d->id, e->id};
    // Sorting leaves open which terrain got which id and checks only that 0 to 4 are each used
    // once.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4}), ids) << "ids are the registration indices";

    Ref<QZ_PhysicsManager> pm = scene.world.physics;
    Vector2 pixel(-1.0f, -1.0f);
    // The hint A does not hold the point, so the search has to go on to D. D begins at x = 75 and
    // y = -5, and both offsets of 6 divided by 2.5 give 2.4, hence pixel 2, 2.
    EXPECT_EQ(d.Get(), pm->CalculateCurrentTerrain(Vector3(81.0f, 1.0f, 0.0f), a, pixel).Get())
        << "found through the full search";
    EXPECT_EQ(Vector2(2.0f, 2.0f), pixel) << "the pixel of the terrain found";
    pixel = Vector2(-1.0f, -1.0f);
    // The point 60 lies in the gap between C, which ends at 45, and D, which begins at 75.
    EXPECT_EQ(nullptr, pm->CalculateCurrentTerrain(Vector3(60.0f, 0.0f, 0.0f), nullptr, pixel).Get());
    EXPECT_EQ(Vector2(-1.0f, -1.0f), pixel) << "kept when nothing is found";
    // No terrain holds 52, so distance decides: C's edge is 7 away and D's is 23.
    EXPECT_EQ(c.Get(), pm->CalculateNearestTerrain(Vector3(52.0f, 0.0f, 0.0f)).Get());
    QZ_PhysicsManager::RefList<QZ_Terrain> overlapping;
    // The quad is 15 wide around 12.5 and so runs exactly from 5 to 20. Touching an edge counts as
    // overlapping.
    pm->CalculateOverlappingTerrains(QZ_Quad(Vector3(12.5f, 0.0f, 0.0f), 15.0f, 1.0f), overlapping);
    EXPECT_EQ(2, overlapping->Count()) << "edges touch A (5) and B (20)";
    // The point asked about is the manager's own position, so the offset between them is zero and
    // cannot supply the direction expected here.
    EXPECT_EQ(Vector3(0.0f, 0.0f, -1.0f), pm->CalculateRaycastDirection(pm->get_transform()->get_position()));
}

TEST(TerrainConnections, APointOnASharedEdgeBelongsToTheCurrentTerrainElseTheFirstRegistered)
{
    TerrainScene scene;
    const Vector2 size(10.0f, 10.0f);
    Ref<QZ_Terrain> a = scene.AddTerrain("A", kSmall, Vector3(0.0f, 0.0f, 0.0f), size);
    Ref<QZ_Terrain> f = scene.AddTerrain("F", kSmall, Vector3(10.0f, 0.0f, 0.0f), size);
    scene.StartLevel();
    Ref<QZ_PhysicsManager> pm = scene.world.physics;
    const Vector3 edge(5.0f, 0.0f, 0.0f);
    Vector2 pixel;
    // Chosen by id, because the scene may register F before A.
    const Ref<QZ_Terrain> firstRegistered = a->id < f->id ? a : f;
    EXPECT_EQ(firstRegistered.Get(), pm->CalculateCurrentTerrain(edge, nullptr, pixel).Get());
    // With a terrain passed as current the shared edge goes to that one, so the answer does not
    // flip between neighbours while the point stays on the edge.
    EXPECT_EQ(f.Get(), pm->CalculateCurrentTerrain(edge, f, pixel).Get());
    EXPECT_EQ(Vector2(0.0f, 2.0f), pixel) << "F's left column";
    // The edge is 10 units from A's left side, and 10 / 2.5 = 4, while A's columns run from 0 to
    // 3.
    EXPECT_EQ(a.Get(), pm->CalculateCurrentTerrain(edge, a, pixel).Get());
    EXPECT_EQ(Vector2(4.0f, 2.0f), pixel) << "one past A's last column: callers clamp";

    // The point one pixel beyond A's right edge lands on F's column 0; beyond F's it is clamped.
    TerrainPosition p(4, 2, a->GetTextureReader(), -1);
    // Column 4 of A carries over to the neighbour's reader. F has no terrain to its right, so the
    // same column there falls back to 3 in F's own reader.
    const TerrainPosition moved = a->CalculateProperTerrainPositions(p);
    EXPECT_EQ(f->GetTextureReader(), moved.reader);
    EXPECT_EQ(0, moved.x);
    TerrainPosition beyond(4, 2, f->GetTextureReader(), -1);
    const TerrainPosition clamped = f->CalculateProperTerrainPositions(beyond);
    EXPECT_EQ(f->GetTextureReader(), clamped.reader);
    EXPECT_EQ(3, clamped.x);
}

TEST(TerrainSlots, ReadersFollowTheNearestTerrainsAndKeepTheMapsTheyShare)
{
    // The callback sets the slot count on the manager while the scene is being built, ahead of
    // InitializeLevel. Four slots for eight terrains force the slots to be reused.
    TerrainScene scene([](TerrainScene& s) { s.world.physics->orvexEditor_Size = 4; });
    std::vector<Ref<QZ_Terrain>> chain;
    for (int i = 0; i < 8; i++)
        chain.push_back(scene.AddTerrain("T" + std::to_string(i), kSmall, Vector3(35.0f * float(i), 0.0f, 0.0f),
                                         Vector2(30.0f, 30.0f))); // 5 apart; second neighbours 40 apart
    Ref<QZ_PhysicsManager> pm = scene.world.physics;
    pm->InitializeLevel();
    // In registration order (the scene's order): the line read from its first registered end.
    std::sort(chain.begin(), chain.end(),
              [](const Ref<QZ_Terrain>& a, const Ref<QZ_Terrain>& b) { return a->id < b->id; });
    ASSERT_EQ(4, pm->GetTextureReaderCount());
    // The list begins with the terrain itself and ends at the four slots. From 4 come its
    // neighbours 3 and 5, then 2 through 3, and 6 no longer fits.
    EXPECT_EQ((std::vector<Ref<QZ_Terrain>>{chain[0], chain[1], chain[2], chain[3]}), Nearest(chain[0]));
    EXPECT_EQ((std::vector<Ref<QZ_Terrain>>{chain[4], chain[3], chain[5], chain[2]}), Nearest(chain[4]))
        << "breadth first: the terrain, its neighbours, then theirs";

    pm->ReAllocateTerrainTextureReaders(Nearest(chain[0]));
    // Reads all four in full, so that the check on the kept slots below starts from finished maps.
    for (int i = 0; i < 4; i++)
        chain[size_t(i)]->ForceLoadEntireTerrain();
    TerrainTextureReader* kept2 = chain[2]->GetTextureReader();
    TerrainTextureReader* kept3 = chain[3]->GetTextureReader();
    // The picture is not red at this pixel, so reading the slot again would wipe the mark out.
    // That it survives proves the map was left alone.
    kept2->SetTerrainColor(1, 1, TerrainColor::Red); // a mark in the map

    pm->ReAllocateTerrainTextureReaders(Nearest(chain[4]));
    // The lists for 0 and 4 share terrains 2 and 3. The slots of 0 and 1 are the ones given up,
    // and 4 and 5 take them over.
    EXPECT_EQ(nullptr, chain[0]->GetTextureReader()) << "freed: its map is gone";
    EXPECT_EQ(nullptr, chain[1]->GetTextureReader());
    EXPECT_EQ(kept2, chain[2]->GetTextureReader());
    EXPECT_EQ(kept3, chain[3]->GetTextureReader());
    EXPECT_TRUE(chain[2]->IsReaded());
    EXPECT_EQ(TerrainColor::Red, kept2->GetTerrainColor(1, 1)) << "a kept slot is not read again";
    for (int i : {4, 5})
    {
        ASSERT_NE(nullptr, chain[size_t(i)]->GetTextureReader());
        // A slot that changes hands only starts reading here. It already carries the new terrain's
        // id, although its map is not finished.
        EXPECT_EQ(TerrainReaderState::ReadingTexture, chain[size_t(i)]->GetTextureReader()->GetCurrentState());
        EXPECT_EQ(chain[size_t(i)]->id, chain[size_t(i)]->GetTextureReader()->GetTerrainId());
    }
}

TEST(TerrainSlots, ThePlayerReachingAnotherTerrainMovesTheSlotsAroundItAndReadsItAtOnce)
{
    // Two slots are enough for the player's terrain and one neighbour, so T0, two places away from
    // T2, can never hold one.
    TerrainScene scene([](TerrainScene& s) { s.world.physics->orvexEditor_Size = 2; });
    std::vector<Ref<QZ_Terrain>> chain;
    for (int i = 0; i < 4; i++)
        chain.push_back(scene.AddTerrain("T" + std::to_string(i), kSmall, Vector3(35.0f * float(i), 0.0f, 0.0f),
                                         Vector2(30.0f, 30.0f)));
    Ref<QZ_PhysicsManager> pm = scene.world.physics;
    pm->InitializeLevel();
    Ref<QZ_LogicBorn> born = scene.world.MakeBorn("Born");
    scene.world.world->SetBorn(born, BornType::Born);
    // Placing the body is how it learns the terrain under it.
    const auto body = born->GetBornPhysics();

    // The last terrain ends at 120, so 200 is past the whole chain and lastTerrainId keeps its
    // starting value of -1.
    body->SetPositionWithoutDetectingCollisions(Vector3(200.0f, 0.0f, 0.0f)); // on no terrain: nothing moves
    pm->UpdateDynamicTerrainLoading();
    EXPECT_EQ(-1, pm->lastTerrainId);

    // T2 is 30 wide around 70 and spans 55 to 85, so both 72 here and 75 further down lie on it.
    body->SetPositionWithoutDetectingCollisions(Vector3(72.0f, 3.0f, 0.0f)); // on T2
    pm->UpdateDynamicTerrainLoading();
    EXPECT_EQ(chain[2]->id, pm->lastTerrainId);
    EXPECT_TRUE(chain[2]->IsReaded()) << "read in full, not step by step";
    EXPECT_NE(nullptr, chain[2]->GetTextureReader());
    EXPECT_EQ(nullptr, chain[0]->GetTextureReader()) << "two slots: T2 and one neighbour";
    TerrainTextureReader* kept = chain[2]->GetTextureReader();

    body->SetPositionWithoutDetectingCollisions(Vector3(75.0f, -4.0f, 0.0f)); // still T2: the slots stay
    // The mark shows that a move within one terrain neither hands out the slots anew nor reads the
    // map again.
    kept->SetTerrainColor(0, 0, TerrainColor::Red);
    pm->UpdateDynamicTerrainLoading();
    EXPECT_EQ(kept, chain[2]->GetTextureReader());
    EXPECT_EQ(TerrainColor::Red, kept->GetTerrainColor(0, 0));
}

TEST(TerrainSlots, ACheckpointReturnReadsTheFirstPreloadedTerrainsInFullAndSlotsStayEmptyWithoutTerrains)
{
    // The number of preloaded terrains is set apart from the number of slots: two are read at once
    // on a return, while the others with a slot wait for the loading steps.
    TerrainScene scene([](TerrainScene& s) { s.world.physics->orvexEditor_Preloaded = 2; });
    std::vector<Ref<QZ_Terrain>> chain;
    for (int i = 0; i < 4; i++)
        chain.push_back(scene.AddTerrain("T" + std::to_string(i), kSmall, Vector3(35.0f * float(i), 0.0f, 0.0f),
                                         Vector2(30.0f, 30.0f)));
    Ref<QZ_PhysicsManager> pm = scene.world.physics;
    pm->InitializeLevel();
    EXPECT_EQ(4, chain[3]->GetNearestTerrains()->Count()) << "six slots, four terrains";
    Ref<QZ_LogicCheckPoint> checkpoint = scene.world.MakeWith<QZ_LogicCheckPoint>("checkpoint");
    // T3 is at the end of the chain, so its list runs T3, T2, T1, T0. The first two are the
    // preloaded ones.
    checkpoint->get_transform()->set_position(Vector3(106.0f, 0.0f, 0.0f)); // on T3
    scene.world.world->currentCheckPoint = checkpoint;
    pm->ReturnToLastCheckPoint();
    EXPECT_EQ(chain[3]->id, pm->lastTerrainId);
    EXPECT_EQ(chain[3].Get(), pm->lastTerrainPainted.Get());
    EXPECT_TRUE(pm->firstTouch);
    EXPECT_TRUE(chain[3]->IsReaded());
    EXPECT_TRUE(chain[2]->IsReaded()) << "the second of the list";
    EXPECT_FALSE(chain[1]->IsReaded()) << "given a slot, read later";
    EXPECT_NE(nullptr, chain[1]->GetTextureReader());
    int empty = 0;
    // Four terrains fill four of the six slots, and the remaining two must report themselves
    // empty.
    for (int32_t i = 0; i < pm->GetTextureReaderCount(); i++)
        empty += pm->GetTextureReader(i)->IsEmpty() ? 1 : 0;
    EXPECT_EQ(2, empty);

    // Nearest lists are cut at the cache size.
    pm->terrainCacheSize = 1;
    // The list has to be built again for the new size to show. With room for one, only the terrain
    // itself is left.
    chain[1]->PrecalculateNearestTerrains();
    EXPECT_EQ((std::vector<Ref<QZ_Terrain>>{chain[1]}), Nearest(chain[1]));
}

TEST(TerrainBudget, ReadingStopsWhenTheFrameIsSpentAndTheBudgetAdaptsPerWindowOfSamples)
{
    TerrainScene scene;
    Ref<QZ_Terrain> t = scene.AddTerrain("T", kSmall, Vector3(0.0f, 0.0f, 0.0f), Vector2(10.0f, 10.0f));
    Ref<QZ_PhysicsManager> pm = scene.world.physics;
    pm->InitializeLevel();
    OrvexEngine::Application::set_targetFrameRate(30);
    // The budget is worked out from the target less 3: 30 gives a lowest rate of 27, so 1/27 s,
    // about 0.037 s, for a frame.
    pm->InitFrameRateVars();
    EXPECT_FLOAT_EQ(27.0f, pm->currentMinFramerate);
    EXPECT_FLOAT_EQ(1.0f / 27.0f, pm->maxTimePerFrame);

    const struct
    {
        // The windows build on one another, so their order matters: the rate goes 27, 28, 29,
        // stays at 29, drops to 28 and is put back to 27.
        int couldOf100; // samples that had to read and could
        bool allRead;
        float minFramerate;
        float ratio;
        const char* what;
    } windows[] = {
        {100, false, 28.0f, 1.0f, "readers found time in every frame: a shorter budget"},
        {100, false, 29.0f, 1.0f, "and again"},
        {50, false, 29.0f, 0.5f, "half: unchanged"},
        {10, false, 28.0f, 0.1f, "readers starved: a longer budget"},
        {0, true, 27.0f, -1.0f, "all read: back to target - 3, no ratio"},
    };
    for (const auto& w : windows)
    {
        // One window is 100 samples, and the first couldOf100 of them report that reading was
        // possible. The checks follow the last sample, when the ratio is known.
        for (int i = 0; i < 100; i++)
            pm->UpdateFrameRateVars(i < w.couldOf100, w.allRead);
        EXPECT_FLOAT_EQ(w.minFramerate, pm->currentMinFramerate) << w.what;
        EXPECT_FLOAT_EQ(1.0f / w.minFramerate, pm->maxTimePerFrame) << w.what;
        EXPECT_FLOAT_EQ(w.ratio, pm->readRatio) << w.what;
    }

    // The budget runs from the end of the previous loading step.
    pm->UpdateFrameRateVars(true, true);
    // After 0.02 s there is still time within 0.037 s, but after 0.04 s the budget is spent.
    scene.clock.Advance(0.02);
    EXPECT_TRUE(pm->CanContinueReading());
    scene.clock.Advance(0.02);
    EXPECT_FALSE(pm->CanContinueReading());
    std::vector<Ref<QZ_Terrain>> only = {t};
    pm->ReAllocateTerrainTextureReaders(only);
    pm->UpdateDynamicTerrainLoading();
    // The terrain already has its reader at this point, so a row position of 0 means that the call
    // did not read at all.
    EXPECT_EQ(0, t->GetTextureReader()->whereImY) << "no step once the frame's time is spent";
    pm->UpdateDynamicTerrainLoading(); // the loading step just ended: a fresh budget on a clock that stands still
    EXPECT_TRUE(t->IsReaded());

    // Targets of 3 or less leave no budget of their own: the default one, never zero or negative.
    for (int target : {3, 2, 0})
    {
        // Less 3, these targets would give a rate of 0, -1 and -3, and so a division by zero or a
        // negative time.
        OrvexEngine::Application::set_targetFrameRate(target);
        pm->InitFrameRateVars();
        EXPECT_FLOAT_EQ(QZ_PhysicsManager::kDefaultMaxTimePerFrame, pm->maxTimePerFrame) << target;
        // The later updates must keep to the default as well, since they also return to the target
        // less 3 once all is read.
        pm->UpdateFrameRateVars(false, true);
        EXPECT_FLOAT_EQ(QZ_PhysicsManager::kDefaultMaxTimePerFrame, pm->maxTimePerFrame) << target;
    }
    // The target is set through a static call and does not belong to the scene, so the last value
    // of 0 would otherwise carry over into later tests.
    OrvexEngine::Application::set_targetFrameRate(30);
}

TEST(TerrainLevel, APictureLargerThanASlotIsRefusedAtLevelStartByNameAndNeverRead)
{
    // The limit applies to each side on its own: the picture of 10 by 2 has only 20 pixels, but
    // its width is over 8.
    TerrainScene scene([](TerrainScene& s) { s.world.physics->maxTerrainTextureSize = 8; });
    Ref<QZ_Terrain> ok = scene.AddTerrain("fits", kSmall, Vector3(0.0f, 0.0f, 0.0f), Vector2(10.0f, 10.0f));
    Ref<QZ_Terrain> big =
        scene.AddTerrain("big", {"..........", "##########"}, Vector3(15.0f, 0.0f, 0.0f), Vector2(10.0f, 10.0f));
    // Has to exist before StartLevel, as the message is written while the level starts.
    PreLogCapture log;
    scene.StartLevel();
    EXPECT_TRUE(log.Contains(
        "Terrain 'big': its picture of 10x2 pixels is larger than the largest terrain picture (8 a side); it is never "
        "read"));
    EXPECT_EQ(nullptr, big->GetTextureReader());
    EXPECT_FALSE(big->IsReaded());
    EXPECT_TRUE(ok->IsReaded()) << "the others are read";
    // The gap between the two is 5 units, within the border, so the refused terrain still counts
    // as a neighbour although it has no reader.
    EXPECT_EQ(1, ok->terrainConnections->Count()) << "it is still a terrain of the level";
}
