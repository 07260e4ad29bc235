/*
 * Declares one fading screen and the classes built on it. The flags isHiding, isHidingCompletely
 * and hidden together choose what UpdateLogic does next, so change them through the Show, Hide and
 * Force methods. Derived screens change how they are drawn by overriding SetCurrentAlpha, SetDrawn
 * and PrepareHide, and how they move by overriding Update. The pack holds screens of any of these
 * kinds and treats them alike.
 */
#pragma once

// The pictures that cut scenes fade in and out: a plain screen over its
// renderer's material, screens that curl about, close in on a central point
// (the Void) or draw through a sprite, the particles kept on the player
// during a lesson, and the pack that shows or hides the screens under it.

#include "Game/Base/QZ_Logic.h"
#include "ScriptAPI/ColorTypes.h"

class QZ_GraphicsSprite;
class QZ_GraphicsSpriteWithMultipleAtlas;

class QZ_CutSceneScreen : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneScreen, QZ_Logic)
public:
    float currentAlpha;
    // The goal of Hide. At 0 drawing is turned off as well; a higher value can leave a faint
    // picture.
    float alphaWhenHidden;
    float alphaWhenShow;
    float hideSpeed; // alpha per second
    float showSpeed;
    bool useSharedMaterial;
    // Set when a Force method settles the screen; Show, Hide and HideCompletely clear it.
    bool isAnimationDone;
    bool isHiding;
    // Set by HideCompletely and kept by ForceHideCompletely, so true does not mean that a fade is
    // still running.
    bool isHidingCompletely;
    // While this is true UpdateLogic leaves the alpha alone.
    bool hidden;

    ~QZ_CutSceneScreen() override;
    void ScriptConstructor();
    void UpdateLogic() override;
    virtual void SetCurrentAlpha(float alpha);
    virtual void ForceShow();
    virtual void Show();
    virtual void Hide();
    virtual void HideCompletely();
    virtual void ForceHideCompletely();
    virtual void ForceHide();

    bool IsAnimationDone() const { return isAnimationDone; }
    bool IsHidingCompletely() const { return isHidingCompletely; }
    // Goes to alphaWhenHidden at once, with no fade.
    void PreReset() { ForceHide(); }

protected:
    // Drawing on or off, through the renderer here and the sprite in the sprite screens.
    virtual void SetDrawn(bool drawn);
    // Hide and HideCompletely before their flags.
    virtual void PrepareHide();
    void ForceShowFlags();

private:
    // Worked out afresh by each HideCompletely; it matters to UpdateLogic only while
    // isHidingCompletely is set.
    bool m_FinishFadeInFirst = false;
};

class QZ_CutSceneScreenFlower : public QZ_CutSceneScreen
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneScreenFlower, QZ_CutSceneScreen)
public:
    float currentAngle;
    float rotationSpeed; // radians per second
    // Share of the position vector added per UpdatePosition: 0.006 at 100 units from the origin is
    // a step of 0.6.
    float radiumFactor;

    ~QZ_CutSceneScreenFlower() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Update() override;
    void UpdatePosition();
};

class QZ_CutSceneScreenVoid : public QZ_CutSceneScreen
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneScreenVoid, QZ_CutSceneScreen)
public:
    float distanceToScreenCenter;
    float initialDistanceToScreenCenter;
    float targetDistanceToScreenCenter;
    // Unit vector from centralPosition out to the screen, or zero if it started there.
    OrvexEngine::Vector3 moveDirection;
    float moveSpeedShow; // units per second closing in
    float moveSpeedHide; // units per second going out
    // Share of initialScale: 0.2 means up to 20 percent either way.
    float scaleVariationPerc;
    OrvexEngine::Vector3 initialScale;
    float scalingSpeed;
    OrvexEngine::Vector2 centralPosition;
    float speedRelativeFactor;

    ~QZ_CutSceneScreenVoid() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Update() override;
    void UpdatePosition();
    // perc is a share of the starting distance, not units: 0.5 with a start of 50 gives 25. Only
    // the goal changes; Update travels there, or ForceToTargetDistance jumps.
    void SetTargetDistanceToScreenCenter(float perc)
    {
        targetDistanceToScreenCenter = initialDistanceToScreenCenter * perc;
    }
    void ForceToTargetDistance();
    void SetSpeedRelativeFactor(float f) { speedRelativeFactor = f; }
};

class QZ_CutSceneScreenWithSprite : public QZ_CutSceneScreen
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneScreenWithSprite, QZ_CutSceneScreen)
public:
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    ScriptRuntime::Ref<ScriptRuntime::String> spriteAnimation;

    ~QZ_CutSceneScreenWithSprite() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void SetCurrentAlpha(float alpha) override;
    void ForceShow() override;
    void Show() override;

protected:
    void SetDrawn(bool drawn) override;
    void PrepareHide() override;
    void StartAnimation();
};

class QZ_CutSceneScreenWithSpriteWithMultipleAtlas : public QZ_CutSceneScreen
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneScreenWithSpriteWithMultipleAtlas, QZ_CutSceneScreen)
public:
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    // Applied in Reset; later restarts use the sprite's current animation.
    ScriptRuntime::Ref<ScriptRuntime::String> spriteAnimation;

    ~QZ_CutSceneScreenWithSpriteWithMultipleAtlas() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void SetCurrentAlpha(float alpha) override;
    void ForceShow() override;
    void Show() override;

protected:
    void SetDrawn(bool drawn) override;
    void PrepareHide() override;
    void RestartCurrentAnimation();
};

class QZ_CutSceneTutorialParticles : public QZ_CutSceneScreenWithSprite
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneTutorialParticles, QZ_CutSceneScreenWithSprite)
public:
    ~QZ_CutSceneTutorialParticles() override;
    void SetCurrentAlpha(float alpha) override;
    void Reset() override;
    void UpdateLogic() override;

private:
    OrvexEngine::Color WorldColor();
};

class QZ_CutSceneScreenPack : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_CutSceneScreenPack, QZ_Logic)
public:
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_CutSceneScreen>> cutSceneScreens;

    ~QZ_CutSceneScreenPack() override;
    void Initialize() override;
    void ForceShow();
    void Show();
    void Hide();
    void HideCompletely();
    void ForceHideCompletely();
    void ForceHide();

private:
    // Defined in the .cpp, so only code there can use it.
    template <class Op>
    void Each(Op op);
};
