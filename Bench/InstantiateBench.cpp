// Instantiation costs.
//   InstantiatePrefab100   copies of a 100-object prefab (50 game objects with
//                          their transforms, a tree of fan-out 7) through
//                          InstantiateObject: clone, rename, place, awake.
//                          Items per second = prefabs per second.
//   ClonePrefab100         the same through CloneObject (no placing).
// Copies are destroyed in batches outside the timed region.

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ObjectInstantiation.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
constexpr int kPrefabGameObjects = 50; // each with a transform: 100 objects
constexpr int kFanOut = 7;
constexpr int kBatch = 64;

// Made per benchmark and destroyed with it (the root takes its tree along).
GameObject& MakePrefab()
{
    GameObject* root = []
    {
        std::vector<GameObject*> nodes;
        nodes.reserve(kPrefabGameObjects);
        for (int i = 0; i < kPrefabGameObjects; i++)
        {
            GameObject& go = CreateGameObject(i == 0 ? "Prefab" : "Part", "Transform", nullptr);
            go.GetTransform().SetLocalPosition(Vector3f(float(i), 0.5f * float(i), 0.0f));
            if (i > 0)
                go.GetTransform().SetParent(&nodes[size_t((i - 1) / kFanOut)]->GetTransform(), kLocalPositionStays);
            nodes.push_back(&go);
        }
        return nodes[0];
    }();
    return *root;
}

template <bool kPlace>
void InstantiatePrefab(benchmark::State& state)
{
    GameObject& prefab = MakePrefab();
    std::vector<Object*> clones;
    clones.reserve(kBatch);
    int64_t made = 0;
    for (auto _ : state)
    {
        Object* clone = kPlace ? InstantiateObject(prefab, Vector3f(1.0f, 2.0f, 3.0f), Quaternionf::identity())
                               : CloneObject(&prefab);
        benchmark::DoNotOptimize(clone);
        clones.push_back(clone);
        made++;
        if (clones.size() == kBatch)
        {
            state.PauseTiming();
            for (Object* c : clones)
                DestroyObjectWithChecks(c);
            clones.clear();
            state.ResumeTiming();
        }
    }
    for (Object* c : clones)
        DestroyObjectWithChecks(c);
    DestroyObjectWithChecks(&prefab);
    state.SetItemsProcessed(made);
}

void InstantiatePrefab100(benchmark::State& state)
{
    InstantiatePrefab<true>(state);
}
void ClonePrefab100(benchmark::State& state)
{
    InstantiatePrefab<false>(state);
}
} // namespace

BENCHMARK(InstantiatePrefab100)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClonePrefab100)->Unit(benchmark::kMicrosecond);
