#pragma once

// The conditions of the watched achievements: what each counts or times on
// the level objects it finds, and when it fires.

#include <span>

#include "Game/World/AchievementChecker.h"

class QZ_Coconut;
class QZ_Logic;
class QZ_LogicBorn;
class QZ_LogicChangeLevel;
class QZ_LogicCheckPoint;
class QZ_LogicDevuradidu;
class QZ_LogicVizozuz;
class QZ_MenuFlow;
class QZ_Physics;
class QZ_PhysicsTrigger;
class QZ_ProfileManager;
class QZ_ZidoRuze;

// Every level of a world's challenge list cleared in challenge mode.
class CheckForAchievementVoidChapterCleared : public CheckForAchievement
{
public:
    explicit CheckForAchievementVoidChapterCleared(std::span<const int32_t> levelsToClear);
    ~CheckForAchievementVoidChapterCleared() override;
    void Initialize(QZ_GameWorldManager* aGameWorldManager, Achievements aAchievement) override;
    void Reset() override;

    std::vector<int32_t> mLevelsToClear;

private:
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
};

// Dying a number of times at one checkpoint in challenge mode.
class CheckForAchievementVoidIsHard : public CheckForAchievement
{
public:
    explicit CheckForAchievementVoidIsHard(int32_t kills);
    ~CheckForAchievementVoidIsHard() override;
    void Initialize(QZ_GameWorldManager* aGameWorldManager, Achievements aAchievement) override;
    void InitializeLevel() override;
    void Reset() override;
    void Update() override;

    int32_t killCount = 0;
    int32_t numKillsForAchievement;
    bool bornWasKilled = false;

private:
    bool InPlay() const;
    std::unique_ptr<Watched<QZ_LogicBorn>> born;
    std::unique_ptr<Watched<QZ_LogicCheckPoint>> lastRespawnPosition;
    ScriptRuntime::Ref<QZ_MenuFlow> menuManager;
};

// A Vizozuz killed by anything but the burning coconut rain or the Void.
class CheckForAchievementVizozuzNoShot : public CheckForAchievement
{
public:
    void InitializeLevel() override;
    void Update() override;

private:
    std::vector<Watched<QZ_LogicVizozuz>> vizozuzs;
};

// Kills of one kind within a time window, from a list of watched enemies:
// the seconds since each kill was seen and the enemy's index, in pairs.
class CheckForAchievementTimedKills : public CheckForAchievement
{
public:
    CheckForAchievementTimedKills(int32_t killsToFire, float maxTime);
    void Reset() override;
    void Update() override;

    std::vector<float> timeSinceKill;
    std::vector<int32_t> enemiesAdded;
    float maxTime;

protected:
    virtual bool CountsAsKill(const QZ_Logic& enemy) const = 0;
    std::vector<Watched<QZ_Logic>> enemies;
    int32_t killsToFire;
};

// Burning enemies within the window.
class CheckForAchievementDeathBringer : public CheckForAchievementTimedKills
{
public:
    CheckForAchievementDeathBringer(float numEnemiesToBurn, float maxTime);
    void InitializeLevel() override;

protected:
    bool CountsAsKill(const QZ_Logic& enemy) const override;
};

// Devuradidus killed by boxes within the window.
class CheckForAchievementCaromShot : public CheckForAchievementTimedKills
{
public:
    explicit CheckForAchievementCaromShot(float maxTime);
    void InitializeLevel() override;

protected:
    bool CountsAsKill(const QZ_Logic& enemy) const override;
};

// A launched coconut that bounced often enough.
class CheckForAchievementReboundKing : public CheckForAchievement
{
public:
    explicit CheckForAchievementReboundKing(int32_t bounces);
    void InitializeLevel() override;
    void Update() override;

    int32_t numBouncesToUnlock;

private:
    std::vector<Watched<QZ_ZidoRuze>> zidoruzes;
};

// Time inside a Rudozovoz's suction without clinging to anything.
class CheckForAchievementAgainstTheCurrent : public CheckForAchievement
{
public:
    explicit CheckForAchievementAgainstTheCurrent(float seconds);
    ~CheckForAchievementAgainstTheCurrent() override;
    void InitializeLevel() override;
    void Reset() override;
    void Update() override;

    float timeToUnlockAchievement;
    float elapsedTimeSinceTriggerEnter = 0.0f;

private:
    std::vector<Watched<QZ_PhysicsTrigger>> rudozovozTriggers;
    std::unique_ptr<Watched<QZ_Physics>> bornPhysics;
};

// A box inside a Zazirazovu's kill area.
class CheckForAchievementFeedMeSeymour : public CheckForAchievement
{
public:
    void InitializeLevel() override;
    void Update() override;

private:
    std::vector<Watched<QZ_PhysicsTrigger>> zazirazovuKillTriggers;
};

// Leaving one level without any enemy dying; a death stays counted across resets.
class CheckForAchievementPacifist : public CheckForAchievement
{
public:
    static constexpr int32_t kLevel = 404;

    ~CheckForAchievementPacifist() override;
    void InitializeLevel() override;
    void Update() override;

    bool killedSomething = false;

private:
    std::unique_ptr<Watched<QZ_LogicChangeLevel>> changeLevel;
    std::vector<Watched<QZ_Logic>> enemies;
};
