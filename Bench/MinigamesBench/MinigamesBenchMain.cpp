// Minigames (Bench/MinigamesBench): 60 s of Vadizudada play in the game's
// minigame test scene, one frame every 1/30 s: the HUD's touch cycle, the
// logic of the 36 pooled objects and the Vadizudada, the game's Update and
// the coroutines.
//   VadizudadaFastestLaunches  objects launched on every frame that has a
//                              free one (a launch interval of 0), the bonus
//                              and bomb chances of the game's tests, lives
//                              enough for the whole minute
//   VadizudadaSpawnerOff       the baseline: the same scene, nothing launched
// One iteration is the minute (1 800 frames); the frame time is the iteration
// time over 1 800. Report the medians of interleaved repetitions and their ratio:
//   orvex_minigames_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>

#include "Game/Minigames/Vadizudada/Tests/VadizudadaScene.h"
#include "ScriptAPI/Random.h"

namespace
{
constexpr int kVadizudadaBenchFrames = 1800;

void RunVadizudadaMinute(benchmark::State& state, float launchInterval)
{
    long lost = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(58));
        VadizudadaTesting::VadizudadaSetup setup;
        setup.launchInterval = launchInterval;
        setup.minimumInterval = launchInterval < 0.0f ? 1e9f : 0.0f;
        setup.lives = 1000000;
        auto scene = std::make_unique<VadizudadaTesting::VadizudadaScene>(setup);
        scene->SkipIntro();
        state.ResumeTiming();
        for (int i = 0; i < kVadizudadaBenchFrames; i++)
            scene->Frame();
        state.PauseTiming();
        if (!scene->logic->mPlaying)
            state.SkipWithError("the game ended within the minute");
        lost += scene->logic->mMaxLifes - scene->logic->mLife;
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kVadizudadaBenchFrames);
    state.counters["lost_boxes"] = double(lost) / double(state.iterations());
}

void VadizudadaFastestLaunches(benchmark::State& state)
{
    RunVadizudadaMinute(state, 0.0f);
}
void VadizudadaSpawnerOff(benchmark::State& state)
{
    RunVadizudadaMinute(state, -1.0f);
}
BENCHMARK(VadizudadaFastestLaunches)->Unit(benchmark::kMillisecond);
BENCHMARK(VadizudadaSpawnerOff)->Unit(benchmark::kMillisecond);
} // namespace
