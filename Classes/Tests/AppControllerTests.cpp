#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Orvex/DisplayManager.h"
#include "Classes/OrvexAppController.h"
#include "Classes/ShellEnvironment.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Host/UIKit/NotificationCenter.h"
#include "Classes/Tests/MockEngine.h"
#include "Classes/UI/Keyboard.h"
#include "Host/UIKit/ShellClock.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Platform/MotionInput.h"
#include "Runtime/Platform/ScreenKeyboard.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/TouchInput.h"

using MockEngine::Calls;
using MockEngine::Joined;

namespace
{
class RecordingRendering : public ShellRenderingBackend
{
public:
    bool CreateMetalDevice() override
    {
        Calls().push_back("CreateMetalDevice");
        return false;
    }
    bool CreateGLESContext(int api) override
    {
        Calls().push_back("CreateGLESContext " + std::to_string(api));
        return api == 2 || !failGLES3;
    }
    void InitRendering(int width, int height) override
    {
        Calls().push_back("InitRendering " + std::to_string(width) + "x" + std::to_string(height));
    }
    void RecreateSurface(int, int) override { Calls().push_back("RecreateSurface"); }
    void Present() override { Calls().push_back("Present"); }
    bool failGLES3 = false;
};

class AppControllerTest : public ::testing::Test
{
protected:
    AppControllerTest()
    {
        MockEngine::Reset();
        SetOSVersionFlags("8.2");
        driver.Initialize(320, 480);
    }
    ~AppControllerTest() override { KeyboardDelegate::Release(); }

    // Launch, activation and the deferred start, then the calls are forgotten.
    void Start()
    {
        controller.DidFinishLaunching("Data");
        controller.DidBecomeActive();
        controller.RunLoopTurn();
        Calls().clear();
    }
    // Turns of the main loop until the display link delivered a frame and it ran.
    void Frame()
    {
        const long before = controller.GetRenderedFrameCount();
        for (int i = 0; i < 4 && controller.GetRenderedFrameCount() == before; ++i)
            controller.RunLoopTurn();
    }

    ManualShellClock clock;
    NullShellDriver driver;
    RecordingRendering rendering;
    OrvexAppController controller{driver, rendering, clock};
};

TEST_F(AppControllerTest, LaunchActivationAndTheDeferredStartCallTheEngineInOrder)
{
    controller.DidFinishLaunching("Data");
    EXPECT_EQ(Joined(Calls()), "StartEngineWithoutGraphics Data, CreateMetalDevice, CreateGLESContext 3");
    EXPECT_EQ(OrvexSelectedRenderingAPI(), kRenderingAPIOpenGLES3);

    Calls().clear();
    controller.DidBecomeActive();
    // The start waits for a later turn of the main loop.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(controller.IsStartScheduled());

    controller.RunLoopTurn();
    // The first frame of the game view fills the surface and is not presented.
    EXPECT_EQ(Joined(Calls()), "StartEngineGraphics, InitRendering 320x480, StartEngineContent, RunEngineFrame, "
                               "SetEngineFocus true");
    EXPECT_TRUE(controller.IsEngineShown());
    ASSERT_NE(controller.GetDisplayLink(), nullptr);

    Calls().clear();
    Frame();
    EXPECT_EQ(Joined(Calls()), "RunEngineFrame, Present");
}

namespace
{
class OrientationRecorder : public RenderPluginDelegate
{
public:
    bool RespondsTo(RenderDelegateSelector selector) const override
    {
        return selector == RenderDelegateSelector::kOnOrientationChange;
    }
    void OnOrientationChange(int orientation) override
    {
        Calls().push_back("OnOrientationChange " + std::to_string(orientation));
    }
};
} // namespace

// The first level's scripts find the display list and the content's
// orientation in place: both come between the graphics and the content.
TEST_F(AppControllerTest, DisplayListAndOrientationArePublishedBeforeTheFirstLevel)
{
    DisplayListEngineHooks hooks;
    hooks.displayListUpdated = [](const std::vector<uintptr_t>& screens)
    { Calls().push_back("DisplayListUpdated " + std::to_string(screens.size())); };
    SetDisplayListEngineHooks(hooks);
    OrientationRecorder recorder;
    SetRenderDelegate(&recorder);
    controller.DidFinishLaunching("Data");
    controller.DidBecomeActive();
    Calls().clear();
    controller.RunLoopTurn();
    SetRenderDelegate(nullptr);
    SetDisplayListEngineHooks(DisplayListEngineHooks());
    const std::string calls = Joined(Calls());
    const size_t content = calls.find("StartEngineContent");
    ASSERT_NE(std::string::npos, content) << calls;
    EXPECT_LT(calls.find("StartEngineGraphics"), calls.find("DisplayListUpdated 1")) << calls;
    EXPECT_LT(calls.find("DisplayListUpdated 1"), content) << "the display list came after the first level: " << calls;
    EXPECT_LT(calls.find("OnOrientationChange 1"), content) << "the orientation came after the first level: " << calls;
}

TEST_F(AppControllerTest, TwoActivationsBeforeTheStartScheduleItOnce)
{
    controller.DidFinishLaunching("Data");
    controller.DidBecomeActive();
    controller.DidBecomeActive();
    EXPECT_EQ(controller.GetMainQueue().GetCount(), 1u);
    Calls().clear();
    controller.RunLoopTurn();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "StartEngineGraphics"), 1);
}

TEST_F(AppControllerTest, ResignAndActivatePauseFocusAndSyncPreferences)
{
    Start();
    controller.WillResignActive();
    // The paused frame is drawn and presented before the resignation takes hold.
    EXPECT_EQ(Joined(Calls()),
              "SetEngineFocus false, SetEnginePaused true, PlayerPrefsSync, RunPausedEngineFrame, Present");
    EXPECT_TRUE(controller.IsResignedActive());

    Calls().clear();
    for (int i = 0; i < 4; ++i)
        controller.RunLoopTurn();
    controller.GetMainQueue().Drain();
    EXPECT_TRUE(Calls().empty()) << Joined(Calls());
    // The link keeps ticking: it is not left paused by a frame it skipped.
    EXPECT_FALSE(controller.GetDisplayLink()->IsPaused());

    controller.DidBecomeActive();
    EXPECT_EQ(Joined(Calls()), "SetEnginePaused false, PlayerPrefsSync, SetEngineFocus true");
    Calls().clear();
    Frame();
    EXPECT_EQ(Joined(Calls()), "RunEngineFrame, Present");
}

TEST_F(AppControllerTest, ResignationBeforeTheEngineIsShownOnlyMarksIt)
{
    controller.DidFinishLaunching("Data");
    Calls().clear();
    controller.WillResignActive();
    EXPECT_TRUE(Calls().empty());
    controller.DidBecomeActive();
    EXPECT_FALSE(controller.IsResignedActive());
    controller.RunLoopTurn();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "SetEnginePaused false"), 0);
    EXPECT_TRUE(controller.IsEngineShown());
}

TEST_F(AppControllerTest, QuitFromTheWindowSystemShutsTheEngineDownOnce)
{
    Start();
    driver.InjectLifeCycle(ShellEventType::kQuitRequested);
    EXPECT_FALSE(controller.RunLoopTurn());
    controller.WillTerminate();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "ShutdownEngine"), 1);
}

TEST_F(AppControllerTest, RenderingAPIChoiceFollowsTheSettingTheSystemAndWhatCanBeMade)
{
    struct Case
    {
        int setting;
        bool failGLES3;
        const char* system;
        int expected;
        const char* tried;
    };
    const Case cases[] = {
        {-1, false, "8.2", 3, "CreateMetalDevice, CreateGLESContext 3"},
        {4, false, "8.2", 3, "CreateMetalDevice, CreateGLESContext 3"},
        {3, false, "8.2", 3, "CreateGLESContext 3"},
        {2, false, "8.2", 2, "CreateGLESContext 2"},
        {-1, true, "8.2", 2, "CreateMetalDevice, CreateGLESContext 3, CreateGLESContext 2"},
        {1, false, "8.2", 0, ""},
        // Metal needs 8.0, OpenGL ES 3.0 needs 7.0; a distribution's "12" is newer than both.
        {-1, false, "7.1.2", 3, "CreateGLESContext 3"},
        {-1, false, "6.1", 2, "CreateGLESContext 2"},
        {-1, false, "12", 3, "CreateMetalDevice, CreateGLESContext 3"},
    };
    for (const Case& c : cases)
    {
        MockEngine::Reset();
        MockEngine::GetState().targetGraphics = c.setting;
        SetOSVersionFlags(c.system);
        RecordingRendering probe;
        probe.failGLES3 = c.failGLES3;
        OrvexAppController chooser(driver, probe, clock);
        chooser.SelectRenderingAPI();
        EXPECT_EQ(OrvexSelectedRenderingAPI(), c.expected) << c.setting << " on " << c.system;
        EXPECT_EQ(Joined(Calls()), c.tried) << c.setting << " on " << c.system;
    }
    SetOSVersionFlags("8.2");
}

TEST_F(AppControllerTest, DisplayLinkIntervalsAtStartAndAfterRateChanges)
{
    struct StartCase
    {
        int rate, interval;
    };
    for (const StartCase& c :
         {StartCase{-1, 2}, StartCase{0, 2}, StartCase{60, 1}, StartCase{45, 1}, StartCase{20, 3}, StartCase{90, 1}})
    {
        MockEngine::GetState().targetFrameRate = c.rate;
        controller.CreateDisplayLink();
        EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), c.interval) << c.rate;
    }
    struct ChangeCase
    {
        int rate, interval;
    };
    for (const ChangeCase& c : {ChangeCase{45, 1}, ChangeCase{20, 3}, ChangeCase{25, 2}, ChangeCase{-1, 1},
                                ChangeCase{120, 1}, ChangeCase{0, 1}, ChangeCase{15, 4}})
    {
        controller.CallbackFramerateChange(c.rate);
        EXPECT_EQ(controller.GetDisplayLink()->GetFrameInterval(), c.interval) << c.rate;
    }
}

TEST_F(AppControllerTest, FramesFollowTheIntervalOnTheClock)
{
    MockEngine::GetState().targetFrameRate = 20;
    Start();
    const double start = clock.Now();
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_NEAR(clock.Now() - start, 10 * 3 / 60.0, 3 / 60.0 + 1e-9);
}

TEST_F(AppControllerTest, AClickBetweenFramesIsATouchOfTheNextFrame)
{
    Start();
    Frame();
    driver.InjectMouseButton(true, 160, 240, clock.Now());
    Frame();
    Touch touch;
    ASSERT_EQ(GetActiveTouchCount(), 1u);
    ASSERT_TRUE(GetActiveTouch(0, touch));
    EXPECT_EQ(touch.phase, kTouchBegan);
    driver.InjectMouseButton(false, 160, 240, clock.Now());
    Frame();
    ASSERT_TRUE(GetActiveTouch(0, touch));
    EXPECT_EQ(touch.phase, kTouchEnded);
    Frame();
    EXPECT_EQ(GetActiveTouchCount(), 0u);
}
} // namespace

namespace
{
// A plug-in that writes the events it hears into the engine's call list.
class CallListPlugin : public RenderPluginDelegate
{
public:
    bool RespondsTo(RenderDelegateSelector selector) const override
    {
        return selector == RenderDelegateSelector::kMainDisplayInited ||
               selector == RenderDelegateSelector::kOnFrameResolved;
    }
    bool RespondsToLifeCycle(LifeCycleSelector selector) const override
    {
        return selector == LifeCycleSelector::kWillResignActive;
    }
    void MainDisplayInited(OrvexDisplaySurfaceBase* surface) override
    {
        RenderPluginDelegate::MainDisplayInited(surface);
        Calls().push_back("plugin inited " + std::to_string(surface->isMainDisplaySurface));
    }
    void OnFrameResolved() override { Calls().push_back("plugin resolved"); }
    void OnLifeCycle(LifeCycleSelector, const Notification& n) override { Calls().push_back("plugin " + n.name); }
};
} // namespace

// The render delegate hears of the main display when graphics start, before
// the surface is made, and of every shown frame before it is presented; the
// application's life cycle reaches it as notifications.
TEST_F(AppControllerTest, RenderDelegateFollowsTheMainDisplayAndTheLifeCycle)
{
    CallListPlugin plugin;
    SetRenderDelegate(&plugin);
    controller.DidFinishLaunching("Data");
    controller.DidBecomeActive();
    Calls().clear();
    controller.RunLoopTurn();
    EXPECT_EQ(Joined(Calls()), "StartEngineGraphics, plugin inited 1, InitRendering 320x480, StartEngineContent, "
                               "RunEngineFrame, SetEngineFocus true");
    Calls().clear();
    Frame();
    EXPECT_EQ(Joined(Calls()), "RunEngineFrame, plugin resolved, Present");
    Calls().clear();
    controller.WillResignActive();
    EXPECT_EQ(Calls().back(), "plugin UIApplicationWillResignActiveNotification");
    SetRenderDelegate(nullptr);

    // The record describes the window's surface.
    const OrvexDisplaySurfaceBase* surface = DisplayManager::Instance()->MainDisplay()->GetSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->systemWidth, 320u);
    EXPECT_EQ(surface->targetHeight, 480u);
    EXPECT_EQ(surface->api, kRenderingAPIOpenGLES3);
    EXPECT_EQ(GetDisplayCount(), 1);
}

// A window that changes size rebuilds the main surface once per new size,
// and refreshes the engine at that size with a frame that is not shown.
TEST_F(AppControllerTest, ResizedWindowRebuildsTheSurfaceOnlyForANewSize)
{
    Start();
    ShellEvent resized{ShellEventType::kResized};
    resized.width = 640;
    resized.height = 480;
    controller.OnShellEvent(resized);
    EXPECT_EQ(Joined(Calls()), "RecreateSurface, RunEngineFrame");
    Calls().clear();
    controller.OnShellEvent(resized);
    EXPECT_TRUE(Calls().empty()) << Joined(Calls());
    EXPECT_EQ(DisplayManager::Instance()->MainDisplay()->GetSurface()->systemWidth, 640u);
}

namespace
{
class OrientationTest : public AppControllerTest
{
protected:
    OrientationTest() { Restart(); }
    // Each case starts from a screen without requests.
    void Restart()
    {
        MockEngine::Reset();
        ReleaseScreenManager();
        ResetScreenManagerState();
        InitScreenManager();
    }
    ~OrientationTest() override
    {
        ReleaseScreenManager();
        ResetScreenManagerState();
        SetContentOrientation(0);
    }
    // Launches a wide window whose game turns with the device, landscape left
    // always allowed, portrait as asked; the window starts landscape.
    void LaunchTurnable(OrvexAppController& controller, bool portraitAllowed)
    {
        controller.DidFinishLaunching("Data");
        ScreenManager& screen = GetScreenManager();
        screen.SetAllowedOrientation(1, portraitAllowed);
        screen.SetAllowedOrientation(2, false);
        screen.SetAllowedOrientation(4, true);
        screen.SetAllowedOrientation(8, false);
        screen.RequestOrientation(5);
        controller.DidBecomeActive();
        controller.RunLoopTurn();
    }
};
} // namespace

// An orientation the game asks for turns the content at the next frame, then
// the window when its shape does not fit; the window's resize rebuilds the
// surface at the turned size, with a refresh frame that is not shown.
TEST_F(OrientationTest, RequestedOrientationTurnsTheContentAndTheWindow)
{
    struct Case
    {
        int request;
        int width, height; // the window afterwards
        bool rebuilt;
    };
    const Case cases[] = {
        {3, 480, 320, true},
        {4, 480, 320, true},
        {2, 320, 480, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("request " + std::to_string(c.request));
        Restart();
        driver.Initialize(320, 480);
        OrvexAppController turned(driver, rendering, clock);
        turned.DidFinishLaunching("Data");
        turned.DidBecomeActive();
        turned.RunLoopTurn();
        ASSERT_EQ(1, turned.GetView()->ContentOrientation());
        Calls().clear();

        GetScreenManager().RequestOrientation(c.request);
        const long before = turned.GetRenderedFrameCount();
        for (int i = 0; i < 4 && turned.GetRenderedFrameCount() == before; ++i)
            turned.RunLoopTurn();
        EXPECT_EQ(c.request, turned.GetView()->ContentOrientation());
        EXPECT_EQ(c.request, GetContentOrientation()) << "the motion sensors turn with the content";
        EXPECT_EQ(c.request, turned.GetViewHandling()->GetStatusBarOrientation());
        EXPECT_EQ(c.width, driver.GetScreenWidth());
        EXPECT_EQ(c.height, driver.GetScreenHeight());
        // The resize reaches the controller at the next pump.
        turned.RunLoopTurn();
        const std::string calls = Joined(Calls());
        EXPECT_EQ(c.rebuilt, calls.find("RecreateSurface, RunEngineFrame") != std::string::npos) << calls;
        EXPECT_EQ(std::string::npos, calls.find("Present, Present")) << calls;
        const OrvexDisplaySurfaceBase* surface = DisplayManager::Instance()->MainDisplay()->GetSurface();
        EXPECT_EQ(unsigned(c.width), surface->systemWidth);
        EXPECT_EQ(unsigned(c.height), surface->systemHeight);
        EXPECT_EQ(c.width, GetScreenManager().GetWidth());
        EXPECT_EQ(c.height, GetScreenManager().GetHeight());
        EXPECT_EQ(c.request, GetScreenManager().GetScreenOrientation());
        turned.WillTerminate();
    }
}

// A window turned by hand is the device turned: the content follows where the
// game allows the orientation, and the window is turned back where it does not.
TEST_F(OrientationTest, WindowTurnedByHandFollowsTheGamesPermissions)
{
    struct Case
    {
        bool portraitAllowed;
        int content;       // afterwards
        int width, height; // the window after the next frame
    };
    for (const Case& c : {Case{true, 1, 320, 480}, Case{false, 3, 480, 320}})
    {
        SCOPED_TRACE(c.portraitAllowed ? "portrait allowed" : "landscape only");
        Restart();
        driver.Initialize(480, 320);
        OrvexAppController turned(driver, rendering, clock);
        LaunchTurnable(turned, c.portraitAllowed);
        ASSERT_EQ(3, turned.GetView()->ContentOrientation());

        // The user drags the window into a tall shape.
        driver.SetScreenOrientation(1);
        turned.RunLoopTurn();
        EXPECT_EQ(c.content, turned.GetView()->ContentOrientation());
        const long before = turned.GetRenderedFrameCount();
        for (int i = 0; i < 4 && turned.GetRenderedFrameCount() == before; ++i)
            turned.RunLoopTurn();
        turned.RunLoopTurn();
        EXPECT_EQ(c.width, driver.GetScreenWidth());
        EXPECT_EQ(c.height, driver.GetScreenHeight());
        EXPECT_EQ(c.content, turned.GetView()->ContentOrientation());
        EXPECT_EQ(unsigned(c.width), DisplayManager::Instance()->MainDisplay()->GetSurface()->systemWidth);
        turned.WillTerminate();
    }
}

// The game allows the way the window is held only later (a script sets an
// auto-rotation permission): the content turns to it then, without the
// window being turned again.
TEST_F(OrientationTest, AllowingTheHeldOrientationLaterTurnsTheContent)
{
    Restart();
    driver.Initialize(480, 320);
    OrvexAppController turned(driver, rendering, clock);
    LaunchTurnable(turned, false);
    driver.SetScreenOrientation(1);
    turned.RunLoopTurn();
    ASSERT_EQ(3, turned.GetView()->ContentOrientation()) << "portrait was not allowed yet";

    GetScreenManager().SetAllowedOrientation(1, true);
    EXPECT_EQ(1, turned.GetView()->ContentOrientation()) << "the new permission was not tried at once";
    turned.WillTerminate();
}

namespace
{
// Surface code over no buffers. It may offer fewer samples than
// asked and say so (limitSamples), or give fewer without saying so
// (givesSamples).
class CountingSurfaceAPI : public DisplaySurfaceAPI
{
public:
    int GetAPI() const override { return kRenderingAPIOpenGLES3; }
    bool SupportsMSAA() const override { return true; }
    OrvexDisplaySurfaceBase* AllocateSurface() override { return new OrvexDisplaySurfaceBase(); }
    void FreeSurface(OrvexDisplaySurfaceBase* surface) override { delete surface; }
    void InitRendering(OrvexDisplaySurfaceBase&) override {}
    bool HasSystemBuffer(const OrvexDisplaySurfaceBase&) const override { return systemBuilt; }
    void CreateSystemRenderingSurface(OrvexDisplaySurfaceBase&) override { systemBuilt = true; }
    void DestroySystemRenderingSurface(OrvexDisplaySurfaceBase&) override {}
    void CreateRenderingSurface(OrvexDisplaySurfaceBase& surface) override
    {
        if (givesSamples >= 0)
            surface.msaaSamples = givesSamples;
    }
    void DestroyRenderingSurface(OrvexDisplaySurfaceBase&) override {}
    void CreateSharedDepthbuffer(OrvexDisplaySurfaceBase&) override {}
    void DestroySharedDepthbuffer(OrvexDisplaySurfaceBase&) override {}
    void CreateEngineSurfaces(OrvexDisplaySurfaceBase&) override {}
    void DestroyEngineSurfaces(OrvexDisplaySurfaceBase&) override {}
    void PreparePresent(OrvexDisplaySurfaceBase&) override {}
    void Present(OrvexDisplaySurfaceBase&) override {}
    void PrepareFrameRendering(OrvexDisplaySurfaceBase&) override {}
    void LimitParams(RenderingSurfaceParams& params) const override
    {
        if (limitSamples >= 0 && params.msaaSampleCount > limitSamples)
            params.msaaSampleCount = limitSamples;
    }

    int limitSamples = -1;
    int givesSamples = -1;
    bool systemBuilt = false;
};
} // namespace

// The display link's check rebuilds the main surface when the wishes change,
// once; a surface that cannot be what is asked is not rebuilt every frame.
TEST_F(AppControllerTest, SurfaceCheckRebuildsOnlyForNewWishes)
{
    struct Case
    {
        const char* name;
        int limitSamples, givesSamples;
        int rebuildsAtFourSamples; // over several frames once started at four
        int rebuildsAtTwoSamples;  // once the quality asks for two
    };
    for (const Case& c : {Case{"gives what is asked", -1, -1, 0, 1}, Case{"offers at most two", 2, -1, 0, 0},
                          Case{"silently gives one", -1, 1, 1, 1}})
    {
        SCOPED_TRACE(c.name);
        MockEngine::Reset();
        MockEngine::GetState().antiAliasing = 4;
        CountingSurfaceAPI surfaces;
        surfaces.limitSamples = c.limitSamples;
        surfaces.givesSamples = c.givesSamples;
        ShellScreen screen;
        screen.id = 1;
        screen.width = 320;
        screen.height = 480;
        DisplayManager::Initialize(&surfaces, {screen}).MainDisplay()->CreateView();
        {
            OrvexAppController shell(driver, rendering, clock);
            ASSERT_TRUE(shell.DidFinishLaunching("Data"));
            shell.DidBecomeActive();
            shell.RunLoopTurn();
            ASSERT_TRUE(shell.IsEngineShown());
            // Each rebuild refreshes the engine with a frame that is not shown.
            auto frames = [&]
            {
                Calls().clear();
                for (int i = 0; i < 8; ++i)
                {
                    const int presents = shell.GetPresentCount();
                    for (int turn = 0; turn < 4 && shell.GetPresentCount() == presents; ++turn)
                        shell.RunLoopTurn();
                }
                return int(std::count(Calls().begin(), Calls().end(), "RunEngineFrame")) - 8;
            };
            EXPECT_EQ(c.rebuildsAtFourSamples, frames());
            MockEngine::GetState().antiAliasing = 2;
            EXPECT_EQ(c.rebuildsAtTwoSamples, frames());
            shell.WillTerminate();
        }
        DisplayManager::Release();
    }
}

TEST_F(AppControllerTest, TheEnginesKeyboardRequestsReachTheShellKeyboardAfterLaunch)
{
    controller.DidFinishLaunching("Data");
    ScreenKeyboardShow(0, true, false, false, false, "Ada", "Name");
    EXPECT_TRUE(IsKeyboardActive());
    EXPECT_EQ("Ada", ScreenKeyboardGetText());
    ScreenKeyboardSetText("Grace");
    EXPECT_EQ("Grace", GetKeyboardText());
    ScreenKeyboardHide();
    EXPECT_FALSE(ScreenKeyboardIsActive());
    SetScreenKeyboardHooks({});
}
