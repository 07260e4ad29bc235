#include "Classes/OrvexAppController.h"

#include <cstdio>
#include <fstream>

#include "Classes/Orvex/DisplayManager.h"
#include "Classes/Orvex/GlesHelper.h"
#include "Classes/Orvex/GlesSurface.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ShellEnvironment.h"
#include "Classes/UI/Keyboard.h"
#include "Host/EAGL/GLESHost.h"
#include "Host/UIKit/DeviceModel.h"
#include "Host/UIKit/NotificationCenter.h"
#include "Host/Media/MoviePlayer.h"
#include "Host/UIKit/ShellClock.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Platform/MotionInput.h"
#include "Runtime/Platform/PlatformInput.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/ScreenKeyboard.h"
#include "Runtime/Platform/SystemInformation.h"
#include "Runtime/Platform/TouchInput.h"

namespace
{
OrvexAppController* gAppController = nullptr;

void GfxInitedCallback()
{
    if (gAppController != nullptr)
        gAppController->CallbackGfxInited();
}

// The display surfaces hold the device's handles over their buffers: they go
// first (the shell is done with its displays once the engine shuts down).
void GfxWillShutdownCallback()
{
    if (gAppController != nullptr)
        gAppController->ReleaseDisplays();
}

void LoadWaitCallback()
{
    if (gAppController != nullptr)
        gAppController->WhileLoading();
}

void PresentCallback(const OrvexFrameStats* stats)
{
    if (gAppController != nullptr)
        gAppController->CallbackPresent(stats);
}

// The game asked for full screen or a window of a size.
void ScreenModeRequestedCallback(int width, int height, bool fullScreen)
{
    if (gAppController != nullptr)
        gAppController->GetDriver().SetScreenMode(width, height, fullScreen);
}

// The controllers are read once per frame, at the end of the touch frame.
void PollControllers()
{
    if (gAppController == nullptr)
        return;
    static std::vector<GameControllerState> controllers;
    gAppController->GetDriver().GetControllers(controllers);
    PollGameControllers(controllers);
}

// The screen manager's permissions changed: the view turns to the way the
// device is held when that is now allowed.
void AttemptRotationToDeviceOrientationIfSupported()
{
    if (gAppController != nullptr && gAppController->GetViewHandling() != nullptr)
        gAppController->GetViewHandling()->AttemptRotationToDeviceOrientation();
}

void Trace(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

// The system tells every observer of the application's life cycle.
void PostLifeCycle(LifeCycleSelector selector, const OrvexAppController* controller)
{
    NotificationCenter::Default().Post(LifeCycleNotificationName(selector), controller);
}
} // namespace

OrvexAppController::OrvexAppController(ShellDriver& driver, ShellRenderingBackend& rendering, ShellClock& clock)
    : m_Driver(driver),
      m_Rendering(rendering),
      m_Clock(clock),
      m_SurfaceAPI(std::make_unique<HostDisplaySurfaceAPI>(rendering))
{
    gAppController = this;
    ShellCallbacks callbacks = GetShellCallbacks();
    callbacks.gfxInited = GfxInitedCallback;
    callbacks.present = PresentCallback;
    callbacks.gfxWillShutdown = GfxWillShutdownCallback;
    callbacks.screenModeRequested = ScreenModeRequestedCallback;
    SetShellCallbacks(callbacks);
    SetGameControllerPoll(PollControllers);
    SetRotationAttemptCallback(AttemptRotationToDeviceOrientationIfSupported);
}

OrvexAppController::~OrvexAppController()
{
    SetFramerateChangeTarget(nullptr);
    ReleaseDisplays();
    if (gAppController == this)
    {
        HideSplashScreen();
        gAppController = nullptr;
        ShellCallbacks callbacks = GetShellCallbacks();
        callbacks.gfxInited = nullptr;
        callbacks.present = nullptr;
        callbacks.gfxWillShutdown = nullptr;
        callbacks.screenModeRequested = nullptr;
        SetShellCallbacks(callbacks);
        SetGameControllerPoll(nullptr);
        SetRotationAttemptCallback(nullptr);
    }
}

void OrvexAppController::ReleaseDisplays()
{
    if (DisplayManager* displays = DisplayManager::Instance();
        displays != nullptr && displays->GetAPI() == m_SurfaceAPI.get())
        DisplayManager::Release();
}

OrvexAppController* OrvexAppController::Get()
{
    return gAppController;
}

bool OrvexAppController::DidFinishLaunching(const char* dataFolder, const std::function<bool()>& openScreen)
{
    Trace("-> applicationDidFinishLaunching()");
    StartEngineWithoutGraphics(dataFolder);
    if (openScreen && !openScreen())
    {
        ConsolePrintf("   %s\n", "gfx device intialization failed");
        ShutdownEngine();
        return false;
    }
    SetDeviceDPI(DeviceModel::GetDeviceDPI());
    // The sizes the picture screen's chooser offers.
    std::vector<Resolution> sizes;
    for (const auto& [width, height] : m_Driver.GetScreenSizes())
        sizes.push_back(Resolution{width, height, 60});
    SetScreenResolutions(sizes);
    ReportSurface(m_Driver.GetScreenWidth(), m_Driver.GetScreenHeight());
    SelectRenderingAPI();
    // The engine's device takes the chosen context. With a real one the main
    // display's surface is made of GL objects of its own in that context;
    // without (the null device) the rendering back end's adapter stands in.
    if (GLESHost* host = m_Rendering.GetContextHost())
    {
        SetMainGLESHost(host);
        if (host->GetAPIVersion() >= 2 && DisplayManager::Instance() == nullptr)
            m_SurfaceAPI = std::make_unique<GLESDisplaySurfaceAPI>(*host);
    }
    // The window is the main screen; a window system without screens of its
    // own has no others.
    if (DisplayManager::Instance() == nullptr)
    {
        ShellScreen main;
        main.id = 1;
        main.width = float(m_Driver.GetScreenWidth());
        main.height = float(m_Driver.GetScreenHeight());
        DisplayManager::Initialize(m_SurfaceAPI.get(), {main}).MainDisplay()->CreateView();
    }
    CreateViewHierarchy(dataFolder);
    KeyboardDelegate::Initialize(m_Driver);
    SetScreenKeyboardHooks({&ShowKeyboard, &HideKeyboard, &SetKeyboardText, &GetKeyboardText, &IsKeyboardActive,
                            &IsKeyboardDone, &WasKeyboardCanceled, &SetKeyboardInputHidden});
    PostLifeCycle(LifeCycleSelector::kDidFinishLaunching, this);
    return true;
}

void OrvexAppController::DidBecomeActive()
{
    Trace("-> applicationDidBecomeActive()");
    if (m_EngineShown)
    {
        if (m_ResignedActive)
            SetEnginePaused(false);
        SetEngineFocus(true);
    }
    else if (!m_StartScheduled)
    {
        m_StartScheduled = true;
        // The start runs in a later loop turn, after the activation returned.
        m_MainQueue.Post([this] { StartOrvex(); });
    }
    m_ResignedActive = false;
    PostLifeCycle(LifeCycleSelector::kDidBecomeActive, this);
}

void OrvexAppController::WillResignActive()
{
    Trace("-> applicationWillResignActive()");
    if (m_EngineShown)
    {
        SetEngineFocus(false);
        SetEnginePaused(true);
        StopCurrentMovie();
        // What scripts drew in reaction to the pause reaches the screen.
        ShellRenderFrame(true);
    }
    m_ResignedActive = true;
    PostLifeCycle(LifeCycleSelector::kWillResignActive, this);
}

void OrvexAppController::DidEnterBackground()
{
    Trace("-> applicationDidEnterBackground()");
    PostLifeCycle(LifeCycleSelector::kDidEnterBackground, this);
}

void OrvexAppController::WillEnterForeground()
{
    Trace("-> applicationWillEnterForeground()");
    if (m_EngineShown)
        RecreateMainSurface(m_Driver.GetScreenWidth(), m_Driver.GetScreenHeight());
    PostLifeCycle(LifeCycleSelector::kWillEnterForeground, this);
}

void OrvexAppController::DidReceiveMemoryWarning()
{
    Trace("WARNING -> applicationDidReceiveMemoryWarning()");
}

void OrvexAppController::WillTerminate()
{
    Trace("-> applicationWillTerminate()");
    if (m_Terminated)
        return;
    m_Terminated = true;
    HideSplashScreen();
    SetFramerateChangeTarget(nullptr);
    KeyboardDelegate::Release();
    PostLifeCycle(LifeCycleSelector::kWillTerminate, this);
    ShutdownEngine();
}

void OrvexAppController::StartOrvex()
{
    if (m_EngineShown)
        AssertString("[OrvexAppController startOrvex:] called after Orvex has been initialized");
    StartEngineGraphics();
    // Scripts of the first level find the display list and the orientation
    // the splash is shown in.
    if (DisplayManager* displays = DisplayManager::Instance())
        displays->UpdateDisplayListInOrvex();
    m_ViewHandling->UpdateOrientationFromController(m_SplashControllerOrientation);
    // Loading the first level takes a while: the splash is on the screen
    // meanwhile, its spinner turning between the steps of the load.
    ShowSplashFrame();
    SetEngineLoadWaitCallback(LoadWaitCallback);
    StartEngineContent();
    SetEngineLoadWaitCallback(nullptr);
    ShowGameUI();
    CreateDisplayLink();
    SetEngineFocus(true);
}

void OrvexAppController::CreateViewHierarchy(const char* dataFolder)
{
    const int width = m_Driver.GetScreenWidth();
    const int height = m_Driver.GetScreenHeight();
    // The window is held the way its shape says.
    const int orientation = width > height ? 3 : 1;
    m_View = std::make_unique<OrvexView>(*this, float(width), float(height), 1.0f);
    m_ViewHandling = std::make_unique<ViewHandling>(*m_View, orientation);
    m_ScreenOrientation = orientation;
    // A window is no phone: its splash turns with it, and any way up is allowed.
    SplashEnvironment env;
    env.isTablet = true;
    env.screenWidth = float(width);
    env.screenHeight = float(height);
    env.supportedOrientations = {"UIInterfaceOrientationPortrait", "UIInterfaceOrientationPortraitUpsideDown",
                                 "UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"};
    env.systemMajor = OSVersionAtLeast_8_0 ? 8 : OSVersionAtLeast_7_0 ? 7 : 6;
    if (const char* storyboard = GetLaunchStoryboardName())
        env.launchStoryboardName = storyboard;
    m_Splash = std::make_unique<SplashScreen>();
    m_Splash->Create(env, orientation, float(width), float(height));
    m_SplashControllerOrientation = orientation;
    // The launch pictures ship in the data folder; without one the splash is black.
    m_SplashPicture = SplashPicture();
    if (!m_Splash->GetImageName().empty() && dataFolder != nullptr)
    {
        // A folder without that picture shows none; a damaged one is reported.
        const std::string path = std::string(dataFolder) + "/" + m_Splash->GetImageName() + ".png";
        std::string error;
        if (std::ifstream(path).good() && !LoadSplashPicture(path, m_SplashPicture, error))
            WarningString("The launch picture is not shown: " + error);
    }
    ActivityIndicator::Show(float(width), float(height), m_ActivityIndicatorStyle);
}

void OrvexAppController::ShowSplashFrame()
{
    GLESHost* host = GetMainGLESHost();
    // A black splash without a spinner is what the window shows anyway.
    if (!m_Splash || host == nullptr || (m_SplashPicture.IsEmpty() && ActivityIndicator::Instance() == nullptr))
        return;
    SplashFrame frame;
    frame.picture = &m_SplashPicture;
    frame.boundsWidth = m_Splash->GetBoundsWidth();
    frame.boundsHeight = m_Splash->GetBoundsHeight();
    frame.transform = m_Splash->GetTransform();
    frame.screenWidth = float(m_Driver.GetScreenWidth());
    frame.screenHeight = float(m_Driver.GetScreenHeight());
    frame.spinner = ActivityIndicator::Instance();
    frame.time = m_Clock.Now();
    if (!DrawSplashFrame(*host, frame))
        return;
    m_LastSplashTime = frame.time;
    m_Rendering.Present();
    m_SplashFrames++;
}

void OrvexAppController::WhileLoading()
{
    // A still picture needs no new frame; a turning spinner one each time
    // its leading spoke moves on.
    if (m_Splash && ActivityIndicator::Instance() != nullptr &&
        (m_SplashFrames == 0 ||
         ActivityIndicatorLeadingSpoke(m_Clock.Now()) != ActivityIndicatorLeadingSpoke(m_LastSplashTime)))
        ShowSplashFrame();
}

void OrvexAppController::HideSplashScreen()
{
    m_Splash.reset();
    m_SplashPicture = SplashPicture();
    ActivityIndicator::Hide();
}

void OrvexAppController::ShowGameUI()
{
    HideSplashScreen();
    m_ViewHandling->UpdateOrientationFromController();
    SyncScreenOrientation();
    m_View->RecreateGLESSurface();
    m_EngineShown = true;
    // The first frame fills the surface; it is not shown, as the view only
    // appears with the display link's first frame.
    m_SkipPresent = true;
    ShellRenderFrame(false);
    m_SkipPresent = false;
}

void OrvexAppController::ReportSurface(int width, int height)
{
    if (ScreenManager* screen = GetScreenManagerOrNull())
    {
        // The window is the device held the way its shape says.
        const int orientation = width > height ? 3 : 1;
        static_cast<ScreenManagerIPhone*>(screen)->OnSurfaceSizeChanged(width, height, orientation);
        SetContentOrientation(screen->GetScreenOrientation());
    }
    TouchViewGeometry main;
    main.width = float(width);
    main.height = float(height);
    SetTouchViewGeometry(0, main);
}

void OrvexAppController::SelectRenderingAPI()
{
    if (m_APISelected)
        AssertString("[OrvexAppController selectRenderingApi] called twice");
    m_APISelected = true;
    int api = 0;
    if (OSVersionAtLeast_8_0 && IsRenderingAPIAllowed(kRenderingAPIMetal) && m_Rendering.CreateMetalDevice())
        api = kRenderingAPIMetal;
    else if (OSVersionAtLeast_7_0 && IsRenderingAPIAllowed(kRenderingAPIOpenGLES3) &&
             m_Rendering.CreateGLESContext(kRenderingAPIOpenGLES3))
        api = kRenderingAPIOpenGLES3;
    else if (IsRenderingAPIAllowed(kRenderingAPIOpenGLES2) && m_Rendering.CreateGLESContext(kRenderingAPIOpenGLES2))
        api = kRenderingAPIOpenGLES2;
    SetSelectedRenderingAPI(api);
    if (api == 0)
        RenderingAPI(); // reports the missing choice
}

int OrvexAppController::RenderingAPI() const
{
    const int api = OrvexSelectedRenderingAPI();
    if (api == 0)
        AssertString("[OrvexAppController renderingAPI] called before [OrvexAppController selectRenderingApi]");
    return api;
}

void OrvexAppController::CreateDisplayLink()
{
    const int rate = GetShellTargetFrameRate();
    m_DisplayLink = std::make_unique<FramePump>(
        m_Clock, [this] { RepaintDisplayLink(); }, rate);
    SetFramerateChangeTarget(m_DisplayLink.get());
}

void OrvexAppController::RepaintDisplayLink()
{
    // No further ticks while this frame is pending.
    m_DisplayLink->SetPaused(true);
    m_MainQueue.Post(
        [this]
        {
            if (!m_ResignedActive)
            {
                Repaint();
                if (m_AfterFrame)
                    m_AfterFrame();
            }
            if (m_DisplayLink)
                m_DisplayLink->SetPaused(false);
        });
}

void OrvexAppController::SyncScreenOrientation()
{
    const int orientation = m_View->ContentOrientation();
    if (orientation == m_ScreenOrientation || orientation < 1 || orientation > 4)
        return;
    m_ScreenOrientation = orientation;
    m_Driver.SetScreenOrientation(orientation);
}

void OrvexAppController::OnResized(int width, int height)
{
    // A window turned by hand is the device turned: the content follows when
    // the game allows that orientation.
    const int content = m_View->ContentOrientation();
    const bool portraitShape = height > width;
    if (m_EngineShown && content >= 1 && content <= 4 && (content <= 2) != portraitShape && width != height)
    {
        m_ScreenOrientation = portraitShape ? 1 : 3;
        m_ViewHandling->DeviceRotated(m_ScreenOrientation);
    }
    m_View->LayoutSubviews(float(width), float(height));
    TouchViewGeometry main;
    main.width = float(width);
    main.height = float(height);
    SetTouchViewGeometry(0, main);
    if (m_EngineShown && m_View->NeedsRecreate())
        m_View->RecreateGLESSurface();
}

void OrvexAppController::RecreateMainSurface(const RenderingSurfaceParams& params)
{
    DisplayConnection* main = DisplayManager::Instance()->MainDisplay();
    // The view's size is the window's last reported one.
    main->SetScreenBounds(float(m_View->GetPixelWidth()) / m_View->GetScale(),
                          float(m_View->GetPixelHeight()) / m_View->GetScale());
    main->RecreateSurface(params);
    // The rebuilt buffers are the engine's back buffer from now on.
    DisplayManager::Instance()->PrepareFrameRendering();
    const OrvexDisplaySurfaceBase* surface = main->GetSurface();
    if (ScreenManager* screen = GetScreenManagerOrNull(); screen != nullptr && surface != nullptr)
        static_cast<ScreenManagerIPhone*>(screen)->OnSurfaceRecreated(int(surface->targetWidth),
                                                                      int(surface->targetHeight));
    if (surface != nullptr &&
        (surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight))
        ConsolePrintf("Rendering at %ux%u on a %ux%u screen\n", surface->targetWidth, surface->targetHeight,
                      surface->systemWidth, surface->systemHeight);
}

void OrvexAppController::RenderHiddenFrame()
{
    m_SkipPresent = true;
    ShellRenderFrame(false);
    m_SkipPresent = false;
}

void OrvexAppController::RenderFrame()
{
    ShellRenderFrame(false);
}

const OrvexDisplaySurfaceBase* OrvexAppController::GetMainSurface() const
{
    DisplayManager* displays = DisplayManager::Instance();
    return displays != nullptr && displays->MainDisplay() != nullptr ? displays->MainDisplay()->GetSurface() : nullptr;
}

bool OrvexAppController::SupportsMSAA() const
{
    return SurfaceAPI().SupportsMSAA();
}

RenderingSurfaceParams OrvexAppController::LimitSurfaceParams(const RenderingSurfaceParams& params) const
{
    RenderingSurfaceParams limited = params;
    SurfaceAPI().LimitParams(limited);
    return limited;
}

DisplaySurfaceAPI& OrvexAppController::SurfaceAPI() const
{
    DisplayManager* displays = DisplayManager::Instance();
    return displays != nullptr && displays->GetAPI() != nullptr ? *displays->GetAPI() : *m_SurfaceAPI;
}

void OrvexAppController::Repaint()
{
    // An orientation the game asked for turns the content, then the window.
    m_ViewHandling->CheckOrientationRequest();
    SyncScreenOrientation();
    // A new size, format or sample count rebuilds the main surface.
    m_View->RecreateGLESSurfaceIfNeeded();
    if (!IsEnginePaused())
        ShellRenderFrame(false);
}

void OrvexAppController::ShellRenderFrame(bool paused)
{
    ProcessShellInput();
    DisplayManager* displays = DisplayManager::Instance();
    if (displays != nullptr)
        displays->PrepareFrameRendering();
    if (paused)
        RunPausedEngineFrame();
    else
        RunEngineFrame();
    if (displays != nullptr)
        displays->TeardownRendering();
    m_RenderedFrames++;
}

void OrvexAppController::CallbackGfxInited()
{
    DisplayConnection* main = DisplayManager::Instance()->MainDisplay();
    // The start-up rendering size of the player settings. Only a size other
    // than the screen's is asked for: a window resized later follows its new
    // size unless a smaller frame was wanted.
    int width = 0, height = 0;
    GetRenderingResolution(main->GetScreenWidth(), main->GetScreenHeight(), width, height);
    if (width > 0 && height > 0 && (width != main->GetScreenWidth() || height != main->GetScreenHeight()))
        RequestMainDisplayResolution(width, height);
    main->InitRendering();
    main->GetSurface()->isMainDisplaySurface = 1;
    CallRenderDelegateSelectorWithArg(RenderDelegateSelector::kMainDisplayInited, main->GetSurface());
    RecreateMainSurface(m_Driver.GetScreenWidth(), m_Driver.GetScreenHeight());
    m_GfxInited = true;
}

void OrvexAppController::RecreateMainSurface(int width, int height)
{
    DisplayConnection* main = DisplayManager::Instance()->MainDisplay();
    main->SetScreenBounds(float(width), float(height));
    RenderingSurfaceParams params;
    params.msaaSampleCount = GetQualityAntiAliasing(0);
    params.use32BitColor = GetSettingUse32BitDisplayBuffer();
    params.use24BitDepth = GetSettingUse24BitDepthBuffer();
    main->RecreateSurface(params);
    DisplayManager::Instance()->PrepareFrameRendering();
}

void OrvexAppController::CallbackPresent(const OrvexFrameStats* stats)
{
    if (m_SkipPresent || m_ResignedActive)
        return;
    if (stats != nullptr)
        m_LastFrameStats = *stats;
    if (DisplayManager* displays = DisplayManager::Instance())
        displays->Present();
    m_PresentCount++;
    if (m_AfterPresent)
        m_AfterPresent();
}

void OrvexAppController::CallbackFramerateChange(int framesPerSecond)
{
    if (m_DisplayLink)
        m_DisplayLink->SetTargetFrameRate(framesPerSecond);
}

bool OrvexAppController::RunLoopTurn()
{
    if (m_Terminated)
        return false;
    m_Driver.PumpEvents(*this);
    if (m_Terminated)
        return false;
    m_MainQueue.Drain();
    if (m_Terminated)
        return false;
    if (m_DisplayLink && m_MainQueue.IsEmpty())
        m_DisplayLink->RunOneFrame();
    return !m_Terminated;
}

void OrvexAppController::OnShellEvent(const ShellEvent& event)
{
    switch (event.type)
    {
    case ShellEventType::kDidBecomeActive:
        DidBecomeActive();
        break;
    case ShellEventType::kWillResignActive:
        WillResignActive();
        break;
    case ShellEventType::kDidEnterBackground:
        DidEnterBackground();
        break;
    case ShellEventType::kWillEnterForeground:
        WillEnterForeground();
        break;
    case ShellEventType::kQuitRequested:
        WillTerminate();
        break;
    case ShellEventType::kTouches:
        ProcessTouchEvents(event.touches.data(), int(event.touches.size()), event.allTouches.data(),
                           int(event.allTouches.size()));
        break;
    case ShellEventType::kKey:
        // A held key's repeats edit the text being typed (Backspace goes on
        // deleting); the game sees a held key as held, without repeats.
        if (event.repeat)
            KeyboardDelegate::HandleKeyRepeat(event.key);
        else if (!KeyboardDelegate::HandleKey(event.key, event.down))
            GetPlatformInputTarget().SetKeyState(event.key, event.down);
        break;
    case ShellEventType::kAcceleration:
        OnAccelerometerSample(event.acceleration[0], event.acceleration[1], event.acceleration[2], event.time);
        break;
    case ShellEventType::kText:
        KeyboardDelegate::HandleText(event.text);
        break;
    case ShellEventType::kResized:
        OnResized(event.width, event.height);
        break;
    }
}
