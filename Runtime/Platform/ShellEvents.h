#pragma once

// Small flat services of the platform layer that are not input: the inbox of
// local and remote notifications and of the remote-notification registration
// result, the calendar identifier tables, the shell events that must reach
// scripts inside a frame. (The application's bundle path is the core's
// GetApplicationBundlePath.) Main thread.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// A local notification as the system hands it over (copied into the inbox).
struct LocalNotificationRecord
{
    double fireDate = 0.0;
    std::string alertBody;
    std::string alertAction;
    std::string soundName;
    int applicationIconBadgeNumber = 0;
    nlohmann::json userInfo;
};

struct RemoteNotificationRecord
{
    std::string alertBody;
    bool hasAction = true;
    int32_t badge = 0;
    std::string soundName;
    // The payload's keys other than "aps"; null until the first such key.
    std::optional<nlohmann::json> userInfo;
};

// Parses a remote-notification payload (a JSON object): "aps" gives the
// alert ("body" and "show-view" of a dictionary, or a text), "badge" and
// "sound"; every other key goes to userInfo. Values of the wrong type leave
// the field at its default.
RemoteNotificationRecord ParseRemoteNotification(const nlohmann::json& payload);

void StoreLocalNotification(const LocalNotificationRecord& notification);
void StoreRemoteNotification(const nlohmann::json& userInfo);
void StoreDeviceToken(const std::vector<uint8_t>& token);
// The error's description, or "unknown error" when it has none.
void StoreRegistrationError(const char* localizedDescription);

const std::vector<LocalNotificationRecord>& GetLocalNotifications();
const std::vector<RemoteNotificationRecord>& GetRemoteNotifications();
const std::optional<std::vector<uint8_t>>& GetDeviceToken();
const std::string& GetRegistrationError();
void ClearNotificationInbox(); // tests

// Calendar identifiers by number (0 Gregorian .. 10 ISO 8601) and back;
// null / -1 for what the tables do not hold.
const char* CalendarIdentifierForNumber(int number);
int CalendarNumberForIdentifier(const std::string& identifier);

// Shell events that scripts see at the next frame. Each flag is a byte; a
// second post before the frame runs the script method once.
void PostDisplaysUpdatedEvent();
void PostBannerClickedEvent();
void PostBannerLoadedEvent();
void PostInterstitialLoadedEvent();

enum class ShellScriptEvent
{
    kDisplaysUpdated,    // Display.FireDisplaysUpdated
    kBannerClicked,      // ADBannerView.FireBannerWasClicked
    kBannerLoaded,       // ADBannerView.FireBannerWasLoaded
    kInterstitialLoaded, // ADInterstitialAd.FireInterstitialWasLoaded
};
// Calls the static script method of the event (no arguments).
typedef void (*ShellScriptEventInvoker)(ShellScriptEvent event);
// Null restores the script runtime's invoker.
void SetShellScriptEventInvoker(ShellScriptEventInvoker invoker);

// Once per frame from the player loop: in the order above, the script method
// of every posted event, each flag cleared.
void FirePendingShellEvents();
void ClearPendingShellEvents();

// Platform hooks the engine calls on focus changes, level loads and pause
// changes; there is nothing to do on this platform.
void EmptyPlatformHook();
void EmptyPauseHook();
