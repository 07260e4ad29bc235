/*
 * Plays a list of animations on the base class's quad. Play requests by name, index or animation
 * object all end in StartAnim, which makes the animation current and shows its frame at once.
 * After that, StepAnim gathers elapsed time and moves the animation on by whole periods. The frame
 * position lives in the UVAnimation object, while the elapsed time and the playing and paused
 * flags live in the sprite. A finished run is reported last, after the quad is up to date.
 */
#include "Game/SpriteKit/PackedSprite.h"

#include "ScriptAPI/Debug.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;
using namespace SpriteKitRegistration;

ORVEX_SCRIPT_CLASS(AutoSpriteBase, kModule, "", "AutoSpriteBase")
{
    c.Constructor(&AutoSpriteBase::ScriptConstructor);
    c.Field("animations", &AutoSpriteBase::animations, kStored);
    c.Field("playAnimOnStart", &AutoSpriteBase::playAnimOnStart, kStored);
    c.Field("defaultAnim", &AutoSpriteBase::defaultAnim, kStored);
    c.Field("curAnim", &AutoSpriteBase::curAnim, kRuntime);
    c.Field("animating", &AutoSpriteBase::animating, kRuntime);
    c.Field("animPaused", &AutoSpriteBase::animPaused, kRuntime);
    c.Field("timeSinceLastFrame", &AutoSpriteBase::timeSinceLastFrame, kRuntime);
    c.Method<&AutoSpriteBase::Start>("Start");
    c.Method<static_cast<Ref<UVAnimation> (AutoSpriteBase::*)(Ref<String>)>(&AutoSpriteBase::GetAnim)>("GetAnim");
    c.Method<&AutoSpriteBase::GetCurAnim>("GetCurAnim");
    c.Method<static_cast<void (AutoSpriteBase::*)(Ref<String>)>(&AutoSpriteBase::DoAnim)>("DoAnim");
    c.Method<static_cast<void (AutoSpriteBase::*)(Ref<String>, bool)>(&AutoSpriteBase::DoAnim)>("DoAnim");
    c.Method<static_cast<void (AutoSpriteBase::*)(int32_t)>(&AutoSpriteBase::DoAnim)>("DoAnim");
    c.Method<static_cast<void (AutoSpriteBase::*)(Ref<String>, bool)>(&AutoSpriteBase::PlayAnimInReverse)>(
        "PlayAnimInReverse");
    c.Method<&AutoSpriteBase::SetCurFrame>("SetCurFrame");
    c.Method<&AutoSpriteBase::IsAnimating>("IsAnimating");
}

ORVEX_SCRIPT_CLASS(PackedSprite, kModule, "", "PackedSprite")
{
    c.Field("usedBySuperSprite", &PackedSprite::usedBySuperSprite, kRuntime);
    c.Method<&PackedSprite::IsUsedBySuperSprite>("IsUsedBySuperSprite");
    c.Method<&PackedSprite::SetUsedBySuperSprite>("SetUsedBySuperSprite");
    c.Method<static_cast<void (PackedSprite::*)(Ref<String>)>(&PackedSprite::PlayAnim)>("PlayAnim");
}

AutoSpriteBase::~AutoSpriteBase() = default;

void AutoSpriteBase::ScriptConstructor()
{
    SpriteBase::ScriptConstructor();
}

void AutoSpriteBase::Start()
{
    if (playAnimOnStart)
        DoAnim(defaultAnim);
    else if (!curAnim)
    {
        // Until something plays, the default animation's first picture.
        if (Ref<UVAnimation> first = GetAnim(defaultAnim); first && first->GetFrameCount() > 0)
        {
            // Only a still: curAnim stays null and animating is untouched, so SetCurFrame does
            // nothing until a real play.
            first->Reset();
            ShowFrame(first->GetCurrentFrameSprite());
        }
    }
}

int32_t AutoSpriteBase::GetAnimationCount() const
{
    return animations ? int32_t(animations.Length()) : 0;
}

// With 3 animations, 0 to 2 are valid and -1 or 3 gives null. The position is written into the
// animation on the way out.
Ref<UVAnimation> AutoSpriteBase::GetAnim(int32_t index)
{
    if (index < 0 || index >= GetAnimationCount())
        return nullptr;
    Ref<UVAnimation> anim = animations[size_t(index)];
    if (anim)
        anim->index = index;
    return anim;
}

Ref<UVAnimation> AutoSpriteBase::GetAnim(Ref<String> name)
{
    if (!name)
        return nullptr;
    const int32_t count = GetAnimationCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<UVAnimation> anim = animations[size_t(i)];
        if (anim && anim->name && anim->name->View() == name->View())
        {
            anim->index = i;
            return anim;
        }
    }
    return nullptr;
}

void AutoSpriteBase::DoAnim(Ref<String> name)
{
    // An unknown name gives null, which StartAnim ignores, so whatever was playing goes on.
    PlayAnim(GetAnim(name));
}

void AutoSpriteBase::DoAnim(Ref<String> name, bool mirror)
{
    PlayAnim(GetAnim(name), mirror);
}

void AutoSpriteBase::DoAnim(int32_t index)
{
    PlayAnim(GetAnim(index));
}

void AutoSpriteBase::DoAnim(int32_t index, bool mirror)
{
    PlayAnim(GetAnim(index), mirror);
}

void AutoSpriteBase::PlayAnim(Ref<UVAnimation> anim)
{
    StartAnim(anim, false);
}

void AutoSpriteBase::PlayAnim(Ref<UVAnimation> anim, bool mirror)
{
    // Tested before `inverted` is written; otherwise an unknown name would flip the animation
    // already showing.
    if (!anim)
        return;
    inverted = mirror;
    StartAnim(anim, false);
}

void AutoSpriteBase::PlayAnimInReverse(Ref<String> name, bool mirror)
{
    PlayAnimInReverse(GetAnim(name), mirror);
}

void AutoSpriteBase::PlayAnimInReverse(Ref<UVAnimation> anim, bool mirror)
{
    if (!anim)
        return;
    // Written before StartAnim, whose ShowCurrentFrame then redraws the quad with the new
    // mirroring.
    inverted = mirror;
    StartAnim(anim, true);
}

void AutoSpriteBase::StartAnim(const Ref<UVAnimation>& anim, bool reverse)
{
    if (!anim)
        return;
    curAnim = anim;
    anim->PlayInReverse(reverse);
    anim->Reset();
    timeSinceLastFrame = 0.0f;
    animPaused = false;
    // An animation without frames has nothing to play out.
    animating = anim->GetFrameCount() > 0;
    // With no frames this changes nothing on the quad, and as animating is false the completion
    // delegate is not called either.
    ShowCurrentFrame();
}

void AutoSpriteBase::SetCurFrame(int32_t index)
{
    if (!curAnim)
        return;
    // The time already gathered towards the next frame is kept, so a running animation moves on
    // from here without a fresh full period.
    curAnim->SetCurrentFrame(index);
    ShowCurrentFrame();
}

void AutoSpriteBase::StopAnim()
{
    animating = false;
    timeSinceLastFrame = 0.0f;
    if (curAnim)
    {
        // Kept across Reset so that curFrame still agrees with the picture on the quad.
        const int32_t shown = curAnim->curFrame;
        curAnim->Reset();
        // The picture stays; only the run's counters start over.
        curAnim->curFrame = shown;
    }
}

void AutoSpriteBase::ShowCurrentFrame()
{
    if (!curAnim || curAnim->GetFrameCount() == 0)
        return;
    Ref<OrvexEngine::Sprite> frame = curAnim->GetCurrentFrameSprite();
    if (!frame)
    {
        // Reported once per animation; the quad keeps its last picture.
        if (!curAnim->reportedMissingFrame)
        {
            curAnim->reportedMissingFrame = true;
            const std::string who = ScriptRuntime::ToUtf8(get_gameObject()->get_name());
            OrvexEngine::Debug::LogWarning(String::FromUtf8(
                "Sprite '" + who + "': frame " + std::to_string(curAnim->curFrame) + " of animation '" +
                ScriptRuntime::ToUtf8(curAnim->name) + "' has no picture; the sprite keeps the one it shows."));
        }
        RefreshQuad();
        return;
    }
    ShowFrame(frame);
}

void AutoSpriteBase::StepAnim(float dt)
{
    if (animating && !animPaused && curAnim)
    {
        const float period = curAnim->GetFramePeriod();
        bool changed = false;
        // A zero period would never use up the time, so the loop below could spin forever on an
        // animation that repeats.
        if (period > 0.0f)
        {
            timeSinceLastFrame += dt;
            // A step of the frame time that sums to a period in single
            // precision but falls a rounding short of it still advances.
            const float slack = period * 1e-4f;
            // With a period of 0.1 and a dt of 0.25 from zero, two frames pass and 0.05 is carried
            // over. The slack can leave a remainder slightly below zero, which is carried too, so
            // the rounding does not add up.
            while (animating && timeSinceLastFrame + slack >= period)
            {
                timeSinceLastFrame -= period;
                if (curAnim->StepFrame())
                    changed = true;
                else
                    animating = false;
            }
        }
        // Shown once after the loop, so frames passed over within one long step never reach the
        // quad.
        if (changed)
            ShowCurrentFrame();
        if (!animating)
        {
            timeSinceLastFrame = 0.0f;
            RefreshQuad();
            // The handler may start another animation, so the state is settled before the call and
            // nothing is written after it.
            CallAnimCompleteDelegate();
            return;
        }
    }
    RefreshQuad();
}
