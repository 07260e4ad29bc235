// Frames of the headless player loop.
//   PlayerLoopScriptMovers   one PlayerLoop frame with 10k script behaviours whose
//                            Update moves their transform
//   PlainTransformLoop       a C++ loop doing the same 10k transform updates
// The "fps" counter is frames per second of wall time.

#include <benchmark/benchmark.h>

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
    c.Method("Update", &LoopBenchMover::Update);
}

void EnsureScriptClasses()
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
    Object::InitializeAllClasses();
    InitScriptingRuntime("", {});
}

std::vector<GameObject*> MakeMovers(bool withScripts)
{
    std::vector<GameObject*> scene;
    for (int i = 0; i < kMoverCount; ++i)
    {
        GameObject& go = CreateGameObject("Mover", "Transform", nullptr);
        if (withScripts)
        {
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
                Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
            behaviour->SetScriptClass(&LoopBenchMover::StaticClass());
            static_cast<LoopBenchMover*>(behaviour->GetInstance())->transform = go.GetTransformPtr();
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

void PlayerLoopScriptMovers(benchmark::State& state)
{
    EnsureScriptClasses();
    InstallNullGfxDevice();
    std::vector<GameObject*> scene = MakeMovers(true);
    PlayerLoop(); // the pending Starts
    for (auto _ : state)
        PlayerLoop();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Guards against timing empty frames: the scripts really moved their transforms.
    if (!(scene.back()->GetTransform().GetLocalPosition().x > 0.0f))
        state.SkipWithError("the movers' Update did not run");
    DestroyMovers(scene);
}
BENCHMARK(PlayerLoopScriptMovers)->Unit(benchmark::kMicrosecond);

void PlainTransformLoop(benchmark::State& state)
{
    std::vector<GameObject*> scene = MakeMovers(false);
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
} // namespace
