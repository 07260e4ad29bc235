// A soak of 3D and 2D physics loaded from data: a scene file of thousands of
// bodies (boxes, spheres and capsules on a 3D ground; boxes and circles on a
// 2D one) is loaded through the player's loading path, stepped until the
// piles settle, and unloaded, again and again. Step time and the heap after
// each unload must stay level: a cycle that costs more than the first, or
// leaves memory behind, shows a leak or a structure that grows.
//   PhysicsSoak/bodies/steps/cycles   counters (the first cycle warms up: pools, caches):
//     step_ms_second, step_ms_last     median step time (both worlds) of the second and
//                                      the last cycle; step_ratio their ratio
//     heap_mb_second, heap_mb_last     live heap after the second and the last unload;
//                                      heap_growth_kb their difference
// Fails (an error the run reports) when the heap grows by more than 256 KB from
// the second cycle to the last.
//   orvex_physics_soak_bench --benchmark_filter=PhysicsSoak/2000/600/8

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsClock.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of live bytes (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace PhysicsSoakBenchDetail
{
const char* const kPath = "soak:/physics-scene";
constexpr size_t kMaxHeapGrowthBytes = 256 * 1024;

ManualPhysicsClock gClock;

void QuietLog(const std::string&, std::string&, std::string&, int, std::string&, int&, unsigned, int) {}
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// Live bytes of the heap in use: the sanitizer's allocator in the test build,
// the system's in the release build.
size_t LiveHeapBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

void StartPhysicsOnce()
{
    static const bool started = []
    {
        SetPlayMode(true);
        if (GetPersistentManagerPtr() == nullptr)
            CreatePersistentManager();
        RegisterNativeClasses();
        RegisterPhysicsModuleClasses();
        RegisterPhysics2DModuleClasses();
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        Object::CallInitializeClass();
        BuildClassMessageTables();
        SetPreLogHook(QuietLog);
        SetConsoleHook(QuietConsole);
        SetPhysicsClock(&gClock);
        if (GetPhysicsSDK() == nullptr)
            InitializePhysics();
        auto* manager = static_cast<PhysicsManager*>(
            Object::CreateObjectOfClass(ClassID(PhysicsManager), 0, kMemManager, kCreateObjectDefault));
        SetGameManager(kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        auto* settings = static_cast<Physics2DSettings*>(
            Object::CreateObjectOfClass(ClassID(Physics2DSettings), 0, kMemManager, kCreateObjectDefault));
        settings->Reset();
        SetGameManager(kPhysics2DSettings, settings);
        settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return true;
    }();
    (void)started;
}

// What StartPhysicsOnce made goes, so that the leak check sees only the soak's.
void StopPhysics()
{
    if (Physics2DSettings* settings = GetPhysics2DSettingsPtr())
    {
        SetGameManager(kPhysics2DSettings, nullptr);
        DestroyObjectWithChecks(settings);
    }
    CleanupPhysics2D();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        DeleteObjectNow(manager);
    CleanupPhysics();
    SetPhysicsClock(nullptr);
}

template <class T>
T& Add(GameObject& go)
{
    std::string error;
    return *static_cast<T*>(AddComponent(go, T::kClassIDStatic, &error));
}

// The scene's file bytes: a ground in each world and `bodies` bodies split
// between them, in columns above the grounds.
std::vector<uint8_t> WriteScene(int bodies, int& objects)
{
    std::vector<GameObject*> made;
    auto object = [&made](const char* name, const Vector3f& at) -> GameObject&
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        go.GetTransform().SetPosition(at);
        made.push_back(&go);
        return go;
    };
    Add<BoxCollider>(object("ground", Vector3f(0.0f, -0.5f, 0.0f))).SetSize(Vector3f(200.0f, 1.0f, 200.0f));
    Add<BoxCollider2D>(object("ground2d", Vector3f(0.0f, -0.5f, 0.0f))).SetSize(Vector2f(400.0f, 1.0f));
    for (int i = 0; i < bodies; ++i)
    {
        const bool flat = i % 2 == 1;
        const int n = i / 2;
        if (!flat)
        {
            GameObject& go = object("body", Vector3f(float(n % 30) * 1.5f - 22.0f, 1.0f + float(n / 900) * 1.5f,
                                                     float((n / 30) % 30) * 1.5f - 22.0f));
            if (n % 3 == 0)
                Add<BoxCollider>(go);
            else if (n % 3 == 1)
                Add<SphereCollider>(go).SetRadius(0.5f);
            else
                Add<CapsuleCollider>(go).SetHeight(1.0f);
            Add<Rigidbody>(go);
        }
        else
        {
            GameObject& go = object("body2d", Vector3f(float(n % 100) * 1.2f - 60.0f, 1.0f + float(n / 100) * 1.2f, 0));
            if (n % 2 == 0)
                Add<BoxCollider2D>(go);
            else
                Add<CircleCollider2D>(go).SetRadius(0.5f);
            Add<Rigidbody2D>(go);
        }
    }
    SerializedFileWriter writer;
    int localID = 1;
    for (GameObject* go : made)
    {
        writer.AddObject(localID++, *go);
        for (int i = 0; i < go->GetComponentCount(); ++i)
            writer.AddObject(localID++, *go->GetComponentPtrAtIndex(i));
    }
    std::vector<uint8_t> bytes;
    writer.WriteToBuffer(bytes);
    objects = localID - 1;
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        DestroyObjectWithChecks(*it);
    return bytes;
}

// One cycle: loaded as a level is, stepped, unloaded; the step times in ms.
std::vector<double> RunCycle(std::vector<uint8_t> bytes, int objects, int steps)
{
    PersistentManager& manager = GetPersistentManager();
    // A memory file is read in blocks of the reader's size (100 KB), as a
    // downloaded level is held.
    constexpr size_t kBlock = 102400;
    std::vector<uint8_t*> blocks;
    for (size_t at = 0; at < bytes.size(); at += kBlock)
        blocks.push_back(bytes.data() + at);
    std::vector<double> times;
    if (!manager.LoadFromMemory(kPath, blocks.data(), bytes.size()))
        return times;
    // Scene objects get fresh run-time ids, as a level's do.
    std::vector<int> localIDs(objects), loaded(objects);
    for (int i = 0; i < objects; ++i)
        localIDs[size_t(i)] = i + 1;
    manager.LoadFileCompletelyThreaded(kPath, localIDs.data(), loaded.data(), objects,
                                       PersistentManager::kLoadFileFreshIDs, nullptr);
    manager.IntegrateAllThreadedObjects();
    PhysicsManager& physics = *GetPhysicsManagerPtr();
    for (int step = 0; step < steps; ++step)
    {
        const auto start = std::chrono::steady_clock::now();
        gClock.fixedTime += gClock.fixedDeltaTime;
        gClock.time = gClock.fixedTime;
        gClock.inFixedStep = true;
        physics.FixedUpdate();
        gClock.inFixedStep = false;
        GetPhysics2DManager()->FixedUpdate();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    for (int instanceID : loaded)
        if (GameObject* go = dynamic_cast<GameObject*>(FindObjectByInstanceID(instanceID)))
            DestroyObjectWithChecks(go);
    manager.UnloadStream(kPath);
    return times;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}
} // namespace PhysicsSoakBenchDetail

static void PhysicsSoak(benchmark::State& state)
{
    using namespace PhysicsSoakBenchDetail;
    StartPhysicsOnce();
    const int bodies = int(state.range(0));
    const int steps = int(state.range(1));
    const int cycles = std::max(3, int(state.range(2)));
    int objects = 0;
    const std::vector<uint8_t> scene = WriteScene(bodies, objects);
    double secondStep = 0.0, lastStep = 0.0;
    size_t secondHeap = 0, lastHeap = 0;
    for (auto _ : state)
    {
        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            const double median = Median(RunCycle(scene, objects, steps));
            const size_t heap = LiveHeapBytes();
            if (cycle == 1)
                secondStep = median, secondHeap = heap;
            lastStep = median, lastHeap = heap;
        }
    }
    state.counters["step_ms_second"] = secondStep;
    state.counters["step_ms_last"] = lastStep;
    state.counters["step_ratio"] = secondStep > 0.0 ? lastStep / secondStep : 0.0;
    state.counters["heap_mb_second"] = double(secondHeap) / (1024.0 * 1024.0);
    state.counters["heap_mb_last"] = double(lastHeap) / (1024.0 * 1024.0);
    state.counters["heap_growth_kb"] = (double(lastHeap) - double(secondHeap)) / 1024.0;
    if (lastHeap > secondHeap + kMaxHeapGrowthBytes)
        state.SkipWithError(
            ("the heap grew by " + std::to_string((lastHeap - secondHeap) / 1024) + " KB over the soak's cycles")
                .c_str());
}
// The full soak for measuring; the small one is what the test run takes.
BENCHMARK(PhysicsSoak)->Args({2000, 600, 8})->Args({300, 60, 4})->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PhysicsSoakBenchDetail::StopPhysics();
    return 0;
}
