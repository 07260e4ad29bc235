#include "Runtime/Player/PlayerStartup.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Files/FileUtilities.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Process/InitAndCleanupCallbacks.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/VersionString.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleInterfaces/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/WebFile/PersistentManagerPublishTarget.h"

namespace
{
PlayerPlatformHooks s_Hooks = {};
bool s_ProcessInitialized = false;
int s_PauseState = 0;
bool s_FocusDecided = false;
bool s_SendFocusMessages = false;
void* s_HardwareStatsRequest = nullptr;
int s_TargetFrameRate = -1;

const char* kMainData = "mainData";
const int kClassIDFont = 128;

void CleanupProcessAtExit()
{
    PlayerCleanupProcess();
}

void SendToAllActive(EngineMessage& message, MessageArgument argument)
{
    SendMessageToAllActiveGameObjects(message, argument);
}

void UpdatePreloading()
{
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->UpdatePreloading();
}

// The script side hit-tests the pointer against the cameras and sends the
// OnMouse messages; content without that script class gets nothing.
void SendMouseEventsToScripts()
{
    MonoManager* scripts = GetMonoManagerIfPresent();
    if (scripts == nullptr)
        return;
    ScriptingMethodPtr method = scripts->GetCommonClasses().SendMouseEvents_DoSendMouseEvents;
    if (method == nullptr)
        return;
    const PlayerLoopServices& services = GetPlayerLoopServices();
    const bool mouseUsed = services.IsMouseUsedByGUI != nullptr && services.IsMouseUsedByGUI();
    ScriptingInvocation invocation(method);
    invocation.AddInt(mouseUsed ? 1 : 0);
    invocation.AddInt(1); // cameras rendering into textures take no part
    invocation.Invoke();
}

void PrepareForQuit()
{
    if (GetGameManagerRaw(kPlayerSettings) == nullptr)
        return;
    if (InputManager* input = GetInputManagerPtr())
        input->m_QuitRequested = true;
    SendToAllActive(kOnApplicationQuit, MessageArgument());
    if (IAudio* audio = GetIAudio())
        audio->StopVideoTextures();
    for (int slot : {kNetworkManager, kMasterServerInterface})
    {
        if (GameManager* manager = static_cast<GameManager*>(GetGameManagerRaw(slot)))
            manager->ShutdownForQuit();
    }
    if (s_Hooks.ResetCursorState != nullptr)
        s_Hooks.ResetCursorState();
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->Stop();
}
} // namespace

PlayerPlatformHooks& GetPlayerPlatformHooks()
{
    return s_Hooks;
}

void PlayerInitializeProcess()
{
    if (s_ProcessInitialized)
        return;
    RecordMainThreadID();
    s_ProcessInitialized = true;
    ThreadInitializeMemory();
    RunInitCallbacks();
    std::atexit(CleanupProcessAtExit);
}

void PlayerCleanupProcess()
{
    if (!s_ProcessInitialized)
        return;
    s_ProcessInitialized = false;
    RunCleanupCallbacks();
    SetApplicationFolder("");
    GetMemoryLabelManager().FrameMaintenance(true);
    ThreadCleanupMemory();
}

void RegisterBuiltinResourceFiles(const std::string& applicationFolder)
{
    PersistentManager& persistent = GetPersistentManager();
    persistent.SetPathRemap("library/orvex default resources",
                            JoinPath(applicationFolder, "Data/orvex default resources"));
    std::string extra = "Resources/orvex_builtin_extra";
    std::string lowered = extra;
    for (char& c : lowered)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    persistent.SetPathRemap(lowered, extra);
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    if (!FileExists(JoinPath(dataFolder, kMainData)))
    {
        ConsolePrintf("No mainData file was found, quitting player!\n");
        return false;
    }
    CreatePersistentManager();
    InitWebStreamPublishing();
    // Content paths are joined to this folder and then taken as absolute, so a
    // relative data folder must be made absolute here.
    std::error_code cwdError;
    const std::filesystem::path absoluteFolder = std::filesystem::absolute(dataFolder, cwdError);
    SetApplicationFolder(cwdError ? dataFolder : absoluteFolder.string());
    RegisterBuiltinResourceFiles(applicationFolder);
    if (!InitializeEngineNoGraphics())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    GetPlayerLoopServices().UpdatePreloading = UpdatePreloading;
    GetPlayerLoopServices().SendMouseEvents = SendMouseEventsToScripts;
    const std::string error = PreloadGlobalManagerSettings(kMainData);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    if (s_Hooks.GetGPUSupportError != nullptr)
    {
        const std::string gpuError = s_Hooks.GetGPUSupportError();
        if (!gpuError.empty())
        {
            ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", gpuError.c_str());
            return false;
        }
    }
    if (s_Hooks.StartHardwareStatsReport != nullptr)
        s_HardwareStatsRequest = s_Hooks.StartHardwareStatsReport();
    const std::string error = PlayerLoadGlobalManagers(kMainData);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // Delayed calls run on the engine's clocks.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
    {
        if (TimeManager* time = GetTimeManagerPtr())
            calls->SetClock(&time->GetDelayedCallClock());
    }
    if (s_Hooks.SetDefaultGUIFont != nullptr)
    {
        int font = 0;
        if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
        {
            if (Object* object = resources->GetResource(kClassIDFont, "Arial.ttf"))
                font = object->GetInstanceID();
        }
        s_Hooks.SetDefaultGUIFont(font);
    }
    return true;
}

bool PlayerLoadFirstLevel()
{
    LoadedObjectAwakeQueue* awakeQueue = new LoadedObjectAwakeQueue();
    AssignManagersFromLoadedObjects(*awakeQueue);
    ResetLoadedLevelState(0);
    PreloadLevelOperation* operation = PreloadLevelOperation::Create(kMainData, "sharedassets0.assets", 0,
                                                                     kLoadMainData, true);
    GetPreloadManager().WaitForAllOperations();
    // Nothing would ever run: a start-up failure, not an empty game.
    const int listed = operation->GetSceneObjectCount();
    const bool loaded = operation->GetLoadedSceneObjectCount() > 0;
    operation->Release();
    if (!loaded)
        ConsolePrintf("PlayerLoadFirstLevel: the first level ('%s') loaded none of its %d objects, quitting player!\n",
                      kMainData, listed);
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
    delete awakeQueue;
    return loaded;
}

bool PlayerCleanup()
{
    s_PauseState = 2;
    PrepareForQuit();
    DestroyPreloadManager();
    PlayerPrefs::Sync();
    if (s_Hooks.ResetPlatformInput != nullptr)
        s_Hooks.ResetPlatformInput();
    CleanupEngine();
    CleanupWebStreamPublishing();
    DeletePersistentManager();
    if (s_HardwareStatsRequest != nullptr && s_Hooks.ReleaseHardwareStatsReport != nullptr)
        s_Hooks.ReleaseHardwareStatsReport(s_HardwareStatsRequest);
    s_HardwareStatsRequest = nullptr;
    return true;
}

void SetPlayerPause(int state)
{
    if (state == s_PauseState || (s_PauseState == 2 && state == 1) || GetBuildSettingsIfLoaded() == nullptr)
        return;
    if (IAudio* audio = GetIAudio())
        audio->SetPause(state != 0);
    if (TimeManager* time = GetTimeManagerPtr())
        time->MarkPaused();
    if (state == 2)
    {
        if (s_Hooks.ResetCursorState != nullptr)
            s_Hooks.ResetCursorState();
    }
    s_PauseState = state;
    if (state == 1)
        return;
    SendToAllActive(kOnApplicationPause, MessageArgument::Bool(state == 2));
}

int GetPlayerPause()
{
    return s_PauseState;
}

void SetPlayerFocus(bool focused)
{
    BuildSettings* build = GetBuildSettingsIfLoaded();
    if (build == nullptr)
        return;
    if (!s_FocusDecided)
    {
        s_FocusDecided = true;
        s_SendFocusMessages = build->GetVersionNumber() > VersionStringToNumber("1.2.0r1");
    }
    if (s_SendFocusMessages)
        SendToAllActive(kOnApplicationFocus, MessageArgument::Bool(focused));
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    s_TargetFrameRate = rate;
    if (s_Hooks.TargetFrameRateChanged != nullptr)
        s_Hooks.TargetFrameRateChanged(rate);
}
