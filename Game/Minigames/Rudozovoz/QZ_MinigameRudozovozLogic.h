#pragma once

// The Rudozovoz feeding game: food falls from three spawn points and the
// player drags it into the wind of the creature whose menu asks for it. A
// right item scores, a wrong one costs one of five lives; a bonus gives a
// creature an iron stomach for a while; the Dudeved on the ceiling eats food
// and takes points away. Menus widen and winds grow stronger over time; the
// last life lost ends the game. Every draw uses the engine's seeded
// generator, so a replay repeats a run exactly.

#include <functional>

#include "Game/Base/QZ_Logic.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "ScriptAPI/Random.h"

class QZ_HudElement;
class QZ_HudMenuCounterMinigame;
class QZ_HudRoundsCounter;
class QZ_LogicAlimentRudozovoz;
class QZ_LogicDudevedRudozovoz;
class QZ_LogicPlayerRudozovoz;

namespace ListUtils
{
// Fisher-Yates in place, drawing from the engine's seeded generator.
template <class T>
void Shuffle(ScriptRuntime::List<T>& list)
{
    const int32_t n = list.Count();
    if (n < 2)
        return;
    for (int32_t i = n - 1; i > 0; i--)
    {
        const int32_t k = OrvexEngine::Random::Range(0, i + 1);
        T held = list[k];
        list[k] = list[i];
        list[i] = held;
    }
}
} // namespace ListUtils

using QZ_RudozovozFoodList = ScriptRuntime::List<ScriptRuntime::Ref<QZ_LogicAlimentRudozovoz>>;

class QZ_MinigameRudozovozObjectManager : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_MinigameRudozovozObjectManager, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GameWorld> mGameWorldManager;
    ScriptRuntime::Ref<QZ_RudozovozFoodList> mSpawnList;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ScriptRuntime::String>>> mPossibleAliments;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ScriptRuntime::String>>> mAllAliments;
    ScriptRuntime::Ref<QZ_RudozovozFoodList> mAlimento1List, mAlimento2List, mAlimento3List, mAlimento4List,
        mAlimento5List, mAlimento6List, mAlimento7List;
    // Level data: the prefab of each food kind and of the bonus (the bonus
    // field holds its one instance after Initialize).
    ScriptRuntime::Ref<OrvexEngine::GameObject> mAlimento1, mAlimento2, mAlimento3, mAlimento4, mAlimento5, mAlimento6,
        mAlimento7;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mBonus;
    OrvexEngine::Vector3 mRespawnPositionA;
    OrvexEngine::Vector3 mRespawnPositionB;
    OrvexEngine::Vector3 mRespawnPositionC;
    OrvexEngine::Vector3 mRespawnBonus;
    OrvexEngine::Vector3 mLastRespawnPosition;
    bool mRespawnTop;
    float mTimer;
    float mTimerBonus;
    float TimerSpawnAliments;
    float TimerSpawnBonusMin;
    float TimerSpawnBonusVariation;
    float mTimeSpawnBonus;
    int32_t mRudozovozMenuSize;
    int32_t mDifferentMenuElements;
    ScriptRuntime::Ref<QZ_LogicPlayerRudozovoz> mRudozovozA, mRudozovozB, mRudozovozC;

    static constexpr float kParkingX = 600.0f;
    static constexpr float kZ = -6.8f;

    ~QZ_MinigameRudozovozObjectManager() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;

    void InitializeValues(float aTimerSpawnAliments, float aTimerSpawnBonusMin, float aTimerSpawnBonusVariation);
    void SetSpawnAlimentsTimer(float aTimerSpawnAliments) { TimerSpawnAliments = aTimerSpawnAliments; }
    void UpdateManager();
    ScriptRuntime::Ref<ScriptRuntime::String> GenerateOneAliment();
    int32_t GetRudozovozMenuSize() const { return mRudozovozMenuSize; }
    void IncreaseDifferentMenuElements();
    void GenerateRandomMenuForRudozovoz(bool resetMenus);
    void NotRespawnTop() { mRespawnTop = false; }
    ScriptRuntime::Ref<QZ_LogicAlimentRudozovoz> GetAliment(ScriptRuntime::Ref<ScriptRuntime::String> s);
    ScriptRuntime::Ref<QZ_LogicAlimentRudozovoz> GetFirstUnusedAliment(
        ScriptRuntime::Ref<QZ_RudozovozFoodList> pool, ScriptRuntime::Ref<OrvexEngine::GameObject> prefab);
    void SetSpawningObjects(ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ScriptRuntime::String>>> aList);

    // The spawn point the next food item takes, from one draw in [0, 1).
    OrvexEngine::Vector3 ChooseRespawnPosition(float r);
    ScriptRuntime::Ref<QZ_RudozovozFoodList> PoolOf(int32_t kind) const;
    ScriptRuntime::Ref<OrvexEngine::GameObject> PrefabOf(int32_t kind) const;
    ScriptRuntime::Ref<QZ_LogicAlimentRudozovoz> BonusLogic() const;

private:
    ScriptRuntime::Ref<QZ_LogicAlimentRudozovoz> MakeFood(const ScriptRuntime::Ref<OrvexEngine::GameObject>& prefab,
                                                          bool rotated);
    bool mWarnedNoPrefab = false;
};

class QZ_MinigameRudozovozLogic : public QZ_MiniGameController
{
    ORVEX_SCRIPT_OBJECT(QZ_MinigameRudozovozLogic, QZ_MiniGameController)
public:
    ScriptRuntime::Ref<QZ_MinigameRudozovozObjectManager> mRudozovozMinigame;
    ScriptRuntime::Ref<QZ_LogicDudevedRudozovoz> mDudeved;
    int32_t mMaxLifes;
    int32_t mLife;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_HudElement>>> mLifeObjects;
    ScriptRuntime::Ref<QZ_HudMenuCounterMinigame> mMenuCounter;
    ScriptRuntime::Ref<QZ_LogicPlayerRudozovoz> mRudozovozA, mRudozovozB, mRudozovozC;
    int32_t mDifferentMenuElements;
    float TimerChangeMenuRudozovoz;                                                              // level data
    float TimerChangeMenuAddPerRound;                                                            // level data
    float TimerAddAliment;                                                                       // level data
    float TimerAddSuckPowerRudozovozA, TimerAddSuckPowerRudozovozB, TimerAddSuckPowerRudozovozC; // level data
    float VelocitySuckingModifier;                                                               // level data
    float mCurrentTimeSuckPowerRudozovozA, mCurrentTimeSuckPowerRudozovozB, mCurrentTimeSuckPowerRudozovozC;
    float mTimerIntro;
    float mTimerAddMoreAliments;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mMinigameCursor; // level data: the cursor prefab
    ScriptRuntime::Ref<QZ_HudRoundsCounter> mRoundsCounter;
    OrvexEngine::Vector3 mInitialScaleMenu;
    float mTimerChangeSpawnAliments;
    float TimerChangeSpawnAliments, SpawnAlimentsFactorChange, MinSpawnAlimentsValue; // level data
    float TimerSpawnAlimentsInitial;                                                  // level data
    float TimerSpawnBonusMin, TimerSpawnBonusVariation;                               // level data
    float TimerIronStomach;                                                           // level data
    int32_t MultiplicadorOnFire;                                                      // level data
    int32_t PenalizacionDudeved;                                                      // level data
    ScriptRuntime::Ref<OrvexEngine::Mesh> UnholdMouse, HoldMouse;                     // level data
    float VelocitySuckingInitial;                                                     // level data

    static constexpr int32_t mAlimentoMaxCount = 10;

    ~QZ_MinigameRudozovozLogic() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void ProcessKeyboardInput() override;
    void ProcessMouseInput() override {}
    void EndLevel() override;
    void Update();
    void Unpause();
    void SetLife(bool aSuma);
    int32_t GetRandomNumber(int32_t range);

protected:
    bool CanRunFrame() override;
    bool IsIntroRunning() override { return mTimerIntro < 5.0f; }
    void IntroGameState() override;
    void OnPlayStart() override;
    void PlayGameState() override;
    void OnPlayEnd() override;

private:
    void Hud(const char* name, bool add);
    void ForEachRudozovoz(const std::function<void(QZ_LogicPlayerRudozovoz&)>& step);
};
