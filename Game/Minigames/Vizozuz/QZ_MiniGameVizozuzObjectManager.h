#pragma once

// The Vizozuz game's box row: one box per slot across the 480-unit screen.
// At a shrinking interval a random slot's box comes loose (or, when that
// box is still in play, one of the next few slots'); the intro drops boxes
// at fixed places. Each box paints its colour where it lands.

#include <vector>

#include "Game/Base/QZ_Logic.h"
#include "Game/Base/TerrainColor.h"

class QZ_LogicVizozuzBox;

// One slot of the row.
struct TScreenRegion
{
    ORVEX_SCRIPT_VALUE(TScreenRegion)
public:
    ScriptRuntime::Ref<OrvexEngine::GameObject> mBox;
    float mRespawnPositionX;
    TScreenRegion() = default;
    TScreenRegion(ScriptRuntime::Ref<OrvexEngine::GameObject> aBox, float aPositionX)
        : mBox(std::move(aBox)),
          mRespawnPositionX(aPositionX)
    {
    }
};

class QZ_MiniGameVizozuzObjectManager : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_MiniGameVizozuzObjectManager, QZ_Logic)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<TScreenRegion>> mObjectList;
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> mObjectListInitialPosition;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mBallon; // level data: the box prefab
    float mTimer;
    float mTimerChangeSpawn;
    OrvexEngine::Vector3 mRespawnBoxPosition;
    float TimerSpawnVariation;
    float TimerChangeSpawn;
    float TimerSpawn;
    float TimerSpawnInitial;

    ~QZ_MiniGameVizozuzObjectManager() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void InitializeValues(float aTimerSpawn, float aTimerChangeSpawn, float aTimerSpawnVariation);
    void UpdateManager();
    void ForceSpawnBox(float xPos);
    void FinishAllBoxes();
    TerrainColor GenerateRandomColor();
    TerrainColor GenerateRandomNonBlackColor();
    // The colour of a draw r in [0, 1], over the six colours or the five without black.
    static TerrainColor ColorOfDraw(float r, bool withBlack);
    // The slots a drop starting at slot h examines, in order.
    static std::vector<int32_t> DropSearch(int32_t h, int32_t count);

    ScriptRuntime::Ref<QZ_LogicVizozuzBox> BoxAt(int32_t slot) const;
    int32_t SlotCount() const { return mObjectList ? mObjectList->Count() : 0; }
};
