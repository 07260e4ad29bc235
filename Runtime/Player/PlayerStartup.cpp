/*
 * Takes the player from process start to quit through fixed steps: process init, engine init
 * without graphics, engine init with graphics, first level, cleanup. An init step that fails
 * prints its reason and returns false, and later steps build on what earlier ones made, such as
 * the persistent manager created before graphics. Pause, focus and frame rate live in file-level
 * globals; their setters pass changes on to modules and active game objects. The globals have no
 * lock, so these functions belong on one thread.
 */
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
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleInterfaces/IGUI.h"
#include "Runtime/Player/ModuleInterfaces/IPlatform.h"
#include "Runtime/Player/ModuleInterfaces/IPlayerGfxDevice.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"
#include "Runtime/Player/ModuleInterfaces/ModuleInterfaces.h"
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
// Guards both process functions: cleanup clears it, so the exit handler finds nothing left to do
// after an explicit cleanup.
bool gProcessInitialized = false;
int gPauseState = 0;
// Whether gSendFocusMessages has been worked out. That needs the build settings, so it waits for
// the first focus change after they are loaded.
bool gFocusDecided = false;
bool gSendFocusMessages = false;
// Held from graphics init until PlayerCleanup hands it back; null means there is nothing to
// release.
void* gHardwareStatsRequest = nullptr;
int gTargetFrameRate = -1;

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

// The quit message goes out first, while videos, network managers and the preload manager are
// still running, so its handlers can use them. Without player settings the whole step is skipped.
void PrepareForQuit()
{
    if (GetGameManagerRaw(kPlayerSettings) == nullptr)
        return;
    if (InputManager* input = GetInputManagerPtr())
        input->m_QuitRequested = true;
    SendToAllActive(kOnApplicationQuit, MessageArgument());
    GetModule<IAudio>().StopVideos();
    for (int slot : {kNetworkManager, kMasterServerInterface})
    {
        if (GameManager* manager = static_cast<GameManager*>(GetGameManagerRaw(slot)))
            manager->ShutdownForQuit();
    }
    GetModule<IScreenManager>().ResetCursorState();
    // Asks for the pointer because GetPreloadManager would create a manager just to stop it.
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->Stop();
}
} // namespace

void PlayerInitializeProcess()
{
    if (gProcessInitialized)
        return;
    // The calling thread becomes the recorded main thread before the init callbacks run.
    RecordMainThreadID();
    gProcessInitialized = true;
    ThreadInitializeMemory();
    RunInitCallbacks();
    // Exit handlers run in reverse order, so this cleanup comes before the destructors of statics
    // that the init callbacks built. An init after a cleanup registers it again, and the flag
    // makes the extra call return at once.
    std::atexit(CleanupProcessAtExit);
}

void PlayerCleanupProcess()
{
    if (!gProcessInitialized)
        return;
    // Cleared before the callbacks, so a nested call returns at once. The thread's memory goes
    // last because the steps before it may still use it.
    gProcessInitialized = false;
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
    // Only ASCII letters change, whatever the locale: "Resources/..." is looked up as
    // "resources/..." while the target keeps its capital.
    for (char& c : lowered)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    persistent.SetPathRemap(lowered, extra);
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    // Checked before anything is created, so a wrong folder fails with no manager to tear down.
    if (!FileExists(JoinPath(dataFolder, kMainData)))
    {
        // Why there is no folder to look in comes first, on a line of its own.
        std::error_code error;
        // The error_code form does not throw. When the status cannot be read, none of the specific
        // lines is printed, just the general one below.
        const std::filesystem::file_status status = std::filesystem::status(dataFolder, error);
        if (status.type() == std::filesystem::file_type::not_found)
            ConsolePrintf("The data folder '%s' does not exist\n", dataFolder.c_str());
        else if (status.type() == std::filesystem::file_type::regular)
            ConsolePrintf("The data folder '%s' is a file, not a folder\n", dataFolder.c_str());
        else if (!error && status.type() != std::filesystem::file_type::directory)
            ConsolePrintf("The data folder '%s' is not a folder\n", dataFolder.c_str());
        ConsolePrintf("No mainData file was found, quitting player!\n");
        return false;
    }
    CreatePersistentManager();
    InitWebStreamPublishing();
    // Content paths are joined to this folder and then taken as absolute, so a
    // relative data folder must be made absolute here.
    std::error_code cwdError;
    const std::filesystem::path absoluteFolder = std::filesystem::absolute(dataFolder, cwdError);
    // If the absolute path cannot be worked out, the folder is used as given.
    SetApplicationFolder(cwdError ? dataFolder : absoluteFolder.string());
    // Needs the persistent manager created above, and comes before engine init so that the
    // built-in names already resolve there.
    RegisterBuiltinResourceFiles(applicationFolder);
    if (!InitializeEngineNoGraphics())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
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
    // An empty text means the GPU is supported. Asking here ends start-up on an unsupported GPU
    // before the managers are loaded.
    const std::string gpuError = GetModule<IPlayerGfxDevice>().GetGPUSupportError();
    if (!gpuError.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", gpuError.c_str());
        return false;
    }
    // If the manager load below fails, the request stays held until PlayerCleanup releases it.
    gHardwareStatsRequest = GetModule<IPlatform>().StartHardwareStatsReport();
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
    // Only a GUI has a use for the font: without one it is not even loaded.
    if (GetModuleSlot<IGUI>().IsPresent())
    {
        // Stays 0 when the resource manager or the font is missing; the GUI is told either way.
        int font = 0;
        if (BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr())
        {
            if (Object* object = resources->GetResource(kClassIDFont, "Arial.ttf"))
                font = object->GetInstanceID();
        }
        GetModule<IGUI>().SetDefaultFont(font);
    }
    return true;
}

bool PlayerLoadFirstLevel()
{
    LoadedObjectAwakeQueue* awakeQueue = new LoadedObjectAwakeQueue();
    AssignManagersFromLoadedObjects(*awakeQueue);
    // Level 0 is recorded here because a kLoadMainData operation does not go through
    // CompleteSingleLevelLoad, which records the index for other single loads.
    ResetLoadedLevelState(0);
    // The queue takes its own reference. The one returned here keeps the operation alive after the
    // wait, so its counts can be read before Release.
    PreloadLevelOperation* operation =
        PreloadLevelOperation::Create(kMainData, "sharedassets0.assets", 0, kLoadMainData, true);
    GetPreloadManager().WaitForAllOperations();
    // Nothing would ever run: a start-up failure, not an empty game.
    const int listed = operation->GetSceneObjectCount();
    // One loaded object is enough: 1 of 120 passes, 0 of 120 fails, and so does an empty list.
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
    // With the state at 2, a later SetPlayerPause(1) is ignored.
    gPauseState = 2;
    PrepareForQuit();
    // The loader thread works with the persistent manager, so it must be gone before that is
    // deleted below.
    DestroyPreloadManager();
    // After the quit messages, so preferences written by their handlers are included.
    PlayerPrefs::Sync();
    GetModule<IPlatform>().ResetPlatformInput();
    CleanupEngine();
    CleanupWebStreamPublishing();
    DeletePersistentManager();
    if (gHardwareStatsRequest != nullptr)
        GetModule<IPlatform>().ReleaseHardwareStatsReport(gHardwareStatsRequest);
    gHardwareStatsRequest = nullptr;
    return true;
}

// Going 0 to 1 pauses audio and marks the time but sends no message; 1 to 2 sends true; going back
// to 0 sends false; 2 to 1 is ignored. Before the build settings are loaded nothing is recorded,
// so the caller has to ask again later.
void SetPlayerPause(int state)
{
    if (state == gPauseState || (gPauseState == 2 && state == 1) || GetBuildSettingsIfLoaded() == nullptr)
        return;
    GetModule<IAudio>().SetPaused(state != 0);
    if (TimeManager* time = GetTimeManagerPtr())
        time->MarkPaused();
    if (state == 2)
        GetModule<IScreenManager>().ResetCursorState();
    // Stored before the message, so a handler that calls GetPlayerPause sees the new state.
    gPauseState = state;
    if (state == 1)
        return;
    SendToAllActive(kOnApplicationPause, MessageArgument::Bool(state == 2));
}

int GetPlayerPause()
{
    return gPauseState;
}

void SetPlayerFocus(bool focused)
{
    BuildSettings* build = GetBuildSettingsIfLoaded();
    if (build == nullptr)
        return;
    if (!gFocusDecided)
    {
        gFocusDecided = true;
        // Strictly newer: content built with exactly 1.2.0r1 gets no focus messages. The answer is
        // kept for the rest of the process.
        gSendFocusMessages = build->GetVersionNumber() > VersionStringToNumber("1.2.0r1");
    }
    if (gSendFocusMessages)
        SendToAllActive(kOnApplicationFocus, MessageArgument::Bool(focused));
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    gTargetFrameRate = rate;
    // The platform is told even when the rate has not changed.
    GetModule<IPlatform>().TargetFrameRateChanged(rate);
}
