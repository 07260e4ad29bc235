#pragma once

// The Devuradidu runner's world: a ring of screen tiles with their ground
// strips scrolled left at a constant speed, background clouds and mountains
// with a parallax, and every 1300 units of scrolling the next obstacle
// sequence (boxes, spikes, coins from pools of 15) chosen from hand-made
// tables by a difficulty that rises over time. It pays the distance score.
// The runner's logic initialises it and steps it once per frame.

#include "Game/Base/QZ_Logic.h"
#include "ScriptAPI/MathTypes.h"

class QZ_MiniGameDevuradiduLogic;
class QZ_PhysicsSolidMovable;
class QZ_PhysicsTrigger;
class QZ_LogicBoxDevuradidu;
namespace OrvexEngine
{
class Transform;
}

// One slot of a sequence.
enum class o : int32_t
{
    BD = 0, // box at the bottom
    BU = 1, // box at the top
    S = 2,  // spikes
    SB = 3, // spikes and a box at the top
    CU = 4, // coin at the top
    CD = 5, // coin at the bottom
    SC = 6, // spikes and a coin at the top
    X = 7,  // nothing
};
ORVEX_SCRIPT_ENUM(o, "Assembly-CSharp.dll", "", "o")

enum class TDifficulty : int32_t
{
    PIECE_OF_CAKE = 0,
    NORMAL = 1,
    HARDCORE = 2,
    PROFESSIONAL = 3,
};
ORVEX_SCRIPT_ENUM(TDifficulty, "Assembly-CSharp.dll", "", "TDifficulty")

struct TScreenInfo
{
    ORVEX_SCRIPT_VALUE(TScreenInfo)
public:
    ScriptRuntime::Ref<OrvexEngine::Transform> mScreen;
    ScriptRuntime::Ref<OrvexEngine::Transform> mTerrain;

    TScreenInfo() = default;
    TScreenInfo(ScriptRuntime::Ref<OrvexEngine::Transform> aScreen, ScriptRuntime::Ref<OrvexEngine::Transform> aTerrain)
        : mScreen(std::move(aScreen)),
          mTerrain(std::move(aTerrain))
    {
    }
};

class QZ_MiniGameDevuRadiduScreensManager : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_MiniGameDevuRadiduScreensManager, QZ_Logic)
public:
    using Sequence = ScriptRuntime::List<o>;
    using SequenceTable = ScriptRuntime::List<ScriptRuntime::Ref<Sequence>>;
    template <class T>
    using PoolList = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<T>>>;

    static constexpr float mWidthTerrain = 480.0f;
    static constexpr float mDistanceGenerateSequence = 1300.0f;
    static constexpr int kPoolSize = 15;
    static constexpr int kSlots = 8;

    ScriptRuntime::Ref<QZ_GameWorld> mGameWorldManager;
    ScriptRuntime::Ref<QZ_MiniGameDevuradiduLogic> mGameLogic;
    float mVelocity; // world units per second
    float mTimer;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mPlayer;
    float mAlturaTerrain;
    int32_t mLastIndex;
    float mCurrentTimerRespawnMovingObject;
    float mTimerRespawnMovingObject;
    int32_t CoinSequenceFrequency;
    TDifficulty mCurrentDifficulty;
    float mCurrentTimerDifficulty;
    float mTimerChangeDifficulty;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mBox;    // level data
    ScriptRuntime::Ref<OrvexEngine::GameObject> mSpikes; // level data
    ScriptRuntime::Ref<OrvexEngine::GameObject> mCoins;  // level data
    PoolList<OrvexEngine::GameObject> mBoxesList;
    PoolList<QZ_PhysicsSolidMovable> mBoxesSolidMovable;
    PoolList<QZ_LogicBoxDevuradidu> mBoxesLogic;
    PoolList<OrvexEngine::GameObject> mSpikesList;
    PoolList<QZ_PhysicsTrigger> mSpikesPhysics;
    PoolList<OrvexEngine::GameObject> mCoinsList;
    PoolList<QZ_PhysicsTrigger> mCoinsPhysics;
    OrvexEngine::Vector3 mPositionRespawnBoxBottom;
    OrvexEngine::Vector3 mPositionRespawnBoxTop;
    OrvexEngine::Vector3 mPositionRespawnSpikes;
    bool mSpawnObstacles;
    int32_t mRound;
    ScriptRuntime::Ref<ScriptRuntime::List<TScreenInfo>> mScreensList;
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> mScreensListInitialPosition;
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> mScreensListTerrainInitialPosition;
    PoolList<OrvexEngine::GameObject> mNubes;
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> mNubesInitialPosition;
    PoolList<OrvexEngine::GameObject> mMountains;
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>> mMountainsInitialPosition;
    ScriptRuntime::Ref<SequenceTable> mCoinSequences;
    ScriptRuntime::Ref<SequenceTable> mNormalSequences;
    ScriptRuntime::Ref<SequenceTable> mHardSequences;
    ScriptRuntime::Ref<SequenceTable> mProfesionalSequences;
    ScriptRuntime::Ref<Sequence> mCurrentSequence;
    float mDistanceSequencebegin;
    // Scrolled distance not yet paid as score (a fraction of a unit).
    float mDistanceNotScored;

    ~QZ_MiniGameDevuRadiduScreensManager() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;

    void InitializeValues(float aVelocity, float aTimerChangeDifficulty, int32_t aCoinSequenceFrequency);
    void SetSpawnObstacles(bool aSpawn) { mSpawnObstacles = aSpawn; }
    void UpdateScreenManager();
    void GenerateCombination();
    static int32_t GetRandomNumber(int32_t range);
    void UpdateBackgroundObjects(float aDesplazamiento);
    void UpdateScreens(float aDesplazamiento);
    void UpdateObstacles(float aDesplazamiento);
    // The distance scored so far is dropped (play starts at 0).
    void ForgetDistance() { mDistanceNotScored = 0.0f; }

private:
    void BuildPools();
    void BuildScreenRing();
    void CollectTagged(const char* tag, PoolList<OrvexEngine::GameObject>& objects,
                       ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector3>>& positions);
    void LayOutSequence();
    // The first pool index whose renderer is off, or -1.
    int32_t FreeIndex(const PoolList<OrvexEngine::GameObject>& pool) const;
    void SpawnBox(OrvexEngine::Vector3 at);
    void SpawnTrigger(const PoolList<OrvexEngine::GameObject>& pool, const PoolList<QZ_PhysicsTrigger>& bodies,
                      OrvexEngine::Vector3 at, OrvexEngine::Quaternion rotation);
};
