#pragma once

// The application delegate: turns the window system's life-cycle events into
// the engine's start, pause, focus and shutdown calls, chooses the rendering
// API, drives one engine frame per display-link tick and presents.
//
// Launch starts the engine without graphics and chooses the API; the first
// activation queues the graphics start for a later loop turn; every tick of
// the display link pauses the link and queues the frame, so frames never
// overlap. Main thread only.

#include <memory>

#include "Host/UIKit/FramePump.h"
#include "Host/UIKit/MainThreadQueue.h"
#include "Host/UIKit/ShellDriver.h"
#include "Classes/UI/SplashView.h"
#include "Classes/UI/ViewHandling.h"
#include "Runtime/Platform/EngineBridge.h"

class ShellClock;
class GLESHost;
class DisplaySurfaceAPI;

// What the controller needs of the platform's rendering.
class ShellRenderingBackend
{
public:
    virtual ~ShellRenderingBackend() {}
    // The Metal device; this platform has none.
    virtual bool CreateMetalDevice() { return false; }
    // A context of OpenGL ES 2 or 3; kept as the shell's rendering context.
    virtual bool CreateGLESContext(int api) = 0;
    // The main framebuffer of the chosen context.
    virtual void InitRendering(int width, int height) = 0;
    // The main surface at a new size (window resized).
    virtual void RecreateSurface(int width, int height) = 0;
    // Shows the frame drawn into the main framebuffer.
    virtual void Present() = 0;
    // The host of the context chosen (null before the choice or without one).
    virtual GLESHost* GetContextHost() { return nullptr; }
};

class OrvexAppController : public ShellEventSink, public ViewHandlingHost
{
public:
    OrvexAppController(ShellDriver& driver, ShellRenderingBackend& rendering, ShellClock& clock);
    ~OrvexAppController() override;

    // The controller the engine's callbacks reach (the last one made).
    static OrvexAppController* Get();

    // Application delegate.
    // openScreen runs once the engine's settings are loaded and before the
    // rendering API is chosen (the window opens at the settings' size).
    bool DidFinishLaunching(const char* dataFolder, const std::function<bool()>& openScreen = {});
    void DidBecomeActive();
    void WillResignActive();
    void DidEnterBackground();
    void WillEnterForeground();
    void DidReceiveMemoryWarning();
    void WillTerminate();
    void StartOrvex();
    // Destroys the displays (and their surfaces) the controller made.
    void ReleaseDisplays();

    // Rendering.
    void SelectRenderingAPI();
    int RenderingAPI() const;
    void CreateDisplayLink();
    void RepaintDisplayLink();
    void Repaint();
    void ShellRenderFrame(bool paused);
    void CallbackGfxInited();
    void CallbackPresent(const OrvexFrameStats* stats);
    void CallbackFramerateChange(int framesPerSecond);

    // One turn of the main loop: window events, deferred work, then the
    // display link's wait and tick. False once the application terminated.
    bool RunLoopTurn();
    void OnShellEvent(const ShellEvent& event) override;

    bool IsEngineShown() const override { return m_EngineShown; }
    bool IsStartScheduled() const { return m_StartScheduled; }
    bool IsResignedActive() const { return m_ResignedActive; }
    bool IsGfxInited() const override { return m_GfxInited; }
    bool IsTerminated() const { return m_Terminated; }
    FramePump* GetDisplayLink() { return m_DisplayLink.get(); }
    MainThreadQueue& GetMainQueue() { return m_MainQueue; }
    ShellDriver& GetDriver() { return m_Driver; }
    long GetRenderedFrameCount() const { return m_RenderedFrames; }
    int GetPresentCount() const { return m_PresentCount; }
    // The statistics the engine handed to the last present the shell showed.
    const OrvexFrameStats& GetLastFrameStats() const { return m_LastFrameStats; }

    // The spinner's style while the first level loads (below 0: none); set
    // before the launch finishes, when the settings are known.
    void SetActivityIndicatorStyle(int style) { m_ActivityIndicatorStyle = style; }
    // The splash while it is shown (null before launch and once the game shows).
    const SplashScreen* GetSplashScreen() const { return m_Splash.get(); }
    int GetSplashFramesShown() const { return m_SplashFrames; }
    // Between the steps of a load that blocks the main loop: the splash's
    // spinner moves on when it is due.
    void WhileLoading();
    // The engine's view and the orientation handling (made at launch).
    OrvexView* GetView() { return m_View.get(); }
    ViewHandling* GetViewHandling() { return m_ViewHandling.get(); }

    // What the view asks of the application.
    void RecreateMainSurface(const RenderingSurfaceParams& params) override;
    void RenderHiddenFrame() override;
    void RenderFrame() override;
    const OrvexDisplaySurfaceBase* GetMainSurface() const override;
    bool SupportsMSAA() const override;
    RenderingSurfaceParams LimitSurfaceParams(const RenderingSurfaceParams& params) const override;

    // Runs after every frame the display link delivered (the frame limit of
    // headless runs, tests).
    void SetAfterFrame(std::function<void()> afterFrame) { m_AfterFrame = std::move(afterFrame); }
    // Runs at every present the shell shows, once the frame is resolved into
    // the screen buffer and shown (screenshots).
    void SetAfterPresent(std::function<void()> afterPresent) { m_AfterPresent = std::move(afterPresent); }

private:
    // The surface code of the display manager (the controller's own before it exists).
    DisplaySurfaceAPI& SurfaceAPI() const;
    void ShowGameUI();
    // The splash and spinner over the window, from launch to the game.
    void CreateViewHierarchy(const char* dataFolder);
    void ShowSplashFrame();
    void HideSplashScreen();
    // The window follows the content's orientation.
    void SyncScreenOrientation();
    void OnResized(int width, int height);
    void ReportSurface(int width, int height);
    // Rebuilds what changed of the main display's surface (window size in pixels).
    void RecreateMainSurface(int width, int height);

    ShellDriver& m_Driver;
    ShellRenderingBackend& m_Rendering;
    ShellClock& m_Clock;
    MainThreadQueue m_MainQueue;
    std::unique_ptr<FramePump> m_DisplayLink;
    std::unique_ptr<DisplaySurfaceAPI> m_SurfaceAPI;
    std::function<void()> m_AfterFrame;
    std::function<void()> m_AfterPresent;
    bool m_EngineShown = false;
    bool m_StartScheduled = false;
    bool m_ResignedActive = false;
    bool m_GfxInited = false;
    bool m_SkipPresent = false;
    bool m_Terminated = false;
    bool m_APISelected = false;
    long m_RenderedFrames = 0;
    std::unique_ptr<SplashScreen> m_Splash;
    SplashPicture m_SplashPicture;
    int m_ActivityIndicatorStyle = -1;
    int m_SplashFrames = 0;
    double m_LastSplashTime = 0.0;
    std::unique_ptr<OrvexView> m_View;
    std::unique_ptr<ViewHandling> m_ViewHandling;
    int m_ScreenOrientation = 0;
    // The interface orientation the splash's controller started at.
    int m_SplashControllerOrientation = 1;
    int m_PresentCount = 0;
    OrvexFrameStats m_LastFrameStats = {};
};
