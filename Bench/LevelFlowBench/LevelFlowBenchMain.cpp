// Level flow: the checkpoint's wipe and the auto-paints' repaint, over the game's test scene.
//   CheckPointWipeSlowestFrame/N  a level of two screens side by side whose ground (an N x N/2
//                                 picture laid over both) is painted blue all over; a checkpoint in
//                                 the first screen is touched and its frames (the logic step, the
//                                 sprite pump, the physics update) run until the wipe is over and
//                                 the restoring has begun; its wipe
//                                 grows from a tenth of the screen's width to all of it in about
//                                 two seconds. The time
//                                 of an iteration is its slowest frame (manual time); the counters
//                                 give that frame in ms, its share of a 33 ms frame and the frames
//                                 the wipe took. The paint is laid again outside the timing.
//   AutoPaintRepaintAfterReset/N  N auto-paints of 32 x 16 units on solid ground, reset and
//                                 repainted as the level's reset repaints them (the first painting
//                                 forced, one frame)
//   AutoPaintStampDirectly/N      the baseline: the same points of the same rectangles stamped
//                                 straight into the terrain, checked once to paint the same pixels
// Report the medians of interleaved repetitions and the ratio of the two repaints:
//   orvex_levelflow_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Game/LevelObjects/QZ_LogicAutoPaint.h"
#include "Game/LevelObjects/QZ_LogicAutoPaintManager.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "Game/Terrain/Tests/TerrainTestScene.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_Screen.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Transform.h"

namespace
{
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

constexpr double kFrameTime = 1.0 / 30.0;

void Brush16(TerrainTesting::TerrainScene& s)
{
    s.world.physics->maxTerrainTextureSize = 1024;
    s.world.brush->brushWidth = 16;
    s.world.brush->brushHeight = 16;
    s.world.brush->maxNumRepaintsAutopaintPerFrame = 5;
}

// Air in the top third, paintable ground below.
std::vector<std::string> GroundArt(int32_t width, int32_t height)
{
    std::vector<std::string> rows(size_t(height / 3), std::string(size_t(width), '.'));
    while (int32_t(rows.size()) < height)
        rows.push_back(std::string(size_t(width), '#'));
    return rows;
}

// Blue over every ground pixel, a stamp every half brush.
void PaintAll(TerrainTesting::TerrainScene& scene, const Ref<QZ_Terrain>& terrain, int32_t width, int32_t height)
{
    for (int32_t y = 4; y < height - height / 3; y += 8)
        for (int32_t x = 4; x < width; x += 8)
        {
            scene.world.brush->RefillPainting();
            scene.Stamp(terrain, x, y, TerrainColor::Blue);
        }
    scene.world.physics->Update();
}
} // namespace

static void BM_CheckPointWipeSlowestFrame(benchmark::State& state)
{
    const int32_t width = int32_t(state.range(0));
    const int32_t height = width / 2;
    SpriteKitTesting::SpriteKitScene kit;
    TerrainTesting::TerrainScene scene(Brush16);
    GameTesting::GameWorld& world = scene.world;
    world.brush->removingSpeed = 300.0f; // removed pieces cross the screen in under two seconds
    // Two screens of the view's size side by side; the ground lies over both.
    world.screens->screenWidthFactorInPixels = 480.0f;
    Ref<QZ_Screen> left = world.MakeWith<QZ_Screen>("ScreenLeft");
    world.screens->InitializeLevelScreens();
    const QZ_Quad one = left->quad;
    Ref<QZ_Screen> right = world.MakeWith<QZ_Screen>("ScreenRight");
    right->get_transform()->set_position(Vector3(one.center.x + one.width, one.center.y, 0.0f));
    world.screens->InitializeLevelScreens();
    const Vector2 size(one.width * 2.0f, one.height);
    Ref<QZ_Terrain> ground = scene.AddTerrain("Ground", GroundArt(width, height),
                                              Vector3(one.leftBound + one.width, one.center.y, 0.0f), size);
    Ref<QZ_LogicBorn> born = world.MakeBorn("Born");
    world.world->SetBorn(born, BornType::Born);
    born->Initialize();
    born->GetAura()->Initialize();
    scene.StartLevel();
    const Ref<ScriptRuntime::Object> player(born->GetBornPhysics());
    double slowest = 0.0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        PaintAll(scene, ground, width, height);
        Ref<QZ_LogicCheckPoint> cp = LevelFlowTesting::MakeCheckPoint(world, kit, "CheckPoint",
                                                                      Vector3(one.center.x, one.center.y, 0.0f), false);
        cp->GetComponent<QZ_Physics>()->Initialize();
        // The wipe sized to the screen: from a tenth of it to all of it in about two seconds.
        cp->removingEffectDistance = one.width;
        cp->startingRemovingEffectDistance = one.width * 0.1f;
        cp->removingEffectQuadGrowthSpeed = one.width * 0.5f;
        cp->Initialize();
        cp->Reset();
        LevelFlowTesting::Enter(cp->get_gameObject(), player);
        double worst = 0.0;
        // Until the wipe is over: the frame that starts the restoring (it deletes the
        // painting objects and repaints the auto-paints) and one after it.
        int after = 0;
        for (int i = 0; i < 3000 && after < 2; i++)
        {
            const auto start = std::chrono::steady_clock::now();
            LevelFlowTesting::Frame(scene.clock, kFrameTime, {cp});
            SpriteAnimationPump::StepAll(float(kFrameTime));
            world.physics->Update();
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            frames++;
            after += cp->GetCurrentState() == State::Restoring ? 1 : 0;
        }
        if (after < 2)
        {
            state.SkipWithError(
                ("the wipe did not end: " + std::string(LogicStateName(cp->GetCurrentState()))).c_str());
            return;
        }
        state.SetIterationTime(worst);
        slowest = std::max(slowest, worst);
        LevelFlowTesting::Exit(cp->get_gameObject(), player);
        world.world->currentCheckPoint = nullptr;
        OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(cp->get_gameObject()));
        ground->DeletePaintings(true);
    }
    state.counters["slowest_ms"] = slowest * 1000.0;
    state.counters["share_of_33ms"] = slowest / (1.0 / 30.0);
    state.counters["frames"] = benchmark::Counter(double(frames) / double(state.iterations()));
}
// One wipe per run: its slowest frame is the figure, the repetitions give its median.
BENCHMARK(BM_CheckPointWipeSlowestFrame)
    ->Arg(256)
    ->Arg(1024)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

namespace
{
// A solid terrain with `count` auto-paints of 32 x 16 units laid in rows, started as a level starts.
struct AutoPaintLevel
{
    static constexpr float kWidth = 32.0f, kHeight = 16.0f;
    SpriteKitTesting::SpriteKitScene kit;
    TerrainTesting::TerrainScene scene{Brush16};
    Ref<QZ_Terrain> ground;
    std::vector<Ref<QZ_LogicAutoPaint>> autoPaints;

    explicit AutoPaintLevel(int32_t count)
    {
        GameTesting::GameWorld& world = scene.world;
        world.world->SetGameEventHappened(GameEvent::GetBlueColor);
        ground = scene.AddTerrain("Ground", std::vector<std::string>(512, std::string(512, '#')),
                                  Vector3(256.0f, 256.0f, 0.0f), Vector2(512.0f, 512.0f));
        world.world->SetBorn(world.MakeBorn("Born"), BornType::Born);
        world.screens->screenWidthFactorInPixels = 480.0f;
        world.MakeWith<QZ_Screen>("Screen");
        world.screens->InitializeLevelScreens();
        for (int32_t i = 0; i < count; i++)
        {
            Ref<OrvexEngine::GameObject> go = world.Make("AutoPaint" + std::to_string(i));
            go->get_transform()->set_position(Corner(i));
            world.Add<QZ_TerrainPainter>(go);
            Ref<QZ_LogicAutoPaint> a = world.Add<QZ_LogicAutoPaint>(go);
            a->col = TerrainColor::Blue;
            a->quadWidth = kWidth;
            a->quadHeight = kHeight;
            autoPaints.push_back(a);
        }
        scene.StartLevel();
        for (const Ref<QZ_LogicAutoPaint>& a : autoPaints)
            a->Initialize();
        world.world->GetAutoPaintManager()->InitializeLevel();
    }
    static Vector3 Corner(int32_t i)
    {
        return Vector3(8.0f + float(i % 12) * 40.0f, 8.0f + float(i / 12) * 24.0f, 0.0f);
    }
    void Clear()
    {
        ground->DeletePaintings(true);
        for (const Ref<QZ_LogicAutoPaint>& a : autoPaints)
            a->terrainPainter->DeletePaintings();
    }
    // The reset's repaint: every auto-paint reset and painting, one frame (the first painting is forced).
    void RepaintAfterReset()
    {
        QZ_LogicAutoPaintManager& manager = *scene.world.world->GetAutoPaintManager();
        for (const Ref<QZ_LogicAutoPaint>& a : autoPaints)
            a->Reset();
        for (const Ref<QZ_LogicAutoPaint>& a : autoPaints)
            a->PaintAutoPaint(false, false, false);
        manager.ResetNumRepaintsThisFrame();
        std::vector<Ref<QZ_Logic>> logic(autoPaints.begin(), autoPaints.end());
        LevelFlowTesting::Frame(scene.clock, kFrameTime, logic);
    }
    // The same points painted straight through the physics manager: a point every half
    // brush width across and up each rectangle, with no auto-paint, budget or frame.
    void StampDirectly()
    {
        QZ_PhysicsManager& physics = *scene.world.physics;
        const float step = float(scene.world.brush->brushWidth) / 2.0f;
        for (size_t i = 0; i < autoPaints.size(); i++)
        {
            const Vector3 c = Corner(int32_t(i));
            for (float x = c.x; x < c.x + kWidth; x += step)
                for (float y = c.y; y < c.y + kHeight; y += step)
                    physics.PaintPoint(Vector3(x, y, c.z), TerrainColor::Blue, false, nullptr, true, true);
        }
    }
    int32_t BluePixels() const
    {
        int32_t n = 0;
        for (const std::vector<int>& row : scene.Codes(ground))
            for (int code : row)
                n += code / 10 == int(TerrainColor::Blue) ? 1 : 0;
        return n;
    }
};
} // namespace

static void BM_AutoPaintRepaintAfterReset(benchmark::State& state)
{
    AutoPaintLevel level(int32_t(state.range(0)));
    level.RepaintAfterReset();
    if (level.BluePixels() == 0)
    {
        state.SkipWithError("the repaint painted nothing");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        level.Clear();
        state.ResumeTiming();
        level.RepaintAfterReset();
    }
    level.Clear();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AutoPaintRepaintAfterReset)->Arg(4)->Arg(48)->Unit(benchmark::kMillisecond);

static void BM_AutoPaintStampDirectly(benchmark::State& state)
{
    AutoPaintLevel level(int32_t(state.range(0)));
    level.RepaintAfterReset();
    const int32_t viaAutoPaint = level.BluePixels();
    level.Clear();
    level.StampDirectly();
    if (level.BluePixels() != viaAutoPaint)
    {
        state.SkipWithError(("the direct stamps paint " + std::to_string(level.BluePixels()) +
                             " pixels, the auto-paints " + std::to_string(viaAutoPaint))
                                .c_str());
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        level.Clear();
        state.ResumeTiming();
        level.StampDirectly();
    }
    level.Clear();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AutoPaintStampDirectly)->Arg(4)->Arg(48)->Unit(benchmark::kMillisecond);
