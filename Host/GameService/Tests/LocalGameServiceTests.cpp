#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>

#include "Host/GameService/LocalGameService.h"
#include "Runtime/TestSupport/TempFolder.h"

namespace
{
int64_t g_Now = 1700000000;

class LocalGameServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Path = m_Folder + "/service.json";
        g_Now = 1700000000;
    }

    void Write(const std::string& text) { std::ofstream(m_Path) << text; }

    std::unique_ptr<LocalGameService> Open()
    {
        std::string error;
        auto service = LocalGameService::Open(m_Path, error, [] { return g_Now; });
        EXPECT_NE(service, nullptr) << error;
        return service;
    }

    static void SignIn(LocalGameService& service)
    {
        std::string error = "unanswered";
        service.Authenticate([&](const std::string& e) { error = e; });
        service.Pump();
        ASSERT_EQ(error, "");
    }

    TestSupport::TempFolder m_Temp{"orvex-gameservice"};
    const std::string m_Folder = m_Temp.Path();
    std::string m_Path;
};
} // namespace

TEST_F(LocalGameServiceTest, AnswersComeAtTheNextPumpInOrder)
{
    auto service = Open();
    std::vector<std::string> order;
    service->Authenticate([&](const std::string&) { order.push_back("authenticate"); });
    service->LoadPhoto("x", [&](const GameServiceImage&, const std::string&) { order.push_back("photo"); });
    EXPECT_TRUE(order.empty()) << "answered from inside the request";
    EXPECT_FALSE(service->IsAuthenticated());
    service->Pump();
    EXPECT_EQ(order, (std::vector<std::string>{"authenticate", "photo"}));
    EXPECT_TRUE(service->IsAuthenticated());
    EXPECT_EQ(service->GetLocalPlayer().alias, "Player");
}

TEST_F(LocalGameServiceTest, RequestsBeforeSigningInAreRefused)
{
    auto service = Open();
    std::string error;
    service->ReportScore("board", 5, [&](const std::string& e) { error = e; });
    service->Pump();
    EXPECT_EQ(error, kGameServiceNotAuthenticatedText);
}

TEST_F(LocalGameServiceTest, ReportsAreKeptInTheFileAndTheHighestPercentageStays)
{
    {
        auto service = Open();
        SignIn(*service);
        service->ReportAchievement("paint", 50.0, false, [](const std::string& e) { EXPECT_EQ(e, ""); });
        service->ReportAchievement("paint", 30.0, false, [](const std::string& e) { EXPECT_EQ(e, ""); });
        service->ReportAchievement("jump", 250.0, true, [](const std::string& e) { EXPECT_EQ(e, ""); });
        service->ReportScore("board", 1234, [](const std::string& e) { EXPECT_EQ(e, ""); });
        service->Pump();
    }
    auto reopened = Open();
    SignIn(*reopened);
    std::vector<GameServiceAchievement> achievements;
    reopened->LoadAchievements([&](const std::vector<GameServiceAchievement>& a, const std::string&)
                               { achievements = a; });
    GameServiceScoreResult scores;
    GameServiceScoreRequest request;
    request.category = "board";
    reopened->LoadScores(request, [&](const GameServiceScoreResult& r, const std::string&) { scores = r; });
    reopened->Pump();
    ASSERT_EQ(achievements.size(), 2u);
    EXPECT_EQ(achievements[0].identifier, "paint");
    EXPECT_EQ(achievements[0].percentComplete, 50.0) << "a lower report lowered the stored progress";
    EXPECT_FALSE(achievements[0].completed);
    EXPECT_EQ(achievements[0].lastReportedDate, g_Now);
    EXPECT_EQ(achievements[1].percentComplete, 100.0);
    EXPECT_TRUE(achievements[1].completed);
    ASSERT_EQ(scores.scores.size(), 1u);
    EXPECT_EQ(scores.scores[0].value, 1234);
    EXPECT_EQ(scores.scores[0].playerID, "local:player");

    std::string error = "unanswered";
    reopened->ResetAchievements([&](const std::string& e) { error = e; });
    reopened->Pump();
    EXPECT_EQ(error, "");
    auto afterReset = Open();
    SignIn(*afterReset);
    afterReset->LoadAchievements([&](const std::vector<GameServiceAchievement>& a, const std::string&)
                                 { achievements = a; });
    afterReset->Pump();
    EXPECT_TRUE(achievements.empty());
}

TEST_F(LocalGameServiceTest, LeaderboardsRankEachPlayersBestWithinScopeAndRange)
{
    const int64_t now = 1700000000;
    const int64_t day = 86400;
    Write(R"({"player": {"alias": "Me", "playerID": "me"},
              "friends": [{"alias": "Pal", "playerID": "pal"}],
              "players": [{"alias": "Far", "playerID": "far"}],
              "leaderboards": [{"category": "b", "title": "Best painters"}],
              "scores": [
                {"category": "b", "playerID": "far", "value": 900, "date": )" +
          std::to_string(now - 10 * day) + R"(},
                {"category": "b", "playerID": "far", "value": 300, "date": )" +
          std::to_string(now - 1000) + R"(},
                {"category": "b", "playerID": "pal", "value": 500, "date": )" +
          std::to_string(now - 2 * day) + R"(},
                {"category": "b", "playerID": "me", "value": 500, "date": )" +
          std::to_string(now - 3 * day) + R"(},
                {"category": "b", "playerID": "me", "value": 100, "date": )" +
          std::to_string(now - 100) + R"(},
                {"category": "other", "playerID": "pal", "value": 99999, "date": )" +
          std::to_string(now) + R"(}]})");
    auto service = Open();
    SignIn(*service);
    struct Case
    {
        int timeScope;
        int playerScope;
        int from;
        int count;
        std::vector<std::string> ids;
        std::string expected; // "player:value:rank ..." of the range
        int localRank;
        uint32_t maxRange;
    };
    const Case cases[] = {
        {kGameServiceAllTime, kGameServiceGlobal, 1, 10, {}, "far:900:1 me:500:2 pal:500:3", 2, 3},
        {kGameServiceAllTime, kGameServiceGlobal, 2, 1, {}, "me:500:2", 2, 3},
        {kGameServiceWeek, kGameServiceGlobal, 1, 10, {}, "me:500:1 pal:500:2 far:300:3", 1, 3},
        {kGameServiceToday, kGameServiceGlobal, 1, 10, {}, "far:300:1 me:100:2", 2, 2},
        {kGameServiceAllTime, kGameServiceFriendsOnly, 1, 10, {}, "me:500:1 pal:500:2", 1, 2},
        {kGameServiceAllTime, kGameServiceGlobal, 1, 10, {"pal", "far"}, "far:900:1 pal:500:2", 0, 2},
    };
    for (const Case& c : cases)
    {
        GameServiceScoreRequest request;
        request.category = "b";
        request.timeScope = c.timeScope;
        request.playerScope = c.playerScope;
        request.rangeFrom = c.from;
        request.rangeCount = c.count;
        request.playerIDs = c.ids;
        GameServiceScoreResult result;
        service->LoadScores(request, [&](const GameServiceScoreResult& r, const std::string&) { result = r; });
        service->Pump();
        std::string ranked;
        for (const GameServiceScore& score : result.scores)
            ranked += (ranked.empty() ? "" : " ") + score.playerID + ":" + score.formattedValue + ":" +
                      std::to_string(score.rank);
        EXPECT_EQ(ranked, c.expected) << "scope " << c.timeScope << "/" << c.playerScope;
        EXPECT_EQ(result.localPlayerScore ? result.localPlayerScore->rank : 0, c.localRank);
        EXPECT_EQ(result.maxRange, c.maxRange);
        EXPECT_EQ(result.title, "Best painters");
    }
    std::string error;
    GameServiceScoreRequest bad;
    bad.category = "b";
    bad.rangeFrom = 0;
    service->LoadScores(bad, [&](const GameServiceScoreResult&, const std::string& e) { error = e; });
    service->Pump();
    EXPECT_EQ(error, "The leaderboard range is not valid.");
}

TEST_F(LocalGameServiceTest, PlayersAndFriendsComeFromTheFile)
{
    Write(R"({"player": {"alias": "Me", "playerID": "me", "underage": true},
              "friends": [{"alias": "Pal", "playerID": "pal"}],
              "players": [{"alias": "Far", "playerID": "far"}],
              "achievementDescriptions": [{"identifier": "a1", "title": "First", "hidden": true, "maximumPoints": 5}]})");
    auto service = Open();
    SignIn(*service);
    EXPECT_TRUE(service->IsUnderage());
    std::vector<std::string> friends;
    std::vector<GameServicePlayer> players;
    std::vector<GameServiceAchievementDescription> descriptions;
    service->LoadFriendIDs([&](const std::vector<std::string>& ids, const std::string&) { friends = ids; });
    service->LoadPlayers({"far", "nobody", "pal"},
                         [&](const std::vector<GameServicePlayer>& p, const std::string&) { players = p; });
    service->LoadAchievementDescriptions(
        [&](const std::vector<GameServiceAchievementDescription>& d, const std::string&) { descriptions = d; });
    service->Pump();
    EXPECT_EQ(friends, std::vector<std::string>{"pal"});
    ASSERT_EQ(players.size(), 2u) << "an unknown id was answered";
    EXPECT_EQ(players[0].alias, "Far");
    EXPECT_FALSE(players[0].isFriend);
    EXPECT_TRUE(players[1].isFriend);
    ASSERT_EQ(descriptions.size(), 1u);
    EXPECT_TRUE(descriptions[0].hidden);
    EXPECT_EQ(descriptions[0].maximumPoints, 5);
}

TEST_F(LocalGameServiceTest, ADamagedFileIsRefusedWithItsReasonAndNoPlayerMeansNoSignIn)
{
    Write("{\"player\": ");
    std::string error;
    EXPECT_EQ(LocalGameService::Open(m_Path, error), nullptr);
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;

    Write("{}");
    auto service = Open();
    std::string answer;
    service->Authenticate([&](const std::string& e) { answer = e; });
    service->Pump();
    EXPECT_EQ(answer, "No player is signed in to the game service.");
    EXPECT_FALSE(service->IsAuthenticated());
}

TEST_F(LocalGameServiceTest, AFailedWriteIsReportedAndTheOldFileStays)
{
    auto service = Open();
    SignIn(*service);
    service->ReportScore("b", 1, [](const std::string&) {});
    service->Pump();
    std::ifstream before(m_Path);
    const std::string kept((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    // A folder in the way of the temporary file makes the write fail.
    ASSERT_EQ(mkdir((m_Path + ".tmp").c_str(), 0700), 0);
    std::string error;
    service->ReportScore("b", 2, [&](const std::string& e) { error = e; });
    service->Pump();
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    std::ifstream after(m_Path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), kept);
    rmdir((m_Path + ".tmp").c_str());
}

TEST(UnavailableGameServiceTests, EveryRequestIsAnsweredAsUnavailable)
{
    UnavailableGameService service;
    std::vector<std::string> errors;
    auto done = [&](const std::string& e) { errors.push_back(e); };
    service.Authenticate(done);
    service.ReportAchievement("a", 10, false, done);
    service.ResetAchievements(done);
    service.ReportScore("b", 1, done);
    service.LoadAchievements(
        [&](const std::vector<GameServiceAchievement>& a, const std::string& e)
        {
            EXPECT_TRUE(a.empty());
            errors.push_back(e);
        });
    service.LoadScores({}, [&](const GameServiceScoreResult&, const std::string& e) { errors.push_back(e); });
    EXPECT_TRUE(errors.empty());
    service.Pump();
    EXPECT_EQ(errors, std::vector<std::string>(6, kGameServiceUnavailableText));
    EXPECT_FALSE(service.IsAvailable());
    EXPECT_FALSE(service.IsAuthenticated());
    EXPECT_EQ(service.GetLocalPlayer().playerID, "");
}
