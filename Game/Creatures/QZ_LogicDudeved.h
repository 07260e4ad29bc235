#pragma once

// The fixed breeder of Zevirerers: it keeps up to a number of them alive,
// releasing new ones (dead ones first) into places around its mouth after a
// delay, kills whatever lands on it or touches its sides, and burns while its
// checker's patch is painted with fire.

#include "Game/Base/QZ_Logic.h"

class QZ_ColorChecker;
class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_LogicZevirerer;
class QZ_Physics;

class QZ_LogicDudeved : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicDudeved, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_Physics> physicsComponent;
    ScriptRuntime::Ref<OrvexEngine::Object> zevirererPrefab; // level data
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_LogicZevirerer>>> zevirererList;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    ScriptRuntime::Ref<QZ_ColorChecker> fireChecker;
    bool soundIgnoresPosition; // level data
    int32_t zevirererMax;      // level data
    float timeBetweenSpawn;    // level data
    float timeBetweenSpawnNow;
    float positionRandomizerX; // level data
    float positionRandomizerY; // level data
    bool isDead;
    float zPosition;                      // level data
    int32_t zevirerersCreatedPerSpawnMax; // level data
    // A prefab without its body, sprite or checker: logged once, it stays idle.
    bool isBroken;

    ~QZ_LogicDudeved() override;
    void ScriptConstructor();

    void Initialize() override;
    void Reset() override;
    void LateReset();
    void Pause() override;
    void Unpause() override;
    void KillIt(Dying wayToDie) override;
    void ActivateDieState() { isDead = true; }
    void Burning(float perc);
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    int32_t CountZevirerers() const;
    ScriptRuntime::Ref<QZ_LogicZevirerer> FindEmptyZevirererSlot(int32_t& slot) const;
    void SpawnZevirerers();
    OrvexEngine::Vector3 GetZevirererAfterSpawnPosition(int32_t zevirererSlot, OrvexEngine::Vector3 spawnPosition);
    bool CheckRoofCollision();
    void CheckBurning();

private:
    void Sound(const char* sound, bool ignorePosition = false);
};
