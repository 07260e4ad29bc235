#pragma once

// Small level logic: a pulsing light beam with drifting light points, a
// looping sound kept playing at its object, a sprite stepped through its
// animations on request, and the base of logic objects whose sprite follows
// a physics body with a smoothed vertical offset.

#include "Game/Base/QZ_Logic.h"
#include "Game/Physics/QZ_GraphicsDisplacementController.h"

class QZ_GraphicsSprite;
class QZ_GraphicsDisplacementController;

class QZ_GodLight : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_GodLight, QZ_Logic)
public:
    ScriptRuntime::Ref<OrvexEngine::GameObject> mLight;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mLightPoints;
    float mVelocityPoints; // level data: texture scroll per second
    float mTimeFactor;     // level data: pulse period factor; 0 is taken as 0.01

    ~QZ_GodLight() override;
    void Initialize() override;
    void Reset() override;
    void UpdateLogic() override;
    void UpdateLight();
    void UpdateLightPoints();
};

class QZ_LogicSoundLoop : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicSoundLoop, QZ_Logic)
public:
    bool ignorePosition; // level data
    ScriptRuntime::Ref<ScriptRuntime::String> soundName;

    ~QZ_LogicSoundLoop() override;
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void PlaySound();
};

class QZ_LogicSpriteTesting : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicSpriteTesting, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    bool setNextAnimation;

    ~QZ_LogicSpriteTesting() override;
    void Initialize() override;
    LogicState UpdateState() override;
    void Pause() override;
    void Unpause() override;
    void ChangeState(LogicState state) override;
    void SetNextAnimation() { setNextAnimation = true; }
};

class QZ_LogicWithGraphicsDisplacementController : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicWithGraphicsDisplacementController, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsDisplacementController> graphicsDisplacementController;
    ScriptRuntime::Ref<OrvexEngine::GameObject> fxGameObject;

    ~QZ_LogicWithGraphicsDisplacementController() override;
    void Initialize() override;
    void Reset() override;
    void UpdateLogic() override;
    ScriptRuntime::Ref<OrvexEngine::GameObject> GetFxGameObject() override { return fxGameObject; }
};
