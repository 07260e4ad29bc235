// Object model costs.
//   CreateDestroyGameObjects   100k game objects, each created with its transform
//                              through the component rules, then destroyed
//   NewDeleteSameSize          new/delete of two plain structs of the same sizes
//   FindObjectByInstanceID     100k lookups in the instance-id map (with and
//                              without the object lock) in shuffled order
//   UnorderedMapLookup         the same lookups in a std::unordered_map

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
constexpr int kObjectCount = 100000;

struct LookupScene
{
    std::vector<int> ids; // shuffled
    std::unordered_map<int, Object*> stdMap;
};

LookupScene& GetLookupScene()
{
    static LookupScene scene = []
    {
        LookupScene s;
        s.ids.reserve(kObjectCount);
        s.stdMap.reserve(kObjectCount);
        for (int i = 0; i < kObjectCount; i++)
        {
            Object* obj =
                Object::CreateObjectOfClass(ClassID(EditorExtension), 0, kMemBaseObject, kCreateObjectDefault);
            s.ids.push_back(obj->GetInstanceID());
            s.stdMap.emplace(obj->GetInstanceID(), obj);
        }
        std::mt19937 rng(1234);
        std::shuffle(s.ids.begin(), s.ids.end(), rng);
        return s;
    }();
    return scene;
}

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

void NewDeleteSameSize(benchmark::State& state)
{
    std::vector<SameSizeAsGameObject*> objects(kObjectCount);
    std::vector<SameSizeAsTransform*> transforms(kObjectCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kObjectCount; i++)
        {
            objects[i] = new SameSizeAsGameObject();
            transforms[i] = new SameSizeAsTransform();
        }
        benchmark::DoNotOptimize(objects.data());
        benchmark::DoNotOptimize(transforms.data());
        for (int i = 0; i < kObjectCount; i++)
        {
            delete transforms[i];
            delete objects[i];
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(NewDeleteSameSize)->Unit(benchmark::kMillisecond);

void FindObjectByInstanceIDLocked(benchmark::State& state)
{
    LookupScene& scene = GetLookupScene();
    for (auto _ : state)
        for (int id : scene.ids)
            benchmark::DoNotOptimize(FindObjectByInstanceID(id));
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(FindObjectByInstanceIDLocked)->Unit(benchmark::kMicrosecond);

void FindObjectByInstanceIDNoLock(benchmark::State& state)
{
    LookupScene& scene = GetLookupScene();
    for (auto _ : state)
        for (int id : scene.ids)
            benchmark::DoNotOptimize(FindObjectByInstanceIDUnlocked(id));
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(FindObjectByInstanceIDNoLock)->Unit(benchmark::kMicrosecond);

void UnorderedMapLookup(benchmark::State& state)
{
    LookupScene& scene = GetLookupScene();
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
} // namespace
