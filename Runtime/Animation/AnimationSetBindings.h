#pragma once

// What a controller's clips drive, as the animators of that controller share
// it: the runtime animation set over the controller's clip list. Built once
// per controller in the controller's allocator.

#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Kinetra/Allocator.h"

class AnimationClip;
namespace kinetra
{
struct AnimationSet;
struct ControllerConstant;

struct AnimationSetBindings
{
    AnimationSet* animationSet = nullptr;
};
} // namespace kinetra

// One clip entry per reference, in order; an entry whose clip does not resolve has no clip.
kinetra::AnimationSetBindings* CreateAnimationSetBindings(const kinetra::ControllerConstant* controller,
                                                          const std::vector<PPtr<AnimationClip>>& clips,
                                                          kinetra::memory::Allocator& allocator);
void DestroyAnimationSetBindings(kinetra::AnimationSetBindings* bindings, kinetra::memory::Allocator& allocator);
