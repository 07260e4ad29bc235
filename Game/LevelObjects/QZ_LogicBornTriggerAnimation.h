#pragma once

// Player triggers with a look of their own: one that plays a sprite
// animation and legacy animations of other objects with a sound and a
// vibration when the player walks in, one that fades a material in the
// first time the player enters and out whenever he leaves, and one that
// fades a full-screen heat distortion in while he is inside.

#include "Game/LevelObjects/QZ_LogicTriggers.h"

namespace OrvexEngine
{
class Animation;
class Material;
} // namespace OrvexEngine
class QZ_GraphicsSprite;
class AnimatedUV;
class HeatDistortion_ChaseCamera;
class QZ_PhysicsTrigger;

class QZ_LogicBornTriggerAnimation : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBornTriggerAnimation, QZ_LogicBornTrigger)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<OrvexEngine::Animation>>> packeds; // level data
    ScriptRuntime::Ref<ScriptRuntime::String> animationToPlay;                                   // level data
    bool activatedOneTime;
    bool haveToActivateAPackedAnimation;                // level data
    ScriptRuntime::Ref<ScriptRuntime::String> animName; // level data
    bool animDone;
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    float timeToRumbleDelay; // level data, seconds
    ScriptRuntime::Ref<ScriptRuntime::String> soundToPlay;
    bool ignorePositionForPlayingSound; // level data
    bool doRumble;                      // level data
    bool longRocks;                     // level data

    ~QZ_LogicBornTriggerAnimation() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    // Starts every listed animation, with one sound and one vibration pair.
    void OnActivated() override;
    void OnDisactivated() override {}
};

class QZ_LogicGiveEliminateAlphaTrigger : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicGiveEliminateAlphaTrigger, QZ_LogicBornTrigger)
public:
    // Both fades take this long from end to end.
    static constexpr float kFadeSeconds = 5.0f;

    ScriptRuntime::Ref<AnimatedUV> aUV; // level data
    bool oneTimeTrigger;                // set at the first entry, kept while the level is loaded
    ScriptRuntime::Ref<OrvexEngine::Material> accelerometerMat; // level data
    ScriptRuntime::Ref<OrvexEngine::Material> normalMat;        // level data

    ~QZ_LogicGiveEliminateAlphaTrigger() override;
    void Initialize() override;
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col) override;
    void PhysicsTriggerExit(ScriptRuntime::Ref<QZ_Physics> col) override;
};

class QZ_HeatDistorsionController : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_HeatDistorsionController, QZ_LogicBornTrigger)
public:
    ScriptRuntime::Ref<HeatDistortion_ChaseCamera> heat;
    float initStrength; // the effect material's strength at initialisation: the most it gets
    float currentStrength;
    float appearSpeed; // level data: strength per second, both ways
    ScriptRuntime::Ref<QZ_PhysicsTrigger> physics;

    ~QZ_HeatDistorsionController() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void OnUpdateActivated() override;
    void OnUpdateDisactivated() override;

private:
    void WriteStrength();
};
