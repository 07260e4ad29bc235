#pragma once

// OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform: the engine's
// social platform. Every request goes to the game-service layer
// (Runtime/Platform/GameCenter.h) and returns at once; the answer comes later
// when the layer calls the static entry points below by name, which fill the
// caches and data objects and call the script's callback. One pending
// callback per kind of request: a new request of a kind replaces the older
// one's callback, so only the latest caller is answered.
//
// GcLeaderboard is one leaderboard request with its native half.

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/SocialPlatforms/GameCenterRecords.h"

namespace OrvexEngine
{
namespace SocialPlatforms
{
namespace GameCenter
{
typedef ScriptRuntime::Action<bool> BoolCallback;
typedef ScriptRuntime::Action<ArrayRef<Ref<AchievementDescription>>> AchievementDescriptionsCallback;
typedef ScriptRuntime::Action<ArrayRef<Ref<Achievement>>> AchievementsCallback;
typedef ScriptRuntime::Action<ArrayRef<Ref<Score>>> ScoresCallback;
typedef ScriptRuntime::Action<ArrayRef<Ref<UserProfile>>> UserProfilesCallback;

class GcLeaderboard final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GcLeaderboard, ScriptRuntime::Object)
public:
    static Ref<GcLeaderboard> New(Ref<Leaderboard> board);
    // The finaliser disposes.
    ~GcLeaderboard() override;

    // Entry points of the layer; nothing happens without a board.
    void SetScores(ArrayRef<GcScoreData> scoreDatas);
    void SetLocalScore(GcScoreData scoreData);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(Ref<String> title);

    // This request's board, by identity.
    bool Contains(Ref<Leaderboard> board);
    bool Loading();
    void Dispose();
    void Internal_LoadScores(Ref<String> category, int32_t from, int32_t count, int32_t playerScope, int32_t timeScope);
    void Internal_LoadScoresWithUsers(Ref<String> category, int32_t timeScope, ArrayRef<Ref<String>> userIDs);

    void* m_InternalLeaderboard; // the layer's GameCenterLeaderboard
    Ref<Leaderboard> m_GenericLeaderboard;
};

class GameCenterPlatform final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(GameCenterPlatform, ScriptRuntime::Object)
public:
    static Ref<GameCenterPlatform> New() { return ScriptRuntime::New<GameCenterPlatform>(); }

    // Operations for scripts. The checked ones answer at once (false or an
    // empty array) without asking the service while nobody is authenticated.
    void Authenticate(Ref<LocalUser> user, Ref<BoolCallback> callback);
    void LoadFriends(Ref<LocalUser> user, Ref<BoolCallback> callback);
    Ref<LocalUser> get_localUser();
    void LoadAchievementDescriptions(Ref<AchievementDescriptionsCallback> callback);
    void ReportProgress(Ref<String> id, double progress, Ref<BoolCallback> callback);
    void LoadAchievements(Ref<AchievementsCallback> callback);
    void ReportScore(int64_t score, Ref<String> board, Ref<BoolCallback> callback);
    void LoadScores(Ref<String> category, Ref<ScoresCallback> callback);
    void LoadScores(Ref<Leaderboard> board, Ref<BoolCallback> callback);
    // The state of the oldest request for the board; false when none.
    bool GetLoading(Ref<Leaderboard> board);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    void LoadUsers(ArrayRef<Ref<String>> userIds, Ref<UserProfilesCallback> callback);
    Ref<Leaderboard> CreateLeaderboard();
    Ref<Achievement> CreateAchievement();
    static void ResetAllAchievements(Ref<BoolCallback> callback);
    static void ShowDefaultAchievementCompletionBanner(bool value);
    static void ShowLeaderboardUI(Ref<String> leaderboardID, TimeScope timeScope);

    // Entry points, called by name by the layer.
    static void AuthenticateCallbackWrapper(int32_t result);
    static void ClearFriends(int32_t size);
    static void ClearUsers(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t number);
    static void SetUser(GcUserProfileData data, int32_t number);
    static void SetFriendImage(Ref<ScriptRuntime::Object> texture, int32_t number);
    static void SetUserImage(Ref<ScriptRuntime::Object> texture, int32_t number);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void TriggerUsersCallbackWrapper();
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t number);
    static void SetAchievementDescriptionImage(Ref<ScriptRuntime::Object> texture, int32_t number);
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(ArrayRef<GcAchievementData> result);
    static void ProgressCallbackWrapper(bool success);
    static void ScoreCallbackWrapper(bool success);
    static void ScoreLoaderCallbackWrapper(ArrayRef<GcScoreData> result);
    static void LeaderboardCallbackWrapper(bool success);
    static void TriggerResetAchievementCallback(bool result);

    // The internal calls.
    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    static Ref<String> Internal_UserName();
    static Ref<String> Internal_UserID();
    static bool Internal_Underage();
    static Ref<ScriptRuntime::Object> Internal_UserImage();
    static void Internal_LoadFriends();
    static void Internal_LoadAchievementDescriptions();
    static void Internal_LoadAchievements();
    static void Internal_ReportProgress(Ref<String> id, double progress);
    static void Internal_ReportScore(int64_t score, Ref<String> category);
    static void Internal_LoadScores(Ref<String> category);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(ArrayRef<Ref<String>> userIds);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowSpecificLeaderboardUI(Ref<String> leaderboardID, int32_t timeScope);

    static bool VerifyAuthentication();
    static void PopulateLocalUser();

    static inline Ref<BoolCallback> s_AuthenticateCallback;
    static inline Ref<BoolCallback> s_FriendsCallback;
    static inline Ref<AchievementDescriptionsCallback> s_AchievementDescriptionLoaderCallback;
    static inline Ref<AchievementsCallback> s_AchievementLoaderCallback;
    static inline Ref<BoolCallback> s_ProgressCallback;
    static inline Ref<BoolCallback> s_ScoreCallback;
    static inline Ref<ScoresCallback> s_ScoreLoaderCallback;
    static inline Ref<BoolCallback> s_LeaderboardCallback;
    static inline Ref<UserProfilesCallback> s_UsersCallback;
    static inline ArrayRef<Ref<AchievementDescription>> s_adCache;
    static inline ArrayRef<Ref<UserProfile>> s_friends;
    static inline ArrayRef<Ref<UserProfile>> s_users;
    static inline Ref<BoolCallback> s_ResetAchievements;
    static inline Ref<LocalUser> m_LocalUser;
    static inline Ref<ScriptRuntime::List<Ref<GcLeaderboard>>> m_GcBoards;

    // The static initialiser's values; also forgets every pending callback
    // and the local user (tests, a new session).
    static void ResetStatics();
};
} // namespace GameCenter
} // namespace SocialPlatforms
} // namespace OrvexEngine
