/*
 * Binds the transform, float and reference curves of a clip set to scene objects, and copies
 * evaluated values onto them. Creation resolves each binding's path hash, optionally trims
 * trailing constant transform values, builds the evaluation data, then seeds it from the scene or
 * the avatar's default pose. A transform value has no stored index: it is the count of earlier
 * bindings of the same kind, so every loop over them must count unusable bindings too. Float and
 * reference records use their array position as value index. Targets are watched until the record
 * is destroyed, so that dead objects drop out of later writes.
 */
#include "Runtime/Animation/AnimatorValueBindings.h"

#include <cmath>
#include <vector>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorSkeletonBindings.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Skeleton.h"
#include "Runtime/Kinetra/ValueArray.h"

namespace
{
// A single bound target of this class sends all transform writes of the record through the
// deferred setters.
constexpr int kRectTransformClassID = 224;
// The awake mode that tells an object its fields were written by the animation.
constexpr AwakeFromLoadMode kAnimatedFieldsAwake = AwakeFromLoadMode(16);

// The numbers matter: they are compared with the attribute in a binding, stored as the bound type
// of transform records, and reduced by one to pick a counter. They must stay contiguous from 1 to
// 3 for the range checks and the three-element arrays to hold.
enum TransformAttribute : uint32_t
{
    kPositionAttribute = 1,
    kRotationAttribute = 2,
    kScaleAttribute = 3,
};

// The flattened hierarchy in depth-first order. Positions in this list are what the found vectors
// store, so the list must not be reordered once paths have been resolved.
typedef std::vector<TransformPathEntry> PathList;

const kinetra::Skeleton* ValueSkeletonOf(const kinetra::AvatarConstant* avatar)
{
    return avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
}

const kinetra::SkeletonPose* ValueDefaultPoseOf(const kinetra::AvatarConstant* avatar)
{
    return avatar != nullptr ? avatar->m_DefaultPose.Get() : nullptr;
}

// Returns the first match, so among siblings with equal names the earlier child is the one that
// gets animated. -1 means that the path does not exist below the root.
int32_t FindPath(const PathList& list, uint32_t path)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].pathHash == path)
            return int32_t(i);
    return -1;
}

// Resets whole records, which is fine for floats and references: their value index is the array
// position, so an emptied record does not shift its neighbours.
void ClearRecordsOf(GenericBoundValue* records, uint32_t count, Object* object)
{
    for (uint32_t i = 0; i < count; ++i)
        if (records[i].targetObject == object)
            records[i] = GenericBoundValue();
}

// Runs while a bound object is being destroyed. One object can be the target of many records, for
// instance a transform with position, rotation and scale curves, so no loop stops at the first
// match.
void OnBoundObjectEvent(void* userData, Object* object, int eventKind)
{
    if (eventKind != kWillDestroyEvent)
        return;
    AnimatorValueBindings* bindings = static_cast<AnimatorValueBindings*>(userData);
    // Transform records keep their kind: the value index of every later record of that kind counts it.
    for (uint32_t i = 0; i < bindings->transformCount; ++i)
        if (bindings->transforms[i].targetObject == object)
            bindings->transforms[i].targetObject = nullptr;
    ClearRecordsOf(bindings->floats, bindings->floatCount, object);
    ClearRecordsOf(bindings->references, bindings->referenceCount, object);
}

// Keeps watching and unwatching symmetric: both visit the same three arrays, so no target can be
// registered by one pass and missed by the other.
void ForEachRecord(AnimatorValueBindings& bindings, void (*visit)(GenericBoundValue&, AnimatorValueBindings&))
{
    for (uint32_t i = 0; i < bindings.transformCount; ++i)
        visit(bindings.transforms[i], bindings);
    for (uint32_t i = 0; i < bindings.floatCount; ++i)
        visit(bindings.floats[i], bindings);
    for (uint32_t i = 0; i < bindings.referenceCount; ++i)
        visit(bindings.references[i], bindings);
}

// Several records often share a target. The HasEvent test keeps that to one registration for each
// pair of object and binding record.
void WatchRecord(GenericBoundValue& record, AnimatorValueBindings& bindings)
{
    if (record.targetObject != nullptr && !record.targetObject->HasEvent(OnBoundObjectEvent, &bindings))
        record.targetObject->AddEvent(OnBoundObjectEvent, &bindings);
}

void UnwatchRecord(GenericBoundValue& record, AnimatorValueBindings& bindings)
{
    if (record.targetObject != nullptr)
        record.targetObject->RemoveEvent(OnBoundObjectEvent, &bindings);
}

// The number of leading transform bindings to write: the animated ones, and
// every constant one up to the last whose value differs from the scene (by
// list) or the avatar's default pose.
uint32_t CountTransformValuesToWrite(const kinetra::AnimationSetBindings& set, const PathList& list,
                                     const std::vector<int32_t>& found, const kinetra::AvatarConstant* avatar,
                                     bool byList)
{
    // The result is the length of a prefix, not a number of differing values. With 5 bindings of
    // which 2 are animated, and only binding 3 differing, the result is 4: binding 2 is kept
    // although it matches, and binding 4 is dropped.
    uint32_t result = set.animatedTransformCount;
    // Offset into the default values, which are packed for the constant bindings alone and
    // therefore start at 0 with the first of them.
    uint32_t at = 0;
    const kinetra::SkeletonPose* pose = ValueDefaultPoseOf(avatar);
    for (uint32_t t = set.animatedTransformCount; t < set.transformBindingCount; ++t)
    {
        const kinetra::TransformBinding& binding = set.transformBindings[t];
        const uint32_t n = TransformBindingValueCount(binding.attribute);
        float current[4] = {0, 0, 0, 0};
        bool known = false;
        // The found vector is read only in list mode; the other caller passes an empty one, so the
        // order of these two tests matters.
        if (byList && found[t] != -1)
        {
            const Transform& transform = *list[size_t(found[t])].transform;
            const Vector3f& p =
                binding.attribute == kScaleAttribute ? transform.GetLocalScale() : transform.GetLocalPosition();
            const Quaternionf& q = transform.GetLocalRotation();
            if (binding.attribute == kRotationAttribute)
                current[0] = q.x, current[1] = q.y, current[2] = q.z, current[3] = q.w;
            else
                current[0] = p.x, current[1] = p.y, current[2] = p.z;
            known = true;
        }
        else if (!byList && pose != nullptr && pose->m_X.Get() != nullptr)
        {
            // Without a full hierarchy the default pose stands in for the scene as the state a
            // constant value is compared with.
            const int32_t node = kinetra::SkeletonFindNode(ValueSkeletonOf(avatar), binding.path);
            if (node >= 0 && uint32_t(node) < pose->m_Count)
            {
                const kinetra::xform& x = pose->m_X.Get()[node];
                const kinetra::float4& row =
                    binding.attribute == kRotationAttribute ? x.q : (binding.attribute == kScaleAttribute ? x.s : x.t);
                current[0] = row.x, current[1] = row.y, current[2] = row.z, current[3] = row.w;
                known = true;
            }
        }
        // A binding with no known current value never extends the prefix. Components are compared
        // one by one, so a rotation stored with all signs flipped counts as different and is
        // written.
        for (uint32_t k = 0; known && k < n && at + k < set.defaultValueCount; ++k)
            if (std::fabs(current[k] - set.defaultValues[at + k]) >= kConstantValueTolerance)
            {
                result = t + 1;
                break;
            }
        // Advances for unknown bindings as well, otherwise all later comparisons would read
        // another binding's defaults.
        at += n;
    }
    return result;
}

// Copies at most as many entries as the source has: asking for 12 from a source of 9 gives 9, and
// a null source gives an empty constant. The copy belongs to the evaluation data and is freed with
// it.
kinetra::ValueArrayConstant* CopyValueArrayConstantPrefix(const kinetra::ValueArrayConstant* source, uint32_t count,
                                                          kinetra::memory::Allocator& allocator)
{
    const uint32_t available = source != nullptr ? source->m_Count : 0;
    const uint32_t n = count < available ? count : available;
    kinetra::ValueArrayConstant* copy = kinetra::CreateValueArrayConstant(kinetra::kLastType, n, allocator);
    // Entries are copied only if the new constant reports the full size, so a short allocation is
    // not written past its end.
    if (copy != nullptr && copy->m_Count == n)
        for (uint32_t i = 0; i < n; ++i)
            copy->m_ValueArray.Get()[i] = source->m_ValueArray.Get()[i];
    return copy;
}

// The avatar, controller and clip set are only referenced and must outlive the result; the value
// constant, the values and the two arrays are allocated here and owned by it. A failed array
// allocation leaves its count at 0, so loops over that count do nothing.
AnimatorEvaluationData* CreateAnimatorEvaluationData(const kinetra::ControllerConstant* controller,
                                                     const kinetra::AnimationSet* clipBindings, uint32_t count,
                                                     const kinetra::AvatarConstant* avatar,
                                                     kinetra::memory::Allocator& allocator)
{
    AnimatorEvaluationData* data = kinetra::memory::NewRecord<AnimatorEvaluationData>(allocator);
    if (data == nullptr)
        return nullptr;
    data->avatar = avatar;
    data->controller = controller;
    data->clipBindings = clipBindings;
    data->valueConstant = CopyValueArrayConstantPrefix(
        clipBindings != nullptr ? clipBindings->m_DynamicFullValuesConstant : nullptr, count, allocator);
    // The value array takes its layout from the trimmed constant, which therefore has to be
    // created first.
    data->values = kinetra::CreateValueArray(data->valueConstant, allocator);
    const kinetra::Skeleton* skeleton = ValueSkeletonOf(avatar);
    if (skeleton != nullptr && skeleton->m_Count != 0)
    {
        data->nodeValueIndices = kinetra::memory::NewArray<kinetra::SkeletonTQSMap>(allocator, skeleton->m_Count);
        data->nodeCount = data->nodeValueIndices != nullptr ? skeleton->m_Count : 0;
    }
    const uint32_t layers = controller != nullptr ? controller->m_LayerCount : 0;
    data->layerMovesRoot = kinetra::memory::NewArray<bool>(allocator, layers, 1);
    data->layerCount = data->layerMovesRoot != nullptr ? layers : 0;
    // The path hash to look for in the layer masks. It is the root motion bone's id when the
    // avatar has a valid one; otherwise it stays 0, the hash of the animator's own root.
    uint32_t rootID = 0;
    if (avatar != nullptr && skeleton != nullptr && avatar->m_RootMotionBoneIndex >= 0 &&
        uint32_t(avatar->m_RootMotionBoneIndex) < skeleton->m_Count && skeleton->m_ID.Get() != nullptr)
        rootID = skeleton->m_ID.Get()[avatar->m_RootMotionBoneIndex];
    for (uint32_t l = 0; l < data->layerCount; ++l)
    {
        const kinetra::LayerConstant* layer =
            kinetra::ConstantAt(controller->m_LayerArray, controller->m_LayerCount, l);
        const kinetra::SkeletonMask* mask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
        const kinetra::SkeletonMaskElement* elements = mask != nullptr ? mask->m_Data.Get() : nullptr;
        // The first mask element with that hash decides: a weight of 0 stops the layer from moving
        // the root, and a weight of 0.5 lets it. A layer without a mask or a matching element
        // keeps the value its flag was allocated with.
        for (uint32_t i = 0; elements != nullptr && i < mask->m_Count; ++i)
            if (elements[i].m_PathHash == rootID)
            {
                data->layerMovesRoot[l] = elements[i].m_Weight > 0.0f;
                break;
            }
    }
    return data;
}

// Frees what the create function allocated and accepts null, as creation may have failed. The
// avatar, controller and clip set are borrowed and stay untouched.
void DestroyAnimatorEvaluationData(AnimatorEvaluationData* data, kinetra::memory::Allocator& allocator)
{
    if (data == nullptr)
        return;
    kinetra::DestroyValueArray(data->values, allocator);
    kinetra::DestroyValueArrayConstant(data->valueConstant, allocator);
    if (data->nodeValueIndices != nullptr)
        allocator.Deallocate(data->nodeValueIndices);
    if (data->layerMovesRoot != nullptr)
        allocator.Deallocate(data->layerMovesRoot);
    allocator.Deallocate(data);
}

// Records for each skeleton node where its position, rotation and scale lie in the value arrays.
// Bindings at or beyond the count were trimmed and get no index.
void AssignSkeletonValueIndices(const kinetra::AnimationSetBindings& set, const kinetra::AvatarConstant* avatar,
                                uint32_t count, const std::vector<int32_t>* found, const PathList& list,
                                AnimatorEvaluationData& data)
{
    const kinetra::Skeleton* skeleton = ValueSkeletonOf(avatar);
    if (skeleton == nullptr || data.nodeValueIndices == nullptr)
        return;
    // One counter per kind, starting at -1 because it is raised before use. Position, rotation,
    // position yields the indices 0, 0 and 1.
    int32_t running[3] = {-1, -1, -1};
    for (uint32_t t = 0; t < count && t < set.transformBindingCount; ++t)
    {
        const kinetra::TransformBinding& binding = set.transformBindings[t];
        if (binding.attribute < kPositionAttribute || binding.attribute > kScaleAttribute)
            continue;
        // Counted before the node is looked up: a binding without a node still occupies a row, and
        // skipping it would shift every later index of its kind.
        const int32_t index = ++running[binding.attribute - 1];
        int32_t node = -1;
        // With a scene list the node was already found while collecting paths; without one the
        // binding's path is searched in the skeleton directly.
        if (found != nullptr)
            node = (*found)[t] != -1 ? list[size_t((*found)[t])].nodeIndex : -1;
        else
            node = kinetra::SkeletonFindNode(skeleton, binding.path);
        if (node < 0 || uint32_t(node) >= data.nodeCount)
            continue;
        kinetra::SkeletonTQSMap& slot = data.nodeValueIndices[node];
        (binding.attribute == kPositionAttribute
             ? slot.m_TIndex
             : (binding.attribute == kRotationAttribute ? slot.m_QIndex : slot.m_SIndex)) = index;
    }
}

// Widens a vector to the four-component row of the value arrays; the fourth component is not used
// for positions and scales.
kinetra::float4 RowOf(const Vector3f& v)
{
    return {v.x, v.y, v.z, 0.0f};
}

// Parameters driven by a curve start from their defaults.
void CopyParameterDefaults(const kinetra::ControllerConstant* controller, const kinetra::AnimationSet* set,
                           kinetra::ValueArray& values)
{
    const kinetra::ValueArrayConstant* parameters = controller != nullptr ? controller->m_Values.Get() : nullptr;
    const kinetra::ValueArray* defaults = controller != nullptr ? controller->m_DefaultValues.Get() : nullptr;
    if (parameters == nullptr || defaults == nullptr || set == nullptr || set->m_ParameterCurveIndices == nullptr)
        return;
    // Goes through two indices: parameter p names its target curve and, separately, its slot among
    // the defaults. A float parameter with target 5 and index 1 copies default float 1 into value
    // 5. Parameters of other types, and those without a curve (negative target), are skipped.
    for (uint32_t p = 0; p < set->m_ParameterCount && p < parameters->m_Count; ++p)
    {
        const int32_t target = set->m_ParameterCurveIndices[p];
        const kinetra::ValueConstant& parameter = parameters->m_ValueArray.Get()[p];
        if (target < 0 || uint32_t(target) >= values.m_FloatCount || parameter.m_Type != kinetra::kFloatType ||
            parameter.m_Index >= defaults->m_FloatCount)
            continue;
        values.m_FloatValues.Get()[target] = defaults->m_FloatValues.Get()[parameter.m_Index];
    }
}

// Gives every bound value a starting point, so that a value no clip writes keeps the current
// state. The evaluation data must exist, and for the default-pose branch the skeleton value
// indices must already be assigned.
void InitAnimatorValues(AnimatorValueBindings& bindings, const kinetra::AvatarConstant* avatar, bool byScene)
{
    AnimatorEvaluationData& data = *bindings.evaluation;
    kinetra::ValueArray* values = data.values;
    if (values == nullptr)
        return;
    if (byScene)
    {
        uint32_t running[3] = {0, 0, 0};
        for (uint32_t i = 0; i < bindings.transformCount; ++i)
        {
            const GenericBoundValue& record = bindings.transforms[i];
            const uint32_t kind = uint32_t(record.boundType);
            if (kind < kPositionAttribute || kind > kScaleAttribute)
                continue;
            // Raised even if the transform is gone or was never found, so that the index matches
            // the row used when values are applied.
            const uint32_t index = running[kind - 1]++;
            const Transform* transform = static_cast<const Transform*>(record.targetObject);
            if (transform == nullptr)
                continue;
            if (kind == kPositionAttribute && index < values->m_PositionCount)
                values->m_PositionValues.Get()[index] = RowOf(transform->GetLocalPosition());
            else if (kind == kScaleAttribute && index < values->m_ScaleCount)
                values->m_ScaleValues.Get()[index] = RowOf(transform->GetLocalScale());
            else if (kind == kRotationAttribute && index < values->m_QuaternionCount)
            {
                const Quaternionf& q = transform->GetLocalRotation();
                values->m_QuaternionValues.Get()[index] = {q.x, q.y, q.z, q.w};
            }
        }
    }
    else if (const kinetra::SkeletonPose* pose = ValueDefaultPoseOf(avatar))
    {
        // The node count is 0 whenever the index array could not be allocated, so this loop never
        // reads a null array. A negative slot means that the node has no value of that kind.
        for (uint32_t node = 0; node < data.nodeCount && node < pose->m_Count && pose->m_X.Get() != nullptr; ++node)
        {
            const kinetra::SkeletonTQSMap& slot = data.nodeValueIndices[node];
            const kinetra::xform& x = pose->m_X.Get()[node];
            if (slot.m_TIndex >= 0 && uint32_t(slot.m_TIndex) < values->m_PositionCount)
                values->m_PositionValues.Get()[slot.m_TIndex] = x.t;
            if (slot.m_QIndex >= 0 && uint32_t(slot.m_QIndex) < values->m_QuaternionCount)
                values->m_QuaternionValues.Get()[slot.m_QIndex] = x.q;
            if (slot.m_SIndex >= 0 && uint32_t(slot.m_SIndex) < values->m_ScaleCount)
                values->m_ScaleValues.Get()[slot.m_SIndex] = x.s;
        }
    }
    // Record i and value i belong together. Unbound records are not read and keep the number the
    // value array was created with.
    for (uint32_t i = 0; i < bindings.floatCount && i < values->m_FloatCount; ++i)
        if (bindings.floats[i].boundType != kGenericUnbound)
            values->m_FloatValues.Get()[i] = GetBoundFloatValue(bindings.floats[i]);
    for (uint32_t i = 0; i < bindings.referenceCount && i < values->m_IntCount; ++i)
        if (bindings.references[i].boundType != kGenericUnbound)
            values->m_IntValues.Get()[i] = GetBoundReferenceValue(bindings.references[i]);
    // Comes last on purpose: where a parameter's target is also a bound float, the controller's
    // default replaces the number read from the scene.
    CopyParameterDefaults(data.controller, data.clipBindings, *values);
}

// Each count is set only if its array was allocated, so a partly failed allocation leaves a usable
// record with fewer entries. Passing 0 transforms is the normal case for an optimised hierarchy.
AnimatorValueBindings* AllocateRecords(const kinetra::AnimationSetBindings& set, uint32_t transformCount,
                                       kinetra::memory::Allocator& allocator)
{
    AnimatorValueBindings* bindings = kinetra::memory::NewRecord<AnimatorValueBindings>(allocator);
    if (bindings == nullptr)
        return nullptr;
    bindings->transforms = kinetra::memory::NewArray<GenericBoundValue>(allocator, transformCount);
    bindings->transformCount = bindings->transforms != nullptr ? transformCount : 0;
    bindings->floats = kinetra::memory::NewArray<GenericBoundValue>(allocator, set.floatBindingCount);
    bindings->floatCount = bindings->floats != nullptr ? set.floatBindingCount : 0;
    bindings->references = kinetra::memory::NewArray<GenericBoundValue>(allocator, set.referenceBindingCount);
    bindings->referenceCount = bindings->references != nullptr ? set.referenceBindingCount : 0;
    return bindings;
}

uint32_t EvaluationValueCount(const kinetra::AnimationSetBindings& set, uint32_t transformsWritten)
{
    const kinetra::ValueArrayConstant* full =
        set.animationSet != nullptr ? set.animationSet->m_DynamicFullValuesConstant : nullptr;
    const uint32_t entries = full != nullptr ? full->m_Count : 0;
    // The subtraction is guarded because the counts are unsigned: fewer entries than transform
    // bindings would otherwise wrap to a huge number.
    return transformsWritten + (entries >= set.transformBindingCount ? entries - set.transformBindingCount : 0);
}

Quaternionf RotationOf(const kinetra::float4& row)
{
    return NormalizedRotation(row.x, row.y, row.z, row.w);
}

// Writes one component and leaves the other two as they are. Callers filter the kind to 1 to 3
// beforehand, since the last branch of both halves treats everything else as scale.
void WriteTransformValue(Transform& transform, uint32_t kind, const kinetra::float4& row, bool throughChecks)
{
    if (throughChecks)
    {
        // Layout-driven transforms: unchanged values leave no pending change.
        if (kind == kPositionAttribute)
            transform.SetLocalPositionDeferred(Vector3f(row.x, row.y, row.z));
        else if (kind == kRotationAttribute)
            transform.SetLocalRotationDeferred(RotationOf(row));
        else
            transform.SetLocalScaleDeferred(Vector3f(row.x, row.y, row.z));
        return;
    }
    if (kind == kPositionAttribute)
    {
        // The setter takes all three components, so the current rotation and scale are passed back
        // unchanged.
        transform.SetLocalValuesInternal(Vector3f(row.x, row.y, row.z), transform.GetLocalRotation(),
                                         transform.GetLocalScale());
        transform.AddPendingChangeMask(kPositionChanged);
    }
    else if (kind == kRotationAttribute)
    {
        transform.SetLocalValuesInternal(transform.GetLocalPosition(), RotationOf(row), transform.GetLocalScale());
        int mask = kRotationChanged;
        // An odd number of negative scale axes makes a rotation count as a scale change too, as in
        // the skeleton pose writes.
        if ((transform.GetScaleKind() & kOddNegativeScaleTransform) != 0)
            mask |= kScaleChanged;
        transform.AddPendingChangeMask(mask);
    }
    else
    {
        // Stores the scale and updates the scale kind.
        transform.SetLocalValuesInternal(transform.GetLocalPosition(), transform.GetLocalRotation(),
                                         Vector3f(row.x, row.y, row.z));
        transform.AddPendingChangeMask(kScaleChanged);
    }
}

// Returns a pointer into the value array, valid as long as that array lives, or null when the row
// does not exist. Callers must test it, because there can be more records than rows.
const kinetra::float4* ValueRow(const kinetra::ValueArray& values, uint32_t kind, uint32_t index)
{
    switch (kind)
    {
    case kPositionAttribute:
        return index < values.m_PositionCount ? &values.m_PositionValues.Get()[index] : nullptr;
    case kRotationAttribute:
        return index < values.m_QuaternionCount ? &values.m_QuaternionValues.Get()[index] : nullptr;
    case kScaleAttribute:
        return index < values.m_ScaleCount ? &values.m_ScaleValues.Get()[index] : nullptr;
    default:
        return nullptr;
    }
}

// The record of the index-th value of a kind among the transform records.
const GenericBoundValue* TransformRecordOfKind(const AnimatorValueBindings& bindings, uint32_t kind, int32_t index)
{
    int32_t running = 0;
    // The counter is raised only for records of the wanted kind, as the kind test comes first.
    // With the kinds 1, 2, 1 and a search for index 1 of kind 1, the first record counts as 0, the
    // second is passed over and the third is returned.
    for (uint32_t i = 0; i < bindings.transformCount; ++i)
        if (uint32_t(bindings.transforms[i].boundType) == kind && running++ == index)
            return &bindings.transforms[i];
    return nullptr;
}
} // namespace

// Builds the record for an animator whose transforms exist in the scene. The order of steps is
// fixed: paths are resolved before trimming, targets are bound before they are watched, and values
// are seeded once the records can be read.
AnimatorValueBindings* CreateAnimatorValueBindings(const kinetra::AnimationSetBindings& set, Transform& root,
                                                   const kinetra::AvatarConstant* avatar,
                                                   const kinetra::ControllerConstant* controller,
                                                   bool allowConstantOptimization,
                                                   kinetra::memory::Allocator& allocator)
{
    PathList list;
    CollectTransformsWithPathHash(root, kCRC32StartState, list, avatar, true);
    // One entry per binding, holding a position in the path list or -1. It is filled for every
    // binding, as trimming and node lookup both read it.
    std::vector<int32_t> found(set.transformBindingCount, -1);
    for (uint32_t t = 0; t < set.transformBindingCount; ++t)
        found[t] = FindPath(list, set.transformBindings[t].path);
    const uint32_t count = allowConstantOptimization ? CountTransformValuesToWrite(set, list, found, avatar, true)
                                                     : set.transformBindingCount;
    AnimatorValueBindings* bindings = AllocateRecords(set, count, allocator);
    if (bindings == nullptr)
        return nullptr;
    // True only when trimming was allowed and no constant value has to be written, so the record
    // holds just the animated transforms.
    bindings->allAnimated = allowConstantOptimization && count == set.animatedTransformCount;
    int32_t running[3] = {0, 0, 0};
    for (uint32_t i = 0; i < bindings->transformCount; ++i)
    {
        const kinetra::TransformBinding& binding = set.transformBindings[i];
        GenericBoundValue& record = bindings->transforms[i];
        record.boundType = int32_t(binding.attribute);
        const bool knownKind = binding.attribute >= kPositionAttribute && binding.attribute <= kScaleAttribute;
        // Taken before the target is tested, so bindings with a missing transform still use up an
        // index. An unknown attribute has no counter and gets -1.
        const int32_t index = knownKind ? running[binding.attribute - 1]++ : -1;
        Transform* target = found[i] != -1 ? list[size_t(found[i])].transform : nullptr;
        record.targetObject = target;
        if (target == nullptr || !knownKind)
            continue;
        // Stays 0 when no transform is bound; the sending function tests only for that, to avoid a
        // pointless notification.
        bindings->transformChangeMask |= binding.attribute == kScaleAttribute ? 11u : 3u;
        if (target->GetClassID() == kRectTransformClassID)
            bindings->hasRectTransform = true;
        // The root's indices are remembered so that its values can be written on their own, apart
        // from those of the other transforms. If two bindings address the same kind on the root,
        // the later index wins.
        if (target == &root)
            (binding.attribute == kPositionAttribute
                 ? bindings->rootPositionIndex
                 : (binding.attribute == kRotationAttribute ? bindings->rootRotationIndex : bindings->rootScaleIndex)) =
                index;
    }
    AnimationBindingCache& cache = GetAnimationBindingCache();
    for (uint32_t i = 0; i < bindings->floatCount; ++i)
    {
        // Starts from an empty record, so a path missing from the scene stays unbound and is
        // ignored when values are read or applied.
        bindings->floats[i] = GenericBoundValue();
        const int32_t at = FindPath(list, set.floatBindings[i].path);
        if (at != -1)
            BindGenericFloat(cache, set.floatBindings[i], *list[size_t(at)].transform, bindings->floats[i]);
    }
    for (uint32_t i = 0; i < bindings->referenceCount; ++i)
    {
        bindings->references[i] = GenericBoundValue();
        const int32_t at = FindPath(list, set.referenceBindings[i].path);
        if (at != -1)
            BindGenericReference(cache, set.referenceBindings[i], *list[size_t(at)].transform, bindings->references[i]);
    }
    // A failure here does not fail the whole call: the bindings are returned with null evaluation
    // data, and the steps that need it are skipped.
    bindings->evaluation =
        CreateAnimatorEvaluationData(controller, set.animationSet, EvaluationValueCount(set, count), avatar, allocator);
    if (bindings->evaluation != nullptr)
        AssignSkeletonValueIndices(set, avatar, count, &found, list, *bindings->evaluation);
    // Runs after all three arrays are filled, since it registers on the targets present at that
    // moment.
    ForEachRecord(*bindings, WatchRecord);
    if (bindings->evaluation != nullptr)
        InitAnimatorValues(*bindings, avatar, true);
    return bindings;
}

// Variant for an animator whose bones are not in the scene. It makes no transform records; floats
// and references bind only to transforms that the avatar's name list knows, and starting values
// come from the default pose.
AnimatorValueBindings* CreateAnimatorValueBindingsOptimized(const kinetra::AnimationSetBindings& set, Transform& root,
                                                            const kinetra::AvatarConstant* avatar,
                                                            const kinetra::ControllerConstant* controller,
                                                            bool allowConstantOptimization,
                                                            kinetra::memory::Allocator& allocator)
{
    PathList list;
    CollectTransformsWithPathHash(root, kCRC32StartState, list, avatar, false);
    const std::vector<int32_t> none;
    // Trimming still matters without transform records, because the count sizes the evaluation
    // data and limits which bindings get a node index.
    const uint32_t count = allowConstantOptimization ? CountTransformValuesToWrite(set, list, none, avatar, false)
                                                     : set.transformBindingCount;
    AnimatorValueBindings* bindings = AllocateRecords(set, 0, allocator);
    if (bindings == nullptr)
        return nullptr;
    bindings->allAnimated = allowConstantOptimization && count == set.animatedTransformCount;
    const kinetra::Skeleton* skeleton = ValueSkeletonOf(avatar);
    AnimationBindingCache& cache = GetAnimationBindingCache();
    // Links a path to a transform through the node number: the skeleton search gives a node, and
    // the scene entry with the same position in the name list is the match. This relies on the
    // name list and the skeleton using the same order.
    auto transformOfNode = [&](uint32_t path) -> Transform*
    {
        const int32_t node = kinetra::SkeletonFindNode(skeleton, path);
        // Without this test an unknown path would match the first scene entry that is itself
        // unknown, since both carry -1.
        if (node == -1)
            return nullptr;
        for (const TransformPathEntry& entry : list)
            if (entry.nodeIndex == node)
                return entry.transform;
        return nullptr;
    };
    for (uint32_t i = 0; i < bindings->floatCount; ++i)
        if (Transform* transform = transformOfNode(set.floatBindings[i].path))
            BindGenericFloat(cache, set.floatBindings[i], *transform, bindings->floats[i]);
    for (uint32_t i = 0; i < bindings->referenceCount; ++i)
        if (Transform* transform = transformOfNode(set.referenceBindings[i].path))
            BindGenericReference(cache, set.referenceBindings[i], *transform, bindings->references[i]);
    bindings->evaluation =
        CreateAnimatorEvaluationData(controller, set.animationSet, EvaluationValueCount(set, count), avatar, allocator);
    // Passing no found vector makes the function search the skeleton by path, as most bones have
    // no entry in the scene list.
    if (bindings->evaluation != nullptr)
        AssignSkeletonValueIndices(set, avatar, count, nullptr, list, *bindings->evaluation);
    ForEachRecord(*bindings, WatchRecord);
    if (bindings->evaluation != nullptr)
        InitAnimatorValues(*bindings, avatar, false);
    return bindings;
}

// Unwatching comes first, while the records still name their targets; an event left behind would
// later call back with a freed record. The evaluation data may be null.
void DestroyAnimatorValueBindings(AnimatorValueBindings* bindings, kinetra::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    ForEachRecord(*bindings, UnwatchRecord);
    DestroyAnimatorEvaluationData(bindings->evaluation, allocator);
    for (void* records : {static_cast<void*>(bindings->transforms), static_cast<void*>(bindings->floats),
                          static_cast<void*>(bindings->references)})
        if (records != nullptr)
            allocator.Deallocate(records);
    allocator.Deallocate(bindings);
}

// Writes the values and tells each changed object once per run of neighbouring records. If the
// changed targets are A, A, B, A, the calls go to A, B and A, so grouping bindings by object keeps
// notifications low.
void ApplyFloatValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values)
{
    Object* lastChanged = nullptr;
    const float* floats = values.m_FloatValues.Get();
    for (uint32_t i = 0; floats != nullptr && i < bindings.floatCount && i < values.m_FloatCount; ++i)
    {
        const GenericBoundValue& record = bindings.floats[i];
        // A setter that returns false leaves the object out of the notification, so an object with
        // no reported change is not woken.
        if (record.boundType == kGenericUnbound || !SetBoundFloatValue(record, floats[i]))
            continue;
        if (record.targetObject != lastChanged)
        {
            if (lastChanged != nullptr)
                lastChanged->AwakeAfterLoad(kAnimatedFieldsAwake);
            lastChanged = record.targetObject;
        }
    }
    // The loop notifies an object only when the next one starts, so the last one is still waiting
    // here.
    if (lastChanged != nullptr)
        lastChanged->AwakeAfterLoad(kAnimatedFieldsAwake);
}

// Works like the float version, with notifications per run of equal targets, but reads the integer
// values, which carry the references.
void ApplyReferenceValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values)
{
    Object* lastChanged = nullptr;
    const int32_t* ints = values.m_IntValues.Get();
    for (uint32_t i = 0; ints != nullptr && i < bindings.referenceCount && i < values.m_IntCount; ++i)
    {
        const GenericBoundValue& record = bindings.references[i];
        if (record.boundType == kGenericUnbound || !SetBoundReferenceValue(record, ints[i]))
            continue;
        if (record.targetObject != lastChanged)
        {
            if (lastChanged != nullptr)
                lastChanged->AwakeAfterLoad(kAnimatedFieldsAwake);
            lastChanged = record.targetObject;
        }
    }
    if (lastChanged != nullptr)
        lastChanged->AwakeAfterLoad(kAnimatedFieldsAwake);
}

// Writes every bound transform except the one to skip, which lets the root be handled separately.
// Changes are left pending and still have to be sent.
void ApplyTransformValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values, Transform* skip)
{
    uint32_t running[3] = {0, 0, 0};
    for (uint32_t i = 0; i < bindings.transformCount; ++i)
    {
        const GenericBoundValue& record = bindings.transforms[i];
        const uint32_t kind = uint32_t(record.boundType);
        if (kind < kPositionAttribute || kind > kScaleAttribute)
            continue;
        // Counted before any test that can skip the record. If the skipped root owns position 0,
        // the next transform's position must still read row 1.
        const uint32_t index = running[kind - 1]++;
        Transform* target = static_cast<Transform*>(record.targetObject);
        const kinetra::float4* row = ValueRow(values, kind, index);
        if (target == nullptr || target == skip || row == nullptr)
            continue;
        WriteTransformValue(*target, kind, *row, bindings.hasRectTransform);
    }
}

// -1 marks a kind that no binding drives on the root; a single driven kind is enough.
bool HasRootTransformValues(const AnimatorValueBindings& bindings)
{
    return bindings.rootPositionIndex != -1 || bindings.rootRotationIndex != -1 || bindings.rootScaleIndex != -1;
}

// Writes the root's position, rotation and scale in that order, each only if a binding exists for
// it, and then sends the changes itself.
void ApplyRootTransformValues(const AnimatorValueBindings& bindings, const kinetra::ValueArray& values, Transform& root)
{
    const int32_t indices[3] = {bindings.rootPositionIndex, bindings.rootRotationIndex, bindings.rootScaleIndex};
    for (uint32_t kind = kPositionAttribute; kind <= kScaleAttribute; ++kind)
    {
        const int32_t index = indices[kind - 1];
        if (index == -1)
            continue;
        // The root's record may have been cleared when the root was destroyed.
        const GenericBoundValue* record = TransformRecordOfKind(bindings, kind, index);
        const kinetra::float4* row = ValueRow(values, kind, uint32_t(index));
        // Comparing the target with the given root also rejects a record emptied by destruction,
        // whose target is null.
        if (record != nullptr && record->targetObject == &root && row != nullptr)
            WriteTransformValue(root, kind, *row, bindings.hasRectTransform);
    }
    root.SendPendingChanges();
}

// Sends pending changes with one call on the root, if either record can have left some. The masks
// were set at creation, so this tells whether anything is bound, not whether a value changed.
// Exposed transforms do not set a mask, as they are written through the world-space setter.
void SendAnimatorTransformChanges(Transform& root, const AnimatorValueBindings* bindings,
                                  const AnimatorSkeletonBindings* skeletonBindings)
{
    if ((bindings != nullptr && bindings->transformChangeMask != 0) ||
        (skeletonBindings != nullptr && skeletonBindings->changeMask != 0))
        root.SendPendingChanges();
}
