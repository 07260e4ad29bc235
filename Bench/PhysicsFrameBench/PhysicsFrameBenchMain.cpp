// The game's physics over a read level of two 512 x 512 terrains side by side
// (1024 x 512 pixels, one world unit per pixel): rolling ground, platforms,
// pillars and a roof band.
//   GamePhysicsFrame/N         one physics frame (1/30 s on the test clock) with N awake
//                              10 x 10 bodies walking back and forth over the level;
//                              frame_share is the frame's part of a 33.3 ms frame
//   TerrainQueriesThroughRuns/sides:0  floor queries (falls of 40 pixels) through the
//                              terrain's column and row runs
//   TerrainQueriesThroughRuns/sides:1  side queries (16 pixels left and right, in the air and
//                              on the ground) through the runs
//   TerrainQueriesPixelScan    the baseline: the same queries answered by scanning the code
//                              map pixel by pixel, checked once to give the same answers
//                              (floor: contact and height; sides: free and the stop column)
// The side queries on the ground leave the steepness test out (the code map holds no
// angles), and floor queries that end at a border are left out of the set.
// Report medians of interleaved repetitions and their ratio:
//   orvex_physics_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Physics/Tests/PhysicsTestWorld.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Terrain/TerrainCodes.h"
#include "Game/Terrain/TerrainTextureReader.h"

namespace PhysicsFrameBenchDetail
{
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

constexpr int32_t kSide = 512;
constexpr int32_t kLevelWidth = 2 * kSide;
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kBodySize = 10.0f;

int32_t GroundHeight(int32_t x)
{
    return 120 + int32_t(40.0f * std::sin(float(x) / 60.0f) + 15.0f * std::sin(float(x) / 17.0f));
}

char LevelArt(int32_t x, int32_t y)
{
    if (y < GroundHeight(x) || y >= 480)
        return '#';
    if (x % 256 >= 60 && x % 256 < 160 && y >= 250 && y < 262)
        return '#';
    if (x % 341 < 12 && y < GroundHeight(x) + 60)
        return 'M';
    return '.';
}

// One terrain's art, rows top first, starting at level column x0.
std::vector<std::string> TerrainArt(int32_t x0)
{
    std::vector<std::string> rows;
    for (int32_t y = kSide - 1; y >= 0; y--)
    {
        std::string row(size_t(kSide), '.');
        for (int32_t x = 0; x < kSide; x++)
            row[size_t(x)] = LevelArt(x0 + x, y);
        rows.push_back(row);
    }
    return rows;
}

// The level read in full, with the physics tunables of the physics tests.
struct Level
{
    TerrainTesting::TerrainScene scene{[](TerrainTesting::TerrainScene& s)
                                       { s.world.physics->maxTerrainTextureSize = kLevelWidth; }};
    Ref<QZ_Terrain> terrains[2];

    Level()
    {
        for (int32_t i = 0; i < 2; i++)
            terrains[i] = scene.AddTerrain("Terrain" + std::to_string(i), TerrainArt(i * kSide),
                                           Vector3(float(i * kSide + kSide / 2), float(kSide / 2), 0.0f),
                                           Vector2(float(kSide), float(kSide)));
        scene.StartLevel();
        PhysicsTesting::SetUpPhysics(scene.world);
        scene.world.physics->physicsUpdateRadium = 10000.0f; // every body stays awake
    }
    void Step()
    {
        scene.clock.Frame(kFrame);
        scene.world.physics->UpdatePhysics();
    }
};

// ---- The pixel scan ----------------------------------------------------------------

struct CodeMap
{
    const TerrainCodes::Code* codes;
    int32_t width;
    int32_t height;
    bool Solid(int32_t x, int32_t y) const
    {
        return TerrainCodes::IsSolid(codes[size_t(x) + size_t(y) * size_t(width)]);
    }
};

struct FloorAnswer
{
    bool hit = false;
    int32_t pixelH = 0;
    bool operator==(const FloorAnswer&) const = default;
};

struct SideAnswer
{
    bool free = false;
    int32_t pixelX = 0;
    bool operator==(const SideAnswer&) const = default;
};

// The first row from y0 down to y1 where the footprint meets ground, and the height the
// body is set at: the top of the ground under its centre, or the row itself over a
// shallow gap. `border` tells the floor ended at a border (not answered here).
FloorAnswer ScanFloor(const CodeMap& m, int32_t cx, int32_t y0, int32_t y1, int32_t w, int32_t maxGap, bool& border)
{
    border = false;
    FloorAnswer a;
    const int32_t lx = std::clamp(cx - w / 2, 0, m.width - 1);
    const int32_t rx = std::min(lx + w, m.width - 1);
    int32_t row = y0;
    for (; row >= std::max(y1, 0) && !a.hit; row--)
        for (int32_t x = lx; x <= rx && !a.hit; x++)
            a.hit = m.Solid(x, row);
    if (!a.hit)
        return a;
    row++;
    if (m.Solid(cx, row))
    {
        while (row + 1 < m.height && m.Solid(cx, row + 1))
            row++;
        a.pixelH = row + 1;
        return a;
    }
    int32_t start = row;
    while (start > 0 && !m.Solid(cx, start - 1))
        start--;
    border = row - start >= maxGap;
    a.pixelH = row;
    return a;
}

// Whether the body's box, its bottom on row y, fits in column c: in the air the column
// must be open from y to y + h; on the ground it may stand on a step of at most `step`.
bool ScanColumn(const CodeMap& m, int32_t c, int32_t y, int32_t h, bool onGround, int32_t step)
{
    int32_t from = y;
    if (m.Solid(c, y))
    {
        if (!onGround)
            return false;
        while (from + 1 < m.height && m.Solid(c, from + 1))
            if (++from - y > step)
                return false;
        from++;
    }
    const int32_t to = onGround ? y + h - 1 : y + h;
    if (!onGround && to >= m.height)
        return false;
    for (int32_t r = from; r <= std::min(to, m.height - 1); r++)
        if (m.Solid(c, r))
            return false;
    return true;
}

SideAnswer ScanSide(const CodeMap& m, int32_t dir, int32_t x0, int32_t x1, int32_t y, int32_t hw, int32_t h,
                    bool onGround, int32_t step)
{
    const int32_t e0 = x0 + dir * hw;
    const int32_t e1 = x1 + dir * hw;
    SideAnswer a{true, 0};
    int32_t last = e0 - dir;
    if ((e1 - e0) * dir >= 0)
        for (int32_t c = e0;; c += dir)
        {
            if (c < 0 || c >= m.width)
            {
                last = c < 0 ? 0 : m.width - 1;
                break;
            }
            last = c;
            if (!ScanColumn(m, c, y, h, onGround, step))
            {
                a.free = false;
                break;
            }
            if ((c - e1) * dir >= 0)
                break;
        }
    a.pixelX = last - dir * hw;
    return a;
}

// ---- The queries -------------------------------------------------------------------

struct FloorQuery
{
    int32_t terrain, x, y0, y1;
};
struct SideQuery
{
    int32_t terrain, dir, x0, x1, y;
    bool onGround;
};

struct QuerySet
{
    std::vector<FloorQuery> floors;
    std::vector<SideQuery> sides;
};

// No steepness test: the pixel scan has no angles to compare.
constexpr float kNoSteepness = 1000.0f;

FloorAnswer RunsFloor(const QZ_Terrain& t, const FloorQuery& q, float maxBorder, bool& border)
{
    TerrainColor color;
    float terrainH;
    int32_t angle;
    bool left, right, slideLeft, slideRight;
    Vector2 pixel;
    FloorAnswer a;
    a.hit = t.CheckFloor(q.x, q.y0, q.y1, kBodySize, kBodySize, false, maxBorder, color, terrainH, a.pixelH, angle,
                         left, right, pixel, slideLeft, slideRight);
    border = left || right;
    if (!a.hit)
        a.pixelH = 0;
    return a;
}

SideAnswer RunsSide(const QZ_Terrain& t, const SideQuery& q, float maxAngleHeight)
{
    float terrainX;
    TerrainColor color;
    bool angleCollision, quarter, quarterTop;
    Vector2 pixel;
    SideAnswer a;
    a.free = q.dir > 0
                 ? t.CanAdvanceRight(q.x0, q.x1, q.y, q.onGround, maxAngleHeight, kNoSteepness, kBodySize, kBodySize,
                                     terrainX, a.pixelX, color, angleCollision, quarter, quarterTop, pixel)
                 : t.CanAdvanceLeft(q.x0, q.x1, q.y, q.onGround, maxAngleHeight, kNoSteepness, kBodySize, kBodySize,
                                    terrainX, a.pixelX, color, angleCollision, quarter, quarterTop, pixel);
    return a;
}

struct QueryBench
{
    Level level;
    CodeMap maps[2];
    QuerySet set;
    float maxBorder = 0.0f;
    float maxAngleHeight = 0.0f;
    int32_t footprint = 0; // the floor's footprint width as the terrain takes it
    int32_t halfWidth = 0;
    int32_t height = 0;

    QueryBench()
    {
        maxBorder = float(level.scene.world.physics->maxAngleHeight);
        maxAngleHeight = maxBorder;
        footprint = std::max(int32_t(kBodySize) - 2, 1);
        halfWidth = int32_t(kBodySize * 0.5f + 0.5f);
        height = int32_t(kBodySize + 0.5f);
        for (int32_t i = 0; i < 2; i++)
        {
            const TerrainTextureReader& r = *level.terrains[i]->GetTextureReader();
            maps[i] = CodeMap{r.Codes(), level.terrains[i]->GetWidthInPixels(), level.terrains[i]->GetHeightInPixels()};
        }
        for (int32_t i = 0; i < 2; i++)
            for (int32_t x = 6; x < kSide - 6; x += 5)
            {
                int32_t ground = 0;
                while (maps[i].Solid(x, ground))
                    ground++;
                for (int32_t above : {8, 30})
                {
                    const FloorQuery f{i, x, ground + above, ground + above - 40};
                    bool border = false;
                    RunsFloor(*level.terrains[i], f, maxBorder, border);
                    if (!border)
                        set.floors.push_back(f);
                }
                for (int32_t dir : {1, -1})
                {
                    set.sides.push_back(SideQuery{i, dir, x, x + dir * 16, ground, true});
                    set.sides.push_back(SideQuery{i, dir, x, x + dir * 16, ground + 6, false});
                }
            }
    }

    FloorAnswer Scan(const FloorQuery& q, bool& border) const
    {
        return ScanFloor(maps[q.terrain], q.x, q.y0, q.y1, footprint, int32_t(maxBorder), border);
    }
    SideAnswer Scan(const SideQuery& q) const
    {
        return ScanSide(maps[q.terrain], q.dir, q.x0, q.x1, q.y, halfWidth, height, q.onGround,
                        int32_t(maxAngleHeight));
    }
    // The empty string when the scan gives the runs' answers for every query.
    std::string Mismatch() const
    {
        for (const FloorQuery& q : set.floors)
        {
            bool border = false;
            const FloorAnswer runs = RunsFloor(*level.terrains[q.terrain], q, maxBorder, border);
            bool scanBorder = false;
            if (!(Scan(q, scanBorder) == runs) || scanBorder)
                return "floor at " + std::to_string(q.terrain) + ":" + std::to_string(q.x) + "," + std::to_string(q.y0);
        }
        for (const SideQuery& q : set.sides)
            if (!(Scan(q) == RunsSide(*level.terrains[q.terrain], q, maxAngleHeight)))
                return "side at " + std::to_string(q.terrain) + ":" + std::to_string(q.x0) + "," + std::to_string(q.y) +
                       (q.onGround ? " on the ground" : " in the air");
        return "";
    }
};
} // namespace PhysicsFrameBenchDetail

using namespace PhysicsFrameBenchDetail;

static void BM_GamePhysicsFrame(benchmark::State& state)
{
    const int32_t count = int32_t(state.range(0));
    Level level;
    std::vector<Ref<QZ_PhysicsMovable>> bodies;
    for (int32_t i = 0; i < count; i++)
    {
        const int32_t x = 64 + i * (kLevelWidth - 128) / count;
        Ref<QZ_PhysicsMovable> body = level.scene.world.MakeWith<QZ_PhysicsMovable>("Body" + std::to_string(i));
        PhysicsTesting::PrepareBody(*body, Vector3(float(x), float(GroundHeight(x) + 70), 0.0f), kBodySize, kBodySize);
        bodies.push_back(body);
    }
    int64_t frame = 0;
    auto walk = [&]
    {
        // Each body turns every second, as a conveyor would push it, and stays in the level.
        const float speed = (frame++ / 30) % 2 == 0 ? 60.0f : -60.0f;
        for (size_t i = 0; i < bodies.size(); i++)
            bodies[i]->velocityModifier = Vector3(i % 2 == 0 ? speed : -speed, 0.0f, 0.0f);
        level.Step();
    };
    for (int i = 0; i < 30; i++) // landed first
        walk();
    for (auto _ : state)
        walk();
    if (level.scene.world.physics->enabledPhysicsObjects->Count() < count + 1) // and the player's
        state.SkipWithError("bodies fell asleep or left the level");
    state.counters["frame_share"] =
        benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GamePhysicsFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// Arg 0: the floor queries, arg 1: the side queries.
static void BM_TerrainQueriesThroughRuns(benchmark::State& state)
{
    const QueryBench b;
    const bool floors = state.range(0) == 0;
    for (auto _ : state)
        if (floors)
            for (const FloorQuery& q : b.set.floors)
            {
                bool border = false;
                benchmark::DoNotOptimize(RunsFloor(*b.level.terrains[q.terrain], q, b.maxBorder, border));
            }
        else
            for (const SideQuery& q : b.set.sides)
                benchmark::DoNotOptimize(RunsSide(*b.level.terrains[q.terrain], q, b.maxAngleHeight));
    state.counters["queries"] = double(floors ? b.set.floors.size() : b.set.sides.size());
    state.SetItemsProcessed(state.iterations() * int64_t(floors ? b.set.floors.size() : b.set.sides.size()));
}
BENCHMARK(BM_TerrainQueriesThroughRuns)->ArgName("sides")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void BM_TerrainQueriesPixelScan(benchmark::State& state)
{
    const QueryBench b;
    const std::string mismatch = b.Mismatch();
    if (!mismatch.empty())
    {
        state.SkipWithError(("the pixel scan differs from the runs: " + mismatch).c_str());
        return;
    }
    const bool floors = state.range(0) == 0;
    for (auto _ : state)
        if (floors)
            for (const FloorQuery& q : b.set.floors)
            {
                bool border = false;
                benchmark::DoNotOptimize(b.Scan(q, border));
            }
        else
            for (const SideQuery& q : b.set.sides)
                benchmark::DoNotOptimize(b.Scan(q));
    state.SetItemsProcessed(state.iterations() * int64_t(floors ? b.set.floors.size() : b.set.sides.size()));
}
BENCHMARK(BM_TerrainQueriesPixelScan)->ArgName("sides")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
