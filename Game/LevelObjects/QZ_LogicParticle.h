/*
 * Declares one base particle with its state, flags and motion, and three kinds that vary it by
 * overriding virtual steps. Fire and sticked replace the state logic itself, whereas paint keeps
 * it and changes only what happens at initialisation and at level start and end. The protected
 * helpers hold the shared entry actions, so a kind can reuse them without calling the whole base
 * ChangeState.
 */
#pragma once

// The pooled sprite particles the world manager hands out (jumps, landings,
// paint, ice, fire, sparks, the cursor), and their fire, sticked and paint
// kinds. A particle is free while it is not started and Disactivated.

#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/KeptFirstComponent.h"
#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_ParticleItem.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/RotationTypes.h"

// Forward declarations suffice because these types are held only through Ref here.
class QZ_GraphicsSprite;
class QZ_AudioComponent;
class QZ_BrushManager;

class QZ_LogicParticle : public QZ_ParticleItem
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicParticle, QZ_ParticleItem)
public:
    using ParticleType = ::ParticleType;

    ScriptRuntime::Ref<ScriptRuntime::String> particleAnimation;
    float maxScale; // 0: no upper clamp
    float minScale;
    // Request to end; it outlasts the end itself and is cleared by Reset.
    bool finishParticle;
    bool isLookingRight;
    // Scale and, below, rotation as found at Initialize, which Reset restores.
    OrvexEngine::Vector3 initScale;
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    // Request to start. The base kind holds it until Disactivated is entered; fire and sticked
    // clear it as soon as they begin.
    bool startParticle;
    OrvexEngine::Quaternion initRot;
    float rotationSpeed; // degrees per second about z
    // Optional: null when the object has no such component, and the audio methods then do nothing.
    ScriptRuntime::Ref<QZ_AudioComponent> audioPlayedWhenCreated;
    OrvexEngine::Vector3 movingDirection;
    float movingSpeed;
    // Only stored and reported by this class; Reset leaves it unchanged.
    bool persistent;

    ~QZ_LogicParticle() override;
    // Pooled particles rest in Disactivated.
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    virtual void InitializeLevel();
    virtual void EndLevel();
    void StartParticle() override;

    ScriptRuntime::Ref<QZ_GraphicsSprite> GetSprite() const override;
    void FinishParticle() override;
    bool IsActive() const;
    void MakePersistent() { persistent = true; }
    void MakeNonPersistent() { persistent = false; }
    bool IsPersistent() const { return persistent; }
    // Takes effect in the base UpdateState, which paint shares; fire and sticked do not move by
    // it. Reset sets the speed back to zero.
    void SetMoving(OrvexEngine::Vector3 direction, float speed) override;
    // Call it after Reset, which clears the speed. A negative value turns the other way.
    void AutoRotate(float speed) { rotationSpeed = speed; }
    bool IsLookingRight() const override { return isLookingRight; }
    void SetLookingRight(bool lookingRight) override;
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation);
    void SetRandomFrame();
    void PlayAudioWhenCreated();
    void StopAudioIfLoop();
    void StopAudio() override;

protected:
    // The turn about z by rotationSpeed x frame time that every update starts with.
    void TurnByRotationSpeed();
    void SetRendererEnabled(bool enabled);
    // Entry actions of the base kind.
    void EnterDisactivated(bool resetScaleAndStart);
    void EnterPerformingAnimation(bool checkFxEnabled);

private:
    // Private to the base, so derived kinds switch the renderer through SetRendererEnabled or look
    // it up themselves.
    KeptFirstComponent<OrvexEngine::Renderer> m_Renderer; // its own, while it lives
};

// Adds a start and an end animation around the looping one, which makes it a four-state particle.
class QZ_LogicParticleFire : public QZ_LogicParticle
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicParticleFire, QZ_LogicParticle)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> animationStart;
    ScriptRuntime::Ref<ScriptRuntime::String> animationEnd;
    // The gentle way to stop: the loop gives way to the end animation, where finishParticle would
    // hide the fire at once.
    bool finishParticlePerformingAnimation;

    ~QZ_LogicParticleFire() override;
    void ScriptConstructor();
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void StartParticle() override;
    void FinishParticlePerformingAnimation() override { finishParticlePerformingAnimation = true; }
};

// Plays until told to finish, however long its animation is.
class QZ_LogicParticleSticked : public QZ_LogicParticle
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicParticleSticked, QZ_LogicParticle)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> walkAnimation;

    ~QZ_LogicParticleSticked() override;
    void ScriptConstructor();
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    // Accepts the call and ignores the direction, so facing changes only through SetLookingRight.
    void SetStickedDirection(Direction) override {}
};

// Behaves like the base particle while playing; its material is tied to the level.
class QZ_LogicParticlePaint : public QZ_LogicParticle
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicParticlePaint, QZ_LogicParticle)
public:
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;

    ~QZ_LogicParticlePaint() override;
    void Initialize() override;
    void InitializeLevel() override;
    void EndLevel() override;
};

// The enum itself is global and reached through the class alias, but it is registered under the
// nested name.
ORVEX_SCRIPT_ENUM(QZ_LogicParticle::ParticleType, "Assembly-CSharp.dll", "", "QZ_LogicParticle/ParticleType")
