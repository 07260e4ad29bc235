// Loading the first level's files from the world's own data folder, as the
// player's loading thread reads them, against reading the same files raw.
//   BM_LoadFirstLevelFiles     the level's shared assets whole (remapped ids),
//                              then the level's scene objects (fresh ids, no
//                              global managers), each object's loading-thread
//                              awake (scripts' caches, sounds made), then
//                              registration as integration does it
//   BM_RawReadFirstLevelFiles  the baseline: each of the same files opened
//                              and read whole into a buffer, warm cache
//   BM_LoadFirstLevelFilesInBackground  the same load with the main thread
//                              not waiting for it, as a level loaded while
//                              frames run
// The data folder is built from Content/Game/world.json into a folder of this
// process, once, and removed at exit. Report medians of interleaved repetitions:
//   orvex_level_load_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ProgressSignal.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/ScriptingThreadAttach.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace
{
// The files the first level loads: its shared assets, then its scene.
const char* const kSharedAssets = "sharedassets1.assets";
const char* const kLevel = "level1";

int DropConsoleOutput(int, const char*, va_list)
{
    return 0;
}

struct DataFolder
{
    std::string path;
    std::vector<std::string> names; // every file the builder wrote
    bool built = false;
    ~DataFolder()
    {
        if (!path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

const DataFolder& GetDataFolder()
{
    static const DataFolder folder = []
    {
        DataFolder made;
        // The engine starts as the builder starts it: every class, the scripts.
        SetConsoleHook(DropConsoleOutput);
        DataBuilder::InitializeDataBuilderClasses();
        SetConsoleHook(nullptr);
        made.path = "/tmp/orvex_level_load_bench." + std::to_string(getpid());
        DataBuilder::DataFolderBuilder builder;
        made.built = builder.BuildFolder(std::string(ORVEX_GAME_CONTENT) + "/world.json", made.path);
        for (const std::string& error : builder.GetErrors())
            std::fprintf(stderr, "level load bench: %s\n", error.c_str());
        for (const DataBuilder::BuiltFile& file : builder.GetWrittenFiles())
            made.names.push_back(file.name);
        // Sounds are made on the loading thread as in the player, mixed by nobody.
        SoundEngine::SetDefaultOutput(SoundEngine::kOutputManual);
        if (GetAudioManagerPtr() == nullptr)
        {
            Object* manager = Object::CreateObjectOfClass(ClassID(AudioManager), 0, kMemManager, kCreateObjectDefault);
            SetGameManager(kAudioManager, manager);
            manager->AwakeAfterLoad(kDidLoadFromDisk);
        }
        return made;
    }();
    return folder;
}

std::string InFolder(const DataFolder& folder, const char* name)
{
    return folder.path + "/" + name;
}

// A fresh manager that finds the folder's files by their names in the folder,
// as the player's references name them.
void ResetPersistentManager(const DataFolder& folder)
{
    CleanupPersistentManager();
    InitPersistentManager();
    for (const std::string& name : folder.names)
        GetPersistentManager().SetPathRemap(name, folder.path + "/" + name);
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the work on a loading thread of the engine's own, as the player's
// preload thread runs its loads (reads met there are the loading thread's),
// and gives the seconds the work took there: the thread's start is not timed.
// The main thread waits for it, as the player's does for a level it starts,
// or tells it nobody waits (a background load).
double OnLoadingThread(const std::function<void()>& work, bool mainThreadAwaits)
{
    struct Job
    {
        const std::function<void()>* work;
        double seconds;
    } job{&work, 0.0};
    Thread thread;
    thread.SetName("LevelLoadBench");
    SetMainThreadAwaitsLoader(mainThreadAwaits);
    thread.Run(
        [](void* data) -> void*
        {
            Job& running = *static_cast<Job*>(data);
            // Attached as the preload thread attaches: its reads make script objects.
            ScriptingThreadPtr scriptThread = ScriptingAttachCurrentThread();
            const auto start = std::chrono::steady_clock::now();
            (*running.work)();
            running.seconds = SecondsSince(start);
            ScriptingDetachCurrentThread(scriptThread);
            return nullptr;
        },
        &job);
    thread.WaitForExit(false);
    SetMainThreadAwaitsLoader(false);
    return job.seconds;
}

void LoadFirstLevelFiles(benchmark::State& state, bool mainThreadAwaits)
{
    const DataFolder& folder = GetDataFolder();
    if (!folder.built)
    {
        state.SkipWithError("the world's data folder could not be built");
        return;
    }
    size_t loaded = 0;
    for (auto _ : state)
    {
        ResetPersistentManager(folder);
        PersistentManager& manager = GetPersistentManager();
        double seconds = OnLoadingThread(
            [&manager]
            {
                manager.LoadFileCompletelyThreaded(kSharedAssets, nullptr, nullptr, -1,
                                                   PersistentManager::kLoadFileRemappedIDs, nullptr);
            },
            mainThreadAwaits);
        // The assets are integrated before the scene is read, as the loading
        // thread waits for: the scene's behaviours find their scripts.
        LoadedObjectAwakeQueue assets(kMemSerialization);
        auto start = std::chrono::steady_clock::now();
        manager.MoveThreadLoadedObjectsToAwakeQueue(assets);
        assets.RegisterInstanceIDs();
        seconds += SecondsSince(start);
        seconds += OnLoadingThread(
            [&manager]
            {
                // The scene's objects, less the global managers, as a single level load takes them.
                std::vector<int> sceneIDs;
                manager.Lock();
                if (SerializedFile* scene = manager.GetSerializedFile(kLevel))
                {
                    std::vector<int> localIDs;
                    scene->GetAllLocalIDs(localIDs);
                    for (int localID : localIDs)
                        if (!Object::IsDerivedFromClassID(scene->GetClassIDForLocalID(localID),
                                                          ClassID(GlobalGameManager)))
                            sceneIDs.push_back(localID);
                }
                manager.Unlock();
                std::vector<int> instanceIDs(sceneIDs.size());
                manager.LoadFileCompletelyThreaded(kLevel, sceneIDs.data(), instanceIDs.data(), int(sceneIDs.size()),
                                                   PersistentManager::kLoadFileFreshIDs, nullptr);
            },
            mainThreadAwaits);
        LoadedObjectAwakeQueue queue(kMemSerialization);
        start = std::chrono::steady_clock::now();
        manager.MoveThreadLoadedObjectsToAwakeQueue(queue);
        queue.RegisterInstanceIDs();
        seconds += SecondsSince(start);
        state.SetIterationTime(seconds);

        loaded = size_t(assets.GetCount() + queue.GetCount());
        // By id: deleting a game object takes its components with it.
        for (LoadedObjectAwakeQueue* loadedQueue : {&queue, &assets})
        {
            for (int bucket = 0; bucket < LoadedObjectAwakeQueue::kBucketCount; bucket++)
                for (const LoadedObjectAwakeQueue::Item& item : loadedQueue->GetBucket(bucket))
                    if (Object* object = FindObjectByInstanceID(item.instanceID))
                        DeleteObjectNowSkipPersistence(object);
            loadedQueue->Clear();
        }
    }
    ResetPersistentManager(folder);
    const int64_t bytes = GetFileLength(InFolder(folder, kSharedAssets)) + GetFileLength(InFolder(folder, kLevel));
    state.counters["objects"] = double(loaded);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void BM_LoadFirstLevelFiles(benchmark::State& state)
{
    LoadFirstLevelFiles(state, true);
}
BENCHMARK(BM_LoadFirstLevelFiles)->UseManualTime()->Unit(benchmark::kMillisecond);

// Nobody takes the upload queue here: the loader's own time is what is timed.
void BM_LoadFirstLevelFilesInBackground(benchmark::State& state)
{
    LoadFirstLevelFiles(state, false);
}
BENCHMARK(BM_LoadFirstLevelFilesInBackground)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RawReadFirstLevelFiles(benchmark::State& state)
{
    const DataFolder& folder = GetDataFolder();
    if (!folder.built)
    {
        state.SkipWithError("the world's data folder could not be built");
        return;
    }
    const std::string paths[] = {InFolder(folder, kSharedAssets), InFolder(folder, kLevel)};
    std::vector<uint8_t> buffers[2];
    int64_t bytes = 0;
    for (int i = 0; i < 2; i++)
    {
        buffers[i].resize(size_t(GetFileLength(paths[i])));
        bytes += int64_t(buffers[i].size());
    }
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 2; i++)
        {
            // A fresh open and one read of the whole file, as a load opens each file.
            FILE* file = std::fopen(paths[i].c_str(), "rb");
            const size_t read = file != nullptr ? std::fread(buffers[i].data(), 1, buffers[i].size(), file) : 0;
            if (file != nullptr)
                std::fclose(file);
            benchmark::DoNotOptimize(buffers[i].data());
            benchmark::DoNotOptimize(read);
        }
        state.SetIterationTime(SecondsSince(start));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
// Timed by the same clock as the load.
BENCHMARK(BM_RawReadFirstLevelFiles)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
