#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Host/GameService/LocalGameService.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Platform/GameCenter.h"
#include "Runtime/Player/ModuleInterfaces/IPlatform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "ScriptAPI/SocialPlatforms/GameCenterPlatform.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace GameCenterPlatformTestsCpp
{

namespace SR = ScriptRuntime;
using namespace OrvexEngine::SocialPlatforms;
using namespace OrvexEngine::SocialPlatforms::GameCenter;

namespace
{
const int64_t kNow = 1700000000;

SR::Ref<SR::String> GameCenterPlatformTestsText(const std::string& utf8)
{
    return SR::String::FromUtf8(utf8);
}

std::string Str(const SR::Ref<SR::String>& text)
{
    return SR::ToUtf8(text);
}

// Records what a bool callback was called with, in order.
struct BoolAnswers
{
    std::vector<bool> values;
    SR::Ref<BoolCallback> Callback()
    {
        return BoolCallback::Create([this](bool value) { values.push_back(value); });
    }
};

class GameCenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        GameCenterPlatform::ResetStatics();
    }
    void TearDown() override
    {
        SetGameService(nullptr);
        GameCenterPlatform::ResetStatics();
        m_Service.reset();
    }

    // The local service over a file with this content.
    LocalGameService& UseLocalService(const std::string& content)
    {
        const std::string path = m_Folder + "/service.json";
        std::ofstream(path) << content;
        std::string error;
        m_Service = LocalGameService::Open(path, error, [] { return kNow; });
        EXPECT_NE(m_Service, nullptr) << error;
        SetGameService(m_Service.get());
        return *m_Service;
    }

    // One end of frame, as the player loop runs it.
    static void Frame() { GameCenterDeliverCallbacks(); }
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    void SignIn()
    {
        m_Platform->get_localUser();
        BoolAnswers answers;
        m_Platform->Authenticate(nullptr, answers.Callback());
        Frames(3);
        ASSERT_EQ(answers.values, std::vector<bool>{true});
    }

    SR::Ref<GameCenterPlatform> m_Platform = GameCenterPlatform::New();
    std::unique_ptr<LocalGameService> m_Service;
    TestSupport::TempFolder m_Temp{"orvex-gamecenter"};
    const std::string m_Folder = m_Temp.Path();
};

const char kWorld[] = R"({
    "player": {"alias": "Me", "playerID": "me", "underage": true},
    "friends": [{"alias": "Pal", "playerID": "pal"}, {"alias": "Bud", "playerID": "bud"}],
    "players": [{"alias": "Far", "playerID": "far"}],
    "achievementDescriptions": [
        {"identifier": "paint", "title": "Painter", "achievedDescription": "Painted", "unachievedDescription": "Paint!",
         "hidden": false, "maximumPoints": 10},
        {"identifier": "void", "title": "Survivor", "hidden": true, "maximumPoints": 50}],
    "leaderboards": [{"category": "speed", "title": "Fastest"}],
    "scores": [{"category": "speed", "playerID": "far", "value": 3000000000, "date": 1600000000},
               {"category": "speed", "playerID": "pal", "value": 200, "date": 1600000000}]})";
} // namespace

TEST_F(GameCenterTest, AuthenticationAnswersOnceThePhotoIsInAndFillsTheLocalUser)
{
    UseLocalService(kWorld);
    SR::Ref<LocalUser> user = m_Platform->get_localUser();
    EXPECT_FALSE(user->get_authenticated());
    EXPECT_EQ(Str(user->get_id()), "0");
    BoolAnswers answers;
    m_Platform->Authenticate(user, answers.Callback());
    EXPECT_TRUE(answers.values.empty()) << "answered before the service did";
    Frame(); // the service signs in; the photo is asked for
    EXPECT_TRUE(answers.values.empty()) << "answered before the photo came";
    Frame(); // the photo answer queues the callback, delivered at once
    EXPECT_EQ(answers.values, std::vector<bool>{true});
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_EQ(Str(user->get_userName()), "Me");
    EXPECT_EQ(Str(user->get_id()), "me");
    EXPECT_TRUE(user->get_underage());

    m_Platform->Authenticate(user, answers.Callback());
    EXPECT_EQ(answers.values, (std::vector<bool>{true, true})) << "an authenticated player is answered at once";
}

// Without the service nobody signs in, and every request is answered.
TEST_F(GameCenterTest, TheUnavailableServiceAnswersEveryRequestWithFailure)
{
    SetGameService(nullptr);
    ConsoleCapture console;
    BoolAnswers authenticate, friends, score, progress, reset;
    m_Platform->get_localUser();
    m_Platform->Authenticate(nullptr, authenticate.Callback());
    EXPECT_EQ(authenticate.values, std::vector<bool>{false}) << "not answered at once";
    m_Platform->LoadFriends(nullptr, friends.Callback());
    EXPECT_EQ(friends.values, std::vector<bool>{false});
    m_Platform->ReportScore(10, GameCenterPlatformTestsText("speed"), score.Callback());
    m_Platform->ReportProgress(GameCenterPlatformTestsText("paint"), 10.0, progress.Callback());
    EXPECT_EQ(score.values, std::vector<bool>{false});
    EXPECT_EQ(progress.values, std::vector<bool>{false});
    EXPECT_NE(console.AllText().find("must be authenticated"), std::string::npos);
    int achievements = -1;
    m_Platform->LoadAchievements(
        AchievementsCallback::Create([&](SR::ArrayRef<SR::Ref<Achievement>> a) { achievements = int(a.Length()); }));
    EXPECT_EQ(achievements, 0);
    GameCenterPlatform::ResetAllAchievements(reset.Callback());
    Frames(2);
    EXPECT_EQ(reset.values, std::vector<bool>{false}) << "a reset without the service was never answered";
    SR::Ref<LocalUser> user = m_Platform->get_localUser();
    EXPECT_FALSE(user->get_authenticated());
    EXPECT_EQ(Str(GameCenterPlatform::Internal_UserName()), "");

    // A report whose achievement load fails is still answered.
    BoolAnswers lost;
    GameCenterPlatform::s_ProgressCallback = lost.Callback();
    GameCenterReportProgress("paint", 20.0);
    Frames(2);
    EXPECT_EQ(lost.values, std::vector<bool>{false});
    EXPECT_FALSE(GameCenterPlatform::Internal_Underage());
}

// Progress that is not above the known one, or for a finished achievement, is
// refused without asking the service.
TEST_F(GameCenterTest, ProgressReportsFollowTheCachedProgress)
{
    LocalGameService& service = UseLocalService(kWorld);
    SignIn();
    struct Case
    {
        const char* id;
        double progress;
        bool expected;
        bool askedService;
    };
    const Case cases[] = {
        {"paint", 50.0, true, true},                                   // unknown: loaded first, then sent
        {"paint", 40.0, false, false},                                 // below the cached 50
        {"paint", 50.0, false, false},                                 // equal
        {"paint", 100.0, true, true},  {"paint", 120.0, false, false}, // already at 100
        {"void", 10.0, true, true},                                    // not in the cache: sent
    };
    for (const Case& c : cases)
    {
        BoolAnswers answers;
        m_Platform->ReportProgress(GameCenterPlatformTestsText(c.id), c.progress, answers.Callback());
        if (!c.askedService)
        {
            EXPECT_FALSE(service.HasPendingAnswers()) << c.id << " " << c.progress << ": the service was asked";
            EXPECT_EQ(GameCenterQueuedCallbackCount(), 1u) << "the refusal is queued at once";
        }
        Frames(3);
        EXPECT_EQ(answers.values, std::vector<bool>{c.expected}) << c.id << " " << c.progress;
    }
    int loaded = 0;
    double paint = 0.0;
    m_Platform->LoadAchievements(AchievementsCallback::Create(
        [&](SR::ArrayRef<SR::Ref<Achievement>> list)
        {
            loaded = int(list.Length());
            for (size_t i = 0; i < list.Length(); ++i)
                if (Str(list[i]->get_id()) == "paint")
                    paint = list[i]->get_percentCompleted();
        }));
    Frames(2);
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(paint, 100.0);

    // After a reset the service knows nothing: neither do we.
    BoolAnswers reset, again;
    GameCenterPlatform::ResetAllAchievements(reset.Callback());
    Frames(2);
    EXPECT_EQ(reset.values, std::vector<bool>{true});
    m_Platform->ReportProgress(GameCenterPlatformTestsText("paint"), 30.0, again.Callback());
    Frames(3);
    EXPECT_EQ(again.values, std::vector<bool>{true}) << "progress below the forgotten 100 was refused after a reset";
}

// Each load counts its own photo answers, so loads in flight together all end.
TEST_F(GameCenterTest, ConcurrentUserLoadsEachFinish)
{
    UseLocalService(kWorld);
    SignIn();
    int answers = 0;
    auto ids = [](std::initializer_list<const char*> names)
    {
        auto array = SR::ArrayRef<SR::Ref<SR::String>>::New(names.size());
        size_t i = 0;
        for (const char* name : names)
            array[i++] = GameCenterPlatformTestsText(name);
        return array;
    };
    auto callback = UserProfilesCallback::Create([&](SR::ArrayRef<SR::Ref<UserProfile>>) { ++answers; });
    m_Platform->LoadUsers(ids({"far", "pal"}), callback);
    m_Platform->LoadUsers(ids({"bud"}), callback);
    Frames(6);
    EXPECT_EQ(answers, 2) << "a load waited for photos another load had counted";
}

// Only one queued answer is delivered per frame: three completions in one
// frame reach the scripts over three frames, in order, through the loop.
TEST_F(GameCenterTest, ThreeCompletionsInOneFrameArriveOverThreeFrames)
{
    UseLocalService(kWorld);
    SignIn();
    // Achievements known: the progress report goes straight to the service.
    m_Platform->LoadAchievements(AchievementsCallback::Create([](SR::ArrayRef<SR::Ref<Achievement>>) {}));
    Frames(2);
    // The shell's platform module delivers the answers once per loop turn.
    struct DeliveringPlatform : NullPlatform
    {
        void RunGameServiceCallback() override { GameCenterDeliverCallbacks(); }
    } platform;
    ScopedModuleRegistration<IPlatform> registration(platform);
    std::vector<std::string> order;
    auto record = [&](const char* name)
    { return BoolCallback::Create([&order, name](bool ok) { order.push_back(ok ? name : "failed"); }); };
    m_Platform->ReportScore(77, GameCenterPlatformTestsText("speed"), record("score"));
    m_Platform->ReportProgress(GameCenterPlatformTestsText("void"), 5.0, record("progress"));
    GameCenterPlatform::ResetAllAchievements(record("reset"));
    std::vector<size_t> seen;
    for (int i = 0; i < 4; ++i)
    {
        PlayerLoop();
        seen.push_back(order.size());
    }
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 3, 3})) << "not one answer per frame";
    EXPECT_EQ(order, (std::vector<std::string>{"score", "progress", "reset"}));
}

TEST_F(GameCenterTest, ANewRequestOfAKindTakesOverThePendingCallback)
{
    UseLocalService(kWorld);
    SignIn();
    int first = 0;
    int second = 0;
    m_Platform->LoadAchievements(AchievementsCallback::Create([&](SR::ArrayRef<SR::Ref<Achievement>>) { ++first; }));
    m_Platform->LoadAchievements(AchievementsCallback::Create([&](SR::ArrayRef<SR::Ref<Achievement>>) { ++second; }));
    Frames(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2) << "both answers go to the latest caller";
}

TEST_F(GameCenterTest, FriendsArriveAfterAllTheirPhotos)
{
    UseLocalService(kWorld);
    SignIn();
    BoolAnswers answers;
    m_Platform->LoadFriends(m_Platform->get_localUser(), answers.Callback());
    Frame(); // friend ids
    Frame(); // players: cleared and set at once, photos asked for
    EXPECT_TRUE(answers.values.empty()) << "answered before the photos";
    Frames(2);
    EXPECT_EQ(answers.values, std::vector<bool>{true});
    SR::ArrayRef<SR::Ref<UserProfile>> friends = m_Platform->get_localUser()->get_friends();
    ASSERT_EQ(friends.Length(), 2u);
    EXPECT_EQ(Str(friends[0]->get_userName()), "Pal");
    EXPECT_TRUE(friends[0]->get_isFriend());
    EXPECT_EQ(Str(friends[1]->get_id()), "bud");

    std::vector<std::string> users;
    m_Platform->LoadUsers(SR::ArrayRef<SR::Ref<SR::String>>(
                              []
                              {
                                  auto ids = SR::ArrayRef<SR::Ref<SR::String>>::New(2);
                                  ids[0] = GameCenterPlatformTestsText("far");
                                  ids[1] = GameCenterPlatformTestsText("nobody");
                                  return ids;
                              }()),
                          UserProfilesCallback::Create(
                              [&](SR::ArrayRef<SR::Ref<UserProfile>> list)
                              {
                                  for (size_t i = 0; i < list.Length(); ++i)
                                      users.push_back(Str(list[i]->get_userName()) +
                                                      (list[i]->get_isFriend() ? " (friend)" : ""));
                              }));
    Frames(4);
    EXPECT_EQ(users, std::vector<std::string>{"Far"});
}

TEST_F(GameCenterTest, DescriptionsAndScoresComeBackAsDataObjects)
{
    UseLocalService(kWorld);
    SignIn();
    std::vector<std::string> descriptions;
    m_Platform->LoadAchievementDescriptions(AchievementDescriptionsCallback::Create(
        [&](SR::ArrayRef<SR::Ref<AchievementDescription>> list)
        {
            for (size_t i = 0; i < list.Length(); ++i)
                descriptions.push_back(Str(list[i]->ToString()));
        }));
    Frames(3);
    EXPECT_EQ(descriptions, (std::vector<std::string>{"paint - Painter - Painted - Paint! - 10 - False",
                                                      "void - Survivor -  -  - 50 - True"}));

    std::vector<std::string> scores;
    m_Platform->LoadScores(GameCenterPlatformTestsText("speed"), ScoresCallback::Create(
                                                                     [&](SR::ArrayRef<SR::Ref<Score>> list)
                                                                     {
                                                                         for (size_t i = 0; i < list.Length(); ++i)
                                                                             scores.push_back(Str(list[i]->ToString()));
                                                                     }));
    Frames(2);
    EXPECT_EQ(scores,
              std::vector<std::string>{
                  "Rank: '1' Value: '3000000000' Category: 'speed' PlayerID: 'far' Date: '09/13/2020 12:26:40'"})
        << "one score, the best, with its 64-bit value";
}

TEST_F(GameCenterTest, LeaderboardsFillTheirBoardAndReportTheOldestRequestsLoading)
{
    UseLocalService(kWorld);
    SignIn();
    BoolAnswers first;
    SR::Ref<Leaderboard> board = m_Platform->CreateLeaderboard();
    board->set_id(GameCenterPlatformTestsText("speed"));
    board->set_range(Range::Make(1, 2));
    m_Platform->ReportScore(500, GameCenterPlatformTestsText("speed"), BoolCallback::Create([](bool) {}));
    Frames(2);
    m_Platform->LoadScores(board, first.Callback());
    EXPECT_TRUE(m_Platform->GetLoading(board));
    Frame();
    EXPECT_FALSE(m_Platform->GetLoading(board));
    EXPECT_EQ(first.values, std::vector<bool>{true});
    ASSERT_EQ(board->m_Scores.Length(), 2u);
    EXPECT_EQ(board->m_Scores[0]->get_value(), 3000000000);
    EXPECT_EQ(Str(board->m_Scores[1]->m_UserID), "me");
    EXPECT_EQ(board->m_LocalUserScore->m_Rank, 2);
    EXPECT_EQ(board->m_MaxRange, 3u);
    EXPECT_EQ(Str(board->m_Title), "Fastest");

    // A second request for the same board: the first one's state is reported.
    m_Platform->LoadScores(board, first.Callback());
    EXPECT_FALSE(m_Platform->GetLoading(board)) << "the oldest request of the board decides";
    Frames(2);

    // A user filter asks only for those players.
    SR::Ref<Leaderboard> filtered = m_Platform->CreateLeaderboard();
    filtered->set_id(GameCenterPlatformTestsText("speed"));
    auto ids = SR::ArrayRef<SR::Ref<SR::String>>::New(1);
    ids[0] = GameCenterPlatformTestsText("pal");
    filtered->SetUserFilter(ids);
    m_Platform->LoadScores(filtered, first.Callback());
    Frames(2);
    ASSERT_EQ(filtered->m_Scores.Length(), 1u);
    EXPECT_EQ(Str(filtered->m_Scores[0]->m_UserID), "pal");
}

TEST_F(GameCenterTest, RecordsConvertWithUnsignedLowWordsAndDatesFrom1970)
{
    GcScoreData score{GameCenterPlatformTestsText("b"),
                      int32_t(0xB2D05E00u),
                      0,
                      0,
                      GameCenterPlatformTestsText("3e9"),
                      GameCenterPlatformTestsText("p"),
                      4};
    SR::Ref<Score> converted = score.ToScore();
    EXPECT_EQ(converted->get_value(), 3000000000) << "the low word was taken as signed";
    EXPECT_EQ(converted->m_Date.ToUtf8(), "01/01/1970 00:00:00");
    GcScoreData negative{GameCenterPlatformTestsText("b"), 0, -1, 0, GameCenterPlatformTestsText(""),
                         GameCenterPlatformTestsText(""),  0};
    EXPECT_EQ(negative.ToScore()->get_value(), -(int64_t(1) << 32));

    GcAchievementData achievement{GameCenterPlatformTestsText("a"), 12.5, 0, 1, 0};
    EXPECT_EQ(Str(achievement.ToAchievement()->ToString()), "a - 12.5 - False - True - 01/01/1970 00:00:00");

    SR::ArrayRef<SR::Ref<UserProfile>> profiles = SR::ArrayRef<SR::Ref<UserProfile>>::New(2);
    GcUserProfileData user{GameCenterPlatformTestsText("Name"), GameCenterPlatformTestsText("id"), 1, nullptr};
    for (int32_t outside : {-1, 2})
    {
        ConsoleCapture console;
        user.AddToArray(profiles, outside);
        EXPECT_NE(console.AllText().find("outside"), std::string::npos);
    }
    EXPECT_EQ(profiles[0], nullptr);
    EXPECT_EQ(profiles[1], nullptr);
    user.AddToArray(profiles, 1);
    EXPECT_EQ(Str(profiles[1]->ToString()), "id - Name - True - Offline");
    EXPECT_EQ(SR::Cast<SR::Exception>(SR::Ref<SR::Object>(
                                          [&]() -> SR::Ref<SR::Object>
                                          {
                                              try
                                              {
                                                  GameCenterPlatform::SetAchievementDescription(
                                                      GcAchievementDescriptionData{}, 5);
                                              }
                                              catch (const SR::ScriptException& e)
                                              {
                                                  return SR::Ref<SR::Object>(e.GetException());
                                              }
                                              return nullptr;
                                          }()))
                  ->GetClass()
                  .GetName(),
              "IndexOutOfRangeException");
}

TEST_F(GameCenterTest, ANewLeaderboardHasItsDefaults)
{
    SR::Ref<Leaderboard> board = m_Platform->CreateLeaderboard();
    EXPECT_EQ(board->get_range().from, 1);
    EXPECT_EQ(board->get_range().count, 10);
    EXPECT_EQ(board->get_userScope(), UserScope::Global);
    EXPECT_EQ(board->get_timeScope(), TimeScope::AllTime);
    EXPECT_EQ(board->m_Scores.Length(), 0u);
    EXPECT_EQ(board->GetUserFilter().Length(), 0u);
    EXPECT_EQ(Str(board->ToString()), "ID: 'Invalid' Title: 'Invalid' Loading: 'False' Range: [1,10] MaxRange: '0' "
                                      "Scores: '0' UserScope: 'Global' TimeScope: 'AllTime' UserFilter: '0'");
    SR::Ref<Achievement> achievement = m_Platform->CreateAchievement();
    EXPECT_EQ(Str(achievement->ToString()), "unknown - 0 - False - False - 01/01/0001 00:00:00");
}
} // namespace GameCenterPlatformTestsCpp
