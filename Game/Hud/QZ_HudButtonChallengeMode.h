#pragma once

// The challenge-mode switch of the level-selection pages: present only for
// profiles that unlocked challenge mode, it flips the world's challenge flag
// on a tap and fades the full-screen challenge background in or out. The
// first time such a profile opens the level selection it switches itself on
// after a pause of short frames while the HUD is blocked, so a scene load's
// long frames do not eat the pause. Its look is an animated child and a dark
// overlay shown while challenge mode is off.

#include "Game/Base/QZ_Logic.h"
#include "Game/Widgets/QZ_HudButton.h"
#include "Game/World/QZ_GameWorldManager.h"

class QZ_GraphicsSprite;
class QZ_HudBackgroundTexture;
class QZ_MenuManager;
class QZ_ProfileManager;

class QZ_HudButtonChallengeAnimations : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonChallengeAnimations, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    ScriptRuntime::Ref<ScriptRuntime::String> mAnimationToPlay;

    ~QZ_HudButtonChallengeAnimations() override;
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    void ChangeAnimation(ScriptRuntime::Ref<ScriptRuntime::String> aAnimation);
    void DisableAnimation();

private:
    void SetRendererOn(bool on);
};

class QZ_HudButtonChallengeMode : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonChallengeMode, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_HudBackgroundTexture> challengeBackground;
    bool autoChangeToChallengeMode;
    float timeToSkipBeforeAutoActivate; // seconds of short frames before the automatic switch-on
    float currentTimeToSkip;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mMagentaDark;
    ScriptRuntime::Ref<QZ_HudButtonChallengeAnimations> mChallengeAnimations;
    bool isFocused;
    float mCurrentFrame;       // long frames counted
    float mFramesToChangeTime; // count after which the long-frame threshold grows
    float mTimeToWait;         // the longest frame that still counts down

    ~QZ_HudButtonChallengeMode() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void OnFocus() override;
    void OnUnfocus() override;
    void SetSelected(bool selected) override;
    void ApplyHudElementEffects() override;
    void Update() override;

    void SetChallengeAnimation(bool touched);
    void UpdateChallengeModeActivation();
    void ForceChallengeModeActivation();
    // 1 without a challenge background, else its fade state.
    float GetCurrentChallengeModeAlpha();

private:
    void SetOverlayShown(bool on);
    void PlayAnimation(const char* name);
    void PutBackgroundOnHud();
};
