#include "Classes/ReplayHarness.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Host/UIKit/SystemServices.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/PreloadManager.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Random.h"

namespace ReplayHarness
{
namespace
{
// The game's replay class, which the engine reaches by name.
constexpr const char* kGameModule = "Assembly-CSharp.dll";
constexpr const char* kReplayClass = "QZ_ReplayState";

int gReplayLanguage = -1;

int ReplayLanguageService()
{
    return gReplayLanguage;
}

bool InvokeGame(const char* method, const std::string* path)
{
    ScriptingInvocation invocation(kGameModule, "", kReplayClass, method);
    if (invocation.method == nullptr)
        return false;
    if (path != nullptr)
        invocation.AddString(path->c_str());
    if (path == nullptr)
    {
        invocation.Invoke();
        return invocation.exception == nullptr;
    }
    return invocation.InvokeReturnBool();
}
} // namespace

void SeedRandom(uint32_t seed)
{
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(seed));
}

void MakeLoadingRepeatable()
{
    SetPreloadRepeatable(true);
}

uint32_t FreshSeed()
{
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

bool SetSystemLanguage(const std::string& name)
{
    const int unknown = int(OrvexEngine::SystemLanguage::Unknown);
    for (int code = 0; code <= unknown; code++)
        if (name == OrvexEngine::GetSystemLanguageName(OrvexEngine::SystemLanguage(code)))
        {
            gReplayLanguage = code;
            OrvexEngine::ApplicationPlatformServices services;
            services.openURL = SystemServices::OpenURL;
            services.getSystemLanguage = ReplayLanguageService;
            services.getInternetReachability = SystemServices::GetInternetReachability;
            OrvexEngine::SetApplicationPlatformServices(services);
            return true;
        }
    return false;
}

std::string SystemLanguageName()
{
    return OrvexEngine::GetSystemLanguageName(OrvexEngine::SystemLanguage(SystemServices::GetSystemLanguage()));
}

Sandbox::~Sandbox()
{
    std::error_code ignored;
    if (!m_Path.empty())
        std::filesystem::remove_all(m_Path, ignored);
}

bool Sandbox::Make(std::string& error)
{
    std::error_code code;
    std::string pattern = (std::filesystem::temp_directory_path(code) / "orvex-replay-XXXXXX").string();
    if (code || mkdtemp(pattern.data()) == nullptr)
    {
        error = "cannot make a fresh folder for the run's data (" + pattern + ")";
        return false;
    }
    m_Path = pattern;
    return true;
}

bool StartGameTrace(const std::string& path)
{
    return InvokeGame("TraceTo", &path);
}

void EndGameTrace()
{
    InvokeGame("EndTrace", nullptr);
}

bool WriteGameState(const std::string& path)
{
    return InvokeGame("WriteState", &path);
}
} // namespace ReplayHarness
