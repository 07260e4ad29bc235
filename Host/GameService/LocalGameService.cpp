#include "Host/GameService/LocalGameService.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
const char kDefaultAlias[] = "Player";
const char kDefaultPlayerID[] = "local:player";
const int kMaxRangeCount = 100;
const int64_t kDay = 24 * 60 * 60;

GameServicePlayer PlayerFrom(const json& entry)
{
    GameServicePlayer player;
    player.alias = entry.value("alias", std::string());
    player.playerID = entry.value("playerID", std::string());
    return player;
}

json PlayerJson(const GameServicePlayer& player)
{
    return json{{"alias", player.alias}, {"playerID", player.playerID}};
}
} // namespace

std::unique_ptr<LocalGameService> LocalGameService::Open(const std::string& path, std::string& error, Clock clock)
{
    if (!clock)
        clock = [] { return int64_t(std::time(nullptr)); };
    std::unique_ptr<LocalGameService> service(new LocalGameService(path, std::move(clock)));
    if (!service->Load(error))
        return nullptr;
    return service;
}

bool LocalGameService::Load(std::string& error)
{
    std::ifstream in(m_Path, std::ios::binary);
    if (!in)
    {
        m_HasPlayer = true;
        m_Player.alias = kDefaultAlias;
        m_Player.playerID = kDefaultPlayerID;
        return true;
    }
    json root;
    try
    {
        root = json::parse(in);
        if (!root.is_object())
            throw std::runtime_error("the top level is not an object");
        if (root.contains("player") && root["player"].is_object())
        {
            const json& player = root["player"];
            m_HasPlayer = true;
            m_Player = PlayerFrom(player);
            m_Underage = player.value("underage", false);
        }
        for (const json& entry : root.value("friends", json::array()))
        {
            m_Friends.push_back(PlayerFrom(entry));
            m_Friends.back().isFriend = true;
        }
        for (const json& entry : root.value("players", json::array()))
            m_Players.push_back(PlayerFrom(entry));
        for (const json& entry : root.value("achievementDescriptions", json::array()))
        {
            GameServiceAchievementDescription description;
            description.identifier = entry.at("identifier").get<std::string>();
            description.title = entry.value("title", std::string());
            description.achievedDescription = entry.value("achievedDescription", std::string());
            description.unachievedDescription = entry.value("unachievedDescription", std::string());
            description.hidden = entry.value("hidden", false);
            description.maximumPoints = entry.value("maximumPoints", 0);
            m_Descriptions.push_back(description);
        }
        for (const json& entry : root.value("leaderboards", json::array()))
            m_Leaderboards.push_back({entry.at("category").get<std::string>(), entry.value("title", std::string())});
        for (const json& entry : root.value("achievements", json::array()))
        {
            GameServiceAchievement achievement;
            achievement.identifier = entry.at("identifier").get<std::string>();
            achievement.percentComplete = entry.value("percentComplete", 0.0);
            achievement.completed = achievement.percentComplete >= 100.0;
            achievement.hidden = entry.value("hidden", false);
            achievement.lastReportedDate = entry.value("lastReportedDate", int64_t(0));
            m_Achievements.push_back(achievement);
        }
        for (const json& entry : root.value("scores", json::array()))
            m_Scores.push_back({entry.at("category").get<std::string>(), entry.at("playerID").get<std::string>(),
                                entry.at("value").get<int64_t>(), entry.value("date", int64_t(0))});
    }
    catch (const std::exception& e)
    {
        error = "The game service file '" + m_Path + "' cannot be read: " + e.what();
        return false;
    }
    return true;
}

bool LocalGameService::Save(std::string& error) const
{
    json root;
    if (m_HasPlayer)
        root["player"] = {{"alias", m_Player.alias}, {"playerID", m_Player.playerID}, {"underage", m_Underage}};
    root["friends"] = json::array();
    for (const GameServicePlayer& player : m_Friends)
        root["friends"].push_back(PlayerJson(player));
    root["players"] = json::array();
    for (const GameServicePlayer& player : m_Players)
        root["players"].push_back(PlayerJson(player));
    root["achievementDescriptions"] = json::array();
    for (const GameServiceAchievementDescription& d : m_Descriptions)
        root["achievementDescriptions"].push_back({{"identifier", d.identifier},
                                                   {"title", d.title},
                                                   {"achievedDescription", d.achievedDescription},
                                                   {"unachievedDescription", d.unachievedDescription},
                                                   {"hidden", d.hidden},
                                                   {"maximumPoints", d.maximumPoints}});
    root["leaderboards"] = json::array();
    for (const Leaderboard& board : m_Leaderboards)
        root["leaderboards"].push_back({{"category", board.category}, {"title", board.title}});
    root["achievements"] = json::array();
    for (const GameServiceAchievement& a : m_Achievements)
        root["achievements"].push_back({{"identifier", a.identifier},
                                        {"percentComplete", a.percentComplete},
                                        {"hidden", a.hidden},
                                        {"lastReportedDate", a.lastReportedDate}});
    root["scores"] = json::array();
    for (const StoredScore& score : m_Scores)
        root["scores"].push_back(
            {{"category", score.category}, {"playerID", score.playerID}, {"value", score.value}, {"date", score.date}});

    const std::string temporary = m_Path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << root.dump(2) << '\n';
        out.flush();
        if (!out)
        {
            error = "The game service file '" + temporary + "' cannot be written.";
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), m_Path.c_str()) != 0)
    {
        error = "The game service file '" + m_Path + "' cannot be replaced.";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool LocalGameService::Check(const std::function<void(const std::string&)>& refuse)
{
    if (m_Authenticated)
        return true;
    m_Answers.Add([refuse] { refuse(kGameServiceNotAuthenticatedText); });
    return false;
}

GameServicePlayer LocalGameService::GetLocalPlayer() const
{
    return m_Authenticated ? m_Player : GameServicePlayer();
}

void LocalGameService::Authenticate(DoneHandler handler)
{
    m_Answers.Add(
        [this, handler]
        {
            m_Authenticated = m_HasPlayer;
            handler(m_HasPlayer ? "" : "No player is signed in to the game service.");
        });
}

void LocalGameService::LoadFriendIDs(Handler<std::vector<std::string>> handler)
{
    if (!Check([handler](const std::string& error) { handler({}, error); }))
        return;
    std::vector<std::string> ids;
    for (const GameServicePlayer& player : m_Friends)
        ids.push_back(player.playerID);
    m_Answers.Add([handler, ids] { handler(ids, ""); });
}

void LocalGameService::LoadPlayers(const std::vector<std::string>& playerIDs,
                                   Handler<std::vector<GameServicePlayer>> handler)
{
    if (!Check([handler](const std::string& error) { handler({}, error); }))
        return;
    std::vector<GameServicePlayer> found;
    for (const std::string& id : playerIDs)
    {
        auto match = [&](const GameServicePlayer& p) { return p.playerID == id; };
        if (m_Player.playerID == id)
            found.push_back(m_Player);
        else if (auto it = std::find_if(m_Friends.begin(), m_Friends.end(), match); it != m_Friends.end())
            found.push_back(*it);
        else if (auto other = std::find_if(m_Players.begin(), m_Players.end(), match); other != m_Players.end())
            found.push_back(*other);
    }
    m_Answers.Add([handler, found] { handler(found, ""); });
}

void LocalGameService::LoadPhoto(const std::string&, Handler<GameServiceImage> handler)
{
    // Nobody here has a picture: an answer without one.
    m_Answers.Add([handler] { handler(GameServiceImage(), ""); });
}

void LocalGameService::LoadAchievementDescriptions(Handler<std::vector<GameServiceAchievementDescription>> handler)
{
    if (!Check([handler](const std::string& error) { handler({}, error); }))
        return;
    m_Answers.Add([this, handler] { handler(m_Descriptions, ""); });
}

void LocalGameService::LoadAchievementImage(const std::string&, Handler<GameServiceImage> handler)
{
    m_Answers.Add([handler] { handler(GameServiceImage(), ""); });
}

void LocalGameService::LoadAchievements(Handler<std::vector<GameServiceAchievement>> handler)
{
    if (!Check([handler](const std::string& error) { handler({}, error); }))
        return;
    m_Answers.Add([this, handler] { handler(m_Achievements, ""); });
}

void LocalGameService::ReportAchievement(const std::string& identifier, double percentComplete, bool,
                                         DoneHandler handler)
{
    if (!Check(handler))
        return;
    m_Answers.Add(
        [this, identifier, percentComplete, handler]
        {
            auto it = std::find_if(m_Achievements.begin(), m_Achievements.end(),
                                   [&](const GameServiceAchievement& a) { return a.identifier == identifier; });
            if (it == m_Achievements.end())
            {
                GameServiceAchievement added;
                added.identifier = identifier;
                m_Achievements.push_back(added);
                it = m_Achievements.end() - 1;
            }
            it->percentComplete = std::max(it->percentComplete, std::min(percentComplete, 100.0));
            it->completed = it->percentComplete >= 100.0;
            it->lastReportedDate = Now();
            std::string error;
            Save(error);
            handler(error);
        });
}

void LocalGameService::ResetAchievements(DoneHandler handler)
{
    if (!Check(handler))
        return;
    m_Answers.Add(
        [this, handler]
        {
            m_Achievements.clear();
            std::string error;
            Save(error);
            handler(error);
        });
}

void LocalGameService::ReportScore(const std::string& category, int64_t value, DoneHandler handler)
{
    if (!Check(handler))
        return;
    m_Answers.Add(
        [this, category, value, handler]
        {
            m_Scores.push_back({category, m_Player.playerID, value, Now()});
            std::string error;
            Save(error);
            handler(error);
        });
}

void LocalGameService::LoadScores(const GameServiceScoreRequest& request, Handler<GameServiceScoreResult> handler)
{
    if (!Check([handler](const std::string& error) { handler({}, error); }))
        return;
    if (request.rangeFrom < 1 || request.rangeCount < 1 || request.rangeCount > kMaxRangeCount)
    {
        m_Answers.Add([handler] { handler({}, "The leaderboard range is not valid."); });
        return;
    }
    m_Answers.Add(
        [this, request, handler]
        {
            const int64_t now = Now();
            const int64_t since = request.timeScope == kGameServiceToday  ? now - kDay
                                  : request.timeScope == kGameServiceWeek ? now - 7 * kDay
                                                                          : INT64_MIN;
            auto inScope = [&](const StoredScore& score)
            {
                if (score.category != request.category || score.date < since)
                    return false;
                if (!request.playerIDs.empty() && std::find(request.playerIDs.begin(), request.playerIDs.end(),
                                                            score.playerID) == request.playerIDs.end())
                    return false;
                if (request.playerScope == kGameServiceFriendsOnly && score.playerID != m_Player.playerID &&
                    std::none_of(m_Friends.begin(), m_Friends.end(),
                                 [&](const GameServicePlayer& p) { return p.playerID == score.playerID; }))
                    return false;
                return true;
            };
            // Each player's best.
            std::map<std::string, StoredScore> best;
            for (const StoredScore& score : m_Scores)
            {
                if (!inScope(score))
                    continue;
                auto it = best.find(score.playerID);
                if (it == best.end() || score.value > it->second.value ||
                    (score.value == it->second.value && score.date < it->second.date))
                    best[score.playerID] = score;
            }
            std::vector<StoredScore> ranked;
            for (const auto& entry : best)
                ranked.push_back(entry.second);
            std::sort(ranked.begin(), ranked.end(),
                      [](const StoredScore& a, const StoredScore& b)
                      {
                          if (a.value != b.value)
                              return a.value > b.value;
                          if (a.date != b.date)
                              return a.date < b.date;
                          return a.playerID < b.playerID;
                      });
            GameServiceScoreResult result;
            result.maxRange = uint32_t(ranked.size());
            for (const Leaderboard& board : m_Leaderboards)
                if (board.category == request.category)
                    result.title = board.title;
            for (size_t i = 0; i < ranked.size(); ++i)
            {
                GameServiceScore score;
                score.category = ranked[i].category;
                score.value = ranked[i].value;
                score.date = ranked[i].date;
                score.formattedValue = std::to_string(ranked[i].value);
                score.playerID = ranked[i].playerID;
                score.rank = int32_t(i + 1);
                if (score.playerID == m_Player.playerID)
                    result.localPlayerScore = score;
                if (int(i) >= request.rangeFrom - 1 && int(i) < request.rangeFrom - 1 + request.rangeCount)
                    result.scores.push_back(score);
            }
            handler(result, "");
        });
}
