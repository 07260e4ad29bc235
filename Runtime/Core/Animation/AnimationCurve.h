#pragma once

// Keyframed curves: a time maps to a value through cubic Hermite segments
// between keys sorted by time. Each curve keeps the polynomial of the segment
// it last evaluated, so consecutive samples in one segment cost one polynomial
// evaluation. Evaluation writes that cache: one curve object must not be
// evaluated by two threads at once; distinct curves are independent.
//
// AnimationCurve (float) supports the wrap modes before the first and after the
// last key; the three- and four-component curves only evaluate clamped.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

// Values of the pre- and post-infinity fields. Any other value evaluates like
// repeat, without caching.
enum InternalWrapMode : int32_t
{
    kInternalWrapPingPong = 0,
    kInternalWrapRepeat = 1,
    kInternalWrapClamp = 2,
};

// All components zero (a default Quaternionf is the identity, not zero).
template <class T>
inline T AnimationCurveZeroValue()
{
    return T();
}
template <>
inline Quaternionf AnimationCurveZeroValue<Quaternionf>()
{
    return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
}

// An in or out slope of +infinity marks a stepped segment: the value holds
// until the next key.
template <class T>
struct KeyframeTpl
{
    float time = 0.0f;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl()
        : value(AnimationCurveZeroValue<T>()),
          inSlope(AnimationCurveZeroValue<T>()),
          outSlope(AnimationCurveZeroValue<T>())
    {
    }
    KeyframeTpl(float inTime, const T& inValue, const T& inIn, const T& inOut)
        : time(inTime),
          value(inValue),
          inSlope(inIn),
          outSlope(inOut)
    {
    }
};

// Float key: time, value, in slope, out slope.
struct Keyframe : KeyframeTpl<float>
{
    Keyframe()
        : KeyframeTpl<float>(0.0f, 0.0f, 0.0f, 0.0f)
    {
    }
    // Both slopes 0.
    Keyframe(float inTime, float inValue)
        : KeyframeTpl<float>(inTime, inValue, 0.0f, 0.0f)
    {
    }
    Keyframe(float inTime, float inValue, float inIn, float inOut)
        : KeyframeTpl<float>(inTime, inValue, inIn, inOut)
    {
    }
};

static_assert(sizeof(Keyframe) == 16, "a float key is four packed floats");

template <class T>
struct AnimationCurveKeyType
{
    typedef KeyframeTpl<T> type;
};
template <>
struct AnimationCurveKeyType<float>
{
    typedef Keyframe type;
};

template <class T>
class AnimationCurveTpl
{
public:
    typedef typename AnimationCurveKeyType<T>::type KeyframeType;
    typedef DynamicArray<KeyframeType> KeyframeContainer;

    // The polynomial v(t) = c3 + d * (c2 + d * (c1 + d * c0)), d = t - time,
    // valid for time <= t < timeEnd. An empty cache (index 0, time +infinity)
    // misses every lookup.
    struct Cache
    {
        int32_t index;
        float time;
        float timeEnd;
        T coeff[4];

        Cache() { Invalidate(); }
        void Invalidate();
        bool Contains(float t) const { return time <= t && t < timeEnd; }
        T Evaluate(float t) const;
    };

    AnimationCurveTpl()
        : m_Curve(kMemDynamicArray),
          m_PreInfinity(kInternalWrapClamp),
          m_PostInfinity(kInternalWrapClamp)
    {
    }

    // Clamped on both sides, on the clamp cache; zero for a curve without keys.
    T EvaluateClamp(float t) const { return EvaluateClampWithCache(t, m_ClampCache); }

    // Float curves: value with the wrap modes. Three- and four-component
    // curves: clamped (a quaternion result is not normalized). Both on the
    // evaluation cache. One declaration rather than two constrained overloads:
    // some compilers emit both overloads under one symbol.
    T Evaluate(float t) const;
    // Float curves: the wrapped Hermite value, leaving the caches as they are.
    float EvaluateWithoutCache(float t) const requires std::is_same_v<T, float>;
    // Float curves: t mapped into [first key time, last key time] by the wrap modes.
    float WrapTime(float t) const requires std::is_same_v<T, float>;

    // Must follow every change of the keys.
    void ResetCache()
    {
        m_EvaluationCache.Invalidate();
        m_ClampCache.Invalidate();
    }

    // (first key time, last key time), or (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;

    // Inserts before the first key whose time is not smaller; returns its
    // index, or -1 (nothing inserted) when a key has exactly that time.
    int AddKey(const KeyframeType& key);

    // Times multiplied by factor, slopes divided by it.
    void ScaleTime(float factor);

    // Replaces all keys (expected sorted by time).
    template <class InputIt>
    void Assign(InputIt first, InputIt last)
    {
        m_Curve.assign(first, last);
        ResetCache();
    }

    int GetKeyCount() const { return int(m_Curve.size()); }
    const KeyframeType& GetKey(int index) const { return m_Curve[index]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    // Direct edits must be followed by ResetCache.
    KeyframeContainer& GetKeysForEdit() { return m_Curve; }

    int32_t GetPreInfinity() const { return m_PreInfinity; }
    int32_t GetPostInfinity() const { return m_PostInfinity; }
    // The caches may hold a window computed under the old mode, so a mode
    // change drops them.
    void SetPreInfinity(int32_t mode)
    {
        m_PreInfinity = mode;
        ResetCache();
    }
    void SetPostInfinity(int32_t mode)
    {
        m_PostInfinity = mode;
        ResetCache();
    }

    // Segment (left, right) holding t, searched from cache.index: up to three
    // neighbours in the direction of t, then a binary search. t must not lie
    // before the first key.
    void FindIndexForSampling(const Cache& cache, float t, int& outLeft, int& outRight) const;
    // Fills cache with the polynomial of the segment (left, right), its time
    // window shifted by timeOffset.
    void CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const;

    const Cache& GetEvaluationCache() const { return m_EvaluationCache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

private:
    T EvaluateClampWithCache(float t, Cache& cache) const;
    // Fills cache with a constant window and returns the value.
    T SetConstantCache(Cache& cache, int index, float start, float end, const T& value) const;
    float RepeatTime(float t) const;

    mutable Cache m_EvaluationCache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int32_t m_PreInfinity;
    int32_t m_PostInfinity;
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVector3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuaternion;

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
