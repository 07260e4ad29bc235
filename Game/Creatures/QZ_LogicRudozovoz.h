#pragma once

// The fixed sucking creature: a wind zone before its mouth pulls every body
// inside towards it (and, mounted to suck upwards, lets them float), a body
// that touches it is sucked in and killed, and fire paint on its checker's
// patch makes it burn under a fan of flames. Its whole object is turned to
// one of four mountings; the zone, the checker and the flames follow.

#include <vector>

#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Logic.h"
#include "Game/Physics/QZ_Collision.h"

class QZ_ColorChecker;
class QZ_GraphicsSpriteWithMultipleAtlas;
class QZ_LogicParticleFire;
class QZ_Physics;
class QZ_PhysicsSolidMovable;
class QZ_PhysicsTrigger;

// The wind zone: its object carries the trigger body and the wind's renderer.
class QZ_LogicRudozovozSuckingTrigger : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicRudozovozSuckingTrigger, QZ_Logic)
public:
    bool isSuckingActive;
    bool disableGravityInside;
    OrvexEngine::Vector3 velocityModifier;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> physicsTrigger;
    float windTilingFactor; // level data
    // The bodies that hold this zone's modifier: only they give it back, so a
    // body that came in while the wind was off loses nothing on leaving.
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_Physics>>> pushedBodies;

    ~QZ_LogicRudozovozSuckingTrigger() override;
    void ScriptConstructor();
    void Initialize() override;
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col);
    void PhysicsTriggerStay(ScriptRuntime::Ref<QZ_Physics> col);
    void PhysicsTriggerExit(ScriptRuntime::Ref<QZ_Physics> col);
    void SetSuckingActive(bool active);
    bool IsSuckingActive() const { return isSuckingActive; }
    void SetVelocityModifier(OrvexEngine::Vector3 v) { velocityModifier = v; }
    void SetDisableGravityInside(bool disabled) { disableGravityInside = disabled; }
    void SetWindDimensions(Direction suckingDirection, float margin);

private:
    void ApplyGravityRule(const ScriptRuntime::Ref<QZ_Physics>& body);
    bool GiveBack(const ScriptRuntime::Ref<QZ_Physics>& body);
};

class QZ_LogicRudozovoz : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicRudozovoz, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_PhysicsSolidMovable> physicsComponent;
    float pushForce;         // level data
    Direction pushDirection; // level data
    ScriptRuntime::Ref<QZ_LogicRudozovozSuckingTrigger> suckingTrigger;
    ScriptRuntime::Ref<QZ_PhysicsTrigger> suckingTriggerPhysics;
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    bool isDead;
    bool haveToAttack;
    ScriptRuntime::Ref<QZ_ColorChecker> fireChecker;
    float currentTriggerAlpha;
    float suckingTriggerDissapearSpeed; // level data
    float zPosition;                    // level data
    float zWindPosition;                // level data
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_LogicParticleFire>>> fireParticleList;
    ScriptRuntime::Ref<ScriptRuntime::List<OrvexEngine::Vector2>> fireSpriteDisplacementList;
    int32_t numberOfFireParticles; // level data
    float fireParticleSize;        // level data
    float sizeVariation;           // level data
    float xPositionVariation;      // level data
    float windMarginScaleY;        // level data
    float windMarginPositionY;     // level data
    // A prefab without its body, sprite, wind zone or checker: logged once, it stays idle.
    bool isBroken;

    ~QZ_LogicRudozovoz() override;
    void ScriptConstructor();

    void Initialize() override;
    void Reset() override;
    void LateReset();
    void Pause() override;
    void Unpause() override;
    void KillIt(Dying wayToDie) override;
    void ActivateDieState() { isDead = true; }
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    OrvexEngine::Vector3 CalculateVelocityModifier() const;
    void RotateByOrientation();
    void AttachFireParticle();
    void UnattachFireParticle(bool force);
    void CheckBurning();
    void SetSuckingTriggerAlpha(float alpha);
    void PlaySuckSound();
    void Burning(float perc);
    void ApplyObjectEffect(QZ_Collision col);

private:
    void SetWindShown(bool shown);
};
