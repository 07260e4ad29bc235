#pragma once

// Small in-game buttons: the checkpoint button (it fades in and out and only
// raises a flag on a tap, for whatever shows it), the level-mode switch
// (reloads the level in the other mode behind the loading screen), the
// god-mode toggle (its touched mesh shows the mode, not the finger) and the
// unlock-mode button (a sound whenever it shows).

#include "Game/Hud/QZ_HudButtonWithText.h"
#include "Game/World/QZ_GameWorldManager.h"

class QZ_HudLoading;

class QZ_HudButtonCheckpoint : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonCheckpoint, QZ_HudButton)
public:
    bool startAnimation; // tapped this frame while not fading out
    OrvexEngine::Color currentAlpha;
    float apparitionSpeed; // alpha per second
    float apparitionSpeedWhenPressed;
    float disapparitionSpeed;
    float currentApparitionSpeed;
    bool isHiding;

    ~QZ_HudButtonCheckpoint() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Show() override;
    void Hide() override;
    void ForceHide() override;
    void ApplyHudElementEffects() override;
    void LateUpdate() override;

    bool IsOpaque() const;

private:
    void WriteTint();
};

class QZ_HudChangeLevelMode : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudChangeLevelMode, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;
    bool hasBeenActivated; // waiting for the loading screen

    ~QZ_HudChangeLevelMode() override;
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void LateUpdate() override;

    void DoEndLevelStuff();
};

class QZ_HudGodMode : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudGodMode, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;

    ~QZ_HudGodMode() override;
    void Initialize() override;
    void ApplyHudElementEffects() override;
};

class QZ_HudUnlockMode : public QZ_HudButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudUnlockMode, QZ_HudButtonWithText)
public:
    ScriptRuntime::Ref<QZ_AudioComponent> soundToPlayWhenShow; // optional

    ~QZ_HudUnlockMode() override;
    void Initialize() override;
    void Show() override;
};
