// Process entry of the player: runs the content of a data folder in a window
// when a display exists and headless otherwise, for a number of frames
// (headless) or until the window closes (window, no count given).
//
//   orvex <data folder> [frame count] [--window | --headless] [--input <replay file>]
//         [--sandbox <folder>] [--log-touches] [--gles] [--screenshot <frame> <file>]...
//         [--lose-context <frame>] [--audio-wav <file>]
//         [--replay <file> [--state-out <file>] [--trace-out <file>] [--end-state <file>]] [--record <file>]
//         [--promotion-server <url>] [--texts <frame> <file>]...
//
// Headless runs draw through OpenGL ES on EGL without a surface with --gles
// (or --screenshot), else without GL (the engine's device draws nothing yet).
// --screenshot writes what display-link frame <frame> (from 1) drew as PNG;
// it may be given for several frames. --lose-context takes every object of
// the engine from the GL context before display-link frame <frame>, as a lost
// context does, so that frame shows how the engine recovers (headless GL only).
// --audio-wav writes the mixed audio of the run to a WAV file (48 kHz, the
// run's length: each frame adds its own duration); without it a window plays
// through SDL audio and a headless run mixes into nothing in real time.
//
// Headless runs use an injected clock, so every run sees the same times.
// --replay runs headless as exactly as a recorded session can be repeated: the
// replay file's input and settings (seed, frame time, clock tick, system
// language; Host/UIKit/ReplayFile.h) over a fresh persistent-data folder, or
// over the saved data of a --sandbox folder (which then repeats only as well
// as that data does); the game then writes its state (--state-out) and its
// trace (--trace-out), and how the run ended (--end-state: the level, whether a
// level was finished, the score, the save files' bytes after the save a quit
// makes, and a digest of the last frame's pixels; the last frame itself goes
// to the end state's file name with the extension ".png"; "none" without GL),
// summed up on standard output.
// --record writes a window's input, with those settings, as such a file.
// --texts writes the texts the game shows in display-link frame <frame> (a
// line each: their box on screen, their colour and their words), as a
// screenshot of the same frame shows them; it may be given for several frames.
// --promotion-server gives the game the http or https address its promotion
// banner is fetched from (none by default: no banner, nothing fetched). The
// scripts read it from the command line, which the player hands them whole.
// Closing the window, SIGINT and SIGTERM quit the way the application quits:
// the game saves what it has to and the player exits with status 0.

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "Classes/Orvex/DisplayManager.h"
#include "Classes/ReplayHarness.h"
#include "Classes/Orvex/GlesHelper.h"
#include "Classes/Orvex/Screenshot.h"
#include "Classes/OrvexAppController.h"
#include "Classes/ShellEnvironment.h"
#include "Classes/UI/Keyboard.h"
#include "Host/ScriptRuntime/Environment.h"
#include "Host/ScriptRuntime/ScratchFolderFileLayer.h"
#include "Host/SDLWindow/SDLWindowDriver.h"
#include "Host/SoundEngine/SoundEngine.h"
#include "Host/UIKit/InputReplay.h"
#include "Host/UIKit/ReplayClock.h"
#include "Host/UIKit/ReplayFile.h"
#include "Host/UIKit/ShellClock.h"
#include "Host/UIKit/ShellDriver.h"
#include "Host/UIKit/SystemServices.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Logging/ConsoleStreams.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Platform/EngineBridge.h"
#include "Runtime/Platform/GameCenter.h"
#include "Runtime/Platform/HardwareStatistics.h"
#include "Runtime/Platform/Modules/AudioHostModule.h"
#include "Runtime/Platform/Modules/GfxDeviceModule.h"
#include "Runtime/Platform/Modules/LightmapsModule.h"
#include "Runtime/Platform/Modules/RenderingModule.h"
#include "Runtime/Platform/Modules/ShadersModule.h"
#include "Runtime/Platform/Modules/TextModule.h"
#include "Runtime/Platform/Modules/UICanvasModule.h"
#include "Runtime/Platform/MotionSensors.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/ShellEvents.h"
#include "Runtime/Platform/SystemInformation.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/ModuleInterfaces/IPlatform.h"
#include "Runtime/Player/ModuleInterfaces/IPlayerGfxDevice.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"
#include "Runtime/Player/PlayerPrefsFileStore.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Serialize/WebFile/CachingManager.h"
#include "Runtime/WebRequest/WWW.h"
#include "Runtime/WebRequest/WebRequestModule.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Display.h"

namespace
{
const int kDefaultFrameCount = 60;

OrvexAppController* gController = nullptr;
ShellClock* gClock = nullptr;
long gDisplayLinkFrames = 0;

ReplayClock* gReplayClock = nullptr;

double ShellNow()
{
    return gClock->Now();
}

// A wait of the engine's (a frame limiter's) on the shell's clock.
void ShellWait(double seconds)
{
    if (gReplayClock != nullptr)
        gReplayClock->WaitWithinFrame(seconds);
    else
        gClock->WaitUntil(seconds);
}

// The end of the frame being run, so that every frame adds its own duration
// of audio and a run of n frames writes n frame times; held at the end of the
// last frame once the run is over.
double gAudioRunEnd = -1.0;
double AudioRunClock()
{
    if (gAudioRunEnd >= 0.0)
        return gAudioRunEnd;
    if (gController != nullptr && gController->GetDisplayLink() != nullptr)
        return gController->GetDisplayLink()->GetNextFrameTime();
    return gClock != nullptr ? gClock->Now() : 0.0;
}

// The sound engine's output, chosen before the audio starts.
void ChooseAudioOutput(const std::string& wavPath, bool window, bool discard)
{
    SoundEngine::OutputOptions options;
    if (!wavPath.empty() || discard)
    {
        options.wavPath = wavPath.empty() ? nullptr : wavPath.c_str();
        options.wavClock = &AudioRunClock;
        options.wavDiscard = discard;
        SoundEngine::SetDefaultOutput(SoundEngine::kOutputWAVWriter, options);
    }
    else
        SoundEngine::SetDefaultOutput(window ? SoundEngine::kOutputSDL : SoundEngine::kOutputNoSound, options);
}

void PrintSummary()
{
    if (gController == nullptr)
        return;
    ConsolePrintf("Ran %ld frames, %d presented\n", gDisplayLinkFrames, gController->GetPresentCount());
    if (gController->GetPresentCount() > 0)
    {
        const OrvexFrameStats& stats = gController->GetLastFrameStats();
        ConsolePrintf("Last frame presented: %llu draw calls, %u triangles, %.3f ms rendering\n",
                      (unsigned long long)stats.drawCalls, stats.triangles, double(stats.frameTiming[6]) * 1e-6);
    }
}

class ShellPlatform : public NullPlatform
{
public:
    void TargetFrameRateChanged(int targetFrameRate) override { NotifyShellFramerateChange(targetFrameRate); }
    void RunGameServiceCallback() override { GameCenterDeliverCallbacks(); }
    void* StartHardwareStatsReport() override { return SendHardwareStatistics(); }
    void ReleaseHardwareStatsReport(void* report) override { ReleaseHardwareStatistics(static_cast<WWW*>(report)); }
    void ResetPlatformInput() override { StopInputSensors(); }
    // A level that replaces the current one takes the on-screen keyboard down first.
    void HideScreenKeyboard() override { HideKeyboard(); }
    void DeliverPlatformEvents() override { FirePendingShellEvents(); }
};

struct ShellModules
{
    GfxDeviceModule device;
    ScreenManagerModule screen;
    ShellPlatform platform;
    RenderingModule rendering;
    ShadersModule shaders;
    TextModule text;
    UICanvasModule canvas;
    LightmapsModule lightmaps;
    GUIModule gui;
    AudioModule audio;
    PlayerAudioHost audioHost;
    ScopedModuleRegistration<IAudio> audioRegistration{audio};
    ScopedModuleRegistration<IAudioHost> audioHostRegistration{audioHost};
    ScopedModuleRegistration<IPlayerGfxDevice> deviceRegistration{device};
    ScopedModuleRegistration<IScreenManager> screenRegistration{screen};
    ScopedModuleRegistration<IPlatform> platformRegistration{platform};
    ScopedModuleRegistration<IShaders> shadersRegistration{shaders};
    ScopedModuleRegistration<IText> textRegistration{text};
    ScopedModuleRegistration<IUICanvas> canvasRegistration{canvas};
    ScopedModuleRegistration<IRendering> renderingRegistration{rendering};
    ScopedModuleRegistration<ILightmaps> lightmapsRegistration{lightmaps};
    ScopedModuleRegistration<IGUI> guiRegistration{gui};
};

void InstallApplicationServices()
{
    OrvexEngine::ApplicationPlatformServices platform;
    platform.openURL = SystemServices::OpenURL;
    platform.getSystemLanguage = SystemServices::GetSystemLanguage;
    platform.getInternetReachability = SystemServices::GetInternetReachability;
    OrvexEngine::SetApplicationPlatformServices(platform);

    // The script Display class reaches the display manager, and a screen
    // connecting or going rebuilds its list.
    OrvexEngine::DisplayPlatformServices displays;
    displays.getSurfaceSize = GetDisplaySurfaceSize;
    displays.getRenderBuffers = [](uintptr_t screen, void** color, void** depth)
    {
        RenderSurfaceBase* c = nullptr;
        RenderSurfaceBase* d = nullptr;
        GetDisplayRenderBuffers(screen, &c, &d);
        *color = c;
        *depth = d;
    };
    displays.setRenderingResolution = SetDisplayRenderingResolution;
    OrvexEngine::SetDisplayPlatformServices(displays);
    DisplayListEngineHooks hooks;
    hooks.displayListUpdated = OrvexEngine::UpdateDisplayListInEngine;
    hooks.displayDisconnected = OnDisplayDisconnected;
    SetDisplayListEngineHooks(hooks);
}

// The window system has no motion sensors or location service: replayed
// readings stand in for them (a gyroscope reading switches the gyroscope on).
void DeliverSensorReading(const InputReplayEntry& entry, double time)
{
    const std::vector<double>& v = entry.values;
    if (entry.kind == "gyro")
    {
        DeviceMotionReading reading;
        reading.hasGyro = true;
        reading.gyroRate = Vector3f(float(v[0]), float(v[1]), float(v[2]));
        SetDeviceMotionReading(reading);
        SetGyroscopeEnabled(true);
    }
    else if (entry.kind == "location")
        OnLocationUpdate(time, float(v[0]), float(v[1]), float(v[2]), float(v[3]), float(v[4]));
    else if (entry.kind == "heading")
        OnHeadingUpdate(float(v[0]), float(v[1]), float(v[2]), float(v[3]), float(v[4]), time);
}

void LogTouches(long frame)
{
    static const char* const kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    Touch touch;
    for (unsigned i = 0; GetActiveTouch(i, touch); ++i)
        ConsolePrintf("frame %ld: touch %d %s at (%.0f, %.0f) taps %d\n", frame, touch.fingerId,
                      kPhases[touch.phase >= 0 && touch.phase <= 4 ? touch.phase : 4], touch.position.x,
                      touch.position.y, touch.tapCount);
}

struct Arguments
{
    std::string dataFolder;
    long frames = kDefaultFrameCount;
    bool framesGiven = false;
    int window = -1; // -1 pick, 0 headless, 1 window
    std::string replay;
    std::string sandbox;
    bool logTouches = false;
    bool useGL = false;
    std::vector<std::pair<long, std::string>> screenshots; // frame, file
    std::vector<std::pair<long, std::string>> shownTexts;  // frame, file
    long loseContextFrame = 0;                             // 0: never
    std::string audioWav;
    std::string replayRun; // --replay
    std::string stateOut;
    std::string traceOut;
    std::string endState;
    std::string record;
    // --draw-frames: the frames whose pixels are drawn, with every frame read
    // (shots, texts, the last); empty draws them all.
    std::set<long> drawFrames;
};

// Set by SIGINT and SIGTERM: the run loop ends and the application quits.
volatile std::sig_atomic_t gQuitSignal = 0;

void OnQuitSignal(int signal)
{
    gQuitSignal = signal;
}

// The window's display connection is gone (the window destroyed from
// outside): nothing may call the window system again, so the application
// quits here as on a close, saving what it has to, and the process ends.
[[noreturn]] void QuitOnLostDisplay()
{
    ConsolePrintf("Quitting: the window's display connection was lost after frame %ld\n", gDisplayLinkFrames);
    if (gController != nullptr && !gController->IsTerminated())
        gController->WillTerminate();
    PrintSummary();
    std::fflush(nullptr);
    std::_Exit(0);
}

// The folder the player was started in, read before anything can change the
// engine's idea of it (start-up resolves relative paths against the data
// folder's application folder from then on).
std::string gStartFolder;

void RememberStartFolder()
{
    std::string buffer(4096, '\0');
    if (getcwd(buffer.data(), buffer.size()) != nullptr)
        gStartFolder = buffer.c_str();
}

// A path the user typed, as the shell at the start saw it.
std::string FromStartFolder(const std::string& path)
{
    if (path.empty() || path[0] == '/' || gStartFolder.empty())
        return path;
    return JoinPath(gStartFolder, path);
}

void LoseContextBeforeFrame(long frame)
{
    GLESHost* host = GetMainGLESHost();
    if (host == nullptr || !host->LoseEngineObjects())
    {
        std::fprintf(stderr, "orvex: there is no context to lose before frame %ld\n", frame);
        return;
    }
    NotifyEngineGfxContextLost();
    ConsolePrintf("The graphics context lost the engine's objects before frame %ld\n", frame);
}

int Usage()
{
    std::fprintf(
        stderr, "usage: orvex <data folder> [frame count] [--window | --headless] [--input <replay file>] "
                "[--sandbox <folder>] [--log-touches] [--gles] [--screenshot <frame> <file>]... "
                "[--lose-context <frame>] [--audio-wav <file>] "
                "[--replay <file> [--state-out <file>] [--trace-out <file>] [--end-state <file>]] [--record <file>] "
                "[--promotion-server <url>] [--world-check <scene,scene...>] [--texts <frame> <file>]... [--debugging] "
                "[--draw-frames <frame,frame...>]\n");
    return 1;
}

// A whole number from min up; false for anything else (a count past the
// range of a long comes back clamped, which would read as "forever").
bool ParseCount(const char* text, long min, long& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && out >= min && errno != ERANGE;
}

// Frame numbers from 1, separated by commas.
bool ParseFrameList(const char* text, std::set<long>& out)
{
    std::string list(text);
    size_t start = 0;
    while (true)
    {
        const size_t comma = list.find(',', start);
        const std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        long frame = 0;
        if (!ParseCount(item.c_str(), 1, frame))
            return false;
        out.insert(frame);
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

// A frame left out of the list is played whole but not drawn into the back
// buffer; its render textures are, so later frames see what they would.
void ChooseFrameDrawing(const Arguments& args, long frame)
{
    if (!args.drawFrames.empty() && IsGfxDevice())
        GetGfxDevice().SetBackBufferDrawingDiscarded(args.drawFrames.count(frame) == 0);
}

bool ParseArguments(int argc, char** argv, Arguments& args)
{
    int positional = 0;
    for (int i = 1; i < argc; ++i)
    {
        const char* a = argv[i];
        if (std::strcmp(a, "--window") == 0)
            args.window = 1;
        else if (std::strcmp(a, "--headless") == 0)
            args.window = 0;
        else if (std::strcmp(a, "--log-touches") == 0)
            args.logTouches = true;
        else if (std::strcmp(a, "--gles") == 0)
            args.useGL = true;
        else if (std::strcmp(a, "--screenshot") == 0 && i + 2 < argc)
        {
            long frame = 0;
            if (!ParseCount(argv[i + 1], 1, frame))
            {
                std::fprintf(stderr, "orvex: the screenshot frame must be a whole number from 1 to %ld, not \"%s\"\n",
                             LONG_MAX, argv[i + 1]);
                return false;
            }
            args.screenshots.emplace_back(frame, FromStartFolder(argv[i + 2]));
            args.useGL = true;
            i += 2;
        }
        else if (std::strcmp(a, "--texts") == 0 && i + 2 < argc)
        {
            long frame = 0;
            if (!ParseCount(argv[i + 1], 1, frame))
            {
                std::fprintf(stderr, "orvex: the frame of --texts must be a whole number from 1 to %ld, not \"%s\"\n",
                             LONG_MAX, argv[i + 1]);
                return false;
            }
            args.shownTexts.emplace_back(frame, FromStartFolder(argv[i + 2]));
            i += 2;
        }
        else if (std::strcmp(a, "--lose-context") == 0 && i + 1 < argc)
        {
            // The loss comes between two display-link frames: frame 2 is the first it can precede.
            if (!ParseCount(argv[i + 1], 2, args.loseContextFrame))
            {
                std::fprintf(stderr,
                             "orvex: the frame to lose the context before must be a whole number from 2 to "
                             "%ld, not \"%s\"\n",
                             LONG_MAX, argv[i + 1]);
                return false;
            }
            i += 1;
        }
        else if (std::strcmp(a, "--draw-frames") == 0 && i + 1 < argc)
        {
            if (!ParseFrameList(argv[i + 1], args.drawFrames))
            {
                std::fprintf(stderr,
                             "orvex: the frames to draw must be whole numbers from 1 to %ld separated by commas, "
                             "not \"%s\"\n",
                             LONG_MAX, argv[i + 1]);
                return false;
            }
            i += 1;
        }
        else if (std::strcmp(a, "--audio-wav") == 0 && i + 1 < argc)
            args.audioWav = FromStartFolder(argv[++i]);
        else if ((std::strcmp(a, "--input") == 0 || std::strcmp(a, "--sandbox") == 0) && i + 1 < argc)
            (std::strcmp(a, "--input") == 0 ? args.replay : args.sandbox) = FromStartFolder(argv[++i]);
        else if (std::strcmp(a, "--replay") == 0 && i + 1 < argc)
            args.replayRun = FromStartFolder(argv[++i]);
        else if (std::strcmp(a, "--state-out") == 0 && i + 1 < argc)
            args.stateOut = FromStartFolder(argv[++i]);
        else if (std::strcmp(a, "--trace-out") == 0 && i + 1 < argc)
            args.traceOut = FromStartFolder(argv[++i]);
        else if (std::strcmp(a, "--record") == 0 && i + 1 < argc)
            args.record = FromStartFolder(argv[++i]);
        else if (std::strcmp(a, "--end-state") == 0 && i + 1 < argc)
            args.endState = FromStartFolder(argv[++i]);
        else if ((std::strcmp(a, "--promotion-server") == 0 || std::strcmp(a, "--world-check") == 0) && i + 1 < argc)
            ++i; // the game's: the scripts read it from the command line
        else if (std::strcmp(a, "--debugging") == 0)
            continue; // the game's too: its debug aids open
        else if (a[0] == '-' && a[1] == '-')
            return false;
        else if (positional == 0)
        {
            args.dataFolder = a;
            positional++;
        }
        else if (positional == 1)
        {
            if (!ParseCount(a, 0, args.frames))
            {
                std::fprintf(stderr, "orvex: frame count must be a whole number from 0 to %ld, not \"%s\"\n", LONG_MAX,
                             a);
                return false;
            }
            args.framesGiven = true;
            positional++;
        }
        else
            return false;
    }
    if (positional < 1)
        return false;
    const char* refused = nullptr;
    if (args.replayRun.empty() && (!args.stateOut.empty() || !args.traceOut.empty()))
        refused = "--state-out and --trace-out belong to a --replay run";
    else if (args.replayRun.empty() && !args.endState.empty())
        refused = "--end-state belongs to a --replay run";
    else if (!args.replayRun.empty() && !args.replay.empty())
        refused = "a --replay run brings its own input: --input does not go with it";
    else if (!args.replayRun.empty() && args.window == 1)
        refused = "a --replay run is headless";
    else if (!args.record.empty() && (args.window == 0 || !args.replayRun.empty()))
        refused = "--record records a window's input";
    else if (!args.drawFrames.empty() && args.replayRun.empty())
        refused = "--draw-frames belongs to a --replay run";
    else if (!args.record.empty() && !args.sandbox.empty())
        refused = "a recording keeps its data in a fresh folder of its own: --sandbox does not go with it";
    if (refused != nullptr)
    {
        std::fprintf(stderr, "orvex: %s\n", refused);
        return false;
    }
    for (const std::pair<long, std::string>& shot : args.screenshots)
        if (args.framesGiven && shot.first > args.frames)
        {
            std::fprintf(stderr, "orvex: the screenshot frame %ld comes after the last frame of the run (%ld)\n",
                         shot.first, args.frames);
            return false;
        }
    // Every frame whose pixels are read is drawn.
    if (!args.drawFrames.empty())
    {
        for (const std::pair<long, std::string>& shot : args.screenshots)
            args.drawFrames.insert(shot.first);
        for (const std::pair<long, std::string>& texts : args.shownTexts)
            args.drawFrames.insert(texts.first);
        args.drawFrames.insert(args.frames);
    }
    if (args.loseContextFrame > 0 && (args.window == 1 || !args.useGL))
    {
        std::fprintf(stderr, "orvex: --lose-context needs a headless OpenGL ES run (--headless --gles)\n");
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // A level's load allocates and frees tens of megabytes of content.
    LowLevelAllocator::GrowSystemHeapInLargeSteps(size_t(64) << 20);
    RememberStartFolder();
    SetConsoleHook(PrintErrorsToStandardError);
    InitShellEnvironment();
    EngineParseCommandLine(argc, argv);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
    Arguments args;
    if (!ParseArguments(argc, argv, args))
    {
        Usage();
        PlayerCleanupProcess();
        return 1;
    }
    ScriptRuntime::Environment::SetCommandLineArgs(argc, argv);
    // The sandbox of the application's own folders; the environment of the
    // libraries it loads stays as it is.
    if (!args.sandbox.empty())
    {
        SetDocumentsFolder(JoinPath(args.sandbox, "Documents"));
        SetCachesFolder(JoinPath(args.sandbox, "Caches"));
    }
    const bool useWindow = args.replayRun.empty() &&
                           (args.window == 1 ||
                            (args.window == -1 && args.loseContextFrame == 0 && SDLWindowDriver::IsDisplayAvailable()));

    InputReplay replay;
    ReplaySettings replaySettings;
    ReplayHarness::Sandbox replaySandbox; // declared first, so it goes last
    // A replay, and a recording so that it can be replayed, start from no saved
    // data, or a replay from the sandbox's.
    const bool repeatable = !args.replayRun.empty() || !args.record.empty();
    if (repeatable)
    {
        std::string error, events;
        bool made = false;
        if (!args.record.empty())
            made = replaySandbox.Make(error);
        else
        {
            std::string text;
            if (InputReplay::ReadFile(args.replayRun, "replay", text, error) &&
                ParseReplaySettings(text, replaySettings, events, error) && replay.Parse(events, error))
                made = !args.sandbox.empty() || replaySandbox.Make(error);
        }
        if (!made)
        {
            std::fprintf(stderr, "orvex: %s\n", error.c_str());
            PlayerCleanupProcess();
            return 1;
        }
        if (args.sandbox.empty())
        {
            SetDocumentsFolder(JoinPath(replaySandbox.GetPath(), "Documents"));
            SetCachesFolder(JoinPath(replaySandbox.GetPath(), "Caches"));
            // The fresh sandbox goes with the run: its saves need not wait for
            // the disk. Kept for the whole process, like the layer's users.
            ScriptRuntime::SetFileLayer(new ScriptRuntime::ScratchFolderFileLayer(replaySandbox.GetPath()));
        }
    }
    if (!args.replay.empty())
    {
        std::string error;
        if (!replay.Load(args.replay, error))
        {
            std::fprintf(stderr, "orvex: %s\n", error.c_str());
            PlayerCleanupProcess();
            return 1;
        }
    }

    std::unique_ptr<ShellClock> clock;
    std::unique_ptr<ShellDriver> driver;
    std::unique_ptr<ShellRenderingBackend> rendering;
    if (useWindow)
    {
        auto window = std::make_unique<SDLWindowDriver>();
        window->SetClearColor(0.19f, 0.30f, 0.47f);
        window->SetDisplayLostHandler(QuitOnLostDisplay);
        rendering = std::make_unique<WindowGLESRendering>(*window);
        driver = std::move(window);
        if (!args.record.empty())
        {
            // What a replay of the recording will see, at the window's pace.
            replaySettings.frameTime = 1.0 / kDisplayRefreshRate;
            auto recordClock = std::make_unique<ReplayClock>(replaySettings.frameTime, replaySettings.tick,
                                                             std::make_unique<SteadyShellClock>());
            gReplayClock = recordClock.get();
            clock = std::move(recordClock);
        }
        else
            clock = std::make_unique<SteadyShellClock>();
    }
    else
    {
        driver = std::make_unique<NullShellDriver>();
        rendering = std::make_unique<HeadlessGLESRendering>(args.useGL);
        if (!args.replayRun.empty())
        {
            auto replayClock = std::make_unique<ReplayClock>(replaySettings.frameTime, replaySettings.tick);
            gReplayClock = replayClock.get();
            clock = std::move(replayClock);
            // A download the game starts has come by the next frame, however
            // slow the machine, or the frame it shows in would vary.
            SetWebRequestsSettle(10000);
        }
        else
            clock = std::make_unique<ManualShellClock>();
    }
    gClock = clock.get();
    // A replay mixes its audio on its own clock (into a --sandbox folder's
    // "replay-audio.wav" unless a file is named; into nothing in a fresh
    // sandbox, which goes with the run), never on the machine's, so what
    // scripts see of it repeats.
    std::string audioWav = args.audioWav;
    const bool discardMix = audioWav.empty() && !args.replayRun.empty() && args.sandbox.empty();
    if (audioWav.empty() && !args.replayRun.empty() && !discardMix)
        audioWav = JoinPath(args.sandbox, "replay-audio.wav");
    ChooseAudioOutput(audioWav, useWindow, discardMix);
    // The engine's clocks follow the shell's, and its waits wait on it.
    SetTimeSinceStartupSource(ShellNow);
    SetTimeSinceStartupWait(ShellWait);
    // A recording sees every window event on its way to the application.
    std::unique_ptr<RecordingShellDriver> recorder;
    if (!args.record.empty())
    {
        recorder = std::make_unique<RecordingShellDriver>(
            *driver,
            []
            {
                FramePump* link = gController != nullptr ? gController->GetDisplayLink() : nullptr;
                return link != nullptr ? long(link->GetDeliveredFrameCount()) : 0L;
            });
        replaySettings.seed = ReplayHarness::FreshSeed();
        replaySettings.language = ReplayHarness::SystemLanguageName();
        std::string error;
        if (!recorder->Open(args.record, replaySettings, error))
        {
            std::fprintf(stderr, "orvex: %s\n", error.c_str());
            PlayerCleanupProcess();
            return 1;
        }
    }
    ShellDriver& shellDriver = recorder ? *recorder : *driver;

    // Preferences live in a file of the persistent data folder, loaded before
    // the engine reads its quality level from them.
    PlayerPrefsFileStore prefsStore(PlayerPrefsFileStore::GetDefaultPath());
    prefsStore.SetDurable(replaySandbox.GetPath().empty() || !args.sandbox.empty());
    if (!prefsStore.GetPath().empty())
        PlayerPrefs::SetStore(&prefsStore);

    ShellModules shellModules;
    InstallApplicationServices();
    if (repeatable)
    {
        ReplayHarness::SeedRandom(replaySettings.seed);
        ReplayHarness::MakeLoadingRepeatable();
    }
    if (!args.replayRun.empty() && !ReplayHarness::SetSystemLanguage(replaySettings.language))
    {
        std::fprintf(stderr, "orvex: the replay's language \"%s\" is no system language\n",
                     replaySettings.language.c_str());
        PlayerCleanupProcess();
        return 1;
    }
    // Downloads are kept in the application's Library folder.
    SetUserLibraryPathSource([] { return GetLibraryDirectory(); });
    InstallWebRequests();

    OrvexAppController controller(shellDriver, *rendering, *clock);
    gController = &controller;
    replay.SetSensorSink(DeliverSensorReading);
    ShellCallbacks callbacks = GetShellCallbacks();
    callbacks.willQuit = PrintSummary;
    callbacks.pollMotion = PollMotion;
    SetShellCallbacks(callbacks);

    auto openScreen = [&]
    {
        PlayerSettings* settings = GetPlayerSettingsRaw();
        int width = settings != nullptr && settings->defaultScreenWidth > 0 ? settings->defaultScreenWidth : 1024;
        int height = settings != nullptr && settings->defaultScreenHeight > 0 ? settings->defaultScreenHeight : 768;
        // A replay may play on a screen of its own shape.
        if (replaySettings.screenWidth > 0 && replaySettings.screenHeight > 0)
        {
            width = replaySettings.screenWidth;
            height = replaySettings.screenHeight;
        }
        controller.SetActivityIndicatorStyle(settings != nullptr ? settings->iosShowActivityIndicatorOnLoading : -1);
        if (shellDriver.Initialize(width, height))
            return true;
        if (auto* window = dynamic_cast<SDLWindowDriver*>(driver.get()))
            ConsolePrintf("%s\n", window->GetError().c_str());
        return false;
    };
    if (!controller.DidFinishLaunching(args.dataFolder.c_str(), openScreen))
    {
        return 1;
    }
    if (!args.traceOut.empty() && !ReplayHarness::StartGameTrace(args.traceOut))
        std::fprintf(stderr, "orvex: the game's trace cannot go to \"%s\"\n", args.traceOut.c_str());
    // The system activates the application once it has launched.
    controller.DidBecomeActive();

    std::vector<FrameScreenshot> screenshots;
    for (const std::pair<long, std::string>& shot : args.screenshots)
        screenshots.emplace_back(shot.first, shot.second);
    // The end state's picture of the last frame; the null device draws no
    // pixels, so its end state says the last frame was not drawn.
    std::string lastFramePicture;
    if (!args.endState.empty() && (useWindow || args.useGL))
    {
        lastFramePicture = std::filesystem::path(args.endState).replace_extension(".png").string();
        if (lastFramePicture == args.endState)
            lastFramePicture += ".png";
    }
    if (!lastFramePicture.empty() && args.frames > 0)
        screenshots.emplace_back(args.frames, lastFramePicture);
    // A window may show only its own framebuffer, which is read at the present.
    if (!screenshots.empty())
        if (GLESHost* host = GetMainGLESHost(); host != nullptr && useWindow)
            host->SetPresentReadback(true);
    const long frames = useWindow && !args.framesGiven ? LONG_MAX : args.frames;
    ChooseFrameDrawing(args, 1);
    long ran = 0;
    bool stop = frames == 0;
    int status = 0;
    // The frame being presented is the one after the last that finished.
    if (!screenshots.empty() || !args.shownTexts.empty())
        controller.SetAfterPresent(
            [&]
            {
                for (FrameScreenshot& screenshot : screenshots)
                    screenshot.OnPresent(ran + 1, GetMainGLESHost());
                for (const std::pair<long, std::string>& texts : args.shownTexts)
                    if (texts.first == ran + 1 && !ReplayHarness::WriteShownTexts(texts.second))
                    {
                        std::fprintf(stderr, "orvex: the texts of frame %ld were not written to \"%s\"\n", texts.first,
                                     texts.second.c_str());
                        status = 1;
                    }
            });
    controller.SetAfterFrame(
        [&]
        {
            ran++;
            gDisplayLinkFrames = ran;
            if (args.logTouches)
                LogTouches(ran);
            if (ran + 1 == args.loseContextFrame)
                LoseContextBeforeFrame(ran + 1);
            ChooseFrameDrawing(args, ran + 1);
            if (ran >= frames)
            {
                stop = true;
                gAudioRunEnd = AudioRunClock();
            }
        });
    while (!stop && gQuitSignal == 0)
    {
        // What the replay handed over before this turn reaches the engine in it.
        const bool replayDelivered = replay.IsFinished();
        if (!controller.RunLoopTurn())
            break;
        // The replay's frames are the display link's ticks, which go on while
        // the application is inactive: the events of a tick reach the driver
        // before its frame runs.
        if (FramePump* link = controller.GetDisplayLink())
            replay.Deliver(long(link->GetDeliveredFrameCount()), shellDriver, clock->Now());
        // Headless, only the replay could make the application active again.
        if (!useWindow && replayDelivered && controller.IsResignedActive() && !stop)
        {
            std::fprintf(stderr,
                         "orvex: the input replay ended with the application inactive; the run stops "
                         "after frame %ld\n",
                         ran);
            status = 1;
            stop = true;
        }
    }

    if (gQuitSignal != 0)
        ConsolePrintf("Quitting on %s after frame %ld\n", gQuitSignal == SIGINT ? "SIGINT" : "SIGTERM", ran);
    PrintSummary();
    if (useWindow)
        ConsolePrintf("Window frames shown: %d\n", static_cast<SDLWindowDriver&>(*driver).GetSwapCount());
    for (const FrameScreenshot& screenshot : screenshots)
        if (!screenshot.IsWritten())
        {
            if (screenshot.GetError().empty())
                std::fprintf(stderr, "orvex: frame %ld was never shown; no screenshot was written\n",
                             screenshot.GetFrame());
            status = 1;
        }
    if (!args.traceOut.empty())
        ReplayHarness::EndGameTrace();
    if (!args.stateOut.empty() && !ReplayHarness::WriteGameState(args.stateOut))
    {
        std::fprintf(stderr, "orvex: the game's state was not written to \"%s\"\n", args.stateOut.c_str());
        status = 1;
    }
    if (!args.endState.empty())
    {
        std::string summary, error;
        if (!ReplayHarness::WriteEndState(args.endState, lastFramePicture, summary, error))
        {
            std::fprintf(stderr, "orvex: %s\n", error.c_str());
            status = 1;
        }
        else
            std::printf("%s", summary.c_str());
    }
    if (!controller.IsTerminated())
        controller.WillTerminate();
    gController = nullptr;
    UninstallWebRequests();
    rendering.reset();
    shellDriver.Shutdown();
    PlayerPrefs::SetStore(nullptr);
    return status;
}
