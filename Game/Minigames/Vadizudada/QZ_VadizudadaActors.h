#pragma once

// The Vadizudada game's thrown objects and the Vadizudada itself. Boxes,
// bonuses and bombs rise fast on a ballistic arc, then drop straight down
// from just below its apex at a slower pace; a HUD element follows each on
// screen and shoots it when tapped. The spawner owns fixed pools of them and
// launches one at a time at a shrinking interval and a growing flight
// speed. The Vadizudada raises its gun when play starts and draws a beam to
// every object shot.

#include <vector>

#include "Game/Base/QZ_Logic.h"
#include "Game/Widgets/QZ_HudElementFollowGameObject.h"
#include "ScriptAPI/MonoBehaviour.h"

class QZ_MiniGameVadizudadaLogic;
class QZ_MinigameVadizudadaObjectManager;
class QZ_HudElementVadizudadaMinigame;
class QZ_HudControl;
class QZ_LogicTrophyAnimation;
class QZ_LogicVadizudadaShoot;
class QZ_GraphicsSpriteWithMultipleAtlas;

class QZ_PhyBoxVadizudada : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_PhyBoxVadizudada, OrvexEngine::MonoBehaviour)
public:
    OrvexEngine::Vector3 mInitialPosition; // start of the current flight phase
    OrvexEngine::Vector2 mInitialVelocity;
    OrvexEngine::Vector2 mCurrentVelocity; // the launch velocity
    float mAngle;                          // radians
    OrvexEngine::Vector3 mPosition;
    float mGravity;
    float mElapsedTime;      // scaled flight time
    float mVelocityRotation; // degrees per second about z
    OrvexEngine::Vector3 mPositionMaxHeight;
    float mTimeFactor;
    bool mCaidaLibre; // dropping

    ~QZ_PhyBoxVadizudada() override;
    void InitializePhy(OrvexEngine::Vector3 aPosition, float aVelocity, float aAngle, float aGravity,
                       float aTimeFactor);
    void UpdatePhy();
    OrvexEngine::Vector3 CalculateMaxHeight(OrvexEngine::Vector2 aInitialVelocity);
};

class QZ_LogicElementsVadizudada : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicElementsVadizudada, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhyBoxVadizudada> physics;
    bool mCanUpdatePhy; // in flight
    ScriptRuntime::Ref<QZ_HudControl> hudManager;
    ScriptRuntime::Ref<QZ_HudElementVadizudadaMinigame> hudElement;
    ScriptRuntime::Ref<QZ_MiniGameVadizudadaLogic> mGameLogic;
    bool mCrash;                                             // shot or lost
    ScriptRuntime::Ref<OrvexEngine::Object> explosionPrefab; // level data, unused
    ScriptRuntime::Ref<QZ_LogicTrophyAnimation> mExplosion;

    ~QZ_LogicElementsVadizudada() override;
    void Initialize() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    virtual void Crash(bool aSpawnParticles, bool aSetEffects);
    virtual void FlashAnimation(OrvexEngine::Color aParticlesColor);
    void EnablePhysics(OrvexEngine::Vector3 aPosition, float aVelocity, float aAngle, float aGravity,
                       float aTimeFactor);
    void DisablePhysics();
    void LateReset();
    void LevelEnd();
    bool RendererOn() const;

protected:
    // A box costs a life when it drops out; the others cost nothing.
    virtual void OnLost() {}
    // Box and bonus stay in Crash until their flash is over; the bomb leaves at once.
    virtual bool LeavesCrashAtOnce() const { return false; }
    void SetRendererOn(bool on);
    ScriptRuntime::Ref<QZ_HudElementVadizudadaMinigame> FindHudElement();
};

class QZ_LogicBoxVadizudada : public QZ_LogicElementsVadizudada
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBoxVadizudada, QZ_LogicElementsVadizudada)
public:
    ~QZ_LogicBoxVadizudada() override;
    void Crash(bool aSpawnParticles, bool aSetEffects) override;

protected:
    void OnLost() override;
};

class QZ_LogicBonusVadizudada : public QZ_LogicElementsVadizudada
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBonusVadizudada, QZ_LogicElementsVadizudada)
public:
    ~QZ_LogicBonusVadizudada() override;
    void Crash(bool aSpawnParticles, bool aSetEffects) override;
};

class QZ_LogicBombaVadizudada : public QZ_LogicElementsVadizudada
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBombaVadizudada, QZ_LogicElementsVadizudada)
public:
    ScriptRuntime::Ref<QZ_MinigameVadizudadaObjectManager> mObjectManager;

    ~QZ_LogicBombaVadizudada() override;
    void Initialize() override;
    void Crash(bool aSpawnParticles, bool aSetEffects) override;
    void FlashAnimation(OrvexEngine::Color) override {}

protected:
    bool LeavesCrashAtOnce() const override { return true; }
};

// Follows its object on screen; a touch shoots the object once.
class QZ_HudElementVadizudadaMinigame : public QZ_HudElementFollowGameObject
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElementVadizudadaMinigame, QZ_HudElementFollowGameObject)
public:
    bool mCrashed;

    ~QZ_HudElementVadizudadaMinigame() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
};

class QZ_MinigameVadizudadaObjectManager : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_MinigameVadizudadaObjectManager, QZ_Logic)
public:
    using Pool = ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_LogicElementsVadizudada>>>;
    static constexpr int32_t kBoxes = 30;
    static constexpr int32_t kBonuses = 4;
    static constexpr int32_t kBombs = 2;

    Pool mTargetsList;
    Pool mBonusList;
    Pool mBombsList;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mBox;   // level data
    ScriptRuntime::Ref<OrvexEngine::GameObject> mBonus; // level data
    ScriptRuntime::Ref<OrvexEngine::GameObject> mBomba; // level data
    OrvexEngine::Vector3 mRespawnPosition;
    float MinimaVelocidad;
    float MaximaVariacionVelocidad;
    float MinimoAngulo;
    float MaximaVariacionAngulo;
    float TimerCambioVelocidad;
    float FactorCambioVelocidad;
    float TiempoRespawnObjects;
    float TiempoCambioRespawn;
    float FactorCambioRespawn;
    float MinimoTiempoRespawn;
    float mTimerChangeVelocity;
    float mTimerRespawnChange;
    float mTimerRespawnObject;
    float FactorTiempoVelocidadCaidaLibre;
    float RangoProbabilidadTarget;
    float RangoProbabilidadBonus;
    float RangoProbabilidadBomb;
    ScriptRuntime::Ref<QZ_MiniGameVadizudadaLogic> mGameLogic;

    ~QZ_MinigameVadizudadaObjectManager() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void InitializeValues(float minimaVelocidad, float maximaVariacionVelocidad, float minimoAngulo,
                          float maximaVariacionAngulo, float timerCambioVelocidad, float factorCambioVelocidad,
                          float tiempoRespawnObjects, float tiempoCambioRespawn, float factorCambioRespawn,
                          float minimoTiempoRespawn, float factorTiempoVelocidadCaidaLibre,
                          float rangoProbabilidadTarget, float rangoProbabilidadBonus, float rangoProbabilidadBomb);
    void UpdateManager();
    void CrashEmAll();
    void HideAllObjects();
    // Every pooled object, boxes first, for the owner that steps them.
    std::vector<ScriptRuntime::Ref<QZ_LogicElementsVadizudada>> AllObjects() const;

private:
    void FillPool(const Pool& pool, const ScriptRuntime::Ref<OrvexEngine::GameObject>& prefab, int32_t count,
                  const char* what);
    ScriptRuntime::Ref<QZ_LogicElementsVadizudada> FirstFree(const Pool& pool, bool byRenderer) const;
};

class QZ_LogicPlayerVadizudada : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicPlayerVadizudada, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_LogicVadizudadaShoot> shoot;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    OrvexEngine::Vector3 mGunPosition;
    OrvexEngine::Vector3 mGunShootPositionFinal; // the last shot's target
    bool mSetPosition;                           // gun up requested
    bool mDoShoot;                               // a shot to draw
    bool mRedoAttack;                            // gun down requested
    float shootWidth;

    ~QZ_LogicPlayerVadizudada() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void ShootPosition() { mSetPosition = true; }
    void Shoot(OrvexEngine::Vector3 aPosition);
    void RedoAttack() { mRedoAttack = true; }

private:
    bool SpriteDone() const;
    void Animate(const char* name, bool reverse);
};
