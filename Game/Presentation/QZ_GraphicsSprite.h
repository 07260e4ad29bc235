#pragma once

// The sprite components as the game core uses them until the sprite
// graphics land: switched on and off (with their renderer), paused, and
// playing one named animation that lasts `animationLength` seconds of unpaused
// time (there are no frames yet); a name the packed sprite lacks only marks the
// animation done. The colour is kept.

#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

class PackedSprite;

class QZ_GraphicsComponent : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_GraphicsComponent, OrvexEngine::MonoBehaviour)
public:
    bool isPaused;
    bool isEnabled;
    bool isInitialized;

    void ScriptConstructor();
    virtual void Enable();
    virtual void Disable();
    virtual void Pause();
    virtual void Unpause();
    virtual void Initialize();
    virtual void Reset();
    virtual bool IsAutomaticallyActivated();
};

class QZ_GraphicsSprite : public QZ_GraphicsComponent
{
    ORVEX_SCRIPT_OBJECT(QZ_GraphicsSprite, QZ_GraphicsComponent)
public:
    float animationLength; // level data: seconds an animation plays
    ScriptRuntime::Ref<ScriptRuntime::String> currentAnimation;
    float animationTime;
    bool isLookingRight;
    bool loopReverse;
    int32_t randomFrame;
    OrvexEngine::Color color;
    ScriptRuntime::Ref<PackedSprite> sprite;
    bool animationDone;
    int32_t animationsAdvanced;

    ~QZ_GraphicsSprite() override;
    void ScriptConstructor();
    void Initialize() override;
    void Enable() override;
    void Disable() override;

    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation);
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool lookingRight, bool reverse);
    ScriptRuntime::Ref<ScriptRuntime::String> GetCurrentAnimation() const;
    bool IsAnimationDone() const;
    void StopAnimation();
    void SetRandomFrame();
    // Advances to the sprite's next animation (the least form counts and records it).
    void SetNextAnimation();
    void SetColor(OrvexEngine::Color value) { color = value; }
    // The kit's packed sprite on the same game object, or null.
    ScriptRuntime::Ref<PackedSprite> GetSprite();
    void ResetToDefaultDimensions();
    // The engine's per-frame message: the animation's clock.
    void Update();
};

class QZ_GraphicsSpriteWithMultipleAtlas : public QZ_GraphicsComponent
{
    ORVEX_SCRIPT_OBJECT(QZ_GraphicsSpriteWithMultipleAtlas, QZ_GraphicsComponent)
public:
    int32_t randomFrame;
    float spriteWidth;     // level data: the layout size
    float spriteHeight;    // level data
    float animationLength; // level data: seconds an animation plays
    ScriptRuntime::Ref<ScriptRuntime::String> currentAnimation;
    float animationTime;
    bool animationDone;

    ~QZ_GraphicsSpriteWithMultipleAtlas() override;
    void ScriptConstructor();
    void SetRandomFrame();
    void Enable() override;
    void Disable() override;
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool lookingRight, bool reverse);
    ScriptRuntime::Ref<ScriptRuntime::String> GetCurrentAnimation() const;
    void Update();
};
