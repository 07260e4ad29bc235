#pragma once

// The base of the kit's sprites: a quad of `width` x `height` world units
// centred on its object, drawn by the object's mesh renderer with the
// renderer's material (one material per atlas, shared by every sprite of that
// atlas). The picture is one engine Sprite of the atlas at a time: its
// rectangle becomes the quad's texture coordinates, U swapped while
// `inverted` is set (the picture mirrored left to right). Size and mirroring
// are plain fields the game writes; the quad follows them at the next step of
// the animation pump (SpriteAnimationPump), which steps every enabled sprite
// once per frame.

#include "Game/SpriteKit/SpriteKitRegistration.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Sprite.h"

class SpriteBase;
class SuperSprite;

namespace SpriteKitDetail
{
// A delegate's target and the member function it calls, as a script delegate
// holds them: the target is a reference the collector walks.
template <class Arg>
struct DelegateCall
{
    void (*call)(ScriptRuntime::Object* target, const ScriptRuntime::Ref<Arg>& argument) = nullptr;
    template <auto Method, class T>
    static void Trampoline(ScriptRuntime::Object* target, const ScriptRuntime::Ref<Arg>& argument)
    {
        (static_cast<T*>(target)->*Method)(argument);
    }
};
} // namespace SpriteKitDetail

// SpriteBase.AnimCompleteDelegate: told once when a finite animation has played out.
class AnimCompleteDelegate final : public ScriptRuntime::MulticastDelegate
{
    ORVEX_SCRIPT_OBJECT(AnimCompleteDelegate, ScriptRuntime::MulticastDelegate)
public:
    template <auto Method, class T>
    static ScriptRuntime::Ref<AnimCompleteDelegate> Create(const ScriptRuntime::Ref<T>& target)
    {
        ScriptRuntime::Ref<AnimCompleteDelegate> made = ScriptRuntime::New<AnimCompleteDelegate>();
        made->m_Target = target;
        made->m_Call.call = &SpriteKitDetail::DelegateCall<SpriteBase>::template Trampoline<Method, T>;
        return made;
    }
    void Invoke(ScriptRuntime::Ref<SpriteBase> sprite);

    ScriptRuntime::Ref<ScriptRuntime::Object> m_Target;
    SpriteKitDetail::DelegateCall<SpriteBase> m_Call;
};

class SpriteBase : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(SpriteBase, OrvexEngine::MonoBehaviour)
public:
    float width;   // world units
    float height;  // world units
    bool inverted; // drawn mirrored left to right
    ScriptRuntime::Ref<AnimCompleteDelegate> animCompleteDelegate;
    ScriptRuntime::Ref<OrvexEngine::Mesh> quadMesh;     // this sprite's own quad
    ScriptRuntime::Ref<OrvexEngine::Sprite> shownFrame; // the picture on the quad; null: the whole texture

    ~SpriteBase() override;
    void ScriptConstructor();

    // Engine messages: the quad and its mesh filter and renderer are made in
    // Awake; enabled sprites are stepped by the pump; the quad goes with the sprite.
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    void SetAnimCompleteDelegate(ScriptRuntime::Ref<AnimCompleteDelegate> del) { animCompleteDelegate = del; }
    virtual void PauseAnim() {}
    virtual void UnpauseAnim() {}
    virtual void StopAnim() {}
    void SetSize(float w, float h)
    {
        width = w;
        height = h;
    }

    // One pump step: the animation advances by dt seconds (scaled time), then
    // the quad takes the current size, mirroring and picture.
    virtual void StepAnim(float dt);
    // Puts the picture on the quad now (a null picture shows the whole texture).
    void ShowFrame(const ScriptRuntime::Ref<OrvexEngine::Sprite>& frame);
    // The quad brought up to date with the fields (done by every step).
    void RefreshQuad();

protected:
    void CallAnimCompleteDelegate();

private:
    void MakeQuad();
    void WriteVertices();
    void WriteUVs();

    float m_BuiltWidth = 0.0f;
    float m_BuiltHeight = 0.0f;
    bool m_BuiltInverted = false;
    bool m_UVsDirty = true;
};
