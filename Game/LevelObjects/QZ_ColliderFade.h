#pragma once

// Small mechanisms on the level-logic bases: a body whose collision goes
// (or comes) a set time after its trigger fired, and a lamp of fireflies lit
// while a colour checker sees its area painted.

#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "ScriptAPI/ColorTypes.h"

namespace OrvexEngine
{
class Material;
}
class QZ_ColorChecker;
class QZ_GraphicsSprite;

class QZ_ColliderFade : public QZ_LogicActivableByTriggers
{
    ORVEX_SCRIPT_OBJECT(QZ_ColliderFade, QZ_LogicActivableByTriggers)
public:
    float timeToFade; // level data, seconds from activation to the change
    float currentTimeToFade;
    ScriptRuntime::Ref<QZ_LogicTrigger> logicTrigger; // level data: starts the countdown
    bool colliderAdd;                                 // level data: the change adds the collision
    ScriptRuntime::Ref<QZ_Physics> physicsComponent;  // the own body (the level's value is replaced)

    ~QZ_ColliderFade() override;
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void RemoveCollider();
};

class QZ_FireflyLight : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_FireflyLight, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_ColorChecker> colorChecker;
    ScriptRuntime::Ref<QZ_GraphicsSprite> fliesSprite;
    ScriptRuntime::Ref<OrvexEngine::Material> alphaFade;
    float currentAlpha;
    float mAlphaTorchEffect;
    float mCounterTorchEffect; // radians
    float fadeSpeed;           // level data, per second
    OrvexEngine::Color activatedColorMax1;
    OrvexEngine::Color activatedColorMin1;
    OrvexEngine::Color disactivatedColor1;
    float changeColorSpeed; // level data, per channel and second
    OrvexEngine::Color currentColor;
    OrvexEngine::Color targetColor;

    ~QZ_FireflyLight() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void UpdateLogic() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void ForceToTargetColor();
    void SetAlpha(float a);
    void UpdateFirefliesColor();
};
