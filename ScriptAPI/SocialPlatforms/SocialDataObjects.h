/*
 * Declares the enums, the range and the classes shared by the record conversions and the scripts.
 * Objects come from the static New functions, which allocate and then assign the fields, so a bare
 * allocation is not yet ready for use. LocalUser extends UserProfile, while the other classes
 * derive directly from the runtime's object type. Getters and setters each touch a single field
 * and check nothing, so keeping related values consistent, such as a percentage and its completed
 * flag, is up to the caller.
 */
#pragma once

// The data objects through which the game service hands users, achievements,
// achievement descriptions, scores and leaderboards to scripts
// (OrvexEngine.SocialPlatforms): holders with read-only properties for scripts
// and setters the platform uses.
//
// Pictures are typed as engine objects: this build has no texture class yet,
// and the platform hands none over.

#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
namespace SocialPlatforms
{
using ScriptRuntime::ArrayRef;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// The numbers are fixed because scripts see the same enum. A value added here also needs a case in
// StateName, or it prints as Offline.
enum class UserState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};

// Leaderboard::ToString uses these values as array indexes, so they must stay contiguous from 0.
enum class UserScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};

// Also an index into a name table in Leaderboard::ToString; reordering the values would print the
// wrong period.
enum class TimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

// A start and a length, not two end points: from 5 with count 3 covers 5, 6 and 7.
struct Range
{
    ORVEX_SCRIPT_VALUE(Range)
    int32_t from;
    int32_t count;
    // The braces fill the fields in declaration order. Both are int32_t, so swapping the
    // declarations would silently swap the meaning of the arguments.
    static Range Make(int32_t fromValue, int32_t valueCount) { return Range{fromValue, valueCount}; }
};

// Left open for derivation because LocalUser builds on it; the other object classes here are
// final.
class UserProfile : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(UserProfile, ScriptRuntime::Object)
public:
    // The id a profile has before its data are filled in.
    static constexpr const char* kDefaultID = "0";
    // Score also uses the ID constant above for a score without a known player, so changing it
    // affects both classes.
    static constexpr const char* kDefaultName = "Uninitialized";

    static Ref<UserProfile> New();
    static Ref<UserProfile> New(Ref<String> name, Ref<String> id, bool isFriend, UserState state,
                                Ref<ScriptRuntime::Object> image);
    // Callable again on an existing profile, in which case it overwrites all five fields with the
    // defaults.
    void ConstructDefault();
    void Construct(Ref<String> name, Ref<String> id, bool isFriend, UserState state, Ref<ScriptRuntime::Object> image);

    virtual Ref<String> ToString();
    // The virtual getters are registered with the Virtual attribute in the .cpp; keep the two in
    // step when changing one.
    virtual Ref<String> get_userName() { return m_UserName; }
    virtual Ref<String> get_id() { return m_ID; }
    virtual bool get_isFriend() { return m_IsFriend; }
    virtual UserState get_state() { return m_State; }
    void SetUserName(Ref<String> name) { m_UserName = std::move(name); }
    void SetUserID(Ref<String> id) { m_ID = std::move(id); }
    void SetImage(Ref<ScriptRuntime::Object> image) { m_Image = std::move(image); }
    // For native callers; only the setter is registered for scripts.
    Ref<ScriptRuntime::Object> GetImage() const { return m_Image; }

    Ref<String> m_UserName;
    Ref<String> m_ID;
    bool m_IsFriend;
    UserState m_State;
    Ref<ScriptRuntime::Object> m_Image;
};

// The signed-in player: a profile plus friends, sign-in state and an age flag. ToString, the
// profile getters and their setters are inherited unchanged.
class LocalUser final : public UserProfile
{
    ORVEX_SCRIPT_OBJECT(LocalUser, UserProfile)
public:
    static Ref<LocalUser> New();
    // Replaces ConstructDefault for this type and calls it first, so callers need only this one.
    void ConstructLocal();

    virtual bool get_authenticated() { return m_Authenticated; }
    ArrayRef<Ref<UserProfile>> get_friends() { return m_Friends; }
    bool get_underage() { return m_Underage; }
    void SetFriends(ArrayRef<Ref<UserProfile>> friends) { m_Friends = std::move(friends); }
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }

    ArrayRef<Ref<UserProfile>> m_Friends;
    bool m_Authenticated;
    bool m_Underage;
};

class Achievement final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Achievement, ScriptRuntime::Object)
public:
    // Each class has its own default id: "unknown" here, "0" for profiles and "Invalid" for
    // leaderboards.
    static constexpr const char* kDefaultID = "unknown";

    static Ref<Achievement> New(Ref<String> id, double percentCompleted, bool completed, bool hidden,
                                ScriptRuntime::DateTime lastReportedDate);
    static Ref<Achievement> New(Ref<String> id, double percent);
    static Ref<Achievement> New();

    virtual Ref<String> ToString();
    virtual Ref<String> get_id() { return id; }
    virtual void set_id(Ref<String> value) { id = std::move(value); }
    virtual double get_percentCompleted() { return percentCompleted; }
    // Leaves m_Completed alone, so raising the value to 100 does not complete the achievement.
    virtual void set_percentCompleted(double value) { percentCompleted = value; }
    virtual bool get_completed() { return m_Completed; }
    virtual bool get_hidden() { return m_Hidden; }
    virtual ScriptRuntime::DateTime get_lastReportedDate() { return m_LastReportedDate; }

    bool m_Completed;
    bool m_Hidden;
    ScriptRuntime::DateTime m_LastReportedDate;
    Ref<String> id;
    double percentCompleted;
};

// The fixed facts about an achievement, as opposed to the player's progress in Achievement; the
// two are matched by id.
class AchievementDescription final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(AchievementDescription, ScriptRuntime::Object)
public:
    static Ref<AchievementDescription> New(Ref<String> id, Ref<String> title, Ref<ScriptRuntime::Object> image,
                                           Ref<String> achievedDescription, Ref<String> unachievedDescription,
                                           bool hidden, int32_t points);

    virtual Ref<String> ToString();
    virtual Ref<String> get_id() { return id; }
    virtual void set_id(Ref<String> value) { id = std::move(value); }
    virtual Ref<String> get_title() { return m_Title; }
    virtual Ref<String> get_achievedDescription() { return m_AchievedDescription; }
    virtual Ref<String> get_unachievedDescription() { return m_UnachievedDescription; }
    virtual bool get_hidden() { return m_Hidden; }
    virtual int32_t get_points() { return m_Points; }
    // The image is the one part besides the id that can be replaced through a method after
    // creation.
    void SetImage(Ref<ScriptRuntime::Object> image) { m_Image = std::move(image); }
    Ref<ScriptRuntime::Object> GetImage() const { return m_Image; }

    Ref<String> m_Title;
    Ref<ScriptRuntime::Object> m_Image;
    Ref<String> m_AchievedDescription;
    Ref<String> m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    Ref<String> id;
};

class Score final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Score, ScriptRuntime::Object)
public:
    static Ref<Score> New(Ref<String> leaderboardID, int64_t value, Ref<String> userID, ScriptRuntime::DateTime date,
                          Ref<String> formattedValue, int32_t rank);
    // The current local date and time, no formatted value, rank -1.
    static Ref<Score> New(Ref<String> leaderboardID, int64_t value);

    virtual Ref<String> ToString();
    virtual Ref<String> get_leaderboardID() { return leaderboardID; }
    virtual void set_leaderboardID(Ref<String> v) { leaderboardID = std::move(v); }
    virtual int64_t get_value() { return value; }
    // A parameter called value would hide the field, and the assignment would then change nothing;
    // the same goes for the other setters that take v.
    virtual void set_value(int64_t v) { value = v; }

    ScriptRuntime::DateTime m_Date;
    Ref<String> m_FormattedValue;
    Ref<String> m_UserID;
    int32_t m_Rank;
    Ref<String> leaderboardID;
    int64_t value;
};

// Holds both the query (id, scopes, range, user filter) and the results (scores, title, local
// score, maximum range). Setting a query field does not clear earlier results.
class Leaderboard final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Leaderboard, ScriptRuntime::Object)
public:
    static constexpr const char* kDefaultID = "Invalid";

    static Ref<Leaderboard> New();
    void Construct();

    virtual Ref<String> ToString();
    virtual Ref<String> get_id() { return id; }
    virtual UserScope get_userScope() { return userScope; }
    virtual Range get_range() { return range; }
    virtual TimeScope get_timeScope() { return timeScope; }
    virtual void set_id(Ref<String> v) { id = std::move(v); }
    virtual void set_userScope(UserScope v) { userScope = v; }
    virtual void set_range(Range v) { range = v; }
    virtual void set_timeScope(TimeScope v) { timeScope = v; }

    void SetLocalUserScore(Ref<Score> score) { m_LocalUserScore = std::move(score); }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    void SetScores(ArrayRef<Ref<Score>> scores) { m_Scores = std::move(scores); }
    void SetTitle(Ref<String> title) { m_Title = std::move(title); }
    // Only these players' scores are asked for when not empty.
    void SetUserFilter(ArrayRef<Ref<String>> userIDs) { m_UserIDs = std::move(userIDs); }
    ArrayRef<Ref<String>> GetUserFilter() { return m_UserIDs; }

    // Construct sets it to false and ToString prints it; the class offers no getter or setter for
    // it.
    bool m_Loading;
    Ref<Score> m_LocalUserScore;
    uint32_t m_MaxRange;
    ArrayRef<Ref<Score>> m_Scores;
    Ref<String> m_Title;
    ArrayRef<Ref<String>> m_UserIDs;
    Ref<String> id;
    UserScope userScope;
    Range range;
    TimeScope timeScope;
};
} // namespace SocialPlatforms
} // namespace OrvexEngine

// Placed outside the namespaces, hence the fully qualified type names. The strings give the script
// assembly, namespace and type name, which must match for scripts to find the enum.
ORVEX_SCRIPT_ENUM(OrvexEngine::SocialPlatforms::UserState, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms",
                  "UserState")
ORVEX_SCRIPT_ENUM(OrvexEngine::SocialPlatforms::UserScope, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms",
                  "UserScope")
ORVEX_SCRIPT_ENUM(OrvexEngine::SocialPlatforms::TimeScope, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms",
                  "TimeScope")
