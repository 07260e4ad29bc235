#pragma once

// What networking exchanges of a legacy Animation: one record per state, in
// list order. The legacy animation module fills the slot when its class
// initialises; without it a network view of an animation sends nothing.

#include "Runtime/Core/Utilities/ModuleSlot.h"

class Animation;

struct AnimationStateNetworkRecord
{
    bool enabled;
    float weight;
    float time;
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;

    // Builds the states when needed.
    virtual int GetStateCount(Animation& animation) const = 0;
    // The first count states, one record each.
    virtual void ReadStates(Animation& animation, AnimationStateNetworkRecord* records, int count) const = 0;
    // The first count states take enabled (enabling restamps the time), weight and time.
    virtual void WriteStates(Animation& animation, const AnimationStateNetworkRecord* records, int count) const = 0;
};

class NullAnimationStateNetworkProvider : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Animation&) const override { return 0; }
    void ReadStates(Animation&, AnimationStateNetworkRecord*, int) const override {}
    void WriteStates(Animation&, const AnimationStateNetworkRecord*, int) const override {}
};

ORVEX_DEFINE_MODULE_SLOT(IAnimationStateNetworkProvider, NullAnimationStateNetworkProvider)

inline IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider()
{
    return GetModuleSlot<IAnimationStateNetworkProvider>().GetRegistered();
}
inline void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider)
{
    GetModuleSlot<IAnimationStateNetworkProvider>().Set(provider);
}
