#pragma once

// The sprite components as the game core uses them until the sprite
// graphics land: switched on and off, paused, and playing one named animation
// that lasts `animationLength` seconds of unpaused time (there are no frames
// yet). The colour is kept.

#include "ScriptAPI/ColorTypes.h"
#include <string>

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
    int32_t animationsAdvanced;

    ~QZ_GraphicsSprite() override;
    void ScriptConstructor();

    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation);
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool lookingRight, bool reverse);
    ScriptRuntime::Ref<ScriptRuntime::String> GetCurrentAnimation() const;
    bool IsAnimationDone() const;
    void StopAnimation();
    void SetRandomFrame();
    // Advances to the sprite's next animation (the least form counts and records it).
    void SetNextAnimation();
    void SetColor(OrvexEngine::Color value) { color = value; }
    // World size of the current frame: the packed sprite's, 0 without one.
    float GetWidth();
    float GetHeight();
    // The kit's packed sprite on the same game object, or null.
    ScriptRuntime::Ref<PackedSprite> GetSprite();
    void ResetToDefaultDimensions();
    // The engine's per-frame message: the animation's clock.
    void Update();
};

// A multi-atlas sprite in its least form: a table of animations (name,
// frame count, frames per second) played on the game clock. An animation is
// done once all its frames have shown; a name the table lacks leaves the
// current animation running and only marks the animation done.
class QZ_GraphicsSpriteWithMultipleAtlas : public QZ_GraphicsComponent
{
    ORVEX_SCRIPT_OBJECT(QZ_GraphicsSpriteWithMultipleAtlas, QZ_GraphicsComponent)
public:
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<ScriptRuntime::String>>> animationNames; // level data
    ScriptRuntime::Ref<ScriptRuntime::List<int32_t>> animationFrameCounts;                             // level data
    ScriptRuntime::Ref<ScriptRuntime::List<float>> animationFrameRates;                                // level data
    ScriptRuntime::Ref<ScriptRuntime::String> currentAnimation;
    int32_t currentAnimationIndex; // -1: none
    float animationStartTime;      // game time the animation started, moved on by pauses
    float pauseStartTime;
    bool requestedUnknownAnimation;
    bool isLookingRight;
    bool loopReverse;
    int32_t randomFrame;
    OrvexEngine::Color color;

    ~QZ_GraphicsSpriteWithMultipleAtlas() override;
    void ScriptConstructor();
    void Pause() override;
    void Unpause() override;
    // Adds an animation to the table.
    void AddAnimation(const std::string& name, int32_t frameCount, float framesPerSecond);
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation) { SetAnimation(animation, true, false); }
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool lookingRight)
    {
        SetAnimation(animation, lookingRight, false);
    }
    void SetAnimation(ScriptRuntime::Ref<ScriptRuntime::String> animation, bool lookingRight, bool reverse);
    bool IsAnimationDone() const;
    int32_t GetCurrentFrame() const;
    ScriptRuntime::Ref<ScriptRuntime::String> GetCurrentAnimation() const;
    void SetRandomFrame();
    void SetColor(OrvexEngine::Color value) { color = value; }

private:
    float FramesShown() const;
};
