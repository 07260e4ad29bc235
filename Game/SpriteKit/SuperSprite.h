#pragma once

// A sprite whose animations are spread over several packed sprites (one atlas
// each), usually its children. Each of its animations names the packed sprite
// that holds it and that sprite's animation; playing one shows that packed
// sprite alone (its game object active, the other holders' inactive) and
// plays the animation on it. The super sprite tells its own completion
// delegate when the animation on the holder has played out.

#include "Game/SpriteKit/PackedSprite.h"

class SuperSpriteAnim final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(SuperSpriteAnim, ScriptRuntime::Object)
public:
    // Stored.
    ScriptRuntime::Ref<ScriptRuntime::String> name;
    ScriptRuntime::Ref<PackedSprite> sprite;            // the holder
    ScriptRuntime::Ref<ScriptRuntime::String> animName; // its animation

    // Run time.
    int32_t index; // position in the super sprite's list

    ~SuperSpriteAnim() override;
    // The holder's animation, or null (no holder, no such animation).
    ScriptRuntime::Ref<UVAnimation> GetAnim() const;
    bool HasLiveSprite() const;
    // Turns the running animation round (or back) where it is.
    void PlayInReverse(bool reverse);
    void SetInverted(bool inverted);
    int32_t GetCurrentPosition() const;
    int32_t GetFrameCount() const;
    void SetCurFrame(int32_t frame);
};

// SuperSprite.AnimCompleteDelegate: told once when a finite animation of the super sprite has played out.
class SuperSpriteAnimCompleteDelegate final : public ScriptRuntime::MulticastDelegate
{
    ORVEX_SCRIPT_OBJECT(SuperSpriteAnimCompleteDelegate, ScriptRuntime::MulticastDelegate)
public:
    template <auto Method, class T>
    static ScriptRuntime::Ref<SuperSpriteAnimCompleteDelegate> Create(const ScriptRuntime::Ref<T>& target)
    {
        ScriptRuntime::Ref<SuperSpriteAnimCompleteDelegate> made =
            ScriptRuntime::New<SuperSpriteAnimCompleteDelegate>();
        made->m_Target = target;
        made->m_Call.call = &SpriteKitDetail::DelegateCall<SuperSprite>::template Trampoline<Method, T>;
        return made;
    }
    void Invoke(ScriptRuntime::Ref<SuperSprite> sprite);

    ScriptRuntime::Ref<ScriptRuntime::Object> m_Target;
    SpriteKitDetail::DelegateCall<SuperSprite> m_Call;
};

class SuperSprite : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(SuperSprite, OrvexEngine::MonoBehaviour)
public:
    // Stored.
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<SuperSpriteAnim>> animations;
    bool playDefaultAnimOnStart;
    int32_t defaultAnim;

    // Run time.
    ScriptRuntime::Ref<SuperSpriteAnim> curAnim;
    ScriptRuntime::Ref<SuperSpriteAnimCompleteDelegate> animCompleteDelegate;

    ~SuperSprite() override;
    // Engine message: plays the default animation when asked to.
    void Start();

    int32_t GetAnimationCount() const;
    ScriptRuntime::Ref<SuperSpriteAnim> GetAnim(int32_t index);
    ScriptRuntime::Ref<SuperSpriteAnim> GetAnim(ScriptRuntime::Ref<ScriptRuntime::String> name);
    ScriptRuntime::Ref<SuperSpriteAnim> GetCurAnim() const { return curAnim; }

    // Unknown names and indices, and animations whose holder lacks them, play nothing.
    void PlayAnim(ScriptRuntime::Ref<ScriptRuntime::String> name, bool inverted);
    void PlayAnim(int32_t index, bool inverted);
    void PlayAnim(ScriptRuntime::Ref<SuperSpriteAnim> anim, bool inverted);
    void PlayAnimInReverse(ScriptRuntime::Ref<ScriptRuntime::String> name, bool inverted);
    void PauseAnim();
    void UnpauseAnim();
    void StopAnim();
    void SetAnimCompleteDelegate(ScriptRuntime::Ref<SuperSpriteAnimCompleteDelegate> del)
    {
        animCompleteDelegate = del;
    }
    // Deactivates the game object of every holder.
    void HideAll();

    // The holder's completion, passed on as the super sprite's own.
    void OnHolderAnimComplete(ScriptRuntime::Ref<SpriteBase> holder);

private:
    void Play(const ScriptRuntime::Ref<SuperSpriteAnim>& anim, bool inverted, bool reverse);
};
