// Turning the states of an Animation into property values: which curve of
// each state feeds which bound target, the order of the states, how much each
// counts per target (layers first, then normalisation), and the blended
// values written through the targets.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/Internal/AnimationConstants.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
constexpr float kContributionThreshold = AnimationState::kWeightThreshold;
using AnimationInternal::kTransformClassID;
// Arrays of up to this many bytes live on the stack, larger ones in the temporary allocator.
constexpr size_t kStackArrayBytes = 2000;
constexpr uint32_t kFixedStepChange = 16;

// A scratch array: on the stack when small, else from the temporary allocator.
template <class T>
class ScratchArray
{
public:
    explicit ScratchArray(size_t count)
        : m_Data(count * sizeof(T) <= kStackArrayBytes ? m_Inline : nullptr),
          m_Heap(count * sizeof(T) > kStackArrayBytes ? count : 0)
    {
        if (m_Data == nullptr)
            m_Data = m_Heap.data();
    }
    T& operator[](size_t i) { return m_Data[i]; }
    T* Get() { return m_Data; }

private:
    T m_Inline[kStackArrayBytes / sizeof(T)];
    T* m_Data;
    DynamicArray<T> m_Heap{kMemTempAlloc};
};

// Which curves feed which kind of target: a slot is filled only with a curve
// of the target's own kind (a float curve under a transform's property name
// would otherwise be read as a vector curve).
enum CurveKind
{
    kRotationCurve,
    kVectorCurve,
    kFloatCurve,
};

bool KindAccepts(uint32_t boundKind, CurveKind curve)
{
    switch (boundKind)
    {
    case kBindLocalRotation:
        return curve == kRotationCurve;
    case kBindLocalPosition:
    case kBindLocalScale:
        return curve == kVectorCurve;
    default:
        return curve == kFloatCurve;
    }
}

template <class Curve>
uint32_t CachedHash(const Curve& curve, std::string_view attribute)
{
    if (curve.hash == 0)
        curve.hash = CurveBindingKey::ComputeHash(curve.path, attribute);
    return curve.hash;
}

// Calls visit(key, curve pointer, kind, key count) for each rotation, position, scale and float curve.
template <class Visit>
void ForEachCurveKey(AnimationClip& clip, Visit visit)
{
    auto transformKey = [](const auto& curve, std::string_view attribute)
    {
        CurveBindingKey key;
        key.path = curve.path;
        key.classID = kTransformClassID;
        key.attribute = attribute;
        key.hash = CachedHash(curve, attribute);
        return key;
    };
    for (const ClipQuaternionCurve& curve : clip.GetRotationCurves())
        visit(transformKey(curve, "m_LocalRotation"), static_cast<const void*>(&curve.curve), kRotationCurve,
              curve.curve.GetKeyCount());
    for (const Vector3Curve& curve : clip.GetPositionCurves())
        visit(transformKey(curve, "m_LocalPosition"), static_cast<const void*>(&curve.curve), kVectorCurve,
              curve.curve.GetKeyCount());
    for (const Vector3Curve& curve : clip.GetScaleCurves())
        visit(transformKey(curve, "m_LocalScale"), static_cast<const void*>(&curve.curve), kVectorCurve,
              curve.curve.GetKeyCount());
    for (const FloatCurve& curve : clip.GetFloatCurves())
    {
        CurveBindingKey key;
        key.path = curve.path;
        key.classID = curve.classID;
        key.attribute = curve.attribute;
        key.script = curve.script.GetInstanceID();
        key.hash = CachedHash(curve, curve.attribute);
        visit(key, static_cast<const void*>(&curve.curve), kFloatCurve, curve.curve.GetKeyCount());
    }
}

// Descending by layer, then by name in descending byte order (a prefix after the longer name).
bool SortsBefore(const AnimationState* a, const AnimationState* b)
{
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    const std::string& x = a->GetName();
    const std::string& y = b->GetName();
    const int order = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
    if (order != 0)
        return order > 0;
    return x.size() > y.size();
}
} // namespace

// The weights of the candidate states for one target: layer groups in list
// order take what the groups above left, then the weights are normalised.
void ComputeBlendWeights(AnimationState* const* states, int count, const bool* contributes, float* weights)
{
    float remaining = 1.0f;
    int i = 0;
    while (i < count)
    {
        if (!contributes[i])
        {
            weights[i++] = 0.0f;
            continue;
        }
        const int layer = states[i]->GetLayer();
        int end = i;
        float sum = 0.0f;
        for (int k = i; k < count && (!contributes[k] || states[k]->GetLayer() == layer); ++k)
        {
            end = k + 1;
            if (contributes[k])
                sum += states[k]->GetWeight();
        }
        const float factor = remaining / std::max(sum, 1.0f);
        for (int k = i; k < end; ++k)
            weights[k] = contributes[k] ? states[k]->GetWeight() * factor : 0.0f;
        remaining = std::max(remaining - remaining * sum, 0.0f);
        i = end;
    }
    float total = 0.0f;
    for (int k = 0; k < count; ++k)
        total += weights[k];
    for (int k = 0; k < count; ++k)
        weights[k] = total > kContributionThreshold ? weights[k] / total : 0.0f;
}

namespace
{
// Blends one target from the states with non-zero weight (all of them on the
// cached path, those above the threshold on the full path); false when none counted.
bool BlendTarget(const BoundCurveTarget& target, int index, AnimationState* const* states, const float* weights,
                 int count, bool thresholded)
{
    const uint32_t kind = target.GetKind();
    if (kind == kBindNone)
        return false;
    auto counts = [&](int k)
    { return states[k]->GetCurves()[index] != nullptr && (thresholded ? weights[k] > kContributionThreshold : true); };
    bool any = false;
    switch (kind)
    {
    case kBindLocalPosition:
    case kBindLocalScale:
    {
        Vector3f sum(0, 0, 0);
        for (int k = 0; k < count; ++k)
            if (weights[k] != 0.0f && counts(k))
            {
                const auto* curve = static_cast<const AnimationCurveVector3*>(states[k]->GetCurves()[index]);
                sum += curve->Evaluate(states[k]->GetWrappedTime()) * weights[k];
                any = true;
            }
        if (!any)
            return false;
        std::memcpy(target.location, &sum, sizeof sum);
        if (kind == kBindLocalScale)
            static_cast<Transform*>(target.targetObject)->UpdateScaleKind();
        return true;
    }
    case kBindLocalRotation:
    {
        Quaternionf sum(0, 0, 0, 0);
        for (int k = 0; k < count; ++k)
            if (weights[k] != 0.0f && counts(k))
            {
                const auto* curve = static_cast<const AnimationCurveQuaternion*>(states[k]->GetCurves()[index]);
                const Quaternionf q = curve->Evaluate(states[k]->GetWrappedTime());
                // The nearer of q and -q, so opposite signs do not cancel.
                const float dot = sum.x * q.x + sum.y * q.y + sum.z * q.z + sum.w * q.w;
                const float w = dot < 0.0f ? -weights[k] : weights[k];
                sum = Quaternionf(sum.x + q.x * w, sum.y + q.y * w, sum.z + q.z * w, sum.w + q.w * w);
                any = true;
            }
        if (!any)
            return false;
        const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z + sum.w * sum.w);
        const Quaternionf result = length < 1e-5f
                                       ? Quaternionf(0, 0, 0, 1)
                                       : Quaternionf(sum.x / length, sum.y / length, sum.z / length, sum.w / length);
        std::memcpy(target.location, &result, sizeof result);
        return true;
    }
    default:
    {
        float sum = 0.0f;
        for (int k = 0; k < count; ++k)
            if (weights[k] != 0.0f && counts(k))
            {
                const auto* curve = static_cast<const AnimationCurve*>(states[k]->GetCurves()[index]);
                sum += curve->Evaluate(states[k]->GetWrappedTime()) * weights[k];
                any = true;
            }
        if (!any)
            return false;
        WriteLegacyFloatValue(target, sum);
        return true;
    }
    }
}

// Objects whose fields were written directly are told once per run of targets on them.
class DirectWriteNotifier
{
public:
    void Wrote(const BoundCurveTarget& target)
    {
        if (target.GetKind() != kBindFloatField && target.GetKind() != kBindBoolField)
            return;
        if (target.targetObject != m_Last)
            Flush();
        m_Last = target.targetObject;
    }
    void Flush()
    {
        if (m_Last != nullptr)
            m_Last->AwakeAfterLoad(kDefaultAwakeFromLoad);
        m_Last = nullptr;
    }

private:
    Object* m_Last = nullptr;
};
} // namespace

void Animation::SampleAnimation()
{
    for (const BoundCurveTarget& target : m_BoundCurves)
        if (FindObjectByInstanceIDUnlocked(target.targetInstanceID) != target.targetObject)
        {
            // A target was destroyed or replaced: bind again before writing anything.
            DropBoundCurves();
            m_DirtyFlags |= kDirtyBindings;
            break;
        }
    if ((m_DirtyFlags & kDirtyBindings) != 0)
        RebuildCurveSlots();
    if ((m_DirtyFlags & kDirtySort) != 0)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    if (!CacheActiveStates())
        BlendAll();
    else if (m_ActiveStateCount > 0)
        BlendCached();
    NotifyAnimatedTransforms();
}

void Animation::RebuildCurveSlots()
{
    CurveBindingSet set;
    Transform* root = GetTransformPtr();
    if (root != nullptr)
    {
        for (AnimationState* state : m_States)
            if (AnimationClip* clip = state->GetClip())
                ForEachCurveKey(*clip,
                                [&](const CurveBindingKey& key, const void*, CurveKind, int) { set.Insert(key); });
        BindLegacyCurves(LegacyTypeTreeCache::Get(), set, *root, m_BoundCurves, m_AnimatedRoots, m_TransformCurveFlags);
        for (AnimationState* state : m_States)
        {
            state->AllocateCurves(set.GetKeyCount());
            AnimationClip* clip = state->GetClip();
            if (clip == nullptr)
                continue;
            ForEachCurveKey(*clip,
                            [&](const CurveBindingKey& key, const void* curve, CurveKind kind, int keyCount)
                            {
                                // A curve of fewer than two keys is bound but never feeds its target.
                                const int index = set.Insert(key);
                                if (keyCount >= 2 && KindAccepts(m_BoundCurves[size_t(index)].GetKind(), kind))
                                    state->SetCurve(index, curve);
                            });
        }
    }
    else
        DropBoundCurves();
    m_ActiveStateCount = 0;
    m_DirtyFlags &= ~uint32_t(kDirtyBindings);
}

void Animation::SortStates()
{
    std::stable_sort(m_States.begin(), m_States.end(), SortsBefore);
    m_ActiveStateCount = 0;
    m_DirtyFlags &= ~uint32_t(kDirtySort);
}

bool Animation::CacheActiveStates()
{
    AnimationState* taken[kMaxActiveStates];
    int count = 0;
    for (size_t i = 0; i < m_States.size(); ++i)
    {
        if (!m_States[i]->Contributes())
            continue;
        taken[count++] = m_States[i];
        if (count == kMaxActiveStates)
        {
            if (i + 1 < m_States.size())
            {
                m_ActiveStateCount = 0;
                return false;
            }
            break;
        }
    }
    if (count == m_ActiveStateCount && std::equal(taken, taken + count, m_ActiveStates))
        return true;
    std::copy(taken, taken + count, m_ActiveStates);
    m_ActiveStateCount = count;
    for (size_t target = 0; target < m_BoundCurves.size(); ++target)
    {
        uint32_t mask = 0;
        for (int k = 0; k < count; ++k)
            if (taken[k]->GetCurves() != nullptr && taken[k]->GetCurves()[target] != nullptr)
                mask |= 1u << k;
        m_BoundCurves[target].activeStateMask = mask;
    }
    return true;
}

void Animation::BlendCached()
{
    const int count = m_ActiveStateCount;
    bool contributes[kMaxActiveStates];
    float weights[kMaxActiveStates];
    uint32_t previousMask = 0;
    bool computed = false;
    DirectWriteNotifier notifier;
    for (size_t target = 0; target < m_BoundCurves.size(); ++target)
    {
        const BoundCurveTarget& bound = m_BoundCurves[target];
        if (bound.activeStateMask == 0)
            continue;
        // Weights are shared by consecutive targets with the same states.
        if (!computed || bound.activeStateMask != previousMask)
        {
            for (int k = 0; k < count; ++k)
                contributes[k] = (bound.activeStateMask & (1u << k)) != 0;
            ComputeBlendWeights(m_ActiveStates, count, contributes, weights);
            previousMask = bound.activeStateMask;
            computed = true;
        }
        if (BlendTarget(bound, int(target), m_ActiveStates, weights, count, false))
            notifier.Wrote(bound);
    }
    notifier.Flush();
}

void Animation::BlendAll()
{
    const int count = int(m_States.size());
    ScratchArray<bool> contributes{size_t(count)};
    ScratchArray<float> weights{size_t(count)};
    DirectWriteNotifier notifier;
    for (size_t target = 0; target < m_BoundCurves.size(); ++target)
    {
        for (int k = 0; k < count; ++k)
        {
            const AnimationState& state = *m_States[size_t(k)];
            contributes[size_t(k)] =
                state.Contributes() && state.GetCurves() != nullptr && state.GetCurves()[target] != nullptr;
        }
        ComputeBlendWeights(m_States.data(), count, contributes.Get(), weights.Get());
        if (BlendTarget(m_BoundCurves[target], int(target), m_States.data(), weights.Get(), count, true))
            notifier.Wrote(m_BoundCurves[target]);
    }
    notifier.Flush();
}

void Animation::NotifyAnimatedTransforms()
{
    const int mask = int(m_TransformCurveFlags | (m_AnimatePhysics ? kFixedStepChange : 0u));
    for (Transform* transform : m_AnimatedRoots)
        transform->SendTransformChanged(mask);
}
