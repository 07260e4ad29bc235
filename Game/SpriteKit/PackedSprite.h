#pragma once

// Animated sprites: AutoSpriteBase plays the animations of its list on its
// quad (one at a time, forward or in reverse, mirrored or not, paused and
// resumed), PackedSprite is the sprite of one atlas the game places. Frames
// advance with the scaled frame time at each animation's own rate, one frame
// per period elapsed; a finite animation tells the completion delegate once.

#include "Game/SpriteKit/SpriteBase.h"
#include "Game/SpriteKit/UVAnimation.h"

class AutoSpriteBase : public SpriteBase
{
    ORVEX_SCRIPT_OBJECT(AutoSpriteBase, SpriteBase)
public:
    // Stored.
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<UVAnimation>> animations;
    bool playAnimOnStart;
    int32_t defaultAnim; // index into animations

    // Run time.
    ScriptRuntime::Ref<UVAnimation> curAnim;
    bool animating;
    bool animPaused;
    float timeSinceLastFrame;

    ~AutoSpriteBase() override;
    void ScriptConstructor();
    // Engine message: plays the default animation when asked to.
    void Start();

    int32_t GetAnimationCount() const;
    // The animation at the index or of the name (the first one), or null.
    ScriptRuntime::Ref<UVAnimation> GetAnim(int32_t index);
    ScriptRuntime::Ref<UVAnimation> GetAnim(ScriptRuntime::Ref<ScriptRuntime::String> name);
    ScriptRuntime::Ref<UVAnimation> GetCurAnim() const { return curAnim; }

    // Starts the animation from its first frame, shown at once; `inverted`
    // mirrors the sprite, the forms without it keep the mirroring as it is.
    // An unknown name or index plays nothing.
    void DoAnim(ScriptRuntime::Ref<ScriptRuntime::String> name);
    void DoAnim(ScriptRuntime::Ref<ScriptRuntime::String> name, bool inverted);
    void DoAnim(int32_t index);
    void DoAnim(int32_t index, bool inverted);
    void PlayAnim(ScriptRuntime::Ref<UVAnimation> anim);
    void PlayAnim(ScriptRuntime::Ref<UVAnimation> anim, bool inverted);
    // From the last frame backwards.
    void PlayAnimInReverse(ScriptRuntime::Ref<ScriptRuntime::String> name, bool inverted);
    void PlayAnimInReverse(ScriptRuntime::Ref<UVAnimation> anim, bool inverted);
    // Jumps the current animation to the frame (clamped) and shows it.
    void SetCurFrame(int32_t index);
    bool IsAnimating() const { return animating; }

    void PauseAnim() override { animPaused = true; }
    void UnpauseAnim() override { animPaused = false; }
    // Stops where it is, without telling the delegate; the next play starts over.
    void StopAnim() override;
    void StepAnim(float dt) override;

private:
    void StartAnim(const ScriptRuntime::Ref<UVAnimation>& anim, bool reverse);
    void ShowCurrentFrame();
};

class PackedSprite : public AutoSpriteBase
{
    ORVEX_SCRIPT_OBJECT(PackedSprite, AutoSpriteBase)
public:
    bool usedBySuperSprite; // run time: a super sprite shows and hides it

    bool IsUsedBySuperSprite() const { return usedBySuperSprite; }
    void SetUsedBySuperSprite(bool used) { usedBySuperSprite = used; }
    void PlayAnim(ScriptRuntime::Ref<ScriptRuntime::String> name) { DoAnim(name); }
    void PlayAnim(ScriptRuntime::Ref<ScriptRuntime::String> name, bool mirror) { DoAnim(name, mirror); }
    using AutoSpriteBase::PlayAnim;
};
