#pragma once

// What the animator's evaluation needs of the bindings between its values and
// the scene: the generic values its clips animate (with their rest values
// and each clip's curve map), the per-node value indices of the avatar
// skeleton, and the writes of evaluated values to transforms and properties.
// The bindings are made per animator by an installed factory when the runtime
// is built; without one the animator evaluates its state machines and values
// but writes nothing back.

#include <cstdint>

class Animator;
class Transform;
namespace kinetra
{
struct AnimationSet;
struct SkeletonPose;
struct SkeletonTQSMap;
struct ValueArray;
struct ValueArrayConstant;
} // namespace kinetra

class AnimatorBindings
{
public:
    virtual ~AnimatorBindings() = default;

    // The values the clips animate; null when none are bound.
    virtual const kinetra::ValueArrayConstant* GetValuesConstant() const = 0;
    // Per clip of the controller, per value, the clip curve that drives it or
    // -1; null leaves the animation set's own maps in force.
    virtual const int32_t* const* GetClipCurveMaps() const { return nullptr; }
    // The bound properties' values at rest, into an array of GetValuesConstant's shape.
    virtual void ReadDefaultValues(kinetra::ValueArray&) const {}
    // Per avatar skeleton node, its position, rotation and scale value indices.
    virtual const kinetra::SkeletonTQSMap* GetSkeletonBindings() const { return nullptr; }

    virtual bool BindsAnyTransform() const { return false; }
    // Whether the animator's own transform has bound position, rotation or scale values.
    virtual bool BindsRootTransform() const { return false; }
    // Main thread: the root's bound values into the animator's transform.
    virtual void WriteRootTransform(const kinetra::ValueArray&, Transform&) {}
    // Job: bound values into the transforms below the root as local values,
    // marked changed without notifications.
    virtual void WriteTransforms(const kinetra::ValueArray&) {}
    // Job, humanoids: the local skeleton pose into the bound bone transforms (root excluded).
    virtual void WriteSkeletonPose(const kinetra::SkeletonPose&) {}
    // Main thread, no transform hierarchy: the global pose into the exposed transforms.
    virtual void WriteExposedTransforms(const kinetra::SkeletonPose&) {}
    // Main thread: the animated properties, floats then integers.
    virtual void WriteProperties(const kinetra::ValueArray&) {}
    // The transform bound to an avatar skeleton node (hierarchy mode), or null.
    virtual Transform* GetSkeletonNodeTransform(int) const { return nullptr; }
};

// Makes an animator's bindings over its controller's animation set, or null.
using AnimatorBindingsFactory = AnimatorBindings* (*)(Animator& animator, const kinetra::AnimationSet* set);
void SetAnimatorBindingsFactory(AnimatorBindingsFactory factory);
AnimatorBindingsFactory GetAnimatorBindingsFactory();
