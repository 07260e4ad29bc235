// Frames of the headless player loop.
//   PlayerLoopScriptMovers   one PlayerLoop frame with 10k script behaviours whose
//                            Update moves their native transform
//   PlayerLoopScriptAPIMovers the same through the script API's Transform
//                            (localPosition get and set), as content scripts do
//   PlainTransformLoop       a C++ loop doing the same 10k transform updates
//   PlayerLoopEmptyScene     one PlayerLoop frame of an empty scene: the loop's
//                            own cost, every step and module call without work
// The "fps" counter is frames per second of wall time.

#include <benchmark/benchmark.h>

#include "Bench/BenchSupport.h"

#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/PlayerLoop.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Transform.h"

namespace
{
constexpr int kMoverCount = 10000;
const Vector3f kStep(0.01f, 0.0f, 0.0f);

class LoopBenchMover : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(LoopBenchMover, OrvexEngine::MonoBehaviour)
public:
    // The transform is looked up once, as a script caches it in Awake.
    void Update() { transform->SetLocalPosition(transform->GetLocalPosition() + kStep); }
    Transform* transform = nullptr;
};

ORVEX_SCRIPT_CLASS(LoopBenchMover, "Assembly-CSharp.dll", "", "LoopBenchMover")
{
    c.Method<&LoopBenchMover::Update>("Update");
}

class LoopBenchAPIMover : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(LoopBenchAPIMover, OrvexEngine::MonoBehaviour)
public:
    // Cached on first use: these behaviours are added without the awake that
    // would schedule Start.
    void Update()
    {
        if (!m_Transform)
            m_Transform = get_transform();
        OrvexEngine::Vector3 position = m_Transform->get_localPosition();
        position.x += 0.01f;
        m_Transform->set_localPosition(position);
    }

private:
    ScriptRuntime::Ref<OrvexEngine::Transform> m_Transform;
};

ORVEX_SCRIPT_CLASS(LoopBenchAPIMover, "Assembly-CSharp.dll", "", "LoopBenchAPIMover")
{
    c.Method<&LoopBenchAPIMover::Update>("Update");
}

enum class Movers
{
    kNone,
    kNative,
    kScriptAPI,
};

std::vector<GameObject*> MakeMovers(Movers movers)
{
    std::vector<GameObject*> scene;
    for (int i = 0; i < kMoverCount; ++i)
    {
        GameObject& go = CreateGameObject("Mover", "Transform", nullptr);
        if (movers != Movers::kNone)
        {
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
                Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
            if (movers == Movers::kNative)
            {
                behaviour->SetScriptClass(&LoopBenchMover::StaticClass());
                static_cast<LoopBenchMover*>(behaviour->GetInstance())->transform = go.GetTransformPtr();
            }
            else
                behaviour->SetScriptClass(&LoopBenchAPIMover::StaticClass());
            go.AddComponentInternal(behaviour);
        }
        scene.push_back(&go);
    }
    return scene;
}

void DestroyMovers(std::vector<GameObject*>& scene)
{
    for (GameObject* go : scene)
        DestroyObjectWithChecks(go);
    scene.clear();
}

void RunLoopWithMovers(benchmark::State& state, Movers movers)
{
    EnsureBenchScriptManager();
    std::vector<GameObject*> scene = MakeMovers(movers);
    PlayerLoop(); // the pending Starts
    for (auto _ : state)
        PlayerLoop();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Guards against timing empty frames: the scripts really moved their transforms.
    if (!(scene.back()->GetTransform().GetLocalPosition().x > 0.0f))
        state.SkipWithError("the movers' Update did not run");
    DestroyMovers(scene);
}

void PlayerLoopScriptMovers(benchmark::State& state)
{
    RunLoopWithMovers(state, Movers::kNative);
}
BENCHMARK(PlayerLoopScriptMovers)->Unit(benchmark::kMicrosecond);

void PlayerLoopScriptAPIMovers(benchmark::State& state)
{
    RunLoopWithMovers(state, Movers::kScriptAPI);
}
BENCHMARK(PlayerLoopScriptAPIMovers)->Unit(benchmark::kMicrosecond);

void PlainTransformLoop(benchmark::State& state)
{
    std::vector<GameObject*> scene = MakeMovers(Movers::kNone);
    std::vector<Transform*> transforms;
    for (GameObject* go : scene)
        transforms.push_back(go->GetTransformPtr());
    for (auto _ : state)
    {
        for (Transform* t : transforms)
            t->SetLocalPosition(t->GetLocalPosition() + kStep);
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    DestroyMovers(scene);
}
BENCHMARK(PlainTransformLoop)->Unit(benchmark::kMicrosecond);

void PlayerLoopEmptyScene(benchmark::State& state)
{
    EnsureBenchScriptManager();
    PlayerLoop();
    for (auto _ : state)
        PlayerLoop();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PlayerLoopEmptyScene)->Unit(benchmark::kMicrosecond);
} // namespace

void EnsureBenchScriptManager()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (!ClassCallbacksRegistered(ClassID(TextAsset)))
        RegisterTextAssetClassCallbacks();
    if (!ClassCallbacksRegistered(ClassID(MonoScript)))
        RegisterMonoScriptClassCallbacks();
    if (!ClassCallbacksRegistered(ClassID(MonoBehaviour)))
        RegisterMonoBehaviourClassCallbacks();
    if (!ClassCallbacksRegistered(ClassID(MonoManager)))
        RegisterClassCallbacks(ClassID(MonoManager), MonoManager::RegisterClass, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    InitScriptingRuntime("", {});
    // The script manager maps native objects to their script classes (a
    // transform to OrvexEngine.Transform) for the script API movers.
    if (GetMonoManagerIfPresent() == nullptr)
    {
        MonoManager& manager = *static_cast<MonoManager*>(
            Object::CreateObjectOfClass(ClassID(MonoManager), 0, kMemScriptManager, kCreateObjectDefault));
        manager.SetAssemblyNames({"OrvexEngine.dll", "Assembly-CSharp.dll"});
        manager.AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
}
