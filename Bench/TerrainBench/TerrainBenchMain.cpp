// Terrain reading and painting.
//   TerrainReadInSteps/N   an N x N picture read to OK one step at a time (block size 1), as the
//                          frame budget reads it: N rows of pixels, N rows of borders, N columns
//                          and N rows of runs, N columns of angles, the repaint and the copy
//   TerrainReadWhole/N     the same classification, borders, runs and angles with no steps: each
//                          phase one loop over the whole picture (block size N)
//   TerrainReadTightLoop/N the baseline: the classification, border marking and column and row
//                          runs of TerrainReadWhole written as plain passes over the pixels
//                          (no reader, no state machine; angles, repaint and copy left out),
//                          checked once against the reader's codes and runs
//   TerrainStrokeStamps    a stroke of 200 blue stamps of 32 pixels on ground (code map, paint
//                          quads queued and applied, supply spent), per stamp; the terrain is
//                          restored between iterations outside the timing
// Report the ratio of the medians of interleaved repetitions:
//   orvex_terrain_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/Tests/TerrainFixtures.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Terrain/TerrainTextureReader.h"

namespace
{
using TerrainTesting::ArtPicture;
using TerrainTesting::ColorOfArt;
using TerrainTesting::CountingOwner;

// Rolling ground with unpaintable rocks and a paint-only band.
std::unique_ptr<ArtPicture> Landscape(int32_t n)
{
    return std::make_unique<ArtPicture>(n, n,
                                        [n](int32_t x, int32_t y)
                                        {
                                            const float ground =
                                                float(n) * 0.4f + float(n) * 0.1f * std::sin(float(x) / 50.0f);
                                            if ((x / 64 + y / 64) % 7 == 0 && float(y) < ground)
                                                return ColorOfArt('M');
                                            if (float(y) < ground)
                                                return ColorOfArt('#');
                                            if (y % 128 < 8)
                                                return ColorOfArt('c');
                                            return ColorOfArt('.');
                                        });
}

void ReadPicture(benchmark::State& state, int32_t blockSize)
{
    const int32_t n = int32_t(state.range(0));
    CountingOwner owner;
    TerrainTextureReader reader;
    reader.Initialize(&owner, n, blockSize);
    int64_t steps = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        reader.SetCurrentPicture(0, Landscape(n));
        state.ResumeTiming();
        while (!reader.IsReaded())
        {
            reader.ReadNextBlock();
            steps++;
        }
        benchmark::DoNotOptimize(reader.Codes());
    }
    state.counters["steps"] = benchmark::Counter(double(steps) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
}

// What a read makes, without the reader.
struct TightRead
{
    std::vector<TerrainCodes::Code> codes;
    std::vector<std::vector<TerrainBit>> columns;
    std::vector<std::vector<TerrainBit>> rows;
};

// Open space and unpaintable ground make their neighbours surfaces.
bool MarksBorder(TerrainCodes::Code code)
{
    const TerrainColor c = TerrainCodes::CharToTerrainColor(code);
    return c == TerrainColor::NonTraspasableNonPaintable ||
           (c == TerrainColor::White && TerrainCodes::CharToTerrainBorder(code) == TerrainBorder::NoBorder);
}

// Runs of solid and open pixels along one line, counted first so the array is sized once.
template <typename At>
void TightRuns(std::vector<TerrainBit>& line, int32_t length, At solidAt)
{
    size_t count = 0;
    for (int32_t i = 0; i < length; i++)
        count += i == 0 || solidAt(i) != solidAt(i - 1);
    line.resize(count);
    size_t run = 0;
    for (int32_t i = 0; i < length; i++)
    {
        const bool solid = solidAt(i);
        if (i > 0 && solid == solidAt(i - 1))
        {
            line[run - 1].end = int16_t(i);
            continue;
        }
        line[run++] = TerrainBit{solid ? TerrainInfo::kSolid : TerrainInfo::kOpen, int16_t(i), int16_t(i), 0, 0};
    }
}

void ReadTight(const OrvexEngine::Color* pixels, int32_t n, TightRead& out)
{
    const size_t count = size_t(n) * size_t(n);
    out.codes.resize(count);
    const OrvexEngine::Color cyan = OrvexEngine::Color::get_cyan();
    for (size_t i = 0; i < count; i++)
    {
        const OrvexEngine::Color& p = pixels[i];
        out.codes[i] = TerrainCodes::BasicColorToChar(
            p.r, p.g, p.b, p == cyan ? TerrainBorder::NoPhysicsEffectNoBorder : TerrainBorder::NoBorder);
    }
    auto at = [&](int32_t x, int32_t y) -> TerrainCodes::Code&
    { return out.codes[size_t(std::clamp(x, 0, n - 1)) + size_t(std::clamp(y, 0, n - 1)) * size_t(n)]; };
    for (int32_t y = 0; y < n; y++)
        for (int32_t x = 0; x < n; x++)
        {
            TerrainCodes::Code& code = at(x, y);
            const TerrainBorder b = TerrainCodes::CharToTerrainBorder(code);
            const TerrainColor c = TerrainCodes::CharToTerrainColor(code);
            if ((c == TerrainColor::White && b == TerrainBorder::NoBorder) ||
                (b != TerrainBorder::NoBorder && b != TerrainBorder::NoPhysicsEffectNoBorder))
                continue;
            bool near = false;
            for (int32_t dy = -1; dy <= 1 && !near; dy++)
                for (int32_t dx = -1; dx <= 1 && !near; dx++)
                    near = (dx != 0 || dy != 0) && MarksBorder(at(x + dx, y + dy));
            if (near)
                code = TerrainCodes::TerrainColorToChar(
                    TerrainCodes::CharToTerrainColor(code),
                    b == TerrainBorder::NoBorder ? TerrainBorder::Border : TerrainBorder::NoPhysicsEffectBorder);
        }
    out.columns.resize(size_t(n));
    out.rows.resize(size_t(n));
    for (int32_t x = 0; x < n; x++)
        TightRuns(out.columns[size_t(x)], n, [&](int32_t y) { return TerrainCodes::IsSolid(at(x, y)); });
    for (int32_t y = 0; y < n; y++)
        TightRuns(out.rows[size_t(y)], n, [&](int32_t x) { return TerrainCodes::IsSolid(at(x, y)); });
}

bool SameRuns(const std::vector<TerrainBit>& a, const std::vector<TerrainBit>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const TerrainBit& p, const TerrainBit& q)
                      { return p.color == q.color && p.start == q.start && p.end == q.end; });
}

// The baseline does the reader's work: same codes, same runs.
bool TightMatchesReader(int32_t n, const TightRead& tight)
{
    CountingOwner owner;
    TerrainTextureReader reader;
    reader.Initialize(&owner, n, n);
    reader.SetCurrentPicture(0, Landscape(n));
    reader.ForceLoadEntireTerrain();
    if (!std::equal(tight.codes.begin(), tight.codes.end(), reader.Codes()))
        return false;
    for (int32_t i = 0; i < n; i++)
        if (!SameRuns(tight.columns[size_t(i)], reader.terrainInfo.Column(i).l) ||
            !SameRuns(tight.rows[size_t(i)], reader.terrainInfo.rows[size_t(i)].l))
            return false;
    return true;
}
} // namespace

static void BM_TerrainReadInSteps(benchmark::State& state)
{
    ReadPicture(state, 1);
}
BENCHMARK(BM_TerrainReadInSteps)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

static void BM_TerrainReadWhole(benchmark::State& state)
{
    ReadPicture(state, int32_t(state.range(0)));
}
BENCHMARK(BM_TerrainReadWhole)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

static void BM_TerrainReadTightLoop(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    const std::unique_ptr<ArtPicture> picture = Landscape(n);
    const OrvexEngine::Color* pixels = picture->GetRows(0, n);
    TightRead tight;
    ReadTight(pixels, n, tight);
    if (!TightMatchesReader(n, tight))
    {
        state.SkipWithError("the tight loop's codes or runs differ from the reader's");
        return;
    }
    for (auto _ : state)
    {
        ReadTight(pixels, n, tight);
        benchmark::DoNotOptimize(tight.codes.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n) * n);
}
BENCHMARK(BM_TerrainReadTightLoop)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

static void BM_TerrainStrokeStamps(benchmark::State& state)
{
    constexpr int kStamps = 200;
    TerrainTesting::TerrainScene scene(
        [](TerrainTesting::TerrainScene& s)
        {
            s.world.physics->maxTerrainTextureSize = 1024;
            s.world.brush->brushSeparationFactor = 0.25f; // a stamp every 2 pixels of a 512-pixel picture
        });
    std::vector<std::string> art(128, std::string(512, '.'));
    for (int i = 0; i < 128; i++)
        art.push_back(std::string(512, '#'));
    ScriptRuntime::Ref<QZ_Terrain> t = scene.AddTerrain("ground", art, OrvexEngine::Vector3(256.0f, 128.0f, 0.0f),
                                                        OrvexEngine::Vector2(512.0f, 256.0f));
    scene.StartLevel();
    scene.Select(TerrainColor::Blue);
    for (auto _ : state)
    {
        bool touched = false;
        TerrainColor sprite = TerrainColor::Blue;
        benchmark::DoNotOptimize(t->PaintLine(40, 64, 40 + 2 * (kStamps - 1), 64, touched, sprite));
        state.PauseTiming();
        t->DeletePaintings(true);
        t->terrainPainter->DeletePaintings();
        scene.world.brush->RefillPainting();
        scene.world.brush->ResetBrushZ();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kStamps);
}
BENCHMARK(BM_TerrainStrokeStamps)->Unit(benchmark::kMillisecond);
