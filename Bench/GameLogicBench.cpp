// The game's logic step against the loop it stands for.
//   GameWorldUpdateLogic    QZ_GameWorldManager::UpdateLogic over 5 000 logic objects of its
//                           registry, half of them outside the physics radius (registry handle,
//                           liveness test, distance to the player, virtual UpdateLogic)
//   GameDirectLogicLoop     the same 5 000 objects as raw pointers: the same distance test and
//                           the same virtual UpdateLogic, without the registry
// Report the ratio of the medians of interleaved repetitions:
//   orvex_bench --benchmark_filter='^BM_Game' --benchmark_repetitions=9
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/BenchSupport.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "ScriptAPI/Transform.h"

namespace GameLogicBenchDetail
{
constexpr int kLogicCount = 5000;
constexpr float kRadius = 100.0f;

template <class T>
T* AddScript(GameObject& go, const ScriptRuntime::Class& scriptClass)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScriptClass(&scriptClass);
    go.AddComponentInternal(behaviour);
    return static_cast<T*>(behaviour->GetInstance());
}

// A world manager with its physics manager and the logic objects in its
// registry, every second one beyond the radius around the player (at the
// origin); made per benchmark and destroyed with it.
struct LogicScene
{
    std::vector<GameObject*> objects;
    std::vector<QZ_Logic*> logics;
    std::vector<ScriptRuntime::Ref<OrvexEngine::Transform>> transforms;
    QZ_GameWorldManager* world = nullptr;

    LogicScene()
    {
        EnsureScriptBehaviourClasses();
        GameObject& manager = CreateGameObject("GameWorldManager", "Transform", nullptr);
        objects.push_back(&manager);
        world = AddScript<QZ_GameWorldManager>(manager, QZ_GameWorldManager::StaticClass());
        QZ_PhysicsManager* physics = AddScript<QZ_PhysicsManager>(manager, QZ_PhysicsManager::StaticClass());
        physics->physicsUpdateRadium = kRadius;
        world->physicsManager = physics;
        world->logicObjects = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Logic>>>();
        for (int i = 0; i < kLogicCount; ++i)
        {
            GameObject& go = CreateGameObject("Logic", "Transform", nullptr);
            objects.push_back(&go);
            const float x = (i % 2 == 0 ? 0.5f : 3.0f) * kRadius;
            go.GetTransform().SetPosition(Vector3f(x, 0.0f, 0.0f));
            // Bound here: the benchmark runs without a script manager and its class table.
            transforms.push_back(ScriptRuntime::New<OrvexEngine::Transform>());
            CreateScriptingWrapperLocked(transforms.back().Get(), &go.GetTransform());
            QZ_Logic* logic = AddScript<QZ_Logic>(go, QZ_Logic::StaticClass());
            logic->canUpdate = true;
            // The first step enters Idle: the objects that ran are those in that state.
            logic->currentState = QZ_Logic::LogicState::Disactivated;
            logic->newState = QZ_Logic::LogicState::Idle;
            logic->updateOnlyIfInsidePhysicsRadium = true;
            world->logicObjects->Add(logic);
            logics.push_back(logic);
        }
    }
    ~LogicScene()
    {
        world->logicObjects = nullptr;
        world->physicsManager = nullptr;
        for (GameObject* go : objects)
            DestroyObjectWithChecks(go);
    }
    LogicScene(const LogicScene&) = delete;
    LogicScene& operator=(const LogicScene&) = delete;

    // The objects that ran their step.
    int Updated() const
    {
        int count = 0;
        for (QZ_Logic* logic : logics)
            count += logic->GetCurrentState() == QZ_Logic::LogicState::Idle ? 1 : 0;
        return count;
    }
};
} // namespace GameLogicBenchDetail

static void BM_GameWorldUpdateLogic(benchmark::State& state)
{
    GameLogicBenchDetail::LogicScene scene;
    for (auto _ : state)
        scene.world->UpdateLogic();
    if (scene.Updated() != GameLogicBenchDetail::kLogicCount / 2)
        state.SkipWithError("not exactly the objects in range ran their step");
    state.SetItemsProcessed(state.iterations() * GameLogicBenchDetail::kLogicCount);
}
BENCHMARK(BM_GameWorldUpdateLogic)->Unit(benchmark::kMicrosecond);

static void BM_GameDirectLogicLoop(benchmark::State& state)
{
    GameLogicBenchDetail::LogicScene scene;
    const OrvexEngine::Vector3 player(0.0f, 0.0f, 0.0f);
    const float radius = scene.world->physicsManager->physicsUpdateRadium;
    for (auto _ : state)
    {
        for (QZ_Logic* logic : scene.logics)
        {
            benchmark::DoNotOptimize(logic);
            if (logic->updateOnlyIfInsidePhysicsRadium &&
                OrvexEngine::Vector3::Distance(player, logic->GetPositionToCheckPhysicsRadium()) >
                    radius + logic->radiumOffset)
                continue;
            logic->UpdateLogic();
        }
        benchmark::ClobberMemory();
    }
    if (scene.Updated() != GameLogicBenchDetail::kLogicCount / 2)
        state.SkipWithError("not exactly the objects in range ran their step");
    state.SetItemsProcessed(state.iterations() * GameLogicBenchDetail::kLogicCount);
}
BENCHMARK(BM_GameDirectLogicLoop)->Unit(benchmark::kMicrosecond);
