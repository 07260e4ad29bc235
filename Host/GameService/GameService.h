#pragma once

// The platform's game service (player, friends, achievements, scores,
// leaderboards) as the engine's wrappers use it. Requests return at once; each
// answer comes later through its handler, always on the thread that calls
// Pump (the main thread, once per frame), never from inside the request.
// An answer's error text is empty on success.
//
// Two services stand behind this interface: the unavailable one (a device
// without the service: the default) and a local one that keeps everything in
// a file (LocalGameService.h), for tests and offline play.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct GameServicePlayer
{
    std::string alias;
    std::string playerID;
    bool isFriend = false;
};

struct GameServiceAchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
};

struct GameServiceAchievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    int64_t lastReportedDate = 0; // seconds since 1970
};

struct GameServiceScore
{
    std::string category;
    int64_t value = 0;
    int64_t date = 0; // seconds since 1970
    std::string formattedValue;
    std::string playerID;
    int32_t rank = 0;
};

enum GameServiceTimeScope
{
    kGameServiceToday = 0,
    kGameServiceWeek = 1,
    kGameServiceAllTime = 2,
};

enum GameServicePlayerScope
{
    kGameServiceGlobal = 0,
    kGameServiceFriendsOnly = 1,
};

struct GameServiceScoreRequest
{
    std::string category;
    int timeScope = kGameServiceAllTime;
    int playerScope = kGameServiceGlobal;
    int rangeFrom = 1; // 1-based rank of the first score
    int rangeCount = 10;
    // Only these players when not empty.
    std::vector<std::string> playerIDs;
};

struct GameServiceScoreResult
{
    std::vector<GameServiceScore> scores;
    std::optional<GameServiceScore> localPlayerScore;
    uint32_t maxRange = 0;
    std::string title;
};

// A player's picture or an achievement's image: encoded image bytes, empty when none.
typedef std::vector<uint8_t> GameServiceImage;

class GameService
{
public:
    typedef std::function<void(const std::string& error)> DoneHandler;
    template <class T>
    using Handler = std::function<void(const T& answer, const std::string& error)>;

    virtual ~GameService() = default;

    virtual bool IsAvailable() const = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual bool IsUnderage() const = 0;
    // Alias and id of the local player; empty before authentication.
    virtual GameServicePlayer GetLocalPlayer() const = 0;

    virtual void Authenticate(DoneHandler handler) = 0;
    virtual void LoadFriendIDs(Handler<std::vector<std::string>> handler) = 0;
    virtual void LoadPlayers(const std::vector<std::string>& playerIDs,
                             Handler<std::vector<GameServicePlayer>> handler) = 0;
    virtual void LoadPhoto(const std::string& playerID, Handler<GameServiceImage> handler) = 0;
    virtual void LoadAchievementDescriptions(Handler<std::vector<GameServiceAchievementDescription>> handler) = 0;
    virtual void LoadAchievementImage(const std::string& identifier, Handler<GameServiceImage> handler) = 0;
    virtual void LoadAchievements(Handler<std::vector<GameServiceAchievement>> handler) = 0;
    virtual void ReportAchievement(const std::string& identifier, double percentComplete, bool showsCompletionBanner,
                                   DoneHandler handler) = 0;
    virtual void ResetAchievements(DoneHandler handler) = 0;
    virtual void ReportScore(const std::string& category, int64_t value, DoneHandler handler) = 0;
    virtual void LoadScores(const GameServiceScoreRequest& request, Handler<GameServiceScoreResult> handler) = 0;
    // The service's own screens; false when it has none to show.
    virtual bool ShowAchievementsScreen() = 0;
    virtual bool ShowLeaderboardScreen(const std::string& category, int timeScope) = 0;

    // Main thread, once per frame: runs the handlers of the answers that are in.
    virtual void Pump() = 0;
};

// Answers are queued and run at the next Pump, in the order they were queued.
class QueuedAnswers
{
public:
    void Add(std::function<void()> answer) { m_Queue.push_back(std::move(answer)); }
    // Runs those queued before this call; answers queued meanwhile wait.
    void Run();
    bool Empty() const { return m_Queue.empty(); }

private:
    std::vector<std::function<void()>> m_Queue;
};

// A device without the service: nobody is ever authenticated, and every
// request is answered, at the next pump, with kGameServiceUnavailableText.
class UnavailableGameService final : public GameService
{
public:
    bool IsAvailable() const override { return false; }
    bool IsAuthenticated() const override { return false; }
    bool IsUnderage() const override { return false; }
    GameServicePlayer GetLocalPlayer() const override { return GameServicePlayer(); }
    void Authenticate(DoneHandler handler) override;
    void LoadFriendIDs(Handler<std::vector<std::string>> handler) override;
    void LoadPlayers(const std::vector<std::string>&, Handler<std::vector<GameServicePlayer>> handler) override;
    void LoadPhoto(const std::string&, Handler<GameServiceImage> handler) override;
    void LoadAchievementDescriptions(Handler<std::vector<GameServiceAchievementDescription>> handler) override;
    void LoadAchievementImage(const std::string&, Handler<GameServiceImage> handler) override;
    void LoadAchievements(Handler<std::vector<GameServiceAchievement>> handler) override;
    void ReportAchievement(const std::string&, double, bool, DoneHandler handler) override;
    void ResetAchievements(DoneHandler handler) override;
    void ReportScore(const std::string&, int64_t, DoneHandler handler) override;
    void LoadScores(const GameServiceScoreRequest&, Handler<GameServiceScoreResult> handler) override;
    bool ShowAchievementsScreen() override { return false; }
    bool ShowLeaderboardScreen(const std::string&, int) override { return false; }
    void Pump() override { m_Answers.Run(); }

private:
    template <class T>
    void Refuse(Handler<T> handler);
    void Refuse(DoneHandler handler);

    QueuedAnswers m_Answers;
};

inline constexpr const char* kGameServiceUnavailableText = "The game service is not available on this device.";
inline constexpr const char* kGameServiceNotAuthenticatedText = "The local player is not authenticated.";
