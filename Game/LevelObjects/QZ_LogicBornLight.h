#pragma once

// The darkness overlay with a lit hole that follows the player on dark
// levels, and the trigger that hides or shows it while the player stands in it.

#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "ScriptAPI/MathTypes.h"

class QZ_FocusDarkness;
class QZ_HudItem;
class QZ_HudControl;
class QZ_CameraControl;

class QZ_LogicBornLight : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBornLight, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_HudItem> darkness; // the HUD's darkness (QZ_FocusDarkness)
    ScriptRuntime::Ref<QZ_CameraControl> gameCamera;
    ScriptRuntime::Ref<QZ_HudControl> hudManager;
    float darknessSize;       // level data: the lit hole in normal play
    float darknessSizeHidden; // level data: the darkness is gone
    float transitionSpeed;    // level data
    bool hasToRemoveAfterEndLevel;
    bool firstFrame;
    bool moveWithBorn;  // level data: else the hole stays at the screen centre
    bool doTorchEffect; // level data

    ~QZ_LogicBornLight() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    void SetHidden(bool hide, bool force);
    OrvexEngine::Vector2 CalculateScreenPos(OrvexEngine::Vector3 world);
    OrvexEngine::Vector3 CalculateScreenBornPosition();
    void EndLevel();

private:
    OrvexEngine::Vector2 FocusPosition();
    QZ_FocusDarkness& Darkness();
};

class QZ_BornLightAdjustTrigger : public QZ_LogicBornTrigger
{
    ORVEX_SCRIPT_OBJECT(QZ_BornLightAdjustTrigger, QZ_LogicBornTrigger)
public:
    ScriptRuntime::Ref<QZ_LogicBornLight> bornLight;
    bool hideLight; // level data

    ~QZ_BornLightAdjustTrigger() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnUpdateActivated() override;
};
