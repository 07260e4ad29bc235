#pragma once

// The legacy animation module's answer to what networking exchanges of an
// Animation; installed in its slot while the Animation class is initialised.

#include "Runtime/Mono/IAnimationStateNetworkProvider.h"

class AnimationStateNetworkProvider final : public IAnimationStateNetworkProvider
{
public:
    int GetStateCount(Animation& animation) const override;
    void ReadStates(Animation& animation, AnimationStateNetworkRecord* records, int count) const override;
    void WriteStates(Animation& animation, const AnimationStateNetworkRecord* records, int count) const override;
};
