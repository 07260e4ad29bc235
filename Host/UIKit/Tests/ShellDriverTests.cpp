/*
 * Checks the driver that works without a window: how it is chosen by name, how it takes its size,
 * and how it queues events. QueueEvent stores events, and PumpEvents hands the stored ones to a
 * sink in order. The sink can queue more from inside its handler, and those are kept for the
 * following pump. Shutdown empties the queue.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Host/UIKit/ShellDriver.h"

namespace
{
// The driver pointer must be set before a kWillResignActive event can arrive, because the handler
// uses it without a check.
struct RecordingSink : ShellEventSink
{
    NullShellDriver* driver = nullptr;
    std::vector<ShellEventType> seen;
    void OnShellEvent(const ShellEvent& event) override
    {
        seen.push_back(event.type);
        // A handler that queues another event: it waits for the next pump.
        if (event.type == ShellEventType::kWillResignActive)
            driver->QueueEvent(ShellEvent{ShellEventType::kDidEnterBackground});
    }
};
} // namespace

TEST(NullShellDriverTest, ChosenByNameAndSizedAsAsked)
{
    std::unique_ptr<ShellDriver> driver = CreateShellDriver("null");
    ASSERT_NE(nullptr, driver);
    EXPECT_STREQ("null", driver->GetName());
    // A size of zero or below is refused, and the same driver can still be initialised afterwards
    // with a valid one.
    EXPECT_FALSE(driver->Initialize(0, 480));
    EXPECT_FALSE(driver->Initialize(640, -1));
    ASSERT_TRUE(driver->Initialize(1136, 640));
    EXPECT_EQ(1136, driver->GetScreenWidth());
    EXPECT_EQ(640, driver->GetScreenHeight());

    // An unknown name gives a null pointer and not a fallback driver, so callers have to check the
    // result.
    EXPECT_EQ(nullptr, CreateShellDriver("metal"));
    EXPECT_EQ(nullptr, CreateShellDriver(""));
}

TEST(NullShellDriverTest, QueuedEventsArriveOnceInOrder)
{
    NullShellDriver driver;
    ASSERT_TRUE(driver.Initialize(320, 480));
    RecordingSink sink;
    sink.driver = &driver;
    driver.QueueEvent(ShellEvent{ShellEventType::kDidBecomeActive});
    driver.QueueEvent(ShellEvent{ShellEventType::kWillResignActive});
    driver.QueueEvent(ShellEvent{ShellEventType::kQuitRequested});

    // The handler queues a fourth event during this pump, yet three are seen. A pump that ran
    // until the queue was empty would deliver all four, and a handler that keeps queueing could
    // hold it forever.
    driver.PumpEvents(sink);
    EXPECT_EQ((std::vector<ShellEventType>{ShellEventType::kDidBecomeActive, ShellEventType::kWillResignActive,
                                           ShellEventType::kQuitRequested}),
              sink.seen);
    sink.seen.clear();
    driver.PumpEvents(sink);
    EXPECT_EQ(std::vector<ShellEventType>{ShellEventType::kDidEnterBackground}, sink.seen);
    sink.seen.clear();
    driver.PumpEvents(sink);
    EXPECT_TRUE(sink.seen.empty());
}

TEST(NullShellDriverTest, PresentsAreCountedAndShutdownDropsPendingEvents)
{
    NullShellDriver driver;
    ASSERT_TRUE(driver.Initialize(320, 480));
    driver.Present();
    driver.Present();
    EXPECT_EQ(2, driver.GetPresentCount());

    driver.QueueEvent(ShellEvent{ShellEventType::kQuitRequested});
    driver.Shutdown();
    EXPECT_FALSE(driver.IsInitialized());
    // This sink has no driver set, which is fine as the one event queued isn't the type that needs
    // it.
    RecordingSink sink;
    driver.PumpEvents(sink);
    EXPECT_TRUE(sink.seen.empty());
}
