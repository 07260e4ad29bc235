#pragma once

// The loading screen and its relatives: a background texture in black, white
// or red that callers show, wait on until IsOpaque, and fade out again; a star
// sprite and a spinning ball that fade in while it is opaque. Also the
// minigames' loading screen (its own speeds, no time-scale compensation) and
// the flower comic (a picture shown for a fixed time).

#include "Game/Base/GameState.h"
#include "Game/Base/QZ_LoadingScreen.h"
#include "Game/Hud/QZ_HudBackgroundTexture.h"
#include "Game/Hud/QZ_HudSprite.h"

#include "ScriptAPI/Texture.h"

// Placed over the whole screen, black borders included.
class QZ_HudLoadingStars : public QZ_HudSprite
{
    ORVEX_SCRIPT_OBJECT(QZ_HudLoadingStars, QZ_HudSprite)
public:
    void SetColor(OrvexEngine::Color color);
    void SetPosition() override;
    void Sync(ScriptRuntime::Ref<QZ_HudElement> hudElementToSyncFrom) override;
};

class QZ_HudLoadingBall : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudLoadingBall, QZ_HudElementTextured)
public:
    float rotationSpeed;   // radians per second
    float currentRotation; // radians, kept within (0, 2 pi)

    void SetColor(OrvexEngine::Color color);
    void Reset() override;
    void SetRotation() override;
    // The rotation advances by a step each call.
    bool PlacementMovesPerCall() const override { return true; }
    void SetPosition() override;
    void Sync(ScriptRuntime::Ref<QZ_HudElement> hudElementToSyncFrom) override;
    // For use off the HUD: the half turn and the spin only.
    void UpdateJustRotation();

private:
    void Spin();
    bool IsDrawn();
};

// What the lower folders ask of it, QZ_LoadingScreen, it answers beside its element base.
class QZ_HudLoading : public QZ_HudBackgroundTexture, public QZ_LoadingScreen
{
    ORVEX_SCRIPT_OBJECT(QZ_HudLoading, QZ_HudBackgroundTexture)
public:
    ScriptRuntime::Ref<OrvexEngine::Texture> blackTexture;
    ScriptRuntime::Ref<OrvexEngine::Texture> whiteTexture;
    ScriptRuntime::Ref<OrvexEngine::Texture> redTexture;
    ScriptRuntime::Ref<QZ_HudLoadingStars> loadingSprite;
    ScriptRuntime::Ref<QZ_HudLoadingBall> loadingBall;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    bool showLoadingSpriteNextLoad;
    float currentLoadingBallAlpha;
    float fadeInLoadingBallSpeed;
    float fadeOutLoadingBallSpeed;
    LoadingColor currentLoadingColor;
    bool firstTime;

    ~QZ_HudLoading() override;
    void ScriptConstructor();
    void Initialize() override;
    void Show() override;
    void ForceShow() override;
    void Hide() override;
    void ForceHide() override;
    // The stars and the ball go on and off the HUD with the screen: only
    // there are they laid out over the screen each frame and does the ball turn.
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    // The stars and the ball fade, in the engine's per-frame message.
    void Update() override;

    void SetColor(LoadingColor color) override;
    bool IsOpaque() const override { return QZ_HudBackgroundTexture::IsOpaque(); }

    void Show(bool stopAllSoundFx, bool showLoadingSprite, bool doFadeIn);
    void Show(bool stopAllSoundFx, bool showLoadingSprite) override { Show(stopAllSoundFx, showLoadingSprite, true); }
    OrvexEngine::Color GetBallColor();

protected:
    // Initialize, with or without finding the scene's stars and ball.
    void InitializeScreen(bool withStars);

private:
    bool HasStars() const;
    void ForceHideStars();
};

class QZ_HudBackgroundTextureMinigame : public QZ_HudLoading
{
    ORVEX_SCRIPT_OBJECT(QZ_HudBackgroundTextureMinigame, QZ_HudLoading)
public:
    float FadeInVelocity;
    float FadeOutVelocity;
    float mCurrentFrames;
    float mMinigameFramesToChangeTime; // this screen's own counters
    float mMinigameTimeToWait;

    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void LateUpdate() override;
};

// The flower's own loading screen: its white picture is the comic of the
// colour the player has just taken, shown until its time has run.
class QZ_HudFlowerComic : public QZ_HudLoading, public QZ_ComicScreen
{
    ORVEX_SCRIPT_OBJECT(QZ_HudFlowerComic, QZ_HudLoading)
public:
    float comicTime; // seconds of scaled game time
    float currentTime;
    bool comicEnded;

    using QZ_HudLoading::Show;
    void ScriptConstructor();
    void Initialize() override;
    void Show() override;
    void Reset() override;
    void LateUpdate() override;
    void SetTexture(ScriptRuntime::Ref<OrvexEngine::Texture> comicTexture);
    bool ComicEnded() const override { return comicEnded; }
};
