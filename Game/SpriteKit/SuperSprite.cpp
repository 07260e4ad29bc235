/*
 * Presents several packed sprites as one, with a single sprite showing at a time. Each entry pairs
 * a sprite with the name of an animation on it, and the play calls all end in Play, which hides
 * the other sprites, enables the chosen one and starts its animation. Pause, unpause and stop are
 * passed to the sprite of curAnim. When that sprite's run finishes, its delegate calls
 * OnHolderAnimComplete, which passes the news to the super sprite's own delegate.
 */
#include "Game/SpriteKit/SuperSprite.h"

#include "Game/SpriteKit/SpriteAnimationPump.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;
using namespace SpriteKitRegistration;

ORVEX_SCRIPT_CLASS(SuperSpriteAnim, kModule, "", "SuperSpriteAnim")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed |
                 ScriptRuntime::ClassAttr::Serializable);
    c.Field("name", &SuperSpriteAnim::name, kStored);
    c.Field("sprite", &SuperSpriteAnim::sprite, kStored);
    c.Field("animName", &SuperSpriteAnim::animName, kStored);
    c.Field("index", &SuperSpriteAnim::index, kRuntime);
    c.Method<&SuperSpriteAnim::PlayInReverse>("PlayInReverse");
    c.Method<&SuperSpriteAnim::SetInverted>("SetInverted");
    c.Method<&SuperSpriteAnim::GetCurrentPosition>("GetCurrentPosition");
    c.Method<&SuperSpriteAnim::GetFrameCount>("GetFrameCount");
    c.Method<&SuperSpriteAnim::SetCurFrame>("SetCurFrame");
}

ORVEX_SCRIPT_CLASS(SuperSpriteAnimCompleteDelegate, kModule, "", "SuperSprite/AnimCompleteDelegate")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Field("m_Target", &SuperSpriteAnimCompleteDelegate::m_Target, ScriptRuntime::FieldAttr::Private);
    c.Method<&SuperSpriteAnimCompleteDelegate::Invoke>("Invoke");
}

ORVEX_SCRIPT_CLASS(SuperSprite, kModule, "", "SuperSprite")
{
    c.Field("animations", &SuperSprite::animations, kStored);
    c.Field("playDefaultAnimOnStart", &SuperSprite::playDefaultAnimOnStart, kStored);
    c.Field("defaultAnim", &SuperSprite::defaultAnim, kStored);
    c.Field("curAnim", &SuperSprite::curAnim, kRuntime);
    c.Field("animCompleteDelegate", &SuperSprite::animCompleteDelegate, kRuntime);
    c.Method<&SuperSprite::Start>("Start");
    c.Method<static_cast<Ref<SuperSpriteAnim> (SuperSprite::*)(Ref<String>)>(&SuperSprite::GetAnim)>("GetAnim");
    c.Method<&SuperSprite::GetCurAnim>("GetCurAnim");
    c.Method<static_cast<void (SuperSprite::*)(Ref<String>, bool)>(&SuperSprite::PlayAnim)>("PlayAnim");
    c.Method<static_cast<void (SuperSprite::*)(int32_t, bool)>(&SuperSprite::PlayAnim)>("PlayAnim");
    c.Method<&SuperSprite::PlayAnimInReverse>("PlayAnimInReverse");
    c.Method<&SuperSprite::PauseAnim>("PauseAnim");
    c.Method<&SuperSprite::UnpauseAnim>("UnpauseAnim");
    c.Method<&SuperSprite::StopAnim>("StopAnim");
    c.Method<&SuperSprite::SetAnimCompleteDelegate>("SetAnimCompleteDelegate");
    c.Method<&SuperSprite::OnHolderAnimComplete>("OnHolderAnimComplete");
}

namespace
{
// A destroyed engine object can leave its script object behind with no native part, so a null test
// alone is not enough.
bool SuperSpriteIsLive(const OrvexEngine::Object* object)
{
    return object != nullptr && object->GetNativeObject() != nullptr;
}
} // namespace

SuperSpriteAnim::~SuperSpriteAnim() = default;

bool SuperSpriteAnim::HasLiveSprite() const
{
    return SuperSpriteIsLive(sprite.Get());
}

Ref<UVAnimation> SuperSpriteAnim::GetAnim() const
{
    // Looked up by name on each call, so null covers both a dead sprite and an unknown name, and a
    // changed animName takes effect at once.
    return HasLiveSprite() ? sprite->GetAnim(animName) : nullptr;
}

void SuperSpriteAnim::PlayInReverse(bool reverse)
{
    if (Ref<UVAnimation> anim = GetAnim())
    {
        anim->PlayInReverse(reverse);
        anim->stepDir = reverse ? -1 : 1;
    }
}

void SuperSpriteAnim::SetInverted(bool mirror)
{
    // Only the field changes; the quad follows at its next refresh. Entries sharing this sprite
    // are mirrored with it.
    if (HasLiveSprite())
        sprite->inverted = mirror;
}

int32_t SuperSpriteAnim::GetCurrentPosition() const
{
    Ref<UVAnimation> anim = GetAnim();
    return anim ? anim->GetCurPosition() : 0;
}

int32_t SuperSpriteAnim::GetFrameCount() const
{
    Ref<UVAnimation> anim = GetAnim();
    return anim ? anim->GetFrameCount() : 0;
}

void SuperSpriteAnim::SetCurFrame(int32_t frame)
{
    // The sprite may be playing another entry's animation, whose frame must not move. Two nulls
    // match as well, but the sprite's SetCurFrame does nothing without a current animation.
    if (HasLiveSprite() && sprite->GetCurAnim() == GetAnim())
        sprite->SetCurFrame(frame);
}

void SuperSpriteAnimCompleteDelegate::Invoke(Ref<SuperSprite> sprite)
{
    if (m_Target && m_Call.call != nullptr)
        m_Call.call(m_Target.Get(), sprite);
}

SuperSprite::~SuperSprite() = default;

void SuperSprite::Start()
{
    // Passing false also clears any mirroring stored on the sprite that plays.
    if (playDefaultAnimOnStart)
        PlayAnim(defaultAnim, false);
}

int32_t SuperSprite::GetAnimationCount() const
{
    return animations ? int32_t(animations.Length()) : 0;
}

Ref<SuperSpriteAnim> SuperSprite::GetAnim(int32_t index)
{
    if (index < 0 || index >= GetAnimationCount())
        return nullptr;
    Ref<SuperSpriteAnim> anim = animations[size_t(index)];
    if (anim)
        anim->index = index;
    return anim;
}

Ref<SuperSpriteAnim> SuperSprite::GetAnim(Ref<String> name)
{
    if (!name)
        return nullptr;
    for (int32_t i = 0; i < GetAnimationCount(); ++i)
    {
        Ref<SuperSpriteAnim> anim = animations[size_t(i)];
        if (anim && anim->name && anim->name->View() == name->View())
        {
            anim->index = i;
            return anim;
        }
    }
    return nullptr;
}

void SuperSprite::PlayAnim(Ref<String> name, bool inverted)
{
    Play(GetAnim(name), inverted, false);
}

void SuperSprite::PlayAnim(int32_t index, bool inverted)
{
    Play(GetAnim(index), inverted, false);
}

void SuperSprite::PlayAnim(Ref<SuperSpriteAnim> anim, bool inverted)
{
    // The entry need not be in `animations`, so Play handles curAnim apart from the list.
    Play(anim, inverted, false);
}

void SuperSprite::PlayAnimInReverse(Ref<String> name, bool inverted)
{
    Play(GetAnim(name), inverted, true);
}

// Leaves curAnim and the sprites' playing flags alone. Hidden sprites leave the pump in OnDisable,
// so a run is held up, not ended.
void SuperSprite::HideAll()
{
    for (int32_t i = 0; i < GetAnimationCount(); ++i)
        if (Ref<SuperSpriteAnim> anim = animations[size_t(i)]; anim && anim->HasLiveSprite())
            anim->sprite->get_gameObject()->SetActive(false);
}

void SuperSprite::Play(const Ref<SuperSpriteAnim>& anim, bool inverted, bool reverse)
{
    // Resolved before anything is touched, so an unknown name or a dead sprite leaves the current
    // animation showing.
    Ref<UVAnimation> uv = anim ? anim->GetAnim() : nullptr;
    if (!uv)
        return;
    Ref<PackedSprite> holder = anim->sprite;
    // Compared by sprite rather than by entry: several entries can share one sprite, and the one
    // about to play must not be switched off.
    for (int32_t i = 0; i < GetAnimationCount(); ++i)
        if (Ref<SuperSpriteAnim> other = animations[size_t(i)];
            other && other->HasLiveSprite() && other->sprite.Get() != holder.Get())
            other->sprite->get_gameObject()->SetActive(false);
    // Hiding does not end a run, so the former holder is stopped too; otherwise it would resume
    // midway when next enabled. StopAnim does not call its delegate.
    if (curAnim && curAnim->HasLiveSprite() && curAnim->sprite.Get() != holder.Get())
        curAnim->sprite->StopAnim();
    curAnim = anim;
    // Enabled before playing, so that the sprite can join the pump's list by the time its run
    // starts.
    holder->get_gameObject()->SetActive(true);
    // Replaces any delegate the sprite had, on each play.
    holder->SetAnimCompleteDelegate(
        AnimCompleteDelegate::Create<&SuperSprite::OnHolderAnimComplete>(Ref<SuperSprite>(this)));
    if (reverse)
        holder->PlayAnimInReverse(uv, inverted);
    else
        holder->PlayAnim(uv, inverted);
}

void SuperSprite::PauseAnim()
{
    // The pause sits on the playing sprite, and the next play there clears it.
    if (curAnim && curAnim->HasLiveSprite())
        curAnim->sprite->PauseAnim();
}

void SuperSprite::UnpauseAnim()
{
    if (curAnim && curAnim->HasLiveSprite())
        curAnim->sprite->UnpauseAnim();
}

void SuperSprite::StopAnim()
{
    if (curAnim && curAnim->HasLiveSprite())
        curAnim->sprite->StopAnim();
}

// Sprites that played earlier keep this delegate, so a call can come from one that is no longer
// current.
void SuperSprite::OnHolderAnimComplete(Ref<SpriteBase> holder)
{
    // Only the holder of the current animation speaks for the super sprite.
    if (!curAnim || curAnim->sprite.Get() != holder.Get())
        return;
    if (Ref<SuperSpriteAnimCompleteDelegate> del = animCompleteDelegate)
        del->Invoke(Ref<SuperSprite>(this));
}
