// Level mechanisms.
//   ColorCheckersStaggered   40 colour checkers of 40 x 40 units on a 1024 x 512 terrain (half of
//                            them over painted ground), one frame of their updates, each checker
//                            recounting only on its own frame of the 5-frame cycle
//   ColorCheckersEveryFrame  the baseline: the same checkers with a 1-frame cycle, so every one
//                            recounts every frame
//   EnergyConnect4x6         4 generators reaching 6 receivers over a painted network whose
//                            paths are 1 000 pixels long, from a reset until all six are powered,
//                            within the shared budget of 5 expansions a frame; counters: the
//                            frames it takes and the time per frame
// Report the ratio of the medians of interleaved repetitions:
//   orvex_mechanisms_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/Creatures/QZ_EnergyPoint.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Terrain/QZ_PaintElectricity.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Terrain/TerrainTextureReader.h"
#include "ScriptAPI/Transform.h"

namespace
{
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

constexpr float kMechanismsFrameTime = 1.0f / 30.0f;

// Ground over the whole picture, one unit a pixel, centred so that pixels and world units agree.
Ref<QZ_Terrain> AddGroundTerrain(TerrainTesting::TerrainScene& scene, int w, int h)
{
    std::vector<std::string> rows(size_t(h), std::string(size_t(w), '#'));
    return scene.AddTerrain("ground", rows, Vector3(float(w) / 2.0f, float(h) / 2.0f, 0.0f),
                            Vector2(float(w), float(h)));
}

void FillColor(const Ref<QZ_Terrain>& t, int x0, int y0, int w, int h, TerrainColor c)
{
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            t->GetTextureReader()->SetTerrainColor(x, y, c);
}

struct CheckerField
{
    explicit CheckerField(int cycle)
        : scene([](TerrainTesting::TerrainScene& s) { s.world.physics->maxTerrainTextureSize = 1024; })
    {
        Ref<QZ_Terrain> t = AddGroundTerrain(scene, 1024, 512);
        scene.StartLevel();
        scene.world.world->numberOfToughUpdateFrames = cycle;
        for (int i = 0; i < 40; i++)
        {
            const int x = 64 + (i % 8) * 120, y = 64 + (i / 8) * 96;
            if (i % 2 == 0)
                FillColor(t, x - 20, y - 20, 40, 40, TerrainColor::Blue);
            Ref<QZ_ColorChecker> c = scene.world.MakeWith<QZ_ColorChecker>("checker" + std::to_string(i));
            c->get_transform()->set_position(Vector3(float(x), float(y), 0.0f));
            c->width = c->height = 40.0f;
            c->colorToCheck = TerrainColor::Blue;
            c->initialState = State::Idle;
            c->Initialize();
            c->updateOnlyIfInsidePhysicsRadium = false;
            c->Reset();
            c->LateReset();
            c->StartChecking();
            checkers.push_back(c);
        }
    }
    void Frame()
    {
        scene.clock.Frame(kMechanismsFrameTime);
        for (const Ref<QZ_ColorChecker>& c : checkers)
            c->UpdateLogic();
    }
    TerrainTesting::TerrainScene scene;
    std::vector<Ref<QZ_ColorChecker>> checkers;
};

void RunCheckers(benchmark::State& state, int cycle)
{
    auto field = std::make_unique<CheckerField>(cycle);
    for (int i = 0; i < 10; i++) // past the first states, into steady checking
        field->Frame();
    int activated = 0;
    for (auto _ : state)
        field->Frame();
    for (const Ref<QZ_ColorChecker>& c : field->checkers)
        activated += c->IsPaintedOfRightColor() ? 1 : 0;
    if (activated != 20)
        state.SkipWithError("the painted half of the checkers is not the activated half");
    state.SetItemsProcessed(state.iterations() * int64_t(field->checkers.size()));
}

void ColorCheckersStaggered(benchmark::State& state)
{
    RunCheckers(state, 5);
}
void ColorCheckersEveryFrame(benchmark::State& state)
{
    RunCheckers(state, 1);
}
BENCHMARK(ColorCheckersStaggered);
BENCHMARK(ColorCheckersEveryFrame);

// A yellow trunk 1 000 pixels long between a left column that touches every
// generator and a right column that touches every receiver.
struct EnergyNetwork
{
    EnergyNetwork()
        : scene([](TerrainTesting::TerrainScene& s) { s.world.physics->maxTerrainTextureSize = 1100; })
    {
        Ref<QZ_Terrain> t = AddGroundTerrain(scene, 1100, 128);
        for (int i = 0; i < 4; i++)
            generators.push_back(scene.world.MakeWith<QZ_EnergyGenerator>("generator" + std::to_string(i)));
        for (int i = 0; i < 6; i++)
            receivers.push_back(scene.world.MakeWith<QZ_EnergyReciever>("receiver" + std::to_string(i)));
        scene.StartLevel();
        FillColor(t, 40, 60, 1001, 3, TerrainColor::Yellow);
        FillColor(t, 40, 8, 3, 112, TerrainColor::Yellow);
        FillColor(t, 1038, 8, 3, 112, TerrainColor::Yellow);
        for (int i = 0; i < 6; i++)
        {
            Ref<QZ_EnergyReciever> r = receivers[size_t(i)];
            r->get_transform()->set_position(Vector3(1039.5f, 12.5f + 19.0f * float(i), 0.0f));
            r->Initialize();
            r->Reset();
            r->widthQuadReciever = r->heightQuadReciever = 6;
            r->paintElectricity->quadSize = 2.0f;
            r->paintElectricity->quadPositionRandomize = 0.0f;
        }
        for (int i = 0; i < 4; i++)
        {
            Ref<QZ_EnergyGenerator> g = generators[size_t(i)];
            g->get_transform()->set_position(Vector3(41.5f, 15.5f + 30.0f * float(i), 0.0f));
            g->Initialize();
            g->widthQuadGenerator = g->heightQuadGenerator = 6;
            g->canReach = ScriptRuntime::ArrayRef<Ref<QZ_EnergyReciever>>::New(6);
            for (size_t k = 0; k < 6; k++)
                g->canReach[k] = receivers[k];
        }
    }
    void ResetAll()
    {
        for (const Ref<QZ_EnergyReciever>& r : receivers)
            r->Reset();
        for (const Ref<QZ_EnergyGenerator>& g : generators)
            g->Reset();
    }
    bool AllConnected() const
    {
        for (const Ref<QZ_EnergyReciever>& r : receivers)
            if (!r->IsConnected())
                return false;
        return true;
    }
    void Frame()
    {
        scene.clock.Frame(kMechanismsFrameTime);
        scene.world.physics->UpdateYellowPaintingsStuff();
        for (const Ref<QZ_EnergyGenerator>& g : generators)
            g->UpdateLogic();
    }
    TerrainTesting::TerrainScene scene;
    std::vector<Ref<QZ_EnergyGenerator>> generators;
    std::vector<Ref<QZ_EnergyReciever>> receivers;
};

void EnergyConnect4x6(benchmark::State& state)
{
    auto network = std::make_unique<EnergyNetwork>();
    constexpr int kFrameLimit = 200000;
    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        network->ResetAll();
        state.ResumeTiming();
        int n = 0;
        while (!network->AllConnected() && n < kFrameLimit)
        {
            network->Frame();
            n++;
        }
        frames += n;
        if (n == kFrameLimit)
        {
            state.SkipWithError("the receivers were not all powered");
            break;
        }
    }
    const double framesPerRun = double(frames) / double(state.iterations());
    state.counters["frames"] = benchmark::Counter(framesPerRun);
    state.counters["frame_time"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(EnergyConnect4x6)->Unit(benchmark::kMillisecond);
} // namespace
