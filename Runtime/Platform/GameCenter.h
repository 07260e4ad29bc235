#pragma once

// The engine's game-service layer: authentication of the local player, the
// player's name, id and age flag, friends and other players, achievement
// descriptions, achievements with the progress rules, scores, leaderboards,
// the service's screens, resetting achievements and the completion banner.
//
// Scripts call in through the internal calls of GameCenterPlatform and
// GcLeaderboard; answers go back by calling their static methods (or a
// GcLeaderboard's) by name, either at once, when the service's answer is
// handled, or through a queue that GameCenterDeliverCallbacks empties one
// entry per frame. The service's answers are handled on the main thread
// inside GameCenterDeliverCallbacks, so every script call happens there.
//
// Pictures (players' photos, achievement images) reach scripts as null: this
// build has no texture class to hold them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Mono/Facade/ScriptingTypes.h"

class GameService;

// The service behind the layer; null restores the unavailable one. The
// caller keeps ownership. Also forgets the achievement cache, the stored
// picture and any queued answer (a new service, a new session).
void SetGameService(GameService* service);
GameService& GetGameService();

// The value of a queued answer that calls its method without argument.
inline constexpr int kGameCenterNoArgument = -1000;

class GameCenter
{
public:
    bool IsAvailable() const;
    // Unavailable: AuthenticateCallbackWrapper(0) at once; already
    // authenticated: (1) at once; else the service's answer, once the
    // player's photo is in, queues (1) or (0).
    void Authenticate();
    bool IsAuthenticated() const;
    std::string GetUserName() const;
    std::string GetUserID() const;
    bool IsUnderage() const;
    // The stored picture, else a new placeholder (both null in this build).
    ScriptingObjectRef GetUserImage();
    // Not authenticated: TriggerFriendsCallbackWrapper(0) at once.
    void LoadFriends();
};

// The process's one layer, made on first use.
GameCenter& GetGameCenter();

void GameCenterLoadUsers(const std::vector<std::string>& playerIDs);
void GameCenterLoadAchievementDescriptions();
void GameCenterLoadAchievements();
// A progress not above the known one, or for an achievement already at 100,
// is answered with false without asking the service.
void GameCenterReportProgress(const std::string& identifier, double progress);
void GameCenterReportScore(int64_t score, const std::string& category);
void GameCenterLoadScores(const std::string& category);
void GameCenterShowAchievementsUI();
void GameCenterShowLeaderboardUI();
void GameCenterShowSpecificLeaderboardUI(const std::string& category, int timeScope);
void GameCenterResetAllAchievements();
void GameCenterSetShowCompletionBanner(bool show);

// The native half of a script GcLeaderboard: one score request.
class GameCenterLeaderboard
{
public:
    static GameCenterLeaderboard* Create();
    static GameCenterLeaderboard* CreateWithPlayerIDs(const std::vector<std::string>& playerIDs);
    // The script leaderboard that receives the scores; held weakly.
    void SetCallback(ScriptingObjectPtr leaderboard);
    void LoadScores(const std::string& category, int from, int count, int playerScope, int timeScope);
    bool IsLoading() const;
    // Frees the request; an answer still on its way reaches no receiver.
    void Release();

    struct LoadState;

private:
    GameCenterLeaderboard() = default;
    std::shared_ptr<LoadState> m_State;
};

// End of every frame (main thread): hands the service's answers in, then
// calls at most one queued answer.
void GameCenterDeliverCallbacks();
// Queued answers not yet delivered (tests).
size_t GameCenterQueuedCallbackCount();
