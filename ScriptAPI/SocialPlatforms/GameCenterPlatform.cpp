/*
 * Connects scripts to Game Center in both directions. An operation called by a script stores its
 * callback in a static slot and calls an Internal_ method, which goes through an InternalCallSlot
 * to a static function that calls the engine's native service. Answers come back through the
 * private wrapper methods, which turn native data into script objects and invoke the stored
 * callback. GcLeaderboard ties a script Leaderboard to the native board that loads its scores. The
 * static slots and arrays are shared by all requests, so an entry point must run InitializeStatics
 * before it touches them.
 */
#include "ScriptAPI/SocialPlatforms/GameCenterPlatform.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include <mutex>

#include "Runtime/Platform/GameCenter.h"
#include "ScriptAPI/Debug.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine::SocialPlatforms::GameCenter
{
ORVEX_SCRIPT_CLASS(GcLeaderboard, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms.GameCenter", "GcLeaderboard")
{
    using SR::FieldAttr::Private;
    c.Attributes(SR::ClassAttr::Sealed);
    // A native pointer that this class must release itself, in Dispose, before a new load or in
    // the destructor. The field after it refers to the script board that receives the results.
    c.Field("m_InternalLeaderboard", &GcLeaderboard::m_InternalLeaderboard, Private);
    c.Field("m_GenericLeaderboard", &GcLeaderboard::m_GenericLeaderboard, Private);
    c.Method<&GcLeaderboard::SetScores>("SetScores");
    c.Method<&GcLeaderboard::SetLocalScore>("SetLocalScore");
    c.Method<&GcLeaderboard::SetMaxRange>("SetMaxRange");
    c.Method<&GcLeaderboard::SetTitle>("SetTitle");
    c.Method<&GcLeaderboard::Contains>("Contains");
    c.Method<&GcLeaderboard::Loading>("Loading");
    c.Method<&GcLeaderboard::Dispose>("Dispose");
    c.Method<&GcLeaderboard::Internal_LoadScores>("Internal_LoadScores", SR::MethodAttr::Private);
    c.Method<&GcLeaderboard::Internal_LoadScoresWithUsers>("Internal_LoadScoresWithUsers", SR::MethodAttr::Private);
}

ORVEX_SCRIPT_CLASS(GameCenterPlatform, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms.GameCenter",
                   "GameCenterPlatform")
{
    using G = GameCenterPlatform;
    using SR::FieldAttr::Private;
    c.Attributes(SR::ClassAttr::Sealed);
    // There is one slot for each kind of request. A second request of the same kind replaces the
    // callback of the first, and an answer that arrives after that goes to the new callback.
    c.StaticField("s_AuthenticateCallback", &G::s_AuthenticateCallback, Private);
    c.StaticField("s_FriendsCallback", &G::s_FriendsCallback, Private);
    c.StaticField("s_AchievementDescriptionLoaderCallback", &G::s_AchievementDescriptionLoaderCallback, Private);
    c.StaticField("s_AchievementLoaderCallback", &G::s_AchievementLoaderCallback, Private);
    c.StaticField("s_ProgressCallback", &G::s_ProgressCallback, Private);
    c.StaticField("s_ScoreCallback", &G::s_ScoreCallback, Private);
    c.StaticField("s_ScoreLoaderCallback", &G::s_ScoreLoaderCallback, Private);
    c.StaticField("s_LeaderboardCallback", &G::s_LeaderboardCallback, Private);
    c.StaticField("s_UsersCallback", &G::s_UsersCallback, Private);
    // These three arrays are sized by a Clear method, filled one entry per call and handed to the
    // script by a Trigger method.
    c.StaticField("s_adCache", &G::s_adCache, Private);
    c.StaticField("s_friends", &G::s_friends, Private);
    c.StaticField("s_users", &G::s_users, Private);
    c.StaticField("s_ResetAchievements", &G::s_ResetAchievements, Private);
    // Static in spite of the m_ prefix: all instances of the platform share one local user and one
    // list of leaderboard requests.
    c.StaticField("m_LocalUser", &G::m_LocalUser, Private);
    c.StaticField("m_GcBoards", &G::m_GcBoards, Private);

    c.Method<&G::Authenticate>("Authenticate");
    c.Method<&G::LoadFriends>("LoadFriends");
    c.Method<&G::get_localUser>("get_localUser");
    c.Method<&G::LoadAchievementDescriptions>("LoadAchievementDescriptions");
    c.Method<&G::ReportProgress>("ReportProgress");
    c.Method<&G::LoadAchievements>("LoadAchievements");
    c.Method<&G::ReportScore>("ReportScore");
    // LoadScores is overloaded, so its bare name is ambiguous here and the cast picks the
    // overload. Both are registered under one script name and differ by their parameter types.
    c.Method<static_cast<void (G::*)(Ref<SR::String>, Ref<ScoresCallback>)>(&G::LoadScores)>("LoadScores");
    c.Method<static_cast<void (G::*)(Ref<Leaderboard>, Ref<BoolCallback>)>(&G::LoadScores)>("LoadScores");
    c.Method<&G::GetLoading>("GetLoading");
    c.Method<&G::ShowAchievementsUI>("ShowAchievementsUI");
    c.Method<static_cast<void (G::*)()>(&G::ShowLeaderboardUI)>("ShowLeaderboardUI");
    c.Method<&G::LoadUsers>("LoadUsers");
    c.Method<&G::CreateLeaderboard>("CreateLeaderboard");
    c.Method<&G::CreateAchievement>("CreateAchievement");
    c.Method<&G::ResetAllAchievements>("ResetAllAchievements");
    c.Method<&G::ShowDefaultAchievementCompletionBanner>("ShowDefaultAchievementCompletionBanner");
    // This overload is static, hence the plain function pointer type in the cast where the
    // instance overload above needs a member pointer.
    c.Method<static_cast<void (*)(Ref<SR::String>, TimeScope)>(&G::ShowLeaderboardUI)>("ShowLeaderboardUI");

    // The ways in for answers. They are private to scripts but still registered, so that they can
    // be found by name; renaming one means changing its string and whoever looks it up.
    c.Method<&G::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper", SR::MethodAttr::Private);
    c.Method<&G::ClearFriends>("ClearFriends", SR::MethodAttr::Private);
    c.Method<&G::ClearUsers>("ClearUsers", SR::MethodAttr::Private);
    c.Method<&G::SetFriends>("SetFriends", SR::MethodAttr::Private);
    c.Method<&G::SetUser>("SetUser", SR::MethodAttr::Private);
    c.Method<&G::SetFriendImage>("SetFriendImage", SR::MethodAttr::Private);
    c.Method<&G::SetUserImage>("SetUserImage", SR::MethodAttr::Private);
    c.Method<&G::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper", SR::MethodAttr::Private);
    c.Method<&G::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper", SR::MethodAttr::Private);
    c.Method<&G::ClearAchievementDescriptions>("ClearAchievementDescriptions", SR::MethodAttr::Private);
    c.Method<&G::SetAchievementDescription>("SetAchievementDescription", SR::MethodAttr::Private);
    c.Method<&G::SetAchievementDescriptionImage>("SetAchievementDescriptionImage", SR::MethodAttr::Private);
    c.Method<&G::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback",
                                                        SR::MethodAttr::Private);
    c.Method<&G::AchievementCallbackWrapper>("AchievementCallbackWrapper", SR::MethodAttr::Private);
    c.Method<&G::ProgressCallbackWrapper>("ProgressCallbackWrapper", SR::MethodAttr::Private);
    c.Method<&G::ScoreCallbackWrapper>("ScoreCallbackWrapper", SR::MethodAttr::Private);
    c.Method<&G::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper", SR::MethodAttr::Private);
    c.Method<&G::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper", SR::MethodAttr::Private);
    c.Method<&G::TriggerResetAchievementCallback>("TriggerResetAchievementCallback", SR::MethodAttr::Private);

    // The script-visible side of the internal calls. Their names must agree with the strings in
    // the tables at the end.
    c.Method<&G::Internal_Authenticate>("Internal_Authenticate", SR::MethodAttr::Private);
    c.Method<&G::Internal_Authenticated>("Internal_Authenticated", SR::MethodAttr::Private);
    c.Method<&G::Internal_UserName>("Internal_UserName", SR::MethodAttr::Private);
    c.Method<&G::Internal_UserID>("Internal_UserID", SR::MethodAttr::Private);
    c.Method<&G::Internal_Underage>("Internal_Underage", SR::MethodAttr::Private);
    c.Method<&G::Internal_UserImage>("Internal_UserImage", SR::MethodAttr::Private);
    c.Method<&G::Internal_LoadFriends>("Internal_LoadFriends", SR::MethodAttr::Private);
    c.Method<&G::Internal_LoadAchievementDescriptions>("Internal_LoadAchievementDescriptions", SR::MethodAttr::Private);
    c.Method<&G::Internal_LoadAchievements>("Internal_LoadAchievements", SR::MethodAttr::Private);
    c.Method<&G::Internal_ReportProgress>("Internal_ReportProgress", SR::MethodAttr::Private);
    c.Method<&G::Internal_ReportScore>("Internal_ReportScore", SR::MethodAttr::Private);
    c.Method<&G::Internal_LoadScores>("Internal_LoadScores", SR::MethodAttr::Private);
    c.Method<&G::Internal_ShowAchievementsUI>("Internal_ShowAchievementsUI", SR::MethodAttr::Private);
    c.Method<&G::Internal_ShowLeaderboardUI>("Internal_ShowLeaderboardUI", SR::MethodAttr::Private);
    c.Method<&G::Internal_LoadUsers>("Internal_LoadUsers", SR::MethodAttr::Private);
    c.Method<&G::Internal_ResetAllAchievements>("Internal_ResetAllAchievements", SR::MethodAttr::Private);
    c.Method<&G::Internal_ShowDefaultAchievementBanner>("Internal_ShowDefaultAchievementBanner",
                                                        SR::MethodAttr::Private);
    c.Method<&G::Internal_ShowSpecificLeaderboardUI>("Internal_ShowSpecificLeaderboardUI", SR::MethodAttr::Private);
}

} // namespace OrvexEngine::SocialPlatforms::GameCenter

namespace OrvexEngine
{
namespace SocialPlatforms
{
namespace GameCenter
{
namespace
{
// These texts are logged and not thrown. The script learns of the failure from the false or the
// empty array its callback receives.
const char kNotAuthenticatedText[] = "The local user must be authenticated before this call.";
const char kEmptyDescriptionsText[] = "No achievement descriptions were returned.";
const char kNoAchievementsText[] = "No achievements were returned.";

Ref<String> GameCenterPlatformText(const std::string& utf8)
{
    return String::FromUtf8(utf8);
}

void Log(const std::string& message)
{
    Debug::Log(GameCenterPlatformText(message));
}

// A null array gives an empty list. Null ids are kept as empty strings and not dropped, so
// positions and count stay those of the script's array.
std::vector<std::string> Strings(const ArrayRef<Ref<String>>& array)
{
    std::vector<std::string> strings;
    const size_t length = array ? array.Length() : 0;
    for (size_t i = 0; i < length; ++i)
        strings.push_back(ScriptRuntime::ToUtf8(array[i])); // a null id becomes an empty one
    return strings;
}

// Keeps the array (and what it holds) when it already has the size.
void SafeClearArray(ArrayRef<Ref<UserProfile>>& array, int32_t size)
{
    // The length is compared as a signed number, so a negative size matches no array: -1 gives a
    // new array of length 0, where a direct cast to size_t would ask for an enormous one. When the
    // length already matches, old entries stay until they are overwritten.
    if (!array || int32_t(array.Length()) != size)
        array = ArrayRef<Ref<UserProfile>>::New(size_t(size < 0 ? 0 : size));
}

void SafeSetUserImage(ArrayRef<Ref<UserProfile>>& array, Ref<ScriptRuntime::Object> texture, int32_t number)
{
    const int32_t length = array ? int32_t(array.Length()) : 0;
    // A null array counts as length 0, so any number is reported as outside it. Testing for a
    // negative number first matters because the cast to size_t below would turn -1 into the
    // largest index.
    if (number < 0 || number >= length)
    {
        Log("Picture number " + std::to_string(number) + " is outside the user profile array of " +
            std::to_string(length) + ".");
        return;
    }
    // A picture for an entry that has no profile yet is dropped without a message, so the profile
    // has to be set before its image.
    if (array[size_t(number)])
        array[size_t(number)]->SetImage(std::move(texture));
}

::GameCenterLeaderboard* GameCenterPlatformNative(void* pointer)
{
    return static_cast<::GameCenterLeaderboard*>(pointer);
}

void InitializeStatics()
{
    static std::once_flag once;
    // call_once lets one thread run the reset while others that arrive meanwhile wait for it.
    // Should the reset throw, the flag stays unset and the next call tries again.
    std::call_once(once, [] { GameCenterPlatform::ResetStatics(); });
}
} // namespace

// GcLeaderboard --------------------------------------------------------------

Ref<GcLeaderboard> GcLeaderboard::New(Ref<Leaderboard> board)
{
    Ref<GcLeaderboard> request = ScriptRuntime::New<GcLeaderboard>();
    // The request holds its own reference to the board, which Contains later compares and the
    // setters write to.
    request->m_GenericLeaderboard = std::move(board);
    return request;
}

GcLeaderboard::~GcLeaderboard()
{
    // The finaliser releases the native board itself: it must not throw.
    if (m_InternalLeaderboard != nullptr)
        GameCenterPlatformNative(m_InternalLeaderboard)->Release();
    // Each place that releases the native board also clears the pointer, so a Dispose followed by
    // the destructor releases it once.
    m_InternalLeaderboard = nullptr;
}

void GcLeaderboard::SetScores(ArrayRef<GcScoreData> scoreDatas)
{
    // Without a script board there is nobody to receive the scores, and nothing is converted. The
    // other setters below follow the same rule.
    if (!m_GenericLeaderboard)
        return;
    // A null array is treated as no scores, and the board then receives an empty array in place of
    // its former scores.
    const size_t length = scoreDatas ? scoreDatas.Length() : 0;
    ArrayRef<Ref<Score>> scores = ArrayRef<Ref<Score>>::New(length);
    for (size_t i = 0; i < length; ++i)
        scores[i] = scoreDatas[i].ToScore();
    m_GenericLeaderboard->SetScores(scores);
}

void GcLeaderboard::SetLocalScore(GcScoreData scoreData)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetLocalUserScore(scoreData.ToScore());
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(Ref<String> title)
{
    if (m_GenericLeaderboard)
        m_GenericLeaderboard->SetTitle(std::move(title));
}

bool GcLeaderboard::Contains(Ref<Leaderboard> board)
{
    // Compares object identity and not ids: two Leaderboard objects with the same id belong to
    // different requests.
    return m_GenericLeaderboard.Get() == board.Get();
}

static bool GcLeaderboard_Loading(GcLeaderboard* self)
{
    // A request without a native board, for example after Dispose, counts as not loading.
    return self->m_InternalLeaderboard != nullptr && GameCenterPlatformNative(self->m_InternalLeaderboard)->IsLoading();
}

static void GcLeaderboard_Dispose(GcLeaderboard* self)
{
    // May be called repeatedly: after the first call the pointer is null and nothing is released
    // again. The load functions below rely on this to drop the board of an earlier load.
    if (self->m_InternalLeaderboard != nullptr)
        GameCenterPlatformNative(self->m_InternalLeaderboard)->Release();
    self->m_InternalLeaderboard = nullptr;
}

static void GcLeaderboard_Internal_LoadScores(GcLeaderboard* self, Ref<String> category, int32_t from, int32_t count,
                                              int32_t playerScope, int32_t timeScope)
{
    // A request object can be loaded again, so the native board of the last load is released
    // before its pointer is overwritten; otherwise it would leak.
    GcLeaderboard_Dispose(self);
    ::GameCenterLeaderboard* native = ::GameCenterLeaderboard::Create();
    // The receiver and the pointer are both in place before the load starts, so an answer that
    // comes during LoadScores finds its request, and Loading already asks the new board.
    native->SetCallback(self);
    self->m_InternalLeaderboard = native;
    native->LoadScores(ScriptRuntime::ToUtf8(category), from, count, playerScope, timeScope);
}

static void GcLeaderboard_Internal_LoadScoresWithUsers(GcLeaderboard* self, Ref<String> category, int32_t timeScope,
                                                       ArrayRef<Ref<String>> userIDs)
{
    // The same steps as for a load without a filter, but the native board is created from the list
    // of player ids.
    GcLeaderboard_Dispose(self);
    ::GameCenterLeaderboard* native = ::GameCenterLeaderboard::CreateWithPlayerIDs(Strings(userIDs));
    native->SetCallback(self);
    self->m_InternalLeaderboard = native;
    // Passes 1, 10 and 0 where the unfiltered load passes from, count and playerScope, so the
    // range and the user scope of the script board play no part in a filtered load.
    native->LoadScores(ScriptRuntime::ToUtf8(category), 1, 10, 0, timeScope);
}

// GameCenterPlatform: operations for scripts ---------------------------------

void GameCenterPlatform::ResetStatics()
{
    // With the callbacks back at null, an answer to an earlier request is dropped by the null
    // checks in the wrappers.
    s_AuthenticateCallback = nullptr;
    s_FriendsCallback = nullptr;
    s_AchievementDescriptionLoaderCallback = nullptr;
    s_AchievementLoaderCallback = nullptr;
    s_ProgressCallback = nullptr;
    s_ScoreCallback = nullptr;
    s_ScoreLoaderCallback = nullptr;
    s_LeaderboardCallback = nullptr;
    s_UsersCallback = nullptr;
    s_ResetAchievements = nullptr;
    m_LocalUser = nullptr;
    // The arrays start empty and not null, so a trigger that comes before any data still has an
    // array to hand out.
    s_adCache = ArrayRef<Ref<AchievementDescription>>::New(0);
    s_friends = ArrayRef<Ref<UserProfile>>::New(0);
    s_users = ArrayRef<Ref<UserProfile>>::New(0);
    // The list must exist from here on, because LoadScores adds to it and GetLoading counts it
    // without a null check.
    m_GcBoards = ScriptRuntime::New<ScriptRuntime::List<Ref<GcLeaderboard>>>();
}

// The local user, made on first use; filled in while it still has the
// default id and the player is authenticated.
Ref<LocalUser> LocalUserInstance()
{
    // The object is kept from then on, so a script that holds on to the local user sees the data
    // filled in later.
    if (!GameCenterPlatform::m_LocalUser)
        GameCenterPlatform::m_LocalUser = LocalUser::New();
    // The id serves as the mark for "not filled yet". Once PopulateLocalUser has stored a real id,
    // this test fails and later calls skip the five property reads; until then each use tries
    // again, which also covers a player who signs in late.
    if (GameCenterPlatform::Internal_Authenticated() &&
        ScriptRuntime::ToUtf8(GameCenterPlatform::m_LocalUser->get_id()) == UserProfile::kDefaultID)
        GameCenterPlatform::PopulateLocalUser();
    return GameCenterPlatform::m_LocalUser;
}

bool GameCenterPlatform::VerifyAuthentication()
{
    // Comes first because the next line reads m_LocalUser. Operations that begin with this check
    // therefore need no InitializeStatics of their own.
    InitializeStatics();
    // Looks at the flag stored in the local user, which PopulateLocalUser sets, and not at the
    // platform directly.
    if (LocalUserInstance()->get_authenticated())
        return true;
    Log(kNotAuthenticatedText);
    return false;
}

void GameCenterPlatform::PopulateLocalUser()
{
    // Writes through m_LocalUser, so the object must exist by now. Each value is fetched by its
    // own internal call.
    m_LocalUser->SetAuthenticated(Internal_Authenticated());
    m_LocalUser->SetUserName(Internal_UserName());
    // This is what stops the refilling in LocalUserInstance, which goes on for as long as the id
    // is the default one.
    m_LocalUser->SetUserID(Internal_UserID());
    m_LocalUser->SetUnderage(Internal_Underage());
    m_LocalUser->SetImage(Internal_UserImage());
}

void GameCenterPlatform::Authenticate(Ref<LocalUser>, Ref<BoolCallback> callback)
{
    // Has to run before the callback is stored. If the first initialisation happened later, for
    // instance in the wrapper that takes the answer, ResetStatics would wipe the callback just
    // saved.
    InitializeStatics();
    // Stored before the internal call, so that an answer given during that call already finds it.
    // The other operations keep the same order.
    s_AuthenticateCallback = std::move(callback);
    Internal_Authenticate();
}

// The LocalUser argument has no name and is not used: there is one local user for the whole
// platform, and TriggerFriendsCallbackWrapper stores the friends in it.
void GameCenterPlatform::LoadFriends(Ref<LocalUser>, Ref<BoolCallback> callback)
{
    InitializeStatics();
    s_FriendsCallback = std::move(callback);
    Internal_LoadFriends();
}

Ref<LocalUser> GameCenterPlatform::get_localUser()
{
    InitializeStatics();
    return LocalUserInstance();
}

void GameCenterPlatform::LoadAchievementDescriptions(Ref<AchievementDescriptionsCallback> callback)
{
    // On failure the callback runs at once, inside this call, with an empty array. The slot is
    // left alone, so a request that is still waiting keeps its own callback.
    if (!VerifyAuthentication())
    {
        callback->Invoke(ArrayRef<Ref<AchievementDescription>>::New(0));
        return;
    }
    s_AchievementDescriptionLoaderCallback = std::move(callback);
    Internal_LoadAchievementDescriptions();
}

void GameCenterPlatform::ReportProgress(Ref<String> id, double progress, Ref<BoolCallback> callback)
{
    // The same pattern for a yes-or-no answer: without authentication the callback receives false
    // immediately and nothing is sent to the platform.
    if (!VerifyAuthentication())
    {
        callback->Invoke(false);
        return;
    }
    s_ProgressCallback = std::move(callback);
    Internal_ReportProgress(std::move(id), progress);
}

void GameCenterPlatform::LoadAchievements(Ref<AchievementsCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(ArrayRef<Ref<Achievement>>::New(0));
        return;
    }
    // Answered through AchievementCallbackWrapper, which receives all achievements in one array,
    // unlike the descriptions, which arrive one by one.
    s_AchievementLoaderCallback = std::move(callback);
    Internal_LoadAchievements();
}

void GameCenterPlatform::ReportScore(int64_t score, Ref<String> board, Ref<BoolCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(false);
        return;
    }
    // The script passes the score before the board, and the internal call keeps that order.
    s_ScoreCallback = std::move(callback);
    Internal_ReportScore(score, std::move(board));
}

void GameCenterPlatform::LoadScores(Ref<String> category, Ref<ScoresCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(ArrayRef<Ref<Score>>::New(0));
        return;
    }
    // This overload has its own slot because its answer is an array of scores. The overload for a
    // Leaderboard answers with a bool and uses s_LeaderboardCallback, so the two can wait side by
    // side.
    s_ScoreLoaderCallback = std::move(callback);
    Internal_LoadScores(std::move(category));
}

void GameCenterPlatform::LoadScores(Ref<Leaderboard> board, Ref<BoolCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(false);
        return;
    }
    s_LeaderboardCallback = std::move(callback);
    // A null board raises an exception here, before a request is added to the list or the board is
    // read below.
    Ref<GcLeaderboard> request = GcLeaderboard::New(ScriptRuntime::CheckNotNull(board.Get()));
    // The list keeps the request alive after this method returns, while the native load is still
    // running, and it is where GetLoading finds it again.
    m_GcBoards->Add(request);
    const ArrayRef<Ref<String>> filter = board->GetUserFilter();
    // A null filter and an empty one mean the same: load by range and scope. With ids in the
    // filter, the board's range and user scope are not passed on.
    if (!filter || filter.Length() == 0)
        request->Internal_LoadScores(board->get_id(), board->get_range().from, board->get_range().count,
                                     int32_t(board->get_userScope()), int32_t(board->get_timeScope()));
    else
        request->Internal_LoadScoresWithUsers(board->get_id(), int32_t(board->get_timeScope()), filter);
}

bool GameCenterPlatform::GetLoading(Ref<Leaderboard> board)
{
    // When the user is not authenticated the answer is false, and each such call logs the message
    // again.
    if (!VerifyAuthentication())
        return false;
    for (int32_t i = 0; i < m_GcBoards->Count(); ++i)
        if ((*m_GcBoards)[i]->Contains(board))
            return (*m_GcBoards)[i]->Loading();
    return false;
}

void GameCenterPlatform::ShowAchievementsUI()
{
    // Has no callback and touches none of the static state, so it needs neither initialisation nor
    // the authentication check. The same holds for the other Show methods.
    Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    Internal_ShowLeaderboardUI();
}

void GameCenterPlatform::LoadUsers(ArrayRef<Ref<String>> userIds, Ref<UserProfilesCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(ArrayRef<Ref<UserProfile>>::New(0));
        return;
    }
    // The answer comes through ClearUsers, SetUser and SetUserImage, and
    // TriggerUsersCallbackWrapper then invokes this callback.
    s_UsersCallback = std::move(callback);
    Internal_LoadUsers(std::move(userIds));
}

Ref<Leaderboard> GameCenterPlatform::CreateLeaderboard()
{
    // Makes an empty script object; the platform is first contacted when the board is loaded.
    return Leaderboard::New();
}

Ref<Achievement> GameCenterPlatform::CreateAchievement()
{
    return Achievement::New();
}

void GameCenterPlatform::ResetAllAchievements(Ref<BoolCallback> callback)
{
    // There is no authentication check here, and so no VerifyAuthentication that would set up the
    // statics: it has to be done before the slot is written.
    InitializeStatics();
    s_ResetAchievements = std::move(callback);
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value)
{
    Internal_ShowDefaultAchievementBanner(value);
}

void GameCenterPlatform::ShowLeaderboardUI(Ref<String> leaderboardID, TimeScope timeScope)
{
    // The enum crosses as a plain int32_t, because the internal call's signature names
    // System.Int32.
    Internal_ShowSpecificLeaderboardUI(std::move(leaderboardID), int32_t(timeScope));
}

// Entry points ---------------------------------------------------------------

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    InitializeStatics();
    // Without a callback the local user is not filled in here. LocalUserInstance does that on the
    // next use.
    if (!s_AuthenticateCallback)
        return;
    // Done before the callback runs, so the script can read name, id and picture from the local
    // user inside it.
    PopulateLocalUser();
    // Only 1 stands for success; 0, 2 or a negative result all reach the script as false.
    s_AuthenticateCallback->Invoke(result == 1);
}

void GameCenterPlatform::ClearFriends(int32_t size)
{
    // Starts a new delivery of friends: size the array, then set each profile and its picture by
    // number, then trigger the callback.
    InitializeStatics();
    SafeClearArray(s_friends, size);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    InitializeStatics();
    SafeClearArray(s_users, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t number)
{
    // In spite of the plural name, one call stores one profile, at position number of the array
    // that ClearFriends has sized.
    InitializeStatics();
    data.AddToArray(s_friends, number);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t number)
{
    InitializeStatics();
    data.AddToArray(s_users, number);
}

void GameCenterPlatform::SetFriendImage(Ref<ScriptRuntime::Object> texture, int32_t number)
{
    InitializeStatics();
    // Both image setters share one helper, so a number outside the array is logged and the picture
    // ignored, with no exception.
    SafeSetUserImage(s_friends, std::move(texture), number);
}

void GameCenterPlatform::SetUserImage(Ref<ScriptRuntime::Object> texture, int32_t number)
{
    InitializeStatics();
    SafeSetUserImage(s_users, std::move(texture), number);
}

void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    InitializeStatics();
    // The friends go into the local user before the callback runs, so a script can read them from
    // there as soon as it is told of the result.
    if (s_friends)
        m_LocalUser->SetFriends(s_friends);
    if (s_FriendsCallback)
        s_FriendsCallback->Invoke(result == 1);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    InitializeStatics();
    // There is no success flag for users: the callback gets the array as it stands, and an empty
    // one is the only sign that nobody was found.
    if (s_UsersCallback)
        s_UsersCallback->Invoke(s_users);
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    InitializeStatics();
    // Follows the rules of SafeClearArray for another element type: the same size keeps the array
    // and its entries, and a negative size gives an empty array.
    if (!s_adCache || int32_t(s_adCache.Length()) != size)
        s_adCache = ArrayRef<Ref<AchievementDescription>>::New(size_t(size < 0 ? 0 : size));
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t number)
{
    InitializeStatics();
    // A negative number is refused before the cast to size_t, which would turn it into a huge
    // index. A bad number raises an exception here, while the image setter below only logs it.
    if (number < 0)
        ScriptRuntime::RaiseIndexOutOfRangeException();
    s_adCache[size_t(number)] = data.ToAchievementDescription();
}

void GameCenterPlatform::SetAchievementDescriptionImage(Ref<ScriptRuntime::Object> texture, int32_t number)
{
    InitializeStatics();
    const int32_t length = s_adCache ? int32_t(s_adCache.Length()) : 0;
    // A picture that fits no description is not worth an exception: it is reported with its number
    // and the cache length, and then dropped.
    if (number < 0 || number >= length)
    {
        Log("Achievement description number " + std::to_string(number) + " is outside the cache of " +
            std::to_string(length) + ".");
        return;
    }
    // The description must have been set before its picture; an entry that is still null ignores
    // it.
    if (s_adCache[size_t(number)])
        s_adCache[size_t(number)]->SetImage(std::move(texture));
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    InitializeStatics();
    if (!s_AchievementDescriptionLoaderCallback || !s_adCache)
        return;
    // An empty result is logged, but the callback is still invoked, so the script is not left
    // waiting.
    if (s_adCache.Length() == 0)
        Log(kEmptyDescriptionsText);
    s_AchievementDescriptionLoaderCallback->Invoke(s_adCache);
}

void GameCenterPlatform::AchievementCallbackWrapper(ArrayRef<GcAchievementData> result)
{
    InitializeStatics();
    // Checked before the conversion, so no script objects are built when nobody is listening.
    if (!s_AchievementLoaderCallback)
        return;
    // A null result is treated as an empty one. The script therefore receives an array in every
    // case and need not test for null.
    const size_t length = result ? result.Length() : 0;
    if (length == 0)
        Log(kNoAchievementsText);
    ArrayRef<Ref<Achievement>> achievements = ArrayRef<Ref<Achievement>>::New(length);
    for (size_t i = 0; i < length; ++i)
        achievements[i] = result[i].ToAchievement();
    s_AchievementLoaderCallback->Invoke(achievements);
}

void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    InitializeStatics();
    // The callback is optional in these wrappers: an answer without one is ignored.
    if (s_ProgressCallback)
        s_ProgressCallback->Invoke(success);
}

void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    InitializeStatics();
    if (s_ScoreCallback)
        s_ScoreCallback->Invoke(success);
}

void GameCenterPlatform::ScoreLoaderCallbackWrapper(ArrayRef<GcScoreData> result)
{
    InitializeStatics();
    // As with achievements, the conversion is skipped without a callback, and a null result
    // becomes an empty array. An empty list of scores is not logged, however.
    if (!s_ScoreLoaderCallback)
        return;
    const size_t length = result ? result.Length() : 0;
    ArrayRef<Ref<Score>> scores = ArrayRef<Ref<Score>>::New(length);
    for (size_t i = 0; i < length; ++i)
        scores[i] = result[i].ToScore();
    s_ScoreLoaderCallback->Invoke(scores);
}

void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    InitializeStatics();
    // Carries just the outcome. The scores, title and range reach the script's Leaderboard through
    // the GcLeaderboard setters.
    if (s_LeaderboardCallback)
        s_LeaderboardCallback->Invoke(success);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    InitializeStatics();
    // Here the answer is already a bool, unlike the authentication and friends results, which come
    // as numbers.
    if (s_ResetAchievements)
        s_ResetAchievements->Invoke(result);
}

// Internal calls -------------------------------------------------------------

static void GameCenterPlatform_Internal_Authenticate()
{
    // These static functions are the native ends of the internal calls. They are free functions,
    // so that their addresses can be put in the table, and they take the parameters of the script
    // signature.
    GetGameCenter().Authenticate();
}

static bool GameCenterPlatform_Internal_Authenticated()
{
    return GetGameCenter().IsAuthenticated();
}

static Ref<String> GameCenterPlatform_Internal_UserName()
{
    // The native service deals in UTF-8 text, and script strings are made or unpacked at this
    // boundary.
    return GameCenterPlatformText(GetGameCenter().GetUserName());
}

static Ref<String> GameCenterPlatform_Internal_UserID()
{
    return GameCenterPlatformText(GetGameCenter().GetUserID());
}

static bool GameCenterPlatform_Internal_Underage()
{
    return GetGameCenter().IsUnderage();
}

static Ref<ScriptRuntime::Object> GameCenterPlatform_Internal_UserImage()
{
    // The picture passes as a plain script object; nothing here looks at its type.
    return GetGameCenter().GetUserImage();
}

static void GameCenterPlatform_Internal_LoadFriends()
{
    GetGameCenter().LoadFriends();
}

static void GameCenterPlatform_Internal_LoadAchievementDescriptions()
{
    GameCenterLoadAchievementDescriptions();
}

static void GameCenterPlatform_Internal_LoadAchievements()
{
    GameCenterLoadAchievements();
}

static void GameCenterPlatform_Internal_ReportProgress(Ref<String> id, double progress)
{
    // The id is converted to UTF-8 here, so the native service needs no script strings. The
    // progress value is passed on unscaled.
    GameCenterReportProgress(ScriptRuntime::ToUtf8(id), progress);
}

static void GameCenterPlatform_Internal_ReportScore(int64_t score, Ref<String> category)
{
    GameCenterReportScore(score, ScriptRuntime::ToUtf8(category));
}

static void GameCenterPlatform_Internal_LoadScores(Ref<String> category)
{
    GameCenterLoadScores(ScriptRuntime::ToUtf8(category));
}

static void GameCenterPlatform_Internal_ShowAchievementsUI()
{
    GameCenterShowAchievementsUI();
}

static void GameCenterPlatform_Internal_ShowLeaderboardUI()
{
    GameCenterShowLeaderboardUI();
}

static void GameCenterPlatform_Internal_LoadUsers(ArrayRef<Ref<String>> userIds)
{
    // Copies the ids into native strings; a null array becomes an empty list.
    GameCenterLoadUsers(Strings(userIds));
}

static void GameCenterPlatform_Internal_ResetAllAchievements()
{
    GameCenterResetAllAchievements();
}

static void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(bool value)
{
    GameCenterSetShowCompletionBanner(value);
}

static void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(Ref<String> leaderboardID, int32_t timeScope)
{
    GameCenterShowSpecificLeaderboardUI(ScriptRuntime::ToUtf8(leaderboardID), timeScope);
}
// ---- Script side: bound through the internal-call table ----------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate",
                           GameCenterPlatform_Internal_Authenticate);
// Ties a full script method name to the function that carries it out. The name has no parameter
// list here, while the slots below add one; class and method must be spelled the same in both.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated",
                           GameCenterPlatform_Internal_Authenticated);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName",
                           GameCenterPlatform_Internal_UserName);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID",
                           GameCenterPlatform_Internal_UserID);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage",
                           GameCenterPlatform_Internal_Underage);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage",
                           GameCenterPlatform_Internal_UserImage);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends",
                           GameCenterPlatform_Internal_LoadFriends);
ORVEX_ENGINE_INTERNAL_CALL(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions",
    GameCenterPlatform_Internal_LoadAchievementDescriptions);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements",
                           GameCenterPlatform_Internal_LoadAchievements);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress",
                           GameCenterPlatform_Internal_ReportProgress);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore",
                           GameCenterPlatform_Internal_ReportScore);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores",
                           GameCenterPlatform_Internal_LoadScores);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI",
                           GameCenterPlatform_Internal_ShowAchievementsUI);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI",
                           GameCenterPlatform_Internal_ShowLeaderboardUI);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers",
                           GameCenterPlatform_Internal_LoadUsers);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements",
                           GameCenterPlatform_Internal_ResetAllAchievements);
ORVEX_ENGINE_INTERNAL_CALL(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner",
    GameCenterPlatform_Internal_ShowDefaultAchievementBanner);
ORVEX_ENGINE_INTERNAL_CALL(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI",
    GameCenterPlatform_Internal_ShowSpecificLeaderboardUI);
// Each slot takes its function type from the static function above, so the compiler checks the
// calls made through it. The string is not checked: a wrong name or parameter type in it compiles
// all the same.
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_Authenticate)> gAuthenticate(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate()");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_Authenticated)> gAuthenticated(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated()");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_UserName)> gUserName(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName()");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_UserID)> gUserID(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID()");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_Underage)> gUnderage(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage()");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_UserImage)> gUserImage(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage()");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_LoadFriends)> gLoadFriends(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends()");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_LoadAchievementDescriptions)>
    gLoadAchievementDescriptions(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions()");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_LoadAchievements)> gLoadAchievements(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements()");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_ReportProgress)> gReportProgress(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress(System.String,System.Double)");
// The list gives the .NET types in order: System.Int64 for the int64_t score and System.String for
// the category. A changed parameter has to be changed in this list, in the static function and in
// the method that calls the slot.
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_ReportScore)> gReportScore(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore(System.Int64,System.String)");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_LoadScores)> gLoadScores(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores(System.String)");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_ShowAchievementsUI)> gShowAchievementsUI(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI()");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_ShowLeaderboardUI)> gShowLeaderboardUI(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI()");
// An array of script strings is written as the element type followed by brackets, matching the
// ArrayRef parameter.
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_LoadUsers)> gLoadUsers(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers(System.String[])");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_ResetAllAchievements)> gResetAllAchievements(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements()");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_ShowDefaultAchievementBanner)>
    gShowDefaultAchievementBanner("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_"
                                  "ShowDefaultAchievementBanner(System.Boolean)");
static InternalCallSlot<decltype(&GameCenterPlatform_Internal_ShowSpecificLeaderboardUI)> gShowSpecificLeaderboardUI(
    "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(System.String,"
    "System.Int32)");

void GameCenterPlatform::Internal_Authenticate()
{
    // Get() gives the function pointer and the second pair of parentheses calls it. All the
    // methods below work this way.
    gAuthenticate.Get()();
}

bool GameCenterPlatform::Internal_Authenticated()
{
    // Runs often, since LocalUserInstance asks it on each use of the local user and with each
    // authentication check.
    return gAuthenticated.Get()();
}

Ref<String> GameCenterPlatform::Internal_UserName()
{
    return gUserName.Get()();
}

Ref<String> GameCenterPlatform::Internal_UserID()
{
    return gUserID.Get()();
}

bool GameCenterPlatform::Internal_Underage()
{
    return gUnderage.Get()();
}

Ref<ScriptRuntime::Object> GameCenterPlatform::Internal_UserImage()
{
    return gUserImage.Get()();
}

void GameCenterPlatform::Internal_LoadFriends()
{
    gLoadFriends.Get()();
}

void GameCenterPlatform::Internal_LoadAchievementDescriptions()
{
    gLoadAchievementDescriptions.Get()();
}

void GameCenterPlatform::Internal_LoadAchievements()
{
    gLoadAchievements.Get()();
}

void GameCenterPlatform::Internal_ReportProgress(Ref<String> id, double progress)
{
    // The slot keeps the argument order of the script method. The string stays a script string
    // until the static function converts it.
    gReportProgress.Get()(id, progress);
}

void GameCenterPlatform::Internal_ReportScore(int64_t score, Ref<String> category)
{
    gReportScore.Get()(score, category);
}

void GameCenterPlatform::Internal_LoadScores(Ref<String> category)
{
    gLoadScores.Get()(category);
}

void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    gShowAchievementsUI.Get()();
}

void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    gShowLeaderboardUI.Get()();
}

void GameCenterPlatform::Internal_LoadUsers(ArrayRef<Ref<String>> userIds)
{
    // Passes the script array on as it is; a null array is dealt with behind the slot, where it is
    // turned into a native list.
    gLoadUsers.Get()(userIds);
}

void GameCenterPlatform::Internal_ResetAllAchievements()
{
    gResetAllAchievements.Get()();
}

void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value)
{
    gShowDefaultAchievementBanner.Get()(value);
}

void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(Ref<String> leaderboardID, int32_t timeScope)
{
    // Receives the time scope already as a number, converted by the public ShowLeaderboardUI.
    gShowSpecificLeaderboardUI.Get()(leaderboardID, timeScope);
}
// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores",
                           GcLeaderboard_Internal_LoadScores);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers",
                           GcLeaderboard_Internal_LoadScoresWithUsers);
// Loading and Dispose are internal calls themselves, with no separate Internal_ method in front of
// them.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading", GcLeaderboard_Loading);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose", GcLeaderboard_Dispose);
// These are instance methods: the function type starts with the GcLeaderboard pointer, but the
// parameter list in the string leaves it out and names just the script-visible parameters.
static InternalCallSlot<decltype(&GcLeaderboard_Internal_LoadScores)> gLeaderboardLoadScores(
    "OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores(System.String,System.Int32,System.Int32,"
    "System.Int32,System.Int32)");
static InternalCallSlot<decltype(&GcLeaderboard_Internal_LoadScoresWithUsers)> gLeaderboardLoadScoresWithUsers(
    "OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers(System.String,System.Int32,"
    "System.String[])");
static InternalCallSlot<decltype(&GcLeaderboard_Loading)> gLeaderboardLoading(
    "OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading()");
static InternalCallSlot<decltype(&GcLeaderboard_Dispose)> gLeaderboardDispose(
    "OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose()");

void GcLeaderboard::Internal_LoadScores(Ref<String> category, int32_t from, int32_t count, int32_t playerScope,
                                        int32_t timeScope)
{
    // The object goes in as the explicit first argument, and the static function uses it as the
    // receiver of the native board's answers.
    gLeaderboardLoadScores.Get()(this, category, from, count, playerScope, timeScope);
}

void GcLeaderboard::Internal_LoadScoresWithUsers(Ref<String> category, int32_t timeScope, ArrayRef<Ref<String>> userIDs)
{
    // Takes neither a range nor a player scope; the static function puts fixed numbers in their
    // place.
    gLeaderboardLoadScoresWithUsers.Get()(this, category, timeScope, userIDs);
}

bool GcLeaderboard::Loading()
{
    return gLeaderboardLoading.Get()(this);
}

void GcLeaderboard::Dispose()
{
    // The way for scripts to release the native board early. The destructor does not use this path
    // but releases the board directly.
    gLeaderboardDispose.Get()(this);
}
} // namespace GameCenter
} // namespace SocialPlatforms
} // namespace OrvexEngine
