#pragma once

// The achievements watched during play: one condition object per watched
// achievement, driven by the world manager once at game start, at every
// level start, at every level reset and every frame. A condition that fired
// is never run again while the program runs, whichever profile is selected.
// The checker lives inside the world manager, so it points at it without
// owning it; the level objects a condition watches are weak handles, so a
// destroyed creature is skipped and never read.

#include <memory>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameWorldEnums.h"
#include "Host/ScriptRuntime/GCHandle.h"

class QZ_GameWorldManager;

// A level object watched without keeping it alive: null once it died or was destroyed.
template <class T>
class Watched
{
public:
    explicit Watched(const ScriptRuntime::Ref<T>& target)
        : m_Handle(ScriptRuntime::NewHandle(target.Get(), ScriptRuntime::HandleKind::Weak))
    {
    }
    Watched(Watched&& other) noexcept
        : m_Handle(other.m_Handle)
    {
        other.m_Handle = 0;
    }
    Watched& operator=(Watched&& other) noexcept
    {
        std::swap(m_Handle, other.m_Handle);
        return *this;
    }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;
    ~Watched() { ScriptRuntime::FreeHandle(m_Handle); }

    ScriptRuntime::Ref<T> Get() const
    {
        ScriptRuntime::Ref<T> target = ScriptRuntime::As<T>(ScriptRuntime::GetHandleTarget(m_Handle));
        return Game::Alive(target) ? target : nullptr;
    }

private:
    ScriptRuntime::GCHandle m_Handle = 0;
};

// Every live object of the class in the scene, watched.
template <class T>
std::vector<Watched<T>> WatchAll()
{
    std::vector<Watched<T>> watched;
    for (const ScriptRuntime::Ref<T>& found : Game::FindObjects<T>())
        watched.emplace_back(found);
    return watched;
}

class CheckForAchievement
{
public:
    virtual ~CheckForAchievement();
    virtual void Initialize(QZ_GameWorldManager* aGameWorldManager, Achievements aAchievement);
    virtual void InitializeLevel() {}
    virtual void Reset() {}
    virtual void Update() {}

    bool IsAchievementUnlocked() const { return achievementUnlocked; }
    bool IsInitialized() const { return isInitialized; }
    // Grants through the world manager; the condition never runs again.
    void AchievementUnlocked();
    Achievements GetAchievement() const { return mAchievement; }

protected:
    // Initialised and not fired: the condition still watches.
    bool Watching() const { return isInitialized && !achievementUnlocked; }

    QZ_GameWorldManager* mGameWorldManager = nullptr;
    Achievements mAchievement = Achievements::CHAPTER_1_NORMAL;
    bool achievementUnlocked = false;
    bool isInitialized = false;
};

class AchievementChecker
{
public:
    AchievementChecker();
    ~AchievementChecker();
    // Builds the conditions; called once by the world manager's initialisation.
    void Initialize(const ScriptRuntime::Ref<QZ_GameWorldManager>& gameWorldManager);
    void InitializeLevel();
    void Reset();
    void Update();

    const std::vector<std::unique_ptr<CheckForAchievement>>& GetConditions() const { return achievementCheckList; }
    bool IsInitialized() const { return isInitialized; }

private:
    void InitializeAchievements();
    template <class C, class... Args>
    void Add(Achievements achievement, Args... args);

    QZ_GameWorldManager* mGameWorldManager = nullptr;
    std::vector<std::unique_ptr<CheckForAchievement>> achievementCheckList;
    bool isInitialized = false;
};
