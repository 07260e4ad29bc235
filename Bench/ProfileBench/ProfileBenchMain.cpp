// Saving and loading player profiles against writing and reading the same
// bytes plainly. The profiles live in a folder under the system's temporary
// folder (TMPDIR, else /tmp): its file system decides what a flush costs.
//   ProfileSaveDurable/e     one full profile (every row of the save file) saved as both of
//                            its copies: the document built, enciphered when e = 1, each copy
//                            written to a temporary file, flushed, renamed over the copy and
//                            its folder flushed
//   ProfileSaveOneWrite/e    the same two copies' bytes, each written over its file with one
//                            write and one fsync
//   ProfileStartUpLoad/e     the profile manager's start: five full slots and the meta data
//                            read (deciphered when e = 1), checked and the profile selected
//   ProfileReadFiles/e       the same twelve files read whole
// Report the ratios of the medians of interleaved repetitions:
//   orvex_profile_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//       --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Tests/ProfileTestSupport.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

namespace ProfileBenchDetail
{
constexpr int kSlots = 5;

// A game world over a folder of its own whose five slots hold full profiles,
// saved plain or enciphered; made per benchmark and gone with it.
struct ProfileScene
{
    ProfileTesting::ProfileFolder folder;
    QZ_ProfileManager* pm = nullptr;

    explicit ProfileScene(bool encipher)
    {
        pm = folder.Start().profile.Get();
        pm->EncryptData = encipher;
        for (int slot = 0; slot < kSlots; ++slot)
            pm->CreateProfile(Game::Text("Slot " + std::to_string(slot)), slot);
        for (int slot = 0; slot < kSlots; ++slot)
        {
            ProfileTesting::FillEveryRow(pm->Profile(slot), "Slot " + std::to_string(slot));
            pm->SaveGame(slot);
        }
        pm->SetSelectedProfile(0, true);
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> files;
        for (const std::string& name : ProfileTesting::FolderNames(folder.Path()))
            files.push_back(folder.Join(name));
        return files;
    }
};

bool WriteOnceAndFlush(const std::string& path, const std::string& bytes)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool done = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && fsync(fd) == 0;
    return close(fd) == 0 && done;
}

size_t ReadWhole(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[16384];
    size_t total = 0;
    for (ssize_t got; (got = read(fd, buffer, sizeof(buffer))) > 0;)
        total += size_t(got);
    close(fd);
    return total;
}
} // namespace ProfileBenchDetail

static void ProfileSaveDurable(benchmark::State& state)
{
    ProfileBenchDetail::ProfileScene scene(state.range(0) != 0);
    for (auto _ : state)
    {
        scene.pm->SaveGame();
        scene.pm->SaveIfNeeded();
    }
    if (scene.pm->doSaveGame || !ProfileTesting::FileExists(scene.folder.ProfileFile(0, 1)))
        state.SkipWithError("the profile was not saved");
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 *
                            int64_t(ProfileTesting::ReadFileBytes(scene.folder.ProfileFile(0, 0)).size()));
}
BENCHMARK(ProfileSaveDurable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void ProfileSaveOneWrite(benchmark::State& state)
{
    ProfileBenchDetail::ProfileScene scene(state.range(0) != 0);
    const std::string paths[2] = {scene.folder.ProfileFile(0, 0), scene.folder.ProfileFile(0, 1)};
    const std::string bytes = ProfileTesting::ReadFileBytes(paths[0]);
    bool written = true;
    for (auto _ : state)
        for (const std::string& path : paths)
            written = ProfileBenchDetail::WriteOnceAndFlush(path, bytes) && written;
    if (!written)
        state.SkipWithError("a copy was not written");
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(bytes.size()));
}
BENCHMARK(ProfileSaveOneWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void ProfileStartUpLoad(benchmark::State& state)
{
    ProfileBenchDetail::ProfileScene scene(state.range(0) != 0);
    for (auto _ : state)
        scene.pm->Initialize();
    for (int slot = 0; slot < ProfileBenchDetail::kSlots; ++slot)
        if (scene.pm->IsProfileEmpty(slot) || scene.pm->IsProfileCorrupted(slot))
            state.SkipWithError("a slot did not load");
    state.SetItemsProcessed(int64_t(state.iterations()) * ProfileBenchDetail::kSlots);
}
BENCHMARK(ProfileStartUpLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

static void ProfileReadFiles(benchmark::State& state)
{
    ProfileBenchDetail::ProfileScene scene(state.range(0) != 0);
    const std::vector<std::string> files = scene.Files();
    size_t total = 0;
    for (auto _ : state)
        for (const std::string& file : files)
            total += ProfileBenchDetail::ReadWhole(file);
    if (files.size() != 2 * ProfileBenchDetail::kSlots + 2 || total == 0)
        state.SkipWithError("the save files are not all there");
    state.SetItemsProcessed(int64_t(state.iterations()) * ProfileBenchDetail::kSlots);
}
BENCHMARK(ProfileReadFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The process set up as a test program's: the main thread recorded, its
// memory initialised, both torn down at the end.
int main(int argc, char** argv)
{
    RecordMainThreadID();
    ThreadInitializeMemory();
    // The game's own lines ("Playing profile ...") stay out of the report.
    SetConsoleHook([](int, const char*, va_list) { return 0; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (GetJobScheduler() != nullptr)
        DestroyJobScheduler();
    ThreadCleanupMemory();
    return 0;
}
