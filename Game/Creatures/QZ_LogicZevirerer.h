#pragma once

// The small kamikaze flyer a Dudeved releases: it flies eased from the
// Dudeved's mouth to its own place, wanders there, and once the player has
// stayed in its sight a moment it dives at the player in a straight line,
// crashing on the first contact (killing what it touches) or after a few
// seconds.

#include "Game/Base/QZ_Logic.h"
#include "Game/Base/QZ_Quad.h"
#include "Game/Physics/QZ_Collision.h"

class QZ_CameraControl;
class QZ_GraphicsSprite;
class QZ_PhysicsCharacter;
class QZ_PhysicsFlyingCharacter;
class QZ_RandomMove;
class QZ_ScreenMap;

class QZ_LogicZevirerer : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicZevirerer, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhysicsFlyingCharacter> physicsComponent;
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    ScriptRuntime::Ref<QZ_PhysicsCharacter> physicsBorn;
    ScriptRuntime::Ref<QZ_CameraControl> cam;
    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    float chaseRangeFront;                 // level data
    float chaseRangeBack;                  // level data
    float chaseVisualHeightRange;          // level data
    float moveToPositionSpeedBase;         // level data
    float moveToPositionSpeedVariancePerc; // level data
    float moveToPositionSpeed;
    float kamikazedSpeed;  // level data
    float patrollingSpeed; // level data
    OrvexEngine::Vector3 spawnPosition;
    OrvexEngine::Vector3 positionAfterSpawn;
    bool kamikazed;
    OrvexEngine::Vector3 kamikazedDir;
    float timeToDie; // level data
    float timeToDieNow;
    bool forceReachPosition;
    bool recentEnabled;
    float timeToAttack; // level data
    float currentTimeToAttack;
    QZ_Quad seeRangeQuad;
    bool isDead;
    float distanceBetweenTargetAndSpawn;
    ScriptRuntime::Ref<QZ_RandomMove> randomMove;
    float moveToPositionMargin; // level data
    float zPosition;            // level data
    // A prefab without its body, sprite or wandering: logged once, it stays put.
    bool isBroken;

    ~QZ_LogicZevirerer() override;
    void ScriptConstructor();

    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    void KillIt(Dying wayToDie) override;
    void ActivateDieState() { isDead = true; }
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    void Enable();
    void Disable() { ChangeState(LogicState::Disactivated); }
    bool IsRecentCreated() const { return recentEnabled; }
    void ForceReachPosition() { forceReachPosition = true; }
    void SetTargetPositionAfterSpawn(OrvexEngine::Vector3 pos) { positionAfterSpawn = pos; }
    void ApplyObjectEffect(QZ_Collision col);
    void Move(OrvexEngine::Vector3 direction, float speed);
    float CalculateMoveToPositionSpeed() const;
    void RecalculateSeeRangeQuad();
    bool IsInSawRange(OrvexEngine::Vector3 preyPosition);
    bool MoveToPositionAfterSpawn();
    OrvexEngine::Vector3 CalculateMoveDirKamikazed();
    void RotateByDirection();

private:
    bool OnCamera();
    void SetRandomMoveEnabled(bool enabled);
    void Sound(const char* sound);
};
