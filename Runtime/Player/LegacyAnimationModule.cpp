#include "Runtime/Player/LegacyAnimationModule.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
LegacyAnimationModule gLegacyAnimationModule;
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

bool LegacyAnimationModule::IsInFixedStep() const
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->IsUsingFixedTimeStep();
}

void InstallLegacyAnimationModule()
{
    if (GetModuleSlot<ILegacyAnimation>().GetRegistered() == nullptr)
        GetModuleSlot<ILegacyAnimation>().Set(&gLegacyAnimationModule);
    if (GetAnimationClock() == nullptr)
        SetAnimationClock(&gLegacyAnimationModule);
}

void RemoveLegacyAnimationModule()
{
    if (GetModuleSlot<ILegacyAnimation>().GetRegistered() == &gLegacyAnimationModule)
        GetModuleSlot<ILegacyAnimation>().Set(nullptr);
    if (GetAnimationClock() == &gLegacyAnimationModule)
        SetAnimationClock(nullptr);
}
