/*
 * Drives generators, receivers and trails over a small painted field to check when electricity
 * connects, when it is cut and how much work a frame may spend. A scene is built first, then pairs
 * are placed, then yellow is painted, and only then are frames stepped. Stepping lets each
 * generator expand its search under a budget shared through the physics manager, and a found path
 * moves from the search into the receiver's trail. Some tests skip the frames and call the search
 * or the trail directly, so they set the generator's flags themselves.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Creatures/QZ_EnergyPoint.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/PriorityQueue.h"
#include "Game/Terrain/QZ_PaintElectricity.h"
#include "Game/Terrain/QZ_PathfindingModule.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Transform.h"

using namespace TerrainTesting;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace ElectricityTestsDetail
{
struct Number
{
    // The queue's placeholder is a default-constructed element, so -1 marks it; the values a test
    // enqueues must differ from it to be told apart.
    int v = -1;
    bool Equals(const Number& o) const { return v == o.v; }
    int CompareTo(const Number& o) const { return v < o.v ? -1 : (v == o.v ? 0 : 1); }
};

// 64 x 16 pixels on as many units: ground below row 8, empty above.
std::vector<std::string> FieldArt()
{
    // Art rows run from the top down while pixel y runs up from the bottom: the first string is y
    // = 15 and the last is y = 0, so the eight '#' rows are y 0 to 7.
    std::vector<std::string> rows(8, std::string(64, '.'));
    for (int i = 0; i < 8; i++)
        rows.push_back(std::string(64, '#'));
    return rows;
}

// A level of one field, energy points on it, small areas (6 units) and small trail quads.
class ElectricityScene
{
public:
    // The points are made before StartLevel, so they already exist when the level starts. They
    // have no useful position until Place is called for their pair.
    explicit ElectricityScene(int pairs = 1)
        : scene(
              [](TerrainScene& s)
              {
                  // Painting and erasing both use a 4 x 4 stamp, small against the 64 x 16 field,
                  // so a single erase can cut a stripe without clearing the areas at its ends.
                  s.world.brush->brushWidth = 4;
                  s.world.brush->brushHeight = 4;
                  s.world.brush->eraserWidth = 4;
                  s.world.brush->eraserHeight = 4;
              })
    {
        // A centre of (32, 8) with a size of 64 x 16 puts the lower left corner at world (0, 0),
        // so world units and pixels share the same numbers. Place and the quads in the tests rely
        // on this.
        field = scene.AddTerrain("field", FieldArt(), Vector3(32.0f, 8.0f, 0.0f), Vector2(64.0f, 16.0f));
        for (int i = 0; i < pairs; i++)
        {
            generators.push_back(scene.world.MakeWith<QZ_EnergyGenerator>("generator" + std::to_string(i)));
            receivers.push_back(scene.world.MakeWith<QZ_EnergyReciever>("receiver" + std::to_string(i)));
        }
        scene.StartLevel();
        scene.world.physics->SetElectricityCanBeCut(true);
    }
    // Puts a pair on pixels and makes it ready, as the level's logic start does.
    void Place(int pair, Vector2 generatorPixel, Vector2 receiverPixel)
    {
        Ref<QZ_EnergyGenerator> g = generators[size_t(pair)];
        Ref<QZ_EnergyReciever> r = receivers[size_t(pair)];
        // The half unit aims at the middle of the pixel: pixel (8, 6) becomes world (8.5, 6.5),
        // away from the edge where rounding could pick a neighbour.
        g->get_transform()->set_position(Vector3(generatorPixel.x + 0.5f, generatorPixel.y + 0.5f, 0.0f));
        r->get_transform()->set_position(Vector3(receiverPixel.x + 0.5f, receiverPixel.y + 0.5f, 0.0f));
        for (const Ref<QZ_EnergyPoint>& p : {Ref<QZ_EnergyPoint>(g.Get()), Ref<QZ_EnergyPoint>(r.Get())})
        {
            p->Initialize();
            p->Reset();
        }
        // The sizes are set after Initialize and Reset, so these values hold whatever those two
        // calls do.
        g->widthQuadGenerator = g->heightQuadGenerator = 6;
        r->widthQuadReciever = r->heightQuadReciever = 6;
        r->paintElectricity->quadSize = 2.0f;
        // Without random offsets a quad of size 2 has exact corners: the one centred on (40, 6)
        // spans 39 to 41 by 5 to 7, which the cut checks depend on.
        r->paintElectricity->quadPositionRandomize = 0.0f;
        // Each generator gets a single destination, the receiver of its own pair, so one failed
        // search ends its whole cycle.
        g->canReach = ScriptRuntime::ArrayRef<Ref<QZ_EnergyReciever>>::New(1);
        g->canReach[0] = r;
    }
    // A yellow stroke along a row, stamped every pixel.
    void Stripe(int y, int x0, int x1)
    {
        scene.Select(TerrainColor::Yellow);
        // PaintLine takes these two as arguments; their values are not read afterwards.
        bool touched = false;
        TerrainColor sprite = TerrainColor::Yellow;
        field->PaintLine(x0, y, x1, y, touched, sprite);
    }
    // One frame of the generators' steps under the shared budget; the frame count it took to connect.
    int FramesUntilConnected(int pair, int limit = 200)
    {
        // Frames are counted from 1 within this call, and -1 means the limit passed without a
        // connection. Work done by earlier calls is kept, so a pair that is already connected
        // still runs one frame and gives 1.
        for (int frame = 1; frame <= limit; frame++)
        {
            scene.world.physics->UpdateYellowPaintingsStuff();
            // All generators step, not just the one waited for, and in list order, so an earlier
            // one takes its share of the budget first.
            for (const Ref<QZ_EnergyGenerator>& g : generators)
                g->UpdateState();
            if (receivers[size_t(pair)]->IsConnected())
                return frame;
        }
        return -1;
    }

    // Declared first, so it is destroyed last: the references below are released while the scene
    // still exists.
    TerrainScene scene;
    Ref<QZ_Terrain> field;
    std::vector<Ref<QZ_EnergyGenerator>> generators;
    std::vector<Ref<QZ_EnergyReciever>> receivers;
};
} // namespace ElectricityTestsDetail
using namespace ElectricityTestsDetail;

TEST(ElectricitySearch, TheQueueKeepsTheLeastFirstBehindItsPlaceholder)
{
    PriorityQueue<Number> queue;
    EXPECT_EQ(0, queue.Count());
    EXPECT_EQ(-1, queue.Peek().v) << "the default value when empty";
    for (int v : {5, 3, 8, 1, 9, 2, 7})
        queue.Enqueue(Number{v});
    EXPECT_EQ(7, queue.Count());
    EXPECT_TRUE(queue.Contains(Number{-1})) << "the placeholder counts";
    std::vector<int> order;
    // Count leaves the placeholder out, so it reaches 0 with the placeholder still inside and the
    // loop never dequeues it. The same rule makes Count -1 after Clear, until Remake puts the
    // placeholder back.
    while (queue.Count() > 0)
        order.push_back(queue.Dequeue().v);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 5, 7, 8, 9}), order);
    queue.Clear();
    EXPECT_EQ(-1, queue.Count()) << "the placeholder went too";
    queue.Remake();
    EXPECT_EQ(0, queue.Count());
}

TEST(ElectricityPaint, ATrailHasTwoQuadsPerPositionAndThreeMoreAndIsClearedWhenCut)
{
    ElectricityScene e;
    e.Place(0, Vector2(8, 6), Vector2(50, 6));
    Ref<QZ_PaintElectricity> trail = e.receivers[0]->paintElectricity;
    TerrainTextureReader* reader = e.field->GetTextureReader();
    for (int n : {1, 2, 5})
    {
        // Clearing keeps the quad counts of the rounds from adding up. The last round's trail,
        // five positions from x = 40 down to 32, stays for the checks after the loop.
        trail->ClearGeometry();
        std::vector<TerrainPosition> path;
        for (int i = 0; i < n; i++)
            path.emplace_back(40 - 2 * i, 6, reader, -1);
        trail->SetElectricityPath(path, Vector3(50, 6, 0), Vector3(8, 6, 0), -3.0f);
        EXPECT_TRUE(path.empty()) << "the caller's path is emptied";
        // One, two and five positions give 5, 7 and 13 quads.
        EXPECT_EQ(n == 1 ? 5 : 2 * n + 3, trail->GetQuadCount()) << n << " positions";
    }
    // Path quads first at depth -3, then at -3 + 0.00001 per position.
    EXPECT_FLOAT_EQ(-3.0f, trail->CornerVertex(0).z);
    // A quad takes six vertices, so index 18 begins the fourth quad. The depth step of 0.00001 is
    // about 42 float steps near 3, well beyond the 4 that EXPECT_FLOAT_EQ forgives, so a missing
    // offset would be noticed.
    EXPECT_FLOAT_EQ(-3.0f + 0.00001f, trail->CornerVertex(3 * 6).z) << "the second position's path quad";
    EXPECT_EQ(TerrainColor::Red, trail->GetColor());

    EXPECT_FALSE(trail->CheckIfPathHasBeenDisconnectedOutside(QZ_Quad(Vector3(32, 6, 0), 60.0f, 10.0f)))
        << "a kept area holding the whole trail";
    // This area spans 4.5 to 5.5 by 13.5 to 14.5, well above the trail, so nothing is cut and all
    // 13 quads remain.
    EXPECT_FALSE(trail->CheckIfPathHasBeenDisconnected(QZ_Quad(Vector3(5, 14, 0), 1.0f, 1.0f)));
    EXPECT_EQ(13, trail->GetQuadCount());
    // A single corner of the quad at (40, 6) (corner (39, 5)) inside the erased area.
    EXPECT_TRUE(trail->CheckIfPathHasBeenDisconnected(QZ_Quad(Vector3(38.5f, 4.5f, 0), 1.0f, 1.0f)));
    EXPECT_TRUE(trail->IsEmpty());
    EXPECT_FALSE(trail->CheckIfPathHasBeenDisconnected(QZ_Quad(Vector3(32, 6, 0), 60.0f, 10.0f))) << "empty";
    // An empty trail has nothing to lose, so this gives false even though the kept area would
    // leave out everything the trail used to cover.
    EXPECT_FALSE(trail->CheckIfPathHasBeenDisconnectedOutside(QZ_Quad(Vector3(0, 0, 0), 1.0f, 1.0f)));
}

TEST(ElectricitySearch, AStripeConnectsWithinOneFrameForEveryFiveExpansionsAndAnEraseDisconnects)
{
    ElectricityScene e;
    e.Place(0, Vector2(8, 6), Vector2(50, 6));
    e.Stripe(5, 2, 60);
    const int frames = e.FramesUntilConnected(0);
    ASSERT_LT(0, frames) << "the painted stripe joins both areas";
    const PathfindingTerrain& search = *e.generators[0]->pathfindingTerrain;
    const int expansions = int(search.closedList.size());
    // The division rounds up, because a last, partly used frame still counts: 12 expansions would
    // take (12 + 4) / 5 = 3 frames.
    EXPECT_EQ((expansions + 4) / 5, frames) << expansions << " expansions, five a frame";
    EXPECT_TRUE(e.generators[0]->IsConnected());
    EXPECT_EQ(e.generators[0]->GetInstanceID(), e.receivers[0]->currentConnectedGeneratorId);
    // The trail takes the path (emptying it): 2n + 3 quads for n cells two pixels apart over 30 or more pixels.
    const int quads = e.receivers[0]->paintElectricity->GetQuadCount();
    // 2n + 3 is odd for any n, and (quads - 3) / 2 gives n back: 33 quads would mean 15 cells.
    EXPECT_EQ(1, quads % 2);
    EXPECT_LE(15, (quads - 3) / 2);
    EXPECT_TRUE(search.closedFinishList.empty()) << "handed to the receiver's trail";

    // Erasing 4 pixels across the stripe halfway cuts it.
    e.scene.Select(TerrainColor::Black);
    e.scene.Stamp(e.field, 30, 5, TerrainColor::Black, false);
    EXPECT_FALSE(e.receivers[0]->IsConnected()) << "the trail was touched by the erased area";
    EXPECT_TRUE(e.receivers[0]->paintElectricity->IsEmpty());
    EXPECT_TRUE(e.generators[0]->haveAPendingPathfind) << "the generator searches again";
    // Sixty frames at five expansions each allow 300, enough for the search to run out of yellow
    // on its side of the gap; -1 is the frame limit being reached.
    EXPECT_EQ(-1, e.FramesUntilConnected(0, 60)) << "no path across the gap";
    EXPECT_FALSE(e.generators[0]->haveAPendingPathfind) << "its cycle ended without a path";
}

TEST(ElectricitySearch, GeneratorsShareOneBudgetOfExpansionsPerFrame)
{
    ElectricityScene e(2);
    e.Place(0, Vector2(8, 6), Vector2(30, 6));
    e.Place(1, Vector2(36, 6), Vector2(58, 6));
    e.Stripe(5, 2, 62);
    e.scene.world.physics->UpdateYellowPaintingsStuff();
    // The generators are stepped by hand here, so the budget can be read between them: the first
    // spends all five and leaves none for the second.
    e.generators[0]->UpdateState();
    EXPECT_EQ(5, e.scene.world.physics->GetNumberOfYellowIterationsThisFrame());
    e.generators[1]->UpdateState();
    EXPECT_TRUE(e.generators[1]->currentPathFinding) << "its search started";
    EXPECT_TRUE(e.generators[1]->pathfindingTerrain->closedList.empty()) << "but got no expansion this frame";
    EXPECT_EQ(5, e.scene.world.physics->GetNumberOfYellowIterationsThisFrame());
    const int first = e.FramesUntilConnected(0);
    // The previous call stepped both generators, so this counts only the frames still needed after
    // the first connected.
    const int second = e.FramesUntilConnected(1);
    EXPECT_LT(0, first);
    EXPECT_LT(0, second) << "the second connects once the first needs no more";
}

TEST(ElectricitySearch, SearchesEndAtOnceWithoutYellowOnEitherBorder)
{
    ElectricityScene e;
    e.Place(0, Vector2(8, 6), Vector2(50, 6));
    Ref<QZ_EnergyGenerator> g = e.generators[0];
    TerrainTextureReader* reader = e.field->GetTextureReader();
    PathfindingTerrain& search = *g->pathfindingTerrain;
    // The flag is raised by hand because the search is restarted directly, not through
    // UpdateState; otherwise its being false afterwards would prove nothing.
    g->currentPathFinding = true;
    // The same reader is passed twice because both points lie on one terrain.
    search.RestartPathfinding(8, 6, 50, 6, reader, reader, 6, 6, 6, 6);
    EXPECT_FALSE(g->currentPathFinding) << "no yellow around the generator: ended as not found";
    EXPECT_EQ(0, g->currentPathFindingDestination) << "its only destination tried: the cycle is over";

    // The stripe reaches the generator's area around x = 8 but stops far short of the receiver's
    // around x = 50.
    e.Stripe(5, 2, 20); // yellow around the generator only
    g->currentPathFinding = true;
    g->haveAPendingPathfind = true;
    search.RestartPathfinding(8, 6, 50, 6, reader, reader, 6, 6, 6, 6);
    EXPECT_FALSE(g->currentPathFinding) << "the receiver's border holds no yellow";
    EXPECT_FALSE(search.targetCell.empty()) << "the targets are filled all the same";
    EXPECT_TRUE(search.closedList.empty()) << "no expansion was spent";
}

TEST(ElectricitySearch, EachSearchHasItsOwnInsertionBudget)
{
    ElectricityScene e;
    e.Place(0, Vector2(8, 6), Vector2(50, 6));
    Ref<QZ_EnergyGenerator> g = e.generators[0];
    TerrainTextureReader* reader = e.field->GetTextureReader();
    PathfindingTerrain& search = *g->pathfindingTerrain;
    e.Stripe(5, 2, 24);  // around the generator
    e.Stripe(5, 44, 60); // around the receiver, apart
    // No new frame is opened in this test, so the shared frame limit is lifted out of the way and
    // only the search's own limit can stop it.
    e.scene.world.physics->maxYellowIterationsPerFrame = 1 << 20;
    // The first search exhausts its yellow and fails; the second must not inherit its insertions.
    search.RestartPathfinding(8, 6, 50, 6, reader, reader, 6, 6, 6, 6);
    while (search.DoNextPathFindingStep())
        ;
    const int firstInsertions = search.actualIterations;
    ASSERT_LT(40, firstInsertions);
    EXPECT_FALSE(e.receivers[0]->IsConnected());
    // If the first search made 50 insertions the limit is 60. A count carried over would leave 10,
    // too few to cross from x = 11 to 47 in steps of 2, while a fresh count has room.
    search.maxIterations = firstInsertions + 10; // enough for the path, not for both searches
    e.Stripe(5, 24, 44);
    g->currentPathFindingDestination = 0;
    search.RestartPathfinding(8, 6, 50, 6, reader, reader, 6, 6, 6, 6);
    EXPECT_EQ(0, search.actualIterations) << "the count starts again";
    int result = PathfindingTerrain::kPaused;
    // Stepping the iteration directly returns the result without ending the search for the
    // generator, so the path can be examined before SetPathFindingEnded below hands it over.
    while ((result = search.DoNextPathFindingIteration()) == PathfindingTerrain::kPaused)
        ;
    ASSERT_EQ(PathfindingTerrain::kPathFound, result) << "the later search is not cut short into a false no-path";
    EXPECT_EQ(-1, search.closedFinishList.back().parent) << "the path ends with a start cell";
    bool startsAtTarget = false;
    for (const TerrainPosition& t : search.targetCell)
        startsAtTarget |= t.Equals(search.closedFinishList.front());
    EXPECT_TRUE(startsAtTarget) << "and starts with the reached target";
    // The path is stored from target to start. The distance is the sum of both axes, so a straight
    // step of two pixels gives 2 and a diagonal one would give 4.
    for (size_t i = 1; i < search.closedFinishList.size(); i++)
        EXPECT_EQ(2, std::abs(search.closedFinishList[i].x - search.closedFinishList[i - 1].x) +
                         std::abs(search.closedFinishList[i].y - search.closedFinishList[i - 1].y))
            << "neighbours on the grid of 2";
    g->SetPathFindingEnded(true);
    EXPECT_TRUE(e.receivers[0]->IsConnected());
}

TEST(ElectricityPaint, ErasingOutsideAKeptAreaCutsATrailOnlyWhenTheAreaLeavesPartOfItOut)
{
    ElectricityScene e;
    e.Place(0, Vector2(8, 6), Vector2(50, 6));
    e.Stripe(5, 2, 60);
    ASSERT_LT(0, e.FramesUntilConnected(0));
    Ref<QZ_PhysicsManager> pm = e.scene.world.physics;
    // An earlier erase of other paint, away from the trail, leaves its own quad on the terrain.
    e.scene.Stamp(e.field, 10, 0, TerrainColor::Blue);
    e.scene.Select(TerrainColor::Black);
    ASSERT_LT(0, e.scene.Stamp(e.field, 10, 0, TerrainColor::Black, false));
    ASSERT_TRUE(e.receivers[0]->IsConnected()) << "that erase missed the trail";

    // The cases share one trail and run in this order: the cutting case must come last, since
    // nothing reconnects the trail between them.
    const struct
    {
        QZ_Quad kept;
        bool connected;
        const char* what;
    } cases[] = {
        {QZ_Quad(Vector3(32.0f, 8.0f, 0.0f), 64.0f, 16.0f), true, "the whole field kept: the trail with it"},
        {QZ_Quad(Vector3(16.0f, 8.0f, 0.0f), 32.0f, 16.0f), false, "the right half erased: the trail is cut"},
    };
    for (const auto& c : cases)
    {
        pm->RemovePaintingsOutsideQuad(RemovePaintingsMode::Graphics, c.kept, false, false, -1.0f, nullptr, false);
        EXPECT_EQ(c.connected, e.receivers[0]->IsConnected()) << c.what;
    }
}

TEST(ElectricityNetwork, PaintRestartsTheEnabledGeneratorsOfEveryKindTheNetworkFinds)
{
    TerrainScene scene;
    Ref<QZ_EnergyGenerator> plain = scene.world.MakeWith<QZ_EnergyGenerator>("plain");
    Ref<QZ_EnergyGeneratorSparks> sparks = scene.world.MakeWith<QZ_EnergyGeneratorSparks>("sparks");
    Ref<QZ_EnergyGenerator> off = scene.world.MakeWith<QZ_EnergyGenerator>("off");
    Ref<QZ_EnergyReciever> receiver = scene.world.MakeWith<QZ_EnergyReciever>("receiver");
    scene.StartLevel();
    const QZ_PathfindingModule* network = scene.world.physics->GetPathfindingModule();
    ASSERT_NE(nullptr, network);
    EXPECT_EQ(3u, network->generators.size()) << "a kind of generator was left out";
    ASSERT_EQ(1u, network->recievers.size());
    EXPECT_EQ(Ref<QZ_EnergyNode>(receiver), network->recievers[0]);

    // The sparks generator is held through its base type, so all three go through the same calls.
    const Ref<QZ_EnergyGenerator> all[] = {plain, Ref<QZ_EnergyGenerator>(sparks), off};
    for (const Ref<QZ_EnergyGenerator>& g : all)
    {
        g->Enable();
        // Cleared after Enable, so a flag seen set later can only come from the refresh calls
        // below.
        g->haveAPendingPathfind = false;
    }
    off->Disable();
    // With an id only that generator restarts; without one, further down, every enabled generator
    // does. The narrow call has to come first, or plain's flag would already be set.
    scene.world.physics->ActivateRefreshYellow(sparks->GetInstanceID());
    EXPECT_TRUE(sparks->haveAPendingPathfind);
    EXPECT_FALSE(plain->haveAPendingPathfind) << "another generator's search restarted";
    scene.world.physics->ActivateRefreshYellow();
    EXPECT_TRUE(plain->haveAPendingPathfind);
    EXPECT_FALSE(off->haveAPendingPathfind) << "a disabled generator searched";
}
