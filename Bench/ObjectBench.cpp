// Object model costs.
//   CreateDestroyGameObjects   100k game objects, each created with its transform
//                              through the component rules, then destroyed
//   SystemAllocSameSize        the system heap's malloc/free of two blocks of the
//                              same sizes (operator new is the engine's here, so
//                              the baseline calls the system heap directly, and
//                              trims it first so earlier benchmarks' leftovers
//                              do not shape it; it then keeps its pages, as the
//                              engine's heaps do)
//   FindObjectByInstanceID     100k lookups in the instance-id map (with and
//                              without the object lock) in shuffled order
//   UnorderedMapLookup         the same lookups in a std::unordered_map
// Every benchmark destroys what it made before it returns.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"

namespace ObjectBenchDetail
{
constexpr int kObjectCount = 100000;

struct LookupScene
{
    std::vector<int> ids; // shuffled
    std::unordered_map<int, Object*> stdMap;
};

// Made per benchmark and destroyed with it, so no later benchmark finds
// 100k extra objects in the id map.
struct ScopedLookupScene
{
    LookupScene scene;
    std::vector<Object*> objects;

    ScopedLookupScene()
    {
        scene.ids.reserve(kObjectCount);
        scene.stdMap.reserve(kObjectCount);
        objects.reserve(kObjectCount);
        for (int i = 0; i < kObjectCount; i++)
        {
            Object* obj =
                Object::CreateObjectOfClass(ClassID(EditorExtension), 0, kMemBaseObject, kCreateObjectDefault);
            objects.push_back(obj);
            scene.ids.push_back(obj->GetInstanceID());
            scene.stdMap.emplace(obj->GetInstanceID(), obj);
        }
        std::mt19937 rng(1234);
        std::shuffle(scene.ids.begin(), scene.ids.end(), rng);
    }
    ~ScopedLookupScene()
    {
        for (Object* obj : objects)
            DeleteObjectNowSkipPersistence(obj);
    }
    ScopedLookupScene(const ScopedLookupScene&) = delete;
    ScopedLookupScene& operator=(const ScopedLookupScene&) = delete;
};

void CreateDestroyGameObjects(benchmark::State& state)
{
    std::vector<GameObject*> objects(kObjectCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kObjectCount; i++)
            objects[i] = &CreateGameObject("Bench", "Transform", nullptr);
        for (int i = 0; i < kObjectCount; i++)
            DestroyObjectWithChecks(objects[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(CreateDestroyGameObjects)->Unit(benchmark::kMillisecond);

struct SameSizeAsGameObject
{
    unsigned char bytes[sizeof(GameObject)];
};
struct SameSizeAsTransform
{
    unsigned char bytes[sizeof(Transform)];
};

void SystemAllocSameSize(benchmark::State& state)
{
    std::vector<void*> objects(kObjectCount);
    std::vector<void*> transforms(kObjectCount);
    // The engine's heaps keep their pages between batches; so does the
    // baseline's (the process keeps its system heap's pages, see BenchMain),
    // or it would time the kernel's page faults instead.
    malloc_trim(0);
    for (auto _ : state)
    {
        for (int i = 0; i < kObjectCount; i++)
        {
            objects[i] = std::malloc(sizeof(SameSizeAsGameObject));
            transforms[i] = std::malloc(sizeof(SameSizeAsTransform));
        }
        benchmark::DoNotOptimize(objects.data());
        benchmark::DoNotOptimize(transforms.data());
        for (int i = 0; i < kObjectCount; i++)
        {
            std::free(transforms[i]);
            std::free(objects[i]);
        }
        benchmark::ClobberMemory();
    }
    malloc_trim(0);
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(SystemAllocSameSize)->Unit(benchmark::kMillisecond);

void FindObjectByInstanceIDLocked(benchmark::State& state)
{
    ScopedLookupScene made;
    LookupScene& scene = made.scene;
    for (auto _ : state)
        for (int id : scene.ids)
            benchmark::DoNotOptimize(FindObjectByInstanceID(id));
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(FindObjectByInstanceIDLocked)->Unit(benchmark::kMicrosecond);

void FindObjectByInstanceIDNoLock(benchmark::State& state)
{
    ScopedLookupScene made;
    LookupScene& scene = made.scene;
    for (auto _ : state)
        for (int id : scene.ids)
            benchmark::DoNotOptimize(FindObjectByInstanceIDUnlocked(id));
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(FindObjectByInstanceIDNoLock)->Unit(benchmark::kMicrosecond);

void UnorderedMapLookup(benchmark::State& state)
{
    ScopedLookupScene made;
    LookupScene& scene = made.scene;
    for (auto _ : state)
    {
        for (int id : scene.ids)
        {
            auto it = scene.stdMap.find(id);
            benchmark::DoNotOptimize(it != scene.stdMap.end() ? it->second : nullptr);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(UnorderedMapLookup)->Unit(benchmark::kMicrosecond);
} // namespace ObjectBenchDetail
