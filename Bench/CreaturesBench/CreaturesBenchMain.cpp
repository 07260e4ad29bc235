// Creatures (Bench/CreaturesBench): one level of 1 024 x 512 units, five floors,
// holding 200 awake creatures of every kind (60 Devuradidus, 40 Vizozuzes and
// 40 Vadizudadas with probes walking the floors, 30 Rudozovozes, 15 Dudeveds
// with their Zevirerers and 15 Vedededezes with eye and arms between them) and
// the player pacing one floor after another.
//   CreatureFrameWithLogic   one game frame: the sprite kit, the physics frame,
//                            then the logic of every creature
//   CreatureFramePhysicsOnly the baseline: the same level and bodies with the
//                            creatures' logic not run
// The creatures' logic per frame is the difference of the two; report it and
// the ratio of the medians of interleaved repetitions:
//   orvex_creatures_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/Creatures/QZ_LogicDevuradidu.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicVadizudada.h"
#include "Game/Creatures/QZ_LogicVedededez.h"
#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/QZ_LogicZevirerer.h"
#include "Game/Creatures/Tests/CreaturePrefabs.h"
#include "Game/LevelObjects/QZ_ProbeShot.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "ScriptAPI/Random.h"

namespace
{
using CreatureTesting::CreatureScene;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

std::vector<CreatureTesting::AnimationSpec> BenchWalkerAnimations()
{
    return {{"Idle", 4, 10.0f, true},       {"Walk", 8, 16.0f, true},       {"Turn", 4, 20.0f, false},
            {"Transform", 6, 20.0f, false}, {"Chase", 6, 20.0f, true},      {"Attack", 10, 20.0f, false},
            {"Scream", 6, 15.0f, false},    {"CrashWalk", 4, 20.0f, false}, {"DieWalk", 6, 20.0f, false},
            {"Die", 6, 20.0f, false}};
}

// Five floors 4 pixels thick, 24 pixels apart, between two walls.
std::vector<std::string> CreatureFloors()
{
    std::vector<std::string> rows;
    for (int y = 127; y >= 0; y--)
    {
        std::string row(256, '.');
        for (int x = 0; x < 256; x++)
            if (x < 2 || x >= 254 || (y % 24 < 4 && y < 120))
                row[size_t(x)] = '#';
        rows.push_back(row);
    }
    return rows;
}

// The top of floor k in world units, and a walker's height on it.
float FloorTop(int k)
{
    return float(k * 24 + 4) * 4.0f;
}

struct CreatureField
{
    CreatureField()
        : level(CreatureFloors())
    {
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(17));
        level.scene.world.world->numberOfToughUpdateFrames = 3;
        // Walkers spread over the five floors in turn, 28 a floor; the fixed kinds float between floors.
        int walker = 0;
        auto place = [&](Vector3& at, std::vector<float>& route)
        {
            const int floor = walker % 5, slot = walker / 5;
            walker++;
            at = Vector3(40.0f + 940.0f * (float(slot) + 0.5f) / 28.0f, FloorTop(floor) + 10.0f, 0.0f);
            route = {at.x - 12.0f, at.x, at.x + 12.0f};
        };
        // The i-th of n along the gap above a floor.
        auto air = [](int i, int n, int floor, float above)
        { return Vector3(40.0f + 940.0f * (float(i) + 0.5f) / float(n), FloorTop(floor) + above, 0.0f); };
        Vector3 at;
        std::vector<float> route;
        for (int i = 0; i < 60; i++)
        {
            place(at, route);
            Ref<QZ_LogicDevuradidu> d = level.MakeWalker<QZ_LogicDevuradidu>("Devuradidu" + std::to_string(i), at,
                                                                             BenchWalkerAnimations(), route);
            d->initialState = State::Walk;
            d->respawnWhenDead = true;
            level.Start(Ref<QZ_Logic>(d.Get()));
            Add(d, d);
        }
        for (int i = 0; i < 40; i++)
        {
            place(at, route);
            Ref<QZ_LogicVizozuz> v = level.MakeWalker<QZ_LogicVizozuz, QZ_PhysicsVizozuz>(
                "Vizozuz" + std::to_string(i), at, BenchWalkerAnimations(), route);
            v->initialState = State::Walk;
            level.Start(Ref<QZ_Logic>(v.Get()));
            Add(v, v);
        }
        for (int i = 0; i < 40; i++)
        {
            place(at, route);
            const CreatureTesting::VadizudadaPrefab s =
                CreatureTesting::MakeVadizudada(level, "Vadizudada" + std::to_string(i), at, route, false, false, 3);
            Add(s.creature, s.creature);
            logic.push_back(Ref<QZ_Logic>(s.probe.Get()));
            logic.push_back(Ref<QZ_Logic>(s.shoot.Get()));
        }
        for (int i = 0; i < 30; i++)
        {
            const Ref<QZ_LogicRudozovoz> r =
                CreatureTesting::MakeRudozovoz(level, "Rudozovoz" + std::to_string(i), air(i / 2, 15, i % 2, 55.0f),
                                               Direction::Floor)
                    .creature;
            Add(r, r);
        }
        for (int i = 0; i < 15; i++)
        {
            const Ref<QZ_LogicDudeved> d =
                CreatureTesting::MakeDudeved(level, "Dudeved" + std::to_string(i), air(i, 15, 2, 40.0f), 2).dudeved;
            roots.push_back(Ref<QZ_Logic>(d.Get()));
            dudeveds.push_back(d);
        }
        for (int i = 0; i < 15; i++)
        {
            const Vector3 head = air(i, 15, 3, 50.0f) + Vector3(30.0f, 0.0f, 0.0f);
            const CreatureTesting::VedededezPrefab v =
                CreatureTesting::MakeVedededez(level, "Vedededez" + std::to_string(i), head, head.y, false);
            roots.push_back(Ref<QZ_Logic>(v.head.Get()));
            for (const Ref<QZ_Logic>& part : v.Logic())
                logic.push_back(part);
        }
        for (int i = 0; i < 60; i++) // the Dudeveds' first batches out, everyone past their first states
            Frame(true);
    }
    template <class T>
    void Add(const Ref<T>& root, const Ref<T>& updated)
    {
        roots.push_back(Ref<QZ_Logic>(root.Get()));
        logic.push_back(Ref<QZ_Logic>(updated.Get()));
    }
    void Frame(bool withLogic)
    {
        frame++;
        level.PlacePlayer(Vector3(40.0f + float((frame * 7) % 940), FloorTop(frame / 300 % 5) + 5.0f, 0.0f));
        level.scene.clock.Frame(CreatureScene::kFrameTime);
        SpriteAnimationPump::StepAll(CreatureScene::kFrameTime);
        level.scene.world.physics->UpdatePhysics();
        if (!withLogic)
            return;
        for (const Ref<QZ_Logic>& l : logic)
            l->UpdateLogic();
        for (const Ref<QZ_LogicDudeved>& d : dudeveds)
        {
            d->UpdateLogic();
            for (int32_t z = 0; z < d->zevirererList->Count(); z++)
                (*d->zevirererList)[z]->UpdateLogic();
        }
    }
    int Awake() const
    {
        int awake = 0;
        for (const Ref<QZ_Logic>& l : roots)
        {
            const State s = l->GetCurrentState();
            awake += s != State::Disactivated && s != State::Die && s != State::DieByFalling ? 1 : 0;
        }
        return awake;
    }

    CreatureScene level;
    std::vector<Ref<QZ_Logic>> roots; // the 200 creatures
    std::vector<Ref<QZ_Logic>> logic; // what their frame updates, parts included
    std::vector<Ref<QZ_LogicDudeved>> dudeveds;
    int frame = 0;
};

void RunCreatureFrames(benchmark::State& state, bool withLogic)
{
    auto field = std::make_unique<CreatureField>();
    for (auto _ : state)
        field->Frame(withLogic);
    if (field->roots.size() != 200)
        state.SkipWithError("the level does not hold its 200 creatures");
    state.counters["creatures"] = double(field->roots.size());
    state.counters["awake"] = double(field->Awake());
    state.SetItemsProcessed(state.iterations());
}

void CreatureFrameWithLogic(benchmark::State& state)
{
    RunCreatureFrames(state, true);
}
void CreatureFramePhysicsOnly(benchmark::State& state)
{
    RunCreatureFrames(state, false);
}
BENCHMARK(CreatureFrameWithLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(CreatureFramePhysicsOnly)->Unit(benchmark::kMillisecond);
} // namespace
