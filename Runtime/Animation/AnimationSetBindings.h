#pragma once

// What a controller's clips drive, as the animators of that controller share
// it: every distinct curve binding of all its clips once, grouped by kind
// (floats, object references, transform values), with the constant transform
// values that are the same in every clip, and the runtime animation set over
// the controller's clip list whose per-clip index arrays say which curve of a
// clip feeds which value. Built once per controller in the controller's
// allocator; immutable afterwards.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/AnimationBinding.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Kinetra/Allocator.h"

class AnimationClip;
namespace kinetra
{
struct AnimationSet;
struct AnimationSetClip;
struct ControllerConstant;

// One transform value: the transform's path hash and 1 position, 2 rotation, 3 scale.
struct TransformBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
};

// The object-reference curve targets of one clip, as instance ids.
struct ClipReferenceMapping
{
    uint32_t count = 0;
    int32_t* instanceIDs = nullptr;
};

struct AnimationSetBindings
{
    uint32_t floatBindingCount = 0;
    GenericBinding* floatBindings = nullptr;
    uint32_t referenceBindingCount = 0;
    GenericBinding* referenceBindings = nullptr;
    // The leading transform bindings that some clip animates; the rest are constant.
    uint32_t animatedTransformCount = 0;
    uint32_t transformBindingCount = 0;
    TransformBinding* transformBindings = nullptr;
    // The values of the constant transform bindings in list order (3 or 4 floats each).
    uint32_t defaultValueCount = 0;
    float* defaultValues = nullptr;
    // The controller's clips as the runtime sees them.
    AnimationSet* animationSet = nullptr;
    // One per clip of the list.
    uint32_t clipCount = 0;
    ClipReferenceMapping* referenceMappings = nullptr;
};
} // namespace kinetra

using ClipSetBindings = kinetra::AnimationSetBindings;
using ControllerClipBindings = kinetra::AnimationSet;
using ControllerClipRecord = kinetra::AnimationSetClip;

// Value kinds of the set, as the value array constant types them; kind 10 is a
// binding that drives the Animator itself and has no value.
enum ClipSetValueKind : uint32_t
{
    kClipSetFloat = 1,
    kClipSetReference = 3,
    kClipSetPosition = 6,
    kClipSetRotation = 7,
    kClipSetScale = 8,
    kClipSetNoValue = 10,
};

// Index arrays of a clip record, per kind.
enum ClipSetIndexArray
{
    kClipSetPositionArray = 0,
    kClipSetRotationArray = 1,
    kClipSetScaleArray = 2,
    kClipSetFloatArray = 3,
    kClipSetReferenceArray = 4,
};

// A set entry of every clip in the list, in order (an entry whose clip does not
// resolve has no clip and no arrays); null without a controller constant.
ClipSetBindings* CreateClipSetBindings(const kinetra::ControllerConstant* controller,
                                       const std::vector<PPtr<AnimationClip>>& clips,
                                       kinetra::memory::Allocator& allocator);
void DestroyClipSetBindings(ClipSetBindings* bindings, kinetra::memory::Allocator& allocator);
inline ClipSetBindings* CreateAnimationSetBindings(const kinetra::ControllerConstant* controller,
                                                   const std::vector<PPtr<AnimationClip>>& clips,
                                                   kinetra::memory::Allocator& allocator)
{
    return CreateClipSetBindings(controller, clips, allocator);
}
inline void DestroyAnimationSetBindings(ClipSetBindings* bindings, kinetra::memory::Allocator& allocator)
{
    DestroyClipSetBindings(bindings, allocator);
}

// A float binding on the Animator with custom type 8: it has no value of its own.
bool IsAnimatorType8Binding(const GenericBinding& binding);
// 4 for a rotation, 3 for a position or scale, else 1.
uint32_t TransformBindingValueCount(uint32_t attribute);
