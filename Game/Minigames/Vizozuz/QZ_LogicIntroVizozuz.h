#pragma once

// The Vizozuz minigame's opening appearance: after a delay it slides in,
// waits, slides out and alerts the player's Vizozuz.

#include "Game/Base/QZ_Logic.h"

class QZ_GraphicsSprite;
class QZ_LogicPlayerVizozuz;

class QZ_LogicIntroVizozuz : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicIntroVizozuz, QZ_Logic)
public:
    float fadeSpeed; // level data: share of the displacement per second
    float currentAlpha;
    float idleTime; // level data, seconds shown
    float currentIdleTime;
    float activationDelay; // level data, seconds before sliding in
    float displacement;    // level data, along x
    float initDisplacement;
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    ScriptRuntime::Ref<QZ_LogicPlayerVizozuz> vizozuz;

    ~QZ_LogicIntroVizozuz() override;
    void ScriptConstructor();
    void Initialize() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void FadeIn() { ChangeState(LogicState::Activated); }
    void FadeOut() { ChangeState(LogicState::FadeOut); }
    // Shown at once.
    void ForceFadeIn() { ChangeState(LogicState::Idle); }
    void SetAlpha(float a);
};
