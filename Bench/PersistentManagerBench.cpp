// Loading a serialized file of many small objects through the persistent
// manager (threaded whole-file load, then registration as level integration
// does it), against reading the same file's bytes raw.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/ObjectSerialize.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"

namespace PersistentManagerBenchDetail
{
const int kObjectCount = 100000;
const int kBenchAssetClassID = 17; // unused by engine classes

// A small asset: a name, two scalars and a reference to its neighbour.
class BenchAsset : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassIDStatic = kBenchAssetClassID;
    static int GetClassIDStatic() { return kClassIDStatic; }
    int GetClassIDVirtual() const override { return kClassIDStatic; }
    static Object* Produce(MemLabelId label, ObjectCreationMode mode)
    {
        return ::ProduceObject<BenchAsset>(label, mode);
    }
    static void RegisterClass()
    {
        Object::RegisterClass(kClassIDStatic, ClassID(NamedObject), "BenchAsset", sizeof(BenchAsset), &Produce, false);
    }

    BenchAsset(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
    DECLARE_OBJECT_SERIALIZE()

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Next, "m_Next");
    }

    int32_t m_Value = 0;
    float m_Scale = 1.0f;
    PPtr<Object> m_Next;
};
IMPLEMENT_OBJECT_SERIALIZE(BenchAsset)

// Registered before the benchmark main builds the class tables.
const bool kRegistered = []
{
    RegisterClassCallbacks(kBenchAssetClassID, BenchAsset::RegisterClass, nullptr, nullptr, nullptr);
    return true;
}();

// Resident memory of the process, from the kernel's page count.
double ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * 4096.0;
}

// Page faults this thread has taken so far (minor and major): fresh or
// returned pages touched again show up here, not in the heap figures.
double ThreadPageFaults()
{
    rusage usage{};
    if (getrusage(RUSAGE_THREAD, &usage) != 0)
        return 0.0;
    return double(usage.ru_minflt) + double(usage.ru_majflt);
}

// The file belongs to this process (benchmark runs may overlap) and goes with it.
struct BenchFile
{
    std::string path;
    ~BenchFile() { std::remove(path.c_str()); }
};

const std::string& BenchFilePath()
{
    static const BenchFile benchFile = []
    {
        const std::string file = "/tmp/orvex_persistent_manager_bench." + std::to_string(getpid()) + ".assets";
        std::vector<BenchAsset*> assets;
        SerializedFileWriter writer;
        for (int i = 0; i < kObjectCount; i++)
        {
            BenchAsset* asset = static_cast<BenchAsset*>(
                Object::CreateObjectOfClass(kBenchAssetClassID, 0, kMemBaseObject, kCreateObjectDefault));
            asset->SetName("asset");
            asset->m_Value = i;
            assets.push_back(asset);
        }
        for (int i = 0; i < kObjectCount; i++)
        {
            assets[size_t(i)]->m_Next = assets[size_t((i + 1) % kObjectCount)];
            writer.AddObject(i + 1, *assets[size_t(i)]);
        }
        writer.WriteToFile(file);
        for (BenchAsset* asset : assets)
            DeleteObjectNowSkipPersistence(asset);
        return BenchFile{file};
    }();
    return benchFile.path;
}

void BM_PersistentManagerLoadFile(benchmark::State& state)
{
    const std::string& path = BenchFilePath();
    size_t loaded = 0;
    // Memory the engine's allocators hold and the process's resident size,
    // before a load, with the objects loaded, and after they are deleted.
    double engineLoaded = 0.0, engineAfter = 0.0, residentLoaded = 0.0, residentAfter = 0.0;
    double faults = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CleanupPersistentManager();
        InitPersistentManager();
        const double engineBefore = double(GetMemoryLabelManager().GetTotalAllocatedMemory());
        const double residentBefore = ResidentBytes();
        const double faultsBefore = ThreadPageFaults();
        state.ResumeTiming();

        PersistentManager& manager = GetPersistentManager();
        manager.LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, PersistentManager::kLoadFileRemappedIDs,
                                           nullptr);
        LoadedObjectAwakeQueue queue(kMemSerialization);
        manager.MoveThreadLoadedObjectsToAwakeQueue(queue);
        queue.RegisterInstanceIDs();

        state.PauseTiming();
        faults += ThreadPageFaults() - faultsBefore;
        loaded = size_t(queue.GetCount());
        engineLoaded = double(GetMemoryLabelManager().GetTotalAllocatedMemory()) - engineBefore;
        residentLoaded = ResidentBytes() - residentBefore;
        for (int bucket = 0; bucket < LoadedObjectAwakeQueue::kBucketCount; bucket++)
            for (const LoadedObjectAwakeQueue::Item& item : queue.GetBucket(bucket))
                DeleteObjectNowSkipPersistence(item.object);
        queue.Clear();
        CleanupPersistentManager();
        InitPersistentManager();
        engineAfter = double(GetMemoryLabelManager().GetTotalAllocatedMemory()) - engineBefore;
        residentAfter = ResidentBytes() - residentBefore;
        state.ResumeTiming();
    }
    const double objects = loaded > 0 ? double(loaded) : 1.0;
    state.counters["objects"] = double(loaded);
    state.counters["file_B_per_obj"] = double(GetFileLength(path)) / objects;
    state.counters["heap_B_per_obj"] = engineLoaded / objects;
    state.counters["heap_B_per_obj_unloaded"] = engineAfter / objects;
    state.counters["rss_B_per_obj"] = residentLoaded / objects;
    state.counters["rss_B_per_obj_unloaded"] = residentAfter / objects;
    state.counters["faults_per_iter"] = faults / double(state.iterations() > 0 ? state.iterations() : 1);
    state.SetBytesProcessed(int64_t(state.iterations()) * GetFileLength(path));
}
BENCHMARK(BM_PersistentManagerLoadFile)->Unit(benchmark::kMillisecond);

void BM_RawReadSameFile(benchmark::State& state)
{
    const std::string& path = BenchFilePath();
    const size_t size = size_t(GetFileLength(path));
    std::vector<uint8_t> bytes(size);
    for (auto _ : state)
    {
        // A fresh open and one read of the whole file per iteration.
        FILE* file = std::fopen(path.c_str(), "rb");
        const size_t read = file != nullptr ? std::fread(bytes.data(), 1, size, file) : 0;
        if (file != nullptr)
            std::fclose(file);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}
BENCHMARK(BM_RawReadSameFile)->Unit(benchmark::kMillisecond);
} // namespace PersistentManagerBenchDetail
