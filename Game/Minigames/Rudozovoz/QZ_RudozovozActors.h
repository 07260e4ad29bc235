#pragma once

// The Rudozovoz feeding game's actors: the three hungry creatures with their
// menus, winds and iron stomach, the pooled food items and the one bonus,
// the ceiling Dudeved that eats what touches it, the drag handle with which
// the player carries food, and the menu text of the play screen.

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Widgets/QZ_HudElementFollowGameObject.h"
#include "Game/Widgets/QZ_HudText.h"

class QZ_GameWorld;
class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_HudControl;
class QZ_HudItem;
class QZ_MinigameRudozovozLogic;
class QZ_MinigameRudozovozObjectManager;
class QZ_Physics;
class QZ_PhysicsMovable;
class QZ_PhysicsTrigger;
namespace OrvexEngine
{
class Mesh;
class MeshFilter;
} // namespace OrvexEngine

class QZ_LogicPlayerSuckingRudozovoz : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicPlayerSuckingRudozovoz, QZ_Logic)
public:
    float maxDistance;
    bool isSuckingActive;
    OrvexEngine::Vector3 velocityModifier;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> physicsTrigger;
    float windTilingFactor; // level data

    ~QZ_LogicPlayerSuckingRudozovoz() override;
    void ScriptConstructor();
    void Initialize() override;
    void SetWindDimensions(Direction suckingDirection, float margin);
    void SetSuckingActive(bool active);
    bool IsSuckingActive() const { return isSuckingActive; }
    void SetVelocityModifier(OrvexEngine::Vector3 v) { velocityModifier = v; }
    void SetDisableGravityInside(bool) {}
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col);
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col);
    void PhysicsTriggerExit(ScriptRuntime::Ref<QZ_Physics> col);
};

class QZ_LogicPlayerRudozovoz : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicPlayerRudozovoz, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhysicsTrigger> physicsComponent;
    ScriptRuntime::Ref<QZ_MinigameRudozovozLogic> mGameLogic;
    float pushForce;         // level data
    Direction pushDirection; // level data
    ScriptRuntime::Ref<QZ_LogicPlayerSuckingRudozovoz> suckingTrigger;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> suckingTriggerPhysics;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    bool isDead;
    bool haveToAttack;
    int32_t accelerationModifierId;
    float currentTriggerAlpha;
    float suckingTriggerDissapearSpeed; // level data
    float zPosition;                    // level data
    float zWindPosition;                // level data
    float xPositionVariation;           // level data
    float windMarginScaleY;             // level data
    float windMarginPositionY;          // level data
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ScriptRuntime::String>>> mCurrentRudozovozMenu;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> meshElementAlimento1;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> meshElementAlimento2;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> meshElementAlimento3;
    // Level data: the speech-bubble and the plain mesh of each food kind.
    ScriptRuntime::Ref<OrvexEngine::Mesh> alimento1Bafarada, alimento2Bafarada, alimento3Bafarada, alimento4Bafarada,
        alimento5Bafarada, alimento6Bafarada, alimento7Bafarada;
    ScriptRuntime::Ref<OrvexEngine::Mesh> alimento1, alimento2, alimento3, alimento4, alimento5, alimento6, alimento7;
    float mTimerEat;
    int32_t mPuntos;
    bool mIronStomach;
    float TimerIronStomach;
    int32_t MultiplicadorOnFire;
    ScriptRuntime::Ref<QZ_MinigameRudozovozObjectManager> objectManager;

    ~QZ_LogicPlayerRudozovoz() override;
    void ScriptConstructor();

    void InitializeRudozovoz(float aTimerIronStomach, int32_t aMultiplicadorOnFire);
    OrvexEngine::Vector3 CalculateVelocityModifier() const;
    void RotateByOrientation();
    void PlaySuckSound();
    void SetSuckingTriggerAlpha(float alpha);
    void ResetRudozovozMenuRenderer();
    void LateReset();
    void SetVelocityModifier(float aVelocity);
    void AddSuckingVelocityModifier(float aModifier);
    ScriptRuntime::Ref<OrvexEngine::Mesh> GetMeshElementByAliment(ScriptRuntime::Ref<ScriptRuntime::String> aAliment,
                                                                  bool isBafarada) const;
    void CheckCollision();
    void ActivateDieState() { isDead = true; }
    void FillRudozovozMenu(bool clearCurrentMenu);
    void UpdateRudozovozMenuGraphics();
    void Burning(float perc);
    ScriptRuntime::Enumerator DisableRudozovozMultiplierAndBurn();

    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void KillIt(Dying wayToDie) override;

private:
    void Sound(const char* name, bool play);
    void SetMenuShown(bool shown);
};

// A food item; the bonus behaves the same and is told apart by its class.
class QZ_LogicAlimentRudozovoz : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicAlimentRudozovoz, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhysicsMovable> physics;
    ScriptRuntime::Ref<QZ_HudControl> hudManager;
    ScriptRuntime::Ref<QZ_HudElementFollowGameObject> hudElement;
    bool doCrash;
    ScriptRuntime::Ref<ScriptRuntime::String> alimentoName; // level data

    ~QZ_LogicAlimentRudozovoz() override;
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void ComerAlimento();
    void Activate() { ChangeState(LogicState::Activated); }
    void LevelEnd();
    // In play: its renderer is on.
    bool IsInPlay() const;
    void SetInPlay(bool on);
};

class QZ_LogicBonusRudozovoz : public QZ_LogicAlimentRudozovoz
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBonusRudozovoz, QZ_LogicAlimentRudozovoz)
public:
    ~QZ_LogicBonusRudozovoz() override;
};

class QZ_LogicDudevedRudozovoz : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicDudevedRudozovoz, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhysicsTrigger> physicsComponent;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    ScriptRuntime::Ref<QZ_MinigameRudozovozLogic> mRudozovozLogic;
    bool isDead;
    float zPosition; // level data
    int32_t mPenalizacion;
    // The penalty the level gave; every reset restores it.
    int32_t mInitialPenalizacion;

    ~QZ_LogicDudevedRudozovoz() override;
    void ScriptConstructor();
    void SetPenalizacion(int32_t aPenalizacion);
    bool CheckRoofCollision();
    void ActivateDieState() { isDead = true; }
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void KillIt(Dying wayToDie) override;
};

class QZ_HudElementDragableMinigame : public QZ_HudElementDragable
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElementDragableMinigame, QZ_HudElementDragable)
public:
    ScriptRuntime::Ref<QZ_Physics> physics;
    ScriptRuntime::Ref<QZ_HudItem> hudPalette;
    ScriptRuntime::Ref<QZ_GameWorld> gameWorldManager;

    ~QZ_HudElementDragableMinigame() override;
    void Initialize() override;
    void OnGrabGameObject() override;
    void OnReleaseGameObject() override;

private:
    void Sound(const char* name);
};

// The play screen's menu text. The play step refreshes it every frame and
// that refresh leaves it alone; its text in the selected language is fetched
// when it joins the HUD, so a Spanish player does not read the English word.
class QZ_HudMenuCounterMinigame : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudMenuCounterMinigame, QZ_HudText)
public:
    ~QZ_HudMenuCounterMinigame() override;
    void Initialize() override { QZ_HudText::Initialize(); }
    void Reset() override;
    void UpdateText() override {}
};
