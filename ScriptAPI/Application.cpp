/*
 * Connects the script class Application to the native player. Most members pass through three
 * steps: the public method takes a function pointer from an InternalCallSlot, the slot names the
 * call by its script signature, and the matching Application_ function registered under that name
 * does the work. Log lines travel the other way: the logging core calls ForwardLogToScripts, which
 * invokes CallLogCallback as a script method, and that runs the delegate held in s_LogCallback.
 * The delegate and the platform service table are shared state, each with its own mutex, and both
 * are copied out under the lock and used after it is released.
 */
#include "ScriptAPI/Application.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include <mutex>

#include "Runtime/Core/Files/ApplicationPaths.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/UserAuthorization.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PreloadManager.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine
{
namespace
{
// Guards Application::s_LogCallback. It is held just long enough to swap or copy the reference,
// never while handlers run: std::mutex is not recursive, so a handler that calls
// RegisterLogCallback would otherwise deadlock.
std::mutex gLogCallbackMutex;
std::mutex gApplicationServicesMutex;
// Starts with null entries, so until SetApplicationPlatformServices runs the getters give their
// fallback values and OpenURL logs an error.
ApplicationPlatformServices gApplicationServices;

// Returns the table by value so that a caller sees one consistent set of pointers and can call
// them with the lock already released. A slow service therefore does not block other threads that
// read or replace the table.
ApplicationPlatformServices ApplicationServices()
{
    std::lock_guard<std::mutex> lock(gApplicationServicesMutex);
    return gApplicationServices;
}

// The logging core's script log callback: hands each line to
// Application.CallLogCallback. The core decides the thread; script code
// runs only where the runtime is up and the thread attached.
void ForwardLogToScripts(const std::string& message, const std::string& stackTrace, ::LogType type)
{
    // Both tests come before the strings below are made, because those are script objects and need
    // a running runtime and an attached thread. A line that fails either test is dropped for
    // scripts, not queued.
    if (GetMonoManagerIfPresent() == nullptr || !SR::IsCurrentThreadAttached())
        return;
    // Null when the script class has no such method to call; the line is then dropped without an
    // error.
    ScriptingMethodPtr callLogCallback = GetCommonScriptClasses().Application_CallLogCallback;
    if (callLogCallback == nullptr)
        return;
    // Kept in named Refs until the end of the function, since the invocation receives only the raw
    // pointers from Get().
    SR::Ref<SR::String> messageText = SR::String::FromUtf8(message);
    SR::Ref<SR::String> traceText = SR::String::FromUtf8(stackTrace);
    ScriptingInvocation invocation(callLogCallback);
    // The order of the arguments must match CallLogCallback: message, stack trace, type. They are
    // added at run time, so the compiler cannot catch a swap of the two strings.
    invocation.AddObject(messageText.Get());
    invocation.AddObject(traceText.Get());
    // The native ::LogType crosses as a plain integer and arrives as the script LogType, so the
    // numbers of the two enums must agree: 2 reaches the handler as Warning.
    invocation.AddInt(int32_t(type));
    // Logging the callback's own exception would come back here, where the
    // logging core drops nested lines: print it straight to the console.
    invocation.logExceptions = false;
    invocation.Invoke();
    if (invocation.exception)
        ConsolePrintf("An exception was thrown by the log callback: %s: %s\n",
                      invocation.exception->GetClass().GetFullName().c_str(),
                      invocation.exception->GetMessage().c_str());
}
} // namespace

// ---------------------------------------------------------------------------
// LogCallback

Ref<LogCallback> LogCallback::Create(Target target)
{
    // Makes a callback with a single entry. An empty target is accepted here and skipped later by
    // Invoke.
    Ref<LogCallback> callback = SR::New<LogCallback>();
    callback->m_Targets.push_back(std::move(target));
    return callback;
}

// Neither input is changed when both are present: a new callback is built, so code holding a or b
// keeps the list it had. With two targets in a and one in b the result has three, a's two first.
// Duplicates are kept, so a target present in both runs twice.
Ref<LogCallback> LogCallback::Combine(Ref<LogCallback> a, Ref<LogCallback> b)
{
    // The other callback is returned as the same object, not a copy. When both are null this first
    // test already returns b, which is null.
    if (!a)
        return b;
    if (!b)
        return a;
    Ref<LogCallback> combined = SR::New<LogCallback>();
    combined->m_Targets = a->m_Targets;
    combined->m_Targets.insert(combined->m_Targets.end(), b->m_Targets.begin(), b->m_Targets.end());
    return combined;
}

// Runs the targets on the calling thread, one after the other. Changes made to m_Targets during
// the run take effect at the next call, because the loop works on its own copy.
void LogCallback::Invoke(Ref<SR::String> condition, Ref<SR::String> stackTrace, LogType type)
{
    // A copy: a target may register another callback while it runs.
    const std::vector<Target> targets = m_Targets;
    // Calling an empty std::function throws std::bad_function_call, which would also stop the
    // targets after it.
    for (const Target& target : targets)
        if (target)
            target(condition, stackTrace, type);
}

// Replaces the whole table at once; a null entry in the new one removes that service. A call
// already under way may still use a pointer from the old table, so the old functions must stay
// callable after the swap.
void SetApplicationPlatformServices(const ApplicationPlatformServices& services)
{
    std::lock_guard<std::mutex> lock(gApplicationServicesMutex);
    gApplicationServices = services;
}

// ---------------------------------------------------------------------------
// Application

static void Application_Quit()
{
    // Only raises a flag, so the calling script continues normally after Quit. Without an input
    // manager the request is lost.
    if (InputManager* input = GetInputManagerPtr())
        input->m_QuitRequested = true;
}

static Ref<SR::String> Application_get_loadedLevelName()
{
    return SR::String::FromUtf8(GetLoadedLevelName());
}

// Differs from the one-argument LoadLevelAsync only in the last flag, mustCompleteNextFrame, which
// is true here, and in dropping the returned operation. A level that cannot be found therefore
// gives the caller no return value to test.
void Application::LoadLevel(Ref<SR::String> name)
{
    LoadLevelAsync(std::move(name), -1, false, true);
}

// The public form: it selects the level by name, passes -1 as the index, replaces the current
// level instead of adding to it, and does not demand completion in the next frame.
Ref<AsyncOperation> Application::LoadLevelAsync(Ref<SR::String> levelName)
{
    return LoadLevelAsync(std::move(levelName), -1, false, false);
}

// Finds the level first and creates the preload operation only when that succeeds, so a failed
// lookup leaves nothing to undo. LoadLevelAsync("Cave") arrives as ("Cave", -1, false, false) and
// becomes a kLoadLevelSingle load.
static Ref<AsyncOperation> Application_LoadLevelAsync(Ref<SR::String> monoLevelName, int32_t index, bool additive,
                                                      bool mustCompleteNextFrame)
{
    std::string levelPath;
    std::string sharedAssetsPath;
    // Filled in by the lookup and distinct from the index argument, which is -1 when the level was
    // asked for by name. The operation must get this resolved value.
    int levelIndex = -1;
    if (!GetLevelPathAndAssetPath(SR::ToUtf8(monoLevelName), index, levelPath, sharedAssetsPath, levelIndex))
        return nullptr;
    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create(levelPath, sharedAssetsPath, levelIndex,
                                      additive ? kLoadLevelAdditive : kLoadLevelSingle, mustCompleteNextFrame);
    return AsyncOperation::Wrap(operation);
}

static bool Application_get_isPlaying()
{
    // The player has no edit mode: its world always plays.
    return true;
}

static Ref<SR::String> Application_get_dataPath()
{
    return SR::String::FromUtf8(GetDataPath());
}

static Ref<SR::String> Application_get_persistentDataPath()
{
    return SR::String::FromUtf8(GetPersistentDataPath());
}

// Reports failure through the error log, since the script method returns nothing.
static void Application_OpenURL(Ref<SR::String> url)
{
    const ApplicationPlatformServices services = ApplicationServices();
    const std::string address = SR::ToUtf8(url);
    // Preset for the case where no service is installed: the test below then stops before the call
    // and this text reaches the log. An installed service that fails can overwrite it through the
    // reference.
    std::string reason = "no platform service opens addresses";
    if (services.openURL != nullptr && services.openURL(address, reason))
        return;
    ErrorString("Could not open the address '" + address + "': " + reason);
}

static int32_t Application_get_targetFrameRate()
{
    return GetTargetFrameRate();
}

static void Application_set_targetFrameRate(int32_t value)
{
    SetTargetFrameRate(value);
}

// The service returns an int that is cast without a range check, so 10 becomes English and a
// number outside the enum passes through unchanged. GetSystemLanguageName copes with such values.
static SystemLanguage Application_get_systemLanguage()
{
    const ApplicationPlatformServices services = ApplicationServices();
    return services.getSystemLanguage != nullptr ? SystemLanguage(services.getSystemLanguage())
                                                 : SystemLanguage::Unknown;
}

// A missing service reads as offline, as the enum has no value for an unknown state. Otherwise the
// number is cast as it is, so 2 means ReachableViaLocalAreaNetwork.
static NetworkReachability Application_get_internetReachability()
{
    const ApplicationPlatformServices services = ApplicationServices();
    return services.getInternetReachability != nullptr ? NetworkReachability(services.getInternetReachability())
                                                       : NetworkReachability::NotReachable;
}

// Replaces the current handler instead of adding to it; callers that want several must join them
// with LogCallback::Combine first. A null handler unregisters and removes the forwarder.
void Application::RegisterLogCallback(Ref<LogCallback> handler)
{
    // Must be read before the move below, which leaves handler without its reference.
    const bool defined = bool(handler);
    {
        std::lock_guard<std::mutex> lock(gLogCallbackMutex);
        s_LogCallback = std::move(handler);
    }
    // Runs after the new handler is stored, so the first line forwarded finds it in place. The
    // false asks for no forwarding from other threads.
    SetLogCallbackDefined(defined, false);
}

// When defined is false the threaded argument is ignored and the forwarder is removed outright.
static void Application_SetLogCallbackDefined(bool defined, bool threaded)
{
    if (defined)
        SetScriptLogCallback(&ForwardLogToScripts, threaded);
    else
        SetScriptLogCallback(nullptr, false);
}

// The script-side end of the log path. ForwardLogToScripts invokes it by its method handle, so its
// parameter list must stay in step with the arguments added there.
void Application::CallLogCallback(Ref<SR::String> logString, Ref<SR::String> stackTrace, LogType type)
{
    Ref<LogCallback> callback;
    {
        std::lock_guard<std::mutex> lock(gLogCallbackMutex);
        // The copied reference keeps the delegate alive while it runs, even if another thread
        // registers a different one meanwhile.
        callback = s_LogCallback;
    }
    // Null is normal here: the handler may have been unregistered after the line was already on
    // its way.
    if (callback)
        callback->Invoke(std::move(logString), std::move(stackTrace), type);
}

static void Application_ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    ::ReplyToUserAuthorizationRequest(reply, remember);
}

int32_t Application::GetUserAuthorizationRequestMode()
{
    return GetUserAuthorizationRequestMode_Internal();
}
static bool Application_get_isEditor()
{
    return false;
}

// A fixed answer, not a query: scripts that branch on the platform see the IPhonePlayer value, 8,
// on every call.
static RuntimePlatform Application_get_platform()
{
    return RuntimePlatform::IPhonePlayer;
}

static int32_t Application_GetUserAuthorizationRequestMode_Internal()
{
    return ::GetUserAuthorizationRequestMode();
}

// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::Quit", Application_Quit);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::get_loadedLevelName", Application_get_loadedLevelName);
// Registered by name without a parameter list. Only the four-argument overload is native; the
// one-argument form is ordinary code that forwards to it.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::LoadLevelAsync", Application_LoadLevelAsync);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::get_isPlaying", Application_get_isPlaying);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::get_isEditor", Application_get_isEditor);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::get_platform", Application_get_platform);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::get_dataPath", Application_get_dataPath);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::get_persistentDataPath", Application_get_persistentDataPath);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::OpenURL", Application_OpenURL);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::get_targetFrameRate", Application_get_targetFrameRate);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::set_targetFrameRate", Application_set_targetFrameRate);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::get_systemLanguage", Application_get_systemLanguage);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::get_internetReachability", Application_get_internetReachability);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::SetLogCallbackDefined", Application_SetLogCallbackDefined);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::ReplyToUserAuthorizationRequest",
                           Application_ReplyToUserAuthorizationRequest);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.Application::GetUserAuthorizationRequestMode_Internal",
                           Application_GetUserAuthorizationRequestMode_Internal);
// Each slot takes its pointer type from the native function with decltype, so calls through Get()
// are checked by the compiler. The signature string is not: when a native parameter changes, the
// string has to be edited by hand, and its name part must equal the registered one.
static InternalCallSlot<decltype(&Application_Quit)> gQuit("OrvexEngine.Application::Quit()");
static InternalCallSlot<decltype(&Application_get_loadedLevelName)> gGetLoadedLevelName(
    "OrvexEngine.Application::get_loadedLevelName()");
static InternalCallSlot<decltype(&Application_LoadLevelAsync)> gLoadLevelAsync(
    "OrvexEngine.Application::LoadLevelAsync(System.String,System.Int32,System.Boolean,System.Boolean)");
static InternalCallSlot<decltype(&Application_get_isPlaying)> gGetIsPlaying("OrvexEngine.Application::get_isPlaying()");
static InternalCallSlot<decltype(&Application_get_isEditor)> gGetIsEditor("OrvexEngine.Application::get_isEditor()");
static InternalCallSlot<decltype(&Application_get_platform)> gGetPlatform("OrvexEngine.Application::get_platform()");
static InternalCallSlot<decltype(&Application_get_dataPath)> gGetDataPath("OrvexEngine.Application::get_dataPath()");
static InternalCallSlot<decltype(&Application_get_persistentDataPath)> gGetPersistentDataPath(
    "OrvexEngine.Application::get_persistentDataPath()");
static InternalCallSlot<decltype(&Application_OpenURL)> gOpenURL("OrvexEngine.Application::OpenURL(System.String)");
static InternalCallSlot<decltype(&Application_get_targetFrameRate)> gGetTargetFrameRate(
    "OrvexEngine.Application::get_targetFrameRate()");
static InternalCallSlot<decltype(&Application_set_targetFrameRate)> gSetTargetFrameRate(
    "OrvexEngine.Application::set_targetFrameRate(System.Int32)");
static InternalCallSlot<decltype(&Application_get_systemLanguage)> gGetSystemLanguage(
    "OrvexEngine.Application::get_systemLanguage()");
static InternalCallSlot<decltype(&Application_get_internetReachability)> gGetInternetReachability(
    "OrvexEngine.Application::get_internetReachability()");
static InternalCallSlot<decltype(&Application_SetLogCallbackDefined)> gSetLogCallbackDefined(
    "OrvexEngine.Application::SetLogCallbackDefined(System.Boolean,System.Boolean)");
static InternalCallSlot<decltype(&Application_ReplyToUserAuthorizationRequest)> gReplyToUserAuthorizationRequest(
    "OrvexEngine.Application::ReplyToUserAuthorizationRequest(System.Boolean,System.Boolean)");
static InternalCallSlot<decltype(&Application_GetUserAuthorizationRequestMode_Internal)>
    gGetUserAuthorizationRequestModeInternal("OrvexEngine.Application::GetUserAuthorizationRequestMode_Internal()");

// The pattern for the slot-backed methods that follow: Get() yields the function pointer and the
// second pair of parentheses calls it.
void Application::Quit()
{
    gQuit.Get()();
}

Ref<SR::String> Application::get_loadedLevelName()
{
    return gGetLoadedLevelName.Get()();
}

// The native end of both LoadLevel and the shorter LoadLevelAsync, so a change here affects all
// three ways to load a level.
Ref<AsyncOperation> Application::LoadLevelAsync(Ref<SR::String> monoLevelName, int32_t index, bool additive,
                                                bool mustCompleteNextFrame)
{
    return gLoadLevelAsync.Get()(monoLevelName, index, additive, mustCompleteNextFrame);
}

bool Application::get_isPlaying()
{
    return gGetIsPlaying.Get()();
}

bool Application::get_isEditor()
{
    return gGetIsEditor.Get()();
}

RuntimePlatform Application::get_platform()
{
    return gGetPlatform.Get()();
}

Ref<SR::String> Application::get_dataPath()
{
    return gGetDataPath.Get()();
}

Ref<SR::String> Application::get_persistentDataPath()
{
    return gGetPersistentDataPath.Get()();
}

void Application::OpenURL(Ref<SR::String> url)
{
    gOpenURL.Get()(url);
}

int32_t Application::get_targetFrameRate()
{
    return gGetTargetFrameRate.Get()();
}

void Application::set_targetFrameRate(int32_t value)
{
    gSetTargetFrameRate.Get()(value);
}

SystemLanguage Application::get_systemLanguage()
{
    return gGetSystemLanguage.Get()();
}

NetworkReachability Application::get_internetReachability()
{
    return gGetInternetReachability.Get()();
}

void Application::SetLogCallbackDefined(bool defined, bool threaded)
{
    gSetLogCallbackDefined.Get()(defined, threaded);
}

void Application::ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    gReplyToUserAuthorizationRequest.Get()(reply, remember);
}

int32_t Application::GetUserAuthorizationRequestMode_Internal()
{
    return gGetUserAuthorizationRequestModeInternal.Get()();
}
// Looks the name up by position, so the table must follow the enum's numbers without gaps: 41
// entries for 0 to 40. A new language needs an entry at the same position. The result points to
// static text that the caller must not free.
const char* GetSystemLanguageName(SystemLanguage language)
{
    // By value; 18 reads as its first name.
    static const char* const kNames[] = {
        "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",   "Chinese",
        "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",   "Finnish",
        "French",     "German",   "Greek",   "Hebrew",        "Hugarian",   "Icelandic", "Indonesian",
        "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian", "Polish",
        "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian", "Spanish",
        "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "Unknown",
    };
    const int32_t value = int32_t(language);
    // Rejects both ends before indexing: -1 and 41 give "Unknown" here, while 40 gets the same
    // word from the table.
    if (value < 0 || value >= int32_t(sizeof kNames / sizeof kNames[0]))
        return "Unknown";
    return kNames[value];
}

} // namespace OrvexEngine

// Scripts see Invoke alone; Create, Combine and the target list are not registered and stay on the
// native side.
ORVEX_SCRIPT_CLASS(OrvexEngine::LogCallback, "OrvexEngine.dll", "OrvexEngine", "LogCallback")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::LogCallback::Invoke>("Invoke");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Application, "OrvexEngine.dll", "OrvexEngine", "Application")
{
    using OrvexEngine::Application;
    using OrvexEngine::AsyncOperation;
    using OrvexEngine::Ref;
    using Text = Ref<SR::String>;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    // Private to scripts, so that they change it through RegisterLogCallback, which takes the lock
    // and also installs or removes the forwarder.
    c.StaticField("s_LogCallback", &Application::s_LogCallback, SR::FieldAttr::Private);
    c.Method<&Application::Quit>("Quit");
    c.Method<&Application::get_loadedLevelName>("get_loadedLevelName");
    c.Method<&Application::LoadLevel>("LoadLevel");
    // The cast picks one overload; the bare name would be ambiguous as a template argument. The
    // four-argument form below shares the script name but is private.
    c.Method<static_cast<Ref<AsyncOperation> (*)(Text)>(&Application::LoadLevelAsync)>("LoadLevelAsync");
    c.Method<static_cast<Ref<AsyncOperation> (*)(Text, int32_t, bool, bool)>(&Application::LoadLevelAsync)>(
        "LoadLevelAsync", SR::MethodAttr::Private);
    c.Method<&Application::get_isPlaying>("get_isPlaying");
    c.Method<&Application::get_isEditor>("get_isEditor");
    c.Method<&Application::get_platform>("get_platform");
    c.Method<&Application::get_dataPath>("get_dataPath");
    c.Method<&Application::get_persistentDataPath>("get_persistentDataPath");
    c.Method<&Application::OpenURL>("OpenURL");
    c.Method<&Application::get_targetFrameRate>("get_targetFrameRate");
    c.Method<&Application::set_targetFrameRate>("set_targetFrameRate");
    c.Method<&Application::get_systemLanguage>("get_systemLanguage");
    c.Method<&Application::get_internetReachability>("get_internetReachability");
    c.Method<&Application::RegisterLogCallback>("RegisterLogCallback");
    c.Method<&Application::SetLogCallbackDefined>("SetLogCallbackDefined", SR::MethodAttr::Private);
    // Has to stay registered although scripts cannot call it, because the engine reaches it as a
    // script method.
    c.Method<&Application::CallLogCallback>("CallLogCallback", SR::MethodAttr::Private);
    c.Method<static_cast<void (*)(bool, bool)>(&Application::ReplyToUserAuthorizationRequest)>(
        "ReplyToUserAuthorizationRequest");
    // The short form forwards with remember set to false, so a reply is remembered only when a
    // script asks for it.
    c.Method<static_cast<void (*)(bool)>(&Application::ReplyToUserAuthorizationRequest)>(
        "ReplyToUserAuthorizationRequest");
    c.Method<&Application::GetUserAuthorizationRequestMode>("GetUserAuthorizationRequestMode");
    c.Method<&Application::GetUserAuthorizationRequestMode_Internal>("GetUserAuthorizationRequestMode_Internal",
                                                                     SR::MethodAttr::Private);
}
