#pragma once

// A game service kept in a file of our own (JSON): the local player, the
// other players and friends, achievement descriptions, leaderboard titles,
// and the achievements and scores reported so far. Reports are written to the
// file at once (through a temporary file, so a failed write leaves the old
// one); an answer whose write failed carries the reason. Answers come at the
// next Pump. Main thread.
//
//   {"player": {"alias": "...", "playerID": "...", "underage": false},
//    "friends": [{"alias": "...", "playerID": "..."}], "players": [...],
//    "achievementDescriptions": [{"identifier": "...", "title": "...",
//        "achievedDescription": "...", "unachievedDescription": "...",
//        "hidden": false, "maximumPoints": 10}],
//    "leaderboards": [{"category": "...", "title": "..."}],
//    "achievements": [{"identifier": "...", "percentComplete": 50.0,
//        "hidden": false, "lastReportedDate": 1700000000}],
//    "scores": [{"category": "...", "playerID": "...", "value": 5, "date": 1700000000}]}
//
// Without "player" nobody can sign in. A file that does not exist yet starts
// with a local player "Player" ("local:player") and nothing else.

#include <functional>
#include <memory>

#include "Host/GameService/GameService.h"

class LocalGameService final : public GameService
{
public:
    // Seconds since 1970; the system clock unless given.
    typedef std::function<int64_t()> Clock;

    // Null with error set when the file exists but cannot be read or parsed.
    static std::unique_ptr<LocalGameService> Open(const std::string& path, std::string& error, Clock clock = nullptr);

    bool IsAvailable() const override { return true; }
    bool IsAuthenticated() const override { return m_Authenticated; }
    bool IsUnderage() const override { return m_Authenticated && m_Underage; }
    GameServicePlayer GetLocalPlayer() const override;

    void Authenticate(DoneHandler handler) override;
    void LoadFriendIDs(Handler<std::vector<std::string>> handler) override;
    void LoadPlayers(const std::vector<std::string>& playerIDs,
                     Handler<std::vector<GameServicePlayer>> handler) override;
    void LoadPhoto(const std::string& playerID, Handler<GameServiceImage> handler) override;
    void LoadAchievementDescriptions(Handler<std::vector<GameServiceAchievementDescription>> handler) override;
    void LoadAchievementImage(const std::string& identifier, Handler<GameServiceImage> handler) override;
    void LoadAchievements(Handler<std::vector<GameServiceAchievement>> handler) override;
    // The service keeps the highest percentage reported.
    void ReportAchievement(const std::string& identifier, double percentComplete, bool showsCompletionBanner,
                           DoneHandler handler) override;
    void ResetAchievements(DoneHandler handler) override;
    void ReportScore(const std::string& category, int64_t value, DoneHandler handler) override;
    // Each player's best score in scope, ranked highest first (an earlier
    // date wins a tie); ranges start at 1 and hold 1 to 100 scores.
    void LoadScores(const GameServiceScoreRequest& request, Handler<GameServiceScoreResult> handler) override;
    bool ShowAchievementsScreen() override { return false; }
    bool ShowLeaderboardScreen(const std::string&, int) override { return false; }
    void Pump() override { m_Answers.Run(); }

    // The number of answers not yet handed out.
    bool HasPendingAnswers() const { return !m_Answers.Empty(); }

private:
    struct StoredScore
    {
        std::string category;
        std::string playerID;
        int64_t value;
        int64_t date;
    };
    struct Leaderboard
    {
        std::string category;
        std::string title;
    };

    LocalGameService(const std::string& path, Clock clock)
        : m_Path(path),
          m_Clock(std::move(clock))
    {
    }
    bool Load(std::string& error);
    // Writes the whole file; false with the reason.
    bool Save(std::string& error) const;
    bool Check(const std::function<void(const std::string&)>& refuse);
    int64_t Now() const { return m_Clock(); }

    std::string m_Path;
    Clock m_Clock;
    QueuedAnswers m_Answers;
    bool m_HasPlayer = false;
    bool m_Authenticated = false;
    bool m_Underage = false;
    GameServicePlayer m_Player;
    std::vector<GameServicePlayer> m_Friends;
    std::vector<GameServicePlayer> m_Players;
    std::vector<GameServiceAchievementDescription> m_Descriptions;
    std::vector<Leaderboard> m_Leaderboards;
    std::vector<GameServiceAchievement> m_Achievements;
    std::vector<StoredScore> m_Scores;
};
