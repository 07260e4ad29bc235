#pragma once

// The game's visual components over the sprite kit: the common base
// (enable, pause, initialise, reset), the sprite of one atlas over a
// PackedSprite, and the sprite of several atlases over a SuperSprite whose
// animations live on child PackedSprites. Their owners (level logic, the
// player, creatures, HUD elements, cut scenes) drive them; none of them does
// anything per frame by itself. The colour they set is the material's main
// tint colour, kColorProperty.

#include "Game/Base/KeptFirstComponent.h"
#include "Game/SpriteKit/SuperSprite.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

class QZ_GraphicsComponent : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_GraphicsComponent, OrvexEngine::MonoBehaviour)
public:
    // The shader property SetColor writes (the content's shaders all tint through it).
    static constexpr const char* kColorProperty = "_Color";

    bool isPaused;
    bool isEnabled;
    bool isInitialized;

    // Switch the renderer of the game object on or off.
    virtual void Enable();
    virtual void Disable();
    virtual void Pause();
    virtual void Unpause();
    virtual void Initialize();
    // Unpauses.
    virtual void Reset();
    virtual bool IsAutomaticallyActivated();

    bool IsEnabled() const { return isEnabled; }
    bool IsInitialized() const { return isInitialized; }
    bool IsPaused() const { return isPaused; }

protected:
    void SetRendererEnabled(bool enabled);
    // get_renderer() as a renderer, kept while it lives: owners switch it often.
    const ScriptRuntime::Ref<OrvexEngine::Renderer>& OwnRenderer() const;

private:
    mutable KeptFirstComponent<OrvexEngine::Renderer> ownRenderer;
};

class QZ_GraphicsSprite : public QZ_GraphicsComponent
{
    ORVEX_SCRIPT_OBJECT(QZ_GraphicsSprite, QZ_GraphicsComponent)
public:
    ScriptRuntime::Ref<PackedSprite> sprite;
    bool animationDone;
    bool debuggingAnimations;
    float defaultWidth;
    float defaultHeight;
    bool playAnimOnStart;
    ScriptRuntime::Ref<ScriptRuntime::String> defaultAnimation;
    bool pauseSpriteOnPause;

    ~QZ_GraphicsSprite() override;
    void ScriptConstructor();

    // Takes the PackedSprite of its game object and listens to its completions.
    void Initialize() override;
    // Nothing while the sprite is a sub-sprite: its super sprite shows and hides it.
    void Enable() override;
    void Disable() override;
    void Pause() override;
    void Unpause() override;
    virtual void PreReset();
    void Reset() override;

    ScriptRuntime::Ref<PackedSprite> GetSprite() const { return sprite; }
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation);
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool isLookingRight);
    // A name the sprite lacks plays nothing and counts as done.
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool isLookingRight, bool loopReverse);
    void AnimationDone(ScriptRuntime::Ref<SpriteBase> spriteBase);
    bool IsAnimationDone() const { return animationDone; }
    // Empty without a current animation.
    ScriptRuntime::Ref<ScriptRuntime::String> GetCurrentAnimation() const;
    // The animation after the current one in the list, after the last the first.
    void SetNextAnimation();
    void StopAnimation();
    int32_t GetCurrentFrame() const;
    // A frame drawn uniformly; a draw of exactly 1 gives the last frame.
    void SetRandomFrame();
    void SetLastFrame();
    void SetColor(OrvexEngine::Color color);
    float GetWidth() const;
    float GetHeight() const;
    void SetWidth(float w);
    void SetHeight(float h);
    void ResetToDefaultDimensions();
};

class QZ_GraphicsSpriteWithMultipleAtlas : public QZ_GraphicsComponent
{
    ORVEX_SCRIPT_OBJECT(QZ_GraphicsSpriteWithMultipleAtlas, QZ_GraphicsComponent)
public:
    ScriptRuntime::Ref<SuperSprite> sprite;
    bool animationDone;
    bool debuggingAnimations;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<PackedSprite>> subSprites;
    float spriteWidth;
    float spriteHeight;
    bool playAnimOnStart;
    ScriptRuntime::Ref<ScriptRuntime::String> defaultAnimation;

    ~QZ_GraphicsSpriteWithMultipleAtlas() override;

    void Initialize() override;
    // The PackedSprites of the direct children, in child order, marked as sub-sprites.
    void InitSubspriteVector();
    bool IsAutomaticallyActivated() override { return true; }
    // Hides every sub-sprite, then plays the super sprite's default animation
    // when it is set to play it on start.
    void Enable() override;
    void Disable() override;
    void Pause() override;
    void Unpause() override;
    virtual void PreReset();
    void Reset() override;

    ScriptRuntime::Ref<SuperSprite> GetSprite() const { return sprite; }
    float GetWidth() const { return spriteWidth; }
    float GetHeight() const { return spriteHeight; }
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation);
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool isLookingRight);
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool isLookingRight, bool loopReverse);
    void AnimationDone(ScriptRuntime::Ref<SuperSprite> spriteBase);
    bool IsAnimationDone() const { return animationDone; }
    ScriptRuntime::Ref<ScriptRuntime::String> GetCurrentAnimation() const;
    void SetNextAnimation();
    // Without a current animation these do nothing (and the frame reads 0).
    void ReverseAnimation(bool reverse);
    int32_t GetCurrentFrame() const;
    void SetRandomFrame();
    void SetLastFrame();
    // Within the current animation's frames only (the frame is logged).
    void SetFrame(int32_t aFrame);
    void SetColor(OrvexEngine::Color color);
    // On the renderer material of every sub-sprite.
    void SetColor(ScriptRuntime::Ref<ScriptRuntime::String> colorName, OrvexEngine::Color color);
    void SetFloat(ScriptRuntime::Ref<ScriptRuntime::String> floatName, float f);
    void SetTextureOffset(ScriptRuntime::Ref<ScriptRuntime::String> textureName, OrvexEngine::Vector2 textureOffset);

private:
    void HideSubSprites();
    template <class Change>
    void ForEachSubSpriteMaterial(Change change);
};

// The frame a uniform draw r in [0, 1] picks among n frames: n x r truncated,
// the last frame for r = 1.
int32_t GraphicsRandomFrame(int32_t frameCount, float r);
