// Switching menu screens on the game's test world, the trace off:
//   MenuScreenSwitch40     two screens of 40 elements each, switched back and
//                          forth as the state machine's handlers do it: the End
//                          handler takes its 40 names off the HUD, the Start
//                          handler puts the other 40 on by name and wires them
//                          as a column (up, down) with left and right to the
//                          column's first element; time per switch
//   MenuNameLookups80      the baseline: the 80 name look-ups of one switch
//                          alone (40 in the HUD's table of shown elements, 40
//                          scene objects found by name), nothing added or removed
//   MenuStateSwitchLevelPages  the state machine itself switching between the
//                          level pages of worlds 1 and 2 (its own handlers,
//                          every menu element in the scene), time per switch
// Report medians of interleaved repetitions and the ratio of the first two:
//   orvex_hud_bench --benchmark_filter=Menu --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTrace.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Tests/GameTestWorld.h"

namespace MenuSwitchBenchDetail
{
using ScriptRuntime::Ref;
constexpr int kScreenElements = 40;

struct MenuSwitchScene
{
    std::unique_ptr<GameTesting::GameWorld> world = std::make_unique<GameTesting::GameWorld>();
    std::vector<Ref<ScriptRuntime::String>> names[2];

    MenuSwitchScene()
    {
        Ref<OrvexEngine::GameObject> hudObject = world->hud->get_gameObject();
        for (int screen = 0; screen < 2; screen++)
            for (int i = 0; i < kScreenElements; i++)
            {
                const std::string name = std::string(screen == 0 ? "BenchScreenA" : "BenchScreenB") + std::to_string(i);
                world->MakeWith<QZ_HudElement>(name, hudObject);
                names[screen].push_back(Game::Text(name));
            }
        GameTrace::SetSink({});
        Start(0);
    }
    ~MenuSwitchScene() { End(shown); }

    void End(int screen)
    {
        for (const Ref<ScriptRuntime::String>& name : names[screen])
            world->hud->RemoveHudElement(name);
    }
    void Start(int screen)
    {
        QZ_HudManager& hud = *world->hud;
        for (const Ref<ScriptRuntime::String>& name : names[screen])
            hud.AddHudElement(name);
        Ref<QZ_HudElement> first = hud.GetHudElement(names[screen][0]);
        Ref<QZ_HudElement> previous;
        for (const Ref<ScriptRuntime::String>& name : names[screen])
        {
            Ref<QZ_HudElement> e = hud.GetHudElement(name);
            e->mUpHudElement = previous;
            if (previous)
                previous->mDownHudElement = e;
            e->mLeftHudElement = e->mRightHudElement = first;
            previous = e;
        }
        shown = screen;
    }
    int shown = 0;
};

void MenuScreenSwitch40(benchmark::State& state)
{
    MenuSwitchScene bench;
    for (auto _ : state)
    {
        const int next = 1 - bench.shown;
        bench.End(bench.shown);
        bench.Start(next);
        benchmark::ClobberMemory();
    }
    if (bench.world->hud->hudElements->Count() < kScreenElements ||
        !bench.world->hud->HasHudElement(bench.names[bench.shown][kScreenElements - 1]))
        state.SkipWithError("the screen shown is not on the HUD");
}

void MenuNameLookups80(benchmark::State& state)
{
    MenuSwitchScene bench;
    QZ_HudManager& hud = *bench.world->hud;
    const int shown = bench.shown;
    for (auto _ : state)
    {
        for (const Ref<ScriptRuntime::String>& name : bench.names[shown])
            benchmark::DoNotOptimize(hud.GetHudElement(name).Get());
        for (const Ref<ScriptRuntime::String>& name : bench.names[1 - shown])
            benchmark::DoNotOptimize(OrvexEngine::GameObject::Find(name).Get());
    }
}

// Every element the screens name, as a plain element under the HUD.
struct LevelPagesScene
{
    std::unique_ptr<GameTesting::GameWorld> world = std::make_unique<GameTesting::GameWorld>(false);
    LevelPagesScene()
    {
        Ref<OrvexEngine::GameObject> hudObject = world->hud->get_gameObject();
        for (const std::string& name : MenuTexts::AllElementNames())
            if (!OrvexEngine::GameObject::Find(Game::Text(name)))
                world->MakeWith<QZ_HudElement>(name, hudObject);
        world->InitializeAndStart();
        world->menu->InitializeLevel();
        world->profile->Profile(0).isEmpty = false;
        world->profile->Profile(0).level = 206;
        world->profile->SetSelectedProfile(0, false);
        GameTrace::SetSink({});
        world->menu->currentGameState = GameState::MainMenu;
        world->menu->SetGameState(GameState::SelectLevelMenuWorld01);
    }
};

void MenuStateSwitchLevelPages(benchmark::State& state)
{
    LevelPagesScene bench;
    QZ_MenuManager& menu = *bench.world->menu;
    for (auto _ : state)
        menu.SetGameState(menu.GetGameState() == GameState::SelectLevelMenuWorld01 ? GameState::SelectLevelMenuWorld02
                                                                                   : GameState::SelectLevelMenuWorld01);
    const GameState s = menu.GetGameState();
    if (s != GameState::SelectLevelMenuWorld01 && s != GameState::SelectLevelMenuWorld02)
        state.SkipWithError("the machine left the level pages");
    menu.SetGameState(GameState::NotInitialized);
}

BENCHMARK(MenuScreenSwitch40)->Unit(benchmark::kMicrosecond);
BENCHMARK(MenuNameLookups80)->Unit(benchmark::kMicrosecond);
BENCHMARK(MenuStateSwitchLevelPages)->Unit(benchmark::kMicrosecond);
} // namespace MenuSwitchBenchDetail
