/*
 * Collects what the shell reports so that it can be picked up later. Notifications, the device
 * token and the registration error stay in file-level state until ClearNotificationInbox, remote
 * payloads being parsed as they arrive. Script events take another path: a Post function sets a
 * flag, and FirePendingShellEvents turns set flags into calls, through a replaceable invoker or
 * else the script classes' own methods. The calendar functions search one fixed table in both
 * directions.
 */
#include "Runtime/Platform/ShellEvents.h"

#include <cstring>

#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
std::vector<LocalNotificationRecord> gLocalNotifications;
std::vector<RemoteNotificationRecord> gRemoteNotifications;
// Optional, so that "no token yet" stays distinct from a token of zero bytes.
std::optional<std::vector<uint8_t>> gDeviceToken;
std::string gRegistrationError;

constexpr int kShellScriptEventCount = 4;
// Indexed by the value of ShellScriptEvent, so kShellScriptEventCount must grow with that enum; a
// new event also needs a case in InvokeScriptMethod.
unsigned char gPendingEvents[kShellScriptEventCount] = {};
ShellScriptEventInvoker gInvoker = nullptr;

// The position is the calendar number, so the order must not change; both lookups below also
// hard-code the last index, 10.
const char* const kCalendarIdentifiers[] = {"gregorian", "buddhist", "chinese", "hebrew", "islamic", "islamic-civil",
                                            "japanese",  "roc",      "persian", "indian", "iso8601"};

void InvokeScriptMethod(ShellScriptEvent event)
{
    const CommonScriptClasses& classes = GetCommonScriptClasses();
    ScriptingMethodPtr method = nullptr;
    switch (event)
    {
    case ShellScriptEvent::kDisplaysUpdated:
        method = classes.Display_FireDisplaysUpdated;
        break;
    case ShellScriptEvent::kBannerClicked:
        method = classes.ADBannerView_FireBannerWasClicked;
        break;
    case ShellScriptEvent::kBannerLoaded:
        method = classes.ADBannerView_FireBannerWasLoaded;
        break;
    case ShellScriptEvent::kInterstitialLoaded:
        method = classes.ADInterstitialAd_FireInterstitialWasLoaded;
        break;
    }
    // Content without these classes has no one to tell.
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.Invoke();
}
} // namespace

// Starts from a record of defaults and overwrites only what the payload supplies in a usable type.
// A payload that is not an object therefore yields the plain defaults, with hasAction true and no
// userInfo.
RemoteNotificationRecord ParseRemoteNotification(const nlohmann::json& payload)
{
    RemoteNotificationRecord record;
    if (!payload.is_object())
        return record;
    for (auto it = payload.begin(); it != payload.end(); ++it)
    {
        if (it.key() != "aps")
        {
            // Created on the first foreign key, so a payload holding only "aps" leaves userInfo
            // unset rather than an empty object.
            if (!record.userInfo)
                record.userInfo = nlohmann::json::object();
            (*record.userInfo)[it.key()] = it.value();
            continue;
        }
        const nlohmann::json& aps = it.value();
        if (!aps.is_object())
            continue;
        // An alert is either a dictionary or a bare text; {"alert": "Hi"} and {"alert": {"body":
        // "Hi"}} both give the body "Hi".
        if (auto alert = aps.find("alert"); alert != aps.end())
        {
            if (alert->is_object())
            {
                if (auto body = alert->find("body"); body != alert->end() && body->is_string())
                    record.alertBody = body->get<std::string>();
                // A boolean counts as it is and a number by being nonzero, so 0 gives false; a
                // value of another type, such as a text, gives true.
                if (auto show = alert->find("show-view"); show != alert->end())
                    record.hasAction = show->is_boolean()  ? show->get<bool>()
                                       : show->is_number() ? show->get<double>() != 0.0
                                                           : true;
            }
            else if (alert->is_string())
                record.alertBody = alert->get<std::string>();
        }
        if (auto badge = aps.find("badge"); badge != aps.end() && badge->is_number())
            record.badge = badge->get<int32_t>();
        if (auto sound = aps.find("sound"); sound != aps.end() && sound->is_string())
            record.soundName = sound->get<std::string>();
    }
    return record;
}

void StoreLocalNotification(const LocalNotificationRecord& notification)
{
    gLocalNotifications.push_back(notification);
}

void StoreRemoteNotification(const nlohmann::json& userInfo)
{
    gRemoteNotifications.push_back(ParseRemoteNotification(userInfo));
}

void StoreDeviceToken(const std::vector<uint8_t>& token)
{
    gDeviceToken = token;
}

void StoreRegistrationError(const char* localizedDescription)
{
    // A null and an empty description both become the fallback text, so once an error is stored
    // the string is never empty, and an empty string means that none was stored.
    gRegistrationError =
        localizedDescription != nullptr && localizedDescription[0] != '\0' ? localizedDescription : "unknown error";
}

const std::vector<LocalNotificationRecord>& GetLocalNotifications()
{
    // The caller gets the live vector: a later store may reallocate it and a clear empties it, so
    // references to its elements must not be kept across either.
    return gLocalNotifications;
}

const std::vector<RemoteNotificationRecord>& GetRemoteNotifications()
{
    return gRemoteNotifications;
}

const std::optional<std::vector<uint8_t>>& GetDeviceToken()
{
    return gDeviceToken;
}

const std::string& GetRegistrationError()
{
    return gRegistrationError;
}

void ClearNotificationInbox()
{
    gLocalNotifications.clear();
    gRemoteNotifications.clear();
    gDeviceToken.reset();
    gRegistrationError.clear();
}

const char* CalendarIdentifierForNumber(int number)
{
    return number >= 0 && number <= 10 ? kCalendarIdentifiers[number] : nullptr;
}

int CalendarNumberForIdentifier(const std::string& identifier)
{
    // The match is exact and case-sensitive: "roc" gives 7, while "ROC" falls through to -1.
    for (int i = 0; i <= 10; ++i)
        if (identifier == kCalendarIdentifiers[i])
            return i;
    return -1;
}

void PostDisplaysUpdatedEvent()
{
    gPendingEvents[int(ShellScriptEvent::kDisplaysUpdated)] = 1;
}

void PostBannerClickedEvent()
{
    gPendingEvents[int(ShellScriptEvent::kBannerClicked)] = 1;
}

void PostBannerLoadedEvent()
{
    gPendingEvents[int(ShellScriptEvent::kBannerLoaded)] = 1;
}

void PostInterstitialLoadedEvent()
{
    gPendingEvents[int(ShellScriptEvent::kInterstitialLoaded)] = 1;
}

void SetShellScriptEventInvoker(ShellScriptEventInvoker invoker)
{
    // The pointer is stored as given; null is resolved to InvokeScriptMethod when an event fires,
    // not here.
    gInvoker = invoker;
}

void FirePendingShellEvents()
{
    // Runs in enum order whatever the order of posting: a banner load posted before a display
    // update still fires after it.
    for (int i = 0; i < kShellScriptEventCount; ++i)
    {
        if (gPendingEvents[i])
            (gInvoker != nullptr ? gInvoker : InvokeScriptMethod)(ShellScriptEvent(i));
        gPendingEvents[i] = 0;
    }
}

void ClearPendingShellEvents()
{
    std::memset(gPendingEvents, 0, sizeof gPendingEvents);
}

void EmptyPlatformHook() {}

void EmptyPauseHook() {}
