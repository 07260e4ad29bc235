#pragma once

// The minigames' small companion logics, stepped through the logic step:
// the finish screen's flash sprite (hidden until asked, one flash, hidden
// again), the tutorial prompt that fades in after a delay, stays and fades
// out, and a life icon with its crash.

#include "Game/Base/QZ_Logic.h"

class QZ_GraphicsSprite;

class QZ_LogicTrophyAnimation : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicTrophyAnimation, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    bool mFlash;

    ~QZ_LogicTrophyAnimation() override;
    void Initialize() override;
    void Reset() override;
    void Pause() override {}
    void Unpause() override {}
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    // The next state step starts the flash.
    void Flash() { mFlash = true; }
    void CancelFlash();
    bool GetAnimationDone() const;
    // One logic step, for owners that step it themselves.
    void UpdateOutside() { UpdateLogic(); }

private:
    void SetRendererOn(bool on);
};

class QZ_LogicTutorialDevuradidu : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicTutorialDevuradidu, QZ_Logic)
public:
    float fadeSpeed; // alpha per second
    float currentAlpha;
    float idleTime; // seconds fully visible
    float currentIdleTime;
    float activationDelay; // seconds before the fade-in starts

    ~QZ_LogicTutorialDevuradidu() override;
    void ScriptConstructor();
    void Initialize() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    void FadeIn() { ChangeState(LogicState::Activated); }
    void ForceFadeIn() { ChangeState(LogicState::Idle); }
    void FadeOut() { ChangeState(LogicState::FadeOut); }
    void SetAlpha(float alpha);
};

class QZ_LogicLife : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicLife, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    bool mCrash;

    ~QZ_LogicLife() override;
    void Initialize() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;

    void SetEnabled();
    // The next state step starts the crash.
    void SetDisabled() { mCrash = true; }
};
