/*
 * Watches play for the conditions of several achievements and reports each one to the game world
 * manager when it is met. AchievementChecker owns one condition object per achievement and
 * forwards InitializeLevel, Reset and Update to those still locked. Conditions typically collect
 * the objects they watch in InitializeLevel and inspect them in Update, while some judge or clear
 * their progress in Reset. They all finish through AchievementUnlocked, whose flag takes them out
 * of the later calls.
 */
#include "Game/World/AchievementChecker.h"

#include <algorithm>

#include "Game/Base/ChallengeLevels.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Creatures/QZ_LogicBox.h"
#include "Game/Creatures/QZ_LogicDudeved.h"
#include "Game/Creatures/QZ_LogicRudozovoz.h"
#include "Game/Creatures/QZ_LogicVizozuz.h"
#include "Game/Creatures/QZ_LogicZazirazovu.h"
#include "Game/Creatures/QZ_ZidoRuze.h"
#include "Game/LevelObjects/QZ_GodLight.h"
#include "Game/LevelObjects/QZ_LogicChangeLevel.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/Minigames/Vizozuz/QZ_LogicPlayerVizozuz.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Presentation/QZ_TutorialParticles.h"
#include "Game/Terrain/QZ_ColorChecker.h"
#include "Game/World/AchievementConditions.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;
using Dying = QZ_Logic::Dying;

namespace AchievementCheckerDetail
{
float FrameTime()
{
    return OrvexEngine::Time::get_deltaTime();
}

// The physics trigger on the game object of each watched level object.
template <class T>
std::vector<Watched<QZ_PhysicsTrigger>> TriggersOf()
{
    // Owners are looked up by type, but the trigger is what gets watched; an owner without one
    // still adds an entry, which the Update loops skip as null.
    std::vector<Watched<QZ_PhysicsTrigger>> triggers;
    for (const Ref<T>& owner : Game::FindObjects<T>())
        triggers.emplace_back(owner->template GetComponent<QZ_PhysicsTrigger>());
    return triggers;
}

// Appends without clearing, so that several types can share one list; a caller refilling a list
// has to empty it first.
template <class T>
void WatchInto(std::vector<Watched<QZ_Logic>>& list)
{
    for (const Ref<T>& found : Game::FindObjects<T>())
        list.emplace_back(Ref<QZ_Logic>(found));
}

// The enemies that can die in the level: Devuradidus, Rudozovozes, then Dudeveds.
std::vector<Watched<QZ_Logic>> WatchEnemies()
{
    std::vector<Watched<QZ_Logic>> enemies;
    WatchInto<QZ_LogicDevuradidu>(enemies);
    WatchInto<QZ_LogicRudozovoz>(enemies);
    WatchInto<QZ_LogicDudeved>(enemies);
    return enemies;
}

// Maps a missing or dead checkpoint to 0, so two missing ones compare as equal and a missing one
// differs from a living one with a nonzero id.
int32_t InstanceIdOf(const Ref<QZ_LogicCheckPoint>& checkPoint)
{
    return Game::Alive(checkPoint) ? checkPoint->GetInstanceID() : 0;
}
} // namespace AchievementCheckerDetail

using namespace AchievementCheckerDetail;

// ---- The checker ---------------------------------------------------------------------------------

AchievementChecker::AchievementChecker() = default;
AchievementChecker::~AchievementChecker() = default;

// The manager pointer must be stored first, because Add hands it to each condition while the list
// is being built.
void AchievementChecker::Initialize(const Ref<QZ_GameWorldManager>& gameWorldManager)
{
    mGameWorldManager = gameWorldManager.Get();
    InitializeAchievements();
}

// The condition is initialized before it joins the list, through the virtual call, so a subclass
// can also look up the managers it needs.
template <class C, class... Args>
void AchievementChecker::Add(Achievements achievement, Args... args)
{
    auto condition = std::make_unique<C>(args...);
    condition->Initialize(mGameWorldManager, achievement);
    achievementCheckList.push_back(std::move(condition));
}

// Clearing the list first means a repeated call starts over with locked conditions instead of
// adding duplicates. The chapters array has five entries indexed by world - 1, so kWorldCount must
// not exceed 5.
void AchievementChecker::InitializeAchievements()
{
    achievementCheckList.clear();
    const Achievements chapters[] = {Achievements::CHAPTER_1_VOID, Achievements::CHAPTER_2_VOID,
                                     Achievements::CHAPTER_3_VOID, Achievements::CHAPTER_4_VOID,
                                     Achievements::CHAPTER_5_VOID};
    for (int32_t world = 1; world <= ChallengeLevels::kWorldCount; world++)
        Add<CheckForAchievementVoidChapterCleared>(chapters[world - 1], ChallengeLevels::ForWorld(world));
    Add<CheckForAchievementVoidIsHard>(Achievements::VOID_IS_HARD, 10);
    Add<CheckForAchievementVizozuzNoShot>(Achievements::SNAIL_SLAYER);
    // Four fire kills within 5 seconds; the count is passed as a float and cut to an integer by
    // the constructor.
    Add<CheckForAchievementDeathBringer>(Achievements::DEATH_BRINGER, 4.0f, 5.0f);
    Add<CheckForAchievementReboundKing>(Achievements::REBOUND_KING, 20);
    Add<CheckForAchievementAgainstTheCurrent>(Achievements::AGAINST_THE_CURRENT, 10.0f);
    // Gives only the time window of 1 second, as the constructor fixes the number of kills at 2.
    Add<CheckForAchievementCaromShot>(Achievements::CAROM_SHOT, 1.0f);
    Add<CheckForAchievementFeedMeSeymour>(Achievements::FEED_ME_SEYMOUR);
    Add<CheckForAchievementPacifist>(Achievements::PACIFIST);
    isInitialized = true;
}

// Unlocked conditions are skipped, so they do not search the level for objects they no longer
// need.
void AchievementChecker::InitializeLevel()
{
    GameTrace::Record("achievements.InitializeLevel");
    for (const auto& condition : achievementCheckList)
        if (!condition->IsAchievementUnlocked())
            condition->InitializeLevel();
}

void AchievementChecker::Reset()
{
    GameTrace::Record("achievements.Reset");
    for (const auto& condition : achievementCheckList)
        if (!condition->IsAchievementUnlocked())
            condition->Reset();
}

// The list is walked in the order it was filled, and a condition that unlocks during its Update is
// left out from the next call on.
void AchievementChecker::Update()
{
    GameTrace::Record("achievements.Update");
    if (!isInitialized)
        return;
    for (const auto& condition : achievementCheckList)
        if (!condition->IsAchievementUnlocked())
            condition->Update();
}

// ---- The base ------------------------------------------------------------------------------------

CheckForAchievement::~CheckForAchievement() = default;

void CheckForAchievement::Initialize(QZ_GameWorldManager* aGameWorldManager, Achievements aAchievement)
{
    mGameWorldManager = aGameWorldManager;
    mAchievement = aAchievement;
    achievementUnlocked = false;
    isInitialized = true;
}

// Reports first and then sets the flag that the checker's loops test, so the condition gets no
// further calls from them.
void CheckForAchievement::AchievementUnlocked()
{
    GameTrace::Record("achievements.Unlocked ", int32_t(mAchievement));
    mGameWorldManager->SetAchievement(mAchievement);
    achievementUnlocked = true;
}

// ---- Void chapter cleared ------------------------------------------------------------------------

CheckForAchievementVoidChapterCleared::CheckForAchievementVoidChapterCleared(std::span<const int32_t> levelsToClear)
    : mLevelsToClear(levelsToClear.begin(), levelsToClear.end())
{
}
CheckForAchievementVoidChapterCleared::~CheckForAchievementVoidChapterCleared() = default;

void CheckForAchievementVoidChapterCleared::Initialize(QZ_GameWorldManager* aGameWorldManager,
                                                       Achievements aAchievement)
{
    CheckForAchievement::Initialize(aGameWorldManager, aAchievement);
    profileManager = Game::FindObject<QZ_ProfileManager>();
}

// Progress is judged at Reset, not at the moment a level is cleared. The first uncleared level
// ends the check, so reaching the end means that all of them are cleared; an empty list would
// unlock at once.
void CheckForAchievementVoidChapterCleared::Reset()
{
    if (!Watching() || !Game::Alive(profileManager))
        return;
    for (int32_t level : mLevelsToClear)
        if (!profileManager->HasClearedLevelInChallengeMode(level))
            return;
    AchievementUnlocked();
}

// ---- Void is hard --------------------------------------------------------------------------------

CheckForAchievementVoidIsHard::CheckForAchievementVoidIsHard(int32_t kills)
    : numKillsForAchievement(kills)
{
}
CheckForAchievementVoidIsHard::~CheckForAchievementVoidIsHard() = default;

void CheckForAchievementVoidIsHard::Initialize(QZ_GameWorldManager* aGameWorldManager, Achievements aAchievement)
{
    CheckForAchievement::Initialize(aGameWorldManager, aAchievement);
    menuManager = Game::FindObject<QZ_MenuFlow>();
}

// Starting a level drops the deaths counted so far and takes the current checkpoint as the one to
// compare with at the next Reset.
void CheckForAchievementVoidIsHard::InitializeLevel()
{
    born = std::make_unique<Watched<QZ_LogicBorn>>(mGameWorldManager->GetBorn());
    killCount = 0;
    bornWasKilled = false;
    lastRespawnPosition = std::make_unique<Watched<QZ_LogicCheckPoint>>(mGameWorldManager->GetCurrentCheckPoint());
}

bool CheckForAchievementVoidIsHard::InPlay() const
{
    const GameState state = menuManager->GetGameState();
    return state == GameState::Playing || state == GameState::LoadingPlayMode;
}

// Latches the death as soon as it is seen, because Reset counts it later, when the player may no
// longer be in a dying state. The flag stays set until Reset or InitializeLevel clears it.
void CheckForAchievementVoidIsHard::Update()
{
    if (!Watching() || !born || !InPlay() || !mGameWorldManager->IsChallengeModeActivated())
        return;
    if (Ref<QZ_LogicBorn> player = born->Get())
        bornWasKilled = bornWasKilled || player->GetCurrentState() == State::Die ||
                        player->GetCurrentState() == State::DieByFalling;
}

// Counts deaths in a row at one checkpoint. The comparison comes before the count, so the first
// death after reaching a new checkpoint sets killCount to 0 and then to 1, and ten such deaths
// without changing checkpoint unlock. Outside play a pending death is dropped, but killCount and
// the stored checkpoint stay.
void CheckForAchievementVoidIsHard::Reset()
{
    if (achievementUnlocked || !InPlay())
    {
        bornWasKilled = false;
        return;
    }
    const Ref<QZ_LogicCheckPoint> current = mGameWorldManager->GetCurrentCheckPoint();
    const Ref<QZ_LogicCheckPoint> last = lastRespawnPosition ? lastRespawnPosition->Get() : nullptr;
    if (InstanceIdOf(current) != InstanceIdOf(last))
        killCount = 0;
    lastRespawnPosition = std::make_unique<Watched<QZ_LogicCheckPoint>>(current);
    if (bornWasKilled && mGameWorldManager->IsChallengeModeActivated())
    {
        killCount++;
        if (killCount >= numKillsForAchievement)
        {
            killCount = numKillsForAchievement;
            AchievementUnlocked();
        }
    }
    bornWasKilled = false;
}

// ---- Vizozuz no shot -----------------------------------------------------------------------------

void CheckForAchievementVizozuzNoShot::InitializeLevel()
{
    vizozuzs = WatchAll<QZ_LogicVizozuz>();
}

// A death in state Die counts unless its way is FireZidoruze or Void. DieByFalling counts whatever
// way is recorded, since the exclusions apply to the first state only.
void CheckForAchievementVizozuzNoShot::Update()
{
    for (size_t i = 0; i < vizozuzs.size() && Watching(); i++)
    {
        const Ref<QZ_LogicVizozuz> v = vizozuzs[i].Get();
        if (!v)
            continue;
        const State state = v->GetCurrentState();
        const Dying way = v->GetWayToDie();
        if ((state == State::Die && way != Dying::FireZidoruze && way != Dying::Void) || state == State::DieByFalling)
            AchievementUnlocked();
    }
}

// ---- Kills within a window -----------------------------------------------------------------------

CheckForAchievementTimedKills::CheckForAchievementTimedKills(int32_t kills, float seconds)
    : maxTime(seconds),
      killsToFire(kills)
{
}

// Both lists are cleared together because they are parallel: timeSinceKill[j] belongs to the enemy
// whose index is enemiesAdded[j].
void CheckForAchievementTimedKills::Reset()
{
    timeSinceKill.clear();
    enemiesAdded.clear();
}

// New kills are added first, then all times are aged and expired, and only then are the remaining
// ones counted. With 4 kills in 5 seconds, deaths at 0, 1, 3 and 4.5 seconds unlock; with the last
// at 6 seconds they do not, if the first enemy has left its death state by then.
void CheckForAchievementTimedKills::Update()
{
    if (!Watching())
        return;
    for (size_t i = 0; i < enemies.size(); i++)
    {
        const Ref<QZ_Logic> enemy = enemies[i].Get();
        // The search by index keeps an enemy that stays in a death state for many frames from
        // being counted in each of them.
        if (enemy && CountsAsKill(*enemy) &&
            std::find(enemiesAdded.begin(), enemiesAdded.end(), int32_t(i)) == enemiesAdded.end())
        {
            timeSinceKill.push_back(0.0f);
            enemiesAdded.push_back(int32_t(i));
        }
    }
    // A kill older than the window goes; the enemy counts again, with a fresh
    // time, while it stays dead.
    for (size_t j = 0; j < timeSinceKill.size();)
    {
        timeSinceKill[j] += FrameTime();
        if (timeSinceKill[j] > maxTime)
        {
            // Both entries go at the same position to keep the lists paired, and j stays put
            // because the next kill has moved into its place.
            timeSinceKill.erase(timeSinceKill.begin() + std::ptrdiff_t(j));
            enemiesAdded.erase(enemiesAdded.begin() + std::ptrdiff_t(j));
        }
        else
            j++;
    }
    if (int32_t(timeSinceKill.size()) >= killsToFire)
        AchievementUnlocked();
}

CheckForAchievementDeathBringer::CheckForAchievementDeathBringer(float numEnemiesToBurn, float seconds)
    : CheckForAchievementTimedKills(int32_t(numEnemiesToBurn), seconds)
{
}

void CheckForAchievementDeathBringer::InitializeLevel()
{
    enemies = WatchEnemies();
}

// Accepts the plain, morphed and unmorphed death states, but only with fire as the way to die; a
// fall does not count.
bool CheckForAchievementDeathBringer::CountsAsKill(const QZ_Logic& enemy) const
{
    const State state = enemy.GetCurrentState();
    return (state == State::Die || state == State::DieUnmorphed || state == State::DieMorphed) &&
           enemy.GetWayToDie() == Dying::Fire;
}

CheckForAchievementCaromShot::CheckForAchievementCaromShot(float seconds)
    : CheckForAchievementTimedKills(2, seconds)
{
}

// Watches one enemy type only, so the list is cleared here and filled directly instead of through
// WatchEnemies.
void CheckForAchievementCaromShot::InitializeLevel()
{
    enemies.clear();
    WatchInto<QZ_LogicDevuradidu>(enemies);
}

// Unlike the fire check, the plain Die state is not accepted; a box must have caused a morphed or
// unmorphed death.
bool CheckForAchievementCaromShot::CountsAsKill(const QZ_Logic& enemy) const
{
    const State state = enemy.GetCurrentState();
    return (state == State::DieMorphed || state == State::DieUnmorphed) && enemy.GetWayToDie() == Dying::Box;
}

// ---- Rebound king --------------------------------------------------------------------------------

CheckForAchievementReboundKing::CheckForAchievementReboundKing(int32_t bounces)
    : numBouncesToUnlock(bounces)
{
}

void CheckForAchievementReboundKing::InitializeLevel()
{
    zidoruzes = WatchAll<QZ_ZidoRuze>();
}

// The launched list is read afresh at each Update, so coconuts launched after the level started
// are included. The bounce count matters only while the coconut is in its Attack state. Both loops
// test Watching(), which keeps a second matching coconut from reporting again.
void CheckForAchievementReboundKing::Update()
{
    for (size_t i = 0; i < zidoruzes.size() && Watching(); i++)
    {
        const Ref<QZ_ZidoRuze> rain = zidoruzes[i].Get();
        if (!rain || !rain->launchedCocos)
            continue;
        for (int32_t c = 0; c < rain->launchedCocos->Count() && Watching(); c++)
        {
            const Ref<QZ_Coconut> coconut = (*rain->launchedCocos)[c];
            if (Game::Alive(coconut) && coconut->GetCurrentState() == State::Attack &&
                coconut->GetNumBounces() >= numBouncesToUnlock)
                AchievementUnlocked();
        }
    }
}

// ---- Against the current -------------------------------------------------------------------------

CheckForAchievementAgainstTheCurrent::CheckForAchievementAgainstTheCurrent(float seconds)
    : timeToUnlockAchievement(seconds)
{
}
CheckForAchievementAgainstTheCurrent::~CheckForAchievementAgainstTheCurrent() = default;

// Needs a living player, whose physics body is what the triggers are asked about in Update.
void CheckForAchievementAgainstTheCurrent::InitializeLevel()
{
    const Ref<QZ_LogicBorn> player = mGameWorldManager->GetBorn();
    if (!Game::Alive(player))
        return;
    bornPhysics = std::make_unique<Watched<QZ_Physics>>(Ref<QZ_Physics>(player->GetBornPhysics()));
    rudozovozTriggers = TriggersOf<QZ_LogicRudozovozSuckingTrigger>();
}

void CheckForAchievementAgainstTheCurrent::Reset()
{
    elapsedTimeSinceTriggerEnter = 0.0f;
}

// Adds up the time spent inside the triggers without clinging. Clinging is tested before the
// triggers, so it pauses the timer even outside them: 6 seconds inside, 3 clinging and 4 more
// inside reach the 10 needed.
void CheckForAchievementAgainstTheCurrent::Update()
{
    const Ref<QZ_Physics> body = bornPhysics ? bornPhysics->Get() : nullptr;
    if (!Watching() || !body || !Game::Alive(mGameWorldManager->GetBorn()))
        return;
    // While the body clings to a surface the timer neither grows nor resets.
    if (body->isStickedFloor || body->isStickedToLeft || body->isStickedToRight || body->isStickedToTop)
        return;
    bool inside = false;
    // One trigger is enough, so passing straight from one into another keeps the time running.
    for (size_t i = 0; i < rudozovozTriggers.size() && !inside; i++)
        if (const Ref<QZ_PhysicsTrigger> trigger = rudozovozTriggers[i].Get())
            inside = trigger->IsInsideTrigger(body);
    // Being outside all of them while not clinging drops the whole time, so separate stays do not
    // add up.
    if (!inside)
    {
        elapsedTimeSinceTriggerEnter = 0.0f;
        return;
    }
    elapsedTimeSinceTriggerEnter += FrameTime();
    if (elapsedTimeSinceTriggerEnter >= timeToUnlockAchievement)
        AchievementUnlocked();
}

// ---- Feed me Seymour -----------------------------------------------------------------------------

void CheckForAchievementFeedMeSeymour::InitializeLevel()
{
    zazirazovuKillTriggers = TriggersOf<QZ_LogicZazirazovu>();
}

// Looks for a box among the bodies inside the trigger of each watched creature. The box logic is
// searched on the parent of the body's transform, so a body without a parent does not count.
void CheckForAchievementFeedMeSeymour::Update()
{
    for (size_t i = 0; i < zazirazovuKillTriggers.size() && Watching(); i++)
    {
        const Ref<QZ_PhysicsTrigger> trigger = zazirazovuKillTriggers[i].Get();
        if (!trigger || !trigger->insideTriggerObjects)
            continue;
        for (int32_t b = 0; b < trigger->insideTriggerObjects->Count() && Watching(); b++)
        {
            const Ref<QZ_Physics> body = (*trigger->insideTriggerObjects)[b];
            if (!Game::Alive(body))
                continue;
            const Ref<OrvexEngine::Transform> parent = body->get_transform()->get_parent();
            if (parent && parent->GetComponent<QZ_LogicBox>())
                AchievementUnlocked();
        }
    }
}

// ---- Pacifist ------------------------------------------------------------------------------------

CheckForAchievementPacifist::~CheckForAchievementPacifist() = default;

// The flag is cleared before the level test, so it is fresh at each level start, while the enemies
// and the exit are collected only in level kLevel.
void CheckForAchievementPacifist::InitializeLevel()
{
    killedSomething = false;
    // Every start of the level watches its own enemies and exit, also after a
    // start in which something died (else a replay could never fire).
    if (mGameWorldManager->GetLevelNumber() != kLevel)
        return;
    changeLevel = std::make_unique<Watched<QZ_LogicChangeLevel>>(Game::FindObject<QZ_LogicChangeLevel>());
    enemies = WatchEnemies();
}

// Deaths are checked before the exit, so an enemy seen dying in the same Update in which loading
// begins still prevents the unlock. Falls count as well, whatever caused them.
void CheckForAchievementPacifist::Update()
{
    if (!Watching() || mGameWorldManager->GetLevelNumber() != kLevel || killedSomething)
        return;
    // Once set, killedSomething stays set for the rest of the level, so a death still counts after
    // the enemy is gone and its entry is skipped as null.
    for (size_t i = 0; i < enemies.size() && !killedSomething; i++)
        if (const Ref<QZ_Logic> enemy = enemies[i].Get())
        {
            const State state = enemy->GetCurrentState();
            killedSomething = state == State::Die || state == State::DieByFalling || state == State::DieMorphed ||
                              state == State::DieUnmorphed;
        }
    const Ref<QZ_LogicChangeLevel> exit = changeLevel ? changeLevel->Get() : nullptr;
    // Fires once the exit has begun loading, which is the point where the level counts as finished
    // without a kill.
    if (exit && exit->IsLoadingLevel() && !killedSomething)
        AchievementUnlocked();
}
