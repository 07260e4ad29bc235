/*
 * Collects animators that are enabled, active and have a controller when added, and hands a whole
 * list to Animator::UpdateAvatars when a pass runs. Each animator stores its own position in a
 * list, with -1 for absent, so joining twice is caught and leaving needs no search. The four
 * public passes all go through RunPass, which reads the installed clock and skips the update when
 * the time has not moved. The lists hold plain pointers and own nothing, so an animator has to be
 * removed before it is destroyed.
 */
#include "Runtime/Animation/AnimatorManager.h"

#include <cmath>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/BaseClasses/GameObject.h"

namespace
{
AnimatorManager* gAnimatorManager = nullptr;
AnimatorManager::TimeFunction gAnimatorTimeFunction = nullptr;

// Without a clock time stands still and no pass runs.
AnimatorTimeSource AnimatorCurrentTime()
{
    return gAnimatorTimeFunction != nullptr ? gAnimatorTimeFunction() : AnimatorTimeSource();
}

// Removal costs the same at any position. Removing index 0 of [A, B, C] writes C to slot 0, tells
// C that its index is now 0 and leaves [C, B]. The index must name an occupied slot, since back()
// on an empty list is undefined.
void AnimatorSwapRemove(std::vector<Animator*>& list, int index, void (Animator::*setIndex)(int))
{
    Animator* last = list.back();
    list[size_t(index)] = last;
    (last->*setIndex)(index);
    list.pop_back();
}
} // namespace

void AnimatorManager::Create()
{
    if (gAnimatorManager == nullptr)
        gAnimatorManager = new AnimatorManager();
}

void AnimatorManager::Destroy()
{
    delete gAnimatorManager;
    gAnimatorManager = nullptr;
}

AnimatorManager* AnimatorManager::Get()
{
    return gAnimatorManager;
}

void AnimatorManager::SetTimeFunction(TimeFunction function)
{
    gAnimatorTimeFunction = function;
}

AnimatorManager::TimeFunction AnimatorManager::GetTimeFunction()
{
    return gAnimatorTimeFunction;
}

void AnimatorManager::AddAnimator(Animator& animator)
{
    GameObject* go = animator.GetGameObjectPtr();
    if (!animator.GetEnabled() || go == nullptr || !go->IsActive() || !animator.HasController())
        return;
    if (animator.GetUpdateMode() == Animator::kUpdateAnimatePhysics)
    {
        if (animator.GetPhysicsListIndex() != -1)
            return;
        animator.SetPhysicsListIndex(int(m_FixedList.size()));
        m_FixedList.push_back(&animator);
    }
    else
    {
        if (animator.GetFrameListIndex() != -1)
            return;
        animator.SetFrameListIndex(int(m_FrameList.size()));
        m_FrameList.push_back(&animator);
    }
}

void AnimatorManager::RemoveAnimator(Animator& animator)
{
    if (const int index = animator.GetFrameListIndex(); index != -1)
    {
        AnimatorSwapRemove(m_FrameList, index, &Animator::SetFrameListIndex);
        // Reset after the swap, not before: if this animator is itself the last one, the swap has
        // just stored its old index in it again.
        animator.SetFrameListIndex(-1);
    }
    if (const int index = animator.GetPhysicsListIndex(); index != -1)
    {
        AnimatorSwapRemove(m_FixedList, index, &Animator::SetPhysicsListIndex);
        animator.SetPhysicsListIndex(-1);
    }
}

void AnimatorManager::RunPass(std::vector<Animator*>& list, bool fixed, bool firstPass)
{
    // What catch-up evaluations during culling held back is sent before any new pass.
    Animator::FlushDeferredMessages();
    // Tested after the flush, so held-back messages go out even when no animator is listed.
    if (list.empty())
        return;
    const AnimatorTimeSource time = AnimatorCurrentTime();
    if (fixed)
    {
        if (time.fixedDeltaTime == 0.0f)
            return;
        Animator::UpdateAvatars(list.data(), int(list.size()), time.fixedDeltaTime, 0.0f, firstPass, !firstPass);
        return;
    }
    // While a time scale of 0 pauses the game, unscaled animators still move.
    const bool advances = time.deltaTime > 0.0f || (std::fabs(time.timeScale) < 1e-6f && time.unscaledDeltaTime > 0.0);
    if (!advances)
        return;
    Animator::UpdateAvatars(list.data(), int(list.size()), time.deltaTime, float(time.unscaledDeltaTime), firstPass,
                            !firstPass);
}

void AnimatorManager::FixedUpdatePass()
{
    RunPass(m_FixedList, true, true);
}

void AnimatorManager::FixedEvaluatePass()
{
    RunPass(m_FixedList, true, false);
}

void AnimatorManager::UpdatePass()
{
    RunPass(m_FrameList, false, true);
}

void AnimatorManager::EvaluatePass()
{
    RunPass(m_FrameList, false, false);
}
