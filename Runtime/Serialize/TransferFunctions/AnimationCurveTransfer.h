#pragma once

// How keyframed curves travel through the transfer functions: type
// "AnimationCurve" (version 2) holding "m_Curve", a "vector" of "Keyframe"
// ("time", then "value", "inSlope", "outSlope" of the curve's value type), then
// "m_PreInfinity" and "m_PostInfinity" ("int"). Reading resets the curve's
// evaluation caches.

#include "Runtime/Core/Animation/AnimationCurve.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

// Meta flag of the vector and quaternion value nodes of keys (and of other
// small vectors stored with them, such as a clip's bounds).
constexpr int kVectorValueNodeFlag = 0x200000;

template <class T>
struct SerializeTraits<KeyframeTpl<T>>
{
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr size_t kMinStreamSize = sizeof(float) + 3 * sizeof(T);
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(KeyframeTpl<T>& key, TransferFunction& transfer)
    {
        constexpr int flags = std::is_same_v<T, float> ? 0 : kVectorValueNodeFlag;
        transfer.Transfer(key.time, "time");
        transfer.Transfer(key.value, "value", flags);
        transfer.Transfer(key.inSlope, "inSlope", flags);
        transfer.Transfer(key.outSlope, "outSlope", flags);
    }
};
template <>
struct SerializeTraits<Keyframe> : SerializeTraits<KeyframeTpl<float>>
{
};
static_assert(SerializeTraits<KeyframeTpl<Vector3f>>::kMinStreamSize == sizeof(KeyframeTpl<Vector3f>) &&
                  SerializeTraits<KeyframeTpl<Quaternionf>>::kMinStreamSize == sizeof(KeyframeTpl<Quaternionf>),
              "keys are laid out in memory as in the stream");

template <class T>
struct SerializeTraits<AnimationCurveTpl<T>>
{
    static const char* GetTypeString() { return "AnimationCurve"; }
    static constexpr size_t kMinStreamSize = 12;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(AnimationCurveTpl<T>& curve, TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(curve.GetKeysForEdit(), "m_Curve", 1);
        int32_t pre = curve.GetPreInfinity();
        int32_t post = curve.GetPostInfinity();
        transfer.Transfer(pre, "m_PreInfinity", 1);
        transfer.Transfer(post, "m_PostInfinity", 1);
        if (transfer.IsReading())
        {
            curve.SetPreInfinity(pre);
            curve.SetPostInfinity(post);
        }
    }
};
