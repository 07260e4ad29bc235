#pragma once

// The fixed guardian of five parts: a head that is the brain, an eye that
// follows the player inside an ellipse while the head is alert, and two arms
// the head drives by orders. Head and arms strike what enters their attack
// zones; a body inside a zone during the striking frames dies. A sleeping
// guardian breathes until its wake trigger fires and dozes off again when
// left alone.

#include "Game/Base/QZ_Logic.h"

namespace OrvexEngine
{
class Transform;
}
class QZ_CameraControl;
class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_LogicTrigger;
class QZ_Physics;
class QZ_PhysicsTrigger;
class QZ_ScreenMap;

// What head and arms share: the attack zone's screen test and its switch.
namespace VedededezParts
{
bool BornInsideScreen(const ScriptRuntime::Ref<QZ_GameWorld>& world, const ScriptRuntime::Ref<QZ_CameraControl>& camera,
                      const ScriptRuntime::Ref<QZ_ScreenMap>& screens,
                      const ScriptRuntime::Ref<QZ_PhysicsTrigger>& zone);
void SetZone(const ScriptRuntime::Ref<QZ_PhysicsTrigger>& zone, bool on);
} // namespace VedededezParts

class QZ_LogicVedededezEye : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVedededezEye, QZ_Logic)
public:
    float elipseX;                 // level data
    float elipseY;                 // level data
    float maxEyeMovementDistanceX; // level data
    float maxEyeMovementDistanceY;
    float moveSpeed; // level data: world units per second
    bool returnToCenter;
    OrvexEngine::Vector3 center;
    ScriptRuntime::Ref<OrvexEngine::Transform> targetTransform;
    float zPosition; // level data

    ~QZ_LogicVedededezEye() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    void ReturnToCenter() { returnToCenter = true; }
    void SetFree() { returnToCenter = false; }
    bool IsAtCenter() const { return currentState == LogicState::Center; }
    void ForceToCenter();
    void Hide();
    void Show();
    bool MoveToWantedPosition(OrvexEngine::Vector3 wantedPosition);
    bool UpdateReturnToCenter() { return MoveToWantedPosition(center); }
    void UpdateFollow();

private:
    void SetRendererEnabled(bool enabled);
};

class QZ_LogicVedededezArm : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVedededezArm, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> attackTrigger;
    bool isAlert;
    bool isStunt;
    bool isSleep;
    bool isSleepInhale;
    bool isAttacking;
    bool isRightArm; // level data
    float currentRecuperationTime;
    float recuperationTime;    // level data
    float zPosition;           // level data
    int32_t killObjectFrame;   // level data
    int32_t killFrameOnAirMin; // level data
    int32_t killFrameOnAirMax; // level data
    bool playedSound;
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    bool isBroken;

    ~QZ_LogicVedededezArm() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col);
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col);

    void SetAlert(bool alert) { isAlert = alert; }
    void SetStunt(bool stunt) { isStunt = stunt; }
    void SetSleep(bool sleep, bool sleepInhale)
    {
        isSleep = sleep;
        isSleepInhale = sleepInhale;
    }
    bool BornInsideScreen();

private:
    LogicState SleepState() const { return isSleepInhale ? LogicState::SleepInhale : LogicState::SleepExhale; }
    void Play(const char* animation);
};

class QZ_LogicVedededezHead : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVedededezHead, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_LogicVedededezArm> vedededezArm1;
    ScriptRuntime::Ref<QZ_LogicVedededezArm> vedededezArm2;
    ScriptRuntime::Ref<QZ_LogicVedededezEye> vedededezEye;
    ScriptRuntime::Ref<QZ_LogicTrigger> alertTrigger;
    ScriptRuntime::Ref<QZ_LogicTrigger> awakeTrigger;
    ScriptRuntime::Ref<QZ_LogicTrigger> sleepTrigger;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> attackTrigger;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    float stuntTime; // level data
    float currentStuntTime;
    bool isSleepingVedededez; // level data
    float fallAsleepTime;     // level data
    float currentFallAsleepTime;
    bool isAttacking;
    float timeBetweenInhale; // level data
    float timeBetweenExhale; // level data
    float currentTimeBetweenInhaleAndExhale;
    float zPosition; // level data
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    ScriptRuntime::Ref<QZ_ScreenMap> screenManager;
    // A prefab without one of its parts: logged once, the guardian stays idle.
    bool isBroken;

    ~QZ_LogicVedededezHead() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col);
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col);
    bool BornInsideScreen();
    void PlayStuntSound();

private:
    // Asks the eye back to its centre; true once it is there.
    bool CentreEye();
    LogicState Breathe(float breathTime, LogicState nextBreath);
    void Arms(void (QZ_LogicVedededezArm::*order)(bool), bool value);
    void ArmsSleep(bool sleep, bool inhale);
    void Play(const char* animation);
};
