/*
 * Checks how messages from the shell reach the scripts: notification payloads are parsed into
 * records, records and registration results are kept in an inbox, and posted events wait until
 * FirePendingShellEvents hands them to an invoker. The fixture installs an invoker that records
 * events, which makes their order and number visible. The inbox, the pending events and the
 * invoker are shared state, so the fixture clears them. The calendar identifier table is tested on
 * its own at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Platform/ShellEvents.h"

namespace
{
// At namespace scope because the invoker is a plain function with no context argument.
std::vector<ShellScriptEvent> gFired;
void RecordEvent(ShellScriptEvent event)
{
    gFired.push_back(event);
}

class ShellEventsTest : public ::testing::Test
{
protected:
    ShellEventsTest()
    {
        gFired.clear();
        // Events left pending by an earlier test would otherwise be recorded by the first fire of
        // this one.
        ClearPendingShellEvents();
        SetShellScriptEventInvoker(RecordEvent);
    }
    ~ShellEventsTest() override
    {
        // The invoker goes before the pending events are cleared, so nothing can be recorded once
        // a test is over.
        SetShellScriptEventInvoker(nullptr);
        ClearPendingShellEvents();
        ClearNotificationInbox();
    }
};
} // namespace

TEST(RemoteNotification, PayloadFillsTheRecord)
{
    // userInfo is what remains of the payload without its aps entry: the first case leaves only
    // level. If nothing remains, or the payload is not a dictionary, there is none. hasAction
    // starts as true, and only a show-view of false turns it off.
    const struct
    {
        const char* payload;
        const char* alertBody;
        bool hasAction;
        int badge;
        const char* sound;
        const char* userInfo; // null: none
    } cases[] = {
        {R"({"aps": {"alert": "Paint is dry", "badge": 3}, "level": 7})", "Paint is dry", true, 3, "",
         R"({"level":7})"},
        {R"({"aps": {"alert": {"body": "Come back", "show-view": false}}})", "Come back", false, 0, "", nullptr},
        {R"({"aps": {"alert": {"show-view": true}, "sound": "chime.caf"}})", "", true, 0, "chime.caf", nullptr},
        {R"({"from": "server", "id": 12})", "", true, 0, "", R"({"from":"server","id":12})"},
        // Wrong types leave the defaults rather than failing.
        {R"({"aps": {"alert": 5, "badge": "three", "sound": 1}})", "", true, 0, "", nullptr},
        {R"({"aps": "not a dictionary"})", "", true, 0, "", nullptr},
        {R"([1, 2])", "", true, 0, "", nullptr},
    };
    for (const auto& c : cases)
    {
        RemoteNotificationRecord record = ParseRemoteNotification(nlohmann::json::parse(c.payload));
        EXPECT_EQ(c.alertBody, record.alertBody) << c.payload;
        EXPECT_EQ(c.hasAction, record.hasAction) << c.payload;
        EXPECT_EQ(c.badge, record.badge) << c.payload;
        EXPECT_EQ(c.sound, record.soundName) << c.payload;
        // In the other branch a missing userInfo compares as JSON null, so it fails the check
        // instead of throwing.
        if (c.userInfo == nullptr)
            EXPECT_FALSE(record.userInfo.has_value()) << c.payload;
        else
            EXPECT_EQ(nlohmann::json::parse(c.userInfo), record.userInfo.value_or(nullptr)) << c.payload;
    }
}

TEST_F(ShellEventsTest, InboxKeepsArrivalOrderAndTheLastRegistrationResult)
{
    StoreRemoteNotification(nlohmann::json::parse(R"({"aps": {"alert": "first"}})"));
    StoreRemoteNotification(nlohmann::json::parse(R"({"aps": {"alert": "second"}})"));
    LocalNotificationRecord local;
    local.alertBody = "local";
    StoreLocalNotification(local);
    // Remote and local notifications are kept in separate lists, so the local one does not add to
    // this count.
    ASSERT_EQ(2u, GetRemoteNotifications().size());
    EXPECT_EQ("first", GetRemoteNotifications()[0].alertBody);
    EXPECT_EQ("second", GetRemoteNotifications()[1].alertBody);
    ASSERT_EQ(1u, GetLocalNotifications().size());
    EXPECT_EQ("local", GetLocalNotifications()[0].alertBody);

    // No token is different from an empty one. Later tokens replace earlier ones, so {1, 2} is
    // gone once {3} is stored.
    EXPECT_FALSE(GetDeviceToken().has_value());
    StoreDeviceToken({1, 2});
    StoreDeviceToken({3});
    EXPECT_EQ(std::vector<uint8_t>({3}), GetDeviceToken().value());
    // A null message and an empty one both read back as the same fallback text, so the error is
    // never blank.
    StoreRegistrationError(nullptr);
    EXPECT_EQ("unknown error", GetRegistrationError());
    StoreRegistrationError("");
    EXPECT_EQ("unknown error", GetRegistrationError());
    StoreRegistrationError("no network");
    EXPECT_EQ("no network", GetRegistrationError());
}

// Two posts before a frame fire once; several events fire in their fixed
// order whatever the order of posting; a frame without posts fires nothing.
TEST_F(ShellEventsTest, PendingEventsFireOncePerFrameInTheirOrder)
{
    PostBannerClickedEvent();
    PostBannerClickedEvent();
    PostInterstitialLoadedEvent();
    PostDisplaysUpdatedEvent();
    PostBannerLoadedEvent();
    FirePendingShellEvents();
    // The displays event was posted third yet fires first, and the banner click, posted twice,
    // appears once.
    const std::vector<ShellScriptEvent> expected = {ShellScriptEvent::kDisplaysUpdated,
                                                    ShellScriptEvent::kBannerClicked, ShellScriptEvent::kBannerLoaded,
                                                    ShellScriptEvent::kInterstitialLoaded};
    EXPECT_EQ(expected, gFired);
    // Only the record is emptied here, not the pending events, so the second fire proves that the
    // first one used them up.
    gFired.clear();
    FirePendingShellEvents();
    EXPECT_TRUE(gFired.empty());
}

// Without the script classes (content that has none) a posted event is
// dropped quietly.
TEST_F(ShellEventsTest, EventWithoutItsScriptClassIsDropped)
{
    // Firing without an invoker still consumes the event. The second fire, with the recorder back
    // in place, would otherwise deliver it late.
    SetShellScriptEventInvoker(nullptr);
    PostDisplaysUpdatedEvent();
    FirePendingShellEvents();
    SetShellScriptEventInvoker(RecordEvent);
    FirePendingShellEvents();
    EXPECT_TRUE(gFired.empty());
}

TEST(CalendarIdentifiers, NumbersAndIdentifiersMapBothWays)
{
    // The valid numbers run from 0 to 10, and each must survive the trip to its identifier and
    // back. The assertion stops the test before a null identifier could be passed on.
    for (int n = 0; n <= 10; ++n)
    {
        const char* identifier = CalendarIdentifierForNumber(n);
        ASSERT_NE(nullptr, identifier) << n;
        EXPECT_EQ(n, CalendarNumberForIdentifier(identifier));
    }
    EXPECT_STREQ("gregorian", CalendarIdentifierForNumber(0));
    EXPECT_STREQ("iso8601", CalendarIdentifierForNumber(10));
    // One step past either end gives null, and an identifier missing from the table gives -1,
    // which is not a valid number.
    EXPECT_EQ(nullptr, CalendarIdentifierForNumber(11));
    EXPECT_EQ(nullptr, CalendarIdentifierForNumber(-1));
    EXPECT_EQ(-1, CalendarNumberForIdentifier("coptic"));
}
