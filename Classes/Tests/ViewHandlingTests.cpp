/*
 * Drives the view and its rotation logic with no device, by handing them a fake application that
 * logs each request as a string. Delegate calls, notifications, surface rebuilds and frames all
 * land in one list, so comparing that list checks the order of events as well as their presence.
 * Pure conversion and permission functions are checked from tables, while the stateful cases use a
 * fixture that sets up and tears down the process-wide screen manager, delegate and observers
 * around each test. Tests often clear the list after their setup, so that only the step under test
 * is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Tests/MockEngine.h"
#include "Classes/UI/ViewHandling.h"
#include "Host/UIKit/NotificationCenter.h"
#include "Runtime/Platform/MotionInput.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"

namespace
{
// Records what the view asks of the application, and plays the main surface.
class RecordingHost : public ViewHandlingHost
{
public:
    bool IsGfxInited() const override { return gfxInited; }
    bool IsEngineShown() const override { return engineShown; }
    // Besides logging, this stores what was asked for and tells the screen manager the new size.
    // Later checks compare the settings with this stored surface, so leaving a field out here
    // would make an unchanged surface look outdated, or hide a change.
    void RecreateMainSurface(const RenderingSurfaceParams& params) override
    {
        events.push_back("recreate " + std::to_string(params.renderW) + "x" + std::to_string(params.renderH) +
                         " msaa " + std::to_string(params.msaaSampleCount));
        surface.targetWidth = unsigned(params.renderW);
        surface.targetHeight = unsigned(params.renderH);
        surface.systemWidth = unsigned(ScreenManagerIPhone::GetSystemWidth());
        surface.systemHeight = unsigned(ScreenManagerIPhone::GetSystemHeight());
        surface.msaaSamples = params.msaaSampleCount;
        surface.use32BitColor = params.use32BitColor;
        surface.use24BitDepth = params.use24BitDepth;
        static_cast<ScreenManagerIPhone&>(GetScreenManager()).OnSurfaceRecreated(params.renderW, params.renderH);
        hasSurface = true;
    }
    void RenderHiddenFrame() override { events.push_back("hidden frame"); }
    void RenderFrame() override { events.push_back("frame"); }
    // Null until the first rebuild, which is how a test starts with no surface at all.
    const OrvexDisplaySurfaceBase* GetMainSurface() const override { return hasSurface ? &surface : nullptr; }

    bool gfxInited = true;
    bool engineShown = true;
    bool hasSurface = false;
    OrvexDisplaySurfaceBase surface = {};
    std::vector<std::string> events;
};

// Writes into the host's list rather than its own, so a delegate call can be ordered against the
// notifications and rebuilds around it.
class OrientationListener : public RenderPluginDelegate
{
public:
    explicit OrientationListener(std::vector<std::string>& events)
        : m_Events(events)
    {
    }
    bool RespondsTo(RenderDelegateSelector selector) const override
    {
        // Answers for the orientation callback alone; other selectors are reported as not
        // implemented.
        return selector == RenderDelegateSelector::kOnOrientationChange;
    }
    void OnOrientationChange(int orientation) override
    {
        m_Events.push_back("delegate orientation " + std::to_string(orientation));
    }

private:
    std::vector<std::string>& m_Events;
};

class ViewHandlingTest : public ::testing::Test
{
protected:
    // The screen manager has to exist before a test builds its view, because the tests read and
    // set it through GetScreenManager. State left by an earlier test is reset first.
    ViewHandlingTest()
    {
        MockEngine::Reset();
        ResetScreenManagerState();
        InitScreenManager();
        // The observers capture this fixture and log the bare notification name, which is why the
        // expected lists can use the name constants directly.
        for (const char* name : {kOrvexViewWillRotate, kOrvexViewDidRotate})
            m_Tokens.push_back(NotificationCenter::Default().AddObserver(name, [this](const Notification& n)
                                                                         { host.events.push_back(n.name); }));
        SetRenderDelegate(&listener);
    }
    // Unhooks the delegate and observers while the members they point to are still alive. The
    // content orientation is process-wide, so it is set back to 0 or the next test would start
    // turned.
    ~ViewHandlingTest() override
    {
        SetRenderDelegate(nullptr);
        for (auto token : m_Tokens)
            NotificationCenter::Default().RemoveObserver(token);
        ReleaseScreenManager();
        ResetScreenManagerState();
        SetContentOrientation(0);
    }
    void SetAutorotation(bool portrait, bool upsideDown, bool left, bool right)
    {
        // The keys are the single bits 1, 2, 4 and 8, the same ones the permission masks in the
        // tables above the fixture tests combine: both landscapes are 4 | 8 = 12.
        ScreenManager& screen = GetScreenManager();
        screen.SetAllowedOrientation(1, portrait);
        screen.SetAllowedOrientation(2, upsideDown);
        screen.SetAllowedOrientation(4, left);
        screen.SetAllowedOrientation(8, right);
    }

    // Must stay declared before the listener: members are built in this order, and the listener
    // binds a reference to this object's event list.
    RecordingHost host;
    OrientationListener listener{host.events};
    std::vector<NotificationCenter::Token> m_Tokens;
};
} // namespace

TEST(ViewOrientation, InterfaceAndScreenOrientationsConvert)
{
    // Each row is checked in both directions, which works because 1 to 4 map to themselves.
    // Anything outside that range, such as 0, 5 or -1, falls back to 1.
    const int cases[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {5, 1}, {-1, 1}, {99, 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c[1], ScreenOrientationFromInterfaceOrientation(c[0])) << c[0];
        EXPECT_EQ(c[1], InterfaceOrientationFromScreenOrientation(c[0])) << c[0];
    }
}

TEST(ViewOrientation, ControllersSupportTheirOrientations)
{
    using K = OrvexViewControllerKind;
    const int all = 1 | 2 | 4 | 8;
    const int landscape = 4 | 8;
    // A result holds bit 1 << n for interface orientation n, so orientation 3 gives 8 and
    // orientation 4 gives 16. The mask counts from bit 0 instead, so under request 5 it comes out
    // shifted by one: 12 becomes 24 and 15 becomes 30. The single-orientation kinds ignore both
    // request and mask. With kDefault, requests 1 to 4 ignore the mask too, and 0 or 6 give
    // portrait alone.
    const struct
    {
        K kind;
        int requested;
        int mask;
        unsigned supported;
    } cases[] = {
        {K::kPortraitOnly, 5, all, 2},    {K::kPortraitUpsideDownOnly, 1, all, 4},
        {K::kLandscapeLeftOnly, 1, 0, 8}, {K::kLandscapeRightOnly, 5, 0, 16},
        {K::kDefault, 5, landscape, 24},  {K::kDefault, 5, all, 30},
        {K::kDefault, 5, 1, 2},           {K::kDefault, 5, 0, 0},
        {K::kDefault, 1, landscape, 2},   {K::kDefault, 2, all, 4},
        {K::kDefault, 3, 0, 8},           {K::kDefault, 4, 0, 16},
        {K::kDefault, 0, all, 2},         {K::kDefault, 6, all, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.supported, SupportedInterfaceOrientations(c.kind, c.requested, c.mask))
            << "kind " << int(c.kind) << " requested " << c.requested << " mask " << c.mask;
}

TEST(ViewOrientation, AutorotatingControllerAnswersPerOrientation)
{
    // The mask counts under request 5 only: orientation 3 is allowed by 4 | 8, orientation 1 is
    // not. Under a fixed request the orientation must equal it, so 4 is refused for request 3
    // although mask 15 permits everything.
    const struct
    {
        int interfaceOrientation, requested, mask;
        bool allowed;
    } cases[] = {
        {3, 5, 4 | 8, true}, {1, 5, 4 | 8, false}, {4, 5, 8, true}, {0, 5, 1, true}, // 0 counts as portrait
        {3, 3, 0, true},     {4, 3, 15, false},    {1, 1, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.allowed, ShouldAutorotateToInterfaceOrientation(c.interfaceOrientation, c.requested, c.mask))
            << c.interfaceOrientation << " requested " << c.requested;
}

TEST_F(ViewHandlingTest, SurfaceSizeIsScaledAndTruncatedPixels)
{
    // The width is 320.4 * 2 = 640.8 and must give 640, where rounding would give 641. Building
    // the view also publishes the size to the screen manager, as the last two checks show.
    OrvexView view(host, 320.4f, 568.0f, 2.0f);
    EXPECT_EQ(640, view.GetPixelWidth());
    EXPECT_EQ(1136, view.GetPixelHeight());
    EXPECT_EQ(640, ScreenManagerIPhone::GetSystemWidth());
    EXPECT_EQ(1136, ScreenManagerIPhone::GetSystemHeight());
}

// The game asks for landscape right while the content is portrait: the next
// check rotates the content, locks the root controller to it and sets the
// status bar; further checks change nothing.
TEST_F(ViewHandlingTest, RequestedOrientationIsForcedAtTheNextCheck)
{
    GetScreenManager().RequestOrientation(1);
    OrvexView view(host, 320, 480, 1);
    // Brings the content to portrait before the handler is built, so the later request is a real
    // change. The events of this turn are cleared below.
    view.WillRotateTo(1);
    ViewHandling handling(view, 1);
    host.events.clear();
    GetScreenManager().RequestOrientation(4);
    // A request by itself is only stored; the controller is not replaced until the check runs.
    EXPECT_EQ(OrvexViewControllerKind::kPortraitOnly, handling.GetRootController()) << "before the check";

    handling.CheckOrientationRequest();
    EXPECT_EQ(OrvexViewControllerKind::kLandscapeRightOnly, handling.GetRootController());
    // The empty mask shows that the lock comes from the controller kind: 1 << 4 = 16 whatever the
    // permissions say.
    EXPECT_EQ(16u, SupportedInterfaceOrientations(handling.GetRootController(), 4, 0));
    EXPECT_EQ(4, handling.GetStatusBarOrientation());
    EXPECT_EQ(4, view.ContentOrientation());
    EXPECT_EQ(4, GetContentOrientation()) << "the motion sensors still turn by the old orientation";
    // The delegate hears of the turn before the notifications go out. No layout with new bounds
    // took place, so neither a rebuild nor a frame appears between them.
    const std::vector<std::string> expected = {"delegate orientation 4", kOrvexViewWillRotate, kOrvexViewDidRotate};
    EXPECT_EQ(expected, host.events);

    // The count catches a controller being installed again even when it is of the same kind, which
    // comparing kinds would miss.
    const int transitions = handling.GetTransitionCount();
    host.events.clear();
    handling.CheckOrientationRequest();
    EXPECT_EQ(transitions, handling.GetTransitionCount());
    EXPECT_TRUE(host.events.empty());
}

// Auto-rotation installs the turning controller once; the device then turns
// only to the orientations the game allows.
TEST_F(ViewHandlingTest, AutorotationFollowsTheDeviceWithinThePermissions)
{
    // Only the two landscape bits are set, so orientations 3 and 4 are open to the device and 1 is
    // not.
    SetAutorotation(false, false, true, true);
    OrvexView view(host, 480, 320, 1);
    view.WillRotateTo(3);
    ViewHandling handling(view, 3);
    GetScreenManager().RequestOrientation(5);
    handling.CheckOrientationRequest();
    EXPECT_EQ(OrvexViewControllerKind::kDefault, handling.GetRootController());
    EXPECT_TRUE(handling.IsAutorotationActive());
    const int transitions = handling.GetTransitionCount();
    handling.CheckOrientationRequest();
    EXPECT_EQ(transitions, handling.GetTransitionCount()) << "the turning controller was installed again";

    // A refused turn returns false and leaves the content at 3, where it was before.
    EXPECT_FALSE(handling.DeviceRotated(1)) << "portrait is not allowed";
    EXPECT_EQ(3, view.ContentOrientation());
    EXPECT_TRUE(handling.DeviceRotated(4));
    EXPECT_EQ(4, view.ContentOrientation());
    EXPECT_EQ(4, handling.GetStatusBarOrientation());

    // Back to a fixed orientation: the lock replaces the turning controller.
    GetScreenManager().RequestOrientation(3);
    handling.CheckOrientationRequest();
    EXPECT_FALSE(handling.IsAutorotationActive());
    EXPECT_EQ(OrvexViewControllerKind::kLandscapeLeftOnly, handling.GetRootController());
    EXPECT_EQ(3, view.ContentOrientation());
}

// A rotation that keeps the bounds keeps the surface; one that changes them
// rebuilds it at the rotation's end and runs a frame that is not shown.
TEST_F(ViewHandlingTest, SurfaceIsRebuiltOnlyWhenTheBoundsChanged)
{
    OrvexView view(host, 320, 480, 2);
    view.WillRotateTo(2);
    // The same 320x480 is laid out again, so the half turn ends with no rebuild and no frame.
    view.LayoutSubviews(320, 480);
    view.DidRotate();
    EXPECT_EQ(std::vector<std::string>({"delegate orientation 2", kOrvexViewWillRotate, kOrvexViewDidRotate}),
              host.events);

    host.events.clear();
    view.WillRotateTo(3);
    view.LayoutSubviews(480, 320);
    // Layout only marks the surface as outdated. The rebuild waits for DidRotate, so the host is
    // not asked for a new surface in the middle of the turn.
    EXPECT_TRUE(view.NeedsRecreate());
    view.DidRotate();
    // The new bounds of 480x320 points at scale 2 give 960x640 pixels. Rebuild and both frames
    // fall before the did-rotate notification, so its observers already find the new surface.
    const std::vector<std::string> expected = {
        "delegate orientation 3", kOrvexViewWillRotate, "recreate 960x640 msaa 0", "hidden frame", "frame",
        kOrvexViewDidRotate};
    EXPECT_EQ(expected, host.events);
    EXPECT_FALSE(view.NeedsRecreate());
}

TEST_F(ViewHandlingTest, SurfaceThatMatchesTheSettingsIsKept)
{
    OrvexView view(host, 320, 480, 1);
    // With the engine reported as not shown, the lists expected below hold the rebuild alone,
    // without the two frames seen after a rotation.
    host.engineShown = false;
    EXPECT_TRUE(view.RecreateGLESSurfaceIfNeeded()) << "there was no surface";
    host.events.clear();
    // The call before stored a 320x480 surface that matches the settings, so this one returns
    // false and leaves the host alone.
    EXPECT_FALSE(view.RecreateGLESSurfaceIfNeeded());
    EXPECT_TRUE(host.events.empty());

    MockEngine::GetState().antiAliasing = 4;
    EXPECT_TRUE(view.RecreateGLESSurfaceIfNeeded()) << "the sample count changed";
    EXPECT_EQ(std::vector<std::string>({"recreate 320x480 msaa 4"}), host.events);

    host.events.clear();
    // The view's bounds stay 320x480; the requested resolution alone makes the surface outdated.
    // The sample count of 4 set above still applies to the new one.
    GetScreenManager().RequestResolution(160, 240, true, -1);
    EXPECT_TRUE(view.RecreateGLESSurfaceIfNeeded()) << "the requested size changed";
    EXPECT_EQ(std::vector<std::string>({"recreate 160x240 msaa 4"}), host.events);
}

// Before graphics exist there is nothing to rebuild; the request is forgotten.
TEST_F(ViewHandlingTest, RebuildBeforeGraphicsOnlyClearsTheRequest)
{
    host.gfxInited = false;
    OrvexView view(host, 320, 480, 1);
    // New bounds raise the rebuild flag, so the check below proves that it was cleared rather than
    // never set.
    view.LayoutSubviews(480, 320);
    view.RecreateGLESSurface();
    EXPECT_FALSE(view.NeedsRecreate());
    EXPECT_TRUE(host.events.empty());
}

TEST_F(ViewHandlingTest, LockedControllerNeedsARealOrientation)
{
    OrvexView view(host, 320, 480, 1);
    ViewHandling handling(view, 1);
    EXPECT_EQ(OrvexViewControllerKind::kLandscapeLeftOnly, handling.CreateOrvexViewControllerForOrientation(3));
    // Neither 5, the auto-rotation request, nor 0 names one orientation to lock to, so the result
    // is empty and callers must test it before use.
    EXPECT_FALSE(handling.CreateOrvexViewControllerForOrientation(5).has_value());
    EXPECT_FALSE(handling.CreateOrvexViewControllerForOrientation(0).has_value());
}
