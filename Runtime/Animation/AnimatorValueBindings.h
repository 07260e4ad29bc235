#pragma once

// A controller's set bindings tied to one scene: every transform, float and
// object-reference value its clips animate, resolved below an Animator's
// avatar root, with the evaluation data the state machines write into,
// seeded from what the scene holds now. Every evaluated frame the values go
// back into transforms, fields and custom properties. Bound objects are
// watched: one being destroyed clears its records.

#include <cstdint>

#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Kinetra/Allocator.h"

class Transform;
struct AnimatorSkeletonBindings;
namespace kinetra
{
struct AnimationSet;
struct AnimationSetBindings;
struct AvatarConstant;
struct ControllerConstant;
struct SkeletonTQSMap;
struct ValueArray;
struct ValueArrayConstant;
} // namespace kinetra

struct AnimatorEvaluationData
{
    // The first entries of the set's value constant: every value but the constant transforms not written.
    kinetra::ValueArrayConstant* valueConstant = nullptr;
    kinetra::ValueArray* values = nullptr;
    // Per avatar skeleton node: its position, rotation and scale value index (-1 each when none).
    uint32_t nodeCount = 0;
    kinetra::SkeletonTQSMap* nodeValueIndices = nullptr;
    // Per controller layer: whether its skeleton mask lets it move the root node.
    uint32_t layerCount = 0;
    bool* layerMovesRoot = nullptr;
    const kinetra::AvatarConstant* avatar = nullptr;
    const kinetra::ControllerConstant* controller = nullptr;
    const kinetra::AnimationSet* clipBindings = nullptr;
};

struct AnimatorValueBindings
{
    // One per transform binding written, in set order; bound type 1 position, 2 rotation, 3 scale.
    uint32_t transformCount = 0;
    GenericBoundValue* transforms = nullptr;
    uint32_t floatCount = 0;
    GenericBoundValue* floats = nullptr;
    uint32_t referenceCount = 0;
    GenericBoundValue* references = nullptr;
    // Pending-change bits the transform writes leave.
    uint32_t transformChangeMask = 0;
    bool hasRectTransform = false;
    AnimatorEvaluationData* evaluation = nullptr;
    // Set when the optimisation is allowed and no constant transform value needs writing.
    bool allAnimated = false;
    // The records of the root transform's own values among their kind; -1 when none.
    int32_t rootPositionIndex = -1;
    int32_t rootRotationIndex = -1;
    int32_t rootScaleIndex = -1;
};

// Constant transform values that differ from the scene (or pose) by less than this are not written.
inline constexpr float kConstantValueTolerance = 1e-5f;

AnimatorValueBindings* CreateAnimatorValueBindings(const kinetra::AnimationSetBindings& set, Transform& root,
                                                   const kinetra::AvatarConstant* avatar,
                                                   const kinetra::ControllerConstant* controller,
                                                   bool allowConstantOptimization,
                                                   kinetra::memory::Allocator& allocator);
// Without a transform hierarchy: transform values stay in the evaluation data.
AnimatorValueBindings* CreateAnimatorValueBindingsOptimized(const kinetra::AnimationSetBindings& set, Transform& root,
                                                            const kinetra::AvatarConstant* avatar,
                                                            const kinetra::ControllerConstant* controller,
                                                            bool allowConstantOptimization,
                                                            kinetra::memory::Allocator& allocator);
void DestroyAnimatorValueBindings(AnimatorValueBindings* bindings, kinetra::memory::Allocator& allocator);

void ApplyFloatValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values);
void ApplyReferenceValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values);
// Every transform record but those of `skip` (the root, left to ApplyRootTransformValues).
void ApplyTransformValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values, Transform* skip);
bool HasRootTransformValues(const AnimatorValueBindings& bindings);
void ApplyRootTransformValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values,
                              Transform& root);
// Sends the pending transform changes below the root when either binding set writes transforms.
void SendAnimatorTransformChanges(Transform& root, const AnimatorValueBindings* bindings,
                                  const AnimatorSkeletonBindings* skeletonBindings);

// The spellings the Animator's side uses.
using AnimatorGenericBindings = AnimatorValueBindings;
inline AnimatorValueBindings* CreateAnimatorGenericBindings(const kinetra::AnimationSetBindings& set, Transform& root,
                                                            const kinetra::AvatarConstant* avatar,
                                                            const kinetra::ControllerConstant* controller,
                                                            bool allowConstantOptimization,
                                                            kinetra::memory::Allocator& allocator)
{
    return CreateAnimatorValueBindings(set, root, avatar, controller, allowConstantOptimization, allocator);
}
inline AnimatorValueBindings* CreateOptimizedAnimatorGenericBindings(const kinetra::AnimationSetBindings& set,
                                                                     Transform& root,
                                                                     const kinetra::AvatarConstant* avatar,
                                                                     const kinetra::ControllerConstant* controller,
                                                                     bool allowConstantOptimization,
                                                                     kinetra::memory::Allocator& allocator)
{
    return CreateAnimatorValueBindingsOptimized(set, root, avatar, controller, allowConstantOptimization, allocator);
}
inline void DestroyAnimatorGenericBindings(AnimatorValueBindings* bindings, kinetra::memory::Allocator& allocator)
{
    DestroyAnimatorValueBindings(bindings, allocator);
}
inline bool HasRootTransformBindings(const AnimatorValueBindings& bindings)
{
    return HasRootTransformValues(bindings);
}
inline void BindingsWriteFloatValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values)
{
    ApplyFloatValues(bindings, values);
}
inline void BindingsWriteIntValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values)
{
    ApplyReferenceValues(bindings, values);
}
inline void WriteBoundTransformValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values,
                                      Transform* root)
{
    ApplyTransformValues(bindings, values, root);
}
inline void WriteRootTransformValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values,
                                     Transform& root)
{
    ApplyRootTransformValues(bindings, values, root);
}
inline void SendTransformChangesIfBound(Transform& root, const AnimatorValueBindings* bindings,
                                        const AnimatorSkeletonBindings* skeletonBindings)
{
    SendAnimatorTransformChanges(root, bindings, skeletonBindings);
}
