/*
 * Connects an animator's evaluated values to the scene objects they drive. The factory at the end
 * checks that the animator and its controller fit the given clip set, then builds one object that
 * holds the value bindings, the skeleton bindings and a table from values to clip curves. Whether
 * the animator has a transform hierarchy is fixed at construction and decides both which bindings
 * are created and which write calls have an effect. Reads go through the evaluation data of the
 * value bindings, so an object without it is discarded by the factory.
 */
#include "Runtime/Animation/AnimatorSceneBindings.h"

#include <vector>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorSkeletonBindings.h"
#include "Runtime/Animation/AnimatorValueBindings.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ValueArray.h"

namespace
{
// Owns everything it binds apart from the scene transforms and the clip set, which it merely
// refers to. A change of hierarchy mode needs a new object, since the bindings are built for one
// mode.
class SceneAnimatorBindings final : public AnimatorBindings
{
public:
    SceneAnimatorBindings(const kinetra::AnimationSetBindings& set, Transform& root,
                          const kinetra::AvatarConstant* avatar, const kinetra::ControllerConstant* controller,
                          bool hierarchy, bool allowConstantOptimization)
        : m_Root(&root),
          m_Hierarchy(hierarchy)
    {
        m_Values = hierarchy ? CreateAnimatorValueBindings(set, root, avatar, controller, allowConstantOptimization,
                                                           m_Allocator)
                             : CreateAnimatorValueBindingsOptimized(set, root, avatar, controller,
                                                                    allowConstantOptimization, m_Allocator);
        // Without an avatar m_Skeleton stays null, and the skeleton calls below treat that as
        // nothing to bind or write.
        if (avatar != nullptr)
            m_Skeleton = hierarchy ? CreateSkeletonBindings(root, avatar, m_Allocator)
                                   : CreateExposedTransformBindings(root, avatar, m_Allocator);
        // Comes after m_Values is set, because the maps are laid out by the value constant found
        // in its evaluation data.
        BuildCurveMaps(set);
    }
    ~SceneAnimatorBindings() override
    {
        // Both are released here, while m_Allocator still exists; members are destroyed after this
        // body.
        DestroySkeletonBindings(m_Skeleton, m_Allocator);
        DestroyAnimatorValueBindings(m_Values, m_Allocator);
    }
    // A copy would release the same bindings a second time, and its m_MapPointers would still
    // point into the maps of the source.
    SceneAnimatorBindings(const SceneAnimatorBindings&) = delete;
    SceneAnimatorBindings& operator=(const SceneAnimatorBindings&) = delete;

    // A constructor cannot return a failure, so the factory asks this afterwards.
    bool IsUsable() const { return Evaluation() != nullptr && Evaluation()->valueConstant != nullptr; }

    const kinetra::ValueArrayConstant* GetValuesConstant() const override
    {
        return IsUsable() ? Evaluation()->valueConstant : nullptr;
    }
    // Indexed first by clip, then by value position; the entry is a curve index, or -1 when the
    // clip does not drive that value.
    const int32_t* const* GetClipCurveMaps() const override { return m_MapPointers.data(); }
    void ReadDefaultValues(kinetra::ValueArray& values) const override
    {
        // The evaluation data was seeded from the scene (or the default pose) when bound.
        if (IsUsable() && Evaluation()->values != nullptr)
            kinetra::ValueArrayCopy(*Evaluation()->values, values);
    }
    const kinetra::SkeletonTQSMap* GetSkeletonBindings() const override
    {
        return IsUsable() ? Evaluation()->nodeValueIndices : nullptr;
    }
    Transform* GetSkeletonNodeTransform(int node) const override
    {
        if (m_Skeleton == nullptr || node < 0 || uint32_t(node) >= m_Skeleton->nodeCount)
            return nullptr;
        return m_Skeleton->nodeTransforms[node];
    }
    bool BindsAnyTransform() const override
    {
        // Transform values count only with a hierarchy, matching WriteTransforms, which does
        // nothing without one. The skeleton counts in both modes, provided its change mask is not
        // empty.
        return (m_Hierarchy && m_Values != nullptr && m_Values->transformCount != 0) ||
               (m_Skeleton != nullptr && m_Skeleton->changeMask != 0);
    }
    bool BindsRootTransform() const override { return m_Values != nullptr && HasRootTransformValues(*m_Values); }
    void WriteRootTransform(const kinetra::ValueArray& values, Transform& root) override
    {
        // Unlike WriteTransforms this ignores the hierarchy mode, so the root can be moved in
        // either.
        if (m_Values != nullptr)
            ApplyRootTransformValues(*m_Values, values, root);
    }
    void WriteTransforms(const kinetra::ValueArray& values) override
    {
        if (m_Hierarchy && m_Values != nullptr)
            ApplyTransformValues(*m_Values, values, m_Root);
    }
    // This and WriteExposedTransforms exclude each other: m_Skeleton was created by a different
    // function for each mode, and each apply function gets the kind made for it. A caller may call
    // both, and one does nothing.
    void WriteSkeletonPose(const kinetra::SkeletonPose& pose) override
    {
        if (m_Hierarchy && m_Skeleton != nullptr)
            ApplySkeletonLocalPose(*m_Skeleton, pose);
    }
    void WriteExposedTransforms(const kinetra::SkeletonPose& pose) override
    {
        if (!m_Hierarchy && m_Skeleton != nullptr)
            ApplyExposedTransformPose(*m_Skeleton, pose);
    }
    void WriteProperties(const kinetra::ValueArray& values) override
    {
        if (m_Values == nullptr)
            return;
        ApplyFloatValues(*m_Values, values);
        ApplyReferenceValues(*m_Values, values);
    }

private:
    const AnimatorEvaluationData* Evaluation() const { return m_Values != nullptr ? m_Values->evaluation : nullptr; }

    // Per clip, per value of the evaluated constant, the first curve of the
    // clip that drives it: the clip's index array of the value's kind.
    void BuildCurveMaps(const kinetra::AnimationSetBindings& set)
    {
        const kinetra::AnimationSet* clips = set.animationSet;
        const kinetra::ValueArrayConstant* constant = GetValuesConstant();
        if (clips == nullptr || constant == nullptr || clips->m_ClipConstant == nullptr)
            return;
        const uint32_t valueCount = constant->m_Count;
        // Kind counts bound the index arrays (each holds one slot per value of its kind in the set).
        const uint32_t kindCounts[5] = {CountOfKind(set, kClipSetPositionArray),
                                        CountOfKind(set, kClipSetRotationArray), CountOfKind(set, kClipSetScaleArray),
                                        set.floatBindingCount, set.referenceBindingCount};
        // Starting at -1 lets the loop skip a value of unknown kind, a clip without an array for
        // the kind, or an index beyond the kind's count, and still leave a valid "not driven"
        // entry.
        m_Maps.assign(clips->m_ClipCount, std::vector<int32_t>(valueCount, -1));
        for (uint32_t c = 0; c < clips->m_ClipCount; ++c)
        {
            const kinetra::AnimationSetClip& record = clips->m_ClipConstant[c];
            for (uint32_t v = 0; v < valueCount; ++v)
            {
                const kinetra::ValueConstant& entry = constant->m_ValueArray.Get()[v];
                const int array = ArrayOfKind(entry.m_Type);
                if (array < 0 || record.m_BindingArrays[array] == nullptr || entry.m_Index >= kindCounts[array])
                    continue;
                // The value's position v and its index within its kind differ: if value 5 is the
                // rotation with m_Index 2, m_Maps[c][5] takes slot 2 of the clip's rotation array.
                m_Maps[c][v] = record.m_BindingArrays[array][entry.m_Index];
            }
        }
        // Collected once all maps have their final size; resizing one later would leave its
        // pointer dangling.
        for (std::vector<int32_t>& map : m_Maps)
            m_MapPointers.push_back(map.data());
    }
    static int ArrayOfKind(uint32_t kind)
    {
        switch (kind)
        {
        case kClipSetPosition:
            return kClipSetPositionArray;
        case kClipSetRotation:
            return kClipSetRotationArray;
        case kClipSetScale:
            return kClipSetScaleArray;
        case kClipSetFloat:
            return kClipSetFloatArray;
        case kClipSetReference:
            return kClipSetReferenceArray;
        default:
            return -1;
        }
    }
    static uint32_t CountOfKind(const kinetra::AnimationSetBindings& set, int array)
    {
        uint32_t count = 0;
        // Attributes count from one and arrays from zero, so attribute 1 belongs to array 0 and
        // attribute 3 to array 2.
        for (uint32_t t = 0; t < set.transformBindingCount; ++t)
            if (int(set.transformBindings[t].attribute) - 1 == array)
                ++count;
        return count;
    }

    kinetra::memory::KinetraAllocator m_Allocator;
    Transform* m_Root = nullptr;
    bool m_Hierarchy = true;
    AnimatorValueBindings* m_Values = nullptr;
    AnimatorSkeletonBindings* m_Skeleton = nullptr;
    // Owns the numbers that m_MapPointers exposes as plain pointers, one map per clip.
    std::vector<std::vector<int32_t>> m_Maps;
    std::vector<const int32_t*> m_MapPointers;
};
} // namespace

// The caller owns the result. Null means that the animator has no transform, no controller or no
// bindings yet, that no set was given, or that the bindings found no usable values.
AnimatorBindings* CreateSceneAnimatorBindings(Animator& animator, const kinetra::AnimationSet* set)
{
    Transform* root = animator.GetTransformPtr();
    RuntimeAnimatorController* controller = animator.GetRuntimeAnimatorController();
    kinetra::AnimationSetBindings* clipSet = controller != nullptr ? controller->GetAnimationSetBindings() : nullptr;
    // The set must be the very one the controller's bindings were built for. The curve maps are
    // indexed by its clips, so a set left from before a rebuild would not match them.
    if (root == nullptr || clipSet == nullptr || set == nullptr || clipSet->animationSet != set)
        return nullptr;
    auto* bindings = new SceneAnimatorBindings(*clipSet, *root, animator.GetAvatarConstant(), controller->GetAsset(),
                                               animator.GetHasTransformHierarchy(),
                                               animator.GetAllowConstantClipSamplingOptimization());
    if (!bindings->IsUsable())
    {
        delete bindings;
        return nullptr;
    }
    return bindings;
}
