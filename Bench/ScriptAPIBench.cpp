// Script API calls against the native calls they bind.
//   ScriptTransformPositionGetSet  10k Transform.position get + set from script code
//                                  (property -> by-reference method -> bound internal call
//                                  -> native pointer read -> engine transform)
//   NativeTransformPositionGetSet  the same 10k get + set on the engine transforms directly

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "ScriptAPI/Transform.h"

namespace
{
constexpr int kTransformCount = 100;
constexpr int kCallsPerTransform = 100; // 10k calls per iteration

// Children of one root, so the world position goes through a parent.
struct TransformScene
{
    TransformScene()
    {
        InitScriptingRuntime("", {});
        root = &CreateGameObject("Root", "Transform", nullptr);
        for (int i = 0; i < kTransformCount; ++i)
        {
            GameObject& go = CreateGameObject("Moved", "Transform", nullptr);
            go.GetTransform().SetParent(&root->GetTransform());
            natives.push_back(&go.GetTransform());
            // Bound here: the benchmark runs without a script manager and its class table.
            ScriptRuntime::Ref<OrvexEngine::Transform> script = ScriptRuntime::New<OrvexEngine::Transform>();
            CreateScriptingWrapperLocked(script.Get(), &go.GetTransform());
            scripts.push_back(script);
        }
    }
    ~TransformScene() { DestroyObjectWithChecks(root); }

    GameObject* root;
    std::vector<Transform*> natives;
    std::vector<ScriptRuntime::Ref<OrvexEngine::Transform>> scripts;
};
} // namespace

static void BM_ScriptTransformPositionGetSet(benchmark::State& state)
{
    TransformScene scene;
    for (auto _ : state)
    {
        for (const auto& t : scene.scripts)
        {
            for (int i = 0; i < kCallsPerTransform; ++i)
            {
                OrvexEngine::Vector3 p = t->get_position();
                p.x += 1.0f;
                t->set_position(p);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount * kCallsPerTransform);
}
BENCHMARK(BM_ScriptTransformPositionGetSet)->Unit(benchmark::kMicrosecond);

static void BM_NativeTransformPositionGetSet(benchmark::State& state)
{
    TransformScene scene;
    for (auto _ : state)
    {
        for (Transform* t : scene.natives)
        {
            for (int i = 0; i < kCallsPerTransform; ++i)
            {
                benchmark::DoNotOptimize(t);
                Vector3f p = t->GetPosition();
                p.x += 1.0f;
                t->SetPosition(p);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount * kCallsPerTransform);
}
BENCHMARK(BM_NativeTransformPositionGetSet)->Unit(benchmark::kMicrosecond);
