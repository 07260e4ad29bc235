/*
 * Drops pooled foods and a timed bonus into a scene with three creatures that hold food menus, and
 * runs the lives, the HUD and the rising difficulty around them. The logic's Initialize finds the
 * scene objects and initializes the object manager, and its Reset hands over the spawn intervals.
 * During play each frame passes from PlayGameState to UpdateManager, which launches queued foods
 * one at a time and lifts those that fell too low. GenerateOneAliment feeds that queue from a set
 * of names that grows with time. Losing the last life in SetLife ends play.
 */
#include "Game/Minigames/Rudozovoz/QZ_MinigameRudozovozLogic.h"

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Minigames/Duvozovaz/QZ_HudRoundsCounter.h"
#include "Game/Minigames/MinigameControllerTypes.h"
#include "Game/Minigames/Rudozovoz/QZ_RudozovozActors.h"
#include "Game/Minigames/Rudozovoz/RudozovozTexts.h"
#include "Game/Physics/QZ_PhysicsMovable.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/MessageSender.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace RudozovozNames = RudozovozTexts;

QZ_MinigameRudozovozObjectManager::~QZ_MinigameRudozovozObjectManager() = default;
QZ_MinigameRudozovozLogic::~QZ_MinigameRudozovozLogic() = default;

namespace
{
void RudozovozWarn(const std::string& what)
{
    OrvexEngine::Debug::LogWarning(Game::Text("Rudozovoz: " + what));
}

// The scene object of that name, or null with one warning.
Ref<OrvexEngine::GameObject> RudozovozSceneObject(const char* name)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    if (!Game::Alive(go))
    {
        RudozovozWarn(std::string("the scene has no \"") + name + "\"");
        return nullptr;
    }
    return go;
}

// The three creatures are mandatory, unlike the HUD objects: a missing one raises a null reference
// at Initialize instead of leaving a null for later frames. If the whole object is absent, its
// warning is logged first; an object without the component raises with no warning.
Ref<QZ_LogicPlayerRudozovoz> RudozovozByName(const char* name)
{
    Ref<OrvexEngine::GameObject> go = RudozovozSceneObject(name);
    Ref<QZ_LogicPlayerRudozovoz> creature = go ? go->GetComponent<QZ_LogicPlayerRudozovoz>() : nullptr;
    if (!creature)
        ScriptRuntime::RaiseNullReferenceException();
    return creature;
}

// The waiting place for idle food. MakeFood creates objects here, and UpdateManager puts queued
// foods and the bonus back here on each frame they are not in play, so nothing drifts while it
// waits.
const Vector3 kRudozovozParking(QZ_MinigameRudozovozObjectManager::kParkingX, 0.0f,
                                QZ_MinigameRudozovozObjectManager::kZ);
} // namespace

// ---- Object manager ---------------------------------------------------------------------------

void QZ_MinigameRudozovozObjectManager::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    // The three food entry points. Their x and y must differ from one another and from the origin,
    // because ChooseRespawnPosition compares whole vectors to detect a repeat and Reset uses the
    // origin as "no previous point".
    mRespawnPositionA = Vector3(350.0f, 150.0f, kZ);
    mRespawnPositionB = Vector3(-350.0f, 50.0f, kZ);
    mRespawnPositionC = Vector3(350.0f, 0.0f, kZ);
    mRespawnBonus = Vector3(0.0f, 150.0f, kZ);
}

// Takes its values from the logic's Reset, which owns the level data for them. It also draws the
// first bonus wait, so the minimum and the variation must be stored before the last line runs.
void QZ_MinigameRudozovozObjectManager::InitializeValues(float aTimerSpawnAliments, float aTimerSpawnBonusMin,
                                                         float aTimerSpawnBonusVariation)
{
    TimerSpawnAliments = aTimerSpawnAliments;
    TimerSpawnBonusMin = aTimerSpawnBonusMin;
    TimerSpawnBonusVariation = aTimerSpawnBonusVariation;
    // The wait lies between the minimum and the minimum plus the variation. With a minimum of 10,
    // a variation of 5 and a random value of 0.4 it is 12 seconds.
    mTimeSpawnBonus = TimerSpawnBonusMin + OrvexEngine::Random::get_value() * TimerSpawnBonusVariation;
}

// Maps a food kind, 0 to 6, to its pool. The array copies only references, so adding through the
// returned one changes the member's own list. Other indices give null.
Ref<QZ_RudozovozFoodList> QZ_MinigameRudozovozObjectManager::PoolOf(int32_t kind) const
{
    const Ref<QZ_RudozovozFoodList> pools[7] = {mAlimento1List, mAlimento2List, mAlimento3List, mAlimento4List,
                                                mAlimento5List, mAlimento6List, mAlimento7List};
    return kind >= 0 && kind < 7 ? pools[kind] : nullptr;
}

// Uses the same index as PoolOf, so mAlimento1 pairs with mAlimento1List and with the first name
// in kFoodKinds. Null means a bad index or a prefab that was not set.
Ref<OrvexEngine::GameObject> QZ_MinigameRudozovozObjectManager::PrefabOf(int32_t kind) const
{
    const Ref<OrvexEngine::GameObject> prefabs[7] = {mAlimento1, mAlimento2, mAlimento3, mAlimento4,
                                                     mAlimento5, mAlimento6, mAlimento7};
    return kind >= 0 && kind < 7 ? prefabs[kind] : nullptr;
}

// Looks the component up on each call, and gives null once the bonus object is gone or if there
// never was one. It is meaningful only after Initialize has replaced the prefab in mBonus with a
// live object.
Ref<QZ_LogicAlimentRudozovoz> QZ_MinigameRudozovozObjectManager::BonusLogic() const
{
    return Game::Alive(mBonus) ? Ref<QZ_LogicAlimentRudozovoz>(mBonus->GetComponent<QZ_LogicBonusRudozovoz>().Get())
                               : nullptr;
}

// Needs mGameWorldManager, so it can run only after Initialize has found it. Foods are turned half
// a circle around the y axis and the bonus is not. Null comes back when creation yields nothing or
// the object lacks the food component, and callers check for that.
Ref<QZ_LogicAlimentRudozovoz> QZ_MinigameRudozovozObjectManager::MakeFood(const Ref<OrvexEngine::GameObject>& prefab,
                                                                          bool rotated)
{
    const Quaternion rotation = rotated ? Quaternion::Euler(0.0f, 180.0f, 0.0f) : Quaternion::get_identity();
    Ref<OrvexEngine::GameObject> go =
        mGameWorldManager->CreateGameObject(Ref<OrvexEngine::Object>(prefab.Get()), kRudozovozParking, rotation);
    return go ? go->GetComponent<QZ_LogicAlimentRudozovoz>() : nullptr;
}

void QZ_MinigameRudozovozObjectManager::Initialize()
{
    QZ_Logic::Initialize();
    mGameWorldManager = Game::FindObject<QZ_GameWorld>();
    if (!mGameWorldManager)
        ScriptRuntime::RaiseNullReferenceException();
    mSpawnList = ScriptRuntime::New<QZ_RudozovozFoodList>();
    mPossibleAliments = ScriptRuntime::New<ScriptRuntime::List<Ref<String>>>();
    mAllAliments = ScriptRuntime::New<ScriptRuntime::List<Ref<String>>>();
    for (const char* kind : RudozovozNames::kFoodKinds)
        mAllAliments->Add(Game::Text(kind));
    mRudozovozA = RudozovozByName(RudozovozNames::kRudozovozA);
    mRudozovozB = RudozovozByName(RudozovozNames::kRudozovozB);
    mRudozovozC = RudozovozByName(RudozovozNames::kRudozovozC);
    // Pointers to the members, since the loop has to assign a new list to each one; an array of
    // references would fill only copies.
    Ref<QZ_RudozovozFoodList>* pools[7] = {&mAlimento1List, &mAlimento2List, &mAlimento3List, &mAlimento4List,
                                           &mAlimento5List, &mAlimento6List, &mAlimento7List};
    for (Ref<QZ_RudozovozFoodList>* pool : pools)
        *pool = ScriptRuntime::New<QZ_RudozovozFoodList>();
    for (int32_t kind = 0; kind < 7; kind++)
        if (!PrefabOf(kind))
            RudozovozWarn(std::string("no prefab for the food \"") + RudozovozNames::kFoodKinds[kind] +
                          "\"; it never falls");
    // Builds up to four foods of each kind in advance, 28 with all seven prefabs present. Kinds
    // without a prefab keep an empty pool, and GetFirstUnusedAliment then returns null for them.
    for (int round = 0; round < 4; round++)
        for (int32_t kind = 0; kind < 7; kind++)
            if (Ref<OrvexEngine::GameObject> prefab = PrefabOf(kind))
                if (Ref<QZ_LogicAlimentRudozovoz> food = MakeFood(prefab, true))
                    PoolOf(kind)->Add(food);
    if (mBonus)
    {
        Ref<QZ_LogicAlimentRudozovoz> bonus = MakeFood(mBonus, false);
        // From here on mBonus holds the one live bonus rather than the prefab. It is reused for
        // each launch, so at most one bonus is falling at a time.
        mBonus = bonus ? bonus->get_gameObject() : nullptr;
    }
    else
        RudozovozWarn("no bonus prefab; no bonus falls");
}

// Requires Initialize first, because the lists and creatures used here are set there. Clearing the
// possible names before generating is what shrinks the choice back to its starting size.
void QZ_MinigameRudozovozObjectManager::Reset()
{
    QZ_Logic::Reset();
    mTimer = 0.0f;
    mRespawnTop = true;
    mLastRespawnPosition = Vector3(0.0f, 0.0f, 0.0f);
    mTimerBonus = 0.0f;
    mRudozovozMenuSize = 6;
    mDifferentMenuElements = 3;
    mPossibleAliments->Clear();
    GenerateRandomMenuForRudozovoz(true);
}

// Widens the set of possible names up to the current limit, then has the three creatures fill
// their menus. Reset passes true to start over, and the periodic widening during play passes
// false.
void QZ_MinigameRudozovozObjectManager::GenerateRandomMenuForRudozovoz(bool resetMenus)
{
    // The list is kept as a leading part of mAllAliments, so starting at its own count adds just
    // the new names and no duplicates. With the limit at 3, names 0 to 3 are listed, and
    // GenerateOneAliment draws from 0 to 2.
    for (int32_t i = mPossibleAliments->Count(); i <= mDifferentMenuElements && i < mAllAliments->Count(); i++)
        mPossibleAliments->Add((*mAllAliments)[i]);
    // Comes after the names are added, because GenerateOneAliment draws from that list and cannot
    // work on an empty one.
    for (const Ref<QZ_LogicPlayerRudozovoz>& creature : {mRudozovozA, mRudozovozB, mRudozovozC})
        creature->FillRudozovozMenu(resetMenus);
}

// Stops at the last index of mAllAliments: with seven names the limit rises from 3 to 6 and stays
// there. The new limit has no effect on the list until GenerateRandomMenuForRudozovoz runs.
void QZ_MinigameRudozovozObjectManager::IncreaseDifferentMenuElements()
{
    if (mDifferentMenuElements < mAllAliments->Count() - 1)
        mDifferentMenuElements++;
}

// Picks a name and queues a matching food, so what is asked for is also what falls. The name is
// returned even when no food could be obtained, for example for a kind without a prefab.
Ref<String> QZ_MinigameRudozovozObjectManager::GenerateOneAliment()
{
    const int32_t count = mPossibleAliments->Count();
    // The upper end is excluded, so the last allowed kind is never drawn.
    const int32_t index = OrvexEngine::Random::Range(0, count - 1);
    Ref<String> name = (*mPossibleAliments)[index];
    if (Ref<QZ_LogicAlimentRudozovoz> food = GetAliment(name))
    {
        mSpawnList->Add(food);
        // Mixes the queue so that foods do not fall in the order they were asked for.
        ListUtils::Shuffle(*mSpawnList);
    }
    return name;
}

// Finds the kind by comparing text, and its position in mAllAliments then selects both pool and
// prefab. The order of kFoodKinds must therefore match the numbering of the mAlimento members. An
// unknown name gives null.
Ref<QZ_LogicAlimentRudozovoz> QZ_MinigameRudozovozObjectManager::GetAliment(Ref<String> s)
{
    const std::string name = Game::Utf8(s);
    for (int32_t kind = 0; kind < mAllAliments->Count(); kind++)
        if (Game::Utf8((*mAllAliments)[kind]) == name)
            return GetFirstUnusedAliment(PoolOf(kind), PrefabOf(kind));
    return nullptr;
}

// Hands out the first pooled food that is not in play and creates another when all are busy. Pools
// grow this way but do not shrink.
Ref<QZ_LogicAlimentRudozovoz> QZ_MinigameRudozovozObjectManager::GetFirstUnusedAliment(
    Ref<QZ_RudozovozFoodList> pool, Ref<OrvexEngine::GameObject> prefab)
{
    for (int32_t i = 0; i < pool->Count(); i++)
        if (!(*pool)[i]->IsInPlay())
            return (*pool)[i];
    if (!prefab)
        return nullptr;
    Ref<QZ_LogicAlimentRudozovoz> food = MakeFood(prefab, true);
    if (!food)
        return nullptr;
    pool->Add(food);
    OrvexEngine::Debug::Log(Game::Text(RudozovozNames::kPoolGrown));
    return food;
}

// Empties the queue without touching the pools. UpdateManager works through the queue alone, so a
// food dropped from it is no longer parked, launched or lifted back to the top.
void QZ_MinigameRudozovozObjectManager::SetSpawningObjects(Ref<ScriptRuntime::List<Ref<String>>> aList)
{
    (void)aList->Count();
    mSpawnList->Clear();
}

// Picks one of three entry points, never the same one twice in a row. The argument is expected in
// 0 to 1 and splits into near-equal thirds.
Vector3 QZ_MinigameRudozovozObjectManager::ChooseRespawnPosition(float r)
{
    const Vector3 points[3] = {mRespawnPositionA, mRespawnPositionB, mRespawnPositionC};
    int chosen = r < 0.333f ? 0 : r < 0.666f ? 1 : 2;
    // For example, r = 0.5 selects B; if B was also the last point, a second draw decides between
    // A and C. After Reset the last point is the origin, which matches none of the three, so the
    // first pick stands.
    if (points[chosen] == mLastRespawnPosition)
    {
        // One of the other two, with equal chance.
        static constexpr int kOthers[3][2] = {{1, 2}, {0, 2}, {1, 0}};
        chosen = kOthers[chosen][OrvexEngine::Random::get_value() < 0.5f ? 0 : 1];
    }
    mLastRespawnPosition = points[chosen];
    return points[chosen];
}

// Called once per frame during play. It goes through the food queue first, then handles the single
// bonus, each with its own timer.
void QZ_MinigameRudozovozObjectManager::UpdateManager()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    // Both timers run on whether or not anything can be launched, and restart only at a launch. If
    // no food was waiting, the next one queued may therefore start at once.
    mTimer += dt;
    mTimerBonus += dt;
    const Vector3 zero(0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < mSpawnList->Count(); i++)
    {
        Ref<QZ_LogicAlimentRudozovoz> food = (*mSpawnList)[i];
        if (!Game::Alive(food) || !food->physics)
            continue;
        Ref<QZ_PhysicsMovable> body = food->physics;
        if (food->IsInPlay())
        {
            const Vector3 at = body->get_transform()->get_position();
            // Food that falls below -190 is lifted to height 200 in the same column with its speed
            // cleared, so it comes round again until it leaves play. With mRespawnTop off it
            // simply keeps falling.
            if (mRespawnTop && at.y < -190.0f)
            {
                body->SetVelocity(zero);
                body->SetPositionWithoutDetectingCollisions(Vector3(at.x, 200.0f, at.z));
            }
        }
        else if (mTimer > TimerSpawnAliments)
        {
            const Vector3 at = ChooseRespawnPosition(OrvexEngine::Random::get_value());
            // The food is activated and placed before it is marked as in play. From the next frame
            // that mark moves it out of the parking branch and into the height check above.
            food->ChangeState(LogicState::Activated);
            body->SetPositionWithoutDetectingCollisions(at);
            body->SetVelocity(zero);
            food->SetInPlay(true);
            ListUtils::Shuffle(*mSpawnList);
            // Restarting the timer inside the loop limits launches to one per interval: the foods
            // still to be visited in this pass find it at zero and stay parked.
            mTimer = 0.0f;
        }
        else
            body->SetPositionWithoutDetectingCollisions(kRudozovozParking);
    }

    Ref<QZ_LogicAlimentRudozovoz> bonus = BonusLogic();
    if (!bonus || !bonus->physics)
        return;
    Ref<QZ_PhysicsMovable> body = bonus->physics;
    if (bonus->IsInPlay())
    {
        // The bonus gets no second fall. Below -200 it only sends the swallow message, and it
        // counts as in play until its flag is cleared elsewhere.
        if (body->get_transform()->get_position().y < -200.0f)
            body->SendMessageUpwards(Game::Text(RudozovozNames::kSwallowMessage),
                                     OrvexEngine::SendMessageOptions::DontRequireReceiver);
    }
    else if (mTimerBonus > mTimeSpawnBonus)
    {
        // The wait is measured from the previous launch, not from the moment the bonus left play.
        // If it ran out while the bonus was falling, the next launch comes on the first frame the
        // bonus is free.
        mTimerBonus = 0.0f;
        mTimeSpawnBonus = TimerSpawnBonusMin + OrvexEngine::Random::get_value() * TimerSpawnBonusVariation;
        bonus->ChangeState(LogicState::Activated);
        // Only height and depth come from mRespawnBonus; x is drawn between 0 and 140.
        body->SetPositionWithoutDetectingCollisions(
            Vector3(OrvexEngine::Random::get_value() * 140.0f, mRespawnBonus.y, mRespawnBonus.z));
        body->SetVelocity(zero);
        bonus->SetInPlay(true);
        body->SetIgnoreObjectsCollisions(true);
        body->canActivateTriggers = false;
        if (Game::Alive(gameWorldManager))
            gameWorldManager->PlayFx(Game::Text(RudozovozNames::kBonusSound), get_gameObject());
    }
    else
        body->SetPositionWithoutDetectingCollisions(kRudozovozParking);
}

// ---- Logic ------------------------------------------------------------------------------------

void QZ_MinigameRudozovozLogic::ScriptConstructor()
{
    // Defaults only: both fields are registered as level data, so a level can supply its own
    // values.
    mMaxLifes = 5;
    TimerSpawnAlimentsInitial = 2.0f;
}

void QZ_MinigameRudozovozLogic::Hud(const char* name, bool add)
{
    if (add)
        mHudManager->AddHudElement(Game::Text(name));
    else
        mHudManager->RemoveHudElement(Game::Text(name));
}

// Runs a step on creatures A, B and C in that order and skips any that no longer exist, so callers
// need no check of their own.
void QZ_MinigameRudozovozLogic::ForEachRudozovoz(const std::function<void(QZ_LogicPlayerRudozovoz&)>& step)
{
    for (const Ref<QZ_LogicPlayerRudozovoz>& creature : {mRudozovozA, mRudozovozB, mRudozovozC})
        if (Game::Alive(creature))
            step(*creature);
}

// Collects everything the later phases use. The creatures and the object manager are required and
// raise when absent, while HUD pieces, cursor and Dudeved are optional and are tested before use.
void QZ_MinigameRudozovozLogic::Initialize()
{
    QZ_MiniGameController::Initialize();
    if (Ref<OrvexEngine::GameObject> menu = RudozovozSceneObject(RudozovozNames::kMenuCounter))
    {
        mMenuCounter = menu->GetComponent<QZ_HudMenuCounterMinigame>();
        // Kept so that Reset can undo any scaling applied to the menu display during a round.
        mInitialScaleMenu = menu->get_transform()->get_localScale();
    }
    if (Ref<OrvexEngine::GameObject> loading = RudozovozSceneObject(RudozovozNames::kLoading))
        mHudLoading = QZ_LoadingScreen::On(loading);
    mRudozovozMinigame = Game::FindObject<QZ_MinigameRudozovozObjectManager>();
    if (!mRudozovozMinigame)
        ScriptRuntime::RaiseNullReferenceException();
    mRudozovozA = RudozovozByName(RudozovozNames::kRudozovozA);
    mRudozovozB = RudozovozByName(RudozovozNames::kRudozovozB);
    mRudozovozC = RudozovozByName(RudozovozNames::kRudozovozC);
    // The creatures receive their settings before the object manager is initialized, and so before
    // any menu is filled.
    ForEachRudozovoz([&](QZ_LogicPlayerRudozovoz& c) { c.InitializeRudozovoz(TimerIronStomach, MultiplicadorOnFire); });
    mRudozovozMinigame->Initialize();
    mLifeObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_HudElement>>>();
    if (RudozovozSceneObject(RudozovozNames::kLivesFrame))
        Hud(RudozovozNames::kLivesFrame, true);
    // Missing icons were reported; the lives count on without them.
    for (const char* icon : RudozovozNames::kLifeIcons)
        if (RudozovozSceneObject(icon))
        {
            Hud(icon, true);
            // Only icons that exist in the scene are listed, so the list may be shorter than
            // mMaxLifes. Code that uses a life number as an index has to check the range.
            if (Ref<QZ_HudElement> element = mHudManager->GetHudElement(Game::Text(icon)))
                mLifeObjects->Add(element);
        }
    // Replaces the configured cursor with an instance of it. Reset and Unpause then pass that same
    // instance on instead of creating another.
    if (mMinigameCursor)
        mMinigameCursor = ScriptRuntime::Cast<OrvexEngine::GameObject>(Ref<ScriptRuntime::Object>(
            OrvexEngine::Object::Instantiate(Ref<OrvexEngine::Object>(mMinigameCursor.Get()),
                                             Vector3(0.0f, 0.0f, -10.0f), Quaternion::Euler(0.0f, 180.0f, 0.0f))
                .Get()));
    if (Ref<OrvexEngine::GameObject> rounds = RudozovozSceneObject(RudozovozNames::kRoundsCounter))
        mRoundsCounter = rounds->GetComponent<QZ_HudRoundsCounter>();
    mDudeved = Game::FindObject<QZ_LogicDudevedRudozovoz>();
    if (mDudeved)
        mDudeved->SetPenalizacion(PenalizacionDudeved);
    else
        RudozovozWarn("the scene has no Dudeved");
}

// Returns the round to its starting state. It needs the lists and references from Initialize, and
// can run again for each new attempt.
void QZ_MinigameRudozovozLogic::Reset()
{
    QZ_MiniGameController::Reset();
    mLife = mMaxLifes;
    // Lights the icons below the life count, the layout that SetLife then maintains one icon at a
    // time.
    for (int32_t i = 0; i < mLifeObjects->Count(); i++)
        if (Ref<OrvexEngine::Renderer> r = (*mLifeObjects)[i]->GetComponent<OrvexEngine::Renderer>())
            r->set_enabled(i < mLife);
    mCurrentTimeSuckPowerRudozovozA = mCurrentTimeSuckPowerRudozovozB = mCurrentTimeSuckPowerRudozovozC = 0.0f;
    // Sets the starting strength outright, discarding what AddSuckingVelocityModifier built up in
    // the previous round.
    ForEachRudozovoz([&](QZ_LogicPlayerRudozovoz& c) { c.SetVelocityModifier(VelocitySuckingInitial); });
    mRudozovozMinigame->InitializeValues(TimerSpawnAlimentsInitial, TimerSpawnBonusMin, TimerSpawnBonusVariation);
    mTimerIntro = 0.0f;
    mTimerAddMoreAliments = 0.0f;
    mMinigameName = Game::Text(RudozovozNames::kMinigameName);
    // The counters stay hidden through the intro; OnPlayStart brings them back.
    Hud(RudozovozNames::kRoundsCounter, false);
    Hud(RudozovozNames::kMenuCounter, false);
    if (mHudLoading)
        Game::InterfaceOf<QZ_LoadingScreen>(mHudLoading).Hide();
    if (mMinigameCursor)
        mBrushManager->ChangeMouseCursor(mMinigameCursor, true, UnholdMouse, HoldMouse);
    if (mMenuCounter)
        mMenuCounter->get_transform()->set_localScale(mInitialScaleMenu);
    StopCoroutineByName(Game::Text(RudozovozNames::kStoppedCoroutine));
    mTimerChangeSpawnAliments = 0.0f;
    mInit = true;
}

// Reset alone is not enough here: the play step uses the object manager and the creatures, which
// exist only once Initialize has run.
bool QZ_MinigameRudozovozLogic::CanRunFrame()
{
    return isInitialized && QZ_MiniGameController::CanRunFrame();
}

void QZ_MinigameRudozovozLogic::Update()
{
    UpdateFrame();
}

// Puts the minigame's own cursor back, since ProcessKeyboardInput restores the normal one before
// it opens the menu.
void QZ_MinigameRudozovozLogic::Unpause()
{
    if (mMinigameCursor)
        mBrushManager->ChangeMouseCursor(mMinigameCursor, true, UnholdMouse, HoldMouse);
}

// Does not call the base version, so it has to advance the timer and fade in the logo itself.
// Without the timer step the intro would have no clock of its own to end by.
void QZ_MinigameRudozovozLogic::IntroGameState()
{
    mTimerIntro += OrvexEngine::Time::get_deltaTime();
    AppearLogo();
}

void QZ_MinigameRudozovozLogic::OnPlayStart()
{
    // A counter the scene lacks was reported at Initialize.
    if (mRoundsCounter)
    {
        Hud(RudozovozNames::kRoundsCounter, true);
        mRoundsCounter->SetPreText(Game::Text(RudozovozNames::kRoundsPrefix));
    }
    if (mMenuCounter)
        Hud(RudozovozNames::kMenuCounter, true);
    // The menus were filled earlier, so their pictures are refreshed now that play begins.
    ForEachRudozovoz([](QZ_LogicPlayerRudozovoz& c) { c.UpdateRudozovozMenuGraphics(); });
}

// One frame of play: clocks first, then the falling objects, then the difficulty steps, and last
// the texts, so that the displays show this frame's results.
void QZ_MinigameRudozovozLogic::PlayGameState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    mCurrentTimeSuckPowerRudozovozA += dt;
    mCurrentTimeSuckPowerRudozovozB += dt;
    mCurrentTimeSuckPowerRudozovozC += dt;
    mTimerAddMoreAliments += dt;
    mTimerChangeSpawnAliments += dt;
    mRudozovozMinigame->UpdateManager();
    // Each time TimerAddAliment passes, one more kind of food becomes possible. The limit must be
    // raised before the menus are generated, or the new name would be added a whole period late.
    if (mTimerAddMoreAliments > TimerAddAliment)
    {
        mRudozovozMinigame->IncreaseDifferentMenuElements();
        mRudozovozMinigame->GenerateRandomMenuForRudozovoz(false);
        mTimerAddMoreAliments = 0.0f;
    }
    struct Wind
    {
        // A reference, so that clearing it in the loop resets the member itself; a plain float
        // would leave the real clock running and add strength on every frame.
        float& timer;
        float period;
        Ref<QZ_LogicPlayerRudozovoz> creature;
    };
    // Each creature has its own clock and period and so gains strength at its own pace, though the
    // amount added is the same for all three.
    for (Wind wind : {Wind{mCurrentTimeSuckPowerRudozovozA, TimerAddSuckPowerRudozovozA, mRudozovozA},
                      Wind{mCurrentTimeSuckPowerRudozovozB, TimerAddSuckPowerRudozovozB, mRudozovozB},
                      Wind{mCurrentTimeSuckPowerRudozovozC, TimerAddSuckPowerRudozovozC, mRudozovozC}})
        if (wind.timer > wind.period)
        {
            wind.creature->AddSuckingVelocityModifier(VelocitySuckingModifier);
            wind.timer = 0.0f;
        }
    if (mMenuCounter)
        mMenuCounter->UpdateText();
    if (mRoundsCounter)
        mRoundsCounter->UpdateText();
}

// Restores the normal cursor and hides it, so no pointer shows when the end phase starts.
void QZ_MinigameRudozovozLogic::OnPlayEnd()
{
    Hud(RudozovozNames::kRoundsCounter, false);
    Hud(RudozovozNames::kMenuCounter, false);
    mBrushManager->ResetMouseCursor();
    mBrushManager->ChangeMouseVisible(false);
}

// Adds a life when aSuma is true and takes one otherwise. Throughout, icons 0 to mLife - 1 are lit
// and the rest are dark.
void QZ_MinigameRudozovozLogic::SetLife(bool aSuma)
{
    // Once the last life is gone, FinishMinigame has cleared mPlaying, so later hits neither push
    // the count below zero nor send the kill message again.
    if (!mPlaying)
        return;
    const auto icon = [&](int32_t i, bool on)
    {
        if (i >= 0 && i < mLifeObjects->Count())
            if (Ref<OrvexEngine::Renderer> r = (*mLifeObjects)[i]->GetComponent<OrvexEngine::Renderer>())
                r->set_enabled(on);
    };
    if (aSuma)
    {
        if (mLife < mMaxLifes)
        {
            // The icon is lit before the count rises: with 3 lives, icons 0 to 2 are on, so icon 3
            // is the one to light.
            icon(mLife, true);
            mLife++;
        }
        return;
    }
    // Here the count drops first: going from 4 to 3 darkens icon 3. Swapping these two lines would
    // address an icon that is already dark.
    mLife--;
    icon(mLife, false);
    // The last life ends the round and kills the creatures; an earlier loss only plays a sound.
    if (mLife < 1)
    {
        const Ref<ScriptRuntime::Object> normal = ScriptRuntime::Box(QZ_Logic::Dying::Normal);
        ForEachRudozovoz(
            [&](QZ_LogicPlayerRudozovoz& c)
            {
                c.SendMessage(Game::Text(RudozovozNames::kKillMessage), normal,
                              int32_t(OrvexEngine::SendMessageOptions::DontRequireReceiver));
            });
        // From now on, falling food should leave the screen rather than return to the top.
        mRudozovozMinigame->NotRespawnTop();
        Hud(RudozovozNames::kMenuCounter, false);
        FinishMinigame();
    }
    else if (Game::Alive(mGameWorldManager))
        mGameWorldManager->PlayFx(Game::Text(RudozovozNames::kLifeLostSound), get_gameObject());
}

// Gives a whole number from 0 to range - 1. With range 4, a random value of 0.6 gives 2.4, cut to
// 2. The range must be at least 1, since 0 would return -1.
int32_t QZ_MinigameRudozovozLogic::GetRandomNumber(int32_t range)
{
    const int32_t n = int32_t(float(range) * OrvexEngine::Random::get_value());
    // The random value can reach exactly 1, which would give the range itself; that case is folded
    // into the highest valid number.
    return n == range ? range - 1 : n;
}

// The cursor is restored before the menu opens, so the menu is not used with the minigame's
// cursor. Unpause reverses this.
void QZ_MinigameRudozovozLogic::ProcessKeyboardInput()
{
    if (OrvexEngine::Input::GetKeyDown(OrvexEngine::KeyCode::Escape))
    {
        mBrushManager->ResetMouseCursor();
        menuManager->OnESCAction();
    }
}

// Can follow any phase, so it takes down all HUD pieces again, including counters that OnPlayEnd
// may have removed already.
void QZ_MinigameRudozovozLogic::EndLevel()
{
    QZ_MiniGameController::EndLevel();
    Hud(RudozovozNames::kMenuCounter, false);
    for (const char* icon : RudozovozNames::kLifeIcons)
        Hud(icon, false);
    Hud(RudozovozNames::kLivesFrame, false);
    Hud(RudozovozNames::kRoundsCounter, false);
    StopCoroutineByName(Game::Text(RudozovozNames::kStoppedCoroutine));
    mBrushManager->ResetMouseCursor();
}

// The quoted names are what the script system knows these members by. A member may be renamed in
// C++, but its string has to stay the same for existing data and callers to find it.
ORVEX_SCRIPT_CLASS(QZ_MinigameRudozovozObjectManager, GameRegistration::kModule, "",
                   "QZ_MinigameRudozovozObjectManager")
{
    using namespace GameRegistration;
    using T = QZ_MinigameRudozovozObjectManager;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mGameWorldManager", &T::mGameWorldManager, kRuntime);
    c.Field("mSpawnList", &T::mSpawnList, kRuntime);
    c.Field("mPossibleAliments", &T::mPossibleAliments, kRuntime);
    c.Field("mAllAliments", &T::mAllAliments, kRuntime);
    c.Field("mAlimento1List", &T::mAlimento1List, kRuntime);
    c.Field("mAlimento2List", &T::mAlimento2List, kRuntime);
    c.Field("mAlimento3List", &T::mAlimento3List, kRuntime);
    c.Field("mAlimento4List", &T::mAlimento4List, kRuntime);
    c.Field("mAlimento5List", &T::mAlimento5List, kRuntime);
    c.Field("mAlimento6List", &T::mAlimento6List, kRuntime);
    c.Field("mAlimento7List", &T::mAlimento7List, kRuntime);
    // These seven are numbered in the order of kFoodKinds; exchanging two of them would make a
    // requested name drop a different food.
    c.Field("mAlimento1", &T::mAlimento1, kLevelData);
    c.Field("mAlimento2", &T::mAlimento2, kLevelData);
    c.Field("mAlimento3", &T::mAlimento3, kLevelData);
    c.Field("mAlimento4", &T::mAlimento4, kLevelData);
    c.Field("mAlimento5", &T::mAlimento5, kLevelData);
    c.Field("mAlimento6", &T::mAlimento6, kLevelData);
    c.Field("mAlimento7", &T::mAlimento7, kLevelData);
    // Filled with a prefab by the level, then overwritten by Initialize with the live bonus.
    c.Field("mBonus", &T::mBonus, kLevelData);
    c.Field("mRespawnPositionA", &T::mRespawnPositionA, kRuntime);
    c.Field("mRespawnPositionB", &T::mRespawnPositionB, kRuntime);
    c.Field("mRespawnPositionC", &T::mRespawnPositionC, kRuntime);
    c.Field("mRespawnBonus", &T::mRespawnBonus, kRuntime);
    c.Field("mLastRespawnPosition", &T::mLastRespawnPosition, kRuntime);
    c.Field("mRespawnTop", &T::mRespawnTop, kRuntime);
    c.Field("mTimer", &T::mTimer, kRuntime);
    c.Field("mTimerBonus", &T::mTimerBonus, kRuntime);
    // The spawn intervals are runtime values here because the logic holds the level data for them
    // and passes it in through InitializeValues.
    c.Field("TimerSpawnAliments", &T::TimerSpawnAliments, kRuntime);
    c.Field("TimerSpawnBonusMin", &T::TimerSpawnBonusMin, kRuntime);
    c.Field("TimerSpawnBonusVariation", &T::TimerSpawnBonusVariation, kRuntime);
    c.Field("mTimeSpawnBonus", &T::mTimeSpawnBonus, kRuntime);
    c.Field("mRudozovozMenuSize", &T::mRudozovozMenuSize, kRuntime);
    c.Field("mDifferentMenuElements", &T::mDifferentMenuElements, kRuntime);
    c.Field("mRudozovozA", &T::mRudozovozA, kRuntime);
    c.Field("mRudozovozB", &T::mRudozovozB, kRuntime);
    c.Field("mRudozovozC", &T::mRudozovozC, kRuntime);
    c.Method<&T::InitializeValues>("InitializeValues");
    c.Method<&T::SetSpawnAlimentsTimer>("SetSpawnAlimentsTimer");
    c.Method<&T::UpdateManager>("UpdateManager");
    c.Method<&T::GenerateOneAliment>("GenerateOneAliment");
    c.Method<&T::GetRudozovozMenuSize>("GetRudozovozMenuSize");
    c.Method<&T::IncreaseDifferentMenuElements>("IncreaseDifferentMenuElements");
    c.Method<&T::GenerateRandomMenuForRudozovoz>("GenerateRandomMenuForRudozovoz");
    c.Method<&T::NotRespawnTop>("NotRespawnTop");
    c.Method<&T::GetAliment>("GetAliment");
    c.Method<&T::GetFirstUnusedAliment>("GetFirstUnusedAliment");
    c.Method<&T::SetSpawningObjects>("SetSpawningObjects");
}

ORVEX_SCRIPT_CLASS(QZ_MinigameRudozovozLogic, GameRegistration::kModule, "", "QZ_MinigameRudozovozLogic")
{
    using namespace GameRegistration;
    using T = QZ_MinigameRudozovozLogic;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mRudozovozMinigame", &T::mRudozovozMinigame, kRuntime);
    c.Field("mDudeved", &T::mDudeved, kRuntime);
    // Sets the starting count as well as the upper bound in SetLife. More lives than icons is
    // allowed; the extra ones have no picture.
    c.Field("mMaxLifes", &T::mMaxLifes, kLevelData);
    c.Field("mLife", &T::mLife, kRuntime);
    c.Field("mLifeObjects", &T::mLifeObjects, kRuntime);
    c.Field("mMenuCounter", &T::mMenuCounter, kRuntime);
    c.Field("mRudozovozA", &T::mRudozovozA, kRuntime);
    c.Field("mRudozovozB", &T::mRudozovozB, kRuntime);
    c.Field("mRudozovozC", &T::mRudozovozC, kRuntime);
    c.Field("mDifferentMenuElements", &T::mDifferentMenuElements, kRuntime);
    c.Field("TimerChangeMenuRudozovoz", &T::TimerChangeMenuRudozovoz, kLevelData);
    c.Field("TimerChangeMenuAddPerRound", &T::TimerChangeMenuAddPerRound, kLevelData);
    c.Field("TimerAddAliment", &T::TimerAddAliment, kLevelData);
    c.Field("TimerAddSuckPowerRudozovozA", &T::TimerAddSuckPowerRudozovozA, kLevelData);
    c.Field("TimerAddSuckPowerRudozovozB", &T::TimerAddSuckPowerRudozovozB, kLevelData);
    c.Field("TimerAddSuckPowerRudozovozC", &T::TimerAddSuckPowerRudozovozC, kLevelData);
    c.Field("VelocitySuckingModifier", &T::VelocitySuckingModifier, kLevelData);
    c.Field("mCurrentTimeSuckPowerRudozovozA", &T::mCurrentTimeSuckPowerRudozovozA, kRuntime);
    c.Field("mCurrentTimeSuckPowerRudozovozB", &T::mCurrentTimeSuckPowerRudozovozB, kRuntime);
    c.Field("mCurrentTimeSuckPowerRudozovozC", &T::mCurrentTimeSuckPowerRudozovozC, kRuntime);
    c.Field("mTimerIntro", &T::mTimerIntro, kRuntime);
    c.Field("mTimerAddMoreAliments", &T::mTimerAddMoreAliments, kRuntime);
    c.Field("mMinigameCursor", &T::mMinigameCursor, kLevelData);
    c.Field("mRoundsCounter", &T::mRoundsCounter, kRuntime);
    c.Field("mInitialScaleMenu", &T::mInitialScaleMenu, kRuntime);
    c.Field("mTimerChangeSpawnAliments", &T::mTimerChangeSpawnAliments, kRuntime);
    c.Field("TimerChangeSpawnAliments", &T::TimerChangeSpawnAliments, kLevelData);
    c.Field("SpawnAlimentsFactorChange", &T::SpawnAlimentsFactorChange, kLevelData);
    c.Field("MinSpawnAlimentsValue", &T::MinSpawnAlimentsValue, kLevelData);
    // Copied to the object manager on each Reset, so changing this value during a round takes
    // effect only at the next one.
    c.Field("TimerSpawnAlimentsInitial", &T::TimerSpawnAlimentsInitial, kLevelData);
    c.Field("TimerSpawnBonusMin", &T::TimerSpawnBonusMin, kLevelData);
    c.Field("TimerSpawnBonusVariation", &T::TimerSpawnBonusVariation, kLevelData);
    c.Field("TimerIronStomach", &T::TimerIronStomach, kLevelData);
    c.Field("MultiplicadorOnFire", &T::MultiplicadorOnFire, kLevelData);
    c.Field("PenalizacionDudeved", &T::PenalizacionDudeved, kLevelData);
    c.Field("UnholdMouse", &T::UnholdMouse, kLevelData);
    c.Field("HoldMouse", &T::HoldMouse, kLevelData);
    c.Field("VelocitySuckingInitial", &T::VelocitySuckingInitial, kLevelData);
    c.Method<&T::Update>("Update");
    c.Method<&T::Unpause>("Unpause");
    c.Method<&T::SetLife>("SetLife");
    c.Method<&T::GetRandomNumber>("GetRandomNumber");
}
