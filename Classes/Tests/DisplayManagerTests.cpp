/*
 * Tests how display connections rebuild and present their surfaces and how the display manager
 * keeps its list of screens, with no real graphics device. A recording surface API stands in for
 * the device and logs the rebuild, frame and present calls it gets; a test drives a connection or
 * the manager, then compares the log with the expected sequence, so order counts as much as
 * content. Taking the log empties it, so each comparison covers just the calls since the previous
 * one. The manager tests share a fixture that sets up and clears the process-wide state they
 * touch: the manager, the engine hooks, the pending shell events and the screen manager.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Classes/Orvex/DisplayManager.h"
#include "Classes/Tests/MockEngine.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Platform/ShellEvents.h"

namespace
{
// Records which parts of a surface the display code rebuilds.
class RecordingSurfaceAPI : public DisplaySurfaceAPI
{
public:
    // The rebuild test expects this value back in the surface's api field.
    int GetAPI() const override { return 3; }
    // Read through a public flag so that a test can turn multisampling off before the first
    // rebuild.
    bool SupportsMSAA() const override { return msaa; }
    OrvexDisplaySurfaceBase* AllocateSurface() override
    {
        log.push_back("allocate");
        // The casts in the other overrides rely on every surface being of this type.
        return new OrvexDisplaySurfaceGLES();
    }
    void FreeSurface(OrvexDisplaySurfaceBase* surface) override
    {
        log.push_back("free");
        // The cast gives delete the same type that AllocateSurface created, so this works whether
        // or not the base has a virtual destructor.
        delete static_cast<OrvexDisplaySurfaceGLES*>(surface);
    }
    void InitRendering(OrvexDisplaySurfaceBase&) override { log.push_back("init"); }
    bool HasSystemBuffer(const OrvexDisplaySurfaceBase& s) const override
    {
        return static_cast<const OrvexDisplaySurfaceGLES&>(s).systemFramebuffer != 0;
    }
    void CreateSystemRenderingSurface(OrvexDisplaySurfaceBase& s) override
    {
        static_cast<OrvexDisplaySurfaceGLES&>(s).systemFramebuffer = 1;
        log.push_back("system");
    }
    void DestroySystemRenderingSurface(OrvexDisplaySurfaceBase&) override { log.push_back("~system"); }
    void CreateRenderingSurface(OrvexDisplaySurfaceBase& s) override
    {
        // The entry carries the values as well as the call, so a wrong size fails like a missing
        // call. For 1334 by 750 with four samples it reads "target 1334x750 msaa 4".
        log.push_back("target " + std::to_string(s.targetWidth) + "x" + std::to_string(s.targetHeight) + " msaa " +
                      std::to_string(s.msaaSamples));
    }
    void DestroyRenderingSurface(OrvexDisplaySurfaceBase&) override { log.push_back("~target"); }
    void CreateSharedDepthbuffer(OrvexDisplaySurfaceBase& s) override
    {
        log.push_back(std::string("depth ") + (s.use24BitDepth ? "24" : "16"));
    }
    void DestroySharedDepthbuffer(OrvexDisplaySurfaceBase&) override { log.push_back("~depth"); }
    void CreateEngineSurfaces(OrvexDisplaySurfaceBase& s) override
    {
        // Made-up addresses, to be compared but never dereferenced. They are not null, so a test
        // can tell that the surface was built.
        s.renderColorBuffer = reinterpret_cast<RenderSurfaceBase*>(0x10);
        s.renderDepthBuffer = reinterpret_cast<RenderSurfaceBase*>(0x20);
        log.push_back("engine");
    }
    void DestroyEngineSurfaces(OrvexDisplaySurfaceBase&) override { log.push_back("~engine"); }
    void PreparePresent(OrvexDisplaySurfaceBase&) override { log.push_back("prepare present"); }
    void Present(OrvexDisplaySurfaceBase&) override { log.push_back("present"); }
    void PrepareFrameRendering(OrvexDisplaySurfaceBase&) override { log.push_back("prepare frame"); }
    void StartFrameRendering(OrvexDisplaySurfaceBase&) override { log.push_back("start frame"); }
    void EndFrameRendering(OrvexDisplaySurfaceBase&) override { log.push_back("end frame"); }
    void TeardownRendering() override { log.push_back("teardown"); }

    std::vector<std::string> Take()
    {
        // Swapping with an empty vector hands over the entries and leaves the log empty for the
        // next step.
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    bool msaa = true;
    std::vector<std::string> log;
};

// Colour and depth default to the larger formats, so a call names them just when they matter. A
// width or height of zero or below asks for the screen's own size, as the steps with 0 and -1
// show.
RenderingSurfaceParams Params(int samples, int w, int h, bool color32 = true, bool depth24 = true)
{
    RenderingSurfaceParams p;
    p.msaaSampleCount = samples;
    p.renderW = w;
    p.renderH = h;
    p.use32BitColor = color32;
    p.use24BitDepth = depth24;
    return p;
}

typedef std::vector<std::string> Log;

// The fixture's hooks write here. The list is overwritten by each update, so it holds the latest
// one, while the disconnected pairs pile up until the fixture clears them.
std::vector<uintptr_t> gListed;
std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> gDisconnected;
std::string gConsole;

int CaptureConsole(int, const char* format, va_list args)
{
    char line[256];
    // vsnprintf cuts a longer message to 255 characters and still terminates it, so the append
    // below stays within the buffer.
    std::vsnprintf(line, sizeof line, format, args);
    gConsole += line;
    return 0;
}
} // namespace

// Each step changes one thing; only what depends on it is rebuilt.
TEST(DisplayConnection, SurfaceRebuildsOnlyWhatChanged)
{
    RecordingSurfaceAPI api;
    // The bounds are multiplied by the last value: 667 x 375 times 2 gives the 1334 x 750 in the
    // entries below.
    DisplayConnection display(ShellScreen{1, 667, 375, 2}, &api);
    // The steps run in order on one connection, so each expected log depends on the parameters of
    // the step before it. Moving or dropping a step changes what the next one has to rebuild.
    const struct
    {
        const char* what;
        RenderingSurfaceParams params;
        Log rebuilt;
    } steps[] = {
        {"first build",
         Params(0, 0, 0),
         {"allocate", "init", "system", "target 1334x750 msaa 0", "depth 24", "engine"}},
        {"nothing changed", Params(0, -1, -1), {}},
        {"screen size asked for explicitly", Params(0, 1334, 750), {}},
        {"sample count", Params(4, 0, 0), {"target 1334x750 msaa 4", "depth 24", "engine"}},
        {"rendering size", Params(4, 640, 360), {"target 640x360 msaa 4", "depth 24", "engine"}},
        {"back to the screen's size", Params(4, 0, -1), {"target 1334x750 msaa 4", "depth 24", "engine"}},
        {"depth bits", Params(4, 0, 0, true, false), {"depth 16"}},
        {"colour bits", Params(4, 0, 0, false, false), {"system", "target 1334x750 msaa 4", "engine"}},
    };
    for (const auto& step : steps)
    {
        display.RecreateSurface(step.params);
        EXPECT_EQ(step.rebuilt, api.Take()) << step.what;
    }
    const OrvexDisplaySurfaceBase& s = *display.GetSurface();
    // The last step asked for colour without 32 bits, so that flag is 0. The system size is still
    // the screen's, although one step rendered at 640 x 360.
    EXPECT_EQ(3, s.api);
    EXPECT_EQ(0, s.use32BitColor);
    EXPECT_EQ(1334u, s.systemWidth);
    EXPECT_EQ(750u, s.systemHeight);

    // The screen turns: everything is rebuilt at the new size.
    display.SetScreenBounds(375, 667);
    // The parameters repeat the last step's, so the new bounds alone cause this rebuild. The
    // surface object itself is kept: there is no "allocate" or "init" in the log.
    display.RecreateSurface(Params(4, 0, 0, false, false));
    EXPECT_EQ(Log({"system", "target 750x1334 msaa 4", "depth 16", "engine"}), api.Take());
}

TEST(DisplayConnection, WithoutMultisamplingTheSampleCountIsZeroAndChangesNothing)
{
    RecordingSurfaceAPI api;
    api.msaa = false;
    DisplayConnection display(ShellScreen{1, 320, 480, 1}, &api);
    display.RecreateSurface(Params(4, 0, 0));
    EXPECT_EQ(0, display.GetSurface()->msaaSamples);
    // Drops the entries of the first build, so the check below sees the second call alone.
    api.Take();
    // Both 4 and 2 come down to 0 samples here, so the request equals what is already built.
    display.RecreateSurface(Params(2, 0, 0));
    EXPECT_TRUE(api.Take().empty());
}

// A requested resolution waits for the next present and keeps the sample
// count and formats; the surface is torn down in its fixed order.
TEST(DisplayConnection, RequestedResolutionAppliesAfterTheNextPresent)
{
    // Declared outside the inner block because the connection calls it while being destroyed, and
    // the log of that teardown is read afterwards.
    RecordingSurfaceAPI api;
    {
        DisplayConnection display(ShellScreen{1, 1024, 768, 1}, &api);
        display.RecreateSurface(Params(2, 0, 0, true, false));
        api.Take();
        display.RequestRenderingResolution(512, 384);
        EXPECT_EQ(1024u, display.GetSurface()->targetWidth) << "applied before the present";
        display.Present();
        // The frame is shown first and the rebuild follows. No "system" entry appears, since the
        // screen's own buffer does not depend on the rendering size.
        EXPECT_EQ(Log({"prepare present", "present", "target 512x384 msaa 2", "depth 16", "engine"}), api.Take());
        EXPECT_FALSE(display.NeedsRecreateSurface());
        EXPECT_EQ(0, display.GetSurface()->use24BitDepth);
        // A second present finds no request left, so nothing is rebuilt again.
        display.Present();
        EXPECT_EQ(Log({"prepare present", "present"}), api.Take());
    }
    EXPECT_EQ(Log({"~system", "~target", "~depth", "~engine", "free"}), api.Take());
}

// Starts each test with a manager that has one screen, id 1 at 1024 x 768, and with empty
// recordings.
class DisplayManagerTest : public ::testing::Test
{
protected:
    DisplayManagerTest()
    {
        MockEngine::Reset();
        ResetScreenManagerState();
        InitScreenManager();
        ClearPendingShellEvents();
        gListed.clear();
        gDisconnected.clear();
        DisplayListEngineHooks hooks;
        hooks.displayListUpdated = [](const std::vector<uintptr_t>& screens) { gListed = screens; };
        hooks.displayDisconnected = [](RenderSurfaceBase* c, RenderSurfaceBase* d)
        { gDisconnected.emplace_back(c, d); };
        // Set before Initialize, so the recordings cover the manager from its start.
        SetDisplayListEngineHooks(hooks);
        DisplayManager::Initialize(&api, {ShellScreen{1, 1024, 768, 1}});
    }
    ~DisplayManagerTest() override
    {
        // Released first, while the hooks are still set. The recording API is a member, so it
        // outlives this body and can still take the calls that free the surfaces.
        DisplayManager::Release();
        SetDisplayListEngineHooks({});
        ClearPendingShellEvents();
        ReleaseScreenManager();
        ResetScreenManagerState();
    }
    RecordingSurfaceAPI api;
};

TEST_F(DisplayManagerTest, DeviceWithoutExternalScreensHasOneDisplay)
{
    EXPECT_EQ(1, GetDisplayCount());
    ASSERT_NE(nullptr, DisplayManager::Instance()->MainDisplay());
    EXPECT_TRUE(IsDisplayAvailable(1));
    EXPECT_FALSE(IsDisplayAvailable(2));
    // Display handles are the screens' ids, so 1 names the fixture's screen.
    unsigned w = 0, h = 0;
    GetDisplaySurfaceSize(1, &w, &h);
    EXPECT_EQ(1024u, w);
    EXPECT_EQ(768u, h);
    // A second Initialize keeps the first manager.
    DisplayManager* first = DisplayManager::Instance();
    EXPECT_EQ(first, &DisplayManager::Initialize(&api, {}));
}

// A screen that comes and goes while running: listed for the engine and the
// scripts' event posted; its cameras' buffers are handed back when it goes.
TEST_F(DisplayManagerTest, ScreensConnectAndDisconnectWhileRunning)
{
    DisplayManager& manager = *DisplayManager::Instance();
    manager.ScreenDidConnect(ShellScreen{7, 1920, 1080, 1});
    EXPECT_EQ(2, GetDisplayCount());
    EXPECT_EQ(std::vector<uintptr_t>({1, 7}), gListed);

    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    GetDisplayRenderBuffers(7, &color, &depth); // the engine touches it: its surface is made
    EXPECT_NE(nullptr, color);
    Log frame;
    // Discards the entries from building the surface of screen 7.
    api.Take();
    // Two displays are connected but one entry is expected: screen 7 got its surface above, and
    // nothing has asked for the main display's yet.
    manager.StartFrameRendering();
    EXPECT_EQ(Log({"start frame"}), api.Take()) << "only displays with a surface start frames";

    manager.ScreenDidDisconnect(7);
    EXPECT_EQ(1, GetDisplayCount());
    EXPECT_EQ(std::vector<uintptr_t>({1}), gListed);
    ASSERT_EQ(1u, gDisconnected.size());
    EXPECT_EQ(color, gDisconnected[0].first);
    EXPECT_EQ(depth, gDisconnected[0].second);

    std::vector<ShellScriptEvent> fired;
    // The invoker lambda captures nothing, so it reaches the local vector through this static
    // pointer, which is set again on every run.
    static std::vector<ShellScriptEvent>* sFired;
    sFired = &fired;
    SetShellScriptEventInvoker([](ShellScriptEvent e) { sFired->push_back(e); });
    // The connect and the disconnect both came before this call, and still a single event is
    // expected.
    FirePendingShellEvents();
    // Removed before the vector that the lambda writes to goes out of scope.
    SetShellScriptEventInvoker(nullptr);
    EXPECT_EQ(std::vector<ShellScriptEvent>({ShellScriptEvent::kDisplaysUpdated}), fired) << "the event fires once";
}

// Scripts take the first listed screen as the main display, whatever its id.
TEST_F(DisplayManagerTest, MainScreenLeadsTheListWhateverItsId)
{
    // Initialize keeps an existing manager, so the fixture's must go before one with another main
    // screen can be made.
    DisplayManager::Release();
    DisplayManager::Initialize(&api, {ShellScreen{9, 1024, 768, 1}});
    DisplayManager::Instance()->ScreenDidConnect(ShellScreen{3, 800, 600, 1});
    EXPECT_EQ(std::vector<uintptr_t>({9, 3}), gListed);
    DisplayManager::Instance()->ScreenDidDisconnect(3);
    EXPECT_EQ(std::vector<uintptr_t>({9}), gListed);
}

// Handle 0 is the placeholder display scripts hold before the first list.
TEST_F(DisplayManagerTest, HandleZeroIsTheMainScreen)
{
    // The second screen has a different size, so the result shows which of the two answered for
    // handle 0.
    DisplayManager::Instance()->ScreenDidConnect(ShellScreen{7, 1920, 1080, 1});
    unsigned w = 0, h = 0;
    GetDisplaySurfaceSize(0, &w, &h);
    EXPECT_EQ(1024u, w);
    EXPECT_EQ(768u, h);
    RenderSurfaceBase* color = nullptr;
    // A null pointer is passed for the depth buffer, as just the colour one is wanted.
    GetDisplayRenderBuffers(0, &color, nullptr);
    EXPECT_EQ(DisplayManager::Instance()->MainDisplay()->GetSurface()->renderColorBuffer, color);
    ASSERT_NE(nullptr, color);
}

TEST_F(DisplayManagerTest, MainDisplayResolutionGoesThroughTheScreenManager)
{
    gConsole.clear();
    SetConsoleHook(CaptureConsole);
    SetDisplayRenderingResolution(1, 1024, 768);
    SetConsoleHook(nullptr);
    EXPECT_NE(std::string::npos, gConsole.find("Requesting Resolution: 1024x768\n")) << gConsole;
    // The request is held by the screen manager and not by the connection, which therefore reports
    // no rebuild below.
    EXPECT_EQ(1024, ScreenManagerIPhone::GetRequestedWidth());
    EXPECT_EQ(768, ScreenManagerIPhone::GetRequestedHeight());
    EXPECT_FALSE(DisplayManager::Instance()->MainDisplay()->NeedsRecreateSurface());

    // Another display takes the request itself, after its next present.
    DisplayManager::Instance()->ScreenDidConnect(ShellScreen{9, 800, 600, 1});
    // Nothing presents display 9 in this test, so its request is still waiting when it is checked.
    SetDisplayRenderingResolution(9, 400, 300);
    EXPECT_TRUE(DisplayManager::Instance()->Display(9)->NeedsRecreateSurface());
}
