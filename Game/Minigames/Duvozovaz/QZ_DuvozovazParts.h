#pragma once

// The Duvozovaz itself: a head with an eye and two arms, each of which
// strikes the floor. During a strike its attack volume kills every creature
// standing inside it on the frames of the kill window; the impact frame makes
// every creature jump and shakes the camera. The eye follows its target and
// goes to its centre before the head strikes.

#include "Game/Base/GameMessages.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"

class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_LogicDuvozovazEyeDuvozovaz;
class QZ_MiniGameDuvozovazLogic;
class QZ_Physics;
class QZ_PhysicsTrigger;
class QZ_PhysicsTriggerDuvozovaz;

// What head and arm share: the strike.
struct DuvozovazStrike
{
    int32_t impactFrame;
    int32_t firstKillFrame;
    int32_t lastKillFrame;
};

class QZ_LogicDuvozovazArmDuvozovaz : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicDuvozovazArmDuvozovaz, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_MiniGameDuvozovazLogic> mGameLogic;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    ScriptRuntime::Ref<QZ_PhysicsTriggerDuvozovaz> attackTrigger;
    bool isAttacking;
    bool isRightArm; // level data
    float zPosition; // level data

    static constexpr DuvozovazStrike kStrike{15, 14, 16};

    ~QZ_LogicDuvozovazArmDuvozovaz() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void Attack();
    void SetAlert(bool) {}
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics>) {}
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col);
};

class QZ_LogicDuvozovazHeadDuvozovaz : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicDuvozovazHeadDuvozovaz, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_MiniGameDuvozovazLogic> mGameLogic;
    ScriptRuntime::Ref<QZ_LogicDuvozovazArmDuvozovaz> vedededezArm1;
    ScriptRuntime::Ref<QZ_LogicDuvozovazArmDuvozovaz> vedededezArm2;
    ScriptRuntime::Ref<QZ_LogicDuvozovazEyeDuvozovaz> vedededezEye;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> attackTrigger;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    bool isAttacking;
    float zPosition; // level data

    static constexpr DuvozovazStrike kStrike{5, 4, 6};

    ~QZ_LogicDuvozovazHeadDuvozovaz() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void Attack();
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics>) {}
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col);
};

class QZ_LogicDuvozovazEyeDuvozovaz : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicDuvozovazEyeDuvozovaz, QZ_Logic)
public:
    float elipseX;                 // level data
    float elipseY;                 // level data
    float maxEyeMovementDistanceX; // level data
    float maxEyeMovementDistanceY;
    float moveSpeed; // level data
    bool returnToCenter;
    OrvexEngine::Vector3 center;
    ScriptRuntime::Ref<OrvexEngine::Transform> targetTransform;
    float zPosition; // level data

    ~QZ_LogicDuvozovazEyeDuvozovaz() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void ForceToCenter();
    bool MoveToWantedPosition(OrvexEngine::Vector3 wanted);
    bool UpdateReturnToCenter() { return MoveToWantedPosition(center); }
    void UpdateFollow();
    void ReturnToCenter() { returnToCenter = true; }
    void SetFree() { returnToCenter = false; }
    bool IsAtCenter() const { return currentState == LogicState::Center; }
    void Hide();
    void Show();
};

class QZ_PhysicsTriggerDuvozovaz : public QZ_PhysicsSolidMovable
{
    ORVEX_SCRIPT_OBJECT(QZ_PhysicsTriggerDuvozovaz, QZ_PhysicsSolidMovable)
public:
    RefList<QZ_Physics> insideTriggerObjects;
    ScriptRuntime::Ref<ScriptRuntime::List<bool>> stillInsideTrigger;
    bool coverCompletelyToTrigger; // level data
    bool isPaused;

    ~QZ_PhysicsTriggerDuvozovaz() override;
    OrvexEngine::Color GetDebugLinesColor() override { return OrvexEngine::Color(0.2f, 0.6f, 0.8f, 1.0f); }
    void NotifyOverlaping(ScriptRuntime::Ref<QZ_Physics> overlappingObject) override;
    void LateUpdate() override;
    void Initialize() override;
    void Disable() override;
    void Enable() override { QZ_Physics::Enable(); }
    void Reset() override;
    bool HasToCheckCollisions() override { return true; }
    bool IsTrigger() override { return true; }
    void Pause() { isPaused = true; }
    void Unpause() { isPaused = false; }
    RefList<QZ_Physics> GetInsideTriggerObjects() const { return insideTriggerObjects; }
    bool IsInsideTrigger(ScriptRuntime::Ref<QZ_Physics> p) const;

private:
    // The message to the body (with the trigger) and to the arm above (with the body).
    void Tell(GameMessage message, const ScriptRuntime::Ref<QZ_Physics>& body);
};
