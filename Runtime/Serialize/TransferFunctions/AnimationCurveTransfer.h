#pragma once

// How keyframed curves travel through the transfer passes: "m_Curve", a
// vector of "Keyframe" (time, value, inSlope, outSlope), then "m_PreInfinity"
// and "m_PostInfinity" as 4-byte integers; version 2. Reading replaces the
// keys and drops the curve's evaluation caches.

#include "Runtime/Core/Animation/AnimationCurve.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraits.h"

template <>
struct SerializeTraits<Keyframe>
{
    static const char* GetTypeString() { return "Keyframe"; }
    static constexpr size_t kMinStreamSize = sizeof(Keyframe);
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(Keyframe& key, TransferFunction& transfer)
    {
        transfer.Transfer(key.time, "time");
        transfer.Transfer(key.value, "value");
        transfer.Transfer(key.inSlope, "inSlope");
        transfer.Transfer(key.outSlope, "outSlope");
    }
};

template <>
struct SerializeTraits<AnimationCurve>
{
    static const char* GetTypeString() { return "AnimationCurve"; }
    static constexpr size_t kMinStreamSize = 12;
    static constexpr bool kIsBasicType = false;
    template <class TransferFunction>
    static void Transfer(AnimationCurve& curve, TransferFunction& transfer)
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
            curve.ResetCache();
        }
    }
};
