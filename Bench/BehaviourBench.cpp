// Script behaviour dispatch.
//   BehaviourScriptUpdatePass    the Update pass over 10k script behaviours (behaviour
//                        manager -> MonoBehaviour -> cached method -> script)
//   BehaviourDirectVirtualUpdate a loop of 10k virtual calls doing the same work

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Bench/BenchSupport.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Behaviour/BehaviourManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace
{
// Shared by the scene, the native loop and both item counts, so the two benchmarks' rates are per
// single Update and compare directly.
constexpr int kBehaviourCount = 10000;

class BenchMover : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BenchMover, OrvexEngine::MonoBehaviour)
public:
    void Update() { position += speed; }
    float position;
    float speed;
};

// Two implementations, so the loop really dispatches through the vtable.
struct NativeMover
{
    // Needed because the native loop owns its movers through pointers to this base, and half of
    // them are NativeDoubleMover.
    virtual ~NativeMover() = default;
    virtual void Update() { position += speed; }
    float position = 0.0f;
    float speed = 1.0f;
};
struct NativeDoubleMover final : NativeMover
{
    void Update() override { position += 2.0f * speed; }
};

// The 10k movers, made per benchmark and destroyed with it, so a later
// benchmark in the same process does not update them too.
struct ScopedMoverScene
{
    std::vector<GameObject*> objects;
    // The mover created last; its position is read after the timed loop to tell whether the passes
    // reached the scripts.
    MonoBehaviour* last = nullptr;

    ScopedMoverScene()
    {
        // Has to come first: the loop below creates objects of a class that this call registers.
        EnsureScriptBehaviourClasses();
        for (int i = 0; i < kBehaviourCount; ++i)
        {
            GameObject& go = CreateGameObject("Mover", "Transform", nullptr);
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
                Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
            // The script class is set before GetInstance, whose result is cast to BenchMover on
            // the next line.
            behaviour->SetScriptClass(&BenchMover::StaticClass());
            static_cast<BenchMover*>(behaviour->GetInstance())->speed = 1.0f;
            go.AddComponentInternal(behaviour);
            objects.push_back(&go);
            last = behaviour;
        }
        // Run here so that this one-off work stays out of the timed loop.
        GetBehaviourManager().Update(); // the pending Starts
    }
    ~ScopedMoverScene()
    {
        for (GameObject* go : objects)
            DestroyObjectWithChecks(go);
    }
    // A copy would hold the same pointers, and both destructors would destroy the same objects.
    ScopedMoverScene(const ScopedMoverScene&) = delete;
    ScopedMoverScene& operator=(const ScopedMoverScene&) = delete;
};
} // namespace

void EnsureScriptBehaviourClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work rather than after it, so a nested call returns at once. The flag has no
    // lock of its own.
    done = true;
    // The benchmark main registered the core classes; script behaviours join here.
    RegisterTextAssetClassCallbacks();
    RegisterMonoScriptClassCallbacks();
    RegisterMonoBehaviourClassCallbacks();
    // Follows the three registrations, and repeats the benchmark main's earlier call because these
    // classes joined after it.
    Object::InitializeAllClasses();
    InitScriptingRuntime("", {});
}

ORVEX_SCRIPT_CLASS(BenchMover, "Assembly-CSharp.dll", "", "BenchMover")
{
    c.Field("position", &BenchMover::position);
    c.Field("speed", &BenchMover::speed);
    c.Method<&BenchMover::Update>("Update");
}

static void BM_BehaviourScriptUpdatePass(benchmark::State& state)
{
    ScopedMoverScene scene;
    for (auto _ : state)
        GetBehaviourManager().Update();
    // Speed is 1, so a mover that ran has a position above zero. Written as a negated comparison,
    // the test also reports a NaN.
    if (!(static_cast<BenchMover*>(scene.last->GetInstance())->position > 0.0f))
        state.SkipWithError("the movers' Update did not run");
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_BehaviourScriptUpdatePass)->Unit(benchmark::kMicrosecond);

static void BM_BehaviourDirectVirtualUpdate(benchmark::State& state)
{
    std::vector<std::unique_ptr<NativeMover>> movers;
    for (int i = 0; i < kBehaviourCount; ++i)
    {
        // Even indices get the base type and odd ones the derived type, 5000 of each, so the call
        // target changes at every step.
        if (i % 2 == 0)
            movers.push_back(std::make_unique<NativeMover>());
        else
            movers.push_back(std::make_unique<NativeDoubleMover>());
    }
    for (auto _ : state)
    {
        for (auto& mover : movers)
        {
            NativeMover* target = mover.get();
            // Hides where the pointer came from, so the compiler can't assume the object's type
            // and replace the virtual call with a direct one.
            benchmark::DoNotOptimize(target);
            target->Update();
        }
        // Makes the new positions count as observed after each pass, so the stores can't be
        // dropped or merged across passes.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_BehaviourDirectVirtualUpdate)->Unit(benchmark::kMicrosecond);
