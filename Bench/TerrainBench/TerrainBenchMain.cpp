// Terrain reading and painting.
//   TerrainReadInSteps/N   an N x N picture read to OK one step at a time (block size 1), as the
//                          frame budget reads it: N rows of pixels, N rows of borders, N columns
//                          and N rows of runs, N columns of angles, the repaint and the copy
//   TerrainReadWhole/N     the same classification, borders, runs and angles with no steps: each
//                          phase one loop over the whole picture (block size N)
//   TerrainStrokeStamps    a stroke of 200 blue stamps of 32 pixels on ground (code map, paint
//                          quads queued and applied, supply spent), per stamp; the terrain is
//                          restored between iterations outside the timing
// Report the ratio of the medians of interleaved repetitions:
//   orvex_terrain_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/Tests/TerrainFixtures.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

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

// The process set up as the tests' (their scene is the game's test world): the main thread
// and its memory first, torn down again after the engine's workers are joined.
int main(int argc, char** argv)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (GetJobScheduler() != nullptr)
        DestroyJobScheduler();
    ThreadCleanupMemory();
    return 0;
}
