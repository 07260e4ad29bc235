/*
 * Tests two ways an event reaches a render plug-in: display events sent through the one global
 * delegate, which may be an array that passes them on, and life-cycle notifications that a plug-in
 * observes itself. RecordingPlugin answers for the events it was given and writes what it hears
 * into a log owned by the test, so the order across several plug-ins shows. The global delegate is
 * a pointer to a test's local object, so a test that sets one clears it before returning. The last
 * test covers the notification center alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Host/UIKit/NotificationCenter.h"

namespace
{
// A plug-in that responds to the events it is given and records them.
class RecordingPlugin : public RenderPluginDelegate
{
public:
    // The log is held by reference and must outlive the plug-in.
    RecordingPlugin(std::string name, std::vector<std::string>& log, std::vector<RenderDelegateSelector> events,
                    std::vector<LifeCycleSelector> lifeCycle = {})
        : m_Name(std::move(name)),
          m_Log(log),
          m_Events(std::move(events)),
          m_LifeCycle(std::move(lifeCycle))
    {
    }
    // The display event is accepted whatever the list holds, which is why "first", given only the
    // resolve event, still logs "first inited".
    bool RespondsTo(RenderDelegateSelector selector) const override
    {
        if (selector == RenderDelegateSelector::kMainDisplayInited)
            return true;
        for (auto e : m_Events)
            if (e == selector)
                return true;
        return false;
    }
    bool RespondsToLifeCycle(LifeCycleSelector selector) const override
    {
        for (auto e : m_LifeCycle)
            if (e == selector)
                return true;
        return false;
    }
    // The base call must stay: the tests rely on it for the surface GetMainDisplaySurface returns
    // and for the start of life-cycle observing.
    void MainDisplayInited(OrvexDisplaySurfaceBase* surface) override
    {
        RenderPluginDelegate::MainDisplayInited(surface);
        m_Log.push_back(m_Name + " inited");
    }
    // Logging the width shows that the parameters themselves arrived: 640 is what SendEveryEvent
    // puts in.
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override
    {
        m_Log.push_back(m_Name + " before " + std::to_string(params->renderW));
    }
    void OnAfterMainDisplaySurfaceRecreate() override { m_Log.push_back(m_Name + " after"); }
    void OnOrientationChange(int orientation) override
    {
        m_Log.push_back(m_Name + " orientation " + std::to_string(orientation));
    }
    void OnFrameResolved() override { m_Log.push_back(m_Name + " resolved"); }
    // Logs the notification's name, not the selector, so the test sees which post was delivered.
    void OnLifeCycle(LifeCycleSelector, const Notification& n) override { m_Log.push_back(m_Name + " " + n.name); }

private:
    std::string m_Name;
    std::vector<std::string>& m_Log;
    std::vector<RenderDelegateSelector> m_Events;
    std::vector<LifeCycleSelector> m_LifeCycle;
};

// The surface and the parameters live only as long as this call, so a pointer a plug-in keeps is
// good for comparing afterwards, not for reading.
void SendEveryEvent()
{
    OrvexDisplaySurfaceBase surface = {};
    RenderingSurfaceParams params;
    params.renderW = 640;
    CallRenderDelegateSelectorWithArg(RenderDelegateSelector::kMainDisplayInited, &surface);
    CallRenderDelegateSelectorWithArg(RenderDelegateSelector::kOnBeforeMainDisplaySurfaceRecreate, &params);
    CallRenderDelegateSelector(RenderDelegateSelector::kOnAfterMainDisplaySurfaceRecreate);
    CallRenderDelegateSelectorWithArg(RenderDelegateSelector::kOnOrientationChange, 3);
    CallRenderDelegateSelector(RenderDelegateSelector::kOnFrameResolved);
}
} // namespace

TEST(RenderPluginDelegate, WithoutADelegateEventsGoNowhere)
{
    // Clears the global first, so the result does not depend on which test ran before.
    SetRenderDelegate(nullptr);
    SendEveryEvent();
    EXPECT_EQ(nullptr, GetRenderDelegate());
}

// Every plug-in hears that the main display exists; afterwards each hears
// only the events it responds to, in the array's order.
TEST(RenderPluginDelegate, ArrayFansEventsOutToThePluginsThatRespond)
{
    std::vector<std::string> log;
    RecordingPlugin first("first", log, {RenderDelegateSelector::kOnFrameResolved});
    RecordingPlugin second("second", log,
                           {RenderDelegateSelector::kOnBeforeMainDisplaySurfaceRecreate,
                            RenderDelegateSelector::kOnAfterMainDisplaySurfaceRecreate,
                            RenderDelegateSelector::kOnOrientationChange, RenderDelegateSelector::kOnFrameResolved});
    RenderPluginArrayDelegate array;
    // The order here sets the order in the log: both are inited, "second" alone gets the three
    // middle events, then "first" and "second" hear the resolve.
    array.delegateArray = {&first, &second};
    SetRenderDelegate(&array);
    SendEveryEvent();
    // The array is a local object, so the global must let go of it before the test ends.
    SetRenderDelegate(nullptr);
    const std::vector<std::string> expected = {"first inited",   "second inited",        "second before 640",
                                               "second after",   "second orientation 3", "first resolved",
                                               "second resolved"};
    EXPECT_EQ(expected, log);
    EXPECT_NE(nullptr, first.GetMainDisplaySurface());
    // The array, being the global delegate, keeps the surface too and not just its members.
    EXPECT_EQ(first.GetMainDisplaySurface(), array.GetMainDisplaySurface());
}

// A plug-in hears the life-cycle notifications it responds to once the main
// display exists, and no longer once it is gone.
TEST(RenderPluginDelegate, PluginObservesItsLifeCycleNotifications)
{
    // Declared outside the block below so that it can be read after the plug-in is gone.
    std::vector<std::string> log;
    const std::string active = LifeCycleNotificationName(LifeCycleSelector::kDidBecomeActive);
    const std::string resign = LifeCycleNotificationName(LifeCycleSelector::kWillResignActive);
    {
        RecordingPlugin plugin("plugin", log, {}, {LifeCycleSelector::kDidBecomeActive});
        NotificationCenter::Default().Post(active);
        EXPECT_TRUE(log.empty()) << "heard before the main display existed";
        OrvexDisplaySurfaceBase surface = {};
        plugin.MainDisplayInited(&surface);
        NotificationCenter::Default().Post(active);
        // The plug-in was not given this selector, so the post must leave no entry.
        NotificationCenter::Default().Post(resign);
        EXPECT_EQ(std::vector<std::string>({"plugin inited", "plugin UIApplicationDidBecomeActiveNotification"}), log);
    }
    // Leaving the block destroyed the plug-in, which must take its observer along; otherwise the
    // next post would call into a dead object.
    EXPECT_EQ(0u, NotificationCenter::Default().GetObserverCount(active));
    NotificationCenter::Default().Post(active);
    EXPECT_EQ(2u, log.size());
}

TEST(NotificationCenter, ObserversHearTheirNameInOrderAndMayLeaveWhileHearing)
{
    // A center of its own, so observers on the default one cannot affect the result.
    NotificationCenter center;
    std::vector<std::string> heard;
    // The first observer captures this by reference and reads it when it runs, so it sees the real
    // token stored further down and not this 0.
    NotificationCenter::Token second = 0;
    const NotificationCenter::Token first =
        center.AddObserver("a",
                           [&](const Notification& n)
                           {
                               heard.push_back("first " + n.name);
                               // The removal happens in the middle of a post and has to count at
                               // once: "second" was registered when the post began but is not
                               // called.
                               center.RemoveObserver(second); // the one after it does not hear this post
                           });
    second = center.AddObserver("a", [&](const Notification&) { heard.push_back("second"); });
    center.AddObserver("b",
                       [&](const Notification& n) { heard.push_back("b " + std::to_string(n.object != nullptr)); });
    int sender = 0;
    center.Post("a");
    // Passing a sender makes the object non-null, which the observer logs as "b 1".
    center.Post("b", &sender);
    center.RemoveObserver(first);
    // Both observers of "a" are gone by now, so this adds nothing and the log stays at two
    // entries.
    center.Post("a");
    EXPECT_EQ(std::vector<std::string>({"first a", "b 1"}), heard);
    EXPECT_NE(0, first);
}
