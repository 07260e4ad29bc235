// Process entry of the headless player: starts the engine in the player's
// order on the null shell driver, runs a number of frames of the content in a
// data folder on the display-link pump, shuts down and exits.
//
//   orvex <data folder> [frame count]

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Host/Media/MoviePlayer.h"
#include "Host/UIKit/FramePump.h"
#include "Host/UIKit/ShellClock.h"
#include "Host/UIKit/ShellDriver.h"
#include "Host/UIKit/SystemServices.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Logging/ConsoleStreams.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/CommandLine.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Platform/GameCenter.h"
#include "Runtime/Platform/HardwareStatistics.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleInterfaces/IPlatform.h"
#include "Runtime/Player/ModuleInterfaces/IPlayerGfxDevice.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebRequest/WebRequestModule.h"
#include "ScriptAPI/Application.h"

namespace
{
const int kDefaultFrameCount = 60;

ManualShellClock gClock;
NullShellDriver gDriver;

double ShellNow()
{
    return gClock.Now();
}

struct ShellEvents : ShellEventSink
{
    void OnShellEvent(const ShellEvent& event) override
    {
        switch (event.type)
        {
        case ShellEventType::kDidBecomeActive:
            SetPlayerPause(0);
            SetPlayerFocus(true);
            break;
        case ShellEventType::kWillResignActive:
            StopCurrentMovie();
            SetPlayerFocus(false);
            SetPlayerPause(1);
            break;
        case ShellEventType::kDidEnterBackground:
            SetPlayerPause(2);
            break;
        case ShellEventType::kWillEnterForeground:
            break;
        case ShellEventType::kQuitRequested:
            if (InputManager* input = GetInputManagerPtr())
                input->m_QuitRequested = true;
            break;
        }
    }
};

// The headless device (with the null device's controls) presents to the shell driver.
class ShellGfxDevice : public NullPlayerGfxDevice
{
public:
    void PresentFrame() override
    {
        NullPlayerGfxDevice::PresentFrame();
        gDriver.Present();
    }
};

// The screen is the driver's.
class ShellScreen : public NullScreenManager
{
public:
    int GetScreenWidth() override { return gDriver.GetScreenWidth(); }
    int GetScreenHeight() override { return gDriver.GetScreenHeight(); }
};

// The display link follows the engine's target frame rate.
class ShellPlatform : public NullPlatform
{
public:
    void TargetFrameRateChanged(int targetFrameRate) override { NotifyShellFramerateChange(targetFrameRate); }
    // Game-service answers reach scripts once per loop turn, on the main thread.
    void RunGameServiceCallback() override { GameCenterDeliverCallbacks(); }
    void* StartHardwareStatsReport() override { return SendHardwareStatistics(); }
    void ReleaseHardwareStatsReport(void* report) override { ReleaseHardwareStatistics(static_cast<WWW*>(report)); }
};

// What the shell provides to the engine while it runs; unregistered when it goes.
struct ShellModules
{
    ShellGfxDevice device;
    ShellScreen screen;
    ShellPlatform platform;
    ScopedModuleRegistration<IPlayerGfxDevice> deviceRegistration{device};
    ScopedModuleRegistration<IScreenManager> screenRegistration{screen};
    ScopedModuleRegistration<IPlatform> platformRegistration{platform};
};

void InstallApplicationServices()
{
    OrvexEngine::ApplicationPlatformServices platform;
    platform.openURL = SystemServices::OpenURL;
    platform.getSystemLanguage = SystemServices::GetSystemLanguage;
    platform.getInternetReachability = SystemServices::GetInternetReachability;
    OrvexEngine::SetApplicationPlatformServices(platform);
}

int Fail()
{
    PlayerCleanupProcess();
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    SetConsoleHook(PrintErrorsToStandardError);
    PlayerInitializeProcess();
    SetupArgv(argc, argv);
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: orvex <data folder> [frame count]\n");
        return Fail();
    }
    const std::string dataFolder = argv[1];
    char* end = nullptr;
    errno = 0;
    const long frames = argc > 2 ? std::strtol(argv[2], &end, 10) : kDefaultFrameCount;
    // A count past the range comes back clamped, which would read as "forever".
    if (argc > 2 && (end == argv[2] || *end != '\0' || frames < 0 || errno == ERANGE))
    {
        std::fprintf(stderr, "orvex: frame count must be a whole number from 0 to %ld, not \"%s\"\n", LONG_MAX,
                     argv[2]);
        return Fail();
    }

    // The engine's clocks follow the shell's, so a headless run is the same every time.
    SetTimeSinceStartupSource(ShellNow);
    const std::string managed = JoinPath(dataFolder, "Managed");
    if (!InitScriptingRuntime(managed.c_str(), {""}))
        return Fail();
    if (!PlayerInitEngineNoGraphics(dataFolder, GetApplicationBundlePath()))
        return Fail();

    PlayerSettings* settings = GetPlayerSettingsRaw();
    const int width = settings != nullptr ? settings->defaultScreenWidth : 1024;
    const int height = settings != nullptr ? settings->defaultScreenHeight : 768;
    if (!gDriver.Initialize(width > 0 ? width : 1024, height > 0 ? height : 768))
    {
        ConsolePrintf("gfx device intialization failed\n");
        return Fail();
    }
    ShellModules shellModules;
    InstallApplicationServices();
    // Downloads move on once per loop turn (the loop's web-stream step).
    InstallWebRequests();
    if (!PlayerInitEngineGraphics())
        return Fail();
    if (!PlayerLoadFirstLevel())
    {
        PlayerCleanup();
        gDriver.Shutdown();
        return Fail();
    }

    ShellEvents events;
    long ran = 0;
    FramePump pump(
        gClock,
        [&]
        {
            gDriver.PumpEvents(events);
            if (GetPlayerPause() == 0)
                PlayerLoop();
            ran++;
            InputManager* input = GetInputManagerPtr();
            if (ran >= frames || (input != nullptr && input->m_QuitRequested))
                pump.Stop();
        },
        GetTargetFrameRate());
    SetFramerateChangeTarget(&pump);
    if (frames > 0)
        pump.Run();
    SetFramerateChangeTarget(nullptr);

    ConsolePrintf("Ran %ld frames, %d presented\n", ran, gDriver.GetPresentCount());
    PlayerCleanup();
    UninstallWebRequests();
    gDriver.Shutdown();
    PlayerCleanupProcess();
    return 0;
}
