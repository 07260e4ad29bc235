/*
 * Ties animation to the player: the loop's hooks and update call go out to the animator manager
 * and the animation update lists, and time comes back from the time manager. Installing puts two
 * static objects and one function into four registration points, and removing takes them out
 * again. Managers and lists are looked up on each call, so a missing one turns the call into a
 * no-op or a default value.
 */
#include "Runtime/Player/LegacyAnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Player/ModuleInterfaces/ModuleInterfaces.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
LegacyAnimationModule gLegacyAnimationModule;

// The player loop's four animator hooks, run by the animator manager while it exists.
class AnimatorLoopHooks final : public IAnimation
{
public:
    void AnimatorFixedUpdateBegin() override
    {
        if (AnimatorManager* manager = AnimatorManager::Get())
            manager->FixedUpdatePass();
    }
    void AnimatorFixedUpdateEnd() override
    {
        if (AnimatorManager* manager = AnimatorManager::Get())
            manager->FixedEvaluatePass();
    }
    void AnimatorUpdateBegin() override
    {
        if (AnimatorManager* manager = AnimatorManager::Get())
            manager->UpdatePass();
    }
    void AnimatorUpdateEnd() override
    {
        if (AnimatorManager* manager = AnimatorManager::Get())
            manager->EvaluatePass();
    }
};
AnimatorLoopHooks gAnimatorLoopHooks;

// Plain function handed to AnimatorManager as its time source. Without a time manager the struct
// goes back with only its own initial values.
AnimatorTimeSource AnimatorTimeFromTimeManager()
{
    AnimatorTimeSource time;
    if (const TimeManager* manager = GetTimeManagerPtr())
    {
        time.fixedDeltaTime = manager->GetFixedDeltaTime();
        time.deltaTime = manager->GetDeltaTime();
        time.unscaledDeltaTime = manager->GetUnscaledDeltaTime();
        time.timeScale = manager->GetTimeScale();
    }
    return time;
}
} // namespace

void LegacyAnimationModule::Update()
{
    if (AnimationUpdateLists* lists = GetAnimationUpdateLists())
        lists->Update();
}

double LegacyAnimationModule::GetCurTime() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// False without a time manager, so animation then counts as outside a fixed step.
bool LegacyAnimationModule::IsInFixedStep() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->IsUsingFixedTimeStep();
}

void InstallLegacyAnimationModule()
{
    // Each of the four registrations is tested by itself and filled only when empty, so whatever
    // was registered earlier keeps its place.
    if (GetModuleSlot<ILegacyAnimation>().GetRegistered() == nullptr)
        GetModuleSlot<ILegacyAnimation>().Set(&gLegacyAnimationModule);
    if (GetAnimationClock() == nullptr)
        SetAnimationClock(&gLegacyAnimationModule);
    // The animators read the same time manager.
    if (AnimatorManager::GetTimeFunction() == nullptr)
        AnimatorManager::SetTimeFunction(&AnimatorTimeFromTimeManager);
    if (GetIAnimation() == nullptr)
        SetIAnimation(&gAnimatorLoopHooks);
}

void RemoveLegacyAnimationModule()
{
    // Clears a registration only while it still holds this module's own object or function; a
    // replacement set by other code stays.
    if (GetModuleSlot<ILegacyAnimation>().GetRegistered() == &gLegacyAnimationModule)
        GetModuleSlot<ILegacyAnimation>().Set(nullptr);
    if (GetAnimationClock() == &gLegacyAnimationModule)
        SetAnimationClock(nullptr);
    if (AnimatorManager::GetTimeFunction() == &AnimatorTimeFromTimeManager)
        AnimatorManager::SetTimeFunction(nullptr);
    if (GetIAnimation() == &gAnimatorLoopHooks)
        SetIAnimation(nullptr);
}
