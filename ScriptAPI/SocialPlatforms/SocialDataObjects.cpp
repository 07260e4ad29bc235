/*
 * Registers the social data classes with the script runtime and implements how they are created
 * and printed. Each New function allocates an object with SR::New and then assigns its fields,
 * either directly or through a Construct method; the shorter overloads fill in defaults and hand
 * over to the longest one. Where a Construct method is registered as the script constructor,
 * objects made by scripts and by native code start out alike. The ToString methods build one UTF-8
 * std::string from the small helpers in the unnamed namespace and convert it to a script string at
 * the end.
 */
#include "ScriptAPI/SocialPlatforms/SocialDataObjects.h"

#include <cstdio>

namespace SR = ScriptRuntime;

namespace OrvexEngine::SocialPlatforms
{
ORVEX_SCRIPT_CLASS(Range, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms", "Range")
{
    // The strings are the names under which the runtime knows the members; a renamed C++ member
    // keeps its script name only if the string is left alone.
    c.Field("from", &Range::from);
    c.Field("count", &Range::count);
}

ORVEX_SCRIPT_CLASS(UserProfile, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms", "UserProfile")
{
    using SR::FieldAttr::Private;
    // Private is the visibility given to the runtime. The C++ members are public, so native code
    // can reach them directly.
    c.Field("m_UserName", &UserProfile::m_UserName, Private);
    c.Field("m_ID", &UserProfile::m_ID, Private);
    c.Field("m_IsFriend", &UserProfile::m_IsFriend, Private);
    c.Field("m_State", &UserProfile::m_State, Private);
    c.Field("m_Image", &UserProfile::m_Image, Private);
    // New() runs the same ConstructDefault, so a change to the defaults there reaches both ways of
    // creating a profile.
    c.Constructor(&UserProfile::ConstructDefault);
    c.Method<&UserProfile::ToString>("ToString", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&UserProfile::get_userName>("get_userName", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&UserProfile::get_id>("get_id", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&UserProfile::get_isFriend>("get_isFriend", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&UserProfile::get_state>("get_state", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&UserProfile::SetUserName>("SetUserName");
    c.Method<&UserProfile::SetUserID>("SetUserID");
    c.Method<&UserProfile::SetImage>("SetImage");
}

ORVEX_SCRIPT_CLASS(LocalUser, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms", "LocalUser")
{
    using SR::FieldAttr::Private;
    c.Field("m_Friends", &LocalUser::m_Friends, Private);
    c.Field("m_Authenticated", &LocalUser::m_Authenticated, Private);
    c.Field("m_Underage", &LocalUser::m_Underage, Private);
    // ConstructLocal sets the inherited profile fields as well. Registering ConstructDefault here
    // instead would leave the friends array unassigned for users created by scripts.
    c.Constructor(&LocalUser::ConstructLocal);
    c.Method<&LocalUser::get_authenticated>("get_authenticated", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&LocalUser::get_friends>("get_friends");
    c.Method<&LocalUser::get_underage>("get_underage");
    c.Method<&LocalUser::SetFriends>("SetFriends");
    c.Method<&LocalUser::SetAuthenticated>("SetAuthenticated");
    c.Method<&LocalUser::SetUnderage>("SetUnderage");
}

ORVEX_SCRIPT_CLASS(Achievement, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms", "Achievement")
{
    using SR::FieldAttr::Private;
    const uint32_t virtualMethod = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    // No constructor is registered for this class; the New overloads do the whole setup, and the
    // longest of them writes every field.
    c.Field("m_Completed", &Achievement::m_Completed, Private);
    c.Field("m_Hidden", &Achievement::m_Hidden, Private);
    c.Field("m_LastReportedDate", &Achievement::m_LastReportedDate, Private);
    // The two members without the m_ prefix are the ones that also have a setter among the methods
    // below.
    c.Field("id", &Achievement::id, Private);
    c.Field("percentCompleted", &Achievement::percentCompleted, Private);
    c.Method<&Achievement::ToString>("ToString", virtualMethod);
    c.Method<&Achievement::get_id>("get_id", virtualMethod);
    c.Method<&Achievement::set_id>("set_id", virtualMethod);
    c.Method<&Achievement::get_percentCompleted>("get_percentCompleted", virtualMethod);
    c.Method<&Achievement::set_percentCompleted>("set_percentCompleted", virtualMethod);
    c.Method<&Achievement::get_completed>("get_completed", virtualMethod);
    c.Method<&Achievement::get_hidden>("get_hidden", virtualMethod);
    c.Method<&Achievement::get_lastReportedDate>("get_lastReportedDate", virtualMethod);
}

ORVEX_SCRIPT_CLASS(AchievementDescription, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms", "AchievementDescription")
{
    using SR::FieldAttr::Private;
    const uint32_t virtualMethod = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    c.Field("m_Title", &AchievementDescription::m_Title, Private);
    c.Field("m_Image", &AchievementDescription::m_Image, Private);
    c.Field("m_AchievedDescription", &AchievementDescription::m_AchievedDescription, Private);
    c.Field("m_UnachievedDescription", &AchievementDescription::m_UnachievedDescription, Private);
    c.Field("m_Hidden", &AchievementDescription::m_Hidden, Private);
    c.Field("m_Points", &AchievementDescription::m_Points, Private);
    c.Field("id", &AchievementDescription::id, Private);
    c.Method<&AchievementDescription::ToString>("ToString", virtualMethod);
    c.Method<&AchievementDescription::get_id>("get_id", virtualMethod);
    c.Method<&AchievementDescription::set_id>("set_id", virtualMethod);
    c.Method<&AchievementDescription::get_title>("get_title", virtualMethod);
    c.Method<&AchievementDescription::get_achievedDescription>("get_achievedDescription", virtualMethod);
    c.Method<&AchievementDescription::get_unachievedDescription>("get_unachievedDescription", virtualMethod);
    c.Method<&AchievementDescription::get_hidden>("get_hidden", virtualMethod);
    c.Method<&AchievementDescription::get_points>("get_points", virtualMethod);
    c.Method<&AchievementDescription::SetImage>("SetImage");
}

ORVEX_SCRIPT_CLASS(Score, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms", "Score")
{
    using SR::FieldAttr::Private;
    const uint32_t virtualMethod = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    // Date, formatted value, user ID and rank are registered as fields without getter methods.
    // ToString shows all of them except the formatted value.
    c.Field("m_Date", &Score::m_Date, Private);
    c.Field("m_FormattedValue", &Score::m_FormattedValue, Private);
    c.Field("m_UserID", &Score::m_UserID, Private);
    c.Field("m_Rank", &Score::m_Rank, Private);
    c.Field("leaderboardID", &Score::leaderboardID, Private);
    c.Field("value", &Score::value, Private);
    c.Method<&Score::ToString>("ToString", virtualMethod);
    c.Method<&Score::get_leaderboardID>("get_leaderboardID", virtualMethod);
    c.Method<&Score::set_leaderboardID>("set_leaderboardID", virtualMethod);
    c.Method<&Score::get_value>("get_value", virtualMethod);
    c.Method<&Score::set_value>("set_value", virtualMethod);
}

ORVEX_SCRIPT_CLASS(Leaderboard, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms", "Leaderboard")
{
    using SR::FieldAttr::Private;
    const uint32_t virtualMethod = SR::MethodAttr::Public | SR::MethodAttr::Virtual;
    c.Field("m_Loading", &Leaderboard::m_Loading, Private);
    c.Field("m_LocalUserScore", &Leaderboard::m_LocalUserScore, Private);
    c.Field("m_MaxRange", &Leaderboard::m_MaxRange, Private);
    c.Field("m_Scores", &Leaderboard::m_Scores, Private);
    c.Field("m_Title", &Leaderboard::m_Title, Private);
    c.Field("m_UserIDs", &Leaderboard::m_UserIDs, Private);
    c.Field("id", &Leaderboard::id, Private);
    c.Field("userScope", &Leaderboard::userScope, Private);
    c.Field("range", &Leaderboard::range, Private);
    c.Field("timeScope", &Leaderboard::timeScope, Private);
    // Construct takes no arguments, so a board starts with defaults and is configured afterwards
    // through the setters registered below.
    c.Constructor(&Leaderboard::Construct);
    c.Method<&Leaderboard::ToString>("ToString", virtualMethod);
    c.Method<&Leaderboard::get_id>("get_id", virtualMethod);
    c.Method<&Leaderboard::get_userScope>("get_userScope", virtualMethod);
    c.Method<&Leaderboard::get_range>("get_range", virtualMethod);
    c.Method<&Leaderboard::get_timeScope>("get_timeScope", virtualMethod);
    c.Method<&Leaderboard::set_id>("set_id", virtualMethod);
    c.Method<&Leaderboard::set_userScope>("set_userScope", virtualMethod);
    c.Method<&Leaderboard::set_range>("set_range", virtualMethod);
    c.Method<&Leaderboard::set_timeScope>("set_timeScope", virtualMethod);
    c.Method<&Leaderboard::SetLocalUserScore>("SetLocalUserScore");
    c.Method<&Leaderboard::SetMaxRange>("SetMaxRange");
    c.Method<&Leaderboard::SetScores>("SetScores");
    c.Method<&Leaderboard::SetTitle>("SetTitle");
    c.Method<&Leaderboard::SetUserFilter>("SetUserFilter");
    c.Method<&Leaderboard::GetUserFilter>("GetUserFilter");
}

} // namespace OrvexEngine::SocialPlatforms

namespace OrvexEngine
{
namespace SocialPlatforms
{
namespace
{
// Used by the profile, achievement and achievement description texts; scores and leaderboards
// print quoted labels instead.
const char kSocialDataObjectsSeparator[] = " - ";

Ref<String> SocialDataObjectsText(const std::string& utf8)
{
    return String::FromUtf8(utf8);
}

std::string Str(const Ref<String>& text)
{
    return SR::ToUtf8(text);
}

// Capitalised as .NET writes its booleans, so the text reads the same as one put together in a
// script.
std::string Bool(bool value)
{
    return value ? "True" : "False";
}

std::string SocialDataObjectsNumber(double value)
{
    char text[40];
    // Fifteen significant digits hide binary rounding noise: 0.1 prints as 0.1 and 100.0 as 100,
    // without a decimal point. The longest finite result, with sign, point and three-digit
    // exponent, has 22 characters, so 40 bytes hold it with the terminator.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

const char* StateName(UserState state)
{
    // There is no default label, which lets a compiler warn when a new UserState value has no case
    // here.
    switch (state)
    {
    case UserState::Online:
        return "Online";
    case UserState::OnlineAndAway:
        return "OnlineAndAway";
    case UserState::OnlineAndBusy:
        return "OnlineAndBusy";
    case UserState::Offline:
        return "Offline";
    case UserState::Playing:
        return "Playing";
    }
    // Reached only by a number outside the enum, such as 7 cast to UserState; it is shown as
    // Offline rather than failing.
    return "Offline";
}
} // namespace

Ref<UserProfile> UserProfile::New()
{
    // Allocation and setup are two steps: SR::New makes the object and ConstructDefault gives the
    // fields their values. The profile must not be handed out between them.
    Ref<UserProfile> profile = SR::New<UserProfile>();
    profile->ConstructDefault();
    return profile;
}

Ref<UserProfile> UserProfile::New(Ref<String> name, Ref<String> id, bool isFriend, UserState state,
                                  Ref<SR::Object> image)
{
    // Same two steps as New(), but with the caller's values. The references are taken by value and
    // moved along, so they end up in the fields without further copies on this path.
    Ref<UserProfile> profile = SR::New<UserProfile>();
    profile->Construct(std::move(name), std::move(id), isFriend, state, std::move(image));
    return profile;
}

void UserProfile::ConstructDefault()
{
    // Goes through Construct so that all five profile fields are assigned in one place. A field
    // added to the class needs a value there, and then this call will not compile until it has a
    // default too.
    Construct(SocialDataObjectsText(kDefaultName), SocialDataObjectsText(kDefaultID), false, UserState::Offline,
              nullptr);
}

void UserProfile::Construct(Ref<String> name, Ref<String> id, bool isFriend, UserState state, Ref<SR::Object> image)
{
    m_UserName = std::move(name);
    m_ID = std::move(id);
    m_IsFriend = isFriend;
    m_State = state;
    m_Image = std::move(image);
}

Ref<String> UserProfile::ToString()
{
    // A default profile gives "0 - Uninitialized - False - Offline". LocalUser inherits this text,
    // so its friends and sign-in state do not appear in it.
    return SocialDataObjectsText(Str(m_ID) + kSocialDataObjectsSeparator + Str(m_UserName) +
                                 kSocialDataObjectsSeparator + Bool(m_IsFriend) + kSocialDataObjectsSeparator +
                                 StateName(m_State));
}

Ref<LocalUser> LocalUser::New()
{
    // Must call ConstructLocal, not ConstructDefault, which is also reachable on this type but
    // sets the profile part alone.
    Ref<LocalUser> user = SR::New<LocalUser>();
    user->ConstructLocal();
    return user;
}

void LocalUser::ConstructLocal()
{
    // The base part comes first and the local additions follow, as with a chained base
    // constructor.
    ConstructDefault();
    // An empty array rather than null, so code that loops over get_friends before any friends are
    // loaded simply finds none.
    m_Friends = ArrayRef<Ref<UserProfile>>::New(0);
    m_Authenticated = false;
}

Ref<Achievement> Achievement::New(Ref<String> id, double percentCompleted, bool completed, bool hidden,
                                  SR::DateTime lastReportedDate)
{
    // The flags are stored as given. Nothing is derived from the percentage, so a percentCompleted
    // of 100 does not set m_Completed.
    Ref<Achievement> achievement = SR::New<Achievement>();
    achievement->id = std::move(id);
    achievement->percentCompleted = percentCompleted;
    achievement->m_Completed = completed;
    achievement->m_Hidden = hidden;
    achievement->m_LastReportedDate = lastReportedDate;
    return achievement;
}

Ref<Achievement> Achievement::New(Ref<String> id, double percent)
{
    // An achievement made from an id and a percentage counts as neither completed nor hidden, and
    // the smallest date stands in for a report that has not happened.
    return New(std::move(id), percent, false, false, SR::DateTime::get_MinValue());
}

Ref<Achievement> Achievement::New()
{
    // kDefaultID is the constant of Achievement here, "unknown", not the "0" of UserProfile.
    return New(SocialDataObjectsText(kDefaultID), 0.0);
}

Ref<String> Achievement::ToString()
{
    // A default achievement starts "unknown - 0 - False - False - ", followed by the date. The
    // first Str makes the chain a std::string, which the joining of plain character arrays with +
    // depends on.
    return SocialDataObjectsText(Str(id) + kSocialDataObjectsSeparator + SocialDataObjectsNumber(percentCompleted) +
                                 kSocialDataObjectsSeparator + Bool(m_Completed) + kSocialDataObjectsSeparator +
                                 Bool(m_Hidden) + kSocialDataObjectsSeparator + m_LastReportedDate.ToUtf8());
}

Ref<AchievementDescription> AchievementDescription::New(Ref<String> id, Ref<String> title, Ref<SR::Object> image,
                                                        Ref<String> achievedDescription,
                                                        Ref<String> unachievedDescription, bool hidden, int32_t points)
{
    // Title and both descriptions have the same type, so swapped arguments would compile
    // unnoticed; the order is id, title, image, achieved text, unachieved text.
    Ref<AchievementDescription> description = SR::New<AchievementDescription>();
    description->id = std::move(id);
    description->m_Title = std::move(title);
    description->m_Image = std::move(image);
    description->m_AchievedDescription = std::move(achievedDescription);
    description->m_UnachievedDescription = std::move(unachievedDescription);
    description->m_Hidden = hidden;
    description->m_Points = points;
    return description;
}

Ref<String> AchievementDescription::ToString()
{
    // Points are printed before the hidden flag, although New takes them the other way round. The
    // image is left out of the text.
    return SocialDataObjectsText(Str(id) + kSocialDataObjectsSeparator + Str(m_Title) + kSocialDataObjectsSeparator +
                                 Str(m_AchievedDescription) + kSocialDataObjectsSeparator +
                                 Str(m_UnachievedDescription) + kSocialDataObjectsSeparator + std::to_string(m_Points) +
                                 kSocialDataObjectsSeparator + Bool(m_Hidden));
}

Ref<Score> Score::New(Ref<String> leaderboardID, int64_t value, Ref<String> userID, SR::DateTime date,
                      Ref<String> formattedValue, int32_t rank)
{
    // The leaderboard ID, user ID and formatted value share one type, so the compiler cannot catch
    // a mix-up; check the argument order at each call.
    Ref<Score> score = SR::New<Score>();
    score->leaderboardID = std::move(leaderboardID);
    score->value = value;
    score->m_UserID = std::move(userID);
    score->m_Date = date;
    score->m_FormattedValue = std::move(formattedValue);
    score->m_Rank = rank;
    return score;
}

Ref<Score> Score::New(Ref<String> leaderboardID, int64_t value)
{
    // The user ID default is borrowed from UserProfile, so a fresh score and a fresh profile both
    // carry "0". Rank -1 marks a score that has no place yet.
    return New(std::move(leaderboardID), value, SocialDataObjectsText(UserProfile::kDefaultID), SR::DateTime::get_Now(),
               SocialDataObjectsText(""), -1);
}

Ref<String> Score::ToString()
{
    // The leaderboard ID is printed under the label Category. A score just made with value 50 for
    // board "b" starts "Rank: '-1' Value: '50' Category: 'b' PlayerID: '0'".
    return SocialDataObjectsText("Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(value) +
                                 "' Category: '" + Str(leaderboardID) + "' PlayerID: '" + Str(m_UserID) + "' Date: '" +
                                 m_Date.ToUtf8() + "'");
}

Ref<Leaderboard> Leaderboard::New()
{
    // Runs the same Construct that is registered for scripts, so native and script boards begin
    // with equal settings.
    Ref<Leaderboard> board = SR::New<Leaderboard>();
    board->Construct();
    return board;
}

void Leaderboard::Construct()
{
    // Title and id share the default "Invalid", so a board that was never configured is easy to
    // spot in its text.
    id = SocialDataObjectsText(kDefaultID);
    m_Title = SocialDataObjectsText(kDefaultID);
    // The second number is a count, not an end: this asks for ten entries starting at 1.
    range = Range::Make(1, 10);
    userScope = UserScope::Global;
    timeScope = TimeScope::AllTime;
    m_Loading = false;
    // A placeholder score with value 0 keeps the local user's score non-null until
    // SetLocalUserScore replaces it.
    m_LocalUserScore = Score::New(SocialDataObjectsText(kDefaultID), 0);
    m_MaxRange = 0;
    // Both lists begin empty instead of null; for the user filter, empty means that no restriction
    // to certain players applies.
    m_Scores = ArrayRef<Ref<Score>>::New(0);
    m_UserIDs = ArrayRef<Ref<String>>::New(0);
}

Ref<String> Leaderboard::ToString()
{
    // Indexed by the enum values, so the order has to follow UserScope and TimeScope. A new enum
    // value needs a name here and a higher bound in the tests below; until then it prints as "?".
    const char* scopes[] = {"Global", "FriendsOnly"};
    const char* times[] = {"Today", "Week", "AllTime"};
    const int scope = int(userScope);
    const int time = int(timeScope);
    // Lists are shown by their length, and a null list, which the setters accept, counts as 0. The
    // range prints as start and count: from 11 with count 10 gives [11,10].
    return SocialDataObjectsText("ID: '" + Str(id) + "' Title: '" + Str(m_Title) + "' Loading: '" + Bool(m_Loading) +
                                 "' Range: [" + std::to_string(range.from) + "," + std::to_string(range.count) +
                                 "] MaxRange: '" + std::to_string(m_MaxRange) + "' Scores: '" +
                                 std::to_string(m_Scores ? m_Scores.Length() : 0) + "' UserScope: '" +
                                 (scope >= 0 && scope < 2 ? scopes[scope] : "?") + "' TimeScope: '" +
                                 (time >= 0 && time < 3 ? times[time] : "?") + "' UserFilter: '" +
                                 std::to_string(m_UserIDs ? m_UserIDs.Length() : 0) + "'");
}
} // namespace SocialPlatforms
} // namespace OrvexEngine
