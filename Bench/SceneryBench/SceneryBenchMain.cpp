// The main menu's scenery.
//   MenuSceneryFrame       one frame of the scenery's logic: the magenta layer with its sparks, 6
//                          parallax bands, 200 motes in five pulsing groups and 10 fog puffs with
//                          their emitter, then the late updates that place the bands
//   MenuSceneryTransforms  the baseline: the same frame's clock step and a plain loop that sets
//                          every one of those objects' positions
// Report the ratio of the medians of interleaved repetitions:
//   orvex_scenery_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Game/Presentation/AmbientScenery.h"
#include "Game/Presentation/ParticleEffects.h"
#include "Game/Presentation/Tests/MenuSceneryScene.h"
#include "ScriptAPI/Transform.h"

namespace
{
using MenuSceneryTesting::MenuScenery;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

constexpr double kSceneryBenchFrame = 1.0 / 30.0;

std::unique_ptr<MenuScenery> MakeMenuScenery(benchmark::State& state)
{
    MenuSceneryTesting::SceneryCounts counts;
    counts.bands = 6;
    counts.motes = 200;
    counts.puffs = 10;
    counts.sprite = false;
    auto scene = std::make_unique<MenuScenery>(1024, counts);
    // Into the steady menu: every puff made and cycling.
    for (int i = 0; i < 90; i++)
        scene->Frame(kSceneryBenchFrame);
    if (scene->fog->spawnedFogs->Count() != 10 || scene->motes->particles->Count() != 200)
        state.SkipWithError("the scenery does not hold its 200 motes and 10 puffs");
    return scene;
}

void MenuSceneryFrame(benchmark::State& state)
{
    std::unique_ptr<MenuScenery> scene = MakeMenuScenery(state);
    for (auto _ : state)
        scene->Frame(kSceneryBenchFrame);
    state.SetItemsProcessed(state.iterations() * int64_t(scene->MovedTransforms().size()));
}

void MenuSceneryTransforms(benchmark::State& state)
{
    std::unique_ptr<MenuScenery> scene = MakeMenuScenery(state);
    const std::vector<Ref<OrvexEngine::Transform>> moved = scene->MovedTransforms();
    const Vector3 step(0.01f, 0.02f, 0.0f);
    for (auto _ : state)
    {
        scene->clock.Frame(kSceneryBenchFrame);
        for (const Ref<OrvexEngine::Transform>& t : moved)
            t->set_position(t->get_position() + step);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(moved.size()));
}
} // namespace

BENCHMARK(MenuSceneryFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(MenuSceneryTransforms)->Unit(benchmark::kMicrosecond);
