/*
 * Merges the curves of a controller's clips into one set of values and records, per clip, which
 * curve feeds which value. GatherClipBindings first collects the union of all bindings in a sorted
 * map and sorts out the transform values that are the same constant in every clip having them.
 * CreateClipSetBindings then numbers the values by kind, animated before constant, and writes clip
 * tables, value entries, layer masks and parameter links from that numbering. Constant transforms
 * are kept as default values, so clips need not evaluate trailing curves that only repeat them.
 * All results come from the caller's allocator, and DestroyClipSetBindings gives them back to it.
 */
#include "Runtime/Animation/AnimationSetBindings.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Kinetra/AnimationSet.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Kinetra/Crc32.h"

namespace
{
constexpr uint16_t kTransformClass = 4;
constexpr uint16_t kAnimatorClass = 95;
constexpr uint32_t kFurtherMemberValue = 4;

// A node only moves forward, from new to constant to animated. Once animated it stays so, whatever
// later clips hold.
enum BuildState
{
    kStateNew = 0,
    kStateConstant = 2,
    kStateAnimated = 3,
};

// One value of the union. Kind and index give its place among the values of its kind, count is the
// number of curves it takes in a clip, and values holds the shared constant, at most a rotation's
// four floats.
struct BindingNode
{
    uint32_t kind = kClipSetNoValue;
    int32_t index = -1;
    uint32_t count = 1;
    int state = kStateNew;
    float values[4] = {0, 0, 0, 0};
};

// Transform bindings first (attribute, then path); the others by class,
// reference flag, custom type, path, script and attribute.
struct BindingOrder
{
    // Bindings that compare equal share one value. For two transform bindings only attribute and
    // path decide; their other fields are ignored.
    bool operator()(const GenericBinding& a, const GenericBinding& b) const
    {
        if (a.classID == kTransformClass && b.classID == kTransformClass)
        {
            if (a.attribute != b.attribute)
                return a.attribute < b.attribute;
            return a.path < b.path;
        }
        // Two transforms were settled above, so -1 only places a transform ahead of every other
        // class, including class 0.
        const int classA = a.classID == kTransformClass ? -1 : int(a.classID);
        const int classB = b.classID == kTransformClass ? -1 : int(b.classID);
        if (classA != classB)
            return classA < classB;
        if (a.isPPtrCurve != b.isPPtrCurve)
            return a.isPPtrCurve < b.isPPtrCurve;
        if (a.customType != b.customType)
            return a.customType < b.customType;
        if (a.path != b.path)
            return a.path < b.path;
        if (a.script != b.script)
            return a.script < b.script;
        return a.attribute < b.attribute;
    }
};

// A map also keeps the addresses of its keys and nodes stable, which the order list of
// CreateClipSetBindings relies on.
typedef std::map<GenericBinding, BindingNode, BindingOrder> BindingMap;

bool IsTransformBinding(const GenericBinding& binding)
{
    return binding.classID == kTransformClass;
}

uint32_t ValueCountOf(const GenericBinding& binding)
{
    return IsTransformBinding(binding) ? TransformBindingValueCount(binding.attribute) : 1;
}

// Stays empty for a clip that is null or has no muscle clip; a null muscle is the sign to skip it.
struct ClipSource
{
    AnimationClip* clip = nullptr;
    const kinetra::ClipMuscleConstant* muscle = nullptr;
};

// Walks one clip's bindings into the union, noting which transform values are
// the same constant in every clip that has them.
void GatherClipBindings(const ClipSource& source, BindingMap& map)
{
    const kinetra::Clip* clip = source.muscle->m_Clip.Get();
    // A clip numbers its curves streamed first, then dense, then constant. With 5 streamed and 2
    // dense curves, a position starting at curve 7 reads constants 0 to 2. The sums are 64-bit so
    // that large counts cannot wrap around.
    const uint64_t sampled =
        clip != nullptr ? uint64_t(clip->m_StreamedClip.curveCount) + clip->m_DenseClip.m_CurveCount : 0;
    const float* constants = clip != nullptr ? clip->m_ConstantClip.data.Get() : nullptr;
    const uint64_t constantCount = clip != nullptr && constants != nullptr ? clip->m_ConstantClip.dataSize : 0;
    uint64_t running = 0;
    for (const GenericBinding& binding : source.clip->GetBindingConstant().genericBindings)
    {
        const uint32_t n = ValueCountOf(binding);
        BindingNode& node = map[binding];
        // Constant curves past the clip's constant data are taken as animated rather than read.
        const bool constant =
            IsTransformBinding(binding) && running >= sampled && running - sampled + n <= constantCount;
        // One clip that samples the value is enough to make it animated for the whole set.
        // Constants are compared byte by byte, so 0.0 and -0.0 count as different.
        if (!constant)
            node.state = kStateAnimated;
        else if (node.state == kStateNew)
        {
            node.state = kStateConstant;
            std::memcpy(node.values, constants + (running - sampled), n * sizeof(float));
        }
        else if (node.state == kStateConstant &&
                 std::memcmp(node.values, constants + (running - sampled), n * sizeof(float)) != 0)
            node.state = kStateAnimated;
        // Advances for every binding, also those that will drive nothing; otherwise all later
        // bindings of the clip would be matched to the wrong curves.
        running += n;
    }
}

// The copy belongs to the allocator and is aligned to at least 4 bytes. Null is returned when the
// allocation fails, which callers have to expect.
template <class T>
T* CopyToAllocator(const std::vector<T>& source, kinetra::memory::Allocator& allocator)
{
    T* copy = kinetra::memory::NewArray<T>(allocator, source.size(), alignof(T) < 4 ? 4 : alignof(T));
    if (copy != nullptr)
        std::copy(source.begin(), source.end(), copy);
    return copy;
}

// Null means that the mask has no flag for this entry, because its kind is unknown or its index
// lies past that kind's count.
bool* MaskSlot(kinetra::ValueArrayMask& mask, uint32_t type, uint32_t index)
{
    switch (type)
    {
    case kClipSetFloat:
        return index < mask.m_FloatCount ? &mask.m_FloatValues.Get()[index] : nullptr;
    case kClipSetReference:
        return index < mask.m_IntCount ? &mask.m_IntValues.Get()[index] : nullptr;
    case kClipSetPosition:
        return index < mask.m_PositionCount ? &mask.m_PositionValues.Get()[index] : nullptr;
    case kClipSetRotation:
        return index < mask.m_QuaternionCount ? &mask.m_QuaternionValues.Get()[index] : nullptr;
    case kClipSetScale:
        return index < mask.m_ScaleCount ? &mask.m_ScaleValues.Get()[index] : nullptr;
    default:
        return nullptr;
    }
}

// Without a mask, or with an empty one, everything is enabled, and floats are not masked at all.
// Other entries need an element with their ID and a weight above zero; for transforms that ID is
// the path.
bool LayerEnables(const kinetra::SkeletonMask* mask, const kinetra::ValueConstant& entry)
{
    if (mask == nullptr || mask->m_Count == 0 || entry.m_Type == kClipSetFloat)
        return true;
    const kinetra::SkeletonMaskElement* elements = mask->m_Data.Get();
    for (uint32_t i = 0; elements != nullptr && i < mask->m_Count; ++i)
        if (elements[i].m_PathHash == entry.m_ID && elements[i].m_Weight > 0.0f)
            return true;
    return false;
}

// Reads the set's value constant, so it must run after that has been stored in the set.
void FillLayerMasks(const kinetra::ControllerConstant& controller, kinetra::AnimationSet& set,
                    kinetra::memory::Allocator& allocator)
{
    const kinetra::ValueArrayConstant* values = set.m_DynamicFullValuesConstant;
    for (uint32_t l = 0; set.m_DynamicValuesMaskArray != nullptr && l < set.m_LayerCount; ++l)
    {
        kinetra::ValueArrayMask* mask = kinetra::CreateValueArrayMask(values, allocator);
        set.m_DynamicValuesMaskArray[l] = mask;
        const kinetra::LayerConstant* layer = kinetra::ConstantAt(controller.m_LayerArray, controller.m_LayerCount, l);
        const kinetra::SkeletonMask* skeletonMask = layer != nullptr ? layer->m_SkeletonMask.Get() : nullptr;
        for (uint32_t i = 0; mask != nullptr && values != nullptr && i < values->m_Count; ++i)
        {
            const kinetra::ValueConstant& entry = values->m_ValueArray.Get()[i];
            if (bool* flag = MaskSlot(*mask, entry.m_Type, entry.m_Index))
                *flag = LayerEnables(skeletonMask, entry);
        }
    }
}
} // namespace

// Such a binding still takes one curve in its clip, but gets no place among the set's values.
bool IsAnimatorType8Binding(const GenericBinding& binding)
{
    return binding.classID == kAnimatorClass && binding.customType == 8;
}

// Rotations (2) take four curves, positions (1) and scales (3) three. Any other attribute counts
// as one, which keeps the running curve positions going even though it drives no value.
uint32_t TransformBindingValueCount(uint32_t attribute)
{
    if (attribute == 2)
        return 4;
    return attribute == 1 || attribute == 3 ? 3 : 1;
}

// Returns null without a controller or when the record cannot be allocated; if only the animation
// set fails, the record comes back without the rest. The set points at the clips' own muscle data
// instead of copying it, so the clips must outlive the result.
ClipSetBindings* CreateClipSetBindings(const kinetra::ControllerConstant* controller,
                                       const std::vector<PPtr<AnimationClip>>& clips,
                                       kinetra::memory::Allocator& allocator)
{
    if (controller == nullptr)
        return nullptr;
    ClipSetBindings* bindings = kinetra::memory::NewRecord<ClipSetBindings>(allocator);
    if (bindings == nullptr)
        return nullptr;
    const uint32_t clipCount = uint32_t(clips.size());
    kinetra::AnimationSet* set = kinetra::CreateAnimationSet(controller, clipCount, allocator);
    bindings->animationSet = set;
    if (set == nullptr)
        return bindings;
    set->m_FurtherIndex = int32_t(kFurtherMemberValue);
    bindings->clipCount = clipCount;
    bindings->referenceMappings = kinetra::memory::NewArray<kinetra::ClipReferenceMapping>(allocator, clipCount);

    std::vector<ClipSource> sources(clipCount);
    for (uint32_t i = 0; i < clipCount; ++i)
    {
        // A clip that is null keeps its slot, so the same index means the same clip in clips,
        // sources, m_ClipConstant and referenceMappings.
        AnimationClip* clip = clips[i].IsNull() ? nullptr : clips[i].Resolve();
        const kinetra::ClipMuscleConstant* muscle = clip != nullptr ? clip->GetMuscleClip() : nullptr;
        if (set->m_ClipConstant != nullptr)
        {
            set->m_ClipConstant[i].m_Clip = muscle;
            set->m_ClipConstant[i].m_ClipIndex = int32_t(i);
        }
        if (clip != nullptr && bindings->referenceMappings != nullptr)
        {
            const DynamicArray<PPtr<Object>>& mapping = clip->GetBindingConstant().pptrCurveMapping;
            std::vector<int32_t> ids;
            for (const PPtr<Object>& target : mapping)
                ids.push_back(target.GetInstanceID());
            bindings->referenceMappings[i].instanceIDs = CopyToAllocator(ids, allocator);
            // Follows the copy, so a failed allocation reads as an empty mapping.
            bindings->referenceMappings[i].count =
                bindings->referenceMappings[i].instanceIDs != nullptr ? uint32_t(ids.size()) : 0;
        }
        if (muscle != nullptr)
            sources[i] = ClipSource{clip, muscle};
    }

    // All clips must be gathered before anything is numbered, since the last one can still turn a
    // constant value into an animated one.
    BindingMap map;
    for (const ClipSource& source : sources)
        if (source.muscle != nullptr)
            GatherClipBindings(source, map);

    // Animated values first, then the constant ones, each group in key order.
    std::vector<std::pair<const GenericBinding*, BindingNode*>> order;
    for (int state : {int(kStateAnimated), int(kStateConstant)})
        for (auto& [binding, node] : map)
            if (node.state == state)
                order.emplace_back(&binding, &node);

    // One counter per kind. As animated nodes come first in the order, they get the lower indices
    // within their kind.
    uint32_t positions = 0, rotations = 0, scales = 0, floats = 0, references = 0;
    std::vector<GenericBinding> floatList, referenceList;
    std::vector<kinetra::TransformBinding> transformList;
    std::vector<float> defaults;
    uint32_t animatedTransforms = 0;
    for (auto& [binding, node] : order)
    {
        node->count = ValueCountOf(*binding);
        if (IsTransformBinding(*binding))
        {
            switch (binding->attribute)
            {
            case 1:
                node->kind = kClipSetPosition;
                node->index = int32_t(positions++);
                break;
            case 2:
                node->kind = kClipSetRotation;
                node->index = int32_t(rotations++);
                break;
            case 3:
                node->kind = kClipSetScale;
                node->index = int32_t(scales++);
                break;
            default:
                // No transform value of that kind: the curve drives nothing.
                node->kind = kClipSetNoValue;
                node->index = -1;
                continue;
            }
            // Constant transforms form the tail of this list, and defaults holds their floats in
            // the same order. With 2 animated transforms followed by a constant position and a
            // constant rotation, defaults has 3 + 4 = 7 floats for entries 2 and 3.
            transformList.push_back({binding->path, binding->attribute});
            if (node->state == kStateConstant)
                defaults.insert(defaults.end(), node->values, node->values + node->count);
            else
                ++animatedTransforms;
        }
        else if (binding->isPPtrCurve != 0)
        {
            node->kind = kClipSetReference;
            node->index = int32_t(references++);
            referenceList.push_back(*binding);
        }
        else if (IsAnimatorType8Binding(*binding))
        {
            node->kind = kClipSetNoValue;
            node->index = -1;
        }
        else
        {
            node->kind = kClipSetFloat;
            node->index = int32_t(floats++);
            floatList.push_back(*binding);
        }
    }

    // Sizes of the binding arrays, so this order has to agree with the kClipSetPositionArray to
    // kClipSetReferenceArray constants that index them below.
    const uint32_t kindCounts[5] = {positions, rotations, scales, floats, references};
    for (uint32_t i = 0; i < clipCount && set->m_ClipConstant != nullptr; ++i)
    {
        const ClipSource& source = sources[i];
        if (source.muscle == nullptr)
            continue;
        kinetra::AnimationSetClip& record = set->m_ClipConstant[i];
        for (int k = 0; k < 5; ++k)
        {
            record.m_BindingArrays[k] = kinetra::memory::NewArray<int32_t>(allocator, kindCounts[k], 4);
            // -1 marks a value for which this clip has no curve.
            for (uint32_t v = 0; record.m_BindingArrays[k] != nullptr && v < kindCounts[k]; ++v)
                record.m_BindingArrays[k][v] = -1;
        }
        // First curve of the current binding, counted as in GatherClipBindings. A position, a
        // rotation and a float in that order store 0, 3 and 7, and the count ends at 8.
        uint32_t running = 0;
        uint32_t lastAnimatedEnd = 0;
        for (const GenericBinding& binding : source.clip->GetBindingConstant().genericBindings)
        {
            // The lookup cannot miss, because this clip's bindings were all put into the map by
            // GatherClipBindings.
            const BindingNode& node = map.find(binding)->second;
            int array = -1;
            switch (node.kind)
            {
            case kClipSetPosition:
                array = kClipSetPositionArray;
                break;
            case kClipSetRotation:
                array = kClipSetRotationArray;
                break;
            case kClipSetScale:
                array = kClipSetScaleArray;
                break;
            case kClipSetFloat:
                array = kClipSetFloatArray;
                break;
            case kClipSetReference:
                array = kClipSetReferenceArray;
                break;
            default:
                break;
            }
            if (array >= 0 && record.m_BindingArrays[array] != nullptr)
                record.m_BindingArrays[array][node.index] = int32_t(running);
            running += node.count;
            // The state is that of the whole set: a curve that is constant in this clip still
            // counts when another clip animates the value or holds a different constant.
            if (node.state == kStateAnimated)
                lastAnimatedEnd = running;
        }
        // Curves past the last animated one repeat the defaults and can be left out, unless
        // m_IndexArray refers to them. A slot of 11 raises the count to at least 12, while a slot
        // of -1 gives 0 and changes nothing.
        uint32_t evaluated = lastAnimatedEnd;
        for (int32_t slot : source.muscle->m_IndexArray)
            evaluated = std::max(evaluated, uint32_t(slot + 1));
        record.m_TotalUsedOptimizedCurveCount = evaluated;
    }

    // The value constant: floats, references, then transforms, each with its kind's index.
    const uint32_t valueCount = uint32_t(floatList.size() + referenceList.size() + transformList.size());
    kinetra::ValueArrayConstant* values = kinetra::CreateValueArrayConstant(kClipSetNoValue, valueCount, allocator);
    set->m_DynamicFullValuesConstant = values;
    kinetra::ValueConstant* entries = values != nullptr ? values->m_ValueArray.Get() : nullptr;
    // Filled only when the array has exactly the expected size, so the writes below cannot run
    // past it.
    if (entries != nullptr && values->m_Count == valueCount)
    {
        uint32_t at = 0;
        for (uint32_t i = 0; i < floatList.size(); ++i)
            entries[at++] = {floatList[i].attribute, 0, kClipSetFloat, i};
        for (uint32_t i = 0; i < referenceList.size(); ++i)
            entries[at++] = {referenceList[i].attribute, 0, kClipSetReference, i};
        uint32_t kindIndex[3] = {0, 0, 0};
        for (const kinetra::TransformBinding& transform : transformList)
        {
            // Attributes 1, 2 and 3 become 0, 1 and 2, which relies on the position, rotation and
            // scale kinds being consecutive. The list is in numbering order, so counting again
            // here gives the same indices as the nodes have.
            const uint32_t k = transform.attribute - 1;
            entries[at++] = {transform.path, 0, kClipSetPosition + k, kindIndex[k]++};
        }
    }
    FillLayerMasks(*controller, *set, allocator);

    const kinetra::ValueArrayConstant* parameters = controller->m_Values.Get();
    for (uint32_t i = 0; i < floatList.size() && set->m_ParameterCurveIndices != nullptr; ++i)
    {
        // Only float curves on the Animator can drive a controller parameter; the attribute is
        // looked up as the parameter's ID.
        if (floatList[i].classID != kAnimatorClass)
            continue;
        const int32_t parameter = kinetra::FindValueIndex(parameters, floatList[i].attribute);
        if (parameter >= 0 && uint32_t(parameter) < set->m_ParameterCount)
            set->m_ParameterCurveIndices[parameter] = int32_t(i);
    }
    // This is an index into the value entries. Floats stand first there, so for a float it equals
    // its index among the floats.
    set->m_GravityWeightIndex =
        kinetra::FindValueIndex(values, kinetra::GetGenericID(kinetra::kGenericIDGravityWeight));

    bindings->floatBindingCount = uint32_t(floatList.size());
    bindings->floatBindings = CopyToAllocator(floatList, allocator);
    bindings->referenceBindingCount = uint32_t(referenceList.size());
    bindings->referenceBindings = CopyToAllocator(referenceList, allocator);
    bindings->animatedTransformCount = animatedTransforms;
    bindings->transformBindingCount = uint32_t(transformList.size());
    bindings->transformBindings = CopyToAllocator(transformList, allocator);
    bindings->defaultValueCount = uint32_t(defaults.size());
    bindings->defaultValues = CopyToAllocator(defaults, allocator);
    return bindings;
}

// Needs the allocator that the bindings were created with. The ID lists go before the array that
// holds their pointers, and the record itself goes last, since everything else is reached through
// it.
void DestroyClipSetBindings(ClipSetBindings* bindings, kinetra::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    for (void* list : {static_cast<void*>(bindings->floatBindings), static_cast<void*>(bindings->referenceBindings),
                       static_cast<void*>(bindings->transformBindings), static_cast<void*>(bindings->defaultValues)})
        if (list != nullptr)
            allocator.Deallocate(list);
    for (uint32_t i = 0; bindings->referenceMappings != nullptr && i < bindings->clipCount; ++i)
        if (bindings->referenceMappings[i].instanceIDs != nullptr)
            allocator.Deallocate(bindings->referenceMappings[i].instanceIDs);
    if (bindings->referenceMappings != nullptr)
        allocator.Deallocate(bindings->referenceMappings);
    kinetra::DestroyAnimationSet(bindings->animationSet, allocator);
    allocator.Deallocate(bindings);
}
