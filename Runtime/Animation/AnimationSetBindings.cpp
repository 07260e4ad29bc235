#include "Runtime/Animation/AnimationSetBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Kinetra/AnimationSet.h"

kinetra::AnimationSetBindings* CreateAnimationSetBindings(const kinetra::ControllerConstant* controller,
                                                          const std::vector<PPtr<AnimationClip>>& clips,
                                                          kinetra::memory::Allocator& allocator)
{
    kinetra::AnimationSetBindings* bindings = kinetra::memory::NewRecord<kinetra::AnimationSetBindings>(allocator);
    if (bindings == nullptr)
        return nullptr;
    bindings->animationSet = kinetra::CreateAnimationSet(controller, uint32_t(clips.size()), allocator);
    kinetra::AnimationSet* set = bindings->animationSet;
    for (uint32_t i = 0; set != nullptr && set->m_ClipConstant != nullptr && i < set->m_ClipCount; ++i)
    {
        if (clips[i].IsNull())
            continue;
        if (AnimationClip* clip = clips[i])
            set->m_ClipConstant[i].m_Clip = clip->GetMuscleClip();
    }
    return bindings;
}

void DestroyAnimationSetBindings(kinetra::AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    kinetra::DestroyAnimationSet(bindings->animationSet, allocator);
    allocator.Deallocate(bindings);
}
