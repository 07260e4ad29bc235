#pragma once

// The player character's logic: it hands the input and HUD requests left on
// it to its body once a frame (QZ_LogicBorn.cpp) and runs the animation state
// machine that follows the body's physical state and the special modes level
// logic switches on (QZ_LogicBornStates.cpp). The movement physics is the
// body's; this only requests.

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Physics/QZ_LogicBornAura.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "ScriptAPI/ColorTypes.h"

class QZ_Terrain;
class QZ_HudItem;
class QZ_InputManager;
class QZ_HudControl;
class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_GraphicsDisplacementController;

class QZ_LogicBorn : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBorn, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_HudItem> hudLoading; // the HUD's loading screen (QZ_LoadingScreen)
    ScriptRuntime::Ref<QZ_PhysicsCharacter> physicsComponent;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_HudControl> hudManager;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> bornAuraSprite;
    ScriptRuntime::Ref<QZ_LogicBornAura> bornAura;
    float timeToActivateSlidingState;
    bool learnColor;
    bool inStoryTellingMode;
    bool isDead;
    bool canControl;
    bool jumpButtonPressed; // a jump request still pending for the state machine
    bool cancelBounce;      // handed to the body once
    bool lastSlideLoopWasRight;
    bool pushStartLookingRight;
    bool nextLandIsCrash;
    OrvexEngine::Color subtractColor;
    float physicsHeightWhenNotSticked;
    float physicsHeightWhenSticked;
    float physicsHeightWhenNotStickedRatio;
    float timeSinceNotSticked;
    float timeToChangeToNotStickedState;
    Dying dieAnim;
    ScriptRuntime::Ref<QZ_GraphicsDisplacementController> graphicsDisplacementController;
    ScriptRuntime::Ref<QZ_GraphicsDisplacementController> graphicsDisplacementControllerAura;
    bool allowMove;
    bool allowJump;
    float alternateIdle1Probability;
    float alternateIdle2Probability;
    bool lookingRightBeforeTurn;
    bool autoMoveActivated;
    MoveDirection autoMoveDirection;
    MoveDirection inputMoveDirection;
    float autoSneezePerc;
    float minimumTimeBetweenSneeze;
    float currentTimeBetweenSneeze;
    bool enableDie;
    bool doTeleportAppear;
    bool doTeleportDisappear;
    bool wasLookingRightWhenStartedLanding;
    bool doTransform;
    bool doLookAnimation;
    bool doJump;
    bool doIdleHot;
    bool doIdleCold;
    bool doSneeze;
    float timeBetweenBlinks;
    float timeBeforeTransform;
    float currentTimeBetweenLinksLeft;
    int32_t minFrameToSwitchAnimationIdleToHot;
    bool hasTriedToJump;
    bool hasTriedToMove;
    int32_t transformFrameSound1;
    int32_t transformFrameSound2;
    int32_t transformFrameSound3;
    bool hasDoneTransformSound1;
    bool hasDoneTransformSound2;
    bool hasDoneTransformSound3;
    float timeToPressJumpBeforeLand;
    float currentTimeToPressJumpBeforeLand;
    Direction stickedStartDirection;
    float idleTimeBeforeAlternateIdle;
    float currentIdleTimeBeforeAlternateIdle;
    float widthPercToCenterParticle;

    ~QZ_LogicBorn() override;
    void ScriptConstructor();

    // ---- Overrides of the logic base, then the player's own, in slot order ------------------
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    void UpdateLogic() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void KillIt(Dying wayToDie) override;
    virtual void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool isLookingRight,
                              bool reverseAnimation);
    virtual void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool isLookingRight);
    virtual void NextLandIsCrash();
    virtual LogicState UpdateNormalIdle();
    virtual void SpawnJumpParticles();
    virtual void ResetLastParticlesPosition() {}
    virtual void ChangeBaseState(LogicState state);

    // ---- Requests from input and HUD controls (dropped while control is off) ---------------
    void Move(MoveDirection direction);
    void Jump();
    void CancelBounce();
    void ForceDirection(MoveDirection direction);

    // ---- The frame ---------------------------------------------------------------------------
    void UpdateBornMovements();
    bool HasTriedToJump() const { return hasTriedToJump; }
    bool HasTriedToMove() const { return hasTriedToMove; }
    bool AcelerometerCanResetCancelJump() const;

    // ---- Control and permissions -----------------------------------------------------------------
    void SetCanControl(bool can);
    bool GetCanControl() const { return canControl; }
    void SetAllowMove(bool allow) { allowMove = allow; }
    void SetAllowJump(bool allow) { allowJump = allow; }
    void SetEnableDie(bool enable) { enableDie = enable; }
    void SetAutoMove(bool activated, MoveDirection direction);
    void SetIgnoreObjectCollisions(bool ignore);
    void SetIgnoreTerrainCollisions(bool ignore);
    void Stop();
    void SetInitialPosition(OrvexEngine::Vector3 position);

    // ---- Special modes -------------------------------------------------------------------------------
    void DoTransform();
    void DoLookAnimation();
    void DoTeleportAppear(bool force);
    void DoTeleportDisappear(bool force);
    void SetStoryTellingState(bool activate, bool force);
    void SetGetColorState(bool activate);
    void DoIdleCold() { doIdleCold = true; }
    void DoIdleHot() { doIdleHot = true; }
    void DoSneeze() { doSneeze = true; }
    void Paralize();
    void ActivateDieState();

    // ---- Appearance and accessors ---------------------------------------------------------------------
    void SetColor(OrvexEngine::Color c, ScriptRuntime::Ref<ScriptRuntime::String> colorName);
    void Burning(float perc);
    ScriptRuntime::Ref<QZ_PhysicsCharacter> GetBornPhysics() const { return physicsComponent; }
    ScriptRuntime::Ref<QZ_LogicBornAura> GetAura() const { return bornAura; }
    OrvexEngine::Vector3 GetSpritePosition();
    ScriptRuntime::Ref<QZ_HudItem> isHudLoading() const;
    // The terrain under the body: none while the body is on none.
    ScriptRuntime::Ref<QZ_Terrain> GetCurrentTerrain();

    // ---- The state machine's helpers (QZ_LogicBornStates.cpp) ------------------------------------------
    LogicState UpdateIdle();
    bool CheckSliding();
    bool CheckIfDoSneezeAuto();

private:
    // The state's animation, facing as the body does.
    void Play(const char* animation);
    void Play(const char* animation, bool lookingRight, bool reverse = false);
    void PlaySound(const char* sound, bool* started = nullptr);
    void RestoreHeight();
    LogicState StickedStartNext();
    LogicState StickedLoopNext();
    LogicState StateAfterChecks(LogicState state);
    void EnterState(LogicState state, LogicState previous);
};
