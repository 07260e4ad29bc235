/*
 * Carries requests to a replaceable game service and brings its answers back as static calls on
 * the script class GameCenterPlatform. Bulk data such as users, scores and achievements is handed
 * to the scripts straight from the service's answer, while most completion calls wait in a queue.
 * GameCenterDeliverCallbacks has to be called regularly: it pumps the service and then runs one
 * queued call. A single state object holds the service, the queue, the banner flag and a cache of
 * achievement progress, which turns away reports that would not raise a percentage. Leaderboards
 * share their load state with the pending answer, so that answer may arrive after their release.
 */
#include "Runtime/Platform/GameCenter.h"

#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "Host/GameService/GameService.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
const char kNamespace[] = "OrvexEngine.SocialPlatforms.GameCenter";

// Keeps the pointer, not the text, of the method name, so the name must outlive the queue; the
// callers here pass string literals. A value of kGameCenterNoArgument means the method is called
// without an argument, so that number cannot itself be sent as one.
struct QueuedCall
{
    const char* method;
    int value;
};

struct GameCenterState
{
    UnavailableGameService unavailable;
    // Not owned: whoever installs a service keeps it alive. The pointer is not null, as it falls
    // back to the unavailable member of this same object, so the state must not be copied or
    // moved.
    GameService* service = &unavailable;
    // Guards the queue alone; the other fields are read and written without it.
    std::recursive_mutex queueMutex;
    std::deque<QueuedCall> queue;
    // Identifier to the percentage the service last knew; absent until the
    // first load.
    std::optional<std::map<std::string, double>> achievementCache;
    bool completionBanner = false;
};

GameCenterState& State()
{
    static GameCenterState state;
    return state;
}

GameService& Service()
{
    // Looked up anew on each call, so code running in a late callback talks to the service
    // installed at that time.
    return *State().service;
}

// Puts off a script call until GameCenterDeliverCallbacks gets to it, in the order queued.
// CallPlatform, in contrast, enters the script before it returns.
void Queue(const char* method, int value = kGameCenterNoArgument)
{
    GameCenterState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.queueMutex);
    state.queue.push_back({method, value});
}

ScriptingClassPtr ScriptClass(const char* name)
{
    return ScriptingClassFromName("OrvexEngine.dll", kNamespace, name);
}

// A static method of GameCenterPlatform; null (with a message) when the
// script side does not have it.
ScriptingMethodPtr PlatformMethod(const char* name)
{
    ScriptingClassPtr klass = ScriptClass("GameCenterPlatform");
    ScriptingMethodPtr method =
        klass != nullptr ? FindMethodWithOptions(klass, name, kScriptingSearchStaticOnly) : nullptr;
    if (method == nullptr)
        ErrorString(std::string("The game service cannot answer: GameCenterPlatform.") + name + " is missing");
    return method;
}

// A missing script method is logged by PlatformMethod and the call dropped, so a caller gets no
// sign of the failure.
void CallPlatform(const char* name, const std::function<void(ScriptingInvocation&)>& arguments = nullptr)
{
    ScriptingMethodPtr method = PlatformMethod(name);
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    if (arguments)
        arguments(invocation);
    invocation.Invoke();
}

void CallPlatformInt(const char* name, int value)
{
    CallPlatform(name, [value](ScriptingInvocation& invocation) { invocation.AddInt(value); });
}

// An instance method of a script object, by name.
void CallObject(ScriptingObjectPtr object, const char* name, const std::function<void(ScriptingInvocation&)>& arguments)
{
    // The search starts from the object's own class and leaves out static methods, the opposite of
    // PlatformMethod.
    ScriptingMethodPtr method =
        FindMethodWithOptions(ScriptingObjectGetClass(object), name, kScriptingSearchInstanceOnly);
    if (method == nullptr)
    {
        ErrorString(std::string("The game service cannot answer: ") + name + " is missing");
        return;
    }
    ScriptingInvocation invocation(method);
    invocation.object = object;
    arguments(invocation);
    invocation.Invoke();
}

// Records of one of the script side's record types, in a script array, filled
// field by field through their offsets.
class RecordArray
{
public:
    RecordArray(const char* className, size_t count)
        : m_Class(ScriptClass(className))
    {
        // Without the script class the array stays null. IsValid has to be checked before an
        // element is addressed or a field set.
        if (m_Class == nullptr)
        {
            ErrorString(std::string("The game service cannot answer: the record type ") + className + " is missing");
            return;
        }
        m_ElementSize = size_t(ScriptingClassGetArrayElementSize(m_Class));
        m_Array = ScriptingArrayNew(m_Class, count);
    }

    bool IsValid() const { return m_Array.Get() != nullptr; }
    ScriptingArrayPtr Array() const { return m_Array.Get(); }
    // Points into the array itself; the index is not checked against the count here.
    void* Element(size_t index) const { return ScriptingArrayElementAddress(m_Array.Get(), index, m_ElementSize); }

    void SetString(size_t index, const char* field, const std::string& text)
    {
        // A field the script type does not have is passed over without a message, and the other
        // fields are still filled.
        if (char* slot = Slot(index, field))
            *reinterpret_cast<ScriptingStringRef*>(slot) = ScriptingStringNew(text.c_str());
    }
    // The width written is that of the argument, not of the field: four bytes here and eight in
    // SetDouble. The setter must therefore match the script field, or its neighbour is
    // overwritten.
    void SetInt(size_t index, const char* field, int32_t value) { Set(index, field, &value, sizeof value); }
    void SetDouble(size_t index, const char* field, double value) { Set(index, field, &value, sizeof value); }

private:
    // Value-type field offsets count the object header the array does not have.
    char* Slot(size_t index, const char* field)
    {
        ScriptingFieldPtr found = ScriptingClassGetField(m_Class, field);
        if (found == nullptr)
            return nullptr;
        // The reported offset includes an object header that array elements lack. If the header
        // were 16 bytes, a field at offset 24 would lie 8 bytes into its element.
        return static_cast<char*>(Element(index)) + ScriptingFieldGetOffset(found) - ScriptRuntime::kObjectHeaderSize;
    }
    void Set(size_t index, const char* field, const void* value, size_t size)
    {
        if (char* slot = Slot(index, field))
            std::memcpy(slot, value, size);
    }

    ScriptingClassPtr m_Class = nullptr;
    size_t m_ElementSize = 0;
    ScriptingArrayRef m_Array;
};

// Only the date part of an answer is logged in this form.
std::string DescribeDate(int64_t seconds)
{
    // Seconds since 1970, broken down as UTC, which is what makes the fixed +0000 true. Zero gives
    // "1970-01-01 00:00:00 +0000", 25 characters, well within the buffer.
    const time_t time = time_t(seconds);
    tm utc;
    gmtime_r(&time, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

// Low and high halves carry a 64-bit score through 32-bit record fields. 5000000000 splits into
// low 705032704 and high 1. The low half can come out negative, as 3000000000 gives -1294967296
// with high 0, so it has to be joined again as unsigned.
int32_t Low32(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value) & 0xFFFFFFFFu));
}

int32_t High32(int64_t value)
{
    // Shifting the unsigned value keeps sign bits from being drawn in; -1 gives -1 in both halves.
    return int32_t(uint32_t(uint64_t(value) >> 32));
}

RecordArray ScoreRecords(const std::vector<GameServiceScore>& scores)
{
    // An empty list asks for an array of length zero, which the callers hand on like a filled one.
    // If the record type is missing, the invalid array is returned and the callers skip the script
    // call.
    RecordArray records("GcScoreData", scores.size());
    if (!records.IsValid())
        return records;
    for (size_t i = 0; i < scores.size(); ++i)
    {
        const GameServiceScore& score = scores[i];
        records.SetString(i, "m_Category", score.category);
        records.SetInt(i, "m_ValueLow", Low32(score.value));
        records.SetInt(i, "m_ValueHigh", High32(score.value));
        records.SetInt(i, "m_Date", int32_t(score.date));
        records.SetString(i, "m_FormattedValue", score.formattedValue);
        records.SetString(i, "m_PlayerID", score.playerID);
        records.SetInt(i, "m_Rank", score.rank);
    }
    return records;
}

void LogScores(const std::vector<GameServiceScore>& scores)
{
    for (size_t i = 0; i < scores.size(); ++i)
        ConsolePrintf("Nr %d: %s - %s - %s\n", int(i), scores[i].playerID.c_str(), scores[i].formattedValue.c_str(),
                      DescribeDate(scores[i].date).c_str());
}

// Friends and other players --------------------------------------------------

void TriggerUsersCallback(bool friends)
{
    // The friends method gets a 1 here whatever led to the call, including an empty or failed
    // load. The 0 comes from GameCenter::LoadFriends, when nobody is signed in.
    if (friends)
        Queue("TriggerFriendsCallbackWrapper", 1);
    else
        Queue("TriggerUsersCallbackWrapper");
}

// Hands over the players one by one. The clear call goes first and tells the script side how many
// will come; the calls after it name their place by index. The completion is queued when the last
// photo request has been answered.
void ProcessUsers(const std::vector<GameServicePlayer>& players, bool friends)
{
    const size_t count = players.size();
    CallPlatformInt(friends ? "ClearFriends" : "ClearUsers", int(count));
    // With no players there is no photo answer to set off the completion, so it is queued here.
    if (count == 0)
    {
        TriggerUsersCallback(friends);
        return;
    }
    // Counted per load: two loads in flight do not finish each other.
    auto answered = std::make_shared<size_t>(0);
    for (size_t i = 0; i < count; ++i)
    {
        // An array of one record serves as the memory for the struct argument, whose address is
        // passed on below.
        RecordArray record("GcUserProfileData", 1);
        if (record.IsValid())
        {
            record.SetString(0, "userName", players[i].alias);
            record.SetString(0, "userID", players[i].playerID);
            record.SetInt(0, "isFriend", players[i].isFriend ? 1 : 0);
            CallPlatform(friends ? "SetFriends" : "SetUser",
                         [&](ScriptingInvocation& invocation)
                         {
                             invocation.AddStruct(record.Element(0));
                             invocation.AddInt(int(i));
                         });
        }
        // Asked for even when no record could be built; otherwise the answers would fall short of
        // the count and the load would not complete. The callback captures the index and count by
        // value, because the player list belongs to the service's answer.
        Service().LoadPhoto(players[i].playerID,
                            [i, count, answered, friends](const GameServiceImage&, const std::string&)
                            {
                                CallPlatform(friends ? "SetFriendImage" : "SetUserImage",
                                             [i](ScriptingInvocation& invocation)
                                             {
                                                 invocation.AddObject(nullptr);
                                                 invocation.AddInt(int(i));
                                             });
                                // Failed photos count as well. With three players the third
                                // answer, in whatever order they come, raises the counter to 3 and
                                // queues the completion.
                                if (++*answered == count)
                                    TriggerUsersCallback(friends);
                            });
    }
}

void LoadUsers(const std::vector<std::string>* playerIDs, bool friends)
{
    // Null stands for a list that could not be loaded, as LoadFriends passes it, and is answered
    // just like an empty one.
    if (playerIDs == nullptr || playerIDs->empty())
    {
        TriggerUsersCallback(friends);
        return;
    }
    Service().LoadPlayers(*playerIDs,
                          [friends](const std::vector<GameServicePlayer>& players, const std::string& error)
                          {
                              if (!error.empty())
                                  TriggerUsersCallback(friends);
                              else
                                  ProcessUsers(players, friends);
                          });
}

// Achievements ---------------------------------------------------------------

void BuildCache(const std::vector<GameServiceAchievement>& achievements)
{
    std::map<std::string, double> cache;
    for (const GameServiceAchievement& achievement : achievements)
        cache[achievement.identifier] = achievement.percentComplete;
    // Replaces the whole cache, so identifiers missing from the latest load are forgotten. From
    // here on, later progress reports skip the load.
    State().achievementCache = std::move(cache);
}

void ReportProgressWithCache(const std::string& identifier, double progress)
{
    // The cache must exist, since an empty optional may not be dereferenced; both calls come after
    // a check or a build.
    std::map<std::string, double>& cache = *State().achievementCache;
    auto it = cache.find(identifier);
    bool report = true;
    if (it != cache.end())
    {
        // With 40 cached, a report of 40 is refused, while 55 is stored and sent. Once 100 is
        // reached nothing more goes out. The new value is stored before the service answers, so a
        // repeated 55 is refused even while the first is on its way.
        if (it->second >= 100.0 || it->second >= progress)
            report = false;
        else
            it->second = progress;
    }
    else
        cache[identifier] = progress;
    if (!report)
    {
        // The script cannot tell a refused report from a failed one: both are answered with 0.
        Queue("ProgressCallbackWrapper", 0);
        return;
    }
    Service().ReportAchievement(identifier, progress, State().completionBanner,
                                [](const std::string& error)
                                { Queue("ProgressCallbackWrapper", error.empty() ? 1 : 0); });
}
} // namespace

void SetGameService(GameService* service)
{
    GameCenterState& state = State();
    // Null goes back to the unavailable service. The previous one is not deleted.
    state.service = service != nullptr ? service : &state.unavailable;
    // Cached percentages and waiting answers came from the previous service, so none of them is
    // carried over to the new one.
    state.achievementCache.reset();
    state.completionBanner = false;
    std::lock_guard<std::recursive_mutex> lock(state.queueMutex);
    state.queue.clear();
}

GameService& GetGameService()
{
    return Service();
}

GameCenter& GetGameCenter()
{
    static GameCenter gameCenter;
    return gameCenter;
}

bool GameCenter::IsAvailable() const
{
    return Service().IsAvailable();
}

void GameCenter::Authenticate()
{
    // The two answers known at once reach the script before this method returns. The outcome of a
    // real sign-in is queued instead.
    if (!IsAvailable())
    {
        CallPlatformInt("AuthenticateCallbackWrapper", 0);
        return;
    }
    if (IsAuthenticated())
    {
        CallPlatformInt("AuthenticateCallbackWrapper", 1);
        return;
    }
    Service().Authenticate(
        [](const std::string&)
        {
            // The error text is not consulted; what counts is whether the service reports a
            // signed-in player after the attempt.
            if (!Service().IsAuthenticated())
            {
                Queue("AuthenticateCallbackWrapper", 0);
                return;
            }
            // Success is held back until the photo request has been answered, and a failed photo
            // still gives 1.
            Service().LoadPhoto(Service().GetLocalPlayer().playerID, [](const GameServiceImage&, const std::string&)
                                { Queue("AuthenticateCallbackWrapper", 1); });
        });
}

bool GameCenter::IsAuthenticated() const
{
    return IsAvailable() && Service().IsAuthenticated();
}

std::string GameCenter::GetUserName() const
{
    // Tests availability, not sign-in, so an available service is asked for its local player even
    // before authentication. The same holds for the user ID and the age check.
    return IsAvailable() ? Service().GetLocalPlayer().alias : std::string();
}

std::string GameCenter::GetUserID() const
{
    return IsAvailable() ? Service().GetLocalPlayer().playerID : std::string();
}

bool GameCenter::IsUnderage() const
{
    return IsAvailable() && Service().IsUnderage();
}

ScriptingObjectRef GameCenter::GetUserImage()
{
    return ScriptingObjectRef();
}

void GameCenter::LoadFriends()
{
    if (!IsAuthenticated())
    {
        CallPlatformInt("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    // The pointer to the IDs is good during this callback alone, and LoadUsers uses it before
    // returning.
    Service().LoadFriendIDs([](const std::vector<std::string>& ids, const std::string& error)
                            { LoadUsers(error.empty() ? &ids : nullptr, true); });
}

void GameCenterLoadUsers(const std::vector<std::string>& playerIDs)
{
    LoadUsers(&playerIDs, false);
}

void GameCenterLoadAchievementDescriptions()
{
    Service().LoadAchievementDescriptions(
        [](const std::vector<GameServiceAchievementDescription>& descriptions, const std::string& error)
        {
            if (!error.empty())
            {
                ConsolePrintf("Failed to load achievement descriptions %s\n", error.c_str());
                // Both calls are queued, so the list is cleared before its completion arrives, and
                // the pair takes two deliveries.
                Queue("ClearAchievementDescriptions", 0);
                Queue("TriggerAchievementDescriptionCallback");
                return;
            }
            const size_t count = descriptions.size();
            // Called directly, not queued: the descriptions below are also set directly, and a
            // clear arriving later would wipe them out.
            CallPlatformInt("ClearAchievementDescriptions", int(count));
            if (count == 0)
            {
                Queue("TriggerAchievementDescriptionCallback");
                return;
            }
            // Shared by the image callbacks of this one load, which may run after this function
            // has returned.
            auto answered = std::make_shared<size_t>(0);
            for (size_t i = 0; i < count; ++i)
            {
                const GameServiceAchievementDescription& description = descriptions[i];
                RecordArray record("GcAchievementDescriptionData", 1);
                if (record.IsValid())
                {
                    record.SetString(0, "m_Identifier", description.identifier);
                    record.SetString(0, "m_Title", description.title);
                    record.SetString(0, "m_AchievedDescription", description.achievedDescription);
                    record.SetString(0, "m_UnachievedDescription", description.unachievedDescription);
                    record.SetInt(0, "m_Hidden", description.hidden ? 1 : 0);
                    record.SetInt(0, "m_Points", description.maximumPoints);
                    CallPlatform("SetAchievementDescription",
                                 [&](ScriptingInvocation& invocation)
                                 {
                                     invocation.AddStruct(record.Element(0));
                                     invocation.AddInt(int(i));
                                 });
                }
                // Requested whether or not the record was built, so that the number of answers
                // matches the count.
                Service().LoadAchievementImage(
                    description.identifier,
                    [i, count, answered](const GameServiceImage&, const std::string& imageError)
                    {
                        // A failed image leaves out the image call but still counts below, so the
                        // completion is not held up by it.
                        if (imageError.empty())
                            CallPlatform("SetAchievementDescriptionImage",
                                         [i](ScriptingInvocation& invocation)
                                         {
                                             invocation.AddObject(nullptr);
                                             invocation.AddInt(int(i));
                                         });
                        if (++*answered == count)
                            Queue("TriggerAchievementDescriptionCallback");
                    });
            }
        });
}

void GameCenterLoadAchievements()
{
    Service().LoadAchievements(
        [](const std::vector<GameServiceAchievement>& achievements, const std::string& error)
        {
            if (!error.empty())
            {
                ConsolePrintf("Failed to load achievements %s\n", error.c_str());
                // A failed load is answered with an array of no records, so the script is not left
                // waiting. The progress cache stays as it was.
                RecordArray empty("GcAchievementData", 0);
                if (empty.IsValid())
                    CallPlatform("AchievementCallbackWrapper",
                                 [&](ScriptingInvocation& invocation) { invocation.AddArray(empty.Array()); });
                return;
            }
            RecordArray records("GcAchievementData", achievements.size());
            // Does not depend on the script's record type: progress can be cached even when the
            // array could not be made.
            BuildCache(achievements);
            // Validity is part of the loop condition, so without the record type the log lines are
            // skipped along with the fields.
            for (size_t i = 0; i < achievements.size() && records.IsValid(); ++i)
            {
                const GameServiceAchievement& achievement = achievements[i];
                ConsolePrintf("Nr %d: %s - %d - %s\n", int(i), achievement.identifier.c_str(),
                              achievement.completed ? 1 : 0, DescribeDate(achievement.lastReportedDate).c_str());
                records.SetString(i, "m_Identifier", achievement.identifier);
                records.SetDouble(i, "m_PercentCompleted", achievement.percentComplete);
                records.SetInt(i, "m_Completed", achievement.completed ? 1 : 0);
                records.SetInt(i, "m_Hidden", achievement.hidden ? 1 : 0);
                records.SetInt(i, "m_LastReportedDate", int32_t(achievement.lastReportedDate));
            }
            if (records.IsValid())
                CallPlatform("AchievementCallbackWrapper",
                             [&](ScriptingInvocation& invocation) { invocation.AddArray(records.Array()); });
        });
}

void GameCenterReportProgress(const std::string& identifier, double progress)
{
    if (State().achievementCache)
    {
        ReportProgressWithCache(identifier, progress);
        return;
    }
    // The first report fetches what the service already knows, so that it can be compared like
    // later ones. Identifier and progress are captured by copy, since the caller's string may be
    // gone when the answer comes.
    Service().LoadAchievements(
        [identifier, progress](const std::vector<GameServiceAchievement>& achievements, const std::string& error)
        {
            // A report that cannot start is still answered, so nobody waits for ever.
            if (!error.empty())
            {
                Queue("ProgressCallbackWrapper", 0);
                return;
            }
            // Two early reports can both start a load. If the first answer stored 30 for an
            // achievement, rebuilding from the second would put back the older figure, so a cache
            // that exists is kept.
            if (!State().achievementCache)
                BuildCache(achievements);
            ReportProgressWithCache(identifier, progress);
        });
}

void GameCenterReportScore(int64_t score, const std::string& category)
{
    Service().ReportScore(category, score,
                          [](const std::string& error) { Queue("ScoreCallbackWrapper", error.empty() ? 1 : 0); });
}

void GameCenterLoadScores(const std::string& category)
{
    GameServiceScoreRequest request;
    request.category = category;
    request.timeScope = kGameServiceAllTime;
    // Asks for a single entry, starting at rank 1, over all time.
    request.rangeFrom = 1;
    request.rangeCount = 1;
    Service().LoadScores(request,
                         [](const GameServiceScoreResult& result, const std::string& error)
                         {
                             if (!error.empty())
                                 ConsolePrintf("Failed to load scores %s\n", error.c_str());
                             else
                                 LogScores(result.scores);
                             // On an error the script gets an array without scores, so a failed
                             // load and an empty board look the same to it.
                             RecordArray records =
                                 ScoreRecords(error.empty() ? result.scores : std::vector<GameServiceScore>());
                             if (records.IsValid())
                                 CallPlatform("ScoreLoaderCallbackWrapper", [&](ScriptingInvocation& invocation)
                                              { invocation.AddArray(records.Array()); });
                         });
}

void GameCenterShowAchievementsUI()
{
    if (!Service().ShowAchievementsScreen())
        WarningString("The game service has no achievements screen to show here.");
}

void GameCenterShowLeaderboardUI()
{
    GameCenterShowSpecificLeaderboardUI(std::string(), kGameServiceAllTime);
}

void GameCenterShowSpecificLeaderboardUI(const std::string& category, int timeScope)
{
    if (!Service().ShowLeaderboardScreen(category, timeScope))
        WarningString("The game service has no leaderboard screen to show here.");
}

void GameCenterResetAllAchievements()
{
    Service().ResetAchievements(
        [](const std::string& error)
        {
            // The service forgot every achievement: so do we, or reports below the
            // old progress would be refused until the next load.
            if (error.empty())
                State().achievementCache.reset();
            // Queued after the cache is dropped, so a script that reports again from this callback
            // is checked against fresh data.
            Queue("TriggerResetAchievementCallback", error.empty() ? 1 : 0);
        });
}

void GameCenterSetShowCompletionBanner(bool show)
{
    // Read at the moment a report is sent, so a change also affects a report still waiting for its
    // first load. SetGameService turns it off again.
    State().completionBanner = show;
}

// Leaderboards ---------------------------------------------------------------

struct GameCenterLeaderboard::LoadState
{
    GameServiceScoreRequest request;
    // A weak handle to the script's leaderboard; 0 means none is set.
    ScriptingGCHandle receiver = 0;
    bool loading = false;
    // Set by Release and read by an answer that is still on its way.
    bool released = false;

    // Runs when the last owner lets go, either the leaderboard or a pending answer, so the handle
    // stays usable until then.
    ~LoadState()
    {
        if (receiver != 0)
            ScriptingGCHandleFree(receiver);
    }
};

GameCenterLeaderboard* GameCenterLeaderboard::Create()
{
    // The caller owns the result and gives it up through Release, which deletes it.
    GameCenterLeaderboard* leaderboard = new GameCenterLeaderboard();
    leaderboard->m_State = std::make_shared<LoadState>();
    return leaderboard;
}

GameCenterLeaderboard* GameCenterLeaderboard::CreateWithPlayerIDs(const std::vector<std::string>& playerIDs)
{
    GameCenterLeaderboard* leaderboard = Create();
    // Kept for the leaderboard's whole life: LoadScores fills in the other request fields and
    // leaves these IDs alone.
    leaderboard->m_State->request.playerIDs = playerIDs;
    return leaderboard;
}

void GameCenterLeaderboard::SetCallback(ScriptingObjectPtr leaderboard)
{
    // The old handle is freed before it is replaced, or it would leak. The new one is weak and
    // does not keep the script object alive, so its target may have been collected by the time
    // scores arrive.
    if (m_State->receiver != 0)
        ScriptingGCHandleFree(m_State->receiver);
    m_State->receiver = leaderboard != nullptr ? ScriptingGCHandleNewWeak(leaderboard) : 0;
}

void GameCenterLeaderboard::LoadScores(const std::string& category, int from, int count, int playerScope, int timeScope)
{
    GameServiceScoreRequest& request = m_State->request;
    request.category = category;
    request.rangeFrom = from;
    request.rangeCount = count;
    request.playerScope = playerScope;
    request.timeScope = timeScope;
    m_State->loading = true;
    // The callback holds the state, not the leaderboard. Release may delete the leaderboard while
    // the load is running, and a captured this would then dangle.
    std::shared_ptr<LoadState> state = m_State;
    Service().LoadScores(
        request,
        [state](const GameServiceScoreResult& result, const std::string& error)
        {
            // Cleared before any script is called, so IsLoading is already false in the methods
            // called below.
            state->loading = false;
            if (!error.empty())
            {
                ConsolePrintf("Failed to load scores %s\n", error.c_str());
                Queue("LeaderboardCallbackWrapper", 0);
                return;
            }
            LogScores(result.scores);
            // Empty in three cases: the leaderboard was released, no callback object was set, or
            // the object has been collected. The scores are then dropped, yet the completion below
            // is still queued with 1.
            ScriptingObjectRef receiver = !state->released && state->receiver != 0
                                              ? ScriptingGCHandleGetTarget(state->receiver)
                                              : ScriptingObjectRef();
            if (receiver)
            {
                RecordArray scores = ScoreRecords(result.scores);
                if (scores.IsValid())
                    CallObject(receiver.Get(), "SetScores",
                               [&](ScriptingInvocation& invocation) { invocation.AddArray(scores.Array()); });
                // The player's own score is optional. It goes through an array of one record,
                // because a struct argument needs an address to be read from.
                if (result.localPlayerScore)
                {
                    RecordArray local = ScoreRecords({*result.localPlayerScore});
                    if (local.IsValid())
                        CallObject(receiver.Get(), "SetLocalScore",
                                   [&](ScriptingInvocation& invocation) { invocation.AddStruct(local.Element(0)); });
                }
                const uint32_t maxRange = result.maxRange;
                CallObject(receiver.Get(), "SetMaxRange",
                           [&](ScriptingInvocation& invocation) { invocation.AddInt(int32_t(maxRange)); });
                CallObject(receiver.Get(), "SetTitle",
                           [&](ScriptingInvocation& invocation) { invocation.AddString(result.title.c_str()); });
            }
            // Queued, while the setters above ran directly, so the script object is filled by the
            // time the completion reaches it.
            Queue("LeaderboardCallbackWrapper", 1);
        });
}

bool GameCenterLeaderboard::IsLoading() const
{
    return m_State->loading;
}

void GameCenterLeaderboard::Release()
{
    // Marked before the delete, because the state can live on in a pending answer, which then
    // leaves the script object alone. The caller must not touch the leaderboard after this.
    m_State->released = true;
    delete this;
}

// Delivery -------------------------------------------------------------------

void GameCenterDeliverCallbacks()
{
    // Pumped before the lock is taken. An answer that arrives here can queue its call and, if
    // nothing is ahead of it, have it delivered in this same pass.
    Service().Pump();
    GameCenterState& state = State();
    // Held while the method runs; a callback that queues takes it again.
    std::lock_guard<std::recursive_mutex> lock(state.queueMutex);
    // At most one call is delivered each time, so three waiting answers take three passes.
    if (state.queue.empty())
        return;
    // Copied and removed before it runs. The script may queue more, or install another service and
    // so clear the queue, without disturbing the call in progress.
    const QueuedCall call = state.queue.front();
    state.queue.pop_front();
    if (call.method == nullptr)
        return;
    if (call.value == kGameCenterNoArgument)
        CallPlatform(call.method);
    else
        CallPlatformInt(call.method, call.value);
}

size_t GameCenterQueuedCallbackCount()
{
    GameCenterState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.queueMutex);
    return state.queue.size();
}
