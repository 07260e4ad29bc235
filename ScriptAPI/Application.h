#pragma once

// OrvexEngine.Application: the application's state and services for scripts
// (levels, folders, frame rate, language, reachability, quitting, opening
// addresses) and the script log callback the engine calls by name.

#include <functional>
#include <string>
#include <vector>

#include "ScriptAPI/AsyncOperation.h"

namespace OrvexEngine
{
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};
enum class RuntimePlatform : int32_t
{
    IPhonePlayer = 8,
};
enum class NetworkReachability : int32_t
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};
enum class SystemLanguage : int32_t
{
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hugarian = 18,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    Unknown = 40,
};
// The member name of a language value ("Unknown" for values outside the list).
const char* GetSystemLanguageName(SystemLanguage language);
enum class UserAuthorization : int32_t
{
    WebCam = 1,
    Microphone = 2,
};

// Application.LogCallback: (condition, stackTrace, type). Combined callbacks
// run in the order they were combined; an exception stops the rest.
class LogCallback final : public ScriptRuntime::MulticastDelegate
{
    ORVEX_SCRIPT_OBJECT(LogCallback, ScriptRuntime::MulticastDelegate)
public:
    using Target = std::function<void(Ref<ScriptRuntime::String>, Ref<ScriptRuntime::String>, LogType)>;
    static Ref<LogCallback> Create(Target target);
    // a's targets then b's; either may be null.
    static Ref<LogCallback> Combine(Ref<LogCallback> a, Ref<LogCallback> b);
    void Invoke(Ref<ScriptRuntime::String> condition, Ref<ScriptRuntime::String> stackTrace, LogType type);

    std::vector<Target> m_Targets;
};

// The device services Application reaches. The shell installs the platform's
// (Host/UIKit/SystemServices has functions of these shapes); an empty entry
// means the service is missing: no address opens (logged), the language is
// Unknown and the network is not reachable.
struct ApplicationPlatformServices
{
    bool (*openURL)(const std::string& url, std::string& failureReason) = nullptr;
    int (*getSystemLanguage)() = nullptr;
    int (*getInternetReachability)() = nullptr;
};
void SetApplicationPlatformServices(const ApplicationPlatformServices& services);

class Application final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Application, ScriptRuntime::Object)
public:
    static void Quit();
    static Ref<ScriptRuntime::String> get_loadedLevelName();
    static void LoadLevel(Ref<ScriptRuntime::String> name);
    static Ref<AsyncOperation> LoadLevelAsync(Ref<ScriptRuntime::String> levelName);
    // Null, after the loader's message, when the level is not in the build.
    static Ref<AsyncOperation> LoadLevelAsync(Ref<ScriptRuntime::String> monoLevelName, int32_t index, bool additive,
                                              bool mustCompleteNextFrame);
    static bool get_isPlaying();
    static bool get_isEditor();
    static RuntimePlatform get_platform();
    static Ref<ScriptRuntime::String> get_dataPath();
    static Ref<ScriptRuntime::String> get_persistentDataPath();
    static void OpenURL(Ref<ScriptRuntime::String> url);
    static int32_t get_targetFrameRate();
    static void set_targetFrameRate(int32_t value);
    static SystemLanguage get_systemLanguage();
    static NetworkReachability get_internetReachability();

    static void RegisterLogCallback(Ref<LogCallback> handler);
    // Installs the engine's log forwarder (or removes it); threaded: lines
    // logged on other attached threads are forwarded too.
    static void SetLogCallbackDefined(bool defined, bool threaded);
    // Called by the engine for each log line.
    static void CallLogCallback(Ref<ScriptRuntime::String> logString, Ref<ScriptRuntime::String> stackTrace,
                                LogType type);

    static void ReplyToUserAuthorizationRequest(bool reply, bool remember);
    static void ReplyToUserAuthorizationRequest(bool reply) { ReplyToUserAuthorizationRequest(reply, false); }
    static int32_t GetUserAuthorizationRequestMode();
    static int32_t GetUserAuthorizationRequestMode_Internal();

    // Written under a lock, read as a copy taken under it.
    static inline Ref<LogCallback> s_LogCallback;
};
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::LogType, "OrvexEngine.dll", "OrvexEngine", "LogType")
ORVEX_SCRIPT_ENUM(OrvexEngine::RuntimePlatform, "OrvexEngine.dll", "OrvexEngine", "RuntimePlatform")
ORVEX_SCRIPT_ENUM(OrvexEngine::NetworkReachability, "OrvexEngine.dll", "OrvexEngine", "NetworkReachability")
ORVEX_SCRIPT_ENUM(OrvexEngine::SystemLanguage, "OrvexEngine.dll", "OrvexEngine", "SystemLanguage")
ORVEX_SCRIPT_ENUM(OrvexEngine::UserAuthorization, "OrvexEngine.dll", "OrvexEngine", "UserAuthorization")
