#include "Runtime/Core/Animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// Component access shared by the three value kinds.
template <class T>
struct CurveValueTraits;

template <>
struct CurveValueTraits<float>
{
    static const int kCount = 1;
    static float& Get(float& v, int) { return v; }
    static float Get(const float& v, int) { return v; }
    static float Zero() { return AnimationCurveZeroValue<float>(); }
    // Only one component, so "any" and "each" agree.
    static const bool kStepAllComponents = false;
};

template <>
struct CurveValueTraits<Vector3f>
{
    static const int kCount = 3;
    static float& Get(Vector3f& v, int i) { return v[i]; }
    static float Get(const Vector3f& v, int i) { return v[i]; }
    static Vector3f Zero() { return AnimationCurveZeroValue<Vector3f>(); }
    // Positions and scales step per axis.
    static const bool kStepAllComponents = false;
};

template <>
struct CurveValueTraits<Quaternionf>
{
    static const int kCount = 4;
    static float& Get(Quaternionf& v, int i) { return v[i]; }
    static float Get(const Quaternionf& v, int i) { return v[i]; }
    static Quaternionf Zero() { return AnimationCurveZeroValue<Quaternionf>(); }
    // Stepping one rotation component alone would give meaningless
    // in-between rotations, so one stepped component steps them all.
    static const bool kStepAllComponents = true;
};

bool IsStepped(float outSlope, float inSlope)
{
    return outSlope == kInfinity || inSlope == kInfinity;
}
} // namespace

template <class T>
void AnimationCurveTpl<T>::Cache::Invalidate()
{
    index = 0;
    time = kInfinity;
    timeEnd = -kInfinity;
    for (int i = 0; i < 4; ++i)
        coeff[i] = CurveValueTraits<T>::Zero();
}

template <class T>
T AnimationCurveTpl<T>::Cache::Evaluate(float t) const
{
    const float d = t - time;
    T result = CurveValueTraits<T>::Zero();
    for (int i = 0; i < CurveValueTraits<T>::kCount; ++i)
    {
        const float c0 = CurveValueTraits<T>::Get(coeff[0], i);
        const float c1 = CurveValueTraits<T>::Get(coeff[1], i);
        const float c2 = CurveValueTraits<T>::Get(coeff[2], i);
        const float c3 = CurveValueTraits<T>::Get(coeff[3], i);
        CurveValueTraits<T>::Get(result, i) = c3 + d * (c2 + d * (c1 + d * c0));
    }
    return result;
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve.front().time, m_Curve.back().time);
}

template <class T>
int AnimationCurveTpl<T>::AddKey(const KeyframeType& key)
{
    ResetCache();
    auto it = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                               [](const KeyframeType& k, float time) { return k.time < time; });
    if (it != m_Curve.end() && it->time == key.time)
        return -1;
    const int index = int(it - m_Curve.begin());
    m_Curve.insert(it, key);
    return index;
}

template <class T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    for (KeyframeType& key : m_Curve)
    {
        key.time *= factor;
        for (int i = 0; i < CurveValueTraits<T>::kCount; ++i)
        {
            CurveValueTraits<T>::Get(key.inSlope, i) /= factor;
            CurveValueTraits<T>::Get(key.outSlope, i) /= factor;
        }
    }
    ResetCache();
}

template <class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t, int& outLeft, int& outRight) const
{
    const int n = int(m_Curve.size());
    int i = cache.index;
    // A hint left over from a longer key list is ignored rather than read past the end.
    if (i != -1 && i < n)
    {
        if (t > m_Curve[i].time)
        {
            for (int j = 0; j < 3; ++j)
            {
                const int c = i + j + 1;
                if (c < n && t < m_Curve[c].time)
                {
                    outLeft = i + j;
                    outRight = std::min(c, n - 1);
                    return;
                }
            }
        }
        else
        {
            for (int j = 0; j < 3; ++j)
            {
                if (i >= 0 && t >= m_Curve[i].time)
                {
                    outLeft = i;
                    outRight = std::min(i + 1, n - 1);
                    return;
                }
                --i;
            }
        }
    }

    auto it = std::upper_bound(m_Curve.begin(), m_Curve.end(), t,
                               [](float time, const KeyframeType& k) { return time < k.time; });
    const int k = int(it - m_Curve.begin());
    // Wrapped times can land a rounding error before the first key; the
    // first segment is the right one for them.
    outLeft = std::max(k - 1, 0);
    outRight = std::min(k, n - 1);
}

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const
{
    typedef CurveValueTraits<T> Traits;
    const KeyframeType& l = m_Curve[left];
    const KeyframeType& r = m_Curve[right];

    cache.index = left;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;

    // Segments shorter than this would blow the coefficients up.
    float dx = r.time - l.time;
    dx = std::max(dx, 0.0001f);
    const float invDx2 = 1.0f / (dx * dx);

    bool stepAll = false;
    if (Traits::kStepAllComponents)
    {
        for (int i = 0; i < Traits::kCount; ++i)
            stepAll = stepAll || IsStepped(Traits::Get(l.outSlope, i), Traits::Get(r.inSlope, i));
    }

    for (int i = 0; i < Traits::kCount; ++i)
    {
        const float lv = Traits::Get(l.value, i);
        const float m0 = Traits::Get(l.outSlope, i);
        const float m1 = Traits::Get(r.inSlope, i);
        if (stepAll || IsStepped(m0, m1))
        {
            Traits::Get(cache.coeff[0], i) = 0.0f;
            Traits::Get(cache.coeff[1], i) = 0.0f;
            Traits::Get(cache.coeff[2], i) = 0.0f;
            Traits::Get(cache.coeff[3], i) = lv;
            continue;
        }
        const float dv = Traits::Get(r.value, i) - lv;
        Traits::Get(cache.coeff[0], i) = invDx2 * (dx * m0 + dx * m1 - 2.0f * dv) / dx;
        Traits::Get(cache.coeff[1], i) = invDx2 * (3.0f * dv - 2.0f * dx * m0 - dx * m1);
        Traits::Get(cache.coeff[2], i) = m0;
        Traits::Get(cache.coeff[3], i) = lv;
    }
}

template <class T>
T AnimationCurveTpl<T>::SetConstantCache(Cache& cache, int index, float start, float end, const T& value) const
{
    // The window reaches back a fixed distance before the first key so that
    // samples walking towards it keep hitting the cache. An infinite sample
    // must not leave an infinite start behind: every later hit would then
    // evaluate 0 * infinity.
    cache.index = index;
    cache.time = std::max(start, -std::numeric_limits<float>::max());
    cache.timeEnd = end;
    cache.coeff[0] = CurveValueTraits<T>::Zero();
    cache.coeff[1] = CurveValueTraits<T>::Zero();
    cache.coeff[2] = CurveValueTraits<T>::Zero();
    cache.coeff[3] = value;
    // Returned as is rather than through the polynomial, which gives NaN
    // for an infinite sample time.
    return value;
}

template <class T>
T AnimationCurveTpl<T>::EvaluateClampWithCache(float t, Cache& cache) const
{
    if (cache.Contains(t))
        return cache.Evaluate(t);
    const int n = int(m_Curve.size());
    if (n == 0)
        return CurveValueTraits<T>::Zero();

    if (t > m_Curve[n - 1].time)
        return SetConstantCache(cache, n - 1, m_Curve[n - 1].time, kInfinity, m_Curve[n - 1].value);
    if (t < m_Curve[0].time)
        return SetConstantCache(cache, 0, t - 1000.0f, m_Curve[0].time, m_Curve[0].value);

    int left, right;
    FindIndexForSampling(cache, t, left, right);
    CalculateCacheData(cache, left, right, 0.0f);
    return cache.Evaluate(t);
}

template <class T>
float AnimationCurveTpl<T>::RepeatTime(float t) const
{
    const float first = m_Curve.front().time;
    const float length = m_Curve.back().time - first;
    // Keys all at one time: there is nothing to repeat, and dividing by the
    // zero length would turn every value into NaN.
    if (!(length > 0.0f))
        return first;
    const float rel = t - first;
    return first + (rel - length * std::floor(rel / length));
}

template <class T>
float AnimationCurveTpl<T>::WrapTime(float t) const requires std::is_same_v<T, float>
{
    // Some compilers instantiate constrained members with the class; only
    // float curves ever get here.
    if constexpr (std::is_same_v<T, float>)
    {
        if (m_Curve.empty())
            return t;
        const float first = m_Curve.front().time;
        const float last = m_Curve.back().time;
        if (t >= first && t <= last)
            return t;

        const int32_t mode = t < first ? m_PreInfinity : m_PostInfinity;
        if (mode == kInternalWrapClamp)
            return t < first ? first : last;
        if (mode == kInternalWrapPingPong)
        {
            const float length = last - first;
            if (!(length > 0.0f))
                return first;
            const float rel = t - first;
            const float doubled = 2.0f * length;
            return first + (length - std::fabs((rel - doubled * std::floor(rel / doubled)) - length));
        }
        return RepeatTime(t);
    }
    else
    {
        return 0.0f;
    }
}

template <class T>
float AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const requires std::is_same_v<T, float>
{
    if constexpr (std::is_same_v<T, float>)
    {
        const int n = int(m_Curve.size());
        if (n == 0)
            return 0.0f;
        if (n == 1)
            return m_Curve[0].value;

        const float w = WrapTime(t);
        int left, right;
        FindIndexForSampling(m_EvaluationCache, w, left, right);
        const Keyframe& l = m_Curve[left];
        const Keyframe& r = m_Curve[right];

        if (IsStepped(l.outSlope, r.inSlope))
            return l.value;
        const float dx = r.time - l.time;
        if (dx == 0.0f)
            return l.value;

        const float s = (w - l.time) / dx;
        const float s2 = s * s;
        const float s3 = s2 * s;
        const float m0 = dx * l.outSlope;
        const float m1 = dx * r.inSlope;
        return l.value * (2.0f * s3 - 3.0f * s2 + 1.0f) + m0 * (s3 - 2.0f * s2 + s) + m1 * (s3 - s2) +
               r.value * (3.0f * s2 - 2.0f * s3);
    }
    else
    {
        return 0.0f;
    }
}

template <class T>
T AnimationCurveTpl<T>::Evaluate(float t) const
{
    if constexpr (!std::is_same_v<T, float>)
    {
        return EvaluateClampWithCache(t, m_EvaluationCache);
    }
    else
    {
        Cache& cache = m_EvaluationCache;
        if (cache.Contains(t))
            return cache.Evaluate(t);

        const int n = int(m_Curve.size());
        if (n < 2)
            return n == 1 ? m_Curve[0].value : 0.0f;

        const float first = m_Curve[0].time;
        const float last = m_Curve[n - 1].time;
        if (t >= first && t < last)
        {
            int left, right;
            FindIndexForSampling(cache, t, left, right);
            CalculateCacheData(cache, left, right, 0.0f);
            return cache.Evaluate(t);
        }

        const int32_t mode = t >= last ? m_PostInfinity : m_PreInfinity;
        if (mode == kInternalWrapClamp)
        {
            if (t >= last)
                return SetConstantCache(cache, n - 1, last, kInfinity, m_Curve[n - 1].value);
            return SetConstantCache(cache, 0, t - 1000.0f, first, m_Curve[0].value);
        }
        if (mode != kInternalWrapRepeat)
            return EvaluateWithoutCache(t);

        // Shift the segment's window into the current repetition so that the
        // following samples of this repetition hit the cache unwrapped.
        const float w = RepeatTime(t);
        int left, right;
        FindIndexForSampling(cache, w, left, right);
        CalculateCacheData(cache, left, right, t - w);
        return cache.Evaluate(t);
    }
}

template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
