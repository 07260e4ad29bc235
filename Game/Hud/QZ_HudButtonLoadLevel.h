#pragma once

// A level button of the level pages: its look follows the profile (locked,
// open, and in challenge mode cleared or still to clear under a dark
// overlay); a tap covers the screen and loads the level. The same buttons run
// challenge mode's rewards: a level just cleared plays its clear animation
// once the page shows; when that leaves only the last level, the menu moves
// to the fifth page by itself, where the last level's button plays its
// unlock. Input stays off while a reward runs. The animated look is an
// optional child sprite.

#include "Game/Base/QZ_Logic.h"
#include "Game/Hud/QZ_HudButtonWithText.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/World/QZ_GameWorldManager.h"

class QZ_GraphicsSprite;
class QZ_HudLoading;
class QZ_MenuManager;
class QZ_ProfileManager;

class QZ_HudButtonLoadLevelAnimations : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonLoadLevelAnimations, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    ScriptRuntime::Ref<ScriptRuntime::String> mAnimationToPlay; // the last one asked for

    ~QZ_HudButtonLoadLevelAnimations() override;
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;

    void ChangeAnimation(ScriptRuntime::Ref<ScriptRuntime::String> aAnimation, bool randomize);
    void ChangeAnimation(ScriptRuntime::Ref<ScriptRuntime::String> aAnimation) { ChangeAnimation(aAnimation, true); }
    void DisableAnimation();
    bool IsAnimationDone() const;
    ScriptRuntime::Ref<ScriptRuntime::String> GetAnimation() const;

private:
    void SetSpriteRenderer(bool on);
    void SetDecorRandomFrame();
};

class QZ_HudButtonLoadLevel : public QZ_HudButtonWithText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonLoadLevel, QZ_HudButtonWithText)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> levelName;
    bool toStoryTelling;                                              // stored only
    ScriptRuntime::Ref<ScriptRuntime::String> storyTellingTextPackID; // stored only
    ScriptRuntime::Ref<ScriptRuntime::String> levelAfterStoryTelling; // stored only
    int32_t levelNumber;                                              // world x 100 + index
    ScriptRuntime::Ref<QZ_HudLoading> hudLoading;
    ScriptRuntime::Ref<QZ_MenuManager> menuManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_ProfileManager> profileManager;
    ScriptRuntime::Ref<QZ_HudButtonLoadLevelAnimations> mAnimatedButton;
    bool AnimatedButtonMap;
    ScriptRuntime::Ref<OrvexEngine::Mesh> touchedMeshNormalMode;
    ScriptRuntime::Ref<OrvexEngine::Mesh> normalMeshNormalMode;
    ScriptRuntime::Ref<OrvexEngine::Mesh> touchedMeshChallengeMode; // stored only
    ScriptRuntime::Ref<OrvexEngine::Mesh> normalMeshChallengeMode;  // stored only
    ScriptRuntime::Ref<OrvexEngine::Mesh> unclearedMesh;
    ScriptRuntime::Ref<OrvexEngine::Font> NormalFontStandard;
    ScriptRuntime::Ref<OrvexEngine::Mesh> nonTouchedMesh;
    bool hasBeenActivated;
    bool changeSongAfterStoryTelling; // stored only
    bool doChangeToWorldFiveSelect;
    float timeToWaitBetweenAnimationsChangeWorld5;
    float currentTimeBetweenAnimations;
    float rotationSpeedForParticles; // stored only
    float rotationVariation;         // stored only
    bool changeTextColorWhenPressed;
    bool doClearLevelAnimation;
    bool clearLevelAnimationStarted;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mMagentaDark;
    float currentTimeBeforeClearAnimation;
    float timeBeforeClearAnimation; // also the length of the unlock
    float initialZOrder;
    bool doUnlockAnimation;

    ~QZ_HudButtonLoadLevel() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void SetInitialMeshAndDimensions() override;
    void ChangeToCurrentLanguageFont() override;
    void SetTouched(bool touched) override;
    void SetSelected(bool selected) override;
    void ApplyHudElementEffects() override;
    void Update() override;

    void SetLevelState();
    GameState GetLoadLevelGameState() const;
    ScriptRuntime::Ref<ScriptRuntime::String> GetSelectLevelWorld(THudDirections lastDirection);

private:
    void Animate(const char* animation, bool randomize = true);
    void SetOverlay(bool on);
    // Input, HUD and mouse all off (a reward runs) or all back.
    void HoldInput(bool hold);
    bool ClearedInChallengeMode() const;
    // The animation of a touch (highlighted) or of a release (idle).
    void AnimateTouch(bool touched);
    void ShowButtonMesh(const ScriptRuntime::Ref<OrvexEngine::Mesh>& mesh);
};
