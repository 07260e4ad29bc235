#include "Runtime/Core/Process/SystemInfo.h"

#include <limits.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace
{
constexpr int kNoProcessorCountOverride = INT_MIN;
std::atomic<int> gProcessorCountOverride{kNoProcessorCountOverride};
std::atomic<TimeSourceFunc> gTimeSource{nullptr};
std::atomic<TimeWaitFunc> gTimeWait{nullptr};

// The folders are set up at start-up on the main thread and read afterwards.
struct Folders
{
    std::mutex lock;
    bool bundleKnown = false;
    std::string bundle;
    bool documentsSet = false;
    std::string documents;
    bool cachesSet = false;
    std::string caches;
};

Folders& GetFolders()
{
    static Folders folders;
    return folders;
}

std::string EnvironmentFolder(const char* variable, const char* homeRelative, const char* leaf)
{
    const char* base = std::getenv(variable);
    if (base != nullptr && base[0] == '/')
        return std::string(base) + "/" + leaf;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/" + homeRelative + "/" + leaf;
    return std::string();
}

std::string ExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    std::string executable(path, static_cast<size_t>(length));
    const size_t slash = executable.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? std::string("/") : executable.substr(0, slash);
}
} // namespace

int GetProcessorCount()
{
    const int injected = gProcessorCountOverride.load();
    if (injected != kNoProcessorCountOverride)
        return injected;
    // The processors this process may run on (a CPU set or a container's
    // limit narrows them), not every processor online.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) >= 1)
        return CPU_COUNT(&allowed);
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count >= 1 ? static_cast<int>(count) : 1;
}

void SetProcessorCountOverride(int count)
{
    gProcessorCountOverride.store(count);
}

void ClearProcessorCountOverride()
{
    gProcessorCountOverride.store(kNoProcessorCountOverride);
}

double GetTimeSinceStartup()
{
    if (TimeSourceFunc source = gTimeSource.load())
        return source();
    // The start is taken by the first call; the static's initialisation is thread-safe.
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SetTimeSinceStartupSource(TimeSourceFunc source)
{
    gTimeSource.store(source);
}

void WaitUntilTimeSinceStartup(double seconds)
{
    if (TimeWaitFunc wait = gTimeWait.load())
    {
        wait(seconds);
        return;
    }
    // A replaced clock without a way to wait on it might never move.
    if (gTimeSource.load() != nullptr)
        return;
    const double left = seconds - GetTimeSinceStartup();
    if (left > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

void SetTimeSinceStartupWait(TimeWaitFunc wait)
{
    gTimeWait.store(wait);
}

std::string GetApplicationBundlePath()
{
    Folders& folders = GetFolders();
    std::lock_guard<std::mutex> guard(folders.lock);
    if (!folders.bundleKnown)
    {
        folders.bundle = ExecutableFolder();
        folders.bundleKnown = true;
    }
    return folders.bundle;
}

void SetApplicationBundlePath(const std::string& path)
{
    Folders& folders = GetFolders();
    std::lock_guard<std::mutex> guard(folders.lock);
    folders.bundle = path;
    folders.bundleKnown = true;
}

std::string GetDocumentsFolder()
{
    Folders& folders = GetFolders();
    std::lock_guard<std::mutex> guard(folders.lock);
    if (folders.documentsSet)
        return folders.documents;
    return EnvironmentFolder("XDG_DATA_HOME", ".local/share", "Orvex/Documents");
}

void SetDocumentsFolder(const std::string& path)
{
    Folders& folders = GetFolders();
    std::lock_guard<std::mutex> guard(folders.lock);
    folders.documents = path;
    folders.documentsSet = true;
}

std::string GetCachesFolder()
{
    Folders& folders = GetFolders();
    std::lock_guard<std::mutex> guard(folders.lock);
    if (folders.cachesSet)
        return folders.caches;
    return EnvironmentFolder("XDG_CACHE_HOME", ".cache", "Orvex");
}

void SetCachesFolder(const std::string& path)
{
    Folders& folders = GetFolders();
    std::lock_guard<std::mutex> guard(folders.lock);
    folders.caches = path;
    folders.cachesSet = true;
}

void ClearFolderOverrides()
{
    Folders& folders = GetFolders();
    std::lock_guard<std::mutex> guard(folders.lock);
    folders.bundleKnown = false;
    folders.bundle.clear();
    folders.documentsSet = false;
    folders.documents.clear();
    folders.cachesSet = false;
    folders.caches.clear();
}

int GetDeviceGeneration()
{
    return 0;
}
