#pragma once

// The ground creature: in its walk form it patrols its route, advancing only
// on the stepping frames of its walk; when the player comes into the range
// in front of it, it roars, transforms and runs at the player, killing on
// touch; when it loses the player it screams and walks on. Paint acts on its
// body like on any other, and each situation (ice, stuck, sliding, falling,
// landing, dying) has a state of its own in each form. The paint eater and
// the shooter build on its fields and operations with machines of their own.

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Quad.h"
#include "Game/LevelObjects/QZ_GodLight.h"

class QZ_CameraControl;
class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_InputManager;
class QZ_Patrol;
class QZ_PhysicsCharacter;
class QZ_PhysicsManager;
class QZ_ScreenMap;

class QZ_LogicDevuradidu : public QZ_LogicWithGraphicsDisplacementController
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicDevuradidu, QZ_LogicWithGraphicsDisplacementController)
public:
    ScriptRuntime::Ref<QZ_PhysicsCharacter> physicsComponent;
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_Patrol> patrol;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    float chaseRangeFrontWhenChasing; // level data
    float chaseRangeFrontWhenWalking; // level data
    float chaseRangeBack;             // level data
    float chaseVisualHeightRange;     // level data
    float walkSpeed;                  // level data
    float chaseSpeed;                 // level data
    bool isDead;
    bool isBurning;
    int32_t minMovingWalkFrame; // level data
    int32_t maxMovingWalkFrame; // level data
    MoveDirection chasingDirection;
    bool isAtBorderLeft;
    bool isAtBorderRight;
    bool hadCrashedOrFoundBorderBeforeLosingTarget;
    bool hasBeenChasing;
    bool respawnWhenDead;                       // level data
    int32_t numRespawnWhenDeadParticles;        // level data
    float respawnWhenDeadPositionVariationPerc; // level data
    float sizePerc;                             // level data
    float sizeVariationPerc;                    // level data
    bool hasPlayedWalkFxThisCycle;
    float timeUntilStopChasing; // level data
    float currentTimeSinceLostTarget;
    QZ_Quad chaseRangeQuad;
    float zPosition;                         // level data
    float zPositionRespawnWhenDeadParticles; // level data
    Direction stickedStartDirection;         // level data
    int32_t framesToStartMoving;             // level data
    int32_t currentFramesToStartMoving;
    // A prefab without its body, sprite or route: logged once, the creature stays idle.
    bool isBroken;

    ~QZ_LogicDevuradidu() override;
    void ScriptConstructor();

    void Initialize() override;
    void Reset() override;
    void LateReset();
    void Pause() override;
    void Unpause() override;
    void KillIt(Dying wayToDie) override;
    void ActivateDieState() { isDead = true; }
    void Burning(float perc);
    void UpdateLogic() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    virtual void PlayWalkFx();
    virtual void PlayRunFx();

    QZ_Quad RecalculateChaseRangeQuad(bool chasing);
    bool IsInChaseRange(OrvexEngine::Vector3 preyPosition);
    void UpdateIsAtBorder();
    bool CheckIfBorder();
    void StopIfBorder();
    void StopMovement();
    void Move(MoveDirection direction, float speed);
    void ForceDirection(MoveDirection direction);
    void ForceChangeDirection();
    bool CheckIfCrash(TerrainColor& crashColor);
    void DoWalkMovement();
    void ChasePrey(OrvexEngine::Vector3 preyPosition);
    void SetChasingDirection(OrvexEngine::Vector3 preyPosition);
    bool HasCollidedWithBorn();
    bool HasCollidedWithBornFront();
    bool HasCollidedWithBornBehind();
    void KillBornIfCollided();
    void EnablePhysicsAndCheckPossibleCollisions();

protected:
    // The sprite's animation, facing the body or away from it.
    void SetAnimationFacing(const char* animation, bool facingBody, bool reverse = false);
    void PlaySound(const char* sound, bool ignorePosition = false);
    void StopSound(const char* sound);
    void KillBorn();
    // The entry of Disactivated: sprite and body off.
    void HideAndStop();
    // One log line naming the object and the state.
    void LogUnexpectedState(LogicState state);

private:
    LogicState UpdateChaseLike(bool onIce);
    // A walk's last checks: the player in range, or touching it from behind.
    LogicState SpotOrTouch(bool inRange, LogicState current);
    LogicState UpdateStuck(bool loop, bool morphed);
    // The recurring checks S, L and A by form; Idle when none holds.
    LogicState StuckSlideOrFall(bool morphed, bool slide = true, bool fall = true);
    void UpdateLostTargetTimer(bool inRange, bool crash);
    bool ChaseGivenUp(bool crash, bool border, bool onIce);
    void Respawn();
};
