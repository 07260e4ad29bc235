// The engine side of the shell border, over the player's start-up and loop.

#include "Runtime/Platform/EngineBridge.h"

#include <cstdlib>
#include <string>

#include "Host/EAGL/GLESHost.h"
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/Process/CommandLine.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
// Set by the first EngineParseCommandLine. Until then RuntimeCleanup has nothing to undo and
// returns at once.
bool gRuntimeInitialized = false;
bool gRuntimeCleanedUp = false;
// A lost context reported by the shell and not yet handled by the device.
bool gGfxContextLost = false;

// Installed as the device's state query: false from the moment a loss is reported until
// HandleLostGfxState has taken it.
bool IsGfxStateValid()
{
    return !gGfxContextLost;
}

// Rendering goes on; the device reloads what the lost context held.
bool HandleLostGfxState(bool& resetNeeded)
{
    // Reading and clearing go together, so one reported loss asks for one reset and the next query
    // finds the state valid again.
    resetNeeded = gGfxContextLost;
    gGfxContextLost = false;
    return true;
}

void RuntimeCleanup()
{
    if (!gRuntimeInitialized || gRuntimeCleanedUp)
        return;
    // Set ahead of the call, so that a second entry during the process clean-up stops at the check
    // above.
    gRuntimeCleanedUp = true;
    PlayerCleanupProcess();
}

// Callers rely on this not returning: they carry on after the failed check without a return of
// their own.
[[noreturn]] void FailStartup(const char* message)
{
    ConsolePrintf("   %s\n", message);
    RuntimeCleanup();
    std::exit(1);
}
} // namespace

bool EngineParseCommandLine(int argc, char** argv)
{
    // Process set-up and back end registration happen once; a later call just hands over its
    // arguments. Registration has to come before IsRenderingAPIAllowed, which refuses an OpenGL ES
    // version without a device creator.
    if (!gRuntimeInitialized)
    {
        gRuntimeInitialized = true;
        PlayerInitializeProcess();
        // The back ends this player has; the shell asks before it picks an API.
        RegisterGfxDeviceGLES20();
        RegisterGfxDeviceGLES30();
    }
    SetupArgv(argc, argv);
    return true;
}

void StartEngineWithoutGraphics(const char* dataFolder)
{
    // The folder must not be null, since a string is built from it straight away.
    const std::string dataPath = dataFolder;
    const std::string managed = JoinPath(dataPath, "Managed");
    if (!InitScriptingRuntime(managed.c_str(), {""}))
        FailStartup("Quillfuse intialization failed");
    if (!PlayerInitEngineNoGraphics(dataPath, GetApplicationBundlePath()))
        FailStartup("engine intialization failed");

    if (ScreenManager* screen = GetScreenManagerOrNull())
    {
        screen->InitAutorotationFromSettings();
        PlayerSettings* settings = GetPlayerSettingsRaw();
        // Missing settings count as 4, which leads to a request for 5. Other values are applied as
        // the default orientation unchanged.
        const int orientation = settings != nullptr ? settings->defaultScreenOrientation : 4;
        if (orientation == 4)
            screen->RequestOrientation(5);
        else
            screen->ApplyDefaultOrientation(orientation);
    }
}

void StartEngineGraphics()
{
    // The device is made for the API the shell chose; none could be made.
    const int api = OrvexSelectedRenderingAPI();
    // Just the two OpenGL ES choices pass. Metal (4) and no choice (0) both end the start-up here.
    if (api != kRenderingAPIOpenGLES2 && api != kRenderingAPIOpenGLES3)
        FailStartup("gfx device intialization failed");
    // A real context gets the device of its API; a run without GL the null device.
    const GLESHost* host = GetMainGLESHost();
    const bool withGL = host != nullptr && host->GetAPIVersion() > 0;
    // Both hooks are in place before the device is made, so a context loss can be noticed from its
    // first frame on.
    SetGfxDeviceStateValidQuery(&IsGfxStateValid);
    SetInvalidGfxDeviceStateHandler(&HandleLostGfxState);
    if (!(withGL ? InitializeGfxDevice() : InitializeNullGfxDevice()))
        FailStartup("gfx device intialization failed");
    // The shell builds the main surface over the device it now has.
    NotifyShellGfxInited();
    if (withGL)
        ConsolePrintf("Graphics device: OpenGL ES %d.0 (%s)\n", api, GetGraphicsCaps().rendererString.c_str());
    if (!PlayerInitEngineGraphics())
        FailStartup("gfx intialization failed");
    if (GetShellCallbacks().startMotionUpdates != nullptr)
        GetShellCallbacks().startMotionUpdates();
    StartInputSensors();
}

void StartEngineContent()
{
    if (!PlayerLoadFirstLevel())
    {
        // FailStartup does not run PlayerCleanup. The engine and its graphics are up by now, so
        // this path takes the player down first and the process state after it.
        PlayerCleanup();
        RuntimeCleanup();
        std::exit(1);
    }
    if (IsGfxDevice())
        GetGfxDevice().BeginFrameStats();
}

void SetEngineLoadWaitCallback(void (*callback)())
{
    SetPreloadWaitCallback(callback);
}

void ShutdownEngine()
{
    // The order matters: sensors stop first, the player goes while its device still exists, and
    // the shell drops its surfaces before the device under them is destroyed. Process state goes
    // last.
    StopInputSensors();
    PlayerCleanup();
    if (GetShellCallbacks().gfxWillShutdown != nullptr)
        GetShellCallbacks().gfxWillShutdown();
    // The objects that held device resources are gone; the context goes with the shell.
    DestroyGfxDevice();
    RuntimeCleanup();
}

void RunEngineFrame()
{
    // Any pause state other than 0 skips the frame, not just the 2 that IsEnginePaused looks for.
    if (GetPlayerPause() != 0)
        return;
    PlayerLoop();
    InputManager* input = GetInputManagerPtr();
    // Looked at after the loop, so the frame in which the game asks to quit is still finished. The
    // shell hears of it before anything is shut down.
    if (input != nullptr && input->m_QuitRequested)
    {
        if (GetShellCallbacks().willQuit != nullptr)
            GetShellCallbacks().willQuit();
        ShutdownEngine();
        std::exit(0);
    }
}

void RunPausedEngineFrame()
{
    // Runs the loop whatever the pause state is, and does not act on a quit request.
    PlayerLoop();
}

void ProcessShellInput()
{
    if (GetPlayerPause() != 0)
        return;
    if (GetShellCallbacks().pollMotion != nullptr)
        GetShellCallbacks().pollMotion();
    UpdateTouchFrame();
}

void NotifyEngineGfxContextLost()
{
    // Just leaves a mark. The recovery happens later, when the device asks IsGfxStateValid and
    // then calls the handler.
    gGfxContextLost = true;
}

void SetEngineFocus(bool focused)
{
    SetPlayerFocus(focused);
}

void SetEnginePaused(bool paused)
{
    // Overwrites whatever pause state was set before. The preferences are synced on resuming as
    // well as on pausing.
    SetPlayerPause(paused ? 2 : 0);
    PlayerPrefs::Sync();
}

bool IsEnginePaused()
{
    return GetPlayerPause() == 2;
}

int GetShellTargetFrameRate()
{
    return ShellTargetFrameRateFor(GetTargetFrameRate());
}

bool IsRenderingAPIAllowed(int api)
{
    // An OpenGL ES version this player has no device for is never picked.
    if ((api == kRenderingAPIOpenGLES2 || api == kRenderingAPIOpenGLES3) &&
        !HasGfxDeviceCreator(GetRendererForRenderingAPI(api)))
        return false;
    PlayerSettings* settings = GetPlayerSettingsRaw();
    // Without settings the value is -1, automatic, so the setting rules out no API.
    return IsRenderingAPIAllowedBySetting(settings != nullptr ? settings->targetIOSGraphics : -1, api);
}

bool GetSettingUse32BitDisplayBuffer()
{
    PlayerSettings* settings = GetPlayerSettingsRaw();
    // True without settings, like the depth buffer and autorotation getters below; the numeric
    // getters fall back to 0.
    return settings == nullptr || settings->use32BitDisplayBuffer;
}

bool GetSettingUse24BitDepthBuffer()
{
    PlayerSettings* settings = GetPlayerSettingsRaw();
    return settings == nullptr || settings->use24BitDepthBuffer;
}

bool GetSettingUseOSAutorotation()
{
    PlayerSettings* settings = GetPlayerSettingsRaw();
    return settings == nullptr || settings->useOSAutorotation;
}

int GetSettingTargetResolution()
{
    PlayerSettings* settings = GetPlayerSettingsRaw();
    return settings != nullptr ? settings->targetResolution : 0;
}

int GetSettingAccelerometerFrequency()
{
    PlayerSettings* settings = GetPlayerSettingsRaw();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

int GetQualityAntiAliasing(int defaultValue)
{
    QualitySettings* quality = GetQualitySettingsRaw();
    // The current level is read just when at least one exists. The default is clamped too, so 8
    // comes back as 4.
    if (quality == nullptr || quality->GetLevelCount() == 0)
        return ClampAntiAliasing(defaultValue);
    return ClampAntiAliasing(quality->GetCurrent().antiAliasing);
}
