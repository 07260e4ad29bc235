/*
 * Declares the spawner, two small records and the logic classes of the two creature kinds. A pool
 * entry and a round entry hold the same three references, and the round entry adds a walking
 * direction and its times. The spawner's private LetLoose() takes a pool entry, a spawn point and
 * period values. Both creature classes override the same state hooks (UpdateState, ChangeState,
 * KillIt) and keep a reference to the game logic. Most one-line methods here just store or return
 * a member, so a call to one of those setters does not itself move a creature.
 */
#pragma once

// The creatures of the Duvozovaz rounds game: the spawner with its pools of
// ten targets and ten friends, which lets a growing number loose each round,
// steers their walking between the walls at x = -200 and 200, makes them all
// jump at a floor slam and clears the floor between rounds; the target (a
// copy of the hero) and the friend (a small crawler).

#include <vector>

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/LevelObjects/QZ_GodLight.h"

// Forward declarations are enough because the header holds these types through Ref and never by
// value. An inline method that calls into one of them would need its full header.
class QZ_GameWorld;
class QZ_GraphicsDisplacementController;
class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_HudControl;
class QZ_HudItem;
class QZ_InputManager;
class QZ_LogicBornAura;
class QZ_MiniGameDuvozovazLogic;
class QZ_PhysicsCharacter;
class QZ_PhysicsManager;
class QZ_Terrain;
namespace OrvexEngine
{
class Renderer;
}

// One pool entry.
struct TCreaturesStruct
{
    // Renderer and physics body are kept beside the object, so code that walks a pool can reach
    // them without looking up components.
    ScriptRuntime::Ref<OrvexEngine::GameObject> mObject;
    ScriptRuntime::Ref<OrvexEngine::Renderer> mRenderer;
    ScriptRuntime::Ref<QZ_PhysicsCharacter> mPhysics;
};

// One creature of the current round.
struct TObjectGen
{
    ScriptRuntime::Ref<OrvexEngine::GameObject> mObject;
    // A freshly built entry has both times at zero and stands at Stop, so the times and the
    // direction have to be filled in for each creature let loose.
    float mTimerChangeDirection = 0.0f;
    float mCurrentTimer = 0.0f;
    MoveDirection mDirection = MoveDirection::Stop;
    ScriptRuntime::Ref<OrvexEngine::Renderer> mRenderer;
    ScriptRuntime::Ref<QZ_PhysicsCharacter> mPhysics;
};

class QZ_MiniGameDuvozovazObjectManager : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_MiniGameDuvozovazObjectManager, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GameWorld> mWorldManager;
    // The entries are structs of references: one filled from a pool entry shares that creature's
    // object and does not clone it, so a change made through either is seen through both.
    std::vector<TObjectGen> mObjectList;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mTargetObjective; // level data
    std::vector<TCreaturesStruct> mTargetList;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mFriendObjetive; // level data
    std::vector<TCreaturesStruct> mFriendList;
    OrvexEngine::Vector3 mRespawnPositionFriend; // level data
    OrvexEngine::Vector3 mRespawnPositionTarget; // level data
    int32_t mRound;
    bool mJump;
    float mMinVelocity;
    float mSumRandomVelocity;
    int32_t mBornRound;
    int32_t mDevuradiduRound;

    static constexpr int32_t kPoolSize = 10;

    ~QZ_MiniGameDuvozovazObjectManager() override;
    void ScriptConstructor();
    // The two arguments make this a separate overload that hides the no-argument
    // QZ_Logic::Initialize() and does not override it, so a call through a base reference does not
    // arrive here.
    void Initialize(float aMinVelocity, float aRandomSumVelocity);
    void Reset() override;
    void UpdateRound();
    void UpdateManager();
    void HacerSaltarObjetos();
    void ResetRound();
    // Reads mBornRound and not the size of mTargetList, so the result follows the round and not
    // the pool.
    int32_t GetTargetCount() const { return mBornRound; }
    ScriptRuntime::Enumerator ResetSalto(int32_t aIndex);
    // The walking direction after a direction draw r and the walls.
    static MoveDirection SteerDirection(MoveDirection current, bool draw, float r, float x);

private:
    // The pool entry comes in as const, so round state cannot be written to it here. Spawn point
    // and period values are arguments, which lets one routine serve both pools.
    void LetLoose(const TCreaturesStruct& creature, const OrvexEngine::Vector3& spawn, float periodScale,
                  float periodBase);
};

// Outside code steers this creature through flags that are set independently of each other. For
// instance, SetAllowJump(false) does not take back an mJump that Jump() has already raised.
class QZ_LogicBornDuvozovaz : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBornDuvozovaz, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_MiniGameDuvozovazLogic> mGameLogic;
    ScriptRuntime::Ref<QZ_HudItem> hudLoading; // the HUD's loading screen (QZ_LoadingScreen)
    ScriptRuntime::Ref<QZ_PhysicsCharacter> physicsComponent;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_HudControl> hudManager;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> bornAuraSprite;
    ScriptRuntime::Ref<QZ_LogicBornAura> bornAura;
    // The walking creature's settings this game does not read are kept, with
    // their defaults, so that the creature's scene data loads as it is.
    float timeToActivateSlidingState;
    bool learnColor;
    bool inStoryTellingMode;
    bool isDead;
    bool canControl;
    bool jumpButtonPressed;
    bool cancelBounce;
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
    bool enableDie;
    bool wasLookingRightWhenStartedLanding;
    bool doLookAnimation;
    bool doJump;
    bool doIdleHot;
    bool doIdleCold;
    bool doSneeze;
    float timeBetweenBlinks;
    float timeBeforeTransform;
    float currentTimeBetweenLinksLeft;
    int32_t minFrameToSwitchAnimationIdleToHot;
    bool hasTriedToMove;
    Direction stickedStartDirection;
    float widthPercToCenterParticle;
    // Raised by Jump() and separate from doJump above; the two must not be mixed up.
    bool mJump;

    ~QZ_LogicBornDuvozovaz() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    void UpdateLogic() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void KillIt(Dying wayToDie) override;

    virtual void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> name, bool isLookingRight, bool reverse);
    // Goes through the virtual three-argument form, so overriding that one changes both. A
    // subclass that overrides just one of the two hides the other name unless it brings it in with
    // a using declaration.
    virtual void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> name, bool isLookingRight)
    {
        SetAnimation(name, isLookingRight, false);
    }
    virtual void NextLandIsCrash();
    // The qualified call goes straight to QZ_Logic and skips this class's own ChangeState(), so
    // whatever that override does for the new state does not happen.
    virtual void ChangeBaseState(LogicState state) { QZ_Logic::ChangeState(state); }

    void Burning(float perc);
    void SetAllowMove(bool allow) { allowMove = allow; }
    void SetAllowJump(bool allow) { allowJump = allow; }
    void SetEnableDie(bool enable) { enableDie = enable; }
    void SetAutoMove(bool activated, MoveDirection direction);
    // Leaves a request and returns at once; allowJump and canControl are not looked at here.
    void Jump() { mJump = true; }
    void DoLookAnimation();
    void SetCanControl(bool can);
    bool GetCanControl() const { return canControl; }
    ScriptRuntime::Ref<QZ_PhysicsCharacter> GetBornPhysics() const { return physicsComponent; }
    // Returns the reference itself, so testing the result tells whether a HUD item is held, not
    // whether loading is in progress.
    ScriptRuntime::Ref<QZ_HudItem> isHudLoading() const { return hudLoading; }
    ScriptRuntime::Ref<QZ_LogicBornAura> GetAura() const { return bornAura; }
    bool HasTriedToMove() const { return hasTriedToMove; }
    ScriptRuntime::Ref<QZ_Terrain> GetCurrentTerrain() const;
    bool AcelerometerCanResetCancelJump() const;
    void ForceDirection(MoveDirection direction);
    void Move(MoveDirection direction);
    void UpdateBornMovements();
    void Stop();
    void Paralize();
};

// Displacement support comes from the base class here, while QZ_LogicBornDuvozovaz holds two
// controllers of its own. This class has no input, HUD or aura members.
class QZ_LogicDevuradiduDuvozovaz : public QZ_LogicWithGraphicsDisplacementController
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicDevuradiduDuvozovaz, QZ_LogicWithGraphicsDisplacementController)
public:
    ScriptRuntime::Ref<QZ_MiniGameDuvozovazLogic> mGameLogic;
    ScriptRuntime::Ref<QZ_PhysicsCharacter> physicsComponent;
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    int32_t minMovingWalkFrame;
    int32_t maxMovingWalkFrame;
    bool hasPlayedWalkFxThisCycle;
    int32_t framesToStartMoving;
    int32_t currentFramesToStartMoving;
    bool isDead;

    ~QZ_LogicDevuradiduDuvozovaz() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    void UpdateLogic() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void KillIt(Dying wayToDie) override;

    void Jump();
    bool CheckIfCrash() const;
    void DoWalkMovement();
    void EnablePhysicsAndCheckPossibleCollisions();
    // The caller supplies the speed on each call, unlike QZ_LogicBornDuvozovaz::Move(), which
    // takes a direction alone.
    void Move(MoveDirection direction, float speed);
};
